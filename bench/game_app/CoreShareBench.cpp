// The share of a core the client uses on a steady screen: the process's CPU
// time per second of frames (60 frames of 1/60 s on the virtual clock, drawn
// headless with the software renderer). Each iteration is one such second;
// core_pct is the figure. Beside it, measured in the same run:
// whole_redraw_core_pct, the same frames with every change redrawing the whole
// screen, and floor_core_pct, the frames' timers and actions alone with nothing
// drawn. Targets: seated at a table with the clock ticking under 2%, watching a
// live table under 8%, idle in the lobby under 0.5%. The seated table with a
// long chat line scrolling on the chat bar (it scrolls for as long as it is
// shown) is measured beside them.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

#include "LobbyScene.h"
#include "TableScene.h"
#include "app/views/table/RoomMsgLayer.h"

using namespace engine;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using Step = std::function<void(int frame)>;

// Percent of a core over `seconds` of frames; `step` runs before each frame.
double corePercent(double seconds, const Step& step, bool draw) {
    Director& d = director();
    const int frames = int(seconds * 60);
    const double t0 = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
        if (step) step(i);
        if (draw) {
            d.frame(1.0 / 60);
        } else {
            runtime().scheduler->advance(1.0 / 60, 1.0 / 60);
            takeDirty();
        }
    }
    return (cpuSeconds() - t0) / seconds * 100;
}

// Runs the iterations, then the whole-redraw and floor figures; `restart`
// brings the screen back to its steady state before each part.
void measure(benchmark::State& state, const Step& step, const std::function<void()>& restart) {
    int seconds = 0;
    double busy = 0;
    Renderer& r = director().renderer();
    r.setDamageTracking(true);
    if (restart) restart();
    for (auto _ : state) {
        busy += corePercent(1, step, true);
        ++seconds;
    }
    state.counters["core_pct"] = seconds ? busy / seconds : 0;
    if (restart) restart();
    r.setDamageTracking(false);
    state.counters["whole_redraw_core_pct"] = corePercent(2, step, true);
    if (restart) restart();
    state.counters["floor_core_pct"] = corePercent(2, step, false);
}

// Seated at the table: the turn clock ticks, started again every ten seconds.
void measureSeated(benchmark::State& state, NineSeatTable& table) {
    int frames = 0;
    measure(
        state,
        [&](int) {
            if (++frames % 600 == 0) table.restartClock();
        },
        [&] {
            table.restartClock();
            director().frame(1.0 / 60);
        });
}

void BM_CoreShareSeatedClockTicking(benchmark::State& state) {
    NineSeatTable table;
    if (!table.build()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    // The player's turn: the clock at seat 3 ticks, nothing else moves.
    measureSeated(state, table);
    table.tearDown();
}
BENCHMARK(BM_CoreShareSeatedClockTicking)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_CoreShareSeatedChatScrolling(benchmark::State& state) {
    NineSeatTable table;
    if (!table.build()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    auto bar = std::make_shared<RoomMsgLayer>(nullptr);
    bar->setPosition(20, 20);
    table.scene->addChild(bar, 5);
    bar->showMsg("[Budi] selamat malam semua, ayo main lagi");
    measureSeated(state, table);
    bar->removeFromParent();
    table.tearDown();
}
BENCHMARK(BM_CoreShareSeatedChatScrolling)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_CoreShareWatchingLiveTable(benchmark::State& state) {
    NineSeatTable table;
    if (!table.build()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    // A live hand: every half second a seat's bet flies to the pot and comes
    // back, and a card slides, while the turn clock ticks.
    int frames = 0;
    auto flights = [&](int) {
        const int f = frames++;
        if (f % 600 == 0) table.restartClock();
        if (f % 30 != 0) return;
        const size_t seat = size_t(f / 30) % 9;
        ChipSet& c = *table.chips[seat];
        const Vec2 home = table.chipHomes[seat];
        c.moveTo(NineSeatTable::cx, NineSeatTable::cy - 70, 0.4, [&c, home] { c.moveBase(home.x, home.y); });
        table.cards[seat * 2]->moveBy((f / 30) % 2 ? -30.f : 30.f, 0, 0.3);
    };
    measure(state, flights, [&] { director().frame(1.0 / 60); });
    table.tearDown();
}
BENCHMARK(BM_CoreShareWatchingLiveTable)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_CoreShareIdleLobby(benchmark::State& state) {
    if (!openLobby()) {
        state.SkipWithError("no headless director");
        return;
    }
    measure(state, {}, [] { director().frame(1.0 / 60); });
    closeLobby();
}
BENCHMARK(BM_CoreShareIdleLobby)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
