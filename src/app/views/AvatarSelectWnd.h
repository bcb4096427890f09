#pragma once
// The guest avatar chooser.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class AvatarSelectWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "AvatarSelectWnd";

    explicit AvatarSelectWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<AvatarSelectWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void updateUsingPhoto();
};
