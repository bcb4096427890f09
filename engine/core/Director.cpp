/*
 * Brings up SDL, the renderer and the running scene, and drives them frame by frame. mainLoop
 * calls frame, which handles queued events, pumps the script, advances the scheduler, releases
 * replaced scenes and draws only if something changed; between frames it sleeps for as long as
 * idleTime allows. SDL events become touches, back presses, text edits or resizes, with mouse
 * positions turned into design units first. Nothing is drawn before init has succeeded. Handlers
 * steer the loop through two shared flags, quit_ and needsDraw_.
 */
#include "engine/core/Director.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include <unistd.h>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/ImagePreload.h"
#include "engine/core/ScriptDriver.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

namespace engine {

Director& director() {
    // Never destroyed: nodes released during exit still reach it; main shuts it down.
    static Director* d = new Director;
    return *d;
}

Director::Director() = default;
Director::~Director() { shutdown(); }

bool Director::initHeadless(int w, int h) {
    AppOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    return init(o);
}

bool Director::init(const AppOptions& opts) {
    // A repeated init starts from released resources. This also drops the script and the text
    // focus, so setScript has to come after init; the title and the back and resize listeners
    // stay.
    shutdown();
    opts_ = opts;
    headless_ = opts.headless;
    waitable_ = noInput_ = false;
    quit_ = false;
    frames_ = 0;
    if (opts.debug) setDebugLevel(*opts.debug);
    // SDL chooses its video driver while the subsystem starts, so the hint has to be set before
    // that call.
    if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("SDL init failed: ", SDL_GetError(), headless_ ? "" : " (without a display, run with --headless)");
        return false;
    }
    // Set at once, so that shutdown gives the subsystems back whichever later step fails.
    sdlUp_ = true;
    if (!headless_) {
        // With no display SDL falls back to a driver that draws nowhere: the window
        // would run unseen for ever.
        const char* drv = SDL_GetCurrentVideoDriver();
        std::string_view name = drv ? drv : "";
        const bool hidden = name == "offscreen" && opts.hiddenWindowOk;
        // Drivers that block in a wait for events; SDL polls the others every millisecond.
        waitable_ = name == "x11" || name == "wayland";
        // No event can end a wait on a hidden window, so mainLoop may sleep through the whole idle
        // time in one go.
        noInput_ = hidden;
        if (!hidden && (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev")) {
            log("error: no display to open the window on (SDL video driver \"", name,
                "\"; is DISPLAY or WAYLAND_DISPLAY set?); run with --headless to draw off-screen");
            shutdown();
            return false;
        }
    }
    int w = std::max(1, opts.width), h = std::max(1, opts.height);
    if (headless_) {
        if (!renderer_.initHeadless(w, h)) return false;
        renderer_.setDamageTracking(opts.damageRedraw);
        winW_ = w;
        winH_ = h;
    } else {
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log("window failed: ", SDL_GetError(), " (without a display, run with --headless)");
            return false;
        }
        // Any other text, the empty one included, leaves the choice on Auto.
        const RenderBackend want = opts.renderer == "software"      ? RenderBackend::Software
                                   : opts.renderer == "accelerated" ? RenderBackend::Accelerated
                                                                    : RenderBackend::Auto;
        if (!renderer_.initWindow(window_, want)) return false;
        renderer_.setDamageTracking(opts.damageRedraw);
        debugLog(1, "window drawn by the ", renderer_.backendName(), " renderer");
        SDL_GetWindowSize(window_, &winW_, &winH_);
    }
    // A trace file that can't be opened is only logged: trace_ stays null and the run goes on
    // without it.
    if (!opts.frameTrace.empty()) {
        trace_ = std::fopen(opts.frameTrace.c_str(), "w");
        if (!trace_) log("frame trace not written: ", opts.frameTrace);
    }
    setActiveRenderer(&renderer_);
    resize(w, h);
    ensureFrameDriver();
    startOverlays();
    needsDraw_ = true;
    return true;
}

void Director::startOverlays() {
    if (opts_.debugFps) {
        fps_.label = std::make_shared<Label>("FPS --", "Arial", 20);
        fps_.label->setAnchorPoint({0, 0});
        fps_.label->setPosition(8, 8);
        fps_.label->setTextColor({0, 255, 0, 255});
        fps_.since = scheduler().now();
        fps_.frames = 0;
    }
    if (opts_.debugMem) {
        memScheduler_ = &scheduler();
        // Every ten seconds; 52428800 bytes are logged as "50.0 MB", and a reading of 0 as
        // "unknown" without a unit.
        memTimer_ = scheduler().scheduleRepeat(10.0, [] {
            uint64_t b = memoryInUse();
            char mb[32];
            std::snprintf(mb, sizeof mb, "%.1f", double(b) / (1024.0 * 1024.0));
            log("memory in use: ", b ? mb : "unknown", b ? " MB" : "");
        });
    }
}

