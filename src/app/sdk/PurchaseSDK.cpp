/*
 * Leads a wish to buy to the right page and runs the iOS purchase of a single product.
 * showPurchase may put the recharge-gift window in front and gives it the page step as a callback;
 * otherwise it goes straight to openPage, which chooses by platform. doPurchase is a separate step
 * that sends one product to the phone and reports the result through a callback.
 */
#include "app/sdk/PurchaseSDK.h"

#include "app/app/WndManager.h"
#include "app/const/ActivityConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/sdk/NativeCall.h"
#include "app/utils/StringTools.h"
#include "app/views/shop/RechargeGiftWnd.h"
#include "app/views/shop/TopupWnd.h"
#include "common/DownTip.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

using engine::Value;

namespace {
// The raw pointer does not own the scene; it is meant for immediate use as a parent.
engine::Node* runningScene() { return engine::director().getRunningScene().get(); }

void openTopupList(bool tokenPage) {
    // The purchase list is set before the window is built.
    GlobalVars::instance().setPurchaseList();
    if (auto w = TopupWnd::create(runningScene(), {{"showTokenPage", tokenPage}}))
        w->setLocalZOrder(PurchaseSDK::PAGE_Z);
}

bool rechargeGiftOpen() { return WndManager::instance().hasWnd(PurchaseSDK::RECHARGE_GIFT_WND_KEY); }
}  // namespace

void PurchaseSDK::openPage(bool canUseThirdPartyPurchase, bool tokenPage) {
    const std::string page = tokenPage ? "1" : "0";
    if (sdk::isAndroid()) {
        sdk::android(canUseThirdPartyPurchase ? "showThirdPartyPurchase" : "showPurchase", {page});
    } else if (sdk::isIos()) {
        auto answer = sdk::ios("showPurchase");
        // Any answer but "1", a missing one included, ends in the network error tip. The
        // third-party flag plays no part here; it only selects the Android method.
        if (sdk::iosText(answer, "canUseIAP") == "1") openTopupList(tokenPage);
        else DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_NETWORK_CONNECT_ERROR), 3);
    } else {
        openTopupList(tokenPage);
    }
}

void PurchaseSDK::showPurchase(bool canUseThirdPartyPurchase, bool tokenPage) {
    const bool giftRunning = GlobalVars::instance().isActivityOpen(ActivityConst::ACTIVITY_RECHARGE_GIFT);
    // If the gift window is already up, the request goes on to the page instead of opening a
    // second one.
    if (giftRunning && !rechargeGiftOpen()) {
        // Both flags are captured by value because the window can run the callback after this
        // method has returned.
        auto page = [canUseThirdPartyPurchase, tokenPage] { openPage(canUseThirdPartyPurchase, tokenPage); };
        if (auto w = RechargeGiftWnd::create(runningScene(), Value::object(), std::move(page)))
            w->setLocalZOrder(PAGE_Z);
        return;
    }
    openPage(canUseThirdPartyPurchase, tokenPage);
}

std::string PurchaseSDK::purchaseResultText(const ProductInfo& product, const std::string& result) {
    const Lang& lang = Lang::instance();
    // Only the exact text "success" counts as a purchase made.
    if (result != "success") return lang.parse(LangConst::GLOBAL_RECHARGE_FAILED);
    // Type 1 is worded as chips with the amount formatted by partNum; other types are worded as
    // gold with plain digits.
    std::string content = product.type == 1
                              ? StringTools::partNum(product.amount) + " " + lang.parse(LangConst::GLOBAL_CHIP)
                              : std::to_string(product.amount) + " " + lang.parse(LangConst::GLOBAL_GOLD);
    return lang.parse(LangConst::GLOBAL_RECHARGE_SUCCESS, {content});
}

void PurchaseSDK::doPurchase(const ProductInfo& product, std::function<void(const std::string& result)> callback) {
    if (!sdk::isIos()) return;
    if (!callback) {
        // The product is copied into the callback, since the result may arrive when the caller's
        // reference is gone.
        callback = [product](const std::string& result) {
            const Lang& lang = Lang::instance();
            SystemAlert(lang.parse(LangConst::GLOBAL_RECHARGE_RIGHT_NOW), purchaseResultText(product, result),
                        lang.parse(LangConst::GLOBAL_CONFIRM), "");
        };
    }
    // A product without an index is sent with index 0.
    sdk::ios("doPurchase", Value{{"type", product.type}, {"index", product.index.value_or(0)}},
             {{"listener", callback}});
}
