#pragma once
// Single-touch dispatch: listeners bound to a node (ordered by the scene graph,
// topmost first) or with a fixed priority (lower first; negative before the
// scene graph, positive after). A listener that claims a touch in began gets its
// moved/ended/cancelled; a swallowing listener that claims stops the others.
// Listeners of hidden or not running nodes never fire.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design coordinates, world space
    Vec2 startLocation;  // where it began
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchListener {
public:
    // Began returns true to claim the touch. Without an onBegan the listener
    // claims a touch that begins inside its node's content rectangle.
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return priority_; }
    bool isSceneGraph() const { return sceneGraph_; }

    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

private:
    friend class TouchDispatcher;
    friend class Node;
    Node* node_ = nullptr;  // scene-graph listeners, or the fixed listener's owner
    bool sceneGraph_ = false;
    int priority_ = 0;
    bool swallow_ = false;
    bool enabled_ = true;
    bool claimed_ = false;
    uint64_t order_ = 0;
};
using TouchListenerPtr = std::shared_ptr<TouchListener>;

class TouchDispatcher {
public:
    // Scene-graph listener (normally through Node::addTouchListener).
    void addListener(const TouchListenerPtr& l, Node* node);
    // Fixed priority; `owner` (optional) must be visible and running for it to fire.
    void addListenerWithFixedPriority(const TouchListenerPtr& l, int priority, Node* owner = nullptr);
    void removeListener(const TouchListenerPtr& l);
    void removeListenersFor(const Node* node);
    void removeAll();
    size_t listenerCount() const { return listeners_.size(); }

    // Delivers one phase of the single touch. `root` is the running scene (the
    // scene-graph order is taken from it); nullptr uses fixed listeners only.
    void dispatch(TouchPhase phase, Vec2 worldPoint, Node* root);
    bool isTouching() const { return touching_; }
    // Cancels the touch in progress (scene switches).
    void cancelCurrent(Node* root);

private:
    std::vector<TouchListenerPtr> ordered(Node* root) const;
    static bool canFire(const TouchListener& l);

    std::vector<TouchListenerPtr> listeners_;
    std::vector<std::weak_ptr<TouchListener>> claimed_;
    uint64_t nextOrder_ = 1;
    bool touching_ = false;
    Touch touch_;
};

TouchDispatcher& touchDispatcher();

}  // namespace engine
