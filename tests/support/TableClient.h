#pragma once
// The client's table layer on a fresh runtime with the virtual clock: new
// singletons, the app, an empty running scene and RoomProxy on the bus, with
// the own player signed in and a room entered. Table tests and benchmarks
// stand on it; each picks its HTTP client.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/RoomCommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/RoomProxy.h"
#include "app/scenes/RoomScene.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "tests/support/FreshTransport.h"

namespace table_client {

// The own player and the room the table tests and benchmarks sit in.
constexpr int64_t SELF = 42;
constexpr int64_t ROOM = 31;
constexpr int64_t RULE = 1001;
constexpr int64_t SMALL_BLIND = 50;

// Everything the table handlers stand on made anew; the returned app lives as
// long as the test or benchmark.
inline std::unique_ptr<MyApp> freshTableLayer() {
    MsgSocket::resetInstance();
    RoomSocket::resetInstance();
    engine::resetRuntime(true);
    engine::setDebugLevel(0);
    resetBusModelAndTransport();
    WndManager::resetInstance();
    RoomCommand::resetInstance();
    auto app = std::make_unique<MyApp>();
    // Windows the handlers open on the running scene need one to live on.
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    RoomProxy::resetInstance();
    RoomProxy::instance().init();
    return app;
}

inline void signIn(int64_t playerId = SELF, const std::string& name = "Me") {
    auto& self = *GlobalVars::instance().selfInfo;
    self.playerId = playerId;
    self.playerName = name;
}

// What the room entry fills: room 31 of `seats` seats, blinds 50/100.
inline void enterRoom(int seats) {
    auto& r = RoomInfoModel::instance().roomInfo;
    r.roomId = ROOM;
    r.ruleId = RULE;
    r.seatNumber = seats;
    r.smallBlindBet = SMALL_BLIND;
    r.bigBlindBet = 2 * SMALL_BLIND;
}

// A socket message published under its decimal id, as the socket callbacks do.
inline void publish(uint16_t id, const engine::Value& body) {
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::to_string(id), body));
}

// The table scene open on a fresh table layer with `http` as the client's
// HTTP, the own player seated in a room of `seats` seats; all undone on leaving.
struct OpenTable {
    std::unique_ptr<MyApp> app;
    std::shared_ptr<RoomScene> scene;

    OpenTable(std::unique_ptr<engine::HttpClient> http, int seats) : app(freshTableLayer()) {
        engine::setHttp(std::move(http));
        signIn();
        enterRoom(seats);
        scene = RoomScene::create();
    }
    ~OpenTable() {
        scene->dispose();
        engine::setHttp(nullptr);
        app.reset();
    }
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;
};

#if defined(CLIENT_BINARY_DIR) && defined(CLIENT_SOURCE_DIR)
// Images and layouts found the way the client finds them: the built art, then
// the packaged res/, through the client's own resolver. Undone by the returned guard.
struct ClientResources {
    ClientResources() {
        engine::FileSystem::instance().setSearchPaths(
            {std::string(CLIENT_BINARY_DIR) + "/res/", std::string(CLIENT_SOURCE_DIR) + "/res/"});
        MyApp::installResourceResolver();
    }
    ~ClientResources() { engine::setResourceResolver(nullptr); }
    ClientResources(const ClientResources&) = delete;
    ClientResources& operator=(const ClientResources&) = delete;
};
#endif

}  // namespace table_client
