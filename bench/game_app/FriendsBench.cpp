// The friends list opened with 9 and with 1,500 friends: the window built, the
// list's reply handed to it and the first frame drawn. Rows are reused, so only
// the rows in view are built and only their avatars asked for; the larger list
// must take less than twice the time of the smaller (the run fails otherwise).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/views/social/FriendWnd.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "WindowBench.h"

namespace {

engine::Value setUpFriends(int count) {
    auto& g = GlobalVars::instance();
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    lobby._newFbFriendList.clear();
    engine::Value ids = engine::Value::array();
    for (int i = 0; i < count; ++i) {
        const int64_t id = 500000 + i;
        auto p = g.otherPlayer(id);
        p->playerId = id;
        p->playerName = "Teman" + std::to_string(i) + " Santoso";
        p->userId = "u" + std::to_string(id);
        p->level = 1 + i % 40;
        p->money = 1000000LL * (i + 1);
        p->inRoomId = i % 3 == 0 ? 2001 : 0;
        g.otherPlayerInfo[std::to_string(id)] = p;
        lobby._newFbFriendList.push_back(id);
        ids.push_back(id);
    }
    return ids;
}

// Seconds to open the window with `ids` and draw its first frame.
double openOnce(const engine::Value& ids) {
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    d.frame(1.0 / 60.0);
    const auto start = std::chrono::steady_clock::now();
    auto w = FriendWnd::create(scene.get());
    w->handleData(ids, 1);
    d.frame(1.0 / 60.0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w->Wnd::dispose();
    d.frame(1.0 / 60.0);
    return s;
}

void BM_FriendsOpen(benchmark::State& state) {
    if (!window_bench::open(state)) return;
    const int count = static_cast<int>(state.range(0));
    const engine::Value ids = setUpFriends(count);
    window_bench::timeOpening(
        state,
        [&ids](engine::Node* scene) {
            auto w = FriendWnd::create(scene);
            w->handleData(ids, 1);
            return w;
        },
        [count](const FriendWnd& w) { return w.rowIds().size() == static_cast<size_t>(count); },
        "the list does not hold every friend");
}

// Both sizes in one run, alternating, so that the machine's load weighs on
// both alike; the best of each is compared.
void BM_FriendsOpenRatio1500To9(benchmark::State& state) {
    if (!window_bench::open(state)) return;
    const engine::Value small = setUpFriends(9);
    const engine::Value large = setUpFriends(1500);
    double bestSmall = 1e9, bestLarge = 1e9;
    for (auto _ : state) {
        bestSmall = std::min(bestSmall, openOnce(small));
        bestLarge = std::min(bestLarge, openOnce(large));
    }
    const double ratio = bestLarge / bestSmall;
    state.counters["ratio"] = ratio;
    window_bench::close(state);
    if (ratio >= 2) state.SkipWithError("1,500 friends take twice the time of 9 or more");
}

}  // namespace

BENCHMARK(BM_FriendsOpen)->Arg(9)->Arg(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendsOpenRatio1500To9)->Iterations(20)->Unit(benchmark::kMillisecond);
