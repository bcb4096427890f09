// One frame of a busy scene, one of a modal dim, and one frame of many timers and actions.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {
std::string writeImage(const std::string& name, int w, int h, uint32_t rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255));
    std::string p = (std::filesystem::temp_directory_path() / name).string();
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
    return p;
}
}  // namespace

// 500 sprites (moving, so every frame redraws; one in ten rotated) and 100 labels,
// headless at 1280x720: timers and actions of the frame plus the full redraw.
static void BM_Frame500Sprites100Labels(benchmark::State& state) {
    resetRuntime(true);
    Director& d = director();
    if (!d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless renderer");
        return;
    }
    // Whole frames: the figure is a full redraw, not only the changed regions.
    d.renderer().setDamageTracking(false);
    // Chip- and card-sized images: one opaque, two with translucent pixels.
    std::vector<std::string> imgs = {writeImage("bench_a.png", 32, 32, 0xff8040ff),
                                     writeImage("bench_b.png", 40, 24, 0x40c0ffc0),
                                     writeImage("bench_c.png", 24, 40, 0xffffff80)};
    auto scene = Node::create<Scene>();
    scene->addChild(Node::create<LayerColor>(Color4B{10, 80, 40, 255}));
    for (int i = 0; i < 500; ++i) {
        auto s = Node::create<Sprite>(imgs[i % imgs.size()]);
        s->setPosition(static_cast<float>((i * 37) % 1240 + 20), static_cast<float>((i * 53) % 680 + 20));
        if (i % 10 == 0) s->setRotation(static_cast<float>(i % 90));
        s->runAction(repeatForever(seq(moveBy(0.5, {10, 0}), moveBy(0.5, {-10, 0}))));
        scene->addChild(s);
    }
    for (int i = 0; i < 100; ++i) {
        auto l = Node::create<Label>("Chips " + std::to_string(i * 1000), "Arial", 20);
        l->setPosition(static_cast<float>((i * 97) % 1200 + 40), static_cast<float>((i * 61) % 660 + 30));
        scene->addChild(l);
    }
    d.runWithScene(scene);
    d.frame(1.0 / 60);  // textures and label surfaces made once
    for (auto _ : state) {
        markDirty();  // every iteration draws the whole frame
        d.renderer().invalidateFrame();
        d.frame(1.0 / 60);
    }
    state.counters["draw_calls"] = static_cast<double>(d.renderer().drawCalls());
    d.shutdown();
}
BENCHMARK(BM_Frame500Sprites100Labels)->Unit(benchmark::kMillisecond);

// One frame of the virtual clock per iteration over 1,000 running nodes, each
// given its timers and actions by `load`; `fired` counts what they call back.
template <class Load>
static void frameOverThousandNodes(benchmark::State& state, Load load) {
    resetRuntime(true);
    auto root = Node::create();
    root->enterTree();
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        auto n = Node::create();
        root->addChild(n);
        load(*n, fired);
    }
    for (auto _ : state) scheduler().advance(1.0 / 60);
    benchmark::DoNotOptimize(fired);
    root->exitTree();
    root->cleanup();
}

// 5,000 node timers and 5,000 timed actions (moves, fades, scales) on 1,000
// running nodes: one frame.
static void BM_NodeTimersAndActions10k(benchmark::State& state) {
    frameOverThousandNodes(state, [](Node& n, long& fired) {
        for (int k = 0; k < 5; ++k) n.schedule([&fired](double) { ++fired; }, 0.05 * (k + 1));
        n.runAction(moveBy(1e6, {1e6f, 0}));
        n.runAction(fadeTo(1e6, 0));
        n.runAction(scaleTo(1e6, 2));
        n.runAction(rotateBy(1e6, 1e6f));
        n.runAction(tintTo(1e6, {0, 0, 0}));
    });
}
BENCHMARK(BM_NodeTimersAndActions10k)->Unit(benchmark::kMicrosecond);

// 10,000 composed actions (repeat forever of a move and a callback) on 1,000
// running nodes: one frame.
static void BM_ComposedActions10k(benchmark::State& state) {
    frameOverThousandNodes(state, [](Node& n, long& fired) {
        for (int k = 0; k < 10; ++k)
            n.runAction(repeatForever(seq(moveBy(0.3 + 0.1 * k, {1, 0}), callFunc([&fired] { ++fired; }))));
    });
}
BENCHMARK(BM_ComposedActions10k)->Unit(benchmark::kMicrosecond);

// 10,000 global repeating timers with spread intervals: one frame (about 300 fire).
static void BM_GlobalTimers10k(benchmark::State& state) {
    resetRuntime(true);
    long fired = 0;
    for (int i = 0; i < 10000; ++i) scheduler().scheduleRepeat(0.1 + (i % 90) * 0.01, [&fired] { ++fired; });
    for (auto _ : state) scheduler().advance(1.0 / 60);
    benchmark::DoNotOptimize(fired);
    scheduler().cancelAll();
}
BENCHMARK(BM_GlobalTimers10k)->Unit(benchmark::kMicrosecond);

// The dim a modal window lays over the whole screen: a translucent black fill
// of 1280x720 over an opaque background, the whole frame drawn each iteration.
// Beside it in the same run: dim_ms, the frame less the same frame without the
// dim, and sdl_dim_ms, SDL's own software renderer blending the same fill.
static void BM_FrameModalDim(benchmark::State& state) {
    resetRuntime(true);
    Director& d = director();
    if (!d.initHeadless(1280, 720)) {
        state.SkipWithError("no headless renderer");
        return;
    }
    auto scene = Node::create<Scene>();
    auto bg = Node::create<Sprite>(writeImage("bench_dim_bg.png", 1280, 720, 0x3c6e46ff));
    bg->setAnchorPoint({0, 0});
    scene->addChild(bg);
    auto dim = Node::create<LayerColor>(Color4B{0, 0, 0, 160}, 1280.f, 720.f);
    scene->addChild(dim);
    d.runWithScene(scene);
    d.frame(1.0 / 60);
    SDL_Surface* bare = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(bare);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 160);
    using Clock = std::chrono::steady_clock;
    auto whole = [&] {
        const auto t0 = Clock::now();
        markDirty();
        d.renderer().invalidateFrame();
        d.frame(1.0 / 60);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double with = 0, without = 0, bareFill = 0;
    for (auto _ : state) {
        dim->setVisible(true);
        const double t = whole();
        with += t;
        state.SetIterationTime(t);
        dim->setVisible(false);
        without += whole();
        const auto t0 = Clock::now();
        SDL_RenderFillRect(sdl, nullptr);
        bareFill += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["dim_ms"] = (with - without) / n * 1e3;
    state.counters["sdl_dim_ms"] = bareFill / n * 1e3;
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(bare);
    d.replaceScene(Node::create<Scene>());
    d.frame(1.0 / 60);
}
BENCHMARK(BM_FrameModalDim)->Unit(benchmark::kMillisecond)->UseManualTime();
