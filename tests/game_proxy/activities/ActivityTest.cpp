/*
 * Drives the activity and task code from both ends: command calls are checked by the routes they
 * post, while canned replies and pushes are fed in by route or message id and checked by what they
 * leave in the player, lobby and activity models. Those models are reached through singletons or
 * fixture accessors, so a test reads the result straight after the reply. Several tests send
 * replies in sequence, where a later expectation depends on what an earlier reply stored.
 */
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/command/TaskCommand.h"
#include "app/const/MsgIDConst.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

class Activity : public ProxyFixture {};

TEST_F(Activity, RequestBuildersPostTheirRoutesWithTheToken) {
    auto& c = ActivityCommand::instance();
    c.getDailyRewardStatus();
    c.getFirstRechargeState();
    c.getBankruptcyStatus();
    // Comparing the whole vector pins the order of the posts and also fails on an extra one.
    EXPECT_EQ(routes(),
              (std::vector<std::string>{"daily/login-reward/status", "activity/first-recharge", "activity/bust"}));
    EXPECT_EQ(lastPost("activity/bust")->field("token"), "tok");
    TaskCommand::instance().dailyTaskSubmit(3);
    // The count stays at the three posts made above, so dailyTaskSubmit(3) must not send a request
    // here.
    EXPECT_EQ(http_->requests().size(), 3u);
}

TEST_F(Activity, RewardFlagsOfTheOwnPlayer) {
    auto& r = self().rewardInfo;
    reply("daily/login-reward/status", {{"status", "0"}});
    EXPECT_EQ(r.claimDailyRewardStatus, 0);
    // A false result must leave the status at 0; only the true result below moves it to 2.
    reply("daily/login-reward/get", {{"result", false}});
    EXPECT_EQ(r.claimDailyRewardStatus, 0);
    reply("daily/login-reward/get", {{"result", true}});
    EXPECT_EQ(r.claimDailyRewardStatus, 2);

    struct Case {
        Value recharge, reward;
        bool first, claim;
    };
    // The rows mix strings and integers because both forms must be accepted. Recharged with reward
    // "0" is claimable, recharged with reward 1 is not, and no recharge gives neither flag.
    for (const auto& c : std::vector<Case>{{"1", "0", true, true}, {1, 1, true, false}, {"0", "0", false, false}}) {
        reply("activity/first-recharge", {{"is_recharge", c.recharge}, {"is_reward", c.reward}});
        EXPECT_EQ(r.isFirstRecharge, c.first) << c.recharge;
        EXPECT_EQ(r.canClaimFirstRecharge, c.claim) << c.recharge;
    }
}

TEST_F(Activity, GuestRewardPushSetsThePlayCount) {
    push(R::CAN_CLAIM_GUEST_REWARD, {{"play_times", "60"}});
    EXPECT_EQ(self().playCount, 60);
    // The map is keyed by the play count as text, while playCount above holds it as a number.
    EXPECT_EQ(self().rewardInfo.guestReward.at("60"), 0);
}

TEST_F(Activity, TemporaryActivitiesOpenByTheDeviceClock) {
    const int64_t now = static_cast<int64_t>(engine::runtime().wall->epochSeconds());
    // The first window spans now, from 10 seconds before to 10 after, so it is open; the second
    // starts 10 seconds ahead. One id is a number and the other a string, yet both are looked up
    // as strings.
    reply("activity/list", {{{"activity_id", 10}, {"start_time", now - 10}, {"end_time", now + 10}, {"status", 0}},
                            {{"activity_id", "2"}, {"start_time", now + 10}, {"end_time", now + 20}, {"status", 1}}});
    EXPECT_TRUE(GlobalVars::instance().isActivityOpen("10"));
    EXPECT_FALSE(GlobalVars::instance().isActivityOpen("2"));
}

TEST_F(Activity, BankruptcyStateWithoutTheFlagOpensNoHint) {
    reply("activity/bust", {{"is_bust", 1}, {"chips", 300}});
    EXPECT_TRUE(self().isBankruptcy);
    EXPECT_EQ(self().bankruptcyAmount, 300);
    // The reply updates the player's state and amount, but must not open the window by itself.
    EXPECT_FALSE(WndManager::instance().hasWnd("bankruptcywnd"));
}

