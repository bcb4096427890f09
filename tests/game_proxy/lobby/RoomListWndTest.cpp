// The room list on the virtual clock: tabs, sorting, filters, search, entry
// and closing, checked through what the player sees (rows, marks, images) and
// the requests sent.
#include <gtest/gtest.h>

#include <array>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/views/lobby/RoomListWnd.h"
#include "common/LoadingActionLayer.h"
#include "common/Progress.h"

using engine::Value;

namespace {

// A row as the lobby model keeps it.
Value entry(int64_t id, int64_t onplay, int64_t seats, int64_t blind = 10, int64_t maxBuy = 2000, bool simple = false,
            int64_t spl = 0) {
    // The defaults give the strings "10" and "20" for the blinds and "400" and "2000" for the
    // buy-ins: the big blind is twice the small one, the least buy-in a fifth of the greatest.
    // They are kept as text, so a sort by these columns has to compare numbers, or "100" would
    // come before "25".
    return {{"room_id", id},
            {"rule_id", 101},
            {"onplay", onplay},
            {"sit_num", seats},
            {"_R_Name", "Meja " + std::to_string(id)},
            {"_R_Blind", std::to_string(blind)},
            {"_R_BigBlind", std::to_string(blind * 2)},
            {"_R_MinBuy", std::to_string(maxBuy / 5)},
            {"_R_MaxBuy", std::to_string(maxBuy)},
            {"spl", spl},
            {"isSimpleRoom", simple}};
}

// A test gets a fresh lobby scene to hang the window on, and often fills the cache
// lobby()._roomListDic by hand before open(). The cache is keyed by tab number, and a tab found
// there is listed without a request.
class RoomList : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        // The remembered tab is a global that outlives a test. At 0 the window picks its tab from
        // level and chips; a tab left there by the test before would win instead.
        GlobalVars::instance().lastSelectedRoomType = 0;
        lobbyScene_ = MainScene::create();
    }
    std::shared_ptr<RoomListWnd> open() { return RoomListWnd::create(lobbyScene_.get()); }
    // Room ids in listing order, taken from the rows the window holds after filters and sorting,
    // not from drawn nodes.
    static std::vector<int64_t> ids(const RoomListWnd& w) {
        std::vector<int64_t> out;
        for (const auto& r : w.shownRows()) out.push_back(r.value("room_id", 0));
        return out;
    }
    // A count of 0 or 1 tells a list shown from the cache from a fetched one. Tests clear http_
    // first where earlier requests would be counted too.
    size_t roomsPosts() const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == "rooms";
        return n;
    }
    // Six rooms of the newer tab: quick, full, empty and occupied ones.
    void seedTab(int tab) {
        // Room 11 has 3 of 9 seats taken, 12 is full, 13 empty, 14 quick with players, 15 quick
        // but empty, and 16 full with spl 5. Ids rise in this order while blinds, buy-ins and
        // players do not, so a sort by one of those shows.
        lobby()._roomListDic[tab] = Value::array(
            {entry(11, 3, 9, 50, 5000), entry(12, 9, 9, 10, 2000), entry(13, 0, 9, 25, 1000),
             entry(14, 2, 6, 100, 20000, true), entry(15, 0, 6, 5, 500, true), entry(16, 6, 6, 500, 100000, false, 5)});
    }
    std::shared_ptr<MainScene> lobbyScene_;
};

