/*
 * Exercises the values a player record works out from its own fields and from the state around it.
 * Plain TEST cases build a PlayerInfo alone and set the fields that matter. The PlayerRecord cases
 * use the fixture, because their results also depend on the current area, the server clock, the
 * seats at the table or the achievement table, which have to be set before the call.
 */
#include "ModelFixture.h"

#include "app/const/FaceConst.h"
#include "app/scenes/RoomScene.h"

namespace {

using PlayerRecord = ModelTest;

// Both forms end at the first space, even in a name that would fit. Otherwise getShortName keeps
// up to 8 bytes whole and cuts longer names to 7 plus dots; getShortName2 keeps 16 and cuts to 15.
// A cut inside a multi-byte letter moves back to that letter's start.
TEST(PlayerShortNames, CutsByBytesOnCharacterBoundaries) {
    struct Case {
        const char* name;
        const char* shortName;
        const char* shortName2;
    } cases[] = {
        {"", "", ""},
        {"Budi Santoso", "Budi", "Budi"},
        {"abcdefgh", "abcdefgh", "abcdefgh"},                    // exactly 8 bytes
        {"abcdefghijklm", "abcdefg...", "abcdefghijklm"},        // 13 bytes
        {"abcdefghijklmnop", "abcdefg...", "abcdefghijklmnop"},  // 16 bytes
        {"abcdefghijklmnopq", "abcdefg...", "abcdefghijklmno..."},
        // Two-byte letters: 7 bytes would end inside the fourth one.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9...",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        // Three-byte letters: 7 bytes end inside the third; 15 bytes fall on a boundary.
        {"\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD", "\xE5\xA5\xBD\xE5\xA5\xBD...",
         "\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD..."},
    };
    for (const auto& c : cases) {
        PlayerInfo p(1);
        p.playerName = c.name;
        EXPECT_EQ(p.getShortName(), c.shortName) << c.name;
        EXPECT_EQ(p.getShortName2(), c.shortName2) << c.name;
    }
}

// No wins gives a bare "0" without decimals or a percent sign, and no hands played gives the same
// instead of dividing by zero.
TEST(PlayerWinRate, TwoDecimalsAndZeroWithoutHandsOrWins) {
    struct Case {
        int64_t won, played;
        const char* text;
    } cases[] = {{1, 3, "33.33%"}, {2, 8, "25.00%"}, {0, 0, "0"}, {0, 10, "0"}, {3, 3, "100.00%"}};
    for (auto c : cases) {
        PlayerInfo p;
        p.winCount = c.won;
        p.playCount = c.played;
        EXPECT_EQ(p.winRate(), c.text) << c.won << "/" << c.played;
    }
}

// The number of hands must exceed the area's limit: 50 for "id" and 100 for "global". In another
// area even 1000 hands are not enough.
TEST(PlayerPurchase, ThirdPartyPageByArea) {
    struct Case {
        const char* area;
        int64_t hands;
        bool allowed;
    } cases[] = {{"id", 50, false},     {"id", 51, true},      {"global", 100, false},
                 {"global", 101, true}, {"global", 51, false}, {"other", 1000, false}};
    for (auto c : cases) {
        PlayerInfo p;
        p.playCount = c.hands;
        EXPECT_EQ(p.canUseThirdPartyPurchase(c.area), c.allowed) << c.area << " " << c.hands;
    }
}

TEST_F(PlayerRecord, ThirdPartyPageFollowsTheCurrentArea) {
    PlayerInfo p;
    // 80 lies between the two limits, so changing the area alone turns the answer round. The area
    // is read at each call and not kept in the record.
    p.playCount = 80;
    EXPECT_TRUE(p.canUseThirdPartyPurchase());
    setCurrentArea("global");
    EXPECT_FALSE(p.canUseThirdPartyPurchase());
}

TEST_F(PlayerRecord, GiveChipsAfter180ServerSeconds) {
    server().setServerTime(10000);
    PlayerInfo p;
    // 179 seconds have passed at this point. One more makes 180, and that second already counts as
    // enough.
    p.lastGiveChipsTime = 10000 - 179;
    EXPECT_FALSE(p.canGiveChips());
    advance(1);
    EXPECT_TRUE(p.canGiveChips());
}

TEST_F(PlayerRecord, EffectiveMoneyLeavesOutTheChipsAtTheTable) {
    PlayerInfo& me = *GlobalVars::instance().selfInfo;
    me.money = 900;
    SeatsInfo s(4);
    s.money = 300;
    // The seat map holds a copy, so each later change to s has to be stored again before the
    // record can see it.
    RoomInfoModel::instance().tableInfo.seatsInfo[4] = s;
    // No table scene at all.
    EXPECT_EQ(me.selfInRoomSeatIndex(), 0);
    EXPECT_EQ(me.effectiveMoney(), 900);
    // Held in a local until the test ends, so the table scene exists during the checks below.
    auto table = RoomScene::create();
    // At the table but standing: the seat is someone else's.
    s.playerId = 77;
    RoomInfoModel::instance().tableInfo.seatsInfo[4] = s;
    me.playerId = 55;
    EXPECT_EQ(me.selfInRoomSeatIndex(), 0);
    EXPECT_EQ(me.effectiveMoney(), 900);
    // Sitting in seat 4.
    s.playerId = 55;
    RoomInfoModel::instance().tableInfo.seatsInfo[4] = s;
    EXPECT_EQ(me.selfInRoomSeatIndex(), 4);
    // The 300 chips in the player's own seat are taken off the 900.
    EXPECT_EQ(me.effectiveMoney(), 600);
}

TEST_F(PlayerRecord, NewPlayerForSevenDaysAndWhileTheClockIsUnknown) {
    PlayerInfo p;
    p.createTime = 1000000;
    EXPECT_TRUE(p.isNewPlayer());  // server clock 0
    // Seven days are 604800 seconds: one second short of that the player is still new, and at the
    // full count no longer.
    server().setServerTime(1000000 + 604799);
    EXPECT_TRUE(p.isNewPlayer());
    advance(1);
    EXPECT_FALSE(p.isNewPlayer());
}

// Only FACE_TYPE_1 depends on vipType; the other two are open to a default player.
TEST(PlayerFaces, VipUnlocksTheSecondSet) {
    PlayerInfo p;
    EXPECT_TRUE(p.canUseFace(FaceConst::FACE_TYPE_0));
    EXPECT_FALSE(p.canUseFace(FaceConst::FACE_TYPE_1));
    EXPECT_TRUE(p.canUseFace(FaceConst::FACE_TYPE_2));
    p.vipType = 1;
    EXPECT_TRUE(p.canUseFace(FaceConst::FACE_TYPE_1));
}

// Both the flag and an amount above zero are needed; either one alone is refused.
TEST(PlayerBankruptcy, NeedsAnOffer) {
    PlayerInfo p;
    p.isBankruptcy = true;
    EXPECT_FALSE(p.canClaimBankruptcy());
    p.bankruptcyAmount = 2000;
    EXPECT_TRUE(p.canClaimBankruptcy());
    p.isBankruptcy = false;
    EXPECT_FALSE(p.canClaimBankruptcy());
}

// Flag i is bit i of the number, lowest first, and the list ends at the highest set bit: 6 is
// binary 110 and gives false, true, true. Numeric text is read as a number, while zero, negative,
// null and non-numeric input leave the list empty.
TEST(PlayerSpree, BitsUpToTheHighestSetOne) {
    struct Case {
        engine::Value n;
        std::vector<bool> flags;
    } cases[] = {{5, {true, false, true}}, {6, {false, true, true}},
                 {7, {true, true, true}},  {0, {}},
                 {"3", {true, true}},      {-1, {}},
                 {engine::Value(), {}},    {"x", {}}};
    for (const auto& c : cases) {
        PlayerInfo p;
        p.canBuySpree = {true, true, true, true};  // emptied first in any case
        p.setCanBuySpree(c.n);
        EXPECT_EQ(p.canBuySpree, c.flags) << c.n.dump();
    }
}

// 3001 has a row but the wrong first digit, and 2999 has the right digit but no row; both fall
// back to "None", the NONE text that the fixture loads into Lang.
TEST_F(PlayerRecord, TitleFromTheAchievementTableForIdsStartingWith2Or4) {
    row("ChengjiuData", "2001", {{"_Title", "Shark"}});
    row("ChengjiuData", "4002", {{"_Title", "Whale"}});
    row("ChengjiuData", "3001", {{"_Title", "Never"}});
    struct Case {
        std::optional<int64_t> id;
        const char* title;
    } cases[] = {{2001, "Shark"}, {4002, "Whale"},        {3001, "None"},
                 {0, "None"},     {std::nullopt, "None"}, {2999, "None"}};  // no row
    for (const auto& c : cases) {
        PlayerInfo p;
        p.setTitle(c.id);
        EXPECT_EQ(p.title, c.title);
        // The id is stored even when no title is found for it, and a missing id is stored as 0.
        EXPECT_EQ(p.titleid, c.id.value_or(0));
    }
    PlayerInfo p;
    p.setTitle(2001);
    tables["ChengjiuData"]["2001"]["_Title"] = "Changed";
    p.setTitle(2001);  // same id with a title: unchanged
    EXPECT_EQ(p.title, "Shark");
}

}  // namespace
