// Resync: the table snapshots (TABLE_INFO) that the test server's dealer sends
// a player who enters, joins late or reconnects, taken at every street of one
// hand, each drawn on the table exactly: seats, stacks, bets, the dealer
// button, whose turn it is and which controls the player may use.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "TableView.h"
#include "app/utils/StringTools.h"
#include "tests/support/DealtTable.h"

using engine::Value;
using testserver::Move;
using namespace table_view;

namespace {
constexpr uint16_t TABLE_INFO = 512;
constexpr int64_t P7 = 7, P8 = 8, P9 = 9;
constexpr int64_t STACK = 5000;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What one snapshot must show.
struct Expect {
    std::string name;
    int current = 0;                      // client seat to act, 0 for none
    std::map<int, int64_t> stacks;        // client seat -> chips behind
    std::map<int, int64_t> bets;          // client seat -> bet of the round (absent: none)
    std::vector<std::string> actions;     // usable action buttons
    std::vector<std::string> preActions;  // usable pre-action toggles
    int64_t callAmount = 0;               // written on the call button when usable
};

// The all-in button is judged by its own test below.
const std::vector<std::string> kActions = {"foldButton", "checkButton", "callButton", "raiseButton"};
const std::vector<std::string> kPreActions = {"checkOrFold", "autoCheck", "autoCall", "callX"};
}  // namespace

class RoomSceneResyncTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        loadTableTexts();
    }
    std::string seen() const {
        std::string out;
        shownTree(*scene_, "", out);
        return out;
    }
    // Six seats: player 7 on client seat 1 (the button), 8 on seat 3 (small
    // blind) and the own player, or 9 when he only watches, on seat 5 (big
    // blind). The own player holds the aces and wins a pot of 900.
    void deal(bool selfSeated) {
        enterRoom(6);
        table_ = std::make_unique<dealt::Table>(dealt::config(ROOM, RULE, 6, 50), SELF);
        auto& d = table_->dealer();
        fifth_ = selfSeated ? SELF : P9;
        ASSERT_EQ(d.sit(0, P7, STACK), testserver::Dealer::SitResult::Ok);
        ASSERT_EQ(d.sit(2, P8, STACK), testserver::Dealer::SitResult::Ok);
        ASSERT_EQ(d.sit(4, fifth_, STACK), testserver::Dealer::SitResult::Ok);
        // Deal order: the small blind (8), then seat 5, then 7.
        ASSERT_TRUE(d.startHand(dealt::deck(3, 1, {12, 25}, {{0, 14}, {28, 42}}, {38, 5, 20, 34, 48})));
    }
    void act(int64_t player, Move m, int64_t to = 0) { ASSERT_TRUE(table_->dealer().act(player, m, to)); }
    void keep(const std::string& name) { snaps_[name] = table_->snapshot(); }

    // The whole hand, a snapshot at each stop.
    void playHand(bool selfSeated) {
        deal(selfSeated);
        keep("preflop, 7 to act");
        act(P7, Move::Call);
        act(P8, Move::Call);
        keep("preflop, seat 5 to act, nothing to call");
        act(fifth_, Move::Check);
        keep("flop, 8 to act");
        act(P8, Move::Raise, 200);
        keep("flop, seat 5 facing 200");
        act(fifth_, Move::Call);
        act(P7, Move::Call);
        act(P8, Move::Check);
        keep("turn, seat 5 to act");
        act(fifth_, Move::Check);
        act(P7, Move::Check);
        act(P8, Move::Check);
        act(fifth_, Move::Check);
        keep("river, 7 to act");
        act(P7, Move::Check);
        ASSERT_EQ(table_->dealer().phase(), testserver::Dealer::Phase::Waiting);
        keep("settled, waiting for the next hand");
    }

    void freshScene() {
        if (scene_) scene_->dispose();
        table().seatsInfo.clear();
        // Actions (the board's cards turning over) step only on the running scene.
        engine::director().replaceScene(openScene());
    }

    void expectDrawn(const Expect& e, bool selfSeated) {
        SCOPED_TRACE(e.name);
        const RoomScene& s = *scene_;
        EXPECT_FALSE(shown(s.getChildByName("waiting_layer")));
        EXPECT_EQ(s.mySeatIndex(), selfSeated ? 5 : 0);
        for (int seat = 1; seat <= 6; ++seat) {
            SCOPED_TRACE("seat " + std::to_string(seat));
            auto stack = e.stacks.find(seat);
            if (stack != e.stacks.end()) {
                // The badge shows its player's name, or his last action in its place.
                EXPECT_TRUE(shown(seatPart(s, seat, "name")) || shown(seatPart(s, seat, "action")));
                EXPECT_PRED2(endsWith, seatShows(s, seat, "chips"), StringTools::partNum(stack->second));
                EXPECT_FALSE(shown(seatPart(s, seat, "sit")));
            } else {
                EXPECT_FALSE(shown(seatPart(s, seat, "name")));
                EXPECT_FALSE(shown(seatPart(s, seat, "action")));
                EXPECT_FALSE(shown(seatPart(s, seat, "chips")));
                // A free seat offers itself only to a player who has none.
                EXPECT_EQ(usable(seatPart(s, seat, "sit")), !selfSeated);
            }
            auto bet = e.bets.find(seat);
            if (bet != e.bets.end()) {
                EXPECT_PRED2(endsWith, seatShows(s, seat, "bet"), StringTools::partNum(bet->second));
            } else {
                EXPECT_FALSE(shown(seatPart(s, seat, "bet")));
            }
            EXPECT_EQ(shown(seatPart(s, seat, "clock")), seat == e.current);
        }
        for (const auto& name : kActions) {
            bool want = std::find(e.actions.begin(), e.actions.end(), name) != e.actions.end();
            EXPECT_EQ(actionUsable(s, name), want) << name;
        }
        for (const auto& name : kPreActions) {
            bool want = std::find(e.preActions.begin(), e.preActions.end(), name) != e.preActions.end();
            EXPECT_EQ(preActionUsable(s, name), want) << name;
        }
        if (e.callAmount > 0) {
            EXPECT_PRED2(endsWith, textOf(find(s, "opButtons", "callButton")), StringTools::partNum(e.callAmount));
        }
        EXPECT_FALSE(shown(s.getChildByName("raise_slider")));
        EXPECT_FALSE(shown(s.getChildByName("buyin_dialog")));
    }

    std::unique_ptr<dealt::Table> table_;
    int64_t fifth_ = SELF;
    std::map<std::string, Value> snaps_;
};

