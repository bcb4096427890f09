/*
 * Runs two prize games whose result arrives from outside as a reply. A press takes the game's spin
 * guard and sends a play request through ActivityCommand; the reply returns through the window
 * methods registered below, and wheelkit turns it into motion whose end callback shows the toast
 * and frees the guard. The arrow game already turns while it waits, whereas the highlight game
 * stands still until its cell number is known. Each guard is a function-level static that outlives
 * its window, so a path that ends a play has to release it.
 */
#include "app/views/activities/TurnTableLayers.h"

#include <string>
#include <utility>
#include <vector>

#include "app/app/WndCatalogue.h"
#include "app/proxy/ActivityProxy.h"
#include "app/command/ActivityCommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/PurchaseSDK.h"
#include "common/DownTip.h"

using engine::Value;

WND_CATALOGUE(NovTurnTableLayer, [](engine::Node* parent) { return NovTurnTableLayer::create(parent); });
WND_CATALOGUE(SuperTurnTableLayer, [](engine::Node* parent) { return SuperTurnTableLayer::create(parent); });
ACTIVITY_WND_METHOD(NovTurnTableLayer, "testlayer", handleData,
                    [](NovTurnTableLayer& w, const Value& a) { w.handleData(engine::val::intOr(a, "times", 0)); });
ACTIVITY_WND_METHOD(NovTurnTableLayer, "testlayer", startTurntable,
                    [](NovTurnTableLayer& w, const Value& a) { w.startTurntable(a); });
// A value that is not an integer becomes 0, which selectReward rejects as a cell off the ring, so
// a malformed reply takes the failure path instead of starting a run.
ACTIVITY_WND_METHOD(SuperTurnTableLayer, "superTurnTableWnd", selectReward, [](SuperTurnTableLayer& w, const Value& a) {
    w.selectReward(static_cast<int>(engine::val::integer(a).value_or(0)));
});

namespace {
WndParams layerParams(const char* layout) {
    WndParams p;
    p.layout = layout;
    p.modal = true;
    return p;
}
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }
void toastOn(engine::Node* parent, std::string_view key) { DOWNTIP::show(Lang::instance().parse(key), 3, parent); }
}  // namespace

// ---- NovTurnTableLayer

wheelkit::SpinGuard& NovTurnTableLayer::spinGuard() {
    static wheelkit::SpinGuard guard;
    return guard;
}

NovTurnTableLayer::NovTurnTableLayer() : Wnd(WND_KEY, layerParams(LAYOUT)) { setName("NovTurnTableLayer"); }

std::shared_ptr<NovTurnTableLayer> NovTurnTableLayer::create(engine::Node* parent) {
    // The guard outlives the window: one closed in mid-turn could leave it set, and start() would
    // then refuse each press in the new window.
    spinGuard().end();
    auto w = makeWnd<NovTurnTableLayer>();
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    ActivityCommand::instance().getNovTimes();
    return w;
}

