// Purchases, gifts, uses and gift changes a player starts from the shop and
// the backpack: one at a time, every end of the request told on screen, a
// success shown only for a reply that shows it, and the balances moved by the
// player record the server answers afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/MainUIConst.h"
#include "app/lang/LangConst.h"
#include "app/views/activities/CodeLayer.h"
#include "app/views/shop/NewShopWnd.h"
#include "app/views/shop/PackageWnd.h"
#include "app/views/shop/PresentWnd.h"
#include "app/views/shop/ShopWnd.h"
#include "engine/base/Scheduler.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {

std::string tr(std::string_view key, const StrArgs& args = {}) { return Lang::instance().parse(key, args); }
std::string nameOf(const char* id) { return TblManager::instance().getRow<ItemData>(id)->_Name.str(); }

// How a request ends, and what the player is told of it.
struct End {
    const char* what;
    std::function<void(engine::RecordingHttpClient&)> end;
    bool ok;
};
using H = engine::RecordingHttpClient;
const std::vector<End>& endsOf(const std::string& okBody, const std::string& refusedBody) {
    static std::vector<End> ends;
    ends = {
        {"success", [okBody](H& h) { h.reply(h.last()->id, okBody); }, true},
        {"refused", [refusedBody](H& h) { h.reply(h.last()->id, refusedBody); }, false},
        {"an error record", [](H& h) { h.reply(h.last()->id, R"({"error":"server busy"})"); }, false},
        {"a bare value", [](H& h) { h.reply(h.last()->id, "7"); }, false},
        {"HTTP 500", [](H& h) { h.reply(h.last()->id, "oops", 500); }, false},
        {"no answer", [](H& h) { h.fail(h.last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER); }, false},
        {"not JSON", [](H& h) { h.reply(h.last()->id, "<html>busy</html>"); }, false},
    };
    return ends;
}

class ShopOrders : public ProxyFixture {
protected:
    size_t count(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes())
            if (r == route) ++n;
        return n;
    }
    std::string lastTipText() {
        auto t = lastTip();
        return t ? t->params().text : std::string();
    }
    // Answers the player record the shop asks for after a success.
    void answerPlayer(int64_t gold, int64_t chips) {
        auto* req = lastPost("player");
        ASSERT_NE(req, nullptr);
        ASSERT_TRUE(http_->reply(req->id, Value{{"player_id", SELF}, {"gold", gold}, {"chips", chips}}.dump()));
    }
    template <typename W>
    static size_t indexOf(const std::vector<shop::ItemRow>& rows, const char* id) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->_Id == id) return i;
        ADD_FAILURE() << id;
        return 0;
    }
};

// The live shop's price button, pressed twice at once, for every way the
// purchase can end: one request, the outcome said, the button free afterwards.
TEST_F(ShopOrders, ShopPriceButtonOneRequestEveryEndToldThenFree) {
    auto w = ShopWnd::create(running_.get());
    engine::scheduler().advance(0.05);
    self().yuanbao = 1000;
    const size_t row = indexOf<ShopWnd>(w->list(1), "1001");
    auto button = [&] { return w->findAs<engine::Button>("buybtn_" + std::to_string(row)); };
    ASSERT_NE(button(), nullptr);
    for (const auto& c : endsOf(R"({"item_id":1001})", R"({"item_id":-1001})")) {
        SCOPED_TRACE(c.what);
        http_->clear();
        w->buyRow(row);
        w->buyRow(row);
        EXPECT_EQ(count("shop/buy"), 1u);
        EXPECT_FALSE(button()->isEnabled());
        c.end(*http_);
        EXPECT_EQ(lastTipText(),
                  c.ok ? tr(LangConst::SHOP_BUY_SUCCESS) : tr(LangConst::SHOP_BUY_FAILED, {nameOf("1001")}));
        if (c.ok) {
            // Busy until the server's balances come.
            EXPECT_TRUE(posted("player"));
            EXPECT_FALSE(button()->isEnabled());
            w->buyRow(row);
            EXPECT_EQ(count("shop/buy"), 1u);
            answerPlayer(1000, 0);
        } else {
            EXPECT_FALSE(posted("player"));
        }
        EXPECT_TRUE(button()->isEnabled());
        EXPECT_EQ(self().yuanbao, 1000);
    }
}

