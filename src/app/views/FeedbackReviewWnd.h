#pragma once
// The support-ticket history.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class FeedbackReviewWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "FeedbackReviewWnd";

    explicit FeedbackReviewWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<FeedbackReviewWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void onReceiveData(const engine::Value& tickets);
};
