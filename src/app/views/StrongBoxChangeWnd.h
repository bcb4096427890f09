#pragma once
// The strong-box change-password window.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class StrongBoxChangeWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxChangeWnd";

    explicit StrongBoxChangeWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<StrongBoxChangeWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void receiveResult(bool ok);
};
