// A frame redrawn only where it changed must equal the same scene drawn whole:
// off-screen, and on a window (SDL's off-screen video driver) with each renderer,
// where what was shown must equal it too.
#include <SDL.h>

#include <cstdio>
#include <functional>
#include <random>

#include "UiFixture.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

// Changes a small scene step by step and checks that redrawing only the changed regions gives the
// same pixels as drawing it whole. SetUp starts the director on the target under test, builds the
// scene and compares a first frame. The tests then alter nodes and call expectSameAsWhole, which
// renders with tracking, invalidates the frame, renders again and compares the two. Changes stay
// in place within a test, so later steps build on earlier ones. Window targets restart the
// director, and TearDown shuts it down again.
enum class Target { Offscreen, SoftwareWindow, AcceleratedWindow };

// A skip or a failed assertion ends SetUp early, yet googletest still calls TearDown. The two
// flags tell TearDown how far SetUp came, so a new step in SetUp that can stop early needs its
// counterpart there.
class DamageRedrawTest : public UiTest, public ::testing::WithParamInterface<Target> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver is unloaded at exit with its own allocations still held,
        // which the leak checker reports against a module it can no longer name.
        if (GetParam() == Target::AcceleratedWindow) {
            noGl = true;
            GTEST_SKIP() << "no GL driver under the address sanitizer";
        }
#endif
        if (GetParam() != Target::Offscreen) {
            // SDL chooses its video driver when its video part starts, so the running director has
            // to go before the hint can count.
            director().shutdown();
            // Over the dummy driver the test environment names: a hint of normal
            // priority loses to the variable.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            // Set before init, so that TearDown drops the hint even when init fails.
            window = true;
            AppOptions o;
            o.hiddenWindowOk = true;
            o.renderer = GetParam() == Target::SoftwareWindow ? "software" : "accelerated";
            ASSERT_TRUE(director().init(o));
            // A software surface after asking for an accelerated renderer means there was none to
            // be had; going on would only repeat the SoftwareWindow target.
            if (GetParam() == Target::AcceleratedWindow && r().softwareSurface()) {
                director().shutdown();
                SDL_ResetHint(SDL_HINT_VIDEODRIVER);
                GTEST_SKIP() << "SDL has no accelerated renderer here";
            }
        }
        UiTest::SetUp();
        r().setDamageTracking(true);
        auto bg = std::make_shared<LayerColor>(Color4B{30, 80, 40, 255}, 1280, 720);
        scene->addChild(bg, -10);
        // The z order rises with i, so later chips lie over earlier ones and fading or reordering
        // one changes what shows through. Chip 1, for example, stands at (240.5, 311.25).
        for (int i = 0; i < 4; ++i) {
            auto c = std::make_shared<Sprite>("ui/chip.png");
            c->setPosition(200 + i * 40.5f, 300 + i * 11.25f);  // overlapping, off whole pixels
            scene->addChild(c, i);
            chips.push_back(c);
        }
        chips[1]->setScale(1.37f);
        clock = std::make_shared<Label>("12", "Arial", 28);
        clock->setPosition(640, 600);
        scene->addChild(clock, 5);
        panel = std::make_shared<ImageView>("ui/panel_bg.png");
        panel->setScale9Enabled(true);
        panel->setCapInsets(8, 8, 8, 8);
        panel->setContentSize({120, 80});
        panel->setPosition(900, 200);
        scene->addChild(panel, 1);
        auto stencil = std::make_shared<LayerColor>(Color4B{255, 255, 255, 255}, 150, 90);
        clip = std::make_shared<ClippingNode>(stencil);
        clip->setPosition(500, 100);
        clipped = std::make_shared<Sprite>("ui/chip.png");
        clipped->setPosition(20, 20);
        clip->addChild(clipped);
        scene->addChild(clip, 2);
        rotated = std::make_shared<Sprite>("ui/button_normal.png");
        rotated->setPosition(1100, 500);
        rotated->setRotation(20);
        scene->addChild(rotated, 3);
        // A first frame may be drawn whole, so a partial redraw is not asked for. It also leaves a
        // finished frame behind, against which the tests' first change is tracked.
        expectSameAsWhole("first frame", false);
    }
    void TearDown() override {
        if (noGl) return;                                 // skipped before anything was set up
        if (window) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // back to the environment's
        if (!director().isInitialized()) return;          // skipped
        r().setDamageTracking(false);
        chips.clear();
        UiTest::TearDown();
        if (window) director().shutdown();  // the next test gets the off-screen director
    }

    // The window's pixels as last shown (software: its own surface).
    static std::vector<uint32_t> shown() {
        // Converted to the format the other pixel vectors are compared in, and copied row by row
        // because the pitch may be wider than the row. Without a window surface, or if the
        // conversion fails, the result is empty and the caller's size check reports it.
        std::vector<uint32_t> out;
        SDL_Surface* ws = SDL_GetWindowSurface(director().window());
        SDL_Surface* argb = ws ? SDL_ConvertSurfaceFormat(ws, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (!argb) return out;
        for (int y = 0; y < argb->h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            out.insert(out.end(), row, row + argb->w);
        }
        SDL_FreeSurface(argb);
        return out;
    }
    // Looks only at the length both vectors share, so the caller compares the sizes itself. With
    // {1, 2, 3} and {1, 5, 6} it returns 1 and sets count to 2. Equal vectors also return 0, so
    // the index means something only when count is not 0.
    static size_t firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, size_t& count) {
        size_t first = 0;
        count = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i] && !count++) first = i;
        return first;
    }
    static Renderer& r() { return director().renderer(); }

    // Draws the frame with damage tracking, then the same scene whole, and
    // compares the two. Returns the pixels the tracked frame drew again.
    int64_t expectSameAsWhole(const std::string& what, bool partial = true) {
        director().render();
        // The statistics, the pixels and the window's contents must all be taken before the second
        // render, which replaces them with those of the whole frame.
        const bool full = r().lastFrameWasFull();
        const int64_t redrawn = r().lastRedrawnPixels();
        std::vector<uint32_t> tracked = r().readPixels();
        const bool software = window && r().softwareSurface();
        std::vector<uint32_t> showed = software ? shown() : std::vector<uint32_t>{};
        // Makes the next render draw the unchanged scene whole, which is the reference for the
        // tracked pixels.
        r().invalidateFrame();
        director().render();
        std::vector<uint32_t> whole = r().readPixels();
        EXPECT_EQ(tracked.size(), whole.size()) << what;
        size_t wrong = 0;
        size_t first = firstDifference(tracked, whole, wrong);
        const int w = r().pixelWidth();
        EXPECT_EQ(wrong, 0u) << what << ": first stale pixel at " << first % size_t(w) << "," << first / size_t(w);
        if (software) {
            // Only the changed regions were copied to the window: it must show the whole frame.
            EXPECT_EQ(showed.size(), whole.size()) << what;
            first = firstDifference(showed, whole, wrong);
            EXPECT_EQ(wrong, 0u) << what << ": first stale shown pixel at " << first % size_t(w) << ","
                                 << first / size_t(w);
        }
        // A tracked frame that fell back to a whole redraw would match without proving anything,
        // so callers that expect a small change also demand that it was not full.
        if (partial) {
            EXPECT_FALSE(full) << what << " drew the whole frame";
        }
        return redrawn;
    }

