#pragma once
// Fresh table state for each test: virtual clock, recording HTTP client, fake
// TCP network, new singletons, RoomProxy registered on the bus and a room of
// `seatNumber` seats entered (room 31, rule 1001, small blind 50, own player 42).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/RoomProxy.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/table/BuyPopWnd.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"
#include "engine/core/Scene.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"
#include "engine/services/HttpClient.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FreshTransport.h"
#include "tests/support/RecordingHttpClient.h"
#include "tests/support/FakeTcp.h"
#include "tests/support/Screen.h"
#include "tests/support/TableClient.h"
#include "app/app/GameData.h"
#include "app/lang/Lang.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"

class RoomFixture : public ::testing::Test {
protected:
    static constexpr int64_t SELF = table_client::SELF;
    static constexpr int64_t ROOM = table_client::ROOM;
    static constexpr int64_t RULE = table_client::RULE;

    void SetUp() override {
        app_ = table_client::freshTableLayer();
        auto rec = std::make_unique<engine::RecordingHttpClient>();
        http_ = rec.get();
        engine::setHttp(std::move(rec));
        engine::setTcpSocketFactory(net_.factory());
        auto& g = GlobalVars::instance();
        g.serverInfoModel.ip = "http://h";
        g.serverInfoModel.port = "8080";
        g.accessToken = "tok";
        table_client::signIn(SELF, "Me");
        enterRoom(9);
    }

    void TearDown() override {
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        engine::setTcpSocketFactory(nullptr);
        engine::setHttp(nullptr);
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        app_.reset();
    }

    static void enterRoom(int seats) { table_client::enterRoom(seats); }

    static RoomInfo& room() { return RoomInfoModel::instance().roomInfo; }
    static TableInfo& table() { return RoomInfoModel::instance().tableInfo; }
    static SeatsInfo& seat(int s) { return table().seatsInfo.at(s); }

    // Publishes a socket message under its decimal id, or a reply under its route.
    static void publish(uint16_t id, const engine::Value& body) { table_client::publish(id, body); }
    static void reply(const std::string& route, const engine::Value& body) {
        MsgDispatcher::instance().dispatchEvent(SocketEvent(route, body));
    }
    // A table message for the current room.
    static engine::Value inRoom(engine::Value body) {
        body["room_id"] = ROOM;
        return body;
    }

    std::shared_ptr<RoomScene> openScene() {
        scene_ = RoomScene::create();
        return scene_;
    }
    // What the table shows: every node by path with its visibility and text.
    static void dumpTree(const engine::Node& n, const std::string& path, std::string& out) {
        out += path + (n.isVisible() ? "" : " hidden");
        if (auto l = dynamic_cast<const engine::Label*>(&n)) out += " '" + l->getString() + "'";
        if (auto b = dynamic_cast<const engine::Button*>(&n)) out += " [" + b->getTitleText() + "]";
        out += "\n";
        for (const auto& c : n.getChildren()) dumpTree(*c, path + "/" + c->getName(), out);
    }
    std::string sceneTree() const {
        std::string out;
        if (scene_) dumpTree(*scene_, "", out);
        return out;
    }
    // Marks the table as it is; unchanged() is true while nothing on it moved.
    void mark() { marked_ = sceneTree(); }
    bool unchanged() const { return sceneTree() == marked_; }
    std::shared_ptr<engine::Node> seatNode(int s) const { return scene_ ? scene_->seats().seatNode(s) : nullptr; }
    // A text on a seat ("name", "chips", "action", "bet", "clock", "cards"); "" when absent.
    std::string seatText(int s, const char* child) const {
        auto n = seatNode(s);
        // The seat's texts may sit inside its badge.
        auto l = n ? std::dynamic_pointer_cast<engine::Label>(n->findByName(child)) : nullptr;
        return l ? l->getString() : std::string();
    }
    // A notice line of the table ("chest", "chat", "service", "face", ...); "" when absent.
    std::string noticeText(const char* name) const {
        auto box = scene_ ? scene_->getChildByName("notices") : nullptr;
        auto l = box ? std::dynamic_pointer_cast<engine::Label>(box->getChildByName(name)) : nullptr;
        return l ? l->getString() : std::string();
    }

    // Routes posted so far (without the address prefix).
    std::vector<std::string> routes() const {
        std::vector<std::string> out;
        const std::string prefix = "http://h:8080/api/v1/";
        for (const auto& r : http_->requests()) out.push_back(r.url.substr(prefix.size()));
        return out;
    }
    const engine::RecordingHttpClient::Request* lastPost(const std::string& route) const {
        const std::string url = "http://h:8080/api/v1/" + route;
        const engine::RecordingHttpClient::Request* found = nullptr;
        for (const auto& r : http_->requests())
            if (r.url == url) found = &r;
        return found;
    }

