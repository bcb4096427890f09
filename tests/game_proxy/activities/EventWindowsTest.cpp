// The event windows on the virtual clock: the red-black card game, the treasure
// bowl, the secretary, the lucky bag and the national festival, checked through
// what they show for the model and what they send.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/ActivityCenterWnd.h"
#include "app/views/activities/LuckyBagWnd.h"
#include "app/views/activities/NationalFestivalWnd.h"
#include "app/const/MainUIConst.h"
#include "app/views/social/NoteInput.h"
#include "app/views/activities/QuestionWnd.h"
#include "app/views/shop/RechargeGuideLayer.h"
#include "app/views/activities/RedBlackCardLayer.h"
#include "app/views/activities/SecretaryWnd.h"
#include "app/views/activities/TreasureBowlWnd.h"
#include "app/views/shop/TopupWnd.h"
#include "app/views/shop/NewShopWnd.h"
#include "engine/core/Label.h"
#include "app/views/table/Card.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "common/LoadingActionLayer.h"
#include "common/TabButtonBar.h"

using engine::Value;

namespace {

// Moves the scheduler's virtual clock forward with a step of a sixtieth of a second, so fades,
// deals and scrolls play through their frames without the test waiting in real time.
void run(double seconds) { engine::scheduler().advance(seconds, 1.0 / 60.0); }
// Expected captions are looked up by their language key rather than written out, so a reworded
// translation does not break a check.
std::string text(std::string_view k) { return Lang::instance().parse(k); }

// Base of the window fixtures below. A test enters the lobby first, then creates its window on
// lobby_, and compares what the window shows with the model and with the requests recorded in
// http_.
class EventWindows : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        // Level 8 is above the gate of 5 that the lobby button test checks. With 10,000 chips the
        // red-black layer opens on the 100 chip, and 100 staked is exactly a hundredth of the
        // player's chips, which decides whether a stake outlives the deal.
        self().level = 8;
        self().money = 10000;
    }
    std::shared_ptr<MainScene> enterLobby() {
        lobby_ = MainScene::create();
        engine::director().replaceScene(lobby_);
        // Requests recorded while the lobby was entered are dropped, so posted() and lastPost()
        // answer for the window under test and not for the scene beneath it.
        http_->clear();
        return lobby_;
    }
    size_t count(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    // Replaced by each enterLobby(). Lambdas that capture this therefore read the lobby current
    // when they run, not the one that existed when they were written into a case table.
    std::shared_ptr<MainScene> lobby_;
};

// ---------------------------------------------------------------- red-black card

using RB = RedBlackCardLayer;

// A plain TEST, since winningAreas() is static and needs neither lobby nor window. GoogleTest does
// not let TEST and TEST_F share a suite name, so the rules stand apart from the RedBlack fixture.
TEST(RedBlackRules, WinningAreasFollowTheSuitCounts) {
    struct Case {
        std::array<int, 3> cards;
        std::vector<int> wins;
    };
    // Thirteen cards make a suit: 0 to 12 spades, 13 to 25 hearts, 26 to 38 clubs, 39 to 51
    // diamonds. The colour held by at least two of the three cards wins, then each suit wins its
    // ONE or TWO area by its count. Three of one suit win SAME and no ONE or TWO area: 39, 40, 41
    // give red and SAME only.
    const Case cases[] = {
        {{13, 14, 0}, {RB::TYPE_RED, RB::TYPE_ONE_SPADE, RB::TYPE_TWO_HEART}},   // heart, heart, spade
        {{39, 40, 41}, {RB::TYPE_RED, RB::TYPE_SAME}},                           // three diamonds
        {{0, 1, 13}, {RB::TYPE_BLACK, RB::TYPE_ONE_HEART, RB::TYPE_TWO_SPADE}},  // spade, spade, heart
        {{26, 0, 39}, {RB::TYPE_BLACK, RB::TYPE_ONE_DIAMOND, RB::TYPE_ONE_SPADE, RB::TYPE_ONE_CLUB}},
        {{51, 26, 38}, {RB::TYPE_BLACK, RB::TYPE_ONE_DIAMOND, RB::TYPE_TWO_CLUB}},  // diamond, club, club
    };
    // The vectors are compared element by element, so the order of the winning areas is checked as
    // well as their set. The three cards are printed on a failure to tell which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(RB::winningAreas(c.cards), c.wins) << c.cards[0] << "," << c.cards[1] << "," << c.cards[2];
}

TEST(RedBlackRules, ChipChoicesFollowTheFreeChips) {
    struct Case {
        int64_t free, current;
        // The lowest and highest fields are positions in the chip row counted from 1, and 0 when
        // no chip is offered. Position 1 is the 100 chip, 2 the 1000 chip, 3 the 10,000 chip and 6
        // the 1,000,000 chip.
        RB::Offer want;
    };
    // A chip is offered only while it is strictly below the free chips, and the current chip is
    // then pulled into the offered range. With 1001 free, positions 1 and 2 are offered, so a
    // current 100,000 drops to 1000. With 50,000 free the range is 2 to 3, so a current 100 rises
    // to 1000.
    const Case cases[] = {
        {150, 0, {100, 1, 1}},
        {100, 1000, {100, 0, 0}},  // nothing offered, 100 stays the chip
        {50, 0, {100, 0, 0}},
        {1000, 0, {100, 1, 1}},  // 1000 is not below 1000
        {1001, 0, {100, 1, 2}},
        {1001, 100000, {1000, 1, 2}},       // lowered to the highest
        {50000, 100, {1000, 2, 3}},         // raised to the lowest
        {200000000, 100, {1000000, 6, 6}},  // only the top chip
    };
    for (const auto& c : cases) {
        const auto o = RB::chipOffer(c.free, c.current);
        EXPECT_EQ(o.current, c.want.current) << c.free;
        EXPECT_EQ(o.lowest, c.want.lowest) << c.free;
        EXPECT_EQ(o.highest, c.want.highest) << c.free;
    }
}

TEST(RedBlackRules, RewardRowUsesOneImagePerCharacter) {
    // 190 in the "id" area is 1.900K.
    setCurrentArea("id");
    // The names follow the formatted text from left to right: the sign first, then one image for
    // each character of 1.900K, where the point is "dot" and any other character is "chip_"
    // followed by itself.
    EXPECT_EQ(RedBlackCardRewardLayer::iconNames(190),
              (std::vector<std::string>{"plus", "chip_1", "dot", "chip_9", "chip_0", "chip_0", "chip_K"}));
    // Zero counts as a gain for its sign and has neither decimals nor a unit letter.
    EXPECT_EQ(RedBlackCardRewardLayer::iconNames(0), (std::vector<std::string>{"plus", "chip_0"}));
    // A negative return carries its minus, never the win's plus.
    auto loss = RedBlackCardRewardLayer::iconNames(5000000);
    // The expected loss is built from the win by exchanging the first image, so this check does
    // not depend on how 5,000,000 itself is shortened.
    loss.front() = "minus";
    EXPECT_EQ(RedBlackCardRewardLayer::iconNames(-5000000), loss);
}

// Fixture for tests that need the layer on a lobby. Money that should shape the first chip offer
// has to be set before open(), because the layer picks its chip while it is created.
class RedBlack : public EventWindows {
protected:
    std::shared_ptr<RB> open() {
        enterLobby();
        auto w = RB::create(lobby_.get());
        // Cleared a second time, after the layer exists, so that a later check for the bet request
        // cannot be met or disturbed by something sent while the layer opened.
        http_->clear();
        return w;
    }
};

