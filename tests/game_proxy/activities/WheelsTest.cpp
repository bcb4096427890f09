// The wheels, turntables, slot machine and Lftar game: the shared motions, what
// each window sends, how it turns or runs to the server's result on the virtual
// clock, and what an index the window does not hold does (no turn, no pay).
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/proxy/ActivityProxy.h"
#include "app/views/activities/ActivityScene.h"
#include "app/views/activities/BigWheelWnd.h"
#include "app/views/activities/LivenessWnd.h"
#include "app/views/activities/LftarGameWnd.h"
#include "app/platform/Notices.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/shop/RechargeGuideLayer.h"
#include "app/views/activities/SlotWnd.h"
#include "app/views/activities/TokenWheelRewardWnd.h"
#include "app/views/activities/TokenWheelWnd.h"
#include "app/views/activities/TurnTableLayers.h"
#include "app/views/activities/WheelKit.h"
#include "app/views/activities/WheelWnd.h"
#include "app/views/activities/RedBlackCardLayer.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "engine/core/Label.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

// Helpers shared by the window tests below. They drive the virtual clock, count requests by route,
// and read a tip, a label or a resting angle as a plain value that an expectation can compare.
// Each test opens its windows on running_, or on a lobby scene it creates itself when the chip
// label matters.
class Wheels : public ProxyFixture {
protected:
    // The clock moves in whole steps of 0.01 s, so a run lasts until the first step at or past s.
    // run(2.001) makes 201 steps, about 2.01 s, which puts it safely beyond a tick due at 2 s. One
    // big advance would not give short chained delays their own frames.
    static void run(double s) {
        // Small steps: the step runs wait as little as a millisecond.
        for (double t = 0; t < s; t += 0.01) engine::scheduler().advance(0.01);
    }
    // Counts exact matches among all routes recorded so far in the test. The number keeps growing,
    // so a test that loops over the same route must compare against a count taken beforehand.
    int posts(const std::string& route) const {
        int n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    // With no tip on record this gives an empty string, so a missing tip fails the comparison
    // instead of dereferencing null.
    static std::string tipText() {
        auto t = lastTip();
        return t ? t->params().text : std::string();
    }
    static std::string text(std::string_view key) { return Lang::instance().parse(key); }
    // Looks for a text node first, then for a button's title. A name that matches neither gives an
    // empty string, so a mistyped name shows up as a text mismatch and not as a crash.
    static std::string textOf(const Wnd& w, const char* name) {
        if (auto t = w.findAs<engine::Text>(name)) return t->getString();
        if (auto b = w.findAs<engine::Button>(name)) return b->getTitleText();
        return {};
    }
    // Wheels turn many times round before they stop, so the raw rotation runs into thousands of
    // degrees. Reducing it lets a test compare the place on the rim alone.
    static float rest(const engine::Node& n) { return wheelkit::norm360(n.getRotation()); }
};

// ---- the kit

TEST(WheelKit, ATurnStartsFromTheAngleModulo360AndRestsOnTheTargetModulo360) {
    // from is the start angle after reduction to one turn, and by is the signed way to go from
    // there. Both are checked exactly, since a wrong whole turn would still rest on the right
    // spot.
    struct Case {
        float current, target, from, by;
    };
    const std::vector<Case> cases = {
        {0, 3412, 0, 3052},      // the token wheel's first spin: one turn short of the target
        {172, 3592, 172, 3060},  // then into the other arrangement: eight and a half turns
        {352, 3412, 352, 2700},  // and back: seven and a half
        {-30, 90, 330, 120},     // a difference below -180 gains a turn
        {725, 10, 5, 5},         // no big difference: the plain way
        {3612, 1548, 12, 1176},  // from far round, the turn is taken from the reduced angle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        // Worked through for 172 to 3592: the start is already reduced, the difference is 3420,
        // one turn comes off and 3060 is left. The rest is then 172 + 3060 = 3232, which is 352
        // modulo 360, just as 3592 is.
        const auto t = wheelkit::planTurn(c.current, c.target);
        EXPECT_FLOAT_EQ(t.from, c.from);
        EXPECT_FLOAT_EQ(t.by, c.by);
        // The plan may add or drop whole turns, so the resting angle is compared with the target
        // only after both are reduced.
        EXPECT_NEAR(wheelkit::norm360(t.rest()), wheelkit::norm360(c.target), 1e-3);
    }
}

TEST(WheelKit, CountdownText) {
    // 3725 s is 1 h, 2 min and 5 s. The hour part appears, without padding, once there is a full
    // hour; below that the text is minutes and seconds with two digits each. A negative time reads
    // as zero.
    const std::vector<std::pair<int64_t, std::string>> cases = {{3725, "1:02:05"}, {59, "00:59"},  {0, "00:00"},
                                                                {-4, "00:00"},     {309, "05:09"}, {36000, "10:00:00"}};
    for (const auto& [s, text] : cases) EXPECT_EQ(wheelkit::countdownText(s), text) << s;
}

TEST(WheelKit, TheGuardLetsOneSpinThroughAtATime) {
    wheelkit::SpinGuard g;
    EXPECT_TRUE(g.begin());
    // A refused begin must leave the guard held by the first spin. It takes an explicit end to
    // open it again.
    EXPECT_FALSE(g.begin());
    EXPECT_TRUE(g.busy());
    g.end();
    EXPECT_TRUE(g.begin());
}

// ---- daily lucky wheel

TEST_F(Wheels, LuckyWheelStopsInsideTheSectorItWasGiven) {
    // lo and hi bound where the wheel may rest inside a sector. The numbers fit eight sectors of
    // 45 degrees with 5 degrees kept free at each edge: sector 1 gives 5 to 40, and sector 8
    // starts at 315, giving 320 to 355.
    struct Case {
        int sector;
        float lo, hi;
    };
    for (const Case& c : std::vector<Case>{{1, 5, 40}, {8, 320, 355}}) {
        EXPECT_NEAR(wheelkit::norm360(WheelWnd::targetAngle(c.sector, 0)), c.lo, 1e-3);
        // The second argument places the stop within the sector, from 0 at the low end towards 1
        // at the high end. 0.99999 of the 35 degree span falls a hair short of the limit, hence
        // the wider tolerance.
        EXPECT_NEAR(wheelkit::norm360(WheelWnd::targetAngle(c.sector, 0.99999)), c.hi, 1e-2);
        // The target includes at least ten full turns, so the wheel visibly spins even when the
        // sector lies right next to the pointer.
        EXPECT_GE(WheelWnd::targetAngle(c.sector, 0), 3600);
    }
}

TEST_F(Wheels, LuckyWheelShowsTheSpinsLeftAndTurnsToTheWinningSector) {
    auto w = WheelWnd::create(running_.get());
    EXPECT_TRUE(posted("activity/turntable"));
    // Until the number of spins left is known the button stays off, so no play can be sent before
    // the first answer.
    EXPECT_FALSE(w->startButton()->isEnabled());
    // The count travels through the lobby model: the test fills wheelInInfo, and handleData
    // without an argument reads it from there. Seven is drawn as two digit images, 0 and 7.
    lobby().wheelInInfo = Value{{"res_times", 7}};
    w->handleData();
    EXPECT_TRUE(w->startButton()->isEnabled());
    EXPECT_EQ(w->findAs<engine::ImageView>("numA")->getFile(), "Activity/WheelWnd/num0.png");
    EXPECT_EQ(w->findAs<engine::ImageView>("numB")->getFile(), "Activity/WheelWnd/num7.png");

    // Two quick presses send one play.
    screen_test::press(*w->startButton());
    screen_test::press(*w->startButton());
    EXPECT_EQ(posts("activity/turntable/play"), 1);
    // The remaining count is lowered in the model before the result is handed over, so the digits
    // and the button already show zero spins while the wheel is still turning.
    lobby().wheelInInfo = Value{{"res_times", 0}};
    w->handleData(Value{{"id", 1}});
    EXPECT_FALSE(w->startButton()->isEnabled());
    EXPECT_EQ(w->findAs<engine::ImageView>("numB")->getFile(), "Activity/WheelWnd/num0.png");
    // The two runs bracket the end of the turn: still busy after 4.9 s, free after about 5.1 s.
    run(4.9);
    EXPECT_TRUE(WheelWnd::spinGuard().busy());
    run(0.2);
    EXPECT_FALSE(WheelWnd::spinGuard().busy());
    // The exact stop varies within the sector, so the check is the range for sector 1, 5 to 40
    // degrees, and not one angle.
    EXPECT_GE(rest(*w->wheel()), 5);
    EXPECT_LT(rest(*w->wheel()), 40);
    EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
}

TEST_F(Wheels, LuckyWheelRefusesASectorItDoesNotHave) {
    // 0 and 9 lie just outside sectors 1 to 8; the other two are a text that is no number and a
    // null. All four must end the same way.
    for (const Value& id : {Value(0), Value(9), Value("x"), Value()}) {
        SCOPED_TRACE(id.dump());
        auto w = WheelWnd::create(running_.get());
        lobby().wheelInInfo = Value{{"res_times", 2}};
        w->handleData();
        // The press takes the spin guard first. Without it, the later check that the guard is free
        // would pass even if the refusal forgot to release it.
        screen_test::press(*w->startButton());
        w->handleData(Value{{"id", id}});
        EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_SPIN_FAILED));
        // Six seconds is longer than a full turn, so a spin wrongly started by the bad id would
        // have changed the rotation by now.
        run(6);
        EXPECT_FLOAT_EQ(w->wheel()->getRotation(), 0);
        EXPECT_FALSE(WheelWnd::spinGuard().busy());
        w->dispose();
    }
}

