// The table's betting rules over tables of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/const/RoomConst.h"
#include "app/room/TableRules.h"

namespace {

using table_rules::Stakes;
using table_rules::TurnOffer;

TEST(TableRulesTest, HighestBetAndRaiseStep) {
    struct Case {
        int64_t current, bet, bb, highest;
    } cases[] = {
        {0, 0, 100, 0},        // nothing bet: no highest bet, Check stays
        {0, 50, 100, 100},     // a small blind alone counts as the big blind
        {100, 50, 100, 100},   // a call below never lowers it
        {100, 300, 100, 300},  // a raise lifts it
        {300, 0, 100, 300},    // a fold's 0 changes nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(table_rules::highestBet(c.current, c.bet, c.bb), c.highest) << c.current << " + " << c.bet;

    // A raise from 200 to 600 over X = 200: the step is 400; a bet that raises nothing keeps the step.
    auto r = table_rules::roundRaising(100, 200);
    table_rules::afterAction(r, 3, 200, 600);
    EXPECT_EQ(r.step, 400);
    table_rules::afterAction(r, 4, 600, 600);
    EXPECT_EQ(r.step, 400);
    // A new street starts from the big blind; the pre-flop from the highest blind when larger.
    EXPECT_EQ(table_rules::roundRaiseStep(RoomConst::STATE_FLOP, 100, 400), 100);
    EXPECT_EQ(table_rules::roundRaiseStep(RoomConst::STATE_PREFLOP, 100, 200), 200);
    EXPECT_EQ(table_rules::roundRaiseStep(RoomConst::STATE_PREFLOP, 100, 50), 100);
}

// Who may raise after a round's actions, and the step they leave: a full raise
// reopens the raising, an all-in short of one does not (for those who acted).
TEST(TableRulesTest, ShortAllInDoesNotReopenTheRaising) {
    struct Act {
        int seat;
        int64_t bet;  // the seat's round bet after it
    };
    struct Case {
        const char* name;
        int64_t step, level;  // the round's start
        std::vector<Act> acts;
        int64_t step_after;
        std::set<int> may, mayNot;
    } cases[] = {
        // Pre-flop 50/100: seat 4 calls, seat 5 raises to 300 (full), seat 6 all-in 380 (short).
        // Seat 4 called before the full raise: it faces one and may raise again.
        {"short all-in after a full raise", 100, 100, {{4, 100}, {5, 300}, {6, 380}}, 200, {1, 2, 3, 4}, {5, 6}},
        // The live fault: the player called the big blind, a robot went all in for less than a full raise.
        {"call, short all-in", 1488, 1488, {{1, 1488}, {2, 1500}}, 1488, {3, 4}, {1, 2}},
        // A full raise after the short all-in reopens it for everyone but the raiser.
        {"short, then full", 100, 100, {{1, 100}, {2, 150}, {3, 400}}, 300, {1, 2, 4}, {3}},
        // Two short all-ins that together reach a full raise over the last full bet.
        {"short all-ins adding up", 200, 300, {{1, 300}, {2, 420}, {3, 500}}, 200, {1, 2}, {3}},
        {"short all-ins short together", 200, 300, {{1, 300}, {2, 420}, {3, 480}}, 200, {4}, {1, 2, 3}},
        // After the flop: a check, then an all-in bet below the big blind.
        {"short all-in bet", 100, 0, {{1, 0}, {2, 60}}, 100, {3}, {1, 2}},
        {"full bet after checks", 100, 0, {{1, 0}, {2, 250}}, 250, {1, 3}, {2}},
        // Exactly a full raise counts as one.
        {"exactly full", 200, 300, {{1, 300}, {2, 500}}, 200, {1, 3}, {2}},
    };
    for (const auto& c : cases) {
        auto r = table_rules::roundRaising(c.step, c.level);
        int64_t highest = c.level;
        for (const auto& a : c.acts) {
            table_rules::afterAction(r, a.seat, highest, a.bet);
            highest = std::max(highest, a.bet);
        }
        EXPECT_EQ(r.step, c.step_after) << c.name;
        for (int s : c.may) EXPECT_TRUE(table_rules::mayRaise(r, s)) << c.name << ": seat " << s;
        for (int s : c.mayNot) EXPECT_FALSE(table_rules::mayRaise(r, s)) << c.name << ": seat " << s;
    }
}

// A player the raising is not reopened for sees fold and call (or check) only,
// and all-in only where it is a call.
TEST(TableRulesTest, ClosedRaisingOffersNoRaise) {
    // B 1488 behind X 1500, plenty behind, an opponent covering.
    Stakes s{1488, 50000, 1500, 1488, 1488};
    auto o = table_rules::ownTurn(s, s.total(), true, false);
    EXPECT_TRUE(o.call);
    EXPECT_EQ(o.callAmount, 12);
    EXPECT_FALSE(o.raise);
    EXPECT_FALSE(o.allinAllowed);
    EXPECT_EQ(o.allin, TurnOffer::AllinAt::None);
    // The same turn open: raise from X + R = 2,988.
    o = table_rules::ownTurn(s, s.total(), true, true);
    EXPECT_TRUE(o.raise);
    EXPECT_EQ(o.raiseStart, 2988);
    // A call that takes the whole stack stays an all-in in the call's place.
    Stakes shortStack{100, 200, 1500, 1488, 1488};
    o = table_rules::ownTurn(shortStack, shortStack.total(), true, false);
    EXPECT_FALSE(o.raise);
    EXPECT_TRUE(o.allinAllowed);
    EXPECT_EQ(o.allin, TurnOffer::AllinAt::CallPlace);
}

TEST(TableRulesTest, MinRaise) {
    struct Case {
        int64_t x, r, bb, total, min;
    } cases[] = {
        {0, 100, 100, 5000, 100},                                 // an unbet street: the big blind
        {62, 62, 25, 5000, 124},                                  // an opponent bet 62: at least 124
        {200, 400, 100, 5000, 600}, {600, 400, 100, 5000, 1000},  // after 200 -> 600 the next smallest raise is 1,000
        {600, 400, 100, 700, 700},                                // never above the own total
    };
    for (const auto& c : cases) EXPECT_EQ(table_rules::minRaise(c.x, c.r, c.bb, c.total), c.min) << c.x << "+" << c.r;
}

// Seats by number: {player, status, money, bet, lastAction}.
TableInfo tableOf(std::initializer_list<std::tuple<int, int64_t, int, int64_t, int64_t, int>> seats, int64_t bb = 100) {
    TableInfo t;
    t.bigBlindBet = bb;
    t.playingState = RoomConst::STATE_FLOP;
    for (const auto& [s, pid, status, money, bet, last] : seats) {
        SeatsInfo r(s);
        r.playerId = pid;
        r.status = status;
        r.money = money;
        r.bet = bet;
        r.lastAction = last;
        t.seatsInfo[s] = r;
    }
    return t;
}

TEST(TableRulesTest, WhoIsStillInTheHandAndMaxRaise) {
    constexpr int P = RoomConst::PLAYER_STATE_PLAYING, W = RoomConst::PLAYER_STATE_WAITING;
    constexpr int F = RoomConst::PLAYER_FOLD;
    // Seat 1 is us with 1,000; 2 folded with 5,000; 3 plays with 600; 4 waits with 9,000.
    auto t =
        tableOf({{1, 11, P, 900, 100, 0}, {2, 12, P, 5000, 0, F}, {3, 13, P, 500, 100, 0}, {4, 14, W, 9000, 0, 0}});
    const auto folded = table_rules::foldedSeats(t);
    EXPECT_EQ(folded, (std::set<int>{2}));
    EXPECT_TRUE(table_rules::inHand(t, 1, folded));
    EXPECT_FALSE(table_rules::inHand(t, 2, folded));
    EXPECT_FALSE(table_rules::inHand(t, 4, folded));
    EXPECT_FALSE(table_rules::inHand(t, 5, folded));  // no record: an empty seat
    // No live opponent covers 1,000: the raise stops at the largest live total above the own bet.
    EXPECT_EQ(table_rules::maxRaise(t, 1, 9, folded), 600);
    EXPECT_FALSE(table_rules::covered(t, 1, 9, folded, 1000));
    // Seat 3 is covered by us: it may go all the way.
    EXPECT_EQ(table_rules::maxRaise(t, 3, 9, folded), 600);
    EXPECT_TRUE(table_rules::covered(t, 3, 9, folded, 600));
    // A total at most the big blind is its own limit.
    auto small = tableOf({{1, 11, P, 60, 0, 0}, {2, 12, P, 5000, 0, 0}});
    EXPECT_EQ(table_rules::maxRaise(small, 1, 9, {}), 60);
}

TEST(TableRulesTest, OwnTurnButtons) {
    using A = TurnOffer::AllinAt;
    struct Case {
        const char* what;
        Stakes s;
        int64_t max;
        bool covers;
        bool check, call;
        int64_t callAmount;
        bool raise;
        int64_t start, min, maxOut;
        A allin;
    } cases[] = {
        {"unbet street", {0, 5000, 0, 100, 100}, 5000, true, true, false, 0, true, 100, 100, 5000, A::None},
        {"a bet of 62 to call", {0, 5000, 62, 62, 25}, 5000, true, false, true, 62, true, 124, 124, 5000, A::None},
        {"the smallest raise takes the stack",
         {0, 150, 100, 100, 100},
         150,
         true,
         false,
         true,
         100,
         false,
         0,
         0,
         0,
         A::RaisePlace},
        {"a bet above the own total",
         {0, 300, 500, 100, 100},
         300,
         true,
         false,
         false,
         0,
         false,
         0,
         0,
         0,
         A::CallPlace},
        {"no live opponent covers", {0, 5000, 0, 100, 100}, 600, false, true, false, 0, true, 100, 100, 600, A::None},
        {"largest opponent below the minimum",
         {0, 5000, 0, 100, 100},
         80,
         false,
         true,
         false,
         0,
         true,
         80,
         80,
         80,
         A::None},
        {"call covered, max below X", {0, 5000, 400, 400, 100}, 300, false, false, true, 400, false, 0, 0, 0, A::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = table_rules::ownTurn(c.s, c.max, c.covers);
        EXPECT_EQ(o.check, c.check);
        EXPECT_EQ(o.call, c.call);
        EXPECT_EQ(o.callAmount, c.callAmount);
        EXPECT_EQ(o.raise, c.raise);
        if (c.raise) {
            EXPECT_EQ(o.raiseStart, c.start);
            EXPECT_EQ(o.raiseMin, c.min);
            EXPECT_EQ(o.raiseMax, c.maxOut);
            EXPECT_GE(o.raiseStart, o.raiseMin);
            EXPECT_LE(o.raiseStart, o.raiseMax);
        }
        EXPECT_EQ(o.allin, c.allin);
    }
}

TEST(TableRulesTest, PreActions) {
    // Nothing to call: auto check, no call x; Check-or-fold and any pre-action check.
    const Stakes unbet{0, 5000, 0, 100, 100};
    auto p = table_rules::preActions(unbet, 0, false);
    EXPECT_TRUE(p.autoCheck);
    EXPECT_FALSE(p.showCallX);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::CHECK_OR_FOLD, unbet, 0), RoomConst::PLAYER_CHECK);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::AUTO_CALL, unbet, 0), RoomConst::PLAYER_CHECK);
    // Call x armed at 200, then a raise makes the call 600: dropped, now reading 600.
    const Stakes raised{0, 5000, 600, 400, 100};
    p = table_rules::preActions(raised, 200, true);
    EXPECT_TRUE(p.dropCallX);
    EXPECT_EQ(p.callX, 600);
    EXPECT_TRUE(p.showCallX);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::CALL_X, raised, 200), 0);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::CALL_X, raised, 600), RoomConst::PLAYER_CALL);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::CHECK_OR_FOLD, raised, 0), RoomConst::PLAYER_FOLD);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::AUTO_CHECK, raised, 0), 0);
    // A call that would take the whole stack is no call x.
    const Stakes allin{0, 500, 600, 400, 100};
    EXPECT_EQ(table_rules::preActions(allin, 0, false).callX, 0);
    EXPECT_EQ(table_rules::autoPlay(RoomConst::CALL_X, allin, 600), 0);
}

}  // namespace