public:
    using UiTest::scene;
    // Public because the change lambdas reach these through a DamageRedrawTest reference: a test
    // class derived from it may not use protected members through a reference to its base.
    std::vector<SpritePtr> chips;
    std::shared_ptr<Label> clock;
    ImageViewPtr panel;
    std::shared_ptr<ClippingNode> clip;
    SpritePtr clipped, rotated;
    bool window = false;
    bool noGl = false;
};

// The order of the cases matters: the last chip is hidden, shown again and only then removed, so
// that the removal changes visible pixels. The chips vector still holds it afterwards.
TEST_P(DamageRedrawTest, EachKindOfChangeMatchesTheWholeFrame) {
    struct Case {
        const char* what;
        std::function<void(DamageRedrawTest&)> change;
    };
    const Case cases[] = {
        {"move", [](auto& t) { t.chips[0]->setPosition(233.3f, 287.6f); }},
        {"scale", [](auto& t) { t.chips[1]->setScale(0.81f); }},
        {"fade over another", [](auto& t) { t.chips[2]->setOpacity(100); }},
        {"colour",
         [](auto& t) {
             t.chips[2]->setColor({200, 90, 90});
         }},
        {"hide", [](auto& t) { t.chips[3]->setVisible(false); }},
        {"show again", [](auto& t) { t.chips[3]->setVisible(true); }},
        {"reorder", [](auto& t) { t.chips[0]->setLocalZOrder(9); }},
        {"remove", [](auto& t) { t.chips[3]->removeFromParent(); }},
        {"add",
         [](auto& t) {
             auto s = std::make_shared<Sprite>("ui/row.png");
             s->setPosition(410, 330);
             t.scene->addChild(s, 4);
         }},
        {"label text", [](auto& t) { t.clock->setString("11"); }},
        {"shorter label text", [](auto& t) { t.clock->setString("9"); }},
        {"nine-slice grows",
         [](auto& t) {
             // From 120x80 to 173x61 the panel gets wider but lower, so one change both covers new
             // ground and uncovers old. The next case does the reverse, narrower and taller.
             t.panel->setContentSize({173, 61});
         }},
        {"nine-slice shrinks",
         [](auto& t) {
             t.panel->setContentSize({40, 100});
         }},
        {"clipped child moves", [](auto& t) { t.clipped->setPosition(110.5f, 60); }},
        {"clip moves", [](auto& t) { t.clip->setPosition(520, 130); }},
        {"rotation", [](auto& t) { t.rotated->setRotation(33.3f); }},
        {"rotation and move",
         [](auto& t) {
             // Turned and moved in one frame: the place it left and the place it now covers both
             // have to be redrawn.
             t.rotated->setRotation(-71);
             t.rotated->setPosition(1050.5f, 470.25f);
         }},
    };
    for (const Case& c : cases) {
        c.change(*this);
        expectSameAsWhole(c.what);
    }
}

