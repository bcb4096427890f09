/*
 * Feeds server replies and pushed messages into the client and checks where they end up: mails in
 * lists by type with unread counts, friend and rank rows, pop-ups, tips and banners. A test
 * creates the scene or window it needs, delivers data with reply() or push(), then reads the
 * lobby, the global player records or the window itself. Lobby state is shared by the windows and
 * the scene, so opening a mail tab can change counts that the lobby's mark depends on. The
 * broadcast checks run once for each of two areas.
 */
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/MsgIDConst.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/BroadCastTopLabel.h"
#include "app/views/social/FriendWnd.h"
#include "app/views/social/MailWnd.h"
#include "app/views/social/NewRankWnd.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

// Mail kinds of the packaged table by type: 1 friend request, 2 chips, 3 system, 4 gift pack.
Value mail(int64_t id, int64_t tableId, int status, int64_t time = 0) {
    // Status 0 is unread and 1 is read. The time stays 0 unless a test is about order.
    return {{"mail_id", id}, {"table_id", tableId},    {"status", status}, {"from_player_id", 9},
            {"time", time},  {"params", {"Bob", "5"}}, {"item_id", 0}};
}

class Social : public ProxyFixture {
protected:
    void SetUp() override { ProxyFixture::SetUp(); }
    // Parameters of the banners shown on the running scene, in child order.
    std::vector<Value> banners() const {
        // Other children of the scene are skipped by the cast. Child order puts the latest banner
        // last, which is why the tests read back().
        std::vector<Value> out;
        for (const auto& c : running_->getChildren())
            if (auto b = std::dynamic_pointer_cast<BroadCastTopLabel>(c)) out.push_back(b->params());
        return out;
    }
    // Keeps the list's own order, so a comparison checks both content and sorting.
    static std::vector<int64_t> ids(int type) {
        std::vector<int64_t> out;
        for (const auto& m : lobby()._msgList[type]) out.push_back(m.mailId);
        return out;
    }
};

TEST_F(Social, MailListCountsUnreadSetsTheFlagAndMarksTheLobby) {
    auto scene = MainScene::create();
    // The table id picks the list: 1005 goes to type 1, 1001 to type 2 and 1036 to type 0. Id
    // 999999 has no such place, and mail 4 turns up in none of the three lists checked. Mail 2 is
    // listed but already read, so type 2 has 0 unread.
    reply("mail", Value::array({mail(1, 1005, 0), mail(2, 1001, 1), mail(3, 1036, 0), mail(4, 999999, 0)}));
    EXPECT_EQ(lobby().msgUnreadList[1], 1);
    EXPECT_EQ(lobby().msgUnreadList[2], 0);
    EXPECT_EQ(ids(1), std::vector<int64_t>{1});
    EXPECT_EQ(ids(2), std::vector<int64_t>{2});
    EXPECT_EQ(ids(0), std::vector<int64_t>{3});  // the personal mail is of type 0
    EXPECT_TRUE(hasNewMsg());
    EXPECT_TRUE((scene->node("mailbtn")->getChildByName("newmailmark") != nullptr));
    // The friend request names its sender and asks for the sender's record.
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.at("9")->playerName, "Bob");
    EXPECT_TRUE(posted("otherplayer"));
    // A chips mail's label is its row's text filled with the parameters.
    EXPECT_EQ(lobby()._msgList[2][0].label.value_or(""), "Bob mengirim 5 chip untukmu");
}

// The list reply can raise the flag but does not lower it: with only read mails a false flag stays
// false and a true one stays true.
TEST_F(Social, MailListWithNothingUnreadLeavesTheFlag) {
    reply("mail", Value::array({mail(2, 1001, 1)}));
    EXPECT_FALSE(hasNewMsg());
    GameData::instance()["hasNewMsg"] = true;
    reply("mail", Value::array({mail(2, 1001, 1)}));
    EXPECT_TRUE(hasNewMsg());
}

