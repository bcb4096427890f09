/*
 * Builds a modal popup whose caption and message are chosen once, from whether the player could
 * claim bankruptcy relief when it was constructed. onOpen places the layout from the params, then
 * adds a looping face animation and a message label to the window itself. pressButton asks the
 * claim question again, sends the claim or opens purchasing, and closes the popup.
 */
#include "app/views/activities/BankruptcyLayer.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/views/activities/ActivityViews.h"
#include "app/command/ActivityCommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/Animations.h"
#include "app/sdk/PurchaseSDK.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

using engine::Value;

WND_CATALOGUE(BankruptcyLayer, [](engine::Node* parent) { return BankruptcyLayer::create(parent); });

BankruptcyLayer::BankruptcyLayer(Value params)
    : Wnd(std::string(WND_KEY), activityviews::modalParams(BankruptcyLayer::LAYOUT)),
      params_(std::move(params)),
      offersClaim_(GlobalVars::instance().selfInfo->canClaimBankruptcy()) {
    setName("BankruptcyLayer");
}

std::shared_ptr<BankruptcyLayer> BankruptcyLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<BankruptcyLayer>(std::move(params));
    // Only a window still without a parent is added, so a placement already made during makeWnd is
    // kept.
    if (parent && !w->getParent()) parent->addChild(w, 60);
    return w;
}

void BankruptcyLayer::onOpen() {
    addDim();
    yes_ = need<engine::Button>("yesButton");
    close_ = need<engine::Button>("closeButton");
    setKeyText("yesButton", offersClaim_ ? LangConst::GLOBAL_RECEIVE : LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    yes_->setTitleFontName("Tahoma");
    yes_->setTitleFontSize(20);
    yes_->setTitleColor({0, 0, 0});
    if (auto root = layout()) {
        const float scale = static_cast<float>(engine::val::numOr(params_, "scale", 1));
        // Scale and position are set on the layout root alone. The face and the message below are
        // children of the window, so they stay at the screen centre even when x and y move the
        // root.
        root->setScale(scale * getScaleH());
        root->setAnchorPoint({0.5f, 0.5f});
        const auto x = engine::val::num(params_, "x");
        const auto y = engine::val::num(params_, "y");
        // Both coordinates are needed: with x = 300 and no y, x is ignored and the root goes to
        // the screen centre.
        root->setPosition(x && y ? engine::Vec2(static_cast<float>(*x), static_cast<float>(*y)) : screen::centre());
    }
    ArmatureParams face;
    face.armatureType = ArmatureManager::FACE;
    face.subType = "f1";
    face.id = "5";
    face.parent = this;
    face.x = screen::centreX();
    face.y = screen::centreY();
    face.isLoop = true;
    if (auto arm = ArmatureManager::instance().createArmature(face)) arm->getAnimation()->playWithIndex(0);
    auto text = std::make_shared<engine::Label>(
        Lang::instance().parse(offersClaim_ ? LangConst::GM_GET_BANKRUPTCY : LangConst::GM_BANKRUPTCY_DONE_GO_RECHARGE),
        "Tahoma", 24);
    text->setName("bustText");
    text->setDimensions(420, 100);
    text->setHorizontalAlignment(engine::TextHAlign::Center);
    text->setVerticalAlignment(engine::TextVAlign::Center);
    text->setPosition({screen::centreX(), screen::centreY() + 50 + 20});
    addChild(text, 10);
    onClick(yes_, &BankruptcyLayer::pressButton);
    onClick(close_, [this] { dispose(); });
}

void BankruptcyLayer::pressButton() {
    // Keeps the object alive until the method returns, even if dispose() drops the last other
    // reference to it.
    auto keep = shared_from_this();
    // The press follows the state of now, whatever the caption says.
    if (GlobalVars::instance().selfInfo->canClaimBankruptcy()) ActivityCommand::instance().getBankruptcy();
    else PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
    dispose();
}
