/*
 * Puts a whole client into a known state before a test and offers short ways to play the server
 * and read the outcome. SetUp resets the shared singletons, registers the handlers on the bus,
 * builds the application object and then swaps in the recording transports and a plain running
 * scene. A test feeds input with reply() and push(), which dispatch straight on the bus, and reads
 * results from the recorded requests, the toasts and the models. The state is process-wide, so
 * tests in one process must run one after another, and TearDown undoes what would leak into the
 * next.
 */
#pragma once
// Fresh handler state for each test: virtual clock, recording HTTP client, fake
// TCP network, new singletons with the general, activity and task handlers
// registered, the packaged tables and texts of the area, and an application
// object whose scene switches run for real.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/ActivityCommand.h"
#include "app/command/MainUICommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/ActivityProxy.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/TaskProxy.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/sdk/LocalNotification.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/table/rows/TblRows.h"
#include "app/platform/Notices.h"
#include "app/utils/Area.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FreshTransport.h"
#include "tests/support/Screen.h"
#include "tests/support/RecordingHttpClient.h"
#include "tests/support/RecordingNativeBridge.h"
#include "tests/support/FakeTcp.h"

class ProxyFixture : public ::testing::Test {
protected:
    static constexpr int64_t SELF = 42;

    // Called from SetUp and not from a constructor, so a derived fixture's override takes effect.
    virtual std::string area() const { return "id"; }

    void SetUp() override {
        // The working directory belongs to the whole process, so it is saved before the change and
        // put back in TearDown.
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(CLIENT_SOURCE_DIR);
        engine::resetRuntime(true);
        engine::setDebugLevel(0);
        loadData(area());
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        // Comes before the init() calls below, since they add their listeners to the bus being
        // reset here.
        resetBusModelAndTransport();
        WndManager::resetInstance();
        ActivityInfoModel::resetInstance();
        ActivityCommand::resetInstance();
        MainUIProxy::resetInstance();
        MainUIProxy::instance().init();
        ActivityProxy::resetInstance();
        ActivityProxy::instance().init();
        TaskProxy::resetInstance();
        TaskProxy::instance().init();
        GameData::resetInstance();
        app_ = std::make_unique<MyApp>();
        auto rec = std::make_unique<engine::RecordingHttpClient>();
        // Borrowed pointer, taken before ownership moves to the engine; it must not be used once
        // TearDown has set the client to null.
        http_ = rec.get();
        engine::setHttp(std::move(rec));
        engine::setTcpSocketFactory(net_.factory());
        auto& g = GlobalVars::instance();
        g.serverInfoModel.ip = "http://h";
        g.serverInfoModel.port = "8080";
        g.accessToken = "tok";
        g.selfInfo->playerId = SELF;
        g.selfInfo->playerName = "Me";
        // Windows opened "on the running scene" need one to live on.
        running_ = std::make_shared<engine::Scene>();
        engine::director().replaceScene(running_);
    }

    void TearDown() override {
        MainUIProxy::resetInstance();
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        engine::setTcpSocketFactory(nullptr);
        engine::setHttp(nullptr);
        // An empty scene takes over while the application object still exists, so the director
        // lets go of the test's scene first.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        app_.reset();
        engine::setNativeBridge(nullptr);
        // onAndroid() changes this global, so it is put back here for the tests that follow.
        PLATFORM = "windows";
        std::filesystem::current_path(oldCwd_);
    }

    // Tables and texts are loaded once per area for the whole binary.
    static void loadData(const std::string& wanted) {
        // Starts empty, so the first call loads. Two tests in a row for "id" load once; a test for
        // another area reloads, and the next "id" test loads again.
        static std::string loaded;
        if (loaded == wanted) return;
        setCurrentArea(wanted);
        engine::FileSystem::instance().setSearchPaths({});
        TblManager::resetInstance();
        InitTbl::init();
        Lang::create();
        // Set last, so a load that throws is tried again by the next test.
        loaded = wanted;
    }