// ---- token wheel

TEST_F(Wheels, TokenWheelLabelsFollowTheArrangement) {
    // pos is the prize position won, label the text on the rim, flag the arrangement, and shows
    // the position that label must display.
    struct Case {
        int pos, label, flag, shows;
    };
    // The wheel has 50 positions but 20 labels. Label 16 carries the won position under flag 1,
    // label 6 under flag 2, and neighbours count on from there round the 50. For position 1, label
    // 11 is five before label 16: 1 - 5 = -4, which wraps to 46. For position 50, label 10 is four
    // after label 6: 54 wraps to 4.
    const std::vector<Case> cases = {
        {1, 16, 1, 1},  {1, 11, 1, 46}, {1, 15, 1, 50},  {1, 20, 1, 5},  {50, 6, 2, 50},
        {50, 1, 2, 45}, {50, 10, 2, 4}, {26, 16, 1, 26}, {26, 6, 2, 26},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenWheelWnd::positionOfLabel(c.pos, c.label, c.flag), c.shows)
            << c.pos << " " << c.label << " " << c.flag;
}

TEST_F(Wheels, TokenWheelSpinsAlternateBetweenTheTwoRestAnglesAcrossReopening) {
    // wheelFlag is static and outlives the windows, so a value left by an earlier test would swap
    // the expected angles. Setting it to 1 fixes the starting arrangement.
    TokenWheelWnd::wheelFlag() = 1;
    self().yuanbao = 500;
    // With no waiting time left the free spin is ready, so the press sends a play of type 0.
    ActivityInfoModel::instance().tokenWheelInfo.freeTimeLeft = 0;
    auto w = TokenWheelWnd::create(running_.get());
    EXPECT_TRUE(posted("activity/tokenturntable"));
    const std::vector<float> rests = {172, 352, 172};
    for (size_t spin = 0; spin < rests.size(); ++spin) {
        SCOPED_TRACE(spin);
        // The third spin runs in a freshly created window. The arrangement has to come from the
        // static flag, as the old window's own state is gone.
        if (spin == 2) {
            w->dispose();
            w = TokenWheelWnd::create(running_.get());
        }
        screen_test::press(*w->findAs<engine::Button>("startButton"));
        ASSERT_NE(lastPost("activity/tokenturntable/play"), nullptr);
        EXPECT_EQ(lastPost("activity/tokenturntable/play")->field("type"), "0");
        // The position goes into the shared model first, and receiveAndPlay picks it up there.
        // Reversing the two lines would play whatever position was stored before.
        ActivityInfoModel::instance().tokenWheelInfo.rewardPos = 3;
        w->receiveAndPlay();
        EXPECT_FALSE(w->findAs<engine::Button>("startButton")->isEnabled());
        // Enough for the whole turn: by then the wheel has come to rest and the reward window has
        // been opened.
        run(4.05);
        EXPECT_NEAR(rest(*w->wheel()), rests[spin], 1e-3);
        auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY);
        ASSERT_NE(popup, nullptr);
        // The first argument is the position won and the second the level played, here 0 for the
        // free spin.
        EXPECT_EQ(popup->chips(), TokenWheelWnd::prizeAt(3, 0));
        EXPECT_GT(popup->chips(), 0);
        // Closing the reward window makes sure that the one found after the next spin belongs to
        // that spin.
        popup->dispose();
    }
    // Each spin flips the flag: 1 to 2, back to 1, then to 2 after the third.
    EXPECT_EQ(TokenWheelWnd::wheelFlag(), 2);
}

TEST_F(Wheels, TokenWheelWritesTheHalfThatComesToThePointer) {
    TokenWheelWnd::wheelFlag() = 1;
    auto w = TokenWheelWnd::create(running_.get());
    // A marker text on all twenty labels shows which ones the spin rewrites. Only labels coming to
    // the pointer may change, because the others are still in view when the turn starts.
    for (int i = 1; i <= 20; ++i) w->findAs<engine::Text>("item_" + std::to_string(i))->setString("old");
    ActivityInfoModel::instance().tokenWheelInfo.rewardPos = 1;
    w->receiveAndPlay();
    // Label 5 lies in the half that is not due at the pointer under flag 1, so it keeps the
    // marker. Label 16 gets the won position 1, and label 11, five earlier, gets position 46.
    EXPECT_EQ(textOf(*w, "item_5"), "old");
    EXPECT_EQ(textOf(*w, "item_16"), StringTools::partNum(TokenWheelWnd::prizeAt(1, 0)));
    EXPECT_EQ(textOf(*w, "item_11"), StringTools::partNum(TokenWheelWnd::prizeAt(46, 0)));
}

// A prize keeps to its segment of the rim: a short one at the wheel's size, a
// longer one smaller but never under the legible floor, and one too long even
// at the floor ends with "...".
TEST_F(Wheels, TokenWheelPrizesKeepToTheirSegments) {
    // fullSize means the text keeps the wheel's normal font, cut that it had to be shortened. The
    // middle case is neither: a smaller font is enough to fit it whole.
    struct Case {
        const char* prize;
        bool fullSize;
        bool cut;
    };
    const std::vector<Case> cases = {{"10M", true, false}, {"1.500K", false, false}, {"8.888.888.880K", false, true}};
    auto w = TokenWheelWnd::create(running_.get());
    auto item = w->findAs<engine::Text>("item_6");
    ASSERT_NE(item, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prize);
        TokenWheelWnd::writePrize(*item, c.prize);
        auto label = item->getLabel();
        EXPECT_EQ(label->getFontSize() == TokenWheelWnd::ITEM_FONT, c.fullSize) << label->getFontSize();
        EXPECT_GE(label->getFontSize(), engine::Label::kLegibleFloor);
        // Half a unit of slack allows for rounding in the measured glyph width. The limit holds
        // for the shortened text too, including its dots.
        EXPECT_LE(label->textRect().size.width, TokenWheelWnd::ITEM_W + 0.5f);
        EXPECT_EQ(label->isTruncated(), c.cut);
    }
}

