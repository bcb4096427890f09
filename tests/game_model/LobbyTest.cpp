/*
 * Exercises tournament countdowns and start times, the lobby's mail and friend lists, and two
 * small records built from text or saved values. A start time comes from a TournamentData row
 * together with the server clock, so both must be set before it is asked for. Friends are shared
 * with the records in GlobalVars, and the fixture rebuilds both sides for each test. The plain
 * TEST cases run without tables or a prepared clock.
 */
#include "ModelFixture.h"

#include "app/const/MessageConst.h"

namespace {

// Saturday 2024-01-06, 00:00 on the server's UTC+8 wall clock.
constexpr int64_t kSaturday = 1704499200 - 8 * 3600;
// Seconds in an hour and in a day, for offsets from kSaturday: kSaturday + 2 * D + 20 * H is
// Monday 20:00.
constexpr int64_t H = 3600;
constexpr int64_t D = 86400;

// Whole days are dropped, but the hour part stays once the total reaches 3600: 90061 is a day plus
// 3661 seconds and reads "1:01:01", while 86400 reads "0:00:00" and not "00:00". Hours are not
// padded, and negative counts read as zero.
TEST(MURoomCountDown, MinutesSecondsAndHoursWithinTheDay) {
    struct Case {
        int64_t sec;
        const char* text;
    } cases[] = {{0, "00:00"},       {-5, "00:00"},           {-3700, "00:00"},    {1, "00:01"},
                 {59, "00:59"},      {60, "01:00"},           {61, "01:01"},       {3599, "59:59"},
                 {3600, "1:00:00"},  {3661, "1:01:01"},       {36000, "10:00:00"}, {86399, "23:59:59"},
                 {86400, "0:00:00"}, {86400 + 61, "0:01:01"}, {90061, "1:01:01"},  {6 * D + 5 * H + 7, "5:00:07"}};
    for (auto c : cases) {
        MURoomInfo m(60);
        m.countSec = c.sec;
        EXPECT_EQ(m.countDown(), c.text) << c.sec;
    }
    EXPECT_EQ(MURoomInfo().countSec, 301);
}

// Text without a colon counts as whole hours, so "7" gives 25200; empty text gives 0.
TEST(MURoomStartTimes, TimeOfDayText) {
    EXPECT_EQ(timeFromTnmData("20:30"), 20 * 3600 + 30 * 60);
    EXPECT_EQ(timeFromTnmData("00:30"), 1800);
    EXPECT_EQ(timeFromTnmData("7"), 7 * 3600);
    EXPECT_EQ(timeFromTnmData(""), 0);
}

// Supplies four tournaments. _Open holds the weekday, with Monday as 1 and Sunday as 7, or 8 for a
// daily start.
class TournamentStart : public ModelTest {
protected:
    void SetUp() override {
        // This must come first, because the base SetUp clears the tables that the rows below fill.
        ModelTest::SetUp();
        row("TournamentData", "60", {{"_Time", "20:00"}, {"_Open", "6"}});  // Saturday
        row("TournamentData", "61", {{"_Time", "00:30"}, {"_Open", "8"}});  // daily
        row("TournamentData", "62", {{"_Time", "20:00"}, {"_Open", "7"}});  // Sunday
        row("TournamentData", "63", {{"_Time", "20:00"}, {"_Open", "1"}});  // Monday
    }
    int64_t willStart(int64_t mu, int64_t now) {
        server().setServerTime(now);
        return MURoomInfo(mu).startTimeWillStart();
    }
};

// A start that falls exactly on the current second still counts as upcoming; a minute later the
// weekly one moves on by seven days and a daily one would move to the next day.
TEST_F(TournamentStart, WeeklyAndDailyCases) {
    struct Case {
        int64_t mu;
        int64_t now;
        int64_t start;
    } cases[] = {
        {60, kSaturday + 19 * H, kSaturday + 20 * H},               // in one hour
        {60, kSaturday + 20 * H, kSaturday + 20 * H},               // now
        {60, kSaturday + 20 * H + 60, kSaturday + 7 * D + 20 * H},  // a week less a minute
        {60, kSaturday + D + 10 * H, kSaturday + 7 * D + 20 * H},   // Sunday: next Saturday
        {61, kSaturday + 23 * H, kSaturday + D + 30 * 60},          // next day, 1.5 h
        {61, kSaturday + 10 * 60, kSaturday + 30 * 60},             // same day
        {62, kSaturday + D + 10 * H, kSaturday + D + 20 * H},       // Sunday, same day
        {62, kSaturday + 19 * H, kSaturday + D + 20 * H},           // Saturday: tomorrow
        {63, kSaturday + 19 * H, kSaturday + 2 * D + 20 * H},       // Monday
    };
    for (auto c : cases) EXPECT_EQ(willStart(c.mu, c.now), c.start) << c.mu << " at " << (c.now - kSaturday);
}

// Unlike startTimeWillStart, this does not skip a start already past: at 19:00 the daily 00:30
// tournament still gives this morning's time. A weekly one moves forward to its weekday, here
// Monday, two days ahead.
TEST_F(TournamentStart, TodayMovesAWeeklyStartToItsWeekday) {
    server().setServerTime(kSaturday + 19 * H);
    EXPECT_EQ(MURoomInfo(60).startTimeToday(), kSaturday + 20 * H);
    EXPECT_EQ(MURoomInfo(63).startTimeToday(), kSaturday + 2 * D + 20 * H);
    EXPECT_EQ(MURoomInfo(61).startTimeToday(), kSaturday + 30 * 60);
}

TEST_F(TournamentStart, NoIdOrNoRowGivesZero) {
    server().setServerTime(kSaturday);
    EXPECT_EQ(MURoomInfo(0).startTimeWillStart(), 0);
    EXPECT_EQ(MURoomInfo(-3).startTimeToday(), 0);
    EXPECT_EQ(MURoomInfo(99).startTimeWillStart(), 0);
    EXPECT_EQ(MURoomInfo(engine::Value("60")).muId, 60);
}

using Lobby = ModelTest;

TEST_F(Lobby, FreshLobbyHasFiveEmptyMailTypes) {
    LobbyInfo& l = LobbyInfoModel::instance().lobbyInfo;
    ASSERT_EQ(l._msgList.size(), 5u);
    // The loop counts through the types as integers, so the constants from MSG_TYPE_RECENT to
    // MSG_TYPE_GIFT_PACK must stay consecutive.
    for (int t = MessageConst::MSG_TYPE_RECENT; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t) {
        EXPECT_TRUE(l._msgList.at(t).empty());
        EXPECT_EQ(l.msgUnreadList.at(t), 0);
    }
    EXPECT_EQ(l.changeRoom, -1);
}

TEST_F(Lobby, FriendsAreAddedOnceAndSharedWithTheGlobalRecords) {
    LobbyInfo& l = LobbyInfoModel::instance().lobbyInfo;
    engine::Value rows = engine::Value::array();
    rows.push_back({{"player_id", "12"}, {"chips", "5000"}, {"player_name", "Ana"}, {"uid", "fb12"}, {"room_id", 3}});
    rows.push_back({{"player_id", 13}, {"player_name", "Bo"}});
    // A row without a player_id is skipped, which leaves two friends from these three rows.
    rows.push_back({{"player_name", "no id"}});
    l.setFriends(rows, true);
    // 12 and 13 are already friends whether given as number or text, and the repeated 14 is added
    // once, so the list grows from two to three.
    l.addFriends(engine::Value::array({12, "13", 14, 14}));
    ASSERT_EQ(l._friendList.size(), 3u);
    EXPECT_EQ(l._onlineFriendsList.size(), 2u);
    // The dictionary holds one-based positions: friend 14 has the value 3 but sits at index 2 of
    // the list.
    EXPECT_EQ(l._friendDic.at("14"), 3u);
    auto& others = GlobalVars::instance().otherPlayerInfo;
    // Both containers point to the same record, so a change made through one is seen through the
    // other.
    EXPECT_EQ(l._friendList[0], others.at("12"));
    EXPECT_EQ(others.at("12")->money, 5000);
    EXPECT_EQ(others.at("12")->userId, "fb12");
    EXPECT_EQ(others.at("12")->inRoomId, 3);
    EXPECT_EQ(others.at("13")->money, 0);  // missing fields keep defaults
    EXPECT_TRUE(l.isFriend(12));
    EXPECT_TRUE(l.isFriend("12"));
    EXPECT_FALSE(l.isFriend(15));
    // An empty list replaces the online friends but takes nobody out of the friend list.
    l.setFriends(engine::Value::array(), true);
    EXPECT_TRUE(l._onlineFriendsList.empty());
    EXPECT_EQ(l._friendList.size(), 3u);  // never removed while the model lives
}

TEST_F(Lobby, ModelIsMadeAnew) {
    LobbyInfoModel::instance().lobbyInfo.addFriends(engine::Value::array({1}));
    LobbyInfoModel::resetInstance();
    EXPECT_TRUE(LobbyInfoModel::instance().lobbyInfo._friendList.empty());
}

TEST(LobbyRecords, ProductPackNumber) {
    ProductInfo p("1", "chipsPack3", "100000", "15000", "Rp");
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.index, 3);
    EXPECT_EQ(p.amount, 100000);
    EXPECT_DOUBLE_EQ(p.payAmount, 15000);
    EXPECT_EQ(p.payType, "Rp");
    // Without "Pack" in the id the index is an empty optional, not 0.
    EXPECT_FALSE(ProductInfo("2", "gold", "1", "1", "$").index.has_value());
    EXPECT_EQ(ProductInfo("2", "goldPack12", "1", "1", "$").index, 12);
    // Only the text after the first "Pack", read whole.
    EXPECT_FALSE(ProductInfo("2", "aPack3Pack4", "1", "1", "$").index.has_value());
}

TEST(LobbyRecords, LocalNotificationRoundTripsThroughTheSavedState) {
    LocalNotificationInfo n(3);
    EXPECT_TRUE(n.isOpen);
    n.time = 99;
    n.isSet = true;
    // The id is handed over separately and does not have to come from the saved value.
    auto back = LocalNotificationInfo::fromValue(n.toValue(), 3);
    EXPECT_EQ(back.id, 3);
    EXPECT_EQ(back.time, 99);
    EXPECT_TRUE(back.isSet);
    EXPECT_TRUE(back.isOpen);
    // isOpen starts as true, so the saved 0 has to be read to turn it off, while the absent isSet
    // keeps its default of false.
    auto partial = LocalNotificationInfo::fromValue(engine::Value{{"isOpen", 0}}, 2);
    EXPECT_EQ(partial.id, 2);
    EXPECT_FALSE(partial.isOpen);
    EXPECT_FALSE(partial.isSet);
}

}  // namespace
