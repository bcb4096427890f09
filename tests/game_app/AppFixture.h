/*
 * Builds a disposable run of the application around one test and takes it apart afterwards. SetUp
 * prepares the engine first, then the temporary directory and the HTTP client, and resets the
 * application state before the boot values are set for Windows. Tests then drive time themselves
 * by asking the director for frames, and read results from disk or through the kept HTTP client
 * pointer. Much of the state lives in process-wide singletons and globals, so a derived SetUp has
 * to call this one before it changes any of them.
 */
#pragma once
// A fresh process for each start-up test: virtual clock, headless director, a
// temporary writable directory, recording HTTP client and desktop bridge, and
// every singleton the start-up touches made anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/UpdateApply.h"
#include "app/app/WndManager.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/table/TblManager.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/FreshApp.h"
#include "tests/support/RecordingHttpClient.h"

inline std::string packagedRes() { return std::string(CLIENT_SOURCE_DIR) + "/res/"; }

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetRuntime(true);
        if (!engine::director().isInitialized()) {
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        engine::ensureFrameDriver();
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/game_app_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp = std::string(tmpl) + "/";
        auto h = std::make_unique<engine::RecordingHttpClient>();
        // setHttp takes ownership of the client, so this pointer is good until another client is
        // set, as TearDown does.
        httpClient = h.get();
        engine::setHttp(std::move(h));
        resetApplicationState(tmp, packagedRes());
        ClientUpdateWaiting();
        LOADED_PACKAGES.clear();
        boot::initBootValues("windows");
        engine::director().replaceScene(std::make_shared<engine::Scene>());
    }

    void TearDown() override {
        // The running scene goes first, while the singletons it may use still exist.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        engine::scheduler().advance(0.02);
        resetApplication();
        engine::setResourceResolver(nullptr);
        engine::setHttp(nullptr);
        engine::setNativeBridge(nullptr);
        engine::Settings::resetInstance();
        engine::FileSystem::resetInstance();
        // With an error code, a directory that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }

    static void ClientUpdateWaiting();

    std::string upd() const { return tmp + "upd/"; }
    static void write(const std::string& path, const std::string& data) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // A fatal assertion here returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(engine::FileSystem::writeFile(path, data));
    }
    static std::string read(const std::string& path) {
        return engine::FileSystem::readPath(path).value_or("<missing>");
    }
    // Frames until the login scene runs (the opening animation may take a while).
    static void framesToLogin(int max = 1200) {
        // 1200 frames of 1/60 s are 20 virtual seconds. Running out of frames is not reported
        // here, so callers check for the login window themselves.
        for (int i = 0; i < max && !WndManager::instance().hasWnd("loginwnd"); ++i)
            engine::director().frame(1.0 / 60.0);
        engine::director().frame(1.0 / 60.0);
    }
    // Frames of the director on the virtual clock.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::director().frame(1.0 / 60.0);
    }

    std::string tmp;
    engine::RecordingHttpClient* httpClient = nullptr;
};

#include "app/app/ClientUpdate.h"
inline void AppFixture::ClientUpdateWaiting() { ClientUpdate::waitingFiles().clear(); }
