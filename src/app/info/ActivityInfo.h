#pragma once
// State records of the tracked activities, and the open window of a temporary activity.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Value.h"

struct LuckyBagBand {
    int64_t playTimes = 0;
    std::array<int, 6> award{1, 1, 1, 1, 1, 1};  // 1 once the bag is taken
    std::array<int, 6> feed{1, 1, 1, 1, 1, 1};   // 1 once its post is made

    // From `status` and `feed_status` numbers: entry i is bit i-1.
    void setAward(int64_t status);
    void setFeed(int64_t feedStatus);
    void reset();
};

struct LuckyBagInfo {
    std::array<LuckyBagBand, 5> bagList{};
    int64_t selfBag = 0;
    int64_t selfRank = 0;
    int64_t selfChip = 0;
    engine::Value rankList = engine::Value::array();
    engine::Value recordList = engine::Value::array();
};

struct LivenessInfo {
    static constexpr int TASK_SIGN = 1;
    static constexpr int TASK_PLAY_10 = 2;
    static constexpr int TASK_PLAY_30 = 3;
    static constexpr int TASK_PLAY_60 = 4;
    static constexpr int TASK_WIN_10 = 5;
    static constexpr int TASK_FACE = 6;
    static constexpr int TASK_ACTIVE_ITEM = 7;
    static constexpr int TASK_FEED = 8;
    static constexpr int TASK_SEND_GIFT = 9;
    static constexpr int TASK_SLOT = 10;
    static constexpr int TASK_RBCARD = 11;
    static constexpr int TASK_SIT_N_GO = 12;
    static constexpr int TASK_SPIN_N_GO = 13;
    static constexpr int TASK_ACTIVITY_WND = 14;
    static constexpr int TASK_WHEEL = 15;
    static constexpr int TASK_VIP_TYPE_3 = 16;
    static constexpr int TASK_RECHARGE_20K = 17;
    static constexpr int TASK_RECHARGE_200K = 18;

    // Sized from LivenessData and LivenessrewardData.
    LivenessInfo();

    int taskNum = 0;
    std::map<int, int64_t> taskList;  // task 1..taskNum
    int64_t totalLiveness = 0;
    int rewardNum = 0;
    std::map<int, int64_t> rewardList;  // tier 1..rewardNum
    int64_t totalValue = 0;
    std::string luckyPlayer;

    // From the reply's `liveness` record: tasks by number text, tiers as
    // "status<i>", the day's total as `liveness`; absent entries give 0.
    void setLiveness(const engine::Value& record);
};

struct RechargeGiftInfo {
    RechargeGiftInfo();  // sized from RechargegiftData

    int giftNum = 0;
    std::vector<int> info;  // tier i at index i-1: 1 claimed
    int64_t chips = 0;
    int64_t token = 0;
    int64_t rewardNum = 0;

    // From a `reward_info` number: tier i is bit i-1.
    void setRewardInfo(int64_t rewardInfo);
};

struct TokenWheelInfo {
    TokenWheelInfo();  // built from TokenwheelData

    int rewardNum = 0;
    std::map<int64_t, int> wheelPos;  // wheel position to row number
    int64_t freeTimeLeft = 0;
    int64_t rewardPos = 0;
    int64_t rewardType = 0;
};

struct LftarGameInfo {
    int64_t playCount = 0;
    std::array<bool, 2> isRewardClaimed{true, true};

    // From a `reward` number: flag i is bit i-1.
    void setReward(int64_t reward);
};

struct SecretaryInfo {
    int64_t level = 0;
    int64_t todaySave = 0;
    int64_t lastSave = 0;
    bool canGet = false;
    int64_t total = 0;
    engine::Value rankList = engine::Value::array();
    int64_t firstDay = 0;
    int64_t day = 0;
    int64_t totalSave = 0;
    int64_t lastReward = 0;

    // From the status reply; absent fields keep their values, an absent rank is empty.
    void setData(const engine::Value& data);
};

struct TreasureBowlInfo {
    int64_t selfRank = 0;
    int64_t totalChip = 0;
    int64_t currentChip = 0;
    std::map<std::string, engine::Value> rankList;  // page number text to the page

    // From the status reply: rank (0-based, absent gives 0), total, chips.
    void setData(const engine::Value& data);
};

struct NationalFestivalInfo {
    static constexpr int64_t PLAY_CARDS_TIMES = 50;
    static constexpr int64_t START_TIME = 1439658000;
    static constexpr int64_t END_TIME = 1439917200;

    int64_t reward = 0;
    int64_t count = 0;

    void setData(const engine::Value& data);
    void receiveReward(const engine::Value& data);
};

struct TempActivityInfo {
    explicit TempActivityInfo(std::string key = "") : id(std::move(key)) {}

    std::string id;
    int64_t startTime = 0;
    int64_t endTime = 0;
    int status = 0;
};
