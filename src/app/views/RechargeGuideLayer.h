#pragma once
// The not-enough-chips-or-gold prompt (built with {label}).
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class RechargeGuideLayer : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "rechargeguidewnd";

    explicit RechargeGuideLayer(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RechargeGuideLayer> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
};
