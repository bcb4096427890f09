#pragma once
// The top-up list (built with {showTokenPage}).
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class TopupWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "TopupWnd";

    explicit TopupWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<TopupWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());
};