// With 100 gold a player buys two 50-gold items, not five: each check reads
// the gold the server answered after the purchase before it.
TEST_F(ShopOrders, TheBalanceMovesByThePlayerRecordAfterEachPurchase) {
    auto w = ShopWnd::create(running_.get());
    engine::scheduler().advance(0.05);
    self().yuanbao = 100;
    const size_t row = indexOf<ShopWnd>(w->list(1), "1000");  // 50 gold
    int bought = 0;
    for (int gold : {50, 0}) {
        w->buyRow(row);
        ASSERT_TRUE(http_->reply(lastPost("shop/buy")->id, R"({"item_id":1000})"));
        ++bought;
        answerPlayer(gold, 0);
        EXPECT_EQ(self().yuanbao, gold);
    }
    http_->clear();
    for (int i = 0; i < 3; ++i) w->buyRow(row);
    EXPECT_FALSE(posted("shop/buy"));
    EXPECT_EQ(bought, 2);
    EXPECT_EQ(lastTipText(), tr(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {tr(LangConst::GLOBAL_GOLD)}));
}

// The popup's confirm, a gift to a friend, and a pack: the same rules.
TEST_F(ShopOrders, PopupConfirmAndPacksTakeOneOrderAtATime) {
    reply("player", {{"player_id", SELF}, {"canbuyspree", 1}});
    auto w = ShopWnd::create(running_.get());
    engine::scheduler().advance(0.05);
    self().yuanbao = 1000;
    w->openDetail(indexOf<ShopWnd>(w->list(1), "1001"));
    w->choosePlayer(77, "Friend", "u77");
    auto confirm = w->findAs<engine::Button>("confirmbtn");
    screen_test::press(*confirm);
    screen_test::press(*confirm);
    EXPECT_EQ(count("shop/give"), 1u);
    EXPECT_FALSE(confirm->isEnabled());
    // Lost: told with the item's name, free again.
    http_->reply(lastPost("shop/give")->id, "", 502);
    EXPECT_EQ(lastTipText(), tr(LangConst::SHOP_GIVE_FAILED, {nameOf("1001")}));
    EXPECT_TRUE(confirm->isEnabled());

    w->selectTab(3);
    engine::scheduler().advance(0.3);
    w->buyPack(1);
    w->buyPack(1);
    EXPECT_EQ(count("shop/buy"), 1u);
    EXPECT_FALSE(shop::canBuySpree(1));
    // No answer: the pack's flag comes back and its button is free.
    http_->fail(lastPost("shop/buy")->id, HTTPRequest::ERROR_CODE_NO_ANSWER);
    EXPECT_TRUE(shop::canBuySpree(1));
    EXPECT_TRUE(w->findAs<engine::Button>("paketbtn_1")->isEnabled());
}

// The list shop's dialog closes as it sends: the shop under it waits for the
// reply, takes no other order, and says how it ended.
TEST_F(ShopOrders, ListShopDialogOrderIsKeptByTheShopUnderIt) {
    WndManager::instance().setWnd("lobbywnd", running_);
    self().yuanbao = 1000;
    self().money = 100000;
    auto w = NewShopWnd::create(running_.get(), {{"index", 2}});
    engine::scheduler().advance(0.1);
    const size_t row = indexOf<NewShopWnd>(w->items(2), "2004");
    for (const auto& c : endsOf(R"({"item_id":2004})", R"({"item_id":-2004})")) {
        SCOPED_TRACE(c.what);
        http_->clear();
        w->tapRow(row);
        auto dialog = WndManager::instance().get<PresentWnd>("PresentWnd");
        ASSERT_NE(dialog, nullptr);
        dialog->confirm();
        EXPECT_EQ(count("shop/buy"), 1u);
        EXPECT_FALSE(WndManager::instance().hasWnd("PresentWnd"));
        // Neither a row's button nor a new dialog while it is out.
        w->buyRow(row);
        w->tapRow(row);
        EXPECT_EQ(count("shop/buy"), 1u);
        EXPECT_FALSE(WndManager::instance().hasWnd("PresentWnd"));
        c.end(*http_);
        EXPECT_EQ(lastTipText(),
                  c.ok ? tr(LangConst::SHOP_BUY_SUCCESS) : tr(LangConst::SHOP_BUY_FAILED, {nameOf("2004")}));
        if (c.ok) answerPlayer(1000, 100000);
        EXPECT_FALSE(shop::busy(*w));
        EXPECT_TRUE(w->findAs<engine::Button>("pricebtn_" + std::to_string(row))->isEnabled());
    }
}

