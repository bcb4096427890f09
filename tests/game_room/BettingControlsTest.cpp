// The betting controls through the streets of a hand: the highest bet and the
// raise step are the round's own, so a folded seat's bet left in the model
// from an earlier street offers no call and moves no raise limit.
#include "HandFixture.h"

#include "app/const/RoomConst.h"
#include "app/net/RoomSocket.h"
#include "app/views/table/RaiseSlider.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
constexpr uint16_t FOLD = 0x010c, CHECK = 0x010e, CALL = 0x0110, RAISE = 0x0112;
}

class BettingControlsTest : public HandFixture {
protected:
    void SetUp() override {
        HandFixture::SetUp();
        useLayouts();
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
        room().subType = RoomConst::GameRoomSubType;
        // Us at seat 1, the small blind at 2, the big blind at 3.
        seatPlayers({{1, SELF, 5000}, {2, 7, 5000}, {3, 8, 5000}});
        round(1, 2, 3, 1, {{2, 50}, {3, 100}});
        run(2);
    }
    void TearDown() override {
        RoomFixture::TearDown();
        dropResources();
    }
    bool shown(const char* box, const char* name) const {
        auto b = control(box, name);
        return b && b->isVisible() && b->isEnabled() && scene_->getChildByName(box)->isVisible();
    }
    bool plateShown(int seat) const {
        auto n = seatNode(seat);
        auto p = n ? n->getChildByName("betPlate") : nullptr;
        return p && p->isVisible();
    }
    void check(int64_t pid) {
        publish(CHECKED, inRoom({{"player_id", pid}, {"seat_chips", 0}, {"chips", byPid(pid)->chips}}));
    }
    // A later street as the test server sends it: rows and bets only of the players still in the hand.
    void street(int period, std::vector<int64_t> live, std::vector<int> board) {
        Value rows = Value::array(), chips = Value::array();
        for (int64_t pid : live) {
            const auto* p = byPid(pid);
            rows.push_back({{"player_id", pid}, {"status", 1}, {"chips", p->chips}, {"last_action", 9}});
            chips.push_back({{"seat", p->seat - 1}, {"chips", 0}});
        }
        publish(NEXT_BET_ROUND, inRoom({{"period", period},
                                        {"blind_seat", 2},
                                        {"small_blind_seat", 1},
                                        {"dealer_seat", 0},
                                        {"players", rows},
                                        {"seat_chips", chips},
                                        {"public_cards", arr(board)}}));
    }
    // The pre-flop played: we call, the small blind folds, the big blind checks.
    void toTheFlop() {
        turn(SELF);
        ASSERT_TRUE(shown("opButtons", "callButton"));
        bet(CALLED, SELF, 100);
        turn(7);
        fold(7);
        turn(8);
        publish(CHECKED, inRoom({{"player_id", 8}, {"seat_chips", 100}, {"chips", byPid(8)->chips}}));
        street(2, {SELF, 8}, {0, 14, 28});
        run(2);
    }
};

// The small blind's 50 stays in his seat record after he folded; the flop's
// message names only the two players still in the hand.
TEST_F(BettingControlsTest, AnUnbetStreetOffersCheckNotCall) {
    toTheFlop();
    ASSERT_EQ(seat(2).bet, 50);  // the server never zeroed it
    turn(8);
    // While the big blind acts: auto check, and no call x of a stale amount.
    EXPECT_TRUE(shown("checkButtons", "autoCheck"));
    EXPECT_FALSE(shown("checkButtons", "callX"));
    check(8);
    turn(SELF);
    EXPECT_EQ(scene_->turn().maxBet(), 0);
    EXPECT_TRUE(shown("opButtons", "checkButton"));
    EXPECT_FALSE(shown("opButtons", "callButton"));
    EXPECT_EQ(scene_->turn().raiseCount(), 100);  // the big blind opens an unbet street
    screen_test::press(*control("opButtons", "checkButton"));
    const auto sent = actionsSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().first, CHECK);
}

TEST_F(BettingControlsTest, AnArmedPreActionChecksOnAnUnbetStreet) {
    toTheFlop();
    turn(8);
    screen_test::press(*control("checkButtons", "autoCall"));
    check(8);
    const size_t before = actionsSent().size();
    turn(SELF);
    const auto sent = actionsSent();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().first, CHECK);  // not CALL of the folded blind's 50
}

// On the turn an opponent bets 150: the smallest raise is 300, and the slider
// and its quick amounts stay inside the legal range.
TEST_F(BettingControlsTest, TheRaiseRangeIsTheRoundsOwn) {
    toTheFlop();
    turn(8);
    check(8);
    turn(SELF);
    screen_test::press(*control("opButtons", "checkButton"));
    publish(CHECKED, inRoom({{"player_id", SELF}, {"seat_chips", 0}, {"chips", byPid(SELF)->chips}}));
    street(3, {SELF, 8}, {0, 14, 28, 42});
    run(2);
    turn(8);
    bet(RAISED, 8, 150);
    turn(SELF);
    EXPECT_EQ(table().raiseBet, 150);
    EXPECT_EQ(scene_->turn().minRaise(), 300);
    EXPECT_EQ(scene_->turn().raiseCount(), 300);
    ASSERT_TRUE(shown("opButtons", "callButton"));
    EXPECT_NE(control("opButtons", "callButton")->getTitleText().find(StringTools::partNum(int64_t{150})),
              std::string::npos);
    auto* bar = scene_->turn().raiseBar();
    screen_test::press(*control("opButtons", "raiseButton"));
    ASSERT_TRUE(bar->isPanelVisible());
    EXPECT_EQ(bar->low(), 300);
    EXPECT_EQ(bar->high(), scene_->turn().maxRaise());
    for (int n = 1; n <= 4; ++n) {
        bar->pressQuick(n);
        const int64_t chips = actionsSent().back().second["chips"].get<int64_t>();
        EXPECT_GE(chips, 300) << n;
        EXPECT_LE(chips, scene_->turn().maxRaise()) << n;
    }
}

// A plate writes a bet only while its chips lie before the seat.
TEST_F(BettingControlsTest, PlatesGoWithTheChipsIntoThePots) {
    EXPECT_TRUE(plateShown(2));
    EXPECT_TRUE(plateShown(3));
    toTheFlop();
    // The folded blind's 50 went into the pot with the others' bets.
    EXPECT_FALSE(plateShown(2));
    EXPECT_FALSE(plateShown(3));
    EXPECT_FALSE(plateShown(1));
    EXPECT_FALSE(hand("bet_stack_2"));
    turn(8);
    bet(RAISED, 8, 200);
    run(1);
    EXPECT_TRUE(plateShown(3));
    EXPECT_EQ(seatText(3, "bet"), StringTools::partNum(int64_t{200}));
    EXPECT_FALSE(plateShown(2));
    // Between hands no plate stays.
    publish(GAME_WAIT, inRoom(Value::object()));
    for (int s = 1; s <= 3; ++s) EXPECT_FALSE(plateShown(s)) << s;
}
