/*
 * Checks what MainUICommand sends and which state it changes while sending, by reading back the
 * requests recorded in http_. One table-driven test compares route and complete form for a long
 * list of calls; the smaller tests look at the effects around a request, such as the quick-start
 * flag, a pending room change or a push report. No test here delivers a reply, so the state they
 * see is what sending alone leaves behind. Much of that state sits in singletons and globals, and
 * tests that change the platform, build number or area set them back at the end.
 */
#include "NetFixture.h"

#include "app/app/Boot.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/Area.h"
#include "engine/services/NativeBridge.h"

#include <functional>
#include <map>
#include "tests/support/RecordingNativeBridge.h"

using engine::Value;
using Fields = std::map<std::string, std::string>;

class MainUICommandTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // The id the "own player" rows expect as "42"; the other ids in the table differ from it,
        // so a default can be told from a passed value.
        GlobalVars::instance().selfInfo->playerId = 42;
    }
    // Copies the form into a sorted map, so comparisons do not depend on the order in which fields
    // were added. Like lastRoute it looks at the newest request, so it belongs right after the
    // call under test.
    Fields lastFields() const {
        const auto& f = http_->last()->fields;
        return Fields(f.begin(), f.end());
    }
    std::string lastRoute() const {
        std::string url = http_->last()->url;
        // Cuts off the base by its length, 21 characters, without comparing it; what is left is
        // the route, such as "room/enter". A URL shorter than the base would make substr throw.
        return url.substr(std::string("http://h:8080/api/v1/").size());
    }
};

// One row of the table below. The label shows up in the failure trace, and call receives the
// command object, so a row can use any builder with any arguments.
struct BuilderCase {
    const char* label;
    std::function<void(MainUICommand&)> call;
    const char* route;
    Fields fields;  // besides token
};

