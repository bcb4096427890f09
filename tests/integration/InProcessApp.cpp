/*
 * Each test gets a reset engine, fresh singletons and its own temporary directory, then calls
 * startServer before startClient so that the API address is in the settings when the start-up
 * runs. Waiting goes through runUntil, which steps frame; that moves the virtual clock while real
 * HTTP and socket traffic is pumped. Client lines logged on the way are stamped with virtual time,
 * for loggedAt to search and for TearDown to print after a failure.
 */
#include "InProcessApp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "engine/base/Log.h"

#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "engine/services/Services.h"
#include "tests/support/FreshApp.h"

void InProcessApp::SetUp() {
    engine::resetRuntime(true);
    // As the entry does: HTTP completions and socket output once a frame.
    engine::scheduler().scheduleUpdate([](double) { engine::pumpServices(); });
    // The director outlives a single test, so a test that resizes it has to put 1280x720 back.
    if (!engine::director().isInitialized()) {
        ASSERT_TRUE(engine::director().initHeadless(1280, 720));
    }
    engine::ensureFrameDriver();
    char tmpl[] = "/tmp/login_inproc_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp = std::string(tmpl) + "/";
    engine::setHttp(nullptr);
    resetApplicationState(tmp, std::string(CLIENT_SOURCE_DIR) + "/res/");
    MainProxy::resetInstance();
    MainUIProxy::resetInstance();
    ActivityProxy::resetInstance();
    TaskProxy::resetInstance();
    RoomProxy::resetInstance();
    boot::initBootValues("windows");
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    engine::setDebugLevel(1);
    engine::setLogSink([this](std::string_view line) { log.push_back({now(), std::string(line)}); });
}

void InProcessApp::TearDown() {
    // The sink captured this fixture, so it is cleared before anything else; lines logged during
    // the teardown are not kept.
    engine::setLogSink({});
    engine::setDebugLevel(0);
    if (HasFailure()) {
        // Prints at most the last 300 lines: with 1000 logged it starts at index 700. The size
        // check keeps the unsigned subtraction from wrapping on a shorter log.
        const size_t from = log.size() > 300 ? log.size() - 300 : 0;
        for (size_t i = from; i < log.size(); ++i) std::cerr << "[" << log[i].at << "] " << log[i].text << "\n";
    }
    MsgSocket::instance().disconnect();
    RoomSocket::instance().disconnect();
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    engine::scheduler().advance(0.02);
    resetApplication();
    if (server) server->stop();
    engine::setResourceResolver(nullptr);
    engine::setHttp(nullptr);
    engine::Settings::resetInstance();
    engine::FileSystem::resetInstance();
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
}

void InProcessApp::startServer(std::optional<engine::Value> scenario) {
    if (scenario) {
        server = std::make_unique<testserver::TestServer>(std::move(*scenario));
        ASSERT_TRUE(server->start());
        apiPort = server->ports().http;
    } else {
        apiPort = unusedLoopbackPort();
    }
    engine::Settings::instance().set("api_server", "http://127.0.0.1:" + std::to_string(apiPort));
}

void InProcessApp::startClient() {
    startApplication();
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(runUntil([] { return LoginScene::current() != nullptr; }, 5));
}

void InProcessApp::startOffline() {
    startServer(std::nullopt);
    startClient();
    auto h = std::make_unique<engine::RecordingHttpClient>();
    http = h.get();
    // Ownership moves to the engine and `http` merely borrows, so it is not for use after TearDown
    // sets another client.
    engine::setHttp(std::move(h));
}

void InProcessApp::frame() {
    engine::director().frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    // The loopback API answers at once as far as the virtual clock goes: a
    // request in flight holds the clock (up to a real second).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Giving up is silent: the request stays pending and the next frame waits for it again.
    while (HTTPRequest::instance().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
        engine::pumpServices();
        if (HTTPRequest::instance().pendingCount() == 0) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::vector<double> InProcessApp::loggedAt(const std::string& part) const {
    std::vector<double> out;
    for (const Line& l : log)
        if (l.text.find(part) != std::string::npos) out.push_back(l.at);
    return out;
}

bool InProcessApp::runUntil(const std::function<bool()>& done, double virtualSeconds) {
    const double end = now() + virtualSeconds;
    while (now() < end) {
        if (done()) return true;
        frame();
    }
    // Checked once more because the last frame may have met the condition; with zero seconds this
    // is the sole check and no frame runs.
    return done();
}

void InProcessApp::devLogin(const std::string& name) {
    auto scene = LoginScene::current();
    ASSERT_TRUE(scene);
    scene->nameBox()->setString(name);
    scene->devLogin();
}

size_t InProcessApp::requestsOf(const std::string& route) const {
    // Offline the count is 0 even if the client has sent requests.
    if (!server) return 0;
    size_t n = 0;
    for (auto& r : server->httpRequests())
        if (r.route == route) ++n;
    return n;
}
