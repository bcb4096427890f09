#pragma once
// The world broadcast banner (built with {playerName, label, roomId, time}).
// Minimal form: registers its key and leaves
// its parent after `time` seconds.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class BroadCastTopLabel : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "";
    // Seconds shown when the parameters give no usable `time`.
    static constexpr double DEFAULT_TIME = 15;

    explicit BroadCastTopLabel(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given; a blank
    // `label` builds nothing (nullptr).
    static std::shared_ptr<BroadCastTopLabel> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
};
