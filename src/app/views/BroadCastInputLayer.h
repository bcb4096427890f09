#pragma once
// The broadcast input box.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class BroadCastInputLayer : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "broadcastinputwnd";

    explicit BroadCastInputLayer(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<BroadCastInputLayer> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void updateTyphonCnt();
};
