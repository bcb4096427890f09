// Draws the sample layout with every widget type and writes it as a PNG into
// the build directory, to be looked at.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "UiFixture.h"

using namespace engine;

TEST_F(UiTest, SampleLayoutScreenshot) {
    auto root = show("ui/Sample.ExportJson");
    // Some state so every widget shows something.
    root->findAs<Slider>("volumeSlider")->setPercent(60);
    tap(*root->findAs<TextField>("nameField"));
    director().typeText("Budi");
    root->findAs<ListView>("roomList")->scrollToOffset({0, 20});
    root->findAs<ScrollView>("chipScroll")->scrollToOffset({40, 60});
    // The two animation players beside the widgets, held on a frame.
    auto blink = FrameAnimation::create("gaf/blink.gaf");
    blink->setPosition(150, 70);
    scene->addChild(blink);
    blink->gotoAndStop(2);
    ASSERT_TRUE(
        ArmatureDataManager::instance().addArmatureFileInfo("animation/other/singlecoin/singlecoin.ExportJson"));
    auto coin = Armature::create("singlecoin");
    coin->setScale(3);
    coin->setPosition(300, 40);
    scene->addChild(coin);
    coin->getAnimation()->play("fall");
    coin->getAnimation()->gotoAndPause(12);
    advance(0.1);
    std::string path = std::string(CLIENT_BINARY_DIR) + "/engine_ui_sample.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(director().screenshot(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 2000u);
    // The background colour of the root panel shows at a corner pixel.
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_TRUE(raw);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 1280);
    const uint8_t* px = static_cast<const uint8_t*>(s->pixels) + 2 * s->pitch + 2 * 4;
    uint8_t r = px[0], g = px[1], b = px[2];
    SDL_FreeSurface(s);
    EXPECT_EQ(r, 0x1e);
    EXPECT_EQ(g, 0x28);
    EXPECT_EQ(b, 0x30);
}
