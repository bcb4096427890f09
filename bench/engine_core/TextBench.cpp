// Text laid out and drawn: a 130-byte broadcast in Latin, Chinese, emoji and
// Arabic on one line, and a 20-line mail body wrapped to its box. "new" lays
// out and rasterises a text never seen before (each iteration's differs by a
// digit, so no cache helps); "frame" draws a label already laid out, as every
// later frame does.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/TextLayout.h"

using namespace engine;

namespace {

// 130 bytes: Latin, Chinese, two emoji, Arabic and an amount.
std::string broadcast(int n) {
    std::string s = "Halo semua " + std::to_string(n % 10) +
                    "! \u4f60\u597d\u670b\u53cb \U0001F389 \u0645\u0631\u062d\u0628\u0627 "
                    "\u0628\u0627\u0644\u062c\u0645\u064a\u0639 Rp 1.000.000 menang \U0001F600";
    while (s.size() < 130) s += ' ';
    return s;
}

std::string mailBody(int n) {
    std::string s;
    for (int i = 0; i < 20; ++i) {
        s += "Baris " + std::to_string(i + n % 7) +
             ": hadiah harian untuk pemain setia sudah dikirim ke kotak surat, klaim sebelum tanggal berakhir.";
        if (i + 1 < 20) s += '\n';
    }
    return s;
}

bool headless() {
    resetRuntime(true);
    return director().initHeadless(1280, 720);
}

void layOutAndRasterise(benchmark::State& state, std::string (*make)(int), text::Box box) {
    if (!headless()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    int n = 0;
    size_t lines = 0;
    for (auto _ : state) {
        auto laid = text::layout(make(n++), "Arial", 24, box);
        SDL_Surface* s = text::render(*laid, 0);
        lines = laid->lines.size();
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
    state.counters["lines"] = static_cast<double>(lines);
    director().shutdown();
}

void drawFrames(benchmark::State& state, const std::string& textToDraw, float w, float h) {
    if (!headless()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    auto scene = Node::create<Scene>();
    auto l = Node::create<Label>(textToDraw, "Arial", 24);
    if (w > 0) l->setDimensions(w, h);
    l->setPosition(640, 360);
    scene->addChild(l);
    director().runWithScene(scene);
    director().renderer().setDamageTracking(false);
    for (int i = 0; i < 3; ++i) director().frame(1.0 / 60);
    for (auto _ : state) {
        markDirty();
        director().frame(1.0 / 60);
    }
    state.counters["lines"] = l->lineCount();
    director().shutdown();
}
}  // namespace

static void BM_TextBroadcast130New(benchmark::State& state) { layOutAndRasterise(state, broadcast, {}); }
BENCHMARK(BM_TextBroadcast130New)->Unit(benchmark::kMicrosecond);

static void BM_TextBroadcast130Wrapped(benchmark::State& state) {
    layOutAndRasterise(state, broadcast, {600, 0, true});
}
BENCHMARK(BM_TextBroadcast130Wrapped)->Unit(benchmark::kMicrosecond);

static void BM_TextMail20LinesNew(benchmark::State& state) { layOutAndRasterise(state, mailBody, {560, 0, true}); }
BENCHMARK(BM_TextMail20LinesNew)->Unit(benchmark::kMicrosecond);

static void BM_TextBroadcast130Frame(benchmark::State& state) { drawFrames(state, broadcast(0), 0, 0); }
BENCHMARK(BM_TextBroadcast130Frame)->Unit(benchmark::kMicrosecond);

static void BM_TextMail20LinesFrame(benchmark::State& state) { drawFrames(state, mailBody(0), 560, 0); }
BENCHMARK(BM_TextMail20LinesFrame)->Unit(benchmark::kMicrosecond);
