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
    void getRechargegiftData();    // "activity/leijirecharge"
    // "activity/leijirecharge/get" with `type` = the tier index.
    void getRechargegiftReward(int tier);
    void getBankruptcyStatus();    // "activity/bust"
    void getBankruptcyReward();    // "activity/bust-reward"
    void getTempActivityList();    // "activity/list"
    void getSigninList();          // "activity/signin/list"
    void get7DayList();            // "activity/7day"
    // "liveness/replay" while the emote task of the liveness record is not done.
    void livenessFace();
    // "activity/tutorial": the scripted tutorial reached its showdown; no reply is read.
    void tutorialComplete();
};
