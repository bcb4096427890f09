// Hands dealt by the test server's dealer, with robots deciding every move,
// fed frame by frame (after the wire: AMF3 there and back) to the table
// handlers and the table scene, without drawing.
//
// BM_DealtHandToTheScene: one recorded hand, TABLE_INFO through GAME_SETTLE
// and GAME_WAIT, replayed per iteration. Target: under 1 ms of CPU.
// BM_ThousandHandsMemory: 1,000 different hands played in-process; the
// counters give the resident set before and after (kB).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Robot.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "tests/support/AnsweringHttpClient.h"
#include "tests/support/DealtTable.h"
#include "tests/support/ResidentSet.h"
#include "tests/support/TableClient.h"

namespace {
using table_client::ROOM;
using table_client::RULE;
using table_client::SELF;

// A headless director up before the table is built.
struct DirectorUp {
    DirectorUp() {
        if (!engine::director().isInitialized()) engine::director().initHeadless(1280, 720);
    }
};

// The table scene open on a six-seat room, with a quiet server answering, and
// running as in the client: its animations and timers step with the frames.
struct Client : DirectorUp, table_client::OpenTable {
    Client() : OpenTable(std::make_unique<engine::AnsweringHttpClient>(), 6) {
        engine::ensureFrameDriver();
        engine::director().replaceScene(scene);
    }
    table_client::ClientResources resources;
    // The frames of a hand, then the client's own timers and replies of the moment.
    void feed(const std::vector<dealt::Frame>& frames) {
        for (const auto& f : frames) table_client::publish(f.id, f.body);
        engine::http().pump();
        engine::scheduler().advance(0.05);
    }
};

// Robots on four seats, the own player among them; each plays until he busts
// and buys in again.
struct RobotTable {
    dealt::Table table{dealt::config(ROOM, RULE, 6, table_client::SMALL_BLIND), SELF, 9};
    testserver::Rng rng{17};
    RobotTable() {
        for (int s : {0, 1, 3, 4}) table.dealer().sit(s, s == 3 ? SELF : 100 + s, 5000);
        table.take();
    }
    // One hand: the snapshot first when asked, then everything up to the wait.
    std::vector<dealt::Frame> hand(bool withSnapshot) {
        auto& d = table.dealer();
        for (int s : {0, 1, 3, 4})
            if (d.seat(s).player == 0 || d.seat(s).stack == 0) {
                const int64_t who = s == 3 ? SELF : 100 + s;
                if (d.seat(s).player != 0) d.stand(d.seat(s).player);
                d.sit(s, who, 5000);
            }
        std::vector<dealt::Frame> out;
        if (withSnapshot) out.push_back({512, table.snapshot()});
        for (auto& f : table.take()) out.push_back(std::move(f));
        d.startHand();
        for (int guard = 0; d.phase() == testserver::Dealer::Phase::Betting && guard < 1000; ++guard) {
            auto m = testserver::robotDecide(d, rng);
            if (!d.act(d.toActPlayer(), m.move, m.raiseTo)) d.timeOut();
        }
        for (auto& f : table.take()) out.push_back(std::move(f));
        out.push_back({513, dealt::Table::wire({{"room_id", ROOM}})});
        return out;
    }
};

void BM_DealtHandToTheScene(benchmark::State& state) {
    Client client;
    RobotTable robots;
    // A hand that reaches the river and the showdown, so every street is in it.
    std::vector<dealt::Frame> frames;
    for (int tries = 0; tries < 200; ++tries) {
        frames = robots.hand(true);
        bool shown = false;
        for (const auto& f : frames) shown = shown || f.id == 516;
        if (shown) break;
    }
    client.feed(frames);
    for (auto _ : state) client.feed(frames);
    state.counters["frames_per_hand"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_DealtHandToTheScene)->Unit(benchmark::kMicrosecond);

void BM_ThousandHandsMemory(benchmark::State& state) {
    for (auto _ : state) {
        Client client;
        RobotTable robots;
        for (int i = 0; i < 20; ++i) client.feed(robots.hand(i == 0));
        const long before = residentSetKb();
        for (int i = 0; i < 1000; ++i) client.feed(robots.hand(i % 50 == 0));
        const long after = residentSetKb();
        state.counters["rss_before_kb"] = static_cast<double>(before);
        state.counters["rss_after_1000_kb"] = static_cast<double>(after);
        state.counters["pending_http"] = static_cast<double>(engine::http().pendingCount());
    }
}
BENCHMARK(BM_ThousandHandsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