// The cases sit around the limits of the tab rule. The remembered tab and the cache are emptied
// for each one, because opening writes the first, and a cached list would do away with the request
// counted here.
TEST_F(RoomList, FirstListOfTheProcessOpensOnTheTabOfLevelAndChips) {
    struct Case {
        int64_t level, money;
        int tab;
    };
    // At level 7 more than 10000 chips give tab 3, more than 1000 tab 2, otherwise tab 1. At level
    // 8, 500 chips give tab 2, 10001 and 100000 tab 3, and 100001 tab 4. The limits are exclusive:
    // exactly 10000 at level 7 stays on tab 2.
    const Case cases[] = {{7, 10001, 3},  {7, 10000, 2},  {7, 1001, 2}, {7, 1000, 1}, {0, 0, 1},
                          {8, 100000, 3}, {8, 100001, 4}, {8, 500, 2},  {8, 10001, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " chips " << c.money);
        GlobalVars::instance().lastSelectedRoomType = 0;
        lobby()._roomListDic.clear();
        http_->clear();
        GlobalVars::instance().selfInfo->level = c.level;
        GlobalVars::instance().selfInfo->money = c.money;
        auto w = open();
        EXPECT_EQ(w->currentType(), c.tab);
        EXPECT_EQ(GlobalVars::instance().lastSelectedRoomType, c.tab);
        // One request for the tab's list, under a spinner over the window.
        EXPECT_EQ(roomsPosts(), 1u);
        EXPECT_EQ(lastPost("rooms")->field("type"), std::to_string(c.tab));
        EXPECT_TRUE(WndManager::instance().hasWnd("LoadingActionLayer"));
        auto tab = w->findAs<engine::ImageView>("tab" + std::to_string(c.tab));
        ASSERT_NE(tab, nullptr);
        EXPECT_NE(tab->getFile().find("X.png"), std::string::npos) << tab->getFile();
        // Naming the base class skips virtual dispatch, so its dispose runs directly. The window's
        // ordinary dispose() leaves it in the lobby until a slide has run over some frames, and
        // this loop runs none.
        w->Wnd::dispose();
    }
}

// Changing the tab stores it just as opening does, so a later window opens there whatever level
// and chips say.
TEST_F(RoomList, TheLastTabWinsOverChipsAndNeedsNoRequestWhenCached) {
    GlobalVars::instance().selfInfo->money = 5;
    auto w = open();
    ASSERT_EQ(w->currentType(), 1);
    EXPECT_EQ(WndManager::instance().getWnd("RoomListWnd"), w);
    EXPECT_EQ(w->getParent(), lobbyScene_.get());
    EXPECT_TRUE(w->isModal());
    // An empty array is a list too: with it in the cache, the second window below shows tab 5
    // without asking for it again.
    reply("rooms", {{"type", 5}, {"list", Value::array()}});
    w->updateSelectedRoomType(5, 5);
    EXPECT_EQ(w->findAs<engine::ImageView>("tab5")->getFile(), "NormalRoomList/fastX.png");
    EXPECT_EQ(w->findAs<engine::ImageView>("tab1")->getFile(), "NormalRoomList/xinshouX1.png");
    w->Wnd::dispose();
    // A richer player: the list opens on tab 5 again, from the cache.
    GlobalVars::instance().selfInfo->money = 10'000'000;
    // Both inputs of the tab rule now differ from those of the first window, so opening on 5 again
    // shows the stored choice at work.
    GlobalVars::instance().selfInfo->level = 20;
    http_->clear();
    auto again = open();
    EXPECT_EQ(again->currentType(), 5);
    EXPECT_EQ(roomsPosts(), 0u);
    EXPECT_EQ(again->shownKey(), 5);
}

