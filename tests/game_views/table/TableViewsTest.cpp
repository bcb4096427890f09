// The table's views: the buy-in ladder, the raise panel's amounts, the turn
// clock, chip piles, cards, the hand-type panel and the seat badge, driven
// headless on the virtual clock.
#include <cmath>
#include <limits>
#include <optional>

#include "tests/game_views/WidgetFixture.h"
#include "tests/support/Screen.h"
#include "app/app/WndManager.h"
#include "app/const/RoomConst.h"
#include "app/infomodel/ServerInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/room/TableConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/Card.h"
#include "app/views/table/DealerFuncLayer.h"
#include "app/views/table/NoviceCardTypeBoard.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/RaiseSlider.h"
#include "app/views/table/RoomPlayerInf.h"
#include "common/VipSign.h"
#include "engine/ui/Animation.h"

using namespace engine;

namespace {
// Drives the table's views without a display and compares amounts, positions and timings with
// worked numbers. Static helpers such as the buy-in ladder and the quick raise amounts are tried
// from tables of cases, while the views are built on the fixture's scene, tapped and moved on by
// the virtual clock. The steps helper advances that clock in frames of 0.025 s and stops 1e-9
// short of the end, so rounding cannot add a frame. Models, player records and names are shared by
// the process, so tests set them before building a view.
void steps(double seconds, double dt = 0.025) {
    for (double t = 0; t < seconds - 1e-9; t += dt) scheduler().advance(dt);
}
}  // namespace

// ---- buy-in ladder

struct LadderCase {
    // The room's limits and the player's own chips; slider is a position from 0 to 100 and amount
    // the buy-in expected there.
    int64_t minBuy, maxBuy, own;
    double slider;
    int64_t amount;
};

// For 100 to 2000 there are 20 amounts and 19 gaps of about 5.263. Position 48.37 is past nine
// gaps and gives the tenth amount, 1000; 99.9 is still short of the nineteenth gap's end and gives
// 1900. Own chips cut in last: 26.32 is just past five gaps, which would be 600, but a player with
// 550 gets 550.
TEST(BuyLadderTest, StepsOfEachRatioCappedAtMaxAndOwnChips) {
    const LadderCase cases[] = {
        // 20 times: 1..20 steps, 20 only at the top.
        {100, 2000, 10000, 0, 100},
        {100, 2000, 10000, 99.9, 1900},
        {100, 2000, 10000, 100, 2000},
        {100, 2000, 10000, 48.37, 1000},
        // 4 times.
        {100, 400, 10000, 0, 100},
        {100, 400, 10000, 66.7, 300},
        {100, 400, 10000, 100, 400},
        // Fixed buy-in.
        {100, 100, 10000, 49, 100},
        {100, 100, 10000, 0, 100},
        // Any other ratio: quarter steps of minBuy up to 2.5 times...
        {100, 1000, 10000, 0, 100},
        {100, 1000, 10000, 10, 125},
        {100, 1000, 10000, 45.44, 175},
        {100, 1000, 10000, 100, 250},
        // ...but never above the room's maximum.
        {100, 150, 10000, 100, 150},
        {100, 150, 10000, 50, 150},
        {100, 250, 10000, 17.67, 150},
        {1000, 1800, 10000, 100, 1800},
        // Never above the own chips.
        {100, 2000, 550, 26.32, 550},
        {100, 2000, 550, 100, 550},
        {100, 100, 80, 49, 80},
        {100, 2000, 50, 0, 50},
        // Out-of-range slider values read as the ends.
        {100, 2000, 10000, -5, 100},
        {100, 2000, 10000, 250, 2000},
        {100, 2000, 10000, std::numeric_limits<double>::quiet_NaN(), 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minBuy << ".." << c.maxBuy << " own " << c.own << " s " << c.slider);
        EXPECT_EQ(BuyLadder::amount(c.minBuy, c.maxBuy, c.own, c.slider), c.amount);
        // Checked apart from the exact amount, as the room's maximum must hold whatever the table
        // above says.
        EXPECT_LE(BuyLadder::amount(c.minBuy, c.maxBuy, c.own, c.slider), c.maxBuy);
    }
}

// The start lies one unit past a step's edge, so rounding cannot drop it to the step below: nine
// of nineteen gaps is 47.37, plus 1 is 48.37. With 550 chips the thumb's exact place is 450 / 1900
// = 23.68 percent, and the start is 24.68. A fixed buy-in has no steps and starts at 49.
TEST(BuyLadderTest, StartPositions) {
    EXPECT_NEAR(BuyLadder::startSlider(100, 2000, 10000), 48.37, 0.01);
    EXPECT_NEAR(BuyLadder::startSlider(100, 2000, 550), 24.68, 0.01);
    EXPECT_NEAR(BuyLadder::startSlider(100, 250, 10000), 17.67, 0.01);
    EXPECT_EQ(BuyLadder::startSlider(100, 100, 10000), 49);
    EXPECT_NEAR(BuyLadder::linear(100, 2000, 550), 23.68, 0.01);
}

class BuyPopWndTest : public WidgetTest {
protected:
    std::shared_ptr<BuyPopWnd> open(int64_t minBuy, int64_t maxBuy, int64_t own) {
        // The room model is replaced for every window, so no setting from the case before reaches
        // this one.
        RoomInfoModel::resetInstance();
        RoomInfoModel::instance().roomInfo.minBuy = minBuy;
        RoomInfoModel::instance().roomInfo.maxBuy = maxBuy;
        GlobalVars::instance().selfInfo->money = own;
        BuyPopParams p;
        p.parent = scene.get();
        // Confirmed buy-ins pile up in results, so a test can also prove that a button sent
        // nothing.
        p.callBack = [this](const BuyPopParams::Result& r) { results.push_back(r); };
        auto w = makeWnd<BuyPopWnd>(p);
        advance(0.3);
        return w;
    }
    std::string shown(const std::shared_ptr<BuyPopWnd>& w, const char* name) {
        auto t = w->findAs<Text>(name);
        return t ? t->getString() : "<none>";
    }
    std::vector<BuyPopParams::Result> results;
};

struct OpenCase {
    // start is the amount on opening; atMin and atMax are those after the minimum and maximum
    // buttons.
    int64_t minBuy, maxBuy, own, start;
    bool recharge;
    int64_t atMin, atMax;
};

// The maximum button reaches the highest amount the player can really take, not always the room's:
// 550 with 550 chips, and 250 in a room of 100 to 1000, whose ladder ends at 2.5 times the
// minimum.
TEST_F(BuyPopWndTest, OpensOnTheLadderAndButtonsReachTheEnds) {
    const OpenCase cases[] = {
        {100, 2000, 10000, 1000, false, 100, 2000}, {100, 2000, 550, 500, false, 100, 550},
        {100, 400, 10000, 200, false, 100, 400},    {100, 250, 10000, 150, false, 100, 250},
        {100, 1000, 10000, 175, false, 100, 250},   {100, 100, 10000, 100, false, 100, 100},
        {100, 150, 10000, 125, false, 100, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minBuy << ".." << c.maxBuy << " own " << c.own);
        auto w = open(c.minBuy, c.maxBuy, c.own);
        EXPECT_EQ(w->buyMoney(), c.start);
        EXPECT_EQ(shown(w, "buyMoney"), "$" + StringTools::partNum(c.start));
        EXPECT_EQ(w->isRechargeState(), c.recharge);
        tap(*w->findByName("minimumButton"));
        EXPECT_EQ(w->buyMoney(), c.atMin);
        tap(*w->findByName("maximumButton"));
        EXPECT_EQ(w->buyMoney(), c.atMax);
        // At slider value 100 the arrow stands at 65 + 528 = 593. The window's own slider value is
        // used, so the check also holds where the chips stop the thumb earlier.
        EXPECT_NEAR(w->findByName("arrow")->getPositionX(), 65 + 5.28f * w->sliderValue(), 0.01);
        w->dispose();
    }
}

