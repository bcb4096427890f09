#pragma once
// The entrance-password gate of the login road.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class PasswordInputWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordInputWnd";

    explicit PasswordInputWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<PasswordInputWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void passwordWrong();
    void onSendMail(bool isOK);
};
