#pragma once
// The login-password set window: the password, its confirmation and an e-mail
// address for the recovery mail. Confirm stays disabled while the password's
// length is wrong or the two entries differ; the password becomes the run's
// login password only when the server accepts it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class PasswordSetWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordSetWnd";
    static constexpr const char* LAYOUT = "StrongBox/PasswordSetWnd.ExportJson";
    // The longest address mail allows.
    static constexpr int EMAIL_MAX_CHAR = 254;

    explicit PasswordSetWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<PasswordSetWnd> create(engine::Node* parent = nullptr,
                                                  engine::Value params = engine::Value::object(),
                                                  std::function<void()> onClose = {});

    void confirm();
    void receivePwdSet(bool isOK = false);

protected:
    void onOpen() override;

private:
    void updateConfirm();

    std::shared_ptr<engine::TextField> inputField_, confirmField_, emailField_;
    engine::NodePtr inputHint_, confirmHint_, emailHint_;
    engine::ButtonPtr yesButton_, noButton_;

    std::string sent_;
    bool waiting_ = false;
};
