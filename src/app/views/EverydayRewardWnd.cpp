/*
 * Shows the daily reward with one button that claims it and one that closes the window. The claim
 * status is read once, while the window opens, and only decides whether the claim button is
 * enabled. Claiming sends the command and closes without waiting for a reply.
 */
#include "app/views/EverydayRewardWnd.h"

#include <algorithm>
#include <string>

#include "app/command/ActivityCommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/Director.h"
#include "engine/ui/Widgets.h"

namespace {
WndParams rewardParams() {
    WndParams p;
    p.layout = EverydayRewardWnd::LAYOUT;
    p.modal = true;
    return p;
}

bool canClaim() {
    const auto& s = GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus;
    // An unset status counts as not claimable; only a status that is present and equal to 0
    // enables the button.
    return s && *s == 0;
}
}  // namespace

EverydayRewardWnd::EverydayRewardWnd() : Wnd({}, rewardParams()) { setName("EverydayRewardWnd"); }

std::shared_ptr<EverydayRewardWnd> EverydayRewardWnd::create(engine::Node* parent) {
    auto w = makeWnd<EverydayRewardWnd>();
    if (parent && !w->getParent()) parent->addChild(w, Z_ORDER);
    return w;
}

void EverydayRewardWnd::onOpen() {
    addDim(128);
    auto root = layout();
    if (!root) return;
    // Drawn for 1280 x 720; a lower screen shrinks it so the whole panel shows.
    const auto win = engine::director().getWinSize();
    // The smaller ratio wins and 1 is the ceiling: 960 x 720 gives min(1, 0.75, 1) = 0.75, while
    // 1920 x 1080 stays at 1 and is not enlarged.
    root->setScale(std::min({1.0f, win.width / 1280.0f, win.height / 720.0f}));
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(screen::centre());
    auto& lang = Lang::instance();
    if (auto title = root->findAs<engine::Text>("title")) title->setString(lang.parse(LangConst::ACTIVITY_DAILY_REWARD));
    std::weak_ptr<engine::Node> weak = weak_from_this();
    if (auto get = root->findAs<engine::Button>("funcbtn")) {
        get->setTitleText(lang.parse(LangConst::ACTIVITY_GET_REWARD));
        // Decided once: the window does not follow later status replies.
        get->setEnabled(canClaim());
        // The locked pointer holds the window for the whole call, which matters because claim ends
        // in dispose; once the window is gone the click does nothing.
        get->addClickEventListener([weak](engine::Widget*) {
            if (auto self = std::static_pointer_cast<EverydayRewardWnd>(weak.lock())) self->claim();
        });
    }
    if (auto close = root->findAs<engine::Button>("closebtn")) {
        close->addClickEventListener([weak](engine::Widget*) {
            if (auto self = std::static_pointer_cast<EverydayRewardWnd>(weak.lock())) self->dispose();
        });
    }
    playOpen(*root);
}

void EverydayRewardWnd::claim() {
    ActivityCommand::instance().getDailyReward(engine::Value{{"key", "0"}});
    dispose();
}