void Director::stopOverlays() {
    fps_ = {};
    // A test may have replaced the runtime: the id then means nothing there.
    if (memTimer_ && memScheduler_ == &scheduler()) scheduler().cancel(memTimer_);
    memTimer_ = 0;
    memScheduler_ = nullptr;
}

// Averages over at least half a second: 30 frames in 0.5 s read "FPS 60.0". It counts calls of
// frame, drawn or not. frame calls it before its redraw check, so a new reading is shown in the
// same frame.
void Director::updateFps() {
    if (!fps_.label) return;
    ++fps_.frames;
    double now = scheduler().now(), span = now - fps_.since;
    if (span < 0.5) return;
    char t[32];
    std::snprintf(t, sizeof t, "FPS %.1f", fps_.frames / span);
    fps_.label->setString(t);
    fps_.since = now;
    fps_.frames = 0;
    needsDraw_ = true;
}

uint64_t Director::memoryInUse() {
    // Resident pages, second field of /proc/self/statm.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    long page = sysconf(_SC_PAGESIZE);
    // The field counts pages, not bytes: 12800 pages of 4096 bytes give 52428800. If fewer than
    // two numbers were read the result is 0, unknown.
    return n == 2 && page > 0 ? resident * static_cast<uint64_t>(page) : 0;
}

// Can be called again at any time, since each resource is tested or reset. The order matters: the
// scene leaves while renderer, window and SDL still exist for its exit code, the renderer goes
// before the window it draws on, and the SDL subsystems go after both.
void Director::shutdown() {
    stopOverlays();
    if (running_) {
        running_->exitTree();
        running_->cleanup();
        running_.reset();
    }
    retired_.clear();
    touchDispatcher().removeAll();
    // Another renderer may have become the active one since init; that one is left in place.
    if (activeRenderer() == &renderer_) setActiveRenderer(nullptr);
    renderer_.shutdown();
    // Pixels decoded ahead belong to the screens of this run; the worker is joined.
    image::Preloader::instance().stop();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (trace_) std::fclose(trace_);
    trace_ = nullptr;
    cost_ = {};
    // SDL counts the starts of a subsystem, so a quit without its own init would take away someone
    // else's.
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    sdlUp_ = false;
    script_.reset();
    focus_.reset();
}

void Director::setWindowTitle(std::string t) {
    title_ = std::move(t);
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

// ---- scenes ----

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    // Null is ignored, and so is the scene that already runs: it is not left and entered again.
    if (!scene || scene == running_) return;
    Node* oldRoot = running_.get();
    // The touch in progress is cancelled while the old tree is still whole and still the running
    // one.
    touchDispatcher().cancelCurrent(oldRoot);
    std::shared_ptr<Scene> old = std::move(running_);
    // From here getRunningScene returns the new scene, also for exit handlers of the old one. Its
    // size is set before it enters, so enter code can lay out by it.
    running_ = scene;
    scene->setContentSize(getWinSize());
    if (old) {
        // The old scene goes with all its children; it is released after this frame
        // so a handler of the old scene that switched scenes can finish.
        old->exitTree();
        old->cleanup();
        old->removeAllChildren(false);
        retired_.push_back(old);
    }
    // A field that left with the old scene loses the focus. This comes before the new scene
    // enters, so a field focused by its enter code keeps it.
    if (auto f = focus_.lock(); f && !f->isRunning()) setTextFocus(nullptr);
    guarded("scene enter", [&] { scene->enterTree(); });
    renderer_.invalidateFrame();
    needsDraw_ = true;
    markDirty();
}

void Director::releaseRetired() { retired_.clear(); }

// ---- geometry ----

