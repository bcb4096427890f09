/*
 * Checks PokerCalculator on hands worked out in advance, down to which input position fills each
 * place of the result. Short names such as "10c" are turned into card codes, the calculator
 * evaluates them in its constructor, and the tests compare type, result and visitor. Further
 * groups feed it input it must refuse, set the type from outside for hole cards alone, and check
 * the CardTypes helpers that split a code into suit and rank.
 */
#include "app/poker/PokerCalculator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace CardTypes;

namespace {

// "Ah", "10c", "2d": rank then suit (s spade, h heart, c club, d diamond).
int code(std::string_view card) {
    // The last character is the suit and all before it the rank, which lets "10c" split into "10"
    // and c although it is longer than the rest.
    const std::string_view rank = card.substr(0, card.size() - 1);
    const char suit = card.back();
    static constexpr std::string_view ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    int r = -1;
    for (int i = 0; i < 13; ++i)
        if (ranks[i] == rank) r = i;
    // The position in this string is the suit number, and each suit spans 13 codes. "Ah" is 1 * 13
    // + 12 = 25 and "8d" is 3 * 13 + 6 = 45.
    const std::string_view suitsOrder = "shcd";
    const auto s = suitsOrder.find(suit);
    // ADD_FAILURE and not an ASSERT, because the fatal macros return without a value and cannot be
    // used in a function that returns int.
    if (r < 0 || s == std::string_view::npos) ADD_FAILURE() << "bad card " << card;
    return static_cast<int>(s) * 13 + r;
}

// Keeps the order given, which matters because the expected results name positions in it.
std::vector<int> codes(std::initializer_list<std::string_view> cards) {
    std::vector<int> out;
    for (auto c : cards) out.push_back(code(c));
    return out;
}

// Both go to vectors so that they compare with the plain lists in HandCase, 5 entries for a result
// and 7 for a visitor.
std::vector<int> asVector(const PokerCalculator::Result& r) { return {r.begin(), r.end()}; }
std::vector<int> asVector(const PokerCalculator::Visitor& v) { return {v.begin(), v.end()}; }

// One example: the cards and the three things expected of them. result and visitor describe the
// same choice from two sides, so a change to one needs the matching change in the other.
struct HandCase {
    const char* name;
    // Up to seven codes, the two hole cards first and the board after them. The order is part of
    // the case, since a hole card gives way to a free board card of the same rank where the suit
    // does not matter.
    std::vector<int> input;
    int type;
    // Places in showing order, filled up with 0. Straights and royal flushes run from the lowest
    // card up, with the ace first in A-2-3-4-5; other straight flushes and flushes run from the
    // highest down. Groups come before kickers, and equal ranks go spade, heart, club, diamond,
    // except that a board card standing in for a hole card takes over its place.
    std::vector<int> result;
    // The inverse of result: entry p - 1 holds the place of input position p, or 0 if unused. In
    // TwoPairsKickerFromBoard the result 5, 4, 6, 7, 3 puts position 5 first and position 3 last,
    // so the visitor has 1 at its fifth entry and 5 at its third. The hole seven at position 1
    // stays 0, because the board seven is the kicker.
    std::vector<int> visitor;
};

// GoogleTest finds this overload through the argument type and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class HandCases : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandCases, TypeResultAndVisitor) {
    const HandCase& c = GetParam();
    const PokerCalculator pc(c.input);
    EXPECT_EQ(pc.getType(), c.type);
    EXPECT_EQ(asVector(pc.getResult()), c.result);
    EXPECT_EQ(asVector(pc.getVisitor()), c.visitor);
    // Evaluating must not sort or change the stored cards, since the positions in result refer to
    // the order as given.
    const auto in = pc.getCardValueArr();
    EXPECT_EQ(std::vector<int>(in.begin(), in.end()), c.input) << "input must stay unchanged";
}

