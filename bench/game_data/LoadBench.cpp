// Start-up load of one language: all 31 static tables and all 30 text groups.
// Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/lang/Lang.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

namespace {

// Makes a fresh FileSystem instance before setting its paths, since a reset after that would drop
// them. The log stays silent until the benchmark passes an empty sink, which restores stderr.
void prepare(const char* area) {
    std::filesystem::current_path(CLIENT_SOURCE_DIR);
    engine::setLogSink([](std::string_view) {});
    engine::FileSystem::resetInstance();
    engine::FileSystem::instance().setWritablePath(std::filesystem::temp_directory_path().string() +
                                                   "/game_data_bench/");
    engine::FileSystem::instance().setSearchPaths({});
    setCurrentArea(area);
}

void BM_LoadTablesAndTexts(benchmark::State& state, const char* area) {
    prepare(area);
    for (auto _ : state) {
        // Each pass starts with a new table manager, so no pass is timed against tables the one
        // before it loaded.
        TblManager::resetInstance();
        InitTbl::init();
        Lang& lang = Lang::create();
        benchmark::DoNotOptimize(lang.size());
        benchmark::DoNotOptimize(TblManager::instance().GetTblLength("ItemData"));
    }
    engine::setLogSink({});
}

void BM_ParseWithArguments(benchmark::State& state) {
    prepare("id");
    // Created outside the loop, so the timing covers parse alone and not the creation of the
    // language object.
    Lang& lang = Lang::create();
    for (auto _ : state)
        benchmark::DoNotOptimize(lang.parse("tournament_mu_result_with_bonus_type_1", {"3", "250K", "40"}));
    engine::setLogSink({});
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadTablesAndTexts, id, "id")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTablesAndTexts, global, "global")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWithArguments);
