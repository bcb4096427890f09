#pragma once
// The server and login record and the server clock.
#include <cstdint>
#include <optional>
#include <string>

class ServerInfoModel {
public:
    ServerInfoModel();

    // The record held by GlobalVars (there is only one).
    static ServerInfoModel& instance();

    std::string ip;                    // API base address with its scheme
    std::string port;                  // API port
    std::optional<std::string> login;  // display name for a new account
    std::string lang;                  // from the area when made: "id_ID" or "en"
    bool isAnonymous = true;
    std::string isNewPlayer = "0";
    std::string strongBoxPwd;
    std::string entrancePwd;
    std::string sid;
    std::string token;

    // Server seconds at `localTime`.
    int64_t serverTime = 0;
    // Whole seconds of the device's monotonic clock when `serverTime` was last re-based.
    int64_t localTime = 0;

    // The server's time now; later reads add the device seconds elapsed since.
    void setServerTime(int64_t value);
    // 0 until the first setServerTime; then the last server time advanced by the
    // elapsed monotonic device seconds (each call re-bases the pair).
    int64_t getServerTime();
    bool hasServerTime() const { return known_; }

private:
    bool known_ = false;
};
