#pragma once
// The rank window.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class NewRankWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "NewRankWnd";

    explicit NewRankWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<NewRankWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void handleData(const engine::Value& rows, int channel);
};