// Row indexes start at 0 and follow the order of seedTab, so row 0 is room 11 and row 5 is room
// 16.
TEST_F(RoomList, RowsShowIdNameStakesAndOccupancyWithMarks) {
    seedTab(1);
    auto w = open();
    ASSERT_EQ(ids(*w), (std::vector<int64_t>{11, 12, 13, 14, 15, 16}));
    ASSERT_NE(w->listView(), nullptr);
    EXPECT_EQ(w->listView()->rowCount(), 6u);
    auto row = [&](size_t i) { return w->listView()->rowAt(i); };
    auto text = [&](size_t i, const char* n) { return row(i)->findAs<engine::Text>(n)->getString(); };
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(text(0, "col1"), "11 / Meja 11");
    // The "id" area's amounts carry four more zeros before they are shortened.
    EXPECT_EQ(text(0, "col2"), "500K/1M");
    // Room 11 has buy-ins of 1000 and 5000; times 10000 they are 10 and 50 million, hence 10M/50M.
    // Its blinds 50 and 100 become 500000 and 1000000 in the same way, hence 500K/1M above.
    EXPECT_EQ(text(0, "col3"), "10M/50M");
    EXPECT_EQ(text(0, "col4"), "3 / 9");
    // The "shandian" node is there but hidden on an ordinary row, so its visibility is what is
    // checked. "process3" is left out altogether where it does not apply, so for that node the
    // check is for null.
    EXPECT_FALSE(row(0)->findByName("shandian")->isVisible());
    EXPECT_TRUE(row(3)->findByName("shandian")->isVisible());
    EXPECT_TRUE(row(5)->findByName("parlayFlag")->isVisible());
    EXPECT_FALSE(row(5)->findByName("shandian")->isVisible());
    // The marker stands on a bar only while the room is neither empty nor full.
    EXPECT_NE(row(0)->findByName("process3"), nullptr);
    EXPECT_EQ(row(1)->findByName("process3"), nullptr);
    EXPECT_EQ(row(2)->findByName("process3"), nullptr);
    auto bar = row(1)->findAs<Progress>("process");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getProgress(), 100);
}

// A name too long for its column is cut between characters and marked, so it
// never runs into the stakes; a short one stands whole.
TEST_F(RoomList, LongNamesAreCutBetweenCharactersToTheirColumn) {
    // The first name fits. The second has one byte a character, the third mixes in characters of
    // two and three bytes, and the fourth holds three-byte symbols only, where a cut at a fixed
    // byte count would easily split one. Its adjacent literals join into a single name.
    const std::string names[] = {
        "Meja 21",
        "Very Long Newcomer Table Name With Plain Letters Only 10/20",
        "Meja Pemula Sangat Panjang Dengan Nama \u00dcn\u00efc\u00f8d\u00e9 \u2660\u2665\u2666\u2663 10/20",
        "\u2660\u2665\u2666\u2663\u2660\u2665\u2666\u2663\u2660\u2665\u2666\u2663\u2660\u2665\u2666\u2663\u2660\u2665"
        "\u2666\u2663"
        "\u2660\u2665\u2666\u2663\u2660\u2665\u2666\u2663\u2660\u2665\u2666\u2663\u2660\u2665\u2666\u2663\u2660\u2665"
        "\u2666\u2663",
    };
    Value rows = Value::array();
    for (size_t i = 0; i < std::size(names); ++i) {
        Value row = entry(21 + static_cast<int64_t>(i), 1, 9);
        row["_R_Name"] = names[i];
        rows.push_back(row);
    }
    lobby()._roomListDic[1] = rows;
    auto w = open();
    for (size_t i = 0; i < std::size(names); ++i) {
        auto t = w->listView()->rowAt(i)->findAs<engine::Text>("col1");
        ASSERT_NE(t, nullptr);
        // The column shows id and name together, so the width limit applies to "22 / Very Long..."
        // as a whole and not to the name alone.
        const std::string full = std::to_string(21 + i) + " / " + names[i];
        const std::string shown = t->getString();
        EXPECT_LE(t->getContentSize().width, 300) << shown;
        if (i == 0) {
            EXPECT_EQ(shown, full);
            continue;
        }
        // size() is unsigned: on a text of under three bytes size() - 3 would wrap and substr
        // would throw, so the length is asserted before it is used.
        ASSERT_GT(shown.size(), 3u) << full;
        ASSERT_EQ(shown.substr(shown.size() - 3), "...") << shown;
        const std::string kept = shown.substr(0, shown.size() - 3);
        // Being shorter, kept leaves at least one byte of full to look at, the first one cut off.
        // In UTF-8 a byte inside a character starts with the bits 10. A spade is E2 99 A0: a cut
        // before 99 gives 0x99 & 0xC0 = 0x80 and fails the last check, a cut before E2 gives 0xC0
        // and passes.
        EXPECT_LT(kept.size(), full.size());
        EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << shown;
        // The cut falls before a lead byte, never inside a character.
        EXPECT_NE(static_cast<unsigned char>(full[kept.size()]) & 0xC0, 0x80) << shown;
    }
}