void Director::resize(int pw, int ph) {
    // A width of 0 would divide by zero in the design height below.
    pw = std::max(1, pw);
    ph = std::max(1, ph);
    designW_ = kDesignWidth;
    // The width is fixed and the height follows the aspect: 1920x1080 gives 1280x720, 1600x1200
    // gives 1280x960.
    designH_ = kDesignWidth * ph / pw;
    int outW = pw, outH = ph;
    if (headless_) {
        if (renderer_.ok() && (renderer_.pixelWidth() != pw || renderer_.pixelHeight() != ph))
            renderer_.resizeHeadless(pw, ph);
        winW_ = pw;
        winH_ = ph;
    } else if (renderer_.ok()) {
        renderer_.resizeWindow(outW, outH);
        if (window_) SDL_GetWindowSize(window_, &winW_, &winH_);
    }
    renderer_.setViewport(outW, outH, designW_, designH_);
    // The scene gets its new size before the listeners run, so they can measure it; they are
    // called in the order they were added.
    if (running_) running_->setContentSize(getWinSize());
    for (auto& fn : resizeListeners_) guarded("resize", [&] { fn(getWinSize()); });
    needsDraw_ = true;
    markDirty();
}

// Mouse positions count from the top left, design units from the bottom left, so y is flipped. One
// factor serves both axes because the design height follows the aspect. In a 1920x1080 window k is
// 2/3 and (960, 270) becomes (640, 540).
Vec2 Director::pixelToDesign(int px, int py) const {
    float k = winW_ > 0 ? designW_ / winW_ : 1;
    return {px * k, designH_ - py * k};
}

// ---- frames ----

void Director::drawScene() {
    if (!renderer_.ok()) return;
    renderer_.beginDamageFrame({0, 0, 0, 255});
    if (running_) running_->visit(renderer_, Affine::identity(), 255);
    // The label is not part of the scene; visited last, it lies on top and survives a change of
    // scene.
    if (fps_.label) fps_.label->visit(renderer_, Affine::identity(), 255);
    renderer_.endDamageFrame();
}

void Director::render() {
    drawScene();
    renderer_.present();
}

bool Director::screenshot(const std::string& path) {
    if (!renderer_.ok()) return false;
    renderer_.invalidateFrame();
    drawScene();
    // Saved before present, since the contents of a back buffer are not defined once it has been
    // shown.
    bool ok = renderer_.savePNG(path);
    renderer_.present();
    return ok;
}

void Director::frame(double dt) {
    const uint64_t t0 = SDL_GetPerformanceCounter();
    // Input comes first, so its effects reach the timers and the drawing of this same frame.
    processEvents();
    if (script_) {
        auto s = script_;  // a step may replace the script
        guarded("script", [&] { s->pump(); });
    }
    ensureFrameDriver();
    Runtime& rt = runtime();
    // dt counts only under a virtual clock, which moves by exactly that much; otherwise the
    // scheduler ticks by itself and dt is unused.
    if (rt.virtualClock) rt.scheduler->advance(dt, dt);
    else rt.scheduler->tick();
    // Events, script and timers of this frame have returned by now, so a handler that replaced its
    // own scene is finished.
    releaseRetired();
    updateFps();
    const uint64_t t1 = SDL_GetPerformanceCounter();
    uint64_t t2 = t1, t3 = t1;
    cost_.drawn = cost_.shown = false;
    // takeDirty stands first so that it is called in every frame; behind needsDraw_ the short
    // circuit would skip it.
    if (takeDirty() || needsDraw_) {
        // Cleared before drawing, so a redraw asked for while drawing is kept for the next frame.
        needsDraw_ = false;
        drawScene();
        t2 = SDL_GetPerformanceCounter();
        cost_.shown = renderer_.present();
        t3 = SDL_GetPerformanceCounter();
        cost_.drawn = true;
    }
    const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    // Without a drawing t2 and t3 still equal t1, so draw and present come out as 0.
    cost_.update = double(t1 - t0) * ms;
    cost_.draw = double(t2 - t1) * ms;
    cost_.present = double(t3 - t2) * ms;
    cost_.total = double(t3 - t0) * ms;
    if (trace_) traceFrame();
    // Counted after the trace line, so the trace numbers its frames from 0.
    ++frames_;
    if (opts_.frames > 0 && frames_ >= static_cast<uint64_t>(opts_.frames)) quit_ = true;
}

void Director::traceFrame() {
    std::fprintf(trace_,
                 "frame %llu t=%.4f ms=%.3f update=%.3f draw=%.3f present=%.3f redrawn=%lld drawn=%d shown=%d\n",
                 static_cast<unsigned long long>(frames_), scheduler().now(), cost_.total, cost_.update, cost_.draw,
                 cost_.present, static_cast<long long>(cost_.drawn ? renderer_.lastRedrawnPixels() : 0),
                 int(cost_.drawn), int(cost_.shown));
    // Flushed per frame, so the lines so far are in the file even if the process is killed.
    std::fflush(trace_);
}