TEST_F(Wheels, TokenWheelRefusesAPositionOffTheWheel) {
    // 0 and 51 are the nearest values outside positions 1 to 50, and -3 covers a negative one.
    for (int64_t pos : {0, 51, -3}) {
        SCOPED_TRACE(pos);
        auto w = TokenWheelWnd::create(running_.get());
        // The angle is read after opening instead of being taken as 0, so the check holds for
        // whatever angle the window opens at.
        const float before = w->wheel()->getRotation();
        screen_test::press(*w->findAs<engine::Button>("startButton"));
        ActivityInfoModel::instance().tokenWheelInfo.rewardPos = pos;
        w->receiveAndPlay();
        EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_SPIN_FAILED));
        run(5);
        EXPECT_FLOAT_EQ(w->wheel()->getRotation(), before);
        EXPECT_FALSE(WndManager::instance().hasWnd(TokenWheelRewardWnd::WND_KEY));
        // Both locks must be undone by the refusal: the static guard, which would outlast this
        // window, and the button of the window itself.
        EXPECT_FALSE(TokenWheelWnd::spinGuard().busy());
        EXPECT_TRUE(w->findAs<engine::Button>("startButton")->isEnabled());
        w->dispose();
    }
}

TEST_F(Wheels, TokenWheelCountsTheFreeSpinDownOnlyWhileThereIsTimeLeft) {
    auto& info = ActivityInfoModel::instance().tokenWheelInfo;
    // Zero time left means there is nothing to count, so the label shows 00:00 and no countdown is
    // started.
    info.freeTimeLeft = 0;
    auto w = TokenWheelWnd::create(running_.get());
    EXPECT_EQ(textOf(*w, "countDownLabel"), "00:00");
    EXPECT_FALSE(w->counting());
    info.freeTimeLeft = 3725;
    // Writing to the model alone does not restart the label. This call reads the new time and
    // starts the countdown.
    w->updateFreeTimeLeft();
    EXPECT_EQ(textOf(*w, "countDownLabel"), "1:02:05");
    run(2.001);
    EXPECT_EQ(textOf(*w, "countDownLabel"), "1:02:03");
    // The free spin is not ready: a popup with the live countdown, no request.
    screen_test::press(*w->findAs<engine::Button>("startButton"));
    EXPECT_FALSE(posted("activity/tokenturntable/play"));
    auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY);
    ASSERT_NE(popup, nullptr);
    // The popup keeps pace with the wheel: 3725 s less two ticks before the press and one after it
    // is 3722 s, or 1:02:02.
    run(1.001);
    EXPECT_EQ(textOf(*popup, "label"), Lang::instance().parse(LangConst::ACTIVITY_TOKEN_WHEEL_NOFREE_TXT, {"1:02:02"}));
    // Its button switches the wheel to the 1-token level.
    screen_test::press(*popup->findAs<engine::Button>("button"));
    EXPECT_EQ(w->currentToken(), 1);
    EXPECT_FALSE(w->findAs<engine::Text>("countDownLabel")->isVisible());
    EXPECT_TRUE(w->findAs<engine::Text>("tokenDescLabel")->isVisible());
    // The list holds the levels that are not chosen, by index: 0 is the free one, then 1, 10 and
    // 100 tokens. With index 1 chosen, 0, 2 and 3 remain.
    EXPECT_EQ(w->levelList(), (std::array<int, 3>{0, 2, 3}));
    w->dispose();
    info.freeTimeLeft = 59;
    w = TokenWheelWnd::create(running_.get());
    EXPECT_EQ(textOf(*w, "countDownLabel"), "00:59");
    // Just past the last tick. The countdown has to stop itself at zero, or the label would go on
    // below it.
    run(59.5);
    EXPECT_EQ(textOf(*w, "countDownLabel"), "00:00");
    EXPECT_FALSE(w->counting());
}

TEST_F(Wheels, TokenWheelPaidLevelsNeedTheTokens) {
    // Nine tokens pay for the 1-token level and fall one short of the 10-token level, which tests
    // the limit closely.
    self().yuanbao = 9;
    auto w = TokenWheelWnd::create(running_.get());
    struct Case {
        int entry, token;
        bool can;
    };
    // Entry 1 is the lowest level not chosen: 1, then 0 is back in the list.
    for (const Case& c : std::vector<Case>{{1, 1, true}, {2, 10, false}, {3, 100, false}}) {
        SCOPED_TRACE(c.token);
        // The argument is a place in the list of levels not chosen, counted from 1. The list
        // shifts with each choice: from 1, 2, 3 entry 1 picks level 1; from 0, 2, 3 entry 2 picks
        // level 2, ten tokens; from 0, 1, 3 entry 3 picks level 3, a hundred.
        w->updateSelectLabels(c.entry);
        ASSERT_EQ(w->currentToken(), c.token);
        EXPECT_EQ(w->canStart(), c.can);
    }
    // The loop leaves the 100-token level chosen, so this press cannot be paid for. It opens the
    // popup and sends no request.
    screen_test::press(*w->findAs<engine::Button>("startButton"));
    auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY);
    ASSERT_NE(popup, nullptr);
    // -1 marks a popup that reports no win, as opposed to an amount of chips.
    EXPECT_EQ(popup->chips(), -1);
    EXPECT_FALSE(posted("activity/tokenturntable/play"));
}

TEST_F(Wheels, TokenWheelPopupForAGuestWinOnlyCloses) {
    // The button text depends on the anonymous flag at the time the popup is created: confirm for
    // a guest, the feed text otherwise.
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    auto popup = TokenWheelRewardWnd::create(running_.get(), 5000);
    EXPECT_EQ(textOf(*popup, "button"), text(LangConst::GLOBAL_CONFIRM));
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    auto other = TokenWheelRewardWnd::create(running_.get(), 5000);
    EXPECT_EQ(textOf(*other, "button"), text(LangConst::GLOBAL_FEED));
    screen_test::press(*popup->findAs<engine::Button>("button"));
    // The local pointer keeps the popup alive after it closes, so it can still be asked for its
    // parent. A null parent shows that it has left the scene.
    EXPECT_EQ(popup->getParent(), nullptr);
}

// ---- god-of-wealth wheel

TEST_F(Wheels, GodOfWealthRunLength) {
    // n is the ring size, p the place the highlight starts from, r the prize, and steps the
    // expected length of the run.
    struct Case {
        int n, p, r, steps;
    };
    // The numbers follow six rounds plus the way from p to r. For 12 places from 1 to 5 that is 72
    // + 4 = 76; from 12 to 1 it is 72 - 11 = 61; for 8 places from 1 to 8 it is 48 + 7 = 55.
    for (const Case& c : std::vector<Case>{{12, 1, 1, 72}, {12, 1, 5, 76}, {12, 12, 1, 61}, {8, 1, 8, 55}})
        EXPECT_EQ(BigWheelWnd::stepCount(c.n, c.p, c.r), c.steps);
    // The delays for 15 down to 1 are the slow ones, and together they take 3.15 s. At 16 the
    // delay is already a mere millisecond, so the slow steps make up nearly all of a run, which
    // the next test gives 4.5 s to finish.
    double slow = 0;
    for (int t = 15; t >= 1; --t) slow += BigWheelWnd::stepDelay(t);
    EXPECT_NEAR(slow, 3.15, 1e-9);
    EXPECT_DOUBLE_EQ(BigWheelWnd::stepDelay(16), 0.001);
}