// One window runs through the steps in turn, because the directions are its state. A column's
// first touch sorts ascending and the next one descending, and touches of other columns in between
// leave its direction alone.
TEST_F(RoomList, ColumnsSortTheCachedListAndEachKeepsItsDirection) {
    seedTab(1);
    auto w = open();
    struct Step {
        int column;
        std::vector<int64_t> order;
        const char* arrow;
    };
    // The players in rooms 11 to 16 are 3, 9, 0, 2, 0 and 6. Rooms 13 and 15 tie at 0 and stand in
    // that order both ways, so the second touch is not a plain reversal of the first. Columns 2
    // and 3 disagree on rooms 12 and 13, with blinds of 10 and 25 but buy-ins of 2000 and 1000.
    const Step steps[] = {
        {4, {13, 15, 14, 11, 16, 12}, "NormalRoomList/ydown.png"},  // fewest players first
        {4, {12, 16, 11, 14, 13, 15}, "NormalRoomList/yup.png"},    // then most
        {2, {15, 12, 13, 11, 14, 16}, "NormalRoomList/ydown.png"},  // small blind, ascending
        {1, {11, 12, 13, 14, 15, 16}, "NormalRoomList/ydown.png"},
        {1, {16, 15, 14, 13, 12, 11}, "NormalRoomList/yup.png"},
        {3, {15, 13, 12, 11, 14, 16}, "NormalRoomList/ydown.png"},  // greatest buy-in
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.column);
        w->touchColumn(s.column);
        EXPECT_EQ(ids(*w), s.order);
        EXPECT_EQ(w->findAs<engine::ImageView>("arrow" + std::to_string(s.column))->getFile(), s.arrow);
    }
    // The order stays in the cache for the next window.
    std::vector<int64_t> cached;
    // Sorting rearranges the cached array itself and not a copy, so the order read here is that of
    // the last step, column 3 ascending.
    for (const auto& r : lobby()._roomListDic.at(1)) cached.push_back(r.value("room_id", 0));
    EXPECT_EQ(cached, steps[5].order);
    // A tab with no list yet: only the arrow flips.
    w->updateSelectedRoomType(2, 2);
    // Column 2 was touched once above, so this second touch turns it to descending although there
    // is nothing to sort. A tab change does not reset the directions, and the rows of tab 1 stay
    // listed while tab 2 has no list.
    w->touchColumn(2);
    EXPECT_FALSE(w->ascending(2));
    EXPECT_EQ(w->findAs<engine::ImageView>("arrow2")->getFile(), "NormalRoomList/yup.png");
    EXPECT_EQ(ids(*w), steps[5].order);
}

// The filters belong to the window and not to a tab. Both tabs hold the same six rooms, so after
// the change the same filters must leave the same ids.
TEST_F(RoomList, FiltersHideRowsAndSurviveATabChange) {
    seedTab(1);
    seedTab(2);
    auto w = open();
    struct Case {
        bool quick, full, empty;
        std::vector<int64_t> shown;
    };
    // Quick-only keeps 14 and 15, hiding full rooms drops 12 and 16, hiding empty ones drops 13
    // and 15. A room must pass each filter that is on: quick-only with empty rooms hidden leaves
    // just 14, as 15 is quick but has no players.
    const Case cases[] = {
        {false, false, false, {11, 12, 13, 14, 15, 16}},
        {true, false, false, {14, 15}},
        {false, true, false, {11, 13, 14, 15}},
        {false, false, true, {11, 12, 14, 16}},
        {true, false, true, {14}},
        {false, true, true, {11, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quick << c.full << c.empty);
        // The quick filter is switched by a toggle, so it is touched only when its state differs
        // from the wanted one; the other two are set to a value. The rows must be listed anew at
        // once, without another call.
        if (w->onlyQuick() != c.quick) w->toggleOnlyQuick();
        w->setHideFull(c.full);
        w->setHideEmpty(c.empty);
        EXPECT_EQ(ids(*w), c.shown);
        EXPECT_EQ(w->findByName("gou")->isVisible(), c.quick);
    }
    // The popup's check boxes drive the same flags.
    auto full = w->settingPopup()->findAs<engine::CheckBox>("hidefull");
    ASSERT_NE(full, nullptr);
    // The popup exists from the start and is merely hidden, which is why its check box can be
    // found before toggleSetting().
    EXPECT_FALSE(w->settingPopup()->isVisible());
    w->toggleSetting();
    EXPECT_TRUE(w->settingPopup()->isVisible());
    w->updateSelectedRoomType(2, 2);
    // The flags still stand as the last case left them, with full and empty rooms hidden, so rooms
    // 11 and 14 remain.
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{11, 14}));
    // The cache keeps every row.
    EXPECT_EQ(lobby()._roomListDic.at(2).size(), 6u);
}