TEST_F(MainUICommandTest, EveryBuilderPostsItsRouteAndForm) {
    const std::vector<BuilderCase> cases = {
        {"own player (no record)", [](auto& c) { c.loadPlayerInfo(); }, "player", {{"player_id", "42"}}},
        {"own player (id 0)",
         [](auto& c) {
             // An id of 0 stands for the player's own and is replaced by 42.
             c.loadPlayerInfo({{"player_id", 0}});
         },
         "player",
         {{"player_id", "42"}}},
        {"own player (own id as text)",
         [](auto& c) {
             // The own id is recognised as text too, so this still goes to "player" and not to
             // "otherplayer".
             c.loadPlayerInfo({{"player_id", "42"}});
         },
         "player",
         {{"player_id", "42"}}},
        {"other player",
         [](auto& c) {
             // Another player's id changes the route, while the field name stays the same.
             c.loadPlayerInfo({{"player_id", 7}});
         },
         "otherplayer",
         {{"player_id", "7"}}},
        {"equipments own", [](auto& c) { c.loadPlayerEquipments(); }, "player/equipment", {{"player_id", "42"}}},
        {"equipments other",
         [](auto& c) {
             // Unlike loadPlayerInfo, the equipment call keeps one route for own and other
             // players; only the id differs.
             c.loadPlayerEquipments({{"player_id", 8}});
         },
         "player/equipment",
         {{"player_id", "8"}}},
        {"equipment group",
         [](auto& c) {
             // An array travels as compact JSON text in a single form field: 1 and 2 become
             // "[1,2]", without spaces.
             c.loadPlayerEquipmentsGroup({{"player_ids", Value::array({1, 2})}});
         },
         "player/equipment/group",
         {{"player_ids", "[1,2]"}}},
        {"update version", [](auto& c) { c.updateVersion(); }, "activity/version_spree", {{"version", "15100"}}},
        {"enterRoom defaults",
         [](auto& c) { c.enterRoom(); },
         "room/enter",
         {{"room_id", "0"}, {"type", "1"}, {"password", ""}}},
        {"fastBegin",
         [](auto& c) { c.fastBegin(); },
         "room/enter",
         {{"room_id", "0"}, {"type", "2"}, {"password", ""}}},
        {"enterNoviceRoom",
         [](auto& c) { c.enterNoviceRoom(); },
         "room/enter",
         {{"room_id", "0"}, {"type", "3"}, {"password", ""}}},
        {"room players", [](auto& c) { c.getRoomPlayers(31); }, "room", {{"room_id", "31"}}},
        {"room list",
         [](auto& c) {
             // The caller's key and the form's key differ: room_type goes out as "type".
             c.loadRoomList({{"room_type", 6}});
         },
         "rooms",
         {{"type", "6"}}},
        {"search room",
         [](auto& c) {
             // keywords goes out as "str", and sub_type is added with "1" although the caller does
             // not pass it.
             c.searchRoom({{"keywords", "ab c"}});
         },
         "room/search",
         {{"str", "ab c"}, {"sub_type", "1"}}},
        {"spinngo list", [](auto& c) { c.getSpinngoList(); }, "match/spinandgo", {}},
        {"join spinngo",
         [](auto& c) {
             c.joinSpinngo({{"rule_id", 3}});
         },
         "match/spinandgo/join",
         {{"rule_id", "3"}}},
        {"mu list",
         [](auto& c) {
             c.getMuList({{"type", 4}});
         },
         "match/mu",
         {{"type", "4"}}},
        {"reg mu",
         [](auto& c) {
             c.regMu({{"mu_id", 11}});
         },
         "match/mu/reg",
         {{"mu_id", "11"}}},
        {"join mu",
         [](auto& c) {
             c.joinMu({{"mu_id", 11}});
         },
         "match/mu/join",
         {{"mu_id", "11"}}},
        {"late join mu",
         [](auto& c) {
             c.lateJoinMU({{"mu_id", 11}});
         },
         "match/mu/latejoin",
         {{"mu_id", "11"}}},
        {"mu rank",
         [](auto& c) {
             c.getMuRankList({{"mu_id", 11}});
         },
         "match/mu/rank",
         {{"mu_id", "11"}}},
        {"sit rank list, start 0",
         [](auto& c) {
             // Without a start the list is asked for from "0"; the next row passes 20 and expects
             // it unchanged.
             c.getSpinAndSitRankList({{"rankType", 9}});
         },
         "match/spinandsit/rank-list",
         {{"type", "9"}, {"start", "0"}}},
        {"sit rank list, start 20",
         [](auto& c) {
             c.getSpinAndSitRankList({{"rankType", 6}, {"start", 20}});
         },
         "match/spinandsit/rank-list",
         {{"type", "6"}, {"start", "20"}}},
        {"self rank",
         [](auto& c) {
             c.getSpinAndSitSelfRank({{"rankType", 6}});
         },
         "match/spinandsit/self-rank",
         {{"type", "6"}}},
        {"mail", [](auto& c) { c.loadMsg(); }, "mail", {}},
        {"read mail",
         [](auto& c) {
             // The windows say mailId, the form says mail_id. The delete call below already takes
             // mail_id and sends mail_ids.
             c.readMsg({{"mailId", 5}});
         },
         "mail/read",
         {{"mail_id", "5"}}},
        {"fetch gift",
         [](auto& c) {
             c.fetchmsggift({{"mailId", 5}});
         },
         "mail/open",
         {{"mail_id", "5"}}},
        {"delMsg one",
         [](auto& c) {
             // delMsg accepts either a record holding the array, as here, or the bare array, as in
             // the next row. Both end up as JSON text in mail_ids, and a single id keeps its
             // brackets.
             c.delMsg({{"mail_id", Value::array({5})}});
         },
         "mail/del",
         {{"mail_ids", "[5]"}}},
        {"delMsg list",
         [](auto& c) {
             c.delMsg(Value::array({5, 6}));
         },
         "mail/del",
         {{"mail_ids", "[5,6]"}}},
        {"friends", [](auto& c) { c.loadFriends(); }, "friend/online", {}},
        {"achievements", [](auto& c) { c.loadAchievements(); }, "achievement", {}},
        {"add friend",
         [](auto& c) {
             c.addFriend({{"playerId", 9}, {"msg", "hi"}});
         },
         "friend/send",
         {{"player_id", "9"}, {"msg", "hi"}}},
        {"accept friend",
         [](auto& c) {
             // The sender of the invitation, fromPlayerId, becomes player_id, the same field that
             // addFriend fills from playerId.
             c.acceptFriend({{"fromPlayerId", 9}});
         },
         "friend/accept",
         {{"player_id", "9"}}},
        {"push invite",
         [](auto& c) {
             c.inviteOfflineNotification({{"userId", "u1"}, {"playerId", 9}});
         },
         "player/push",
         {{"uid", "u1"}, {"player_id", "9"}}},
        {"rank defaults", [](auto& c) { c.loadRankList(); }, "rank", {{"player_type", "1"}, {"rank_type", "1"}}},
        {"rank friends", [](auto& c) { c.loadRankList(2, 2); }, "rank", {{"player_type", "2"}, {"rank_type", "2"}}},
        {"broadcast",
         [](auto& c) {
             // The caller gives only the content; lang_code follows the current area, which
             // BroadcastLanguageFollowsTheArea checks for two areas.
             c.commandBroadcast({{"content", "yo"}});
         },
         "item/broadcast",
         {{"content", "yo"}, {"lang_code", "id_ID"}}},
        {"gm chat",
         [](auto& c) {
             // The title is not the caller's: it is the value of PLATFORM, "windows" unless a test
             // changes it.
             c.submitGMChat({{"type", 2}, {"msg", "help"}});
         },
         "support/create",
         {{"type", "2"}, {"title", "windows"}, {"msg", "help"}}},
        {"load gm chat", [](auto& c) { c.loadGmChat(); }, "support", {}},
        {"buy item",
         [](auto& c) {
             c.buyItem({{"item_id", 100}, {"buy_type", 2}, {"number", 3}});
         },
         "shop/buy",
         {{"item_id", "100"}, {"buy_type", "2"}, {"num", "3"}}},
        {"give item",
         [](auto& c) {
             // Besides renaming number to num, giving adds a position of "0" that the caller did
             // not pass.
             c.giveItem({{"playerId", 9}, {"itemId", 100}, {"buyType", 1}, {"number", 1}});
         },
         "shop/give",
         {{"player_id", "9"}, {"item_id", "100"}, {"buy_type", "1"}, {"num", "1"}, {"position", "0"}}},
        {"package own", [](auto& c) { c.loadPackage(); }, "player/items", {{"player_id", "42"}}},
        {"package other",
         [](auto& c) {
             c.loadPackage({{"player_id", 9}});
         },
         "player/items",
         {{"player_id", "9"}}},
        {"use item",
         [](auto& c) {
             // With just a position given, one item is used: count goes out as "1".
             c.useItem({{"pos", 4}});
         },
         "item/use",
         {{"pos", "4"}, {"count", "1"}}},
        {"equip",
         [](auto& c) {
             c.equipGift({{"pos", 4}});
         },
         "player/equip",
         {{"pos", "4"}}},
        {"unequip",
         [](auto& c) {
             c.unequipGift({{"pos", 4}});
         },
         "player/unequip",
         {{"pos", "4"}}},
        {"slot",
         [](auto& c) {
             c.playSlot({{"chips", 1000}});
         },
         "activity/playslot",
         {{"chips", "1000"}}},
        {"box check", [](auto& c) { c.strongboxCheck(); }, "strongbox", {}},
        {"box set first",
         [](auto& c) {
             c.strongboxSet({{"oldPwd", ""}, {"newPwd", "n1"}});
         },
         "strongbox/setpassword",
         {{"old_password", ""}, {"new_password", "n1"}}},
        {"box open",
         [](auto& c) {
             c.strongboxOpen({{"password", "p"}});
         },
         "strongbox/open",
         {{"password", "p"}}},
        {"box get",
         [](auto& c) {
             c.strongboxGet({{"chips", 50}, {"password", "p"}});
         },
         "strongbox/get",
         {{"chips", "50"}, {"password", "p"}}},
        {"box save",
         [](auto& c) {
             // Saving takes no password, whereas strongboxGet in the row above sends one.
             c.strongboxSave({{"chips", 50}});
         },
         "strongbox/save",
         {{"chips", "50"}}},
        {"pwd check default", [](auto& c) { c.entrancePwdCheck(); }, "loginpwdcheck", {{"password", ""}}},
        {"pwd mail", [](auto& c) { c.sendEntrancePasswordMail(); }, "emailloginpwd", {}},
        {"pwd set (set window)",
         [](auto& c) {
             c.setEntrancePassword({{"new_password", "n"}, {"old_password", ""}, {"email", "a@b"}});
         },
         "setloginpwd",
         {{"new_password", "n"}, {"old_password", ""}, {"email", "a@b"}}},
        {"pwd set (change window)",
         [](auto& c) {
             // email is sent when the caller passes it, as in the row above, and left out here;
             // the exact comparison below would catch an added field.
             c.setEntrancePassword({{"new_password", "n"}, {"old_password", "o"}});
         },
         "setloginpwd",
         {{"new_password", "n"}, {"old_password", "o"}}},
        {"pwd clear",
         [](auto& c) {
             c.clearEntrancePassword({{"old_password", "o"}});
         },
         "clearloginpwd",
         {{"old_password", "o"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The recorder is shared by the whole table, so the count is compared with the one before
        // the call. The ASSERT stops the test when a builder sends nothing or sends twice;
        // otherwise the checks below might read the previous row's request.
        size_t before = http_->requests().size();
        c.call(MainUICommand::instance());
        ASSERT_EQ(http_->requests().size(), before + 1);
        EXPECT_EQ(lastRoute(), c.route);
        Fields expected = c.fields;
        // Added here for every row, which is why the rows leave it out. The maps must then match
        // exactly, so a missing token or an unexpected extra field fails.
        expected["token"] = "tok123";
        EXPECT_EQ(lastFields(), expected);
    }
}

TEST_F(MainUICommandTest, EnterRoomSetsOrClearsQuickStart) {
    // A reference, so the checks see the changes the commands make. The three calls post to the
    // same route with types 2, 1 and 3, and of these only fastBegin leaves the flag set.
    auto& room = RoomInfoModel::instance().roomInfo;
    MainUICommand::instance().fastBegin();
    EXPECT_TRUE(room.isQuickStart);
    MainUICommand::instance().enterRoom();
    EXPECT_FALSE(room.isQuickStart);
    // Sets the flag again; enterRoom has just cleared it, so without this line the last check
    // would pass even if enterNoviceRoom did nothing.
    MainUICommand::instance().fastBegin();
    MainUICommand::instance().enterNoviceRoom();
    EXPECT_FALSE(room.isQuickStart);
}

TEST_F(MainUICommandTest, AnonymousChangeAvatarOnlyForGuests) {
    // The same call is made twice with only this flag changed, so the request that appears the
    // second time is due to the flag.
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    MainUICommand::instance().anonymousChangeAvatar({{"id", 3}});
    EXPECT_TRUE(http_->requests().empty());
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    MainUICommand::instance().anonymousChangeAvatar({{"id", 3}});
    ASSERT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(lastRoute(), "player/changeprofile");
    EXPECT_EQ(http_->last()->field("profile_id"), "3");
}

TEST_F(MainUICommandTest, CheckLogUserOperatorReportsPushAndStopsOnceActive) {
    // The activation goes to the phone's push service (Android here).
    PLATFORM = "android";
    auto bridge = std::make_unique<engine::RecordingNativeBridge>();
    // Taken before ownership moves to the engine. The pointer is borrowed and must not be used
    // once the bridge is replaced at the end of the test.
    auto* rec = bridge.get();
    engine::setNativeBridge(std::move(bridge));
    auto reports = [&] { return rec->callsOf("CWManager"); };
    auto& gv = GlobalVars::instance();
    gv.pushExtraMsg = Value{{"mid", "7001"}, {"push_id", 77}};
    // The player already counts as active, so no "player/activate" is posted, yet the push report
    // still goes out: the two are decided separately.
    gv.selfInfo->logUserOp = true;
    MainUICommand::instance().checkLogUserOperator();
    EXPECT_TRUE(http_->requests().empty());
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0]->args.at(0), "7001");
    Value body = Value::parse(reports()[0]->args.at(1));
    // The message id travels as the first argument and the rest as JSON text in the second. The
    // number 77 has become the text "77" there.
    EXPECT_EQ(body["push_id"], "77");
    EXPECT_EQ(body["operation"], "2");  // ACTIVATE
    // Reporting uses the record up, so a later call cannot report the same push again.
    EXPECT_FALSE(gv.pushExtraMsg.has_value());

    // A record lacking push_id is not reported; not yet active: posts.
    gv.pushExtraMsg = Value{{"mid", "m2"}};
    gv.selfInfo->logUserOp = false;
    MainUICommand::instance().checkLogUserOperator();
    // Still the one report from the first half, as the bridge keeps its calls over the whole test.
    EXPECT_EQ(reports().size(), 1u);
    ASSERT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(lastRoute(), "player/activate");
    EXPECT_EQ(lastFields(), (Fields{{"token", "tok123"}}));
    // Both are global and would otherwise carry over into later tests; the "gm chat" row, for one,
    // expects "windows" as its title.
    engine::setNativeBridge(nullptr);
    PLATFORM = "windows";
}

TEST_F(MainUICommandTest, ChangeMURoomWithoutTableSceneEntersTheRoom) {
    MainUICommand::instance().fastBegin();  // isQuickStart set, must be cleared
    MainUICommand::instance().changeMURoom(55, false);
    // With no table to leave, the room is entered straight away and no change stays waiting.
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, -1);
    EXPECT_EQ(lastRoute(), "room/enter");
    EXPECT_EQ(lastFields(), (Fields{{"token", "tok123"}, {"room_id", "55"}, {"type", "1"}, {"password", ""}}));
    EXPECT_FALSE(RoomInfoModel::instance().roomInfo.isQuickStart);
}

