#pragma once
// The top notice (built with {label, time, x, y}).
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class RoomTopLabel : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "roomtoplabel";

    explicit RoomTopLabel(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RoomTopLabel> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
};
