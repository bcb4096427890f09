// One full hand of table messages (TABLE_INFO through the settle and the wait)
// through the table handlers and the drawn table scene, without drawing.
// Target: under 1 ms of CPU per hand; the RSS counters show memory flat over 1,000 hands.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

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
#include "engine/core/Scene.h"
#include "engine/services/HttpClient.h"
#include "tests/support/RecordingHttpClient.h"
#include "tests/support/FreshTransport.h"

using engine::Value;

namespace {
constexpr int64_t SELF = 42, ROOM = 31;

long rssKb() {
    std::ifstream f("/proc/self/status");
    std::string k;
    long v = 0;
    while (f >> k) {
        if (k == "VmRSS:") {
            f >> v;
            return v;
        }
    }
    return 0;
}

void publish(uint16_t id, Value body) {
    body["room_id"] = ROOM;
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::to_string(id), body));
}

void playHand() {
    const Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}},
                                        {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}},
                                        {{"seat", 4}, {"player_id", 8}, {"status", 1}, {"chips", 3000}}});
    publish(512, {{"rule_id", 1001}, {"blind_seat", 2}, {"small_blind_seat", 0}, {"dealer_seat", 4}, {"period", 1},
                  {"count_down", 12}, {"players", players}});
    publish(514, {{"period", 1}, {"blind_seat", 2}, {"small_blind_seat", 0}, {"dealer_seat", 4}, {"players", players}});
    publish(277, {{"player_id", SELF}, {"cards", {51, 0}}});
    for (int street = 0; street < 4; ++street) {
        if (street > 0) {
            Value board = Value::array();
            for (int c = 0; c < street + 2; ++c) board.push_back(10 + c);
            publish(514, {{"period", 2}, {"blind_seat", 2}, {"small_blind_seat", 0}, {"dealer_seat", 4},
                          {"public_cards", board}});
        }
        publish(515, {{"player_id", 8}, {"count_down", 15}});
        publish(271, {{"player_id", 8}, {"seat_chips", 0}, {"chips", 3000}});
        publish(515, {{"player_id", SELF}, {"count_down", 15}});
        publish(271, {{"player_id", SELF}, {"seat_chips", 0}, {"chips", 1000}});
        publish(515, {{"player_id", 7}, {"count_down", 15}});
        publish(275, {{"player_id", 7}, {"seat_chips", 100}, {"chips", 1900}});
        publish(518, {{"period", 1}, {"bet_pools", {300}}});
    }
    publish(516, {{"public_cards", {10, 11, 12, 13, 14}}});
    publish(517, {{"public_cards", {10, 11, 12, 13, 14}},
                  {"players", Value::array({{{"player_id", SELF}, {"settle_chips", {300}}, {"chips", 1300}}})}});
    publish(513, Value::object());
}

void BM_TableHand(benchmark::State& state) {
    MsgSocket::resetInstance();
    RoomSocket::resetInstance();
    engine::resetRuntime(true);
    engine::setDebugLevel(0);
    resetBusModelAndTransport();
    WndManager::resetInstance();
    RoomCommand::resetInstance();
    auto app = std::make_unique<MyApp>();
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    RoomProxy::resetInstance();
    RoomProxy::instance().init();
    engine::setHttp(std::make_unique<engine::RecordingHttpClient>());
    auto& g = GlobalVars::instance();
    g.selfInfo->playerId = SELF;
    g.selfInfo->playerName = "Me";
    auto& r = RoomInfoModel::instance().roomInfo;
    r.roomId = ROOM;
    r.ruleId = 1001;
    r.seatNumber = 9;
    r.smallBlindBet = 50;
    r.bigBlindBet = 100;
    auto scene = RoomScene::create();
    playHand();
    const long before = rssKb();
    for (auto _ : state) playHand();
    for (int i = 0; i < 1000; ++i) playHand();
    state.counters["rss_before_kb"] = static_cast<double>(before);
    state.counters["rss_after_1000_kb"] = static_cast<double>(rssKb());
    scene->dispose();
    engine::setHttp(nullptr);
    app.reset();
}
BENCHMARK(BM_TableHand)->Unit(benchmark::kMicrosecond);
}  // namespace
