#pragma once
// The token wheel.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class TokenWheelWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "TokenWheelWnd";

    explicit TokenWheelWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<TokenWheelWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void updateTokenLabel();
};
