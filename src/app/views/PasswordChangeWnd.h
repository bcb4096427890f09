#pragma once
// The login-password change window: old, new and confirmation, or with the
// check box selected a clear (old only). Confirm stays disabled while a length
// is wrong or the two new entries differ; the run's login password changes
// only when the server accepts.
#include <memory>
#include <string>
#include <string_view>

#include "app/views/SecurityForm.h"

class PasswordChangeWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordChangeWnd";
    static constexpr const char* LAYOUT = "StrongBox/PasswordChangeWnd.ExportJson";

    explicit PasswordChangeWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<PasswordChangeWnd> create(engine::Node* parent = nullptr,
                                                     engine::Value params = engine::Value::object());

    void confirm();
    void setClear(bool clear);
    void receivePwdChange(bool isOK = false, bool isClear = false);

protected:
    void onOpen() override;

private:
    void updateConfirm();
    std::string text(std::string_view field) const;
    bool clearing() const;

    std::string sent_;
    bool waiting_ = false;
    bool done_ = false;
};
