/*
 * Declares a form on top of SecurityWnd whose fields and buttons are bound in onOpen and read in
 * confirm, so the window must have opened before confirm is called.
 */
#pragma once
// The strong-box create-password window: the password and its confirmation.
#include <functional>
#include <memory>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class StrongBoxCreateWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxCreateWnd";
    static constexpr const char* LAYOUT = "StrongBox/StrongBoxCreateWnd.ExportJson";

    explicit StrongBoxCreateWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<StrongBoxCreateWnd> create(engine::Node* parent = nullptr,
                                                      engine::Value params = engine::Value::object(),
                                                      std::function<void()> onClose = {});
    // Public, so it can be called without a click on the yes button, which runs the same method.
    void confirm();

protected:
    void onOpen() override;

private:
    std::shared_ptr<engine::TextField> setPwdField_, confirmPwdField_;
    engine::ButtonPtr noButton_, yesButton_;
};
