#pragma once
// Reading the table server's encodings at the boundary: seats, cards, periods
// and blinds. Anything the client could not hold safely (a card code outside
// 0..51 or repeated, a seat outside the room, a table that is not of 3, 5, 6
// or 9 seats) reads as no value, and the caller drops the row or message.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/info/CardInfo.h"
#include "engine/base/Value.h"

namespace RoomWire {

// Tables have 3, 5, 6 or 9 seats.
bool validSeatCount(int seats);

// The client seat (1..seats) of a wire seat (0..seats-1), a number or decimal
// text; no value when absent or outside the table.
std::optional<int> clientSeat(const engine::Value& wireSeat, int seats);
// A blind or dealer seat: as clientSeat, but a wire -1 (or an absent field)
// means "none" and gives client seat 0.
std::optional<int> markerSeat(const engine::Value& wireSeat, int seats);
// The wire seat of a client seat.
constexpr int wireSeat(int clientSeat) { return clientSeat - 1; }

// At most five board cards and two hole cards a seat.
inline constexpr size_t MAX_BOARD_CARDS = 5;
inline constexpr size_t MAX_HOLE_CARDS = 2;

// Card records of a list of codes (numbers or decimal texts), in order. An
// absent field or a non-list reads as no cards; a code that is not a number,
// lies outside 0..51 or repeats within the list, or more than `maxCards`
// codes, make the whole list unreadable.
std::optional<std::vector<CardInfo>> cards(const engine::Value& list, size_t maxCards);

// The list of a field, or an empty list when the field is absent or not a list.
const engine::Value& listOf(const engine::Value& obj, std::string_view key);

// The sit-and-go final ranking: player ids in finishing order, at most one a
// seat of the largest table. An entry that is no player id (not a whole number
// above 0) keeps its place as 0; a reply that is not a record, or without a
// list, ranks no one.
inline constexpr size_t MAX_RANKED = 9;
struct SitngoResult {
    std::vector<int64_t> players;
};
SitngoResult sitngoResult(const engine::Value& reply);

// The spin-and-go prize of a reply (`reward_chips`, a number or decimal text),
// never below 0; no value when absent or not a whole number.
std::optional<int64_t> spinAndGoPrize(const engine::Value& reply);

// The table's small blind for a blind level: the room's small blind times
// `blind_times` (a whole number of chips).
int64_t blindFor(int64_t roomSmallBlind, double blindTimes);

}  // namespace RoomWire