TEST_F(RedBlack, StakesAreSentInAreaOrderAndTheDealIsPlayed) {
    auto w = open();
    EXPECT_EQ(w->getName(), "RedBlackCardLayer");
    // The first problem is printed only if there is one: indexing an empty list would be undefined
    // behaviour, and the message is built from the same expression whatever the window's state.
    EXPECT_FALSE(w->broken()) << (w->problems().empty() ? "" : w->problems()[0]);
    EXPECT_EQ(w->currentBet(), 100);
    // SAME is tapped before RED on purpose. The request below must still list type 0 ahead of type
    // 10, which shows that the stakes are sent in area order and not in the order of the taps.
    w->tapArea(RB::TYPE_SAME);
    w->tapArea(RB::TYPE_RED);
    EXPECT_TRUE(w->areaButton(RB::TYPE_RED)->isSelected());
    EXPECT_FALSE(w->areaButton(RB::TYPE_BLACK)->isSelected());
    // Two taps at the 100 chip make 200.
    EXPECT_EQ(w->totalBet(), 200);
    w->sendBet();
    const auto* post = lastPost("activity/red-black-card");
    ASSERT_NE(post, nullptr);
    // Both sides are compared as parsed JSON, so spacing and the order of keys inside an entry do
    // not matter, while the order of the two entries does.
    EXPECT_EQ(engine::val::parseJson(post->field("bets")),
              Value::parse(R"([{"type":0,"amount":100},{"type":10,"amount":100}])"));
    EXPECT_FALSE(w->betButton()->isEnabled());
    EXPECT_TRUE(w->areaButton(RB::TYPE_BLACK)->isEnabled());  // only the bet button waits

    // Two hearts and a spade: red, one spade and two hearts win. Of the two stakes only red is
    // among them, and SAME is lost.
    w->receiveResult(Value::array({13, 14, 0}), 190);
    for (int a = 1; a <= RB::AREA_NUM; ++a) {
        const bool wins = a == RB::TYPE_RED || a == RB::TYPE_ONE_SPADE || a == RB::TYPE_TWO_HEART;
        // The marker shows on all three winning areas, staked or not, while the flash checked next
        // is kept for an area that also carries a stake.
        EXPECT_EQ(w->markerShown(a), wins) << a;
        EXPECT_EQ(w->flashing(a), a == RB::TYPE_RED) << a;  // only a staked winner flashes
    }
    ASSERT_EQ(w->records().size(), 1u);
    // A record lists only the winning areas that were staked, so one entry stands here although
    // three areas won.
    EXPECT_EQ(w->records()[0].detail, std::vector<int>{RB::TYPE_RED});
    EXPECT_EQ(w->records()[0].reward, 190);
    ASSERT_EQ(w->cards().size(), 3u);
    EXPECT_EQ(w->cards()[1]->cardInfo().value, 14);
    // While the deal plays, closing and staking are both locked, so the layer cannot go away or
    // change its stakes in the middle of a round.
    EXPECT_FALSE(w->closeButton()->isEnabled());
    EXPECT_FALSE(w->areaButton(RB::TYPE_BLACK)->isEnabled());
    EXPECT_TRUE(w->rewardLayer()->isVisible());
    // The icon count is taken from iconNames() for the same amount, so the check holds for
    // whatever number format is in force.
    EXPECT_EQ(w->rewardLayer()->icons().size(), RedBlackCardRewardLayer::iconNames(190).size());
    // A little over two seconds covers the whole deal. After it the controls must be back, the
    // markers and the reward gone and the cards face down again, ready for the next bet.
    run(2.05);
    EXPECT_TRUE(w->closeButton()->isEnabled());
    EXPECT_TRUE(w->betButton()->isEnabled());
    EXPECT_FALSE(w->rewardLayer()->isVisible());
    EXPECT_FALSE(w->flashing(RB::TYPE_RED));
    EXPECT_FALSE(w->markerShown(RB::TYPE_RED));
    EXPECT_FALSE(w->cards()[0]->isFace());
    // 200 staked of 10,000: at least a hundredth, so the stakes stay.
    EXPECT_EQ(w->totalBet(), 200);
}

TEST_F(RedBlack, MalformedCardsEndTheRoundWithoutAChange) {
    // Each entry breaks one rule of a deal: a card above 51, a card below 0, a card that is text,
    // two cards instead of three, a fraction, text in place of the list, and no value at all.
    const Value bad[] = {Value::array({52, 1, 2}),
                         Value::array({-1, 1, 2}),
                         Value::array({"x", 1, 2}),
                         Value::array({1, 2}),
                         Value::array({1.5, 2, 3}),
                         Value("13,14,0"),
                         Value()};
    for (const auto& cards : bad) {
        // Every case gets a new lobby and layer, so a stake or a locked button left by one
        // malformed deal cannot hide the result of the next.
        auto w = open();
        w->tapArea(RB::TYPE_RED);
        w->sendBet();
        // A return of 190 comes with the bad cards. It must not be recorded, shown or paid: the
        // round is dropped as a whole, the buttons come back at once without any clock time, and
        // the stake of 100 remains on the board.
        w->receiveResult(cards, 190);
        EXPECT_TRUE(w->records().empty()) << cards.dump();
        EXPECT_TRUE(w->betButton()->isEnabled()) << cards.dump();
        EXPECT_TRUE(w->closeButton()->isEnabled()) << cards.dump();
        EXPECT_FALSE(w->markerShown(RB::TYPE_RED)) << cards.dump();
        EXPECT_FALSE(w->rewardLayer()->isVisible()) << cards.dump();
        EXPECT_EQ(w->totalBet(), 100);
        EXPECT_EQ(self().money, 10000);
    }
}

TEST_F(RedBlack, RecordsKeepTheLastTwentyWinsAndNothingForALoss) {
    auto w = open();
    // This single tap serves all 22 rounds. The 100 staked is exactly a hundredth of 10,000, and
    // only a stake below a hundredth is cleared after the deal, so red is still staked each time.
    w->tapArea(RB::TYPE_RED);
    // Two spades and a club make black win, so the stake on red is lost. A loss leaves no record
    // and sends no coins flying.
    w->receiveResult(Value::array({0, 1, 26}), 0);  // all black: a loss
    EXPECT_TRUE(w->records().empty());
    EXPECT_EQ(w->rewardLayer()->coinCount(), 0u);
    // Each deal is played to its end before the next result is given, since the layer is locked
    // until then.
    run(2.05);
    for (int i = 1; i <= 21; ++i) {
        w->receiveResult(Value::array({13, 14, 0}), i);
        run(2.05);
    }
    // Twenty-one wins go in with returns 1 to 21. The list holds twenty, oldest first, so the win
    // of 1 has fallen off the front, 2 leads and 21 is last.
    ASSERT_EQ(w->records().size(), RB::RECORD_LIMIT_NUM);
    EXPECT_EQ(w->records().front().reward, 2);
    EXPECT_EQ(w->records().back().reward, 21);
    w->openRecord();
    auto page = screen_test::lastOf<RedBlackCardRecordLayer>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->broken());
    ASSERT_EQ(page->list()->getItems().size(), 20u);
    // A row names each winning area followed by a comma, then the grouped amount. The oldest kept
    // record has red alone and a return of 2.
    EXPECT_EQ(RedBlackCardRecordLayer::rowText(w->records()[0]),
              Lang::instance().parse(LangConst::REDBLACKCARD_RECORD_LABEL,
                                     {text(LangConst::REDBLACKCARD_RED_CARD) + ",", StringTools::partNum(int64_t{2})}));
}

