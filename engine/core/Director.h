#pragma once
// The director: window or off-screen target, the running scene, the frame loop,
// design size (1280 wide, height by aspect), mouse as single touch, Escape as
// the back key, screenshots.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Label.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class ScriptDriver;
using BackKeyId = uint64_t;

class Director {
public:
    static constexpr float kDesignWidth = 1280;
    static constexpr float kFrameInterval = 1.0f / 60.0f;

    Director();
    ~Director();

    // Opens the window (or the headless target); false with a log line on failure.
    bool init(const AppOptions& opts);
    // Headless init for tests: dummy video driver, w x h off-screen pixels.
    bool initHeadless(int w = 1280, int h = 720);
    void shutdown();
    bool isInitialized() const { return renderer_.ok(); }
    bool isHeadless() const { return headless_; }
    const AppOptions& options() const { return opts_; }

    // ---- scenes ----
    void runWithScene(std::shared_ptr<Scene> scene) { replaceScene(std::move(scene)); }
    // The new scene is already built by the caller; the old one exits and is
    // cleaned up with all its children, then the new one enters.
    void replaceScene(std::shared_ptr<Scene> scene);
    std::shared_ptr<Scene> getRunningScene() const { return running_; }

    // ---- geometry ----
    Size getWinSize() const { return {designW_, designH_}; }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    float getScaleFactor() const { return renderer_.scaleFactor(); }
    // Window pixels changed (window event or test): the design height follows.
    void resize(int pixelW, int pixelH);
    void addResizeListener(std::function<void(Size)> fn) { resizeListeners_.push_back(std::move(fn)); }
    Vec2 pixelToDesign(int px, int py) const;

    // ---- frame loop ----
    // Runs until quit, window close or the frame limit (none when frames is 0);
    // returns the exit code.
    int mainLoop();
    // One frame: input, timers and actions, and drawing when something changed.
    void frame(double dt);
    // Draws the running scene now (and shows it on a window).
    void render();
    // Draws without presenting (the frame stays readable for a screenshot).
    void drawScene();
    void processEvents();
    void handleEvent(const SDL_Event& e);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    uint64_t frameCount() const { return frames_; }
    bool screenshot(const std::string& path);
    Renderer& renderer() { return renderer_; }

    // ---- input ----
    void touchBegan(Vec2 design);
    void touchMoved(Vec2 design);
    void touchEnded(Vec2 design);
    void touchCancelled();
    // The back key: every listener whose node is running (or that has no node)
    // runs, topmost node first, then listeners without a node, newest first.
    BackKeyId addBackKeyListener(std::function<void()> fn, Node* node = nullptr);
    void removeBackKeyListener(BackKeyId id);
    void removeBackKeyListenersFor(const Node* node);
    void pressBack();
    // Inside a back-key listener: the listeners after it do not run.
    void stopBackPropagation() { backStopped_ = true; }
    // The node receiving typed text (a text field), or none.
    void setTextFocus(const NodePtr& node);
    NodePtr getTextFocus() const { return focus_.lock(); }
    void typeText(std::string_view text);
    void deleteBackward();

    void setScript(std::shared_ptr<ScriptDriver> s) { script_ = std::move(s); }
    // Work outside the scene that is only polled (a request on the wire): while it
    // answers true the loop runs every frame; otherwise an idle screen sleeps
    // until the next event or timer.
    void setOutsideWork(std::function<bool()> busy) { outsideWork_ = std::move(busy); }
    // Seconds the loop may sleep after a frame before the next is needed (0: none).
    double idleTime();
    SDL_Window* window() const { return window_; }
    // The cost of the last frame in milliseconds: all of it, the timers and
    // actions, the drawing and the showing; whether it was drawn and shown.
    struct FrameCost {
        double total = 0, update = 0, draw = 0, present = 0;
        bool drawn = false, shown = false;
    };
    const FrameCost& lastFrameCost() const { return cost_; }
    void setWindowTitle(std::string t);

    // ---- debug overlays ----
    // The frame-rate label drawn over the scene (debug_fps), or null.
    Label* fpsOverlay() const { return fps_.label.get(); }
    // Resident memory of the process in bytes (0 when unknown).
    static uint64_t memoryInUse();

private:
    struct BackListener {
        BackKeyId id;
        Node* node;
        std::function<void()> fn;
    };
    void releaseRetired();
    void startOverlays();
    void stopOverlays();
    void updateFps();
    void traceFrame();

    AppOptions opts_;
    bool headless_ = false;
    bool sdlUp_ = false;
    SDL_Window* window_ = nullptr;
    Renderer renderer_;
    float designW_ = kDesignWidth, designH_ = 720;
    std::shared_ptr<Scene> running_;
    std::vector<std::shared_ptr<Scene>> retired_;
    std::vector<std::function<void(Size)>> resizeListeners_;
    std::vector<BackListener> back_;
    BackKeyId nextBack_ = 1;
    std::weak_ptr<Node> focus_;
    std::shared_ptr<ScriptDriver> script_;
    bool quit_ = false;
    bool backStopped_ = false;
    int winW_ = 1280, winH_ = 720;  // window size in screen coordinates (mouse events)
    std::string title_ = "Texas Hold'em Poker";
    bool mouseDown_ = false;
    bool needsDraw_ = true;
    bool waitable_ = false;  // the video driver blocks in SDL's wait for events
    bool noInput_ = false;   // a window on the off-screen driver: no events to wait for
    uint64_t frames_ = 0;
    struct FpsOverlay {
        std::shared_ptr<Label> label;
        double since = 0;  // scheduler time of the last reading
        int frames = 0;    // frames since then
    } fps_;
    std::function<bool()> outsideWork_;
    FrameCost cost_;
    std::FILE* trace_ = nullptr;
    TimerId memTimer_ = 0;
    Scheduler* memScheduler_ = nullptr;  // the scheduler memTimer_ belongs to
};

// The process-wide director.
Director& director();

}  // namespace engine
