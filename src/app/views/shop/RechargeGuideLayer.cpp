/*
 * Turns a small parameter object into a placed panel with a message and two buttons. create builds
 * the window and attaches it; onOpen then reads scale, x, y and label from params_, each with a
 * fallback, so an empty object is enough. Both buttons end in dispose, and the confirming one goes
 * through yes, which opens the purchase page first.
 */
#include "app/views/shop/RechargeGuideLayer.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "engine/core/Director.h"

using engine::Value;

WND_CATALOGUE(RechargeGuideLayer, [](engine::Node* parent) { return RechargeGuideLayer::create(parent); });

RechargeGuideLayer::RechargeGuideLayer(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, nullptr}), params_(std::move(params)) {
    setName("RechargeGuideLayer");
    // onOpen looks its values up by key, so anything that is not an object is replaced by an empty
    // one and the fallbacks apply.
    if (!params_.is_object()) params_ = Value::object();
}

std::shared_ptr<RechargeGuideLayer> RechargeGuideLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<RechargeGuideLayer>(std::move(params));
    w->attachTo(parent);
    return w;
}

void RechargeGuideLayer::onOpen() {
    addDim(128);
    const engine::Size win = engine::director().getWinSize();
    auto panel = need<engine::Widget>("guidePanel");
    const float scale = static_cast<float>(engine::val::numOr(params_, "scale", 1));
    panel->setScale(scale);
    auto x = engine::val::num(params_, "x"), y = engine::val::num(params_, "y");
    // Both coordinates are needed: with x alone the panel is centred as if neither were given.
    if (x && y) panel->setPosition({static_cast<float>(*x), static_cast<float>(*y)});
    else panel->setPosition({win.width / 2, win.height / 2});
    if (auto root = layout()) root->setContentSize(win);

    auto message = std::make_shared<engine::Text>("", "Tahoma", 20);
    // setKeyText below addresses the text by this name, so it is named and added to the panel
    // before it is filled.
    message->setName("message");
    message->setTextAreaSize({420, 100});
    message->setTextHorizontalAlignment(engine::TextHAlign::Center);
    message->setTextVerticalAlignment(engine::TextVAlign::Center);
    message->setPosition({panel->getContentSize().width / 2, panel->getContentSize().height / 2 - 10});
    panel->addChild(message, 2);
    // A label that is absent or not a string gives way to the stock message.
    const Value* label = engine::val::field(params_, "label");
    if (label && label->is_string()) message->setString(label->get<std::string>());
    else setKeyText("message", LangConst::GLOBAL_NOT_ENOUGH_CHIPS_OR_GOLD);

    auto close = need<engine::Button>("closeButton");
    auto yesBtn = need<engine::Button>("yesButton");
    setKeyText("yesButton", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    onClick(close, [this] { dispose(); });
    onClick(yesBtn, &RechargeGuideLayer::yes);
}

void RechargeGuideLayer::yes() {
    PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
    dispose();
}