TEST_F(RedBlack, ChipListBlocksTheSameAreaAndATapChoosesAChip) {
    // Set before open(). By the offer rule 50,000 chips give positions 2 and 3, so the layer
    // starts on 1000 and the choice of position 3 below is the 10,000 chip, the highest offered.
    self().money = 50000;
    auto w = open();
    EXPECT_EQ(w->currentBet(), 1000);  // the lowest offered
    w->tapBetIcon();
    EXPECT_TRUE(w->chipListShown());
    // While the chip list is open the SAME area takes no taps. Choosing a chip closes the list,
    // gives the area back and sets the amount that the next tap stakes.
    EXPECT_FALSE(w->areaButton(RB::TYPE_SAME)->isEnabled());
    w->chooseChip(3);
    EXPECT_FALSE(w->chipListShown());
    EXPECT_TRUE(w->areaButton(RB::TYPE_SAME)->isEnabled());
    EXPECT_EQ(w->currentBet(), 10000);
    w->tapArea(RB::TYPE_BLACK);
    EXPECT_EQ(w->stake(RB::TYPE_BLACK), 10000);
}

TEST_F(RedBlack, StakesBeyondTheChipsOpenTheRechargePrompt) {
    // With exactly 100 chips no chip counts as offered, because 100 is not below 100, yet 100
    // stays the current chip. One tap therefore still works and uses up everything the player has.
    self().money = 100;
    auto w = open();
    w->tapArea(RB::TYPE_RED);  // exactly 100 can still be staked
    EXPECT_EQ(w->totalBet(), 100);
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(RechargeGuideLayer::WND_KEY)));
    // The second tap would bring the total to 200 with 100 in hand. It is refused before anything
    // changes: the total stays, the area is not selected, and the recharge prompt opens instead.
    w->tapArea(RB::TYPE_BLACK);
    EXPECT_EQ(w->totalBet(), 100);
    EXPECT_FALSE(w->areaButton(RB::TYPE_BLACK)->isSelected());
    auto prompt = WndManager::instance().getWnd(std::string(RechargeGuideLayer::WND_KEY));
    ASSERT_NE(prompt, nullptr);
    // The prompt opens over the board, not under it.
    EXPECT_EQ(prompt->getParent(), w->getParent());
    EXPECT_GT(prompt->getLocalZOrder(), w->getLocalZOrder());
}

TEST_F(RedBlack, NoStakeSendsNothingAndASmallBoardIsClearedAfterTheDeal) {
    auto w = open();
    // Without a stake the button sends nothing at all, not a request with an empty list.
    w->sendBet();
    EXPECT_FALSE(posted("activity/red-black-card"));
    self().money = 200000;
    w->clearBoard();
    w->chooseChip(2);
    w->tapArea(RB::TYPE_RED);  // 1000 of 200,000: below a hundredth
    w->sendBet();
    // A hundredth of 200,000 is 2000, so the stake of 1000 is too small to keep and is taken off
    // when the deal ends, even though it won. The 200 staked of 10,000 in the first test stays.
    w->receiveResult(Value::array({13, 14, 0}), 1900);
    run(2.05);
    EXPECT_EQ(w->totalBet(), 0);
    EXPECT_FALSE(w->areaButton(RB::TYPE_RED)->isSelected());
}

TEST_F(RedBlack, TheLobbyButtonOpensItFromLevelFiveAndClosingClearsTheKey) {
    enterLobby();
    auto btn = std::dynamic_pointer_cast<engine::Widget>(lobby_->node("redblackbtn"));
    ASSERT_NE(btn, nullptr);
    self().level = 4;
    screen_test::press(*btn);
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(RB::WND_KEY)));
    EXPECT_NE(Alert::current(), nullptr);
    // The level alert is closed before the second press, so the button is pressed again with
    // nothing left over the lobby.
    Alert::closeCurrent();
    self().level = 5;
    screen_test::press(*btn);
    auto w = WndManager::instance().get<RB>(std::string(RB::WND_KEY));
    ASSERT_NE(w, nullptr);
    w->dispose();
    // The key is free as soon as dispose() returns; no clock time has to pass before the layer can
    // be opened again.
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(RB::WND_KEY)));
}

// ---------------------------------------------------------------- treasure bowl

class TreasureBowl : public EventWindows {};

TEST_F(TreasureBowl, OpensWithTheModelAndAsksForItsFigures) {
    enterLobby();
    auto& b = ActivityInfoModel::instance().treasureBowlInfo;
    // A rank of 0 means no place in the list and is drawn as ">999"; a rank of 1 further down is
    // drawn as it is.
    b.selfRank = 0;
    b.totalChip = 123000;
    // Pages are stored under their number as text. Inside a page the rows have the keys "0", "1"
    // and so on beside the "page" entry. Two players are given, so rows 1 and 2 show and row 3 is
    // hidden.
    b.rankList["0"] =
        Value::parse(R"({"page":0,"0":{"player_name":"Ani","chips":5000},"1":{"player_name":"Budi","chips":4000}})");
    // The model is filled before the window is created, so everything checked below is drawn from
    // it at once, without a reply to the two requests that opening sends.
    auto w = TreasureBowlWnd::create(lobby_.get());
    EXPECT_FALSE(w->broken()) << (w->problems().empty() ? "" : w->problems()[0]);
    EXPECT_EQ(w->getName(), "TreasureBowlWnd");
    EXPECT_TRUE(posted("activity/treasurebowl"));
    EXPECT_EQ(lastPost("activity/treasurebowl/rank")->field("page"), "0");
    EXPECT_EQ(w->textOf("selfRankLabel"), ">999");
    EXPECT_EQ(w->textOf("totalChipLabel"), StringTools::partNum(int64_t{123000}));
    EXPECT_EQ(w->textOf("bonusLabel"), StringTools::partNum(TreasureBowlWnd::BONUS));
    EXPECT_TRUE(w->row(1)->isVisible());
    EXPECT_TRUE(w->row(2)->isVisible());
    EXPECT_FALSE(w->row(3)->isVisible());
    // The window opens on page 0, which has nothing above it.
    EXPECT_FALSE(w->upButton()->isEnabled());
    EXPECT_TRUE(w->downButton()->isEnabled());
    b.selfRank = 1;
    // The window does not watch the model. A changed rank appears only when this method is called,
    // as it is when a reply comes in.
    w->receiveSelfRank();
    EXPECT_EQ(w->textOf("selfRankLabel"), "1");
}

