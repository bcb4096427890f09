// The friends list, the player card and the leaderboards, driven through their
// controls with the replies of the server (and its silence).
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/views/common/CircleAvatar.h"
#include "app/views/social/FriendDetailWnd.h"
#include "app/views/social/FriendWnd.h"
#include "app/views/social/NewRankWnd.h"
#include "app/views/social/SocialRows.h"
#include "common/VipSign.h"

using engine::Value;

namespace {

// Builds a friend record as the rank reply carries it. A room_id of 0 means no table, which gives
// the row a notification button; any other room used here gives it a trace button. The uid is
// derived from the id, so friend 22 has "u22", the value the push test expects.
Value friendRow(int64_t id, const std::string& name, int64_t room, const std::string& online = "1") {
    return {{"player_id", id}, {"player_name", name}, {"online", online},
            {"lev", 4},        {"chips", 123456},     {"uid", "u" + std::to_string(id)},
            {"room_id", room}};
}

class Friends : public ProxyFixture {
protected:
    // The lobby must be the running scene before a window is created on it. The guest flag is
    // cleared so that row 0 is the ordinary invitation row; the guest test sets it again before it
    // creates its window.
    void SetUp() override {
        ProxyFixture::SetUp();
        lobbyScene_ = MainScene::create();
        engine::director().replaceScene(lobbyScene_);
        GlobalVars::instance().serverInfoModel.isAnonymous = false;
    }
    // Delivers a list under the route the window asks on. The player_type has to match the list
    // the open tab shows: 3 after opening, 2 after tab 2 is chosen.
    void friendsReply(int playerType, Value rows) {
        reply("rank", {{"player_type", playerType}, {"rank_type", 2}, {"result", std::move(rows)}});
    }
    // Row 0 names its button differently from the friend rows. The lookup is made anew at each
    // call, so after a redraw it gives the button of the present row. It returns null when the row
    // is missing, and callers that dereference it must have delivered a list first.
    static engine::ButtonPtr rowButton(FriendWnd& w, size_t item) {
        auto row = w.rowAt(item);
        return row ? row->findAs<engine::Button>(item == 0 ? "invitebtn" : "friendbtn") : nullptr;
    }
    // Counts the whole history of the route, including what creating a window sent. Tests about a
    // single tap therefore take a count first and compare with it.
    size_t postsOf(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    std::shared_ptr<MainScene> lobbyScene_;
};

TEST(SocialNames, FirstWordCutAfterTwelveBytes) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // The limit for an uncut name is one above the cut length: 13 letters are shown whole, while
    // 14 become the first 12 plus three dots. A space ends the name before any length is measured,
    // so "Budi Santoso" needs no dots.
    for (const Case c : {Case{"Abcdefghijklm", "Abcdefghijklm"}, Case{"Abcdefghijklmn", "Abcdefghijkl..."},
                         Case{"Budi Santoso", "Budi"}, Case{"", ""},
                         // a two-byte letter across byte 12 goes whole to the cut
                         Case{"Abcdefghijk\xC3\xA9xyz", "Abcdefghijk..."}}) {
        EXPECT_EQ(socialrows::shortName(c.name), c.shown) << c.name;
    }
}

// The accepted ids hold letters and digits alone. The refused ones show that an empty id, a
// separator, a space, a percent sign or even a single line break at the end is enough to turn an
// id down.
TEST(SocialAvatars, OnlyPlainIdsAreFetched) {
    for (const char* ok : {"u10001", "ABCdef123", "7"}) EXPECT_TRUE(CircleAvatar::plainId(ok)) << ok;
    for (const char* bad : {"", "../etc/passwd", "a/b", "http://x", "u 1", "u%2e", "a?b=c", "id\n"})
        EXPECT_FALSE(CircleAvatar::plainId(bad)) << bad;
}

TEST_F(Friends, ListsTheInvitationRowThenFriendsWithTheirAction) {
    auto w = FriendWnd::create(lobbyScene_.get());
    EXPECT_EQ(w->getName(), "FriendWnd");
    ASSERT_NE(lastPost("rank"), nullptr);
    EXPECT_EQ(lastPost("rank")->field("player_type"), "3");
    // Until the first reply the list has no rows whatsoever, not even the invitation row, which
    // comes with the list.
    EXPECT_EQ(w->rowCount(), 0u);
    // The empty list's picture waits for a list, and shows only while no friend is in it.
    auto emptyMark = w->findByName("emptymark");
    ASSERT_NE(emptyMark, nullptr);
    EXPECT_FALSE(emptyMark->isVisible());
    // The three friends cover the cases of a row: 21 is online at a table, 22 online without one,
    // 23 offline. Sorted by name alone 23 would come first; being offline it goes last, so the
    // rows read invitation, 22, 21, 23.
    friendsReply(3, Value::array({friendRow(21, "Sari Wulandari", 2001), friendRow(22, "Joko", 0),
                                  friendRow(23, "Abcdefghijklmnop", 0, "0")}));
    ASSERT_EQ(w->rowCount(), 4u);
    EXPECT_FALSE(emptyMark->isVisible());
    EXPECT_EQ(w->rowAt(0)->getName(), "invitetop");
    auto& lang = Lang::instance();
    // Online friends first, each group by name.
    EXPECT_EQ(w->rowAt(1)->findAs<engine::Text>("friendname")->getString(), "Joko");
    EXPECT_EQ(rowButton(*w, 1)->getTitleText(), lang.parse(LangConst::GLOBAL_NOTIFICATION));
    EXPECT_EQ(rowButton(*w, 2)->getTitleText(), lang.parse(LangConst::GLOBAL_TRACE));
    EXPECT_EQ(w->rowAt(2)->findAs<engine::Text>("friendname")->getString(), "Sari");
    // The 16-letter name is over the limit of 13, so the row shows 12 letters and the dots, the
    // same rule as in shortName.
    EXPECT_EQ(w->rowAt(3)->findAs<engine::Text>("friendname")->getString(), "Abcdefghijkl...");
    EXPECT_EQ(w->rowAt(1)->findAs<engine::Text>("friendlevel")->getString(), "Lv:4");
    // An empty list shows only the invitation row.
    friendsReply(3, Value::array());
    ASSERT_EQ(w->rowCount(), 1u);
    EXPECT_TRUE(emptyMark->isVisible());
}

TEST_F(Friends, TraceEntersTheFriendsRoomOnceAndARefusalLeavesTheListUp) {
    auto w = FriendWnd::create(lobbyScene_.get());
    friendsReply(3, Value::array({friendRow(21, "Sari", 2001)}));
    screen_test::press(*rowButton(*w, 1));
    ASSERT_NE(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "2001");
    // The button goes off at the tap, before an answer arrives, so a second tap cannot send a
    // second room/enter.
    EXPECT_FALSE(rowButton(*w, 1)->isEnabled());
    // The server refuses: the lobby says so, the list stays with the button off.
    reply("room/enter", {{"room_id", 0}});
    EXPECT_EQ(w->getParent(), lobbyScene_.get());
    EXPECT_FALSE(rowButton(*w, 1)->isEnabled());
    // A redraw enables the buttons again; a friend who left meanwhile is not followed.
    friendsReply(3, Value::array({friendRow(21, "Sari", 2001)}));
    // The record is changed behind the window's back: the row was drawn with room 2001 and still
    // offers the trace. The tap has to look at the stored record, find 0 and send nothing, though
    // it still turns the button off.
    GlobalVars::instance().otherPlayerInfo.at("21")->inRoomId = 0;
    const size_t before = postsOf("room/enter");
    screen_test::press(*rowButton(*w, 1));
    EXPECT_EQ(postsOf("room/enter"), before);
    EXPECT_FALSE(rowButton(*w, 1)->isEnabled());
}

TEST_F(Friends, ThreeNotificationsPerCountAndEachTapSaved) {
    auto w = FriendWnd::create(lobbyScene_.get());
    // Four rounds against a limit of three. The list is delivered again in each round because a
    // tap leaves the button off and only the redraw frees it. The fourth tap turns the button off
    // as well but posts nothing.
    for (int i = 0; i < 4; ++i) {
        friendsReply(3, Value::array({friendRow(22, "Joko", 0)}));
        screen_test::press(*rowButton(*w, 1));
        EXPECT_FALSE(rowButton(*w, 1)->isEnabled());
        // One push at a time: each is answered before the next tap.
        if (auto* p = lastPost("player/push"); p && !p->done) http_->reply(p->id, "{}");
    }
    EXPECT_EQ(postsOf("player/push"), 3u);
    EXPECT_EQ(lastPost("player/push")->field("uid"), "u22");
    // The saved counter is keyed by the player's own id and then by the friend's id, both as text.
    // It stays at 3 after the fourth tap, since a tap that sends nothing is not counted.
    const Value& rec = GameData::instance()["inviteOfflineNotificationDic"][std::to_string(SELF)]["22"];
    EXPECT_EQ(rec["times"], 3);
    EXPECT_GT(rec["timeStamp"].get<int64_t>(), 0);
}

TEST_F(Friends, RowTapsOpenOneCardAndNotFromTheInvitationRow) {
    auto w = FriendWnd::create(lobbyScene_.get());
    friendsReply(3, Value::array({friendRow(21, "Sari", 2001), friendRow(22, "Joko", 0)}));
    w->onRowTap(0);
    EXPECT_FALSE(WndManager::instance().hasWnd("FriendDetailWnd"));
    // Rows are sorted by name, so row 1 is Joko (22) and row 2 is Sari (21), the reverse of the
    // order in the reply. Tapping row 2 must therefore open the card of 21.
    w->onRowTap(2);
    auto card = WndManager::instance().get<FriendDetailWnd>("FriendDetailWnd");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->playerId(), 21);
    EXPECT_EQ(card->getParent(), w.get());
    w->onRowTap(1);
    // While a card is open, a tap on another row leaves that same card up and does not switch it
    // to the other player. Only after it is disposed does row 1 open a card for 22.
    EXPECT_EQ(WndManager::instance().get<FriendDetailWnd>("FriendDetailWnd"), card);
    card->dispose();
    w->onRowTap(1);
    EXPECT_EQ(WndManager::instance().get<FriendDetailWnd>("FriendDetailWnd")->playerId(), 22);
}

