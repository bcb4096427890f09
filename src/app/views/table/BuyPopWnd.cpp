/*
 * Turns a slider position into a stepped buy-in amount, and asks yes/no questions over a dimmed
 * table. BuyLadder holds the arithmetic and keeps no state; the buy-in dialog takes the room's
 * limits and the player's chips from the shared models, and slider events run updateMoneyLabel,
 * which leaves the amount in buyMoney_ for confirm to hand over. Both dialogs fetch their widgets
 * in onOpen before they use them, and confirm runs the caller's callback before the window is
 * disposed.
 */
#include "app/views/table/BuyPopWnd.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "engine/core/Director.h"

using namespace engine;

// This dialog takes its parent through its params, while StandUpParams has no parent and its
// window is attached after it is made. Opened from here, neither has a callback, so confirming
// reports nothing to a caller.
WND_CATALOGUE(BuyPopWnd, [](Node* parent) {
    BuyPopParams p;
    p.parent = parent;
    return makeWnd<BuyPopWnd>(p);
});
WND_CATALOGUE(StandUpWnd, [](Node* parent) {
    auto w = makeWnd<StandUpWnd>(StandUpParams{});
    w->attachTo(parent);
    return w;
});

namespace {
std::string money(int64_t v) { return "$" + StringTools::partNum(v); }

// The dimming layer under a table dialog, and the dialog's layout aligned at `at`.
void placeDialog(Wnd& wnd, float scale, Vec2 at, Vec2 align) {
    wnd.addDim(64);
    if (auto root = wnd.layout()) {
        root->setAnchorPoint(align);
        root->setPosition(at);
        root->setScale(scale);
    }
}

// A coordinate of 0 counts as not given, separately for each axis: (0, 200) gives the screen's
// middle across and 200 for y.
Vec2 centreOr(float x, float y) { return {x ? x : screen::centreX(), y ? y : screen::centreY()}; }

}  // namespace

int64_t BuyLadder::step(int64_t minBuy, int64_t maxBuy, double s) {
    if (!(s >= 0)) s = 0;  // NaN too
    s = std::min(s, 100.0);
    // Without a positive minimum there is nothing to multiply, so the slider is ignored and the
    // maximum is the amount.
    if (minBuy <= 0) return std::max<int64_t>(maxBuy, 0);
    if (maxBuy <= minBuy) return minBuy;
    double u;
    if (maxBuy == 20 * minBuy) {
        // Whole multiples from 1 to 20: with 100..2000, s = 50 gives floor(9.5) + 1 = 10, so 1000.
        // Only s = 100 reaches 20.
        u = (std::floor(19 * s / 100) + 1) * static_cast<double>(minBuy);
    } else if (maxBuy == 4 * minBuy) {
        // Whole multiples from 1 to 4: with 100..400, s = 50 gives floor(1.5) + 1 = 2, so 200.
        u = (std::floor(3 * s / 100) + 1) * static_cast<double>(minBuy);
    } else {
        // Quarter steps from 1 to 2.5 times the minimum. Rounding up means that any s above 0
        // already leaves the minimum: with minBuy 100, s = 1 gives 125 and s = 50 gives 175.
        u = (std::ceil(6 * s / 100) / 4 + 1) * static_cast<double>(minBuy);
    }
    // The 2.5-times row can pass a narrow room's maximum.
    return std::min(static_cast<int64_t>(u), maxBuy);
}

int64_t BuyLadder::amount(int64_t minBuy, int64_t maxBuy, int64_t ownChips, double s) {
    // The result can be under minBuy when the chips are short. updateMoneyLabel applies the same
    // cap by itself, so the two must change together.
    return std::min(step(minBuy, maxBuy, s), std::max<int64_t>(ownChips, 0));
}

