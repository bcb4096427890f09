#pragma once
// The token wheel.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class TokenWheelWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "TokenWheelWnd";

    explicit TokenWheelWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<TokenWheelWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Writes the own yuanbao into the token label ("tokenLabel").
    void updateTokenLabel();
};