TEST_F(TreasureBowl, PagesTurnAndShowTheRanksOfThePageReplied) {
    enterLobby();
    auto w = TreasureBowlWnd::create(lobby_.get());
    // Twelve presses against ten possible steps: pages run from 0 to 10, so the last two presses
    // change nothing and the newest rank request still names page 10.
    for (int i = 0; i < 12; ++i) w->pageDown();
    EXPECT_EQ(w->getPage(), 10);
    EXPECT_FALSE(w->downButton()->isEnabled());
    EXPECT_EQ(lastPost("activity/treasurebowl/rank")->field("page"), "10");
    ActivityInfoModel::instance().treasureBowlInfo.rankList["10"] = Value::parse(
        R"({"page":10,"0":{"player_name":"A","chips":1},"1":{"player_name":"B","chips":1},"2":{"player_name":"C","chips":1},"3":{"player_name":"D","chips":1}})");
    w->receiveRankList(10);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(w->row(k)->isVisible(), k <= 4) << k;
        // Ranks are numbered from the page, ten to a page: row k of page 10 is rank 100 + k, so
        // the first row reads 101. The number is written on the hidden rows 5 to 10 too, and the
        // visibility alone tells which rows hold a player.
        EXPECT_EQ(w->row(k)->findAs<engine::Text>("playerRank")->getString(), std::to_string(100 + k));
    }
    // The reply names page 3 while the window stands on page 10. The rows follow the page passed
    // in, and an empty page hides all ten of them rather than leaving the old players up.
    ActivityInfoModel::instance().treasureBowlInfo.rankList["3"] = Value::object();
    w->receiveRankList(3);
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(w->row(k)->isVisible());
}

TEST_F(TreasureBowl, PlayClosesTheWindowAndTakesAQuickSeatInTheLobby) {
    enterLobby();
    auto w = TreasureBowlWnd::create(lobby_.get());
    // Opening has sent its own requests, and these are dropped so that what follows comes from
    // play() alone.
    http_->clear();
    w->play();
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(TreasureBowlWnd::WND_KEY)));
    const auto* enter = lastPost("room/enter");
    ASSERT_NE(enter, nullptr);
    // Room 0 names no particular room, which is how a quick seat is asked for.
    EXPECT_EQ(enter->field("room_id"), "0");
    // As the lobby's play button: the spinner covers the lobby meanwhile.
    EXPECT_TRUE(WndManager::instance().hasWnd("LoadingActionLayer"));
}

// ---------------------------------------------------------------- secretary

class Secretary : public EventWindows {
protected:
    std::shared_ptr<SecretaryWnd> open() {
        enterLobby();
        return SecretaryWnd::create(lobby_.get());
    }
    // The model is a single shared instance. Values set before open() show at once, and values set
    // later need handleData() or the matching receive method to reach the window.
    static SecretaryInfo& info() { return ActivityInfoModel::instance().secretaryInfo; }
    // Makes n savers named S1 to Sn with 100, 200 and so on in chips, so a name alone tells which
    // entry a ticker row shows.
    static Value savers(int n) {
        Value list = Value::array();
        for (int i = 1; i <= n; ++i)
            list.push_back(Value{{"player_name", "S" + std::to_string(i)}, {"chips", i * 100}});
        return list;
    }
    static std::vector<std::string> names(const SecretaryWnd& w) {
        std::vector<std::string> out;
        for (const auto& r : w.tickerRows()) out.push_back(r->name());
        return out;
    }
};

TEST_F(Secretary, DayProgressAndClaimCaptionFollowTheState) {
    struct Case {
        int64_t total;
        bool canGet;
        int day;
        float progress;
        std::string_view caption;
    };
    // The day is the number of claims made, plus one while today's is still waiting: total 2 with
    // a claim open is day 3, total 1 without one is day 1. The bar follows the day and is full at
    // day 8, and the caption depends on canGet alone.
    const Case cases[] = {{2, true, 3, 35, LangConst::GLOBAL_RECEIVE},
                          {0, false, 0, 0, LangConst::GLOBAL_NEXT},
                          {7, true, 8, 100, LangConst::GLOBAL_RECEIVE},
                          {1, false, 1, 5, LangConst::GLOBAL_NEXT}};
    auto w = open();
    EXPECT_FALSE(w->broken()) << (w->problems().empty() ? "" : w->problems()[0]);
    EXPECT_TRUE(posted("activity/secretary"));
    for (const auto& c : cases) {
        info().total = c.total;
        info().canGet = c.canGet;
        w->handleData();
        EXPECT_EQ(SecretaryWnd::currentDay(), c.day);
        EXPECT_FLOAT_EQ(w->progress(), c.progress) << c.total;
        EXPECT_EQ(w->claimButton()->getTitleText(), text(c.caption)) << c.total;
    }
}

TEST_F(Secretary, AClaimShowsTheSavingWithTheDaysReward) {
    info().total = 2;
    info().canGet = true;
    info().lastSave = 500;
    auto w = open();
    w->tapClaim();
    EXPECT_TRUE(posted("activity/secretary/get"));
    // The caption changes on the tap itself, before any reply, so the claim no longer looks open
    // while the request is under way.
    EXPECT_EQ(w->claimButton()->getTitleText(), text(LangConst::GLOBAL_NEXT));
    // The model is set to the state after a granted claim, three claims made and none waiting. The
    // current day is still 3, so the notice below adds the reward of the day just claimed.
    info().total = 3;
    info().canGet = false;
    w->handleData();
    w->receiveReward(true);
    // Day 3's row of the secretary table pays 6,000 on top of the saving.
    auto day3 = TblManager::instance().getRow<SecretaryData>("3");
    ASSERT_TRUE(day3);
    // The table's value is asserted first. If the table changes, the test stops here with a clear
    // reason and not at a wrong sum: 500 saved plus 6000 makes 6500.
    ASSERT_EQ(day3->_Reward1.intOr(0), 6000);
    const int64_t want = 500 + 6000;
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text,
              Lang::instance().parse(LangConst::ACTIVITY_SECRETARY_FETCH_SUCCESS, {StringTools::partNum(want)}));
    // A refused collect says so.
    w->receiveReward(false);
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, text(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
}

// Savings carry their sign: a negative one is never written as a gain.
TEST_F(Secretary, SavingsShowTheirSign) {
    auto w = open();
    struct Case {
        int64_t amount;
        std::string shown;
    };
    // The expected text puts the sign in front of the grouped absolute amount, so a loss cannot
    // come out with two signs. Zero is written with a plus.
    const Case cases[] = {{30000000, "+" + StringTools::partNum(int64_t{30000000})},
                          {-30000000, "-" + StringTools::partNum(int64_t{30000000})},
                          {0, "+" + StringTools::partNum(int64_t{0})}};
    for (const auto& c : cases) {
        info().lastSave = c.amount;
        info().todaySave = c.amount;
        w->handleData();
        EXPECT_EQ(w->textOf("label_1"), c.shown) << c.amount;
        EXPECT_EQ(w->textOf("label_2"), c.shown) << c.amount;
    }
}

TEST_F(Secretary, TickerFillsFromTheTopSaversAndScrollsFromFour) {
    info().rankList = savers(2);
    auto w = open();
    // Four rows are filled by going through a short list a second time: two savers give S1, S2,
    // S1, S2.
    EXPECT_EQ(names(*w), (std::vector<std::string>{"S1", "S2", "S1", "S2"}));
    run(6);
    EXPECT_EQ(names(*w), (std::vector<std::string>{"S1", "S2", "S1", "S2"}));  // fewer than four: still
    w->dispose();

    info().rankList = savers(1);
    w = open();
    // The list is repeated once and no more, so a single saver fills two rows. The other two stay,
    // with an empty name and 0 chips.
    EXPECT_EQ(names(*w), (std::vector<std::string>{"S1", "S1", "", ""}));
    EXPECT_EQ(w->tickerRows()[2]->chips(), "0");
    w->dispose();

    info().rankList = savers(5);
    w = open();
    EXPECT_EQ(names(*w), (std::vector<std::string>{"S1", "S2", "S3", "S4"}));
    // With five savers the ticker moves on by one row: after about two seconds S1 has left at the
    // top and S5 has come in at the bottom.
    run(2.05);
    EXPECT_EQ(names(*w), (std::vector<std::string>{"S2", "S3", "S4", "S5"}));
    // Twelve seconds more and S1 to S4 stand there again, so the ticker starts over after the last
    // saver and does not stop at the end.
    run(3 * 4);
    EXPECT_EQ(names(*w), (std::vector<std::string>{"S1", "S2", "S3", "S4"}));
    w->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(SecretaryWnd::WND_KEY)));
}