double BuyLadder::linear(int64_t minBuy, int64_t maxBuy, int64_t amount) {
    // Also keeps the division below from a zero range.
    if (maxBuy <= minBuy) return 0;
    const double v =
        100.0 * static_cast<double>(std::max<int64_t>(amount - minBuy, 0)) / static_cast<double>(maxBuy - minBuy);
    return std::min(v, 100.0);
}

double BuyLadder::startSlider(int64_t minBuy, int64_t maxBuy, int64_t ownChips) {
    // With equal limits the step is the same for any slider value, so this only places the thumb
    // near the middle.
    if (minBuy == maxBuy) return 49;
    const int64_t start = std::min(maxBuy / 2, ownChips);
    // The extra 1 keeps the value off a step's edge, where rounding could drop it a step. With
    // 100..2000 and enough chips, start is 1000, linear gives 47.37, and 48.37 lands on multiple
    // 10, which is 1000 again.
    return std::min(linear(minBuy, maxBuy, start) + 1, 100.0);
}

// The base class is initialised before p_, so the lambda reads p.parent before p is moved from.
BuyPopWnd::BuyPopWnd(BuyPopParams p)
    : Wnd(KEY,
          [&] {
              WndParams w;
              w.parent = p.parent;
              w.zOrder = 100;
              w.modal = true;
              w.layout = LAYOUT;
              return w;
          }()),
      p_(std::move(p)) {
    setName("BuyPopWnd");
}

float BuyPopWnd::sliderValue() const { return slider_ ? slider_->getPercent() : 0; }

void BuyPopWnd::setSliderValue(float s) {
    if (slider_) slider_->setPercent(s);
}

