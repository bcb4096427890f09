/*
 * Feeds the table the messages of a running hand one at a time and checks the records, the seat
 * badges and the HTTP requests that follow. SetUp opens the scene before the snapshot arrives,
 * then gives seat 3 a round bet of 40, which the betting tests use as the previous bet. Messages
 * name a player by id or a seat counted from 0, while the records count seats from 1, so wire seat
 * 2 is seat 3. A player id that leads to no seat is held as seat 0. unchanged() compares with the
 * last mark(), so a test that expects a change first marks again before checking that nothing more
 * happens.
 */
#include <algorithm>
#include <functional>

#include "RoomFixture.h"
#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/room/TableConst.h"
#include "app/utils/StringTools.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "engine/core/Sprite.h"

using engine::Value;

namespace {
constexpr uint16_t SAT_DOWN = 265, STANDED_UP = 267, FOLDED = 269, CHECKED = 271, CALLED = 273, RAISED = 275,
                   PRIVATE_CARDS = 277, TABLE_INFO = 512, GAME_WAIT = 513, NEXT_BET_ROUND = 514, NEXT_TURN = 515,
                   ENTERED_ROOM = 261;
}

// A table with the standard snapshot in and the scene open.
class HandFlowTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        openScene();
        publish(TABLE_INFO, snapshot());
        mark();
        // Written after mark() and directly into the record, yet tests below still expect
        // unchanged() to hold. It therefore does not report edits of this kind, and record fields
        // need expectations of their own.
        seat(3).bet = 40;
    }
};

// One betting message and the state expected after it. currentAction is the kind of message, while
// lastAction is what the seat is shown to have done; the two differ when the stack reaches 0,
// where a call gives 3 and 5, and a raise 4 and 5.
struct BetCase {
    const char* label;
    uint16_t id;
    Value body;  // besides room_id and player_id 7
    int currentAction;
    // The last values are those held before the message: lastBet is the 40 set by the test and
    // lastMoney the 2000 of the snapshot.
    int64_t bet, lastBet, money, lastMoney;
    int lastAction;
    const char* shown;  // the action on the badge of seat 3
};

TEST_F(HandFlowTest, BettingMessagesTable) {
    // The stack comes from the message and is not worked out from the bet: going from 40 to 100
    // costs 60, which would leave 1940, but the call row expects the 1900 that was sent. In the
    // last row both fields are missing, so the bet falls to 0 while money stays at 2000 and
    // lastMoney is not touched.
    const std::vector<BetCase> cases = {
        {"call to all-in", CALLED, {{"seat_chips", 2000}, {"chips", 0}}, 3, 2000, 40, 0, 2000, 5, "room_allin"},
        {"call", CALLED, {{"seat_chips", 100}, {"chips", 1900}}, 3, 100, 40, 1900, 2000, 3, "room_call"},
        {"check", CHECKED, {{"seat_chips", 40}, {"chips", 2000}}, 2, 40, 40, 2000, 2000, 2, "room_check"},
        {"raise", RAISED, {{"seat_chips", 300}, {"chips", 1700}}, 4, 300, 40, 1700, 2000, 4, "room_raise"},
        {"raise to all-in", RAISED, {{"seat_chips", 2000}, {"chips", 0}}, 4, 2000, 40, 0, 2000, 5, "room_allin"},
        {"fold with both", FOLDED, {{"seat_chips", 40}, {"chips", 1960}}, 1, 40, 40, 1960, 2000, 1, "room_fold"},
        {"fold without seat_chips or chips", FOLDED, Value::object(), 1, 0, 40, 2000, 0, 1, "room_fold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a fresh snapshot. Without it the last row would find the lastMoney of
        // 2000 left by the fold before it, not 0.
        publish(TABLE_INFO, snapshot());
        seat(3).bet = 40;
        mark();
        Value body = c.body;
        body["player_id"] = 7;
        publish(c.id, inRoom(body));
        const auto& s = seat(3);
        EXPECT_EQ(table().currentAction, c.currentAction);
        EXPECT_EQ(table().actionPos, 3);
        EXPECT_EQ(s.bet, c.bet);
        EXPECT_EQ(s.lastBet, c.lastBet);
        EXPECT_EQ(s.money, c.money);
        EXPECT_EQ(s.lastMoney, c.lastMoney);
        EXPECT_EQ(s.lastAction, c.lastAction);
        EXPECT_EQ(seatText(3, "action"), Lang::instance().parse(c.shown));
        EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(c.money));
    }
}

