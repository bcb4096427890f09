/*
 * Runs actions and node timers on the virtual clock and checks where nodes stand, what callbacks
 * saw and which errors were counted. A test attaches a node to the fixture's running root, starts
 * actions on it and calls advance, which steps them frame by frame at 1/60 s. Attaching matters,
 * since an action on a node outside the running tree waits. Callbacks report through captured
 * locals, and times are compared with a tolerance of about one frame because a callback runs on a
 * frame and not between two.
 */
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace engine;

using ActionTest = CoreTest;

// Every easing curve and every timed action ends exactly on its end value after
// its duration, however the frames fall.
TEST_F(ActionTest, TimedActionsEndExactlyOnTheirEndValues) {
    // Holds a factory and not a finished action, so that every pairing with a curve gets a fresh
    // action that has not run yet.
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
        std::function<void(const Node&)> check;
    };
    // The returned check copies x and y, since the parameters are gone by the time it is called.
    auto pos = [](float x, float y) {
        return [x, y](const Node& n) {
            EXPECT_EQ(n.getPositionX(), x);
            EXPECT_EQ(n.getPositionY(), y);
        };
    };
    std::vector<std::pair<const char*, ease::Fn>> curves = {
        {"linear", ease::linear()},
        {"in", ease::in(3)},
        {"out", ease::out(3)},
        {"inOut", ease::inOut(2)},
        {"expIn", ease::exponentialIn()},
        {"expOut", ease::exponentialOut()},
        {"expInOut", ease::exponentialInOut()},
        {"sineIn", ease::sineIn()},
        {"sineOut", ease::sineOut()},
        {"sineInOut", ease::sineInOut()},
        {"backIn", ease::backIn()},
        {"backOut", ease::backOut()},
        {"backInOut", ease::backInOut()},
    };
    std::vector<Case> cases = {
        {"moveTo",
         [] {
             return moveTo(0.7, {0.3f, -12.1f});
         },
         pos(0.3f, -12.1f)},
        {"moveBy",
         [] {
             // A relative move, so the end depends on the start set in the loop: 0.1 + 10 = 10.1
             // and 0.2 + 20 = 20.2.
             return moveBy(0.5, {10, 20});
         },
         pos(10.1f, 20.2f)},
        {"scaleTo", [] { return scaleTo(0.33, 1.7f, 0.3f); },
         [](const Node& n) {
             EXPECT_EQ(n.getScaleX(), 1.7f);
             EXPECT_EQ(n.getScaleY(), 0.3f);
         }},
        {"scaleBy", [] { return scaleBy(0.2, 3); }, [](const Node& n) { EXPECT_EQ(n.getScaleX(), 3.0f); }},
        {"rotateTo", [] { return rotateTo(0.4, 270); }, [](const Node& n) { EXPECT_EQ(n.getRotation(), 270.0f); }},
        {"rotateBy", [] { return rotateBy(0.4, -725); }, [](const Node& n) { EXPECT_EQ(n.getRotation(), -725.0f); }},
        {"fadeTo", [] { return fadeTo(0.25, 77); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 77); }},
        {"fadeOut", [] { return fadeOut(0.25); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"tintTo",
         [] {
             return tintTo(0.3, {10, 200, 33});
         },
         [](const Node& n) {
             EXPECT_EQ(n.getColor(), (Color3B{10, 200, 33}));
         }},
    };
    for (auto& [cname, curve] : curves)
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " eased " + cname);
            auto n = Node::create();
            n->setPosition(0.1f, 0.2f);  // moveBy starts here
            root->addChild(n);
            ActionPtr inner = c.make();
            double d = inner->getDuration();
            auto a = n->runAction(eased(inner, curve));
            advance(d * 0.5);
            EXPECT_FALSE(a->isDone());
            // The extra microsecond covers rounding in the two halves and in the sum of the frame
            // steps, which could otherwise leave the action a hair short of its duration.
            advance(d * 0.5 + 1e-6);
            EXPECT_TRUE(a->isDone());
            c.check(*n);
            EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
            n->removeFromParent();
        }
}

TEST_F(ActionTest, EasingCurvesShapeTheWayBetween) {
    EXPECT_LT(ease::in(2)(0.5), 0.5);
    EXPECT_GT(ease::out(2)(0.5), 0.5);
    EXPECT_NEAR(ease::inOut(2)(0.5), 0.5, 1e-12);
    EXPECT_LT(ease::backIn()(0.2), 0.0);   // pulls back
    EXPECT_GT(ease::backOut()(0.8), 1.0);  // overshoots
    // Halfway along, the curve stands at sin(pi/4), about 0.707, well ahead of linear.
    EXPECT_NEAR(ease::sineOut()(0.5), std::sin(3.14159265358979 / 4), 1e-9);
    // The ends are compared exactly. A plain 2^(10(t-1)) would give about 0.001 at 0, and a node
    // would then start with a small jump.
    for (auto f : {ease::exponentialIn(), ease::backInOut(), ease::sineInOut()}) {
        EXPECT_EQ(f(0), 0.0);
        EXPECT_EQ(f(1), 1.0);
    }
}

