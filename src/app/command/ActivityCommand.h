#pragma once
// The activity request builders the client foundation relies on: each posts its
// route with `token` and returns at once; the reply reaches ActivityProxy.
#include "engine/base/Value.h"

class ActivityCommand {
public:
    static ActivityCommand& instance();
    static void resetInstance();

    void getDailyRewardStatus();   // "daily/login-reward/status"
    // "daily/login-reward/get" with the record's `key` (the daily window sends "0").
    void getDailyReward(const engine::Value& params);
    void getFirstRechargeState();  // "activity/first-recharge"
    void getBankruptcyStatus();    // "activity/bust"
    void getBankruptcyReward();    // "activity/bust-reward"
    void getTempActivityList();    // "activity/list"
    void getSigninList();          // "activity/signin/list"
    void get7DayList();            // "activity/7day"
    // "liveness/replay" while the emote task of the liveness record is not done.
    void livenessFace();
    // "activity/tutorial": the scripted tutorial reached its showdown; no reply is read.
    void tutorialComplete();

    // --- Wheels, turntables and the Lftar game
    void getTurntableTimes();   // "activity/turntable"
    void playTurntable();       // "activity/turntable/play"
    void getTokenWheelData();   // "activity/tokenturntable"
    // "activity/tokenturntable/play" with the record's `type` (0, 1, 10 or 100).
    void playTokenWheel(const engine::Value& params);
    void caishen();             // "activity/recharge/turntable"
    void caishenstart();        // "activity/recharge/turntable/play"
    void getNovTimes();         // "activity/nov/turntable-times"
    void playNovTurnTable();    // "activity/nov/play-turntable"
    void playSuperTurnTable();  // "activity/superTurnTable/play"
    void getLftarGameData();    // "activity/kzj"
    // "activity/kzj/get" with the record's `type` (prize 1 or 2).
    void getLftarGameReward(const engine::Value& params);
    // --- Event windows: red-black card, lucky bag, treasure bowl, secretary,
    // national festival, questionnaire.
    // "activity/red-black-card": `bets`, the JSON text of the bet entries.
    void redblackCardBet(const engine::Value& bets);
    void luckyBagData(const engine::Value& params);       // "activity/lucky-bag/info" {type}
    void luckyBagRankList(const engine::Value& params);   // "activity/lucky-bag/rank" {start, count}
    void luckyBagAward(const engine::Value& params);      // "activity/lucky-bag/get" {type, index}
    void luckyBagSelfRecord();                            // "activity/lucky-bag/record"
    void luckyBagReset(const engine::Value& params);      // "activity/lucky-bag/reset" {type}
    void getTreasureBowlData();                           // "activity/treasurebowl"
    void getTreasureBowlReward();                         // "activity/treasurebowl/get"
    void getTreasureBowlRank(const engine::Value& params = engine::Value::object());  // {page}, 0 by default
    void getSecretaryData();                              // "activity/secretary"
    void getSecretaryReward();                            // "activity/secretary/get"
    void upgradeSecretary();                              // "activity/secretary/upgrade"
    void getNationalFestivalData();                       // "activity/gqj"
    void getNationalFestivalReward();                     // "activity/gqj/get"
    // "activity/mobile/question": `result` (answers 1..9 joined by "|") and
    // `feedback` (entry 10's `addtion` text, "" when none).
    void onGetQuestionReward(const engine::Value& answers);
};