    // Frames of the betting actions (fold, check, call, raise) sent so far.
    std::vector<std::pair<uint16_t, engine::Value>> actionsSent() const {
        std::vector<std::pair<uint16_t, engine::Value>> out;
        for (auto& f : framesWritten())
            if (f.first >= 0x010c && f.first <= 0x0112 && f.first % 2 == 0) out.push_back(f);
        return out;
    }
    // A button of the scene's control box ("opButtons", "checkButtons").
    std::shared_ptr<engine::Button> control(const char* box, const char* name) const {
        return std::dynamic_pointer_cast<engine::Button>(scene_->getChildByName(box)->getChildByName(name));
    }

    // Frames written on the last fake connection.
    std::vector<std::pair<uint16_t, engine::Value>> framesWritten() const {
        std::vector<std::pair<uint16_t, engine::Value>> out;
        if (!net_.last()) return out;
        engine::frame::FrameReader r;
        r.feed(net_.last()->written);
        while (auto f = r.next())
            out.emplace_back(f->id, f->body.empty() ? engine::Value() : engine::amf3::decode(f->body).value);
        return out;
    }

    // A standard snapshot: seats 1 (own, 1000 chips) and 3 (player 7, 2000), waiting.
    static engine::Value snapshot(engine::Value extra = engine::Value::object()) {
        engine::Value body = {
            {"rule_id", RULE},
            {"blind_seat", 2},
            {"small_blind_seat", 0},
            {"dealer_seat", 1},
            {"period", 1},
            {"count_down", 12},
            {"players", engine::Value::array({
                            {{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}},
                            {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}},
                        })},
        };
        for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
        return body;
    }

    // --- Table services: what the chat bar, the top notice and the face layer show.
    // The text of the table's top notice; "" when none is up.
    std::string topLabelText() const {
        auto w = WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY));
        return w && scene_ && w->getParent() == scene_.get() ? w->text() : std::string();
    }
    // The chat bar's line.
    std::string chatBarText() const {
        auto bar = scene_ ? scene_->getChildByName("RoomMsgLayer") : nullptr;
        auto bg = bar ? bar->getChildByName("inputBg") : nullptr;
        auto clip = bg ? bg->getChildByName("msgClip") : nullptr;
        auto l = clip ? std::dynamic_pointer_cast<engine::Label>(clip->getChildByName("msgLabel")) : nullptr;
        return l ? l->getString() : std::string();
    }
    // The nodes named `name` on the layer of emotes, items and flying chips.
    std::vector<std::shared_ptr<engine::Node>> onFaceLayer(const std::string& name) const {
        std::vector<std::shared_ptr<engine::Node>> out;
        auto layer = scene_ ? scene_->services().faceLayer() : nullptr;
        if (!layer) return out;
        for (const auto& c : layer->getChildren())
            if (c->getName() == name) out.push_back(c);
        return out;
    }

    std::unique_ptr<MyApp> app_;
    engine::RecordingHttpClient* http_ = nullptr;
    engine::FakeTcpNetwork net_;
    std::shared_ptr<RoomScene> scene_;
    std::string marked_;

    // The build's art and the packaged layouts, the "id" texts and a saved
    // state in a temporary writable folder (removed by dropResources).
    void useResources() {
        char tmpl[] = "/tmp/game_room_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmpDir_ = std::string(tmpl) + "/";
        const std::string res = std::string(CLIENT_SOURCE_DIR) + "/res/";
        engine::Settings::instance().set("writable_dir", tmpDir_);
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setWritablePath(tmpDir_);
        engine::FileSystem::instance().setSearchPaths({std::string(CLIENT_BINARY_DIR) + "/res/", res});
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::LayoutLoader::resetInstance();
        GameData::resetInstance();
        GameData::instance().setUp();
        Lang::resetInstance();
        engine::FileSystem::instance().addSearchPath(res + "lang/id_ID/");
        Lang::create();
    }
    void dropResources() {
        engine::setResourceResolver(nullptr);
        engine::FileSystem::resetInstance();
        engine::Settings::resetInstance();
        std::error_code ec;
        if (!tmpDir_.empty()) std::filesystem::remove_all(tmpDir_, ec);
    }
    std::string tmpDir_;

    // --- Table dialogs and raise panel: the build's art and the packaged
    // layouts only, the texts left as the test set them (dropResources undoes it).
    void useLayouts() {
        engine::FileSystem::instance().setSearchPaths(
            {std::string(CLIENT_BINARY_DIR) + "/res/", std::string(CLIENT_SOURCE_DIR) + "/res/"});
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::LayoutLoader::resetInstance();
    }

    // --- The table's open question (stand up, leave): the window on this
    // scene, or null; and a press on its button `button`.
    std::shared_ptr<StandUpWnd> question() const {
        auto w = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
        return w && w->getParent() == scene_.get() ? w : nullptr;
    }
    void answer(const char* button) {
        auto q = question();
        ASSERT_NE(q, nullptr);
        auto b = std::dynamic_pointer_cast<engine::Widget>(q->findByName(button));
        ASSERT_NE(b, nullptr) << button;
        screen_test::press(*b);
    }
};
