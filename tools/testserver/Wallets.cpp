/*
 * Rewrites the scenario's replies so that spending and winnings carry over from one request to the
 * next. Calls such as take() and pay() only change per-token deltas; amendPlayer() captures the
 * base balances from a "player" reply, and amendItems() overlays the item counts on a backpack
 * reply. Until a token's first "player" reply its balance is unknown, and purchases are not
 * refused for lack of funds. One mutex guards the wallets, while the prices and packs are filled
 * in the constructor and only read afterwards.
 */
#include "Wallets.h"

#include <algorithm>
#include <limits>

namespace testserver {

using engine::Value;
namespace val = engine::val;

namespace {

std::string tokenOf(const Value& form) { return val::textOr(form, "token"); }

// A product that cannot overflow: a huge quantity costs more than anyone has.
int64_t times(int64_t unit, int64_t n) {
    // A free item (price 0) yields 0 here, which take() accepts without touching the wallet.
    if (unit <= 0 || n <= 0) return 0;
    // Dividing first keeps the check itself from overflowing; a product that would not fit becomes
    // the largest int64.
    if (n > std::numeric_limits<int64_t>::max() / unit) return std::numeric_limits<int64_t>::max();
    return unit * n;
}

}  // namespace

Wallets::Wallets(const Value& section) {
    // Object keys are text, so each is wrapped in a Value to be read as a number; an entry whose
    // key or value is not an integer is skipped.
    if (const Value* p = val::field(section, "prices"); p && p->is_object())
        for (const auto& [k, v] : p->items())
            if (auto id = val::integer(Value(k)); id && val::integer(v)) prices_[*id] = *val::integer(v);
    if (const Value* p = val::field(section, "packs"); p && p->is_object())
        for (const auto& [k, v] : p->items())
            if (auto id = val::integer(Value(k)); id && val::integer(v)) packs_[*id] = int(*val::integer(v));
}

std::optional<int64_t> Wallets::balance(const std::string& token, Currency c) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = wallets_.find(token);
    if (it == wallets_.end()) return std::nullopt;
    const Wallet& w = it->second;
    const auto& base = c == Currency::Gold ? w.baseGold : w.baseChips;
    if (!base) return std::nullopt;
    // With a base of 1000 and a delta of -300 this gives 700. It is not clamped at 0, unlike the
    // figure amendPlayer() writes.
    return *base + (c == Currency::Gold ? w.gold : w.chips);
}

bool Wallets::take(const std::string& token, Currency c, int64_t amount) {
    if (amount <= 0) return true;
    const auto have = balance(token, c);
    // An unknown balance passes, and the charge then shows up in the next "player" reply.
    if (have && *have < amount) return false;
    std::lock_guard<std::mutex> lock(mu_);
    (c == Currency::Gold ? wallets_[token].gold : wallets_[token].chips) -= amount;
    return true;
}

void Wallets::pay(const std::string& token, Currency c, int64_t amount) {
    if (amount <= 0) return;
    std::lock_guard<std::mutex> lock(mu_);
    (c == Currency::Gold ? wallets_[token].gold : wallets_[token].chips) += amount;
}

void Wallets::addItem(const std::string& token, int64_t itemId, int64_t count) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> lock(mu_);
    wallets_[token].bought[itemId] += count;
}

void Wallets::useItem(const std::string& token, int64_t pos, int64_t count) {
    if (count <= 0) return;
    std::lock_guard<std::mutex> lock(mu_);
    wallets_[token].used[pos] += count;
}

void Wallets::setEquipped(const std::string& token, int64_t pos, bool on) {
    std::lock_guard<std::mutex> lock(mu_);
    wallets_[token].equipped[pos] = on;
}

int64_t Wallets::price(int64_t itemId) const {
    auto it = prices_.find(itemId);
    return it == prices_.end() ? 0 : it->second;
}

