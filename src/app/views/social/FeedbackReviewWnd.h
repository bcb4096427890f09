#pragma once
// The support desk's answers: one row per earlier note with the service's
// answer (or that it waits for one). Asks for the list once, at opening.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class FeedbackReviewWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "FeedbackReviewWnd";
    static constexpr const char* LAYOUT = "ReportReview/ReportReview.json";

    explicit FeedbackReviewWnd(engine::Node* parent = nullptr);
    static std::shared_ptr<FeedbackReviewWnd> create(engine::Node* parent = nullptr,
                                                     engine::Value params = engine::Value::object());

    // Adds one row per ticket of the "support" reply, in reply order.
    void onReceiveData(const engine::Value& tickets);
    // A row's height and text for a ticket.
    static float rowHeight(const engine::Value& ticket);
    static std::string rowText(const engine::Value& ticket);
    engine::ListViewPtr list() const { return list_; }

protected:
    void onOpen() override;

private:
    engine::ListViewPtr list_;
};
