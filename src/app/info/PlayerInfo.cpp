/*
 * Derives what the client shows or allows for a player from the stored fields, together with the
 * server clock, the table model, the static tables and the language texts. The free helpers carry
 * the shared work: both short names go through shortNameOf, and setCanBuySpree unpacks its number
 * with bitsWhilePositive. Apart from the two setters, the methods change no field of the player.
 */
#include "app/info/PlayerInfo.h"

#include <cstdio>

#include "app/const/FaceConst.h"
#include "app/const/RoomConst.h"
#include "app/info/ModelMath.h"
#include "app/info/TextCut.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/infomodel/ServerInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/RoomScene.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"

// Floored arithmetic keeps negative numbers in two's complement form: -1 gives true in every
// entry, where a plain % would yield -1 and fail the test against 1.
std::vector<bool> bitFlags(int64_t n, size_t count) {
    std::vector<bool> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(floorMod(n, 2) == 1);
        n = floorDiv(n, 2);
    }
    return out;
}

std::vector<int> bitList(int64_t n, size_t count) {
    std::vector<int> out;
    out.reserve(count);
    for (bool b : bitFlags(n, count)) out.push_back(b ? 1 : 0);
    return out;
}

// The length follows the value, unlike bitFlags: 6 gives false, true, true, and a negative number
// gives an empty list.
std::vector<bool> bitsWhilePositive(int64_t n) {
    std::vector<bool> out;
    while (n > 0) {
        out.push_back((n & 1) == 1);
        n /= 2;
    }
    return out;
}

std::string shortNameOf(std::string_view name, size_t limit, size_t keep) {
    // Without a space find returns npos and the whole name is taken; a name that starts with a
    // space gives an empty word.
    std::string_view word = name.substr(0, name.find(' '));
    if (word.size() <= limit) return std::string(word);
    // Cut by bytes, but never through a character.
    return cutUtf8(word, keep) + "...";
}

std::string PlayerInfo::getShortName() const { return shortNameOf(playerName, 8, 7); }

std::string PlayerInfo::getShortName2() const { return shortNameOf(playerName, 16, 15); }

// Before the server clock is set it reads 0, so a player with createTime 0 or later counts as new.
bool PlayerInfo::isNewPlayer() const { return ServerInfoModel::instance().getServerTime() - createTime < 604800; }

std::string PlayerInfo::winRate() const {
    // Guards the division below; this "0" carries no percent sign, while 1 win in 8 gives
    // "12.50%".
    if (playCount == 0 || winCount == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f%%", static_cast<double>(winCount) * 100.0 / static_cast<double>(playCount));
    return buf;
}

int PlayerInfo::selfInRoomSeatIndex() const {
    auto scene = RoomScene::current();
    return scene ? scene->mySeatIndex() : 0;
}

int64_t PlayerInfo::effectiveMoney() const {
    int seat = selfInRoomSeatIndex();
    if (seat > 0) {
        const auto& seats = RoomInfoModel::instance().tableInfo.seatsInfo;
        auto it = seats.find(seat);
        // With 1000 chips and 300 at the own seat the result is 700; a seat with no record leaves
        // the full amount.
        if (it != seats.end()) return money - it->second.money;
    }
    return money;
}

void PlayerInfo::setTitle(std::optional<int64_t> id) {
    int64_t tid = id.value_or(0);
    // The empty-title test lets the first call through even for id 0, which titleid already holds.
    if (tid == titleid && !title.empty()) return;
    titleid = tid;
    std::string digits = std::to_string(tid);
    // Only ids starting with 2 or 4 are looked up: 205 reads row "205", 305 goes straight to the
    // "none" text.
    if (tid > 0 && (digits[0] == '2' || digits[0] == '4')) {
        // A title id with no achievement row falls back to the "none" text.
        auto t = TblManager::instance().cell("ChengjiuData", digits, "_Title");
        if (t) {
            title = *t;
            return;
        }
    }
    title = Lang::instance().parse(LangConst::GLOBAL_NONE);
}

bool PlayerInfo::canUseFace(std::string_view faceType) const {
    if (vipType > 0) return true;
    return faceType == FaceConst::FACE_TYPE_0 || faceType == FaceConst::FACE_TYPE_2;
}

bool PlayerInfo::canGiveChips() const {
    return ServerInfoModel::instance().getServerTime() - lastGiveChipsTime >= RoomConst::GIVE_CHIPS_GAP;
}

bool PlayerInfo::canUseThirdPartyPurchase() const { return canUseThirdPartyPurchase(currentArea()); }

bool PlayerInfo::canUseThirdPartyPurchase(std::string_view area) const {
    // The limits are exclusive: 50 hands are not enough here, 51 are. An area other than these two
    // is refused.
    if (area == "id") return playCount > 50;
    if (area == "global") return playCount > 100;
    return false;
}

bool PlayerInfo::canClaimBankruptcy() const { return isBankruptcy && bankruptcyAmount > 0; }

void PlayerInfo::setCanBuySpree(const engine::Value& bits) {
    canBuySpree.clear();
    if (auto n = engine::val::integer(bits)) canBuySpree = bitsWhilePositive(*n);
}