void BuyPopWnd::onOpen() {
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    const int64_t own = GlobalVars::instance().selfInfo->money;
    // These come before the listener and the first slider value, because updateMoneyLabel writes
    // to buyLabel_ and arrow_ without checking them.
    buyLabel_ = need<Text>("buyMoney");
    arrow_ = need("arrow");
    autoBox_ = need<CheckBox>("autoBuyCheckBox");
    slider_ = need<Slider>("slider");
    needChip_ = need("needChipLabel");
    minimum_ = need<Button>("minimumButton");
    maximum_ = need<Button>("maximumButton");
    yes_ = need<Button>("yesButton");
    close_ = need<Button>("closeButton");
    placeDialog(*this, 1, centreOr(p_.x, p_.y), p_.align);
    setKeyText("title", LangConst::ROOM_BUYIN);
    setText("storageLabel", "Chip Anda " + money(own));
    setText("minBuy", money(room.minBuy));
    setText("maxBuy", money(room.maxBuy));
    setKeyText("autoBuyLabel", LangConst::ROOM_NORMAL_AUTO_BUY);
    autoBox_->setSelected(true);

    // The slider belongs to this window, so a strong pointer in its listener would make a cycle
    // that keeps the window alive.
    std::weak_ptr<Node> weak = weak_from_this();
    slider_->addEventListener([weak](Slider*, Slider::EventType t) {
        if (t != Slider::EventType::PercentChanged) return;
        if (auto w = std::static_pointer_cast<BuyPopWnd>(weak.lock())) w->updateMoneyLabel();
    });
    onClick(minimum_, &BuyPopWnd::toMinimum);
    onClick(maximum_, &BuyPopWnd::toMaximum);
    onClick(yes_, &BuyPopWnd::confirm);
    onClick(close_, [this] { dispose(); });
    setKeyText("yesButton", LangConst::ROOM_BUYIN);

    // Start amount and slider place.
    if (room.minBuy == room.maxBuy) buyMoney_ = room.maxBuy;
    setSliderValue(static_cast<float>(BuyLadder::startSlider(room.minBuy, room.maxBuy, own)));
    // Called directly, so the amount and label are set even if placing the slider reported no
    // change.
    updateMoneyLabel();

    // The cap at the own chips is the way to fall below the minimum here: with minBuy 100 and 60
    // chips, buyMoney_ is 60 and the label asks for 40 more.
    if (buyMoney_ < room.minBuy) {
        recharge_ = true;
        for (WidgetPtr w : {WidgetPtr(slider_), WidgetPtr(minimum_), WidgetPtr(maximum_)}) w->setEnabled(false);
        autoBox_->setVisible(false);
        setKeyText("yesButton", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
        setKeyText("needChipLabel", LangConst::ROOM_NEED_SOME_CHIP, {StringTools::partNum(room.minBuy - buyMoney_)});
        needChip_->setVisible(true);
    }
    if (auto root = layout()) playOpen(*root);
}

void BuyPopWnd::updateMoneyLabel() {
    if (!slider_) return;
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    const int64_t own = std::max<int64_t>(GlobalVars::instance().selfInfo->money, 0);
    int64_t u = BuyLadder::step(room.minBuy, room.maxBuy, slider_->getPercent());
    if (u > own) {
        u = own;
        // Put the thumb where the own chips lie; the inner run settles on a step,
        // this one on the chips.
        if (room.minBuy < room.maxBuy && !inUpdate_) {
            // The guard stops the nested run from moving the thumb again. With 100..200 and 110
            // chips the thumb goes to 10, whose step is 125, still above the chips.
            inUpdate_ = true;
            slider_->setPercent(static_cast<float>(BuyLadder::linear(room.minBuy, room.maxBuy, own)));
            inUpdate_ = false;
        }
    }
    // Written after any nested run, so the capped amount replaces the step that run stored.
    buyMoney_ = u;
    buyLabel_->setString(money(u));
    // Read after the thumb may have moved; the arrow runs from x = 65 at 0 to 593 at 100.
    arrow_->setPositionX(65 + 5.28f * slider_->getPercent());
}

void BuyPopWnd::confirm() {
    // Holds the window until the end of the method, even if the callback drops the last other
    // reference to it.
    auto keep = shared_from_this();
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    // Tests the amounts afresh and not recharge_; the second condition refuses a buy-in of 0 in a
    // room whose minimum is 0.
    if (buyMoney_ >= room.minBuy && buyMoney_ > 0) {
        BuyPopParams::Result res{buyMoney_, autoBox_->isSelected()};
        if (p_.callBack) p_.callBack(res);
    } else {
        PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
    }
    dispose();
}

StandUpWnd::StandUpWnd(StandUpParams p)
    : Wnd(KEY,
          [] {
              WndParams w;
              w.modal = true;
              w.layout = LAYOUT;
              return w;
          }()),
      p_(std::move(p)) {
    setName("StandUpWnd");
}

void StandUpWnd::onOpen() {
    yes_ = need<Button>("yesButton");
    no_ = need<Button>("noButton");
    close_ = need<Button>("closeButton");
    // Kept in a member so that text() returns the question actually shown, default or given.
    text_ = p_.textLabel.empty() ? Lang::instance().parse(LangConst::ROOM_HAVE_A_REST) + "?" : p_.textLabel;
    placeDialog(*this, p_.scale, centreOr(p_.x, p_.y), p_.align);
    setText("textLabel", text_);
    onClick(yes_, &StandUpWnd::confirm);
    onClick(no_, &StandUpWnd::close);
    onClick(close_, &StandUpWnd::close);
    if (p_.yesLabel.empty()) {
        setKeyText("yesButton", LangConst::ROOM_STAND_UP);
    } else {
        setText("yesButton", p_.yesLabel);
    }
    if (p_.noLabel.empty()) {
        setKeyText("noButton", LangConst::GLOBAL_CANCEL);
    } else {
        setText("noButton", p_.noLabel);
    }
    if (auto root = layout()) playOpen(*root);
}

void StandUpWnd::confirm() {
    // As in the buy-in dialog, keeps the window alive through the callback, since close() still
    // needs it.
    auto keep = shared_from_this();
    if (auto cb = p_.callBack) cb();
    close();
}

void StandUpWnd::close() { dispose(); }
