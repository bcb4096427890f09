#pragma once
// The login-password change window.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class PasswordChangeWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "PasswordChangeWnd";

    explicit PasswordChangeWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<PasswordChangeWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void receivePwdChange(bool isOK, bool isClear = false);
};
