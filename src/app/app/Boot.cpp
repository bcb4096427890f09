/*
 * Defines the process-wide boot values and fills them from the platform name, the native bridge
 * and the settings. initBootValues works in dependency order: the area first, then the font,
 * versions and notes picked by it, and last the hand-over through setCurrentArea. The initialisers
 * below hold only until that call. The update directories are worked out on each call, so
 * areaUpdateDir follows the current area.
 */
#include "app/app/Boot.h"

#include "app/const/SysConst.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/services/Device.h"
#include "engine/services/FileSystem.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Settings.h"

std::string GAME_ID;
std::string LOCAL_CODE;
std::string BASE_AREA = "id";
std::string CURRENT_AREA = "id";
std::string TIME_ZONE = "+0000";
std::string FONT_NAME = "Tahoma";
std::string VERSION_PRE = "2.0";
std::string VERSION = "2.0.0";
std::string VERSION_INFO;
std::string SVN_VERSION = boot::kBuildNumber;
std::string PLATFORM = "windows";
std::string LIST_FILENAME = "flist_windows";
engine::Value fileList;
int DEBUG = 0;

namespace boot {
namespace {

constexpr const char* kAndroidClass = "AppActivity";
constexpr const char* kIosClass = "AppController";

// A phone fact: the Android method's text, or the iOS method's named field.
std::string phoneFact(const std::string& platform, const char* androidMethod, const char* iosMethod,
                      const char* iosField) {
    // A failed call and a platform other than android or ios both give an empty string, so callers
    // need no error branch.
    auto& bridge = engine::nativeBridge();
    if (platform == "android") {
        if (auto r = bridge.callStatic(kAndroidClass, androidMethod)) return *r;
    } else if (platform == "ios") {
        if (auto r = bridge.callStaticNamed(kIosClass, iosMethod)) return engine::val::textOr(*r, iosField);
    }
    return {};
}

std::string validArea(const std::string& a) {
    // Folds anything but the global area, an empty answer included, into AREA_ID_ID, so later
    // choices by area see one of two values.
    return a == SysConst::AREA_GLOBAL ? std::string(SysConst::AREA_GLOBAL) : std::string(SysConst::AREA_ID_ID);
}

}  // namespace

std::string builtInVersion(const std::string& platform, const std::string& area) {
    if (platform == "android") return area == "global" ? "1.10" : "2.11";
    return area == "global" ? "1.0" : "2.0";
}

std::string builtInVersionInfo(const std::string& platform, const std::string& area) {
    const bool phone = platform == "android" || platform == "ios";
    if (area == "global")
        return phone ? "1. New tables and tournaments\n2. Faster lobby\n3. Bug fixes"
                     : "1. Desktop build\n2. Bug fixes";
    return phone ? "1. Meja dan turnamen baru\n2. Lobi lebih cepat\n3. Perbaikan bug"
                 : "1. Versi desktop\n2. Perbaikan bug";
}

std::string resolveArea(const std::string& platform) {
    std::string area = phoneFact(platform, "getArea", "getBaseArea", "area");
    area = validArea(area);
    // A developer override: the setting counts only when changed from its default.
    const std::string setting = engine::Settings::instance().area();
    // A freshly built Settings carries the default area, so comparing with it shows whether the
    // stored one was changed. Setting the default value by hand therefore has no effect, and the
    // phone's answer stands.
    if (setting != engine::Settings().area()) area = validArea(setting);
    return area;
}

void initBootValues() { initBootValues(engine::device::platformName()); }

void initBootValues(const std::string& platform) {
    PLATFORM = platform;
    GAME_ID = phoneFact(platform, "getGameId", "getGameId", "gameId");
    LOCAL_CODE = phoneFact(platform, "getLocalCode", "getLocalCode", "localCode");
    BASE_AREA = resolveArea(platform);
    CURRENT_AREA = BASE_AREA;
    TIME_ZONE = engine::device::timeZoneText();
    FONT_NAME = std::string(SysConst::FONT_NAME_TABLE.of(BASE_AREA));
    VERSION_PRE = builtInVersion(platform, CURRENT_AREA);
    // Adds a third part: android outside the global area gives "2.11" and so "2.11.0".
    VERSION = VERSION_PRE + ".0";
    VERSION_INFO = builtInVersionInfo(platform, CURRENT_AREA);
    SVN_VERSION = kBuildNumber;
    LIST_FILENAME = "flist_" + platform;
    // Null means no update list is applied yet; ClientUpdate ends without fetching stage files
    // while it stays so.
    fileList = nullptr;
    DEBUG = engine::debugLevel();

    setCurrentArea(CURRENT_AREA);
    engine::debugLog(1, "AREA ", CURRENT_AREA, " TIME_ZONE ", TIME_ZONE, " platform ", PLATFORM);
}

std::string updateDir() { return engine::FileSystem::instance().writablePath() + "upd/"; }

std::string areaUpdateDir() { return updateDir() + CURRENT_AREA + "/"; }

}  // namespace boot
