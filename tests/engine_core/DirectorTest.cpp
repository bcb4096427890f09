/*
 * Drives the director without a window and checks scenes, the back key, touches, scripts, labels,
 * drawing and idle time. A drawing test writes small PNGs, builds a scene from them, hands it to
 * runWithScene, takes a screenshot and compares single pixels of the saved file with positions
 * worked out by hand. Many callbacks refer to a test's locals, so they must not be called once its
 * body has returned. The fixture starts the director after the base fixture has reset the runtime
 * and shuts it down before the base cleans up.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/AppOptions.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/LayerColor.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Resource.h"
#include "engine/core/ScriptDriver.h"
#include "engine/core/Sprite.h"
#include "tests/support/PrivateDataDir.h"

using namespace engine;

namespace {
// Names are shared by the tests of one process: two of them use halves.png, and each writes its
// own picture before loading it.
std::string tmpPath(const std::string& name) { return (processScratchDir() / ("engine_core_" + name)).string(); }

// A PNG read back; pixels addressed by design point (x, y up) of the frame.
class Png {
public:
    // Converting to RGBA32 puts the bytes in the order red, green, blue, alpha on every machine,
    // which at() relies on. If loading fails, c_ stays null.
    explicit Png(const std::string& path) {
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            c_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Png() {
        if (c_) SDL_FreeSurface(c_);
    }
    // Image rows run downwards and design points upwards, so y is flipped: in a frame 720 high,
    // yUp 10 is row 709. Rows are found by pitch because they may be padded. The point must lie
    // inside the image, as no range is checked; an image that did not load reads as transparent
    // black.
    SDL_Color at(int x, int yUp) const {
        if (!c_) return {0, 0, 0, 0};
        int y = c_->h - 1 - yUp;
        auto* p = static_cast<uint8_t*>(c_->pixels) + y * c_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* c_ = nullptr;
};
// Loads the whole file for one pixel, so the loops over many pixels hold a single Png instead.
SDL_Color pixelAt(const std::string& png, int x, int yUp) { return Png(png).at(x, yUp); }

class DirectorTest : public CoreTest {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // director that did not start.
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(director().initHeadless(1280, 720));
    }
    void TearDown() override {
        // Listeners without a node outlive the scene: they capture this test's locals.
        for (BackKeyId id : globalBack_) director().removeBackKeyListener(id);
        // Shutting down cleans up the running scene, which still needs the runtime and the
        // dispatcher that the base fixture takes down last.
        director().shutdown();
        setResourceResolver(nullptr);
        CoreTest::TearDown();
    }
    // Keeps the id for TearDown: a listener with no node has no owner whose cleanup would drop it.
    void addGlobalBackKeyListener(std::function<void()> fn) {
        globalBack_.push_back(director().addBackKeyListener(std::move(fn)));
    }
    // A tiny PNG written for the test.
    std::string writePng(const std::string& name, int w, int h, SDL_Color c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // Filling writes the alpha as given and does not blend, so a half transparent colour
        // reaches the file unchanged.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        std::string p = tmpPath(name);
        IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
        return p;
    }

private:
    std::vector<BackKeyId> globalBack_;
};

// Writes its hooks into a journal held by reference, so the journal has to outlive the scene. A
// test with a local journal must shut the director down before it returns.
class Recorder : public Scene {
public:
    explicit Recorder(std::vector<std::string>& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    void onEnter() override { j_.push_back(tag_ + " enter"); }
    void onExit() override { j_.push_back(tag_ + " exit"); }
    void onCleanup() override { j_.push_back(tag_ + " cleanup"); }

private:
    std::vector<std::string>& j_;
    std::string tag_;
};

// The smallest node that can take typed text; it keeps the text and the focus flag for the checks.
// Deleting takes off one byte, which is one letter only for ASCII.
class Field : public Node {
public:
    bool acceptsTextInput() const override { return true; }
    void insertText(std::string_view t) override { text += t; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
    void setInputFocus(bool f) override { focused = f; }
    std::string text;
    bool focused = false;
};
}  // namespace

TEST_F(DirectorTest, ReplacingTheSceneRunsHooksAndReleasesTheOldTree) {
    std::vector<std::string> j;
    auto first = Node::create<Recorder>(j, "first");
    auto child = Node::create();
    int childCleanups = 0;
    child->setOnCleanupCallback([&] { ++childCleanups; });
    int timerFired = 0;
    child->schedule([&](double) { ++timerFired; }, 0.1);
    first->addChild(child);
    int global = 0;
    scheduler().scheduleOnce(0.5, [&] { ++global; });
    director().runWithScene(first);
    EXPECT_EQ(j, (std::vector<std::string>{"first enter"}));
    // From here the tree alone owns the child, and the weak pointer shows when the tree lets go of
    // it.
    std::weak_ptr<Node> weakChild = child;
    child.reset();

    auto second = Node::create<Recorder>(j, "second");
    director().replaceScene(second);
    // The old scene has left and been cleaned up before the new one enters, so the two are never
    // active together.
    EXPECT_EQ(j, (std::vector<std::string>{"first enter", "first exit", "first cleanup", "second enter"}));
    EXPECT_EQ(childCleanups, 1);
    EXPECT_EQ(first->getChildrenCount(), 0u);
    EXPECT_EQ(director().getRunningScene(), second);
    first.reset();
    director().frame(1.0 / 60);  // the old scene goes after the frame
    EXPECT_TRUE(weakChild.expired());
    // One second covers ten periods of the child's 0.1 s timer and the 0.5 s global one. Only the
    // global timer may count, as the child's went with its scene.
    advance(1);
    EXPECT_EQ(timerFired, 0);
    EXPECT_EQ(global, 1);   // global timers survive scene switches
    director().shutdown();  // the journal is local
    EXPECT_EQ(j.back(), "second cleanup");
}

TEST_F(DirectorTest, ASceneSwitchFromATouchHandlerOfTheOldScene) {
    auto first = Node::create<Scene>();
    auto button = Node::create();
    button->setContentSize({100, 100});
    first->addChild(button);
    auto l = TouchListener::create();
    // Replaces the scene that owns the button while the button's own handler is still running, so
    // the old tree has to survive until the handler is back.
    l->onEnded = [&](const Touch&) { director().replaceScene(Node::create<Scene>()); };
    button->addTouchListener(l);
    director().runWithScene(first);
    // With the test's own references dropped, nothing here keeps the old scene or button alive
    // during the touch.
    first.reset();
    button.reset();
    director().touchBegan({10, 10});
    director().touchEnded({10, 10});
    EXPECT_NE(director().getRunningScene(), nullptr);
    director().frame(1.0 / 60);
    EXPECT_EQ(touchDispatcher().listenerCount(), 0u);
}

TEST_F(DirectorTest, DesignSizeKeepsTheFullWidth) {
    struct Case {
        int w, h;
        float designH;
    };
    // The design width stays 1280 and the height follows the window's shape as 1280 * h / w:
    // 1440x720 gives 640, 1024x768 gives 960.
    for (Case c : {Case{1280, 720, 720}, Case{1440, 720, 640}, Case{1024, 768, 960}, Case{640, 360, 720}}) {
        director().resize(c.w, c.h);
        EXPECT_FLOAT_EQ(director().getWinSize().width, 1280);
        EXPECT_FLOAT_EQ(director().getWinSize().height, c.designH);
        // Pixel row 0 is the top of the window, so the right end of that row maps to the top right
        // design corner, (1280, designH).
        Vec2 p = director().pixelToDesign(c.w, 0);
        EXPECT_FLOAT_EQ(p.x, 1280);
        EXPECT_FLOAT_EQ(p.y, c.designH);
    }
}

TEST_F(DirectorTest, BackKeyRunsListenersTopmostFirstAndCanStop) {
    auto scene = Node::create<Scene>();
    // The node named hidden is never added to the scene, so its listener must stay silent. The
    // others run by z order, 5 before 0, and the listener without a node comes last.
    auto low = Node::create(), high = Node::create(), hidden = Node::create();
    scene->addChild(low, 0);
    scene->addChild(high, 5);
    std::vector<std::string> seen;
    director().runWithScene(scene);
    addGlobalBackKeyListener([&] { seen.push_back("global"); });
    director().addBackKeyListener([&] { seen.push_back("low"); }, low.get());
    director().addBackKeyListener([&] { seen.push_back("high"); }, high.get());
    director().addBackKeyListener([&] { seen.push_back("detached"); }, hidden.get());
    director().pressBack();
    EXPECT_EQ(seen, (std::vector<std::string>{"high", "low", "global"}));
    seen.clear();
    director().addBackKeyListener(
        [&] {
            seen.push_back("modal");
            director().stopBackPropagation();
        },
        high.get());
    high->removeFromParent();  // cleanup drops both of high's listeners
    // At z order 9 this node lies above low, so its listener runs first, and the stop keeps low
    // and the global one from being called.
    auto modalHost = Node::create();
    scene->addChild(modalHost, 9);
    director().addBackKeyListener(
        [&] {
            seen.push_back("modal");
            director().stopBackPropagation();
        },
        modalHost.get());
    director().pressBack();
    EXPECT_EQ(seen, (std::vector<std::string>{"modal"}));
}

TEST_F(DirectorTest, HeadlessScreenshotShowsLayersSpritesAndMissingImagesAsBoxes) {
    std::string red = writePng("red.png", 40, 20, {255, 0, 0, 255});
    auto scene = Node::create<Scene>();
    scene->addChild(Node::create<LayerColor>(Color4B{0, 0, 255, 255}));
    auto sprite = Node::create<Sprite>(red);
    EXPECT_TRUE(sprite->hasTexture());
    EXPECT_EQ(sprite->getContentSize(), (Size{40, 20}));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    LogCapture cap;
    auto missing = Node::create<Sprite>("no/such/image.png");
    EXPECT_FALSE(missing->hasTexture());
    // No picture was found to give a size, so the box gets one by hand.
    missing->setContentSize({50, 50});
    missing->setPosition(300, 300);
    scene->addChild(missing);
    // Turned about its centre, it covers x 690 to 710 and y 480 to 520. The points 16 above and
    // below the centre are red only if it was turned, and (716, 500) would be red only if it was
    // not.
    auto turned = Node::create<Sprite>(red);  // 40x20 turned upright
    turned->setRotation(90);
    turned->setPosition(700, 500);
    scene->addChild(turned);
    auto dark = Node::create<Sprite>(red);
    // Half of 255 is 127.5, hence the expected 127 with a tolerance of 2.
    dark->setBrightness(0.5f);
    dark->setPosition(500, 100);
    scene->addChild(dark);
    director().runWithScene(scene);
    std::string out = tmpPath("shot.png");
    ASSERT_TRUE(director().screenshot(out));
    EXPECT_GT(std::filesystem::file_size(out), 0u);
    SDL_Color bg = pixelAt(out, 10, 10), sp = pixelAt(out, 100, 100), box = pixelAt(out, 300, 300),
              dk = pixelAt(out, 500, 100);
    EXPECT_EQ(bg.b, 255);
    EXPECT_EQ(sp.r, 255);
    EXPECT_EQ(sp.b, 0);
    EXPECT_GT(box.r, 100);  // a grey box, not the blue background
    EXPECT_EQ(box.r, box.b);
    EXPECT_NEAR(dk.r, 127, 2);
    Png png(out);
    EXPECT_EQ(png.at(700, 516).r, 255);
    EXPECT_EQ(png.at(700, 484).r, 255);
    EXPECT_EQ(png.at(716, 500).r, 0);
    EXPECT_TRUE(cap.contains("image not found: no/such/image.png"));
}

// A sprite drawn at another size than its image keeps each pixel where the
// scale puts it, opaque or blended, and after its size changed back and forth.
TEST_F(DirectorTest, ScaledSpritesDrawEveryPixelWhereTheScalePutsIt) {
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 2, 2}, right{2, 0, 2, 2};
    SDL_FillRect(img, &left, SDL_MapRGBA(img->format, 255, 0, 0, 255));
    SDL_FillRect(img, &right, SDL_MapRGBA(img->format, 0, 255, 0, 255));
    const std::string halves = tmpPath("halves.png");
    IMG_SavePNG(img, halves.c_str());
    SDL_FreeSurface(img);
    // White at alpha 128 over blue gives red 255 * 128 / 255 = 128 and leaves blue at 255.
    const std::string glass = writePng("glass.png", 2, 2, {255, 255, 255, 128});

    auto scene = Node::create<Scene>();
    scene->addChild(Node::create<LayerColor>(Color4B{0, 0, 255, 255}));
    auto opaque = Node::create<Sprite>(halves);
    opaque->setAnchorPoint({0, 0});
    opaque->setPosition(100, 100);
    scene->addChild(opaque);
    auto blended = Node::create<Sprite>(glass);
    blended->setAnchorPoint({0, 0});
    blended->setPosition(400, 100);
    // The 2x2 image becomes 60x60 and covers 400 up to 460, so 430 is its middle and 460 the first
    // pixel outside.
    blended->setScale(30);
    scene->addChild(blended);
    director().runWithScene(scene);
    const std::string out = tmpPath("scaled.png");
    // 10 comes first and last, so a scaled picture kept from the first pass would have to be right
    // again after three other sizes.
    for (float scale : {10.f, 7.f, 3.f, 12.f, 10.f}) {
        SCOPED_TRACE(scale);
        opaque->setScale(scale);
        ASSERT_TRUE(director().screenshot(out));
        Png png(out);
        // At scale 3 the sprite is 12x6: red on columns 100 to 105, green on 106 to 111, blue
        // background from column 112 and from height 106.
        const int w = static_cast<int>(4 * scale), h = static_cast<int>(2 * scale);
        EXPECT_EQ(png.at(100, 100).r, 255);
        EXPECT_EQ(png.at(100 + w / 2 - 1, 100 + h - 1).r, 255);
        EXPECT_EQ(png.at(100 + w / 2, 100).g, 255);
        EXPECT_EQ(png.at(100 + w - 1, 100 + h - 1).g, 255);
        EXPECT_EQ(png.at(100 + w, 100).b, 255);  // nothing drawn past the scaled edge
        EXPECT_EQ(png.at(100, 100 + h).b, 255);
        const SDL_Color mix = png.at(430, 130);
        EXPECT_NEAR(mix.r, 128, 2);
        EXPECT_NEAR(mix.b, 255, 1);
        EXPECT_EQ(png.at(460, 130).b, 255);
        EXPECT_EQ(png.at(460, 130).r, 0);
    }
}

TEST_F(DirectorTest, RotationTurnsClockwiseOnEveryDrawingPath) {
    // Left half red, right half green.
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(img, nullptr, SDL_MapRGBA(img->format, 255, 0, 0, 255));
    SDL_Rect right{20, 0, 20, 20};
    SDL_FillRect(img, &right, SDL_MapRGBA(img->format, 0, 255, 0, 255));
    std::string path = tmpPath("halves.png");
    IMG_SavePNG(img, path.c_str());
    SDL_FreeSurface(img);

    auto scene = Node::create<Scene>();
    auto upright = Node::create<Sprite>(path);  // rotated copy
    // Positive angles turn clockwise, so the green right half ends up below the centre.
    upright->setRotation(90);
    upright->setPosition(300, 300);
    scene->addChild(upright);
    auto parent = Node::create();  // a stretched parent skews the child: triangles
    parent->setScale(2, 1);
    parent->setPosition(600, 400);
    auto skewed = Node::create<Sprite>(path);
    skewed->setRotation(45);
    parent->addChild(skewed);
    scene->addChild(parent);
    director().runWithScene(scene);
    std::string out = tmpPath("rotation.png");
    ASSERT_TRUE(director().screenshot(out));
    Png png(out);
    EXPECT_EQ(png.at(300, 290).g, 255);  // the right half now points down
    EXPECT_EQ(png.at(300, 310).r, 255);
    // The middle of the green half lies 10 to the right of the centre. Turned by 45 degrees that
    // is (7.07, -7.07), and the parent doubles x to 14.1, which gives about (614, 393). The red
    // half mirrors it at (586, 407).
    EXPECT_EQ(png.at(614, 393).g, 255);
    EXPECT_EQ(png.at(586, 407).r, 255);
}

TEST_F(DirectorTest, SpriteStencilWithAlphaThresholdClipsPerPixel) {
    // Stencil image: left half transparent, right half opaque.
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(img, nullptr, SDL_MapRGBA(img->format, 255, 255, 255, 0));
    SDL_Rect right{50, 0, 50, 100};
    SDL_FillRect(img, &right, SDL_MapRGBA(img->format, 255, 255, 255, 255));
    std::string path = tmpPath("stencil.png");
    IMG_SavePNG(img, path.c_str());
    SDL_FreeSurface(img);

    auto scene = Node::create<Scene>();
    // The stencil is centred on x and covers 100x100, while the fill behind it covers 200x200
    // around the same centre. That leaves a margin of 50 on every side, where a point is inside
    // the fill but outside the stencil.
    auto make = [&](float x, float threshold, bool inverted) {
        auto stencil = Node::create<Sprite>(path);
        stencil->setPosition(x, 300);
        auto clip = Node::create<ClippingNode>(stencil);
        clip->setAlphaThreshold(threshold);
        clip->setInverted(inverted);
        auto fill = Node::create<LayerColor>(Color4B{0, 255, 0, 255}, 200, 200);
        fill->setPosition(x - 100, 200);
        clip->addChild(fill);
        scene->addChild(clip);
    };
    make(200, 0.5f, false);  // only the opaque right half shows
    // Without the alpha test the transparent half counts as stencil too, so both (570, 300) and
    // (630, 300) are cut out.
    make(600, 1.0f, true);   // no alpha test, inverted: only outside the box
    director().runWithScene(scene);
    std::string out = tmpPath("stencil_shot.png");
    ASSERT_TRUE(director().screenshot(out));
    Png png(out);
    EXPECT_EQ(png.at(230, 300).g, 255);
    EXPECT_EQ(png.at(170, 300).g, 0);
    EXPECT_EQ(png.at(200, 380).g, 0);  // outside the stencil entirely
    EXPECT_EQ(png.at(630, 300).g, 0);  // inside the box
    EXPECT_EQ(png.at(570, 300).g, 0);
    EXPECT_EQ(png.at(600, 380).g, 255);  // outside it, still inside the fill
    EXPECT_EQ(png.at(600, 420).g, 0);    // outside the fill
}

TEST_F(DirectorTest, NineSliceClippingAndProgress) {
    std::string white = writePng("white.png", 30, 30, {255, 255, 255, 255});
    auto scene = Node::create<Scene>();
    auto nine = Node::create<Sprite>(white);
    // Caps of 10 on every side leave the middle 10x10 of the image to stretch over 280x80. The
    // point (150, 50) lies in that part.
    nine->setCapInsets(10, 10, 10, 10);
    nine->setContentSize({300, 100});
    nine->setAnchorPoint({0, 0});
    nine->setPosition(0, 0);
    scene->addChild(nine);

    auto clip = Node::create<ClippingNode>();
    // A plain node has no picture, so its box does the clipping: x 600 to 650 and y 0 to 50. The
    // fill is wider and higher, so (520, 20) and (620, 80) are empty because of the clip alone.
    auto stencil = Node::create();
    stencil->setContentSize({50, 50});
    stencil->setPosition(600, 0);
    clip->setStencil(stencil);
    auto big = Node::create<LayerColor>(Color4B{0, 255, 0, 255}, 400, 400);
    big->setPosition(500, 0);
    clip->addChild(big);
    scene->addChild(clip);
    EXPECT_EQ(clip->clipRect(), Rect(600, 0, 50, 50));

    auto bar = Node::create<ProgressTimer>(Node::create<Sprite>(white));
    bar->setType(ProgressTimer::Type::Bar);
    // With the midpoint at x 0 and change along x only, the bar grows from its left edge at full
    // height. At 50 percent and scale 4 it fills 1000 to 1060 of 1000 to 1120.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setAnchorPoint({0, 0});
    bar->setPosition(1000, 0);
    bar->setScale(4);
    scene->addChild(bar);
    EXPECT_EQ(bar->barRect(), Rect(0, 0, 0.5f, 1));

    auto radial = Node::create<ProgressTimer>(Node::create<Sprite>(white));
    // The sweep starts at the top and runs clockwise, so a quarter ends at the middle of the right
    // side. Passing the top right corner adds a point, which makes four with the centre and the
    // start.
    radial->setPercentage(25);
    auto poly = radial->radialPolygon();
    ASSERT_EQ(poly.size(), 4u);  // centre, top middle, top right corner, right middle
    EXPECT_EQ(poly[2], Vec2(1, 1));
    EXPECT_NEAR(poly.back().x, 1, 1e-6);
    EXPECT_NEAR(poly.back().y, 0.5, 1e-6);
    radial->setAnchorPoint({0, 0});
    radial->setScale(4);
    radial->setPosition(1000, 400);
    scene->addChild(radial);

    director().runWithScene(scene);
    std::string out = tmpPath("nine.png");
    ASSERT_TRUE(director().screenshot(out));
    EXPECT_EQ(pixelAt(out, 150, 50).r, 255);  // the stretched middle is filled
    EXPECT_EQ(pixelAt(out, 620, 20).g, 255);  // inside the clip
    EXPECT_EQ(pixelAt(out, 520, 20).g, 0);    // outside it
    EXPECT_EQ(pixelAt(out, 620, 80).g, 0);
    EXPECT_EQ(pixelAt(out, 1030, 60).r, 255);  // left half of the bar
    EXPECT_EQ(pixelAt(out, 1090, 60).r, 0);
    // The sprite covers 1000 to 1120 by 400 to 520 with its centre at (1060, 460), so this point
    // is up and to the right of the centre and the next one up and to the left.
    EXPECT_EQ(pixelAt(out, 1100, 500).r, 255);  // first quarter of the sweep
    EXPECT_EQ(pixelAt(out, 1020, 500).r, 0);
}

TEST_F(DirectorTest, LabelsWrapAlignAndFallBackForMissingGlyphs) {
    auto one = Node::create<Label>("Hello", "Arial", 24);
    EXPECT_GT(one->getContentSize().width, 30);
    EXPECT_EQ(one->lineCount(), 1);
    EXPECT_FALSE(one->usesFallbackFont());
    auto wrapped = Node::create<Label>("one two three four five six seven eight nine ten", "Tahoma", 24);
    wrapped->setDimensions(120, 0);
    EXPECT_GT(wrapped->lineCount(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 120);
    auto arrows = Node::create<Label>("\xE2\x86\x92 \xE2\x98\x85", "Arial", 24);  // → ★
    EXPECT_TRUE(arrows->usesFallbackFont());
    // A family name and a font file path both lead to the same font file.
    EXPECT_EQ(fontFileFor("Tahoma"), kLiberationSans);
    EXPECT_EQ(fontFileFor("fonts/arial.ttf"), kLiberationSans);

    auto scene = Node::create<Scene>();
    auto right = Node::create<Label>("Right", "Arial", 40);
    right->setDimensions(400, 60);
    right->setHorizontalAlignment(TextHAlign::Right);
    right->setAnchorPoint({0, 0});
    right->setColor({255, 255, 0});
    scene->addChild(right);
    director().runWithScene(scene);
    std::string out = tmpPath("label.png");
    ASSERT_TRUE(director().screenshot(out));
    int litLeft = 0, litRight = 0;
    Png png(out);
    // Looks at each column of the 400x60 label but only every third row, which is enough to meet
    // the strokes of letters this large. The yellow text is bright in red, so a red value above
    // 128 counts as ink, and right alignment must leave the left 200 columns dark.
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 60; y += 3)
            if (png.at(x, y).r > 128) (x < 200 ? litLeft : litRight)++;
    EXPECT_EQ(litLeft, 0);
    EXPECT_GT(litRight, 10);
}

// A single line is measured without being drawn; the size it is laid out with
// must be the size it is drawn at, and the last text set before a frame is the one drawn.
TEST_F(DirectorTest, ALineMeasuredBeforeDrawingKeepsItsSizeWhenDrawn) {
    auto scene = Node::create<Scene>();
    auto label = Node::create<Label>("first", "Arial", 40);
    label->setAnchorPoint({0, 0});
    label->setColor({255, 255, 255});
    scene->addChild(label);
    // Two changes before the first frame: only the second one may be measured and drawn.
    label->setString("second text");
    label->setString("Wide final text");
    const Size measured = label->getContentSize();
    EXPECT_GT(measured.width, 100);
    director().runWithScene(scene);
    std::string out = tmpPath("line.png");
    ASSERT_TRUE(director().screenshot(out));
    EXPECT_FLOAT_EQ(label->getContentSize().width, measured.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, measured.height);
    // Columns are walked from left to right, so the last one written is the rightmost with ink. If
    // nothing was drawn it stays -1 and fails the first check below.
    int lastLit = -1;
    Png png(out);
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < static_cast<int>(measured.height); y += 2)
            if (png.at(x, y).r > 128) lastLit = x;
    // Ink reaches into the last tenth of the measured width and not beyond it.
    EXPECT_GT(lastLit, static_cast<int>(measured.width * 0.9f));
    EXPECT_LE(lastLit, static_cast<int>(measured.width) + 1);
}

// Sizes of one-line texts are kept per font and size: the same text measures
// the same again, at another size as that size, and a text with a glyph the
// font lacks as the fallback font draws it.
TEST_F(DirectorTest, KeptLineSizesMatchTheFontsOwnMeasure) {
    struct Case {
        const char* text;
        int px;
        const char* font;  // the font the text is drawn with
    };
    // The same text comes at 20 and then at 40, so a size kept by text alone would give the wrong
    // answer for the second. In the last row one missing glyph moves the whole line to the other
    // font, and the plain letters are measured in it too.
    const Case cases[] = {
        {"Rp 1.234.567", 20, kLiberationSans},
        {"Rp 1.234.567", 40, kLiberationSans},
        {"Budi", 24, kLiberationSans},
        {"\u2620 Budi", 24, kDejaVuSans},
    };
    // The second round asks for the same texts again, so a kept size must agree with the font as
    // well as a fresh one.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.px));
            auto label = Node::create<Label>(c.text, "Arial", static_cast<float>(c.px));
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(openFont(c.font, c.px), c.text, &w, &h), 0);
            // The font measures in pixels and the label reports design units, hence the division.
            const float scale = director().renderer().scaleFactor();
            EXPECT_FLOAT_EQ(label->getContentSize().width, static_cast<float>(w) / scale);
            EXPECT_FLOAT_EQ(label->getContentSize().height, static_cast<float>(h) / scale);
        }
}

TEST_F(DirectorTest, ResourceResolverFindsImagesByName) {
    std::string red = writePng("resolved.png", 8, 8, {255, 0, 0, 255});
    std::vector<std::string> asked;
    setResourceResolver([&](const std::string& n) {
        asked.push_back(n);
        // An empty result means not found, and the sprite then goes without a texture.
        return n == "ui/red.png" ? red : std::string();
    });
    EXPECT_TRUE(Node::create<Sprite>("ui/red.png")->hasTexture());
    EXPECT_FALSE(Node::create<Sprite>("ui/none.png")->hasTexture());
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/red.png", "ui/none.png"}));
    setResourceResolver(nullptr);
    // With no resolver set, a path to an existing file is returned as it is and an unknown name
    // gives an empty text.
    EXPECT_EQ(resolveResource(red), red);
    EXPECT_EQ(resolveResource("nowhere/x.png"), "");
}

TEST_F(DirectorTest, ScriptDrivesTouchTextBackAndScreenshots) {
    auto scene = Node::create<Scene>();
    auto button = Node::create();
    button->setContentSize({200, 80});
    button->setPosition(500, 300);
    scene->addChild(button, 0, "okButton");
    std::vector<std::string> seen;
    auto l = TouchListener::create();
    l->onBegan = [&](const Touch& t) {
        seen.push_back("began");
        // Tells whether the touch fell on the button, which covers 500 to 700 by 300 to 380. The
        // script touches its centre, (600, 340), as the checks in onEnded confirm.
        return button->hitTest(t.getLocation());
    };
    l->onEnded = [&](const Touch& t) {
        // Four characters of the time are kept, so 0.500000 becomes 0.50, the moment after the
        // script's wait.
        seen.push_back("ended@" + std::to_string(now()).substr(0, 4));
        EXPECT_NEAR(t.getLocation().x, 600, 1);
        EXPECT_NEAR(t.getLocation().y, 340, 1);
    };
    button->addTouchListener(l);
    auto field = Node::create<Field>();
    scene->addChild(field, 0, "nameField");
    int backs = 0;
    addGlobalBackKeyListener([&] { ++backs; });
    director().runWithScene(scene);

    std::string shot = tmpPath("script.png");
    // A picture left from an earlier run would satisfy the check for the file, so it is removed
    // first.
    std::filesystem::remove(shot);
    ScriptDriver s(director());
    ASSERT_TRUE(
        s.load("# comment\nwait 0.5\ntouch okButton\ntype nameField hello wörld  \nback\n"
               "screenshot " +
               shot + "\ntouch ghost\nquit\ntouch okButton\n"));
    s.runVirtual();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "ended@0.50"}));
    EXPECT_TRUE(field->focused);
    EXPECT_EQ(field->text, "hello wörld  ");
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
    ASSERT_EQ(s.failures().size(), 1u);
    EXPECT_NE(s.failures()[0].find("ghost"), std::string::npos);
    EXPECT_TRUE(director().quitRequested());

    // Typed text and backspace also arrive as SDL events.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    // The key reaches the field because the script's type step gave it the focus. One of the two
    // trailing spaces goes.
    director().handleEvent(e);
    EXPECT_EQ(field->text, "hello wörld ");
}

TEST_F(DirectorTest, ScriptLinesAreChecked) {
    ScriptDriver s(director());
    // A wait that is no number, a negative wait, a missing target, an unknown command, a word too
    // many and a missing text. A refused script must leave no steps behind, so nothing can be run
    // from it.
    for (const char* bad : {"wait soon", "wait -1", "touch", "jump over", "back now", "type"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.load(bad));
        EXPECT_FALSE(s.error().empty());
        EXPECT_TRUE(s.steps().empty());
    }
    EXPECT_TRUE(s.load("wait 1.5\n\n  back  \n"));
    // The blank line makes no step, and the spaces around back are ignored.
    EXPECT_EQ(s.steps().size(), 2u);
    EXPECT_FALSE(s.loadFile(tmpPath("no-such-script.txt")));
}

TEST_F(DirectorTest, FramesDrawOnlyWhenSomethingChanged) {
    auto scene = Node::create<Scene>();
    auto n = Node::create<LayerColor>(Color4B{255, 0, 0, 255}, 10, 10);
    scene->addChild(n);
    director().runWithScene(scene);
    director().frame(1.0 / 60);
    EXPECT_GT(director().renderer().drawCalls(), 0u);
    director().renderer().clear({0, 0, 0, 255});  // resets the draw count
    director().frame(1.0 / 60);
    EXPECT_EQ(director().renderer().drawCalls(), 0u);  // at rest: nothing redrawn
    // Moving the node makes the screen stale again, so the next frame has to draw.
    n->runAction(moveBy(0.1, {5, 0}));
    director().frame(1.0 / 60);
    EXPECT_GT(director().renderer().drawCalls(), 0u);
}

TEST(AppOptionsTest, ReadsSwitchesFromSettingsAndRejectsBadValues) {
    // Texts as the environment and the flags give them, numbers as a file does.
    Value s = Value::object();
    s["headless"] = "true";
    s["frames"] = "5";
    s["screenshot"] = "out.png";
    s["size"] = "800x600";
    s["debug"] = 2;
    s["script"] = "s.txt";
    s["virtual_time"] = true;
    s["debug_fps"] = "yes";
    s["debug_mem"] = false;
    s["renderer"] = "software";
    s["frame_trace"] = "frames.txt";
    AppOptions o = AppOptions::fromSettings(s);
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.virtualTime);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.debug, 2);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_TRUE(o.debugFps);
    EXPECT_FALSE(o.debugMem);
    EXPECT_EQ(o.renderer, "software");
    EXPECT_EQ(o.frameTrace, "frames.txt");
    struct Bad {
        const char* key;
        Value value;
    };
    // Each value is tried alone in its own settings object, and the error must name its key, so a
    // message about another setting does not pass. The numbers cover a negative, a fraction, a
    // size without a height and a width of zero.
    for (const Bad& bad :
         {Bad{"frames", "five"}, Bad{"frames", -3}, Bad{"frames", 2.5}, Bad{"size", "800"}, Bad{"size", "0x600"},
          Bad{"debug", "7"}, Bad{"headless", "maybe"}, Bad{"renderer", "opengl"}, Bad{"damage_redraw", "sometimes"}}) {
        Value b = Value::object();
        b[bad.key] = bad.value;
        AppOptions r = AppOptions::fromSettings(b);
        EXPECT_NE(r.error.find(std::string("setting ") + bad.key), std::string::npos) << bad.key << ": " << r.error;
    }
    // Empty settings must give usable defaults, not errors: a 1280 wide window, redraw by damage
    // switched on and the renderer left to auto.
    AppOptions d = AppOptions::fromSettings(Value::object());
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.frames, 0);
    EXPECT_EQ(d.width, 1280);
    EXPECT_FALSE(d.debugFps);
    EXPECT_TRUE(d.damageRedraw);
    EXPECT_EQ(d.renderer, "auto");
}

// How long the loop may sleep after a frame: to the next timer when nothing steps
// by frames, not at all while an action runs, a redraw is owed or outside work polls.
TEST_F(DirectorTest, AnIdleScreenSleepsToItsNextTimer) {
    // Leaves the virtual clock for this test. Real time then passes between setting the timer and
    // asking, so the idle times are compared within 0.1 s.
    resetRuntime(false);
    ensureFrameDriver();
    auto scene = Node::create<Scene>();
    auto n = Node::create<LayerColor>(Color4B{255, 0, 0, 255}, 10, 10);
    scene->addChild(n);
    director().runWithScene(scene);
    director().frame(1.0 / 60);
    EXPECT_TRUE(std::isinf(director().idleTime())) << "no timer: sleep until an event";
    const TimerId t = scheduler().scheduleOnce(5.0, [] {});
    EXPECT_NEAR(director().idleTime(), 5.0, 0.1);
    n->runAction(moveBy(0.5, {5, 0}));
    EXPECT_EQ(director().idleTime(), 0) << "an action steps every frame";
    n->stopAllActions();
    // One more frame pays any redraw still owed, which would otherwise hold the idle time at 0.
    director().frame(1.0 / 60);
    EXPECT_NEAR(director().idleTime(), 5.0, 0.1);
    bool busy = true;
    // The flag is captured by reference, so changing it below changes the answer without setting
    // the callback again. The callback must be removed before the flag goes out of scope.
    director().setOutsideWork([&] { return busy; });
    EXPECT_EQ(director().idleTime(), 0) << "a request on the wire is polled every frame";
    busy = false;
    EXPECT_GT(director().idleTime(), 1.0);
    director().setOutsideWork(nullptr);
    scheduler().cancel(t);
    // Back to the virtual clock, so TearDown runs on the clock that SetUp chose.
    resetRuntime(true);
}

TEST_F(DirectorTest, TheFrameTraceWritesALineAFrame) {
    const std::string path = ::testing::TempDir() + "frame_trace_test.txt";
    AppOptions o;
    o.headless = true;
    o.frameTrace = path;
    ASSERT_TRUE(director().init(o));
    auto scene = Node::create<Scene>();
    scene->addChild(Node::create<LayerColor>(Color4B{0, 0, 255, 255}, 40, 40));
    director().runWithScene(scene);
    for (int i = 0; i < 3; ++i) director().frame(1.0 / 60);
    director().shutdown();  // closes the trace
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Three frames, three lines: the first frame draws the new scene, and by the third nothing has
    // changed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("drawn=1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("ms="), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("drawn=0"), std::string::npos) << "an unchanged frame draws nothing: " << lines[2];
    std::remove(path.c_str());
    ASSERT_TRUE(director().initHeadless(1280, 720));
}