TEST_F(Friends, TabsSendOnceAndIgnoreTapsDuringTheSlide) {
    auto w = FriendWnd::create(lobbyScene_.get());
    const size_t before = postsOf("rank");
    // Tab 1 is already open, so this tap sends nothing. Tab 2 sends the one request, with
    // player_type 2, and starts the slide, during which the third tap is dropped.
    w->selectTab(1);
    w->selectTab(2);
    w->selectTab(1);
    EXPECT_EQ(postsOf("rank"), before + 1);
    EXPECT_EQ(lastPost("rank")->field("player_type"), "2");
    // The clock is moved 0.1 seconds past the slide in small steps. After that the same tap on tab
    // 1 is accepted and brings the count to two.
    engine::scheduler().advance(FriendWnd::kSlideSeconds + 0.1, 0.05);
    w->selectTab(1);
    EXPECT_EQ(postsOf("rank"), before + 2);
}

TEST_F(Friends, FriendOnlineReplyRedrawsTheStoredListOfTheTab) {
    auto w = FriendWnd::create(lobbyScene_.get());
    w->selectTab(2);
    friendsReply(2, Value::array({friendRow(31, "Rina", 0)}));
    EXPECT_EQ(rowButton(*w, 1)->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_NOTIFICATION));
    // This reply carries just an id and a room, no name or level. The window has to merge it into
    // the list it already holds for the tab: room 3011 replaces 0 and the button changes from
    // notification to trace without another rank reply.
    reply("friend/online", Value::array({{{"player_id", 31}, {"room_id", 3011}}}));
    EXPECT_EQ(rowButton(*w, 1)->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_TRACE));
}

