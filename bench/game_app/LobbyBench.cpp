// Opening the lobby once its layout is cached: the scene built from the model,
// made the running scene, and one frame drawn headless. Target: one frame
// budget (16.7 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/scenes/MainScene.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/RecordingHttpClient.h"

namespace {

void BM_LobbyOpenWithCachedLayout(benchmark::State& state) {
    std::filesystem::current_path(CLIENT_SOURCE_DIR);
    engine::Director& d = engine::director();
    if (!d.isInitialized() && !d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless director");
        return;
    }
    engine::setLogSink([](std::string_view) {});
    engine::setHttp(std::make_unique<engine::RecordingHttpClient>());
    setCurrentArea("id");
    engine::FileSystem::instance().setSearchPaths({});
    TblManager::resetInstance();
    InitTbl::init();
    Lang::create();
    auto& self = *GlobalVars::instance().selfInfo;
    self.playerName = "Pemain Uji";
    self.money = 123'456'789;
    self.userId = "u1";
    engine::LayoutLoader::instance().preload(MainScene::LAYOUT);
    // The first scene also warms the image cache, as the login road does.
    d.replaceScene(MainScene::create());
    d.frame(1.0 / 60.0);
    for (auto _ : state) {
        d.replaceScene(MainScene::create());
        d.frame(1.0 / 60.0);
        benchmark::DoNotOptimize(WndManager::instance().hasWnd("lobbywnd"));
    }
    d.replaceScene(std::make_shared<engine::Scene>());
    d.frame(1.0 / 60.0);
    engine::setHttp(nullptr);
    engine::setLogSink({});
}
BENCHMARK(BM_LobbyOpenWithCachedLayout)->Unit(benchmark::kMillisecond);

}  // namespace
