#pragma once
// The world broadcast banner (built with {playerName, label, roomId, time}).
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/views/RecordingWnd.h"

class BroadCastTopLabel : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "";

    explicit BroadCastTopLabel(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<BroadCastTopLabel> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
    // The parameters of every banner built since the last clear (the banner has no key).
    static std::vector<engine::Value>& created();
};
