/*
 * Holds the client state shared across the program and answers look-ups on it. Player records are
 * shared pointers, so a change made through one holder is seen by the others. Look-ups by user id
 * take two steps, from user id to player id and from there to the record, and the own player is
 * answered from selfInfo before the other players are searched.
 */
#include "app/info/GlobalVars.h"

#include <cmath>

#include "app/table/TblManager.h"
#include "engine/base/Scheduler.h"

namespace {
std::unique_ptr<GlobalVars>& slot() {
    static std::unique_ptr<GlobalVars> s;
    return s;
}

std::string keyText(const engine::Value& v) { return engine::val::idKey(v); }
}  // namespace

GlobalVars& GlobalVars::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<GlobalVars>();
    return *s;
}

// This destroys the former object, so a reference taken earlier from instance() must not be used
// afterwards.
void GlobalVars::resetInstance() { slot() = std::make_unique<GlobalVars>(); }

double GlobalVars::getVolume() const { return isVolumeOn ? volume : 0.0; }

std::string GlobalVars::getPlayerNameByPlayerId(const engine::Value& id) const {
    std::string key = keyText(id);
    if (key.empty()) return "";
    if (key == engine::val::idKey(selfInfo->playerId)) return selfInfo->playerName;
    auto it = otherPlayerInfo.find(key);
    return it == otherPlayerInfo.end() ? std::string() : it->second->playerName;
}

std::string GlobalVars::getPlayerNameByPlayerId(int64_t id) const { return getPlayerNameByPlayerId(engine::Value(id)); }

void GlobalVars::setPurchaseList() {
    // Cleared first, so that packs no longer in the table do not survive a rebuild.
    purchaseList[0].clear();
    purchaseList[1].clear();
    const TblManager& env = TblManager::instance();
    constexpr std::string_view table = "ProductlistData";
    for (const std::string& key : env.keys(table)) {
        auto cell = [&](std::string_view col) { return env.cell(table, key, col).value_or(""); };
        ProductInfo p(cell("_goods_type_id"), cell("_id"), cell("_goods_amount"), cell("_pay_amount"),
                      cell("_pay_type"));
        // Rows of another goods type or without a pack number have no list: skipped.
        if ((p.type != 1 && p.type != 2) || !p.index) continue;
        // Type 1 goes to list 0 and type 2 to list 1. A later row with the same type and pack
        // number replaces the earlier one.
        purchaseList[static_cast<size_t>(p.type - 1)][*p.index] = p;
    }
}

void GlobalVars::setPlayerIdByUserId(const engine::Value& userId, int64_t playerId) {
    std::string key = keyText(userId);
    if (key.empty()) return;
    userIdToPlayerIdDic[key] = playerId;
}

std::optional<int64_t> GlobalVars::getPlayerIdByUserId(const engine::Value& userId) const {
    auto it = userIdToPlayerIdDic.find(keyText(userId));
    if (it == userIdToPlayerIdDic.end()) return std::nullopt;
    return it->second;
}

// Null comes back in two cases: the user id was never paired with a player id, or the pair is
// known but no record is held for that player.
std::shared_ptr<PlayerInfo> GlobalVars::getPlayerInfoByUserId(const engine::Value& userId) const {
    auto pid = getPlayerIdByUserId(userId);
    if (!pid) return nullptr;
    if (*pid == selfInfo->playerId) return selfInfo;
    auto it = otherPlayerInfo.find(engine::val::idKey(*pid));
    return it == otherPlayerInfo.end() ? nullptr : it->second;
}

void GlobalVars::setActivityOpenStatus(const std::string& key, TempActivityInfo record) {
    // The device's own clock, not the server's.
    auto now = static_cast<int64_t>(std::floor(engine::runtime().wall->epochSeconds()));
    // Both ends count as open: with a window of 100 to 200, second 200 gives 1 and second 201
    // gives 0. The status is a snapshot that isActivityOpen reads without looking at the clock
    // again, so an activity stays open past its end until this is called anew. A status set by the
    // caller is overwritten.
    record.status = (record.startTime <= now && now <= record.endTime) ? 1 : 0;
    activityOpenList[key] = std::move(record);
}

bool GlobalVars::isActivityOpen(std::string_view key) const {
    const TempActivityInfo* r = getTempActivityInfoByKey(key);
    return r && r->status > 0;
}

// The pointer leads into activityOpenList. Setting the same key again changes the record behind
// it, and erasing the entry would leave it dangling.
const TempActivityInfo* GlobalVars::getTempActivityInfoByKey(std::string_view key) const {
    auto it = activityOpenList.find(std::string(key));
    return it == activityOpenList.end() ? nullptr : &it->second;
}

std::shared_ptr<PlayerInfo> GlobalVars::otherPlayer(int64_t playerId) {
    // The index operator inserts a null pointer for an unknown id; it is filled at once, so
    // callers get a usable record.
    auto& rec = otherPlayerInfo[engine::val::idKey(playerId)];
    if (!rec) rec = std::make_shared<PlayerInfo>(playerId);
    return rec;
}

void GlobalVars::resetOnLogOut() {
    // The own record is replaced, not cleared, so whoever still holds the old pointer keeps seeing
    // the old player's data. The access token, the other players and the user id pairs stay as
    // they are.
    selfInfo = std::make_shared<PlayerInfo>(0);
    serverInfoModel.isAnonymous = false;
    serverInfoModel.strongBoxPwd.clear();
    serverInfoModel.entrancePwd.clear();
    serverInfoModel.isNewPlayer.assign(1, '0');  // (assign: avoids a false -Wrestrict)
}
