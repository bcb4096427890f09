#pragma once
// The strong-box change-password window: old, new and new again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class StrongBoxChangeWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxChangeWnd";
    static constexpr const char* LAYOUT = "StrongBox/StrongBoxChangeWnd.ExportJson";

    explicit StrongBoxChangeWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<StrongBoxChangeWnd> create(engine::Node* parent = nullptr,
                                                      engine::Value params = engine::Value::object(),
                                                      std::function<void()> onClose = {});

    void confirm();
    // ok: the new password is kept, the unlock window opens and this one closes;
    // else the old-password hint shows.
    void receiveResult(bool ok);

protected:
    void onOpen() override;

private:
    std::string tmpPwd_;
    std::shared_ptr<engine::TextField> oldPwdField_, newPwdField1_, newPwdField2_;
    engine::NodePtr oldWrongHint_, newDiffHint_;
    engine::ButtonPtr yesButton_;
};
