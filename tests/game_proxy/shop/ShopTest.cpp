// The shop windows of the lobby: the live shop's tabs and purchases, the
// top-up list, the recharge prompt and the cumulative recharge gifts, with the
// replies of the test transport.
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/command/MainUICommand.h"
#include "app/const/ActivityConst.h"
#include "app/const/MainUIConst.h"
#include "app/lang/LangConst.h"
#include "app/platform/Notices.h"
#include "app/utils/StringTools.h"
#include "app/views/shop/NewShopWnd.h"
#include "app/views/shop/RechargeGiftWnd.h"
#include "app/views/shop/RechargeGuideLayer.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/shop/TopupWnd.h"
#include "app/views/shop/ShopItems.h"
#include "app/table/rows/VipData.h"
#include "common/Alert.h"
#include "engine/base/Scheduler.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {

// Turns rows into a plain list of ids, so that one comparison covers both the members and their
// order, and a mismatch prints readable ids rather than pointers.
std::vector<std::string> ids(const std::vector<shop::ItemRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r->_Id.str());
    return out;
}

// Expected texts are looked up through the language table at run time instead of being written
// out, so the same check works in whichever area the test runs.
std::string tr(std::string_view key, const StrArgs& args = {}) { return Lang::instance().parse(key, args); }

// Each TEST_P on this class runs once per area. The parameter reaches the base fixture through the
// area() override, and the test bodies branch on GetParam() where the areas differ.
class ShopAreas : public ProxyFixture, public ::testing::WithParamInterface<std::string> {
protected:
    std::string area() const override { return GetParam(); }
};

// Each area's tables give the same lists; only the texts differ.
TEST_P(ShopAreas, TabsListTheirRowsFromTheTables) {
    // One table entry per list function: the rows are fetched while the table is being built, and
    // want gives the ids in the exact order expected.
    struct Case {
        const char* what;
        std::vector<shop::ItemRow> rows;
        std::vector<std::string> want;
    };
    // The comparison is by position, so a change of sort key fails here even when the same items
    // are offered.
    const std::vector<Case> cases = {
        {"best sellers by key", shop::bestSellers(), {"1000", "1001", "1002", "1003", "3010"}},
        // _Number as text: "10" before "11" before "13" before "30" before "9";
        // the watch is not for sale and is not offered.
        {"wearable gifts", shop::wearableGifts(), {"2004", "2006", "2008", "6001", "2005"}},
        {"list shop props", shop::listShopProps(), {"1000", "1001", "1002", "1003", "3010"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.rows), c.want) << c.what;
    // List shop gifts by _Number as a number; no row of money type "0".
    const auto gifts = shop::listShopGifts();
    // Stops the test on an empty list, because front() below must not be called on one.
    ASSERT_FALSE(gifts.empty());
    for (const auto& g : gifts) EXPECT_NE(g->_Money_Type.str(), "0") << g->_Id.str();
    // The same item closes the wearable list above, where "9" as text sorts after "30". Read as a
    // number, 9 comes first, so the two lists need different comparisons and cannot share one
    // sorted result.
    EXPECT_EQ(gifts.front()->_Id.str(), "2005");  // _Number 9
}

// Chip amounts in the "id" area are shown with four more zeros than are stored, while gold is
// shown as stored in both areas. The stored value, which the purchase checks work on, is the same
// in either area.
TEST_P(ShopAreas, PricesUseTheAreasFormat) {
    const bool id = GetParam() == "id";
    // Dereferences the lookup at once, so the key must exist in the item table.
    auto row = [](const char* key) { return *TblManager::instance().getRow<ItemData>(key); };
    struct Case {
        const char* item;
        std::string want;
    };
    // 3000 chips with four zeros added make 30,000,000, shown as 30M; without them they read 3K.
    // In the same way 100,000,000 becomes 1T or stays 100M.
    const std::vector<Case> cases = {
        {"2004", (id ? "30M " : "3K ") + tr(LangConst::GLOBAL_CHIP)},   // 3000 chips
        {"2006", (id ? "1T " : "100M ") + tr(LangConst::GLOBAL_CHIP)},  // 100,000,000 chips
        {"2005", "25 " + tr(LangConst::GLOBAL_GOLD)},                   // gold as written
    };
    for (const auto& c : cases) EXPECT_EQ(shop::priceLabel(row(c.item)), c.want) << c.item;
    // Zero gets neither a unit letter nor extra zeros, in either area.
    EXPECT_EQ(StringTools::partNum(0), "0");
    // The total is multiplied before it is formatted: 5 x 3000 = 15,000 chips, which reads 15K, or
    // 150M with the four zeros. Unlike priceLabel, the text carries no currency word, so five
    // items at 25 gold give a bare 125.
    EXPECT_EQ(shop::totalText(row("2004"), 5), id ? "150M" : "15K");
    EXPECT_EQ(shop::totalText(row("2005"), 5), "125");
}

// A row's name or description too long for its place ends with "..." short of
// the price button, at every screen size; a short one stays whole.
TEST_P(ShopAreas, LongRowTextsStopShortOfThePriceButton) {
    // A usual, a wider and a squarer screen: the space for the texts is checked at each shape,
    // since a width that suits one need not suit the next.
    const std::vector<std::pair<int, int>> sizes = {{1280, 720}, {1600, 720}, {1024, 768}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The resize comes before the windows are created, so both shops below are built at this
        // size.
        engine::director().resize(width, height);
        auto w = ShopWnd::create(running_.get());
        engine::scheduler().advance(0.05);
        w->selectTab(2);
        engine::scheduler().advance(0.3);
        const auto& rows = w->list(2);
        // Starts at the end as the "not found" mark. If the item is missing, the ASSERT_LT after
        // the loop fails before the value is used as an index.
        size_t at = rows.size();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->_Id == "2008") at = i;
        ASSERT_LT(at, rows.size());
        auto buy = w->findByName("buybtn_" + std::to_string(at));
        ASSERT_NE(buy, nullptr);
        // The texts bear the same names in each row, so they are searched from the button's own
        // parent and not from the window.
        engine::Node* row = buy->getParent();
        const std::string full = rows[at]->_Name.str();
        const std::string shown = row->findAs<engine::Text>("itemName")->getString();
        // The English name is the longer one and never fits whole.
        const bool cut = shown != full;
        // Requires the cut in this area, so the checks on the shortened text below are sure to run
        // at least here. In the other area the name may fit, and both outcomes are accepted.
        if (GetParam() == "global") {
            EXPECT_TRUE(cut);
        }
        // A shortened name must be a true beginning of the full one followed by the dots, not just
        // any shorter text.
        if (cut) {
            // Guards the substr calls below, and also demands that something of the name is left
            // before the dots.
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            // rfind with start position 0 can match at index 0 alone, so this is a "starts with"
            // test on the part before the dots.
            EXPECT_EQ(full.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
        }
        for (const char* name : {"itemName", "itemDesc"}) {
            SCOPED_TRACE(name);
            // The boxes are compared directly, without going through world space, so text and
            // button have to share one coordinate space. Moving either into a nested node would
            // make this comparison meaningless.
            EXPECT_LE(row->findAs<engine::Text>(name)->getBoundingBox().maxX(), buy->getBoundingBox().minX());
        }
        // The counter-check: a layout that shortened each name would pass the checks above, but
        // fails on the first row, whose name has to appear whole.
        auto first = w->findByName("buybtn_0");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getParent()->findAs<engine::Text>("itemName")->getString(), rows[0]->_Name.str());
        // The first shop is closed before the list shop is opened, so the next searches and the
        // next screen size start without it.
        w->dispose();

        // The list shop's gift rows likewise.
        auto list = NewShopWnd::create(running_.get(), {{"index", MainUIConst::SHOP_CHANNEL_GIFT}});
        engine::scheduler().advance(0.05);
        const auto& gifts = list->items(MainUIConst::SHOP_CHANNEL_GIFT);
        for (size_t i = 0; i < gifts.size(); ++i) {
            auto price = list->findByName("pricebtn_" + std::to_string(i));
            if (!price) continue;  // not in view
            SCOPED_TRACE(gifts[i]->_Id.str());
            engine::Node* r = price->getParent();
            // The button must end inside its row as well. Otherwise the texts could stop short of
            // a button that itself hangs over the edge.
            EXPECT_LE(price->getBoundingBox().maxX(), r->getContentSize().width);
            for (const char* name : {"itemName", "itemDesc"})
                EXPECT_LE(r->findAs<engine::Text>(name)->getBoundingBox().maxX(), price->getBoundingBox().minX())
                    << name;
        }
        list->dispose();
    }
    // The director is shared by the whole test process; without this, later tests would be laid
    // out at 1024x768, the last size in the list.
    engine::director().resize(1280, 720);
}

