#pragma once
// The one base of the game's windows, layers and overlays. A window is built
// from its params (parent, scale, modality, layout, close callback): open()
// loads its layout, registers its WndManager key and adds it to its parent;
// dispose() runs the close callback once, stops its timers and actions,
// removes it and clears its key (only while the key still names it). Cleanup
// together with its parent or scene clears the key the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app/WndManager.h"
#include "app/utils/StringTools.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Widgets.h"

struct WndParams {
    // Added to it on open; none: the caller adds the window.
    engine::Node* parent = nullptr;
    int zOrder = 0;
    float scale = 1;
    // A modal window covers the screen and swallows every touch beneath it.
    bool modal = false;
    // Loaded on open and kept as layout(); empty: no layout.
    std::string layout;
    // Runs once when the window is disposed.
    std::function<void()> onClose;
};

class Wnd : public engine::Node {
public:
    explicit Wnd(std::string key = {}, WndParams params = {}) : key_(std::move(key)), wndParams_(std::move(params)) {}
    ~Wnd() override;

    const std::string& wndKey() const { return key_; }
    const WndParams& wndParams() const { return wndParams_; }
    engine::WidgetPtr layout() const { return layout_; }
    // The text of the text node `name`, or a button's title; "" when absent.
    std::string textOf(std::string_view name) const;
    // Writes `text` as it stands (a value: an amount, a name) into the text or
    // button node `name`; a missing node is logged and marks the window broken.
    void setText(std::string_view name, const std::string& text);
    // Writes the text of `langKey` (a LangConst value) in the area's language
    // into the text or button node `name`; an unknown key or a missing node is
    // logged and marks the window broken.
    void setKeyText(std::string_view name, std::string_view langKey, const StrArgs& args = {});

    // Binds the node `name` of the window's tree as a T, once, when the window
    // opens. A node the tree lacks, or of another kind, is logged and marks the
    // window broken; a detached stand-in is returned, so members bound with it
    // are never null.
    template <typename T = engine::Node>
    std::shared_ptr<T> need(std::string_view name) {
        return need<T>(*this, name);
    }
    // The same within `in`, for names a layout repeats in each of its items.
    template <typename T = engine::Node>
    std::shared_ptr<T> need(const engine::Node& in, std::string_view name) {
        if (auto n = in.findAs<T>(name)) return n;
        markBroken(std::string(in.findByName(name) ? "node of another kind: " : "missing node: ") + std::string(name));
        auto standIn = std::make_shared<T>();
        standIn->setName(std::string(name));
        return standIn;
    }
    // Runs `fn` on each click of `button` (or any widget) while the window lives.
    void onClick(const engine::WidgetPtr& button, std::function<void()> fn);
    template <typename W>
    void onClick(const engine::WidgetPtr& button, void (W::*fn)()) {
        W* self = static_cast<W*>(this);
        onClick(button, [self, fn] { (self->*fn)(); });
    }

    // Requests this window's controls started, pending until their reply or
    // loss (app/event/RequestLoss.h). beginRequest marks `route` pending and
    // returns true, or returns false while one of the route is still out: the
    // press sends nothing. The route's reply or loss clears the mark;
    // endRequest clears it early (a reply that comes another way).
    bool beginRequest(std::string_view route);
    void endRequest(std::string_view route);
    bool requestPending(std::string_view route) const;
    bool anyRequestPending() const { return !pending_.empty(); }
    // The windows with `route` pending, and clearing their marks.
    static std::vector<std::shared_ptr<Wnd>> waitingOn(std::string_view route);
    static void settle(std::string_view route);

    // True once a node or text the window needs was missing; why() says what.
    bool broken() const { return !problems_.empty(); }
    const std::vector<std::string>& problems() const { return problems_; }
    void markBroken(std::string why);

    // Stores this window under its key (no-op for a window without a key).
    void registerKey();
    // Layout, modality, scale, key, then the parent (makeWnd calls it).
    void open();
    // Adds the window to `parent` when one is given and it has none yet: for
    // windows whose parent is known only after they are built.
    void attachTo(engine::Node* parent, int zOrder = 0);
    // Stops timers and actions, removes the window and clears its key.
    virtual void dispose();
    void onCleanup() override;
    bool isModal() const { return wndParams_.modal; }

    // Dims the whole screen under the window's content: a black layer "dim" at
    // `alpha` of 255, below every other child. The usual shade keeps a busy
    // screen (or a window under this one) clearly behind.
    static constexpr uint8_t kDimAlpha = 150;
    void addDim(uint8_t alpha = kDimAlpha);
    // While this window is on screen, the close buttons of the windows drawn
    // under it (beside it, or holding it) are hidden, so that one close
    // button shows per window the player can reach; they come back when it
    // leaves. For windows that take every touch while they are open.
    void coverWindowsBelow() { coversBelow_ = true; }
    void onEnter() override;
    void onExit() override;

    // A one-shot timer that ends with the window however it goes.
    engine::TimerId scheduleWndTimer(double seconds, std::function<void()> fn);
    size_t wndTimerCount() const { return timers_.size(); }

    // Open and close animations of every window: a short pop from 0.8 of its
    // scale; the close shrinks it and then runs `done`.
    static constexpr double kAnimSeconds = 0.15;
    static void playOpen(engine::Node& node);
    static void playClose(engine::Node& node, std::function<void()> done);

protected:
    // Called by open() after the layout is loaded: subclasses fill it in.
    virtual void onOpen() {}

private:
    // Writes a text or button node; false when there is neither.
    bool writeText(std::string_view name, const std::string& text);
    void stopTimers();
    void runOnClose();
    void dropPending();

    std::string key_;
    WndParams wndParams_;
    engine::WidgetPtr layout_;
    std::vector<engine::TimerId> timers_;
    std::vector<std::string> problems_;
    std::vector<std::string> pending_;
    bool opened_ = false;
    bool coversBelow_ = false;
    // The close buttons this window hid while it is on screen.
    std::vector<std::weak_ptr<engine::Node>> coveredCloses_;
};

// Builds a window, opens it (layout, key, parent) and returns it, as the game
// expects of a window's constructor.
template <typename T, typename... A>
std::shared_ptr<T> makeWnd(A&&... args) {
    auto w = std::make_shared<T>(std::forward<A>(args)...);
    w->open();
    return w;
}
