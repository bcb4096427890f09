/*
 * Token wheel window whose label shows the player's yuanbao. create fills the label once; later
 * changes of the balance need another updateTokenLabel call.
 */
#include "app/views/TokenWheelWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

TokenWheelWnd::TokenWheelWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::ACTIVITY_TOKEN_WHEEL_START, std::move(params)) {}

std::shared_ptr<TokenWheelWnd> TokenWheelWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TokenWheelWnd>(std::move(params));
    w->attachTo(parent);
    w->updateTokenLabel();
    return w;
}

// Needs selfInfo and the label to exist, as both are used directly.
void TokenWheelWnd::updateTokenLabel() {
    label("tokenLabel")->setString(std::to_string(GlobalVars::instance().selfInfo->yuanbao));
}
