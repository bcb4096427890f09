/*
 * Runs a three-reel slot machine on which the server decides the result and the window only plays
 * it. A pull of the lever or the autoplay box leads to startSlot, which checks the chips, sends
 * the stake and marks the spin as busy. handleData takes the reply and sets the reels going, and
 * the third reel's end calls reelsStopped, which shows the result and, with autoplay on, starts
 * the next round. playFailed is the other way out of a round. Both ends must release the spin
 * guard, or no further spin can start.
 */
#include "app/views/activities/SlotWnd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/Notices.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/MainScene.h"
#include "app/sdk/Animations.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/StringTools.h"
#include "common/DownTip.h"
#include "engine/core/Action.h"

using engine::Value;

WND_CATALOGUE(SlotWnd, [](engine::Node* parent) { return SlotWnd::create(parent); });
REQUEST_LOST(SlotWnd, SlotWnd::WND_KEY, URLConst::API_METHOD_SLOT, [](SlotWnd& w) { w.playFailed(); });

namespace {
WndParams slotParams() {
    WndParams p;
    p.layout = SlotWnd::LAYOUT;
    p.modal = true;
    return p;
}
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kWinColour{0xBB, 0xFF, 0x05};
constexpr engine::Color3B kLoseColour{0x22, 0xEF, 0x0A};

// Placed in the middle of the parent, and looping, so whoever plays it also has to stop it. The
// callers test the pointer before each use.
engine::ArmaturePtr slotArmature(const char* id, engine::Node* parent) {
    ArmatureParams p;
    p.armatureType = ArmatureManager::SLOT;
    p.id = id;
    p.parent = parent;
    p.isLoop = true;
    if (parent) {
        p.x = parent->getContentSize().width / 2;
        p.y = parent->getContentSize().height / 2;
    }
    return ArmatureManager::instance().createArmature(p);
}
}  // namespace

// One guard for the whole program rather than one per window, so a spin left open by an earlier
// window would still count. create and dispose both end it for that reason.
wheelkit::SpinGuard& SlotWnd::spinGuard() {
    static wheelkit::SpinGuard guard;
    return guard;
}

// Picks the opening bet from the player's chips: 4999 gives level 1, 5000 level 2, 50000 level 3.
// Levels 4 and 5 are reached only by the player's own choice.
int SlotWnd::levelFor(int64_t money) {
    if (money < 5000) return 1;
    if (money < 50000) return 2;
    return 3;
}

// Accepts exactly three whole numbers from 1 to kSymbols and returns them from high to low, so 2,
// 5, 3 becomes 5, 3, 2. Anything else returns the rest position for all reels and sets *ok to
// false; `ok` may be null.
std::array<int, 3> SlotWnd::reelSymbols(const Value& card, bool* ok) {
    std::vector<int64_t> n;
    bool good = card.is_array() && card.size() == 3;
    if (good) {
        for (const auto& c : card) {
            auto v = engine::val::integer(c);
            if (!v || *v < 1 || *v > kSymbols) good = false;
            n.push_back(v.value_or(kSymbols));
        }
    }
    if (ok) *ok = good;
    if (!good) return {kSymbols, kSymbols, kSymbols};
    std::sort(n.begin(), n.end());
    return {static_cast<int>(n[2]), static_cast<int>(n[1]), static_cast<int>(n[0])};
}

SlotWnd::SlotWnd() : Wnd(WND_KEY, slotParams()) { setName("SlotWnd"); }

std::shared_ptr<SlotWnd> SlotWnd::create(engine::Node* parent) {
    spinGuard().end();
    auto w = makeWnd<SlotWnd>();
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    return w;
}

