/*
 * Holds one close callback and runs it at most once: dispose() runs it after the panel has closed,
 * and topUp() drops it so that a later dispose() runs nothing.
 */
#include "app/views/RechargeGiftWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

RechargeGiftWnd::RechargeGiftWnd(Value params, std::function<void()> closeCallBack)
    : PanelWnd(std::string(WND_KEY), LangConst::RECHARGEGIFT_TITLE, std::move(params)), closeCallBack_(std::move(closeCallBack)) {}

std::shared_ptr<RechargeGiftWnd> RechargeGiftWnd::create(engine::Node* parent, Value params,
                                                         std::function<void()> closeCallBack) {
    auto w = makeWnd<RechargeGiftWnd>(std::move(params), std::move(closeCallBack));
    w->attachTo(parent);
    return w;
}

void RechargeGiftWnd::dispose() {
    // Taken out before the base closes, so a nested or second dispose() finds the member empty.
    auto cb = std::move(closeCallBack_);
    closeCallBack_ = nullptr;
    PanelWnd::dispose();
    if (cb) cb();
}

void RechargeGiftWnd::topUp() {
    closeCallBack_ = nullptr;
}