TEST_F(Secretary, UpgradeAsksForGoldOrConfirmsAndHidesOnceDone) {
    // The upgrade costs 10 gold, so 9 is the highest amount that still falls short. It leads to
    // the purchase page without a question, while exactly 10 below is enough for the confirming
    // alert.
    self().yuanbao = 9;
    auto w = open();
    w->tapUpgrade();
    EXPECT_EQ(Alert::current(), nullptr);
    // The purchase page instead, over the full-screen window.
    auto page = WndManager::instance().getWnd(std::string(TopupWnd::WND_KEY));
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->getLocalZOrder(), w->getLocalZOrder());
    // The purchase page is closed by hand before the second attempt, so that the alert is the only
    // thing the next tap brings up.
    std::static_pointer_cast<Wnd>(page)->dispose();
    self().yuanbao = 10;
    w->tapUpgrade();
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    screen_test::press(*alert->buttonR());
    EXPECT_TRUE(posted("activity/secretary/upgrade"));
    // The button is locked once the request is out. It goes away only when the model reports level
    // 1 and setUpgrade() draws that state.
    EXPECT_FALSE(w->upgradeButton()->isEnabled());
    info().level = 1;
    w->setUpgrade();
    EXPECT_FALSE(w->upgradeButton()->isVisible());
}

TEST_F(Secretary, GotoClosesAndTakesAQuickSeat) {
    auto w = open();
    http_->clear();
    w->tapGoto();
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(SecretaryWnd::WND_KEY)));
    EXPECT_TRUE(posted("room/enter"));
}

// ---------------------------------------------------------------- lucky bag

using LB = LuckyBagWnd;

TEST(LuckyBagRules, BagStatesFollowHandsAndFlags) {
    struct Case {
        int64_t played;
        int award, feed, bag;
        bool guest;
        LB::BagState want;
        std::string label;
    };
    // The targets used here are 10, 20 and 50 hands for bags 1 to 3 and 500 for bag 6. A reached
    // bag is Claim until awarded, then Share until shared, then Progress again; a guest has no
    // Share step. The label caps the hands at the target, so 37 hands read 10/10 for bag 1 and
    // 37/50 for bag 3.
    const Case cases[] = {
        {37, 0, 0, 1, false, LB::BagState::Claim, "10/10"},
        {37, 1, 0, 2, false, LB::BagState::Share, "20/20"},
        {37, 1, 0, 2, true, LB::BagState::Progress, "20/20"},
        {37, 1, 1, 1, false, LB::BagState::Progress, "10/10"},
        {37, 0, 0, 3, false, LB::BagState::Progress, "37/50"},
        {37, 0, 0, 6, false, LB::BagState::Progress, "37/500"},
        {600, 1, 1, 6, false, LB::BagState::Progress, "500/500"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LB::bagState(c.played, c.award, c.feed, c.bag, c.guest), c.want) << c.played << " bag " << c.bag;
        EXPECT_EQ(LB::progressLabel(c.played, c.bag), c.label);
    }
}

class LuckyBag : public EventWindows {
protected:
    std::shared_ptr<LB> open() {
        enterLobby();
        return LB::create(lobby_.get());
    }
    static LuckyBagInfo& info() { return ActivityInfoModel::instance().luckyBagInfo; }
};

TEST_F(LuckyBag, OpensOnTheRankPanelAndAsksForTheRanksAndTheFirstTier) {
    auto w = open();
    EXPECT_FALSE(w->broken()) << (w->problems().empty() ? "" : w->problems()[0]);
    EXPECT_EQ(w->getName(), "LuckyBagWnd");
    EXPECT_TRUE(w->rankShown());
    const auto* rank = lastPost("activity/lucky-bag/rank");
    ASSERT_NE(rank, nullptr);
    // The window asks for the first thirty ranks and for the first tier's figures together, so the
    // bag panel has been asked for before its tab is chosen.
    EXPECT_EQ(rank->field("start"), "0");
    EXPECT_EQ(rank->field("count"), "30");
    ASSERT_NE(lastPost("activity/lucky-bag/info"), nullptr);
    EXPECT_EQ(lastPost("activity/lucky-bag/info")->field("type"), "0");
    // Until the model holds a rank of the player's own, two dashes stand in its place.
    EXPECT_EQ(w->textOf("selfRank"), "--");
}

TEST_F(LuckyBag, TheBagPanelDrawsTheTierAndTheButtonsAct) {
    // A guest would see Progress on a claimed bag, so the Share state checked below needs a player
    // who is signed in.
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    auto& band = info().bagList[2];
    band.playTimes = 37;
    // Bag 1 is claimed but not yet shared and bag 2 is not claimed. With 37 hands both targets, 10
    // and 20, are reached, which gives Share and Claim, while bag 3 at 37/50 stays locked.
    band.award = {1, 0, 0, 0, 0, 0};
    band.feed = {0, 0, 0, 0, 0, 0};
    auto w = open();
    http_->clear();
    // Tab n shows tier n - 1, so tab 3 asks for type 2, the tier whose figures were set in
    // bagList[2] above.
    w->tabs()->setSelectedIndex(3);
    EXPECT_FALSE(w->rankShown());
    EXPECT_EQ(lastPost("activity/lucky-bag/info")->field("type"), "2");
    EXPECT_EQ(w->shownState(1), LB::BagState::Share);
    EXPECT_EQ(w->shownState(2), LB::BagState::Claim);
    EXPECT_EQ(w->bagButton(3)->getTitleText(), "37/50");
    EXPECT_FALSE(w->bagButton(3)->isEnabled());
    EXPECT_FALSE(w->resetButton()->isVisible());
    http_->clear();
    w->tabs()->setSelectedIndex(3);  // the selected tab: nothing
    EXPECT_TRUE(http_->requests().empty());

    w->tapBag(2);
    EXPECT_EQ(lastPost("activity/lucky-bag/get")->field("type"), "2");
    // Buttons count from 1 and the request counts from 0: bag 2 is sent as index 1.
    EXPECT_EQ(lastPost("activity/lucky-bag/get")->field("index"), "1");
    EXPECT_FALSE(w->bagButton(2)->isEnabled());
    w->receiveReward(1, 2);  // another tier: no change
    EXPECT_FALSE(w->bagButton(2)->isEnabled());
    // The caption is kept because the calls below must leave it alone too. A check of the disabled
    // state by itself would miss a button that was redrawn.
    const std::string waiting = w->bagButton(2)->getTitleText();
    w->receiveReward(9, 2);  // out of range: ignored
    w->receiveReward(3, 9);
    w->receiveReward(0, 2);
    EXPECT_FALSE(w->bagButton(2)->isEnabled());
    EXPECT_EQ(w->bagButton(2)->getTitleText(), waiting);
    // Both arguments count from 1, the tier first and then the bag. Tier 3 with bag 2 is the pair
    // that was asked for as type 2 and index 1, so only this call changes the button, from waiting
    // to sharing.
    w->receiveReward(3, 2);
    EXPECT_TRUE(w->bagButton(2)->isEnabled());
    EXPECT_EQ(w->bagButton(2)->getTitleText(), text(LangConst::GLOBAL_FEED));
    w->tapBag(1);  // share: back to its progress label
    EXPECT_EQ(w->bagButton(1)->getTitleText(), "10/10");
    EXPECT_FALSE(w->bagButton(1)->isEnabled());

    // At 600 hands even the largest target of 500 is passed, and the reset button appears. At 37
    // hands it was hidden.
    band.playTimes = 600;
    w->receiveData();
    EXPECT_TRUE(w->resetButton()->isVisible());
    w->reset();
    EXPECT_EQ(lastPost("activity/lucky-bag/reset")->field("type"), "2");
    // The tier's record is emptied here by hand, because no reply is given to the reset request.
    // receiveData() then draws it: no hands played, and nothing left to reset.
    band.reset();
    w->receiveData();
    EXPECT_EQ(w->bagButton(6)->getTitleText(), "0/500");
    EXPECT_FALSE(w->resetButton()->isVisible());
}