void SlotWnd::onOpen() {
    addDim(150);
    panel_ = need("Panel_1");
    close_ = need<engine::Button>("closebtn");
    lever_ = need<engine::Button>("startbtn");
    autoplay_ = need<engine::CheckBox>("autoplay_checkbox");
    select_ = need<engine::Button>("selectbtn");
    selectPanel_ = need("select_panel");
    for (size_t i = 0; i < betLabels_.size(); ++i)
        betLabels_[i] = need<engine::Button>("Label" + std::to_string(i + 1));
    betTxt_ = need<engine::Text>("bettxt");
    detail_ = need<engine::Button>("detailbtn");
    detailPanel_ = need("detailpanel");
    close2_ = need<engine::Button>("closebtn2");
    for (size_t i = 0; i < reels_.size(); ++i) reels_[i] = need("roll_panel" + std::to_string(i + 1));
    resultTxt_ = need<engine::Text>("maxmintxt");
    bgImg_ = need("bg_img");
    lights_ = need("slotLights");
    lights_->setVisible(false);
    if (auto root = layout()) wheelkit::fitAndCentre(*root, *panel_);

    onClick(close_, [this] { closeWnd(); });
    onClick(select_, &SlotWnd::showSelectPanel);
    onClick(detail_, [this] { detailPanel_->setVisible(!detailPanel_->isVisible()); });
    onClick(close2_, [this] { detailPanel_->setVisible(false); });
    for (int level = 1; level <= 5; ++level) {
        auto& b = betLabels_[static_cast<size_t>(level - 1)];
        b->setTitleText(StringTools::numberShorten(DIALOG_BOX_OPT[static_cast<size_t>(level - 1)]));
        onClick(b, [this, level] { selectLevel(level); });
    }
    // Unticked before the listener is attached, so opening the window cannot start a spin.
    autoplay_->setSelected(false);
    // The listeners below hold the window weakly: they do not keep it alive, and a late event
    // finds nothing to lock. While one runs, its locked pointer holds the window, even if the call
    // closes it.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    autoplay_->addEventListener([weak](engine::CheckBox*, engine::CheckBox::EventType type) {
        if (auto w = std::static_pointer_cast<SlotWnd>(weak.lock()))
            w->setAutoplay(type == engine::CheckBox::EventType::Selected);
    });
    lever_->addTouchEventListener([weak](engine::Widget* sender, engine::Widget::TouchEventType type) {
        auto w = std::static_pointer_cast<SlotWnd>(weak.lock());
        if (!w) return;
        using T = engine::Widget::TouchEventType;
        if (type == T::Began) {
            w->leverDown();
        } else if (type == T::Moved) {
            w->leverDrag(sender->getTouchBeganPosition().y - sender->getTouchMovePosition().y);
        } else {
            // Every other touch type lands here, a cancelled touch as well as a normal release, so
            // the lever is not left hanging.
            w->leverUp();
        }
    });
    setKeyText("autoplayText", LangConst::ACTIVITY_SLOT_AUTO);
    setKeyText("detailText", LangConst::ACTIVITY_SLOT_DETAIL);
    selectPanel_->setVisible(false);
    detailPanel_->setVisible(false);
    selectLevel(levelFor(self().effectiveMoney()));
    // One rest position for all three reels, 125 below the first strip's place.
    startPosY_ = reels_[0]->getPositionY() - kCell;
    // Moves the first reel too, so startPosY_ has to be read before this loop.
    for (auto& r : reels_) r->setPositionY(startPosY_);
    ptimes_ = {0, 0, 0};
    // Taken after the layout was fitted; all later lever moves are measured from here.
    leverRest_ = lever_->getPosition();
    result(LangConst::ACTIVITY_GOODLUCK, {}, kWhite);
    heldChips_ = 0;
    notEnoughMoneyCnt_ = 0;
    bgAnim_ = slotArmature(ArmatureManager::SLOT_BG, bgImg_.get());
    winAnim_ = slotArmature(ArmatureManager::SLOT_WIN, bgImg_.get());
    playOpen(*panel_);
}

void SlotWnd::result(std::string_view key, const StrArgs& args, engine::Color3B colour) {
    setKeyText("maxmintxt", key, args);
    resultTxt_->setTextColor(colour);
}

void SlotWnd::selectLevel(int level) {
    if (level < 1 || level > 5) return;
    // Read by startSlot alone, so a bet changed while the reels turn counts from the next spin.
    selectedBet_ = level;
    selectPanel_->setVisible(false);
    betTxt_->setString(StringTools::numberShorten(DIALOG_BOX_OPT[static_cast<size_t>(level - 1)]));
}

void SlotWnd::showSelectPanel() { selectPanel_->setVisible(!selectPanel_->isVisible()); }

void SlotWnd::leverBack(double seconds) {
    // A move still running would fight the new one over the lever's position.
    lever_->stopAllActions();
    lever_->runAction(engine::moveTo(seconds, leverRest_));
}

void SlotWnd::leverDown() {
    // Decided once per touch: a touch that begins during a spin or with autoplay on stays without
    // effect until it is released.
    dragging_ = !spinGuard().busy() && !autoplay_->isSelected();
    armed_ = false;
}

