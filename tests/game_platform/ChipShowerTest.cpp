/*
 * Checks the falling chip effect, from its arithmetic to a full run in a scene. The first tests
 * fix how an amount becomes chips and stacks and how long the chips fly. The fixture tests then
 * create the effect for a bet, step frames until its state is Ended, and compare the reported
 * values with the player's 1000 plus the bet. Reaching the end and being disposed are separate
 * steps: the end function reports the final money, and dispose() takes the node away.
 */
#include "PlatformFixture.h"

#include "app/sdk/ChipEffective.h"
#include "app/sdk/SoundConst.h"

namespace {

// The total is the number of chips, the sum of the counts, and not the amount they stand for.
struct SplitCase {
    int64_t amount;
    std::array<int64_t, 7> counts;
    int64_t total;
    int stacks;
};

// Named by the amount, so test names stay the same from build to build.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.amount; }

class ChipSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ChipSplitTest, ChipsAndStacks) {
    const SplitCase& c = GetParam();
    chipfx::Split s = chipfx::splitChips(c.amount);
    EXPECT_EQ(s.counts, c.counts);
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.stacks, c.stacks);
}

// Works in steps of a hundred: 9999 gives 200 chips in slot 1, the remaining 9799 gives 97 in slot
// 2 at 100 each, and the last 99 get no chip. In the same way 250 keeps 200 chips and drops 50.
// The count in slot 6 stops at 199, so five trillion looks like two trillion less one. Zero and
// negative amounts give no chips but still one stack.
INSTANTIATE_TEST_SUITE_P(Bands, ChipSplitTest,
                         ::testing::Values(SplitCase{1, {0, 1, 0, 0, 0, 0, 0}, 1, 2},
                                           SplitCase{150, {0, 150, 0, 0, 0, 0, 0}, 150, 4},
                                           SplitCase{199, {0, 199, 0, 0, 0, 0, 0}, 199, 4},
                                           SplitCase{250, {0, 200, 0, 0, 0, 0, 0}, 200, 4},
                                           SplitCase{9999, {0, 200, 97, 0, 0, 0, 0}, 297, 6},
                                           SplitCase{10000, {0, 0, 100, 0, 0, 0, 0}, 100, 3},
                                           SplitCase{20000, {0, 0, 200, 0, 0, 0, 0}, 200, 4},
                                           SplitCase{1'500'000, {0, 0, 0, 150, 0, 0, 0}, 150, 4},
                                           SplitCase{1'999'999'999'999, {0, 0, 0, 0, 0, 0, 199}, 199, 4},
                                           SplitCase{5'000'000'000'000, {0, 0, 0, 0, 0, 0, 199}, 199, 4},
                                           SplitCase{0, {}, 0, 1}, SplitCase{-5, {}, 0, 1}));

TEST(ChipStacks, Bounds) {
    // The values sit on both sides of each step: up to 10 chips use 2 stacks, up to 100 use 3, up
    // to 200 use 4, and after that each further 50 adds one.
    const std::vector<std::pair<int64_t, int>> cases{{0, 1},   {1, 2},   {10, 2},  {11, 3},  {100, 3}, {101, 4},
                                                     {200, 4}, {201, 5}, {250, 5}, {251, 6}, {300, 6}};
    for (auto [t, n] : cases) EXPECT_EQ(chipfx::stackCount(t), n) << t;
}

TEST(ChipFlight, EqualDistancesShareADuration) {
    // A flight starts at 0.5 s and grows by 0.01 s whenever the distance differs from the one
    // before, with 0 as the first comparison. Here 0 to 4 and 4 to 9 are the two changes, so the
    // last chip takes 0.52 s.
    auto d = chipfx::flyDurations({0, 0, 4, 4, 9});
    ASSERT_EQ(d.size(), 5u);
    EXPECT_DOUBLE_EQ(d[0], 0.5);
    EXPECT_DOUBLE_EQ(d[1], 0.5);
    EXPECT_DOUBLE_EQ(d[2], 0.51);
    EXPECT_DOUBLE_EQ(d[3], 0.51);
    EXPECT_DOUBLE_EQ(d[4], 0.52);
    // Off the end point the first chip already counts as a change.
    EXPECT_DOUBLE_EQ(chipfx::flyDurations({7})[0], 0.51);
    std::vector<double> distinct;
    for (int i = 1; i <= 297; ++i) distinct.push_back(i);
    // All 297 distances differ, the first one from 0 as well, so 297 steps of 0.01 s are added.
    EXPECT_NEAR(chipfx::flyDurations(distinct).back(), 0.5 + 2.97, 1e-9);
    EXPECT_NEAR(chipfx::dropEndTime({0, 0.01, 0.01}), 0.52, 1e-9);
}

