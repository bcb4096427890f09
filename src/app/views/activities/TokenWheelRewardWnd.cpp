/*
 * Shows one of three popups for the token wheel, picked by the sign of chips_: a win, too few
 * tokens, or a free spin that is not ready. onOpen() sets the texts and visible parts by that
 * sign, and press() reads it again to choose the button's action, so a change to one state has to
 * be made in both. While the free spin is awaited, the wheel window feeds the running countdown in
 * through updateLabel().
 */
#include "app/views/activities/TokenWheelRewardWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/TokenWheelWnd.h"
#include "app/views/activities/WheelKit.h"

WND_CATALOGUE(TokenWheelRewardWnd,
              [](engine::Node* parent) { return TokenWheelRewardWnd::create(parent, 1234567, getScaleH()); });

namespace {
WndParams popupParams() {
    WndParams p;
    p.layout = TokenWheelRewardWnd::LAYOUT;
    p.modal = true;
    return p;
}
bool isGuest() { return GlobalVars::instance().serverInfoModel.isAnonymous; }
}  // namespace

TokenWheelRewardWnd::TokenWheelRewardWnd(int64_t chips, float scale)
    : Wnd(WND_KEY, popupParams()), chips_(chips), scale_(scale > 0 ? scale : 1) {
    setName("TokenWheelRewardWnd");
}

std::shared_ptr<TokenWheelRewardWnd> TokenWheelRewardWnd::create(engine::Node* parent, int64_t chips, float scale) {
    auto w = makeWnd<TokenWheelRewardWnd>(chips, scale);
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kPopupZ);
    return w;
}

void TokenWheelRewardWnd::onOpen() {
    addDim();
    bg_ = need("bg");
    if (auto root = layout()) {
        root->setScale(scale_);
        wheelkit::centreOnScreen(*bg_);
    }
    button_ = need<engine::Button>("button");
    close_ = need<engine::Button>("closeButton");
    need("title")->setVisible(false);
    auto reward = need<engine::Text>("reward");
    auto chip = need("chipIcon");
    need<engine::Text>("label");
    // The confirm text stays just for a guest's win, where press() shares nothing and closes; the
    // other cases overwrite it below.
    setKeyText("button", LangConst::GLOBAL_CONFIRM);
    if (chips_ > 0) {
        setKeyText("label", LangConst::ACTIVITY_TOKEN_WHEEL_SHARE_TXT);
        reward->setString(StringTools::partNum(chips_));
        if (!isGuest()) setKeyText("button", LangConst::GLOBAL_FEED);
    } else if (chips_ < 0) {
        setKeyText("label", LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {Lang::instance().parse(LangConst::GLOBAL_GOLD)});
        reward->setVisible(false);
        chip->setVisible(false);
        setKeyText("button", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    } else {
        reward->setVisible(false);
        chip->setVisible(false);
        setKeyText("button", LangConst::ACTIVITY_TOKEN_WHEEL_NOFREE);
        // Filled at once from the stored time, so the label does not wait for the wheel's next
        // tick.
        updateLabel(wheelkit::countdownText(TokenWheelWnd::tokenWheelInfo().freeTimeLeft));
    }
    onClick(button_, &TokenWheelRewardWnd::press);
    onClick(close_, [this] { dispose(); });
    addMoveTouchEvent(shared_from_this(), bg_);
    playOpen(*bg_);
}

void TokenWheelRewardWnd::updateLabel(const std::string& text) {
    // The wheel passes its countdown to whichever popup is open, so a win or a shortage has to
    // keep its own text here.
    if (chips_ != 0) return;
    setKeyText("label", LangConst::ACTIVITY_TOKEN_WHEEL_NOFREE_TXT, {text});
}

void TokenWheelRewardWnd::press() {
    // Holds the window until the end of the call, since dispose() may release its other owners.
    auto keep = shared_from_this();
    if (chips_ > 0) {
        if (!isGuest()) {
            auto& feeds = FacebookFeedManager::instance();
            FeedCallData data;
            data.arr = {StringTools::partNum(chips_)};
            feeds.call(&feeds.TOKEN_WHEEL, std::move(data));
        }
    } else if (chips_ < 0) {
        PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase(), true);
    } else if (auto wheel = WndManager::instance().get<TokenWheelWnd>(TokenWheelWnd::WND_KEY)) {
        // With the free level chosen the wheel's list is {1, 2, 3}, so its first entry is the
        // 1-token level.
        wheel->wantToUseToken();
    }
    dispose();
}