TEST_F(Friends, AGuestIsOfferedTheUpgrade) {
    // The flag has to be set before the window is created and its list drawn. Row 0 exists even
    // with an empty list, so the button lookup below finds its target.
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    auto w = FriendWnd::create(lobbyScene_.get());
    friendsReply(3, Value::array());
    EXPECT_EQ(rowButton(*w, 0)->getTitleText(), Lang::instance().parse(LangConst::LOBBY_UPGRADE));
    EXPECT_EQ(w->rowAt(0)->findAs<engine::Text>("invitetext")->getString(),
              Lang::instance().parse(LangConst::LOBBY_ANONYMOUS_UPGRADE));
}

// ---- the player card

class PlayerCard : public Friends {
protected:
    // Starts from a small valid record of player 9 and lays the given fields over it, replacing
    // those with the same key. An empty argument sends the base record; fields such as room_id or
    // vip are present only when a test names them.
    void playerReply(Value extra) {
        Value d = {{"player_id", 9}, {"player_name", "Ann"}, {"chips", 12000}, {"lev", 7}, {"uid", "u9"}};
        for (auto& [k, v] : extra.items()) d[k] = v;
        reply("otherplayer", d);
    }
};

TEST_F(PlayerCard, ShowsTheRecordAndAsksForAFreshOne) {
    // The record arrives before the card exists, so what the card shows at once comes from the
    // stored player. Creating the card still posts a request for the same player.
    playerReply({{"win_times", 7},
                 {"play_times", 21},
                 {"max_chips", 50000},
                 {"max_pot", 9000},
                 {"best_hand", {12, 25, 38, 51, 11}}});
    auto card = FriendDetailWnd::create(lobbyScene_.get(), {{"playerId", 9}});
    EXPECT_EQ(card->getName(), "FriendDetailWnd");
    EXPECT_FALSE(card->broken());
    EXPECT_EQ(lastPost("otherplayer")->field("player_id"), "9");
    // 7 wins in 21 games is 0.3333, shown as a percentage with two decimals. With no wins the text
    // is a bare "0", without decimals or a percent sign.
    EXPECT_EQ(card->textOf("playerWinRate"), "33.33%");
    EXPECT_EQ(card->textOf("playerLevel"), "7");
    EXPECT_EQ(card->shownHand(), (std::vector<int>{12, 25, 38, 51, 11}));
    // A hand is shown only with its five cards. Four cards or none must also clear the five
    // already on the card, otherwise the old hand would stay beside the new record.
    for (const Value& hand : {Value::array({1, 2, 3, 4}), Value::array()}) {
        playerReply({{"best_hand", hand}});
        EXPECT_TRUE(card->shownHand().empty());
    }
    playerReply({{"win_times", 0}, {"play_times", 5}});
    EXPECT_EQ(card->textOf("playerWinRate"), "0");
}

