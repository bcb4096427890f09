// Checks the evaluator against a deliberately naive classifier over a large,
// fixed sample of random hands.
#include "app/poker/PokerCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

using namespace CardTypes;

namespace {

// Score of five cards: the type, then the ranks that break ties, compared in
// order (unused entries -1). Written the textbook way: sort, count, look.
using Score = std::array<int, 6>;

Score scoreFive(const std::array<int, 5>& cards) {
    std::array<int, 5> ranks{};
    std::array<int, 5> suits{};
    for (int i = 0; i < 5; ++i) {
        ranks[i] = cards[i] % 13;
        suits[i] = cards[i] / 13;
    }
    std::sort(ranks.begin(), ranks.end(), std::greater<>());
    const bool flush = std::all_of(suits.begin(), suits.end(), [&](int s) { return s == suits[0]; });
    bool distinct = std::adjacent_find(ranks.begin(), ranks.end()) == ranks.end();
    int straightTop = -1;
    if (distinct && ranks[0] - ranks[4] == 4) straightTop = ranks[0];
    if (distinct && ranks[0] == 12 && ranks[1] == 3 && ranks[4] == 0) straightTop = 3;  // A-2-3-4-5

    // Groups by (count, rank), largest count then highest rank first.
    std::vector<std::pair<int, int>> groups;
    for (int r = 12; r >= 0; --r) {
        const int n = static_cast<int>(std::count(ranks.begin(), ranks.end(), r));
        if (n) groups.push_back({n, r});
    }
    std::stable_sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<int> tail;
    for (auto& g : groups) tail.push_back(g.second);

    auto with = [&](int type, const std::vector<int>& rest) {
        Score out;
        out.fill(-1);
        out[0] = type;
        std::copy(rest.begin(), rest.end(), out.begin() + 1);
        return out;
    };
    if (flush && straightTop == 12) return with(ROYAL_FLUSH, {});
    if (flush && straightTop >= 0) return with(STRAIGHT_FLUSH, {straightTop});
    if (groups[0].first == 4) return with(FOUR_OF_A_KIND, tail);
    if (groups[0].first == 3 && groups[1].first == 2) return with(FULL_HOUSE, tail);
    if (flush) return with(FLUSH, tail);
    if (straightTop >= 0) return with(STRAIGHT, {straightTop});
    if (groups[0].first == 3) return with(THREE_OF_A_KIND, tail);
    if (groups[0].first == 2 && groups[1].first == 2) return with(TWO_PAIRS, tail);
    if (groups[0].first == 2) return with(ONE_PAIR, tail);
    return with(HIGH_CARD, tail);
}

// Best score over every five of the given cards.
Score bestScore(const std::vector<int>& cards) {
    const int n = static_cast<int>(cards.size());
    Score best;
    best.fill(-1);
    std::vector<int> pick(static_cast<std::size_t>(n), 0);
    std::fill(pick.end() - 5, pick.end(), 1);
    do {
        std::array<int, 5> five{};
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (pick[static_cast<std::size_t>(i)])
                five[static_cast<std::size_t>(k++)] = cards[static_cast<std::size_t>(i)];
        best = std::max(best, scoreFive(five));
    } while (std::next_permutation(pick.begin(), pick.end()));
    return best;
}

std::vector<int> dealHand(std::mt19937& rng, int n) {
    std::array<int, 52> deck{};
    std::iota(deck.begin(), deck.end(), 0);
    for (int i = 0; i < n; ++i) {
        // Plain modulo rather than a distribution: the same sample everywhere.
        const int j = i + static_cast<int>(rng() % static_cast<unsigned>(52 - i));
        std::swap(deck[static_cast<std::size_t>(i)], deck[static_cast<std::size_t>(j)]);
    }
    return {deck.begin(), deck.begin() + n};
}

// Everything a caller may rely on for one evaluated hand of five or more cards.
void checkHand(const std::vector<int>& cards, const PokerCalculator& pc, const Score& best) {
    const int n = static_cast<int>(cards.size());
    const auto& result = pc.getResult();
    const auto& vis = pc.getVisitor();

    ASSERT_EQ(pc.getType(), best[0]) << ::testing::PrintToString(cards);

    std::set<int> used;
    std::array<int, 5> five{};
    for (int p = 0; p < 5; ++p) {
        const int pos = result[static_cast<std::size_t>(p)];
        ASSERT_GE(pos, 1);
        ASSERT_LE(pos, n);
        ASSERT_TRUE(used.insert(pos).second) << "position used twice";
        ASSERT_EQ(vis[static_cast<std::size_t>(pos - 1)], p + 1);
        five[static_cast<std::size_t>(p)] = cards[static_cast<std::size_t>(pos - 1)];
    }
    for (int i = 0; i < 7; ++i)
        if (!used.count(i + 1)) {
            ASSERT_EQ(vis[static_cast<std::size_t>(i)], 0);
        }

    // The five shown cards are a best hand, not just one of the right type.
    ASSERT_EQ(scoreFive(five), best);

    // A used hole card never has a free board card of its rank beside it,
    // except where the suit makes the hand.
    const int type = pc.getType();
    if (type == FLUSH || type == STRAIGHT_FLUSH || type == ROYAL_FLUSH) return;
    for (int j = 0; j < 2; ++j) {
        if (!vis[static_cast<std::size_t>(j)]) continue;
        for (int i = 2; i < n; ++i)
            if (!vis[static_cast<std::size_t>(i)]) {
                ASSERT_NE(cards[static_cast<std::size_t>(i)] % 13, cards[static_cast<std::size_t>(j)] % 13);
            }
    }
}

TEST(PokerCalculatorSample, SevenCardTypesMatchNaiveClassifier) {
    constexpr int HANDS = 300000;
    std::mt19937 rng(20261227u);
    std::array<int, HAND_TYPE_COUNT> counts{};
    for (int h = 0; h < HANDS; ++h) {
        const auto cards = dealHand(rng, 7);
        const PokerCalculator pc(cards);
        const Score best = bestScore(cards);
        checkHand(cards, pc, best);
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "hand number " << h;
            return;
        }
        ++counts[static_cast<std::size_t>(pc.getType())];
    }

