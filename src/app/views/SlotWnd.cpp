/*
 * Slot window that holds the latest chips balance and the latest spin reply for its getters. Each
 * new call replaces the earlier value, and nothing is drawn here.
 */
#include "app/views/SlotWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

SlotWnd::SlotWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_ACTIVITY_CENTER, std::move(params)) {}

std::shared_ptr<SlotWnd> SlotWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SlotWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void SlotWnd::showMoneyChange(int64_t chips) {
    keptChips_ = chips;
}

void SlotWnd::handleData(const engine::Value& reply) {
    spin_ = reply;
}
