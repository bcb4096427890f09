/*
 * Passes sign-in, guest upgrade, feed and invitation requests to the phone by function name and
 * turns the text it returns into app state. The login text is split into LoginParams, merged into
 * the server record in GlobalVars and saved in GameData. An upgrade remembers the guest's ids
 * first, then its result either finishes the upgrade or forgets the ids, and a bus event tells the
 * rest of the app which it was. Login parameters should be read after the login callback, when the
 * phone has its text ready.
 */
#include "app/sdk/FacebookSDK.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/app/GameData.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketEvent.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/HeadImg.h"
#include "app/scenes/MainScene.h"
#include "app/sdk/NativeCall.h"
#include "common/DownTip.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {
std::unique_ptr<FacebookSDK>& slot() {
    static std::unique_ptr<FacebookSDK> p;
    return p;
}

std::string lower(std::string s) {
    // Taking unsigned char matters: tolower is undefined for negative values, which bytes above
    // 127 become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Keeps empty pieces, so "a==b" gives three parts and an empty text gives one. isUpgradeSuccess
// relies on this when it counts parts.
std::vector<std::string> splitAll(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = text.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

std::string fieldText(const Value& v, const char* key) { return engine::val::textOr(v, key); }
}  // namespace

// The keys must match those fromValue reads, or a saved login loses fields when loaded.
Value LoginParams::toValue() const {
    return Value{{"sid", sid}, {"token", token}, {"isAnonymous", isAnonymous}, {"uid", uid},
                 {"ip", ip},   {"port", port},   {"playerName", playerName}};
}

LoginParams LoginParams::fromValue(const Value& v) {
    LoginParams p;
    p.sid = fieldText(v, "sid");
    p.token = fieldText(v, "token");
    p.isAnonymous = fieldText(v, "isAnonymous");
    p.uid = fieldText(v, "uid");
    p.ip = fieldText(v, "ip");
    p.port = fieldText(v, "port");
    p.playerName = fieldText(v, "playerName");
    return p;
}

FacebookSDK& FacebookSDK::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<FacebookSDK>();
    return *p;
}

// Puts a fresh object in place at once; a remembered guest is lost and earlier references are
// dead.
void FacebookSDK::resetInstance() { slot() = std::make_unique<FacebookSDK>(); }

std::string FacebookSDK::displayName(const std::string& playerName, const std::string& sid) {
    // The search is case-sensitive and matches anywhere in the name: "anonymous12" with sid
    // "98765" becomes "GUEST9876". A shorter sid is used whole.
    if (playerName.empty() || playerName.find("anonymous") != std::string::npos)
        return "GUEST" + sid.substr(0, std::min<size_t>(4, sid.size()));
    return playerName;
}

// For example, "a_b_1_c_d_e_Ann_Lee" gives sid "a", isAnonymous "1", port "e" and the name
// "Ann_Lee". An empty text returns before the name rule, so the result stays empty() instead of
// being named "GUEST".
LoginParams FacebookSDK::parseLoginText(const std::string& text) {
    LoginParams p;
    if (text.empty()) return p;
    // Six fixed fields, then the name as the rest of the text: a name holding
    // "_" keeps its pieces together instead of being cut at the first one.
    std::vector<std::string> parts;
    size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        size_t pos = text.find('_', start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            // Marks that the text ran out before the sixth separator, so there is no name part and
            // displayName makes a guest name.
            start = std::string::npos;
            break;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    // Pads a short text with empty fields so that the indexes below stay valid.
    parts.resize(6);
    p.sid = parts[0];
    p.token = parts[1];
    p.isAnonymous = parts[2];
    p.uid = parts[3];
    p.ip = parts[4];
    p.port = parts[5];
    // When the text ends right at the sixth "_", start equals the size and substr gives an empty
    // name.
    if (start != std::string::npos && start <= text.size()) p.playerName = text.substr(start);
    p.playerName = displayName(p.playerName, p.sid);
    return p;
}

bool FacebookSDK::isUpgradeSuccess(const std::string& result) {
    auto parts = splitAll(result, '=');
    // "a=b=TRUE" passes; "a=b=c=true" has four parts and fails.
    return parts.size() == 3 && lower(parts[2]) == "true";
}

// Compares the whole text in lower case, so "Cancelled" is a failure, while an empty text counts
// as posted.
bool FacebookSDK::isPostSuccess(const std::string& result) {
    const std::string r = lower(result);
    return !(r == "0" || r == "false" || r == "fail" || r == "failed" || r == "cancel" || r == "cancelled" ||
             r == "error");
}

void FacebookSDK::login(Callback callback) {
    if (sdk::isAndroid()) sdk::android("fbLogin", {}, {callback});
    else if (sdk::isIos()) sdk::ios("fbLogin", Value::object(), {{"listener", callback}});
}

void FacebookSDK::anonymousLogin(Callback callback) {
    if (sdk::isAndroid()) sdk::android("anonymousLogin", {}, {callback});
    else if (sdk::isIos()) sdk::ios("anonymousLogin", Value::object(), {{"listener", callback}});
}

LoginParams FacebookSDK::getLoginParams() {
    std::string text;
    if (sdk::isAndroid()) {
        text = sdk::android("fbLoginParamsCallBack").value_or("");
    } else if (sdk::isIos()) {
        text = sdk::iosText(sdk::ios("loginParamsCallback"), "params");
    }
    if (text.empty()) return {};
    LoginParams p = parseLoginText(text);
    ServerInfoModel& server = GlobalVars::instance().serverInfoModel;
    // Empty fields leave the server record as it was, so a partial login text does not wipe known
    // values.
    if (!p.sid.empty()) server.sid = p.sid;
    if (!p.isAnonymous.empty()) server.isAnonymous = p.isAnonymous == "1";
    // Host and port change together or not at all, so a new host is never paired with an old port.
    if (!p.ip.empty() && !p.port.empty()) {
        server.ip = p.ip;
        server.port = p.port;
    }
    server.login = p.playerName;
    storageLoginParams(p);
    return p;
}

void FacebookSDK::storageLoginParams(const LoginParams& params) {
    GameData& gd = GameData::instance();
    gd["loginData"] = params.toValue();
    const Value* type = gd.get("loginType");
    // A saved guest login type together with a Facebook login means the account has been linked,
    // so the upgrade is recorded here as well.
    if (type && type->is_string() && type->get<std::string>() == LOGIN_TYPE_ANONYMOUS && params.isAnonymous == "0")
        gd["upgradeComplete"] = true;
    gd.save();
}

void FacebookSDK::anonymousUpgrade() {
    auto self = GlobalVars::instance().selfInfo;
    // Remembered before the phone is called, because upgradeComplete needs the guest's id to
    // delete the head image.
    upgradeUserId_ = self ? self->userId : std::string();
    upgradePlayerId_ = self ? self->playerId : 0;
    // Looks the instance up when the answer comes, since resetInstance may have replaced this
    // object by then.
    Callback cb = [](const std::string& result) { FacebookSDK::instance().onUpgradeResult(result); };
    if (sdk::isAndroid()) sdk::android("anonymousUpgrade", {}, {cb});
    else if (sdk::isIos()) sdk::ios("anonymousUpgrade", Value::object(), {{"listener", cb}});
}

void FacebookSDK::onUpgradeResult(const std::string& result) {
    if (isUpgradeSuccess(result)) {
        upgradeComplete();
        return;
    }
    engine::log("guest upgrade not completed; logging out to sign in again");
    // Cleared before the event goes out, so listeners see no upgrade in progress.
    upgradeUserId_.clear();
    upgradePlayerId_ = 0;
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(UPGRADE_FAILED)));
}

