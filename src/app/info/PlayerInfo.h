#pragma once
// One player as the client knows it, with the own reward flags.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"

struct RewardInfo {
    bool isFirstRecharge = false;
    bool canClaimFirstRecharge = false;
    std::optional<int64_t> claimDailyRewardStatus;  // absent: not claimable
    std::map<std::string, int64_t> guestReward;
};

class PlayerInfo {
public:
    explicit PlayerInfo(int64_t id = 0) : playerId(id) {}

    // Identity and profile.
    int64_t playerId = 0;
    std::string userId;
    std::string playerName;
    int64_t level = 0;
    int64_t Exp = 0;
    int64_t vipLevel = 0;
    int64_t vipType = 0;
    std::optional<std::string> profileLink;
    std::string photoUrl;
    std::string IP;
    int64_t createTime = 0;
    bool isOnline = false;
    bool noviceDone = true;
    bool hasLoginPwd = true;
    bool logUserOp = false;

    // Currencies and statistics.
    int64_t money = 0;
    int64_t lastMoney = 0;
    int64_t yuanbao = 0;
    int64_t winCount = 0;
    int64_t playCount = 0;
    int64_t highestMoney = 0;
    int64_t highestWinPool = 0;
    std::vector<int> bestHand;

    // Room, items and state.
    int64_t inRoomId = 0;
    std::vector<int64_t> giftIds;
    int64_t typhonCnt = 0;
    std::vector<bool> canBuySpree;
    bool isBankruptcy = false;
    int64_t bankruptcyAmount = 0;
    int64_t lastGiveChipsTime = 0;
    RewardInfo rewardInfo;

    // Stored by their writers; no operation reads them.
    bool isSelf = false;
    int64_t lastLevel = 0;
    int64_t inRuleId = 0;
    std::string giftId;
    int64_t titleid = 0;
    std::string title;
    int64_t lastLoginTime = 0;
    int64_t vipExp = 0;
    std::string device;

    // First word of the name, cut to 7 bytes plus "..." when longer than 8.
    std::string getShortName() const;
    // As getShortName with 16 and 15.
    std::string getShortName2() const;
    // Created less than 7 days ago by the server clock.
    bool isNewPlayer() const;
    // "0" with no hands or no wins, else e.g. "33.33%".
    std::string winRate() const;
    // Chips outside the table: money less the stack of the own seat.
    int64_t effectiveMoney() const;
    // The table scene's own seat, 0 when none.
    int selfInRoomSeatIndex() const;
    void setTitle(std::optional<int64_t> id);
    bool canUseFace(std::string_view faceType) const;
    bool canGiveChips() const;
    bool canUseThirdPartyPurchase() const;
    bool canUseThirdPartyPurchase(std::string_view area) const;
    bool canClaimBankruptcy() const;

    // The monthly gift-pack flags of a `canbuyspree` number: entry i is bit i-1,
    // up to the highest set bit (5 gives true, false, true; 0 or no number none).
    void setCanBuySpree(const engine::Value& bits);
};

// Flags of a bit list: entry 1 is n mod 2, then n halved, for `count` entries.
std::vector<bool> bitFlags(int64_t n, size_t count);
// The same as 0/1 numbers.
std::vector<int> bitList(int64_t n, size_t count);
// Bits of n from the lowest while n is above 0 (5 gives true, false, true).
std::vector<bool> bitsWhilePositive(int64_t n);
// The first word of `name`; when longer than `limit` bytes, its first `keep`
// bytes (backed off to a character boundary) and "...".
std::string shortNameOf(std::string_view name, size_t limit, size_t keep);
