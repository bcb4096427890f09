#pragma once
// Fresh transport state for each test: virtual clock, recording HTTP client,
// fake TCP network, new singletons and a log of every bus event of interest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command/CommandEnv.h"
#include "app/command/MainUICommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/NetHooks.h"
#include "app/net/RoomSocket.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"
#include "engine/services/HttpClient.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FreshTransport.h"

struct SeenEvent {
    std::string name;
    engine::Value data;
};

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        engine::resetRuntime(true);
        engine::setDebugLevel(0);
        resetBusModelAndTransport();
        resetCommandEnv();
        auto rec = std::make_unique<engine::RecordingHttpClient>();
        http_ = rec.get();
        engine::setHttp(std::move(rec));
        engine::setTcpSocketFactory(net_.factory());
        offlineAlerts_ = 0;
        NetHooks::setOfflineAlert([this] { ++offlineAlerts_; });
        auto& server = GlobalVars::instance().serverInfoModel;
        server.ip = "http://h";
        server.port = "8080";
        GlobalVars::instance().accessToken = "tok123";
    }

    void TearDown() override {
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        NetHooks::setOfflineAlert(nullptr);
        engine::setTcpSocketFactory(nullptr);
        engine::setHttp(nullptr);
        engine::setDebugLevel(0);
    }

    // Records every event published under `name`.
    void watch(const std::string& name) {
        MsgDispatcher::instance().addEventListener(
            name, "test.watch." + name,
            [this](const SocketEvent& e, void*) { events_.push_back({e.name, e.data}); });
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> out;
        for (auto& e : events_) out.push_back(e.name);
        return out;
    }

    // The login road's part: LOGIN {token} on every new connection.
    void sendLoginOnConnect() {
        MsgDispatcher::instance().addEventListener(
            std::string(SocketEvent::MSG_CONNECTED), "test.msgLogin", [](const SocketEvent&, void*) {
                MsgSocket::instance().send(0x0003, {{"token", GlobalVars::instance().accessToken}});
            });
        MsgDispatcher::instance().addEventListener(
            std::string(SocketEvent::ROOM_CONNECTED), "test.roomLogin", [](const SocketEvent&, void*) {
                RoomSocket::instance().send(0x0003, {{"token", GlobalVars::instance().accessToken}});
            });
    }

    static std::string frameOf(uint16_t id, const engine::Value& body) {
        return engine::frame::encode(id, body.is_null() ? std::string() : engine::amf3::encode(body));
    }

    // Splits the written byte stream back into (id, body) frames.
    static std::vector<std::pair<uint16_t, engine::Value>> framesIn(const std::string& bytes) {
        engine::frame::FrameReader r;
        r.feed(bytes);
        std::vector<std::pair<uint16_t, engine::Value>> out;
        while (auto f = r.next()) out.emplace_back(f->id, engine::amf3::decode(f->body).value);
        return out;
    }

    engine::RecordingHttpClient* http_ = nullptr;
    engine::FakeTcpNetwork net_;
    std::vector<SeenEvent> events_;
    int offlineAlerts_ = 0;
};
