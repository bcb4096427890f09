/*
 * Lists the reward tiers of the recharge activity, with progress, claim buttons and a countdown.
 * Opening draws what ActivityInfoModel already holds, then asks for new data; receiveData, also
 * registered as an activity method, rebuilds the whole list from the model. A tap on a reached
 * tier claims it or, once claimed, posts a feed, and the button stays disabled until the next
 * rebuild. The number of claimable tiers goes to the tab, the model and the lobby button. The
 * countdown timer must be cancelled on both ways out, dispose and onCleanup.
 */
#include "app/views/shop/RechargeGiftWnd.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/const/ActivityConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/MainScene.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/table/rows/RechargegiftData.h"
#include "app/utils/StringTools.h"
#include "app/views/shop/ShopItems.h"
#include "app/views/activities/EventWndKit.h"
#include "common/TabButtonBar.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

WND_CATALOGUE(RechargeGiftWnd, [](engine::Node* parent) { return RechargeGiftWnd::create(parent); });
// The payload is ignored: receiveData reads ActivityInfoModel, so the model has to be up to date
// before this is called.
ACTIVITY_WND_METHOD(RechargeGiftWnd, "RechargeGiftWnd", receiveData,
                    [](RechargeGiftWnd& w, const engine::Value&) { w.receiveData(); });

namespace {

constexpr const char* kTabLayout = "Views/TabButtonBar.ExportJson";

// The reward's chip picture by its amount.
int chipPicture(long long chips) {
    switch (chips) {
        case 5000: return 1;
        case 50000:
        case 100000:
        case 200000: return 2;
        case 300000:
        case 500000: return 3;
        case 1000000: return 4;
        case 1500000:
        case 2000000: return 5;
        default: return 0;
    }
}

// Pads to two digits, so 7 becomes "07". Callers pass hours below 24 and minutes or seconds below
// 60, which fit the buffer easily; snprintf would cut anything longer.
std::string two(int64_t n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}

// A goal that counts: not empty and above 0.
long long goal(const TblField& f) { return f.empty() ? 0 : f.intOr(0); }

}  // namespace

RechargeGiftWnd::RechargeGiftWnd(Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, false, LAYOUT, nullptr}),
      params_(std::move(params)),
      closeCallBack_(std::move(closeCallBack)) {
    setName("RechargeGiftWnd");
    if (!params_.is_object()) params_ = Value::object();
}

std::shared_ptr<RechargeGiftWnd> RechargeGiftWnd::create(engine::Node* parent, Value params,
                                                         std::function<void()> closeCallBack) {
    auto w = makeWnd<RechargeGiftWnd>(std::move(params), std::move(closeCallBack));
    // Over the table's layers and over the event window that asked for it.
    w->attachTo(parent, eventwnd::kPageZ);
    return w;
}

// Below a day it shows hours, minutes and seconds: 3661 gives "01:01:01". From 86400 on it shows
// days, hours and minutes: 90061 gives 1, the day word and "01:01", with the last second dropped.
// Zero or less gives "--".
std::string RechargeGiftWnd::timeText(int64_t s) {
    if (s <= 0) return "--";
    if (s < 86400) return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
    const int64_t rest = s % 86400;
    return std::to_string(s / 86400) + Lang::instance().parse(LangConst::GLOBAL_DAY) + two(rest / 3600) + ":" +
           two(rest / 60 % 60);
}