TEST_F(Social, DeletingRecountsUnreadOfTypes1To4AndLeavesRecent) {
    reply("mail",
          Value::array({mail(7, 1001, 0), mail(8, 1001, 0), mail(9, 1034, 0), mail(10, 1034, 1), mail(11, 1048, 0)}));
    // Fills the recent list by hand with mails 7 and 8, so that it holds a mail which is about to
    // be deleted.
    lobby()._msgList[0] = lobby()._msgList[2];
    auto wnd = MailWnd::create();
    wnd->setTab(2);
    // A value no count here could reach. Set after the tab is opened, it shows that the recount
    // giving 2 below happened during the delete reply.
    lobby().msgUnreadList[0] = 99;
    reply("mail/del", "[7, 9]");
    EXPECT_EQ(ids(2), std::vector<int64_t>{8});
    EXPECT_EQ(ids(3), std::vector<int64_t>{10});
    EXPECT_EQ(lobby().msgUnreadList[2], 1);
    EXPECT_EQ(lobby().msgUnreadList[3], 0);
    EXPECT_EQ(lobby().msgUnreadList[4], 1);
    EXPECT_EQ(lobby().msgUnreadList[0], 2);     // the tab rebuild's recount
    EXPECT_EQ(lobby()._msgList[0].size(), 2u);  // untouched by the delete
}

TEST_F(Social, DeleteWithInvalidTextRemovesNothing) {
    reply("mail", Value::array({mail(7, 1001, 0), mail(9, 1034, 0)}));
    // An unclosed list, a bare number, an object, empty text and null: only a complete JSON array
    // may name mails, and anything else must leave both lists whole.
    for (const char* bad : {"[7, 9", "7", "{\"7\": 9}", "", "null"}) {
        deleteMails(bad);
        EXPECT_EQ(ids(2), std::vector<int64_t>{7}) << bad;
        EXPECT_EQ(ids(3), std::vector<int64_t>{9}) << bad;
    }
    // Opening a mail removes it too, but only with is_ok true; the refusal naming the same mail
    // changes nothing.
    reply("mail/open", {{"is_ok", false}, {"mail_id", 7}});
    EXPECT_EQ(ids(2), std::vector<int64_t>{7});
    reply("mail/open", {{"is_ok", true}, {"mail_id", 7}});
    EXPECT_TRUE(ids(2).empty());
}

TEST_F(Social, PushedMailGoesOnTopAndShowsTheButton) {
    auto scene = MainScene::create();
    engine::director().replaceScene(scene);
    reply("mail", Value::array({mail(1, 1001, 1)}));
    // Both mails have time 0, so mail 2 comes first because it was pushed, not because of its
    // time.
    push(R::RECEIVE_OFFLINE_MESSAGE, mail(2, 1001, 0));
    EXPECT_EQ(ids(2), (std::vector<int64_t>{2, 1}));
    EXPECT_TRUE((scene->node("mailbtn")->getChildByName("newmailmark") != nullptr));
    ASSERT_EQ(msgButtons().size(), 1u);
    EXPECT_EQ(msgButtons()[0].btn->getParent(), scene.get());
    push(R::RECEIVE_OFFLINE_MESSAGE, mail(3, 999999, 0));
    // A mail of an unknown kind adds no button; the single one is still from mail 2.
    EXPECT_EQ(msgButtons().size(), 1u);
}