// A search result is shown under key 111 while currentType() keeps the tab. The two have to be
// read apart: shownKey() tells which list is on show, currentType() which tab is selected.
TEST_F(RoomList, SearchSendsOnlyDigitsAndListsTheReplyUnderTheFilters) {
    seedTab(1);
    auto w = open();
    auto field = w->settingPopup()->findAs<engine::TextField>("inputroomid");
    ASSERT_NE(field, nullptr);
    // "-1" and " 12" would pass an ordinary number conversion, and the last string holds digits of
    // another script. Each of these is refused with a tip, no request goes out and the tab's rows
    // stay in place.
    for (const char* bad : {"", "12a", "abc", "-1", " 12", "1.5", "١٢"}) {
        SCOPED_TRACE(bad);
        http_->clear();
        field->setString(bad);
        w->search();
        EXPECT_FALSE(posted("room/search"));
        ASSERT_NE(lastTip(), nullptr);
        EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::ROOM_SEARCH_NOT_NUMBER));
        EXPECT_EQ(w->shownKey(), 1);
    }
    // The text goes out as typed; turned into a number on the way it would lose its zeros and
    // arrive as "12".
    field->setString("0012");
    w->search();
    ASSERT_TRUE(posted("room/search"));
    EXPECT_EQ(lastPost("room/search")->field("str"), "0012");
    EXPECT_EQ(lastPost("room/search")->field("sub_type"), "1");
    EXPECT_TRUE(WndManager::instance().hasWnd("LoadingActionLayer"));
    // Search rows carry a rule_id but no isSimpleRoom, so a room is quick only through its rule.
    // Room 12 therefore takes a quick rule from the table, while room 120 uses 101, an ordinary
    // one.
    auto quick = ruleIds(true);
    ASSERT_FALSE(quick.empty());
    reply("room/search", {{"list", Value::array({{{"rule_id", std::stoll(quick[0])}, {"room_id", 12}, {"on_seat", 1}},
                                                 {{"rule_id", 101}, {"room_id", 120}, {"on_seat", 2}}})}});
    EXPECT_FALSE(WndManager::instance().hasWnd("LoadingActionLayer"));
    EXPECT_EQ(w->shownKey(), 111);
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{12, 120}));
    EXPECT_EQ(w->currentType(), 1);
    // The quick-only check works on search rows too.
    w->toggleOnlyQuick();
    EXPECT_EQ(w->shownKey(), 1);  // a filter re-lists the tab
    // Quick-only is on by now and a new result goes through it, so of the same two rows only room
    // 12 is listed.
    reply("room/search", {{"list", Value::array({{{"rule_id", std::stoll(quick[0])}, {"room_id", 12}, {"on_seat", 1}},
                                                 {{"rule_id", 101}, {"room_id", 120}, {"on_seat", 2}}})}});
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{12}));
    EXPECT_TRUE(w->listView()->rowAt(0)->findByName("shandian")->isVisible());
    // Touching the selected tab keeps the result; refresh fetches the tab again.
    w->updateSelectedRoomType(1, 1);
    EXPECT_EQ(w->shownKey(), 111);
    // With the requests cleared the count must reach 1 although tab 1 is still cached: refresh()
    // does not settle for the cache as opening a window does.
    http_->clear();
    w->refresh();
    EXPECT_EQ(roomsPosts(), 1u);
    reply("rooms", {{"type", 1}, {"list", Value::array({{{"rule_id", 101}, {"room_id", 1011}, {"on_seat", 2}}})}});
    // Quick-only is still on from above and room 1011 has an ordinary rule, so the filter has to
    // go off before the row can show.
    w->toggleOnlyQuick();
    EXPECT_EQ(w->shownKey(), 1);
    EXPECT_EQ(ids(*w), (std::vector<int64_t>{1011}));
    // A reply without a list changes nothing.
    reply("room/search", Value::object());
    EXPECT_EQ(w->shownKey(), 1);
}