TEST_F(HandFlowTest, ActionsOutsideTheHandOrRoomChangeNothing) {
    publish(CALLED, inRoom({{"player_id", 99}, {"seat_chips", 100}, {"chips", 0}}));  // not in the hand
    publish(CALLED, {{"room_id", ROOM + 1}, {"player_id", 7}, {"seat_chips", 100}, {"chips", 0}});
    publish(CALLED, {{"player_id", 7}, {"seat_chips", 100}, {"chips", 0}});  // no room
    // In the hand map at seat 3, but seat 3's record holds somebody else.
    seat(3).playerId = 8;
    // The hand map still leads from player 7 to seat 3, but the record there now belongs to player
    // 8. The message must be dropped, or one player's call would be booked on another's stack.
    publish(CALLED, inRoom({{"player_id", 7}, {"seat_chips", 100}, {"chips", 0}}));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(table().currentAction, -1);
    EXPECT_EQ(seat(3).money, 2000);
}

TEST_F(HandFlowTest, SatDownSamePlayerOnlyMovesTheStack) {
    seat(3).lastAction = 4;
    // Wire seat 2 is seat 3, where player 7 already sits, so this counts as a new stack and not as
    // an arrival: the last action survives and no profile is requested.
    publish(SAT_DOWN, inRoom({{"seat", 2}, {"player_id", 7}, {"chips", 3000}}));
    EXPECT_EQ(seat(3).money, 3000);
    EXPECT_EQ(seat(3).lastMoney, 2000);
    EXPECT_EQ(seat(3).lastAction, 4);
    EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{3000}));
    EXPECT_EQ(lastPost("otherplayer"), nullptr);
}

TEST_F(HandFlowTest, SatDownNewPlayerWaitsForTheNextHand) {
    publish(SAT_DOWN, inRoom({{"seat", 8}, {"player_id", 9}, {"chips", 500}}));
    const auto& s = seat(9);  // wire seat 8 on nine seats
    EXPECT_EQ(s.playerId, 9);
    EXPECT_FALSE(s.isMe);
    EXPECT_EQ(s.money, 500);
    // 8 marks a player who is seated but not dealt in; the new hand's rows replace it through
    // their last_action.
    EXPECT_EQ(s.lastAction, 8);
    // Both maps are keyed by the player id as decimal text and hold the seat counted from 1.
    EXPECT_EQ(room().playersDic.at("9"), 9);
    EXPECT_EQ(table().inGamePlayerDic.at("9"), 9);
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.count("9"), 1u);
    ASSERT_NE(lastPost("otherplayer"), nullptr);
    EXPECT_EQ(lastPost("otherplayer")->field("player_id"), "9");
    ASSERT_NE(lastPost("player/equipment"), nullptr);
    EXPECT_EQ(seatText(9, "chips"), StringTools::partNum(int64_t{500}));
    EXPECT_FALSE(seatNode(9)->getChildByName("sit")->isVisible());
}