TEST_F(Social, RecentTabIsRebuiltFromUnreadMailsNewestFirst) {
    auto scene = MainScene::create();
    reply("mail",
          Value::array({mail(1, 1001, 0, 100), mail(2, 1034, 0, 300), mail(3, 1034, 1, 400), mail(4, 1048, 0, 200)}));
    auto wnd = MailWnd::create();
    wnd->handleData();
    // Times 300, 200 and 100 give 2, 4, 1. Mail 3 is the newest at 400 but already read, so it is
    // left out.
    EXPECT_EQ(ids(0), (std::vector<int64_t>{2, 4, 1}));
    EXPECT_EQ(lobby().msgUnreadList[0], 3);
    // Reading everything removes the lobby's mark and the flag.
    for (int64_t id : {2, 4, 1}) wnd->readMail(id);
    // Switching tabs brings the recent count up to date after the reads; the mark and the flag are
    // checked only after that.
    wnd->setTab(3);
    EXPECT_EQ(lobby().msgUnreadList[0], 0);
    EXPECT_FALSE((scene->node("mailbtn")->getChildByName("newmailmark") != nullptr));
    EXPECT_FALSE(hasNewMsg());
}

// Players 2 ("a") and 1 ("b") are online and come before player 3, although "Aaron" is offline
// with an early name. The own row is dropped. Numbers may arrive as text: online "0" reads as
// false and chips "40" as 40.
TEST_F(Social, FriendListSortsOnlineFirstThenByNameAndSkipsSelf) {
    auto wnd = FriendWnd::create();
    reply("rank", {{"player_type", 2},
                   {"rank_type", 2},
                   {"result",
                    {{{"player_id", 3}, {"online", "0"}, {"player_name", "Aaron"}, {"lev", 2}, {"chips", "40"}},
                     {{"player_id", 1}, {"online", "1"}, {"player_name", "b"}, {"room_id", 12}},
                     {{"player_id", SELF}, {"online", "1"}, {"player_name", "Me"}},
                     {{"player_id", 2}, {"online", 1}, {"player_name", "a"}, {"uid", "u2"}}}}});
    EXPECT_EQ(wnd->rowIds(), (std::vector<int64_t>{2, 1, 3}));
    EXPECT_EQ(wnd->tab(), 2);
    auto p3 = GlobalVars::instance().otherPlayerInfo.at("3");
    EXPECT_FALSE(p3->isOnline);
    EXPECT_EQ(p3->level, 2);
    EXPECT_EQ(p3->money, 40);
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.at("1")->inRoomId, 12);
    reply("rank", {{"player_type", 3}, {"rank_type", 2}, {"result", Value::array()}});
    // The player type selects the tab: type 2 opened tab 2 and type 3 opens tab 1, even with an
    // empty result.
    EXPECT_EQ(wnd->tab(), 1);
    EXPECT_TRUE(wnd->rowIds().empty());
}

// Player type 2 with rank type 1 stores the rows unchanged as the friends' ranking, makes player 5
// a friend and moves the window to channel 2.
TEST_F(Social, RankListsGoToTheirChannels) {
    auto wnd = NewRankWnd::create();
    Value rows = {{{"player_id", 5}, {"player_name", "x"}}};
    reply("rank", {{"player_type", 2}, {"rank_type", 1}, {"result", rows}});
    EXPECT_EQ(lobby()._rankFriendList, rows);
    EXPECT_TRUE(lobby().isFriend(5));
    EXPECT_EQ(wnd->channel(), 2);
    EXPECT_EQ(wnd->rows(), rows);
    // An unknown player type reaches no channel.
    reply("rank", {{"player_type", 7}, {"rank_type", 1}, {"result", {{{"player_id", 6}}}}});
    EXPECT_EQ(wnd->rows(), rows);
}