    static PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }
    static LobbyInfo& lobby() { return LobbyInfoModel::instance().lobbyInfo; }
    static RoomInfo& room() { return RoomInfoModel::instance().roomInfo; }

    // Hands the body to the route's listeners without needing a request; to answer a recorded
    // request by its id, use http_->reply().
    static void reply(const std::string& route, const engine::Value& body) {
        MsgDispatcher::instance().dispatchEvent(SocketEvent(route, body));
    }
    static void push(uint16_t id, const engine::Value& body) {
        MsgDispatcher::instance().dispatchEvent(SocketEvent(msgEventName(id), body));
    }

    // Routes posted so far (without the address prefix).
    std::vector<std::string> routes() const {
        std::vector<std::string> out;
        // Cut off by length without a comparison, so the recorded URLs must start with this
        // prefix.
        const std::string prefix = "http://h:8080/api/v1/";
        for (const auto& r : http_->requests()) out.push_back(r.url.substr(prefix.size()));
        return out;
    }
    // Compares the whole route: "support/create" does not count as "support".
    bool posted(const std::string& route) const {
        for (const auto& r : routes())
            if (r == route) return true;
        return false;
    }
    // Returns the newest match, or null if the route was not posted. The pointer leads into the
    // client's own list, so fetch it again after further requests.
    const engine::RecordingHttpClient::Request* lastPost(const std::string& route) const {
        const std::string url = "http://h:8080/api/v1/" + route;
        const engine::RecordingHttpClient::Request* found = nullptr;
        for (const auto& r : http_->requests())
            if (r.url == url) found = &r;
        return found;
    }
    // Toasts shown anywhere on the running scene, oldest first.
    // Toasts on the running scene and on the lobby or table scene registered
    // beside it, oldest first.
    static std::vector<std::shared_ptr<TopDownTip>> tips() {
        auto out = screen_test::nodesOf<TopDownTip>();
        auto running = engine::director().getRunningScene();
        for (engine::NodePtr s : {engine::NodePtr(MainScene::current()), engine::NodePtr(RoomScene::current())}) {
            // Skips a scene that does not exist, and the running one, whose toasts are already in
            // the list and would count twice.
            if (!s || s == running) continue;
            auto more = screen_test::nodesOf<TopDownTip>(s.get());
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    // Follows the order of tips(): running scene, then lobby, then table. Null when there is no
    // toast.
    static std::shared_ptr<TopDownTip> lastTip() {
        auto all = tips();
        return all.empty() ? nullptr : all.back();
    }
    // The phone's side seen through a recording bridge, on Android.
    static engine::RecordingNativeBridge* onAndroid() {
        PLATFORM = "android";
        auto bridge = std::make_unique<engine::RecordingNativeBridge>();
        // Borrowed as well: the engine owns the bridge until TearDown replaces it with null.
        auto* rec = bridge.get();
        engine::setNativeBridge(std::move(bridge));
        return rec;
    }
    // The saved flag behind the lobby's mail mark.
    static bool hasNewMsg() { return engine::val::truthy(GameData::instance().record(), "hasNewMsg"); }
    // The table scene was entered and runs.
    static bool tableSceneRunning() {
        auto s = RoomScene::current();
        // Being registered as current is not enough, since a scene can be created without being
        // run.
        return s && engine::director().getRunningScene() == s;
    }

    // Rule ids of the room-rule table: quick rooms and others (not tournaments).
    static std::vector<std::string> ruleIds(bool quick) {
        std::vector<std::string> out;
        for (const auto& [key, row] : *TblManager::instance().GetTblAllData("RoomlistruleData")) {
            auto r = std::static_pointer_cast<const RoomlistruleData>(row);
            const bool isQuick = r->_R_Spl == "4";
            // Rows without a positive _R_Sit are left out, including those where it falls back to
            // 0.
            if (isQuick == quick && r->_R_Sit.intOr(0) > 0) out.push_back(key);
        }
        // Sorted as text, so "10" comes before "9"; this keeps the result independent of the
        // table's own order.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<MyApp> app_;
    engine::RecordingHttpClient* http_ = nullptr;
    engine::FakeTcpNetwork net_;
    std::shared_ptr<engine::Scene> running_;
    std::filesystem::path oldCwd_;
};
