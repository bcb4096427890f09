/*
 * Runs the lobby's side panel of reward entries, each of which works from its button and from its
 * caption. Opening wires both, scales the panel to the screen, creates the two badges hidden and
 * then sets them from the player's reward state. Whether the seven-day entry is offered is kept in
 * one flag that the badge, the layout and the opening of its window all consult. Closing goes
 * through a fade, and the base class's disposal runs once that has finished.
 */
#include "app/views/activities/ActivityScene.h"

#include <string>

#include "app/app/WndCatalogue.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/views/activities/ActivityViews.h"
#include "app/views/activities/EverydayRewardWnd.h"
#include "app/views/activities/LivenessWnd.h"
#include "app/views/activities/SevendayRewardWnd.h"
#include "app/views/activities/SigninWnd.h"
#include "engine/core/Action.h"
#include "engine/ui/Widgets.h"

WND_CATALOGUE(ActivityScene, [](engine::Node* parent) { return ActivityScene::create(parent); });

namespace {
WndParams panelParams() {
    WndParams p;
    p.layout = ActivityScene::LAYOUT;
    p.zOrder = 40;
    return p;
}
}  // namespace

// `scene_` is a plain pointer that owns nothing, so the scene has to outlive the panel's use of
// it: the reward windows are created on it.
ActivityScene::ActivityScene(engine::Node* parentScene) : Wnd(WND_KEY, panelParams()), scene_(parentScene) {
    setName("ActivityScene");
}

std::shared_ptr<ActivityScene> ActivityScene::create(engine::Node* parentScene) {
    auto w = std::make_shared<ActivityScene>(parentScene);
    w->open();
    // Added here only if opening has not already given the panel a parent. The 40 repeats the
    // order set in `panelParams`, so change both together.
    if (parentScene && !w->getParent()) parentScene->addChild(w, 40);
    return w;
}

void ActivityScene::onOpen() {
    auto root = layout();
    bg_ = need<engine::ImageView>("activitybg");
    close_ = need<engine::Button>("closebtn");
    daily_ = need<engine::Button>("dailyreward");
    signin_ = need<engine::Button>("dailysignin");
    liveness_ = need<engine::Button>("huoyuedu");
    seven_ = need<engine::Button>("novice7day");
    // This array and the one below run in parallel: entry i belongs to the label numbered i + 1.
    // Label1 therefore closes the panel and Label5 opens the seven-day reward, and a reordering
    // has to be made in both.
    const std::string_view keys[] = {LangConst::RANK_GAMECENTER, LangConst::RANK_DAILYGIFT, LangConst::RANK_DAILYSIGNIN,
                                     LangConst::RANK_LIVENESS, LangConst::RANK_SEVENDAY};
    // Captions act at once, on the touch's start.
    const std::function<void()> captionActs[] = {[this] { dispose(); }, [this] { openDaily(); },
                                                 [this] { openSignin(); }, [this] { openLiveness(); },
                                                 [this] { openSevenDay(); }};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Label" + std::to_string(i + 1);
        auto label = need<engine::Text>(name);
        setKeyText(name, keys[i]);
        label->setTouchEnabled(true);
        // Copied because the array is local to this method, while the listener runs long after it
        // has returned.
        auto act = captionActs[i];
        label->addTouchEventListener([act](engine::Widget*, engine::Widget::TouchEventType t) {
            if (t == engine::Widget::TouchEventType::Began) act();
        });
    }
    for (const char* n : {"l1", "l2", "l3", "l4"}) need<engine::ImageView>(n);
    if (root) {
        // Drawn for the full screen height; flush with the left edge.
        const float s = screen::height() / root->getContentSize().height;
        root->setScale(s);
        root->setAnchorPoint({0.5f, 0.5f});
        // The anchor is the middle, so the offset is half the panel's width: 304 fits a panel 608
        // wide. At a scale of 1.5 it becomes 456, which keeps the left edge on the screen's edge.
        root->setPosition({screen::left() + 304 * s, screen::centreY()});
    }
    // Both badges sit 12 in from the button's top right corner. They must exist before
    // `updateRewardTips` and `setSevenDayEnable` run, as both use them unchecked.
    dailyBadge_ = activityviews::mark(*daily_, BADGE, daily_->getContentSize().width - 12,
                                      daily_->getContentSize().height - 12, "dailyBadge");
    sevenBadge_ = activityviews::mark(*seven_, BADGE, seven_->getContentSize().width - 12,
                                      seven_->getContentSize().height - 12, "sevenBadge");
    dailyBadge_->setVisible(false);
    sevenBadge_->setVisible(false);
    onClick(close_, [this] { dispose(); });
    onClick(daily_, &ActivityScene::openDaily);
    onClick(signin_, &ActivityScene::openSignin);
    onClick(liveness_, &ActivityScene::openLiveness);
    onClick(seven_, &ActivityScene::openSevenDay);
    updateRewardTips();
    setSevenDayEnable(GlobalVars::instance().selfInfo->isNewPlayer());
}