// Player 88 has no record yet, so the pop-up appears at once with an empty name while the player's
// data is requested, instead of waiting for it.
TEST_F(Social, FriendAcceptedWithoutRecordShowsAnEmptyNameAndLoadsThePlayer) {
    reply("friend/accept", {{"player_id", 88}});
    EXPECT_TRUE(lobby().isFriend(88));
    auto pop = WndManager::instance().get<LeftBottomPopLayer>(std::string(LeftBottomPopLayer::WND_KEY));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getParent(), running_.get());
    EXPECT_EQ(pop->params().label, Lang::instance().parse(LangConst::GAMESETTING_ADD_FRIEND_SUCCESS, {""}));
    EXPECT_EQ(pop->params().time, 5);
    EXPECT_TRUE(pop->hasTimer());
    ASSERT_NE(lastPost("otherplayer"), nullptr);
    EXPECT_EQ(lastPost("otherplayer")->field("player_id"), "88");
    // A known player: the name and photo of the record, nothing fetched.
    http_->clear();
    // Creates the record beforehand. The request log was emptied just above, since the earlier
    // fetch for player 88 would otherwise satisfy posted() at the end.
    auto p = GlobalVars::instance().otherPlayer(89);
    p->playerName = "Zed";
    p->userId = "u89";
    push(R::RECEIVE_FRIEND_ACCEPTED, {{"player_id", 89}});
    pop = WndManager::instance().get<LeftBottomPopLayer>(std::string(LeftBottomPopLayer::WND_KEY));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->params().userId, "u89");
    EXPECT_FALSE(posted("otherplayer"));
}

TEST_F(Social, FriendRequestReplyMustSayExactlyOK) {
    // The comparison is case-sensitive: lower-case "ok" is told as a failure.
    reply("friend/send", {{"result", "ok"}});
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::GLOBAL_SEND_FAILED));
    reply("friend/send", {{"result", "OK"}});
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::GLOBAL_SEND_SUCCESS));
}

// ---- World broadcast, in both areas

class Broadcast : public Social, public ::testing::WithParamInterface<const char*> {
protected:
    // Hands the suite's parameter to the fixture, so the same test body runs under each area.
    std::string area() const override { return GetParam(); }
};

TEST_P(Broadcast, LanguageFilterAndUrlCut) {
    const std::string mine = GlobalVars::instance().serverInfoModel.lang;
    // Chosen to differ from the client's language whatever that is, so the first message must be
    // filtered out.
    const std::string other = mine == "en" ? "id_ID" : "en";
    std::string upper = mine;
    // The cast to unsigned char is required: toupper is undefined for negative char values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    push(R::BROADCAST, {{"lang_code", other}, {"player", {{"player_name", "Al"}}}, {"content", "hi"}});
    EXPECT_TRUE(banners().empty());
    // An upper-case code still matches, so the language check ignores case. The content is cut
    // where "url=" begins, leaving "join me " with its trailing space, and the room "15" sent as
    // text becomes the number 15.
    push(R::BROADCAST, {{"lang_code", upper},
                        {"player", {{"player_name", "Al"}, {"room_id", "15"}}},
                        {"content", "join me url=http://x"}});
    ASSERT_EQ(banners().size(), 1u);
    const Value b = banners()[0];
    EXPECT_EQ(b["label"], "[Al] join me ");
    EXPECT_EQ(b["roomId"], 15);
    EXPECT_EQ(b["time"], 15);
    // A service notice: no sender record.
    push(R::BROADCAST, {{"lang_code", mine}, {"content", "maintenance"}});
    const std::string service = Lang::instance().parse(LangConst::GLOBAL_SERVICE_NOTICE);
    EXPECT_EQ(banners().back()["label"], "[" + service + "] maintenance");
    EXPECT_EQ(banners().back()["roomId"], 0);
    // Empty language: the weekend winner is online.
    push(R::BROADCAST, {{"lang_code", ""}, {"player", {{"player_name", "Win"}, {"room_id", 3}}}, {"content", "x"}});
    // With an empty language the sender's name moves into the sentence and the service takes its
    // place. Both the content "x" and room 3 are dropped, so this banner leads to no table.
    const Value w = banners().back();
    EXPECT_EQ(w["playerName"], service);
    EXPECT_EQ(w["roomId"], 0);
    EXPECT_EQ(w["label"],
              "[" + service + "] " + Lang::instance().parse(LangConst::BROADCAST_WEEKEND_MATCH_WINNER_ONLINE, {"Win"}));
}

INSTANTIATE_TEST_SUITE_P(Areas, Broadcast, ::testing::Values("id", "global"));

}  // namespace
