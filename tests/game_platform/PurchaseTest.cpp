/*
 * Follows a purchase request from PurchaseSDK::showPurchase to the place it ends up: a phone page
 * asked for through the bridge, the top-up list window, or the recharge gift window put in front
 * of both. The recording bridge shows what reached the phone, and WndManager shows which window is
 * open. The last test covers the result texts and the fields sent by doPurchase.
 */
#include "PlatformFixture.h"

#include "app/lang/LangConst.h"
#include "app/views/shop/RechargeGiftWnd.h"
#include "app/views/shop/TopupWnd.h"

namespace {

class PurchaseTest : public PlatformFixture {
protected:
    // Status 1 opens the activity and 0 closes it. The entry is replaced under the same key, so a
    // test can switch it back and forth.
    void giftActivity(bool open) {
        TempActivityInfo t("4");
        t.status = open ? 1 : 0;
        GlobalVars::instance().activityOpenList["4"] = t;
    }
    // Null while the window is not open, which the tests use as proof that nothing was shown.
    static std::shared_ptr<TopupWnd> topup() {
        return WndManager::instance().get<TopupWnd>(PurchaseSDK::TOPUP_WND_KEY);
    }
    static std::shared_ptr<RechargeGiftWnd> giftWnd() {
        return WndManager::instance().get<RechargeGiftWnd>(PurchaseSDK::RECHARGE_GIFT_WND_KEY);
    }
};

TEST_F(PurchaseTest, AndroidPageByStoreFlagAndTokenPage) {
    // The first flag picks the bridge method and the second the token page, sent as "0" or "1".
    // Left out, the second goes as "0".
    PurchaseSDK::showPurchase(false);
    PurchaseSDK::showPurchase(true, true);
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_EQ(bridge->calls()[0].method, "showPurchase");
    EXPECT_EQ(bridge->calls()[0].args, std::vector<std::string>{"0"});
    EXPECT_EQ(bridge->calls()[1].method, "showThirdPartyPurchase");
    EXPECT_EQ(bridge->calls()[1].args, std::vector<std::string>{"1"});
    EXPECT_EQ(topup(), nullptr);
}

TEST_F(PurchaseTest, IosOpensListOnlyWithInAppPurchase) {
    start("id", "ios");
    PurchaseSDK::showPurchase(true, true);
    EXPECT_EQ(topup(), nullptr);
    // Without this answer the call above opened no list; canUseIAP "1" is what lets the same
    // request through.
    bridge->answerNamed("showPurchase", engine::Value{{"canUseIAP", "1"}});
    PurchaseSDK::showPurchase(true, true);
    ASSERT_NE(topup(), nullptr);
    EXPECT_EQ(topup()->params()["showTokenPage"], true);
}

TEST_F(PurchaseTest, DesktopOpensTheTopUpList) {
    start("global", "windows");
    PurchaseSDK::showPurchase(false);
    ASSERT_NE(topup(), nullptr);
    EXPECT_EQ(topup()->getParent(), engine::director().getRunningScene().get());
    EXPECT_EQ(topup()->params()["showTokenPage"], false);
    EXPECT_FALSE(GlobalVars::instance().purchaseList[0].empty());
    EXPECT_TRUE(bridge->calls().empty());
}

TEST_F(PurchaseTest, RechargeGiftOfferComesFirst) {
    giftActivity(true);
    PurchaseSDK::showPurchase(false);
    // Holding the pointer keeps the window object alive past dispose, and lets the second request
    // be compared with the same instance.
    auto gift = giftWnd();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getParent(), engine::director().getRunningScene().get());
    EXPECT_TRUE(bridge->calls().empty());

    // The gift window already open: the page at once, no second window.
    PurchaseSDK::showPurchase(false);
    EXPECT_EQ(giftWnd(), gift);
    ASSERT_EQ(bridge->calls().size(), 1u);
    EXPECT_EQ(bridge->calls()[0].method, "showPurchase");

    // Closing the offer goes on to the page.
    gift->dispose();
    EXPECT_EQ(giftWnd(), nullptr);
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_EQ(bridge->calls()[1].method, "showPurchase");

    giftActivity(false);
    PurchaseSDK::showPurchase(false);
    EXPECT_EQ(giftWnd(), nullptr);
    EXPECT_EQ(bridge->calls().size(), 3u);
}

TEST_F(PurchaseTest, ResultTexts) {
    start("global", "ios");
    ProductInfo chips;
    chips.type = 1;
    // The same amount is used for both types on purpose: type 1 shortens it to "1M", type 2 writes
    // 1000000 in full.
    chips.amount = 1000000;
    chips.index = 2;
    const std::string text = PurchaseSDK::purchaseResultText(chips, "success");
    EXPECT_NE(text.find("1M " + Lang::instance().parse(LangConst::GLOBAL_CHIP)), std::string::npos) << text;
    ProductInfo gold;
    gold.type = 2;
    gold.amount = 1000000;
    EXPECT_NE(PurchaseSDK::purchaseResultText(gold, "success")
                  .find("1000000 " + Lang::instance().parse(LangConst::GLOBAL_GOLD)),
              std::string::npos);
    EXPECT_EQ(PurchaseSDK::purchaseResultText(gold, "cancel"),
              Lang::instance().parse(LangConst::GLOBAL_RECHARGE_FAILED));

    PurchaseSDK::doPurchase(chips);
    auto calls = bridge->callsOf("doPurchase");
    ASSERT_EQ(calls.size(), 1u);
    // Only type and index are sent; the amount of 1000000 stays behind.
    EXPECT_EQ(calls[0]->fields, (engine::Value{{"type", 1}, {"index", 2}}));
    EXPECT_EQ(calls[0]->namedCallbacks.count("listener"), 1u);
    // The new bridge starts with no calls, so the empty list below shows that doPurchase sends
    // nothing on android. The pointers in calls belong to the bridge before it and must not be
    // read from here on.
    start("global", "android");
    PurchaseSDK::doPurchase(chips);
    EXPECT_TRUE(bridge->calls().empty());
}

}  // namespace
