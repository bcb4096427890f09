/*
 * Works out tournament start times and countdown texts, reads product rows and stored notification
 * settings, and keeps the friend lists. Start times come from TournamentData, are reckoned in the
 * server's UTC+8 day and returned as epoch seconds, with 0 for no known time. Friend rows are
 * merged into the player records held by GlobalVars, so the lists here share those records. The
 * friend list and its look-up by id grow together in addFriends.
 */
#include "app/info/LobbyInfo.h"

#include <cstdio>

#include "app/const/MessageConst.h"
#include "app/info/GlobalVars.h"
#include "app/table/TblManager.h"
#include "app/info/ModelMath.h"
#include "app/infomodel/ServerInfoModel.h"

namespace val = engine::val;

namespace {
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 7 * kDay;
constexpr int64_t kServerUtcOffset = 8 * 3600;  // the server's wall clock runs at UTC+8

std::string twoDigits(int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}

std::optional<int64_t> wholeNumber(std::string_view text) { return val::integer(engine::Value(std::string(text))); }
}  // namespace

// ---- MURoomInfo ----

MURoomInfo::MURoomInfo(const engine::Value& id) : muId(val::integer(id).value_or(0)) {}

std::string MURoomInfo::countDown() const {
    if (countSec <= 0) return "00:00";
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds and give "1:02:05"; 125 seconds give
    // "02:05" with no hour part.
    const int64_t hours = countSec / 3600;
    std::string out = twoDigits(countSec / 60 % 60) + ":" + twoDigits(countSec % 60);
    // From one hour on the hours lead, counted within the day: 25 hours show as 1.
    if (hours > 0) out = std::to_string(hours % 24) + ":" + out;
    return out;
}

// Turns a clock text into seconds since midnight: "20:30" gives 73800. Seconds after a second
// colon are dropped, a text without a colon is taken as hours, and a part that is no number counts
// as 0.
int64_t timeFromTnmData(std::string_view text) {
    auto colon = text.find(':');
    std::string_view h = text.substr(0, colon);
    std::string_view m = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    m = m.substr(0, m.find(':'));
    auto hv = val::num(engine::Value(std::string(h))).value_or(0);
    auto mv = val::num(engine::Value(std::string(m))).value_or(0);
    return static_cast<int64_t>(hv * 3600 + mv * 60);
}

bool MURoomInfo::isWeekly() const {
    auto open = TblManager::instance().cell("TournamentData", val::idKey(muId), "_Open");
    // The text "8" marks a tournament held daily; other values name its weekday.
    return !(open && *open == "8");
}

int64_t MURoomInfo::startTimeToday() const { return startTimeToday(ServerInfoModel::instance().getServerTime()); }

int64_t MURoomInfo::startTimeWillStart() const {
    return startTimeWillStart(ServerInfoModel::instance().getServerTime());
}

// Gives the start on the tournament's day, which for a daily one may already lie before S. With S
// = 0 the server's clock shows 08:00 on a Thursday, so secOfDay is 28800 and weekday is 4; a _Time
// of "20:00" then gives 0 - 28800 + 72000 = 43200.
int64_t MURoomInfo::startTimeToday(int64_t S) const {
    if (muId <= 0) return 0;
    const TblManager& env = TblManager::instance();
    std::string key = val::idKey(muId);
    auto startAt = env.cell("TournamentData", key, "_Time");
    if (!startAt) return 0;  // no row: no start time known
    auto open = env.cell("TournamentData", key, "_Open").value_or("8");

    int64_t local = S + kServerUtcOffset;
    int64_t secOfDay = floorMod(local, kDay);
    int64_t weekday = floorMod(floorDiv(local, kDay) + 4, 7);  // 1970-01-01 was a Thursday
    int64_t t = S - secOfDay + timeFromTnmData(*startAt);
    if (open != "8") {
        // Sunday is 0 here, and the modulo lets 7 stand for it too. On a Thursday an open day of 6
        // gives (6 - 4 + 7) mod 7 = 2 days ahead. A text that is no number falls back to today, a
        // shift of 0.
        int64_t openDay = wholeNumber(open).value_or(weekday);
        t += floorMod(openDay - weekday + 7, 7) * kDay;
    }
    return t;
}

int64_t MURoomInfo::startTimeWillStart(int64_t S) const {
    if (muId <= 0) return 0;
    int64_t t = startTimeToday(S);
    if (t == 0) return 0;
    int64_t period = isWeekly() ? kWeek : kDay;
    // The first t + k * period at or after S.
    int64_t k = -floorDiv(t - S, period);
    // A daily start 100 seconds past gives floorDiv(-100, 86400) = -1, so k is 1 and the next
    // day's start is returned. Division that rounds towards zero would give k = 0 and a start
    // already over. A start exactly at S is kept.
    return t + k * period;
}

