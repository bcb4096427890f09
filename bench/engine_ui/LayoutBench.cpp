// Loading a layout of 200 nodes: first time (read, parse, build) and cached
// (build from the kept description).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/ui/LayoutLoader.h"

namespace {

// The trailing slash matters, because the resolver appends a resource name straight to this base.
const std::string kData = std::string(CLIENT_SOURCE_DIR) + "/tests/engine_ui/data/";

// 1 root + 39 rows of (panel, image, text, button, check box) = 196, + 4 more.
std::string makeLayout() {
    std::string rows;
    int nodes = 1;
    // The count starts at 1 for the root and each row adds 5, so the last pass begins at 191 and
    // ends at 196: 39 rows, i from 0 to 38. Rows are 40 high and placed 42 apart, which puts the
    // last at y = 38 * 42 = 1596.
    for (int i = 0; nodes + 5 <= 196; ++i) {
        std::string n = std::to_string(i);
        if (!rows.empty()) rows += ",";
        rows +=
            R"({"type":"Panel","name":"row)" + n + R"(","size":[400,40],"position":[0,)" + std::to_string(i * 42) +
            R"(],"children":[)"
            R"({"type":"ImageView","name":"icon)" +
            n +
            R"(","image":"ui/chip.png","position":[20,20],"size":[32,32]},)"
            R"({"type":"Text","name":"label)" +
            n + R"(","text":"Room )" + n +
            R"(","font":"Arial","fontSize":18,"position":[120,20]},)"
            R"({"type":"Button","name":"enter)" +
            n +
            R"(","image":"ui/button_normal.png","text":"Go","position":[300,20],"size":[80,32],"options":{"pressed":"ui/button_pressed.png","capInsets":[8,8,8,8]}},)"
            R"({"type":"CheckBox","name":"fav)" +
            n +
            R"(","image":"ui/check_bg.png","position":[370,20],"size":[24,24],"options":{"cross":"ui/check_cross.png"}}]})";
        nodes += 5;
    }
    // The four single widgets start with a comma unconditionally, which is valid JSON only because
    // the loop has already written at least one row.
    rows +=
        R"(,{"type":"Slider","name":"slider","image":"ui/slider_bar.png","size":[300,20],"options":{"ball":"ui/slider_ball.png","progress":"ui/slider_progress.png"}})";
    rows += R"(,{"type":"LoadingBar","name":"bar","image":"ui/bar.png","size":[300,20]})";
    rows += R"(,{"type":"TextField","name":"field","size":[300,40],"options":{"placeholder":"Name","maxLength":12}})";
    rows += R"(,{"type":"ListView","name":"list","size":[300,200]})";
    return R"({"format":"layout","version":1,"designSize":[1280,720],"root":{"type":"Panel","name":"root","children":[)" +
           rows + "]}}";
}

struct Setup {
    std::string file = "bench/Bench200.ExportJson";
    std::string dir;
    Setup() {
        engine::resetRuntime(true);
        engine::director().initHeadless(1280, 720);
        dir = (std::filesystem::temp_directory_path() / "engine_ui_bench").string();
        std::filesystem::create_directories(dir + "/bench");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a benchmark loads it.
        std::ofstream(dir + "/" + file) << makeLayout();
        std::string d = dir;
        engine::setResourceResolver([d](const std::string& name) -> std::string {
            // The temporary folder is tried before the test data, so the generated layout is found
            // there and a name absent from it falls back to kData. A name in neither gives an
            // empty string.
            for (const std::string& base : {d + "/", kData}) {
                std::string p = base + name;
                if (std::filesystem::is_regular_file(p)) return p;
            }
            return "";
        });
    }
};

// Built on the first call and then shared, so neither benchmark depends on the other having run,
// and the set-up stays outside the timed loops.
Setup& setup() {
    static Setup s;
    return s;
}

// Counts the given node unconditionally, then descends only into children that are widgets; any
// other child is left out together with its whole subtree.
size_t countNodes(const engine::Node& n) {
    size_t c = 1;
    for (auto& k : n.getChildren())
        if (dynamic_cast<engine::Widget*>(k.get())) c += countNodes(*k);
    return c;
}

void BM_LayoutFirstLoad(benchmark::State& state) {
    auto& s = setup();
    auto& loader = engine::LayoutLoader::instance();
    for (auto _ : state) {
        // Without this, iterations after the first would measure the cached path. Its own cost is
        // part of the measured time.
        loader.clearCache();
        auto w = loader.load(s.file);
        benchmark::DoNotOptimize(w);
        // Tearing the tree down is not part of loading it.
        state.PauseTiming();
        // The reset must come before timing resumes, or w would release its tree at the end of the
        // scope, with the clock running.
        w.reset();
        state.ResumeTiming();
    }
    loader.clearCache();
    state.counters["widgets"] = static_cast<double>(countNodes(*loader.load(s.file)));
}
BENCHMARK(BM_LayoutFirstLoad)->Unit(benchmark::kMillisecond);

void BM_LayoutCachedLoad(benchmark::State& state) {
    auto& s = setup();
    auto& loader = engine::LayoutLoader::instance();
    loader.preload(s.file);
    for (auto _ : state) {
        auto w = loader.load(s.file);
        benchmark::DoNotOptimize(w);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["widgets"] = static_cast<double>(countNodes(*loader.load(s.file)));
}
BENCHMARK(BM_LayoutCachedLoad)->Unit(benchmark::kMillisecond);

}  // namespace