void NovTurnTableLayer::onOpen() {
    panel_ = need("Panel");
    arrow_ = need("jt");
    start_ = need<engine::Button>("startBtn");
    close_ = need<engine::Button>("closeBtn");
    topup_ = need<engine::Button>("topupBtn");
    need<engine::Text>("count");
    if (auto root = layout()) wheelkit::fitAndCentre(*root, *panel_);
    // Opened over the activity centre: the window under it stays clearly behind.
    addDim();
    coverWindowsBelow();
    setKeyText("startBtn", LangConst::ACTIVITY_WHEEL_SPIN);
    setKeyText("topupBtn", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    setKeyText("countTitle", LangConst::ACTIVITY_WHEEL_SPINS_LEFT);
    setText("count", "0");
    start_->setEnabled(false);
    onClick(start_, &NovTurnTableLayer::start);
    onClick(close_, [this] { remove(); });
    onClick(topup_, [] { PurchaseSDK::showPurchase(self().canUseThirdPartyPurchase()); });
    playOpen(*panel_);
}

void NovTurnTableLayer::start() {
    // One play at a time: a press during a turn sends nothing.
    if (!spinGuard().begin()) return;
    replied_ = false;
    spriteRotate();
    ActivityCommand::instance().playNovTurnTable();
}

// The waiting motion: from rest at 0 the target of 2880 becomes a turn of 2520 degrees, seven
// rounds in four seconds. A reply stops this turn and its callback with it, so the callback
// matters when the wait runs out unanswered. start() leaves the button enabled, so the player can
// then press again.
void NovTurnTableLayer::spriteRotate() {
    wheelkit::turnTo(*arrow_, 360 * 8, kWaitSeconds, engine::ease::linear(), [this] {
        // No reply within the waiting turn: the turntable is free again.
        if (!replied_) spinGuard().end();
    });
}

// Goes by the count alone, not by the guard; a press while the arrow turns is still refused in
// start().
void NovTurnTableLayer::handleData(int64_t times) {
    setText("count", std::to_string(times < 0 ? 0 : times));
    start_->setEnabled(times > 0);
}

void NovTurnTableLayer::startTurntable(const Value& reply) {
    replied_ = true;
    const auto r = engine::val::integer(reply, "reward_id");
    if (!r || *r < 0) {
        // Stopping the waiting turn also drops its callback, so the guard has to be released by
        // hand on the next line.
        arrow_->stopActionByTag(wheelkit::kTurnTag);
        spinGuard().end();
        handleData(engine::val::intOr(reply, "times", 0));
        toastOn(this, LangConst::ACTIVITY_SPIN_FAILED);
        return;
    }
    // A reply later than the four-second wait finds the guard already freed, so it is taken again
    // for the prize turn. On a timely reply it is still held and the false result does not matter.
    spinGuard().begin();
    start_->setEnabled(false);
    // Angle and time both grow with k, so the pace stays about the same whichever is drawn. With k
    // = 2 and reward 3 the target is 2880 + 108 = 2988; from 0, planTurn takes off one round,
    // which leaves 2628 degrees in 4 seconds and the arrow resting at 108.
    const int k = wheelkit::randomInt(1, 3);
    wheelkit::turnTo(*arrow_, targetAngle(k, *r), 2.0 * k, engine::ease::sineOut(),
                     [this, reply] { endRotate(reply); });
}

// The new count is written after the arrow has come to rest, so the number does not run ahead of
// the turn. A reply without times counts as 0 and leaves the button off.
void NovTurnTableLayer::endRotate(const Value& reply) {
    spinGuard().end();
    handleData(engine::val::intOr(reply, "times", 0));
    toastOn(this, LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
}

// ---- SuperTurnTableLayer

wheelkit::SpinGuard& SuperTurnTableLayer::spinGuard() {
    static wheelkit::SpinGuard guard;
    return guard;
}

// The ring is five steps wide and three high: right for 1 to 5, down for 6 to 8, left for 9 to 13,
// up for 14 to 16. The steps right add up to 446 and those left to 447, so a full lap ends one
// unit left of its start; returning to home_ before the final lap keeps this from building up.
engine::Vec2 SuperTurnTableLayer::offset(int k) {
    if (k >= 1 && k <= 4) return {89, 0};
    if (k == 5) return {90, 0};
    if (k >= 6 && k <= 8) return {0, -89};
    if (k == 9 || k == 12) return {-90, 0};
    if (k == 10 || k == 11 || k == 13) return {-89, 0};
    if (k >= 14 && k <= 16) return {0, 89};
    return {0, 0};
}

SuperTurnTableLayer::SuperTurnTableLayer() : Wnd(WND_KEY, layerParams(LAYOUT)) { setName("SuperTurnTableLayer"); }

std::shared_ptr<SuperTurnTableLayer> SuperTurnTableLayer::create(engine::Node* parent) {
    spinGuard().end();
    auto w = makeWnd<SuperTurnTableLayer>();
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    return w;
}

void SuperTurnTableLayer::onOpen() {
    panel_ = need("superTT");
    start_ = need<engine::Button>("startBtn");
    close_ = need<engine::Button>("closeBtn");
    highlight_ = need("highlight");
    if (auto root = layout()) wheelkit::fitAndCentre(*root, *panel_);
    addDim();
    coverWindowsBelow();
    setKeyText("startBtn", LangConst::ACTIVITY_WHEEL_SPIN);
    onClick(start_, &SuperTurnTableLayer::startPlay);
    onClick(close_, [this] { remove(); });
    updateStartButton();
    initSuperTurnTableData();
    playOpen(*panel_);
}

void SuperTurnTableLayer::updateStartButton() { start_->setEnabled(self().money >= kEntryChips); }

// Has to run before the highlight first moves, because the final lap is counted from home_. Index
// 17 leaves the first catch-up loop empty.
void SuperTurnTableLayer::initSuperTurnTableData() {
    home_ = highlight_->getPosition();
    offsetIndex_ = MAX_REWARD_NUM + 1;
}

void SuperTurnTableLayer::resetPlayData() {
    step_ = 1;
    runOneRoundStep_ = 1;
    start_->setEnabled(false);
}

void SuperTurnTableLayer::startPlay() {
    // From here the guard stays held until selectReward rejects the reply or runEnded closes the
    // run; both then let updateStartButton decide by the chips held.
    if (!spinGuard().begin()) return;
    resetPlayData();
    ActivityCommand::instance().playSuperTurnTable();
}

void SuperTurnTableLayer::resetDuang() { highlight_->setPosition(home_); }

// Reward i lies i steps past home_, so 16 ends back there. After a win on 3, offsetIndex_ is 4,
// and the next run first makes the thirteen moves 4 to 16 to get home. A rejected number leaves
// offsetIndex_ alone, since the highlight has not moved.
void SuperTurnTableLayer::selectReward(int i) {
    if (i < 1 || i > MAX_REWARD_NUM) {
        // A cell the ring does not have: no run.
        spinGuard().end();
        updateStartButton();
        toastOn(this, LangConst::ACTIVITY_SPIN_FAILED);
        return;
    }
    // Catch-up back to cell 1 and one full lap at the step time, then the final
    // lap from cell 1, slower with every step.
    std::vector<int> offsets;
    std::vector<double> delays;
    for (int k = offsetIndex_; k <= MAX_REWARD_NUM; ++k) {
        offsets.push_back(k);
        delays.push_back(MIN_DURATION);
    }
    const size_t lapStart = offsets.size();
    for (int k = 1; k <= MAX_REWARD_NUM; ++k) {
        offsets.push_back(k);
        delays.push_back(MIN_DURATION);
    }
    const size_t finalStart = offsets.size();
    for (int k = 1; k <= i; ++k) {
        offsets.push_back(k);
        // Grows from 0.06 seconds at k = 1 to 0.36 at k = 16.
        delays.push_back((k + 1) * MIN_DURATION + MIN_DURATION);
    }
    // The catch-up loop above needs the old value, so the reset comes after it; runEnded then
    // stores i + 1.
    offsetIndex_ = MAX_REWARD_NUM + 1;
    // The first step runs inside this call, the later ones from timers after it has returned,
    // which is why the step function holds its own copy of offsets.
    wheelkit::runSteps(
        *this, std::move(delays),
        [this, offsets, lapStart, finalStart](size_t s) {
            if (s >= lapStart && s < finalStart) runOneRoundStep_ = offsets[s] + 1;
            if (s == finalStart) resetDuang();
            if (s >= finalStart) step_ = offsets[s] + 1;
            highlight_->setPosition(highlight_->getPosition() + offset(offsets[s]));
        },
        [this, i] { runEnded(i); });
}

void SuperTurnTableLayer::runEnded(int i) {
    toastOn(this, LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
    spinGuard().end();
    updateStartButton();
    setDuangOffset(i);
}
