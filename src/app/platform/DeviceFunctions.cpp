/*
 * Branches on PLATFORM and turns each request into a named call on the native Android or iOS
 * class, or into engine code where the desktop has a part of its own. Facts read from the phone
 * fall back to a default when the bridge gives nothing. The prompts are built on SystemAlert,
 * whose two callbacks carry the answer back into the game. The message socket hook runs the other
 * way: the native side is handed checkMsgSocketReconnect to call.
 */
#include "app/platform/DeviceFunctions.h"

#include <cstdlib>
#include <optional>

#include "app/app/Boot.h"
#include "app/const/SysConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/net/MsgSocket.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketEvent.h"
#include "common/Alert.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/services/Device.h"
#include "engine/services/FileSystem.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Process.h"
#include "engine/services/Zip.h"

namespace {

bool isAndroid() { return PLATFORM == "android"; }
bool isIos() { return PLATFORM == "ios"; }
bool isWindows() { return PLATFORM == "windows"; }

// Android arguments are positional texts, so numbers are converted first and the order must match
// the native method. An empty optional means there was no answer.
std::optional<std::string> android(const std::string& method, const std::vector<std::string>& args = {},
                                   const std::vector<engine::BridgeCallback>& cbs = {}) {
    return engine::nativeBridge().callStatic(kNativeAndroidClass, method, args, cbs);
}

// iOS arguments and callbacks go by name, so here the keys must match the native side and not the
// order.
std::optional<engine::Value> ios(const std::string& method, const engine::Value& fields = engine::Value::object(),
                                 const std::map<std::string, engine::BridgeCallback>& cbs = {}) {
    return engine::nativeBridge().callStaticNamed(kNativeIosClass, method, fields, cbs);
}

// A phone fact: the Android method's text or the iOS method's field.
std::string fact(const char* androidMethod, const char* iosMethod, const char* iosField, const std::string& def) {
    if (isAndroid()) {
        // An empty text counts as an answer and is returned as it is; only a missing one falls
        // through to def.
        if (auto r = android(androidMethod)) return *r;
    } else if (isIos()) {
        if (auto r = ios(iosMethod)) {
            if (auto t = engine::val::text(*r, iosField)) return *t;
        }
    }
    return def;
}

std::string text(std::string_view key) { return Lang::instance().parse(key); }

}  // namespace

std::string getGameId() { return fact("getGameId", "getGameId", "gameId", ""); }
std::string getLocalCode() { return fact("getLocalCode", "getLocalCode", "localCode", ""); }

std::string getBaseArea() {
    std::string area = fact("getArea", "getBaseArea", "area", "id");
    // fact() lets an empty answer through, so it is replaced here as well.
    if (area.empty()) area = "id";
    showLogInJava(area, "AREA");
    return area;
}

std::string getTimeZone() {
    std::string tz = engine::device::timeZoneText();
    showLogInJava(tz, "TIME_ZONE");
    return tz;
}

// The text is a sign, two hour digits and two minute digits. "+0530" gives 28800 - 19800 = 9000,
// "-0300" gives 28800 + 10800 = 39600, and an empty text counts as UTC and gives 28800.
int64_t serverDeltaSec(const std::string& tz) {
    auto digits = [&](size_t at) -> int64_t {
        // A text too short for the pair, or a character that is no digit, makes that pair 0 and
        // leaves the other pair in force.
        if (tz.size() < at + 2) return 0;
        int64_t v = 0;
        for (size_t i = at; i < at + 2; ++i) {
            if (tz[i] < '0' || tz[i] > '9') return 0;
            v = v * 10 + (tz[i] - '0');
        }
        return v;
    };
    const int64_t sign = !tz.empty() && tz[0] == '-' ? -1 : 1;
    return 8 * 3600 - sign * (digits(1) * 3600 + digits(3) * 60);
}

int64_t serverDeltaSec() { return serverDeltaSec(TIME_ZONE); }

int getDeviceNumber(const std::string& platform, const std::string& area) {
    const int base = platform == "android" ? 1 : platform == "ios" ? 2 : 0;
    return area == "global" ? base + 3 : base;
}

int getDeviceNumber() { return getDeviceNumber(PLATFORM, CURRENT_AREA); }

bool isFirstStart() {
    if (!isAndroid()) return false;
    auto r = android("isFirstStart");
    return r && *r == "1";
}

void SystemAlert(const std::string& title, const std::string& text, const std::string& yesLabel,
                 const std::string& noLabel, std::function<void()> yesFunc, std::function<void()> noFunc) {
    if (isAndroid()) {
        // The callbacks stand in the same order as the labels, yes before no. Each holds its own
        // copy of the function because the answer may come after this call has returned, and tests
        // it because calling an empty std::function throws.
        android("showAlert", {title, text, yesLabel, noLabel},
                {[yesFunc](const std::string&) {
                     if (yesFunc) yesFunc();
                 },
                 [noFunc](const std::string&) {
                     if (noFunc) noFunc();
                 }});
        return;
    }
    // Elsewhere the phone's dialog is our own alert, with the title over the text.
    AlertParams p;
    p.text = title.empty() ? text : title + "\n" + text;
    p.btntext1 = yesLabel;
    p.btntext2 = noLabel;
    p.listener1 = std::move(yesFunc);
    // Copied here and moved on the next line; moving first would leave nothing reliable to copy
    // for the second button.
    p.listener2 = noFunc;
    p.listener3 = std::move(noFunc);
    Alert::show(std::move(p));
}