// A pack's item captions keep their count on their one line: a name too long
// for the slot gives way to "...", never the count.
TEST_P(ShopAreas, PackCaptionsKeepTheCountBesideTheName) {
    // Collects all texts of the given name by walking the tree with an explicit stack, since many
    // slots share one name. The order is not the order on screen, because the last child added is
    // visited first. The pointers are plain and not owned, so they have to be used before the
    // window is disposed.
    auto captions = [](const engine::Node& root, const std::string& name) {
        std::vector<const engine::Text*> out;
        std::vector<const engine::Node*> todo{&root};
        while (!todo.empty()) {
            const engine::Node* n = todo.back();
            todo.pop_back();
            if (n->getName() == name)
                if (auto t = dynamic_cast<const engine::Text*>(n)) out.push_back(t);
            for (const auto& c : n->getChildren()) todo.push_back(c.get());
        }
        return out;
    };
    // Returns nothing because the ASSERT macros need a void function; the number of shortened
    // names therefore comes back through the reference.
    auto check = [](const std::vector<const engine::Text*>& shown, size_t& cut) {
        // Without a minimum, a renamed or missing label would give an empty list and the loop
        // would pass without checking anything.
        ASSERT_GE(shown.size(), 6u);
        for (const engine::Text* t : shown) {
            const std::string s = t->getString();
            SCOPED_TRACE(s);
            // Searches from the right, so a name that itself contains " x " still splits at the
            // count: "A x B x 3" gives the count "3".
            const size_t x = s.rfind(" x ");
            ASSERT_NE(x, std::string::npos);
            ASSERT_GT(x, 0u);  // some of the name is left
            // An empty count has to be ruled out separately, because find_first_not_of returns
            // npos for an empty string and the digit check after it would pass.
            EXPECT_FALSE(s.substr(x + 3).empty());
            EXPECT_EQ(s.substr(x + 3).find_first_not_of("0123456789"), std::string::npos);
            // The text may hold both name and count and still wrap, so the line count is asked of
            // the label itself.
            EXPECT_EQ(t->getLabel()->lineCount(), 1);
            // The dots directly before the count mark a shortened name.
            if (s.find("... x ") != std::string::npos) ++cut;
        }
    };
    // Adds up over both shops, so the last check asks for one shortened name in either of them,
    // not in each.
    size_t cut = 0;
    auto w = ShopWnd::create(running_.get());
    engine::scheduler().advance(0.05);
    w->selectTab(3);
    engine::scheduler().advance(0.3);
    check(captions(*w, "slotLabel"), cut);
    w->dispose();
    // The list shop names its pack texts differently from the live shop, but the same rule for
    // name and count applies.
    auto list = NewShopWnd::create(running_.get(), {{"index", 3}});
    engine::scheduler().advance(0.05);
    check(captions(*list, "caption"), cut);
    list->dispose();
    EXPECT_GT(cut, 0u);  // the narrow slots cut at least one name
}

// Runs each ShopAreas test twice. A new area needs its name here and its expected texts in the
// branches on GetParam().
INSTANTIATE_TEST_SUITE_P(BothAreas, ShopAreas, ::testing::Values("id", "global"));

// Base for the live shop's tests and, further down, for the list shop and the gift dialog. It
// leaves area() as the proxy fixture sets it; the chip amounts expected in these tests carry the
// "id" area's extra zeros.
class Shop : public ProxyFixture {
protected:
    std::shared_ptr<ShopWnd> open() {
        auto w = ShopWnd::create(running_.get());
        engine::scheduler().advance(0.05);
        return w;
    }
    // Searches the tab the window is showing now, so the tab has to be selected first. A missing
    // id is recorded as a failure and 0 is returned: the function yields a value, so an ASSERT
    // cannot be used here, and the test runs on with row 0.
    size_t indexOf(const ShopWnd& w, const char* id) {
        const auto& rows = w.list(w.state());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->_Id == id) return i;
        ADD_FAILURE() << id;
        return 0;
    }
    // Gives an empty string when no tip was shown, so a missing tip appears as a text mismatch
    // instead of a null access.
    std::string lastTipText() {
        auto t = lastTip();
        return t ? t->params().text : std::string();
    }
    // Answers the newest request whatever its route, so it must be called before anything else is
    // sent. A successful purchase sends a "player" request of its own, after which last() no
    // longer means the purchase.
    void answerLastBuy(const std::string& body) {
        ASSERT_NE(http_->last(), nullptr);
        ASSERT_TRUE(http_->reply(http_->last()->id, body));
    }
};