// Results and visitors are 1-based input positions (1, 2 the hole cards).
INSTANTIATE_TEST_SUITE_P(
    Examples, HandCases,
    ::testing::Values(
        HandCase{
            "StraightMadeFromBoard", {6, 26, 19, 46, 34, 22, 10}, STRAIGHT, {3, 4, 5, 6, 7}, {0, 0, 1, 2, 3, 4, 5}},
        HandCase{
            "TwoPairsKickerFromBoard", {18, 26, 44, 37, 11, 23, 49}, TWO_PAIRS, {5, 4, 6, 7, 3}, {0, 0, 5, 2, 1, 3, 4}},
        HandCase{"RoyalFlushTenToAce",
                 codes({"Ah", "Kh", "Qh", "Jh", "10h", "2d", "3c"}),
                 ROYAL_FLUSH,
                 {5, 4, 3, 2, 1},
                 {5, 4, 3, 2, 1, 0, 0}},
        HandCase{"StraightFlushFiveDownToAce",
                 codes({"5h", "4h", "3h", "2h", "Ah", "Kd", "Kc"}),
                 STRAIGHT_FLUSH,
                 {1, 2, 3, 4, 5},
                 {1, 2, 3, 4, 5, 0, 0}},
        HandCase{"WheelStraightFlushBeatsSixHighStraight",
                 codes({"5h", "4h", "3h", "2h", "Ah", "6c", "Kd"}),
                 STRAIGHT_FLUSH,
                 {1, 2, 3, 4, 5},
                 {1, 2, 3, 4, 5, 0, 0}},
        HandCase{"HighestStraightFlushRunInSuit",
                 codes({"2h", "3h", "4h", "5h", "6h", "7h", "Ah"}),
                 STRAIGHT_FLUSH,
                 {6, 5, 4, 3, 2},
                 {0, 5, 4, 3, 2, 1, 0}},
        HandCase{"StraightFlushKeepsHoleCards",
                 codes({"9h", "8h", "7h", "6h", "5h", "9c", "8c"}),
                 STRAIGHT_FLUSH,
                 {1, 2, 3, 4, 5},
                 {1, 2, 3, 4, 5, 0, 0}},
        HandCase{"WheelStraight",
                 codes({"Ah", "2c", "3d", "4s", "5h", "Kc", "Qd"}),
                 STRAIGHT,
                 {1, 2, 3, 4, 5},
                 {1, 2, 3, 4, 5, 0, 0}},
        HandCase{"BroadwayStraightLowestFirst",
                 codes({"Ac", "Kd", "Qs", "Jh", "10c", "2s", "3s"}),
                 STRAIGHT,
                 {5, 4, 3, 2, 1},
                 {5, 4, 3, 2, 1, 0, 0}},
        HandCase{"BothHoleCardsGiveWayToBoard",
                 codes({"8s", "9s", "8h", "9h", "10c", "Jd", "Qc"}),
                 STRAIGHT,
                 {3, 4, 5, 6, 7},
                 {0, 0, 1, 2, 3, 4, 5}},
        HandCase{"FlushBeatsWheel",
                 codes({"Ah", "5h", "Kh", "9h", "2h", "3c", "4d"}),
                 FLUSH,
                 {1, 3, 4, 2, 5},
                 {1, 4, 2, 3, 5, 0, 0}},
        HandCase{"FlushKeepsHoleCards",
                 codes({"Ah", "5h", "Kh", "9h", "2h", "5c", "Ad"}),
                 FLUSH,
                 {1, 3, 4, 2, 5},
                 {1, 4, 2, 3, 5, 0, 0}},
        HandCase{"FourOfAKindSuitOrder",
                 codes({"9c", "9d", "9h", "9s", "Ac", "2d", "3d"}),
                 FOUR_OF_A_KIND,
                 {4, 3, 1, 2, 5},
                 {3, 4, 2, 1, 5, 0, 0}},
        HandCase{"FourOfAKindKickerFromBoard",
                 codes({"Ac", "9d", "9h", "9s", "9c", "Ad", "3d"}),
                 FOUR_OF_A_KIND,
                 {4, 3, 5, 2, 6},
                 {0, 4, 2, 1, 3, 5, 0}},
        HandCase{"FullHouseHigherTripsFirst",
                 codes({"Kc", "Kd", "Ks", "5h", "5c", "5d", "2s"}),
                 FULL_HOUSE,
                 {3, 1, 2, 4, 5},
                 {2, 3, 1, 4, 5, 0, 0}},
        HandCase{"FullHousePairBySuitOrder",
                 codes({"Qc", "8d", "Qh", "Qs", "8s", "8c", "2d"}),
                 FULL_HOUSE,
                 {4, 3, 1, 5, 6},
                 {3, 0, 2, 1, 4, 5, 0}},
        HandCase{"FullHousePairCardFromBoard",
                 codes({"Qc", "8s", "Qh", "Qs", "8c", "8d", "2d"}),
                 FULL_HOUSE,
                 {4, 3, 1, 6, 5},
                 {3, 0, 2, 1, 5, 4, 0}},
        HandCase{"BoardCardTakenOnlyOnce",
                 codes({"8s", "8h", "Qs", "Qh", "Qc", "8d", "2c"}),
                 FULL_HOUSE,
                 {3, 4, 5, 6, 2},
                 {0, 5, 1, 2, 3, 4, 0}},
        HandCase{"ThreeOfAKindWithKickers",
                 codes({"Jh", "3c", "Js", "Jd", "9s", "4h", "2c"}),
                 THREE_OF_A_KIND,
                 {3, 1, 4, 5, 6},
                 {2, 0, 1, 3, 4, 5, 0}},
        HandCase{"TwoPairsAceKicker",
                 codes({"Ah", "3c", "Kd", "Kh", "7s", "7c", "2d"}),
                 TWO_PAIRS,
                 {4, 3, 5, 6, 1},
                 {5, 0, 2, 1, 3, 4, 0}},
        HandCase{"TwoPairsSevenFromBoard",
                 codes({"7h", "2c", "7d", "Kc", "Ks", "Qh", "Qd"}),
                 TWO_PAIRS,
                 {5, 4, 6, 7, 3},
                 {0, 0, 5, 2, 1, 3, 4}},
        HandCase{"OnePairKeepsHoleKing",
                 codes({"Kh", "2c", "Ks", "Qd", "9c", "8h", "4s"}),
                 ONE_PAIR,
                 {3, 1, 4, 5, 6},
                 {2, 0, 1, 3, 4, 5, 0}},
        HandCase{"HighCardAceHigh",
                 codes({"As", "2h", "4c", "5d", "9s", "Jh", "7c"}),
                 HIGH_CARD,
                 {1, 6, 5, 7, 4},
                 {1, 0, 0, 5, 3, 2, 4}},
        HandCase{"NoStraightAroundTheAce",
                 codes({"Qs", "Kh", "Ad", "2c", "3h", "7s", "9d"}),
                 HIGH_CARD,
                 {3, 2, 1, 7, 6},
                 {3, 2, 1, 0, 0, 5, 4}},
        HandCase{
            "FiveCardsOnly", codes({"Kh", "2c", "Ks", "Qd", "9c"}), ONE_PAIR, {3, 1, 4, 5, 2}, {2, 5, 1, 3, 4, 0, 0}},
        HandCase{"TwoCardsPairInSuitOrder", {6, 45}, NO_HAND, {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},
        HandCase{
            "TwoCardsPairGivenOutOfSuitOrder", codes({"8d", "8s"}), NO_HAND, {2, 1, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0}},
        HandCase{"TwoCardsHigherFirst", codes({"Ks", "9h"}), NO_HAND, {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}},
        HandCase{"TwoCardsLowerGivenFirst", codes({"9h", "Ks"}), NO_HAND, {2, 1, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0}},
        HandCase{"TwoCardsAceIsHigh", codes({"2s", "Ah"}), NO_HAND, {2, 1, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0}},
        HandCase{"ThreeCardsNoHand", codes({"4c", "Ah", "4d"}), NO_HAND, {2, 1, 3, 0, 0}, {2, 1, 3, 0, 0, 0, 0}},
        HandCase{"FourCardsNoHand", codes({"Ks", "Kh", "Kc", "Kd"}), NO_HAND, {1, 2, 3, 4, 0}, {1, 2, 3, 4, 0, 0, 0}},
        HandCase{"OneCard", codes({"Ah"}), NO_HAND, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
        HandCase{"NoCards", {}, NO_HAND, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

// Input the evaluator cannot take is refused without touching any position.
class RefusedInput : public ::testing::TestWithParam<std::vector<int>> {};

// A refused input raises nothing; it shows only in these values. NO_HAND alone does not mean
// refusal, since one to four good cards also give it, but with their positions filled in.
TEST_P(RefusedInput, TypeMinusOneAndEmptyResult) {
    const PokerCalculator pc(GetParam());
    EXPECT_EQ(pc.getType(), NO_HAND);
    EXPECT_EQ(asVector(pc.getResult()), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(asVector(pc.getVisitor()), (std::vector<int>(7, 0)));
}

// Three reasons for refusal: a code outside 0 to 51, the same card twice, and more than seven
// cards. The -13 case matters because its remainder by 13 is 0, so a check on the rank alone would
// let it pass as a deuce.
INSTANTIATE_TEST_SUITE_P(BadCodes, RefusedInput,
                         ::testing::Values(std::vector<int>{52, 1}, std::vector<int>{-1, 12},
                                           std::vector<int>{0, 1, 2, 3, 4, 5, 1000},
                                           std::vector<int>{0, 1, 2, 3, -13, 5, 6}, std::vector<int>{5, 5},
                                           std::vector<int>{8, 9, 10, 11, 12, 0, 8},
                                           std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7},
                                           std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));

TEST(PokerCalculator, RefusedInputKeepsCodesThatFit) {
    // Bad for two reasons, 60 is out of range and 3 appears twice, yet three cards fit the storage
    // and are handed back as given.
    const std::vector<int> bad{3, 60, 3};
    const PokerCalculator pc(bad);
    const auto in = pc.getCardValueArr();
    EXPECT_EQ(std::vector<int>(in.begin(), in.end()), bad);
    // Eight cards do not fit, so none are kept, rather than the first seven.
    EXPECT_TRUE(PokerCalculator({0, 1, 2, 3, 4, 5, 6, 7}).getCardValueArr().empty());
}

// Two cards are too few to be typed by the calculator, so a caller that knows better sets the type
// itself. The positions found in the constructor stay as they were.
TEST(PokerCalculator, HintSetsTypeForHoleCardsAlone) {
    PokerCalculator pair({code("8s"), code("8d")});
    ASSERT_EQ(pair.getType(), NO_HAND);
    pair.setType(ONE_PAIR);
    EXPECT_EQ(pair.getType(), ONE_PAIR);
    // The pair covers both hole cards, so the first two places of the result are the ones that
    // make the hand.
    EXPECT_EQ(cardTypeLenOf(pair.getType()), 2);
    EXPECT_EQ(pair.getResult()[0], 1);
    EXPECT_EQ(pair.getResult()[1], 2);

    PokerCalculator high({code("Ks"), code("9h")});
    high.setType(HIGH_CARD);
    EXPECT_EQ(high.getType(), HIGH_CARD);
    // A high card has no group of cards that makes the hand, hence length 0 although a type is
    // set.
    EXPECT_EQ(cardTypeLenOf(high.getType()), 0);
}

TEST(CardTypes, CardTypeLenByHandType) {
    // Indexed by hand type from high card to royal flush, counting only the cards that make the
    // hand and not the kickers. Four of a kind therefore gives 4 and two pairs 4, while a full
    // house uses all 5.
    EXPECT_EQ(cardTypeLen, (std::array<int, 10>{0, 2, 4, 3, 5, 5, 5, 4, 5, 5}));
    EXPECT_EQ(cardTypeLenOf(FOUR_OF_A_KIND), 4);
    EXPECT_EQ(cardTypeLenOf(TWO_PAIRS), 4);
    EXPECT_EQ(cardTypeLenOf(THREE_OF_A_KIND), 3);
    EXPECT_EQ(cardTypeLenOf(NO_HAND), 0);
    // 10 is one past the end of the table. The function answers 0 for it, as for NO_HAND, where
    // indexing the array directly would read outside it.
    EXPECT_EQ(cardTypeLenOf(10), 0);
}

TEST(CardTypes, CodeConversions) {
    // 0 the deuce of spades, 12 its ace, 13 the deuce of hearts, 51 the ace of diamonds.
    EXPECT_EQ(cardSuit(0), CARD_SUIT_SPADE);
    // 13 and 26 are the first codes of their suits, so an error of one at the border between suits
    // shows up here.
    EXPECT_EQ(cardSuit(13), CARD_SUIT_HEART);
    EXPECT_EQ(cardSuit(26), CARD_SUIT_CLUB);
    EXPECT_EQ(cardSuit(51), CARD_SUIT_DIAMOND);
    // cardNum is the number on the card: deuce 2, king 13, ace 1. It does not order cards by
    // strength; cardRank does, with the ace on top at 12.
    EXPECT_EQ(cardNum(0), 2);
    EXPECT_EQ(cardNum(11), 13);
    EXPECT_EQ(cardNum(12), 1);
    EXPECT_EQ(cardNum(51), 1);
    EXPECT_EQ(cardRank(51), 12);
    // 52 and -1 lie just outside the valid range on either side.
    EXPECT_FALSE(isCardCode(52));
    EXPECT_FALSE(isCardCode(-1));
}

}  // namespace
