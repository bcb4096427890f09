/*
 * Top-up window that adds only its key and title to the shared panel; create builds it and
 * attaches it to the parent.
 */
#include "app/views/TopupWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

TopupWnd::TopupWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_RECHARGE_RIGHT_NOW, std::move(params)) {}

std::shared_ptr<TopupWnd> TopupWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TopupWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}
