#pragma once
// Facebook and guest logins, the guest upgrade, feeds, invitations and sign-out,
// all run by the phone. Off the phones every native call is skipped: logins,
// feeds and invitations do nothing and the login parameters come back empty.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The login parameters read from the phone's login text.
struct LoginParams {
    std::string sid;
    std::string token;
    std::string isAnonymous;  // "1" guest, "0" Facebook account
    std::string uid;
    std::string ip;
    std::string port;
    std::string playerName;

    bool empty() const {
        return sid.empty() && token.empty() && isAnonymous.empty() && uid.empty() && ip.empty() && port.empty() &&
               playerName.empty();
    }
    engine::Value toValue() const;
    static LoginParams fromValue(const engine::Value& v);
};

class FacebookSDK {
public:
    // What the phone's answers ask of the app, posted on the bus (no data):
    // a guest upgrade that did not complete (log out to sign in again), one
    // that did (into the lobby as the linked player).
    static constexpr std::string_view UPGRADE_FAILED = "GuestUpgradeFailed";
    static constexpr std::string_view UPGRADE_DONE = "GuestUpgradeDone";
    // Invitation styles (passed to the phone as they are).
    static constexpr const char* INVITE_ALL = "0";
    static constexpr const char* INSTALLED_FRIENDS = "1";
    static constexpr const char* INVITABLE_FRIENDS = "2";
    static constexpr const char* INVITE_ONE = "3";
    static constexpr const char* INVITE_FRIEND_GIVE_CHIPS = "friendship";

    static constexpr const char* LOGIN_TYPE_FACEBOOK = "LoginTypeFacebook";
    static constexpr const char* LOGIN_TYPE_ANONYMOUS = "LoginTypeAnonymous";

    using Callback = std::function<void(const std::string& result)>;

    static FacebookSDK& instance();
    static void resetInstance();

    // The phone logs in and runs the callback once its login text is ready.
    void login(Callback callback);
    void anonymousLogin(Callback callback);
    // Reads the phone's login text into the server record and the saved state;
    // empty (and nothing changed) when the phone has none.
    LoginParams getLoginParams();
    void storageLoginParams(const LoginParams& params);

    // Binds the current guest account to Facebook; the phone answers with the
    // upgrade result.
    void anonymousUpgrade();
    // The phone's upgrade answer: success finishes the upgrade, anything else
    // logs out with the upgrade flag.
    void onUpgradeResult(const std::string& result);
    void upgradeComplete();

    void postFeed(const std::string& feedJson, Callback callback);
    // The user id defaults to the own one. A guest is asked to bind the account.
    void inviteFriends(const std::string& style, const std::string& message, const std::string& data,
                       Callback callback = {}, const std::string& userId = "");
    void logout();
    void isNewPlayer(const std::string& flag = "0");

    // The remembered guest during an upgrade ("" and 0 otherwise).
    const std::string& upgradeUserId() const { return upgradeUserId_; }
    int64_t upgradePlayerId() const { return upgradePlayerId_; }

    // ---- pure steps ----
    // The phone's login text: the first six "_"-separated fields, then the rest
    // of the text (which may hold "_") as the name. The guest name rule is applied.
    static LoginParams parseLoginText(const std::string& text);
    // The display name: "GUEST" and the first four characters of sid when the
    // name is empty or contains "anonymous".
    static std::string displayName(const std::string& playerName, const std::string& sid);
    // Exactly three "="-separated parts whose third is "true" in any case.
    static bool isUpgradeSuccess(const std::string& result);
    // Whether a feed callback's text reports a post (anything but a failure word).
    static bool isPostSuccess(const std::string& result);

private:
    std::string upgradeUserId_;
    int64_t upgradePlayerId_ = 0;
};
