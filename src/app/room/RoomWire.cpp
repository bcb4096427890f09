/*
 * Turns raw server values into seats, cards, rankings, prizes and blinds. Bad seats and cards come
 * back as no value, so the caller has to test the result, whereas negative ranking entries and
 * prizes are raised to 0.
 */
#include "app/room/RoomWire.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "app/poker/CardTypes.h"

namespace val = engine::val;
using engine::Value;

namespace RoomWire {

bool validSeatCount(int seats) { return seats == 3 || seats == 5 || seats == 6 || seats == 9; }

std::optional<int> clientSeat(const Value& wireSeat, int seats) {
    auto s = val::integer(wireSeat);
    // The range is checked before the cast to int, so a huge number cannot wrap into a valid seat.
    // In a room of 6, wire 5 gives seat 6 and wire 6 gives none.
    if (!s || *s < 0 || *s >= seats) return std::nullopt;
    return static_cast<int>(*s) + 1;
}

std::optional<int> markerSeat(const Value& wireSeat, int seats) {
    if (wireSeat.is_null()) return 0;
    auto s = val::integer(wireSeat);
    if (s && *s == -1) return 0;
    return clientSeat(wireSeat, seats);
}

std::optional<std::vector<CardInfo>> cards(const Value& list, size_t maxCards) {
    std::vector<CardInfo> out;
    if (!list.is_array()) return out;
    if (list.size() > maxCards) return std::nullopt;
    std::bitset<CardTypes::CARD_COUNT> seen;
    for (const auto& v : list) {
        auto code = val::integer(v);
        if (!code || *code < 0 || *code >= CardTypes::CARD_COUNT) return std::nullopt;
        auto c = static_cast<size_t>(*code);
        if (seen.test(c)) return std::nullopt;
        seen.set(c);
        out.emplace_back(static_cast<int>(*code));
    }
    return out;
}

const Value& listOf(const Value& obj, std::string_view key) {
    // Static because a reference to it is returned; a local list would be gone by then.
    static const Value empty = Value::array();
    const Value* f = val::field(obj, key);
    return (f && f->is_array()) ? *f : empty;
}

SitngoResult sitngoResult(const Value& reply) {
    SitngoResult r;
    for (const auto& v : listOf(reply, "players")) {
        // Unusable entries count towards the limit too, as they hold a place.
        if (r.players.size() == MAX_RANKED) break;
        r.players.push_back(std::max<int64_t>(val::integer(v).value_or(0), 0));
    }
    return r;
}

std::optional<int64_t> spinAndGoPrize(const Value& reply) {
    if (!reply.is_object()) return std::nullopt;
    auto chips = val::integer(reply, "reward_chips");
    if (!chips) return std::nullopt;
    return std::max<int64_t>(*chips, 0);
}

int64_t blindFor(int64_t roomSmallBlind, double blindTimes) {
    // Rounds to the nearest chip, halves upwards for positive blinds: 25 times 1.5 is 37.5 and
    // gives 38.
    return static_cast<int64_t>(std::llround(static_cast<double>(roomSmallBlind) * blindTimes));
}

}  // namespace RoomWire
