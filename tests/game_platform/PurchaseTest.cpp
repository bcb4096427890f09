#include "PlatformFixture.h"

#include "app/lang/LangConst.h"

namespace {

class PurchaseTest : public PlatformFixture {
protected:
    void giftActivity(bool open) {
        TempActivityInfo t("4");
        t.status = open ? 1 : 0;
        GlobalVars::instance().activityOpenList["4"] = t;
    }
};

TEST_F(PurchaseTest, AndroidPageByStoreFlagAndTokenPage) {
    PurchaseSDK::showPurchase(false);
    PurchaseSDK::showPurchase(true, true);
    ASSERT_EQ(bridge->calls().size(), 2u);
    EXPECT_EQ(bridge->calls()[0].method, "showPurchase");
    EXPECT_EQ(bridge->calls()[0].args, std::vector<std::string>{"0"});
    EXPECT_EQ(bridge->calls()[1].method, "showThirdPartyPurchase");
    EXPECT_EQ(bridge->calls()[1].args, std::vector<std::string>{"1"});
    EXPECT_EQ(PurchaseSDK::topupOpened(), 0);
}

TEST_F(PurchaseTest, IosOpensListOnlyWithInAppPurchase) {
    start("id", "ios");
    bool token = false;
    purchaseHooks().openTopup = [&](engine::Node*, bool t) { token = t; };
    PurchaseSDK::showPurchase(true, true);
    EXPECT_EQ(PurchaseSDK::topupOpened(), 0);
    bridge->answerNamed("showPurchase", engine::Value{{"canUseIAP", "1"}});
    PurchaseSDK::showPurchase(true, true);
    EXPECT_EQ(PurchaseSDK::topupOpened(), 1);
    EXPECT_TRUE(token);
}

TEST_F(PurchaseTest, DesktopOpensTheTopUpList) {
    start("global", "windows");
    engine::Node* parent = nullptr;
    purchaseHooks().openTopup = [&](engine::Node* p, bool) { parent = p; };
    PurchaseSDK::showPurchase(false);
    EXPECT_EQ(PurchaseSDK::topupOpened(), 1);
    EXPECT_EQ(parent, engine::director().getRunningScene().get());
    EXPECT_FALSE(GlobalVars::instance().purchaseList[0].empty());
    EXPECT_TRUE(bridge->calls().empty());
}

TEST_F(PurchaseTest, RechargeGiftOfferComesFirst) {
    giftActivity(true);
    std::function<void()> onClose;
    purchaseHooks().openRechargeGift = [&](engine::Node*, std::function<void()> f) { onClose = std::move(f); };
    PurchaseSDK::showPurchase(false);
    EXPECT_EQ(PurchaseSDK::rechargeGiftOpened(), 1);
    EXPECT_TRUE(bridge->calls().empty());
    ASSERT_TRUE(onClose);
    onClose();
    ASSERT_EQ(bridge->calls().size(), 1u);
    EXPECT_EQ(bridge->calls()[0].method, "showPurchase");

    // The gift window already open: the page at once, no second window.
    purchaseHooks().isRechargeGiftOpen = [] { return true; };
    PurchaseSDK::showPurchase(false);
    EXPECT_EQ(PurchaseSDK::rechargeGiftOpened(), 1);
    EXPECT_EQ(bridge->calls().size(), 2u);

    giftActivity(false);
    purchaseHooks().isRechargeGiftOpen = {};
    PurchaseSDK::showPurchase(false);
    EXPECT_EQ(PurchaseSDK::rechargeGiftOpened(), 1);
}

TEST_F(PurchaseTest, ResultTexts) {
    start("global", "ios");
    ProductInfo chips;
    chips.type = 1;
    chips.amount = 1000000;
    chips.index = 2;
    const std::string text = PurchaseSDK::purchaseResultText(chips, "success");
    EXPECT_NE(text.find("1M " + Lang::instance().parse(LangConst::GLOBAL_CHIP)), std::string::npos) << text;
    ProductInfo gold;
    gold.type = 2;
    gold.amount = 1000000;
    EXPECT_NE(PurchaseSDK::purchaseResultText(gold, "success").find("1000000 " +
                                                                   Lang::instance().parse(LangConst::GLOBAL_GOLD)),
              std::string::npos);
    EXPECT_EQ(PurchaseSDK::purchaseResultText(gold, "cancel"), Lang::instance().parse(LangConst::GLOBAL_RECHARGE_FAILED));

    PurchaseSDK::doPurchase(chips);
    auto calls = bridge->callsOf("doPurchase");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->fields, (engine::Value{{"type", 1}, {"index", 2}}));
    EXPECT_EQ(calls[0]->namedCallbacks.count("listener"), 1u);
    start("global", "android");
    PurchaseSDK::doPurchase(chips);
    EXPECT_TRUE(bridge->calls().empty());
}

}  // namespace