double Director::idleTime() {
    // Steps every frame: actions and node timers, scripts, polled outside work.
    if (needsDraw_ || frameNodeCount() > 0 || script_ || (outsideWork_ && outsideWork_())) return 0;
    // The label needs steady frames to count, and a virtual clock moves only when a frame runs.
    if (fps_.label || runtime().virtualClock) return 0;
    return scheduler().secondsToNextTimer();
}

int Director::mainLoop() {
    if (!renderer_.ok()) return 1;
    const bool virt = runtime().virtualClock != nullptr;
    uint64_t nextTick = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t interval = static_cast<uint64_t>(freq * kFrameInterval);
    while (!quit_) {
        frame(kFrameInterval);
        if (quit_ || virt) continue;
        // Added to the planned time, not to the current one, so small delays don't pile up. Under
        // a virtual clock the loop never gets here and runs without pause.
        nextTick += interval;
        // Nothing steps by frames: sleep until an event or the next timer (a
        // socket's poll is one), however long, instead of waking each frame.
        // A frame limit counts frames, so it keeps them coming.
        if (double idle = opts_.frames > 0 ? 0 : idleTime(); idle > kFrameInterval) {
            // The cap of an hour, 3600000 ms, keeps the value well within an int.
            const int ms = static_cast<int>(std::min(idle, 3600.0) * 1000.0);
            if (waitable_) SDL_WaitEventTimeout(nullptr, ms);  // the event stays queued for the frame
            else SDL_Delay(static_cast<Uint32>(headless_ || noInput_ ? ms : std::min(ms, 16)));
            scheduler().resumeAfterIdle(kFrameInterval);
            // The sleep was intended and is not lag to catch up on, so the plan starts again from
            // now.
            nextTick = SDL_GetPerformanceCounter();
            continue;
        }
        // Sleep until the next frame; input that arrives meanwhile is handled at once.
        for (;;) {
            uint64_t now = SDL_GetPerformanceCounter();
            if (now >= nextTick) {
                // Up to four intervals, about 67 ms, are caught up by frames without sleep; beyond
                // that the missed frames are dropped.
                if (now - nextTick > interval * 4) nextTick = now;  // fell far behind: do not race
                break;
            }
            // now is below nextTick here, so the unsigned difference can't wrap. Rounding up turns
            // 0.4 ms into 1 instead of a wait of 0.
            int ms = static_cast<int>(std::ceil((nextTick - now) * 1000.0 / freq));
            if (!waitable_) {
                SDL_Delay(static_cast<Uint32>(std::max(1, ms)));
                processEvents();
            } else if (SDL_WaitEventTimeout(nullptr, std::max(1, ms))) {
                processEvents();
                if (quit_) break;
            }
        }
    }
    if (!opts_.screenshot.empty()) {
        std::error_code ec;
        // file_size returns a huge value on error, not 0, so ec has to be tested as well.
        if (!screenshot(opts_.screenshot) || std::filesystem::file_size(opts_.screenshot, ec) == 0 || ec) {
            log("screenshot not written: ", opts_.screenshot);
            return 1;
        }
        debugLog(1, "screenshot written: ", opts_.screenshot);
    }
    // A failed script step fails the run.
    return script_ && script_->failed() ? 1 : 0;
}

void Director::processEvents() {
    if (!sdlUp_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void Director::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = e.window.data1, h = e.window.data2;
                // Several size events may be queued; the window's present size counts, not the one
                // this event carries.
                if (window_) SDL_GetWindowSize(window_, &w, &h);
                resize(w, h);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                renderer_.exposed();
                needsDraw_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                // The button may be released over another window, where no button-up reaches this
                // one, so the touch is cancelled instead of staying down.
                mouseDown_ = false;
                touchCancelled();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // mouseDown_ pairs each began with a single ended or cancelled; other buttons and a
            // second press are ignored.
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                touchBegan(pixelToDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) touchMoved(pixelToDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touchEnded(pixelToDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // Only backspace repeats while held; a held Escape is one back press.
            if (e.key.repeat) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) deleteBackward();
                break;
            }
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) pressBack();
            else if (e.key.keysym.sym == SDLK_BACKSPACE) deleteBackward();
            break;
        case SDL_TEXTINPUT: typeText(e.text.text); break;
        default: break;
    }
}