TEST_F(HandFlowTest, StandedUp) {
    publish(STANDED_UP, inRoom({{"player_id", 7}}));
    EXPECT_EQ(seat(3).money, 0);
    EXPECT_EQ(seat(3).status, 2);
    // The player stays in the map with seat 0, since leaving the seat is not leaving the room.
    // That 0 is also why the repeated message below finds no seat to clear.
    EXPECT_EQ(room().playersDic.at("7"), 0);
    EXPECT_EQ(seatText(3, "name"), "");  // the badge is gone
    EXPECT_EQ(seatText(3, "chips"), "");
    mark();
    publish(STANDED_UP, inRoom({{"player_id", 7}}));  // no seat any more
    publish(STANDED_UP, inRoom({{"player_id", 123}}));
    EXPECT_TRUE(unchanged());
}

TEST_F(HandFlowTest, PrivateCards) {
    // The two codes are the ends of the deck's range. Code 51 becomes number 1 of suit 4, which
    // the checks below pin down.
    publish(PRIVATE_CARDS, inRoom({{"player_id", SELF}, {"cards", {51, 0}}}));
    ASSERT_EQ(table().holeCards.size(), 2u);
    EXPECT_EQ(table().holeCards[0].cardNum, 1);
    EXPECT_EQ(table().holeCards[0].cardSuit, 4);
    // The own cards are kept twice, as the table's hole cards and in the own seat's record, and
    // the two must agree.
    EXPECT_EQ(seat(1).privCards.size(), 2u);
    // Another player outside the hand: no record changes, the scene hears seat 0.
    publish(PRIVATE_CARDS, inRoom({{"player_id", 99}, {"cards", {3, 4}}}));
    // The own cards at the own seat, face up at once since the hand was dealt before
    // the table was joined; the outsider's reach no seat.
    auto layer = scene_->hand().layer();
    for (int k = 1; k <= 2; ++k) {
        auto h = layer->getChildByName("hole_" + std::to_string(k));
        ASSERT_NE(h, nullptr) << k;
        auto f = std::dynamic_pointer_cast<engine::Sprite>(h->getChildByName("cardFace"));
        EXPECT_EQ(f->getFile(),
                  CardConst::cardImage(table().holeCards[k - 1].cardSuit, table().holeCards[k - 1].cardNum));
        EXPECT_TRUE(f->isVisible());
    }
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(layer->getChildByName("shown_" + std::to_string(s) + "_1"), nullptr) << s;
}

TEST_F(HandFlowTest, GameWaitPutsSeatedPlayersToWaiting) {
    table().seatsInfo.emplace(5, SeatsInfo(5));  // an empty record keeps its status
    // 2 is the stood-up status. Waiting may only reset seats that hold a player, or an empty chair
    // would come back as a waiting one.
    table().seatsInfo.at(5).status = 2;
    publish(GAME_WAIT, inRoom(Value::object()));
    EXPECT_EQ(table().playingState, 0);
    EXPECT_EQ(seat(1).status, 0);
    EXPECT_EQ(seat(3).status, 0);
    EXPECT_EQ(table().seatsInfo.at(5).status, 2);
    EXPECT_FALSE(scene_->getChildByName("opButtons")->isVisible());
}

// The seat a player left during the hand stays empty when the table waits again.
TEST_F(HandFlowTest, GameWaitLeavesASeatStoodUpDuringTheHandEmpty) {
    publish(STANDED_UP, inRoom({{"player_id", 7}}));
    ASSERT_EQ(seatText(3, "name"), "");
    publish(GAME_WAIT, inRoom(Value::object()));
    EXPECT_EQ(seat(3).status, RoomConst::PLAYER_STATE_STANDUP);
    // Besides the status, the seat view must have let go of the player's data; otherwise the
    // redraw on waiting could bring the badge back.
    EXPECT_EQ(scene_->seats().playerInf(3), nullptr);
    EXPECT_EQ(seatText(3, "name"), "");
    EXPECT_EQ(seatText(3, "chips"), "");
    EXPECT_FALSE(scene_->getChildByName("checkButtons")->isVisible());
}