TEST_F(PlayerCard, TraceStaysOffForAPlayerAtNoTable) {
    playerReply({{"room_id", 0}});
    auto card = FriendDetailWnd::create(lobbyScene_.get(), {{"playerId", 9}});
    EXPECT_FALSE(card->traceButton()->isEnabled());
    // The state of the button is settled when the card is created: this later room does not switch
    // it on. The room is stored all the same, so the next card for player 9 starts with the button
    // on.
    playerReply({{"room_id", 2001}});
    EXPECT_FALSE(card->traceButton()->isEnabled());
    card->dispose();
    auto atTable = FriendDetailWnd::create(lobbyScene_.get(), {{"playerId", 9}});
    EXPECT_TRUE(atTable->traceButton()->isEnabled());
    screen_test::press(*atTable->traceButton());
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "2001");
    EXPECT_FALSE(atTable->traceButton()->isEnabled());
}

TEST_F(PlayerCard, VipBadgeIsReplacedWhenTheLevelChanges) {
    playerReply({{"vip", 0}});
    auto card = FriendDetailWnd::create(lobbyScene_.get(), {{"playerId", 9}});
    EXPECT_EQ(card->vipRec(), "");
    playerReply({{"vip", 2}, {"vip_lev", 3}});
    // The mark joins vip and vip_lev with an underscore, so 2 and 3 give "2_3"; a vip of 0 gives
    // an empty text. A changed text is what calls for a new badge.
    EXPECT_EQ(card->vipRec(), "2_3");
    playerReply({{"vip", 2}, {"vip_lev", 4}});
    EXPECT_EQ(card->vipRec(), "2_4");
    // Two levels have been shown by now, so a count of one proves that the first badge was taken
    // away and not covered by the second.
    EXPECT_EQ(screen_test::nodesOf<VipSign>(card.get()).size(), 1u);
}

TEST_F(PlayerCard, ATouchOutsideClosesAndRunsTheCallback) {
    playerReply({});
    int closed = 0;
    // The callback holds the counter by reference, so the counter has to be declared before the
    // card and outlive it. One touch, begun and ended near the corner, must give exactly one call.
    auto card = FriendDetailWnd::create(lobbyScene_.get(), {{"playerId", 9}}, [&] { ++closed; });
    engine::scheduler().advance(0.5, 0.05);
    engine::director().touchBegan({5, 5});
    engine::director().touchEnded({5, 5});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(WndManager::instance().hasWnd("FriendDetailWnd"));
}

// ---- leaderboards

class Ranks : public Friends {
protected:
    // Row i belongs to player 100 + i, so the first row is 101 and the second 102. The records
    // carry the fields of the chip boards and the tournament boards together, which lets the same
    // rows feed any channel.
    static Value rows(size_t n) {
        Value out = Value::array();
        for (size_t i = 1; i <= n; ++i)
            out.push_back({{"player_id", 100 + i},
                           {"player_name", "P" + std::to_string(i)},
                           {"uid", "u1"},
                           {"chips", 1000},
                           {"win_chips", 500},
                           {"win_times", 3},
                           {"match_times", 10}});
        return out;
    }
    // Gives an empty text both for a row without a number node and for a node with nothing in it,
    // so a medal row may be built either way.
    static std::string numberOn(const engine::WidgetPtr& row) {
        auto n = row->findAs<engine::Text>("ranknumber");
        return n ? n->getString() : "";
    }
};

