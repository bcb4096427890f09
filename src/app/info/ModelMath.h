#pragma once
// Floored division and modulo, as the game's arithmetic has them (the result
// of a modulo takes the sign of the divisor).
#include <cstdint>

constexpr int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

constexpr int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }
