// The frame limit, the no-display stop and the debug overlays of the director,
// on the virtual clock.
#include <cstdlib>
#include <optional>
#include <string>

#include "CoreFixture.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Label.h"

using namespace engine;

namespace {

class RunOptionsTest : public CoreTest {
protected:
    void TearDown() override {
        director().shutdown();
        CoreTest::TearDown();
    }
    static AppOptions headless() {
        AppOptions o;
        o.headless = true;
        return o;
    }
};

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(RunOptionsTest, FramesZeroRunsUntilClosedAndALimitStopsOnIt) {
    AppOptions o = headless();
    o.frames = 0;
    ASSERT_TRUE(director().init(o));
    // Nothing but a quit ends the loop: here after 300 frames (5 virtual seconds).
    uint64_t seen = 0;
    scheduler().scheduleUpdate([&](double) {
        if (++seen == 300) director().quit();
    });
    EXPECT_EQ(director().mainLoop(), 0);
    EXPECT_EQ(director().frameCount(), 300u);

    o.frames = 7;
    ASSERT_TRUE(director().init(o));
    seen = 0;
    EXPECT_EQ(director().mainLoop(), 0);
    EXPECT_EQ(director().frameCount(), 7u);
}

TEST_F(RunOptionsTest, AWindowWithoutADisplayIsRefused) {
    EnvGuard drv("SDL_VIDEODRIVER"), x("DISPLAY"), wl("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {"offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        LogCapture logs;
        AppOptions o;  // not headless
        EXPECT_FALSE(director().init(o)) << driver;
        EXPECT_TRUE(logs.contains("no display")) << driver;
        EXPECT_TRUE(logs.contains("--headless")) << driver;
        EXPECT_FALSE(director().isInitialized()) << driver;
    }
    // Headless needs no display.
    EXPECT_TRUE(director().init(headless()));
}

TEST_F(RunOptionsTest, FrameRateOverlayFollowsTheClock) {
    ASSERT_TRUE(director().init(headless()));
    EXPECT_EQ(director().fpsOverlay(), nullptr);  // off by default

    AppOptions o = headless();
    o.debugFps = true;
    ASSERT_TRUE(director().init(o));
    Label* fps = director().fpsOverlay();
    ASSERT_NE(fps, nullptr);
    for (int i = 0; i < 60; ++i) director().frame(1.0 / 60);
    EXPECT_EQ(fps->getString(), "FPS 60.0");
    // Slower frames: the reading follows within half a second.
    for (int i = 0; i < 30; ++i) director().frame(1.0 / 30);
    EXPECT_EQ(fps->getString(), "FPS 30.0");

    // Drawn over the scene: the frame's draw calls include the label.
    director().runWithScene(Node::create<Scene>());
    director().drawScene();
    EXPECT_GT(director().renderer().drawCalls(), 0u);
}

TEST_F(RunOptionsTest, MemoryReportEveryTenSeconds) {
    AppOptions o = headless();
    o.debugMem = true;
    ASSERT_TRUE(director().init(o));
    LogCapture logs;
    advance(9.9);
    EXPECT_FALSE(logs.contains("memory in use"));
    advance(0.2);
    EXPECT_TRUE(logs.contains("memory in use: "));
    EXPECT_TRUE(logs.contains(" MB"));
    advance(10);
    int reports = 0;
    for (const auto& l : logs.lines()) reports += l.find("memory in use") != std::string::npos;
    EXPECT_EQ(reports, 2);
    EXPECT_GT(Director::memoryInUse(), 0u);
    // Shut down: no more reports.
    director().shutdown();
    logs.clear();
    advance(30);
    EXPECT_FALSE(logs.contains("memory in use"));
}
