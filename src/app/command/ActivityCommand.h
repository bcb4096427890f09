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
};