void ActivityScene::updateRewardTips() {
    const auto& status = GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus;
    // An absent status shows no badge. Only a present value of 0 does.
    dailyBadge_->setVisible(status && *status == 0);
    const auto& info = LobbyInfoModel::instance().lobbyInfo._newbieLoginInfo;
    // The field has to be present and exactly true to count as done. Without it the badge shows as
    // long as the entry is offered.
    const bool done = engine::val::field(info, "done") && info["done"] == engine::Value(true);
    sevenBadge_->setVisible(sevenDay_ && !done);
}

// When the entry is off, its button, caption and badge are hidden and the remaining entries are
// spread over the free space. Names not found in the layout are skipped.
void ActivityScene::setSevenDayEnable(bool enable) {
    sevenDay_ = enable;
    auto find = [this](const char* n) { return layout() ? layout()->findByName(n) : nullptr; };
    if (enable) {
        if (auto l4 = find("l4")) l4->setVisible(false);
        updateRewardTips();
        return;
    }
    sevenBadge_->setVisible(false);
    seven_->setVisible(false);
    if (auto l5 = find("Label5")) l5->setVisible(false);
    // Changes the height alone and keeps x. A button and its caption get the same y, and `l2` at
    // 272 lies midway between the entries at 388 and 156.
    auto moveY = [&](const char* n, float y) {
        if (auto node = find(n)) node->setPosition({node->getPosition().x, y});
    };
    moveY("dailysignin", 388);
    moveY("Label3", 388);
    moveY("huoyuedu", 156);
    moveY("Label4", 156);
    moveY("l1", 505);
    moveY("l2", 272);
    for (const char* n : {"l3", "l4"})
        if (auto node = find(n)) node->setVisible(false);
}

void ActivityScene::openDaily() { EverydayRewardWnd::create(scene_); }
void ActivityScene::openSignin() { SigninWnd::create(scene_); }
void ActivityScene::openLiveness() { LivenessWnd::create(scene_); }

void ActivityScene::openSevenDay() {
    // While the entry is not offered, a press opens nothing and just makes sure the badge is
    // hidden.
    if (!sevenDay_) {
        sevenBadge_->setVisible(false);
        return;
    }
    SevendayRewardWnd::create(scene_);
}

void ActivityScene::dispose() {
    if (closing_) return;
    // Set before the fade starts, so a second press on the close button does not start another
    // one.
    closing_ = true;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    bg_->runAction(engine::seq(engine::fadeOut(FADE_SECONDS), engine::callFunc([weak] {
                                   // The panel may be gone before the fade ends, hence the weak
                                   // pointer. The call names `Wnd` explicitly, because the
                                   // override would return at once with `closing_` already set.
                                   if (auto self = std::static_pointer_cast<ActivityScene>(weak.lock()))
                                       self->Wnd::dispose();
                               })));
    // A background without a parent is not relied on to play its fade, so the panel goes at once.
    if (!bg_->getParent()) Wnd::dispose();
}