void RechargeGiftWnd::onOpen() {
    addDim(100);
    const engine::Size win = engine::director().getWinSize();
    auto panel = need<engine::Widget>("rechargeGiftPanel");
    if (auto root = layout()) {
        root->setContentSize(win);
        // The window factor can shrink the panel but not enlarge it: at 960 x 540 it is 0.75, at
        // 1920 x 1080 it stays 1. The caller's scale is multiplied on top.
        const float s = static_cast<float>(engine::val::numOr(params_, "scale", 1)) *
                        std::min(1.0f, std::min(win.width / 1280.0f, win.height / 720.0f));
        auto x = engine::val::num(params_, "x"), y = engine::val::num(params_, "y");
        panel->setScale(s);
        // Both coordinates have to be given, otherwise the panel is centred. The test is for
        // presence, so a coordinate of 0 counts.
        panel->setPosition(x && y ? engine::Vec2{static_cast<float>(*x), static_cast<float>(*y)}
                                  : engine::Vec2{win.width / 2, win.height / 2});
    }
    // The window takes every touch; one that begins outside the panel closes it.
    setContentSize(win);
    auto outside = engine::TouchListener::create();
    outside->setSwallowTouches(true);
    std::weak_ptr<engine::Node> weakPanel = panel;
    // Shared by the two touch callbacks: closing depends on where the touch began, so a drag from
    // the panel to the outside leaves the window open.
    auto beganOutside = std::make_shared<bool>(false);
    outside->onBegan = [weakPanel, beganOutside](const engine::Touch& t) {
        auto p = weakPanel.lock();
        if (!p) return true;
        // In the panel's own space its scale and position are already accounted for, so the plain
        // content size is the right limit.
        const engine::Vec2 local = p->convertToNodeSpace(t.getLocation());
        const engine::Size sz = p->getContentSize();
        *beganOutside = !(local.x >= 0 && local.y >= 0 && local.x <= sz.width && local.y <= sz.height);
        return true;
    };
    std::weak_ptr<engine::Node> weak = weak_from_this();
    outside->onEnded = [weak, beganOutside](const engine::Touch&) {
        if (!*beganOutside) return;
        if (auto w = std::static_pointer_cast<RechargeGiftWnd>(weak.lock())) w->dispose();
    };
    addTouchListener(outside);
    addBackKeyEvent(shared_from_this(), [this] { dispose(); });

    auto tabs = need<engine::Widget>("actTabBar");
    // Without the skin tabBar_ stays null, which is why later uses test it.
    if (auto skin = engine::LayoutLoader::instance().load(kTabLayout)) {
        tabs->addChild(skin);
        tabBar_ = TabButtonBar::create(skin);
        tabBar_->setLabels({TabLabel{Lang::instance().parse(LangConst::ACTIVITY_RECHARGE_GIFT), 18}});
        tabBar_->setSelectedIndex(1);
    }
    auto close = need<engine::Button>("closeButton");
    onClick(close, [this] { dispose(); });
    setKeyText("rechargeGiftTitle", LangConst::RECHARGEGIFT_TITLE);
    auto recharge = need<engine::Button>("rechargeButton");
    setKeyText("rechargeButton", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    recharge->setTitleFontName("Tahoma");
    recharge->setTitleFontSize(24);
    recharge->setTitleColor({0, 0, 0});
    onClick(recharge, &RechargeGiftWnd::topUp);
    list_ = need<engine::ListView>("rechargeGiftListView");

    auto& g = GlobalVars::instance();
    const TempActivityInfo* act = g.getTempActivityInfoByKey(ActivityConst::ACTIVITY_RECHARGE_GIFT);
    // An activity that isn't known counts as having no time left, which shows "--" and starts no
    // timer.
    remaining_ = act ? act->endTime - g.serverInfoModel.getServerTime() : 0;
    timeText_ = timeText(remaining_);
    // The timer runs just for the last day, when seconds are shown. With a day or more left, the
    // text stays as worked out at opening.
    if (remaining_ > 0 && remaining_ < 86400) {
        timer_ = engine::scheduler().scheduleRepeat(1, [weak] {
            if (auto w = std::static_pointer_cast<RechargeGiftWnd>(weak.lock())) w->tick();
        });
    }
    if (tabBar_) tabBar_->setButtonPt(1, 0);
    // Needs list_ and timeText_ set above, since it fills the one and copies the other into the
    // rows. Drawing before the request shows the stored state at once instead of an empty list.
    receiveData();
    ActivityCommand::instance().getRechargegiftData();
}

// With 1 second left, this tick lowers it to 0 and writes "00:00:00" in place of the "--" that
// timeText would give. The next tick would go below 0, so it cancels the timer and leaves the
// zeros standing.
void RechargeGiftWnd::tick() {
    if (remaining_ - 1 < 0) {
        engine::scheduler().cancel(timer_);
        timer_ = 0;
        return;
    }
    --remaining_;
    timeText_ = remaining_ > 0 ? timeText(remaining_) : "00:00:00";
    // Labels are held weakly, because a rebuild may have dropped the row.
    for (auto& [k, label] : timeLabels_)
        if (auto t = label.lock()) t->setString(timeText_);
}

// Starts from nothing each time: the maps point into rows that are being removed, and claimable_
// would otherwise add up over several replies.
void RechargeGiftWnd::receiveData() {
    auto& info = ActivityInfoModel::instance().rechargeGiftInfo;
    list_->removeAllItems();
    timeLabels_.clear();
    tierBtns_.clear();
    claimable_ = 0;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    auto& tbl = TblManager::instance();
    // Tiers count from 1, and k is also the table key. Two row layouts alternate: tier 1 uses
    // RechargeGiftItem_1, tier 2 RechargeGiftItem_0.
    for (int k = 1; k <= info.giftNum; ++k) {
        auto row = engine::LayoutLoader::instance().load("RechargeGiftWnd/RechargeGiftItem_" + std::to_string(k % 2) +
                                                         ".ExportJson");
        if (!row) continue;
        row->setName("tier_" + std::to_string(k));
        // Slots and connectors start hidden; the rewards further down show those they fill.
        for (int i = 1; i <= 4; ++i) {
            if (auto n = row->findByName("item_" + std::to_string(i))) n->setVisible(false);
            if (auto n = row->findByName("connect_" + std::to_string(i))) n->setVisible(false);
        }
        auto hint = row->findAs<engine::Text>("hint");
        auto btn = row->findAs<engine::Button>("btn");
        auto timeLabel = row->findAs<engine::Text>("timeLabel");
        auto bg = row->findAs<engine::Widget>("bg");
        list_->pushBackCustomItem(row);
        auto tier = tbl.getRow<RechargegiftData>(std::to_string(k));
        if (!tier || !btn || !bg) {
            // No row for this tier: its background only.
            if (hint) hint->setVisible(false);
            if (btn) btn->setVisible(false);
            if (timeLabel) timeLabel->setVisible(false);
            continue;
        }
        btn->setName("btn_" + std::to_string(k));
        tierBtns_[k] = btn;
        // A chip goal takes precedence: the gold goal counts when the chip goal is 0 or missing.
        // The hint and the progress below follow the same order.
        const long long chipGoal = goal(tier->_limit1), goldGoal = goal(tier->_limit2);
        const Lang& lang = Lang::instance();
        if (hint) {
            if (tier->_limit1.str() == "0" && tier->_limit2.empty())
                hint->setString(lang.parse(LangConst::RECHARGEGIFT_RECHARGE_ANY));
            else if (chipGoal > 0)
                hint->setString(
                    lang.parse(LangConst::RECHARGEGIFT_RECHARGE_GIFT_TITLE,
                               {StringTools::partNum(chipGoal) + " " + lang.parse(LangConst::GLOBAL_CHIP), "", ""}));
            else if (goldGoal > 0)
                hint->setString(lang.parse(LangConst::RECHARGEGIFT_RECHARGE_GIFT_TITLE,
                                           {tier->_limit2.str() + " " + lang.parse(LangConst::GLOBAL_GOLD), "", ""}));
        }
        std::string progress;
        // 50000 chips towards a goal of 200000 give 0.25, a bar at 25 percent; the casts prevent
        // an integer division that would give 0. A tier without a goal is reached by any chips or
        // token above 0, and shows "0/1" until then.
        double ratio = 0;
        if (chipGoal > 0) {
            progress = StringTools::partNum(info.chips) + "/" + StringTools::partNum(chipGoal);
            ratio = static_cast<double>(info.chips) / static_cast<double>(chipGoal);
        } else if (goldGoal > 0) {
            progress = std::to_string(info.token) + "/" + std::to_string(goldGoal);
            ratio = static_cast<double>(info.token) / static_cast<double>(goldGoal);
        } else if (info.chips > 0 || info.token > 0) {
            ratio = 1;
        } else {
            progress = "0/1";
        }
        // The flags count from 0 and the tiers from 1. If the list is too short for this tier, it
        // counts as not claimed, and the size test keeps the index in range.
        const bool claimed = static_cast<size_t>(k) <= info.info.size() && info.info[static_cast<size_t>(k - 1)] == 1;
        btn->setTitleFontName("Tahoma");
        btn->setTitleFontSize(18);
        btn->setTitleColor({0, 0, 0});
        btn->setScale(0.8f);
        btn->setPressAndReleaseScale(0.9f, 0.8f);
        // A reached tier offers the reward first and the feed once it is claimed. Unclaimed ones
        // alone are counted, and an anonymous player can't use the feed button.
        if (ratio >= 1) {
            btn->setTitleText(lang.parse(claimed ? LangConst::GLOBAL_FEED : LangConst::GLOBAL_RECEIVE));
            if (!claimed) {
                ++claimable_;
                btn->setEnabled(true);
            } else {
                btn->setEnabled(!GlobalVars::instance().serverInfoModel.isAnonymous);
            }
            btn->addClickEventListener([weak, k](engine::Widget*) {
                if (auto w = std::static_pointer_cast<RechargeGiftWnd>(weak.lock())) w->tapTier(k);
            });
        } else {
            // Below the goal a progress bar takes the button's place. The rising z values put the
            // fill over its background and the text over both.
            btn->setVisible(false);
            auto barBg = std::make_shared<engine::Sprite>("RechargeGiftWnd/rgw_progress_bg.png");
            barBg->setName("progressBg");
            barBg->setPosition(btn->getPosition());
            bg->addChild(barBg, 3);
            auto bar = std::make_shared<engine::LoadingBar>("RechargeGiftWnd/rgw_progress_cover.png",
                                                            static_cast<float>(std::min(ratio, 1.0) * 100));
            bar->setName("progress");
            bar->setPosition(btn->getPosition());
            bg->addChild(bar, 4);
            auto label = std::make_shared<engine::Text>(progress, "Tahoma", 12);
            label->setName("progressLabel");
            label->setPosition(btn->getPosition());
            bg->addChild(label, 5);
        }
        if (timeLabel) {
            timeLabel->setString(timeText_);
            // Registered so that tick can renew the text. Tiers without a table row were left
            // above and get no countdown.
            timeLabels_[k] = timeLabel;
        }
        // Rewards: the chips, then up to three items.
        if (auto first = row->findAs<engine::ImageView>("item_1")) {
            first->setVisible(true);
            first->loadTexture("RechargeGiftWnd/rgw_chip_" + std::to_string(chipPicture(tier->_chips.intOr(0))) +
                               ".png");
            auto cap = std::make_shared<engine::Text>(
                StringTools::partNum(tier->_chips.intOr(0)) + " " + lang.parse(LangConst::GLOBAL_CHIP), "Tahoma", 12);
            cap->setName("chipCaption");
            cap->setTextColor({243, 216, 138});
            cap->setPosition({first->getContentSize().width / 2, -8});
            first->addChild(cap);
        }
        const auto entries = shop::parseEntries(tier->_item.str());
        // Item j goes to slot j + 2, because slot 1 holds the chips, and connector j + 1 stands
        // before it: the first item uses connect_1 and item_2, the third connect_3 and item_4.
        // Further entries are not shown.
        for (size_t j = 0; j < entries.size() && j < 3; ++j) {
            const std::string n = std::to_string(j + 1);
            if (auto c = row->findByName("connect_" + n)) c->setVisible(true);
            auto slot = row->findAs<engine::ImageView>("item_" + std::to_string(j + 2));
            if (!slot) continue;
            slot->setVisible(true);
            auto item = tbl.getRow<ItemData>(std::to_string(entries[j].id));
            // An item missing from the table is drawn as a prop.
            const bool prop = !item || item->_Type == "1";
            slot->loadTexture("sprite80.png");
            shop::addPicture(*slot, entries[j].id, prop ? "prop" : "gift",
                             {slot->getContentSize().width / 2, slot->getContentSize().height / 2}, 60);
        }
    }
    list_->refreshView();
    if (tabBar_) tabBar_->setButtonPt(1, claimable_);
    // The count is stored in the shared model before the lobby button is updated. The lobby step
    // is skipped when there is no current main scene.
    info.rewardNum = claimable_;
    if (auto lobby = MainScene::current()) lobby->updateRechargeGiftBtn();
}

// The claimed state is read from the model at the tap, not taken from the time the row was drawn.
void RechargeGiftWnd::tapTier(int k) {
    auto& info = ActivityInfoModel::instance().rechargeGiftInfo;
    const bool claimed = static_cast<size_t>(k) <= info.info.size() && info.info[static_cast<size_t>(k - 1)] == 1;
    if (!claimed) ActivityCommand::instance().getRechargegiftReward(engine::Value{{"type", k}});
    else FacebookFeedManager::instance().call(&FacebookFeedManager::instance().RECHARGE_GIFT);
    // Stops a second tap from sending the same claim again. The button is not enabled here later:
    // the next receiveData replaces the row.
    if (auto it = tierBtns_.find(k); it != tierBtns_.end()) it->second->setEnabled(false);
}

void RechargeGiftWnd::topUp() {
    PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
    // After going to the purchase, closing this window no longer runs the callback. The window
    // itself stays open.
    closeCallBack_ = nullptr;
}

// Removed with its scene: the countdown stops too.
void RechargeGiftWnd::onCleanup() {
    if (timer_) engine::scheduler().cancel(timer_);
    timer_ = 0;
    Wnd::onCleanup();
}

void RechargeGiftWnd::dispose() {
    // Setting timer_ to 0 marks the timer as cancelled, so a later onCleanup doesn't cancel it a
    // second time.
    if (timer_) engine::scheduler().cancel(timer_);
    timer_ = 0;
    // Taken out of the member before closing, so that a repeated dispose can't run the callback
    // twice; topUp may have emptied it already.
    auto cb = std::move(closeCallBack_);
    closeCallBack_ = nullptr;
    Wnd::dispose();
    if (cb) cb();
}