TEST_F(ActionTest, SequenceRunsStepsAndCallbacksAtTheirVirtualTimes) {
    auto n = Node::create();
    root->addChild(n);
    std::vector<std::pair<std::string, double>> log;
    // Steps follow each other without gaps: start on the first step, the move over at 0.5, the
    // delay over at 0.75. The advances stop just before and just after these times, at 0.49, 0.51,
    // 0.74 and 0.76.
    n->runAction(seq(callFunc([&] {
                         log.push_back({"start", now()});
                     }),
                     moveTo(0.5, {100, 0}), callFunc([&] {
                         log.push_back({"moved", now()});
                     }),
                     delayTime(0.25), callFunc([&] {
                         log.push_back({"delayed", now()});
                     }),
                     hide()));
    advance(0.49);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_LT(n->getPositionX(), 100);
    advance(0.02);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(n->getPositionX(), 100);
    EXPECT_NEAR(log[1].second, 0.5, 1.0 / 60 + 1e-9);
    advance(0.23);
    EXPECT_EQ(log.size(), 2u);
    advance(0.02);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NEAR(log[2].second, 0.75, 1.0 / 60 + 1e-9);
    // hide takes no time, so it has run in the same advance as the last callback and the sequence
    // is over.
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForever) {
    auto n = Node::create();
    root->addChild(n);
    // Three independent actions share the node from here on, and each keeps its own time.
    n->runAction(together(moveTo(0.2, {20, 0}), fadeTo(0.6, 0)));
    int calls = 0;
    auto r = n->runAction(repeat(seq(delayTime(0.1), callFunc([&] { ++calls; })), 3));
    int forever = 0;
    auto f = n->runAction(repeatForever(seq(delayTime(0.25), callFunc([&] { ++forever; }))));
    // At 0.21 the 0.2 s move is over while the 0.6 s fade is about a third through, and the repeat
    // has called at 0.1 and 0.2.
    advance(0.21);
    EXPECT_EQ(n->getPositionX(), 20);
    EXPECT_GT(n->getOpacity(), 0);
    EXPECT_EQ(calls, 2);
    // Now at 0.61: the fade has ended, the repeat made its third and last call at 0.3, and the
    // endless one has called at 0.25 and 0.5.
    advance(0.4);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(forever, 2);
    // At 1.61 the endless action has passed 0.25, 0.5, 0.75, 1.0, 1.25 and 1.5, hence six calls.
    advance(1.0);
    EXPECT_EQ(forever, 6);
    EXPECT_FALSE(f->isDone());
    n->stopAction(f);
    advance(1.0);
    EXPECT_EQ(forever, 6);
}

TEST_F(ActionTest, ActionsStopWithTheirNodeAndByTag) {
    auto n = Node::create();
    root->addChild(n);
    int called = 0;
    auto a = moveTo(1, {100, 100});
    a->setTag(5);
    n->runAction(a);
    n->runAction(seq(delayTime(0.5), callFunc([&] { ++called; })));
    advance(0.1);
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    // Keeps the place where the tagged move was stopped. Stopping does not jump to the end value,
    // and the node must stay there while the untagged sequence runs on.
    float x = n->getPositionX();
    advance(0.1);
    EXPECT_EQ(n->getPositionX(), x);
    n->removeFromParent();  // cleanup stops the sequence
    advance(1);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // An action run before the node is on screen waits for it.
    auto m = Node::create();
    // The wait of 0.5 is five times the move's duration, so a position of still 0 shows that its
    // clock has not started.
    m->runAction(moveTo(0.1, {5, 5}));
    advance(0.5);
    EXPECT_EQ(m->getPositionX(), 0);
    root->addChild(m);
    advance(0.2);
    EXPECT_EQ(m->getPositionX(), 5);
}

TEST_F(ActionTest, CallbacksMayStopRemoveOrStartActions) {
    auto n = Node::create();
    root->addChild(n);
    int after = 0;
    // Removing the node inside its own sequence ends the sequence there.
    n->runAction(seq(delayTime(0.1), removeSelf(), callFunc([&] { ++after; })));
    auto m = Node::create();
    root->addChild(m);
    int chained = 0;
    // The callback stops the very action that is calling it and then starts another. The new
    // sequence must not be swept away with the old one, so chained becomes 1.
    m->runAction(callFunc([&] {
        m->stopAllActions();
        m->runAction(seq(delayTime(0.1), callFunc([&] { ++chained; })));
    }));
    advance(0.5);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(chained, 1);
}