// The player is seated at seat 5 (drawn at the bottom centre) and enters or
// comes back at each stop of the hand.
TEST_F(RoomSceneResyncTest, SeatedPlayerAtEveryStreet) {
    playHand(true);
    // Which controls each street allows, by the table's rules.
    const std::vector<Expect> cases = {
        {"preflop, 7 to act",
         1,
         {{1, 5000}, {3, 4950}, {5, 4900}},
         {{3, 50}, {5, 100}},
         {},
         {"checkOrFold", "autoCheck", "autoCall"}},
        {"preflop, seat 5 to act, nothing to call",
         5,
         {{1, 4900}, {3, 4900}, {5, 4900}},
         {{1, 100}, {3, 100}, {5, 100}},
         {"foldButton", "checkButton", "raiseButton"},
         {}},
        {"flop, 8 to act", 3, {{1, 4900}, {3, 4900}, {5, 4900}}, {}, {}, {"checkOrFold", "autoCheck", "autoCall"}},
        {"flop, seat 5 facing 200",
         5,
         {{1, 4900}, {3, 4700}, {5, 4900}},
         {{3, 200}},
         {"foldButton", "callButton", "raiseButton"},
         {},
         200},
        {"turn, seat 5 to act",
         5,
         {{1, 4700}, {3, 4700}, {5, 4700}},
         {},
         {"foldButton", "checkButton", "raiseButton"},
         {}},
        {"river, 7 to act", 1, {{1, 4700}, {3, 4700}, {5, 4700}}, {}, {}, {"checkOrFold", "autoCheck", "autoCall"}},
        {"settled, waiting for the next hand", 0, {{1, 4700}, {3, 4700}, {5, 5600}}, {}, {}, {}},
    };
    for (const auto& e : cases) {
        freshScene();
        publish(TABLE_INFO, snaps_.at(e.name));
        expectDrawn(e, true);
        // The own seat at the bottom centre, the button at seat 1.
        EXPECT_EQ(scene_->seats().slotOf(5), 5);
        EXPECT_TRUE(shown(scene_->getChildByName("dealer_point")));
    }
}

