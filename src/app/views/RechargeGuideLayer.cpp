/*
 * Builds the recharge prompt on the shared panel, with the constructor fixing its key and title
 * and create() attaching it to the parent.
 */
#include "app/views/RechargeGuideLayer.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

RechargeGuideLayer::RechargeGuideLayer(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_RECHARGE_RIGHT_NOW, std::move(params)) {}

std::shared_ptr<RechargeGuideLayer> RechargeGuideLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<RechargeGuideLayer>(std::move(params));
    w->attachTo(parent);
    return w;
}
