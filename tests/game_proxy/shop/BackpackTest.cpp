// The backpack: which records each tab lists, the uses left of interaction
// packs, the special items, and counts that follow only the server's replies.
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/table/rows/CardData.h"
#include "app/views/shop/PackageWnd.h"
#include "engine/base/Scheduler.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {

Value rec(int64_t id, int64_t num, int64_t used, int64_t pos, int status = 1, int equip = 0) {
    return {{"item_id", id}, {"num", num}, {"used_count", used}, {"pos", pos}, {"status", status}, {"is_equip", equip}};
}

class Backpack : public ProxyFixture {
protected:
    std::shared_ptr<PackageWnd> open(const Value& items) {
        auto w = PackageWnd::create(running_.get());
        engine::scheduler().advance(0.25);
        EXPECT_TRUE(posted("player/items"));
        reply("player/items", {{"player_id", SELF}, {"items", items}});
        return w;
    }
    static std::vector<int64_t> ids(const PackageWnd& w) {
        std::vector<int64_t> out;
        for (const auto& r : w.rows()) out.push_back(engine::val::intOr(r, "item_id", 0));
        return out;
    }
    static engine::ButtonPtr button(PackageWnd& w, size_t i) {
        auto row = w.list()->rowForIndex(i);
        return row ? row->findAs<engine::Button>("usebtn_" + std::to_string(i)) : nullptr;
    }
    static std::string text(PackageWnd& w, size_t i, const std::string& name) {
        auto row = w.list()->rowForIndex(i);
        auto t = row ? row->findAs<engine::Text>(name + "_" + std::to_string(i)) : nullptr;
        return t ? t->getString() : "(none)";
    }
    static std::string tr(std::string_view key) { return Lang::instance().parse(key); }
};

TEST_F(Backpack, TabsListTheirRecordsSortedByItemId) {
    const Value items = {rec(3010, 3, 1, 1), rec(3003, 1, 30, 3),       rec(3002, 2, 5, 2),     rec(2004, 1, 0, 9, 2),
                         rec(1000, 1, 1, 8), rec(2005, 1, 0, 10, 2, 1), rec(2006, 1, 0, 12, 1), rec(999999, 1, 0, 13)};
    auto w = open(items);
    EXPECT_FALSE(w->broken()) << w->problems().front();
    // A used-up card is gone; packs stay whatever is left; unknown items never show.
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{3002, 3003, 3010}));
    EXPECT_EQ(engine::val::intOr(lobby()._packageInfo[0], "item_id", 0), 1000);  // the stored list is sorted
    EXPECT_EQ(text(*w, 0, "usesLeft"), "15");                                    // two packs of 10, five spent
    EXPECT_FALSE(button(*w, 0)->isVisible());
    EXPECT_EQ(text(*w, 1, "usesLeft"), "0");
    EXPECT_TRUE(button(*w, 1)->isVisible());
    EXPECT_EQ(button(*w, 2)->getTitleText(), tr(LangConst::GLOBAL_USE) + ": 2");

    w->selectTab(2);
    EXPECT_EQ(w->tab(), 1);  // rebuilt when the marker arrives
    engine::scheduler().advance(0.25);
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{2004, 2005}));  // status 2 only
    EXPECT_EQ(button(*w, 0)->getTitleText(), tr(LangConst::GLOBAL_EQUIP));
    EXPECT_EQ(button(*w, 1)->getTitleText(), tr(LangConst::GLOBAL_UNEQUIP));
    screen_test::press(*button(*w, 0));
    ASSERT_NE(lastPost("player/equip"), nullptr);
    EXPECT_EQ(lastPost("player/equip")->field("pos"), "9");
    // The label follows the server's success, not the press.
    EXPECT_EQ(button(*w, 0)->getTitleText(), tr(LangConst::GLOBAL_EQUIP));
    ASSERT_TRUE(http_->reply(lastPost("player/equip")->id, R"({"is_ok":true})"));
    EXPECT_EQ(button(*w, 0)->getTitleText(), tr(LangConst::GLOBAL_UNEQUIP));
    screen_test::press(*button(*w, 0));
    ASSERT_NE(lastPost("player/unequip"), nullptr);
    EXPECT_EQ(lastPost("player/unequip")->field("pos"), "9");
    // A reply while the gifts tab is selected fills the props.
    reply("player/items", {{"player_id", SELF}, {"items", items}});
    EXPECT_EQ(w->tab(), 1);
    EXPECT_EQ(w->selectedTab(), 2);
}

