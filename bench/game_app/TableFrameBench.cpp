// One frame of a full table drawn with the table's own views, headless with the
// software renderer: nine seat badges (one with its turn clock running), two
// cards at every seat, each seat's chip pile, five board cards and three pots.
// Target: under the frame budget of 4 ms.
#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        // A frame draws only what is dirty; this one measures the whole table drawn.
        markDirty();
        d.renderer().invalidateFrame();
        d.frame(1.0 / 60);
    }
    state.counters["draw_calls"] = static_cast<double>(d.renderer().drawCalls());
    table.tearDown();
}
BENCHMARK(BM_FrameTable9Seats)->Unit(benchmark::kMillisecond);