TEST(RankText, OwnRankShownUpTo99) {
    struct Case {
        Value rec;
        const char* shown;
    };
    // 99 is the last rank written out. Rank 0, a missing rank and 100 give the same ">99", and a
    // rank that arrives as text is read like a number.
    for (const Case& c :
         {Case{{{"now_rank", 0}}, ">99"}, Case{{{"now_rank", 100}}, ">99"}, Case{Value::object(), ">99"},
          Case{{{"now_rank", 99}}, "99"}, Case{{{"now_rank", 1}}, "1"}, Case{{{"now_rank", "7"}}, "7"}})
        EXPECT_EQ(NewRankWnd::ownRankText(c.rec), c.shown) << c.rec.dump();
}

TEST_F(Ranks, EachBoardShowsItsOwnElement) {
    auto w = NewRankWnd::create(lobbyScene_.get());
    EXPECT_EQ(w->getName(), "NewRankWnd");
    EXPECT_TRUE(posted("rank"));
    // Opening asks for the player's own tournament record twice, apart from the request for the
    // first board.
    EXPECT_EQ(postsOf("match/spinandsit/self-rank"), 2u);
    struct Case {
        int channel;
        const char* button;  // caption key, or nullptr for the record text
    };
    auto& lang = Lang::instance();
    for (const Case c :
         {Case{1, nullptr}, Case{2, "GLOBAL_LOBBY"}, Case{3, "GLOBAL_SEND"}, Case{4, nullptr}, Case{5, nullptr}}) {
        SCOPED_TRACE(c.channel);
        // The rows are handed straight to the board, without a tab, a slide or a request. Each
        // call replaces the earlier board, and the count stays at 4 because no own record has come
        // that would add a line.
        w->handleData(rows(4), c.channel);
        ASSERT_EQ(w->list()->getRowCount(), 4u);
        auto first = w->list()->rowForIndex(0);
        auto btn = first->findAs<engine::Button>("rankrowbtn");
        auto record = first->findAs<engine::Text>("rankrecord");
        // Boards 4 and 5 show wins over matches, 3 and 10 in these rows, and have no button.
        // Boards 1 to 3 are the other way round, so the two elements exclude each other.
        if (c.channel >= 4) {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->getString(), "3/10");
            EXPECT_EQ(btn, nullptr);
        } else {
            ASSERT_NE(btn, nullptr);
            EXPECT_EQ(record, nullptr);
        }
        if (c.channel == 2) {
            EXPECT_EQ(btn->getTitleText(), lang.parse(LangConst::GLOBAL_LOBBY));
        }
        if (c.channel == 3) {
            EXPECT_EQ(btn->getTitleText(),
                      lang.parse(LangConst::GLOBAL_SEND) + " " + lang.parse(LangConst::GLOBAL_CHIP));
        }
        // Medals for the first three, the number from the fourth on.
        EXPECT_EQ(numberOn(w->list()->rowForIndex(2)), "");
        EXPECT_EQ(numberOn(w->list()->rowForIndex(3)), "4");
    }
}

TEST_F(Ranks, RankNumbersOfAnyLengthStayInsideTheirPlate) {
    // A long board: from rank 100 on the number is wider than the plate at its
    // first size and gives way, drawn no smaller than the floor.
    auto w = NewRankWnd::create(lobbyScene_.get());
    w->handleData(rows(10000), 1);
    // The ranks sit on both sides of each change in length: 99 and 100, 999 and 1000, then five
    // digits. Rank 4 is the first that has a number and no medal.
    for (size_t rank : {4u, 99u, 100u, 999u, 1000u, 10000u}) {
        SCOPED_TRACE(rank);
        // The row is fetched after the list has been scrolled to it. The index is the rank less
        // one, which holds because this board has no own line above it.
        w->list()->scrollToItem(rank - 1);
        auto row = w->list()->rowForIndex(rank - 1);
        ASSERT_NE(row, nullptr);
        auto n = row->findAs<engine::Text>("ranknumber");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getString(), std::to_string(rank));
        auto plate = row->findAs<engine::ImageView>("rankplate");
        const float plateW = plate->getContentSize().width;
        // The position of the number is taken as its middle, so its edges lie half a width to
        // either side. With the plate's own left edge at 0, both edges must fall between 0 and the
        // plate's width.
        const float half = n->getContentSize().width / 2;
        EXPECT_GE(n->getPositionX() - half, 0.0f);
        EXPECT_LE(n->getPositionX() + half, plateW);
        EXPECT_GE(n->getFontSize(), 12.0f);
    }
}