// Joining late: the player watches a hand of three others.
TEST_F(RoomSceneResyncTest, LateJoinWatchesTheHandAndMaySitOnAFreeSeat) {
    playHand(false);
    const std::vector<Expect> cases = {
        {"preflop, 7 to act", 1, {{1, 5000}, {3, 4950}, {5, 4900}}, {{3, 50}, {5, 100}}, {}, {}},
        {"flop, seat 5 facing 200", 5, {{1, 4900}, {3, 4700}, {5, 4900}}, {{3, 200}}, {}, {}},
        {"river, 7 to act", 1, {{1, 4700}, {3, 4700}, {5, 4700}}, {}, {}, {}},
        {"settled, waiting for the next hand", 0, {{1, 4700}, {3, 4700}, {5, 5600}}, {}, {}, {}},
    };
    for (const auto& e : cases) {
        freshScene();
        Value snap = snaps_.at(e.name);
        snap["spectators"] = Value::array({SELF});
        publish(TABLE_INFO, snap);
        expectDrawn(e, false);
        // Nobody sits down for him: the middle seat stays at the bottom centre.
        EXPECT_EQ(scene_->seats().rotateKey(), 0);
        EXPECT_EQ(scene_->seats().slotOf(3), 5);
    }
}

// A reconnect draws over whatever the table showed before: the result is the
// table a fresh scene draws from the same snapshot.
constexpr double BOARD_LANDS = 0.5;
TEST_F(RoomSceneResyncTest, ReconnectDrawsExactlyWhatAFreshTableDraws) {
    playHand(true);
    const std::vector<std::string> order = {"preflop, 7 to act",
                                            "preflop, seat 5 to act, nothing to call",
                                            "flop, 8 to act",
                                            "flop, seat 5 facing 200",
                                            "turn, seat 5 to act",
                                            "river, 7 to act",
                                            "settled, waiting for the next hand"};
    for (size_t later = 1; later < order.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            SCOPED_TRACE(order[earlier] + " -> " + order[later]);
            // Both tables are looked at once the board's cards have landed.
            freshScene();
            publish(TABLE_INFO, snaps_.at(order[later]));
            engine::scheduler().advance(BOARD_LANDS, 0.05);
            const std::string clean = seen();
            freshScene();
            publish(TABLE_INFO, snaps_.at(order[earlier]));
            publish(TABLE_INFO, snaps_.at(order[later]));
            engine::scheduler().advance(BOARD_LANDS, 0.05);
            EXPECT_EQ(seen(), clean);
        }
    }
}

// An armed pre-action belongs to the table before the resync: it is gone after it.
TEST_F(RoomSceneResyncTest, ResyncDisarmsThePreAction) {
    playHand(true);
    freshScene();
    publish(TABLE_INFO, snaps_.at("preflop, 7 to act"));
    ASSERT_TRUE(tap(find(*scene_, "checkButtons", "autoCall")));
    ASSERT_EQ(scene_->turn().armedPreAction(), 3);
    publish(TABLE_INFO, snaps_.at("flop, 8 to act"));
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
}

// A snapshot the client cannot place (another rule, seats outside the table)
// leaves the table as it was.
TEST_F(RoomSceneResyncTest, SnapshotOfAnotherTableChangesNothing) {
    playHand(true);
    freshScene();
    publish(TABLE_INFO, snaps_.at("flop, seat 5 facing 200"));
    mark();
    Value other = snaps_.at("turn, seat 5 to act");
    other["rule_id"] = RULE + 1;
    publish(TABLE_INFO, other);
    Value outside = snaps_.at("turn, seat 5 to act");
    outside["dealer_seat"] = 6;
    publish(TABLE_INFO, outside);
    EXPECT_TRUE(unchanged());
}

// All-in stands in the raise or the call place only: none of the hand's own
// turns (fold, check or call, and a raise the stack covers) offers it.
TEST_F(RoomSceneResyncTest, NoAllInBesideThreeOtherButtons) {
    playHand(true);
    for (const char* name :
         {"preflop, seat 5 to act, nothing to call", "flop, seat 5 facing 200", "turn, seat 5 to act"}) {
        SCOPED_TRACE(name);
        freshScene();
        publish(TABLE_INFO, snaps_.at(name));
        EXPECT_TRUE(actionUsable(*scene_, "raiseButton"));
        EXPECT_FALSE(actionUsable(*scene_, "allinButton"));
    }
}
