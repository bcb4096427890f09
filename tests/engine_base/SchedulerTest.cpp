/*
 * Checks timers on the virtual clock and the forgiving readers of Value. A scheduler test starts
 * from the runtime that SetUp rebuilds, sets timers whose callbacks write to captured locals, and
 * then calls advance. That call runs the due callbacks before it returns, so the expectations
 * below it see their finished effects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Value.h"

using namespace engine;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { resetRuntime(true); }
    Scheduler& s() { return scheduler(); }
};

TEST_F(SchedulerTest, TimersDueInOneAdvanceFireInDueOrder) {
    std::vector<std::string> order;
    s().scheduleOnce(0.5, [&] { order.push_back("b"); });
    s().scheduleOnce(0.2, [&] { order.push_back("a"); });
    s().scheduleRepeat(0.3, [&] { order.push_back("r"); });
    // Due times decide the order: a at 0.2, r at 0.3, b at 0.5, then r again at 0.6 and 0.9. The
    // next r would be at 1.2, past the end.
    s().advance(1.0, 1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "r", "b", "r", "r"}));
    EXPECT_DOUBLE_EQ(s().now(), 1.0);
}

TEST_F(SchedulerTest, CancelInsideCallbackAndTimerStartedInsideCallback) {
    int repeats = 0, inner = 0;
    TimerId rep = 0;
    // The id is captured by reference because it is assigned only after the lambda has been made.
    rep = s().scheduleRepeat(1.0, [&] {
        if (++repeats == 2) s().cancel(rep);
    });
    // The inner timer falls due at 0.5 + 0.5 = 1.0, within the same advance.
    s().scheduleOnce(0.5, [&] { s().scheduleOnce(0.5, [&] { ++inner; }); });
    s().advance(10);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(s().isScheduled(rep));
}

TEST_F(SchedulerTest, ErrorInTimerIsLoggedBetweenDashesAndOthersStillRun) {
    LogCapture cap;
    bool ran = false;
    s().scheduleOnce(0.1, [] { throw std::runtime_error("boom"); });
    s().scheduleOnce(0.2, [&] { ran = true; });
    s().advance(1);
    EXPECT_TRUE(ran);
    ASSERT_GE(cap.lines().size(), 5u);
    EXPECT_EQ(cap.lines()[0], std::string(40, '-'));
    EXPECT_EQ(cap.lines()[1], "ERROR: boom");
    EXPECT_EQ(cap.lines()[2], "");
    EXPECT_EQ(cap.lines()[3].rfind("traceback:", 0), 0u) << cap.lines()[3];
    EXPECT_EQ(cap.lines().back(), std::string(40, '-'));
}

TEST(ValueTest, LenientReaders) {
    Value v = Value::parse(R"({"a":"12","b":3.0,"c":"x","d":true,"e":null,"f":" 7 "})");
    EXPECT_EQ(val::integer(v, "a"), 12);
    EXPECT_EQ(val::integer(v, "b"), 3);
    EXPECT_FALSE(val::num(v, "c").has_value());
    EXPECT_FALSE(val::num(v, "missing").has_value());
    EXPECT_FALSE(val::num(v, "e").has_value());
    EXPECT_EQ(val::integer(v, "f"), 7);
    EXPECT_EQ(val::text(v, "b"), "3");
    EXPECT_EQ(val::textOr(v, "missing", "def"), "def");
    EXPECT_TRUE(val::truthy(v, "d"));
    EXPECT_EQ(val::idKey(Value(12.0)), "12");
    EXPECT_EQ(val::idKey(Value("12")), "12");
    EXPECT_FALSE(val::num(Value("0x10")).has_value());
}
