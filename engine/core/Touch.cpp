/*
 * Keeps the touch listeners and sends them the phases of one touch at a time. Began asks the
 * listeners in the order that ordered works out and keeps those that claim the touch in claimed_;
 * later phases go to that list without a new hit test. Removing a listener sets its order_ to 0,
 * which canFire checks, so handlers may add or remove listeners while a dispatch is walking its
 * own copy.
 */
#include "engine/core/Touch.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Guard.h"
#include "engine/core/Node.h"

namespace engine {

TouchDispatcher& touchDispatcher() {
    // Never destroyed: nodes released during exit still unregister safely.
    static TouchDispatcher* d = new TouchDispatcher;
    return *d;
}

void TouchDispatcher::addListener(const TouchListenerPtr& l, Node* node) {
    if (!l || !node) return;
    // Adding a listener again moves it to a new place in the order instead of listing it twice.
    removeListener(l);
    l->node_ = node;
    l->sceneGraph_ = true;
    l->priority_ = 0;
    l->order_ = nextOrder_++;
    listeners_.push_back(l);
}

void TouchDispatcher::addListenerWithFixedPriority(const TouchListenerPtr& l, int priority, Node* owner) {
    if (!l) return;
    removeListener(l);
    l->node_ = owner;
    l->sceneGraph_ = false;
    l->priority_ = priority;
    l->order_ = nextOrder_++;
    listeners_.push_back(l);
}

void TouchDispatcher::removeListener(const TouchListenerPtr& l) {
    if (!l) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it == listeners_.end()) return;
    l->order_ = 0;  // a dispatch in progress skips it from now on
    listeners_.erase(it);
}

void TouchDispatcher::removeListenersFor(const Node* node) {
    std::erase_if(listeners_, [node](const TouchListenerPtr& l) {
        if (l->node_ != node) return false;
        l->order_ = 0;
        return true;
    });
}

// Also forgets the touch in progress, without sending Cancelled to its claimers.
void TouchDispatcher::removeAll() {
    for (auto& l : listeners_) l->order_ = 0;
    listeners_.clear();
    claimed_.clear();
    touching_ = false;
}

bool TouchDispatcher::canFire(const TouchListener& l) {
    if (l.order_ == 0 || !l.enabled_) return false;
    // A fixed-priority listener may have no owner and then depends on enabled_ alone; with an
    // owner, that node must be running and visible.
    if (!l.node_) return !l.sceneGraph_;
    return l.node_->isRunning() && l.node_->isVisibleInTree();
}

namespace {
// Numbers the nodes as they are painted: children with negative z 0, 1..., then the node, then its
// other children. The first loop stops at the first child that is not negative, so it relies on
// children sorted by z.
void drawOrder(const Node* n, std::unordered_map<const Node*, int>& out, int& next) {
    if (!n->isVisible()) return;  // nothing under a hidden node can fire
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawOrder(kids[i].get(), out, next);
    out[n] = next++;
    for (; i < kids.size(); ++i) drawOrder(kids[i].get(), out, next);
}
}  // namespace

std::vector<TouchListenerPtr> TouchDispatcher::ordered(Node* root) const {
    std::unordered_map<const Node*, int> order;
    int next = 0;
    if (root) drawOrder(root, order, next);
    struct Item {
        int group;  // 0 fixed < 0, 1 scene graph, 2 fixed >= 0
        long key;
        uint64_t seq;
        TouchListenerPtr l;
    };
    std::vector<Item> items;
    for (auto& l : listeners_) {
        if (l->sceneGraph_) {
            auto it = order.find(l->node_);
            // Nodes outside the root's tree or under a hidden node were never numbered, so their
            // listeners drop out.
            if (it == order.end()) continue;
            items.push_back({1, -static_cast<long>(it->second), l->order_, l});  // topmost first
        } else {
            items.push_back({l->priority_ < 0 ? 0 : 2, l->priority_, l->order_, l});
        }
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        // Equal priorities, or several listeners on one node, go in order of registration.
        return a.seq < b.seq;
    });
    std::vector<TouchListenerPtr> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(std::move(i.l));
    return out;
}

void TouchDispatcher::dispatch(TouchPhase phase, Vec2 p, Node* root) {
    if (phase == TouchPhase::Began) {
        // Ends the earlier touch first, so its claimers get a Cancelled before claimed_ is reset.
        if (touching_) cancelCurrent(root);
        touch_ = Touch{0, p, p, p};
        claimed_.clear();
        touching_ = true;
        for (auto& l : ordered(root)) {
            // Checked again for each one, as a handler called earlier in this loop may have
            // removed or hidden it.
            if (!canFire(*l)) continue;
            bool claim = false;
            guarded("touch began", [&] {
                if (l->onBegan) claim = l->onBegan(touch_);
                else claim = l->node_ && l->node_->hitTest(p);
            });
            if (!claim) continue;
            claimed_.push_back(l);
            // Listeners further down the order then never hear of this touch.
            if (l->swallow_) break;
        }
        return;
    }
    if (!touching_) return;
    // A cancel keeps the last known location and ignores p.
    if (phase != TouchPhase::Cancelled) {
        touch_.previousLocation = touch_.location;
        touch_.location = p;
    }
    std::vector<std::weak_ptr<TouchListener>> targets = claimed_;
    // The touch is closed before the handlers run, so one that calls cancelCurrent or starts a new
    // touch finds none in progress.
    if (phase != TouchPhase::Moved) {
        claimed_.clear();
        touching_ = false;
    }
    // A copy, because a handler that starts a new touch overwrites touch_ while this loop still
    // runs.
    Touch t = touch_;
    for (auto& w : targets) {
        TouchListenerPtr l = w.lock();
        // The claim list holds weak references, so a listener released since Began is skipped.
        if (!l || !canFire(*l)) continue;
        const std::function<void(const Touch&)>* fn = phase == TouchPhase::Moved   ? &l->onMoved
                                                      : phase == TouchPhase::Ended ? &l->onEnded
                                                                                   : &l->onCancelled;
        auto f = *fn;  // the handler may replace itself
        if (f) guarded("touch", [&] { f(t); });
    }
}

void TouchDispatcher::cancelCurrent(Node* root) {
    if (touching_) dispatch(TouchPhase::Cancelled, touch_.location, root);
}

}  // namespace engine