TEST_F(LuckyBag, RankRowsInReplyOrderAndTheRecordWindow) {
    Value rows = Value::array();
    for (int i = 1; i <= 30; ++i) rows.push_back(Value{{"player_name", "P" + std::to_string(i)}, {"bag_chips", i}});
    info().rankList = rows;
    info().selfRank = 4;
    info().selfBag = 7;
    auto w = open();
    w->receiveRankList();
    ASSERT_EQ(w->rankList()->getItems().size(), 30u);
    // The entries carry no rank of their own. The number comes from the position in the list, so
    // the order of the reply decides it and the thirtieth row reads 30.
    EXPECT_EQ(w->rankList()->getItems()[29]->findAs<engine::Text>("rankTxt")->getString(), "30");
    EXPECT_EQ(w->rankList()->getItems()[0]->findAs<engine::Text>("nameTxt")->getString(), "P1");
    EXPECT_EQ(w->textOf("selfRank"), "4");
    EXPECT_EQ(w->textOf("myLuckyBagCnt"), "7");
    http_->clear();
    w->openRecord();
    EXPECT_TRUE(posted("activity/lucky-bag/record"));
    auto rec = WndManager::instance().get<LuckyBagRecordWnd>(std::string(LuckyBagRecordWnd::WND_KEY));
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->broken());
    // The record window opens empty-handed with its request sent; the list is then put into the
    // model and drawn by receiveSelfRecord().
    info().recordList = Value::parse(R"([{"time":1700000000,"chips":500},{"time":1700000100,"chips":900}])");
    rec->receiveSelfRecord();
    ASSERT_EQ(rec->list()->getItems().size(), 2u);
    EXPECT_EQ(rec->list()->getItems()[1]->findAs<engine::Text>("chipTxt")->getString(),
              StringTools::partNum(int64_t{900}));
    info().recordList = Value::object();  // not a list
    rec->receiveSelfRecord();
    EXPECT_TRUE(rec->list()->getItems().empty());
}

TEST_F(LuckyBag, TheAdvertOpensTheBagWindowAndClosesItself) {
    enterLobby();
    auto ad = LuckyBagAdWnd::create(lobby_.get());
    EXPECT_EQ(ad->getName(), "LuckyBagAdWnd");
    ad->openBag();
    // The advert leaves the lobby within the same call, so it does not stay beneath the bag window
    // it has just opened.
    EXPECT_EQ(ad->getParent(), nullptr);
    EXPECT_TRUE(WndManager::instance().hasWnd(std::string(LB::WND_KEY)));
}

// ---------------------------------------------------------------- national festival

class Festival : public EventWindows {
protected:
    static NationalFestivalInfo& info() { return ActivityInfoModel::instance().nationalFestivalInfo; }
};

TEST_F(Festival, PlayPopupFollowsTheRecord) {
    struct Case {
        int64_t count, reward;
        std::string countText;
        std::string_view message, left;
        bool enabled;
    };
    // Fifty plays are the target. Below it the left button starts a game, from 50 on it collects.
    // A reward of 1 means already collected, which keeps the caption but disables the button. The
    // count is not capped: 80 plays read 80/50.
    const Case cases[] = {
        {49, 0, "49/50", LangConst::NATIONALFESTIVAL_PLAY_LESS_TIMES, LangConst::GLOBAL_FAST_BEGIN, true},
        {50, 0, "50/50", LangConst::NATIONALFESTIVAL_PLAY_REACH_TIMES, LangConst::GLOBAL_RECEIVE, true},
        {80, 1, "80/50", LangConst::NATIONALFESTIVAL_PLAY_REACH_TIMES, LangConst::GLOBAL_RECEIVE, false},
        {0, 0, "0/50", LangConst::NATIONALFESTIVAL_PLAY_LESS_TIMES, LangConst::GLOBAL_FAST_BEGIN, true},
    };
    enterLobby();
    auto w = NationalFestivalWnd::create(lobby_.get());
    EXPECT_FALSE(w->broken());
    EXPECT_TRUE(posted("activity/gqj"));
    for (const auto& c : cases) {
        info().count = c.count;
        info().reward = c.reward;
        // A new popup is opened for each case, since the record is read when the popup is made.
        auto pop = w->openPlayPopup();
        EXPECT_EQ(pop->countText(), c.countText);
        EXPECT_EQ(pop->message(), text(c.message));
        EXPECT_EQ(pop->leftButton()->getTitleText(), text(c.left));
        EXPECT_EQ(pop->leftButton()->isEnabled(), c.enabled);
    }
    info().count = 50;
    info().reward = 0;
    auto pop = w->openPlayPopup();
    pop->tapLeft();
    EXPECT_TRUE(posted("activity/gqj/get"));
    // The button locks with the request, so a second tap cannot ask for the same reward while the
    // first is on its way.
    EXPECT_FALSE(pop->leftButton()->isEnabled());
}

// A toast passes over the festival, the widest of the windows, inside its close
// button at every screen size.
TEST_F(Festival, AToastLeavesTheCloseButtonUncovered) {
    enterLobby();
    for (auto [width, height] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        // The size is changed before the window and the toast are made, so both are laid out for
        // the screen being checked.
        engine::director().resize(width, height);
        // As the activity centre opens it: at the screen's scale.
        auto w = openActivityWnd("NationalFestivalWnd", lobby_.get());
        ASSERT_NE(w, nullptr);
        auto toast = DOWNTIP::show("Hadiah berhasil diklaim! Hadiah berhasil diklaim!", 3, lobby_.get());
        run(0.6);  // resting
        const engine::Rect bar = toast->banner()->getWorldBoundingBox();
        auto closeButton = w->findAs<engine::Button>("closeButton");
        ASSERT_NE(closeButton, nullptr);
        const engine::Rect close = closeButton->getWorldBoundingBox();
        // On the 720-high screens the button stands in the toast's band.
        if (height == 720) {
            // This proves that the check after it means something: button and toast share the same
            // height range here, so only a horizontal gap can keep them apart.
            EXPECT_GT(close.maxY(), bar.minY());
        }
        EXPECT_FALSE(bar.intersects(close));
        toast->dispose();
        std::static_pointer_cast<Wnd>(w)->dispose();
    }
    // The director is shared beyond this test, so its usual size is put back for whatever runs
    // next.
    engine::director().resize(1280, 720);
}

