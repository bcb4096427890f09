/*
 * Keeps a record per player and notification id in the saved state and hands alarms to the phone
 * bridge. The scheduling methods turn server times into a number of seconds from now, and schedule
 * then writes the record before it calls alarm. Saved trigger times are on the device clock, while
 * the seconds come from differences between server times, so an offset between the two clocks does
 * not shift an alarm. Reading a record creates nothing; writing one creates the missing maps on
 * the way.
 */
#include "app/sdk/LocalNotification.h"

#include <algorithm>
#include <cmath>

#include "app/app/GameData.h"
#include "app/info/GlobalVars.h"
#include "app/sdk/NativeCall.h"
#include "app/table/TblManager.h"
#include "app/table/rows/LocalnotificationData.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

using engine::Value;

namespace {
// Gives 0 while there is no selfInfo, so records written at that point land under the key "0".
int64_t ownPlayerId() {
    auto self = GlobalVars::instance().selfInfo;
    return self ? self->playerId : 0;
}

// The own player's map in the saved state; created when `create`.
Value* playerMap(bool create) {
    GameData& gd = GameData::instance();
    const std::string pid = std::to_string(ownPlayerId());
    // A read checks through get first, so a missing or malformed entry ends in nullptr before the
    // subscript operator is used.
    if (!create) {
        const Value* all = gd.get("localNotification");
        if (!all || !all->is_object()) return nullptr;
        auto it = gd["localNotification"].find(pid);
        if (it == gd["localNotification"].end() || !it->is_object()) return nullptr;
        return &*it;
    }
    Value& all = gd["localNotification"];
    // Anything other than an object is replaced by an empty one, here and one level down, which
    // drops what was stored there.
    if (!all.is_object()) all = Value::object();
    Value& mine = all[pid];
    if (!mine.is_object()) mine = Value::object();
    return &mine;
}

std::shared_ptr<const LocalnotificationData> rowOf(int id) {
    return TblManager::instance().getRow<LocalnotificationData>(std::to_string(id));
}

}  // namespace

int64_t LocalNotification::deviceNow() {
    return static_cast<int64_t>(std::floor(engine::runtime().wall->epochSeconds()));
}

int64_t LocalNotification::delta(int64_t playerId) {
    int64_t m = playerId % 5;
    // The C++ remainder takes the sign of the dividend, so a negative id is shifted back into
    // 0..4. Player 12 gives 2 and thus 420 seconds; the result lies between 300 and 540.
    if (m < 0) m += 5;
    return (5 + m) * 60;
}

int64_t LocalNotification::dailySigninSeconds(int64_t periodStart, int64_t serverNow) {
    // The added 28 days are whole days, so they leave the boundary where it is and only keep the
    // dividend positive during the first 28 days. With serverNow 90000 seconds after periodStart,
    // 2329200 % 86400 gives 82800.
    int64_t s = (periodStart + 28 * 86400 - serverNow) % 86400;
    // More than 28 days after the start the remainder can be negative; the result stays within
    // 0..86399, with 0 exactly on a boundary.
    if (s < 0) s += 86400;
    return s;
}

std::optional<int64_t> LocalNotification::weekendMatchSeconds(const std::vector<int64_t>& startTimes, int64_t serverNow,
                                                              int64_t delta) {
    std::optional<int64_t> best;
    // The comparison is strict, so a start whose alarm would be due right now is skipped and the
    // result is at least 1. With starts 1000 and 5000, delta 300 and serverNow 800, the first is
    // too late and the second gives 3900.
    for (int64_t t : startTimes)
        if (t - delta > serverNow && (!best || t < *best)) best = t;
    if (!best) return std::nullopt;
    return *best - delta - serverNow;
}

std::optional<int64_t> LocalNotification::activityEndSeconds(int64_t endTime, int64_t serverNow, int64_t delta) {
    // An end at 200000 with serverNow 100000 and delta 420 gives 13180 seconds.
    const int64_t s = endTime - 86400 - delta - serverNow;
    if (s <= 0) return std::nullopt;
    return s;
}

Value LocalNotification::alarmRequest(int64_t seconds, int id, const std::string& ticker, const std::string& title,
                                      const std::string& msg) {
    return Value{{"sec", std::to_string(seconds)},
                 {"ticker", ticker},
                 {"title", title},
                 {"msg", msg},
                 {"id", std::to_string(id)}};
}

