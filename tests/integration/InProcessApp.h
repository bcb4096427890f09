#pragma once
// The client's start-up run in this process with the real engine loop (headless
// director, virtual clock, real HTTP and sockets) against a local test server,
// so that a test can look inside: the window registry, the models, the timers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/ActivityProxy.h"
#include "app/proxy/MainProxy.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/RoomProxy.h"
#include "app/proxy/TaskProxy.h"
#include "app/scenes/LoginScene.h"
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
#include "tests/support/Ports.h"
#include "tests/support/RecordingHttpClient.h"

inline engine::Value loadDesktopScenario() {
    std::string err;
    auto s =
        testserver::TestServer::loadScenario(std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/desktop.json", &err);
    EXPECT_TRUE(s.has_value()) << err;
    return s ? *s : engine::Value::object();
}

// A text of the current language.
inline std::string langText(std::string_view key) { return Lang::instance().parse(key); }

// A touch at the node's centre, through the director.
inline void touchCentre(const engine::NodePtr& n) {
    ASSERT_TRUE(n);
    auto sz = n->getContentSize();
    auto c = n->convertToWorldSpace({sz.width / 2, sz.height / 2});
    engine::director().touchBegan(c);
    engine::director().touchEnded(c);
}

class InProcessApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the test server with the scenario (nullopt: no server; the API
    // address then names a closed port).
    void startServer(std::optional<engine::Value> scenario);
    // Runs the start-up (MyApp) up to the login scene.
    void startClient();
    // No server, the client up to the login scene, and from then on a recording
    // HTTP client, so that a test answers each request by hand.
    void startOffline();
    engine::RecordingHttpClient* http = nullptr;  // set by startOffline

    // One frame of the engine loop on the virtual clock, with a short real pause
    // so that loopback replies can arrive.
    void frame();
    // Frames until `done` or `virtualSeconds` have passed; true when done.
    bool runUntil(const std::function<bool()>& done, double virtualSeconds);
    void runFor(double virtualSeconds) {
        runUntil([] { return false; }, virtualSeconds);
    }
    static double now() { return engine::scheduler().now(); }

    // The desktop test login with `name` typed into the name box.
    void devLogin(const std::string& name = "id_IDtest");

    size_t requestsOf(const std::string& route) const;

    // Virtual times of the client's log lines that contain `part` (its request
    // and socket echoes at DEBUG 1).
    std::vector<double> loggedAt(const std::string& part) const;
    struct Line {
        double at;
        std::string text;
    };
    std::vector<Line> log;

    std::string tmp;
    std::unique_ptr<testserver::TestServer> server;
    int apiPort = 0;
};