    // Shares of all 133,784,560 seven-card hands; a wrong scan order or a
    // missed ace-low run would shift these far beyond sampling noise.
    constexpr std::array<double, HAND_TYPE_COUNT> share = {
        23294460.0 / 133784560, 58627800.0 / 133784560, 31433400.0 / 133784560, 6461620.0 / 133784560,
        6180020.0 / 133784560,  4047644.0 / 133784560,  3473184.0 / 133784560,  224848.0 / 133784560,
        37260.0 / 133784560,    4324.0 / 133784560};
    for (int t = 0; t < HAND_TYPE_COUNT; ++t) {
        const double expected = share[static_cast<std::size_t>(t)] * HANDS;
        const double sigma = std::sqrt(expected);
        EXPECT_NEAR(counts[static_cast<std::size_t>(t)], expected, 5 * sigma + 2) << "hand type " << t;
    }
    EXPECT_GT(counts[STRAIGHT_FLUSH], 0);
    EXPECT_GT(counts[ROYAL_FLUSH], 0);
}

TEST(PokerCalculatorSample, FiveAndSixCardsMatchNaiveClassifier) {
    std::mt19937 rng(1513u);
    for (int n : {5, 6}) {
        for (int h = 0; h < 50000; ++h) {
            const auto cards = dealHand(rng, n);
            const PokerCalculator pc(cards);
            checkHand(cards, pc, bestScore(cards));
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << n << " cards, hand number " << h;
                return;
            }
        }
    }
}

// Straight flushes and royal flushes are rare in a random sample: deal them
// on purpose, with random other cards and a random order.
TEST(PokerCalculatorSample, DealtStraightFlushesMatchNaiveClassifier) {
    std::mt19937 rng(77u);
    for (int h = 0; h < 20000; ++h) {
        const int suit = static_cast<int>(rng() % 4);
        const int low = static_cast<int>(rng() % 10) - 1;  // -1: the ace plays low
        std::vector<int> cards;
        for (int k = 0; k < 5; ++k) {
            const int r = low + k < 0 ? 12 : low + k;
            cards.push_back(suit * 13 + r);
        }
        while (cards.size() < 7) {
            const int c = static_cast<int>(rng() % 52);
            if (std::find(cards.begin(), cards.end(), c) == cards.end()) cards.push_back(c);
        }
        for (std::size_t i = cards.size() - 1; i > 0; --i) std::swap(cards[i], cards[rng() % (i + 1)]);
        const PokerCalculator pc(cards);
        checkHand(cards, pc, bestScore(cards));
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "hand number " << h;
            return;
        }
        EXPECT_GE(pc.getType(), STRAIGHT_FLUSH);
    }
}

}  // namespace