TEST_F(Wheels, GodOfWealthRunsTheHighlightToThePrizeThenShowsIt) {
    auto w = BigWheelWnd::create(running_.get());
    EXPECT_TRUE(posted("activity/recharge/turntable"));
    const int n = w->ringSize();
    // The test plays for prize 4, so the ring must be large enough for that to be a real place,
    // with the bad value n + 1 above it.
    ASSERT_GT(n, 4);
    auto start = w->findAs<engine::Button>("startButton");
    EXPECT_FALSE(start->isEnabled());
    w->receiveCaishen(Value{{"res_times", 2}});
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(textOf(*w, "leftTimesLabel"), Lang::instance().parse(LangConst::ACTIVITY_CAISHEN_LEFT_TIMES, {"2"}));
    screen_test::press(*start);
    screen_test::press(*start);
    EXPECT_EQ(posts("activity/recharge/turntable/play"), 1);
    w->receiveStartCaishen(Value{{"res_times", 1}, {"reward_id", 4}});
    // After half a second the highlight is still running, so the prize panel has to stay hidden.
    run(0.5);
    EXPECT_FALSE(w->findByName("flashPanel")->isVisible());
    run(4);
    EXPECT_EQ(w->highlighted(), 4);
    EXPECT_TRUE(w->findByName("flashPanel")->isVisible());
    EXPECT_EQ(w->rewardID(), "4");
    // Try again: a second run from prize 4.
    screen_test::press(*w->findAs<engine::Button>("againButton"));
    // Trying again hides the previous prize at once and sends a second request, without going
    // through the start button.
    EXPECT_FALSE(w->findByName("flashPanel")->isVisible());
    EXPECT_EQ(posts("activity/recharge/turntable/play"), 2);
    // A prize off the ring runs nothing and frees the start button.
    w->receiveStartCaishen(Value{{"res_times", 1}, {"reward_id", n + 1}});
    EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_SPIN_FAILED));
    run(5);
    EXPECT_FALSE(w->findByName("flashPanel")->isVisible());
    EXPECT_TRUE(start->isEnabled());
    // The refused reply must not replace the last prize that was really reached.
    EXPECT_EQ(w->rewardID(), "4");
}

TEST_F(Wheels, GodOfWealthMissingSpinsCountReadsAsNone) {
    auto w = BigWheelWnd::create(running_.get());
    w->receiveCaishen(Value{{"res_times", 3}});
    // The second answer lacks res_times. It has to read as 0 and switch the button off; keeping
    // the earlier 3 would offer spins the answer did not confirm.
    w->receiveCaishen(Value::object());
    EXPECT_EQ(w->leftTimes(), 0);
    EXPECT_FALSE(w->findAs<engine::Button>("startButton")->isEnabled());
}

TEST_F(Wheels, GodOfWealthClosedDuringARunShowsNothingAfterwards) {
    auto w = BigWheelWnd::create(running_.get());
    w->receiveCaishen(Value{{"res_times", 1}});
    w->startCaishen();
    w->receiveStartCaishen(Value{{"res_times", 0}, {"reward_id", 3}});
    run(0.3);
    // The place reached in the middle of the run is noted before closing. The five seconds that
    // follow would finish the run if its steps were still scheduled, so an unchanged place proves
    // that closing cancelled them.
    const int at = w->highlighted();
    w->dispose();
    run(5);
    EXPECT_EQ(w->highlighted(), at);
    EXPECT_FALSE(w->findByName("flashPanel")->isVisible());
}

// ---- top-up and super turntables

TEST_F(Wheels, TopUpArrowRestsOnItsSector) {
    // k varies the number of turns and must not affect where the arrow rests. Sectors are 36
    // degrees apart, so id 9 rests at 324, and ids 10 and 0 share the place at 0.
    for (int k = 1; k <= 3; ++k) {
        for (const auto& [id, deg] : std::vector<std::pair<int, float>>{{10, 0}, {0, 0}, {1, 36}, {9, 324}}) {
            EXPECT_NEAR(wheelkit::norm360(NovTurnTableLayer::targetAngle(k, id)), deg, 1e-3);
        }
    }
    auto w = NovTurnTableLayer::create(running_.get());
    EXPECT_TRUE(posted("activity/nov/turntable-times"));
    w->handleData(2);
    EXPECT_EQ(textOf(*w, "count"), "2");
    screen_test::press(*w->startButton());
    // A second press during the turn sends nothing.
    screen_test::press(*w->startButton());
    EXPECT_EQ(posts("activity/nov/play-turntable"), 1);
    // The result arrives while the arrow is already in its waiting turn. The prize turn must take
    // over from there and still land on the right sector.
    run(1);
    w->startTurntable(Value{{"reward_id", 9}, {"times", 0}});
    EXPECT_FALSE(w->startButton()->isEnabled());
    // The prize turn takes 2, 4 or 6 s.
    double turned = 0;
    // The length of the prize turn varies, so the loop watches the guard instead of running a
    // fixed time. The limit of 7 s keeps a guard that is not released from hanging the test.
    while (NovTurnTableLayer::spinGuard().busy() && turned < 7) {
        run(0.05);
        turned += 0.05;
    }
    EXPECT_LE(turned, 6.1);
    EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
    // Sector 9 at 36 degrees each: 324.
    EXPECT_NEAR(rest(*w->arrow()), 324, 1e-2);
    EXPECT_EQ(textOf(*w, "count"), "0");
    EXPECT_FALSE(w->startButton()->isEnabled());
    EXPECT_FALSE(NovTurnTableLayer::spinGuard().busy());
}

TEST_F(Wheels, TopUpWaitingTurnEndsByItselfWithoutAReply) {
    auto w = NovTurnTableLayer::create(running_.get());
    w->handleData(1);
    screen_test::press(*w->startButton());
    // No reply is given here. The waiting turn is over within 4.1 s and releases the guard by
    // itself, so the next press goes out as a second request.
    run(4.1);
    EXPECT_FALSE(NovTurnTableLayer::spinGuard().busy());
    screen_test::press(*w->startButton());
    EXPECT_EQ(posts("activity/nov/play-turntable"), 2);
}

TEST_F(Wheels, SuperTurntableEndsOnTheCellWonAndCatchesUpNextTime) {
    // 10000 chips is the least that enables the button; one chip less leaves it off. The window is
    // reopened after the money changes, since the button is checked here on opening.
    self().money = 9999;
    auto w = SuperTurnTableLayer::create(running_.get());
    EXPECT_FALSE(w->startButton()->isEnabled());
    w->dispose();
    self().money = 10000;
    w = SuperTurnTableLayer::create(running_.get());
    EXPECT_TRUE(w->startButton()->isEnabled());
    const engine::Vec2 home = w->home();
    // The place of cell c, walking the offsets from cell 1.
    auto cell = [&](int c) {
        engine::Vec2 p = home;
        for (int k = 1; k < c; ++k) p = p + SuperTurnTableLayer::offset(k);
        return p;
    };
    // i is the place passed to selectReward and endCell where the highlight stops, one cell
    // further along the walk from home. For 16 this means all sixteen offsets have been applied.
    struct Case {
        int i, endCell;
    };
    for (const Case& c : std::vector<Case>{{1, 2}, {4, 5}, {16, 17}}) {
        SCOPED_TRACE(c.i);
        screen_test::press(*w->startButton());
        EXPECT_FALSE(w->startButton()->isEnabled());
        w->selectReward(c.i);
        // Allows 33 steps of 0.02 s, a slowing part whose waits add up to 0.02 * i * (i + 1) / 2,
        // another 0.04 s per place and 0.2 s to spare. For i = 4 that is 0.66 + 0.2 + 0.16 + 0.2 =
        // 1.22 s.
        run(0.02 * 33 + 0.02 * c.i * (c.i + 1) / 2 + 0.04 * c.i + 0.2);
        const engine::Vec2 at = w->highlight()->getPosition(), want = cell(c.endCell);
        EXPECT_NEAR(at.x, want.x, 0.01);
        EXPECT_NEAR(at.y, want.y, 0.01);
        // The walk resumes from this index on the next spin. Each case starts where the last one
        // ended, yet its target is still measured from home, so a wrong index would shift the
        // later cases.
        EXPECT_EQ(w->offsetIndex(), c.i + 1);
        EXPECT_TRUE(w->startButton()->isEnabled());
    }
    EXPECT_EQ(posts("activity/superTurnTable/play"), 3);
}

