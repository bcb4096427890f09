#pragma once
// The client's table layer (RoomSocket, RoomProxy, RoomCommand, the table
// model) on a fresh runtime, ready to meet a table of the local test game
// server over a real loopback socket. Lobby requests the handlers cause are
// only recorded.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TestServer.h"
#include "app/app/WndManager.h"
#include "app/command/RoomCommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/RoomProxy.h"
#include "app/scenes/RoomScene.h"
#include "engine/base/Scheduler.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Services.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FreshTransport.h"
#include "tests/support/RecordingHttpClient.h"

class TableSocketFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RoomSocket::resetInstance();
        engine::resetRuntime(false);
        engine::setTcpSocketFactory(nullptr);
        resetBusModelAndTransport();
        WndManager::resetInstance();
        RoomCommand::resetInstance();
        RoomProxy::resetInstance();
        beforeHandlers();
        RoomProxy::instance().init();
        auto http = std::make_unique<engine::RecordingHttpClient>();
        http_ = http.get();
        engine::setHttp(std::move(http));
        // The table socket's LOGIN on connection, as the reply handlers send it.
        MsgDispatcher::instance().addEventListener(
            std::string(SocketEvent::ROOM_CONNECTED), "test.roomLogin", [](const SocketEvent&, void*) {
                RoomSocket::instance().send(0x0003, {{"token", GlobalVars::instance().accessToken}});
            });
    }

    void TearDown() override {
        RoomSocket::resetInstance();
        if (server_) server_->stop();
        engine::setHttp(nullptr);
        engine::resetRuntime(true);
    }

    // Listeners that must see a message before the table's handlers do.
    virtual void beforeHandlers() {}

    // The own player as the login left him.
    static void signIn(const std::string& token, int64_t playerId) {
        auto& g = GlobalVars::instance();
        g.accessToken = token;
        g.selfInfo->playerId = playerId;
    }

    // What the room entry would have filled.
    static void enteredRoom(int64_t roomId, int64_t ruleId, int seats, int64_t smallBlind) {
        auto& r = RoomInfoModel::instance().roomInfo;
        r.roomId = roomId;
        r.ruleId = ruleId;
        r.seatNumber = seats;
        r.smallBlindBet = smallBlind;
        r.bigBlindBet = 2 * smallBlind;
    }

    // Starts the server on `scenario`; a failure is the test's.
    void startServer(engine::Value scenario) {
        server_ = std::make_unique<testserver::TestServer>(std::move(scenario));
        ASSERT_TRUE(server_->start());
    }

    // A form posted to the server's API as the signed-in player: the reply's body.
    engine::Value post(const std::string& route, httplib::Params form) {
        httplib::Client cli("127.0.0.1", server_->ports().http);
        cli.set_read_timeout(3, 0);
        form.emplace("token", GlobalVars::instance().accessToken);
        auto res = cli.Post(("/api/v1/" + route).c_str(), form);
        if (!res || res->status != 200) {
            ADD_FAILURE() << route << " failed";
            return engine::Value();
        }
        return engine::Value::parse(res->body);
    }

    void connectTable() { RoomSocket::instance().connect("127.0.0.1", server_->ports().table, true); }

    // Runs the frame loop until `done` holds; false after `limit`.
    static bool pumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            engine::pumpServices();
            engine::scheduler().tick();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static TableInfo& table() { return RoomInfoModel::instance().tableInfo; }

    std::unique_ptr<testserver::TestServer> server_;
    std::shared_ptr<RoomScene> scene_;
    engine::RecordingHttpClient* http_ = nullptr;  // what the handlers posted
};
