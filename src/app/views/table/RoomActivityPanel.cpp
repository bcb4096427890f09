/*
 * Fills the reward rows, keeps their buttons in step with the panel's visibility and runs the
 * chest countdown. onOpen binds the layout's nodes, pushRoomReward then registers a row in rows_,
 * and the update methods ignore a row not yet registered. The countdown itself lives in the room
 * model's chestInfo: each tick lowers it there and passes the result back through updateChest,
 * which redraws the row and the timer under the reward button. A row button is enabled only when
 * its own state allows it and the panel is showing.
 */
#include "app/views/table/RoomActivityPanel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EverydayRewardWnd.h"
#include "app/views/activities/LivenessWnd.h"
#include "engine/base/Log.h"

namespace {
std::string tr(std::string_view k) { return Lang::instance().parse(k); }

// True only for a status that is present and 0; a status not yet received counts as not open.
bool dailyRewardOpen() {
    const auto& s = GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus;
    return s && *s == 0;
}
}  // namespace

WND_CATALOGUE(RoomActivityPanel, [](engine::Node* parent) { return RoomActivityPanel::create(parent, 1280, 0); });

RoomActivityPanel::RoomActivityPanel(engine::Node* parent, float x, float y, float scale)
    : Wnd({}, WndParams{parent, 8, scale, false, LAYOUT, {}}), x_(x), y_(y) {}

std::shared_ptr<RoomActivityPanel> RoomActivityPanel::create(engine::Node* parent, float x, float y, float scale) {
    return makeWnd<RoomActivityPanel>(parent, x, y, scale);
}

std::string RoomActivityPanel::timeText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Minutes are taken modulo 60 after the division: 3725 seconds give 1 hour, 62 % 60 = 2
    // minutes and 5 seconds. The hour is left out when it is 0.
    const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char buf[48];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(s));
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
    return buf;
}

void RoomActivityPanel::onOpen() {
    setName("RoomActivityPanel");
    rewardButton_ = need<engine::Button>("roomRewardButton");
    panel_ = need<engine::Widget>("roomRewardPanel");
    if (auto root = layout()) {
        // The panel's own box lets touches through; only its controls take them.
        root->setTouchEnabled(false);
        root->setAnchorPoint({1, 0});
    }
    panel_->setTouchEnabled(true);
    panel_->setSwallowTouches(true);
    panel_->setVisible(false);
    rewardButton_->setPressAndReleaseScale(1.1f, 1.0f);
    cdLabel_ = std::make_shared<engine::Label>("1:59:59", "Arial", 30);
    cdLabel_->setName("roomRewardTime");
    cdLabel_->setAnchorPoint({0.5f, 1});
    auto sz = rewardButton_->getContentSize();
    cdLabel_->setPosition({sz.width / 2, -2});
    rewardButton_->addChild(cdLabel_);
    if (auto root = layout()) {
        // (x, y) is the screen's point of the corner, the timer under the button
        // included: the panel's own scale does not move it.
        const float s = getScale() > 0 ? getScale() : 1;
        // How far the timer's lower edge lies above the layout's bottom, negative when it hangs
        // below. A button at y 30, 60 high with a centred anchor and scale 1, over a timer 36
        // high, gives 30 - 30 - 2 - 36 = -38, so the layout is raised by 38.
        const float below = rewardButton_->getPositionY() -
                            rewardButton_->getAnchorPoint().y * sz.height * rewardButton_->getScaleY() - 2 -
                            cdLabel_->getContentSize().height * rewardButton_->getScaleY();
        root->setPosition({x_ / s, y_ / s + std::max(0.0f, -below)});
    }
    onClick(rewardButton_, [this] { setRoomRewardPanelVisible(); });
}

void RoomActivityPanel::setRowText(const std::string& row, const char* part, const std::string& text) {
    setText(row + part, text);
}

void RoomActivityPanel::pushRoomReward(const std::string& name) {
    Row row;
    row.button = need<engine::Button>(name + "Button");
    row.label = need<engine::Text>(name + "Label");
    // The index must match the order of RoomConst::ACTIVITIES. Any name other than the chest and
    // the daily reward takes index 2 and is set up by the last branch below as the purchase row.
    size_t index = name == RoomConst::ACTIVITY_CHEST ? 0 : name == RoomConst::ACTIVITY_DAILY_REWARD ? 1 : 2;
    std::string head, buttonText;
    if (index < RoomConst::ACTIVITIES.size()) {
        head = RoomConst::ACTIVITIES[index].head;
        buttonText = RoomConst::ACTIVITIES[index].button;
    }
    row.button->setTitleFontName("Tahoma");
    row.button->setTitleFontSize(26);
    row.button->setTitleText(buttonText);
    setRowText(name, "Head", head);
    if (name == RoomConst::ACTIVITY_CHEST) {
        row.label->setString("1:59:59");
        // Stays off until updateChest finds a chest that can be opened.
        row.buttonEnabled = false;
        onClick(row.button, [] { RoomCommand::instance().openChest(); });
    } else if (name == RoomConst::ACTIVITY_DAILY_REWARD) {
        row.label->setString(StringTools::partNum(DAILY_REWARD_CHIPS));
        // With no reward to claim, the row offers the other window that clickDailyReward opens, so
        // both of its texts change.
        if (!dailyRewardOpen()) {
            row.button->setTitleText(tr(LangConst::GLOBAL_OPEN));
            row.label->setString(tr(LangConst::GLOBAL_FREE));
        }
        row.buttonEnabled = true;
        onClick(row.button, &RoomActivityPanel::clickDailyReward);
    } else {
        row.label->setString("HOT");
        row.buttonEnabled = true;
        onClick(row.button,
                [] { PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase()); });
    }
    row.button->setEnabled(row.buttonEnabled && getPanelVisible());
    rows_[name] = std::move(row);
}

