/*
 * Fits nodes to the screen, attaches touch and back-key handlers, and runs window motions. The
 * screen functions ask the director on every call, so sizes are never cached here, and the scaling
 * and slide functions build on them. Touch handlers live in listeners attached to the node, while
 * a back key goes from the director through handleBackKeyEvent, whose result decides whether it
 * travels further. Motions are queued as actions on the layer and the functions return before
 * these finish.
 */
#include "app/platform/ScreenUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/app/Boot.h"
#include "app/app/Wnd.h"
#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/Widgets.h"

using engine::Node;
using engine::NodePtr;
using engine::Size;
using engine::Vec2;

namespace screen {
float width() { return engine::director().getWinSize().width; }
float height() { return engine::director().getWinSize().height; }
float left() { return engine::director().getVisibleOrigin().x; }
float bottom() { return engine::director().getVisibleOrigin().y; }
float top() { return bottom() + height(); }
float centreX() { return left() + width() / 2; }
float centreY() { return bottom() + height() / 2; }
Vec2 centre() { return {centreX(), centreY()}; }
}  // namespace screen

// At a width of 1280 the width ratio is 1280 / 854 = 1.4988, so the height decides only on screens
// lower than about 719 units.
float getScaleH() { return std::min(screen::width() / kLayoutRefWidth, screen::height() / kLayoutRefHeight); }

namespace {
// Ratio of the screen to a content extent; a node without size keeps scale 1.
float ratio(float screenExtent, float content) { return content > 0 ? screenExtent / content : 1.0f; }
}  // namespace

// Scales each axis on its own, so proportions may change: 640x480 content on a 1280x720 screen
// gets 2 across and 1.5 up.
void screenAdapter(Node* node) {
    if (!node) return;
    Size s = node->getContentSize();
    node->setScale(ratio(screen::width(), s.width), ratio(screen::height(), s.height));
}

// The height is not checked: 640x480 content on a 1280x720 screen gets 2 and stands 960 high.
void screenAdapterW(Node* node) {
    if (!node) return;
    node->setScale(ratio(screen::width(), node->getContentSize().width));
}

void screenAdapterH(Node* node) {
    if (!node) return;
    Size s = node->getContentSize();
    // For 640x480 content on a 1280x720 screen, min(2, 1.5) = 1.5 gives 960x720. A zero extent
    // enters the comparison as 1 and so can hold the scale down.
    node->setScale(std::min(ratio(screen::width(), s.width), ratio(screen::height(), s.height)));
}

void scaleNode(Node* node, float scale) {
    if (node) node->setScale(scale);
}

void addTouchListener(const NodePtr& node, std::function<void()> handler) {
    if (!node || !handler) return;
    auto l = engine::TouchListener::create();
    // Raw because the listener hangs on this same node; a shared pointer here could tie the two
    // into a cycle.
    Node* raw = node.get();
    l->onBegan = [raw](const engine::Touch& t) { return raw->hitTest(t.location); };
    l->onEnded = [handler = std::move(handler)](const engine::Touch&) { handler(); };
    node->addTouchListener(l);
}

bool isBackKeyEvent(const engine::Value& event) {
    if (!event.is_object()) return false;
    auto name = engine::val::text(event, "keyName");
    if (name && (*name == "back" || *name == "6")) return true;
    // Reached also when a name is present but does not match, so a code of 6 is enough by itself.
    // A code of another type than number or string reports false.
    if (const auto* code = engine::val::field(event, "keyCode")) {
        if (code->is_number()) return code->get<double>() == 6;
        if (code->is_string()) return code->get<std::string>() == "6";
    }
    return false;
}

bool backKeyPlatform() { return PLATFORM == "android" || PLATFORM == "windows"; }

// A given func replaces the removal, so it must close the node itself if that is wanted. False
// means nothing was done and the key may go on to the next listener.
bool handleBackKeyEvent(Node* node, const std::function<void()>& func, const engine::Value& event) {
    engine::debugLog(2, "key event ", event.dump());
    if (!node || !backKeyPlatform() || !isBackKeyEvent(event)) return false;
    if (func) {
        func();
    } else {
        node->removeFromParent(true);
    }
    return true;
}

// The platform is checked when the key arrives, not here: elsewhere the listener is still
// registered, but lets the key pass on.
void addBackKeyEvent(const NodePtr& node, std::function<void()> func) {
    if (!node) return;
    Node* raw = node.get();
    // The listener is removed by the engine when the node is cleaned up.
    engine::director().addBackKeyListener(
        [raw, func = std::move(func)] {
            // The window that took the key keeps it from the windows and scene below.
            if (handleBackKeyEvent(raw, func, engine::Value{{"keyName", "back"}, {"keyCode", 6}}))
                engine::director().stopBackPropagation();
        },
        raw);
}

void setButtonPressAndReleaseScale(engine::Button* button, float pressScale, float releaseScale) {
    if (!button) return;
    button->setPressAndReleaseScale(pressScale, releaseScale);
}