// Covers both sides of the limit: a balance equal to the price buys, and one gold less is turned
// down in the client without a request.
TEST_F(Shop, PriceButtonBuysOneUnitOnlyWhenTheBalanceCoversIt) {
    auto w = open();
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty problem list.
    EXPECT_FALSE(w->broken()) << w->problems().front();
    ASSERT_EQ(w->state(), 1);
    self().yuanbao = 5;  // the loudspeaker's price exactly
    w->buyRow(indexOf(*w, "3010"));
    auto buy = lastPost("shop/buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->field("item_id"), "3010");
    // Type 2 goes with items priced in gold; the chip-priced gift further down is sent with type
    // 1.
    EXPECT_EQ(buy->field("buy_type"), "2");
    EXPECT_EQ(buy->field("num"), "1");
    // Drops the requests recorded so far. Otherwise posted() below would still find the purchase
    // made above.
    http_->clear();
    self().yuanbao = 49;
    w->buyRow(indexOf(*w, "1000"));  // 50 gold
    EXPECT_FALSE(posted("shop/buy"));
    EXPECT_EQ(lastTipText(), tr(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {tr(LangConst::GLOBAL_GOLD)}));
}

// The outcome is read from the reply's item_id: positive for success, negative for a refusal. A
// reply that lacks it counts as a refusal, and the name in the tip then comes from the order that
// was sent.
TEST_F(Shop, PurchaseRepliesSuccessRefusalAndNoAnswer) {
    auto w = open();
    self().yuanbao = 1000;
    struct Case {
        const char* body;
        std::string tip;
    };
    // The name is taken from the table, since the failure tip contains it in the language of the
    // area.
    const std::string name = TblManager::instance().getRow<ItemData>("1001")->_Name.str();
    const std::vector<Case> cases = {
        {R"({"item_id":1001})", tr(LangConst::SHOP_BUY_SUCCESS)},
        {R"({"item_id":-1001})", tr(LangConst::SHOP_BUY_FAILED, {name})},
        // A refusal without the item still names what was asked for, never "success".
        {R"({"is_ok":false})", tr(LangConst::SHOP_BUY_FAILED, {name})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each round needs the round before it to be finished, because the shop takes one order at
        // a time.
        w->buyRow(indexOf(*w, "1001"));
        answerLastBuy(c.body);
        EXPECT_EQ(lastTipText(), c.tip);
        // A success asks for the player record, whose gold the next check reads.
        if (auto* player = lastPost("player")) {
            // The record gives back 1000 gold, so the following cases start from the same balance.
            ASSERT_TRUE(http_->reply(player->id, Value{{"player_id", SELF}, {"gold", 1000}}.dump()));
        }
        // Also removes the answered "player" request; the next case is a refusal, and
        // lastPost("player") would otherwise find the old one.
        http_->clear();
    }
    // No answer: nothing is told and the window is unchanged.
    const size_t before = tips().size();
    // The request is left open, with neither a reply nor a failure delivered. This shows that
    // sending alone says nothing to the player; it does not cover a request that is reported as
    // lost.
    w->buyRow(indexOf(*w, "1001"));
    EXPECT_EQ(tips().size(), before);
    EXPECT_EQ(w->state(), 1);
}

// Follows one popup through quantity, price, refusal and recipient. The refusals sent in between
// matter: each ends the order that is out, so that the next confirm can send again.
TEST_F(Shop, GiftsTabAndDetailPopupQuantityAndRecipient) {
    auto w = open();
    w->selectTab(2);
    engine::scheduler().advance(0.3);
    ASSERT_EQ(w->state(), 2);
    // Exactly five units at 3000 chips each.
    self().money = 3000 * 5;
    w->openDetail(indexOf(*w, "2004"));  // 3000 chips each
    EXPECT_EQ(w->itemNum(), 1);
    auto minus = w->findAs<engine::Button>("minusbtn");
    auto plus = w->findAs<engine::Button>("plusbtn");
    ASSERT_TRUE(minus && plus);
    EXPECT_FALSE(minus->isEnabled());
    // More presses than the limit allows, to show that the number stops at MAX_NUM. The balance
    // covers just five units, so this popup does not limit the quantity by the balance; the money
    // is checked on confirm.
    for (int i = 0; i < 120; ++i) screen_test::press(*plus);
    EXPECT_EQ(w->itemNum(), ShopWnd::MAX_NUM);
    EXPECT_FALSE(plus->isEnabled());
    // From 100 down by 95 leaves 5, the number the balance covers.
    for (int i = 0; i < 95; ++i) screen_test::press(*minus);
    EXPECT_EQ(w->itemNum(), 5);
    EXPECT_EQ(w->findAs<engine::Text>("priceLabel")->getString(), StringTools::partNum(15000));
    screen_test::press(*w->findAs<engine::Button>("confirmbtn"));
    auto buy = lastPost("shop/buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->field("num"), "5");
    // The gift is priced in chips, hence type 1.
    EXPECT_EQ(buy->field("buy_type"), "1");
    answerLastBuy(R"({"item_id":-2004})");
    // One chip short of six: refused before any request.
    http_->clear();
    // The sixth unit raises the total to 18,000 chips against the 15,000 held, so the confirm must
    // end in the client.
    screen_test::press(*plus);
    screen_test::press(*w->findAs<engine::Button>("confirmbtn"));
    EXPECT_FALSE(posted("shop/buy"));

    // A friend: give; the recipient survives Cancel and another item, not the close button.
    w->choosePlayer(77, "Friend", "u77");
    screen_test::press(*w->findAs<engine::Button>("cancelbtn"));
    w->openDetail(indexOf(*w, "2004"));
    // The recipient belongs to the window and not to one opening of the popup. An empty value
    // means the player buys for himself.
    EXPECT_EQ(w->toPlayer(), std::optional<int64_t>(77));
    screen_test::press(*w->findAs<engine::Button>("confirmbtn"));
    auto give = lastPost("shop/give");
    ASSERT_NE(give, nullptr);
    EXPECT_EQ(give->field("player_id"), "77");
    EXPECT_EQ(give->field("position"), "0");
    answerLastBuy(R"({"item_id":-2004})");
    screen_test::press(*w->findAs<engine::Button>("smallClose"));
    // The close button resets the recipient, so a later purchase cannot go to the friend by
    // mistake.
    EXPECT_EQ(w->toPlayer(), std::nullopt);
    // A friend record that is the player himself buys.
    http_->clear();
    w->openDetail(indexOf(*w, "2004"));
    w->choosePlayer(SELF, "Me", "");
    screen_test::press(*w->findAs<engine::Button>("confirmbtn"));
    // The route is chosen by comparing the recipient with the player's own id, not by whether a
    // recipient is set.
    EXPECT_TRUE(posted("shop/buy"));
    EXPECT_FALSE(posted("shop/give"));
}

// The flag value is a bit mask with one bit per pack: 3 = 1 + 2 allows packs 1 and 2. A pack's bit
// is taken away when the order is sent, put back on a refusal and left off after a success.
TEST_F(Shop, PacksAreBoughtOnceAndARefusalGivesTheFlagBack) {
    reply("player", {{"player_id", SELF}, {"canbuyspree", 3}});  // packs 1 and 2
    self().yuanbao = 300;                                        // pack 2's price exactly
    auto w = open();
    w->selectTab(3);
    engine::scheduler().advance(0.3);
    // Looks the button up anew on each call, so the checks do not rely on a pointer from before
    // the tab was drawn again.
    auto btn = [&](int i) { return w->findAs<engine::Button>("paketbtn_" + std::to_string(i)); };
    ASSERT_TRUE(btn(1) && btn(2) && btn(3));
    EXPECT_TRUE(btn(1)->isEnabled());
    EXPECT_TRUE(btn(2)->isEnabled());
    EXPECT_FALSE(btn(3)->isEnabled());  // no flag, and 800 gold

    // Called on the window directly, with the gold equal to the price, so the balance check lets
    // it through.
    w->buyPack(2);
    auto buy = lastPost("shop/buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->field("item_id"), "6003");
    EXPECT_FALSE(btn(2)->isEnabled());
    // The flag is already gone before any reply, which keeps the same pack from being ordered a
    // second time while the first order is out.
    EXPECT_FALSE(shop::canBuySpree(2));
    answerLastBuy(R"({"item_id":-6003})");
    EXPECT_TRUE(shop::canBuySpree(2));

    w->buyPack(1);
    answerLastBuy(R"({"item_id":6002})");
    EXPECT_FALSE(shop::canBuySpree(1));
    // Any later visit or shop shows it bought.
    auto again = open();
    // The flag is held outside the window, so a second shop sees the purchase made in the first.
    again->selectTab(3);
    engine::scheduler().advance(0.3);
    EXPECT_FALSE(again->findAs<engine::Button>("paketbtn_1")->isEnabled());
    self().yuanbao = 299;
    // Leaves the tab and comes back, so the buttons are checked on a new visit with 299 gold and
    // not as they were drawn at 300.
    w->selectTab(1);
    engine::scheduler().advance(0.3);
    w->selectTab(3);
    engine::scheduler().advance(0.3);
    EXPECT_FALSE(btn(2)->isEnabled());  // one gold short
}

// Orders through the command without a window. The reply carries no quantity, so the amount added
// comes from the order: 1 + 3 = 4 after the success, and still 1 after the refusal.
TEST_F(Shop, LoudspeakersGrowOnlyOnASuccessfulBuy) {
    self().typhonCnt = 1;
    MainUICommand::instance().buyItem({{"item_id", 3010}, {"buy_type", 2}, {"number", 3}});
    answerLastBuy(R"({"item_id":-3010})");
    EXPECT_EQ(self().typhonCnt, 1);
    MainUICommand::instance().buyItem({{"item_id", 3010}, {"buy_type", 2}, {"number", 3}});
    answerLastBuy(R"({"item_id":3010})");
    EXPECT_EQ(self().typhonCnt, 4);
}

TEST_F(Shop, TopupListRowsPicturesAmountsAndPrices) {
    // This list is global: index 0 holds the chip products and index 1 the token products, each
    // keyed from 1. Both are emptied first, so entries from elsewhere cannot add rows.
    auto& list = GlobalVars::instance().purchaseList;
    list[0].clear();
    list[1].clear();
    for (int i = 1; i <= 8; ++i) list[0][i] = ProductInfo("1", "Pack" + std::to_string(i), "15", "1.99", "USD");
    // Token amounts get no extra zeros, only a dot between thousands: 1500 reads 1.500, whereas 15
    // in the chip list becomes 150,000 and reads 150K.
    list[1][1] = ProductInfo("2", "Pack9", "1500", "10", "USD");
    auto w = TopupWnd::create(running_.get());
    EXPECT_FALSE(w->broken()) << w->problems().front();
    // The picture number is the row number modulo 7: row 7 shows picture 0 and row 8 starts again
    // at 1. Eight rows are needed to see the wrap.
    const int pics[8] = {1, 2, 3, 4, 5, 6, 0, 1};
    for (int i = 1; i <= 8; ++i) {
        auto row = w->findByName("chipRow_" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->findAs<engine::ImageView>("pic")->getFile(),
                  "topup/chip" + std::to_string(pics[i - 1]) + ".png");
        EXPECT_EQ(row->findAs<engine::Text>("desc")->getString(), "150K Chip");  // "id": four extra zeros
    }
    // Button names hold the page first and the row second, so buybtn_2_1 below is the first token
    // product.
    EXPECT_EQ(w->findAs<engine::Button>("buybtn_1_1")->getTitleText(), "USD:1.99");
    EXPECT_EQ(w->findByName("tokenRow_1")->findAs<engine::Text>("desc")->getString(), "1.500 Token");
    EXPECT_FALSE(w->showingTokens());
    w->showTab(2);
    EXPECT_TRUE(w->showingTokens());
    // The chip rows are hidden on the token page, not removed, so looking a node up by name does
    // not tell which page is showing.
    EXPECT_FALSE(w->findAs<engine::ListView>("chipList")->isVisible());
    // The desktop has no store: nothing is charged, and the screen says so.
    screen_test::press(*w->findAs<engine::Button>("buybtn_2_1"));
    EXPECT_EQ(lastTip()->params().text, tr(LangConst::SHOP_NO_STORE_NOT_CHARGED));
    // The parameter opens the window on the token page directly, without a call to showTab.
    auto tokens = TopupWnd::create(running_.get(), {{"showTokenPage", true}});
    EXPECT_TRUE(tokens->showingTokens());
}

// The prompt is found by its registered name, and a second call while it is open leaves the first
// in place, with its text. The yes button closes the prompt and opens the purchase page.
TEST_F(Shop, RechargePromptOpensBuyingAndKeepsOnePerScene) {
    showRechargeGuideWnd();
    auto p = WndManager::instance().get<RechargeGuideLayer>("rechargeguidewnd");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->broken()) << p->problems().front();
    EXPECT_EQ(p->findAs<engine::Text>("message")->getString(), tr(LangConst::GLOBAL_NOT_ENOUGH_CHIPS_OR_GOLD));
    showRechargeGuideWnd(std::string("other"));
    // The test still holds the first prompt, so equal pointers really mean the same window and not
    // a new one at a reused address.
    EXPECT_EQ(WndManager::instance().get<RechargeGuideLayer>("rechargeguidewnd"), p);
    screen_test::press(*p->findAs<engine::Button>("yesButton"));
    EXPECT_EQ(WndManager::instance().getWnd("rechargeguidewnd"), nullptr);
    EXPECT_NE(WndManager::instance().getWnd("TopupWnd"), nullptr);  // the desktop's purchase page
}

// Tests of the cumulative recharge gifts. running() puts the activity into the shared list and has
// to come before open(), since the window takes its remaining time from there.
class RechargeGift : public ProxyFixture {
protected:
    // The end is set relative to the server time, so the countdown does not depend on when the
    // test runs.
    void running(int64_t secondsLeft) {
        auto& g = GlobalVars::instance();
        TempActivityInfo t("4");
        t.status = 1;
        t.endTime = g.serverInfoModel.getServerTime() + secondsLeft;
        g.activityOpenList["4"] = t;
    }
    // The callback belongs to closing the window, not to a claim; the last test of this class
    // shows when it is called.
    std::shared_ptr<RechargeGiftWnd> open(std::function<void()> cb = nullptr) {
        return RechargeGiftWnd::create(running_.get(), Value::object(), std::move(cb));
    }
    // Tiers count from 1. A missing row gives a null pointer, which a test should check before the
    // first use.
    engine::ButtonPtr tierButton(RechargeGiftWnd& w, int k) {
        auto row = w.findByName("tier_" + std::to_string(k));
        return row ? row->findAs<engine::Button>("btn_" + std::to_string(k)) : nullptr;
    }
    // Returns a marker text for a missing row or label, so the comparison fails with a readable
    // message instead of a null access.
    std::string progressOf(RechargeGiftWnd& w, int k) {
        auto row = w.findByName("tier_" + std::to_string(k));
        auto t = row ? row->findAs<engine::Text>("progressLabel") : nullptr;
        return t ? t->getString() : "(none)";
    }
};

// Below one day the text is hours, minutes and seconds; from 86400 seconds on it is days, hours
// and minutes. 90061 = 86400 + 3600 + 60 + 1 therefore gives one day and 01:01, with the last
// second dropped. Zero and negative times give dashes.
TEST_F(RechargeGift, CountdownTexts) {
    const std::string day = tr(LangConst::GLOBAL_DAY);
    struct Case {
        int64_t s;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{{86399, "23:59:59"},
                                           {86400, "1" + day + "00:00"},
                                           {90061, "1" + day + "01:01"},
                                           {1, "00:00:01"},
                                           {0, "--"},
                                           {-5, "--"}})
        EXPECT_EQ(RechargeGiftWnd::timeText(c.s), c.want) << c.s;
    running(1);
    auto w = open();
    EXPECT_FALSE(w->broken()) << w->problems().front();
    // Just past the one second that is left, so the countdown has reached its end.
    engine::scheduler().advance(1.01);
    EXPECT_EQ(w->countdown(), "00:00:00");
    engine::scheduler().advance(5);
    // Once run out, the open window stays at zeros: it neither counts below zero nor changes to
    // the dashes timeText gives for 0.
    EXPECT_EQ(w->countdown(), "00:00:00");
}

// Follows the tiers from no data to claimed. reward_info is a bit mask with one bit per tier: 1
// means tier 1 is claimed, and 5 = 1 + 4 means tiers 1 and 3. A tier can be claimed when its goal
// is reached and its bit is not set.
TEST_F(RechargeGift, ProgressAtZeroPartialAndFullAndClaims) {
    running(3600);
    auto w = open();
    EXPECT_TRUE(posted("activity/leijirecharge"));
    // Nothing topped up: the "any" tier reads 0/1, the others their goals.
    EXPECT_EQ(progressOf(*w, 1), "0/1");
    EXPECT_EQ(progressOf(*w, 2), "0/" + StringTools::partNum(100000));
    // No reply has come yet, so the window must show a usable zero state by itself.
    EXPECT_EQ(w->claimable(), 0);
    ASSERT_NE(tierButton(*w, 1), nullptr);
    EXPECT_FALSE(tierButton(*w, 1)->isVisible());
    // Half of tier 2's chip goal; tier 1 reached.
    reply("activity/leijirecharge", {{"chips", 50000}, {"token", 0}, {"reward_info", 0}});
    // The first tier asks for any top-up at all, so 50,000 chips are enough for it while tier 2
    // stands at half.
    EXPECT_TRUE(tierButton(*w, 1)->isVisible());
    EXPECT_EQ(progressOf(*w, 2), StringTools::partNum(50000) + "/" + StringTools::partNum(100000));
    EXPECT_FLOAT_EQ(w->findByName("tier_2")->findAs<engine::LoadingBar>("progress")->getPercent(), 50);
    EXPECT_EQ(w->claimable(), 1);
    // All reached, tier 1 claimed.
    reply("activity/leijirecharge", {{"chips", 500000}, {"token", 0}, {"reward_info", 1}});
    // All three goals are reached and tier 1 is already taken, which leaves tiers 2 and 3.
    EXPECT_EQ(w->claimable(), 2);
    // The number is also kept in the shared model, and it has to agree with the window's own
    // count.
    EXPECT_EQ(ActivityInfoModel::instance().rechargeGiftInfo.rewardNum, 2);
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    // Draws again from the data already held; no new reply is needed for the changed account kind
    // to show.
    w->receiveData();
    // The button of a claimed tier turns into the feed button. It can be pressed with a named
    // account and is off with an anonymous one.
    EXPECT_EQ(tierButton(*w, 1)->getTitleText(), tr(LangConst::GLOBAL_FEED));
    EXPECT_TRUE(tierButton(*w, 1)->isEnabled());
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    w->receiveData();
    EXPECT_FALSE(tierButton(*w, 1)->isEnabled());

    // A claim: posted with the tier, the button off until the reply.
    w->tapTier(3);
    ASSERT_NE(lastPost("activity/leijirecharge/get"), nullptr);
    EXPECT_EQ(lastPost("activity/leijirecharge/get")->field("type"), "3");
    // The button is off while the claim is out, so the same tier cannot be sent twice.
    EXPECT_FALSE(tierButton(*w, 3)->isEnabled());
    // Refused: the failure notice, the button back, the states as they were.
    reply("activity/leijirecharge/get", {{"is_ok", false}});
    EXPECT_TRUE(tierButton(*w, 3)->isEnabled());
    // The refusal carries no totals or mask, and the states from the last good reply must survive
    // it: tier 1 claimed, the others not.
    EXPECT_EQ(ActivityInfoModel::instance().rechargeGiftInfo.info, (std::vector<int>{1, 0, 0}));
    // A successful claim answers in the same form as the list request. With mask 5 only tier 2 is
    // left to claim.
    reply("activity/leijirecharge/get", {{"chips", 500000}, {"token", 0}, {"reward_info", 5}});
    EXPECT_EQ(tierButton(*w, 3)->getTitleText(), tr(LangConst::GLOBAL_FEED));
    EXPECT_EQ(w->claimable(), 1);
}

// Closing the window runs the callback, unless the player has already gone to the purchase page by
// the window's own button. Otherwise that page would be asked for a second time.
TEST_F(RechargeGift, OwnTopUpThenCloseOpensThePurchasePageOnce) {
    running(3600);
    int pages = 0;
    auto w = open([&] { ++pages; });
    screen_test::press(*w->findAs<engine::Button>("rechargeButton"));
    EXPECT_NE(WndManager::instance().getWnd("TopupWnd"), nullptr);
    w->dispose();
    // Still 0 after the close, because the recharge button was used in this window.
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(WndManager::instance().getWnd("RechargeGiftWnd"), nullptr);
    auto again = open([&] { ++pages; });
    again->dispose();
    // The second window was closed without the button, so the callback ran once. The earlier press
    // does not carry over to a new window.
    EXPECT_EQ(pages, 1);
}

}  // namespace

#include "app/views/shop/PresentWnd.h"
#include "app/views/shop/ShopVIPWnd.h"

namespace {

// Adds helpers for the list shop, which is a different window class from the live shop; the
// inherited indexOf() does not fit it, hence rowOf().
class ListShop : public Shop {
protected:
    // With no parameters the shop opens on tab 1; "index" asks for another one.
    std::shared_ptr<NewShopWnd> openList(Value params = Value::object()) {
        return NewShopWnd::create(running_.get(), std::move(params));
    }
    // Works on the tab being shown, as indexOf() does for the live shop: a missing id records a
    // failure and the test continues with row 0.
    size_t rowOf(const NewShopWnd& w, const char* id) {
        const auto& rows = w.items(w.shownTab());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->_Id == id) return i;
        ADD_FAILURE() << id;
        return 0;
    }
    // A row tap opens the gift dialog only while a window is registered under this name, so tests
    // that need the dialog call this first.
    void lobbyRegistered() { WndManager::instance().setWnd("lobbywnd", running_); }
};

TEST_F(ListShop, OpensOnTheTabAskedForAndSellsByTheCurrencyRule) {
    auto props = openList();
    EXPECT_FALSE(props->broken()) << props->problems().front();
    EXPECT_EQ(props->shownTab(), 1);
    props->dispose();
    auto w = openList({{"index", 2}});
    EXPECT_EQ(w->shownTab(), 2);
    // The balances are chosen to split the two rows: 3000 chips exactly pay for the first item,
    // while 40 gold are far from the 500 of the second.
    self().yuanbao = 40;
    self().money = 3000;
    w->buyRow(rowOf(*w, "2004"));  // chips, exactly covered
    ASSERT_NE(lastPost("shop/buy"), nullptr);
    EXPECT_EQ(lastPost("shop/buy")->field("buy_type"), "1");
    http_->clear();
    w->buyRow(rowOf(*w, "2008"));  // 500 gold
    EXPECT_FALSE(posted("shop/buy"));
    // The tip names the currency of the row that was pressed.
    EXPECT_EQ(lastTip()->params().text, tr(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {tr(LangConst::GLOBAL_GOLD)}));
}

// A touch on a row's price button buys one unit and opens nothing; a touch
// elsewhere on the row opens the dialog and buys nothing.
TEST_F(ListShop, PriceButtonTouchOnlyBuysARowTouchOnlyOpensTheDialog) {
    lobbyRegistered();
    self().yuanbao = 1000;
    self().money = 100000;
    auto w = openList({{"index", 2}});
    engine::scheduler().advance(0.1);
    // Sends a real touch through the director, so the hit test decides who receives it. across is
    // a fraction of the node's width: 0.5 is the middle, 0.3 lies left of it.
    auto touch = [](const engine::Node& n, float across) {
        const engine::Size s = n.getContentSize();
        const engine::Vec2 at = n.convertToWorldSpace({s.width * across, s.height / 2});
        engine::director().touchBegan(at);
        engine::director().touchEnded(at);
        engine::scheduler().advance(0.05);
    };
    auto price = w->findByName("pricebtn_0");
    ASSERT_NE(price, nullptr);
    touch(*price, 0.5f);
    EXPECT_TRUE(posted("shop/buy"));
    EXPECT_FALSE(WndManager::instance().hasWnd("PresentWnd"));
    // Answered, so the shop takes the next order.
    ASSERT_TRUE(http_->reply(lastPost("shop/buy")->id, "{}"));
    // Forgets the purchase of the first touch, so the last check speaks for the row touch alone.
    http_->clear();
    auto row = w->findByName("shopRow_0");
    ASSERT_NE(row, nullptr);
    // At 0.3 of the row's width the touch falls on the row's own area, away from the price button.
    touch(*row, 0.3f);
    EXPECT_TRUE(WndManager::instance().hasWnd("PresentWnd"));
    EXPECT_FALSE(posted("shop/buy"));
}

// Two kinds of row tap: a VIP card opens its page without asking for a lobby or a balance, while
// another item needs both a registered lobby and enough gold before its dialog opens.
TEST_F(ListShop, RowTapOpensTheVipPageOrTheDialogOnlyInTheLobby) {
    auto w = openList();
    self().yuanbao = 40;
    w->tapRow(rowOf(*w, "1001"));  // a VIP card, even without a lobby
    auto vip = WndManager::instance().get<ShopVIPWnd>("ShopVIPWnd");
    ASSERT_NE(vip, nullptr);
    EXPECT_FALSE(vip->broken()) << vip->problems().front();
    // Over the whole shop, its close button included.
    const int closeZ = w->findByName("closeButton")->getLocalZOrder();
    // The page is a child of the shop and not of the scene, which is also why it goes away with
    // the shop.
    EXPECT_EQ(vip->getParent(), w.get());
    EXPECT_GT(vip->getLocalZOrder(), closeZ);
    vip->dispose();
    w->tapRow(rowOf(*w, "3010"));  // no lobby: nothing
    EXPECT_EQ(WndManager::instance().getWnd("PresentWnd"), nullptr);
    lobbyRegistered();
    // One gold below the price of 5, so the lobby is there but the balance check still stops the
    // dialog.
    self().yuanbao = 4;
    w->tapRow(rowOf(*w, "3010"));  // 5 gold: short
    EXPECT_EQ(WndManager::instance().getWnd("PresentWnd"), nullptr);
    self().yuanbao = 5;
    w->tapRow(rowOf(*w, "3010"));
    auto dialog = WndManager::instance().getWnd("PresentWnd");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), w.get());
    EXPECT_GT(dialog->getLocalZOrder(), closeZ);
    // Closing the shop closes what lies on it.
    w->tapRow(rowOf(*w, "1000"));
    // This card costs 50 gold and the player has 5: the VIP page opens all the same, even with the
    // dialog still up.
    ASSERT_NE(WndManager::instance().getWnd("ShopVIPWnd"), nullptr);
    w->dispose();
    // Both names must also be gone from the window manager; a leftover entry would make it look as
    // if the page were still open.
    EXPECT_EQ(WndManager::instance().getWnd("ShopVIPWnd"), nullptr);
    EXPECT_EQ(WndManager::instance().getWnd("PresentWnd"), nullptr);
}

