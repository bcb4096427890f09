// One frame of the lucky wheel mid-spin, headless with the software renderer:
// the whole window over the dimmed screen, the wheel turning with its easing
// and the rim bulbs taking turns. Target: the table frame's 4 ms. The window
// base's full-screen dim takes under half a millisecond (BM_FrameModalDim); of
// the window's own share the turning disc takes most, the panel little (its face
// is one opaque piece, copied rather than blended, with the gold rim painted on
// it, so only the sectors turn).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "app/views/activities/WheelWnd.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "tests/support/RecordingHttpClient.h"

namespace {

void BM_FrameLuckyWheelSpinning(benchmark::State& state) {
    std::filesystem::current_path(CLIENT_SOURCE_DIR);
    engine::Director& d = engine::director();
    if (!d.isInitialized() && !d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless director");
        return;
    }
    // Whole frames: the figure is a full redraw, not only the changed regions.
    d.renderer().setDamageTracking(false);
    engine::ensureFrameDriver();
    engine::setLogSink([](std::string_view) {});
    engine::setHttp(std::make_unique<engine::RecordingHttpClient>());
    HTTPRequest::resetInstance();
    HTTPRequest::instance().init();
    setCurrentArea("id");
    engine::FileSystem::instance().setSearchPaths({});
    TblManager::resetInstance();
    InitTbl::init();
    Lang::create();
    engine::FileSystem::instance().setSearchPaths(
        {std::string(CLIENT_BINARY_DIR) + "/res/", std::string(CLIENT_SOURCE_DIR) + "/res/"});
    engine::setResourceResolver(
        [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });

    auto scene = std::make_shared<engine::Scene>();
    auto bg = std::make_shared<engine::Sprite>("images/common/scene_bg.png");
    bg->setAnchorPoint({0, 0});
    bg->setContentSize(d.getWinSize());
    scene->addChild(bg);
    d.replaceScene(scene);
    LobbyInfoModel::instance().lobbyInfo.wheelInInfo = engine::Value{{"res_times", 7}};
    auto wheel = WheelWnd::create(scene.get());
    wheel->handleData();
    d.frame(1.0 / 60);  // textures and label surfaces made once
    int spins = 0;
    for (auto _ : state) {
        // A new spin whenever the last one has come to rest: every frame turns.
        if (!wheelkit::isTurning(*wheel->wheel())) {
            WheelWnd::spinGuard().end();
            wheel->handleData(engine::Value{{"id", 1 + spins++ % WheelWnd::kSectors}});
        }
        d.frame(1.0 / 60);
    }
    state.counters["spins"] = spins;
    state.counters["draw_calls"] = static_cast<double>(d.renderer().drawCalls());
    wheel->dispose();
    d.replaceScene(std::make_shared<engine::Scene>());
    d.frame(1.0 / 60);
    engine::setResourceResolver(nullptr);
    engine::setHttp(nullptr);
    engine::setLogSink({});
}
BENCHMARK(BM_FrameLuckyWheelSpinning)->Unit(benchmark::kMillisecond);

}  // namespace
