#pragma once
// Local notifications: alarms the phone raises by itself. Each player can switch
// each kind off; the client remembers per player which alarms it has set
// (saved state "localNotification" / player id / notification id). Off the
// phones an alarm is only logged, never passed to the OS.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/info/LobbyInfo.h"
#include "engine/base/Value.h"

class LocalNotification {
public:
    static constexpr int DAILY_SIGNIN = 1;
    static constexpr int TOKEN_WHEEL_FREE = 2;
    static constexpr int WEEKEND_MATCH = 3;
    static constexpr int CAISHEN_EVENT = 4;
    static constexpr int TOKEN_WHEEL_EVENT = 5;
    static constexpr int TEST = 6;
    static constexpr int FIRST_ID = 1;
    static constexpr int LAST_ID = 6;

    // Schedules notification `id` in `seconds`, when its row is open and the
    // player's switch is on.
    static bool alarm(int64_t seconds, int id);
    static void killAlarmById(int id);

    static std::optional<LocalNotificationInfo> getInfoById(int id);
    static void setInfoById(int id);
    static bool checkOpenById(int id);
    static bool checkSetById(int id);
    // Creates the record when missing, copies the given fields and saves.
    static void setValuesByKeys(int id, std::optional<int64_t> time, std::optional<bool> isSet,
                                std::optional<bool> isOpen = std::nullopt);
    static int64_t getTriggerTimeById(int id);

    // Marks the alarm (time = now + seconds, set) and schedules it.
    static bool schedule(int id, int64_t seconds);

    // ---- scheduling by the callers' events ----
    // Sign-in list reply: re-armed when not set or its saved time has passed.
    static void scheduleDailySignin(int64_t periodStart, int64_t serverNow);
    // Token wheel closed: re-armed whenever the free time differs from the saved one.
    static void scheduleTokenWheelFree(int64_t secondsUntilFree);
    // Temporary activity list reply (CAISHEN_EVENT or TOKEN_WHEEL_EVENT).
    static void scheduleActivityEnd(int id, bool isOpen, int64_t endTime, int64_t serverNow);

    // ---- pure steps ----
    // Lead time: (5 + player id mod 5) minutes.
    static int64_t delta(int64_t playerId);
    // Seconds to the next daily boundary of the sign-in period.
    static int64_t dailySigninSeconds(int64_t periodStart, int64_t serverNow);
    // Seconds from now to the alarm of the earliest start whose lead time is
    // still ahead; none when there is none.
    static std::optional<int64_t> weekendMatchSeconds(const std::vector<int64_t>& startTimes, int64_t serverNow,
                                                      int64_t delta);
    // Seconds from now to end - 86400 - delta; none when past.
    static std::optional<int64_t> activityEndSeconds(int64_t endTime, int64_t serverNow, int64_t delta);
    static engine::Value alarmRequest(int64_t seconds, int id, const std::string& ticker, const std::string& title,
                                      const std::string& msg);

    // The device clock in whole seconds.
    static int64_t deviceNow();
};