TEST_F(MainUICommandTest, ChangeMURoomWithTableSceneLeavesTheTable) {
    // A ring table, not the tutorial's (which has no room and no rule).
    RoomInfoModel::instance().roomInfo.roomId = 54;
    RoomInfoModel::instance().roomInfo.ruleId = 101;
    // The scene makes changeMURoom take the other path: instead of entering at once, it stores the
    // wanted room in changeRoom and leaves the table first. It is held in a local so that it lasts
    // through both calls.
    auto table = RoomScene::create();
    // Moved by the server: the table closes without "room/exit".
    MainUICommand::instance().changeMURoom(55, true);
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, 55);
    EXPECT_TRUE(http_->requests().empty());
    // The player's own change: the table is left with "room/exit"; the room is
    // entered only once the server confirms the exit.
    MainUICommand::instance().changeMURoom(56, false);
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, 56);
    // One request over both calls: the move by the server posted nothing, and the player's own
    // change has not sent "room/enter" for 56.
    ASSERT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(lastRoute(), "room/exit");
}

// The run's login password is written by the windows when the server accepts,
// never by sending.
TEST_F(MainUICommandTest, SendingALoginPasswordLeavesTheRunsPasswordAlone) {
    auto& server = GlobalVars::instance().serverInfoModel;
    // Differs from the passwords sent below, so a write by either call would show.
    server.entrancePwd = "kept";
    MainUICommand::instance().entrancePwdCheck("typed");
    EXPECT_EQ(server.entrancePwd, "kept");
    MainUICommand::instance().setEntrancePassword({{"new_password", "n2"}, {"old_password", "typed"}});
    EXPECT_EQ(server.entrancePwd, "kept");
}

