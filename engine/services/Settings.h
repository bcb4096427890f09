#pragma once
// Settings: built-in defaults, overridden by one JSON settings file, then by
// environment variables, then by command-line flags (the last word wins).
//
// Each key "some_key" can be set as:
//   file:      {"some_key": value}   (path: --settings=<file> or CLIENT_SETTINGS)
//   env:       CLIENT_SOME_KEY=value
//   flag:      --some-key=value, --some_key=value or --some-key value; a bare
//              "--headless" sets true (a yes/no key never takes the next argument).
// Every key is in the table of known settings (knownSettings); a flag naming no
// known key stops the start. Keys in a file or the environment that no one knows
// are kept (any key can be read).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

namespace settings_key {
constexpr const char* kApiServer = "api_server";             // desktop game API address
constexpr const char* kUpdateServerId = "update_server_id";  // update server, area "id"
constexpr const char* kUpdateServerGlobal = "update_server_global";
constexpr const char* kVersionReportUrl = "version_report_url";
constexpr const char* kSavedStateKey = "saved_state_key";  // cipher key, "qmzv"
constexpr const char* kSavedStateIntegrityKey = "saved_state_integrity_key";
constexpr const char* kTestToken = "test_token";      // desktop test token, "vexul"
constexpr const char* kWritableDir = "writable_dir";  // "" = default location
constexpr const char* kResDir = "res_dir";            // "" = found next to the program
constexpr const char* kArea = "area";                 // "id" or "global"
constexpr const char* kDebug = "debug";               // DEBUG level 0..2
constexpr const char* kDebugFps = "debug_fps";        // frame rate on the screen
constexpr const char* kDebugMem = "debug_mem";        // memory report to the log every 10 s
constexpr const char* kHeadless = "headless";
constexpr const char* kDamageRedraw = "damage_redraw";  // redraw changed regions only
constexpr const char* kRenderer = "renderer";           // "auto", "software" or "accelerated"
constexpr const char* kFrameTrace = "frame_trace";      // file of one line a frame, "" off
constexpr const char* kVirtualTime = "virtual_time";    // frames advance a virtual clock
constexpr const char* kFrames = "frames";               // 0 = run until closed
constexpr const char* kSize = "size";                   // window pixels, "1280x720"
constexpr const char* kScreenshot = "screenshot";       // PNG path at the end
constexpr const char* kScript = "script";               // scenario script path
constexpr const char* kSettings = "settings";           // the settings file
constexpr const char* kHelp = "help";
constexpr const char* kHttpConnectTimeout = "http_connect_timeout";  // seconds, 10
constexpr const char* kHttpTimeout = "http_timeout";                 // seconds, 30
// Limits against a hostile or broken server (defaults in settings_default).
constexpr const char* kHttpAnswerTimeout = "http_answer_timeout";  // seconds, API requests
constexpr const char* kHttpMaxReply = "http_max_reply";            // bytes, API reply body
constexpr const char* kAvatarMaxBytes = "avatar_max_bytes";        // bytes, avatar body
constexpr const char* kLoginReplyTimeout = "login_reply_timeout";  // seconds, socket LOGIN reply
}  // namespace settings_key

namespace settings_default {
constexpr double kHttpAnswerTimeout = 30;
constexpr int64_t kHttpMaxReply = 8 * 1024 * 1024;
constexpr int64_t kAvatarMaxBytes = 2 * 1024 * 1024;
constexpr double kLoginReplyTimeout = 10;
}  // namespace settings_default

// One known setting: its key, built-in default and a line of meaning.
struct SettingInfo {
    std::string key;
    Value def;
    std::string meaning;
    bool secret = false;  // --help does not print its default
    bool url = false;     // an http or https address
};

class Settings {
public:
    // Every known setting, in the order --help lists them.
    static const std::vector<SettingInfo>& knownSettings();
    // Adds a setting read outside the engine (before init, so that its flag is
    // accepted); its default applies to the current and later instances.
    static void declare(SettingInfo info);
    static const SettingInfo* findKnown(std::string_view key);
    // The known key nearest to `key` by edit distance ("" when none).
    static std::string closestKnown(std::string_view key);
    // The --help text: every setting with its default and meaning.
    static std::string helpText();

    static Settings& instance();
    static void resetInstance();

    // Reads CLIENT_SETTINGS / --settings, the file, the environment and the flags,
    // then applies the debug level to the log (engine::setDebugLevel).
    // Returns false with error() set when a flag names no known setting, a flag
    // lacks its value, the settings file is missing or not a JSON object, or a
    // yes/no or numeric setting holds something else: the client must not start
    // on a half-read configuration. Positional arguments are kept in args().
    bool init(int argc, const char* const* argv);
    const std::string& error() const { return error_; }
    // --help or -h was given.
    bool helpRequested() const { return flag(settings_key::kHelp); }
    // Loads one settings file over the current values; false with error() set.
    bool loadFile(const std::string& path);
    // All values (after all overrides), a JSON object.
    const Value& values() const { return values_; }
    // Direct override (tests, developer code).
    void set(const std::string& key, Value value);

    // Raw value (after all overrides), or nullptr.
    const Value* get(std::string_view key) const;
    // Lenient typed getters: a text "12" reads as 12, "true"/"1" as true.
    std::string text(std::string_view key, std::string_view def = "") const;
    int64_t integer(std::string_view key, int64_t def = 0) const;
    double number(std::string_view key, double def = 0) const;
    bool flag(std::string_view key, bool def = false) const;

    // The named settings.
    std::string apiServer() const;
    std::string updateServer(std::string_view area) const;
    std::string versionReportUrl() const;
    std::string savedStateKey() const;
    std::string savedStateIntegrityKey() const;
    std::string testToken() const;
    std::string writableDir() const;
    std::string area() const;  // "id" unless set to "global"
    int debugLevel() const;
    bool headless() const;
    int64_t frames() const;
    std::string screenshot() const;
    std::string script() const;
    double httpConnectTimeout() const;
    double httpTimeout() const;

    const std::vector<std::string>& args() const { return args_; }

    Settings();

private:
    bool checkTypes();
    void warnBadAddresses() const;

    Value values_;
    std::vector<std::string> args_;
    std::string error_;
};

}  // namespace engine
