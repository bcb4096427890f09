#pragma once
// The login-password set window.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class PasswordSetWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordSetWnd";

    explicit PasswordSetWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<PasswordSetWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void receivePwdSet(bool isOK);
};