// Entering takes the window down at once, without the slide that dispose() plays. The list is
// built again later from what stays behind, the cache and the stored tab.
TEST_F(RoomList, TappingARowEntersItsRoomAndTheListComesBackFromTheCache) {
    seedTab(1);
    auto w = open();
    // The index counts the shown rows from 0, so 2 is room 13.
    w->chooseRow(2);
    ASSERT_TRUE(posted("room/enter"));
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "13");
    EXPECT_EQ(lastPost("room/enter")->field("type"), "1");
    EXPECT_EQ(lastPost("room/enter")->field("password"), "");
    EXPECT_FALSE(WndManager::instance().hasWnd("RoomListWnd"));
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(WndManager::instance().getText("prewnd"), "roomlistwnd");
    auto spinner = WndManager::instance().get<LoadingActionLayer>("LoadingActionLayer");
    ASSERT_NE(spinner, nullptr);
    // The spinner hangs on the lobby scene, because the window that asked for the room is already
    // gone.
    EXPECT_EQ(spinner->getParent(), lobbyScene_.get());
    EXPECT_EQ(spinner->runTime(), 3);
    // Back from the table: the lobby builds the list again without a request.
    http_->clear();
    // Tab 1 is still cached and still the stored tab, so the new window has its six rows without
    // asking for them.
    lobbyScene_->returnToPreLayer();
    auto again = WndManager::instance().get<RoomListWnd>("RoomListWnd");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(roomsPosts(), 0u);
    EXPECT_EQ(again->shownRows().size(), 6u);
    // A tap past the rows does nothing.
    again->chooseRow(99);
    // An index past the end is ignored; a real entry would have taken the window down, as the
    // first tap did.
    EXPECT_TRUE(WndManager::instance().hasWnd("RoomListWnd"));
}

// dispose() works in two stages: the window's key is freed first, and the node leaves the lobby
// only when the slide is over.
TEST_F(RoomList, BackClearsTheKeyAtOnceAndSlidesOut) {
    seedTab(1);
    // The slide runs on the frames of the running scene.
    engine::director().replaceScene(lobbyScene_);
    engine::scheduler().advance(0.1, 0.05);
    auto w = open();
    reply("rooms", {{"type", 1}, {"list", Value::array()}});
    w->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("RoomListWnd"));
    EXPECT_EQ(w->getParent(), lobbyScene_.get());
    // A list that arrives now is only cached.
    reply("rooms", {{"type", 2}, {"list", Value::array()}});
    // The window has no key any more, but w keeps it alive and its state can be read: the late
    // reply for tab 2 has not changed the list it shows.
    EXPECT_EQ(w->shownKey(), 1);
    // Half a second of frames lets the slide finish, and only then is the parent gone.
    engine::scheduler().advance(0.5, 0.05);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_TRUE(lobby()._roomListDic.count(2));
}