TEST_P(DamageRedrawTest, UnchangedFrameRedrawsNothingAndAClockOnlyItself) {
    // The count comes from the tracked draw, not from the whole one that follows it. SetUp has
    // already drawn this very scene, so nothing may be left to redraw.
    EXPECT_EQ(expectSameAsWhole("nothing changed"), 0);
    clock->setString("11");
    const int64_t redrawn = expectSameAsWhole("clock tick");
    EXPECT_GT(redrawn, 0);
    // The clock's box with a small margin, far from the whole frame.
    Size s = clock->getContentSize();
    // The factor of two leaves room for the old text's box beside the new one's. A label of 30x32
    // would allow 38 * 40 * 2 = 3040 pixels, against 921600 in a 1280x720 frame.
    EXPECT_LT(redrawn, int64_t((s.width + 8) * (s.height + 8)) * 2);
}

TEST_P(DamageRedrawTest, ManyChangesOverManyFramesStayPixelEqual) {
    // The fixed seed gives the same run of changes each time, so a failing frame can be repeated.
    std::mt19937 rng(45);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 720), deg(-180, 180);
    for (int frame = 0; frame < 30; ++frame) {
        auto& c = chips[size_t(frame) % chips.size()];
        c->setPosition(x(rng), y(rng));
        // The different periods mix the changes: frame 12 moves a chip, turns the button and sets
        // the clock, while frame 13 only moves a chip.
        if (frame % 3 == 0) rotated->setRotation(deg(rng));
        if (frame % 4 == 0) clock->setString(std::to_string(30 - frame));
        // Runs on multiples of 5 up to 25, so the value goes from 0, a fully clear chip, to 200
        // and fits in a byte.
        if (frame % 5 == 0) chips[0]->setOpacity(uint8_t(frame * 8));
        // Many changes at once may fall back to a whole frame; either way it must match.
        expectSameAsWhole("frame " + std::to_string(frame), false);
    }
}

