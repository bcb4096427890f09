/*
 * Gives the tests in this folder a clean client for each case and clears it away afterwards. SetUp
 * calls start with area id on android, and a test may call start again midway to change area or
 * platform. Every start resets the singletons and installs another bridge, so recorded calls,
 * scripted answers and the login do not carry over. TearDown drops the scene, the bridge and the
 * scratch directory.
 */
#pragma once
// One fresh client state per test: virtual clock, headless director, a scratch
// writable directory, the packaged tables and texts of an area, the recording
// phone bridge and a chosen platform name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/platform/DeviceFunctions.h"
#include "app/proxy/MainUIProxy.h"
#include "app/sdk/Animations.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/FacebookSDK.h"
#include "app/sdk/LocalNotification.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/sdk/SoundManager.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Settings.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Audio.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/RecordingNativeBridge.h"

// Ends in a slash because start appends sourcetable/ and lang/ straight onto it.
inline std::string packagedRes() { return std::string(CLIENT_SOURCE_DIR) + "/res/"; }

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override { start("id", "android"); }

    // Everything made anew for an area and a platform.
    void start(const std::string& area, const std::string& platform) {
        engine::resetRuntime(true);
        if (!engine::director().isInitialized()) {
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        engine::ensureFrameDriver();
        // Only the first start of a test makes the directory. A second start keeps it, so files
        // written before a platform switch are still there.
        if (tmp.empty()) {
            // mkdtemp fills in the X characters in place, so this must be a writable array and not
            // a pointer to a literal.
            char tmpl[] = "/tmp/game_platform_XXXXXX";
            ASSERT_NE(mkdtemp(tmpl), nullptr);
            tmp = std::string(tmpl) + "/";
        }
        engine::Settings::resetInstance();
        engine::Settings::instance().set("writable_dir", tmp);
        engine::Settings::instance().set("res_dir", packagedRes());
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setWritablePath(tmp);
        engine::setResourceResolver(nullptr);
        engine::LayoutLoader::resetInstance();
        engine::ArmatureDataManager::resetInstance();
        engine::clearFrameAnimationCache();
        auto b = std::make_unique<engine::RecordingNativeBridge>();
        // Taken before the move below, which hands ownership to the engine and leaves b empty.
        bridge = b.get();
        engine::setNativeBridge(std::move(b));
        PLATFORM = platform;
        CURRENT_AREA = area;
        setCurrentArea(area);
        WndManager::resetInstance();
        GlobalVars::resetInstance();
        TblManager::resetInstance();
        Lang::resetInstance();
        GameData::resetInstance();
        FacebookSDK::resetInstance();
        FacebookFeedManager::resetInstance();
        SoundManager::resetInstance();
        ArmatureManager::resetInstance();
        // A flag reached by reference, cleared by hand so that an earlier start cannot leave it
        // set.
        pushDelegateSet() = false;

        const std::string lang = currentLanguage();
        auto& fs = engine::FileSystem::instance();
        // Set before InitTbl and Lang load, so the table and text folders of the language are
        // already on the search path.
        fs.setSearchPaths(
            {packagedRes(), packagedRes() + "sourcetable/" + lang + "/", packagedRes() + "lang/" + lang + "/"});
        InitTbl::load();
        Lang::instance().init();
        GameData::instance().setUp(GameData::FILE_NAME);
        // Gives windows a running scene to attach to.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
    }

    void TearDown() override {
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        // Slightly more than one frame of 1/60 s, run while the bridge is still installed.
        engine::scheduler().advance(0.02);
        SoundManager::instance().stopSound();
        engine::setNativeBridge(nullptr);
        engine::setResourceResolver(nullptr);
        PLATFORM = "windows";
        engine::Settings::resetInstance();
        engine::FileSystem::resetInstance();
        // With an error code remove_all reports failure here instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }

    // Frames of the director on the virtual clock.
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine::director().frame(dt);
    }

    // Call it after start, which resets the GlobalVars that hold the login.
    void loginAs(int64_t playerId, const std::string& userId = "fb-1", bool guest = false) {
        auto& gv = GlobalVars::instance();
        gv.selfInfo = std::make_shared<PlayerInfo>(playerId);
        gv.selfInfo->userId = userId;
        gv.selfInfo->playerName = "Budi";
        gv.serverInfoModel.isAnonymous = guest;
    }

    std::string tmp;
    // Not owned: valid until the next start or TearDown replaces the bridge.
    engine::RecordingNativeBridge* bridge = nullptr;
};