void SlotWnd::leverDrag(float drop) {
    if (!dragging_) return;
    if (drop > 0 && drop < kLeverTravel) {
        // The finger's drop on the screen, in the lever's own units.
        auto* parent = lever_->getParent();
        // The height on screen of one unit of the parent. If the parent is drawn at half size this
        // is 0.5, and a drop of 50 moves the lever by 100 of its own units.
        const float scale = parent ? parent->convertToWorldSpace({0, 1}).y - parent->convertToWorldSpace({0, 0}).y : 1;
        lever_->setPosition(leverRest_.x, leverRest_.y - drop / (scale > 0 ? scale : 1));
    }
    // Stays set once reached: moving the finger back up does not call off the spin.
    if (drop >= kLeverArm) armed_ = true;
}

void SlotWnd::leverUp() {
    if (!dragging_) return;
    dragging_ = false;
    if (armed_) startSlot();
    else leverBack(0.3);
}

void SlotWnd::startSlot() {
    const int64_t stake = DIALOG_BOX_OPT[static_cast<size_t>(selectedBet_ - 1)];
    const int64_t money = self().effectiveMoney();
    // beginRequest comes last on purpose: it is reached only when the spin can really go, so a
    // refused pull leaves no request open.
    if (!spinGuard().busy() && money >= stake && beginRequest(URLConst::API_METHOD_SLOT)) {
        result(LangConst::ACTIVITY_GOODLUCK, {}, kWhite);
        const float bottom = leverRest_.y - kLeverTravel;
        // Only the rest of the way down, at 200 units a second: 60 above the bottom takes 0.3 s,
        // and a lever already there takes none.
        const double down = std::max(0.0f, lever_->getPositionY() - bottom) / 200.0;
        lever_->stopAllActions();
        lever_->runAction(engine::seq(engine::moveTo(down, {leverRest_.x, bottom}), engine::moveTo(0.4, leverRest_)));
        MainUICommand::instance().playSlot(Value{{"chips", stake}});
        spinGuard().begin();
        auto& sound = SoundManager::instance();
        // The background sound is started once per window and then paused and resumed between
        // spins.
        if (!hasSoundStart_) {
            hasSoundStart_ = true;
            sound.playSound(SoundConst::SLOT_BG, true);
        } else {
            sound.resumeSound(SoundConst::SLOT_BG);
        }
        if (bgAnim_) bgAnim_->getAnimation()->playWithIndex(0);
    }
    if (money < stake) {
        // The first five shortages show a tip, the sixth opens the recharge guide and the count
        // starts over. A spin that succeeds in between does not reset it.
        if (++notEnoughMoneyCnt_ > 5) {
            showRechargeGuideWnd();
            notEnoughMoneyCnt_ = 0;
        } else {
            DOWNTIP::show(Lang::instance().parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH,
                                                 {Lang::instance().parse(LangConst::GLOBAL_CHIP)}),
                          5, this);
        }
        leverBack(0.3);
    }
}

void SlotWnd::handleData(const Value& reply) {
    bool ok = false;
    const auto symbols =
        reelSymbols(engine::val::field(reply, "card") ? *engine::val::field(reply, "card") : Value(), &ok);
    const auto won = engine::val::integer(reply, "chips");
    endRequest(URLConst::API_METHOD_SLOT);
    // A reply without "chips" is accepted and counts as nothing won; a "chips" that is not a whole
    // number fails the round.
    if (!ok || (reply.is_object() && reply.contains("chips") && !won)) {
        // Symbols the reels do not hold: nothing turns and nothing is paid here.
        playFailed();
        return;
    }
    wonChips_ = won.value_or(0);
    lights_->setVisible(true);
    // The symbols come sorted from high to low, so the third reel has the lowest and the longest
    // last move. That suits its role of reporting the end for all three.
    for (int i = 1; i <= 3; ++i)
        runReel(i, symbols[static_cast<size_t>(i - 1)], kLapSeconds[static_cast<size_t>(i - 1)], i == 3);
}

// Undoes what startSlot began: request, guard, sound, animation, lights and lever. It serves both
// a lost request and an unusable reply.
void SlotWnd::playFailed() {
    endRequest(URLConst::API_METHOD_SLOT);
    spinGuard().end();
    SoundManager::instance().pauseSound(SoundConst::SLOT_BG);
    if (bgAnim_) bgAnim_->getAnimation()->stop();
    lights_->setVisible(false);
    // Autoplay would hold the lever with nothing to start it again.
    autoplay_->setSelected(false);
    leverBack(0.3);
    result(LangConst::ACTIVITY_SPIN_FAILED, {}, kWhite);
}