// 26.32 belongs to the 600 step, which 550 chips cannot pay. The amount is cut to 550 and the
// thumb moves back to 450 / 1900 of the bar, so it shows what will be bought.
TEST_F(BuyPopWndTest, CapAtOwnChipsPutsTheThumbOnTheChips) {
    auto w = open(100, 2000, 550);
    w->setSliderValue(26.32f);
    EXPECT_EQ(w->buyMoney(), 550);
    EXPECT_NEAR(w->sliderValue(), 23.68, 0.01);
}

// missing is the minimum less the own chips: 100 - 50 = 50 and 100 - 80 = 20. In this state the
// dialog shows the whole stack as the amount, locks the slider and turns the yes button into the
// way to the purchase page.
TEST_F(BuyPopWndTest, TooFewChipsOpensTheRechargeState) {
    for (auto [minBuy, maxBuy, own, missing] :
         {std::tuple<int64_t, int64_t, int64_t, int64_t>{100, 2000, 50, 50}, {100, 100, 80, 20}}) {
        auto w = open(minBuy, maxBuy, own);
        EXPECT_TRUE(w->isRechargeState());
        EXPECT_EQ(w->buyMoney(), own);
        EXPECT_FALSE(w->findByName("autoBuyCheckBox")->isVisible());
        EXPECT_FALSE(w->findAs<Slider>("slider")->isEnabled());
        EXPECT_FALSE(w->findAs<Button>("minimumButton")->isEnabled());
        EXPECT_EQ(w->findAs<Button>("yesButton")->getTitleText(), text(LangConst::GLOBAL_RECHARGE_RIGHT_NOW));
        EXPECT_EQ(shown(w, "needChipLabel"),
                  Lang::instance().parse(LangConst::ROOM_NEED_SOME_CHIP, {StringTools::partNum(missing)}));
        tap(*w->findByName("yesButton"));
        EXPECT_TRUE(results.empty());  // the purchase page, no sit-down
        EXPECT_FALSE(WndManager::instance().getWnd(BuyPopWnd::KEY));
        // The purchase page stands over the table; closed before the next case.
        auto page = WndManager::instance().get<Wnd>(std::string(PurchaseSDK::TOPUP_WND_KEY));
        // ASSERT, since the next line would otherwise call through a null pointer.
        ASSERT_NE(page, nullptr);
        page->dispose();
    }
}

TEST_F(BuyPopWndTest, ConfirmHandsBackAmountAndBoxCloseSendsNothing) {
    auto w = open(100, 2000, 10000);
    EXPECT_EQ(WndManager::instance().getWnd(BuyPopWnd::KEY), w);
    // The expected words are in one language, so this check depends on the strings the fixture has
    // loaded.
    EXPECT_EQ(shown(w, "storageLabel"), "Chip Anda $" + StringTools::partNum(10000));
    tap(*w->findByName("yesButton"));
    ASSERT_EQ(results.size(), 1u);
    // 1000 is the ladder's starting amount for this room; the slider has not been touched.
    EXPECT_EQ(results[0].buyMoney, 1000);
    EXPECT_TRUE(results[0].autoBuyin);

    w = open(100, 2000, 10000);
    // A new window starts with the box ticked again, so a single tap turns automatic buy-in off.
    tap(*w->findByName("autoBuyCheckBox"));
    tap(*w->findByName("yesButton"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].autoBuyin);

    w = open(100, 2000, 10000);
    tap(*w->findByName("closeButton"));
    // Still two results: closing by the corner button adds none.
    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(w->getParent());
}

// Each of the three buttons closes the dialog and frees its key in the window manager, but only
// yes runs the callback, and just once. A key left behind would let the manager go on finding a
// closed dialog.
TEST_F(WidgetTest, StandUpWndRunsYesAndClearsItsKeyHoweverItCloses) {
    for (const char* button : {"yesButton", "noButton", "closeButton"}) {
        int yes = 0;
        StandUpParams p;
        p.callBack = [&] { ++yes; };
        auto w = makeWnd<StandUpWnd>(p);
        scene->addChild(w);
        advance(0.3);
        EXPECT_EQ(w->text(), text(LangConst::ROOM_HAVE_A_REST) + "?");
        EXPECT_EQ(w->findAs<Button>("yesButton")->getTitleText(), text(LangConst::ROOM_STAND_UP));
        // Checked before the tap, so the later check proves that closing cleared the key and not
        // that it was never set.
        EXPECT_EQ(WndManager::instance().getWnd(StandUpWnd::KEY), w);
        tap(*w->findByName(button));
        EXPECT_EQ(yes, std::string(button) == "yesButton" ? 1 : 0) << button;
        EXPECT_FALSE(WndManager::instance().getWnd(StandUpWnd::KEY)) << button;
    }
}

// ---- raise panel

struct QuickCase {
    const char* what;
    int type;
    // p is the smallest amount allowed and p + q the largest, as the range checks below use them:
    // 200 and 9800 stand for 200 to 10000.
    int64_t p, q, lipat, pot, bb;
    int64_t sends[4];  // ALL-in, 2, 3, 4
};

// Button 1 sends the top of the range. The others multiply the big blind, take a share of the pot
// or multiply the raise before, by type, and the result is held within the range.
TEST(RaiseSliderTest, QuickAmountsLieInTheLegalRange) {
    // A pot of 1000 gives 1000, 666 and 500, the two thirds cut to a whole number. Over a raise of
    // 300, five and four times would be 1500 and 1200, both cut to 1000, while three times stays
    // 900. With a big blind of 0 the products are 0 and rise to the minimum of 200.
    const QuickCase cases[] = {
        {"preflop first raise", 1, 200, 9800, 0, 0, 100, {10000, 500, 400, 300}},
        {"flop first bet", 2, 100, 4900, 0, 1000, 100, {5000, 1000, 666, 500}},
        {"re-raise over 300", 3, 600, 400, 300, 0, 100, {1000, 1000, 1000, 900}},
        // Pre-bet room: the minimum raise is 400, so "3BB" sends 400, not 300.
        {"pre-bet room", 1, 400, 9600, 200, 0, 100, {10000, 500, 400, 400}},
        {"small pot below the minimum", 2, 400, 1600, 0, 300, 100, {2000, 400, 400, 400}},
        {"short stack", 1, 200, 50, 0, 0, 100, {250, 250, 250, 250}},
        {"single amount", 3, 700, 0, 300, 0, 100, {700, 700, 700, 700}},
        {"big blind not yet known", 1, 200, 800, 0, 0, 0, {1000, 200, 200, 200}},
    };
    for (const auto& c : cases) {
        for (int n = 1; n <= 4; ++n) {
            const int64_t v = RaiseSlider::quickAmount(n, c.type, c.p, c.q, c.lipat, c.pot, c.bb);
            EXPECT_EQ(v, c.sends[n - 1]) << c.what << " button " << n;
            EXPECT_GE(v, c.p) << c.what;
            // These bounds matter most for the short stack, where three big blinds would be 300
            // but only 250 can be sent.
            EXPECT_LE(v, c.p + c.q) << c.what;
        }
    }
}