TEST_F(Ranks, FriendshipRequestAndTraceButtons) {
    auto w = NewRankWnd::create(lobbyScene_.get());
    reply("rank", {{"player_type", 1}, {"rank_type", 1}, {"result", rows(2)}});
    auto btn = w->list()->rowForIndex(0)->findAs<engine::Button>("rankrowbtn");
    screen_test::press(*btn);
    EXPECT_EQ(lastPost("friend/send")->field("player_id"), "101");
    EXPECT_FALSE(btn->isEnabled());
    // Board 2: the room comes from the friend's record; without one nothing is sent.
    reply("rank", {{"player_type", 2}, {"rank_type", 1}, {"result", rows(2)}});
    // The room is set after the board was drawn, so the tap must read the player's record at that
    // moment. Row 0 is player 101, who has no room, and sends nothing; row 1 is player 102 and
    // enters 3011.
    GlobalVars::instance().otherPlayer(102)->inRoomId = 3011;
    GlobalVars::instance().otherPlayerInfo["102"] = GlobalVars::instance().otherPlayer(102);
    screen_test::press(*w->list()->rowForIndex(0)->findAs<engine::Button>("rankrowbtn"));
    EXPECT_FALSE(posted("room/enter"));
    screen_test::press(*w->list()->rowForIndex(1)->findAs<engine::Button>("rankrowbtn"));
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "3011");
}

TEST_F(Ranks, TheOwnLineHeadsTheTournamentBoards) {
    auto w = NewRankWnd::create(lobbyScene_.get());
    // The own record comes before the list and is kept until the list is built. Three rows then
    // make four, with the own line at index 0. Type 6 belongs to board 4, hence "rankown4".
    reply("match/spinandsit/self-rank",
          {{"type", 6},
           {"self_player", {{"player_name", "Pemain Uji"}, {"uid", "u10001"}, {"win_chips", 800}, {"now_rank", 150}}}});
    reply("match/spinandsit/rank-list", {{"type", 6}, {"rank_list", rows(3)}});
    ASSERT_EQ(w->list()->getRowCount(), 4u);
    EXPECT_TRUE(w->hasOwnLine());
    EXPECT_EQ(w->list()->rowForIndex(0)->getName(), "rankown4");
    EXPECT_EQ(w->list()->rowForIndex(0)->findAs<engine::Text>("ownranknumber")->getString(), ">99");
    EXPECT_NE(w->list()->rowForIndex(0)->findAs<engine::Button>("rankshare"), nullptr);
    // Rank 150 is stored in the shared lobby model in its shown form, ">99", so a reader of that
    // field gets text and not a number.
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.sitngoRankData["self_player"]["rank"], ">99");
    // Spin-N-Go without its own record: no own line.
    reply("match/spinandsit/rank-list", {{"type", 9}, {"rank_list", rows(2)}});
    EXPECT_FALSE(w->hasOwnLine());
    EXPECT_EQ(w->list()->getRowCount(), 2u);
}

TEST_F(Ranks, ATabSendsItsRequestWhenTheSlideEnds) {
    auto w = NewRankWnd::create(lobbyScene_.get());
    // Tab 1 is open already and is ignored, tab 4 starts the slide and tab 5 falls into it. Unlike
    // the friends list, the request waits for the slide to end, and its type 6 shows that tab 4
    // won.
    w->selectTab(1);
    w->selectTab(4);
    w->selectTab(5);
    EXPECT_FALSE(posted("match/spinandsit/rank-list"));
    engine::scheduler().advance(NewRankWnd::kSlideSeconds + 0.1, 0.05);
    EXPECT_EQ(postsOf("match/spinandsit/rank-list"), 1u);
    EXPECT_EQ(lastPost("match/spinandsit/rank-list")->field("type"), "6");
    EXPECT_FALSE(w->locked());
    // Closed, a late board reaches nothing.
    w->dispose();
    reply("rank", {{"player_type", 1}, {"rank_type", 1}, {"result", rows(2)}});
    EXPECT_FALSE(WndManager::instance().hasWnd("NewRankWnd"));
}

}  // namespace
