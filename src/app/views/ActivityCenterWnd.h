#pragma once
// The activity centre.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class ActivityCenterWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "ActivityCenterWnd";

    explicit ActivityCenterWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<ActivityCenterWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void handClick(int entryId);
};