class ChipShowerTest : public PlatformFixture {
protected:
    void SetUp() override {
        start("id", "windows");
        loginAs(1);
        GlobalVars::instance().selfInfo->money = 1000;
        // The generator is shared by all effects, so it is seeded again for each test; otherwise
        // stack choices would depend on which tests ran earlier.
        ChipEffective::random().seed(7);
    }
    std::shared_ptr<ChipEffective> make(int64_t bet) {
        // The callbacks capture the fixture, so an effect must not run on after the test. The fly
        // functions are set only after creation, which is early enough because even an empty
        // effect reports its end in a later frame.
        auto fx = ChipEffective::create(
            ChipEffectiveParams{bet, nullptr, 1, std::nullopt, std::nullopt, [this] { ++callBacks; }});
        fx->setFlyToFunc([this](int64_t n) { counts.push_back(n); });
        fx->setFlyEndFunc([this](int64_t n) { ends.push_back(n); });
        return fx;
    }
    void runUntilEnded(const std::shared_ptr<ChipEffective>& fx, double limit = 10) {
        // Gives up after the limit, 600 frames by default, without failing, so the caller has to
        // check the state or the results itself.
        for (double t = 0; t < limit && fx->state() != ChipEffective::State::Ended; t += 1.0 / 60) frames(1);
    }
    std::vector<int64_t> counts, ends;
    int callBacks = 0;
};

TEST_F(ChipShowerTest, OneChipLandsOnOneOfTwoStacks) {
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        auto fx = make(1);
        ASSERT_EQ(fx->chips().size(), 1u);
        EXPECT_EQ(fx->chips()[0]->getIndex(), 1);
        seen.insert(fx->stackOf()[0]);
        fx->dispose();
    }
    // One chip still has two stacks to choose from, and 40 tries must hit both.
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

TEST_F(ChipShowerTest, CountsRiseChipByChipAndEndAtTheWholeAmount) {
    auto fx = make(250);
    ASSERT_EQ(fx->chips().size(), 200u);
    EXPECT_NE(SoundManager::instance().handleOf(SoundConst::CHIPEFFECTIVE_LOOP), 0u);
    // Chips stack upward by 8 px on their stack.
    const auto& c = fx->chips();
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            if (fx->stackOf()[i] == fx->stackOf()[j]) {
                // Only the next chip on the same stack is compared, hence the break; chips further
                // up would be 16 px or more away.
                EXPECT_NEAR(c[j]->getFinalY() - c[i]->getFinalY(), 8.f, 0.01f);
                break;
            }
    runUntilEnded(fx);
    ASSERT_EQ(fx->state(), ChipEffective::State::Ended);
    // The last of the 200 chips reports no count; the end function speaks for it. The counts
    // therefore stop at 1199, while the end value is 1250 and includes the 50 that got no chip.
    ASSERT_EQ(counts.size(), 199u);
    EXPECT_EQ(counts.back(), 1000 + 199);
    EXPECT_EQ(ends, std::vector<int64_t>{1000 + 250});
    // The loop sound has stopped by the time the state is Ended, before anyone calls dispose().
    EXPECT_EQ(SoundManager::instance().handleOf(SoundConst::CHIPEFFECTIVE_LOOP), 0u);
    fx->dispose();
    EXPECT_EQ(callBacks, 1);
    EXPECT_EQ(fx->getParent(), nullptr);
}

TEST_F(ChipShowerTest, AboveTheCapOnlyTheChipsAreCapped) {
    auto fx = make(5'000'000'000'000);
    EXPECT_EQ(fx->chips().size(), 199u);
    runUntilEnded(fx);
    // The end value uses the real bet and not the capped chips, so it needs 64 bits.
    EXPECT_EQ(ends, std::vector<int64_t>{1000 + 5'000'000'000'000});
    fx->dispose();
}

TEST_F(ChipShowerTest, NothingToDropEndsAtOnce) {
    auto fx = make(0);
    EXPECT_TRUE(fx->chips().empty());
    EXPECT_FALSE(fx->isVisible());
    EXPECT_EQ(SoundManager::instance().handleOf(SoundConst::CHIPEFFECTIVE_LOOP), 0u);
    frames(2);
    // The end function still runs once, with the money unchanged, so callers need no special case
    // for an empty bet.
    EXPECT_EQ(ends, std::vector<int64_t>{1000});
    EXPECT_TRUE(counts.empty());

    // Without an end function it goes by itself.
    ChipEffectiveParams lp;
    lp.bet = -3;
    auto lone = ChipEffective::create(lp);
    ASSERT_NE(lone->getParent(), nullptr);
    frames(2);
    EXPECT_EQ(lone->getParent(), nullptr);
    fx->dispose();
}

TEST_F(ChipShowerTest, DisposeMidDropStopsEverything) {
    auto fx = make(150);
    // Ten frames are about 0.17 s, less than the shortest flight of 0.5 s, so the chips are still
    // in the air.
    frames(10);
    fx->dispose();
    EXPECT_EQ(callBacks, 1);
    EXPECT_EQ(fx->getParent(), nullptr);
    EXPECT_EQ(SoundManager::instance().handleCount(), 0u);
    frames(120);
    EXPECT_TRUE(ends.empty());
    // A second dispose() must not run the creation callback again.
    fx->dispose();
    EXPECT_EQ(callBacks, 1);
}

}  // namespace