// Goes through all four card types, comparing the variable texts with the card's table row. The
// expected privilege captions do not depend on the type.
TEST_F(ListShop, VipPageShowsTheCardsChipsPropAndFixedPrivileges) {
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        auto vip = ShopVIPWnd::create(running_.get(), {{"vipType", type}});
        auto card = TblManager::instance().getRow<VipData>(std::to_string(type));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(vip->textOf("vipTitle"), card->_Name.str());
        auto row1 = vip->findByName("vipRow_1");
        ASSERT_NE(row1, nullptr);
        EXPECT_EQ(row1->findAs<engine::Text>("caption_1")->getString(),
                  StringTools::partNum(card->_Chips.intOr(0)) + " " + tr(LangConst::GLOBAL_CHIP));
        EXPECT_EQ(row1->findAs<engine::Text>("caption_2")->getString(), tr(LangConst::VIP_TRIPLE_CHEST));
        EXPECT_EQ(row1->findAs<engine::Text>("caption_3")->getString(),
                  TblManager::instance().getRow<ItemData>("3010")->_Name.str());
        // The fourth place exists in the first row but is hidden, so the check is on visibility
        // and not on a missing node.
        EXPECT_FALSE(row1->findByName("item_4")->isVisible());
        EXPECT_EQ(vip->findByName("vipRow_4")->findAs<engine::Text>("caption_2")->getString(),
                  tr(LangConst::VIP_HONOUR_LABEL));
        // Closed before the next type is opened, as each page uses the same window name.
        vip->dispose();
    }
}

