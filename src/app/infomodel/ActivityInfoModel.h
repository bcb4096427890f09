#pragma once
// One state record per tracked activity. Made anew at log-out (after the static
// tables are loaded: three records size themselves from them).
#include "app/info/ActivityInfo.h"

class ActivityInfoModel {
public:
    static ActivityInfoModel& instance();
    static void resetInstance();

    LuckyBagInfo luckyBagInfo;
    LivenessInfo livenessInfo;
    RechargeGiftInfo rechargeGiftInfo;
    TokenWheelInfo tokenWheelInfo;
    LftarGameInfo lftarGameInfo;
    SecretaryInfo secretaryInfo;
    TreasureBowlInfo treasureBowlInfo;
    NationalFestivalInfo nationalFestivalInfo;
};
