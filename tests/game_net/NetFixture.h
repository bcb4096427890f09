/*
 * Gives socket and request tests a clean, scripted world: SetUp rebuilds the singletons, the
 * runtime and the bus, then swaps in HTTP and TCP doubles. A test pushes bytes made by frameOf
 * into net_ and moves the virtual clock; the sockets publish what they read on the bus, where
 * watch copies it into events_. What the sockets write is turned back into messages by framesIn. A
 * derived SetUp has to call this one first, because the bus reset comes before listeners are
 * added.
 */
#pragma once
// Fresh transport state for each test: virtual clock, recording HTTP client,
// fake TCP network, new singletons and a log of every bus event of interest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/MainUIProxy.h"
#include "common/Alert.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"
#include "engine/services/HttpClient.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FreshTransport.h"
#include "tests/support/RecordingHttpClient.h"
#include "tests/support/FakeTcp.h"

struct SeenEvent {
    std::string name;
    engine::Value data;
};

class NetFixture : public ::testing::Test {
protected:
    // The sockets are reset before the runtime, so the old ones are not left holding timers of a
    // scheduler that is being replaced.
    void SetUp() override {
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        engine::resetRuntime(true);
        engine::setDebugLevel(0);
        resetBusModelAndTransport();
        MainUIProxy::resetInstance();
        WndManager::resetInstance();
        // The offline alert opens on the running scene.
        if (!engine::director().isInitialized()) {
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        auto rec = std::make_unique<engine::RecordingHttpClient>();
        // The raw pointer is taken before the move; the engine owns the client afterwards, so
        // http_ is good until TearDown calls setHttp(nullptr).
        http_ = rec.get();
        engine::setHttp(std::move(rec));
        engine::setTcpSocketFactory(net_.factory());
        auto& server = GlobalVars::instance().serverInfoModel;
        server.ip = "http://h";
        server.port = "8080";
        GlobalVars::instance().accessToken = "tok123";
        // The app's own wiring of the offline alert (MainUIProxy::init).
        MsgDispatcher::instance().addEventListener(SocketEvent::HTTP_OFFLINE, &MainUIProxy::onOffline);
    }

    void TearDown() override {
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        // The factory comes from net_, a member of this fixture, so it is unhooked before net_ is
        // destroyed.
        engine::setTcpSocketFactory(nullptr);
        engine::setHttp(nullptr);
        engine::setDebugLevel(0);
    }

    // Records every event published under `name`.
    void watch(const std::string& name) {
        // The listener captures this and writes to events_. Frames are published under their
        // decimal id, so 0x0200 is watched as "512".
        MsgDispatcher::instance().addEventListener(name, "test.watch." + name, [this](const SocketEvent& e, void*) {
            events_.push_back({e.name, e.data});
        });
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> out;
        for (auto& e : events_) out.push_back(e.name);
        return out;
    }

    // The login road's part: LOGIN {token} on every new connection.
    void sendLoginOnConnect() {
        // Sending from inside the connected event puts LOGIN ahead of what the test itself sends
        // on that connection.
        MsgDispatcher::instance().addEventListener(
            std::string(SocketEvent::MSG_CONNECTED), "test.msgLogin", [](const SocketEvent&, void*) {
                MsgSocket::instance().send(0x0003, {{"token", GlobalVars::instance().accessToken}});
            });
        MsgDispatcher::instance().addEventListener(
            std::string(SocketEvent::ROOM_CONNECTED), "test.roomLogin", [](const SocketEvent&, void*) {
                RoomSocket::instance().send(0x0003, {{"token", GlobalVars::instance().accessToken}});
            });
    }

    // A null body becomes zero bytes, which gives a frame of header alone.
    static std::string frameOf(uint16_t id, const engine::Value& body) {
        return engine::frame::encode(id, body.is_null() ? std::string() : engine::amf3::encode(body));
    }

    // Splits the written byte stream back into (id, body) frames.
    static std::vector<std::pair<uint16_t, engine::Value>> framesIn(const std::string& bytes) {
        // Bytes of an unfinished last frame are left in the reader and do not appear in the
        // result.
        engine::frame::FrameReader r;
        r.feed(bytes);
        std::vector<std::pair<uint16_t, engine::Value>> out;
        while (auto f = r.next()) out.emplace_back(f->id, engine::amf3::decode(f->body).value);
        return out;
    }

    // The offline alert is open on the running scene, as the player sees it.
    static bool offlineAlertOpen() {
        auto a = Alert::current();
        return a && a->getParent() == engine::director().getRunningScene().get();
    }
    static void closeOfflineAlert() {
        // A failing ASSERT leaves this helper, not the test that called it.
        ASSERT_NE(Alert::current(), nullptr);
        Alert::closeCurrent();
    }

    engine::RecordingHttpClient* http_ = nullptr;
    engine::FakeTcpNetwork net_;
    std::vector<SeenEvent> events_;
};
