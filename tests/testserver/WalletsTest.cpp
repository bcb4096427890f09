// The test server keeps each player's gold, chips and items across requests:
// a purchase takes its price, a short balance is refused, and the player
// record and the backpack answered afterwards show what moved.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "TestServer.h"
#include "Wallets.h"

namespace {

using engine::Value;
using testserver::TestServer;
using testserver::Wallets;

Value scenario() {
    return Value::parse(R"({
      "wallet": {"prices": {"2004": 50, "6001": 3000, "7001": 100}, "packs": {"7001": 2}},
      "http": {
        "player": {"reply": {"player_id": 7, "gold": 100, "chips": 10000, "canbuyspree": 7}},
        "player/items": {"reply": {"player_id": 7, "items": [
            {"item_id": 2004, "num": 1, "used_count": 0, "pos": 3, "status": 1, "is_equip": 0},
            "not a row"]}},
        "shop/buy": {"reply": {"item_id": "${form.item_id+0}"},
                     "by": "item_id", "cases": {"1003": {"reply": {"item_id": -1003}}}},
        "shop/give": {"reply": {"item_id": "${form.item_id+0}"}},
        "item/use": {"reply": {"is_ok": true}},
        "player/equip": {"reply": {"is_ok": true}}
      }
    })");
}

class WalletRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<TestServer>(scenario());
        ASSERT_TRUE(server_->start());
    }
    Value post(const std::string& route, httplib::Params form) {
        form.emplace("token", "tk");
        httplib::Client cli("127.0.0.1", server_->ports().http);
        cli.set_read_timeout(3, 0);
        auto res = cli.Post(("/api/v1/" + route).c_str(), form);
        if (!res || res->status != 200) return Value::object();
        return Value::parse(res->body);
    }
    int64_t buy(const std::string& item, const std::string& type, const std::string& num = "1") {
        return post("shop/buy", {{"item_id", item}, {"buy_type", type}, {"num", num}}).value("item_id", int64_t(0));
    }
    Value player() { return post("player", {{"player_id", "7"}}); }
    std::unique_ptr<TestServer> server_;
};

TEST_F(WalletRoutes, PurchasesTakeTheirPriceUntilTheGoldIsShort) {
    EXPECT_EQ(player().value("gold", 0), 100);
    EXPECT_EQ(buy("2004", "2"), 2004);
    EXPECT_EQ(player().value("gold", 0), 50);
    EXPECT_EQ(buy("2004", "2"), 2004);
    // Five 50-gold items with 100 gold: the third and later are refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buy("2004", "2"), -2004);
    const Value p = player();
    EXPECT_EQ(p.value("gold", -1), 0);
    EXPECT_EQ(p.value("chips", 0), 10000);
}

TEST_F(WalletRoutes, QuantityAndCurrencyComeFromTheRequest) {
    player();
    EXPECT_EQ(buy("6001", "1", "4"), -6001);  // 12,000 chips of 10,000
    EXPECT_EQ(buy("6001", "1", "3"), 6001);
    EXPECT_EQ(player().value("chips", 0), 1000);
    // A huge quantity is short, not an overflow into a free purchase.
    EXPECT_EQ(buy("6001", "1", "9223372036854775807"), -6001);
    // A gift costs the giver and adds nothing to his backpack.
    EXPECT_EQ(post("shop/give", {{"player_id", "9"}, {"item_id", "2004"}, {"buy_type", "2"}, {"num", "2"}})
                  .value("item_id", int64_t(0)),
              2004);
    EXPECT_EQ(player().value("gold", -1), 0);
}

TEST_F(WalletRoutes, ARefusalOfTheScenarioTakesNothing) {
    player();
    EXPECT_EQ(buy("1003", "2"), -1003);
    EXPECT_EQ(player().value("gold", 0), 100);
}

TEST_F(WalletRoutes, TheBackpackCountsBoughtItemsUsesAndWornGifts) {
    player();
    buy("2004", "2");
    buy("6001", "1", "2");
    post("item/use", {{"pos", "3"}, {"count", "1"}});
    post("player/equip", {{"pos", "3"}});
    const Value items = post("player/items", {{"player_id", "7"}}).value("items", Value::array());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].value("num", 0), 2);
    EXPECT_EQ(items[0].value("used_count", 0), 1);
    EXPECT_EQ(items[0].value("is_equip", 0), 1);
    EXPECT_TRUE(items[1].is_string());  // the scenario's bad row stays as written
    EXPECT_EQ(items[2].value("item_id", 0), 6001);
    EXPECT_EQ(items[2].value("num", 0), 2);
    EXPECT_EQ(items[2].value("pos", 0), 4);
}

TEST_F(WalletRoutes, ABoughtPackClearsItsFlagInThePlayerRecord) {
    player();
    EXPECT_EQ(buy("7001", "2"), 7001);
    const Value p = player();
    EXPECT_EQ(p.value("canbuyspree", 0), 5);
    EXPECT_EQ(p.value("gold", 0), 0);
}

TEST(Wallets, TakeAndPayMoveTheKnownBalance) {
    Wallets w;
    // Before any player record the balance is unknown and a price is taken.
    EXPECT_FALSE(w.balance("a", Wallets::Currency::Gold));
    EXPECT_TRUE(w.take("a", Wallets::Currency::Gold, 10));
    Value rec{{"player_id", 1}, {"gold", 30}, {"chips", 5}};
    w.amend("player", Value{{"token", "a"}}, rec);
    EXPECT_EQ(rec.value("gold", 0), 20);
    EXPECT_EQ(w.balance("a", Wallets::Currency::Gold), 20);
    EXPECT_FALSE(w.take("a", Wallets::Currency::Gold, 21));
    w.pay("a", Wallets::Currency::Chips, 95);
    EXPECT_EQ(w.balance("a", Wallets::Currency::Chips), 100);
    // Another token has its own wallet.
    EXPECT_FALSE(w.balance("b", Wallets::Currency::Chips));
}

}  // namespace
