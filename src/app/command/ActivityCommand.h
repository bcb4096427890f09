#pragma once
// The activity request builders: each posts one route with `token` (and its own
// fields, absent ones left out) and returns at once; the reply reaches
// ActivityProxy under the route's name.
#include <cstdint>

#include "engine/base/Value.h"

class ActivityCommand {
public:
    static ActivityCommand& instance();
    static void resetInstance();
    void init() {}

    // Daily loops.
    void getDailyRewardStatus();  // "daily/login-reward/status"
    // "daily/login-reward/get" with the record's `key` (the daily window sends "0").
    void getDailyReward(const engine::Value& params);
    void get7DayList();                                   // "activity/7day"
    void get7DayReward();                                 // "activity/7day/reward"
    void tutorialComplete();                              // "activity/tutorial"; no reply is read
    void getBankruptcyStatus();                           // "activity/bust"
    void getBankruptcy();                                 // "activity/bust-reward"
    void getSigninList();                                 // "activity/signin/list"
    void signIn();                                        // "activity/signin/do"
    void getWeeksReward(const engine::Value& params);     // `week` 1..4
    void jihuoma(const engine::Value& params);            // `code` as typed
    void getLivenessData();                               // "liveness"
    void getLivenessReward(const engine::Value& params);  // `rewardId` sent as `reward_id`
    // "liveness/actcenter" / "liveness/replay", each only while its liveness
    // task (14 / 6) counts 0.
    void livenessActivityWnd();
    void livenessFace();
    void getFirstRechargeState();   // "activity/first-recharge"
    void getFirstRechargeReward();  // "activity/first-recharge/reward"

    // Activity list, lucky bag, wheels and games.
    // (list of {type, amount}) sent as JSON text in `bets`.
    void redblackCardBet(const engine::Value& bets);
    void luckyBagData(const engine::Value& params);      // `type`
    void luckyBagRankList(const engine::Value& params);  // `start`, `count`
    void luckyBagAward(const engine::Value& params);     // `type`, `index`
    void luckyBagSelfRecord();
    void luckyBagReset(const engine::Value& params);  // `type`
    void getLuckyBagRoomList();
    void getTempActivityList();  // "activity/list"
    void getTurntableTimes();
    void playTurntable();
    void caishen();
    void caishenstart();
    void getTokenWheelData();
    void playTokenWheel(const engine::Value& params);  // `type` 0, 1, 10, 100
    void getNovTimes();
    void playNovTurnTable();
    void playSuperTurnTable();

    // Event progress.
    void getRechargegiftData();
    void getRechargegiftReward(const engine::Value& params);  // `type`
    void getLftarGameData();
    void getLftarGameReward(const engine::Value& params);  // `type` 1 or 2
    void getSecretaryData();
    void getSecretaryReward();
    void upgradeSecretary();
    void getTreasureBowlData();
    void getTreasureBowlReward();
    void getTreasureBowlRank(const engine::Value& params = engine::Value::object());  // `page`, 0 when none
    void getNationalFestivalData();
    void getNationalFestivalReward();

    // One-off claims of the activity centre and the questionnaire.
    void tryGetSenior(int64_t blind);
    void tryGetLotteryWorldReward();
    void tryGetCardPlayReward();
    void tryGetChristmasReward(int type);
    void getChristmasTopupReward();
    void doNovicesigninAction(int type);
    void onGetCardTypeReward();
    void onGet50MReward();
    void onGetScoreLotteryReward(int type);
    void onGetLuckCardTypeReward();
    // (answers: entries 1..9 the options chosen, entry 10 a record with `addtion`)
    void onGetQuestionReward(const engine::Value& answers);
    void onGetNationalDayHandReward();
    void onGetNationalDayPlayReward();
    void onGetNationalDayRechargeReward();
    void onGetAnniversary2LandingReward();
    void onGetAnniversary2PlayReward();
    void onGetAnniversary2RechargeReward();
    void onGetRechargeRebate();

    // The form the questionnaire posts: `result` (nine numbers joined by "|")
    // and `feedback`.
    static engine::Value questionForm(const engine::Value& answers);

    // What the last claim of a weekly box or a liveness tier asked for, so that
    // its reply can tell whether that box or tier came back taken (0: none asked).
    int64_t weekAsked() const { return weekAsked_; }
    int64_t livenessTierAsked() const { return livenessTierAsked_; }

private:
    int64_t weekAsked_ = 0;
    int64_t livenessTierAsked_ = 0;
};