// A friend record without a real player id is never offered as a receiver.
TEST_F(ShopOrders, FriendsWithoutARealIdAreNotOffered) {
    lobby().setFriends(Value::array({{{"player_id", 0}, {"player_name", "Nol"}, {"uid", "u0"}},
                                     {{"player_id", -5}, {"player_name", "Minus"}, {"uid", "u5"}},
                                     {{"player_id", 77}, {"player_name", "Budi"}, {"uid", "u77"}}}),
                       false);
    self().money = 100000;
    auto dialog = PresentWnd::create(running_.get(), {{"itemId", 2004}, {"channel", MainUIConst::SHOP_CHANNEL_GIFT}});
    EXPECT_NE(dialog->findByName("friendRow_1"), nullptr);  // the own player, then Budi
    EXPECT_EQ(dialog->findByName("friendRow_2"), nullptr);
    dialog->dispose();
    auto w = ShopWnd::create(running_.get());
    engine::scheduler().advance(0.05);
    w->openDetail(0);
    screen_test::press(*w->findAs<engine::Button>("listbtn"));
    EXPECT_NE(w->findByName("friend_0"), nullptr);
    EXPECT_EQ(w->findByName("friend_1"), nullptr);
}

// The shop's receiver list stays inside the popup, clear of confirm and the
// price, and a long name keeps to one line in its row.
TEST_F(ShopOrders, ReceiverListKeepsInsideThePopup) {
    lobby().setFriends(Value::array({{{"player_id", 77},
                                      {"player_name", "Siti Rahayu Kusumawardani Prameswari Wulandari Putri"},
                                      {"uid", "u77"}}}),
                       false);
    auto w = ShopWnd::create(running_.get());
    engine::scheduler().advance(0.05);
    w->openDetail(0);
    screen_test::press(*w->findAs<engine::Button>("listbtn"));
    auto box = [](const engine::Node& n) {
        const engine::Size s = n.getContentSize();
        const engine::Vec2 a = n.convertToWorldSpace({0, 0}), b = n.convertToWorldSpace({s.width, s.height});
        return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const engine::Rect list = box(*w->findByName("friendBg"));
    const engine::Rect popup = box(*w->findByName("smallBg"));
    EXPECT_GE(list.minY(), popup.minY());
    EXPECT_LE(list.maxY(), popup.maxY());
    for (const char* n : {"confirmbtn", "priceLabel", "smallClose"})
        EXPECT_FALSE(list.intersects(box(*w->findByName(n)))) << n;
    auto name = w->findAs<engine::Text>("friendName");
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->getString().find("..."), std::string::npos);
    EXPECT_LE(box(*name).size.width, box(*w->findByName("friend_0")).size.width);
}

// One row that is not a record is dropped alone: the backpack and the
// loudspeaker count keep the others; a reply without a list keeps the stored one.
TEST_F(ShopOrders, ABadBackpackRowIsDroppedAlone) {
    const Value good = {{"item_id", 3010}, {"num", 3}, {"used_count", 0}, {"pos", 1}, {"status", 1}};
    reply("player/items",
          {{"player_id", SELF}, {"items", Value::array({good, "junk", Value::array(), Value{{"num", 4}}, good})}});
    EXPECT_EQ(lobby()._packageInfo.size(), 2u);
    EXPECT_EQ(self().typhonCnt, 6);
    reply("player/items", {{"player_id", SELF}, {"items", "none"}});
    EXPECT_EQ(lobby()._packageInfo.size(), 2u);
    EXPECT_EQ(self().typhonCnt, 6);
}

class BackpackOrders : public ShopOrders {
protected:
    std::shared_ptr<PackageWnd> open(const Value& items) {
        auto w = PackageWnd::create(running_.get());
        engine::scheduler().advance(0.25);
        reply("player/items", {{"player_id", SELF}, {"items", items}});
        return w;
    }
    static engine::ButtonPtr button(PackageWnd& w, size_t i) {
        auto row = w.list()->rowForIndex(i);
        return row ? row->findAs<engine::Button>("usebtn_" + std::to_string(i)) : nullptr;
    }
};