// Opened over the activity centre, the festival's close button is the only one
// shown; the centre's comes back when the festival goes, and an alert over the
// festival hides the festival's in turn.
TEST_F(Festival, OneCloseButtonShowsForTheWindowOnTop) {
    enterLobby();
    auto centre = ActivityCenterWnd::create(lobby_.get());
    auto centreClose = centre->findAs<engine::Button>("closebtn");
    ASSERT_NE(centreClose, nullptr);
    // isVisibleInTree() is used throughout, because a button may be hidden by its parents while
    // its own flag still says visible.
    EXPECT_TRUE(centreClose->isVisibleInTree());
    auto w = std::dynamic_pointer_cast<NationalFestivalWnd>(openActivityWnd("NationalFestivalWnd", lobby_.get()));
    ASSERT_NE(w, nullptr);
    auto festClose = w->findAs<engine::Button>("closeButton");
    ASSERT_NE(festClose, nullptr);
    EXPECT_FALSE(centreClose->isVisibleInTree());
    EXPECT_TRUE(festClose->isVisibleInTree());
    AlertParams a;
    a.text = "?";
    a.btntext1 = "A";
    a.btntext2 = "B";
    // The alert is made a child of the festival and not of the lobby, so it counts as the window
    // on top of the festival.
    auto alert = Alert::show(std::move(a), w.get());
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(festClose->isVisibleInTree());
    EXPECT_TRUE(alert->findAs<engine::Button>("close")->isVisibleInTree());
    alert->dispose();
    run(0.5);  // its close animation
    EXPECT_TRUE(festClose->isVisibleInTree());
    // Closing the alert uncovers one level only. The festival is still above the centre, so the
    // centre's button has to wait until the festival itself has gone.
    EXPECT_FALSE(centreClose->isVisibleInTree());
    w->dispose();
    run(0.5);
    EXPECT_TRUE(centreClose->isVisibleInTree());
}

TEST_F(Festival, QuickSeatOnlyFromTheLobbyAndTheHintToggles) {
    enterLobby();
    auto w = NationalFestivalWnd::create(lobby_.get());
    EXPECT_FALSE(w->hintShown());
    w->toggleHint();
    EXPECT_TRUE(w->hintShown());
    w->toggleHint();
    EXPECT_FALSE(w->hintShown());
    EXPECT_EQ(w->hintText().substr(0, 3), "1. ");
    // One play short of the target, so the popup's left button starts a game instead of
    // collecting.
    info().count = 49;
    auto pop = w->openPlayPopup();
    http_->clear();
    pop->tapLeft();
    EXPECT_TRUE(posted("room/enter"));
    // The quick seat closes the festival window as well as using the popup, leaving the lobby
    // clear for the move into a room.
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(NationalFestivalWnd::WND_KEY)));
}

TEST_F(Festival, TheShopAndThePurchasePageOpenOverTheWindow) {
    enterLobby();
    auto w = NationalFestivalWnd::create(lobby_.get());
    // Row 5 leads to the shop and row 1 to the purchase page. Both become siblings of the festival
    // in the lobby, so a greater z order is what puts them above it.
    for (auto [row, key] : {std::pair<int, std::string_view>{5, NewShopWnd::WND_KEY}, {1, TopupWnd::WND_KEY}}) {
        SCOPED_TRACE(row);
        w->tapRow(row);
        auto opened = WndManager::instance().getWnd(std::string(key));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getParent(), w->getParent());
        EXPECT_GT(opened->getLocalZOrder(), w->getLocalZOrder());
    }
}

// The gift row opens the list shop on its gift tab; closing the shop leaves
// the festival open.
TEST_F(Festival, GiftRowOpensTheGiftTabAndTheFestivalStays) {
    enterLobby();
    auto w = NationalFestivalWnd::create(lobby_.get());
    w->tapRow(5);
    auto shop = WndManager::instance().get<NewShopWnd>(std::string(NewShopWnd::WND_KEY));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shownTab(), MainUIConst::SHOP_CHANNEL_GIFT);
    shop->dispose();
    EXPECT_TRUE(WndManager::instance().hasWnd(std::string(NationalFestivalWnd::WND_KEY)));
}

// ---------------------------------------------------------------- questionnaire

class Questionnaire : public EventWindows {
protected:
    std::shared_ptr<QuestionWnd> open() {
        enterLobby();
        auto w = QuestionWnd::create();
        // QuestionWnd::create() takes no parent, unlike the other windows here, so the test
        // attaches it to the lobby itself.
        lobby_->addChild(w, 600);
        return w;
    }
    // Answers question after question: `choice(n)` for question n (0 = none).
    static void answerAll(QuestionWnd& w, const std::function<int(int)>& choice) {
        // Stops one short of the total: questions 1 to 9 are answered and the window is left on
        // question 10, unanswered, so that each test can treat the last page and its note in its
        // own way.
        for (int n = 1; n < QuestionWnd::QUESTION_NUM; ++n) {
            w.selectAnswer(choice(n));
            w.next();
        }
    }
};

TEST_F(Questionnaire, IntroThenTenQuestionsAndTheAnswersInOneRequest) {
    auto w = open();
    EXPECT_FALSE(w->broken()) << (w->problems().empty() ? "" : w->problems()[0]);
    EXPECT_EQ(w->getName(), "QuestionWnd");
    EXPECT_TRUE(w->introShown());
    w->start();
    EXPECT_FALSE(w->introShown());
    EXPECT_EQ(w->question(), 1);
    EXPECT_EQ(w->questionText().substr(0, 2), "1:");
    // No choice: a toast and nothing else, on every question.
    w->next();
    EXPECT_EQ(w->question(), 1);
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, text(LangConst::ACTIVITY_NOT_CHOICE));
    // Question 4 has two answers only: A on 4, B elsewhere.
    answerAll(*w, [&](int n) {
        // The callback runs before the answer is selected, while question n is on screen, so it
        // can look at the answers offered as well as choose one.
        if (n == 4) {
            EXPECT_TRUE(w->answerShown(2));
            EXPECT_FALSE(w->answerShown(3));
            EXPECT_FALSE(w->answerShown(4));
        }
        return n == 4 ? 1 : 2;
    });
    EXPECT_EQ(w->question(), 10);
    EXPECT_TRUE(w->note()->isVisible());
    // The toasts are counted because the last one would have the same text as the earlier refusal,
    // which could not show that a new one appeared.
    const size_t tips = this->tips().size();
    w->next();  // a choice is needed on question 10 too
    EXPECT_EQ(this->tips().size(), tips + 1);
    EXPECT_FALSE(posted("activity/mobile/question"));
    w->selectAnswer(1);
    w->next();
    const auto* post = lastPost("activity/mobile/question");
    ASSERT_NE(post, nullptr);
    // Nine values for questions 1 to 9: B is 2, and the A on question 4 is the single 1. The
    // choice on question 10 is required before sending but is not among them.
    EXPECT_EQ(post->field("result"), "2|2|2|1|2|2|2|2|2");
    EXPECT_EQ(post->field("feedback"), "");
    EXPECT_EQ(w->getParent(), nullptr);
}