TEST_F(Wheels, SuperTurntableRefusesACellOffTheRing) {
    self().money = 20000;
    auto w = SuperTurnTableLayer::create(running_.get());
    // Places run from 1 to 16: 0 and 17 are the nearest misses, -1 a negative value. startPlay
    // comes first so that the refusal has a running play to undo.
    for (int i : {0, 17, -1}) {
        w->startPlay();
        w->selectReward(i);
        run(1);
        EXPECT_EQ(w->highlight()->getPosition().x, w->home().x);
        EXPECT_TRUE(w->startButton()->isEnabled());
        EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_SPIN_FAILED));
    }
}

// A play reply naming a place the wheel does not have goes through the reply
// handler to the window: the failure text, no turn, no balance moved, and the
// wheel takes the next press (it had stayed locked when the handler dropped it).
TEST_F(Wheels, OutOfRangePlayRepliesFreeTheWheelWithTheFailureText) {
    // body is the raw reply, open creates the window, and busy reads the guard of that window's
    // class. The guards are static, so no window instance is needed.
    struct Case {
        const char* route;
        Value body;
        std::function<std::shared_ptr<Wnd>()> open;
        std::function<bool()> busy;
    };
    // Enough chips, tokens and spins are set up for every window here, so a press that sends
    // nothing must be due to a lock and not to a lack of funds.
    self().money = 20000;
    self().yuanbao = 500;
    ActivityInfoModel::instance().tokenWheelInfo.freeTimeLeft = 0;
    lobby().wheelInInfo = Value{{"res_times", 2}};
    const std::vector<Case> cases = {
        {"activity/turntable/play",
         {{"res_times", 1}, {"id", 9}},
         [this] { return WheelWnd::create(running_.get()); },
         [] { return WheelWnd::spinGuard().busy(); }},
        {"activity/turntable/play",
         {{"res_times", 1}},
         [this] { return WheelWnd::create(running_.get()); },
         [] { return WheelWnd::spinGuard().busy(); }},
        {"activity/tokenturntable/play",
         {{"id", 77}, {"type", 0}},
         [this] { return TokenWheelWnd::create(running_.get()); },
         [] { return TokenWheelWnd::spinGuard().busy(); }},
        {"activity/tokenturntable/play",
         {{"id", 0}, {"type", 0}},
         [this] { return TokenWheelWnd::create(running_.get()); },
         [] { return TokenWheelWnd::spinGuard().busy(); }},
        {"activity/superTurnTable/play",
         {{"reward_id", 17}},
         [this] { return SuperTurnTableLayer::create(running_.get()); },
         [] { return SuperTurnTableLayer::spinGuard().busy(); }},
        {"activity/superTurnTable/play",
         {{"reward_id", 0}},
         [this] { return SuperTurnTableLayer::create(running_.get()); },
         [] { return SuperTurnTableLayer::spinGuard().busy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.body.dump());
        auto w = c.open();
        // The lucky wheel's button stays off until its spin count has been handled; without this
        // call the press below would do nothing.
        if (auto lucky = std::dynamic_pointer_cast<WheelWnd>(w)) lucky->handleData();
        const char* startName = std::dynamic_pointer_cast<SuperTurnTableLayer>(w) ? "startBtn" : "startButton";
        auto start = w->findAs<engine::Button>(startName);
        ASSERT_NE(start, nullptr);
        screen_test::press(*start);
        // Confirms that the press took the guard, so that the free guard after the reply really is
        // the result of the refusal.
        ASSERT_TRUE(c.busy());
        // Counted after the first press, so one more route at the end shows that the second press
        // got through.
        const size_t sent = routes().size();
        // The reply takes the whole way from route to handler to window, unlike the earlier tests
        // that call the window directly.
        reply(c.route, c.body);
        EXPECT_EQ(tipText(), text(LangConst::ACTIVITY_SPIN_FAILED));
        EXPECT_FALSE(c.busy());
        run(6);
        EXPECT_FALSE(WndManager::instance().hasWnd(TokenWheelRewardWnd::WND_KEY));
        EXPECT_EQ(self().money, 20000);
        EXPECT_EQ(self().yuanbao, 500);
        EXPECT_TRUE(start->isEnabled());
        screen_test::press(*start);
        EXPECT_EQ(routes().size(), sent + 1);
        w->dispose();
    }
}

// The liveness window and the lobby's side panel stand high on their scene; a
// game opened from them is drawn, and takes touches, over both (it had lain
// under the side panel); the token wheel's popup and the buying pages a game
// opens stand over it.
TEST_F(Wheels, GamesStandOverThePanelsTheyOpenFrom) {
    auto panel = ActivityScene::create(running_.get());
    auto liveness = LivenessWnd::create(running_.get());
    // The higher of the two panels is the bar: a game that clears it stands above both.
    const int over = std::max(panel->getLocalZOrder(), liveness->getLocalZOrder());
    for (const char* name : {"WheelWnd", "TokenWheelWnd", "BigWheelWnd", "LftarGameWnd", "NovTurnTableLayer",
                             "SuperTurnTableLayer", "SlotWnd"}) {
        SCOPED_TRACE(name);
        auto w = openActivityWnd(name, running_.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getParent(), running_.get());
        EXPECT_GT(w->getLocalZOrder(), over);
        if (auto token = std::dynamic_pointer_cast<TokenWheelWnd>(w)) {
            // -1 opens the popup that reports no win, so no spin has to be played to compare the
            // drawing order.
            auto popup = TokenWheelRewardWnd::create(running_.get(), -1, 1);
            EXPECT_GT(popup->getLocalZOrder(), token->getLocalZOrder());
            popup->dispose();
        }
        // The buying pages a game opens stand over it (they had opened beneath).
        const char* buy = std::dynamic_pointer_cast<TokenWheelWnd>(w)       ? "rechargeButton"
                          : std::dynamic_pointer_cast<NovTurnTableLayer>(w) ? "topupBtn"
                                                                            : nullptr;
        if (buy) {
            screen_test::press(*w->findAs<engine::Button>(buy));
            auto page = WndManager::instance().getWnd(PurchaseSDK::TOPUP_WND_KEY);
            ASSERT_NE(page, nullptr);
            EXPECT_GT(page->getLocalZOrder(), w->getLocalZOrder());
            // Both buying buttons open a page under the same window key. Closing it here means the
            // next lookup finds the page opened by the next game.
            std::static_pointer_cast<Wnd>(page)->dispose();
        }
        if (std::dynamic_pointer_cast<SlotWnd>(w)) {
            showRechargeGuideWnd();
            auto guide = WndManager::instance().getWnd(std::string(RechargeGuideLayer::WND_KEY));
            ASSERT_NE(guide, nullptr);
            EXPECT_GT(guide->getLocalZOrder(), w->getLocalZOrder());
            std::static_pointer_cast<Wnd>(guide)->dispose();
        }
        std::static_pointer_cast<Wnd>(w)->dispose();
    }
}

// ---- slot machine

TEST_F(Wheels, SlotStakeLevelFromTheChipsThePlayerMayStake) {
    // The levels change at exactly 5000 and 50000 chips; one chip below either still belongs to
    // the level beneath.
    for (const auto& [money, level] :
         std::vector<std::pair<int64_t, int>>{{4999, 1}, {5000, 2}, {49999, 2}, {50000, 3}, {0, 1}})
        EXPECT_EQ(SlotWnd::levelFor(money), level) << money;
    self().money = 60000;
    auto w = SlotWnd::create(running_.get());
    // The opening level is taken from effectiveMoney, which need not equal the raw balance, so the
    // expectation uses the same source.
    EXPECT_EQ(w->selectedBet(), SlotWnd::levelFor(self().effectiveMoney()));
}

TEST_F(Wheels, SlotReelsTakeTheSortedSymbols) {
    struct Case {
        Value card;
        bool ok;
        std::array<int, 3> reels;
    };
    // A card is accepted when it is an array of three symbols from 1 to 8, and is then sorted from
    // high to low: 7, 2, 5 becomes 7, 5, 2. A number written as text counts, so "1" is fine. 0, 9,
    // a short array, a word, or a bare text are refused.
    const std::vector<Case> cases = {
        {Value::array({7, 2, 5}), true, {7, 5, 2}},   {Value::array({8, 8, 8}), true, {8, 8, 8}},
        {Value::array({"1", 8, 3}), true, {8, 3, 1}}, {Value::array({9, 1, 2}), false, {}},
        {Value::array({0, 1, 2}), false, {}},         {Value::array({1, 2}), false, {}},
        {Value::array({1, 2, "x"}), false, {}},       {Value("777"), false, {}},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a function that forgot to write the
        // flag would fail in every case.
        bool ok = !c.ok;
        const auto reels = SlotWnd::reelSymbols(c.card, &ok);
        EXPECT_EQ(ok, c.ok) << c.card.dump();
        if (c.ok) {
            EXPECT_EQ(reels, c.reels) << c.card.dump();
        }
    }
    // These times matter for the runs below: a first reel on 7 stops at 2.4 s, and a card of three
    // eights has finished by 2.6 s.
    EXPECT_NEAR(SlotWnd::stopTime(0.8, 8), 2.6, 1e-9);
    EXPECT_NEAR(SlotWnd::stopTime(0.6, 7), 2.4, 1e-9);
}

TEST_F(Wheels, SlotWinShowsTheAmountAndTheHeldBalanceWhenTheLastReelStops) {
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    run(0.05);
    // The model and the lobby's label are set to the same amount, so every later difference
    // between them comes from the slot's holding.
    self().money = 100000;
    lobbyScene->setChips(100000);
    auto w = SlotWnd::create(lobbyScene.get());
    w->startSlot();
    ASSERT_NE(lastPost("activity/playslot"), nullptr);
    EXPECT_EQ(lastPost("activity/playslot")->field("chips"), "5000");
    EXPECT_TRUE(SlotWnd::spinGuard().busy());
    // A second attempt while it runs sends nothing.
    w->startSlot();
    EXPECT_EQ(posts("activity/playslot"), 1);
    // The stake leaves the balance: 100000 - 5000 = 95000. A fall is shown in the lobby straight
    // away.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 95000}});
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{95000}));
    // The win of 50000 arrives as a balance before the reels have their result. Showing 145000 now
    // would give the outcome away, so the window holds it.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 145000}});
    EXPECT_EQ(w->heldChips(), 145000);
    // The symbols 5, 2, 7 are sorted for the reels, so from left to right they show 7, 5 and 2.
    reply("activity/playslot", {{"card", {5, 2, 7}}, {"chips", 50000}});
    run(2.41);
    EXPECT_EQ(w->reelShows(1), 7);
    run(0.6);
    EXPECT_EQ(w->reelShows(2), 5);
    // Two reels have stopped but the third is still running, so the lobby keeps the lower amount.
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{95000}));
    run(0.81);
    EXPECT_EQ(w->reelShows(3), 2);
    EXPECT_FALSE(SlotWnd::spinGuard().busy());
    EXPECT_EQ(textOf(*w, "maxmintxt"),
              Lang::instance().parse(LangConst::ACTIVITY_WIN_CHIP, {StringTools::numberShorten(int64_t{50000})}));
    // With the last reel the held balance reaches the lobby, and the held amount goes back to 0,
    // ready for the next spin.
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{145000}));
    EXPECT_EQ(w->heldChips(), 0);
}