TEST_F(HandFlowTest, NewHandClearsTheHandAndRefillsRows) {
    // Leftovers of a previous hand. Period 1 has to clear all of them, so each is given a value
    // that would show if it were kept.
    table().commCards = {CardInfo(1), CardInfo(2), CardInfo(3)};
    table().holeCards = {CardInfo(4), CardInfo(5)};
    seat(1).winAmount = 300;
    seat(1).chipsFromBetPools = {300};
    // Player 77 has a row but no seat, and player 7 has a seat but no row. The first must end up
    // in the maps with seat 0, the second must lose the seat.
    Value rows = Value::array({{{"player_id", SELF}, {"last_action", 6}, {"chips", 950}, {"status", 1}},
                               {{"player_id", 77}, {"last_action", 9}, {"chips", 10}, {"status", 1}}});
    publish(NEXT_BET_ROUND, inRoom({{"period", 1},
                                    {"blind_seat", 0},
                                    {"small_blind_seat", 2},
                                    {"dealer_seat", 1},
                                    {"players", rows},
                                    {"seat_chips", Value::array({{{"seat", 0}, {"chips", 50}}})}}));
    const auto& t = table();
    EXPECT_EQ(t.playingState, 1);
    EXPECT_TRUE(t.commCards.empty());
    EXPECT_TRUE(t.holeCards.empty());
    EXPECT_TRUE(t.betPools.empty());
    EXPECT_EQ(t.currentPlayer, 0);
    EXPECT_EQ(t.currentAction, -1);
    EXPECT_EQ(t.bigBlindIndex, 1);
    EXPECT_EQ(t.smallBlindIndex, 3);
    EXPECT_EQ(seat(1).winAmount, 0);
    EXPECT_TRUE(seat(1).chipsFromBetPools.empty());
    EXPECT_EQ(seat(1).playerId, SELF);
    EXPECT_EQ(seat(1).money, 950);
    // The row's 950 replaces the 1000 of the snapshot, which moves to lastMoney; the missing 50 is
    // the blind that seat_chips reports as the bet of wire seat 0.
    EXPECT_EQ(seat(1).lastMoney, 1000);
    EXPECT_EQ(seat(1).lastAction, 6);
    EXPECT_EQ(seat(1).bet, 50);
    EXPECT_EQ(seat(3).playerId, 0);  // seated but missing from the rows
    EXPECT_EQ(room().playersDic.at("77"), 0);
    EXPECT_EQ(t.inGamePlayerDic.at("77"), 0);
    EXPECT_EQ(t.inGamePlayerDic.count("7"), 0u);
    EXPECT_EQ(seatText(1, "chips"), StringTools::partNum(int64_t{950}));
    EXPECT_EQ(seatText(1, "bet"), StringTools::partNum(int64_t{50}));
    EXPECT_EQ(seatText(3, "name"), "");  // the row-less seat is drawn empty
}

TEST_F(HandFlowTest, LaterRoundsConvertThePeriodByTheBoard) {
    publish(NEXT_BET_ROUND, inRoom({{"period", 2},
                                    {"blind_seat", 0},
                                    {"small_blind_seat", 2},
                                    {"dealer_seat", 1},
                                    {"public_cards", {8, 9, 10, 11, 12}}}));
    // The state follows the number of board cards, not the period alone: period 2 with five cards
    // gives 4, whereas with three cards it gives 2.
    EXPECT_EQ(table().playingState, 4);
    EXPECT_EQ(table().commCards.size(), 5u);
    // A round without a board keeps the cards held.
    publish(NEXT_BET_ROUND, inRoom({{"period", 2}, {"blind_seat", 0}, {"small_blind_seat", 2}, {"dealer_seat", 1}}));
    // Period 2 is sent again without cards. The five cards held still decide, so the state does
    // not fall back to 2.
    EXPECT_EQ(table().playingState, 4);
}