TEST_F(Questionnaire, TheNoteIsSentAsTypedAcrossItsLines) {
    auto w = open();
    w->start();
    answerAll(*w, [](int) { return 1; });
    // 120 bytes, a two-byte character straddling byte 50.
    std::string note(49, 'a');
    // The character covers bytes 50 and 51 after the 49 letters before it, so a note cut into
    // pieces of 50 bytes would split it. With the 69 letters after it the total is 120.
    note += "\xC3\xA9";  // bytes 50 and 51
    note += std::string(69, 'b');
    ASSERT_EQ(note.size(), 120u);
    w->note()->append(note);
    const auto& lines = w->note()->lines();
    ASSERT_GE(lines.size(), 3u);
    // Lines are cut by their drawn width: the first is no wider than the note.
    EXPECT_LE(engine::Label(lines[0], "Arial", 24).getContentSize().width, 700);
    EXPECT_FALSE(lines[1].empty());
    // The lines joined must give back the very same bytes: cutting for display may neither drop
    // nor add anything, not even a line break.
    std::string joined;
    for (const auto& l : lines) joined += l;
    EXPECT_EQ(joined, note);
    w->selectAnswer(2);
    w->next();
    EXPECT_EQ(lastPost("activity/mobile/question")->field("feedback"), note);
}

// One question is already answered when the window is closed, so partly filled answers are dropped
// and not sent.
TEST_F(Questionnaire, ClosingSendsNothing) {
    auto w = open();
    w->start();
    w->selectAnswer(1);
    w->next();
    w->dispose();
    EXPECT_FALSE(posted("activity/mobile/question"));
}

// ---------------------------------------------------------------- replies by key

// Each activity reply reaches the open event window through the key the proxy calls.
TEST_F(EventWindows, RepliesReachTheOpenWindowUnderItsKey) {
    // Needed for the claim case, whose button turns to sharing after the reply; a guest would be
    // shown progress instead.
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    struct Case {
        const char* name;
        std::function<void()> open;  // opens the window on the lobby and readies it
        const char* route;
        Value body;
        // A failed ASSERT inside this lambda leaves only the lambda, so the loop below still
        // closes the windows before the next case.
        std::function<void()> check;
    };
    // Looks the window up when the check runs, through the same key under which the proxy finds
    // it.
    auto bag = [] { return WndManager::instance().get<LuckyBagWnd>(std::string(LuckyBagWnd::WND_KEY)); };
    auto& bags = ActivityInfoModel::instance().luckyBagInfo;
    const Case cases[] = {
        {"red-black deal",
         [this] {
             auto w = RB::create(lobby_.get());
             w->tapArea(RB::TYPE_RED);
             w->sendBet();
         },
         "activity/red-black-card", Value{{"cards", Value::array({13, 14, 0})}, {"reward_chips", "190"}},
         [] {
             auto w = WndManager::instance().get<RB>(std::string(RB::WND_KEY));
             ASSERT_EQ(w->records().size(), 1u);
             // The reply carries the amount as the text "190", and the record must hold it as a
             // number.
             EXPECT_EQ(w->records()[0].reward, 190);
             EXPECT_TRUE(w->markerShown(RB::TYPE_RED));
         }},
        {"lucky-bag tier data", [this] { LuckyBagWnd::create(lobby_.get()); }, "activity/lucky-bag/info",
         Value{{"type", 0}, {"play_times", 600}, {"status", 0}, {"feed_status", 0}},
         [&] { EXPECT_TRUE(bag()->resetButton()->isVisible()); }},
        {"lucky-bag ranks", [this] { LuckyBagWnd::create(lobby_.get()); }, "activity/lucky-bag/rank",
         Value{{"self_info", {{"num", 7}, {"rank", 4}}},
               {"rank", Value::array({Value{{"player_name", "P1"}, {"bag_chips", 1}}})}},
         [&] {
             EXPECT_EQ(bag()->rankList()->getItems().size(), 1u);
             EXPECT_EQ(bag()->textOf("myLuckyBagCnt"), "7");
         }},
        {"lucky-bag claim",
         [&, this] {
             bags.bagList[0].playTimes = 37;
             bags.bagList[0].award.fill(0);
             bags.bagList[0].feed.fill(0);
             auto w = LuckyBagWnd::create(lobby_.get());
             // Tab 1 shows tier 0, the one just filled. receiveData() then draws its 37 hands, so
             // that bag 1 is claimable when it is tapped.
             w->tabs()->setSelectedIndex(1);
             w->receiveData();
             w->tapBag(1);
         },
         "activity/lucky-bag/get", Value{{"chips", 500}, {"type", 0}, {"index", 0}},
         [&] {
             // Type 0 and index 0 in the reply stand for the first tier and the first bag, so
             // button 1 must come back enabled and offer sharing.
             EXPECT_TRUE(bag()->bagButton(1)->isEnabled());
             EXPECT_EQ(bag()->bagButton(1)->getTitleText(), text(LangConst::GLOBAL_FEED));
         }},
        {"lucky-bag record", [this] { LuckyBagWnd::create(lobby_.get())->openRecord(); }, "activity/lucky-bag/record",
         Value::parse(R"([{"time":1700000000,"chips":500},{"time":1700000100,"chips":900}])"),
         [] {
             auto rec = WndManager::instance().get<LuckyBagRecordWnd>(std::string(LuckyBagRecordWnd::WND_KEY));
             ASSERT_NE(rec, nullptr);
             EXPECT_EQ(rec->list()->getItems().size(), 2u);
         }},
        {"treasure-bowl page", [this] { TreasureBowlWnd::create(lobby_.get()); }, "activity/treasurebowl/rank",
         Value::parse(R"({"page":0,"0":{"player_name":"A","chips":1}})"),
         [] {
             auto w = WndManager::instance().get<TreasureBowlWnd>(std::string(TreasureBowlWnd::WND_KEY));
             EXPECT_TRUE(w->row(1)->isVisible());
             EXPECT_FALSE(w->row(2)->isVisible());
         }},
        {"secretary claim",
         [this] {
             auto& info = ActivityInfoModel::instance().secretaryInfo;
             info.total = 2;
             info.canGet = true;
             info.lastSave = 500;
             SecretaryWnd::create(lobby_.get())->tapClaim();
         },
         "activity/secretary/get", Value{{"is_ok", true}},
         [] {
             // The window's own saving notice: the proxy shows none for a claim.
             ASSERT_NE(lastTip(), nullptr);
             // The claim started with two days taken. The confirmed reply alone raises the total
             // to 3, as this case does not touch the model after the tap.
             EXPECT_EQ(ActivityInfoModel::instance().secretaryInfo.total, 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enterLobby();
        c.open();
        reply(c.route, c.body);
        c.check();
        // Whatever a case opened is closed again, the record window included. Otherwise an old
        // window could still hold its key when the next case looks for its own.
        for (std::string_view key : {RB::WND_KEY, LuckyBagRecordWnd::WND_KEY, LuckyBagWnd::WND_KEY,
                                     TreasureBowlWnd::WND_KEY, SecretaryWnd::WND_KEY})
            if (auto w = WndManager::instance().get<Wnd>(std::string(key))) w->dispose();
    }
    // The festival's record has nothing on screen to follow, but its key answers.
    EXPECT_TRUE(ActivityWndMethods::instance().has(std::string(NationalFestivalWnd::WND_KEY), "handleData"));
}

}  // namespace
