#pragma once
// The push side: the phone's push registration id, the reports of a push that
// opened the app, and the global `pushDelegate` the phone calls by name.
#include <cstdint>
#include <string>

#include "engine/base/Value.h"

class CWManager {
public:
    // Operation codes of a push report.
    static constexpr const char* LOGIN = "1";     // the app was opened from a push
    static constexpr const char* ACTIVATE = "2";  // the player acted after such an opening
    static constexpr int64_t REG_PUSH_MID = 0xffd6;

    // "" when none or off the phones.
    static std::string getAppPushRegId();
    // The extra message text of the push that opened the app ("" when none).
    static std::string getPushExtraMsg(const std::string& callbackName);
    static void regPushId(const std::string& regId);
    static void pushToServer(int64_t mid, const engine::Value& pushId, const std::string& operation);
    // The mid given as a number or a decimal text; nothing for anything else.
    static void pushToServer(const engine::Value& mid, const engine::Value& pushId, const std::string& operation);
    static void universalMethod(int64_t mid, const std::string& json);

    // After the player record arrived at login: read the registration id and,
    // on Android, report it.
    static void registerAtLogin();

    // ---- pure steps ----
    static engine::Value registrationReport(const std::string& regId, const std::string& uid);
    static engine::Value pushReport(const std::string& regId, const std::string& uid, const std::string& pushId,
                                    const std::string& operation, const std::string& version);
};

// Reads the push that opened the app and reports it (operation LOGIN) when it
// names both `mid` and `push_id`. The argument is ignored.
void pushDelegate(const std::string& ignored = "");
