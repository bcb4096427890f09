#pragma once
// A card: the wire code 0..51 and the client's suit and rank.
#include <cstdint>

#include "app/info/ModelMath.h"

struct CardInfo {
    explicit CardInfo(int code = 0)
        : value(code),
          cardSuit(static_cast<int>(floorDiv(code, 13)) + 1),
          cardNum(static_cast<int>(floorMod(int64_t{code} + 1, 13)) + 1) {}

    int value;     // wire code, for hand evaluation
    int cardSuit;  // 1 spade, 2 heart, 3 club, 4 diamond
    int cardNum;   // 1 ace, 2..10, 11 jack, 12 queen, 13 king
};
