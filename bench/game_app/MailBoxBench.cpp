// The mail box with 300 mails, its layout already cached: opening it with the
// first frame drawn, and scrolling it a frame at a time (rows are reused, so a
// scrolled frame rebinds the rows in view only). Target: each within one frame
// budget (16.7 ms at 60 frames a second). A missing image fails it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/const/MessageConst.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/views/social/MailWnd.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"
#include "WindowBench.h"

namespace {

constexpr int kMails = 300;

bool setUpMailBox(benchmark::State& state) {
    if (!window_bench::open(state)) return false;
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    auto& list = lobby._msgList[MessageConst::MSG_TYPE_SYSTEM];
    list.clear();
    for (int i = 0; i < kMails; ++i) {
        MsgInfo m;
        m.mailId = 1000 + i;
        m.tableId = 1035;
        m.msgType = MessageConst::MSG_TYPE_SYSTEM;
        m.time = 1798000000 - i * 60;
        m.status = 0;
        m.label = "Pengumuman nomor " + std::to_string(i) + ": turnamen akhir pekan dimulai pukul 20.00.";
        list.push_back(std::move(m));
    }
    engine::LayoutLoader::instance().preload(MailWnd::LAYOUT);
    return true;
}

void BM_MailBoxOpen300Mails(benchmark::State& state) {
    if (!setUpMailBox(state)) return;
    window_bench::timeOpening(
        state, [](engine::Node* scene) { return MailWnd::create(scene); },
        [](const MailWnd& w) { return w.rowIds().size() == kMails; }, "the recent tab does not hold the 300 mails");
}

void BM_MailBoxScroll300Mails(benchmark::State& state) {
    if (!setUpMailBox(state)) return;
    engine::Director& d = engine::director();
    auto scene = std::make_shared<engine::Scene>();
    d.replaceScene(scene);
    auto w = MailWnd::create(scene.get());
    w->setTab(MessageConst::MSG_TYPE_SYSTEM);
    d.frame(1.0 / 60.0);
    auto list = w->list();
    const float top = list->getInnerContainerPosition().y;
    float y = 0;
    for (auto _ : state) {
        y += 52;
        if (y > kMails * 104) y = 0;
        list->setInnerContainerPosition({0, top + y});
        d.frame(1.0 / 60.0);
    }
    state.counters["rows_built"] = static_cast<double>(list->builtRowCount());
    w->Wnd::dispose();
    window_bench::close(state);
}

}  // namespace

BENCHMARK(BM_MailBoxOpen300Mails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailBoxScroll300Mails)->Unit(benchmark::kMillisecond);