// ---- input ----

void Director::touchBegan(Vec2 p) {
    // A press anywhere outside the field being edited ends its editing first (as a
    // tap outside closes a phone's keyboard), so the field's leave handling has run
    // before the pressed button acts.
    if (NodePtr f = focus_.lock(); f && !f->hitTest(p)) setTextFocus(nullptr);
    // running_ is read only now, since the field's leave handling may have switched scenes.
    touchDispatcher().dispatch(TouchPhase::Began, p, running_.get());
}
void Director::touchMoved(Vec2 p) { touchDispatcher().dispatch(TouchPhase::Moved, p, running_.get()); }
void Director::touchEnded(Vec2 p) { touchDispatcher().dispatch(TouchPhase::Ended, p, running_.get()); }
void Director::touchCancelled() { touchDispatcher().cancelCurrent(running_.get()); }

BackKeyId Director::addBackKeyListener(std::function<void()> fn, Node* node) {
    BackKeyId id = nextBack_++;
    back_.push_back({id, node, std::move(fn)});
    return id;
}

void Director::removeBackKeyListener(BackKeyId id) {
    std::erase_if(back_, [id](const BackListener& b) { return b.id == id; });
}

// The listeners hold a plain pointer, so this has to run before a node that has some is destroyed.
void Director::removeBackKeyListenersFor(const Node* node) {
    if (!node || back_.empty()) return;
    std::erase_if(back_, [node](const BackListener& b) { return b.node == node; });
}

namespace {
// Numbers the tree from back to front: children below zero, the node itself, then the others. It
// relies on children sorted by z order. A parent with children at -1 and 0 gives the first child
// 0, the parent 1, the second child 2.
void sceneOrder(const Node* n, std::unordered_map<const Node*, int>& out, int& next) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) sceneOrder(kids[i].get(), out, next);
    out[n] = next++;
    for (; i < kids.size(); ++i) sceneOrder(kids[i].get(), out, next);
}
}  // namespace

void Director::pressBack() {
    std::unordered_map<const Node*, int> order;
    int next = 0;
    if (running_) sceneOrder(running_.get(), order, next);
    struct Item {
        int key;
        BackKeyId id;
    };
    std::vector<Item> items;
    for (auto& b : back_) {
        if (b.node) {
            auto it = order.find(b.node);
            if (it == order.end() || !b.node->isRunning()) continue;
            // Negated, so that the topmost node sorts first: nodes numbered 2 and 5 and a listener
            // without a node get the keys -2, -5 and 1 and run as 5, 2, then the one without.
            // Listeners of the same node run oldest first.
            items.push_back({-it->second, b.id});
        } else {
            items.push_back({1, b.id});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.key == 1 ? a.id > b.id : a.id < b.id;  // listeners without a node: newest first
    });
    backStopped_ = false;
    for (auto& it : items) {
        // Looked up again by id, because a listener may add or remove others and so move the
        // entries of back_.
        auto b = std::find_if(back_.begin(), back_.end(), [&](const BackListener& l) { return l.id == it.id; });
        if (b == back_.end()) continue;  // removed by an earlier listener
        if (b->node && !b->node->isRunning()) continue;
        // A copy, since a listener that removes itself would otherwise destroy the function while
        // it runs.
        auto fn = b->fn;
        if (fn) guarded("back key", fn);
        if (backStopped_) break;
    }
    backStopped_ = false;
}

void Director::setTextFocus(const NodePtr& node) {
    NodePtr prev = focus_.lock();
    if (prev == node) return;
    // Changed before the handlers run, so one that asks for the same node again returns at the
    // check above instead of recursing.
    focus_ = node;
    if (prev) guarded("text focus", [&] { prev->setInputFocus(false); });
    if (node) guarded("text focus", [&] { node->setInputFocus(true); });
    if (sdlUp_) {
        if (node) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

void Director::typeText(std::string_view text) {
    // The locked pointer keeps the field alive through insertText, even if its handler takes it
    // out of the scene. Text for a field that isn't running or takes no input is dropped.
    NodePtr f = focus_.lock();
    if (!f || !f->isRunning() || !f->acceptsTextInput()) return;
    guarded("text input", [&] { f->insertText(text); });
}

void Director::deleteBackward() {
    NodePtr f = focus_.lock();
    if (!f || !f->isRunning() || !f->acceptsTextInput()) return;
    guarded("text input", [&] { f->deleteBackward(); });
}

}  // namespace engine
