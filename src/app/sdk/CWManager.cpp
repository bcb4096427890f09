/*
 * Sends push reports to the phone's native side and takes in the message of a push that opened the
 * app. Reports end in universalMethod() as a message id and a JSON text; off the phones it does
 * nothing. registerAtLogin() stores the registration id in GlobalVars, where pushToServer() reads
 * it. pushDelegate() keeps the parsed message there too.
 */
#include "app/sdk/CWManager.h"

#include "app/app/Boot.h"
#include "app/info/GlobalVars.h"
#include "app/proxy/MainUIProxy.h"
#include "app/sdk/NativeCall.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {
// Without a player record the id is empty, and reports then go out with an empty uid.
std::string ownUserId() {
    auto self = GlobalVars::instance().selfInfo;
    return self ? self->userId : std::string();
}
}  // namespace

std::string CWManager::getAppPushRegId() {
    if (sdk::isAndroid()) return sdk::android("appPushRegId").value_or("");
    if (sdk::isIos()) return sdk::iosText(sdk::ios("appPushRegId"), "regId");
    return {};
}

// Android gets the name to call back, while iOS gets a function that runs pushDelegate() whatever
// name was passed.
std::string CWManager::getPushExtraMsg(const std::string& callbackName) {
    if (sdk::isAndroid()) return sdk::android("getPushExtraMsg", {callbackName}).value_or("");
    if (sdk::isIos())
        return sdk::iosText(sdk::ios("getPushExtraMsg", Value::object(),
                                     {{"callBackFunc", [](const std::string& r) { pushDelegate(r); }}}),
                            "extraMsg");
    return {};
}

Value CWManager::registrationReport(const std::string& regId, const std::string& uid) {
    return Value{{"reg_id", regId}, {"uid", uid}};
}

Value CWManager::pushReport(const std::string& regId, const std::string& uid, const std::string& pushId,
                            const std::string& operation, const std::string& version) {
    return Value{{"reg_id", regId}, {"uid", uid}, {"push_id", pushId}, {"operation", operation}, {"version", version}};
}

void CWManager::regPushId(const std::string& regId) {
    universalMethod(REG_PUSH_MID, registrationReport(regId, ownUserId()).dump());
}

void CWManager::pushToServer(int64_t mid, const Value& pushId, const std::string& operation) {
    // A push id that cannot be read as text does not stop the report; it goes out empty.
    const std::string id = engine::val::text(pushId).value_or("");
    universalMethod(mid, pushReport(GlobalVars::instance().pushRegId, ownUserId(), id, operation, VERSION).dump());
}

void CWManager::pushToServer(const Value& mid, const Value& pushId, const std::string& operation) {
    auto m = engine::val::integer(mid);
    if (!m) {
        engine::log("push report skipped: its message id is not a number");
        return;
    }
    pushToServer(*m, pushId, operation);
}

void CWManager::universalMethod(int64_t mid, const std::string& json) {
    // The message id travels as decimal text: REG_PUSH_MID goes out as 65494.
    if (sdk::isAndroid()) sdk::android("CWManager", {std::to_string(mid), json});
    else if (sdk::isIos()) sdk::ios("CWManager", Value{{"mid", std::to_string(mid)}, {"paramStr", json}});
}

void CWManager::registerAtLogin() {
    GlobalVars& gv = GlobalVars::instance();
    gv.pushRegId = getAppPushRegId();
    if (sdk::isAndroid() && !gv.pushRegId.empty()) regPushId(gv.pushRegId);
}

void pushDelegate(const std::string&) {
    GlobalVars& gv = GlobalVars::instance();
    const std::string text = CWManager::getPushExtraMsg("pushDelegate");
    // Cleared first, so that a missing or unreadable message does not leave the previous one in
    // place.
    gv.pushExtraMsg.reset();
    if (!text.empty()) {
        Value v = engine::val::parseJson(text);
        if (!v.is_discarded() && v.is_object()) gv.pushExtraMsg = std::move(v);
    }
    // A message lacking either field stays stored but is not reported.
    if (gv.pushExtraMsg && engine::val::field(*gv.pushExtraMsg, "mid") &&
        engine::val::field(*gv.pushExtraMsg, "push_id"))
        CWManager::pushToServer((*gv.pushExtraMsg)["mid"], (*gv.pushExtraMsg)["push_id"], CWManager::LOGIN);
    pushDelegateSet() = true;
}
