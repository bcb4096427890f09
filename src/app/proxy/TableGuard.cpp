#include "app/proxy/TableGuard.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"

using engine::Value;
namespace val = engine::val;

namespace tableguard {

namespace {

// A present numeric value must be whole and within [low, MAX_AMOUNT]; values that
// are no number at all read as absent elsewhere and are left to the handlers.
bool amountOk(const Value& v, double low) {
    auto d = val::num(v);
    if (!d) return true;
    return *d == std::trunc(*d) && *d >= low && *d <= static_cast<double>(MAX_AMOUNT);
}

bool fieldOk(const Value& obj, std::string_view key, double low = 0) {
    const Value* f = val::field(obj, key);
    if (!f) return true;
    if (f->is_array()) {
        for (const auto& e : *f)
            if (!amountOk(e, low)) return false;
        return true;
    }
    return amountOk(*f, low);
}

// Round bets: a number (actions) or rows of {seat, chips}.
bool roundBetsOk(const Value& d) {
    const Value* f = val::field(d, "seat_chips");
    if (!f) return true;
    if (!f->is_array()) return amountOk(*f, 0);
    for (const auto& row : *f)
        if (!fieldOk(row, "chips")) return false;
    return true;
}

constexpr std::string_view kAmounts[] = {
    "chips",           "bet_pools",    "small_blind",  "most_raise_amount", "give_chips",
    "to_player_chips", "player_chips", "reward_chips", "host_fee",          "gold"};

// The start of a message for a log line: a hostile one can be very long.
std::string brief(const Value& d) {
    std::string text = d.dump(-1, ' ', false, Value::error_handler_t::replace);
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return text;
}

}  // namespace

bool amountsOk(std::string_view handler, const Value& d) {
    bool ok = roundBetsOk(d);
    for (auto key : kAmounts) ok = ok && fieldOk(d, key);
    if (const Value* players = val::field(d, "players"); ok && players && players->is_array()) {
        for (const auto& row : *players) {
            // Winnings per pot may be negative (a loss), never beyond the range.
            ok = fieldOk(row, "chips") && fieldOk(row, "settle_chips", -static_cast<double>(MAX_AMOUNT));
            if (!ok) break;
        }
    }
    if (!ok) engine::log(handler, ": dropped, an amount is not a whole number from 0 to 2^53: ", brief(d));
    return ok;
}

bool sumsOk(std::string_view handler, const Value& d, int seats, int64_t roomSmallBlind) {
    const size_t cap = seats > 0 ? size_t(seats) : 0;
    for (const auto& row : rows(handler, d, "players", cap)) {
        int64_t won = 0;
        for (const auto& v : rows(handler, row, "settle_chips", cap)) {
            int64_t amount = val::integer(v).value_or(0);
            if (amount > 0) won += amount;  // each at most 2^53: no overflow over a few pots
        }
        if (!inRange(won)) {
            engine::log(handler, ": dropped, a seat's winnings exceed 2^53: ", brief(row));
            return false;
        }
    }
    int64_t small = roomSmallBlind;
    if (auto s = val::integer(d, "small_blind")) small = *s;
    if (!inRange(small) || !inRange(small * 2)) {
        engine::log(handler, ": dropped, the big blind would exceed 2^53");
        return false;
    }
    if (auto times = val::num(d, "blind_times")) {
        double level = static_cast<double>(small) * *times;
        if (!(level >= 0 && level * 2 <= static_cast<double>(MAX_AMOUNT))) {
            engine::log(handler, ": dropped, blind level ", *times, " gives blinds beyond 2^53");
            return false;
        }
    }
    return true;
}

std::span<const Value> rows(std::string_view handler, const Value& d, std::string_view key, size_t cap) {
    const Value* f = val::field(d, key);
    if (!f || !f->is_array()) return {};
    const auto& list = f->get_ref<const Value::array_t&>();
    if (list.size() <= cap) return {list.data(), list.size()};
    engine::log(handler, ": ", key, " has ", list.size(), " entries, the table holds ", cap, "; the rest is cut");
    return {list.data(), cap};
}

}  // namespace tableguard
