// Frame animations and armatures on the virtual clock.
#include "UiFixture.h"

using namespace engine;

// Counts end and loop callbacks and notes the virtual time of the last end. Animations from make()
// are already in the scene, which they need in order to advance.
class FrameAnimationTest : public UiTest {
protected:
    FrameAnimationPtr make(const std::string& file) {
        auto a = FrameAnimation::create(file);
        a->setAnimationFinishedCallback([this](FrameAnimation*) {
            ++ends;
            endTime = scheduler().now();
        });
        a->setLoopCompleteCallback([this](FrameAnimation*) { ++loops; });
        scene->addChild(a);
        return a;
    }
    int ends = 0, loops = 0;
    // Negative until an end has been reported, since the clock does not give such a value.
    double endTime = -1;
};

TEST_F(FrameAnimationTest, EndFiresAtItsLength) {
    auto a = make("gaf/blink.gaf");
    ASSERT_TRUE(a->isLoaded());
    EXPECT_EQ(a->getTotalFrameCount(), 4u);
    EXPECT_DOUBLE_EQ(a->getDuration(), 1.0);
    double t0 = scheduler().now();
    a->start();
    advance(0.3);
    // Frame numbers count from 1, so 0.3 s into the animation the second of the four frames is
    // showing.
    EXPECT_EQ(a->getCurrentFrameIndex(), 2u);
    advance(0.25);  // 0.55: third frame runs 0.5 .. 0.625
    EXPECT_EQ(a->getCurrentFrameIndex(), 3u);
    advance(0.4);  // 0.95
    EXPECT_EQ(a->getCurrentFrameIndex(), 4u);
    EXPECT_EQ(ends, 0);
    advance(0.1);
    EXPECT_EQ(ends, 1);
    // The end is noticed on the first tick at or after 1.0 s, so it may come up to one 60 Hz step
    // late; the tiny extra term absorbs rounding.
    EXPECT_NEAR(endTime - t0, 1.0, 1.0 / 60 + 1e-9);
    EXPECT_FALSE(a->isPlaying());
    advance(2);
    EXPECT_EQ(ends, 1);  // once per play
    a->start();          // plays again from the first frame
    // Checked before any time passes: start itself rewinds to the first frame.
    EXPECT_EQ(a->getCurrentFrameIndex(), 1u);
    advance(1.05);
    EXPECT_EQ(ends, 2);
}

TEST_F(FrameAnimationTest, MissingFileEndsAtOnce) {
    LogCapture logs;
    auto a = make("gaf/loading_donghua.gaf");
    EXPECT_FALSE(a->isLoaded());
    // One line for the missing file, logged while the animation is created and not again on each
    // start.
    EXPECT_EQ(logs.lines().size(), 1u);
    a->start();
    EXPECT_EQ(ends, 1);  // before any time passes
    // A looped animation normally never reports an end, but with no frames it still has to, or
    // code waiting for the callback would hang.
    a->setLooped(true);
    a->start();
    EXPECT_EQ(ends, 2);
}

TEST_F(FrameAnimationTest, LoopingNeverEndsButCompletesLoops) {
    auto a = make("gaf/blink.gaf");
    a->setLooped(true);
    a->start();
    advance(3.5);
    // 3.5 s of a 1 s animation is three full loops and half of a fourth.
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(FrameAnimationTest, GotoAndStopHoldsTheFrame) {
    auto a = make("gaf/blink.gaf");
    a->start();
    advance(0.3);
    a->gotoAndStop(1);
    EXPECT_EQ(a->getCurrentFrameIndex(), 1u);
    advance(2);
    EXPECT_EQ(a->getCurrentFrameIndex(), 1u);
    // Stopping on a frame is not an end, so the callback stays silent however long it is held.
    EXPECT_EQ(ends, 0);
    a->gotoAndStop(99);  // clamped to the last
    EXPECT_EQ(a->getCurrentFrameIndex(), 4u);
    // The third frame begins at 0.5 s, leaving 0.5 s to play; 0.55 covers that plus a few ticks.
    a->gotoAndPlay(3);
    advance(0.55);
    EXPECT_EQ(ends, 1);
}

TEST_F(FrameAnimationTest, PauseHoldsTime) {
    auto a = make("gaf/blink.gaf");
    a->start();
    advance(0.5);
    a->pauseAnimation();
    advance(5);
    EXPECT_EQ(ends, 0);
    a->resumeAnimation();
    // Only playing time counts: 0.5 before the pause and 0.55 after it pass the 1 s length, while
    // the 5 s between add nothing.
    advance(0.55);
    EXPECT_EQ(ends, 1);
}

TEST_F(FrameAnimationTest, EndCallbackMayRemoveTheAnimation) {
    auto a = make("gaf/blink.gaf");
    a->setAnimationFinishedCallback([](FrameAnimation* self) { self->removeFromParent(); });
    a->start();
    // The scene now holds the last reference known to the test, so the removal in the callback can
    // destroy the animation while its own update is still running.
    a.reset();
    advance(1.5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(FrameAnimationTest, DoesNotRunOffScreen) {
    // Created directly because make() would add it to the scene.
    auto a = FrameAnimation::create("gaf/blink.gaf");
    a->setAnimationFinishedCallback([this](FrameAnimation*) { ++ends; });
    a->start();
    advance(2);  // not in a running scene: the node clock stands still
    EXPECT_EQ(ends, 0);
    scene->addChild(a);
    // The full second is still ahead, which shows that the 2 s spent outside the scene were not
    // saved up.
    advance(1.05);
    EXPECT_EQ(ends, 1);
}

// Loads one armature, puts it in the scene and records its movement events in order with their
// times. The file has to be registered before create, which looks the armature up by name.
class ArmatureTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(
            ArmatureDataManager::instance().addArmatureFileInfo("animation/other/singlecoin/singlecoin.ExportJson"));
        arm = Armature::create("singlecoin");
        ASSERT_TRUE(arm);
        scene->addChild(arm);
        // Set before any movement plays, because Start is sent from inside the play call and would
        // be missed otherwise.
        arm->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType t, const std::string& id) {
            events.push_back({t, id, scheduler().now()});
        });
    }
    struct Ev {
        MovementEventType type;
        std::string id;
        double at;
    };
    ArmaturePtr arm;
    std::vector<Ev> events;
};

