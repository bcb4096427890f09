#pragma once
// The process-wide client state: token, server record, own and other players,
// sound settings, purchase lists, user ids, push data, temporary activities.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/info/ActivityInfo.h"
#include "app/info/LobbyInfo.h"
#include "app/info/PlayerInfo.h"
#include "app/infomodel/ServerInfoModel.h"
#include "engine/base/Value.h"

class GlobalVars {
public:
    static GlobalVars& instance();
    // A fresh state (tests; the process itself never replaces it).
    static void resetInstance();

    std::string accessToken;
    ServerInfoModel serverInfoModel;
    std::shared_ptr<PlayerInfo> selfInfo = std::make_shared<PlayerInfo>(0);
    std::map<std::string, std::shared_ptr<PlayerInfo>> otherPlayerInfo;  // by player id text
    double volume = 0.5;
    bool isVolumeOn = true;
    // Element 0: chip packs, element 1: gold packs; each by pack number.
    std::array<std::map<int64_t, ProductInfo>, 2> purchaseList;
    std::map<std::string, int64_t> userIdToPlayerIdDic;
    std::string pushRegId;
    std::optional<engine::Value> pushExtraMsg;
    std::map<std::string, TempActivityInfo> activityOpenList;
    int64_t canShowNovicesigninWnd = 0;
    std::map<std::string, int> photoBlacklist;
    int64_t lastSelectedRoomType = 0;

    double getVolume() const;
    // The own name for the own id, else the held player's, else "".
    std::string getPlayerNameByPlayerId(const engine::Value& id) const;
    std::string getPlayerNameByPlayerId(int64_t id) const;
    // Rebuilds both lists from the ProductlistData rows.
    void setPurchaseList();
    void setPlayerIdByUserId(const engine::Value& userId, int64_t playerId);
    std::optional<int64_t> getPlayerIdByUserId(const engine::Value& userId) const;
    std::shared_ptr<PlayerInfo> getPlayerInfoByUserId(const engine::Value& userId) const;
    // Open when the device clock lies within [startTime, endTime].
    void setActivityOpenStatus(const std::string& key, TempActivityInfo record);
    bool isActivityOpen(std::string_view key) const;
    const TempActivityInfo* getTempActivityInfoByKey(std::string_view key) const;

    // The held record of another player, made on first sight.
    std::shared_ptr<PlayerInfo> otherPlayer(int64_t playerId);

    // What log-out resets: a fresh own record, no guest flag, no typed passwords.
    void resetOnLogOut();
};
