/*
 * Gives widget tests a fresh game environment and takes it down again. SetUp rebuilds it in
 * dependency order: runtime and director, then settings and file system on a new temporary
 * directory, then the game singletons and texts that read through them, and last an empty scene.
 * Tests then move time with advance and send touches through the director with tap. Errors
 * reported while a test runs are counted, and TearDown fails the test if there were any.
 */
#pragma once
// Headless director on a virtual clock, the packaged resources, a temporary
// writable directory, the texts of the "id" area and fresh singletons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/Notices.h"
#include "engine/base/Guard.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Process.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"

inline std::string packagedRes() { return std::string(CLIENT_SOURCE_DIR) + "/res/"; }

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetRuntime(true);
        // The director is kept between tests in one process, so it is initialised once; the resize
        // below restores the size for later tests.
        if (!engine::director().isInitialized()) {
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        engine::director().resize(1280, 720);
        engine::ensureFrameDriver();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/game_views_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp = std::string(tmpl) + "/";
        engine::Settings::resetInstance();
        engine::Settings::instance().set("writable_dir", tmp);
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setWritablePath(tmp);
        // The build's rasterised art, then the packaged layouts and texts.
        engine::FileSystem::instance().setSearchPaths({std::string(CLIENT_BINARY_DIR) + "/res/", packagedRes()});
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::setNativeBridge(nullptr);
        engine::LayoutLoader::resetInstance();
        WndManager::resetInstance();
        GlobalVars::resetInstance();
        GameData::resetInstance();
        GameData::instance().setUp();
        Lang::resetInstance();
        engine::FileSystem::instance().addSearchPath(packagedRes() + "lang/id_ID/");
        Lang::create();
        // Stops here if the texts did not load, before a test compares labels with missing
        // strings.
        ASSERT_FALSE(Lang::instance().parse("global_confirm").empty());
        PLATFORM = "windows";
        CURRENT_AREA = "id";
        msgButtons().clear();
        scene = std::make_shared<engine::Scene>();
        engine::director().replaceScene(scene);
        // Installed last, so only errors reported after the set-up are counted.
        engine::setErrorHook([this](std::string_view) { ++errors; });
    }

    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        // Errors reported during the rest of the teardown are not counted.
        engine::setErrorHook(nullptr);
        engine::setProcessExit(nullptr);
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        // Runs one short step after the scene change while the resource resolver and the temporary
        // directory still exist.
        engine::scheduler().advance(0.02);
        engine::director().resize(1280, 720);
        msgButtons().clear();
        engine::setResourceResolver(nullptr);
        engine::setHttp(nullptr);
        engine::setNativeBridge(nullptr);
        PLATFORM = "windows";
        engine::Settings::resetInstance();
        engine::FileSystem::resetInstance();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot break the
        // test.
        std::filesystem::remove_all(tmp, ec);
        EXPECT_EQ(errors, 0);
    }

    static void advance(double s) { engine::scheduler().advance(s); }
    static engine::Vec2 centre(const engine::Node& n) {
        engine::Size s = n.getContentSize();
        return n.convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static void tap(engine::Vec2 p) {
        engine::director().touchBegan(p);
        engine::director().touchEnded(p);
    }
    static void tap(const engine::Node& n) { tap(centre(n)); }
    static std::string text(std::string_view key) { return Lang::instance().parse(key); }

    std::string tmp;
    std::shared_ptr<engine::Scene> scene;
    int errors = 0;
};
