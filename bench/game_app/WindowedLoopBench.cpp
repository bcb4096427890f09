// The frame loop a player runs: a window (on SDL's off-screen video driver, so
// no display is needed) drawn by the software renderer or SDL's accelerated one,
// redrawing and showing only what changed. Each iteration is one frame of the
// 60 Hz loop (events, timers and actions on the virtual clock, drawing, showing);
// beside it in the same iteration the floor: a bare SDL window of the same
// driver and renderer that clears and presents. cpu_ms is the client's time a
// frame, floor_ms the bare window's, vs_floor their ratio; at 60 frames a second
// a core's share is cpu_ms * 6 %. Target: vs_floor at most 1.5.
//   watching: the nine-seat table with a bet, a pile and a turn clock changing
//     every half second as the robots play;
//   seated: only the own turn clock ticking.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "TableScene.h"
#include "engine/core/Action.h"

using namespace engine;

namespace {

// A bare window of the same driver that clears and presents every frame.
struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool open(bool accelerated) {
        window = SDL_CreateWindow("floor", 0, 0, 1280, 720, 0);
        if (!window) return false;
        sdl = SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
        return sdl != nullptr;
    }
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderPresent(sdl);
    }
    // Before the director shuts SDL's video down.
    void close() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        sdl = nullptr;
        window = nullptr;
    }
};

AppOptions windowOptions(const char* renderer) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    AppOptions o;
    o.hiddenWindowOk = true;
    o.renderer = renderer;
    if (const char* t = std::getenv("BENCH_FRAME_TRACE")) o.frameTrace = t;
    return o;
}

void windowedTable(benchmark::State& state, const char* renderer, bool watching) {
    const AppOptions opts = windowOptions(renderer);
    NineSeatTable table;
    if (!table.build(&opts)) {
        state.SkipWithError("no window on the off-screen driver");
        return;
    }
    Director& d = director();
    const bool accelerated = std::string(renderer) == "accelerated";
    if (accelerated == d.renderer().softwareSurface()) {
        table.tearDown();
        state.SkipWithError("SDL has no accelerated renderer here");
        return;
    }
    BareWindow bare;
    if (!bare.open(accelerated)) {
        bare.close();
        table.tearDown();
        state.SkipWithError("no bare window");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double floorSeconds = 0, frameSeconds = 0;
    int64_t frame = 0, shown = 0, redrawn = 0;
    for (auto _ : state) {
        ++frame;
        if (watching && frame % 30 == 0) {
            // The robots' play: a bet, a pile moving home, the turn passing.
            const size_t seat = size_t(frame / 30) % 9;
            table.chips[seat]->setBet(int(999 * (frame % 7 + 1)), int(seat) + 1, table.chipHomes[seat].x,
                                      table.chipHomes[seat].y);
            table.badges[seat]->setMoney(1234567 + frame);
        }
        if (frame % 900 == 0) table.restartClock();
        const auto t0 = Clock::now();
        d.frame(1.0 / 60);
        const auto t1 = Clock::now();
        bare.frame();
        floorSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
        const double f = std::chrono::duration<double>(t1 - t0).count();
        frameSeconds += f;
        state.SetIterationTime(f);
        shown += d.lastFrameCost().shown;
        redrawn += d.lastFrameCost().drawn ? d.renderer().lastRedrawnPixels() : 0;
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = n ? frameSeconds / n * 1e3 : 0;
    state.counters["floor_ms"] = n ? floorSeconds / n * 1e3 : 0;
    state.counters["vs_floor"] = floorSeconds > 0 ? frameSeconds / floorSeconds : 0;
    state.counters["shown_share"] = n ? double(shown) / n : 0;
    state.counters["redrawn_px"] = n ? double(redrawn) / n : 0;
    state.SetLabel(d.renderer().backendName());
    bare.close();
    table.tearDown();
}

}  // namespace

BENCHMARK_CAPTURE(windowedTable, watching_software, "software", true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1800);
BENCHMARK_CAPTURE(windowedTable, seated_software, "software", false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1800);
BENCHMARK_CAPTURE(windowedTable, watching_accelerated, "accelerated", true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(windowedTable, seated_accelerated, "accelerated", false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(600);