std::optional<LocalNotificationInfo> LocalNotification::getInfoById(int id) {
    Value* mine = playerMap(false);
    if (!mine) return std::nullopt;
    auto it = mine->find(std::to_string(id));
    if (it == mine->end() || !it->is_object()) return std::nullopt;
    return LocalNotificationInfo::fromValue(*it, id);
}

// Replaces an existing record with a fresh one and, unlike setValuesByKeys, does not call save
// itself.
void LocalNotification::setInfoById(int id) {
    (*playerMap(true))[std::to_string(id)] = LocalNotificationInfo(id).toValue();
}

// A missing record counts as switched off, so alarm refuses an id that has none.
bool LocalNotification::checkOpenById(int id) {
    auto info = getInfoById(id);
    return info && info->isOpen;
}

bool LocalNotification::checkSetById(int id) {
    auto info = getInfoById(id);
    return info && info->isSet;
}

void LocalNotification::setValuesByKeys(int id, std::optional<int64_t> time, std::optional<bool> isSet,
                                        std::optional<bool> isOpen) {
    // Starts from the present record, so fields passed as nullopt keep their values.
    LocalNotificationInfo info = getInfoById(id).value_or(LocalNotificationInfo(id));
    if (time) info.time = *time;
    if (isSet) info.isSet = *isSet;
    if (isOpen) info.isOpen = *isOpen;
    (*playerMap(true))[std::to_string(id)] = info.toValue();
    GameData::instance().save();
}

int64_t LocalNotification::getTriggerTimeById(int id) {
    auto info = getInfoById(id);
    return info ? info->time : 0;
}

// True means the request passed both switches, the table row's and the player's, and was handed on
// or logged; it says nothing about the phone's answer.
bool LocalNotification::alarm(int64_t seconds, int id) {
    auto row = rowOf(id);
    if (!row || row->_Open.str() != "1") return false;
    if (!checkOpenById(id)) return false;
    Value request = alarmRequest(seconds, id, row->_Ticker.str(), row->_Title.str(), row->_Msg.str());
    // Android gets the request as one JSON text, iOS as named fields.
    if (sdk::isAndroid()) sdk::android("alarm", {request.dump()});
    else if (sdk::isIos()) sdk::ios("alarm", request);
    else engine::debugLog(1, "local notification ", id, " in ", seconds, " s (no phone to raise it)");
    return true;
}

void LocalNotification::killAlarmById(int id) {
    if (sdk::isAndroid()) sdk::android("killAlarm", {std::to_string(id)});
    else if (sdk::isIos()) sdk::ios("killAlarm", Value{{"id", std::to_string(id)}});
}

bool LocalNotification::schedule(int id, int64_t seconds) {
    // The record must exist before alarm runs, because alarm looks up the player's switch in it.
    // For a first-time id the isOpen default of LocalNotificationInfo decides.
    setValuesByKeys(id, deviceNow() + seconds, true);
    return alarm(seconds, id);
}

void LocalNotification::scheduleDailySignin(int64_t periodStart, int64_t serverNow) {
    const int64_t now = deviceNow();
    if (checkSetById(DAILY_SIGNIN) && getTriggerTimeById(DAILY_SIGNIN) > now) return;
    schedule(DAILY_SIGNIN, dailySigninSeconds(periodStart, serverNow));
}

void LocalNotification::scheduleTokenWheelFree(int64_t secondsUntilFree) {
    if (secondsUntilFree <= 0) return;
    // The absolute time stays the same while the countdown runs: 600 seconds left at device time
    // 1000 and 500 left at 1100 both give 1600, so the second call changes nothing.
    const int64_t when = deviceNow() + secondsUntilFree;
    if (checkSetById(TOKEN_WHEEL_FREE) && getTriggerTimeById(TOKEN_WHEEL_FREE) == when) return;
    schedule(TOKEN_WHEEL_FREE, secondsUntilFree);
}

void LocalNotification::scheduleActivityEnd(int id, bool isOpen, int64_t endTime, int64_t serverNow) {
    if (!isOpen) {
        killAlarmById(id);
        // Clears only the set flag; the saved time and the player's switch stay, and the next open
        // report can arm the alarm again.
        setValuesByKeys(id, std::nullopt, false);
        return;
    }
    // An alarm once set is left alone until a call with isOpen false clears the flag.
    if (checkSetById(id)) return;
    auto s = activityEndSeconds(endTime, serverNow, delta(ownPlayerId()));
    // With no more than a day plus the lead time left, nothing is armed and no record is written.
    if (s) schedule(id, *s);
}