TEST_F(Wheels, SlotLossAndSymbolsOffTheReels) {
    auto w = SlotWnd::create(running_.get());
    self().money = 100000;
    w->startSlot();
    reply("activity/playslot", {{"card", {8, 8, 8}}, {"chips", 0}});
    run(2.61);
    EXPECT_FALSE(SlotWnd::spinGuard().busy());
    EXPECT_EQ(textOf(*w, "maxmintxt"), text(LangConst::ACTIVITY_LOSE_CHIP));
    w->startSlot();
    // 9 is not on the reels, so the whole card is refused as soon as the reply arrives, with no
    // time run in between. The guard is free at once.
    reply("activity/playslot", {{"card", {3, 9, 1}}, {"chips", 0}});
    EXPECT_FALSE(SlotWnd::spinGuard().busy());
    EXPECT_EQ(textOf(*w, "maxmintxt"), text(LangConst::ACTIVITY_SPIN_FAILED));
    EXPECT_EQ(w->reel(1)->getNumberOfRunningActions(), 0u);
    // The first reel still shows the 8 from the spin before: the refused card has moved nothing.
    EXPECT_EQ(w->reelShows(1), 8);
}

TEST_F(Wheels, SlotSixthShortAttemptOpensTheRechargePrompt) {
    self().money = 50;
    auto w = SlotWnd::create(running_.get());
    // Attempts 1 to 5 raise the counter to 5, the sixth opens the prompt and resets it to 0, and
    // the seventh counts as 1 again. The prompt stays open, so it is still found on the seventh.
    for (int attempt = 1; attempt <= 7; ++attempt) {
        SCOPED_TRACE(attempt);
        w->startSlot();
        EXPECT_EQ(WndManager::instance().hasWnd(std::string(RechargeGuideLayer::WND_KEY)), attempt >= 6);
        EXPECT_EQ(w->notEnoughMoneyCnt(), attempt == 6 ? 0 : attempt % 6);
    }
    EXPECT_FALSE(posted("activity/playslot"));
}

TEST_F(Wheels, SlotLeverArmsAtEightyAndStaysArmed) {
    self().money = 100000;
    auto w = SlotWnd::create(running_.get());
    w->leverDown();
    // 50 is short of the 80 that arms the lever, so letting go does nothing.
    w->leverDrag(50);
    w->leverUp();
    EXPECT_FALSE(posted("activity/playslot"));
    w->leverDown();
    // 85 arms the lever. Moving back to 10 before letting go does not disarm it, and the release
    // starts the spin.
    w->leverDrag(85);
    w->leverDrag(10);
    w->leverUp();
    EXPECT_TRUE(posted("activity/playslot"));
    // Locked while the spin runs.
    w->leverDown();
    w->leverDrag(100);
    w->leverUp();
    EXPECT_EQ(posts("activity/playslot"), 1);
}

