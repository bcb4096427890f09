#pragma once
// The login-password set window: the password, its confirmation and an e-mail
// address for the recovery mail. Confirm stays disabled while the password's
// length is wrong or the two entries differ; the password becomes the run's
// login password only when the server accepts it.
#include <memory>
#include <string>
#include <string_view>

#include "app/views/SecurityForm.h"

class PasswordSetWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordSetWnd";
    static constexpr const char* LAYOUT = "StrongBox/PasswordSetWnd.ExportJson";
    // The longest address mail allows.
    static constexpr int EMAIL_MAX_CHAR = 254;

    explicit PasswordSetWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<PasswordSetWnd> create(engine::Node* parent = nullptr,
                                                  engine::Value params = engine::Value::object());

    void confirm();
    void receivePwdSet(bool isOK = false);

protected:
    void onOpen() override;

private:
    void updateConfirm();
    std::string text(std::string_view field) const;

    std::string sent_;
    bool waiting_ = false;
};
