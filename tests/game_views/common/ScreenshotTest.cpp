// An alert over a placeholder lobby, drawn headless and written into the build
// directory to be looked at.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "tests/game_views/WidgetFixture.h"
#include "app/platform/ScreenUtils.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "common/TabButtonBar.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

using namespace engine;

// Renders widgets over a backdrop and saves the frame as a PNG in the build directory. Both tests
// build the scene, advance time until the moving parts rest, then take the screenshot. The alert
// test also loads its picture back and compares colours at two points. The second test checks only
// that the file was written, as its picture is meant for the eye.
TEST_F(WidgetTest, AlertOverPlaceholderSceneScreenshot) {
    auto bg = std::make_shared<Sprite>("images/common/scene_bg.png");
    // With the anchor in the corner the stretched picture grows from (0, 0) and covers the screen.
    bg->setAnchorPoint({0, 0});
    screenAdapter(bg.get());
    scene->addChild(bg);
    auto title = std::make_shared<Label>("Lobby", "Tahoma", 48);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(screen::centreX(), screen::top() - 105);
    scene->addChild(title);

    AlertParams p;
    p.text = "Koneksi jaringan terputus. Silakan periksa jaringan Anda lalu coba lagi.";
    p.btntext1 = "Batal";
    p.btntext2 = "Masuk lagi";
    Alert::show(p);
    DOWNTIP::show("Selamat datang kembali!", 10);
    advance(0.7);  // the pop-in and the toast's slide are over

    const std::string path = std::string(CLIENT_BINARY_DIR) + "/widgets_alert.png";
    // A picture from an earlier run would satisfy the exists check below, so it goes first.
    std::filesystem::remove(path);
    ASSERT_TRUE(director().screenshot(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_TRUE(raw);
    // The loaded pixel format depends on the PNG; RGBA32 fixes the bytes as red, green, blue,
    // alpha in memory, which the sampling below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // The converted surface has its own pixels. The raw one is freed before the assertion, so a
    // failed conversion does not leak it.
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 1280);
    // The panel's blue shows in the middle of the screen, over the dimmed green.
    auto at = [s](int x, int y) {
        // Rows are pitch bytes apart, which may be more than width times 4. The point (640, 300)
        // lies at 300 * pitch + 2560.
        const uint8_t* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return Color3B{px[0], px[1], px[2]};
    };
    Color3B mid = at(640, 300);
    // Image rows count from the top, so 700 is near the lower edge, clear of the panel.
    Color3B corner = at(20, 700);
    // Both colours are copies by now; at() must not be used after this.
    SDL_FreeSurface(s);
    EXPECT_GT(mid.b, mid.g);
    EXPECT_GT(corner.g, corner.b);
}

TEST_F(WidgetTest, NoticeToastAndTabsScreenshot) {
    auto bg = std::make_shared<Sprite>("images/common/scene_bg.png");
    bg->setAnchorPoint({0, 0});
    screenAdapter(bg.get());
    scene->addChild(bg);
    auto skin = LayoutLoader::instance().load("Views/TabButtonBar.ExportJson");
    skin->setPosition(400, 560);
    skin->setScale(getScaleH());
    scene->addChild(skin);
    auto bar = TabButtonBar::create(skin);
    TabLabel chips;
    chips.label = "Chips";
    chips.size = 18;
    // A tab takes either a TabLabel with its own size or a bare string, and both forms are mixed
    // here.
    bar->setLabels({chips, std::string("Gold"), std::string("Items")});
    bar->setSelectedIndex(2);
    bar->setButtonPt(3, 4);

    LeftBottomPopParams p;
    p.parent = scene.get();
    p.title = "Teman baru";
    p.label = "Budi sekarang temanmu.";
    // With a label for it the second button shows too, so the picture has both.
    p.noLabel = "Nanti";
    p.photoPath = "images/common/badge.png";
    showLeftBottomPopWnd(p);
    DownTipParams t;
    t.text = "Turnamen akhir pekan dimulai!";
    t.time = 15;
    t.muid = 5;
    DOWNTIP::show(t);
    // Long enough for the notice to finish its slide before the frame is taken.
    advance(0.7);
    const std::string path = std::string(CLIENT_BINARY_DIR) + "/widgets_notice.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(director().screenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}