TEST_F(Wheels, SlotAutoplaySpinsAgainTwoSecondsAfterTheLastReelUntilChipsRunShort) {
    self().money = 5000;
    auto w = SlotWnd::create(running_.get());
    w->selectLevel(3);
    auto box = w->findAs<engine::CheckBox>("autoplay_checkbox");
    ASSERT_NE(box, nullptr);
    // Ticking the box starts the first spin by itself; neither the lever nor startSlot is used.
    screen_test::press(*box);
    ASSERT_TRUE(box->isSelected());
    EXPECT_EQ(posts("activity/playslot"), 1);
    // The lever stays locked while autoplay runs.
    w->leverDown();
    w->leverDrag(100);
    w->leverUp();
    EXPECT_EQ(posts("activity/playslot"), 1);
    reply("activity/playslot", {{"card", {8, 8, 8}}, {"chips", 0}});
    run(2.61);
    // The reels have stopped by now, but the pause of two seconds has not passed, so there is
    // still just the first request.
    EXPECT_EQ(posts("activity/playslot"), 1);
    // The stake has gone: the next attempt is refused and nothing more is planned.
    self().money = 0;
    run(2);
    EXPECT_EQ(posts("activity/playslot"), 1);
    // One refused attempt has been counted and no timer is left, so autoplay has ended, though the
    // box keeps its tick.
    EXPECT_EQ(w->notEnoughMoneyCnt(), 1);
    EXPECT_EQ(w->wndTimerCount(), 0u);
    EXPECT_TRUE(box->isSelected());
}

TEST_F(Wheels, EventDatesComeFromTheActivityRecord) {
    // Without a record for the activity there is no period to show, and the result is empty.
    EXPECT_FALSE(wheelkit::activityPeriod("10", "%m/%d/%y"));
    auto& rec = GlobalVars::instance().activityOpenList["10"];
    rec.id = "10";
    rec.startTime = 1700000000;
    rec.endTime = 1700600000;
    const auto period = wheelkit::activityPeriod("10", "%m/%d/%y");
    ASSERT_TRUE(period);
    // Dates are written in a time zone that may differ between machines, which could move either
    // day by one. With two digits per field the length stays the same, so the test compares the
    // length and the separator instead of the exact dates.
    EXPECT_EQ(period->size(), std::string("11/14/23 - 11/21/23").size());
    EXPECT_NE(period->find(" - "), std::string::npos);
    auto w = TokenWheelWnd::create(running_.get());
    EXPECT_EQ(textOf(*w, "timeLabel"), Lang::instance().parse(LangConst::SHOP_REWARDS_TIME, {*period}));
}

TEST_F(Wheels, SlotClosingWritesTheModelsChipsIntoTheLobby) {
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    run(0.05);
    self().money = 1000;
    auto w = SlotWnd::create(lobbyScene.get());
    // The rise is held by the slot window even though no spin is running. Closing must therefore
    // hand the amount over, or the lobby would stay at the old value.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 8000}});
    EXPECT_EQ(w->heldChips(), 8000);
    w->closeWnd();
    EXPECT_FALSE(WndManager::instance().hasWnd(SlotWnd::WND_KEY));
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{8000}));
}

// ---- Lftar game

TEST_F(Wheels, LftarClaimButtonsFollowTheCountAndTheClaims) {
    // one and two say whether the claim buttons for prizes 1 and 2 may be pressed, given the plays
    // counted and the claims already made.
    struct Case {
        int64_t count, reward;
        bool one, two;
    };
    // The prizes need 100 and 200 plays. reward marks claims as bits: 1 for the first prize, 2 for
    // the second, 3 for both. So 200 plays with reward 1 leave the second open, while 150 plays
    // with reward 2 leave the first.
    const std::vector<Case> cases = {{99, 0, false, false}, {100, 0, true, false}, {200, 0, true, true},
                                     {200, 1, false, true}, {150, 2, true, false}, {250, 3, false, false}};
    auto w = LftarGameWnd::create(running_.get());
    EXPECT_TRUE(posted("activity/kzj"));
    // Before any reply both prizes count as claimed.
    EXPECT_FALSE(w->claimButton(1)->isEnabled());
    EXPECT_FALSE(w->claimButton(2)->isEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.reward));
        auto& info = LftarGameWnd::lftarGameInfo();
        info.playCount = c.count;
        info.setReward(c.reward);
        w->handleData();
        EXPECT_EQ(w->claimButton(1)->isEnabled(), c.one);
        EXPECT_EQ(w->claimButton(2)->isEnabled(), c.two);
    }
    const auto label = w->findByName("item_1")->getChildByName("label");
    ASSERT_NE(label, nullptr);
    // The last case left the count at 250. The label shows it in full against the 100 needed,
    // without capping it.
    EXPECT_EQ(std::static_pointer_cast<engine::Text>(label)->getString(),
              Lang::instance().parse(LangConst::ACTIVITY_LFTARGAME_LABEL, {"250/100"}));
    // Clearing the claims while the count is still 250 makes both prizes available again, which
    // the press below needs.
    LftarGameWnd::lftarGameInfo().setReward(0);
    w->handleData();
    screen_test::press(*w->claimButton(2));
    EXPECT_EQ(lastPost("activity/kzj/get")->field("type"), "2");
    // The button goes off on the press itself, before any reply, so the same prize cannot be asked
    // for twice.
    EXPECT_FALSE(w->claimButton(2)->isEnabled());
}

// ---- requests the games send: one at a time; a lost one frees the game and says so