// Real touches on the VIP page and the dialog: a drag that starts on the panel
// moves it; outside the drawn panel the VIP page closes, the dialog does not.
TEST_F(ListShop, PagesDragByTheirPanelAndOnlyTheVipPageClosesOutside) {
    // Plays one gesture: down, a move to the halfway point, a move to the end, up. With equal
    // start and end points it serves as a plain tap.
    auto press = [](engine::Vec2 from, engine::Vec2 to) {
        engine::director().touchBegan(from);
        engine::director().touchMoved({(from.x + to.x) / 2, (from.y + to.y) / 2});
        engine::director().touchMoved(to);
        engine::director().touchEnded(to);
        engine::scheduler().advance(0.05);
    };
    // Converts two opposite corners to world space, so the size includes the node's scale. Using
    // the content size alone would give the wrong edges at scale 1.5.
    auto worldBox = [](const engine::Node& n) {
        const engine::Size s = n.getContentSize();
        const engine::Vec2 lo = n.convertToWorldSpace({0, 0}), hi = n.convertToWorldSpace({s.width, s.height});
        return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    };
    // The second scale shows that the touch area follows the panel as drawn and not its unscaled
    // size.
    const std::vector<float> scales = {1.0f, 1.5f};
    for (float scale : scales) {
        SCOPED_TRACE(scale);
        auto vip = ShopVIPWnd::create(running_.get(), {{"vipType", 2}, {"scale", scale}});
        auto panel = vip->findByName("vipPanel");
        ASSERT_NE(panel, nullptr);
        engine::Rect box = worldBox(*panel);
        // Just inside the drawn panel's corner: it stays.
        press({box.minX() + 4, box.minY() + 4}, {box.minX() + 4, box.minY() + 4});
        ASSERT_TRUE(WndManager::instance().hasWnd("ShopVIPWnd"));
        const engine::Vec2 title = vip->findByName("vipTitle")->convertToWorldSpace({0, 0});
        const engine::Vec2 before = panel->getPosition();
        // The title serves as a place on the panel to start the drag from; the tap above has shown
        // that touching the panel does not close the page.
        press(title, {title.x + 60, title.y - 20});
        EXPECT_TRUE(WndManager::instance().hasWnd("ShopVIPWnd"));
        EXPECT_NE(panel->getPosition().x, before.x);
        // Measured again because the drag has moved the panel; the old box would put the next tap
        // in the wrong place.
        box = worldBox(*panel);
        // Four units left of the panel's edge, matching the tap four units inside that left the
        // page open.
        press({box.minX() - 4, box.midY()}, {box.minX() - 4, box.midY()});
        EXPECT_FALSE(WndManager::instance().hasWnd("ShopVIPWnd"));
    }
    self().yuanbao = 1000;
    auto dialog = PresentWnd::create(running_.get(), {{"itemId", 2005}, {"channel", 2}});
    auto bg = dialog->findByName("bg");
    ASSERT_NE(bg, nullptr);
    const engine::Rect box = worldBox(*bg);
    const engine::Vec2 before = bg->getPosition();
    // The drag starts six units below the top edge of the dialog, on its background.
    press({box.midX(), box.maxY() - 6}, {box.midX() + 50, box.maxY() - 16});
    EXPECT_NE(bg->getPosition().x, before.x);
    // A tap in the corner of the screen, clear of the dialog. The same kind of tap closes the VIP
    // page, but an order being filled in must stay.
    press({2, 2}, {2, 2});
    EXPECT_TRUE(WndManager::instance().hasWnd("PresentWnd"));
    dialog->dispose();
}

