/*
 * Fills the activity records from server replies and from the data tables. Constructors that read
 * row counts fix the size of their lists, and the later setters work to those sizes, so the tables
 * must be loaded before such a record is built. Claim states arrive packed as bits in one number
 * and are spread over one entry per reward. The setters differ on absent fields: some write 0,
 * others keep the old value.
 */
#include "app/info/ActivityInfo.h"

#include "app/table/TblManager.h"
#include "app/info/PlayerInfo.h"

namespace val = engine::val;

namespace {
// Rows are addressed by their number as text. A missing cell or one that is no number counts as 0,
// so a gap in the table does not disturb a sum.
int64_t cellNumber(std::string_view table, int row, std::string_view column) {
    auto t = TblManager::instance().cell(table, std::to_string(row), column);
    if (!t) return 0;
    return static_cast<int64_t>(val::num(engine::Value(*t)).value_or(0));
}
}  // namespace

// ---- LuckyBagBand ----

void LuckyBagBand::setAward(int64_t status) {
    // A status of 5 has bits 0 and 2 set, so award[0] and award[2] become 1 and the other four
    // become 0.
    auto bits = bitList(status, award.size());
    for (size_t i = 0; i < award.size(); ++i) award[i] = bits[i];
}

void LuckyBagBand::setFeed(int64_t feedStatus) {
    auto bits = bitList(feedStatus, feed.size());
    for (size_t i = 0; i < feed.size(); ++i) feed[i] = bits[i];
}

void LuckyBagBand::reset() {
    playTimes = 0;
    award.fill(0);
    feed.fill(0);
}

// ---- LivenessInfo ----

LivenessInfo::LivenessInfo() {
    taskNum = TblManager::instance().dataRowCount("LivenessData");
    for (int i = 1; i <= taskNum; ++i) {
        taskList[i] = 0;
        totalLiveness += cellNumber("LivenessData", i, "_Liveness");
    }
    rewardNum = TblManager::instance().dataRowCount("LivenessrewardData");
    for (int i = 1; i <= rewardNum; ++i) rewardList[i] = 0;
}

void LivenessInfo::setLiveness(const engine::Value& record) {
    // The counts from construction bound both loops, so entries beyond them in the reply are
    // ignored.
    for (int i = 1; i <= taskNum; ++i) taskList[i] = val::intOr(record, std::to_string(i), 0);
    for (int i = 1; i <= rewardNum; ++i) rewardList[i] = val::intOr(record, "status" + std::to_string(i), 0);
    totalValue = val::intOr(record, "liveness", 0);
}

// ---- RechargeGiftInfo ----

RechargeGiftInfo::RechargeGiftInfo() {
    giftNum = TblManager::instance().dataRowCount("RechargegiftData");
    // A negative count must not reach the cast: as size_t it would turn into a huge length.
    info.assign(static_cast<size_t>(giftNum > 0 ? giftNum : 0), 0);
}

// The present size sets how many bits are read, so info keeps one entry per gift.
void RechargeGiftInfo::setRewardInfo(int64_t rewardInfo) { info = bitList(rewardInfo, info.size()); }

// ---- TokenWheelInfo ----

TokenWheelInfo::TokenWheelInfo() {
    rewardNum = TblManager::instance().dataRowCount("TokenwheelData");
    for (int i = 1; i <= rewardNum; ++i) {
        auto positions = TblManager::instance().cell("TokenwheelData", std::to_string(i), "_Position");
        if (!positions) continue;
        std::string_view rest = *positions;
        // One row may cover several wheel positions: "1|5" in row 2 gives wheelPos[1] = 2 and
        // wheelPos[5] = 2. The piece after the last bar is handled before the loop ends, and a
        // piece that is no integer is skipped. If two rows name the same position, the later row
        // wins.
        while (true) {
            auto bar = rest.find('|');
            std::string_view piece = rest.substr(0, bar);
            if (auto p = val::integer(engine::Value(std::string(piece)))) wheelPos[*p] = i;
            if (bar == std::string_view::npos) break;
            rest = rest.substr(bar + 1);
        }
    }
}

// ---- LftarGameInfo ----

void LftarGameInfo::setReward(int64_t reward) {
    auto bits = bitFlags(reward, isRewardClaimed.size());
    for (size_t i = 0; i < isRewardClaimed.size(); ++i) isRewardClaimed[i] = bits[i];
}

// ---- SecretaryInfo ----

void SecretaryInfo::setData(const engine::Value& d) {
    if (auto v = val::integer(d, "s_lev")) level = *v;
    if (auto v = val::integer(d, "today_save")) todaySave = *v;
    if (auto v = val::integer(d, "last_save")) lastSave = *v;
    // Presence is tested apart from truth, so a reply without the field keeps the old flag while a
    // sent false clears it.
    if (val::field(d, "can_get")) canGet = val::truthy(d, "can_get");
    if (auto v = val::integer(d, "total")) total = *v;
    const engine::Value* rank = val::field(d, "rank");
    rankList = (rank && rank->is_array()) ? *rank : engine::Value::array();
    if (auto v = val::integer(d, "first_day")) firstDay = *v;
    if (auto v = val::integer(d, "day")) day = *v;
    if (auto v = val::integer(d, "total_save")) totalSave = *v;
    if (auto v = val::integer(d, "last_reward")) lastReward = *v;
}

// ---- TreasureBowlInfo ----

void TreasureBowlInfo::setData(const engine::Value& d) {
    auto rank = val::integer(d, "rank");
    // Rank 0 becomes place 1, which leaves 0 free to mean no rank. Unlike the two amounts below,
    // an absent rank overwrites the old one.
    selfRank = rank ? *rank + 1 : 0;
    if (auto v = val::integer(d, "total")) totalChip = *v;
    if (auto v = val::integer(d, "chips")) currentChip = *v;
}

// ---- NationalFestivalInfo ----

void NationalFestivalInfo::setData(const engine::Value& data) {
    if (auto v = val::integer(data, "reward")) reward = *v;
    if (auto v = val::integer(data, "count")) count = *v;
}

void NationalFestivalInfo::receiveReward(const engine::Value& data) {
    if (val::truthy(data, "is_ok")) reward = 1;
}