TEST_F(Wheels, ALostPlayOrBetFreesTheGameAndSaysSo) {
    // One entry per game: open brings it to a state where a play is allowed, press makes the play,
    // said reads where that game reports failure, and failure is the text key expected there.
    struct Game {
        const char* name;
        const char* route;
        std::function<std::shared_ptr<Wnd>()> open;
        std::function<void(Wnd&)> press;
        std::function<std::string(Wnd&)> said;
        std::string_view failure;
    };
    // Held outside the loops so that the lobby, once created for the red-black card game, stays
    // alive through all three of its losses.
    std::shared_ptr<MainScene> lobbyHold;
    const auto tip = [](Wnd&) { return tipText(); };
    // This message stands in a window of its own, looked up by key. If the window or its label is
    // missing, the empty result fails the comparison.
    const auto topLabel = [](Wnd&) {
        auto w = WndManager::instance().get<Wnd>("roomtoplabel");
        auto l = w ? w->findAs<engine::Label>("text") : nullptr;
        return l ? l->getString() : std::string();
    };
    const std::vector<Game> games = {
        {"lucky wheel", "activity/turntable/play",
         [&] {
             lobby().wheelInInfo = Value{{"res_times", 5}};
             auto w = WheelWnd::create(running_.get());
             w->handleData();
             return std::static_pointer_cast<Wnd>(w);
         },
         [](Wnd& w) { screen_test::press(*static_cast<WheelWnd&>(w).startButton()); }, tip,
         LangConst::ACTIVITY_SPIN_FAILED},
        {"token wheel", "activity/tokenturntable/play",
         [&] {
             self().yuanbao = 500;
             ActivityInfoModel::instance().tokenWheelInfo.freeTimeLeft = 0;
             return std::static_pointer_cast<Wnd>(TokenWheelWnd::create(running_.get()));
         },
         [](Wnd& w) { screen_test::press(*w.findAs<engine::Button>("startButton")); }, tip,
         LangConst::ACTIVITY_SPIN_FAILED},
        {"god-of-wealth wheel", "activity/recharge/turntable/play",
         [&] {
             auto w = BigWheelWnd::create(running_.get());
             w->receiveCaishen(Value{{"res_times", 3}});
             return std::static_pointer_cast<Wnd>(w);
         },
         [](Wnd& w) { screen_test::press(*w.findAs<engine::Button>("startButton")); }, tip,
         LangConst::ACTIVITY_SPIN_FAILED},
        {"slot", "activity/playslot",
         [&] {
             self().money = 100000;
             return std::static_pointer_cast<Wnd>(SlotWnd::create(running_.get()));
         },
         [](Wnd& w) { static_cast<SlotWnd&>(w).startSlot(); }, [](Wnd& w) { return textOf(w, "maxmintxt"); },
         LangConst::ACTIVITY_SPIN_FAILED},
        {"red-black card", "activity/red-black-card",
         [&] {
             self().money = 100000;
             self().level = 8;
             if (!lobbyHold) lobbyHold = MainScene::create();  // the top label stands on the lobby
             return std::static_pointer_cast<Wnd>(RedBlackCardLayer::create(running_.get()));
         },
         [](Wnd& w) {
             auto& rb = static_cast<RedBlackCardLayer&>(w);
             // The bet is placed on the first press only, so the repeated presses send the same
             // stake again instead of adding to it.
             if (rb.totalBet() == 0) rb.tapArea(RedBlackCardLayer::TYPE_RED);
             rb.sendBet();
         },
         topLabel, LangConst::REDBLACKCARD_RESULT_FAILED},
    };
    struct Loss {
        const char* name;
        std::function<void(engine::RecordingHttpClient&)> end;
    };
    // Three different ways to lose a request: an error status, a failure reported by the client,
    // and a successful answer that cannot be parsed. The game has to treat them alike.
    const std::vector<Loss> losses = {
        {"HTTP status 500", [](auto& h) { h.reply(h.last()->id, "oops", 500); }},
        {"no answer in time", [](auto& h) { h.fail(h.last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER); }},
        {"a body that is not JSON", [](auto& h) { h.reply(h.last()->id, "<html>busy</html>"); }},
    };
    for (const auto& g : games)
        for (const auto& l : losses) {
            SCOPED_TRACE(std::string(g.name) + ", " + l.name);
            auto w = g.open();
            // Earlier rounds of the loop used the same routes, so the counts are taken relative to
            // this one.
            const int before = posts(g.route);
            g.press(*w);
            g.press(*w);  // a second press while the first is out sends nothing
            ASSERT_EQ(posts(g.route), before + 1);
            EXPECT_TRUE(w->requestPending(g.route));
            l.end(*http_);
            EXPECT_FALSE(w->requestPending(g.route));
            EXPECT_EQ(g.said(*w), text(g.failure));
            run(6);       // nothing turns or pays after the loss
            g.press(*w);  // free again
            EXPECT_EQ(posts(g.route), before + 2);
            // The last press is still unanswered here. The next round opens the same game again
            // and expects its first press to go out, so a leftover play must not keep the static
            // guard taken.
            w->dispose();
        }
}

TEST_F(Wheels, SlotLossStopsItsMusicLightsAndAutoplay) {
    self().money = 100000;
    auto w = SlotWnd::create(running_.get());
    w->findAs<engine::CheckBox>("autoplay_checkbox")->setSelected(true);
    w->startSlot();
    // While the spin is out the line wishes good luck; the loss must replace it with the failure
    // text.
    EXPECT_EQ(textOf(*w, "maxmintxt"), text(LangConst::ACTIVITY_GOODLUCK));
    http_->fail(http_->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER);
    EXPECT_FALSE(SlotWnd::spinGuard().busy());
    EXPECT_FALSE(w->findByName("slotLights")->isVisible());
    // Autoplay would hold the lever with nothing to start the next play.
    EXPECT_FALSE(w->findAs<engine::CheckBox>("autoplay_checkbox")->isSelected());
    EXPECT_EQ(textOf(*w, "maxmintxt"), text(LangConst::ACTIVITY_SPIN_FAILED));
}

// The prize shown is of the level staked (or the one the reply names), and
// the level cannot change while the spin is out.
TEST_F(Wheels, TokenWheelShowsThePrizeOfTheLevelPlayed) {
    // reply is the body sent back, and token names the level whose prize must be shown.
    struct Case {
        const char* name;
        Value reply;
        int token;  // the column the prize comes from
    };
    // The stake is 1 token each time. A missing type, or a 7 that matches no level, falls back to
    // that stake; a 10 is a real level and wins over it.
    const std::vector<Case> cases = {
        {"the level staked", {{"id", 3}, {"type", 1}}, 1},
        {"no level named", {{"id", 3}}, 1},
        {"the level the server played", {{"id", 3}, {"type", 10}}, 10},
        {"a level the wheel has not", {{"id", 3}, {"type", 7}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        self().yuanbao = 500;
        auto w = TokenWheelWnd::create(running_.get());
        w->updateSelectLabels(1);  // the 1-token level
        ASSERT_EQ(w->currentToken(), 1);
        screen_test::press(*w->findAs<engine::Button>("startButton"));
        EXPECT_EQ(lastPost("activity/tokenturntable/play")->field("type"), "1");
        // The level list is locked while the spin is out.
        EXPECT_FALSE(w->findAs<engine::Button>("downButton")->isEnabled());
        // Entry 3 would choose another level. While the request is out the call has to be ignored
        // even when made directly, not just through the disabled button.
        w->updateSelectLabels(3);
        EXPECT_EQ(w->currentToken(), 1);
        // Answers the last request through the HTTP client, so the body is parsed and stored by
        // the normal reply path before the wheel turns.
        http_->reply(http_->last()->id, c.reply.dump());
        run(4.05);
        auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->chips(), TokenWheelWnd::prizeAt(3, c.token));
        EXPECT_TRUE(w->findAs<engine::Button>("downButton")->isEnabled());
        w->dispose();
    }
}

TEST_F(Wheels, ANegativeSlotReturnReadsAsALoss) {
    self().money = 100000;
    auto w = SlotWnd::create(running_.get());
    w->startSlot();
    // The symbols are valid, so the reels run normally. It is the sign of the amount that decides
    // the text: a negative return must not be printed as a win.
    reply("activity/playslot", {{"card", {5, 2, 7}}, {"chips", -5000000}});
    run(4);
    EXPECT_EQ(textOf(*w, "maxmintxt"), text(LangConst::ACTIVITY_LOSE_CHIP));
}

// The lobby's chips behind the god-of-wealth wheel rise when the wheel has
// stopped on its prize, not when the balance arrives.
TEST_F(Wheels, GodOfWealthHoldsTheLobbysChipsUntilTheWheelStops) {
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    run(0.05);
    self().money = 1000;
    lobbyScene->setChips(1000);
    auto w = BigWheelWnd::create(lobbyScene.get());
    w->receiveCaishen(Value{{"res_times", 2}});
    w->startCaishen();
    reply("activity/recharge/turntable/play", {{"res_times", 1}, {"reward_id", 4}});
    // 5000000 more than the 1000 in the lobby, arriving while the highlight is still running. The
    // rise is held until the prize is shown.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 5001000}});
    run(0.5);
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{1000}));
    run(4);
    EXPECT_TRUE(w->findByName("flashPanel")->isVisible());
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{5001000}));
    // A fall is shown at once.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 900}});
    EXPECT_EQ(lobbyScene->chipLabel()->getString(), StringTools::partNum(int64_t{900}));
}

}  // namespace