// A use that ends any way but success is told and never blocks the next use.
TEST_F(BackpackOrders, UseEveryEndToldAndTheButtonFree) {
    auto w = open(Value::array({{{"item_id", 1001}, {"num", 9}, {"used_count", 0}, {"pos", 6}, {"status", 1}}}));
    for (const auto& c : endsOf(R"({"is_ok":true})", R"({"is_ok":false})")) {
        SCOPED_TRACE(c.what);
        http_->clear();
        const int64_t before = engine::val::intOr(lobby()._packageInfo[0], "used_count", -1);
        screen_test::press(*button(*w, 0));
        screen_test::press(*button(*w, 0));
        w->useRow(0);
        EXPECT_EQ(count("item/use"), 1u);
        c.end(*http_);
        EXPECT_EQ(engine::val::intOr(lobby()._packageInfo[0], "used_count", -1), before + (c.ok ? 1 : 0));
        if (!c.ok) {
            EXPECT_EQ(lastTipText(), tr(LangConst::SHOP_USE_FAILED, {nameOf("1001")}));
        }
        ASSERT_NE(button(*w, 0), nullptr);
        EXPECT_TRUE(button(*w, 0)->isEnabled());
    }
}

// A gift is put on or taken off only by the server's success: the label and
// the record stay until then, and a refusal or loss leaves them as they were.
TEST_F(BackpackOrders, GiftChangesFollowTheServersWord) {
    auto w = open(Value::array({{{"item_id", 2004}, {"num", 1}, {"pos", 9}, {"status", 2}, {"is_equip", 0}}}));
    w->selectTab(2);
    engine::scheduler().advance(0.3);
    ASSERT_EQ(w->rows().size(), 1u);
    auto label = [&] { return button(*w, 0)->getTitleText(); };
    auto worn = [&] { return engine::val::intOr(lobby()._packageInfo[0], "is_equip", -1); };
    for (const auto& c : endsOf(R"({"is_ok":true})", R"({"is_ok":false})")) {
        SCOPED_TRACE(c.what);
        http_->clear();
        const int64_t was = worn();
        const std::string route = was == 0 ? "player/equip" : "player/unequip";
        w->useRow(0);
        w->useRow(0);
        EXPECT_EQ(count("player/equip") + count("player/unequip"), 1u);
        EXPECT_TRUE(posted(route));
        EXPECT_EQ(worn(), was);
        EXPECT_FALSE(button(*w, 0)->isEnabled());
        c.end(*http_);
        const int64_t now = c.ok ? 1 - was : was;
        EXPECT_EQ(worn(), now);
        EXPECT_EQ(label(), tr(now == 0 ? LangConst::GLOBAL_EQUIP : LangConst::GLOBAL_UNEQUIP));
        EXPECT_TRUE(button(*w, 0)->isEnabled());
    }
}

// A twenty-letter code stays inside the white box of the code layer.
TEST_F(ShopOrders, ALongGiftCodeStaysInsideItsBox) {
    auto w = CodeLayer::create(running_.get());
    auto field = w->input();
    ASSERT_NE(field, nullptr);
    for (int i = 0; i < CodeLayer::MAX_LENGTH; ++i) field->insertText("W");
    engine::scheduler().advance(0.05);
    auto bg = w->findByName("inputBg");
    ASSERT_NE(bg, nullptr);
    float widest = 0;
    for (auto& c : field->getChildren()) widest = std::max(widest, c->getContentSize().width * c->getScaleX());
    EXPECT_LE(widest, bg->getContentSize().width);
    EXPECT_GT(widest, 0);
    EXPECT_EQ(field->getStringLength(), size_t(CodeLayer::MAX_LENGTH));
}

// The code's confirm sends one request at a time; a lost one is said and the
// button takes the next try.
TEST_F(ShopOrders, GiftCodeOneRequestAndALossIsSaid) {
    auto w = CodeLayer::create(running_.get());
    w->input()->insertText("PACK");
    w->confirm();
    w->confirm();
    EXPECT_EQ(count("activity/code"), 1u);
    http_->reply(lastPost("activity/code")->id, "", 500);
    EXPECT_EQ(lastTipText(), tr(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    w->confirm();
    EXPECT_EQ(count("activity/code"), 2u);
}

}  // namespace