// A tab without records shows the empty picture on its box; the chosen tab's
// caption reads darker than the other on its gold marker.
TEST_F(Backpack, AnEmptyTabShowsItsPictureAndTheChosenCaptionIsDarkest) {
    auto w = open(Value::array({rec(3002, 2, 5, 2)}));  // props only
    auto mark = w->findByName("emptymark");
    ASSERT_NE(mark, nullptr);
    auto caption = [&](int tab) { return w->findAs<engine::Text>("tabLabel" + std::to_string(tab)); };
    auto brightness = [&](int tab) {
        const engine::Color3B c = caption(tab)->getLabel()->getColor();
        return c.r + c.g + c.b;
    };
    struct Case {
        int tab;
        bool empty;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.tab);
        w->selectTab(c.tab);
        engine::scheduler().advance(0.25);
        EXPECT_EQ(w->tab(), c.tab);
        EXPECT_EQ(w->rows().empty(), c.empty);
        EXPECT_EQ(mark->isVisible(), c.empty);
        EXPECT_LT(brightness(c.tab), brightness(3 - c.tab));
    }
    // An empty reply: the props tab shows it too.
    reply("player/items", {{"player_id", SELF}, {"items", Value::array()}});
    EXPECT_TRUE(mark->isVisible());
}

TEST_F(Backpack, UseCountsOnlyOnTheServersSuccess) {
    auto w = open(Value::array({rec(5010, 2, 0, 7), rec(1001, 3, 0, 6)}));
    ASSERT_EQ(ids(*w), (std::vector<int64_t>{1001, 5010}));
    screen_test::press(*button(*w, 0));
    ASSERT_NE(http_->last(), nullptr);
    EXPECT_EQ(lastPost("item/use")->field("pos"), "6");
    EXPECT_FALSE(button(*w, 0)->isEnabled());
    // Refused: the count stays and the player is told why.
    ASSERT_TRUE(http_->reply(http_->last()->id, R"({"is_ok":false})"));
    EXPECT_EQ(engine::val::intOr(lobby()._packageInfo[0], "used_count", -1), 0);
    const std::string name = TblManager::instance().getRow<ItemData>("1001")->_Name.str();
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::SHOP_USE_FAILED, {name}));
    EXPECT_TRUE(button(*w, 0)->isEnabled());
    // Done twice: two of three spent.
    for (int i = 0; i < 2; ++i) {
        screen_test::press(*button(*w, 0));
        ASSERT_TRUE(http_->reply(http_->last()->id, R"({"is_ok":true})"));
    }
    EXPECT_EQ(engine::val::intOr(lobby()._packageInfo[0], "used_count", -1), 2);
    // No answer: the button waits, the count stays.
    screen_test::press(*button(*w, 0));
    EXPECT_FALSE(button(*w, 0)->isEnabled());
    EXPECT_EQ(engine::val::intOr(lobby()._packageInfo[0], "used_count", -1), 2);
    // The last one used: the card leaves the list.
    ASSERT_TRUE(http_->reply(http_->last()->id, R"({"is_ok":true})"));
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{5010}));
    EXPECT_EQ(text(*w, 0, "usesLeft"), "2");
}

TEST_F(Backpack, ReliefCardRefusedAtItsLimit) {
    const int64_t limit = TblManager::instance().getRow<CardData>("3007")->_Chips_Limit.intOr(0);
    auto w = open(Value::array({rec(3007, 1, 0, 4)}));
    self().money = limit;
    screen_test::press(*button(*w, 0));
    EXPECT_FALSE(posted("item/use"));
    EXPECT_EQ(lastTip()->params().text,
              Lang::instance().parse(LangConst::DETAIL_CANT_USE_RELIEF_CARD, {StringTools::partNum(limit)}));
    self().money = limit - 1;
    screen_test::press(*button(*w, 0));
    EXPECT_EQ(lastPost("item/use")->field("pos"), "4");
}

TEST_F(Backpack, LoudspeakerOpensTheBroadcastBoxAndClosesTheBackpack) {
    auto w = open(Value::array({rec(3010, 1, 0, 1), rec(3024, 1, 0, 5)}));
    // Without a lobby the weekend ticket does nothing.
    screen_test::press(*button(*w, 1));
    EXPECT_NE(WndManager::instance().getWnd("PackageWnd"), nullptr);
    screen_test::press(*button(*w, 0));
    EXPECT_EQ(WndManager::instance().getWnd("PackageWnd"), nullptr);
    EXPECT_NE(WndManager::instance().getWnd("broadcastinputwnd"), nullptr);
    // The refreshed list after a broadcast reaches no window.
    reply("player/items", {{"player_id", SELF}, {"items", Value::array()}});
}

}  // namespace
