/*
 * Implements the scene tree: parents own children by shared pointer, children point back with a
 * raw one, and visible changes set one global dirty flag. Entering and leaving the tree spread
 * from a node to its children, and drawing walks them in z order while passing transform and
 * opacity down. Timers and actions run from one shared frame list that a node joins when it gets
 * work. While a node steps, new work waits in pending lists and stopped work is only marked, so
 * the vectors being walked keep their indices.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

namespace engine {
namespace {
bool g_dirty = true;
uint64_t g_arrival = 0;
size_t g_live = 0;
NodeTimerId g_nextTimer = 1;
// Absorbs rounding in summed frame times: ten steps of 0.1 add up to slightly less than 1.0 and
// must still fire a one-second timer.
constexpr double kEps = 1e-9;
}  // namespace

void markDirty() { g_dirty = true; }
// Reading clears the flag, so a change is reported to one caller only.
bool takeDirty() {
    bool d = g_dirty;
    g_dirty = false;
    return d;
}

Node::Node() { ++g_live; }

Node::~Node() {
    --g_live;
    // A child held elsewhere can outlive this node, so its raw back pointer must not be left
    // dangling.
    for (auto& c : children_) c->parent_ = nullptr;
    for (auto& l : touchListeners_) touchDispatcher().removeListener(l);
    director().removeBackKeyListenersFor(this);
}

size_t Node::liveCount() { return g_live; }

// ---- hierarchy ----

void Node::insertChild(const NodePtr& child, int z) {
    if (!child) return;
    // A cycle would make drawing recurse without end and leave the shared pointers keeping each
    // other alive.
    if (child.get() == this || child->isAncestorOf(this)) {
        log("addChild: a node cannot be its own descendant");
        return;
    }
    if (child->parent_) {
        log("addChild: node '", child->name_, "' already has a parent");
        return;
    }
    children_.push_back(child);
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    reorder_ = true;
    markDirty();
    // A child joining a running parent enters at once, after its parent pointer is set, so its
    // hook can already look upward.
    if (running_) child->enterTree();
}

void Node::addChild(const NodePtr& child, int z) { insertChild(child, z); }
void Node::addChild(const NodePtr& child, int z, int tag) {
    if (child) child->tag_ = tag;
    insertChild(child, z);
}
void Node::addChild(const NodePtr& child, int z, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(child, z);
}

NodePtr Node::getParentPtr() const { return parent_ ? parent_->shared_from_this() : nullptr; }

void Node::detachChild(size_t index, bool doCleanup) {
    NodePtr child = children_[index];  // keeps it alive through its hooks
    if (running_) child->exitTree();
    if (doCleanup) child->cleanup();
    // Looked up again because the exit and cleanup hooks may have reordered or removed siblings,
    // making the index stale.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    markDirty();
}

void Node::removeFromParent(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeChild(const NodePtr& child, bool doCleanup) { removeChild(child.get(), doCleanup); }

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i, doCleanup);
            return;
        }
}

void Node::removeAllChildren(bool doCleanup) {
    // Works on a copy, since hooks run by each removal can change children_; a child already gone
    // by then is simply not found.
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) removeChild(c.get(), doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (auto c = getChildByTag(tag)) removeChild(c.get(), doCleanup);
}

void Node::removeChildByName(const std::string& name, bool doCleanup) {
    if (auto c = getChildByName(name)) removeChild(c.get(), doCleanup);
}

// Sorting waits until the order is needed. Equal z falls back to arrival order: if A and B are at
// 0 and A goes to 5 and back, A comes before B again, which a stable sort alone would not restore.
void Node::sortChildren() const {
    if (!reorder_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    reorder_ = false;
}

// Returns the live vector, so a caller that adds or removes children while looping over it must
// copy it first.
const std::vector<NodePtr>& Node::getChildren() const {
    sortChildren();
    return children_;
}

namespace {
// Names of siblings often differ only at their end ("seat_1", "seat_2"): the
// last byte first spares most whole comparisons on a scene of many children.
bool sameName(const std::string& a, std::string_view b) {
    return a.size() == b.size() && (b.empty() || (a.back() == b.back() && a == b));
}
}  // namespace

// Looks at direct children only and returns the first match in drawing order.
NodePtr Node::getChildByName(std::string_view name) const {
    for (auto& c : getChildren())
        if (sameName(c->name_, name)) return c;
    return nullptr;
}

NodePtr Node::getChildByTag(int tag) const {
    for (auto& c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Searches depth first: the whole subtree of one child comes before its next sibling, so a deep
// match there wins over a later direct child.
NodePtr Node::findByName(std::string_view name) const {
    for (auto& c : getChildren()) {
        if (sameName(c->name_, name)) return c;
        if (auto r = c->findByName(name)) return r;
    }
    return nullptr;
}

// A node does not count as its own ancestor, which is why insertChild tests for the node itself
// separately.
bool Node::isAncestorOf(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// ---- geometry ----

void Node::setPosition(float x, float y) {
    if (pos_.x == x && pos_.y == y) return;
    pos_ = {x, y};
    markDirty();
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markDirty();
}
void Node::setContentSize(Size s) {
    size_ = s;
    markDirty();
}
void Node::setScale(float sx, float sy) {
    if (scaleX_ == sx && scaleY_ == sy) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markDirty();
}
void Node::setRotation(float deg) {
    if (rotation_ == deg) return;
    rotation_ = deg;
    markDirty();
}
void Node::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    markDirty();
    // Runs only when this node's own flag turns from hidden to visible; descendants are not told.
    if (v) onShown();
}
bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}
void Node::setOpacity(uint8_t o) {
    if (opacity_ == o) return;
    opacity_ = o;
    markDirty();
}
uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    // Each level scales by the parent's share of 255, rounding down: 128 under a parent at 128
    // gives 64.
    for (const Node* p = parent_; p; p = p->parent_) o = o * p->opacity_ / 255;
    return static_cast<uint8_t>(o);
}
void Node::setColor(Color3B c) {
    if (color_ == c) return;
    color_ = c;
    markDirty();
}
void Node::setLocalZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    // The order is kept by the parent, so the parent's list is the one to sort again.
    if (parent_) parent_->reorder_ = true;
    markDirty();
}

// Builds scale, then rotation, then a translation that puts the anchor point on pos_. For size 100
// by 50, anchor 0.5, 0.5, position 200, 100 and no rotation or scaling, the translation is 150,
// 75. With y pointing up, a positive angle turns clockwise, hence the sign of m.b.
Affine Node::nodeToParentTransform() const {
    Affine m;
    float rad = rotation_ * 3.14159265358979323846f / 180.0f;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
    m.tx = pos_.x - (m.a * ax + m.c * ay);
    m.ty = pos_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each parent goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform().concat(m);
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const { return nodeToParentTransform().applyRect({0, 0, size_.width, size_.height}); }
Rect Node::getWorldBoundingBox() const { return nodeToWorldTransform().applyRect({0, 0, size_.width, size_.height}); }
// Tests in the node's own space, so a rotated node is hit on its real rectangle and not on the
// larger box around it.
bool Node::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, size_.width, size_.height).contains(p);
}

// ---- lifecycle ----

void Node::enterTree() {
    if (running_) return;
    running_ = true;
    guarded("onEnter", [this] {
        onEnter();
        if (onEnterCb_) onEnterCb_();
    });
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->enterTree();
}

// The reverse of entering: children leave first, and running_ stays true until this node's own
// hooks have finished.
void Node::exitTree() {
    if (!running_) return;
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->exitTree();
    guarded("onExit", [this] {
        onExit();
        if (onExitCb_) onExitCb_();
    });
    running_ = false;
}

// Stops the node's work and listeners before its cleanup hooks, then goes on to the children. It
// does not depend on the node being in the tree.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    removeTouchListeners();
    director().removeBackKeyListenersFor(this);
    guarded("onCleanup", [this] {
        onCleanup();
        if (onCleanupCb_) onCleanupCb_();
    });
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) c->cleanup();
}

// ---- timers ----

NodeTimerId Node::schedule(std::function<void(double)> fn, double interval) {
    NodeTimer t{g_nextTimer++, std::max(0.0, interval), 0.0, false, std::move(fn)};
    NodeTimerId id = t.id;
    (stepping_ ? pendingTimers_ : timers_).push_back(std::move(t));
    registerForFrames();
    return id;
}

NodeTimerId Node::scheduleOnce(std::function<void()> fn, double delay) {
    NodeTimer t{g_nextTimer++, std::max(0.0, delay), 0.0, true, [f = std::move(fn)](double) { f(); }};
    NodeTimerId id = t.id;
    (stepping_ ? pendingTimers_ : timers_).push_back(std::move(t));
    registerForFrames();
    return id;
}

// An id of 0 marks a dead timer. During stepping it keeps its slot in timers_ until the frame
// ends, while the pending list is not being walked and can shrink at once.
void Node::unschedule(NodeTimerId id) {
    for (auto* v : {&timers_, &pendingTimers_})
        for (auto& t : *v)
            if (t.id == id) t.id = 0;
    if (!stepping_) std::erase_if(timers_, [](const NodeTimer& t) { return t.id == 0; });
    std::erase_if(pendingTimers_, [](const NodeTimer& t) { return t.id == 0; });
}

void Node::unscheduleAll() {
    pendingTimers_.clear();
    if (stepping_)
        for (auto& t : timers_) t.id = 0;
    else timers_.clear();
}

bool Node::isScheduled(NodeTimerId id) const {
    if (id == 0) return false;
    for (auto* v : {&timers_, &pendingTimers_})
        for (auto& t : *v)
            if (t.id == id) return true;
    return false;
}

// ---- actions ----

std::shared_ptr<Action> Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    action->start(this);
    (stepping_ ? pendingActions_ : actions_).push_back(action);
    registerForFrames();
    return action;
}

void Node::stopAllActions() {
    auto stopAll = [](std::vector<ActionPtr>& v) {
        for (auto& a : v)
            if (a) a->stop();
    };
    stopAll(actions_);
    stopAll(pendingActions_);
    pendingActions_.clear();
    // Moving the pointers out leaves empty slots, so the loop in stepFrame keeps its index and an
    // action that stops itself stays alive until its step returns.
    if (stepping_) {
        for (auto& a : actions_)
            if (a) stoppedWhileStepping_.push_back(std::move(a));
    } else {
        actions_.clear();
    }
}

// Follows the same parking rule as stopAllActions for a single action, and clears the slot whether
// or not the node is stepping.
void Node::stopAction(const std::shared_ptr<Action>& action) {
    if (!action) return;
    for (auto* v : {&actions_, &pendingActions_})
        for (auto& a : *v)
            if (a == action) {
                a->stop();
                if (stepping_) stoppedWhileStepping_.push_back(std::move(a));
                a = nullptr;
            }
    if (!stepping_) std::erase(actions_, nullptr);
    std::erase(pendingActions_, nullptr);
}

void Node::stopActionByTag(int tag) {
    if (auto a = getActionByTag(tag)) stopAction(a);
}

std::shared_ptr<Action> Node::getActionByTag(int tag) const {
    for (auto* v : {&actions_, &pendingActions_})
        for (auto& a : *v)
            if (a && a->getTag() == tag && !a->isDone()) return a;
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto* v : {&actions_, &pendingActions_})
        for (auto& a : *v)
            if (a && !a->isDone()) ++n;
    return n;
}

void Node::stepFrame(double dt) {
    stepping_ = true;
    // Timers first (in order of scheduling), then actions.
    for (size_t i = 0; i < timers_.size(); ++i) {
        NodeTimer& t = timers_[i];
        if (t.id == 0) continue;
        // A repeating timer with no interval fires once per frame and receives the frame time,
        // while the others receive their interval.
        if (t.interval <= 0 && !t.once) {
            NodeTimerId id = t.id;
            guarded("node timer", [&] { timers_[i].fn(dt); });
            (void)id;
            continue;
        }
        t.elapsed += dt;
        int fired = 0;
        // Catches up after a long frame: interval 0.1 with a step of 0.35 fires three times and
        // carries 0.05 over. At most eight calls run per frame, so a stall of 2 seconds does not
        // cause twenty. The id is read again each round because the callback may unschedule its
        // own timer.
        while (timers_[i].id != 0 && timers_[i].elapsed >= timers_[i].interval - kEps && fired < 8) {
            NodeTimer& tt = timers_[i];
            double iv = tt.interval;
            bool once = tt.once;
            tt.elapsed -= iv;
            if (once) {
                // The function is moved out and the timer marked dead before the call, so inside
                // the callback the timer already counts as unscheduled.
                auto fn = std::move(tt.fn);
                tt.id = 0;
                guarded("node timer", [&] { fn(iv); });
                break;
            }
            guarded("node timer", [&] { timers_[i].fn(iv); });
            ++fired;
            if (iv <= 0) break;
        }
        if (timers_[i].id != 0 && fired == 8) timers_[i].elapsed = 0;  // far behind: drop the backlog
    }
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!actions_[i]) continue;
        // Stopping it inside its own step parks it in stoppedWhileStepping_, so
        // the raw pointer stays valid.
        Action* a = actions_[i].get();
        // An action that throws is logged and dropped; the others go on.
        bool ok = guarded("action", [a, dt] { a->step(dt); });
        if (!ok || a->isDone()) {
            a->stop();
            // The slot may have been emptied already if the action was stopped during its own
            // step.
            if (i < actions_.size() && actions_[i].get() == a) actions_[i] = nullptr;
        }
    }
    // From here the lists may change size again: parked actions are released, dead entries erased,
    // and only then does the pending work join, to be stepped from the next frame on.
    stepping_ = false;
    stoppedWhileStepping_.clear();
    std::erase_if(timers_, [](const NodeTimer& t) { return t.id == 0; });
    std::erase(actions_, nullptr);
    if (!pendingTimers_.empty()) {
        for (auto& t : pendingTimers_) timers_.push_back(std::move(t));
        pendingTimers_.clear();
    }
    if (!pendingActions_.empty()) {
        for (auto& a : pendingActions_) actions_.push_back(std::move(a));
        pendingActions_.clear();
    }
}

// ---- touch ----

void Node::addTouchListener(std::shared_ptr<TouchListener> l) {
    if (!l) return;
    touchDispatcher().addListener(l, this);
    touchListeners_.push_back(std::move(l));
}

void Node::removeTouchListeners() {
    // The list is emptied before the dispatcher is called, so this node no longer refers to
    // listeners that are being removed.
    auto ls = std::move(touchListeners_);
    touchListeners_.clear();
    for (auto& l : ls) touchDispatcher().removeListener(l);
}

// ---- drawing ----

void Node::visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    sortChildren();
    Affine world = visitTransform(parentWorld);
    uint8_t op = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(r, world, op);
    draw(r, world, op);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world, op);
}

// ---- frame driver ----

struct FrameDriver {
    static std::vector<std::weak_ptr<Node>>& list() {
        static std::vector<std::weak_ptr<Node>> l;
        return l;
    }
    static void step(double dt) {
        auto& l = list();
        // The count is fixed up front, so nodes that join during this pass wait for the next
        // frame. The list may reallocate meanwhile, hence access by index and a locked pointer
        // that keeps the node alive through its step.
        size_t n = l.size();
        for (size_t i = 0; i < n; ++i) {
            NodePtr node = l[i].lock();
            if (node && node->running_) node->stepFrame(dt);
        }
        // Expired nodes and those without work leave the list, and clearing inFrameList_ lets them
        // join again later. A node outside the tree that still has work stays listed but is not
        // stepped, so its timers pause until it enters.
        std::erase_if(l, [](const std::weak_ptr<Node>& w) {
            NodePtr p = w.lock();
            if (p && p->hasFrameWork()) return false;
            if (p) p->inFrameList_ = false;
            return true;
        });
    }
};

void Node::registerForFrames() {
    ensureFrameDriver();
    if (inFrameList_) return;
    std::weak_ptr<Node> w = weak_from_this();
    // True in a constructor or for a node not owned by a shared pointer. The timer or action stays
    // stored but does not run until a later registration succeeds.
    if (w.expired()) {
        log("node '", name_, "': timers and actions need a node held by shared_ptr");
        return;
    }
    FrameDriver::list().push_back(std::move(w));
    inFrameList_ = true;
}

namespace {
std::weak_ptr<int>& driverToken() {
    static std::weak_ptr<int> t;
    return t;
}
}  // namespace

void ensureFrameDriver() {
    if (!driverToken().expired()) return;
    // The token dies with the updater, so a rebuilt runtime gets a new driver.
    auto tok = std::make_shared<int>(0);
    driverToken() = tok;
    // The callback's copy of the token is the only one to outlast this function, so dropping the
    // callback is what makes the token expire.
    scheduler().scheduleUpdate([tok](double dt) { FrameDriver::step(dt); });
}

size_t frameNodeCount() { return FrameDriver::list().size(); }

}  // namespace engine
