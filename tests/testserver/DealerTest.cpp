// The live table's dealer on its own: known decks, every all-in and side-pot
// shape, blind order, the raise rules and chip conservation over many hands.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "Dealer.h"
#include "Robot.h"

using testserver::Dealer;
using testserver::Legal;
using testserver::Move;
using testserver::Outgoing;
using testserver::TableConfig;
namespace wire = testserver::wire;

namespace {

// Card codes: suit * 13 + rank, rank 0 the deuce .. 12 the ace.
constexpr int S = 0, H = 1, C = 2, D = 3;
constexpr int card(int suit, int rank) { return suit * 13 + rank; }
constexpr int R2 = 0, R3 = 1, R4 = 2, R5 = 3, R6 = 4, R7 = 5, R8 = 6, R9 = 7, RT = 8, RJ = 9, RQ = 10, RK = 11, RA = 12;

using Hole = std::array<int, 2>;
const Hole AA{card(S, RA), card(H, RA)}, KK{card(S, RK), card(H, RK)}, QQ{card(S, RQ), card(H, RQ)},
    TT{card(S, RT), card(H, RT)}, P88{card(S, R8), card(H, R8)}, P66{card(S, R6), card(H, R6)},
    P55{card(S, R5), card(H, R5)}, P44{card(S, R4), card(H, R4)}, KQc{card(C, RK), card(C, RQ)},
    AKa{card(C, RA), card(D, RK)}, AKb{card(D, RA), card(C, RK)}, J84{card(S, R8), card(H, R4)};
// A board that helps nobody: 2s 7h 9c Jd 3s.
const std::vector<int> kDryBoard{card(S, R2), card(H, R7), card(C, R9), card(D, RJ), card(S, R3)};
// A royal flush on the board: everyone splits.
const std::vector<int> kRoyalBoard{card(S, RA), card(S, RK), card(S, RQ), card(S, RJ), card(S, RT)};

TableConfig config(int seats, int64_t smallBlind = 50) {
    TableConfig c;
    c.roomId = 7;
    c.ruleId = 70;
    c.seats = seats;
    c.smallBlind = smallBlind;
    c.minBuyIn = 1;
    c.maxBuyIn = 1000000;
    return c;
}

// The deck for the first hand of a table whose seats 0..n-1 are all taken:
// the button is seat 0, so the deal starts at seat 1 (seat 0 heads-up).
std::vector<int> firstHandDeck(const std::vector<Hole>& holes, const std::vector<int>& board) {
    const int n = static_cast<int>(holes.size());
    std::vector<int> deck;
    for (int k = 0; k < n; ++k) {
        const int seat = n == 2 ? k : (1 + k) % n;
        deck.push_back(holes[static_cast<size_t>(seat)][0]);
        deck.push_back(holes[static_cast<size_t>(seat)][1]);
    }
    deck.insert(deck.end(), board.begin(), board.end());
    EXPECT_EQ(std::set<int>(deck.begin(), deck.end()).size(), deck.size()) << "a card given twice";
    return deck;
}

std::vector<uint16_t> ids(const std::vector<Outgoing>& out) {
    std::vector<uint16_t> v;
    for (const auto& o : out) v.push_back(o.id);
    return v;
}

}  // namespace

struct AllInCase {
    std::string name;
    std::vector<int64_t> stacks;
    std::vector<Hole> holes;
    std::vector<int> board;
    std::vector<bool> folds;  // folds at his first turn instead of going all-in
    std::vector<int64_t> expected;
    int64_t smallBlind = 50;
};

class AllInShapes : public ::testing::TestWithParam<AllInCase> {};