// Mask 1 allows pack 1 alone, so pack 2 is off although 1000 gold would pay for it.
TEST_F(ListShop, PacksBoughtOnceAndTheMonthPeriod) {
    reply("player", {{"player_id", SELF}, {"canbuyspree", 1}});
    self().yuanbao = 1000;
    auto w = openList({{"index", 3}});
    ASSERT_EQ(w->shownTab(), 3);
    auto btn = [&](int i) { return w->findAs<engine::Button>("packbtn_" + std::to_string(i)); };
    ASSERT_TRUE(btn(1) && btn(2));
    EXPECT_TRUE(btn(1)->isEnabled());
    EXPECT_FALSE(btn(2)->isEnabled());
    w->buyPack(1);
    EXPECT_EQ(lastPost("shop/buy")->field("item_id"), "6002");
    // Off as soon as the order is sent, before any reply.
    EXPECT_FALSE(btn(1)->isEnabled());
    // 2026-12-31 13:00 UTC: the period is 12:00 on the 1st to 12:00 on the 31st.
    const auto [start, end] = NewShopWnd::monthPeriod(1798722000);
    EXPECT_EQ(start, 1796126400);
    EXPECT_EQ(end, 1798718400);
    // The time asked about lies one hour after the end of the period. The function works from the
    // calendar month of that time and does not move on to the next month.
    EXPECT_LT(end, 1798722000);
}