void FacebookSDK::upgradeComplete() {
    // Must run before the ids are cleared below. It is skipped when the upgrade began with no
    // player loaded.
    if (!upgradeUserId_.empty() && upgradePlayerId_ > 0) deleteHeadImgByUserId(upgradeUserId_);
    GameData& gd = GameData::instance();
    gd["upgradeComplete"] = true;
    gd.save();
    upgradeUserId_.clear();
    upgradePlayerId_ = 0;
    // Reads the linked account's login before the event, so listeners of UPGRADE_DONE find the
    // server record already updated.
    getLoginParams();
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(UPGRADE_DONE)));
    GlobalVars& gv = GlobalVars::instance();
    // This is the name getLoginParams has just stored; if the phone returned no text, it is
    // whatever was there before. It is set ahead of the lobby's setName call.
    if (gv.selfInfo && gv.serverInfoModel.login) gv.selfInfo->playerName = *gv.serverInfoModel.login;
    if (auto lobby = MainScene::current()) lobby->setName();
    // The profile page never registers under "UserInfo", so there is nothing to rename there.
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_UPGRADE_COMPLETE), 3);
}

void FacebookSDK::postFeed(const std::string& feedJson, Callback callback) {
    if (sdk::isAndroid()) {
        sdk::android("postFeed", {feedJson}, {callback});
    } else if (sdk::isIos()) {
        // Android takes the JSON text as it is, but the iOS call needs separate fields. Text that
        // is no object is logged and dropped, and the callback does not run.
        Value fields = engine::val::parseJson(feedJson);
        if (!fields.is_object()) {
            engine::log("feed not posted: its record is not a JSON object");
            return;
        }
        sdk::ios("postFeed", fields, {{"listener", callback}});
    }
}

void FacebookSDK::inviteFriends(const std::string& style, const std::string& message, const std::string& data,
                                Callback callback, const std::string& userId) {
    GlobalVars& gv = GlobalVars::instance();
    // A guest is sent to the upgrade question instead, and the callback is not run.
    if (gv.serverInfoModel.isAnonymous) {
        askToUpgrade();
        return;
    }
    // Stays empty when no id was passed and no player is loaded.
    const std::string uid = userId.empty() && gv.selfInfo ? gv.selfInfo->userId : userId;
    // The Android arguments go by position, with the user id before data, unlike this method's own
    // parameters; iOS gets them by key.
    if (sdk::isAndroid()) sdk::android("inviteFriends", {style, message, uid, data}, {callback});
    else if (sdk::isIos())
        sdk::ios("inviteFriends", Value{{"inviteStyle", style}, {"msg", message}, {"userId", uid}, {"data", data}},
                 {{"listener", callback}});
}

void FacebookSDK::logout() {
    if (sdk::isAndroid()) sdk::android("logout");
    else if (sdk::isIos()) sdk::ios("fbLogout");
}

void FacebookSDK::isNewPlayer(const std::string& flag) {
    // Sent on Android alone; an empty flag goes out as "0".
    if (sdk::isAndroid()) sdk::android("getRequests", {flag.empty() ? std::string("0") : flag});
}
