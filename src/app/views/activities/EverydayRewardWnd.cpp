/*
 * Shows a modal daily reward window whose claim button is enabled when the stored claim status is
 * 0. Pressing it sends the claim and closes the window at once, without waiting for a reply.
 */
#include "app/views/activities/EverydayRewardWnd.h"

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/LangConst.h"
#include "app/views/activities/ActivityViews.h"
#include "engine/ui/Widgets.h"

WND_CATALOGUE(EverydayRewardWnd, [](engine::Node* parent) { return EverydayRewardWnd::create(parent); });

namespace {

bool canClaim() {
    const auto& s = GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus;
    // A status that is not set gives false too, so the button needs a stored 0 and not merely the
    // absence of a claim.
    return s && *s == 0;
}
}  // namespace

EverydayRewardWnd::EverydayRewardWnd() : Wnd({}, activityviews::modalParams(EverydayRewardWnd::LAYOUT)) {
    setName("EverydayRewardWnd");
}

std::shared_ptr<EverydayRewardWnd> EverydayRewardWnd::create(engine::Node* parent) {
    auto w = makeWnd<EverydayRewardWnd>();
    if (parent && !w->getParent()) parent->addChild(w, Z_ORDER);
    return w;
}

void EverydayRewardWnd::onOpen() {
    addDim(128);
    get_ = need<engine::Button>("funcbtn");
    close_ = need<engine::Button>("closebtn");
    need<engine::Text>("title");
    setKeyText("title", LangConst::ACTIVITY_DAILY_REWARD);
    setKeyText("funcbtn", LangConst::ACTIVITY_GET_REWARD);
    // Decided once: the window does not follow later status replies.
    get_->setEnabled(canClaim());
    onClick(get_, &EverydayRewardWnd::claim);
    onClick(close_, [this] { dispose(); });
    if (auto root = layout()) {
        // No size is passed, so the layout counts as 1280 x 720; a window of 640 x 720 would show
        // it at scale 0.5.
        activityviews::fitCentre(*root);
        playOpen(*root);
    }
}

void EverydayRewardWnd::claim() {
    ActivityCommand::instance().getDailyReward(engine::Value{{"key", "0"}});
    dispose();
}
