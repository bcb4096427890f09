// Start-up to the first frame of the login scene, headless, with every table and
// text of the area loaded: the update scene, the apply step, run, and one frame
// drawn with the login scene running. Target: under 300 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app/Boot.h"
#include "app/app/ClientUpdate.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/UpdateApply.h"
#include "app/app/WndManager.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/scenes/UpdateScene.h"
#include "app/table/TblManager.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/FreshApp.h"
#include "tests/support/RecordingHttpClient.h"

namespace {

// Brings global state back to a starting point before an iteration, since the runtime, the HTTP
// client, the settings and the waiting files all outlive a single pass. The area is set after the
// application state is reset and before the boot values are initialised.
void freshProcess(const std::string& dir, const std::string& area) {
    engine::resetRuntime(true);
    engine::ensureFrameDriver();
    engine::setHttp(std::make_unique<engine::RecordingHttpClient>());
    resetApplicationState(dir, std::string(CLIENT_SOURCE_DIR) + "/res/");
    engine::Settings::instance().set("area", area);
    ClientUpdate::waitingFiles().clear();
    boot::initBootValues("windows");
}

void BM_StartUpToLoginFrame(benchmark::State& state, const char* area) {
    engine::Director& d = engine::director();
    // The director is shared by both captures in this binary, so only the first one to run has to
    // initialise it.
    if (!d.isInitialized() && !d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless director");
        return;
    }
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/bench_game_app_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string dir = std::string(tmpl) + "/";
    engine::setLogSink([](std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the folder outside the timing keeps files written by one start-up from
        // shortening the next.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        freshProcess(dir, area);
        state.ResumeTiming();

        d.replaceScene(engine::Node::create<UpdateScene>());
        int frames = 0;
        // The cap of 1200 steps of 1/60 s is 20 seconds of application time, so a start-up that
        // never opens the login window ends in an error instead of looping forever.
        while (!WndManager::instance().hasWnd("loginwnd") && frames < 1200) {
            d.frame(1.0 / 60.0);
            ++frames;
        }
        // The window may appear partway through a frame, so one more frame is timed with it open.
        d.frame(1.0 / 60.0);
        if (!WndManager::instance().hasWnd("loginwnd")) state.SkipWithError("login scene not reached");
        benchmark::DoNotOptimize(TblManager::instance().GetTblLength("CardData"));
    }
    engine::setLogSink({});
    resetApplication();
    d.replaceScene(std::make_shared<engine::Scene>());
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_StartUpToLoginFrame, id, "id")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartUpToLoginFrame, global, "global")->Unit(benchmark::kMillisecond)->Iterations(10);
