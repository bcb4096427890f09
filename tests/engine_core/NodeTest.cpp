/*
 * Checks the scene tree through its public calls: hooks on attaching and removing, lookup, drawing
 * order, transforms, inherited opacity and visibility, and destruction. Nodes are built detached
 * and, where a test needs them running, added under the fixture's root, which makes the whole
 * subtree enter. Probe nodes write their hooks into a vector owned by the test, so the order of
 * calls can be compared as a list. Timers move only when a test calls advance(). Nodes are held by
 * shared pointers, so a removed node lives on while a test still holds it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace engine;

namespace {
// Records its hooks into a shared journal.
class Probe : public Node {
public:
    Probe(std::string n, std::vector<std::string>& j) : j_(j) { setName(std::move(n)); }
    void onEnter() override { j_.push_back("enter " + getName()); }
    void onExit() override { j_.push_back("exit " + getName()); }
    void onCleanup() override { j_.push_back("cleanup " + getName()); }

private:
    // A reference, not a copy: the vector must outlive each hook call, so a probe must not still
    // be attached to root when its test returns.
    std::vector<std::string>& j_;
};
}  // namespace

using NodeTest = CoreTest;

TEST_F(NodeTest, EnterExitAndCleanupHooksWalkTheSubtree) {
    std::vector<std::string> j;
    auto a = Node::create<Probe>("a", j);
    auto b = Node::create<Probe>("b", j);
    a->addChild(b);
    EXPECT_TRUE(j.empty());  // nothing runs until attached to a running tree
    root->addChild(a);
    EXPECT_EQ(j, (std::vector<std::string>{"enter a", "enter b"}));
    EXPECT_TRUE(b->isRunning());
    j.clear();
    a->removeFromParent();
    // Exit runs children first, the reverse of entering, while cleanup runs parent first again.
    EXPECT_EQ(j, (std::vector<std::string>{"exit b", "exit a", "cleanup a", "cleanup b"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), a.get());  // children stay with their removed parent

    // Without cleanup, a removed node keeps its timers and can come back.
    j.clear();
    root->addChild(a);
    int fired = 0;
    a->schedule([&](double) { ++fired; });
    a->removeFromParent(false);
    // No cleanup lines appear here: passing false skips those hooks and leaves the timer in place.
    EXPECT_EQ(j, (std::vector<std::string>{"enter a", "enter b", "exit b", "exit a"}));
    advance(0.1);
    EXPECT_EQ(fired, 0);  // paused while not running
    root->addChild(a);
    advance(0.1);
    // The timer runs again merely because the node re-entered; it was not scheduled a second time.
    EXPECT_GT(fired, 0);
    a->removeFromParent();  // the journal is local
}

TEST_F(NodeTest, CallbacksRunBesideTheHooksAndErrorsInThemAreContained) {
    auto n = Node::create();
    int enters = 0;
    n->setOnEnterCallback([&] {
        // Counted before the throw, so the test can tell a callback that ran and failed from one
        // that never ran.
        ++enters;
        throw std::runtime_error("boom in enter");
    });
    // Added before n is attached, so the child's entering is part of the same addChild() call in
    // which the parent's callback throws.
    auto child = Node::create();
    n->addChild(child);
    LogCapture cap;
    root->addChild(n);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(cap.contains("ERROR: boom in enter"));
    EXPECT_TRUE(child->isRunning());  // the rest of the tree still entered
}

TEST_F(NodeTest, LookupByNameAndTag) {
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    root->addChild(a, 0, "panel");
    // The third argument is a name when it is a string and a tag when it is a number. The tree
    // becomes root with panel and a button (d), panel with a button (b), and b with tag 7 (c).
    a->addChild(b, 0, "button");
    b->addChild(c, 0, 7);
    root->addChild(d, 0, "button");  // a direct child with the same name
    EXPECT_EQ(root->getChildByName("panel"), a);
    // getChildByName() looks at direct children only and gives d, while findByName() below
    // descends into panel first and gives b.
    EXPECT_EQ(root->getChildByName("button"), d);
    EXPECT_EQ(a->getChildByName("nope"), nullptr);
    EXPECT_EQ(root->getChildByTag(7), nullptr);  // direct children only
    EXPECT_EQ(b->getChildByTag(7), c);
    EXPECT_EQ(a->findByName("button"), b);
    EXPECT_EQ(root->findByName("button"), b);  // depth first, in drawing order
    EXPECT_EQ(root->seekByName("missing"), nullptr);
    root->removeChildByName("panel");
    // b is still alive through the local pointer, but it left the tree with panel, so the search
    // now reaches d.
    EXPECT_EQ(root->findByName("button"), d);
}

TEST_F(NodeTest, ChildrenDrawInZOrderThenOrderOfAdding) {
    auto a = Node::create(), b = Node::create(), c = Node::create();
    root->addChild(a, 2);
    root->addChild(b, -1);
    root->addChild(c, 2);
    EXPECT_EQ(root->getChildren(), (std::vector<NodePtr>{b, a, c}));
    // Changing the order of an attached node sorts it anew: b moves from -1 to 5, behind a and c,
    // which stay at 2 in the order they were added.
    b->setLocalZOrder(5);
    EXPECT_EQ(root->getChildren(), (std::vector<NodePtr>{a, c, b}));
}

TEST_F(NodeTest, AddingANodeWithAParentOrUnderItselfIsRefused) {
    auto a = Node::create(), b = Node::create();
    a->addChild(b);
    LogCapture cap;
    root->addChild(b);
    EXPECT_EQ(b->getParent(), a.get());
    // a is already b's parent, so accepting this would close a loop in the tree.
    b->addChild(a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTest, TransformsAndSpaces) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);
    root->addChild(parent);

    // The anchor puts local (5, 10) at (10, 10) in the parent; scaled by 2 and moved by (100, 50)
    // that is (120, 70).
    Vec2 w = child->convertToWorldSpace({5, 10});  // the child's centre is at its position
    EXPECT_FLOAT_EQ(w.x, 120);
    EXPECT_FLOAT_EQ(w.y, 70);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // The parent's scale makes the box 20x40 around (120, 70), so x runs from 110 to 130 and y
    // from 50 to 90. getBoundingBox() stays in the parent's space and keeps the width of 10.
    Rect bb = child->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(bb.minX(), 110);
    EXPECT_FLOAT_EQ(bb.maxY(), 90);
    EXPECT_FLOAT_EQ(child->getBoundingBox().size.width, 10);

    // Rotation is clockwise: +90 turns the local x axis to point down.
    child->setRotation(90);
    child->setAnchorPoint({0, 0});
    child->setPosition(0, 0);
    Vec2 r = child->convertToWorldSpace({10, 0});
    EXPECT_NEAR(r.x, 100, 1e-3);
    // Ten units along the local x axis are 20 in the world after scaling, and they now point down
    // from 50.
    EXPECT_NEAR(r.y, 50 - 20, 1e-3);
    // The turned box covers x from 100 to 140 and y from 30 to 50, so (105, 40) is inside and
    // (105, 60) lies above it.
    EXPECT_TRUE(child->hitTest({105, 40}));
    EXPECT_FALSE(child->hitTest({105, 60}));
}

TEST_F(NodeTest, OpacityCascadesAndVisibilityIsInherited) {
    auto a = Node::create(), b = Node::create();
    a->addChild(b);
    a->setOpacity(128);
    b->setOpacity(128);
    // The opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(b->getDisplayedOpacity(), 64);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    EXPECT_FALSE(b->isVisibleInTree());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(NodeTest, DestroyedNodesLeaveNothingBehind) {
    // Taken as a baseline because the fixture's own nodes, such as root, are alive too.
    size_t before = Node::liveCount();
    {
        auto a = Node::create();
        a->addChild(Node::create());
        root->addChild(a);
        a->runAction(moveBy(1, {1, 1}));
        a->addTouchListener(TouchListener::create());
        // Root lets go here and the local pointer at the end of the block. An action or listener
        // holding its node in a reference cycle would keep the count above the baseline.
        a->removeFromParent();
    }
    EXPECT_EQ(Node::liveCount(), before);
    EXPECT_EQ(touchDispatcher().listenerCount(), 0u);
    advance(0.1);  // the frame driver forgets the dead node
    EXPECT_EQ(frameNodeCount(), 0u);
}
