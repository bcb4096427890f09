#pragma once
// The scene graph node: shared ownership of children, transform, colour and
// opacity, enter/exit/cleanup hooks, node timers and actions that live and die
// with the node.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Action;
class Renderer;
class TouchListener;
class Node;

using NodePtr = std::shared_ptr<Node>;
using NodeTimerId = uint64_t;  // 0 is never a live node timer

// Set by every visual change so the frame loop redraws only when needed.
void markDirty();
bool takeDirty();  // returns and clears the flag

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    template <typename T = Node, typename... A>
    static std::shared_ptr<T> create(A&&... args) {
        return std::make_shared<T>(std::forward<A>(args)...);
    }

    // ---- hierarchy ----
    void addChild(const NodePtr& child, int z = 0);
    void addChild(const NodePtr& child, int z, int tag);
    void addChild(const NodePtr& child, int z, const std::string& name);
    // Exit hooks run when the parent is running; cleanup stops timers, actions
    // and touch listeners of the whole subtree.
    void removeFromParent(bool cleanup = true);
    void removeChild(const NodePtr& child, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    Node* getParent() const { return parent_; }
    NodePtr getParentPtr() const;
    // Children in drawing order (z, then order of adding).
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    NodePtr getChildByName(std::string_view name) const;  // direct children only
    NodePtr getChildByTag(int tag) const;                 // direct children only
    // Depth-first search of the whole subtree (the node itself excluded).
    NodePtr findByName(std::string_view name) const;
    NodePtr seekByName(std::string_view name) const { return findByName(name); }
    bool isAncestorOf(const Node* n) const;
    template <typename T>
    std::shared_ptr<T> findAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(findByName(name));
    }

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- geometry (design units) ----
    void setPosition(float x, float y);
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    Vec2 getPosition() const { return pos_; }
    float getPositionX() const { return pos_.x; }
    float getPositionY() const { return pos_.y; }
    void setPositionX(float x) { setPosition(x, pos_.y); }
    void setPositionY(float y) { setPosition(pos_.x, y); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return size_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float deg);
    float getRotation() const { return rotation_; }

    // ---- appearance ----
    void setVisible(bool v);
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the ancestors' (opacity cascades to children).
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // ---- transforms ----
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle in the parent's space / in world space.
    Rect getBoundingBox() const;
    Rect getWorldBoundingBox() const;
    // The world-space point lies inside the content rectangle.
    bool hitTest(Vec2 world) const;

    // ---- lifecycle ----
    bool isRunning() const { return running_; }
    // Overridable hooks; the tree walk is done by the engine, so overrides need
    // not call the base. Enter runs parent first, exit children first.
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onCleanup() {}
    // The node was hidden and is made visible: content left unbuilt until it is
    // first shown is built here.
    virtual void onShown() {}
    void setOnEnterCallback(std::function<void()> fn) { onEnterCb_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitCb_ = std::move(fn); }
    void setOnCleanupCallback(std::function<void()> fn) { onCleanupCb_ = std::move(fn); }
    // Stops everything of this subtree (timers, actions, touch listeners) and runs
    // the cleanup hooks. Called by removeChild(..., true) and scene replacement.
    void cleanup();
    // Engine use: enter/exit of the tree (the director calls these on scenes).
    void enterTree();
    void exitTree();

    // ---- node timers (advance only while the node is running) ----
    // Repeats every `interval` seconds (0: every frame) with the elapsed time.
    NodeTimerId schedule(std::function<void(double dt)> fn, double interval = 0);
    NodeTimerId scheduleOnce(std::function<void()> fn, double delay);
    void unschedule(NodeTimerId id);
    void unscheduleAll();
    bool isScheduled(NodeTimerId id) const;

    // ---- actions (advance only while the node is running) ----
    std::shared_ptr<Action> runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(const std::shared_ptr<Action>& action);
    void stopActionByTag(int tag);
    std::shared_ptr<Action> getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- touch ----
    // The listener follows this node's scene-graph order and is removed at cleanup.
    void addTouchListener(std::shared_ptr<TouchListener> listener);
    void removeTouchListeners();

    // ---- text input (overridden by text fields) ----
    virtual bool acceptsTextInput() const { return false; }
    virtual void insertText(std::string_view text) {}
    virtual void deleteBackward() {}
    virtual void setInputFocus(bool focused) {}

    // ---- drawing ----
    // Draws this node only (children are drawn by visit). `world` is the node's
    // world transform and `opacity` its displayed opacity.
    virtual void draw(Renderer& r, const Affine& world, uint8_t opacity) {}
    virtual void visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity);

    // Engine use: one frame of this node's timers and actions.
    void stepFrame(double dt);
    bool hasFrameWork() const { return !timers_.empty() || !actions_.empty() || !pendingActions_.empty(); }
    // Incremented by every node constructed; tests and benches read it.
    static size_t liveCount();

protected:
    void sortChildren() const;
    Affine visitTransform(const Affine& parentWorld) const { return parentWorld.concat(nodeToParentTransform()); }

private:
    struct NodeTimer {
        NodeTimerId id;
        double interval;
        double elapsed;
        bool once;
        std::function<void(double)> fn;
    };
    void detachChild(size_t index, bool cleanup);
    void insertChild(const NodePtr& child, int z);
    void registerForFrames();

    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool reorder_ = false;
    uint64_t arrival_ = 0;
    std::string name_;
    int tag_ = kInvalidTag;
    Vec2 pos_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int z_ = 0;
    bool running_ = false;
    bool inFrameList_ = false;
    bool stepping_ = false;
    friend struct FrameDriver;
    std::function<void()> onEnterCb_, onExitCb_, onCleanupCb_;
    std::vector<NodeTimer> timers_;
    std::vector<std::shared_ptr<Action>> actions_;
    std::vector<std::shared_ptr<Action>> pendingActions_;
    std::vector<std::shared_ptr<Action>> stoppedWhileStepping_;  // kept alive until the step ends
    std::vector<NodeTimer> pendingTimers_;
    std::vector<std::shared_ptr<TouchListener>> touchListeners_;
};

}  // namespace engine