TEST_F(MainUICommandTest, AcceptFriendAddsNobodyBeforeTheReply) {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    MainUICommand::instance().acceptFriend({{"fromPlayerId", 9}});
    EXPECT_TRUE(lobby._friendList.empty());
    // The cache of other players is keyed by the id as text. Together with the empty friend list
    // this shows that sending the acceptance changes neither.
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.count("9"), 0u);
    EXPECT_EQ(lastRoute(), "friend/accept");
}

TEST_F(MainUICommandTest, BootValuesGoIntoTheRequests) {
    // Differs from the "15100" that the table expects, so the check can tell that the value is
    // read when the request is made and not fixed earlier.
    SVN_VERSION = "15200";
    PLATFORM = "android";
    MainUICommand::instance().updateVersion();
    EXPECT_EQ(http_->last()->field("version"), "15200");
    MainUICommand::instance().submitGMChat({{"type", 1}, {"msg", "m"}});
    EXPECT_EQ(http_->last()->field("title"), "android");
    // The checks above are EXPECTs, which carry on after a failure, so these lines are reached and
    // later tests find the usual values.
    SVN_VERSION = boot::kBuildNumber;
    PLATFORM = "windows";
}

TEST_F(MainUICommandTest, BroadcastLanguageFollowsTheArea) {
    // The server record takes the area's language when it is made.
    for (auto [area, expected] : {std::pair{"id", "id_ID"}, std::pair{"global", "en"}}) {
        SCOPED_TRACE(area);
        // The order matters: the area has to be set before the reset, because the new instance
        // picks its language when it is created. The reset also drops the access token, so it is
        // set again before the call.
        setCurrentArea(area);
        GlobalVars::resetInstance();
        GlobalVars::instance().accessToken = "tok123";
        MainUICommand::instance().commandBroadcast({{"content", "x"}});
        EXPECT_EQ(http_->last()->field("lang_code"), expected);
    }
    // Back to the area whose "id_ID" the "broadcast" row of the table expects.
    setCurrentArea("id");
}