// Whatever the occupancy, the marker is never drawn through the count.
TEST_F(RoomList, TheMarkerKeepsOffTheCount) {
    Value rows = Value::array();
    // With 9 seats and 1 to 8 players no room is empty or full, so each row must have a marker
    // node. The blinds and buy-ins are left out, and the rows must still be built.
    for (int n = 1; n <= 8; ++n) rows.push_back({{"room_id", n}, {"_R_Name", "Meja"}, {"onplay", n}, {"sit_num", 9}});
    lobby()._roomListDic[1] = rows;
    auto w = open();
    ASSERT_EQ(w->listView()->rowCount(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        auto item = w->listView()->rowAt(i);
        ASSERT_NE(item, nullptr);
        auto mark = item->findByName("process3");
        auto count = item->findByName("col4");
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(count, nullptr);
        // Far from the count it still stands at the fill's edge.
        if (std::dynamic_pointer_cast<engine::Text>(count)->getString() == "1 / 9") {
            // Hidden markers are skipped below, so without this check a list that hid each of them
            // would pass.
            EXPECT_TRUE(mark->isVisible());
        }
        if (!mark->isVisible()) continue;
        // Boxes are taken in world coordinates, so they can be compared whatever the nodes'
        // parents are. The comparison is strict: edges that touch count as an overlap.
        const auto m = mark->getWorldBoundingBox(), t = count->getWorldBoundingBox();
        EXPECT_TRUE(m.maxX() < t.minX() || m.minX() > t.maxX()) << "row " << i;
    }
}

// Four entries go in and three are listed; "x" is the one that is not an object. An empty object,
// text as an id, a negative player count, no seats and 20 players on 6 seats must still give rows
// that can be drawn.
TEST_F(RoomList, BadRowsDrawWithoutCrashing) {
    lobby()._roomListDic[1] = Value::array({Value::object(),
                                            Value("x"),
                                            {{"room_id", "zz"}, {"onplay", -3}, {"sit_num", 0}},
                                            {{"room_id", 5}, {"onplay", 20}, {"sit_num", 6}}});
    auto w = open();
    EXPECT_EQ(w->shownRows().size(), 3u);
    for (size_t i = 0; i < w->listView()->rowCount(); ++i) EXPECT_NE(w->listView()->rowAt(i), nullptr);
    // 20 of 6 would be about 333 per cent; the bar is held at 100 and, as in a full room, gets no
    // marker.
    auto over = RoomListWnd::makeRoomProcess(20, 6);
    EXPECT_FLOAT_EQ(over->getProgress(), 100);
    EXPECT_EQ(over->findByName("process3"), nullptr);
    EXPECT_NE(RoomListWnd::makeRoomProcess(1, 9)->findByName("process3"), nullptr);
    EXPECT_EQ(RoomListWnd::makeRoomProcess(0, 9)->findByName("process3"), nullptr);
}

// The list knows its full length but builds only a few of the rows, so opening a long tab does not
// cost 200 row nodes. The count is read before the test asks for a row.
TEST_F(RoomList, TwoHundredRowsBuildOnlyTheRowsInView) {
    Value rows = Value::array();
    for (int i = 0; i < 200; ++i) rows.push_back(entry(1000 + i, i % 10, 9));
    lobby()._roomListDic[1] = rows;
    auto w = open();
    EXPECT_EQ(w->listView()->rowCount(), 200u);
    EXPECT_LT(w->listView()->builtRowCount(), 20u);
}

// The tabs draw their captions in the area's language, in the colour of their state.
class RoomListAreas : public RoomList, public ::testing::WithParamInterface<const char*> {
protected:
    // Hands the suite's parameter to the fixture, so a TEST_P of this class runs once with "id"
    // and once with "global".
    std::string area() const override { return GetParam(); }
};

TEST_P(RoomListAreas, TabCaptionsFollowTheAreaAndTheSelection) {
    const bool idArea = std::string(GetParam()) == "id";
    const std::array<const char*, 5> idTexts = {"Pendatang", "Dasar", "Menengah", "Senior", "Cepat"};
    const std::array<const char*, 5> globalTexts = {"Newcomer", "Beginner", "Intermediate", "Senior", "Quick"};
    // An empty cached list and a stored tab make the window open on tab 2 whatever the player's
    // level and chips are.
    lobby()._roomListDic[2] = Value::array();
    GlobalVars::instance().lastSelectedRoomType = 2;
    auto w = open();
    const engine::Color3B ink{20, 20, 26}, muted{200, 210, 224};
    // Gives null when the tab itself is missing, so the assertion in the loop reports it instead
    // of the lookup crashing.
    auto caption = [&](int t) {
        auto tab = w->findAs<engine::ImageView>("tab" + std::to_string(t));
        return tab ? tab->findAs<engine::Text>("tabtxt" + std::to_string(t)) : nullptr;
    };
    // Tabs count from 1 and the text arrays from 0. Content width times scale is the drawn width:
    // a caption 200 wide has to be scaled to 0.75 to come down to 150, with half a unit left for
    // rounding.
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        auto c = caption(t);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getString(), idArea ? idTexts[size_t(t - 1)] : globalTexts[size_t(t - 1)]);
        EXPECT_EQ(c->getLabel()->getColor(), t == 2 ? ink : muted);
        // A long caption is shrunk to stay inside its tab.
        EXPECT_LE(c->getContentSize().width * c->getScaleX(), 150.5f);
    }
    w->updateSelectedRoomType(4, 4);
    // A change has to repaint two captions, that of the tab chosen and that of the tab left.
    EXPECT_EQ(caption(4)->getLabel()->getColor(), ink);
    EXPECT_EQ(caption(2)->getLabel()->getColor(), muted);
}

