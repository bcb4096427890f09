#pragma once
// Checks of table messages (and balance pushes) before any of their amounts or
// lists reach the model.
// Amounts are whole chip counts the API sends as JSON numbers, so at most 2^53;
// stacks, bets, pots and blinds are never negative. Lists longer than the table
// can hold (a row per seat, a pot per seat) are cut.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/Value.h"

namespace tableguard {

inline constexpr int64_t MAX_AMOUNT = int64_t(1) << 53;

// True when every amount of the message (top level, its seat rows and their
// round bets and winnings) is a whole number within range; otherwise logged.
bool amountsOk(std::string_view handler, const engine::Value& d);

// The sums and products the handlers form from the message stay within range:
// a seat's winnings over the pots (the first `seats` of them), the big blind
// (twice the small one) and the blind level's small blind (from the message's
// `small_blind`, else `roomSmallBlind`, times `blind_times`).
bool sumsOk(std::string_view handler, const engine::Value& d, int seats, int64_t roomSmallBlind);

// A sum or product of amounts stays within range.
inline bool inRange(int64_t v) { return v >= 0 && v <= MAX_AMOUNT; }

// The first `cap` entries of the list `key` (none when absent or not a list);
// a longer list is cut with a log line.
std::span<const engine::Value> rows(std::string_view handler, const engine::Value& d, std::string_view key, size_t cap);

}  // namespace tableguard
