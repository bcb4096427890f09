#pragma once
// The slot machine.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class SlotWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "SlotWnd";

    explicit SlotWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<SlotWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void showMoneyChange(int64_t chips);
    void handleData(const engine::Value& reply);
};
