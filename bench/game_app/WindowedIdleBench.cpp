// An idle screen in the client's own frame loop, on the real clock: the lobby
// in a window of SDL's off-screen driver with the software renderer, for two
// seconds of mainLoop. Beside it in the same run the floor: a bare window of
// the same driver that only presents, 60 times a second. cpu_pct is the share
// of one core over the span, wakeups the frames the loop ran. Target: the idle
// lobby at most the floor.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <ctime>

#include "LobbyScene.h"
#include "engine/core/Action.h"

namespace {

constexpr double kSpan = 2.0;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_IdleLobbyWindowed(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    engine::AppOptions o;
    o.hiddenWindowOk = true;
    o.renderer = "software";
    engine::Director& d = engine::director();
    d.shutdown();
    if (!d.init(o) || !openLobby()) {
        state.SkipWithError("no window on the off-screen driver");
        return;
    }
    d.renderer().setDamageTracking(true);
    double pct = 0;
    uint64_t wakeups = 0;
    for (auto _ : state) {
        engine::resetRuntime(false);
        engine::ensureFrameDriver();
        d.replaceScene(MainScene::create());
        for (int i = 0; i < 120; ++i) d.frame(1.0 / 60.0);  // settled: its opening work done
        const uint64_t frames0 = d.frameCount();
        engine::scheduler().scheduleOnce(kSpan, [] { engine::director().quit(); });
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        d.mainLoop();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        pct = (cpuSeconds() - c0) / wall * 100;
        wakeups = d.frameCount() - frames0;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_pct"] = pct;
    state.counters["wakeups"] = double(wakeups);
    closeLobby();
    engine::resetRuntime(true);
    d.shutdown();
}
BENCHMARK(BM_IdleLobbyWindowed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_IdleFloorBareWindowPresents(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        state.SkipWithError("no bare window");
        return;
    }
    double pct = 0;
    for (auto _ : state) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        const uint64_t freq = SDL_GetPerformanceFrequency(), step = freq / 60;
        uint64_t next = SDL_GetPerformanceCounter();
        for (int i = 0; i < int(kSpan * 60); ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_RenderPresent(r);
            next += step;
            const uint64_t now = SDL_GetPerformanceCounter();
            if (now < next) SDL_Delay(Uint32((next - now) * 1000 / freq));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        pct = (cpuSeconds() - c0) / wall * 100;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_pct"] = pct;
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_IdleFloorBareWindowPresents)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
