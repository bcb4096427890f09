#pragma once
// Every top-up button opens buying through showPurchase: the recharge-gift offer
// first while that activity runs, then the phone's store page, the in-app
// purchase list on iOS, or the game's own top-up list where there is no store.
#include <functional>
#include <string>

#include "app/info/LobbyInfo.h"

namespace engine {
class Node;
}

class PurchaseSDK {
public:
    static constexpr const char* RECHARGE_GIFT_WND_KEY = "RechargeGiftWnd";
    static constexpr const char* TOPUP_WND_KEY = "TopupWnd";
    // Where the buying pages stand on their scene: over the game and event
    // windows that open them and those windows' own pages, under the alerts.
    static constexpr int PAGE_Z = 700;

    static void showPurchase(bool canUseThirdPartyPurchase, bool tokenPage = false);
    // iOS in-app purchase of one pack; nothing elsewhere. Without a callback the
    // result is shown in the phone's dialog.
    static void doPurchase(const ProductInfo& product, std::function<void(const std::string& result)> callback = {});

    // The page step alone.
    static void openPage(bool canUseThirdPartyPurchase, bool tokenPage);
    // The default result dialog's text.
    static std::string purchaseResultText(const ProductInfo& product, const std::string& result);
};