// The largest raise must be strictly above both other amounts. Equal is not enough, as in 200
// against 200, and beating one is not enough either, as in 300 against 100 and 300.
TEST(RaiseSliderTest, RaiseOnlyWhenTheLargestRaiseBeatsCallAndBet) {
    EXPECT_TRUE(RaiseSlider::canRaise(1000, 200, 200));
    EXPECT_FALSE(RaiseSlider::canRaise(200, 200, 200));
    EXPECT_FALSE(RaiseSlider::canRaise(150, 200, 200));
    EXPECT_FALSE(RaiseSlider::canRaise(0, 0, 0));
    EXPECT_FALSE(RaiseSlider::canRaise(300, 100, 300));
}

class RaisePanelTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The callback reads the panel through the fixture when a button is tapped, by which time
        // the member has been assigned.
        panel = RaiseSlider::create(scene.get(), [this] { sent.push_back(panel->getRaiseChip()); });
        panel->setPos(1100, 330);
        // Hidden from the start, so the label test can show that open is what brings the panel up.
        panel->setPanelVisible(false);
        panel->onSliderValueChanged([this] { shownAmount = panel->getSliderBarValue(); });
    }
    void TearDown() override {
        // The panel is let go before the base fixture tears down what it was built on.
        panel.reset();
        WidgetTest::TearDown();
    }
    std::string label(int n) {
        return panel->root()->findAs<Button>("RaiseButton" + std::to_string(n))->getTitleText();
    }
    std::shared_ptr<RaiseSlider> panel;
    std::vector<int64_t> sent;
    // Written only by the slider's callback; -1 means it has not run.
    int64_t shownAmount = -1;
};

TEST_F(RaisePanelTest, LabelsFollowTheMomentOfTheHand) {
    // Once someone has raised, the round no longer matters: both last rows read in multiples of
    // that raise. Before that, the first round counts in big blinds and later rounds in parts of
    // the pot.
    struct Case {
        bool firstRound, firstRaise;
        const char* labels[3];
    } cases[] = {{true, true, {"5BB", "4BB", "3BB"}},
                 {false, true, {"1POT", "2/3 pot", "1/2 pot"}},
                 {true, false, {"5 Lipat", "4 Lipat", "3 Lipat"}},
                 {false, false, {"5 Lipat", "4 Lipat", "3 Lipat"}}};
    for (const auto& c : cases) {
        panel->open(100, c.firstRound, c.firstRaise);
        EXPECT_TRUE(panel->isPanelVisible());
        EXPECT_EQ(label(1), "ALL-in");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(label(i + 2), c.labels[i]);
    }
}

// With a big blind of 100 the buttons would give 500, 400 and 300, and the last is lifted to the
// minimum of 400. Each tap sends at once, with no separate confirmation.
TEST_F(RaisePanelTest, QuickButtonsSendThroughTheRaiseFunction) {
    panel->setTurn(400, 10000, 200);
    panel->open(100, true, true);
    for (int n = 1; n <= 4; ++n) tap(*panel->root()->findByName("RaiseButton" + std::to_string(n)));
    EXPECT_EQ(sent, (std::vector<int64_t>{10000, 500, 400, 400}));
}

// The range from 200 to 1200 holds ten steps of one big blind, so ten taps reach the top and an
// eleventh changes nothing.
TEST_F(RaisePanelTest, SliderEndsAndStepButtons) {
    panel->setTurn(200, 1200, 0);
    panel->open(100, true, true);
    EXPECT_EQ(panel->getSliderBarValue(), 200);  // a new range starts at the minimum
    for (int i = 1; i <= 10; ++i) {
        tap(*panel->root()->findByName("AddButton"));
        // Read from the callback's copy, so this also proves that a step button reports its change
        // like a drag does.
        EXPECT_EQ(shownAmount, 200 + 100 * i) << i;
    }
    tap(*panel->root()->findByName("AddButton"));
    EXPECT_EQ(panel->getSliderBarValue(), 1200);
    // 0.95 of the range is 1150, less than a step from the top; a full step would give 1250, so
    // the amount stops at 1200.
    panel->setSliderValue(0.95);
    tap(*panel->root()->findByName("AddButton"));
    EXPECT_EQ(panel->getSliderBarValue(), 1200);
    panel->setSliderValue(0);
    tap(*panel->root()->findByName("MinusButton"));
    EXPECT_EQ(panel->getSliderBarValue(), 200);
    panel->setSliderValue(0.5);
    // 200 + 0.5 x 1000 = 700.
    EXPECT_EQ(panel->getSliderBarValue(), 700);
    // A value that is not a number fails every comparison, so a plain clamp could let it through;
    // the panel must read it as the bottom.
    panel->setSliderValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(panel->getSliderBarValue(), 200);
}

// The second setTurn replaces the first range completely. As 900 cannot be paid out of 700, both
// ends become 700, and every quick button sends that, whatever multiple its label shows.
TEST_F(RaisePanelTest, SingleAmountTurnRenewsTheRangeAndStepsNeedABigBlind) {
    panel->setTurn(200, 5000, 100);
    panel->setTurn(900, 700, 300);  // minimum above the maximum: only the maximum
    panel->open(100, false, false);
    EXPECT_EQ(panel->low(), 700);
    EXPECT_EQ(panel->high(), 700);
    for (int n = 1; n <= 4; ++n) tap(*panel->root()->findByName("RaiseButton" + std::to_string(n)));
    EXPECT_EQ(sent, (std::vector<int64_t>{700, 700, 700, 700}));

    // A panel on which open was never called has no big blind, so a step has no size.
    auto fresh = RaiseSlider::create(scene.get(), [] {});
    fresh->setTurn(200, 1200, 0);
    fresh->setSliderButton(1);  // no big blind yet: the thumb stays
    EXPECT_EQ(fresh->getSliderBarValue(), 200);
}

// ---- turn clock

