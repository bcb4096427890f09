/*
 * Feeds "rooms", "room/search" and "room/enter" replies to the proxy and checks the state they
 * leave. List rows are joined with the rule table, cut down to a limit and stored in
 * lobby()._roomListDic under their tab, or under 111 for a search, and an open window then lists
 * them. Entry replies fill room() and self(), set the socket's host and open the table scene, or
 * are refused with a tip. The fixture takes its rules from the tables of the area under test, so
 * they must be loaded before a test body runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/const/RoomConst.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"

using engine::Value;

namespace {

// The parameter chooses the area, so rule ids are looked up in its tables by kind, one quick and
// one ordinary, and not written down.
class Rooms : public ProxyFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::string area() const override { return GetParam(); }
    void SetUp() override {
        ProxyFixture::SetUp();
        auto quick = ruleIds(true);
        auto plain = ruleIds(false);
        // A fatal failure in SetUp keeps the test body from running, and the two checks guard
        // quick[0] and plain[0] against an empty list.
        ASSERT_FALSE(quick.empty());
        ASSERT_FALSE(plain.empty());
        quickRule = std::stoll(quick[0]);
        plainRule = std::stoll(plain[0]);
        sitNum = TblManager::instance().getRow<RoomlistruleData>(plain[0])->_R_Sit.intOr(0);
    }
    // Rows: `q` quick rooms, `p` occupied and `e` empty ordinary rooms, in that order.
    Value rows(int q, int p, int e, int64_t firstId = 1) const {
        // Ids run on across the three groups: rows(8, 40, 10) gives 1 to 8 quick, 9 to 48 occupied
        // and 49 to 58 empty. A row holds only its rule, id and seats taken, as the other fields
        // come from the rule.
        Value out = Value::array();
        int64_t id = firstId;
        for (int i = 0; i < q; ++i) out.push_back({{"rule_id", quickRule}, {"room_id", id++}, {"on_seat", 1}});
        for (int i = 0; i < p; ++i) out.push_back({{"rule_id", plainRule}, {"room_id", id++}, {"on_seat", 1}});
        for (int i = 0; i < e; ++i) out.push_back({{"rule_id", plainRule}, {"room_id", id++}, {"on_seat", 0}});
        return out;
    }
    // Quick is tested first, so an empty quick room counts as quick. Reading a kind that did not
    // occur through n[...] gives 0.
    static std::map<std::string, int> kinds(const Value& list) {
        std::map<std::string, int> n;
        for (const auto& r : list)
            n[r.value("isSimpleRoom", false) ? "quick" : (r.value("onplay", 0) == 0 ? "empty" : "playing")]++;
        return n;
    }
    int64_t quickRule = 0, plainRule = 0, sitNum = 0;
};

TEST_P(Rooms, ShortListIsKeptWholeUpTo30AndThenQuickRoomsOnly) {
    // 34 rows: 28 occupied, then 6 quick: stored are 28 + the quick rooms while fewer than 5 quick.
    Value list = rows(0, 28, 0);
    // Starting at 100 keeps the quick ids clear of the 28 before them. The 34 rows are one short
    // of the 35 at which a list is thinned.
    for (const auto& q : rows(6, 0, 0, 100)) list.push_back(q);
    reply("rooms", {{"type", 2}, {"list", list}});
    const Value& stored = lobby()._roomListDic.at(2);
    auto n = kinds(stored);
    EXPECT_EQ(n["playing"], 28);
    EXPECT_EQ(n["quick"], 5);
    // 28 occupied rooms and five of the six quick ones make 33; the sixth quick room is dropped.
    EXPECT_EQ(stored.size(), 33u);
    // Quick rooms sort first.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(stored[i].value("isSimpleRoom", false)) << i;
}

// Of 58 rows 30 stay. The occupied rooms are drawn at random, so the test checks how many there
// are and that no id repeats, not which ones were drawn.
TEST_P(Rooms, LongListIsThinnedTo5Quick20Occupied5Empty) {
    reply("rooms", {{"type", 3}, {"list", rows(8, 40, 10)}});
    const Value& stored = lobby()._roomListDic.at(3);
    auto n = kinds(stored);
    EXPECT_EQ(n["quick"], 5);
    EXPECT_EQ(n["playing"], 20);
    EXPECT_EQ(n["empty"], 5);
    std::set<int64_t> ids;
    for (const auto& r : stored) ids.insert(r.value("room_id", 0));
    EXPECT_EQ(ids.size(), stored.size());  // drawn without repeats
    // The first five quick rooms in reply order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stored[i].value("room_id", 0), i + 1);
    // 35 rows exactly is thinned as well.
    reply("rooms", {{"type", 3}, {"list", rows(3, 32, 0)}});
    // A new reply replaces the tab's whole list, so the counts start afresh: the three quick rooms
    // are under the limit of five and stay, and 20 of the 32 occupied ones are drawn.
    n = kinds(lobby()._roomListDic.at(3));
    EXPECT_EQ(n["quick"], 3);
    EXPECT_EQ(n["playing"], 20);
}

// The rows set the sort rules against each other: room 6 is quick but empty, room 5 has a lucky
// bag but fewer players than room 4, and room 2 has the most players of the ordinary rooms but is
// full.
TEST_P(Rooms, SortOrderQuickLuckyPlayersFullEmpty) {
    lobby().luckyBagRoomDic["5"] = true;
    Value list = {
        {{"rule_id", plainRule}, {"room_id", 1}, {"on_seat", 0}},
        {{"rule_id", plainRule}, {"room_id", 2}, {"on_seat", sitNum}},
        {{"rule_id", plainRule}, {"room_id", 3}, {"on_seat", 1}},
        {{"rule_id", plainRule}, {"room_id", 4}, {"on_seat", 2}},
        {{"rule_id", plainRule}, {"room_id", 5}, {"on_seat", 1}},
        {{"rule_id", quickRule}, {"room_id", 6}, {"on_seat", 0}},
        {{"rule_id", 987654321}, {"room_id", 7}, {"on_seat", 3}},
    };
    // The window is opened before the reply, so that the reply itself has to make it list the
    // rows.
    auto wnd = RoomListWnd::create();
    reply("rooms", {{"type", 2}, {"list", list}});
    std::vector<int64_t> order;
    for (const auto& r : lobby()._roomListDic.at(2)) order.push_back(r.value("room_id", 0));
    // Quick, lucky bag, more players first, then full, then empty; room 7 has no rule.
    EXPECT_EQ(order, (std::vector<int64_t>{6, 5, 4, 3, 2, 1}));
    // The open window lists the new rows in that order.
    EXPECT_EQ(wnd->shownKey(), 2);
    ASSERT_EQ(wnd->shownRows().size(), 6u);
    EXPECT_EQ(wnd->shownRows()[0].value("room_id", 0), 6);
    // Index 2 is room 4. Its seat number and name were not in the reply and come from the rule
    // row. An ordinary list leaves out is_playing, while the list of type 6 below must keep it.
    const Value& e = lobby()._roomListDic.at(2)[2];
    EXPECT_EQ(e.value("sit_num", 0), sitNum);
    EXPECT_TRUE(e.contains("_R_Name"));
    EXPECT_FALSE(e.contains("is_playing"));
}

// Type 6 arrives through the same "rooms" reply but serves the tournament hall, which is open
// beforehand and must turn to its SitAndGo tab when the list comes in.
TEST_P(Rooms, SitAndGoListCarriesBuyInAndSwitchesTheHall) {
    auto hall = TurnamenListWnd::create();
    reply("rooms",
          {{"type", 6}, {"list", {{{"rule_id", plainRule}, {"room_id", 1}, {"on_seat", 2}, {"is_playing", 1}}}}});
    const Value& e = lobby()._roomListDic.at(6)[0];
    EXPECT_EQ(e.value("is_playing", 0), 1);
    EXPECT_TRUE(e.contains("R_Buy"));
    EXPECT_EQ(hall->shownTab(), TurnamenListWnd::Tab::SitAndGo);
}

TEST_P(Rooms, SearchKeepsAtMost36RowsInOrderWithTheirQuickMark) {
    auto wnd = RoomListWnd::create();
    // 42 rows go in and ids 1 to 36 stay. Thinning by kind, as a long tab list gets it, would
    // leave only 20 of the occupied rooms.
    reply("room/search", {{"list", rows(2, 40, 0)}});
    const Value& stored = lobby()._roomListDic.at(111);
    ASSERT_EQ(stored.size(), 36u);
    // The fallback given for the mark is the opposite of what is expected, so a row that lacks the
    // key altogether fails instead of passing by default.
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].value("room_id", 0), static_cast<int64_t>(i + 1));
        // Rows 1 and 2 are quick rooms: the mark comes from the rule row.
        EXPECT_EQ(stored[i].value("isSimpleRoom", !(i < 2)), i < 2) << i;
    }
    EXPECT_EQ(wnd->shownKey(), 111);
    EXPECT_EQ(wnd->shownRows().size(), 36u);
    // A reply without a list leaves the former result in place and does not empty it.
    reply("room/search", Value::object());
    EXPECT_EQ(lobby()._roomListDic.at(111).size(), 36u);
}

TEST_P(Rooms, RandomListIsDistinctWithinRangeAndUniform) {
    EXPECT_TRUE(getRandomList(0, 0).empty());
    // The first number is how many to draw, the second the top of a range that starts at 1. Asking
    // for 3 out of 2 gives both numbers once; they are sorted because their order is random.
    auto both = getRandomList(3, 2);
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<int>{1, 2}));
    // Each of 1..10 is picked in about half of the draws of 5 out of 10.
    std::map<int, int> hits;
    // Each number is expected in 2000 of the 4000 draws, and the bounds are 1800 and 2200. The
    // standard deviation is about 32, so a fair draw practically never strays that far, while a
    // number favoured by a tenth or more would show.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        auto pick = getRandomList(5, 10);
        ASSERT_EQ(pick.size(), 5u);
        std::set<int> s(pick.begin(), pick.end());
        ASSERT_EQ(s.size(), 5u);
        for (int v : pick) {
            ASSERT_GE(v, 1);
            ASSERT_LE(v, 10);
            hits[v]++;
        }
    }
    for (int v = 1; v <= 10; ++v) {
        EXPECT_GT(hits[v], draws * 0.45) << v;
        EXPECT_LT(hits[v], draws * 0.55) << v;
    }
}

// ---- Room entry

TEST_P(Rooms, EntryFillsTheRoomFromTheRuleConnectsAndEntersTheTable) {
    auto rule = TblManager::instance().getRow<RoomlistruleData>(std::to_string(plainRule));
    // The id comes as text and must be stored as the number 77. The empty room_name makes the
    // rule's name stand in, and the empty mu_id means no tournament.
    reply("room/enter", {{"room_id", "77"},
                         {"ip", "10.0.0.1"},
                         {"port", 9000},
                         {"rule_id", plainRule},
                         {"room_name", ""},
                         {"mu_id", ""}});
    EXPECT_EQ(room().roomId, 77);
    EXPECT_EQ(room().ruleId, plainRule);
    EXPECT_EQ(self().inRoomId, 77);
    EXPECT_EQ(self().inRuleId, plainRule);
    EXPECT_EQ(room().seatNumber, rule->_R_Sit.intOr(-1));
    EXPECT_EQ(room().smallBlindBet, rule->_R_Blind.intOr(-1));
    EXPECT_EQ(room().bigBlindBet, 2 * room().smallBlindBet);
    EXPECT_EQ(room().roomName, rule->_R_Name.str());
    EXPECT_FALSE(room().isSimpleRoom);
    EXPECT_EQ(room().muRoomInfo, nullptr);
    EXPECT_EQ(RoomSocket::instance().host, "10.0.0.1");
    EXPECT_TRUE(tableSceneRunning());
    ASSERT_NE(lastPost("room"), nullptr);
    EXPECT_EQ(lastPost("room")->field("room_id"), "77");
    // A name of the room's own wins over the rule's. The id differs from 77, as the same one would
    // only reconnect while its table is open.
    reply("room/enter", {{"room_id", 78}, {"rule_id", plainRule}, {"room_name", "Mine"}});
    EXPECT_EQ(room().roomName, "Mine");
}

TEST_P(Rooms, SameRoomWithTheTableOpenOnlyReconnects) {
    reply("room/enter", {{"room_id", 77}, {"rule_id", plainRule}, {"ip", "a"}, {"port", 1}});
    auto scene = RoomScene::create();
    // The second reply changes both rule and host for the same room id. Only the host may be taken
    // over, or the open table would go on under another rule.
    reply("room/enter", {{"room_id", 77}, {"rule_id", quickRule}, {"ip", "b"}, {"port", 2}});
    EXPECT_EQ(RoomScene::current(), scene);  // no new table scene
    EXPECT_EQ(room().ruleId, plainRule);
    EXPECT_EQ(RoomSocket::instance().host, "b");
}

TEST_P(Rooms, EntryWithoutARoomOrARuleRowIsRefused) {
    auto lobbyScene = MainScene::create();
    // A refused reply must leave room() untouched, so known values are put there first and
    // compared after each case.
    room().roomId = 5;
    room().ruleId = plainRule;
    struct Case {
        const char* what;
        Value reply;
    };
    for (const auto& c : std::vector<Case>{
             {"room 0", {{"room_id", 0}, {"rule_id", plainRule}}},
             {"no room", {{"rule_id", plainRule}}},
             {"unknown rule", {{"room_id", 9}, {"rule_id", 987654321}}},
             {"no rule", {{"room_id", 9}}},
             {"unknown tournament", {{"room_id", 9}, {"rule_id", plainRule}, {"mu_id", 987654}}},
         }) {
        // The tips are counted before and after, since lastTip() alone could still be the one of
        // the case before.
        const size_t before = tips().size();
        reply("room/enter", c.reply);
        ASSERT_EQ(tips().size(), before + 1) << c.what;
        EXPECT_EQ(lastTip()->getParent(), lobbyScene.get()) << c.what;
        EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::LOBBY_NO_ROOM_CAN_ENTER)) << c.what;
        EXPECT_EQ(room().roomId, 5) << c.what;
        EXPECT_EQ(room().ruleId, plainRule) << c.what;
        EXPECT_EQ(self().inRoomId, 0) << c.what;
    }
    EXPECT_EQ(RoomScene::current(), nullptr);
    EXPECT_FALSE(posted("room"));
}

TEST_P(Rooms, WeekendRoomTakesTheTournamentRuleAndSharesTheHallRecord) {
    std::string weekendId;
    for (const auto& [key, row] : *TblManager::instance().GetTblAllData("TournamentData")) {
        // Looks for a tournament of type "4" whose rule exists in this area's table. The loop does
        // not stop at the first, so the last match is used.
        auto t = std::static_pointer_cast<const TournamentData>(row);
        if (t->_M_Type == "4" && TblManager::instance().getRow<RoomlistruleData>(t->_R_Id.str())) weekendId = key;
    }
    ASSERT_FALSE(weekendId.empty());
    const int64_t mu = std::stoll(weekendId);
    auto rec = std::make_shared<MURoomInfo>(mu);
    lobby().weekendMatchInfoDic[mu] = rec;
    // The reply names plainRule, but for a weekend room the tournament's own _R_Id decides, as the
    // last check shows.
    reply("room/enter", {{"room_id", 70}, {"rule_id", plainRule}, {"mu_id", mu}});
    // Comparing shared pointers compares addresses: the room must hold the hall's own record and
    // not a copy, so that a change through one is seen through the other.
    EXPECT_EQ(room().muRoomInfo, rec);
    auto t = TblManager::instance().getRow<TournamentData>(weekendId);
    EXPECT_EQ(room().ruleId, t->_R_Id.intOr(-1));
}

TEST_P(Rooms, WeekendRoomWithoutAHallRecordCountsToItsStart) {
    // A fixed server time makes the count predictable: for a start one hour later countSec would
    // be 3600. The hall has no record here, so entry has to make one, from an id sent as text.
    GlobalVars::instance().serverInfoModel.setServerTime(1700000000);
    reply("room/enter", {{"room_id", 70}, {"rule_id", plainRule}, {"mu_id", "60"}});
    ASSERT_NE(room().muRoomInfo, nullptr);
    EXPECT_EQ(room().muRoomInfo->muId, 60);
    EXPECT_EQ(room().muRoomInfo->countSec, room().muRoomInfo->startTimeWillStart() - 1700000000);
    // A tournament that is not the weekend match enters as an ordinary room.
    reply("room/enter", {{"room_id", 71}, {"rule_id", plainRule}, {"mu_id", 1}});
    // Tournament 1 is let in with the former record cleared and the reply's own rule kept, whereas
    // an unknown tournament id is refused.
    EXPECT_EQ(room().muRoomInfo, nullptr);
    EXPECT_EQ(room().ruleId, plainRule);
}

TEST_P(Rooms, TutorialTableIsBuiltLocally) {
    // openTutorial() has to clear what a former room left behind, so a name is put there first.
    room().roomName = "old";
    MainUIProxy::instance().openTutorial();
    EXPECT_EQ(room().seatNumber, 9);
    EXPECT_EQ(room().smallBlindBet, 1);
    EXPECT_EQ(room().bigBlindBet, 2);
    EXPECT_EQ(room().maxBuy, 400);
    EXPECT_EQ(room().time, 18);
    EXPECT_EQ(room().roomType, RoomConst::PrimaryRoomType);
    EXPECT_TRUE(room().roomName.empty());
    EXPECT_TRUE(tableSceneRunning());
    // No reply is fed in and no request may go out: the table's figures are set on the client.
    EXPECT_TRUE(http_->requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Areas, Rooms, ::testing::Values("id", "global"));

}  // namespace