TEST_F(ArmatureTest, MovementCompletesAtItsLength) {
    double t0 = scheduler().now();
    arm->getAnimation()->playWithIndex(0);
    EXPECT_EQ(arm->getAnimation()->getCurrentMovementID(), "fall");
    // Start arrives at once, without waiting for a tick.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, MovementEventType::Start);
    // The coin falls from y 100 to 0 over 20 frames at 10 fps.
    EXPECT_FLOAT_EQ(arm->getBone("coin")->getPositionY(), 100);
    advance(1.0);
    // Half of the 2 s fall is over, so y is near 50. One tick moves the coin about 0.83, which the
    // tolerance of 1 covers.
    EXPECT_NEAR(arm->getBone("coin")->getPositionY(), 50, 1.0);
    EXPECT_EQ(events.size(), 1u);
    advance(1.02);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, MovementEventType::Complete);
    EXPECT_EQ(events[1].id, "fall");
    EXPECT_NEAR(events[1].at - t0, 2.0, 1.0 / 60 + 1e-9);
    EXPECT_FLOAT_EQ(arm->getBone("coin")->getPositionY(), 0);
    EXPECT_TRUE(arm->getAnimation()->isComplete());
}

TEST_F(ArmatureTest, LoopingMovementReportsEachLoop) {
    arm->getAnimation()->play("spin");  // loops by its own setting
    advance(1.6);                       // 0.5 s a loop
    int loopsSeen = 0;
    // Adds the comparison as 0 or 1, so other event types are passed over; 1.6 s at 0.5 s a loop
    // gives three.
    for (auto& e : events) loopsSeen += e.type == MovementEventType::LoopComplete;
    EXPECT_EQ(loopsSeen, 3);
    EXPECT_TRUE(arm->getAnimation()->isPlaying());
    arm->getAnimation()->stop();
    advance(2);
    // One Start and three loop events: stop reports nothing itself and ends the reporting.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(ArmatureTest, ForcedOnceAndPauseOnAFrame) {
    // The last argument 0 overrides the movement's own looping, so it completes after a single 0.5
    // s pass.
    arm->getAnimation()->play("spin", -1, 0);
    advance(0.55);
    EXPECT_EQ(events.back().type, MovementEventType::Complete);
    arm->getAnimation()->play("fall");
    arm->getAnimation()->gotoAndPause(10);
    advance(5);
    // Frame 10 of 20 is exactly halfway from 100 to 0. No tick is involved, so the tolerance can
    // be much tighter than in the running test.
    EXPECT_NEAR(arm->getBone("coin")->getPositionY(), 50, 0.01);
    EXPECT_EQ(arm->getAnimation()->getCurrentFrameIndex(), 10);
    arm->getAnimation()->resume();
    // Ten frames are left at 10 fps, one second, and 0.05 s is added for the last tick.
    advance(1.05);
    EXPECT_EQ(events.back().type, MovementEventType::Complete);
}

TEST_F(ArmatureTest, UnknownMovementCompletesAtOnce) {
    arm->getAnimation()->play("nothing");
    // Start and Complete are both sent inside the play call, so code waiting for the end of a
    // movement goes on even if the name is wrong.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, MovementEventType::Complete);
    arm->getAnimation()->playWithIndex(9);
    EXPECT_EQ(events.back().type, MovementEventType::Complete);
}

TEST_F(ArmatureTest, CompleteHandlerMayRemoveTheArmature) {
    arm->getAnimation()->setMovementEventCallFunc([](Armature* a, MovementEventType t, const std::string&) {
        if (t == MovementEventType::Complete) a->removeFromParent();
    });
    arm->getAnimation()->play("fall");
    // With the test's reference gone, the removal in the handler can destroy the armature while it
    // is delivering the event.
    arm.reset();
    advance(2.5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(UiTest, UnregisteredArmatureIsNotMade) {
    EXPECT_EQ(Armature::create("face_f0_3"), nullptr);
    LogCapture logs;
    // A failed registration logs once and leaves nothing behind: create still returns null
    // afterwards.
    EXPECT_FALSE(ArmatureDataManager::instance().addArmatureFileInfo("animation/face/face_f0_3/face_f0_3.ExportJson"));
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(Armature::create("face_f0_3"), nullptr);
}