TEST(TimerProgressTest, ColourAndShareStayInRange) {
    struct Case {
        float p;
        Color3B c;
    } cases[] = {{100, {69, 211, 39}}, {0, {255, 0, 39}},    {50, {162, 105, 39}},
                 {-20, {255, 0, 39}},  {180, {69, 211, 39}}, {std::numeric_limits<float>::quiet_NaN(), {255, 0, 39}}};
    for (const auto& c : cases) {
        const Color3B got = TimerProgress::colourAt(c.p);
        EXPECT_EQ(got.r, c.c.r) << c.p;
        EXPECT_EQ(got.g, c.c.g) << c.p;
        EXPECT_EQ(got.b, c.c.b) << c.p;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(TimerProgress::startShare(15, 15), 100);
    // 7.5 of 15 seconds is 50 percent. More time than the turn reads as full, and a turn length of
    // 0 or no number gives 0 in place of a division that has no answer.
    EXPECT_EQ(TimerProgress::startShare(7.5, 15), 50);
    EXPECT_EQ(TimerProgress::startShare(30, 15), 100);
    EXPECT_EQ(TimerProgress::startShare(-3, 15), 0);
    EXPECT_EQ(TimerProgress::startShare(nan, 15), 0);
    EXPECT_EQ(TimerProgress::startShare(5, 0), 0);
    EXPECT_EQ(TimerProgress::startShare(5, nan), 0);
}

class ClockTest : public WidgetTest {};

TEST_F(ClockTest, TimelineOnTheVirtualClock) {
    struct Case {
        // endsAfter is when the clock must finish. Time left above the turn is cut to the turn, so
        // 40 of 15 ends after 15 s. With nothing left the clock still takes one tick, 15 / 200 =
        // 0.075 s, and does not finish inside create.
        double left, turn, endsAfter;
        float startShare;
    } cases[] = {{15, 15, 15, 100}, {7.5, 15, 7.5, 50}, {0, 15, 0.075, 0}, {40, 15, 15, 100}, {-2, 15, 0.075, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " of " << c.turn);
        int done = 0, warned = 0;
        auto clock = TimerProgress::create(c.left, c.turn, [&] { ++done; });
        clock->setOnWarning([&] { ++warned; });
        // Read before the clock joins the scene, so no tick can have changed the starting share.
        EXPECT_FLOAT_EQ(clock->ring()->getPercentage(), c.startShare);
        scene->addChild(clock);
        EXPECT_DOUBLE_EQ(clock->tickSeconds(), c.turn / 200);
        if (c.endsAfter > 1) {
            // Half a second before the end: the clock has not finished, and the warning has come
            // once even for the turn that began at 50 percent.
            steps(c.endsAfter - 0.5);
            EXPECT_EQ(done, 0);
            EXPECT_GT(clock->share(), 0);
            EXPECT_LE(clock->share(), 100);
            EXPECT_EQ(warned, 1);  // the last quarter has begun
        }
        // Takes a long clock 0.1 s past its end, and a one-tick clock 0.025 s past.
        steps(c.endsAfter > 1 ? 0.6 : 0.1);
        // Exactly one call, so frames after the end must not report it again.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(clock->share(), 0);
        clock->removeFromParent();
    }
}

TEST_F(ClockTest, HalfTurnStartsRedderAndTheBadgeDropsItsClockAtTheEnd) {
    auto clock = TimerProgress::create(7.5, 15, [] {});
    const Color3B c = clock->ring()->getColor();
    EXPECT_EQ(c.r, 162);
    EXPECT_EQ(c.g, 105);

    auto badge = RoomPlayerInf::create(scene.get(), 42, {}, 640, 360, 5);
    badge->displayClock(3, 15);
    ASSERT_TRUE(badge->clock());
    // The second call replaces the running clock; were it only added, the area would hold two
    // children and the old one could end the turn early.
    badge->displayClock(15, 15);  // one clock per badge
    EXPECT_EQ(badge->root()->findByName("clockArea")->getChildrenCount(), 1u);
    // Just past the 15 s of the second clock, after which the badge must hold none.
    steps(15.1);
    EXPECT_FALSE(badge->clock());
}

// ---- chips

TEST(ChipSetTest, PilesOfAtMostEightLargestOnTop) {
    auto values = [](int64_t amount) {
        // pileFor returns chip numbers counted from 1, turned here into money so the cases can be
        // read.
        std::vector<int64_t> v;
        for (size_t i : ChipSet::pileFor(amount)) v.push_back(ChipsConst::Bets[i - 1]);
        return v;
    };
    EXPECT_EQ(values(1234), (std::vector<int64_t>{2, 2, 10, 20, 200, 1000}));
    EXPECT_EQ(values(3), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(values(999), (std::vector<int64_t>{2, 5, 20, 20, 50, 200, 200, 500}));
    EXPECT_EQ(values(123456789),
              (std::vector<int64_t>{5000, 50000, 200000, 200000, 1000000, 2000000, 20000000, 100000000}));
    EXPECT_EQ(values(10000000000), std::vector<int64_t>(8, 500000000));
    EXPECT_TRUE(values(0).empty());
    // Nothing to show for zero or a negative amount.
    EXPECT_TRUE(values(-5).empty());
    EXPECT_EQ(values(1), (std::vector<int64_t>{1}));
}

TEST_F(WidgetTest, ChipSetLabelSideMovesAndDispose) {
    // The right side's seats (2..4) and the top left one (9) read their amount on the left.
    for (auto [type, left] :
         {std::pair{3, true}, {5, false}, {0, false}, {-2, false}, {1, false}, {2, true}, {9, true}}) {
        auto set = ChipSet::create(scene.get());
        set->setBet(1234, type, 400, 300);
        ASSERT_EQ(set->chips().size(), 6u);
        // Each chip lies 2.8 units above the one below, so the second stands at 302.8.
        EXPECT_FLOAT_EQ(set->chips()[1]->getPositionY(), 300 + 2.8f);
        if (left) {
            EXPECT_LT(set->label()->getPositionX(), 400) << type;
        } else {
            EXPECT_GT(set->label()->getPositionX(), 400) << type;
        }
    }
    // A smaller table's pile: its chips, their step and the amount go with it.
    auto small = ChipSet::create(scene.get());
    // Set before setBet, which builds the chips and label at the size then in force: a step of
    // 2.24 and text of 14.4.
    small->setSize(0.8f);
    small->setBet(1234, 5, 400, 300);
    ASSERT_EQ(small->chips().size(), 6u);
    EXPECT_FLOAT_EQ(small->chips()[0]->getScale(), ChipsConst::Scale * 0.8f);
    EXPECT_FLOAT_EQ(small->chips()[1]->getPositionY(), 300 + 2.8f * 0.8f);
    EXPECT_FLOAT_EQ(small->label()->getFontSize(), 18 * 0.8f);
    auto empty = ChipSet::create(scene.get());
    empty->setBet(0, 1, 10, 10);
    EXPECT_TRUE(empty->chips().empty());
    // No label is made for a pile that starts at 0, so callers must be ready for null here.
    EXPECT_FALSE(empty->label());
    int calls = 0;
    empty->moveTo(
        0, 0, 0.5, [&] { ++calls; }, [&] { ++calls; });
    // No time has passed since moveTo, so this shows that neither moveTo itself nor the disposal
    // runs a callback.
    empty->dispose();
    EXPECT_EQ(calls, 0);

    auto set = ChipSet::create(scene.get());
    set->setBet(999, 5, 100, 100);
    // Unlike a pile that starts empty, one emptied later keeps its label, hidden and reading "0".
    set->updateBet(0);
    EXPECT_TRUE(set->chips().empty());
    EXPECT_FALSE(set->label()->isVisible());
    EXPECT_EQ(set->label()->getString(), "0");
}

TEST_F(WidgetTest, ChipSetSlideStartsAndEndsOnTime) {
    auto set = ChipSet::create(scene.get());
    set->setBet(12345, 5, 100, 100);  // 10000, 2000, 200, 100, 20, 20, 5 -> five or more chips
    const size_t n = set->chips().size();
    ASSERT_GE(n, 5u);
    double started = -1, ended = -1, t = 0;
    // The first callback runs at the landing and the second at the start, after the delay of 1 s
    // that follows them.
    set->moveTo(
        600, 400, 0.6, [&] { ended = t; }, [&] { started = t; }, 1, true, true);
    // t is raised after each advance, so a callback notes the time of the frame before; the
    // tolerance of three frames allows for that.
    while (t < 4) {
        scheduler().advance(0.01);
        t += 0.01;
    }
    EXPECT_NEAR(started, 1.0, 0.03);
    // Chips leave 0.1 s apart and each flies 0.6 s. Seven chips give six gaps, so the last lands
    // at 1 + 0.6 + 0.6 = 2.2 s.
    EXPECT_NEAR(ended, 1 + 0.1 * static_cast<double>(n - 1) + 0.6, 0.03);
    EXPECT_FALSE(set->label()->isVisible());
    // Hidden after landing, yet their positions stay readable for the checks below.
    for (auto& c : set->chips()) EXPECT_FALSE(c->isVisible());
    EXPECT_NEAR(set->chips().back()->getPositionX(), 600, 0.01);  // the top chip lands on the point
    EXPECT_NEAR(set->chips().back()->getPositionY(), 400, 0.01);
}

// ---- cards

TEST(CardFaceTest, ServerNumberToFace) {
    struct Case {
        int code;
        const char* image;
    } cases[] = {{0, "cards/card_spade_2.png"},
                 {12, "cards/card_spade_a.png"},
                 {13, "cards/card_heart_2.png"},
                 {21, "cards/card_heart_10.png"},
                 {51, "cards/card_diamond_a.png"}};
    for (const auto& c : cases) {
        CardInfo info(c.code);
        EXPECT_EQ(CardConst::cardImage(info.cardSuit, info.cardNum), c.image) << c.code;
    }
}

// isFace tells which side the card is meant to show and changes at once when a flip starts;
// isFaceDrawn tells whether the face can be seen now, and turns true only when the card is visible
// and the turn has ended.
TEST_F(WidgetTest, CardFlipsShowsFaceOnlyWhenDrawnAndDisposes) {
    auto card = Card::create(scene.get(), CardInfo(12));
    card->setPos(300, 300, false, true);
    EXPECT_TRUE(card->isFace());
    EXPECT_FALSE(card->isFaceDrawn());  // hidden
    card->flipCard();                   // shows it and turns it face down
    EXPECT_FALSE(card->isFace());
    steps(0.5);
    // A turned card is squeezed sideways: the side in view ends at its width scale of 0.9 and the
    // other at 0.
    EXPECT_FLOAT_EQ(card->back()->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(card->face()->getScaleX(), 0);

    card->flipCard();
    EXPECT_TRUE(card->isFace());
    EXPECT_FALSE(card->isFaceDrawn());  // still turning
    steps(0.2);
    EXPECT_FALSE(card->isFaceDrawn());
    // 0.45 s after the flip began it is over, where 0.2 s was too early.
    steps(0.25);
    EXPECT_TRUE(card->isFaceDrawn());

    card->turnAround();  // over and back, face up again
    steps(0.45);
    EXPECT_TRUE(card->isFaceDrawn());

    card->fold();
    card->flipCard();
    steps(0.45);
    EXPECT_TRUE(card->isGreyed());  // a greyed card stays greyed through flips
    card->clear();
    EXPECT_FALSE(card->isGreyed());
    card->showBorder();
    EXPECT_TRUE(card->hasBorder());
    EXPECT_FLOAT_EQ(card->getScaleSize(0.5f).width, card->getFullSize().width * 0.5f);
    card->dispose();
    // The size must still be answered after disposal, when no picture is left to measure.
    EXPECT_FLOAT_EQ(card->getFullSize().width, 64);
    EXPECT_FLOAT_EQ(card->getFullSize().height, 92);
    // Both sides, the border and everything else the card added have left the scene.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Rows are 61 units apart and row 0 is at 47, so row 9 is at 47 + 549 = 596 and row 3 at 230.
// setCardType places the cover at once, moveCardType slides it there, and -1 hides the cover while
// the panel stays open.
TEST_F(WidgetTest, CardTypeCoverRowsAndSlide) {
    auto layer = CardTypeLayer::create({{0, 0}, 5, 58, scene.get(), 1.2f});
    EXPECT_FALSE(layer->isPanelVisible());
    tap(*layer->button());
    EXPECT_TRUE(layer->isPanelVisible());
    layer->setCardType(0);
    EXPECT_FLOAT_EQ(layer->cover()->getPositionY(), 47);
    layer->setCardType(9);
    EXPECT_FLOAT_EQ(layer->cover()->getPositionY(), 596);
    layer->setCardType(-1);
    EXPECT_FALSE(layer->cover()->isVisible());
    EXPECT_TRUE(layer->isPanelVisible());
    layer->moveCardType(3);  // from hidden: shown on row 0, then 0.15 s to row 3
    EXPECT_FLOAT_EQ(layer->cover()->getPositionY(), 47);
    // 0.1 s into a slide of 0.15 s, so the cover must still be short of its row; the next 0.075 s
    // takes it past the end.
    steps(0.1);
    EXPECT_LT(layer->cover()->getPositionY(), 47 + 3 * 61);
    steps(0.075);
    EXPECT_FLOAT_EQ(layer->cover()->getPositionY(), 47 + 3 * 61);
    // Moving to the row it is already on must not send the cover back to row 0.
    layer->moveCardType(3);
    EXPECT_FLOAT_EQ(layer->cover()->getPositionY(), 47 + 3 * 61);
    EXPECT_FLOAT_EQ(layer->panel()->getScale(), 1);
    // The panel has opened at scale 1 although 1.2 was given; the tutorial place uses 0.9 of the
    // given scale, 1.08.
    layer->changePositionForTutorial(1275, 70);
    EXPECT_FLOAT_EQ(layer->panel()->getScale(), 1.2f * 0.9f);
}

// The panel's picture carries no words: each row is a label in the area's
// language, numbered from the best hand down and on the cover's row.
TEST_F(WidgetTest, CardTypeRowsNamedInTheAreaLanguage) {
    // The names are shared by every panel in the process, so the test keeps them and puts them
    // back at the end.
    const auto saved = CardConst::CARD_TYPE_NAME;
    CardConst::CARD_TYPE_NAME = {"Kartu Tinggi", "Satu Pasang", "Dua Pasang",    "Tiga Sejenis", "Lurus",
                                 "Warna",        "Full House",  "Empat Sejenis", "Lurus Warna",  "Royal Flush"};
    auto layer = CardTypeLayer::create({{0, 0}, 5, 58, scene.get(), 1});
    const struct {
        int row;
        // The number is 10 less the row: row 4 reads 6 and the top row, 9, reads 1.
        const char* text;
    } rows[] = {{0, "10. Kartu Tinggi"}, {4, "6. Lurus"}, {9, "1. Royal Flush"}};
    for (const auto& r : rows) {
        auto label =
            std::dynamic_pointer_cast<engine::Label>(layer->panel()->findByName("cardTypeRow" + std::to_string(r.row)));
        ASSERT_TRUE(label) << r.row;
        EXPECT_EQ(label->getString(), r.text);
        EXPECT_FLOAT_EQ(label->getPositionY(), CardTypeLayer::rowPos(r.row).y);
        EXPECT_LT(label->getPositionX(), layer->panel()->getContentSize().width / 2);
    }
    // Without a language loaded the rows keep their numbers and nothing breaks.
    CardConst::CARD_TYPE_NAME.clear();
    // A new panel is needed, as the rows take their words when it is created. Without a name the
    // label is "1." with no space after it.
    auto bare = CardTypeLayer::create({{0, 0}, 5, 58, scene.get(), 1});
    auto top = std::dynamic_pointer_cast<engine::Label>(bare->panel()->findByName("cardTypeRow9"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->getString(), "1.");
    CardConst::CARD_TYPE_NAME = saved;
}

// ---- seat badge

class BadgeTest : public WidgetTest {
protected:
    // Puts a record in the map that badges search by id. The caller keeps the same pointer, so
    // changing it later changes what the badge reads at its next update.
    std::shared_ptr<PlayerInfo> other(int64_t id, const std::string& name) {
        auto p = std::make_shared<PlayerInfo>(id);
        p->playerName = name;
        GlobalVars::instance().otherPlayerInfo[std::to_string(id)] = p;
        return p;
    }
    static std::string label(const RoomPlayerInf& b, const char* name) {
        auto l = b.root()->findAs<Label>(name);
        return l ? l->getString() : "<none>";
    }
};

// The size depends on the length of the text, the dollar sign included: up to 10 characters at 22,
// 11 and 12 at 20, longer at 18. An id without a record still gets a badge, with "$0" and "..."
// for the name.
TEST_F(BadgeTest, MoneyTextSizes) {
    EXPECT_EQ(RoomPlayerInf::moneyFontSize(2), 22);
    EXPECT_EQ(RoomPlayerInf::moneyFontSize(10), 22);
    EXPECT_EQ(RoomPlayerInf::moneyFontSize(11), 20);
    EXPECT_EQ(RoomPlayerInf::moneyFontSize(12), 20);
    EXPECT_EQ(RoomPlayerInf::moneyFontSize(13), 18);
    auto b = RoomPlayerInf::create(scene.get(), 7, {}, 300, 300, 1);
    EXPECT_EQ(b->moneyText(), "$0");
    EXPECT_EQ(label(*b, "dollar"), "$");
    EXPECT_EQ(label(*b, "chips"), "0");
    EXPECT_EQ(b->root()->findAs<Label>("chips")->getFontSize(), 22);
    EXPECT_EQ(label(*b, "name"), "...");  // no record yet
}

// Exact amounts while they read at the name's size; the short form past that, never smaller.
TEST_F(BadgeTest, LargeStacksTakeTheShortFormAndStayReadable) {
    struct Case {
        const char* lang;
        int64_t amount;
        bool shortened;
    };
    const Case cases[] = {{"en", 0, false},
                          {"en", 1500, false},
                          {"en", 49'500, false},
                          {"en", 1'439'658'000, true},
                          {"en", 999'999'999'999, true},
                          {"id_ID", 25, false},
                          {"id_ID", 49'500, true},
                          {"id_ID", 800'000'123'456, true}};
    const std::string was = ServerInfoModel::instance().lang;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.amount));
        // Set before the badge is created and given its money, so that both use this language.
        ServerInfoModel::instance().lang = c.lang;
        auto b = RoomPlayerInf::create(scene.get(), 7, {}, 300, 300, 1);
        b->setMoney(c.amount);
        // The expected text comes from the same formatters as the badge's, so this checks which
        // form is chosen and not how either is spelled.
        const std::string want = c.shortened ? StringTools::numberShorten(c.amount) : StringTools::partNum(c.amount);
        EXPECT_EQ(label(*b, "chips"), want);
        auto line = b->root()->findByName("chipsLabel");
        // What the player sees is the font size times the scale of the line that holds it; a line
        // squeezed to fit would pass on font size alone.
        const float drawn = b->root()->findAs<Label>("chips")->getFontSize() * line->getScale();
        EXPECT_GE(drawn, RoomPlayerInf::NAME_FONT);
        EXPECT_LE(line->getContentSize().width * line->getScale(), RoomPlayerInf::MONEY_ROOM + 0.01f);
        b->dispose();
    }
    ServerInfoModel::instance().lang = was;
}

// Status numbers start at 1, so status 1 takes the first entry of the list and 11 the last.
// Folding shades the photo to half; most checks follow a change of status, because the old shade,
// name or image must not linger.
TEST_F(BadgeTest, StatusesShadeAndNameOrImage) {
    other(8, "Budi");
    auto b = RoomPlayerInf::create(scene.get(), 8, {}, 300, 300, 6);
    b->updatePlayerInf(8);
    auto photo = b->root()->findByName("photo");
    auto name = b->root()->findByName("name");
    auto img = b->root()->findAs<Sprite>("statusImage");
    // The status plate carries its text in the player's language.
    RoomConst::PLAYER_STATE = {"Fold", "Check", "Call", "Raise", "All-in", "SB", "BB", "Wait", "Bet", "", "Win"};
    b->setStatus(1);
    EXPECT_EQ(photo->getOpacity(), 128);
    EXPECT_FALSE(name->isVisible());
    EXPECT_EQ(img->getFile(), "room/player/state1.png");
    EXPECT_EQ(label(*b, "action"), "Fold");
    b->setStatus(9);
    EXPECT_EQ(photo->getOpacity(), 255);
    EXPECT_TRUE(name->isVisible());
    b->setStatus(1);
    // Called straight after a fold, so the win itself has to lift the shade.
    b->showWinBg(-1);
    EXPECT_EQ(photo->getOpacity(), 255);
    EXPECT_EQ(img->getFile(), "room/player/state11.png");
    // The picture number is the hand type plus 1: type 6 shows cardtype7.
    b->showWinBg(6);
    EXPECT_EQ(img->getFile(), "room/player/cardtype7.png");
    EXPECT_EQ(b->getStatus(), 11);
    EXPECT_TRUE(b->root()->findByName("winBg")->isVisible());
    b->setStatus(42);  // out of range: no image change, still decides name or image
    EXPECT_EQ(img->getFile(), "room/player/cardtype7.png");
    EXPECT_FALSE(name->isVisible());
}

// Fifteen bytes are shown whole; a longer text keeps at most 12 and adds three dots. In the third
// text bytes 12 and 13 form one letter, so the cut falls back to 11 bytes rather than leave half
// of it.
TEST_F(BadgeTest, BubbleCutAndTimer) {
    EXPECT_EQ(RoomPlayerInf::bubbleText("123456789012345"), "123456789012345");
    EXPECT_EQ(RoomPlayerInf::bubbleText("1234567890123456"), "123456789012...");
    EXPECT_EQ(RoomPlayerInf::bubbleText("12345678901\xC3\xA9xxxx"), "12345678901...");  // no half character
    auto b = RoomPlayerInf::create(scene.get(), 9, {}, 300, 300, 2);
    auto bubble = b->root()->findByName("bubble");
    b->showBubble("halo");
    advance(2);
    b->showBubble("lagi");
    // Four seconds after the first bubble but two after the second. A bubble lasts about 3 s, so
    // it is still visible only if the second call restarted the time.
    advance(2);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(label(*b, "bubbleLabel"), "lagi");
    advance(1.1);
    EXPECT_FALSE(bubble->isVisible());
}

// The gift changes every 120 s and returns to the first after the last. A new list without the
// shown gift starts again at its first entry with a full 120 s, which the checks at 119 and 120 s
// pin down.
TEST_F(BadgeTest, GiftRotationAndPlaceholder) {
    auto p = other(10, "Sari");
    p->giftIds = {1, 2, 3};
    auto b = RoomPlayerInf::create(scene.get(), 10, {}, 300, 300, 1);
    EXPECT_FLOAT_EQ(b->root()->findByName("giftButton")->getPositionX(), RoomPlayerInf::GIFT_RIGHT_X);
    b->updatePlayerInf(10);
    EXPECT_EQ(b->currentGiftId(), 1);
    advance(120);
    EXPECT_EQ(b->currentGiftId(), 2);
    advance(120);
    EXPECT_EQ(b->currentGiftId(), 3);
    advance(120);
    EXPECT_EQ(b->currentGiftId(), 1);
    advance(120);
    p->giftIds = {3, 4};  // 2 shown, not in the new list: restart with 3
    b->updatePlayerGifts();
    EXPECT_EQ(b->currentGiftId(), 3);
    advance(119);
    EXPECT_EQ(b->currentGiftId(), 3);
    advance(1);
    EXPECT_EQ(b->currentGiftId(), 4);
    p->giftIds = {};
    b->updatePlayerGifts();
    advance(240);
    // With no gifts the id is 0 and the slot goes back to the default icon.
    EXPECT_EQ(b->currentGiftId(), 0);
    EXPECT_EQ(b->root()->findAs<Sprite>("gift")->getFile(), "default_icon_s.png");
    b->rotatePos(200, 200, 1);
    EXPECT_FLOAT_EQ(b->root()->findByName("giftButton")->getPositionX(), RoomPlayerInf::GIFT_LEFT_X);
    b->dispose();
    advance(240);  // no timer left behind
}

// The badge's gift button opens the shop above everything the table draws.
TEST_F(BadgeTest, GiftButtonOpensTheShopAboveTheTable) {
    RoomInfoModel::instance().roomInfo.subType = RoomConst::GameRoomSubType;
    auto tableLayer = std::make_shared<engine::Node>();
    // Order 100 stands for the table's own drawing, which the shop has to be above.
    scene->addChild(tableLayer, 100);
    auto b = RoomPlayerInf::create(scene.get(), 7, {}, 300, 300, 1);
    auto gift = b->root()->findAs<Button>("giftButton");
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(gift->isEnabled());
    screen_test::press(*gift);
    auto shop = WndManager::instance().get<Wnd>("ShopWnd");
    ASSERT_NE(shop, nullptr);
    // The shop hangs on the scene and not on the badge, so its order is compared with the table
    // layer's directly.
    EXPECT_EQ(shop->getParent(), scene.get());
    EXPECT_GT(shop->getLocalZOrder(), tableLayer->getLocalZOrder());
    shop->dispose();
    b->dispose();
}

// What the gift slot holds: the still icon's file, "placeholder" or the animation's file.
std::string giftShown(const RoomPlayerInf& b) {
    auto g = b.root() ? b.root()->findByName("gift") : nullptr;
    if (!g) return "<none>";
    if (auto a = std::dynamic_pointer_cast<FrameAnimation>(g)) return a->getFile() + (a->isLooped() ? " looping" : "");
    auto s = std::dynamic_pointer_cast<Sprite>(g);
    if (!s) return "<other>";
    return s->getFile() == "default_icon_s.png" && s->getOpacity() == 96 ? "placeholder" : s->getFile();
}

struct WornGiftCase {
    const char* label;
    std::vector<int64_t> first;  // the list when the badge is drawn
    // From the first list: the gift shown at 0 s, 120 s, 240 s, 360 s.
    std::vector<std::string> shown;
    std::optional<std::vector<int64_t>> then;  // a new list at 370 s
    // Shown at once, then at each turn: the first turn `firstTurn` seconds on, the others 120 s apart.
    std::vector<std::string> after;
    // Less than 120 when the shown gift survives the new list, since the running timer is then
    // kept.
    double firstTurn = 120;
};

// Each case watches the badge for 370 s and, where a second list is given, swaps it in and follows
// the turns after it. The 110 s case shows the rule: turns fall at 120, 240, 360 and 480 s, so one
// kept from before comes 480 - 370 = 110 s after the swap.
TEST_F(BadgeTest, WornGiftsTakeTurnsEveryTwoMinutes) {
    const std::string ph = "placeholder", a = "gift/g2001s.png", b2 = "gift/g2002s.png", c = "gift/g2003s.png",
                      crown = "gaf/g4052.gaf looping";
    const std::vector<WornGiftCase> cases = {
        {"no gifts: the faint placeholder stays", {}, {ph, ph, ph, ph}, std::nullopt, {}},
        {"one gift stays", {2001}, {a, a, a, a}, std::nullopt, {}},
        {"three in turn, round to the first", {2001, 2002, 2003}, {a, b2, c, a}, std::nullopt, {}},
        {"an animated gift loops its frames", {4052}, {crown, crown, crown, crown}, std::nullopt, {}},
        {"the shown gift leaves: restart with the new first and a fresh 120 s",
         {2001, 2002},
         {a, b2, a, b2},
         std::vector<int64_t>{2003, 4052},
         {c, crown, c}},
        {"the shown gift stays in the new list: kept, the old rhythm (next turn at 480 s)",
         {2001, 2002},
         {a, b2, a, b2},
         std::vector<int64_t>{2002, 2003, 2001},
         {b2, c, a},
         110},
        {"the list empties: the placeholder, no more turns",
         {2001, 2002},
         {a, b2, a, b2},
         std::vector<int64_t>{},
         {ph, ph, ph}},
        {"gifts arrive on the placeholder: the first at once",
         {},
         {ph, ph, ph, ph},
         std::vector<int64_t>{2002, 2003},
         {b2, c, b2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        auto p = other(20, "Rina");
        p->giftIds = k.first;
        // Counted before the badge exists, so the check after dispose compares with a state that
        // has none of its timers.
        const size_t timersBefore = scheduler().timerCount();
        auto b = RoomPlayerInf::create(scene.get(), 20, {}, 300, 300, 3);
        b->updatePlayerInf(20);
        for (size_t i = 0; i < k.shown.size(); ++i) {
            EXPECT_EQ(giftShown(*b), k.shown[i]) << "at " << 120 * i << " s";
            // Three waits of 120 s and a last one of 10 s bring the clock to 370 s.
            advance(i + 1 < k.shown.size() ? 120 : 10);
        }
        if (k.then) {
            // Changes the record the badge already reads; nothing is shown until updatePlayerGifts
            // is called.
            p->giftIds = *k.then;
            b->updatePlayerGifts();
            for (size_t i = 0; i < k.after.size(); ++i) {
                EXPECT_EQ(giftShown(*b), k.after[i]) << "turn " << i << " after the new list";
                advance(i == 0 ? k.firstTurn : 120);
            }
        }
        // The badge's only process-wide timer is the rotation; dispose cancels it.
        b->dispose();
        EXPECT_EQ(scheduler().timerCount(), timersBefore);
        // Removes the player's record, so each case starts from an empty map.
        GlobalVars::instance().otherPlayerInfo.clear();
    }
}

// A view's timers and flights go with it: none fires into a disposed view, nor
// into one already freed.
TEST_F(BadgeTest, TimersOfADisposedViewNeverFire) {
    auto p = other(30, "Ayu");
    p->giftIds = {2001, 2002};
    auto b = RoomPlayerInf::create(scene.get(), 30, {}, 300, 300, 2);
    b->updatePlayerInf(30);
    b->showBubble("halo");
    ASSERT_EQ(b->currentGiftId(), 2001);
    auto bubble = b->root()->findByName("bubble");
    b->dispose();
    // Long enough for two gift turns and for the bubble's end, had either timer survived.
    advance(2 * RoomPlayerInf::CHANGE_GIFT_TIME + 1);
    EXPECT_EQ(b->currentGiftId(), 2001);  // no gift turn
    // The test's own pointer keeps the bubble node after disposal. Still being marked visible
    // shows that no late timer touched it.
    EXPECT_TRUE(bubble->isVisible());     // the bubble's timer never hid it

    int landed = 0, started = 0;
    auto set = ChipSet::create(scene.get());
    set->setBet(1234, 5, 100, 100);
    // Disposed during the 0.5 s delay, so both the start and the landing were still to come.
    set->moveTo(
        600, 400, 0.5, [&] { ++landed; }, [&] { ++started; }, 0.5);
    set->dispose();
    advance(3);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(landed, 0);

    // Freed with its bubble, clock and gift turns under way: nothing is left to call into it.
    std::weak_ptr<RoomPlayerInf> gone;
    {
        auto c = RoomPlayerInf::create(scene.get(), 30, {}, 300, 300, 2);
        c->updatePlayerInf(30);
        c->showBubble("lagi");
        c->displayClock(5, 15);
        gone = c;
        // The scope ends just after this, dropping the last pointer the test holds to the badge.
        c->dispose();
    }
    // Expired means no timer or callback still owns the badge; the advance that follows then
    // proves that none calls it through a bare pointer either.
    EXPECT_TRUE(gone.expired());
    advance(2 * RoomPlayerInf::CHANGE_GIFT_TIME + 1);
    GlobalVars::instance().otherPlayerInfo.clear();
}

// The callback belongs to the badge's background. Turning touch off stops it without removing the
// node, so the second tap lands on the same place and the count stays 1.
TEST_F(BadgeTest, TouchCallsBackUnlessDisabled) {
    int touches = 0;
    auto b = RoomPlayerInf::create(
        scene.get(), 11, [&](RoomPlayerInf&) { ++touches; }, 640, 360, 5);
    advance(0.1);
    tap(*b->root()->findByName("playerBg"));
    EXPECT_EQ(touches, 1);
    b->setTouchable(false);
    tap(*b->root()->findByName("playerBg"));
    EXPECT_EQ(touches, 1);
}

// No sign is made while the type is 0. Type 1 at level 3 gives v1_3.png and a new level changes
// the picture, but going back to type 0 leaves the last sign in place.
TEST_F(BadgeTest, VipSignFollowsTypeAndLevelAndStaysOnTypeZero) {
    auto p = other(12, "Dewi");
    auto b = RoomPlayerInf::create(scene.get(), 12, {}, 300, 300, 7);
    b->updatePlayerInf(12);
    EXPECT_FALSE(b->root()->findByName("vipSign"));
    p->vipType = 1;
    p->vipLevel = 3;
    b->updatePlayerInf(12);
    auto sign = b->root()->findAs<VipSign>("vipSign");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->sprite()->getFile(), "vip/v1_3.png");
    p->vipLevel = 4;
    b->updatePlayerInf(12);
    // Looked up again by name, as an update may have put a new sign in place of the old one.
    EXPECT_EQ(b->root()->findAs<VipSign>("vipSign")->sprite()->getFile(), "vip/v1_4.png");
    p->vipType = 0;
    b->updatePlayerInf(12);
    EXPECT_EQ(b->root()->findAs<VipSign>("vipSign")->sprite()->getFile(), "vip/v1_4.png");
}

namespace {
// Carries two opposite corners into the world and orders them, so a mirrored node still gives a
// positive size. This is exact for moves and scales; a turned node would need all four corners.
engine::Rect worldBoxOf(const engine::Node& n) {
    const engine::Size s = n.getContentSize();
    const engine::Affine m = n.nodeToWorldTransform();
    const engine::Vec2 a = m.apply({0, 0}), b = m.apply({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}
}  // namespace

// The dealer menu hangs under the croupier wherever the table puts it, and is
// moved back whole onto the screen where that place would cut it.
TEST_F(WidgetTest, DealerMenuStaysWholeOnTheScreen) {
    struct Case {
        float x, y;  // share of the screen's width and height
        engine::Vec2 align;
    };
    // Besides the usual place, the menu is asked for in the bottom-left and top-right corners and
    // near the left edge, where much of it would fall outside.
    const Case cases[] = {{0.5f, 0.8f, {0.5f, 1}}, {0, 0, {0.5f, 0.5f}}, {1, 1, {0.5f, 1}}, {0.02f, 0.3f, {0, 0}}};
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        director().resize(w, h);
        const engine::Size win = director().getWinSize();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(c.x) + "," +
                         std::to_string(c.y));
            // A fresh scene for each case hides the fixture's own inside this loop, so the menu is
            // measured with nothing left from the case before.
            auto scene = std::make_shared<engine::Scene>();
            director().replaceScene(scene);
            auto menu = DealerFuncLayer::create(
                {.parent = scene.get(), .x = c.x * win.width, .y = c.y * win.height, .align = c.align});
            const engine::Rect box = worldBoxOf(*menu);
            // Half a unit of slack, so that rounding in the transform does not count as being cut
            // off.
            EXPECT_GE(box.minX(), -0.5f);
            EXPECT_GE(box.minY(), -0.5f);
            EXPECT_LE(box.maxX(), win.width + 0.5f);
            EXPECT_LE(box.maxY(), win.height + 0.5f);
            menu->dispose();
        }
    }
    // Later tests expect the usual screen, so it is set again.
    director().resize(1280, 720);
}

// The hand comparison board keeps to the bottom-right corner under the room's
// plate, smaller on a screen less tall than it.
TEST_F(WidgetTest, NoviceBoardFitsUnderTheRoomPlateAtEverySize) {
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        director().resize(w, h);
        const engine::Size win = director().getWinSize();
        auto scene = std::make_shared<engine::Scene>();
        director().replaceScene(scene);
        auto board = NoviceCardTypeBoard::create(nullptr, {}, {}, {"-", "-", "-"}, 0);
        board->attachTo(scene.get());
        const engine::Rect box = worldBoxOf(*board->layout());
        EXPECT_NEAR(box.maxX(), win.width, 0.5f);
        EXPECT_GE(box.minY(), 0);
        // The room's plate takes the top 70 units, and the board has to end below them.
        EXPECT_LE(box.maxY(), win.height - 70);
        // Only shrunk where it must be.
        EXPECT_EQ(board->getScale() < 1, win.height < 670) << board->getScale();
        board->dispose();
    }
    director().resize(1280, 720);
}
