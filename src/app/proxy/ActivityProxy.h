#pragma once
// The activity reply handlers the client foundation relies on: reward flags of
// the own player, bankruptcy relief, the guest reward push, the temporary
// activity list and the activity records' writers.
#include "app/event/SocketEvent.h"

class ActivityProxy {
public:
    static ActivityProxy& instance();
    static void resetInstance();

    // Registers the activity listeners once per process; a later call does nothing.
    void init();

    static void onDailyRewardStatus(const SocketEvent& e);
    static void onGetDailyReward(const SocketEvent& e);
    static void onFirstRechargeStatus(const SocketEvent& e);
    static void onFirstRechargeReward(const SocketEvent& e);
    static void onReceiveBankruptcy(const SocketEvent& e);
    static void canClaimGuestReward(const SocketEvent& e);
    static void receiveTempActivityList(const SocketEvent& e);

    // Record writers.
    static void onGet7DayList(const SocketEvent& e);
    static void onSigninList(const SocketEvent& e);
    static void onSignResult(const SocketEvent& e);
    static void onSigninWeeksReward(const SocketEvent& e);
    static void onLivenessData(const SocketEvent& e);
    static void onLivenessFace(const SocketEvent& e);
    static void onLivenessActivityWnd(const SocketEvent& e);
    static void onSecretaryData(const SocketEvent& e);
    static void onTreasureBowlData(const SocketEvent& e);
    static void onNationalFestivalData(const SocketEvent& e);
    static void onNationalFestivalReward(const SocketEvent& e);
    static void receiveTurntableTimes(const SocketEvent& e);
    static void receiveTurntableResult(const SocketEvent& e);
    static void choseNoviceSigninType(const SocketEvent& e);
    static void onLuckyBagData(const SocketEvent& e);
    static void onLuckyBagRankList(const SocketEvent& e);
    static void onLuckyBagSelfRecord(const SocketEvent& e);
    static void onLuckyBagReset(const SocketEvent& e);
    static void onLuckyBagRoomList(const SocketEvent& e);
    static void onRechargeGiftData(const SocketEvent& e);
    static void onRechargeGiftReward(const SocketEvent& e);
    static void onTokenWheelData(const SocketEvent& e);
    static void onTokenWheelPlay(const SocketEvent& e);
    static void onLftarGameData(const SocketEvent& e);
    static void onLftarGameReward(const SocketEvent& e);
    static void onSecretaryReward(const SocketEvent& e);
    static void onSecretaryUpgrade(const SocketEvent& e);
    static void onTreasureBowlReward(const SocketEvent& e);
    static void onTreasureBowlRank(const SocketEvent& e);

private:
    bool inited_ = false;
};
