/*
 * Sends touch phases straight to the dispatcher and checks which listeners hear them, and in what
 * order. Nodes made by box() append their name and the phase to the shared seen list, so one
 * comparison covers both who was called and when. A Began offers the touch to the listeners in
 * turn, and those that claim it get the later phases. Drawing order, swallowing, fixed priorities,
 * visibility and removal each change who is asked, and the tests vary these one or two at a time.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace engine;

namespace {
class TouchTest : public CoreTest {
protected:
    // A 100x100 node at (x, y) whose listener records its phases.
    NodePtr box(const std::string& name, float x, float y, bool swallow, bool claim = true, int z = 0,
                Node* parent = nullptr) {
        auto n = Node::create();
        n->setName(name);
        // The position is the low corner of the square, not its middle: a box at (50, 50) covers
        // (75, 75) but not (25, 25).
        n->setContentSize({100, 100});
        n->setPosition(x, y);
        (parent ? parent : root.get())->addChild(n, z);
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // A miss returns before anything is logged, while a hit is logged even when claim is
        // false, so seen also shows who was merely asked. The node is captured as a raw pointer
        // because a NodePtr in the node's own listener would have the two keep each other alive.
        l->onBegan = [this, name, claim, raw = n.get()](const Touch& t) {
            if (!raw->hitTest(t.getLocation())) return false;
            seen.push_back(name + " began");
            return claim;
        };
        // No hit test from here on: whoever claimed the touch follows it anywhere.
        l->onMoved = [this, name](const Touch&) { seen.push_back(name + " moved"); };
        l->onEnded = [this, name](const Touch&) { seen.push_back(name + " ended"); };
        l->onCancelled = [this, name](const Touch&) { seen.push_back(name + " cancelled"); };
        n->addTouchListener(l);
        return n;
    }
    void tap(Vec2 p) {
        touchDispatcher().dispatch(TouchPhase::Began, p, root.get());
        touchDispatcher().dispatch(TouchPhase::Ended, p, root.get());
    }
    std::vector<std::string> seen;
};
}  // namespace

TEST_F(TouchTest, TopmostNodeFirstAndSwallowingStopsTheRest) {
    box("under", 0, 0, true);
    box("over", 50, 50, true);  // added later: drawn on top
    // The point lies in both squares. Their z is equal, so the later child is asked first and its
    // swallowing keeps the touch from the other.
    tap({75, 75});
    EXPECT_EQ(seen, (std::vector<std::string>{"over began", "over ended"}));
    seen.clear();
    tap({25, 25});  // only under is hit
    EXPECT_EQ(seen, (std::vector<std::string>{"under began", "under ended"}));
}

TEST_F(TouchTest, PassThroughListenersShareTheTouch) {
    box("under", 0, 0, false);
    box("over", 0, 0, false, true, 1);
    touchDispatcher().dispatch(TouchPhase::Began, {10, 10}, root.get());
    touchDispatcher().dispatch(TouchPhase::Moved, {300, 300}, root.get());  // moves follow the claim
    touchDispatcher().dispatch(TouchPhase::Ended, {300, 300}, root.get());
    EXPECT_EQ(seen, (std::vector<std::string>{"over began", "under began", "over moved", "under moved", "over ended",
                                              "under ended"}));
}

TEST_F(TouchTest, ZOrderBeatsOrderOfAddingAndUnclaimedTouchesFallThrough) {
    box("high", 0, 0, true, true, 5);
    box("low", 0, 0, true, false, 1);  // looks but does not claim
    auto parent = Node::create();
    parent->setLocalZOrder(10);
    root->addChild(parent, 10);
    // Its own z of -3 counts only among its siblings. The parent's 10 puts it above "high", so it
    // is asked first; as it does not claim, its swallow flag has no effect. "high" then claims and
    // swallows, and "low" is never asked.
    box("child-of-top", 0, 0, true, false, -3, parent.get());
    tap({5, 5});
    EXPECT_EQ(seen, (std::vector<std::string>{"child-of-top began", "high began", "high ended"}));
}

TEST_F(TouchTest, FixedPrioritiesWrapTheSceneGraph) {
    box("node", 0, 0, false);
    // These listeners have no node and no hit test, and set just onBegan, so their endings leave
    // no entry in seen.
    auto mk = [this](const std::string& name, int prio, bool swallow) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onBegan = [this, name](const Touch&) {
            seen.push_back(name);
            return true;
        };
        touchDispatcher().addListenerWithFixedPriority(l, prio);
        return l;
    };
    // Added out of order on purpose: the lower number is asked first, negative ones before the
    // scene's nodes and positive ones after them.
    mk("fixed+1", 1, false);
    mk("fixed-1", -1, false);
    auto first = mk("fixed-5", -5, false);
    tap({5, 5});
    EXPECT_EQ(seen, (std::vector<std::string>{"fixed-5", "fixed-1", "node began", "fixed+1", "node ended"}));
    seen.clear();
    touchDispatcher().removeListener(first);
    mk("modal", -10, true);
    tap({5, 5});
    EXPECT_EQ(seen, (std::vector<std::string>{"modal"}));
}

TEST_F(TouchTest, HiddenOrDetachedNodesNeverFire) {
    auto a = box("a", 0, 0, true);
    auto parent = Node::create();
    root->addChild(parent, 1);
    box("b", 0, 0, true, true, 0, parent.get());
    parent->setVisible(false);  // hides b through its parent
    tap({5, 5});
    EXPECT_EQ(seen, (std::vector<std::string>{"a began", "a ended"}));
    seen.clear();
    a->setVisible(false);
    tap({5, 5});
    EXPECT_TRUE(seen.empty());
    a->setVisible(true);
    a->removeFromParent(false);  // not running: silent, but keeps its listener
    tap({5, 5});
    EXPECT_TRUE(seen.empty());
    // Fires again without adding a listener, which shows that removal without cleanup kept it.
    root->addChild(a);
    tap({5, 5});
    EXPECT_EQ(seen, (std::vector<std::string>{"a began", "a ended"}));
    a->removeFromParent();  // cleanup drops the listener
    // The one left is b's: being hidden silences a listener but does not unregister it.
    EXPECT_EQ(touchDispatcher().listenerCount(), 1u);
}

TEST_F(TouchTest, ANodeHiddenDuringTheTouchGetsNoEnd) {
    auto a = box("a", 0, 0, true);
    touchDispatcher().dispatch(TouchPhase::Began, {5, 5}, root.get());
    a->setVisible(false);
    touchDispatcher().dispatch(TouchPhase::Ended, {5, 5}, root.get());
    EXPECT_EQ(seen, (std::vector<std::string>{"a began"}));
    // The touch is over for the dispatcher even though no listener was told.
    EXPECT_FALSE(touchDispatcher().isTouching());
}

TEST_F(TouchTest, CancelAndListenerWithoutBeganClaimsInsideItsNode) {
    auto n = Node::create();
    n->setContentSize({10, 10});
    root->addChild(n);
    auto l = TouchListener::create();
    int ended = 0, cancelled = 0;
    l->onEnded = [&](const Touch&) { ++ended; };
    l->onCancelled = [&](const Touch&) { ++cancelled; };
    n->addTouchListener(l);
    // Outside the 10x10 node. With no onBegan set, the node's bounds decide whether the touch is
    // claimed.
    tap({50, 50});
    EXPECT_EQ(ended, 0);
    tap({5, 5});
    EXPECT_EQ(ended, 1);
    touchDispatcher().dispatch(TouchPhase::Began, {5, 5}, root.get());
    touchDispatcher().cancelCurrent(root.get());
    // The cancel already used up the claim, so this late Ended must not raise the count.
    touchDispatcher().dispatch(TouchPhase::Ended, {5, 5}, root.get());
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(TouchTest, ErrorsInHandlersAreContainedAndRemovalDuringDispatchIsSafe) {
    auto a = box("a", 0, 0, false);
    auto n = Node::create();
    n->setContentSize({100, 100});
    root->addChild(n, 1);
    auto l = TouchListener::create();
    // Sits between the other two in z. The error must be logged and counted once, and the touch
    // must still go on to a below.
    l->onBegan = [&](const Touch&) -> bool { throw std::runtime_error("touch fault"); };
    n->addTouchListener(l);
    auto killer = Node::create();
    killer->setContentSize({100, 100});
    root->addChild(killer, 2);
    auto kl = TouchListener::create();
    kl->onBegan = [&](const Touch&) { return true; };
    kl->onEnded = [&](const Touch&) {
        killer->removeFromParent();  // removes itself and the node below while ending
        a->removeFromParent();
    };
    killer->addTouchListener(kl);
    LogCapture cap;
    tap({5, 5});
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(cap.contains("ERROR: touch fault"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a began"}));  // a's end comes after the killer's
    EXPECT_EQ(killer->getParent(), nullptr);
}
