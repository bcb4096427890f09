#pragma once
// The not-enough-chips-or-gold prompt (built with {label}).
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class RechargeGuideLayer : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "rechargeguidewnd";

    explicit RechargeGuideLayer(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RechargeGuideLayer> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
};
