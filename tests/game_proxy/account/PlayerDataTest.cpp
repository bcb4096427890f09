/*
 * Exercises the handlers that turn server replies and pushes into player records, balances, alerts
 * and windows. A case prepares the shared models, dispatches a body by route or message id, and
 * then reads the records, the posted requests or the open windows on the next lines, as the
 * handlers finish within the dispatch. Where the outcome depends on an open lobby, table or
 * window, the case creates it before dispatching. Time is virtual and matters to the keep-alive
 * cases, which advance it by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Label.h"
#include "tests/game_proxy/ProxyFixture.h"
#include "app/sdk/ChipEffective.h"
#include "app/const/MsgIDConst.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/activities/BankruptcyLayer.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/social/FriendDetailWnd.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/views/activities/SlotWnd.h"
#include "app/views/activities/TokenWheelWnd.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/TableClient.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

class PlayerData : public ProxyFixture {};

// A complete player body, shared by the cases for the own and for another player. Some numbers
// come as text on purpose ("31", "2", "5000"), so reading both forms is covered. Cases that need
// gaps erase keys from it.
Value fullReply(int64_t id) {
    return {{"player_id", id},
            {"hasloginpwd", true},
            {"last_ip", "1.2.3.4"},
            {"player_name", "Ann Lee"},
            {"uid", 777},
            {"profile_link", "p7"},
            {"room_id", "31"},
            {"rule_id", 1001},
            {"vip_lev", 3},
            {"vip", "2"},
            {"vip_exp", 50},
            {"exp", 120},
            {"gold", 9},
            {"lev", 4},
            {"created_time", 100},
            {"last_time", 200},
            {"chips", "5000"},
            {"max_pot", 700},
            {"max_chips", 9000},
            {"win_times", 3},
            {"play_times", 10},
            {"best_hand", {1, 2, 3, 4, 5}},
            {"device", "ios"},
            {"activate_time", 5},
            {"novice_done", 1},
            {"canbuyspree", 5}};
}

TEST_F(PlayerData, OwnReplyFillsEveryFieldOfTheTable) {
    // The lobby exists before the reply, so the handler has a chip label to redraw; it is checked
    // near the end.
    auto lobby = MainScene::create();
    reply("player", fullReply(SELF));
    auto& p = self();
    EXPECT_EQ(p.playerId, SELF);
    EXPECT_TRUE(p.hasLoginPwd);
    EXPECT_EQ(p.IP, "1.2.3.4");
    EXPECT_EQ(p.playerName, "Ann Lee");
    // The uid arrives as a number and is kept as text, which is also the key for the lookup by
    // user id below.
    EXPECT_EQ(p.userId, "777");
    EXPECT_EQ(p.profileLink, "p7");
    EXPECT_TRUE(p.isSelf);
    EXPECT_EQ(p.inRoomId, 31);
    EXPECT_EQ(p.inRuleId, 1001);
    EXPECT_EQ(p.vipLevel, 3);
    EXPECT_EQ(p.vipType, 2);
    EXPECT_EQ(p.vipExp, 50);
    EXPECT_EQ(p.Exp, 120);
    EXPECT_EQ(p.yuanbao, 9);
    EXPECT_EQ(p.level, 4);
    EXPECT_EQ(p.createTime, 100);
    EXPECT_EQ(p.lastLoginTime, 200);
    EXPECT_EQ(p.money, 5000);
    EXPECT_EQ(p.highestWinPool, 700);
    EXPECT_EQ(p.highestMoney, 9000);
    EXPECT_EQ(p.winCount, 3);
    EXPECT_EQ(p.playCount, 10);
    EXPECT_EQ(p.bestHand, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(p.device.empty());  // not read for the own record
    // Comes from activate_time: 5 gives true here, while a missing value or "0" gives false in the
    // last test of the file.
    EXPECT_TRUE(p.logUserOp);
    EXPECT_TRUE(p.noviceDone);
    // canbuyspree is a bit set read from the lowest bit: 5 is binary 101, so entries 0 and 2 are
    // true and entry 1 is false.
    EXPECT_EQ(p.canBuySpree, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(GlobalVars::instance().getPlayerIdByUserId("777"), SELF);
    EXPECT_EQ(lobby->chipLabel()->getString(), StringTools::partNum(int64_t{5000}));
    // A reply about the own id must not leave a second copy among the other players.
    EXPECT_TRUE(GlobalVars::instance().otherPlayerInfo.empty());
}

TEST_F(PlayerData, OtherReplyFillsItsRecordAndZeroesMissingStatistics) {
    Value r = fullReply(7);
    for (const char* k : {"vip", "vip_lev", "max_pot", "max_chips", "win_times", "play_times", "best_hand", "last_ip",
                          "hasloginpwd", "activate_time", "canbuyspree"})
        r.erase(k);
    // Sent as text this time; the flag must still be read as true.
    r["novice_done"] = "1";
    auto rec = GlobalVars::instance().otherPlayer(7);
    // Old values are put in first, so the zeros checked below prove that the reply overwrote them
    // and are not just a new record's defaults.
    rec->vipType = 5;
    rec->highestMoney = 99;
    rec->bestHand = {9};
    rec->IP = "old";
    reply("otherplayer", r);
    // The records are keyed by the id as text. at() throws if the reply went elsewhere, which
    // fails the test.
    auto p = GlobalVars::instance().otherPlayerInfo.at("7");
    EXPECT_EQ(p->playerName, "Ann Lee");
    EXPECT_EQ(p->userId, "777");
    EXPECT_FALSE(p->isSelf);
    EXPECT_EQ(p->vipType, 0);
    EXPECT_EQ(p->vipLevel, 0);
    EXPECT_EQ(p->highestMoney, 0);
    EXPECT_EQ(p->highestWinPool, 0);
    EXPECT_EQ(p->winCount, 0);
    EXPECT_EQ(p->playCount, 0);
    EXPECT_TRUE(p->bestHand.empty());
    EXPECT_EQ(p->IP, "old");  // only when present
    EXPECT_EQ(p->device, "ios");
    EXPECT_TRUE(p->noviceDone);
    EXPECT_TRUE(p->canBuySpree.empty());
    // The reply carried another name, so the own record must still have the one from SetUp.
    EXPECT_EQ(self().playerName, "Me");
}

TEST_F(PlayerData, CanBuySpreeBitsAndVipExpiry) {
    struct Case {
        Value bits;
        std::vector<bool> want;
    };
    for (const auto& c :
         std::vector<Case>{{5, {true, false, true}}, {6, {false, true, true}}, {0, {}}, {nullptr, {}}}) {
        // Starts from a non-empty list, so both 0 and a missing field have to clear it.
        self().canBuySpree = {true};
        Value r = {{"player_id", SELF}};
        if (!c.bits.is_null()) r["canbuyspree"] = c.bits;
        reply("player", r);
        EXPECT_EQ(self().canBuySpree, c.want) << c.bits;
    }
    // Expiry is measured against the server's time, here 1000: a vip that ended at 999 is stored
    // as 0, and one lasting to 5000 keeps its type 3. fullReply() has no vip_expire, and its vip
    // is kept.
    GlobalVars::instance().serverInfoModel.setServerTime(1000);
    reply("player", {{"player_id", SELF}, {"vip", 3}, {"vip_expire", 999}});
    EXPECT_EQ(self().vipType, 0);
    reply("player", {{"player_id", SELF}, {"vip", 3}, {"vip_expire", 5000}});
    EXPECT_EQ(self().vipType, 3);
}

TEST_F(PlayerData, MissingOrZeroIdChangesNothing) {
    // Without a usable id there is no record to fill. Both bodies carry a name, so a handler that
    // fell back to the own record would show up here, as would an entry added for id 0.
    reply("player", {{"player_name", "X"}});
    reply("player", {{"player_id", 0}, {"player_name", "X"}});
    EXPECT_EQ(self().playerName, "Me");
    EXPECT_TRUE(GlobalVars::instance().otherPlayerInfo.empty());
}

TEST_F(PlayerData, BeforeTheFirstOwnReplyOnlyThePlayerRouteFillsTheOwnRecord) {
    // An own id of 0 means that the player is not known yet, so the ids cannot be compared and the
    // route has to decide. The reply on "player" then sets the own id to 55.
    self().playerId = 0;
    reply("otherplayer", {{"player_id", 7}, {"player_name", "Other"}});
    EXPECT_EQ(self().playerId, 0);
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.at("7")->playerName, "Other");
    reply("player", {{"player_id", 55}, {"player_name", "New me"}});
    EXPECT_EQ(self().playerId, 55);
    EXPECT_EQ(self().playerName, "New me");
}

TEST_F(PlayerData, SeatedPlayerAtTheOpenTableIsRedrawn) {
    room().seatNumber = 9;
    auto scene = RoomScene::create();
    // Room and table have to agree on number 31, and player 7 has to be in seat 3 both in the
    // dictionary and in the seat's own entry, for the reply to find a badge to redraw.
    room().roomId = 31;
    RoomInfoModel::instance().tableInfo.inRoomId = 31;
    room().playersDic["7"] = 3;
    RoomInfoModel::instance().tableInfo.seatsInfo[3].playerId = 7;
    // The name is drawn in the seat's badge; a seat without a badge shows none.
    auto name = [&](int s) {
        auto l = scene->seats().seatNode(s)->findAs<engine::Label>("name");
        return l ? l->getString() : std::string();
    };
    reply("otherplayer", {{"player_id", 7}, {"room_id", 31}, {"player_name", "Budi"}});
    EXPECT_EQ(name(3), "Budi");
    reply("otherplayer", {{"player_id", 7}, {"room_id", 32}, {"player_name", "Elsewhere"}});
    // Player 8 is in this room but has no seat, so no name may appear at the table.
    reply("otherplayer", {{"player_id", 8}, {"room_id", 31}});
    EXPECT_EQ(name(3), "Budi");  // a reply from another room draws nothing
    for (int s = 1; s <= 9; ++s) {
        if (s != 3) {
            EXPECT_EQ(name(s), "") << s;
        }
    }
    // Seat 0 in the dictionary stands for a player who is in the room without being seated.
    EXPECT_EQ(room().playersDic.at("8"), 0);
}

// ---- Balances

TEST_F(PlayerData, BankruptcyLineIsCrossedOnlyFromAtLeast2000ToBelow) {
    struct Case {
        int64_t from, to;
        bool crosses;
    };
    for (const auto& c :
         std::vector<Case>{{2000, 1999, true}, {2001, 2000, false}, {1999, 1500, false}, {5000, 0, true}}) {
        // Clears the requests of the round before, as posted() looks through the whole list.
        http_->clear();
        // The flag is shared and outlives a round: the first round sets it, and the second would
        // then fail.
        openBankruptcyFlag() = false;
        self().money = c.from;
        push(R::RECEIVE_MONEY_BALANCE, {{"chips", c.to}});
        EXPECT_EQ(self().money, c.to);
        // The balance before the push is kept beside the new one.
        EXPECT_EQ(self().lastMoney, c.from);
        EXPECT_EQ(openBankruptcyFlag(), c.crosses) << c.from << "->" << c.to;
        EXPECT_EQ(posted("activity/bust"), c.crosses) << c.from << "->" << c.to;
    }
}

TEST_F(PlayerData, BankruptcyReplyOpensTheHintOnlyWhileTheFlagIsSet) {
    auto lobby = MainScene::create();
    self().money = 2000;
    // Falling from 2000 to 100 crosses the line and sets the flag that lets the next bust reply
    // open the hint.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 100}});
    ASSERT_TRUE(openBankruptcyFlag());
    reply("activity/bust", {{"is_bust", 1}, {"chips", 500}});
    EXPECT_TRUE(self().isBankruptcy);
    EXPECT_EQ(self().bankruptcyAmount, 500);
    EXPECT_TRUE(WndManager::instance().hasWnd("bankruptcywnd"));
    // Opening the hint uses the flag up, so a later reply cannot open it a second time.
    EXPECT_FALSE(openBankruptcyFlag());
    // Closed by hand, so that the check after the next reply tells whether that reply opened it
    // again.
    WndManager::instance().get<BankruptcyLayer>("bankruptcywnd")->dispose();
    reply("activity/bust-reward", {{"is_bust", 0}, {"chips", 0}});
    EXPECT_FALSE(WndManager::instance().hasWnd("bankruptcywnd"));
    // The relief was paid: the top notice goes on the lobby.
    EXPECT_TRUE(WndManager::instance().hasWnd("roomtoplabel"));
}

TEST_F(PlayerData, PlayerRepliesRedrawTheOpenCardAndResult) {
    // The layout loader is shared between tests, so it is reset here and again at the end to keep
    // this test's layouts to itself.
    engine::LayoutLoader::resetInstance();
    table_client::ClientResources res;
    // The card is opened for player 9 before there is a record of that player; the reply further
    // down has to fill it while it is open.
    auto card = FriendDetailWnd::create(nullptr, {{"playerId", 9}});
    SitngoResultParams rp;
    // Player 9 comes second in the ranking, so the name is read from "rank_2". Until a record
    // arrives the place shows "...".
    rp.players = Value::array({8, 9});
    auto result = makeWnd<SitngoResultWnd>(std::move(rp));
    // Finds the label anew at each call, so the check still holds if a redraw replaces the node.
    auto shownName = [&] {
        auto l = result->layout()->findByName("rank_2")->findByName("name");
        return std::dynamic_pointer_cast<engine::Label>(l)->getString();
    };
    EXPECT_EQ(shownName(), "...");
    // No record yet: the card stays empty.
    ASSERT_NE(card->findAs<engine::Text>("chipLabel"), nullptr);
    EXPECT_EQ(card->findAs<engine::Text>("chipLabel")->getString(), "");
    // One reply has to reach both open windows: the card shows chips, level and id, and the
    // ranking replaces its dots with the name.
    reply("otherplayer", {{"player_id", 9}, {"player_name", "Ann"}, {"chips", 12000}, {"lev", 7}});
    auto chips = card->findAs<engine::Text>("chipLabel");
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->getString(), StringTools::partNum(int64_t{12000}));
    EXPECT_EQ(card->findAs<engine::Text>("playerLevel")->getString(), "7");
    EXPECT_EQ(card->findAs<engine::Text>("playerID")->getString(), "9");
    EXPECT_EQ(shownName(), "Ann");
    // Another player's reply leaves the card on its own player, the ranking on its own players.
    reply("otherplayer", {{"player_id", 10}, {"player_name", "Bo"}, {"chips", 5}});
    EXPECT_EQ(chips->getString(), StringTools::partNum(int64_t{12000}));
    EXPECT_EQ(shownName(), "Ann");
    result->dispose();
    engine::LayoutLoader::resetInstance();
}

TEST_F(PlayerData, RisingBalanceGoesToAnOpenSlotFallingOneToTheLobby) {
    auto lobby = MainScene::create();
    auto slotWnd = SlotWnd::create(lobby.get());
    self().money = 100;
    const std::string before = lobby->chipLabel()->getString();
    // 100 to 300 is a rise while the slot window is open: the window holds the new balance, and
    // the lobby's label does not move yet.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 300}});
    EXPECT_EQ(slotWnd->heldChips(), 300);
    EXPECT_EQ(lobby->chipLabel()->getString(), before);
    // 300 to 200 is a fall, so the lobby shows it at once, even with the slot window still open.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 200}});
    EXPECT_EQ(lobby->chipLabel()->getString(), StringTools::partNum(int64_t{200}));
    // A balance that is not a number is ignored, so the last good value of 200 stays.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", "oops"}});
    EXPECT_EQ(self().money, 200);
}

TEST_F(PlayerData, PushRewardShowsTheCountButNeverLowersOwnMoney) {
    auto lobby = MainScene::create();
    self().money = 10000;  // the server already counted the reward in
    push(R::PUSH_REWARD, {{"chips", 3000}});
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    // The alert sits on the running scene and not on the lobby, which was created but is not
    // running.
    EXPECT_EQ(alert->getParent(), running_.get());
    // The alert has nothing to choose, so the left button is hidden and the right one closes it.
    EXPECT_FALSE(alert->buttonL()->isVisible());
    screen_test::press(*alert->buttonR());
    EXPECT_EQ(Alert::current(), nullptr);
    EXPECT_EQ(self().money, 10000);
    // The label starts 3000 lower and the shower counts it back up.
    EXPECT_EQ(lobby->chipLabel()->getString(), StringTools::partNum(int64_t{7000}));
    ASSERT_NE(lobby->chipShower(), nullptr);
    EXPECT_EQ(lobby->chipShower()->bet(), 3000);
    // A second reward replaces the open alert.
    push(R::PUSH_REWARD, {{"chips", 3000}});
    auto second = Alert::current();
    push(R::PUSH_REWARD, {{"chips", 10}});
    EXPECT_NE(Alert::current(), second);
    // One alert on the scene shows that the new one took the old one's place and was not laid on
    // top of it.
    EXPECT_EQ(screen_test::nodesOf<Alert>(running_.get()).size(), 1u);
}

// ---- Socket login and keep-alive

TEST_F(PlayerData, SecondLoginSuccessStartsNoSecondKeepAlive) {
    auto* bridge = onAndroid();
    // Set by hand because no real connection is made; without it a login success starts no
    // keep-alive.
    MsgSocket::instance().isConnected = true;
    // Counts timers, as a second keep-alive would not show in keepAliveRunning(). The first login
    // adds one timer and the second must add none.
    const size_t before = engine::scheduler().timerCount();
    push(R::LOGIN_SUCCESS, Value::object());
    ASSERT_TRUE(MainUIProxy::instance().keepAliveRunning());
    const size_t after = engine::scheduler().timerCount();
    EXPECT_EQ(after, before + 1);
    push(R::LOGIN_SUCCESS, Value::object());
    EXPECT_EQ(engine::scheduler().timerCount(), after);
    // The registration is repeated at the second login, because without a lobby the push delegate
    // is still not marked as set.
    EXPECT_EQ(bridge->callsOf("regMsgSocketDelegate").size(), 2u);
    // No lobby: the push report never ran.
    EXPECT_TRUE(bridge->callsOf("getPushExtraMsg").empty());
    EXPECT_FALSE(pushDelegateSet());
}

TEST_F(PlayerData, KeepAliveStopsWhenTheTestFailsAndTheNextLoginRestartsIt) {
    MsgSocket::instance().isConnected = true;
    push(R::LOGIN_SUCCESS, Value::object());
    ASSERT_TRUE(MainUIProxy::instance().keepAliveRunning());
    // No data for far longer than the socket's limit: the tick's test fails.
    engine::scheduler().advance(MainUIProxy::KEEP_ALIVE_TIME * 4, 1);
    EXPECT_FALSE(MainUIProxy::instance().keepAliveRunning());
    // Starting the keep-alive needs a connected socket, so the flag is set again before the next
    // login.
    MsgSocket::instance().isConnected = true;
    push(R::LOGIN_SUCCESS, Value::object());
    EXPECT_TRUE(MainUIProxy::instance().keepAliveRunning());
}

TEST_F(PlayerData, PushReportRunsOnceWithTheLobbyOpen) {
    auto* bridge = onAndroid();
    // With the lobby open the first login completes the push report and marks the delegate as set.
    // The second login then neither registers nor asks again, unlike the case without a lobby
    // above.
    auto lobby = MainScene::create();
    push(R::LOGIN_SUCCESS, Value::object());
    push(R::LOGIN_SUCCESS, Value::object());
    EXPECT_EQ(bridge->callsOf("getPushExtraMsg").size(), 1u);
    EXPECT_EQ(bridge->callsOf("regMsgSocketDelegate").size(), 1u);
    EXPECT_TRUE(pushDelegateSet());
}

TEST_F(PlayerData, LoginSuccessWithoutConnectionStartsNothing) {
    MsgSocket::instance().isConnected = false;
    push(R::LOGIN_SUCCESS, Value::object());
    EXPECT_FALSE(MainUIProxy::instance().keepAliveRunning());
}

TEST_F(PlayerData, KeepAliveReplyTouchesTheSocketClock) {
    MsgSocket::instance().keepAliveTime = 0;
    // Moves the virtual clock off its start, so that the time written by the reply can be told
    // from the 0 set before.
    engine::scheduler().advance(100, 1);
    push(R::RECEIVE_KEEP_ALIVE, Value::object());
    EXPECT_GT(MsgSocket::instance().keepAliveTime, 0);
}

// ---- Offline alert

TEST_F(PlayerData, OnlyOneOfflineAlertIsOpenAtATime) {
    MainUIProxy::instance().offline();
    // A second report (HTTP failures, the table socket's limit) meets the open alert.
    MainUIProxy::instance().offline();
    EXPECT_EQ(screen_test::nodesOf<Alert>(running_.get()).size(), 1u);
    EXPECT_TRUE(MainUIProxy::instance().offlineAlertOpen());
    // Closing the alert has to clear the open state as well, or the next offline report would show
    // nothing.
    Alert::closeCurrent();
    EXPECT_FALSE(MainUIProxy::instance().offlineAlertOpen());
    MainUIProxy::instance().offline();
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->params().text, Lang::instance().parse(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    // "Log in again" logs out to the login scene.
    screen_test::press(*alert->buttonR());
    EXPECT_TRUE(WndManager::instance().hasWnd("loginwnd"));
}

TEST_F(PlayerData, TopTipGoesToTheTableThenTheLobbyElseNowhere) {
    // Neither lobby nor table exists yet, and the plain running scene does not count as a place
    // for the notice.
    showTopTip("x");
    EXPECT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));
    auto lobby = MainScene::create();
    showTopTip("a", 5);
    ASSERT_TRUE(WndManager::instance().hasWnd("roomtoplabel"));
    auto first = WndManager::instance().getWnd("roomtoplabel");
    showTopTip("b");
    // A new tip replaces the window under the same name, so there is one notice at a time.
    EXPECT_NE(WndManager::instance().getWnd("roomtoplabel"), first);
    // The lobby is still there, so the parent checked below shows that the table comes first when
    // both exist.
    auto scene = RoomScene::create();
    showTopTip("c", 4);
    auto top = WndManager::instance().get<RoomTopLabel>("roomtoplabel");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getParent(), scene.get());
    EXPECT_EQ(top->text(), "c");
}

TEST_F(PlayerData, ListenersAreRegisteredOnceInOrder) {
    // SetUp has already called this once. The counts of 1 below show that a repeated init() adds
    // no second listener, which would handle each reply twice.
    MainUIProxy::instance().init();
    auto& bus = MsgDispatcher::instance();
    EXPECT_EQ(bus.listenerCount("player"), 1u);
    EXPECT_EQ(bus.listenerCount("friend/accept"), 1u);
    EXPECT_EQ(bus.listenerCount(msgEventName(R::RECEIVE_FRIEND_ACCEPTED)), 1u);
    EXPECT_TRUE(bus.hasEventListener("match/spinandgo/join", &MainUIProxy::onEnterRoom));
    EXPECT_TRUE(bus.hasEventListener("player/changeprofile", &MainUIProxy::onAnonymouseChangeAvatar));
    // A listener added later, as the login road adds its own, runs after the
    // general handler and so finds the own record already filled.
    std::vector<std::string> seen;
    // Registered under a name, since a lambda has no address to be found by when it is removed.
    bus.addEventListener("player", "login-road", [&](const SocketEvent&, void*) { seen.push_back(self().playerName); });
    reply("player", fullReply(SELF));
    EXPECT_EQ(seen, std::vector<std::string>{"Ann Lee"});
    // The lambda refers to the local list, so it has to leave the bus before the test returns.
    bus.removeEventListener("player", "login-road");
}

}  // namespace

namespace {

class SmallReplies : public ProxyFixture {};

TEST_F(SmallReplies, EachGoesToItsWindowOrModel) {
    auto lobby = MainScene::create();
    auto slotWnd = SlotWnd::create();
    // The slot window is open and takes this reply; its result is seen as a running action on the
    // first reel.
    reply("activity/playslot", {{"card", {1, 2, 3}}, {"chips", 0}});
    // The reels start for the reply's symbols.
    EXPECT_GT(slotWnd->reel(1)->getNumberOfRunningActions(), 0u);

    auto wheel = TokenWheelWnd::create();
    // The balance comes as text and has to reach both the record, as the number 77, and the label
    // of the open wheel.
    push(R::RECEIVE_YUANBAO_BALANCE, {{"gold", "77"}});
    EXPECT_EQ(self().yuanbao, 77);
    auto tokens = wheel->findAs<engine::Text>("tokenLabel");
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->getString(), "77");

    // The server clock is taken from now_time; prev_time is there to show that it is not mixed up
    // with it.
    reply("room/chips", {{"now_time", 5000}, {"prev_time", 10}});
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.getServerTime(), 5000);

    // The reply itself carries nothing, so the handler asks for the own record again by posting
    // "player" with the own id.
    reply("player/activate", Value::object());
    ASSERT_NE(lastPost("player"), nullptr);
    EXPECT_EQ(lastPost("player")->field("player_id"), std::to_string(SELF));

    push(R::RECEIVE_BANNED, Value::object());
    // The desktop's own dialog: the title over the text.
    ASSERT_NE(Alert::current(), nullptr);
    EXPECT_EQ(Alert::current()->params().text, Lang::instance().parse(LangConst::GM_FREEZE_TITLE) + "\n" +
                                                   Lang::instance().parse(LangConst::GM_FREEZE_LABEL));

    // Listeners that change nothing.
    for (uint16_t id : {R::RECEIVE_ERROR, R::RECEIVE_INVITE, R::RECEIVE_LEVEL_UP, R::RECEIVE_EXP_CHANGE})
        push(id, {{"chips", 1}});
    for (const char* route : {"item/use", "support/create", "friend/remove"}) reply(route, {{"is_ok", true}});
    // The pushes above carried chips of 1, so a balance still at 0 shows that none of them was
    // taken for a balance change.
    EXPECT_EQ(self().money, 0);
}

TEST_F(SmallReplies, OwnLoginPasswordFlagIsFalseWhenAbsent) {
    // Starts as true, so a reply without the key must actively write false and not leave the old
    // value.
    self().hasLoginPwd = true;
    reply("player", {{"player_id", SELF}});
    EXPECT_FALSE(self().hasLoginPwd);
    EXPECT_FALSE(self().logUserOp);
    // The text "0" has to count as zero; a test for non-empty text would turn the flag on.
    reply("player", {{"player_id", SELF}, {"activate_time", "0"}});
    EXPECT_FALSE(self().logUserOp);
}

}  // namespace
