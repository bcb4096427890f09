#pragma once
// The top notice (built with {label, time, x, y}).
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class RoomTopLabel : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "roomtoplabel";

    explicit RoomTopLabel(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RoomTopLabel> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
};