// ---- ProductInfo ----

ProductInfo::ProductInfo(std::string_view goodsTypeId, std::string_view id, std::string_view goodsAmount,
                         std::string_view payAmountText, std::string_view payTypeText)
    : type(wholeNumber(goodsTypeId).value_or(0)),
      amount(wholeNumber(goodsAmount).value_or(0)),
      payAmount(val::num(engine::Value(std::string(payAmountText))).value_or(0)),
      payType(payTypeText) {
    // The pack number is what follows "Pack", so an id ending in "Pack12" gives 12. Without that
    // word index stays empty, and GlobalVars::setPurchaseList leaves the row out.
    auto pos = id.find("Pack");
    if (pos != std::string_view::npos) index = wholeNumber(id.substr(pos + 4));
}

// ---- LocalNotificationInfo ----

engine::Value LocalNotificationInfo::toValue() const {
    return engine::Value{{"id", id}, {"time", time}, {"isSet", isSet}, {"isOpen", isOpen}};
}

// Starts from the defaults for this kind and overwrites only the fields that are present, so an
// incomplete stored record still loads. A stored id takes precedence over the one the constructor
// set.
LocalNotificationInfo LocalNotificationInfo::fromValue(const engine::Value& v, int kind) {
    LocalNotificationInfo n(kind);
    if (auto i = val::integer(v, "id")) n.id = static_cast<int>(*i);
    if (auto t = val::integer(v, "time")) n.time = *t;
    if (val::field(v, "isSet")) n.isSet = val::truthy(v, "isSet");
    if (val::field(v, "isOpen")) n.isOpen = val::truthy(v, "isOpen");
    return n;
}

// ---- LobbyInfo ----

LobbyInfo::LobbyInfo() {
    // Gives every type in the range, both ends included, an empty list and an unread count of 0.
    for (int t = MessageConst::MSG_TYPE_RECENT; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t) {
        _msgList[t] = {};
        msgUnreadList[t] = 0;
    }
}

void LobbyInfo::setFriends(const engine::Value& rows, bool isOnline) {
    // Cleared before the shape check, so an online reply without rows empties the online list. A
    // call for the full list leaves it alone.
    if (isOnline) _onlineFriendsList.clear();
    if (!rows.is_array() && !rows.is_object()) return;
    GlobalVars& g = GlobalVars::instance();
    std::vector<engine::Value> ids;
    for (const auto& row : rows) {
        auto pid = val::integer(row, "player_id");
        if (!pid) continue;  // a row without a player id names nobody
        // This is the shared record, so the new values also show wherever else the player is held.
        // Fields the row lacks keep their old values.
        auto rec = g.otherPlayer(*pid);
        if (auto v = val::integer(row, "chips")) rec->money = *v;
        if (auto v = val::text(row, "player_name")) rec->playerName = *v;
        if (auto v = val::text(row, "uid")) rec->userId = *v;
        if (auto v = val::integer(row, "room_id")) rec->inRoomId = *v;
        rec->isSelf = false;
        ids.emplace_back(*pid);
        if (isOnline) _onlineFriendsList.push_back(rec);
    }
    addFriends(ids);
}

void LobbyInfo::addFriends(const std::vector<engine::Value>& ids) {
    GlobalVars& g = GlobalVars::instance();
    for (const auto& id : ids) {
        auto pid = val::integer(id);
        if (!pid) continue;
        std::string key = val::idKey(*pid);
        // Skipping known ids lets the same rows arrive repeatedly, from either kind of call,
        // without listing a friend twice.
        if (_friendDic.count(key)) continue;
        auto rec = g.otherPlayer(*pid);
        _friendList.push_back(rec);
        // Taken after the push, so the stored position counts from 1: the first friend gets 1, at
        // index 0.
        _friendDic[key] = _friendList.size();
    }
}

void LobbyInfo::addFriends(const engine::Value& ids) {
    std::vector<engine::Value> list;
    // A single id is accepted like a list of one, and null adds nobody.
    if (ids.is_array()) list.assign(ids.begin(), ids.end());
    else if (!ids.is_null()) list.push_back(ids);
    addFriends(list);
}

bool LobbyInfo::isFriend(const engine::Value& id) const {
    auto pid = val::integer(id);
    if (!pid) return false;
    // The key is built the same way as in addFriends, so an id given as number text finds the
    // friend as well.
    return _friendDic.count(val::idKey(*pid)) > 0;
}
