#pragma once
// The support-ticket history.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class FeedbackReviewWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "FeedbackReviewWnd";

    explicit FeedbackReviewWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<FeedbackReviewWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // The ticket rows shown: the list received (nothing when it is not a list).
    void onReceiveData(const engine::Value& tickets);
    const engine::Value& tickets() const { return tickets_; }

private:
    engine::Value tickets_ = engine::Value::array();
};