TEST_F(HandFlowTest, NextTurn) {
    // Starts as true so that the number 1 in the message is seen to turn it off.
    table().tournamentState = true;
    publish(NEXT_TURN, inRoom({{"player_id", 7}, {"count_down", 9}, {"is_tournament_ongoing", 1}}));
    EXPECT_EQ(table().currentPlayer, 3);
    EXPECT_EQ(table().countDown, 9);
    EXPECT_FALSE(table().tournamentState);  // only the value true counts
    publish(NEXT_TURN, inRoom({{"player_id", 99}, {"count_down", 9}, {"is_tournament_ongoing", true}}));
    // Player 99 has no seat, so the turn goes to 0 and does not stay with seat 3.
    EXPECT_EQ(table().currentPlayer, 0);
    EXPECT_TRUE(table().tournamentState);
    // The second turn went to nobody at the table: no clock anywhere.
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(seatText(s, "clock"), "") << s;
}

TEST_F(HandFlowTest, BlindLevels) {
    struct Step {
        uint16_t id;
        int times;
        int64_t small, big;
        bool blindCall;
    };
    const Value round = {{"period", 1}, {"blind_seat", 0}, {"small_blind_seat", 2}, {"dealer_seat", 1}};
    // The blinds are the base of 50/100 times the level: 3 gives 150/300, and 1 leads back to
    // 50/100, so levels are not multiplied onto each other. Only a step that changes the level is
    // announced; the second and third repeat level 3 and must stay silent, whichever message
    // carries it.
    for (const auto& st : {Step{NEXT_BET_ROUND, 3, 150, 300, true}, Step{NEXT_TURN, 3, 150, 300, false},
                           Step{NEXT_BET_ROUND, 3, 150, 300, false}, Step{NEXT_TURN, 1, 50, 100, true}}) {
        SCOPED_TRACE(st.times);
        mark();
        Value body = st.id == NEXT_BET_ROUND ? round : Value{{"player_id", 7}};
        body["blind_times"] = st.times;
        publish(st.id, inRoom(body));
        EXPECT_EQ(table().smallBlindBet, st.small);
        EXPECT_EQ(table().bigBlindBet, st.big);
        auto blinds = std::dynamic_pointer_cast<engine::Label>(scene_->getChildByName("blinds"));
        if (st.blindCall) {
            EXPECT_EQ(blinds->getString(), StringTools::partNum(st.small) + "/" + StringTools::partNum(st.big));
            // Each new level is told at the top, with the new blinds.
            EXPECT_EQ(topLabelText(), Lang::instance().parse(LangConst::ROOM_BLIND_CHANGE) + " " +
                                          StringTools::partNum(st.small) + "/" + StringTools::partNum(st.big));
            // The notice is closed by hand, since one left open would still have its text when the
            // next step expects none.
            if (auto notice = WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY)))
                notice->dispose();
        } else {
            EXPECT_EQ(topLabelText(), "");
        }
    }
}

TEST_F(HandFlowTest, EnteredRoom) {
    room().sitTime = 5000;
    publish(ENTERED_ROOM, inRoom({{"player_id", 9}}));
    // Entering the room gives no seat, so the player is recorded with seat 0 and only the profile
    // is requested.
    EXPECT_EQ(room().playersDic.at("9"), 0);
    ASSERT_NE(lastPost("otherplayer"), nullptr);
    publish(ENTERED_ROOM, inRoom({{"player_id", SELF}}));
    // The own entry drops the old ban at once and asks the server for the current one; until the
    // reply arrives the value is 0.
    EXPECT_EQ(room().sitTime, 0);
    ASSERT_NE(lastPost("room/sittime"), nullptr);
    EXPECT_EQ(lastPost("room/sittime")->field("room_id"), "31");
    EXPECT_TRUE(unchanged());
    // The reply sets the ban again.
    reply("room/sittime", {{"can_sit_time", "123456"}});
    // The time arrives as decimal text and is stored as a number.
    EXPECT_EQ(room().sitTime, 123456);
}