void createShortCut() {
    // Cancel takes the yes slot, so the yes callback is empty and the confirm button's work sits
    // in the noFunc place. Labels and callbacks must be swapped together.
    SystemAlert(text(LangConst::GLOBAL_HINT), text(LangConst::GLOBAL_DO_YOU_WANT_SHORTCUT),
                text(LangConst::GLOBAL_CANCEL), text(LangConst::GLOBAL_CONFIRM), {}, [] {
                    engine::scheduler().scheduleOnce(0.3, [] {
                        if (isAndroid()) android("createShortCut");
                    });
                });
}

void askToUpgrade() {
    engine::scheduler().scheduleOnce(0.1, [] {
        // Same slot order as in createShortCut: the upgrade button is the second one and runs
        // noFunc.
        SystemAlert(text(LangConst::GLOBAL_HINT), text(LangConst::LOBBY_ANONYMOUS_UPGRADE),
                    text(LangConst::GLOBAL_CANCEL), text(LangConst::LOBBY_UPGRADE), {}, [] {
                        engine::scheduler().scheduleOnce(0.1, [] {
                            MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(UPGRADE_ASKED)));
                        });
                    });
    });
}

void askToUpdateClient(std::function<void()> callBack) {
    // The desktop shows the phone's prompt in-game: the road into the lobby must
    // go on whichever button is pressed.
    const bool iosStore = isIos();
    // Anything that is not iOS, the desktop included, takes the Android label and address.
    const std::string label(iosStore ? SysConst::BIG_CHANGE_LABEL_IOS.of(CURRENT_AREA)
                                     : SysConst::BIG_CHANGE_LABEL_ANDROID.of(CURRENT_AREA));
    const std::string url =
        iosStore ? SysConst::APP_URL_IOS.of(CURRENT_AREA) : SysConst::APP_URL_ANDROID.of(CURRENT_AREA);
    // Both buttons run callBack; the second also opens the store, after callBack. The address is
    // captured by value because this function has returned by the time a button is pressed.
    SystemAlert("System Alert", label, "Later", "OK", callBack, [callBack, url] {
        if (callBack) callBack();
        OpenUrl(url);
    });
}

void OpenUrl(const std::string& url) {
    engine::log("url = ", url);
    if (isAndroid()) {
        android("openUrl", {url});
    } else if (isIos()) {
        ios("openUrlForLua", {{"url", url}});
    }
}

void vibrate(int durationMs) {
    showLogInJava("time = " + std::to_string(durationMs), "VIBRATE");
    if (isAndroid()) {
        android("vibrate", {std::to_string(durationMs)});
    } else if (isIos()) {
        ios("vibrate");
    }
}

void closeGame() {
    if (isAndroid()) {
        android("closeGame");
    } else if (isWindows()) {
        engine::processExit().exit(0);
    }
}

void showLogInJava(const std::string& text, const std::string& tag) {
    if (isAndroid()) android("showLuaLog", {text, tag});
}

bool unzipFile(const std::string& dir, const std::string& fileName) {
    if (isAndroid()) {
        auto r = android("unzip", {dir, fileName});
        showLogInJava(fileName + ": " + (r ? *r : "null"), "UNZIP_RES");
        // No answer, "false" and "0" are the failures; other text counts as success.
        return r && *r != "false" && *r != "0";
    }
    if (isIos()) {
        auto r = ios("unzip", {{"path", dir}, {"fileName", fileName}});
        return r.has_value();
    }
    if (isWindows()) {
        std::string error;
        // The two parts are joined without a separator, so dir must already end in one.
        const bool ok = engine::unpackZip(dir + fileName, dir, &error);
        if (!ok) engine::log("unzip failed: ", fileName, ": ", error);
        return ok;
    }
    return false;
}

bool rmdir(const std::string& path) {
    // Turned away before removeTree sees it, so a caller whose path was never set deletes nothing.
    if (path.empty()) return false;
    return engine::FileSystem::removeTree(path);
}

bool exists(const std::string& path) { return engine::FileSystem::isDirectory(path); }

void regMsgSocketDelegate() {
    if (isAndroid()) {
        // Android gets the function's name as text, which the compiler does not check against the
        // function below; iOS gets a callback instead.
        android("regMsgSocketDelegate", {"checkMsgSocketReconnect"});
    } else if (isIos()) {
        ios("regMsgSocketDelegate", engine::Value::object(),
            {{"func", [](const std::string&) { checkMsgSocketReconnect(); }}});
    }
}

bool checkMsgSocketReconnect() {
    // The check may itself start a reconnect, so false means the socket cannot send now, not that
    // nothing was done.
    const bool ok = MsgSocket::instance().checkConnectedAndReconnect();
    showLogInJava(ok ? "true" : "false", "Check MsgSocket");
    return ok;
}
