// The room list with 200 rows in one tab, its layouts already cached: opening
// it and drawing the first frame, and scrolling it (rows are reused, so a
// scrolled frame rebinds the rows in view only). Target: each within one frame
// budget (16.7 ms at 60 frames a second); a drawn frame while scrolling 10,000
// rooms under 4 ms. Images come from the build's art step, as the client finds
// them; a missing one fails the benchmark rather than drawing nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "WindowBench.h"

namespace {

using engine::Value;

bool prepare(benchmark::State& state, int rooms = 200) {
    if (!window_bench::open(state)) return false;
    Value rows = Value::array();
    for (int i = 0; i < rooms; ++i)
        rows.push_back({{"room_id", 10000 + i},
                        {"rule_id", 101},
                        {"onplay", i % 10},
                        {"sit_num", 9},
                        {"_R_Name", "Pendatang 10/20"},
                        {"_R_Blind", "10"},
                        {"_R_BigBlind", "20"},
                        {"_R_MinBuy", "400"},
                        {"_R_MaxBuy", "2000"},
                        {"spl", 0},
                        {"isSimpleRoom", i % 7 == 0}});
    LobbyInfoModel::instance().lobbyInfo._roomListDic[1] = rows;
    GlobalVars::instance().lastSelectedRoomType = 1;
    engine::LayoutLoader::instance().preload(RoomListWnd::LAYOUT);
    engine::LayoutLoader::instance().preload(RoomListWnd::SETTING_LAYOUT);
    return true;
}

// Draws a whole frame per iteration with the list scrolled `step` further,
// back to the top past `extent`.
void scrollDrawn(benchmark::State& state, engine::ListView& list, float step, float extent) {
    const float top = list.getInnerContainerPosition().y;
    float y = 0;
    for (auto _ : state) {
        y += step;
        if (y > extent) y = 0;
        list.setInnerContainerPosition({0, top + y});
        engine::markDirty();
        engine::director().renderer().invalidateFrame();  // whole, not only the changed regions
        engine::director().frame(1.0 / 60.0);
    }
    state.counters["rows_built"] = static_cast<double>(list.builtRowCount());
}

void BM_RoomListOpen200Rows(benchmark::State& state) {
    if (!prepare(state)) return;
    window_bench::timeOpening(
        state, [](engine::Node* scene) { return RoomListWnd::create(scene); },
        [](RoomListWnd& w) { return w.listView() && w.listView()->rowCount() == 200; }, "the 200 rows are not listed");
}

void BM_RoomListScroll200Rows(benchmark::State& state) {
    if (!prepare(state)) return;
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    auto w = RoomListWnd::create(scene.get());
    d.frame(1.0 / 60.0);
    auto list = w->listView();
    if (!list) {
        state.SkipWithError("no list view");
        return;
    }
    const float top = list->getInnerContainerPosition().y;
    float y = 0;
    for (auto _ : state) {
        // A step of half a row a frame, back to the top at the end.
        y += 33;
        if (y > 200 * 62) y = 0;
        list->setInnerContainerPosition({0, top + y});
        d.frame(1.0 / 60.0);
    }
    state.counters["rows_built"] = static_cast<double>(list->builtRowCount());
    w->Wnd::dispose();
    window_bench::close(state);
}

// Every iteration draws a whole frame of the list scrolled by a row and a half.
void BM_RoomListScrollDrawn10000Rooms(benchmark::State& state) {
    if (!prepare(state, 10000)) return;
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    auto w = RoomListWnd::create(scene.get());
    d.frame(1.0 / 60.0);
    auto list = w->listView();
    if (!list || list->rowCount() != 10000) {
        state.SkipWithError("the 10,000 rooms are not listed");
        return;
    }
    scrollDrawn(state, *list, 93, 10000 * 62);
    w->Wnd::dispose();
    window_bench::close(state);
}

// The tournament hall's Sit&Go tab with 1,000 tables: a drawn frame while
// scrolling, within one frame budget.
void BM_TournamentHallScrollDrawn1000Tables(benchmark::State& state) {
    if (!prepare(state, 1)) return;
    Value rows = Value::array();
    for (int i = 0; i < 1000; ++i)
        rows.push_back({{"room_id", 60000 + i},
                        {"rule_id", 601},
                        {"onplay", i % 6},
                        {"sit_num", 5},
                        {"_R_Name", "Sit-N-Go 1K"},
                        {"is_playing", i % 3 == 0 ? 1 : 0},
                        {"R_Buy", "1000"},
                        {"R_Fee", "100"}});
    LobbyInfoModel::instance().lobbyInfo._roomListDic[6] = rows;
    engine::LayoutLoader::instance().preload(TurnamenListWnd::LAYOUT);
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    auto w = TurnamenListWnd::create(scene.get());
    w->changeToSitAndGo();
    d.frame(1.0 / 60.0);
    auto list = w->sitList();
    if (list->rowCount() != 1000) {
        state.SkipWithError("the 1,000 tables are not listed");
        return;
    }
    scrollDrawn(state, *list, 93, 1000 * 66);
    w->Wnd::dispose();
    window_bench::close(state);
}

}  // namespace

BENCHMARK(BM_TournamentHallScrollDrawn1000Tables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomListScrollDrawn10000Rooms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomListOpen200Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomListScroll200Rows)->Unit(benchmark::kMillisecond);