// The status is read at the click, so the window always matches the latest reply.
void RoomActivityPanel::clickDailyReward() {
    if (dailyRewardOpen()) {
        // The panel lives on the table scene; the window goes there too.
        EverydayRewardWnd::create(getParent());
        return;
    }
    LivenessWnd::create(getParent());
}

void RoomActivityPanel::setRowEnabled(Row& row, bool on) {
    // The wish is kept even while the panel is hidden; setRoomRewardPanelVisible applies it when
    // the panel is shown.
    row.buttonEnabled = on;
    if (row.button) row.button->setEnabled(on && getPanelVisible());
}

void RoomActivityPanel::updateChest(const std::string& name, int64_t cd, int mySeatIndex) {
    if (name != RoomConst::ACTIVITY_CHEST) return;
    auto it = rows_.find(name);
    if (it == rows_.end()) return;
    Row& row = it->second;
    const auto& chest = RoomInfoModel::instance().roomInfo.chestInfo;
    // cd is only displayed here. The ticks count down the model's own countDown, so a caller
    // should store the new value there as well.
    if (cd > 0) {
        setRowEnabled(row, false);
        std::string t = timeText(cd);
        row.label->setString(t);
        if (cdLabel_) cdLabel_->setString(t);
        row.button->setTitleText("$" + StringTools::partNum(chest ? chest->chips : 0));
        if (mySeatIndex > 0) {
            // Each tick comes back through this branch, so a running timer is left alone; a second
            // one would count two seconds at a time.
            if (!chestTimer_) {
                timerSeat_ = mySeatIndex;
                chestTimer_ = schedule(
                    [this](double) {
                        auto& c = RoomInfoModel::instance().roomInfo.chestInfo;
                        if (!c) return stopChestTimer();
                        // Only a seated player earns the chest, even before the table reports the stand-up.
                        if (seatNow_ && seatNow_() == 0) return stopChestTimer();
                        c->countDown -= 1;
                        // Set before updateChest, whose finished branch reads it: a countDown of 1
                        // drops to 0, the button turns on with the receive text, and the timer
                        // stops.
                        if (c->countDown <= 0) c->canOpen = true;
                        updateChest(std::string(RoomConst::ACTIVITY_CHEST), c->countDown, timerSeat_);
                    },
                    1.0);
            }
        } else {
            stopChestTimer();
        }
    } else {
        // A finished chest ("DONE") has nothing left to claim.
        setRowEnabled(row, chest && chest->canOpen);
        row.label->setString("00:00");
        if (cdLabel_) cdLabel_->setString("00:00");
        row.button->setTitleText(chest && chest->canOpen ? tr(LangConst::GLOBAL_RECEIVE) : std::string("DONE"));
        stopChestTimer();
    }
}

void RoomActivityPanel::stopChestTimer() {
    // An id of 0 means no timer, so repeated calls are harmless.
    if (chestTimer_) unschedule(chestTimer_);
    chestTimer_ = 0;
}

void RoomActivityPanel::updateDailyReward() {
    auto it = rows_.find(std::string(RoomConst::ACTIVITY_DAILY_REWARD));
    if (it == rows_.end()) return;
    Row& row = it->second;
    if (dailyRewardOpen()) {
        row.button->setTitleText(tr(LangConst::GLOBAL_RECEIVE));
    } else {
        row.button->setTitleText(tr(LangConst::GLOBAL_OPEN));
        row.label->setString(tr(LangConst::GLOBAL_FREE));
    }
    // On in both cases, since a click always has a window to open.
    setRowEnabled(row, true);
}

bool RoomActivityPanel::getPanelVisible() const { return panel_ && panel_->isVisible(); }

void RoomActivityPanel::setRoomRewardPanelVisible(std::optional<bool> shown) {
    if (!panel_) return;
    // Without an argument the current state is flipped. Showing the panel gives each row back its
    // own enabled state, so a chest still counting down stays off.
    bool on = shown.value_or(!panel_->isVisible());
    panel_->setVisible(on);
    for (auto& [name, row] : rows_)
        if (row.button) row.button->setEnabled(on && row.buttonEnabled);
}

engine::ButtonPtr RoomActivityPanel::rowButton(const std::string& name) const {
    auto it = rows_.find(name);
    return it == rows_.end() ? nullptr : it->second.button;
}

std::string RoomActivityPanel::rowLabel(const std::string& name) const {
    auto it = rows_.find(name);
    return it == rows_.end() || !it->second.label ? std::string() : it->second.label->getString();
}

void RoomActivityPanel::dispose() {
    // The tick captures this, so it is cancelled before the base class tears the window down.
    stopChestTimer();
    Wnd::dispose();
}