TEST_P(AllInShapes, PaysEveryPotToItsWinners) {
    const AllInCase& c = GetParam();
    const int n = static_cast<int>(c.stacks.size());
    Dealer d(config(n, c.smallBlind), 1);
    for (int i = 0; i < n; ++i) ASSERT_EQ(d.sit(i, 100 + i, c.stacks[static_cast<size_t>(i)]), Dealer::SitResult::Ok);
    const int64_t total = d.chipsOnTable();
    std::vector<Outgoing> out;
    d.setOutbox(&out);
    ASSERT_TRUE(d.startHand(firstHandDeck(c.holes, c.board)));
    std::vector<bool> done(static_cast<size_t>(n), false);
    for (int guard = 0; d.phase() == Dealer::Phase::Betting && guard < 100; ++guard) {
        const int s = d.toAct();
        ASSERT_GE(s, 0);
        const Legal l = d.legal();
        if (!c.folds.empty() && c.folds[static_cast<size_t>(s)]) {
            ASSERT_TRUE(d.act(d.toActPlayer(), Move::Fold));
        } else if (l.canRaise && l.maxRaiseTo > d.currentBet()) {
            ASSERT_TRUE(d.act(d.toActPlayer(), Move::Raise, l.maxRaiseTo));
        } else {
            ASSERT_TRUE(d.act(d.toActPlayer(), l.canCheck ? Move::Check : Move::Call));
        }
    }
    ASSERT_EQ(d.phase(), Dealer::Phase::Waiting);
    std::vector<int64_t> stacks;
    for (int i = 0; i < n; ++i) {
        // The busted have been stood up; their stack is 0.
        stacks.push_back(d.seat(i).stack);
    }
    EXPECT_EQ(stacks, c.expected);
    EXPECT_EQ(d.chipsOnTable(), total);
    EXPECT_EQ(d.pot(), 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(d.seat(i).player != 0, c.expected[static_cast<size_t>(i)] > 0) << i;
    // Cards were shown and the hand settled, in that order.
    auto got = ids(out);
    auto show = std::find(got.begin(), got.end(), wire::GAME_SHOW_DOWN);
    auto settle = std::find(got.begin(), got.end(), wire::GAME_SETTLE);
    ASSERT_NE(show, got.end());
    ASSERT_NE(settle, got.end());
    EXPECT_LT(show, settle);
}

INSTANTIATE_TEST_SUITE_P(
    Dealer, AllInShapes,
    ::testing::Values(
        AllInCase{"ShortestBestTakesMainMiddleTakesSide",
                  {1000, 3000, 5000},
                  {AA, KK, QQ},
                  kDryBoard,
                  {},
                  {3000, 4000, 2000}},
        AllInCase{"BiggestBestTakesAll", {1000, 3000, 5000}, {QQ, KK, AA}, kDryBoard, {}, {0, 0, 9000}},
        AllInCase{"SplitMainPotSideToOne", {1000, 3000, 5000}, {AKa, AKb, J84}, kDryBoard, {}, {1500, 5500, 2000}},
        // The folded small blind's chips are split; the odd chip goes to the
        // first winner after the button.
        AllInCase{"OddChipAfterTheButton",
                  {1000, 1000, 1000},
                  {J84, P55, P66},
                  kRoyalBoard,
                  {false, true, false},
                  {1012, 975, 1013},
                  25},
        AllInCase{"HeadsUpShortStackDoubles", {700, 5000}, {AA, KK}, kDryBoard, {}, {1400, 4300}},
        AllInCase{"NineStacksEightSidePots",
                  {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
                  {AA, KK, QQ, TT, P88, P66, P55, P44, KQc},
                  kDryBoard,
                  {},
                  {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000}},
        AllInCase{"NineStacksBiggestBest",
                  {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
                  {KQc, P44, P55, P66, P88, TT, QQ, KK, AA},
                  kDryBoard,
                  {},
                  {0, 0, 0, 0, 0, 0, 0, 0, 45000}},
        AllInCase{"NineSeatsDeadMoneyAndFolds",
                  {2000, 2000, 2000, 500, 2000, 2000, 1200, 2000, 2000},
                  {QQ, Hole{card(D, R2), card(C, R4)}, TT, AA, AKa, AKb, KK, Hole{card(D, R3), card(C, R5)}, P88},
                  kDryBoard,
                  {false, true, false, false, true, true, false, true, false},
                  {2400, 1950, 0, 2550, 2000, 2000, 2800, 2000, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(Dealer, EveryoneFoldsToTheBigBlind) {
    for (int seats : {3, 9}) {
        SCOPED_TRACE(seats);
        Dealer d(config(seats), 5);
        for (int i = 0; i < seats; ++i) d.sit(i, 100 + i, 2000);
        std::vector<Outgoing> out;
        d.setOutbox(&out);
        ASSERT_TRUE(d.startHand());
        EXPECT_EQ(d.button(), 0);
        EXPECT_EQ(d.smallBlindSeat(), 1);
        EXPECT_EQ(d.bigBlindSeat(), 2);
        while (d.phase() == Dealer::Phase::Betting) {
            ASSERT_NE(d.toAct(), 2) << "the big blind never has to act";
            ASSERT_TRUE(d.act(d.toActPlayer(), Move::Fold));
        }
        EXPECT_EQ(d.seat(2).stack, 2050);
        EXPECT_EQ(d.seat(1).stack, 1950);
        EXPECT_EQ(d.seat(0).stack, 2000);
        // The big blind's unmatched half comes back: the pot is the two halves.
        EXPECT_EQ(d.lastWinnings()[2], 100);
        auto got = ids(out);
        EXPECT_EQ(std::count(got.begin(), got.end(), wire::GAME_SHOW_DOWN), 0);
        ASSERT_GE(out.size(), 2u);
        ASSERT_EQ(out.back().id, wire::GAME_SETTLE);
        const auto& pools = out[out.size() - 2];
        ASSERT_EQ(pools.id, wire::BET_POOLS);
        EXPECT_EQ(pools.body["bet_pools"], engine::Value::array({100}));
        // Only the winner is paid; nobody's cards are shown.
        for (const auto& row : out.back().body["players"]) {
            EXPECT_FALSE(row.contains("private_cards"));
            const int64_t won = row["settle_chips"][0].get<int64_t>();
            EXPECT_EQ(won, row["player_id"] == 102 ? 100 : 0);
        }
    }
}

TEST(Dealer, HeadsUpButtonPostsTheSmallBlindAndActsFirstOnlyPreflop) {
    Dealer d(config(9), 3);
    d.sit(2, 1, 3000);
    d.sit(6, 2, 3000);
    ASSERT_TRUE(d.startHand());
    EXPECT_EQ(d.button(), 2);
    EXPECT_EQ(d.smallBlindSeat(), 2);
    EXPECT_EQ(d.bigBlindSeat(), 6);
    EXPECT_EQ(d.seat(2).bet, 50);
    EXPECT_EQ(d.seat(6).bet, 100);
    EXPECT_EQ(d.toAct(), 2);
    ASSERT_TRUE(d.act(1, Move::Call));
    // The big blind has his option.
    ASSERT_EQ(d.toAct(), 6);
    EXPECT_TRUE(d.legal().canCheck);
    EXPECT_TRUE(d.legal().canRaise);
    // A call with nothing to call is refused, not turned into a check.
    std::vector<Outgoing> out;
    d.setOutbox(&out);
    EXPECT_FALSE(d.act(2, Move::Call));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(d.toAct(), 6);
    ASSERT_TRUE(d.act(2, Move::Check));
    // After the flop the big blind acts first.
    EXPECT_EQ(d.board().size(), 3u);
    EXPECT_EQ(d.toAct(), 6);
    // On the unbet flop a CALL is as illegal.
    EXPECT_FALSE(d.act(2, Move::Call));
    while (d.phase() == Dealer::Phase::Betting) ASSERT_TRUE(d.act(d.toActPlayer(), Move::Check));
    // The button moves: the other player now has it and the small blind.
    ASSERT_TRUE(d.startHand());
    EXPECT_EQ(d.button(), 6);
    EXPECT_EQ(d.smallBlindSeat(), 6);
    EXPECT_EQ(d.bigBlindSeat(), 2);
    EXPECT_EQ(d.toAct(), 6);
}

TEST(Dealer, ButtonAndBlindsMoveRoundTheTable) {
    Dealer d(config(5), 3);
    for (int i : {0, 1, 3, 4}) d.sit(i, 10 + i, 3000);
    std::vector<std::array<int, 3>> seen;
    for (int h = 0; h < 5; ++h) {
        ASSERT_TRUE(d.startHand());
        seen.push_back({d.button(), d.smallBlindSeat(), d.bigBlindSeat()});
        while (d.phase() == Dealer::Phase::Betting) d.act(d.toActPlayer(), Move::Fold);
    }
    const std::vector<std::array<int, 3>> want{{0, 1, 3}, {1, 3, 4}, {3, 4, 0}, {4, 0, 1}, {0, 1, 3}};
    EXPECT_EQ(seen, want);
}

TEST(Dealer, ShortAllInDoesNotReopenTheBettingForThoseWhoActed) {
    // Seat 0 the button, 1 small blind, 2 big blind; seat 3 acts first.
    Dealer d(config(4), 9);
    d.sit(0, 10, 5000);
    d.sit(1, 11, 5000);
    d.sit(2, 12, 5000);
    d.sit(3, 13, 380);
    ASSERT_TRUE(d.startHand());
    ASSERT_EQ(d.toAct(), 3);
    // A raise below the minimum is refused; the minimum is a raise by the big blind.
    EXPECT_FALSE(d.act(13, Move::Raise, 150));
    ASSERT_TRUE(d.act(13, Move::Call));
    ASSERT_EQ(d.toAct(), 0);
    EXPECT_EQ(d.legal().minRaiseTo, 200);
    ASSERT_TRUE(d.act(10, Move::Raise, 300));  // a raise by 200
    EXPECT_EQ(d.minRaise(), 200);
    ASSERT_TRUE(d.act(11, Move::Fold));
    ASSERT_TRUE(d.act(12, Move::Fold));
    // Seat 3 moves all-in to 380: 80 more, short of a full raise.
    ASSERT_EQ(d.toAct(), 3);
    ASSERT_TRUE(d.act(13, Move::Raise, 380));
    EXPECT_EQ(d.seat(3).lastAction, wire::kAllIn);
    ASSERT_EQ(d.toAct(), 0);
    Legal l = d.legal();
    EXPECT_FALSE(l.canRaise);
    EXPECT_EQ(l.toCall, 80);
    EXPECT_FALSE(d.act(10, Move::Raise, 1000));
    ASSERT_TRUE(d.act(10, Move::Call));
    EXPECT_EQ(d.board().size(), 5u) << "nobody left to bet: the board is dealt out";
}

TEST(Dealer, AllInsThatAddUpToAFullRaiseReopenTheBetting) {
    Dealer t(config(5), 9);
    t.sit(0, 10, 5000);
    t.sit(1, 11, 5000);
    t.sit(2, 12, 5000);
    t.sit(3, 13, 5000);
    t.sit(4, 14, 420);
    ASSERT_TRUE(t.startHand());
    ASSERT_TRUE(t.act(13, Move::Raise, 300));  // seat 3 raises by 200
    ASSERT_TRUE(t.act(14, Move::Raise, 420));  // seat 4 all-in, 120 more: short
    // Seat 0 has not acted yet: he may raise, by at least 200 over 420.
    Legal l = t.legal();
    ASSERT_EQ(t.toAct(), 0);
    EXPECT_TRUE(l.canRaise);
    EXPECT_EQ(l.minRaiseTo, 620);
    ASSERT_TRUE(t.act(10, Move::Call));
    ASSERT_TRUE(t.act(11, Move::Fold));
    ASSERT_TRUE(t.act(12, Move::Fold));
    // Back to seat 3, who raised and faces only the short all-in.
    ASSERT_EQ(t.toAct(), 3);
    EXPECT_FALSE(t.legal().canRaise);

    // Same again, but the all-in reaches a full raise over the last full bet.
    Dealer u(config(5), 9);
    u.sit(0, 10, 5000);
    u.sit(1, 11, 5000);
    u.sit(2, 12, 5000);
    u.sit(3, 13, 5000);
    u.sit(4, 14, 500);
    ASSERT_TRUE(u.startHand());
    ASSERT_TRUE(u.act(13, Move::Raise, 300));
    ASSERT_TRUE(u.act(14, Move::Raise, 500));  // 200 more: a full raise
    ASSERT_TRUE(u.act(10, Move::Call));
    ASSERT_TRUE(u.act(11, Move::Fold));
    ASSERT_TRUE(u.act(12, Move::Fold));
    ASSERT_EQ(u.toAct(), 3);
    EXPECT_TRUE(u.legal().canRaise);
    EXPECT_EQ(u.legal().minRaiseTo, 700);
}

TEST(Dealer, MessagesOfAHandComeInTheProtocolOrder) {
    Dealer d(config(3), 4);
    d.sit(0, 10, 2000);
    d.sit(1, 11, 2000);
    d.sit(2, 12, 2000);
    std::vector<Outgoing> out;
    d.setOutbox(&out);
    const auto info = d.tableInfo(10, 0, {});
    EXPECT_EQ(info["dealer_seat"], -1);
    EXPECT_EQ(info["period"], 0);
    out.clear();
    ASSERT_TRUE(d.startHand());
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[0].id, wire::GAME_NEXT_BET_ROUND);
    EXPECT_EQ(out[0].body["period"], 1);
    EXPECT_EQ(out[0].body["seat_chips"].size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(out[static_cast<size_t>(i)].id, wire::PRIVATE_CARDS);
        EXPECT_EQ(out[static_cast<size_t>(i)].to, out[static_cast<size_t>(i)].body["player_id"].get<int64_t>());
    }
    EXPECT_EQ(out[4].id, wire::GAME_NEXT_TURN);
    EXPECT_EQ(out[4].body["player_id"], 10);
    out.clear();
    ASSERT_TRUE(d.act(10, Move::Call));
    ASSERT_TRUE(d.act(11, Move::Call));
    ASSERT_TRUE(d.act(12, Move::Check));
    // Round over: the pots with the period that ended, then the flop with zero bets.
    auto got = ids(out);
    const std::vector<uint16_t> want{
        wire::CALLED,    wire::GAME_NEXT_TURN,      wire::CALLED,        wire::GAME_NEXT_TURN, wire::CHECKED,
        wire::BET_POOLS, wire::GAME_NEXT_BET_ROUND, wire::GAME_NEXT_TURN};
    EXPECT_EQ(got, want);
    EXPECT_EQ(out[5].body["period"], 1);
    EXPECT_EQ(out[5].body["bet_pools"], engine::Value::array({300}));
    EXPECT_EQ(out[6].body["period"], 2);
    EXPECT_EQ(out[6].body["public_cards"].size(), 3u);
    for (const auto& b : out[6].body["seat_chips"]) EXPECT_EQ(b["chips"], 0);
    for (const auto& r : out[6].body["players"]) EXPECT_EQ(r["last_action"], wire::kWaitBet);
    // Mid-hand snapshot: own cards only, the pot so far, the raise step as an increment.
    const auto mid = d.tableInfo(11, 9, {55});
    EXPECT_EQ(mid["period"], 2);
    EXPECT_EQ(mid["bet_pools"], engine::Value::array({300}));
    EXPECT_EQ(mid["current_player"], d.toActPlayer());
    EXPECT_EQ(mid["count_down"], 9);
    EXPECT_EQ(mid["most_raise_amount"], 100);
    for (const auto& r : mid["players"]) EXPECT_EQ(r.contains("private_cards"), r["player_id"] == 11);
}

TEST(Dealer, LeavingFoldsTheHandAndKeepsTheBetsInThePot) {
    Dealer d(config(3), 4);
    d.sit(0, 10, 2000);
    d.sit(1, 11, 2000);
    d.sit(2, 12, 2000);
    ASSERT_TRUE(d.startHand());
    ASSERT_TRUE(d.act(10, Move::Raise, 400));
    // The small blind leaves on his turn, the big blind then folds: the raiser wins.
    auto took = d.stand(11);
    ASSERT_TRUE(took.has_value());
    EXPECT_EQ(*took, 1950);
    EXPECT_FALSE(d.sit(1, 99, 2000) == Dealer::SitResult::Ok) << "the seat holds his bet until the hand ends";
    ASSERT_EQ(d.toAct(), 2);
    ASSERT_TRUE(d.act(12, Move::Fold));
    EXPECT_EQ(d.phase(), Dealer::Phase::Waiting);
    EXPECT_EQ(d.seat(0).stack, 2150);
    EXPECT_EQ(d.seat(2).stack, 1900);
    EXPECT_EQ(d.chipsOnTable() + *took, 6000);
    EXPECT_EQ(d.sit(1, 99, 2000), Dealer::SitResult::Ok);

    // The player to act leaves: the turn passes on.
    ASSERT_TRUE(d.startHand());
    const int64_t first = d.toActPlayer();
    d.stand(first);
    EXPECT_NE(d.toActPlayer(), first);
    EXPECT_EQ(d.phase(), Dealer::Phase::Betting);
}

TEST(Dealer, TimeOutChecksWhenFreeAndFoldsOtherwise) {
    Dealer d(config(3), 4);
    d.sit(0, 10, 2000);
    d.sit(1, 11, 2000);
    d.sit(2, 12, 2000);
    ASSERT_TRUE(d.startHand());
    d.timeOut();
    EXPECT_TRUE(d.seat(0).folded);
    d.act(11, Move::Call);
    ASSERT_EQ(d.toAct(), 2);
    d.timeOut();
    EXPECT_FALSE(d.seat(2).folded);
    EXPECT_EQ(d.board().size(), 3u);
}

TEST(Dealer, SitDownChecksSeatAndBuyIn) {
    TableConfig c = config(6);
    c.minBuyIn = 1000;
    c.maxBuyIn = 5000;
    Dealer d(c, 1);
    EXPECT_EQ(d.sit(6, 1, 2000), Dealer::SitResult::BadSeat);
    EXPECT_EQ(d.sit(-1, 1, 2000), Dealer::SitResult::BadSeat);
    EXPECT_EQ(d.sit(0, 1, 999), Dealer::SitResult::BadAmount);
    EXPECT_EQ(d.sit(0, 1, 5001), Dealer::SitResult::BadAmount);
    EXPECT_EQ(d.sit(0, 1, 5000), Dealer::SitResult::Ok);
    EXPECT_EQ(d.sit(0, 2, 2000), Dealer::SitResult::Taken);
    EXPECT_EQ(d.sit(1, 1, 2000), Dealer::SitResult::AlreadySeated);
    EXPECT_FALSE(d.canStart());
    EXPECT_FALSE(d.startHand());
}

TEST(Dealer, ChipsAreConservedOverManyRobotHands) {
    // 100,000 hands over tables of every size, random seeds; busted robots buy
    // in again from a bank.
    testserver::Rng seeds(20260101);
    const int sizes[] = {3, 5, 6, 9};
    uint64_t hands = 0;
    for (int table = 0; hands < 100000; ++table) {
        const int seats = sizes[table % 4];
        const uint64_t seed = seeds.next();
        Dealer d(config(seats, 10), seed);
        testserver::Rng rng(seed ^ 0x5555);
        int64_t bank = 1000000000;
        int64_t nextId = 1;
        const int64_t total = bank;
        auto fill = [&] {
            for (int i = 0; i < seats; ++i) {
                if (d.seat(i).player != 0 || d.phase() != Dealer::Phase::Waiting) continue;
                const int64_t buy = 200 + static_cast<int64_t>(rng.below(3800));
                if (d.sit(i, nextId++, buy) == Dealer::SitResult::Ok) bank -= buy;
            }
        };
        fill();
        for (int h = 0; h < 2500 && hands < 100000; ++h) {
            ASSERT_TRUE(testserver::playRobotHand(d, rng)) << "seed " << seed;
            ++hands;
            ASSERT_EQ(d.phase(), Dealer::Phase::Waiting) << "seed " << seed;
            ASSERT_EQ(d.pot(), 0) << "seed " << seed;
            int64_t won = 0;
            for (int i = 0; i < seats; ++i) {
                ASSERT_GE(d.seat(i).stack, 0) << "seed " << seed;
                won += d.lastWinnings()[static_cast<size_t>(i)];
            }
            ASSERT_GT(won, 0) << "seed " << seed;
            for (auto& [player, chips] : d.takeLeavers()) bank += chips;
            ASSERT_EQ(bank + d.chipsOnTable(), total) << "seed " << seed << " hand " << h;
            fill();
        }
    }
}

TEST(Dealer, AutoBuyInSitsTheBustedPlayerAgainWhileHisChipsLast) {
    Dealer d(config(2), 1);
    int64_t bank = 1500;
    d.setRebuy([&](int64_t player, int64_t amount) -> int64_t {
        EXPECT_EQ(player, 100);
        if (bank < amount) return 0;
        bank -= amount;
        return amount;
    });
    ASSERT_EQ(d.sit(0, 100, 1000, 1000), Dealer::SitResult::Ok);
    ASSERT_EQ(d.sit(1, 101, 50000), Dealer::SitResult::Ok);
    std::vector<Outgoing> out;
    d.setOutbox(&out);
    auto bust = [&](std::span<const int> deck) {
        ASSERT_TRUE(d.startHand(deck));
        while (d.phase() == Dealer::Phase::Betting) {
            const Legal l = d.legal();
            if (l.canRaise) ASSERT_TRUE(d.act(d.toActPlayer(), Move::Raise, l.maxRaiseTo));
            else ASSERT_TRUE(d.act(d.toActPlayer(), l.canCheck ? Move::Check : Move::Call));
        }
    };
    // Seat 0 holds kings against aces: he busts and buys in again.
    out.clear();
    bust(firstHandDeck({KK, AA}, kDryBoard));
    EXPECT_EQ(d.seat(0).player, 100);
    EXPECT_EQ(d.seat(0).stack, 1000);
    EXPECT_EQ(bank, 500);
    ASSERT_EQ(out.back().id, wire::SAT_DOWN);
    EXPECT_EQ(out.back().body["chips"], 1000);
    // The button has moved to seat 1: he now gets the second two cards.
    out.clear();
    const std::vector<int> deck = [] {
        std::vector<int> v{AA[0], AA[1], KK[0], KK[1]};
        v.insert(v.end(), kDryBoard.begin(), kDryBoard.end());
        return v;
    }();
    bust(deck);
    EXPECT_EQ(d.seat(0).player, 0) << "not enough left: he stands up";
    EXPECT_EQ(bank, 500);
    EXPECT_EQ(out.back().id, wire::STANDED_UP);
}
