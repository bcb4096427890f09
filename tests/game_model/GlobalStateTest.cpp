/*
 * Exercises the shared GlobalVars record and the server clock held in its serverInfoModel. The
 * fixture's SetUp rebuilds the runtime, tables and models before each test, so a test starts from
 * fresh records; one that calls reset() itself fetches instance() again afterwards. Time moves
 * only through advance() on the virtual scheduler, while table rows are laid down with row()
 * before the code that reads them runs.
 */
#include "ModelFixture.h"

#include "app/const/ActivityConst.h"

namespace {

using GlobalState = ModelTest;

// Time passing before the first setServerTime leaves the clock at 0. Afterwards a reading is the
// time set plus the seconds elapsed since, with the fraction dropped: 1000 + 5 + 2.5 is read as
// 1007.
TEST_F(GlobalState, ServerClockIsZeroUntilSetThenFollowsDeviceSeconds) {
    EXPECT_EQ(server().getServerTime(), 0);
    advance(50);
    EXPECT_EQ(server().getServerTime(), 0);
    server().setServerTime(1000);
    EXPECT_EQ(server().getServerTime(), 1000);
    advance(5);
    EXPECT_EQ(server().getServerTime(), 1005);
    EXPECT_EQ(server().getServerTime(), 1005);  // same device second
    advance(2.5);
    EXPECT_EQ(server().getServerTime(), 1007);
    server().setServerTime(400);  // the server may move its clock back
    EXPECT_EQ(server().getServerTime(), 400);
}

TEST_F(GlobalState, ServerClockIgnoresTheDeviceWallClock) {
    server().setServerTime(1000);
    // The cast gives null if the runtime holds another kind of wall clock, and the assertion then
    // stops the test before the pointer is used.
    auto* wall = dynamic_cast<engine::FixedWallClock*>(engine::runtime().wall.get());
    ASSERT_NE(wall, nullptr);
    wall->setEpoch(5.0e9);  // the player changes the device date
    advance(3);
    EXPECT_EQ(server().getServerTime(), 1003);
}

TEST_F(GlobalState, FreshRecordDefaults) {
    GlobalVars& g = GlobalVars::instance();
    EXPECT_TRUE(g.accessToken.empty());
    EXPECT_EQ(g.selfInfo->playerId, 0);
    EXPECT_DOUBLE_EQ(g.volume, 0.5);
    EXPECT_TRUE(g.isVolumeOn);
    EXPECT_EQ(server().lang, "id_ID");
    EXPECT_TRUE(server().isAnonymous);
    EXPECT_EQ(server().isNewPlayer, "0");
    // g was taken before this reset, so the checks below go through instance() again. The area
    // decides the language: "id" gave "id_ID", "global" gives "en".
    reset("global");
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.lang, "en");
    // Both ways to the server info must lead to one object, or a clock set through one would not
    // show through the other.
    EXPECT_EQ(&ServerInfoModel::instance(), &GlobalVars::instance().serverInfoModel);
}

TEST_F(GlobalState, VolumeIsZeroWithTheSwitchOff) {
    GlobalVars& g = GlobalVars::instance();
    EXPECT_DOUBLE_EQ(g.getVolume(), 0.5);
    g.isVolumeOn = false;
    EXPECT_DOUBLE_EQ(g.getVolume(), 0.0);
}

TEST_F(GlobalState, PlayerNamesByIdAsNumberOrText) {
    GlobalVars& g = GlobalVars::instance();
    g.selfInfo->playerId = 12;
    g.selfInfo->playerName = "Me";
    g.otherPlayer(40)->playerName = "Other";
    EXPECT_EQ(g.getPlayerNameByPlayerId(12), "Me");
    EXPECT_EQ(g.getPlayerNameByPlayerId(engine::Value("12")), "Me");
    // The number 40.0 has to find the record made under 40, so ids are matched by their
    // whole-number text. An unknown id and a null value both give an empty name.
    EXPECT_EQ(g.getPlayerNameByPlayerId(engine::Value(40.0)), "Other");
    EXPECT_EQ(g.getPlayerNameByPlayerId(99), "");
    EXPECT_EQ(g.getPlayerNameByPlayerId(engine::Value()), "");
}

TEST_F(GlobalState, UserIdsLeadToTheOwnOrAnotherRecord) {
    GlobalVars& g = GlobalVars::instance();
    g.selfInfo->playerId = 12;
    g.otherPlayer(40);
    g.setPlayerIdByUserId(engine::Value("fb1"), 12);
    g.setPlayerIdByUserId(engine::Value(777), 40);
    // 41 gets a user id but no player record, so the lookup finds the id and still ends in
    // nullptr.
    g.setPlayerIdByUserId(engine::Value("ghost"), 41);
    EXPECT_EQ(g.getPlayerInfoByUserId(engine::Value("fb1")), g.selfInfo);
    EXPECT_EQ(g.getPlayerInfoByUserId(engine::Value("777"))->playerId, 40);
    EXPECT_EQ(g.getPlayerInfoByUserId(engine::Value("ghost")), nullptr);
    EXPECT_EQ(g.getPlayerInfoByUserId(engine::Value("nobody")), nullptr);
    // A user id that was not registered gives an empty optional, which callers can tell apart from
    // player id 0.
    EXPECT_FALSE(g.getPlayerIdByUserId(engine::Value("nobody")).has_value());
}

