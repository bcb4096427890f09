// One frame of a full table drawn with the table's own views, headless with the
// software renderer: nine seat badges (one with its turn clock running), two
// cards at every seat, each seat's chip pile, five board cards and three pots.
// Every iteration draws the whole frame. Beside it, frame by frame in the same
// run, the floor: the same picture's calls replayed on a bare SDL renderer with
// every texture already at its drawn size (floor_ms; vs_floor is the ratio).
// Targets: under 4 ms, and within 1.2x the floor.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BareReplay.h"
#include "TableScene.h"
#include "engine/core/Action.h"

using namespace engine;

static void BM_FrameTable9Seats(benchmark::State& state) {
    NineSeatTable table;
    if (!table.build()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    Director& d = director();
    Renderer& r = d.renderer();
    auto wholeFrame = [&] {
        markDirty();
        r.invalidateFrame();
        d.frame(1.0 / 60);
    };
    std::vector<DrawTrace> trace;
    r.setTrace([&](const DrawTrace& t) { trace.push_back(t); });
    wholeFrame();
    r.setTrace(nullptr);
    BareReplay bare;
    if (!bare.build(trace, r.pixelWidth(), r.pixelHeight())) {
        state.SkipWithError("the frame's calls cannot be replayed");
        table.tearDown();
        return;
    }
    using Clock = std::chrono::steady_clock;
    double floorSeconds = 0, frameSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        wholeFrame();
        const auto t1 = Clock::now();
        bare.draw();
        floorSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
        const double frame = std::chrono::duration<double>(t1 - t0).count();
        frameSeconds += frame;
        state.SetIterationTime(frame);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = n ? floorSeconds / n * 1e3 : 0;
    state.counters["vs_floor"] = floorSeconds > 0 ? frameSeconds / floorSeconds : 0;
    state.counters["draw_calls"] = static_cast<double>(r.drawCalls());
    state.counters["floor_calls"] = static_cast<double>(bare.calls());
    table.tearDown();
}
BENCHMARK(BM_FrameTable9Seats)->Unit(benchmark::kMillisecond)->UseManualTime();