void SlotWnd::runReel(int i, int symbol, double lap, bool last) {
    auto& strip = reels_[static_cast<size_t>(i - 1)];
    const engine::Vec2 rest{strip->getPositionX(), startPosY_};
    const engine::Vec2 lapBy{0, -7 * kCell};
    // The strip moves down one cell per symbol below kSymbols, so kSymbols itself stops at rest.
    // Three cells are 375 units in 0.6 s.
    const int cells = kSymbols - symbol;
    int* laps = &ptimes_[static_cast<size_t>(i - 1)];
    strip->stopAllActions();
    // Two laps of `lap` seconds, a third of one second, then the stop. Each lap begins from the
    // rest place again, so the distances do not add up. `laps` points into ptimes_ and the last
    // step uses `this`, so the window must outlive these actions.
    strip->runAction(engine::seq(engine::place(rest), engine::moveBy(lap, lapBy),
                                 engine::callFunc([laps] { *laps = 1; }), engine::place(rest),
                                 engine::moveBy(lap, lapBy), engine::callFunc([laps] { *laps = 2; }),
                                 engine::place(rest), engine::moveBy(1, lapBy), engine::place(rest),
                                 engine::moveBy(0.2 * cells, {0, -cells * kCell}), engine::callFunc([this, laps, last] {
                                     *laps = 0;
                                     if (last) reelsStopped();
                                 })));
}

// The reverse of runReel: 375 below the rest place is 3 cells, so kSymbols - 3. Returns 0 while
// the strip is between two cells or outside its range.
int SlotWnd::reelShows(int i) const {
    const float offset = startPosY_ - reels_[static_cast<size_t>(i - 1)]->getPositionY();
    const float cells = offset / kCell;
    const float whole = std::round(cells);
    if (std::fabs(cells - whole) > 0.01f || whole < 0 || whole > kSymbols - 1) return 0;
    return kSymbols - static_cast<int>(whole);
}

void SlotWnd::reelsStopped() {
    // Has to come before the autoplay step at the end, since startSlot refuses while the guard is
    // busy.
    spinGuard().end();
    lights_->setVisible(false);
    // A negative return is no win: it reads as a loss.
    if (wonChips_ > 0) result(LangConst::ACTIVITY_WIN_CHIP, {StringTools::numberShorten(wonChips_)}, kWinColour);
    else result(LangConst::ACTIVITY_LOSE_CHIP, {}, kLoseColour);
    SoundManager::instance().pauseSound(SoundConst::SLOT_BG);
    if (bgAnim_) bgAnim_->getAnimation()->stop();
    // The text above follows wonChips_, but the win sound, the animation and the lobby's chips
    // follow heldChips_. It is cleared here so that the next round does not show it again.
    if (heldChips_ > 0) {
        SoundManager::instance().playSound(SoundConst::SLOT_WIN);
        if (winAnim_) {
            winAnim_->getAnimation()->playWithIndex(0);
            scheduleWndTimer(2, [this] {
                if (winAnim_) winAnim_->getAnimation()->stop();
            });
        }
        if (auto lobby = MainScene::current()) lobby->setChips(heldChips_);
        heldChips_ = 0;
        shakeNode(resultTxt_);
    }
    if (autoplay_->isSelected()) scheduleWndTimer(2, [this] { startSlot(); });
}

void SlotWnd::setAutoplay(bool on) {
    // Ticked during a spin, this does nothing as the guard is busy; reelsStopped then sees the
    // tick and carries on.
    if (on) startSlot();
}

void SlotWnd::dispose() {
    // Keeps the window alive to the end of the method, even if closing it drops the last owner.
    auto keep = shared_from_this();
    spinGuard().end();
    if (bgAnim_) bgAnim_->getAnimation()->stop();
    if (winAnim_) winAnim_->getAnimation()->stop();
    auto& sound = SoundManager::instance();
    sound.pauseSound(SoundConst::SLOT_BG);
    sound.pauseSound(SoundConst::SLOT_WIN);
    sound.stopSound(SoundConst::SLOT_BG);
    sound.stopSound(SoundConst::SLOT_WIN);
    // The sound was stopped, not just paused, so the next spin must start it anew instead of
    // resuming it.
    hasSoundStart_ = false;
    // A held rise is dropped with the window; the lobby shows the model's chips.
    if (auto lobby = MainScene::current()) lobby->setChips(self().money);
    Wnd::dispose();
}