TEST_F(GlobalState, ActivityOpenByTheDeviceClockWithBothEndsIncluded) {
    struct Case {
        double deviceNow;
        bool open;
    } cases[] = {{99, false}, {100, true}, {150, true}, {200, true}, {201, false}};
    for (auto c : cases) {
        // The device clock starts at the case's time, and the new models carry no activity over
        // from the case before.
        reset("id", c.deviceNow);
        GlobalVars& g = GlobalVars::instance();
        // 150 lies inside the window 100 to 200, so reading the server clock by mistake would show
        // the activity open at 99 and 201 too.
        g.serverInfoModel.setServerTime(150);  // the server clock plays no part
        TempActivityInfo rec(std::string(ActivityConst::ACTIVITY_TOKEN_WHEEL));
        rec.startTime = 100;
        rec.endTime = 200;
        rec.status = c.open ? 0 : 1;  // the reply's own status is overwritten
        g.setActivityOpenStatus(rec.id, rec);
        EXPECT_EQ(g.isActivityOpen("10"), c.open) << c.deviceNow;
        // The record is kept even when the activity is closed, as in the cases 99 and 201.
        ASSERT_NE(g.getTempActivityInfoByKey("10"), nullptr);
    }
    EXPECT_FALSE(GlobalVars::instance().isActivityOpen("2"));
    EXPECT_EQ(GlobalVars::instance().getTempActivityInfoByKey("2"), nullptr);
}

TEST_F(GlobalState, ActivityIdAsNumberMatchesOnlyAsText) {
    EXPECT_EQ(engine::val::idKey(engine::Value(10)), ActivityConst::ACTIVITY_TOKEN_WHEEL);
}

TEST_F(GlobalState, PurchaseListByTypeAndPackNumber) {
    row("ProductlistData", "a",
        {{"_goods_type_id", "1"},
         {"_id", "chipsPack1"},
         {"_goods_amount", "1000"},
         {"_pay_amount", "15000"},
         {"_pay_type", "Rp"}});
    row("ProductlistData", "b",
        {{"_goods_type_id", "1"},
         {"_id", "chipsPack3"},
         {"_goods_amount", "5000"},
         {"_pay_amount", "1.99"},
         {"_pay_type", "$"}});
    row("ProductlistData", "c",
        {{"_goods_type_id", "2"}, {"_id", "goldPack2"}, {"_goods_amount", "50"}, {"_pay_amount", "3"}});
    row("ProductlistData", "d", {{"_goods_type_id", "3"}, {"_id", "otherPack1"}});
    row("ProductlistData", "e", {{"_goods_type_id", "1"}, {"_id", "noNumber"}});
    GlobalVars& g = GlobalVars::instance();
    // The list index is the goods type minus one, and the inner key is the number after "Pack".
    // Rows "d" (type 3) and "e" (no pack number) show up in neither list.
    g.setPurchaseList();
    ASSERT_EQ(g.purchaseList[0].size(), 2u);
    EXPECT_EQ(g.purchaseList[0].at(1).amount, 1000);
    EXPECT_EQ(g.purchaseList[0].at(1).payType, "Rp");
    EXPECT_DOUBLE_EQ(g.purchaseList[0].at(3).payAmount, 1.99);
    // chipsPack3 is filed under 3 and not under the next free number, so key 2 stays absent.
    EXPECT_EQ(g.purchaseList[0].count(2), 0u);
    ASSERT_EQ(g.purchaseList[1].size(), 1u);
    EXPECT_EQ(g.purchaseList[1].at(2).type, 2);
    g.setPurchaseList();  // rebuilt, not appended
    EXPECT_EQ(g.purchaseList[0].size(), 2u);
}

TEST_F(GlobalState, LogOutResetsOnlyItsFields) {
    GlobalVars& g = GlobalVars::instance();
    g.accessToken = "tok";
    g.selfInfo->playerId = 5;
    g.otherPlayer(7);
    server().strongBoxPwd = "1234";
    server().entrancePwd = "abcd";
    server().isNewPlayer = "1";
    server().setServerTime(900);
    g.resetOnLogOut();
    EXPECT_EQ(g.selfInfo->playerId, 0);
    // A fresh record starts with isAnonymous true, so logging out does not simply restore the
    // defaults.
    EXPECT_FALSE(server().isAnonymous);
    EXPECT_TRUE(server().strongBoxPwd.empty());
    EXPECT_TRUE(server().entrancePwd.empty());
    EXPECT_EQ(server().isNewPlayer, "0");
    // The token, the other players' records and the running server clock outlive a logout.
    EXPECT_EQ(g.accessToken, "tok");
    EXPECT_EQ(g.otherPlayerInfo.size(), 1u);
    EXPECT_EQ(server().getServerTime(), 900);
}

}  // namespace
