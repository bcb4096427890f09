#pragma once
// What the window benchmarks of one binary share: a headless director, a
// fresh application in a temporary folder of the "id" area, images from the
// art step's output of this build (as the client finds them) and layouts from
// the packaged folder. A frame that asks for a missing image fails the
// benchmark at its end rather than drawing nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/Settings.h"
#include "app/app/Wnd.h"
#include "tests/support/FreshApp.h"

namespace window_bench {

// The first image a drawn frame asked for and did not find.
inline std::string& missingImage() {
    static std::string line;
    return line;
}

inline bool open(benchmark::State& state) {
    engine::Director& d = engine::director();
    if (!d.isInitialized() && !d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless director");
        return false;
    }
    // Whole frames: the figure is a full redraw, not only the changed regions.
    d.renderer().setDamageTracking(false);
    missingImage().clear();
    engine::setLogSink([](std::string_view line) {
        if (missingImage().empty() && line.rfind("image not found: ", 0) == 0) missingImage() = std::string(line);
    });
    static bool ready = false;
    if (!ready) {
        char tmpl[] = "/tmp/bench_window_XXXXXX";
        if (!mkdtemp(tmpl)) {
            state.SkipWithError("no temporary directory");
            return false;
        }
        resetApplicationState(std::string(tmpl) + "/", std::string(CLIENT_SOURCE_DIR) + "/res/");
        engine::Settings::instance().set("area", "id");
        const std::string src = CLIENT_SOURCE_DIR, bin = CLIENT_BINARY_DIR;
        engine::setResourceResolver([src, bin](const std::string& name) -> std::string {
            for (const std::string& base : {bin + "/res/", src + "/res/"})
                if (std::filesystem::is_regular_file(base + name)) return base + name;
            return "";
        });
        ready = true;
    }
    return true;
}

inline void close(benchmark::State& state) {
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    engine::director().frame(1.0 / 60.0);
    engine::setLogSink({});
    if (!missingImage().empty()) state.SkipWithError(missingImage().c_str());
}

// Each iteration opens a window on a fresh scene and draws its first frame;
// `listed` checks it shows what the benchmark names, else the run fails with
// `notListed`. Closing it is not timed.
template <class Open, class Listed>
void timeOpening(benchmark::State& state, Open open, Listed listed, const char* notListed) {
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    d.frame(1.0 / 60.0);
    for (auto _ : state) {
        auto w = open(scene.get());
        d.frame(1.0 / 60.0);
        if (!listed(*w)) {
            state.SkipWithError(notListed);
            break;
        }
        state.PauseTiming();
        w->Wnd::dispose();
        d.frame(1.0 / 60.0);
        state.ResumeTiming();
    }
    close(state);
}

}  // namespace window_bench
