// Robot-only hands on one live table: the server must never be what a client
// waits for (target: 10,000 hands a second on one core).
#include <benchmark/benchmark.h>

#include <vector>

#include "Dealer.h"
#include "Robot.h"

namespace {

void refill(testserver::Dealer& d, testserver::Rng& rng, int64_t& nextId) {
    d.takeLeavers();
    for (int i = 0; i < d.seatCount(); ++i)
        if (d.seat(i).player == 0) d.sit(i, nextId++, 1000 + static_cast<int64_t>(rng.below(3000)));
}

void runHands(benchmark::State& state, bool messages) {
    testserver::TableConfig c;
    c.roomId = 1;
    c.ruleId = 1;
    c.seats = static_cast<int>(state.range(0));
    c.smallBlind = 10;
    c.minBuyIn = 1;
    c.maxBuyIn = 100000;
    testserver::Dealer d(c, 42);
    testserver::Rng rng(7);
    std::vector<testserver::Outgoing> out;
    if (messages) d.setOutbox(&out);
    int64_t nextId = 1;
    refill(d, rng, nextId);
    for (auto _ : state) {
        testserver::playRobotHand(d, rng);
        out.clear();
        refill(d, rng, nextId);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RobotHands(benchmark::State& state) { runHands(state, false); }
// The same with every protocol message built, as the live server does.
void BM_RobotHandsWithMessages(benchmark::State& state) { runHands(state, true); }

}  // namespace

BENCHMARK(BM_RobotHands)->Arg(3)->Arg(6)->Arg(9);
BENCHMARK(BM_RobotHandsWithMessages)->Arg(3)->Arg(6)->Arg(9);
