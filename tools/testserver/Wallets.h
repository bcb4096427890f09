#pragma once
// Each player's gold, chips and items as the test server keeps them across
// requests, by token: a purchase takes its price, a prize pays, an item bought
// is counted and a use is spent, so the player record and the backpack the
// server answers afterwards show them. The scenario's own replies stay the
// base: the wallet keeps what moved since, and writes base + moved into the
// "player" reply (after the live tables have written their chips) and the
// rows of the own "player/items" reply.
//
// Routes use the small API (take, pay, addItem, useItem, setEquipped); the
// shop routes are wired in amend(). Scenario section "wallet" (all optional):
//   "prices": { "<item_id>": price of one unit, in the currency the request
//               names (buy_type 1 chips, 2 gold) }; an item without a price is free
//   "packs":  { "<item_id>": n }  a reward pack: once bought, bit n-1 of the
//               player's "canbuyspree" stays cleared
// Without the section the wallet still counts, but takes no price.
// Thread-safe: the HTTP threads call in.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace testserver {

class Wallets {
public:
    enum class Currency { Chips, Gold };

    explicit Wallets(const engine::Value& section = engine::Value::object());

    // The balance as the server last answered it plus what moved since; none
    // before the first "player" reply of the token.
    std::optional<int64_t> balance(const std::string& token, Currency c) const;
    // Takes `amount`; false, and nothing taken, when the balance is known and short.
    bool take(const std::string& token, Currency c, int64_t amount);
    // Pays `amount` (a prize, a refund).
    void pay(const std::string& token, Currency c, int64_t amount);
    // Counts `count` more of an item in the player's backpack.
    void addItem(const std::string& token, int64_t itemId, int64_t count);
    // Spends `count` uses of the backpack record at `pos`.
    void useItem(const std::string& token, int64_t pos, int64_t count = 1);
    void setEquipped(const std::string& token, int64_t pos, bool on);
    // The price of one unit of `itemId`, 0 when the scenario names none.
    int64_t price(int64_t itemId) const;

    // Corrects the scenario's reply of `route` (status 200 only): decides a
    // purchase or gift by the balance, counts uses and worn gifts, and writes
    // the balances and items into the player record and the backpack.
    void amend(const std::string& route, const engine::Value& form, engine::Value& reply);

private:
    struct Wallet {
        std::optional<int64_t> baseGold, baseChips;  // as the scenario last answered
        int64_t gold = 0, chips = 0;                 // moved since
        int64_t playerId = 0;
        std::map<int64_t, int64_t> bought;  // item id -> count
        std::map<int64_t, int64_t> used;    // record pos -> uses spent
        std::map<int64_t, bool> equipped;   // record pos -> worn
        int64_t packsBought = 0;            // bits of "canbuyspree" cleared
    };
    void amendPurchase(const engine::Value& form, engine::Value& reply, bool forSelf);
    void amendPlayer(Wallet& w, engine::Value& reply);
    void amendItems(const Wallet& w, engine::Value& reply) const;

    mutable std::mutex mu_;
    std::map<std::string, Wallet> wallets_;
    std::map<int64_t, int64_t> prices_;
    std::map<int64_t, int> packs_;
};

}  // namespace testserver
