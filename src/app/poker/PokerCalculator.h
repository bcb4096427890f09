#pragma once
// Best five-card Texas Hold'em hand among up to seven cards: the two hole cards
// first, then the board cards in the order dealt. Built, evaluated at once,
// read and dropped; fixed-size storage only, so it is cheap to make per call.
//
// Positions are 1-based input positions (1 and 2 the hole cards); 0 marks an
// empty place. Input the evaluator cannot take (a code outside 0..51, a code
// given twice, more than seven codes) gives type -1 with an empty result.

#include "app/poker/CardTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

class PokerCalculator {
public:
    static constexpr int MAX_CARDS = 7;
    static constexpr int HAND_SIZE = 5;
    using Result = std::array<int, HAND_SIZE>;
    using Visitor = std::array<int, MAX_CARDS>;

    explicit PokerCalculator(std::span<const int> codes);
    PokerCalculator(std::initializer_list<int> codes);

    // Hand type HIGH_CARD..ROYAL_FLUSH of CardTypes, or -1.
    int getType() const { return _type; }
    // The two-hole-card hint decides the type itself (the evaluator says -1).
    void setType(int type) { _type = type; }
    // The five input positions of the hand: the cards that make the type
    // first (cardTypeLen of them), then the kickers from the highest down.
    const Result& getResult() const { return _result; }
    // Per input position: its place 1..5 in the result, 0 when not used.
    const Visitor& getVisitor() const { return _vis; }
    // The input codes as given; empty when more than seven were given.
    std::span<const int> getCardValueArr() const { return {_cardValueArr.data(), _count}; }

private:
    void getCardResult();

    std::array<int, MAX_CARDS> _cardValueArr{};
    std::size_t _count = 0;
    // [suit - 1][cardNum - 1]: input position of that card, 0 when absent.
    std::array<std::array<std::uint8_t, CardTypes::NUMBER_PER_SUIT>, CardTypes::NUMBER_OF_SUIT> _map{};
    int _type = CardTypes::NO_HAND;
    Result _result{};
    Visitor _vis{};
};