// No heading runs into its sort arrow, at any of the screens' sizes, in either area's words.
TEST_P(RoomListAreas, HeadingsKeepClearOfTheirArrows) {
    seedTab(1);
    for (auto [wide, high] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(wide) + "x" + std::to_string(high));
        // The size is set before open(), so that the window is laid out for it. The three sizes
        // have the ratios 4:3, 16:9 and 20:9.
        engine::director().resize(wide, high);
        auto w = open();
        for (int c = 1; c <= RoomListWnd::kColumns; ++c) {
            auto head = w->findByName("titletxt" + std::to_string(c));
            auto arrow = w->findByName("arrow" + std::to_string(c));
            ASSERT_NE(head, nullptr);
            ASSERT_NE(arrow, nullptr);
            // A heading without a width would keep clear of its arrow for nothing, so it must
            // first be shown to have one.
            EXPECT_GT(head->getWorldBoundingBox().size.width, 0) << "column " << c;
            EXPECT_LT(head->getWorldBoundingBox().maxX(), arrow->getWorldBoundingBox().minX()) << "column " << c;
        }
        w->dispose();
    }
    // The director is shared with the tests that follow, so the size goes back to 1280x720.
    engine::director().resize(1280, 720);
}

// Only the tests of RoomListAreas run once per area; those of RoomList run once, with the
// fixture's own area.
INSTANTIATE_TEST_SUITE_P(Areas, RoomListAreas, ::testing::Values("id", "global"));

}  // namespace

// Needs neither the room list nor a seeded cache, only a lobby scene built anew after each resize.
class LobbyLayout : public ProxyFixture {};

// The lobby's bottom bar runs across the whole foot of the screen, so its edge
// never cuts across the dealer figure, at any of the screens' sizes.
TEST_F(LobbyLayout, TheBottomBarNeverEndsAcrossTheDealer) {
    for (auto [wide, high] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(wide) + "x" + std::to_string(high));
        engine::director().resize(wide, high);
        auto lobby = MainScene::create();
        auto bar = lobby->findByName("bottompanel");
        auto dealer = lobby->findByName("women");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(dealer, nullptr);
        const auto b = bar->getWorldBoundingBox(), d = dealer->getWorldBoundingBox();
        // Fails when the bar's right end lies between the dealer's sides: with her at 800 to 1100,
        // an end at 1000 would cut across her. The next check asks for more, that the bar reach at
        // least her right side.
        EXPECT_FALSE(b.maxX() > d.minX() && b.maxX() < d.maxX()) << "bar ends at " << b.maxX();
        EXPECT_GE(b.maxX(), d.maxX());
        // The dealer stands on the bar, none of her behind it, and keeps on screen.
        EXPECT_NEAR(d.minY(), b.maxY(), 0.5f);
        EXPECT_LE(d.maxY(), engine::director().getWinSize().height + 0.5f);
    }
    engine::director().resize(1280, 720);
}