// Takes p as the panel's centre: at (100, 100) with size 80x40 the inside runs from 60 to 140 and
// from 80 to 120, so (140, 120) is not outside.
bool isOutsidePanel(Vec2 p, Size size, Vec2 pt) {
    return pt.x < p.x - size.width / 2 || pt.x > p.x + size.width / 2 || pt.y < p.y - size.height / 2 ||
           pt.y > p.y + size.height / 2;
}

void addMoveTouchEvent(const NodePtr& wnd, const NodePtr& panel, std::optional<Size> size, bool dontDispose) {
    if (!wnd || !panel) return;
    // Fixed at the time of the call; a panel resized later is still tested against this size.
    Size box = size ? *size : panel->getContentSize();
    std::weak_ptr<Node> weakWnd = wnd, weakPanel = panel;
    auto l = engine::TouchListener::create();
    l->setSwallowTouches(true);
    // The panel's position is in its parent's space: the touch is compared there.
    auto local = [weakPanel](Vec2 world) {
        auto p = weakPanel.lock();
        Node* parent = p ? p->getParent() : nullptr;
        return parent ? parent->convertToNodeSpace(world) : world;
    };
    l->onBegan = [weakWnd, weakPanel, box, dontDispose, local](const engine::Touch& t) {
        // The locked pointers keep window and panel alive until this handler returns, even when
        // dispose drops the other references.
        auto w = weakWnd.lock();
        auto p = weakPanel.lock();
        if (!w || !p) return true;
        if (!dontDispose && isOutsidePanel(p->getPosition(), box, local(t.location))) {
            if (auto asWnd = std::dynamic_pointer_cast<Wnd>(w)) {
                asWnd->dispose();
            } else {
                w->removeFromParent(true);
            }
        }
        // Claims the touch inside and outside the panel alike; with swallowing on, it does not
        // reach what lies below the window.
        return true;
    };
    auto follow = [weakPanel, local](const engine::Touch& t) {
        auto p = weakPanel.lock();
        if (!p) return;
        // Both points are converted before subtracting, so the parent's scale is allowed for:
        // under a parent at scale 2, a finger move of 10 shifts the panel by 5.
        Vec2 d = local(t.location) - local(t.previousLocation);
        p->setPosition(p->getPosition() + d);
    };
    l->onMoved = follow;
    l->onEnded = follow;
    wnd->addTouchListener(l);
}

void rightToLeftMove(double duration, const NodePtr& layer, const NodePtr&, std::function<void()> done) {
    if (!layer) return;
    // Starts one screen width to the right and moves back by the same width, ending at (0, 0)
    // whatever the earlier position was.
    layer->setPosition(screen::width(), 0);
    std::vector<engine::ActionPtr> steps{engine::moveBy(duration, {-screen::width(), 0})};
    if (done) steps.push_back(engine::callFunc(std::move(done)));
    layer->runAction(engine::sequence(std::move(steps)));
}

void bottomToTopMove(double duration, const NodePtr& layer, const NodePtr&) {
    if (!layer) return;
    layer->setPosition(0, -screen::height());
    layer->runAction(engine::seq(engine::moveBy(duration, {0, screen::height()}), engine::show()));
}

// Starts from wherever the layer stands and leaves it in the tree past the right edge; removing it
// is up to done.
void leftToRightMove(double duration, const NodePtr& layer, std::function<void()> done) {
    if (!layer) return;
    std::vector<engine::ActionPtr> steps{engine::moveTo(duration, {screen::width(), 0})};
    if (done) steps.push_back(engine::callFunc(std::move(done)));
    layer->runAction(engine::sequence(std::move(steps)));
}

// The duration is ignored. With keep the layer stays hidden under its parent and can be shown
// again.
void topToBottomMove(double, const NodePtr& layer, bool keep) {
    if (!layer) return;
    layer->setVisible(false);
    if (!keep) layer->removeFromParent(true);
}

// A swell to 1.15 and back takes 0.25 s, then five shrinking rounds of x and y take about 0.2 s.
// The scales are absolute, so the node ends at 1 whatever scale it had before.
void shakeNode(const NodePtr& node) {
    if (!node) return;
    std::vector<engine::ActionPtr> steps{engine::scaleTo(0.15, 1.15f), engine::scaleTo(0.1, 1.0f)};
    double s = 1.1, t = 0.03;
    for (int k = 0; k < 5; ++k) {
        steps.push_back(engine::scaleTo(t, static_cast<float>(s), 1.0f));
        steps.push_back(engine::scaleTo(t, 1.0f, static_cast<float>(s)));
        // Gives 1.1, 1.045, 0.993, 0.943, 0.896: the first two rounds stretch the node and the
        // last three squeeze it, each faster than the one before.
        s *= 0.95;
        t *= 0.8;
    }
    // The last round leaves the height at about 0.896, so this step of no duration restores the
    // exact size.
    steps.push_back(engine::scaleTo(0, 1.0f, 1.0f));
    node->runAction(engine::sequence(std::move(steps)));
}
