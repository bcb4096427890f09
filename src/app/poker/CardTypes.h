#pragma once
// Card and hand-type constants shared by the hand evaluator, the table code
// and the card views. Pure constants: no engine, no state.
//
// Wire card codes are 0..51: suit = code / 13 + 1 (1 spade, 2 heart, 3 club,
// 4 diamond), code % 13 = rank from 0 (deuce) to 12 (ace). The client's rank
// numbering (`cardNum`) is 1 for the ace and 2..13 for the deuce..king.

#include <array>

namespace CardTypes {

inline constexpr int CARD_SUIT_SPADE = 1;
inline constexpr int CARD_SUIT_HEART = 2;
inline constexpr int CARD_SUIT_CLUB = 3;
inline constexpr int CARD_SUIT_DIAMOND = 4;

inline constexpr int NUMBER_OF_SUIT = 4;
inline constexpr int NUMBER_PER_SUIT = 13;
inline constexpr int CARD_COUNT = NUMBER_OF_SUIT * NUMBER_PER_SUIT;

// Hand types, weakest first; NO_HAND when fewer than five cards make a hand.
inline constexpr int NO_HAND = -1;
inline constexpr int HIGH_CARD = 0;
inline constexpr int ONE_PAIR = 1;
inline constexpr int TWO_PAIRS = 2;
inline constexpr int THREE_OF_A_KIND = 3;
inline constexpr int STRAIGHT = 4;
inline constexpr int FLUSH = 5;
inline constexpr int FULL_HOUSE = 6;
inline constexpr int FOUR_OF_A_KIND = 7;
inline constexpr int STRAIGHT_FLUSH = 8;
inline constexpr int ROYAL_FLUSH = 9;
inline constexpr int HAND_TYPE_COUNT = 10;

// By hand type (HIGH_CARD..ROYAL_FLUSH): how many of the hand's five cards
// make the type; the rest are kickers and are not highlighted.
inline constexpr std::array<int, HAND_TYPE_COUNT> cardTypeLen = {0, 2, 4, 3, 5, 5, 5, 4, 5, 5};

// cardTypeLen for any type value, 0 for NO_HAND or anything out of range.
constexpr int cardTypeLenOf(int type) {
    return (type >= 0 && type < HAND_TYPE_COUNT) ? cardTypeLen[static_cast<std::size_t>(type)] : 0;
}

constexpr bool isCardCode(int code) { return code >= 0 && code < CARD_COUNT; }
// Suit number 1..4 of a valid code.
constexpr int cardSuit(int code) { return code / NUMBER_PER_SUIT + 1; }
// Client rank 1 (ace), 2..13 (deuce..king) of a valid code.
constexpr int cardNum(int code) { return (code + 1) % NUMBER_PER_SUIT + 1; }
// Rank 0 (deuce)..12 (ace) of a valid code: the order hands are compared in.
constexpr int cardRank(int code) { return code % NUMBER_PER_SUIT; }

}  // namespace CardTypes
