#pragma once
// The strong-box deposit and withdraw window (built with {chips}).
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class StrongBoxMainWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxMainWnd";

    explicit StrongBoxMainWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<StrongBoxMainWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void updateInBoxChips(int64_t chips);
    void getSuccess();
    void saveSuccess();
};
