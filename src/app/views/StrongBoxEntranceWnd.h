#pragma once
// The strong-box unlock window. Minimal form: registers its key and records the
// calls it receives.
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class StrongBoxEntranceWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxEntranceWnd";

    explicit StrongBoxEntranceWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<StrongBoxEntranceWnd> create(engine::Node* parent = nullptr,
                                                        engine::Value params = engine::Value::object());

    // Forgets the typed box password (the wait and the toast come with the drawn window).
    void passwordWrong();
};