TEST_F(Activity, RecordWriters) {
    auto& m = ActivityInfoModel::instance();
    // The status is read as bits, one per award: 5 is binary 101, giving 1, 0, 1.
    reply("activity/lucky-bag/info", {{"type", 1}, {"status", 5}, {"feed_status", 0}, {"play_times", 12}});
    EXPECT_EQ(m.luckyBagInfo.bagList[1].playTimes, 12);
    EXPECT_EQ(m.luckyBagInfo.bagList[1].award[0], 1);
    EXPECT_EQ(m.luckyBagInfo.bagList[1].award[1], 0);
    EXPECT_EQ(m.luckyBagInfo.bagList[1].award[2], 1);
    reply("activity/lucky-bag/info", {{"type", 9}, {"play_times", 1}});  // no such band: dropped
    // Reset needs the values stored above, otherwise the zeros checked next would prove nothing.
    reply("activity/lucky-bag/reset", {{"type", 1}});
    EXPECT_EQ(m.luckyBagInfo.bagList[1].playTimes, 0);
    EXPECT_EQ(m.luckyBagInfo.bagList[1].award[0], 0);
    // Room ids arrive as a number and a string, and the number 12 is found under the key "12".
    reply("activity/lucky-bag/rooms", {12, "13"});
    EXPECT_EQ(lobby().luckyBagRoomDic.size(), 2u);
    EXPECT_TRUE(lobby().luckyBagRoomDic.count("12"));

    reply("activity/leijirecharge", {{"chips", "500"}, {"token", 2}, {"reward_info", 6}});
    EXPECT_EQ(m.rechargeGiftInfo.chips, 500);
    // One flag per row of the packaged table (three), lowest bit first.
    EXPECT_EQ(m.rechargeGiftInfo.info, (std::vector<int>{0, 1, 1}));
    // With is_ok false the count of 9 is ignored and playCount stays 0; the next reply, on another
    // route and without is_ok, stores it.
    reply("activity/kzj/get", {{"is_ok", false}, {"count", 9}});
    EXPECT_EQ(m.lftarGameInfo.playCount, 0);
    reply("activity/kzj", {{"count", 9}, {"reward", 1}});
    EXPECT_EQ(m.lftarGameInfo.playCount, 9);
    // Page 2 arrives before page 1, and page 1 carries no rows, yet the list must end with two
    // entries.
    reply("activity/treasurebowl/rank", {{"page", 2}, {"0", {{"player_name", "a"}}}});
    reply("activity/treasurebowl/rank", {{"page", 1}});
    EXPECT_EQ(m.treasureBowlInfo.rankList.size(), 2u);
    reply("activity/tokenturntable/play", {{"id", 4}});
    EXPECT_EQ(m.tokenWheelInfo.rewardPos, 4);
    // A null body still marks the face task as 1, so the handler cannot depend on any field.
    reply("liveness/replay", nullptr);
    EXPECT_EQ(m.livenessInfo.taskList[LivenessInfo::TASK_FACE], 1);
    reply("activity/turntable", {{"res_times", "3"}, {"other", 1}});
    // Whole-value equality shows that "3" is stored as a number and that the key other is dropped.
    EXPECT_EQ(lobby().wheelInInfo, (Value{{"res_times", 3}}));
}

TEST_F(Activity, HandlersRegisterOncePerProcess) {
    // Repeated init calls must not add listeners, since a second one would handle the same reply
    // twice.
    ActivityProxy::instance().init();
    TaskProxy::instance().init();
    EXPECT_EQ(MsgDispatcher::instance().listenerCount("activity/bust"), 1u);
    EXPECT_EQ(MsgDispatcher::instance().listenerCount("task"), 1u);
    reply("task/reward", {{"done", 1}});
    EXPECT_EQ(TaskProxy::dailyTask(), (Value{{"done", 1}}));
}

}  // namespace
