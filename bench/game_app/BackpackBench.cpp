// The backpack with 500 records, its layout already cached: opening it and
// filling the props tab with the first frame drawn, and scrolling it (rows
// are reused, so a scrolled frame rebinds the rows in view only). Target:
// each within one frame budget (16.7 ms at 60 frames a second).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/table/InitTbl.h"
#include "app/views/shop/PackageWnd.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "WindowBench.h"

namespace {

using engine::Value;

bool prepare(benchmark::State& state) {
    if (!window_bench::open(state)) return false;
    static bool tables = false;
    if (!tables) {
        // The item tables are read from the source folder, as the other window benchmarks read them,
        // wherever the benchmark was started.
        std::filesystem::current_path(CLIENT_SOURCE_DIR);
        InitTbl::init();
        tables = true;
    }
    // Five hundred props of the classes the backpack draws, in no order.
    static const int64_t kinds[] = {3010, 3002, 1001, 3007, 5010, 1002, 3024, 1000};
    Value items = Value::array();
    for (int i = 0; i < 500; ++i)
        items.push_back({{"item_id", kinds[(i * 7) % 8]},
                         {"num", 5},
                         {"used_count", 1},
                         {"pos", i + 1},
                         {"status", 1},
                         {"is_equip", 0}});
    LobbyInfoModel::instance().lobbyInfo._packageInfo = items;
    engine::LayoutLoader::instance().preload(PackageWnd::LAYOUT);
    return true;
}

void BM_BackpackOpen500Items(benchmark::State& state) {
    if (!prepare(state)) return;
    window_bench::timeOpening(
        state,
        [](engine::Node* scene) {
            auto w = PackageWnd::create(scene);
            w->handleData(1);
            return w;
        },
        [](const PackageWnd& w) { return w.rows().size() == 500; }, "the 500 records are not listed");
}

void BM_BackpackScroll500Items(benchmark::State& state) {
    if (!prepare(state)) return;
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    auto w = PackageWnd::create(scene.get());
    w->handleData(1);
    d.frame(1.0 / 60.0);
    auto list = w->list();
    const float top = list->getInnerContainerPosition().y;
    float y = 0;
    for (auto _ : state) {
        // Half a row a frame, back to the top at the end.
        y += PackageWnd::ROW_SIZE.height / 2;
        if (y > 500 * PackageWnd::ROW_SIZE.height) y = 0;
        list->setInnerContainerPosition({0, top + y});
        d.frame(1.0 / 60.0);
    }
    state.counters["rows_built"] = static_cast<double>(list->builtRowCount());
    w->Wnd::dispose();
    window_bench::close(state);
}

}  // namespace

BENCHMARK(BM_BackpackOpen500Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackpackScroll500Items)->Unit(benchmark::kMillisecond);
