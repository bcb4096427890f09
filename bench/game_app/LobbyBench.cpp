// Opening the lobby once its layout is cached: the scene built from the model,
// made the running scene, and one frame drawn headless. Target: one frame
// budget (16.7 ms).
#include <benchmark/benchmark.h>

#include "LobbyScene.h"

namespace {

void BM_LobbyOpenWithCachedLayout(benchmark::State& state) {
    if (!openLobby()) {
        state.SkipWithError("no headless director");
        return;
    }
    engine::Director& d = engine::director();
    for (auto _ : state) {
        d.replaceScene(MainScene::create());
        d.frame(1.0 / 60.0);
        benchmark::DoNotOptimize(WndManager::instance().hasWnd("lobbywnd"));
    }
    closeLobby();
}
BENCHMARK(BM_LobbyOpenWithCachedLayout)->Unit(benchmark::kMillisecond);

}  // namespace