TEST_F(ActionTest, AnErrorInAnActionCallbackIsLoggedAndTheSequenceGoesOn) {
    auto n = Node::create();
    root->addChild(n);
    bool reached = false;
    LogCapture cap;
    // Both callbacks take no time, so the second is reached within the 0.1 s although the first
    // one throws.
    n->runAction(seq(callFunc([] { throw std::runtime_error("bad callback"); }), callFunc([&] { reached = true; })));
    advance(0.1);
    EXPECT_TRUE(reached);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(cap.contains("ERROR: bad callback"));
    EXPECT_TRUE(cap.contains(std::string(40, '-')));
}

TEST_F(ActionTest, NodeTimersFireOnVirtualTimeAndStopWithTheNode) {
    auto n = Node::create();
    root->addChild(n);
    std::vector<double> at;
    NodeTimerId rep = n->schedule([&](double) { at.push_back(now()); }, 0.25);
    int once = 0;
    n->scheduleOnce([&] { ++once; }, 0.5);
    int frames = 0;
    // Without an interval the timer runs on every frame, so one second gives 60 calls.
    n->schedule([&](double dt) {
        ++frames;
        EXPECT_NEAR(dt, 1.0 / 60, 1e-9);
    });
    advance(1.0);
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.25 * (i + 1), 1.0 / 60 + 1e-9);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(frames, 60);
    n->unschedule(rep);
    EXPECT_FALSE(n->isScheduled(rep));
    advance(0.5);
    EXPECT_EQ(at.size(), 4u);
    n->removeFromParent();
    advance(0.5);
    // The 60 frames of the first second plus 30 of the next half. Cancelling rep left this timer
    // alone, and removing the node ended it.
    EXPECT_EQ(frames, 90);
}

TEST_F(ActionTest, NodeTimerCallbacksMayCancelAndStartTimers) {
    auto n = Node::create();
    root->addChild(n);
    std::vector<std::string> seen;
    NodeTimerId second = 0;
    // second is captured by reference because it is set only after this timer exists. Inside,
    // unscheduleAll comes before scheduleOnce, or it would drop the new timer as well.
    n->schedule(
        [&](double) {
            seen.push_back("first");
            n->unschedule(second);  // cancel a timer due in the same frame
            n->unscheduleAll();     // and itself
            n->scheduleOnce([&] { seen.push_back("started inside"); }, 0.1);
        },
        0.1);
    second = n->schedule([&](double) { seen.push_back("second"); }, 0.1);
    advance(0.5);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "started inside"}));
    // An error in a node timer is contained and the timer keeps running.
    int ticks = 0;
    n->schedule(
        [&](double) {
            ++ticks;
            throw std::runtime_error("timer fault");
        },
        0.1);
    // Within 0.35 s the timer is due at 0.1, 0.2 and 0.3, and every throw is counted by the
    // fixture's hook.
    advance(0.35);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(errors, 3);
}

TEST_F(ActionTest, GlobalTimersSurviveNodesAndRuntimeRebuildsKeepActionsMoving) {
    int fired = 0;
    // Belongs to the scheduler and not to a node, so the removal below must not touch it.
    scheduler().scheduleOnce(0.3, [&] { ++fired; });
    auto n = Node::create();
    root->addChild(n);
    n->runAction(moveTo(0.2, {1, 1}));
    n->removeFromParent();
    advance(0.5);
    EXPECT_EQ(fired, 1);
    resetRuntime(true);  // a test rebuilding the runtime gets a new frame driver
    auto m = Node::create();
    root->addChild(m);
    m->runAction(moveTo(0.2, {2, 2}));
    advance(0.3);
    EXPECT_EQ(m->getPositionX(), 2);
}

namespace {
// An action whose step fails: the frame goes on without it.
class Faulty : public engine::Action {
public:
    // With a duration of 1 the action would still be stepped on every frame of the 0.2 s below. A
    // single counted error therefore shows that it was dropped at its first throw.
    Faulty() { duration_ = 1; }
    void update(double) override { throw std::runtime_error("faulty action"); }
    engine::ActionPtr clone() const override { return std::make_shared<Faulty>(); }
};
}  // namespace

TEST_F(ActionTest, AThrowingActionIsDroppedAndItsNodeKeepsWorking) {
    auto n = Node::create();
    root->addChild(n);
    n->runAction(std::make_shared<Faulty>());
    auto move = n->runAction(moveTo(0.1, {3, 3}));
    advance(0.2);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(n->getPositionX(), 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    int later = 0;
    n->runAction(callFunc([&] { ++later; }));
    advance(0.1);
    EXPECT_EQ(later, 1);
}
