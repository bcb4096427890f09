/*
 * Keeps the latest ticket list for the history panel.
 */
#include "app/views/FeedbackReviewWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

FeedbackReviewWnd::FeedbackReviewWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GM_FEEDBACK, std::move(params)) {}

std::shared_ptr<FeedbackReviewWnd> FeedbackReviewWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<FeedbackReviewWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void FeedbackReviewWnd::onReceiveData(const engine::Value& tickets) {
    // Each call replaces the earlier list; anything but an array becomes an empty one, so readers
    // of tickets() can iterate without a type check.
    tickets_ = tickets.is_array() ? tickets : Value::array();
}
