// The worst frame of entering a screen, as the player meets it: the scene or
// window built in the frame that opens it, then the frames after it while it
// settles (its first actions, its deferred parts), with a cold image cache (a
// fresh renderer each iteration) and changed-region redraw on, as the client
// draws. The screen's images are decoded ahead, as the screen before it does
// while the player is there (uploading them stays in the measured frames). Each iteration's time is its worst frame;
// first_ms is the opening frame alone. Target: no frame over 33 ms, a rank tab switch under 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "LobbyScene.h"
#include "WindowBench.h"
#include "app/scenes/ScreenPreload.h"
#include "app/views/social/NewRankWnd.h"
#include "engine/core/ImagePreload.h"
#include "tests/support/AnsweringHttpClient.h"
#include "tests/support/TableClient.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A fresh renderer: the images of the screen are decoded again, as on first entry.
bool coldRenderer() {
    Director& d = director();
    d.shutdown();
    if (!d.initHeadless(1280, 720)) return false;
    d.renderer().setDamageTracking(true);
    return true;
}

// The frames after the opening one, until half a second has passed; the worst of them.
double settle(Director& d) {
    double worst = 0;
    for (int i = 0; i < 30; ++i) {
        d.frame(1.0 / 60.0);
        worst = std::max(worst, d.lastFrameCost().total);
    }
    return worst;
}

void BM_EnterTableWorstFrame(benchmark::State& state) {
    Director& d = director();
    double first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!coldRenderer()) {
            state.SkipWithError("no headless director");
            return;
        }
        auto app = table_client::freshTableLayer();
        setHttp(std::make_unique<AnsweringHttpClient>());
        table_client::ClientResources resources;
        table_client::signIn();
        table_client::enterRoom(9);
        // Decoded ahead, as while the player was in the lobby.
        screen_preload::table();
        image::Preloader::instance().drain();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        auto scene = RoomScene::create();
        d.replaceScene(scene);
        d.frame(1.0 / 60.0);
        const double opening = msSince(t0);
        first = std::max(first, opening);
        state.SetIterationTime(std::max(opening, settle(d)) / 1e3);
        state.PauseTiming();
        d.replaceScene(std::make_shared<Scene>());
        d.frame(1.0 / 60.0);
        scene->dispose();
        scene.reset();
        setHttp(nullptr);
        app.reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_EnterTableWorstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_EnterLobbyWorstFrame(benchmark::State& state) {
    Director& d = director();
    double first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!openLobby() || !coldRenderer()) {  // the lobby's images decoded again: a cold cache
            state.SkipWithError("no headless director");
            return;
        }
        d.replaceScene(std::make_shared<Scene>());
        d.frame(1.0 / 60.0);
        // Decoded ahead, as during the login's loading screen.
        screen_preload::lobby();
        image::Preloader::instance().drain();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        d.replaceScene(MainScene::create());
        d.frame(1.0 / 60.0);
        const double opening = msSince(t0);
        first = std::max(first, opening);
        state.SetIterationTime(std::max(opening, settle(d)) / 1e3);
        state.PauseTiming();
        closeLobby();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_EnterLobbyWorstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

Value rankRows() {
    Value rows = Value::array();
    for (int i = 1; i <= 50; ++i)
        rows.push_back({{"player_id", 1000 + i},
                        {"name", "Pemain " + std::to_string(i)},
                        {"money", 1'000'000'000LL - i * 12345},
                        {"now_rank", i}});
    return rows;
}

// The rank window opened on a cold cache, then each tab switch with its board's rows.
void BM_RankWindowWorstFrame(benchmark::State& state) {
    Director& d = director();
    double first = 0, worstTab = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!window_bench::open(state) || !coldRenderer()) return;
        auto scene = std::make_shared<Scene>();
        d.replaceScene(scene);
        d.frame(1.0 / 60.0);
        // Decoded ahead, as while the player was in the lobby.
        screen_preload::rankWindow();
        image::Preloader::instance().drain();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        auto w = NewRankWnd::create(scene.get());
        w->handleData(rankRows(), 1);
        d.frame(1.0 / 60.0);
        const double opening = msSince(t0);
        first = std::max(first, opening);
        double worst = std::max(opening, settle(d));
        for (int tab = 2; tab <= NewRankWnd::kTabs; ++tab) {
            const auto t1 = Clock::now();
            w->selectTab(tab);
            w->handleData(rankRows(), tab);
            d.frame(1.0 / 60.0);
            const double sw = std::max(msSince(t1), settle(d));
            worstTab = std::max(worstTab, sw);
        }
        state.SetIterationTime(worst / 1e3);
        state.PauseTiming();
        w->Wnd::dispose();
        window_bench::close(state);
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
    state.counters["worst_tab_ms"] = worstTab;
}
BENCHMARK(BM_RankWindowWorstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