// Tests of the gift dialog opened by itself, without a shop under it. openFor() passes the item id
// as text, while other tests pass a number; both are accepted.
class Present : public Shop {
protected:
    std::shared_ptr<PresentWnd> openFor(const char* item, int channel = 2) {
        return PresentWnd::create(running_.get(), {{"itemId", item}, {"channel", channel}});
    }
    // One usable friend and three that must be left out, each for one reason: no name, no uid, or
    // the player's own id. Only the first may appear in the dialog's list.
    void friends() {
        lobby().setFriends(Value::array({{{"player_id", 77}, {"player_name", "Budi Santoso"}, {"uid", "u77"}},
                                         {{"player_id", 78}, {"player_name", ""}, {"uid", "u78"}},
                                         {{"player_id", 79}, {"player_name", "Nobody"}, {"uid", ""}},
                                         {{"player_id", SELF}, {"player_name", "Me"}, {"uid", "u42"}}}),
                           false);
    }
};

// Unlike the live shop's popup, this dialog limits the quantity by the balance: the highest number
// is the balance divided by the unit price, but the display never falls below 1.
TEST_F(Present, QuantityFollowsTheBalancePerArea) {
    struct Case {
        const char* item;
        int64_t chips, gold;
        int presses;
        int64_t want;
        bool plus, confirm;
    };
    // 9000 / 3000 = 3, so five presses from 1 stop at 3. With 2999 chips the number stays 1 and
    // confirm is off. 50 / 25 = 2 is reached by one press, which turns plus off at once; 1000 / 25
    // = 40 leaves room after three presses.
    const std::vector<Case> cases = {
        {"2004", 9000, 0, 5, 3, false, true},   // three units of 3000 chips
        {"2004", 2999, 0, 2, 1, false, false},  // not even one: give and buy are off
        {"2005", 0, 50, 1, 2, false, true},     // gold: 25 each
        {"2005", 0, 1000, 3, 4, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item + std::string(" ") + std::to_string(c.chips + c.gold));
        self().money = c.chips;
        self().yuanbao = c.gold;
        auto w = openFor(c.item);
        EXPECT_FALSE(w->broken()) << w->problems().front();
        for (int i = 0; i < c.presses; ++i) w->changeQuantity(1);
        EXPECT_EQ(w->quantity(), c.want);
        EXPECT_EQ(w->findAs<engine::Button>("plusButton")->isEnabled(), c.plus);
        EXPECT_EQ(w->findAs<engine::Button>("confirmButton")->isEnabled(), c.confirm);
        // States that minus is not enabled while the quantity is 1; at higher quantities the line
        // asks nothing.
        EXPECT_FALSE(w->findAs<engine::Button>("minusButton")->isEnabled() && w->quantity() == 1);
        w->dispose();
    }
    self().money = 9000;
    auto w = openFor("2004");
    w->changeQuantity(1);
    EXPECT_EQ(w->textOf("buyAmount"), StringTools::partNum(6000));
    // The balance drops while the dialog is open: the next press brings it down.
    self().money = 3000;
    // The press asks for one more, yet the new limit is 3000 / 3000 = 1, so the number falls from
    // 2 to 1. The limit is worked out again on each press and not fixed at opening.
    w->changeQuantity(1);
    EXPECT_EQ(w->quantity(), 1);
}