TEST_P(DamageRedrawTest, StencilWithAlphaTestIsComposedOnlyWhenItChanges) {
    auto stencil = std::make_shared<Sprite>("ui/chip.png");
    auto masked = std::make_shared<ClippingNode>(stencil);
    masked->setAlphaThreshold(0.5f);
    auto inside = std::make_shared<LayerColor>(Color4B{250, 200, 0, 255}, 64, 64);
    masked->addChild(inside);
    masked->setPosition(300, 500);
    scene->addChild(masked, 6);
    // A masked layer inside an inverted clip: a composed layer within a composed one.
    auto hole = std::make_shared<ClippingNode>(std::make_shared<LayerColor>(Color4B{255, 255, 255, 255}, 20, 20));
    hole->setInverted(true);
    auto innerStencil = std::make_shared<Sprite>("ui/chip.png");
    auto inner = std::make_shared<ClippingNode>(innerStencil);
    inner->setAlphaThreshold(0.5f);
    auto innerFill = std::make_shared<LayerColor>(Color4B{20, 90, 250, 200}, 64, 64);
    inner->addChild(innerFill);
    hole->addChild(inner);
    hole->setPosition(800, 450);
    scene->addChild(hole, 7);
    const uint64_t before = r().layersComposed();
    expectSameAsWhole("stencils added", false);
    // The three are masked, hole and the inner layer within hole; the plain clip from SetUp adds
    // none.
    EXPECT_EQ(r().layersComposed(), before + 3);  // each composed once for both draws

    struct Case {
        const char* what;
        std::function<void()> change;
        // Counted over both draws of expectSameAsWhole. A 1 therefore also says that the whole
        // redraw reused the layer the tracked draw had composed, and a 0 that invalidating the
        // frame does not compose layers anew.
        int composed;  // layers composed again
        bool partial;
    };
    const Case cases[] = {
        {"clock tick beside them", [&] { clock->setString("7"); }, 0, true},
        {"masked content fades", [&] { inside->setOpacity(120); }, 1, true},
        {"masked layer moves", [&] { masked->setPosition(333.5f, 480); }, 1, true},
        {"stencil moves under the content", [&] { stencil->setPosition(9, 4); }, 1, true},
        {"inner content changes colour",
         [&] {
             // The inner layer changes, and with it the inverted one that contains its picture:
             // two layers. The inverted clip reaches over the whole screen, so a partial redraw is
             // not demanded.
             innerFill->setColor({250, 20, 20});
         },
         2, false},
        {"nothing", [] {}, 0, true},
    };
    for (const Case& c : cases) {
        const uint64_t n = r().layersComposed();
        c.change();
        expectSameAsWhole(c.what, c.partial);
        EXPECT_EQ(r().layersComposed(), n + uint64_t(c.composed)) << c.what;
    }
    masked->removeFromParent();
    hole->removeFromParent();
    expectSameAsWhole("after the stencils went", false);  // the inverted clip covered the screen
    clock->setString("5");
    // With the screen-wide clip gone, a small change must again lead to a partial redraw.
    expectSameAsWhole("tick after they went");
}

TEST_P(DamageRedrawTest, ResizeDrawsTheWholeFrame) {
    if (window) {
        // A window has to take the new size before the director is told of it; if it keeps its old
        // one, the two would disagree and the test is skipped.
        SDL_SetWindowSize(director().window(), 1024, 768);
        int w = 0, h = 0;
        SDL_GetWindowSize(director().window(), &w, &h);
        if (w != 1024 || h != 768) GTEST_SKIP() << "the off-screen window keeps its size";
    }
    director().resize(1024, 768);
    director().render();
    EXPECT_TRUE(r().lastFrameWasFull());
    // A label lays itself out again at the new scale while drawn; the next frame shows it.
    expectSameAsWhole("resized", false);
    clock->setString("3");
    expectSameAsWhole("tick after resize");
    // The off-screen director lives on into the next test, which expects the usual size.
    director().resize(1280, 720);
}

TEST_P(DamageRedrawTest, NothingChangedShowsNothing) {
    // The first render may still find something to draw; the second has nothing new, so present
    // must answer false.
    director().render();
    director().render();
    EXPECT_FALSE(r().present()) << "an unchanged frame was shown again";
    clock->setString("4");
    director().drawScene();
    // Off-screen there is no window to show anything on, so present is called there but its answer
    // is not checked.
    EXPECT_TRUE(r().present() || !window) << "a changed frame was not shown";
    // Nothing in the scene has changed here: the exposure alone must make the same frame be shown
    // again.
    r().exposed();
    EXPECT_TRUE(r().present() || !window) << "an exposed window was not shown again";
}

INSTANTIATE_TEST_SUITE_P(Targets, DamageRedrawTest,
                         ::testing::Values(Target::Offscreen, Target::SoftwareWindow, Target::AcceleratedWindow),
                         [](const auto& info) {
                             // These become the last part of the test names, such as
                             // Targets/DamageRedrawTest.ResizeDrawsTheWholeFrame/Offscreen, where
                             // googletest would otherwise put 0, 1 and 2. They must be unique and
                             // contain no spaces or dashes.
                             switch (info.param) {
                                 case Target::Offscreen: return std::string("Offscreen");
                                 case Target::SoftwareWindow: return std::string("SoftwareWindow");
                                 default: return std::string("AcceleratedWindow");
                             }
                         });

}  // namespace
