/*
 * Gives the UI tests a shared base that runs the real director without a window and feeds it
 * touches by hand. Set-up resets the engine's global state, points resource lookup at the test
 * data and starts an empty scene; a test then adds widgets and acts through taps, drags and clock
 * steps. Nothing that runs on the clock progresses until a test advances it. Derived fixtures must
 * call the base SetUp before they use the scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

inline std::string uiDataDir() { return std::string(CLIENT_SOURCE_DIR) + "/tests/engine_ui/data/"; }

// Headless director, virtual clock, a running scene and resources from the
// test data folder.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetRuntime(true);
        // The director is global and outlives a single test, so it is initialised only for the
        // first one and reused afterwards.
        if (!engine::director().isInitialized()) {
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        engine::ensureFrameDriver();
        engine::setResourceResolver([](const std::string& name) -> std::string {
            if (name.empty()) return "";
            std::string p = uiDataDir() + name;
            if (std::filesystem::is_regular_file(p)) return p;
            return "";
        });
        engine::LayoutLoader::resetInstance();
        engine::ArmatureDataManager::resetInstance();
        engine::clearFrameAnimationCache();
        scene = std::make_shared<engine::Scene>();
        engine::director().replaceScene(scene);
        // Set last, so that only errors from here on count; one is enough to fail the test in
        // TearDown.
        engine::setErrorHook([this](std::string_view) { ++errors; });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is.
        engine::setErrorHook(nullptr);
        engine::director().setTextFocus(nullptr);
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        engine::scheduler().advance(0.02);
        engine::setResourceResolver(nullptr);
        EXPECT_EQ(errors, 0);
    }

    static engine::Vec2 centre(const engine::Node& n) {
        engine::Size s = n.getContentSize();
        return n.convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A point in the node, as a fraction of its size.
    static engine::Vec2 at(const engine::Node& n, float fx, float fy) {
        engine::Size s = n.getContentSize();
        return n.convertToWorldSpace({s.width * fx, s.height * fy});
    }
    void tap(engine::Vec2 p) {
        engine::director().touchBegan(p);
        engine::director().touchEnded(p);
    }
    void tap(const engine::Node& n) { tap(centre(n)); }
    // Presses at `from`, moves in steps to `to` and releases there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8) {
        engine::director().touchBegan(from);
        // Starting at 1 makes the last move land exactly on `to`, so the release adds no distance.
        // A drag of 120 in 8 steps moves 15 at a time.
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / steps;
            engine::director().touchMoved(from + (to - from) * t);
        }
        engine::director().touchEnded(to);
    }
    void advance(double s) { engine::scheduler().advance(s); }

    // Loads a layout into the running scene.
    engine::WidgetPtr show(const std::string& file) {
        auto w = engine::LayoutLoader::instance().load(file);
        scene->addChild(w);
        return w;
    }

    std::shared_ptr<engine::Scene> scene;
    int errors = 0;
};
