#include "app/views/TokenWheelWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

TokenWheelWnd::TokenWheelWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::ACTIVITY_TOKEN_WHEEL_START, std::move(params)) {}

std::shared_ptr<TokenWheelWnd> TokenWheelWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TokenWheelWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void TokenWheelWnd::updateTokenLabel() {
    record("updateTokenLabel");
}