void Wallets::amend(const std::string& route, const Value& form, Value& reply) {
    if (!reply.is_object()) return;
    const std::string token = tokenOf(form);
    const bool ok = val::truthy(reply, "is_ok");
    if (route == "shop/buy" || route == "shop/give") {
        // Outside the lock: take() locks itself.
        amendPurchase(form, reply, route == "shop/buy");
        return;
    }
    // Held across amendPlayer() and amendItems(), which therefore must not call the locking
    // methods: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mu_);
    Wallet& w = wallets_[token];
    if (route == "item/use" && ok) {
        if (auto pos = val::integer(form, "pos")) w.used[*pos] += std::max<int64_t>(1, val::intOr(form, "count", 1));
    } else if ((route == "player/equip" || route == "player/unequip") && ok) {
        if (auto pos = val::integer(form, "pos")) w.equipped[*pos] = route == "player/equip";
    } else if (route == "player" || route == "player/create") {
        amendPlayer(w, reply);
    } else if (route == "player/items") {
        const auto pid = val::integer(reply, "player_id");
        // A backpack naming another player's id is left alone; with no id in the reply, or none
        // learned yet, it counts as the token's own.
        if (!pid || w.playerId == 0 || *pid == w.playerId) amendItems(w, reply);
    }
}

// A purchase or gift the scenario lets succeed (item_id above 0) costs the
// price times the quantity in the currency asked; a player short of it is
// refused with the negated id, as the real server answers.
void Wallets::amendPurchase(const Value& form, Value& reply, bool forSelf) {
    const int64_t item = val::intOr(reply, "item_id", 0);
    // Zero or negative means the scenario already refused, so nothing is charged.
    if (item <= 0) return;
    const std::string token = tokenOf(form);
    const int64_t num = std::max<int64_t>(1, val::intOr(form, "num", 1));
    const Currency c = val::intOr(form, "buy_type", 2) == 1 ? Currency::Chips : Currency::Gold;
    if (!take(token, c, times(price(item), num))) {
        reply["item_id"] = -item;
        return;
    }
    // A gift is charged to the sender but adds nothing to his backpack.
    if (!forSelf) return;
    std::lock_guard<std::mutex> lock(mu_);
    Wallet& w = wallets_[token];
    // Pack number 3 sets bit 2 (value 4), so a "canbuyspree" of 7 is later answered as 3. Numbers
    // outside 1 to 62 are counted as ordinary items.
    if (auto pack = packs_.find(item); pack != packs_.end() && pack->second >= 1 && pack->second <= 62)
        w.packsBought |= int64_t(1) << (pack->second - 1);
    else w.bought[item] += num;
}

void Wallets::amendPlayer(Wallet& w, Value& reply) {
    if (auto pid = val::integer(reply, "player_id")) w.playerId = *pid;
    if (auto gold = val::integer(reply, "gold")) {
        // The base is stored before the reply is overwritten; storing the adjusted figure would
        // count the delta twice.
        w.baseGold = *gold;
        if (w.gold != 0) reply["gold"] = std::max<int64_t>(0, *gold + w.gold);
    }
    if (auto chips = val::integer(reply, "chips")) {
        w.baseChips = *chips;
        if (w.chips != 0) reply["chips"] = std::max<int64_t>(0, *chips + w.chips);
    }
    if (w.packsBought != 0)
        if (auto spree = val::integer(reply, "canbuyspree")) reply["canbuyspree"] = *spree & ~w.packsBought;
}

// Rows of the scenario's backpack take the uses spent and the gifts worn
// since; an item bought adds to its first row, or comes as a new row.
void Wallets::amendItems(const Wallet& w, Value& reply) const {
    if (!reply.contains("items") || !reply["items"].is_array()) return;
    Value* items = &reply["items"];
    int64_t lastPos = 0;
    // Working on a copy lets matched items be erased, so a second row of the same item gets no
    // addition, while the wallet keeps its counts for the next reply.
    std::map<int64_t, int64_t> bought = w.bought;
    for (auto& row : *items) {
        if (!row.is_object()) continue;
        const int64_t pos = val::intOr(row, "pos", 0);
        lastPos = std::max(lastPos, pos);
        if (auto u = w.used.find(pos); u != w.used.end())
            row["used_count"] = val::intOr(row, "used_count", 0) + u->second;
        if (auto e = w.equipped.find(pos); e != w.equipped.end()) row["is_equip"] = e->second ? 1 : 0;
        if (auto b = bought.find(val::intOr(row, "item_id", 0)); b != bought.end()) {
            row["num"] = val::intOr(row, "num", 0) + b->second;
            bought.erase(b);
        }
    }
    // What remains had no row. New positions follow the highest one seen: after rows at 3 and 7
    // come 8 and 9, and an empty backpack starts at 1.
    for (const auto& [item, count] : bought)
        items->push_back(
            {{"item_id", item}, {"num", count}, {"used_count", 0}, {"pos", ++lastPos}, {"status", 1}, {"is_equip", 0}});
}

}  // namespace testserver
