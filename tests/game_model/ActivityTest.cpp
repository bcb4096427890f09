/*
 * Checks the records behind the activity screens: bit masks unpacked into lists, records sized
 * from table rows, and replies merged into existing values. Records read the tables while they are
 * built, so a test adds its rows first and then resets ActivityInfoModel or builds a fresh record.
 * Replies arrive as engine::Value with numbers either as numbers or as text, and several setters
 * keep what a reply leaves out.
 */
#include "ModelFixture.h"

#include "app/const/ActivityConst.h"

namespace {

// Takes a number and a length and puts bit i at index i. 5 is 101 in binary, so four entries read
// 1, 0, 1, 0. Bits beyond the length are ignored: 64 has only bit 6 set, so six entries are all 0.
TEST(BitLists, LowestBitFirstForTheListsLength) {
    EXPECT_EQ(bitList(5, 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(bitList(0, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(bitList(63, 6), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(bitList(64, 6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Floored arithmetic: a negative number reads as all ones.
    EXPECT_EQ(bitList(-1, 3), (std::vector<int>{1, 1, 1}));
}

class Activities : public ModelTest {};

TEST_F(Activities, RechargeGiftRewardInfo) {
    for (int i = 1; i <= 4; ++i) row("RechargegiftData", std::to_string(i), {{"_limit1", "1"}});
    // The record counts its rows when built, so the model has to be rebuilt after the rows are
    // added.
    ActivityInfoModel::resetInstance();
    RechargeGiftInfo& r = ActivityInfoModel::instance().rechargeGiftInfo;
    EXPECT_EQ(r.giftNum, 4);
    EXPECT_EQ(r.info, (std::vector<int>{0, 0, 0, 0}));
    r.setRewardInfo(5);
    EXPECT_EQ(r.info, (std::vector<int>{1, 0, 1, 0}));
}

// A new record has every flag set, so nothing looks open before the server's masks arrive. reset()
// goes the other way and clears the award flags and playTimes.
TEST_F(Activities, LuckyBagStartsAllTakenAndPostedAndResets) {
    LuckyBagInfo& b = ActivityInfoModel::instance().luckyBagInfo;
    ASSERT_EQ(b.bagList.size(), ActivityConst::LUCKY_BAG_BLIND_LIST.size());
    for (const auto& band : b.bagList) {
        EXPECT_EQ(band.award, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(band.feed, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    }
    // Bits 0 and 2 land at indexes 0 and 2. The feed mask below has only bit 5, the last entry,
    // and leaves the awards alone.
    b.bagList[1].setAward(0b000101);
    b.bagList[1].setFeed(0b100000);
    EXPECT_EQ(b.bagList[1].award, (std::array<int, 6>{1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(b.bagList[1].feed, (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
    b.bagList[2].playTimes = 30;
    b.bagList[2].reset();
    EXPECT_EQ(b.bagList[2].playTimes, 0);
    EXPECT_EQ(b.bagList[2].award, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
}

TEST_F(Activities, TokenWheelPositionsLaterRowWins) {
    row("TokenwheelData", "1", {{"_Position", "1|3"}});
    row("TokenwheelData", "2", {{"_Position", "2"}});
    ActivityInfoModel::resetInstance();
    TokenWheelInfo& w = ActivityInfoModel::instance().tokenWheelInfo;
    EXPECT_EQ(w.rewardNum, 2);
    // Maps a wheel position to the row that claims it: "1|3" gives row 1 two positions.
    EXPECT_EQ(w.wheelPos, (std::map<int64_t, int>{{1, 1}, {2, 2}, {3, 1}}));
    tables.clear();
    row("TokenwheelData", "1", {{"_Position", "1|2"}});
    // Both rows claim position 2 and the later one wins. The piece "x" and the empty piece after
    // the last bar are no numbers and add nothing.
    row("TokenwheelData", "2", {{"_Position", "2|x|"}});
    EXPECT_EQ(TokenWheelInfo().wheelPos, (std::map<int64_t, int>{{1, 1}, {2, 2}}));
}

TEST_F(Activities, LivenessSizedFromItsTables) {
    for (int i = 1; i <= 18; ++i)
        row("LivenessData", std::to_string(i), {{"_Liveness", std::to_string(i % 3 == 0 ? 10 : 5)}});
    row("LivenessrewardData", "1", {});
    row("LivenessrewardData", "2", {});
    LivenessInfo l;
    EXPECT_EQ(l.taskNum, 18);
    EXPECT_EQ(l.taskList.size(), 18u);
    EXPECT_EQ(l.totalLiveness, 6 * 10 + 12 * 5);
    EXPECT_EQ(l.rewardNum, 2);
    // One reply mixes three kinds of key: a bare number names a task, "status" plus a number names
    // a reward, and "liveness" is the value reached.
    l.setLiveness(engine::Value{{"6", "1"}, {"status2", 1}, {"liveness", "35"}});
    EXPECT_EQ(l.taskList.at(LivenessInfo::TASK_FACE), 1);
    EXPECT_EQ(l.taskList.at(1), 0);
    EXPECT_EQ(l.rewardList.at(1), 0);
    EXPECT_EQ(l.rewardList.at(2), 1);
    EXPECT_EQ(l.totalValue, 35);
}

TEST_F(Activities, RecordsWithoutTablesAreEmpty) {
    // Drops the tables first; the rebuilt records must then come out empty instead of failing.
    TblManager::resetInstance();
    ActivityInfoModel::resetInstance();
    auto& m = ActivityInfoModel::instance();
    EXPECT_EQ(m.livenessInfo.taskNum, 0);
    EXPECT_TRUE(m.rechargeGiftInfo.info.empty());
    EXPECT_TRUE(m.tokenWheelInfo.wheelPos.empty());
}

TEST(ActivityRecords, LftarSecretaryTreasureBowlAndFestival) {
    LftarGameInfo l;
    EXPECT_EQ(l.isRewardClaimed, (std::array<bool, 2>{true, true}));
    // A mask again, lowest bit first: 2 is 10 in binary, so the first entry is false and the
    // second true.
    l.setReward(2);
    EXPECT_EQ(l.isRewardClaimed, (std::array<bool, 2>{false, true}));

    SecretaryInfo s;
    s.setData(
        engine::Value{{"s_lev", "1"}, {"today_save", 300}, {"can_get", 1}, {"rank", engine::Value::array({1, 2})}});
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.todaySave, 300);
    EXPECT_TRUE(s.canGet);
    EXPECT_EQ(s.rankList.size(), 2u);
    // A partial reply: level keeps its value, but rankList is emptied when "rank" is absent.
    s.setData(engine::Value{{"total", 4}});
    EXPECT_EQ(s.level, 1);  // absent fields keep their values
    EXPECT_TRUE(s.rankList.empty());

    TreasureBowlInfo t;
    t.setData(engine::Value{{"rank", 0}, {"total", "900"}, {"chips", 50}});
    // The reply counts ranks from 0 and the record from 1, which leaves 0 free to mean that no
    // rank was sent.
    EXPECT_EQ(t.selfRank, 1);
    EXPECT_EQ(t.totalChip, 900);
    t.setData(engine::Value::object());
    EXPECT_EQ(t.selfRank, 0);

    NationalFestivalInfo f;
    f.setData(engine::Value{{"reward", "0"}, {"count", "50"}});
    EXPECT_EQ(f.count, NationalFestivalInfo::PLAY_CARDS_TIMES);
    // Only a reply with is_ok true marks the reward as received.
    f.receiveReward(engine::Value{{"is_ok", false}});
    EXPECT_EQ(f.reward, 0);
    f.receiveReward(engine::Value{{"is_ok", true}});
    EXPECT_EQ(f.reward, 1);
    EXPECT_EQ(NationalFestivalInfo::END_TIME - NationalFestivalInfo::START_TIME, 3 * 86400);
}

}  // namespace
