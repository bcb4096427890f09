// One full hand of table messages (TABLE_INFO through the settle and the wait)
// through the table handlers and the table scene, running (its actions and
// timers step as the frame loop steps them), without drawing.
// Target: under 1 ms of CPU per hand; the RSS counters show memory flat over 1,000 hands.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Action.h"
#include "engine/core/Director.h"

#include "tests/support/AnsweringHttpClient.h"
#include "tests/support/ResidentSet.h"
#include "tests/support/TableClient.h"

using engine::Value;

namespace {
using table_client::ROOM;
using table_client::RULE;
using table_client::SELF;

void publish(uint16_t id, Value body) {
    body["room_id"] = ROOM;
    table_client::publish(id, body);
}

void playHand() {
    const Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}},
                                        {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}},
                                        {{"seat", 4}, {"player_id", 8}, {"status", 1}, {"chips", 3000}}});
    publish(512, {{"rule_id", RULE},
                  {"blind_seat", 2},
                  {"small_blind_seat", 0},
                  {"dealer_seat", 4},
                  {"period", 1},
                  {"count_down", 12},
                  {"players", players}});
    publish(514, {{"period", 1}, {"blind_seat", 2}, {"small_blind_seat", 0}, {"dealer_seat", 4}, {"players", players}});
    publish(277, {{"player_id", SELF}, {"cards", {51, 0}}});
    for (int street = 0; street < 4; ++street) {
        if (street > 0) {
            Value board = Value::array();
            for (int c = 0; c < street + 2; ++c) board.push_back(10 + c);
            publish(514, {{"period", 2},
                          {"blind_seat", 2},
                          {"small_blind_seat", 0},
                          {"dealer_seat", 4},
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
    // The replies and timers of the moment, as the frame loop would run them.
    engine::http().pump();
    engine::scheduler().advance(0.05);
}

void BM_TableHand(benchmark::State& state) {
    engine::Director& d = engine::director();
    if (!d.isInitialized() && !d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless director");
        return;
    }
    table_client::OpenTable table(std::make_unique<engine::AnsweringHttpClient>(), 9);
    table_client::ClientResources resources;
    // The table is the running scene, as in the client: its animations and timers run.
    engine::ensureFrameDriver();
    d.replaceScene(table.scene);
    playHand();
    const long before = residentSetKb();
    for (auto _ : state) playHand();
    for (int i = 0; i < 1000; ++i) playHand();
    state.counters["rss_before_kb"] = static_cast<double>(before);
    state.counters["rss_after_1000_kb"] = static_cast<double>(residentSetKb());
}
BENCHMARK(BM_TableHand)->Unit(benchmark::kMicrosecond);
}  // namespace
