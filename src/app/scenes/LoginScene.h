#pragma once
// The login scene, registered under `loginwnd` while it runs: the Facebook and
// guest logins through the phone, the desktop development login (server box,
// name box, "LOGIN"), the automatic login from the saved login type, and the
// back key's exit question. Every attempt opens the loading screen and posts
// "access_token"; MainProxy takes the road on from its reply.
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Value.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

class LoginScene : public engine::Scene {
public:
    static constexpr std::string_view WND_KEY = "loginwnd";

    static constexpr const char* LOGIN_TYPE_FACEBOOK = "LoginTypeFacebook";
    static constexpr const char* LOGIN_TYPE_ANONYMOUS = "LoginTypeAnonymous";
    static constexpr const char* LOGIN_TYPE_GOOGLE = "LoginTypeGoogle";

    // isUpgrade: a guest upgrade failed; the scene logs in through Facebook at once.
    static std::shared_ptr<LoginScene> create(bool isUpgrade = false);
    explicit LoginScene(bool isUpgrade = false);
    ~LoginScene() override;

    // The scene under `loginwnd`, or nullptr.
    static std::shared_ptr<LoginScene> current();

    bool isUpgrade() const { return isUpgrade_; }

    // One login attempt of the given type.
    void onLogin(const std::string& loginType);
    // Reads the phone's login parameters and logs in, or shows "CONNECT FAILED".
    void checkLogin(const std::string& loginType);
    // Posts "access_token" with {sid, token, isAnonymous, loginType?}.
    void loginGame(const engine::Value& params);
    // Opens the loading screen unless one is open.
    void setWaitingLayer();
    void upgradeFailed();
    // The desktop "LOGIN" button.
    void devLogin();
    // The back key: closes an open alert, then asks whether to exit.
    void onBackKey();

    void onEnter() override;
    void onExit() override;
    void onCleanup() override;

    // --- Nodes (tests)
    engine::WidgetPtr layout() const { return layout_; }
    engine::ButtonPtr guestButton() const { return guestBtn_; }
    engine::ButtonPtr facebookButton() const { return fbBtn_; }
    engine::TextFieldPtr serverBox() const { return serverBox_; }
    engine::TextFieldPtr nameBox() const { return nameBox_; }
    engine::ButtonPtr loginButton() const { return loginBtn_; }

private:
    void build();
    void buildDevControls();
    void wireLoginButton(const engine::ButtonPtr& btn, const char* loginType);
    void leave();

    bool isUpgrade_ = false;
    bool left_ = false;
    engine::WidgetPtr layout_;
    engine::ButtonPtr guestBtn_, fbBtn_, loginBtn_;
    engine::TextFieldPtr serverBox_, nameBox_;
};
