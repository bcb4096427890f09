#pragma once
// The login-password gate of the login road: the password, confirm, cancel
// and the recovery mail. The typed password becomes the run's login password
// only when the server accepts it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class PasswordInputWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordInputWnd";
    static constexpr const char* LAYOUT = "StrongBox/PasswordInputWnd.ExportJson";
    static constexpr int GATE_Z_ORDER = 1100;

    explicit PasswordInputWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<PasswordInputWnd> create(engine::Node* parent = nullptr,
                                                    engine::Value params = engine::Value::object(),
                                                    std::function<void()> onClose = {});

    void confirm();
    void resetPassword();
    void passwordWrong();
    // The server accepted the password last sent.
    void passwordRight();
    void onSendMail(bool isOK);
    // Closed before the password passed (cancel, close, back key): the login's
    // loading screen goes too, so the login scene's buttons can be used again.
    void dispose() override;

protected:
    void onOpen() override;

private:
    std::string sent_;
    std::shared_ptr<engine::TextField> inputField_;
    engine::NodePtr inputHint_;
    engine::ButtonPtr yesButton_, noButton_, resetButton_;
    bool passed_ = false;
};
