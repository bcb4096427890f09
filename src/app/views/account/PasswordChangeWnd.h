#pragma once
// The login-password change window: old, new and confirmation, or with the
// check box selected a clear (old only). Confirm stays disabled while a length
// is wrong or the two new entries differ; the run's login password changes
// only when the server accepts.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class PasswordChangeWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordChangeWnd";
    static constexpr const char* LAYOUT = "StrongBox/PasswordChangeWnd.ExportJson";

    explicit PasswordChangeWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<PasswordChangeWnd> create(engine::Node* parent = nullptr,
                                                     engine::Value params = engine::Value::object(),
                                                     std::function<void()> onClose = {});

    void confirm();
    void setClear(bool clear);
    void receivePwdChange(bool isOK = false, bool isClear = false);

protected:
    void onOpen() override;

private:
    void updateConfirm();
    bool clearing() const;

    std::shared_ptr<engine::TextField> oldPwdField_, newPwdField_, confirmPwdField_;
    engine::NodePtr oldPwdHint_, newPwdHint_, confirmPwdHint_, newPwdDisabled_, confirmPwdDisabled_;
    engine::NodePtr newPwdBg_, confirmPwdBg_;
    std::shared_ptr<engine::CheckBox> checkBox_;
    engine::ButtonPtr yesButton_, noButton_;

    std::string sent_;
    bool waiting_ = false;
    bool done_ = false;
};