// create() still returns an object for an item that is not for sale or not in the table, but one
// without a parent and not registered. Callers therefore have to look at the parent or the window
// manager, not for a null pointer.
TEST_F(Present, NotForSaleNeverOpens) {
    auto w = openFor("2007");
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(WndManager::instance().getWnd("PresentWnd"), nullptr);
    EXPECT_EQ(openFor("999999")->getParent(), nullptr);
}

// Buying for oneself sends at once. A gift first asks, and sends only from the question's confirm
// listener; the dialog keeps quantity and recipient until then.
TEST_F(Present, BuyForSelfAtOnceGiveToAFriendAfterTheQuestion) {
    friends();
    self().money = 100000;
    auto w = openFor("2004");
    ASSERT_NE(w->findByName("friendRow_1"), nullptr);
    EXPECT_EQ(w->findByName("friendRow_2"), nullptr);  // empty name, empty uid and the own id are left out
    w->changeQuantity(1);
    w->selectPlayer(77);
    // The dialog shows the short name, but the question further down uses the full one, so the
    // player can tell friends with the same first name apart.
    EXPECT_EQ(w->textOf("playerName"), "Budi");
    w->confirm();
    EXPECT_FALSE(posted("shop/give"));
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->params().text,
              tr(LangConst::SHOP_GIVE_ITEM_TO_PLAYER,
                 {"[" + TblManager::instance().getRow<ItemData>("2004")->_Name.str() + "] * 2", "Budi Santoso"}));
    EXPECT_FALSE(alert->params().listener1);  // cancel only closes the question
    // Closes the question without running a listener, as a cancel does, so nothing may have
    // changed in the dialog.
    Alert::closeCurrent();
    EXPECT_EQ(w->quantity(), 2);
    EXPECT_EQ(w->recipient(), 77);
    w->confirm();
    // Calls the confirm listener directly in place of pressing the button.
    Alert::current()->params().listener2();
    auto give = lastPost("shop/give");
    ASSERT_NE(give, nullptr);
    EXPECT_EQ(give->field("player_id"), "77");
    EXPECT_EQ(give->field("num"), "2");
    EXPECT_EQ(give->field("buy_type"), "1");
    // The dialog closes when the request goes out, before the reply, so the result has to be told
    // by something other than the dialog.
    EXPECT_EQ(WndManager::instance().getWnd("PresentWnd"), nullptr);
    // A refused present says so and names the item.
    ASSERT_TRUE(http_->reply(http_->last()->id, R"({"item_id":-2004})"));
    EXPECT_EQ(lastTip()->params().text,
              tr(LangConst::SHOP_GIVE_FAILED, {TblManager::instance().getRow<ItemData>("2004")->_Name.str()}));

    auto mine = openFor("2004");
    mine->confirm();
    // A new dialog starts again at quantity 1 with the player himself as receiver; neither the 2
    // nor the friend of the last order is kept.
    EXPECT_EQ(lastPost("shop/buy")->field("num"), "1");
    EXPECT_EQ(WndManager::instance().getWnd("PresentWnd"), nullptr);
}

// The short name is the first word. Up to 13 characters it stays whole; a longer one is cut to 12
// followed by dots, so the 14 letters before the space in the third case end after "l". An empty
// name stays empty.
TEST_F(Present, ShortNames) {
    struct Case {
        std::string in, want;
    };
    for (const Case& c : std::vector<Case>{{"Budi Santoso", "Budi"},
                                           {"Abcdefghijklm", "Abcdefghijklm"},
                                           {"Abcdefghijklmn x", "Abcdefghijkl..."},
                                           {"", ""}})
        EXPECT_EQ(PresentWnd::getShortName(c.in), c.want) << c.in;
}

}  // namespace

namespace {
// Needs no fixture, as the function works on the string alone.
TEST(ShopNames, ClippedOnWholeCharacters) {
    struct Case {
        std::string in;
        size_t max;
        std::string want;
    };
    // The limit counts bytes, and the dots come on top of it: 16 bytes of the long name are kept.
    // In the third case each letter takes two bytes, so a cut at 3 would split the second one; the
    // cut moves back to 2 and one whole letter remains.
    for (const Case& c : std::vector<Case>{{"Andi", 16, "Andi"},
                                           {"Siti Rahayu Kusumawardhani", 16, "Siti Rahayu Kusu..."},
                                           {"\xC3\xBC\xC3\xBC\xC3\xBC", 3, "\xC3\xBC..."},
                                           {"", 4, ""}})
        EXPECT_EQ(shop::clipName(c.in, c.max), c.want) << c.in;
}
}  // namespace
