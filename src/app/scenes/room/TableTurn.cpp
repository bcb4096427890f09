/*
 * Runs the local player's side of a betting turn: action buttons, pre-action boxes, raise column,
 * turn clock with its sound and vibration, and the countdown to the next hand. build() creates the
 * nodes, and opButtonSetUp(), checkAutoPlay() and the press handlers use them without testing, so
 * it has to run first. opButtonSetUp() reads the table model, lets table_rules decide what may be
 * offered and shows the matching buttons; a press sends a RoomCommand and changes no bets here.
 * The round's highest bet (maxBet_) and the raising record (raising_) are shared state, kept by
 * setMaxBet(), startRaising(), noteAction() and resyncRaising() and read whenever an offer is
 * worked out.
 */
#include "app/scenes/room/TableTurn.h"

#include <algorithm>
#include <utility>

#include "app/app/GameData.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableSeats.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/StringTools.h"
#include "app/views/table/RaiseSlider.h"
#include "app/views/table/RoomPlayerInf.h"
#include "app/views/table/ServiceArt.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using namespace room_scene;

namespace {
// A turn of unknown length is drawn as one of this many seconds (or the seconds given, when more).
constexpr double DEFAULT_TURN = 20;
// Above the cards and chips in flight (2) and the activity corner (7, 8), so the
// player's own controls are never covered; below the you-win banner (30).
constexpr int Z_CONTROLS = 9;
constexpr int Z_RAISE = 10;
// Share of the turn left when the own turn alert vibrates.
constexpr double ALERT_SHARE = 0.25;

// The scripted tutorial's table: no room and no rule.
bool tutorialRoom() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    return r.roomId == RoomConst::TutorialRoomId && r.ruleId == RoomConst::TutorialRuleId;
}
}  // namespace

TableTurn::TableTurn(TableContext& ctx) : ctx_(ctx) {}

// The pending alert's callback holds a bare `this`, so the timer must not outlive the object.
TableTurn::~TableTurn() { cancelTurnAlert(); }

void TableTurn::build() {
    auto win = engine::director().getWinSize();
    // Three places at the bottom right: fold, then check or call, then raise; all-in
    // takes the place of whichever of the last two is missing.
    const float bw = 170, bh = 58, gap = 12;
    const float right = win.width - 14 * ctx_.scale();
    // Centre x of a place, counted back from the right margin. With scale 1 and a window 1000
    // wide, right is 986 and the centres fall at 537, 719 and 901, which is one width plus one gap
    // (182) apart.
    auto place = [&](int i) { return right - (bw * (3 - i) + gap * (2 - i)) * ctx_.scale() + bw * ctx_.scale() / 2; };
    const float y = 12 * ctx_.scale() + bh * ctx_.scale() / 2;
    controls_ = std::make_shared<engine::Node>();
    controls_->setName("opButtons");
    ctx_.scene().addChild(controls_, Z_CONTROLS);
    struct B {
        const char* name;
        std::string_view text;
        int action;
        const char* image;
        const char* down;
        int place;
    };
    // Check and call share place 1, raise and all-in place 2, so opButtonSetUp() must not show
    // both of a pair in the same spot; it moves all-in onto call's place when the rules ask for
    // that.
    const B bs[] = {
        {"foldButton", LangConst::ROOM_FOLD, RoomConst::PLAYER_FOLD, BUTTON, BUTTON_OFF, 0},
        {"checkButton", LangConst::ROOM_CHECK, RoomConst::PLAYER_CHECK, BUTTON_GREEN, BUTTON_GREEN_DOWN, 1},
        {"callButton", LangConst::ROOM_CALL, RoomConst::PLAYER_CALL, BUTTON_GREEN, BUTTON_GREEN_DOWN, 1},
        {"raiseButton", LangConst::ROOM_RAISE, RoomConst::PLAYER_RAISE, BUTTON_YELLOW, BUTTON_YELLOW_DOWN, 2},
        {"allinButton", LangConst::ROOM_ALLIN, RoomConst::PLAYER_ALLIN, BUTTON_RED, BUTTON_RED_DOWN, 2}};
    for (const auto& b : bs) {
        auto btn = std::make_shared<engine::Button>(b.image, b.down);
        btn->setName(b.name);
        btn->setScale9Enabled(true);
        btn->setCapInsets(16, 16, 16, 16);
        btn->setContentSize({bw, bh});
        btn->setAnchorPoint({0.5f, 0.5f});
        btn->setScale(ctx_.scale());
        btn->setTitleText(tr(b.text));
        btn->setTitleFontSize(24);
        // This compares pointers, not characters, so the table row has to name this very constant
        // for the dark caption to apply.
        if (b.image == BUTTON_YELLOW) btn->setTitleColor({20, 20, 26});
        btn->setPressAndReleaseScale(ctx_.scale() * 1.05f, ctx_.scale());
        btn->setPosition({place(b.place), y});
        int action = b.action;
        btn->addClickEventListener([this, action](engine::Widget*) { pressAction(action); });
        controls_->addChild(btn);
    }
    checks_ = std::make_shared<engine::Node>();
    checks_->setName("checkButtons");
    ctx_.scene().addChild(checks_, Z_CONTROLS);
    struct C {
        const char* name;
        std::string_view text;
        int id;
        int place;
    };
    // autoCheck and callX stand on the same place; which of them shows is decided by
    // table_rules::preActions() in opButtonSetUp().
    const C cs[] = {{"checkOrFold", LangConst::ROOM_CHECK_OR_FOLD, CHECK_OR_FOLD, 0},
                    {"autoCheck", LangConst::ROOM_AUTO_CHECK, AUTO_CHECK, 1},
                    {"autoCall", LangConst::ROOM_AUTO_CALL, AUTO_CALL, 2},
                    {"callX", LangConst::ROOM_CALL_X, CALL_X, 1}};
    for (const auto& c : cs) {
        auto btn = std::make_shared<engine::Button>(CHECK_PLATE, CHECK_PLATE_DOWN);
        btn->setName(c.name);
        btn->setScale9Enabled(true);
        btn->setCapInsets(16, 16, 16, 16);
        btn->setContentSize({bw, bh});
        btn->setAnchorPoint({0.5f, 0.5f});
        btn->setScale(ctx_.scale());
        btn->setPosition({place(c.place), y});
        // The box on the left, the caption beside it.
        auto box = service_art::sprite(*btn, "mark", CHECK_BOX, {24, bh / 2}, 2);
        box->setContentSize({28, 28});
        auto text = makeLabel(btn.get(), "caption", 18, 44, bh / 2);
        text->setAnchorPoint({0, 0.5f});
        // The 0 only fills the caption's parameter for now; opButtonSetUp() writes the real amount
        // into it before callX is shown.
        text->setString(c.id == CALL_X ? Lang::instance().parse(c.text, {"0"}) : tr(c.text));
        fitWidth(*text, bw - 52);
        int id = c.id;
        btn->addClickEventListener([this, id](engine::Widget*) { pressPreAction(id); });
        checks_->addChild(btn);
    }
    auto hint = service_art::sprite(ctx_.scene(), "gameHint", GAME_HINT, {right - 160 * ctx_.scale(), y}, Z_TABLE + 11);
    hint->setScale(ctx_.scale());
    hint->setVisible(false);

    // The raise panel stands above the action buttons.
    slider_ = std::make_shared<engine::Node>();
    slider_->setName("raise_slider");
    slider_->setVisible(false);
    ctx_.scene().addChild(slider_, Z_RAISE);
    // The column's own confirm sends the amount the column holds, while a second press of the
    // raise button sends raiseCnt_. Both then cancel the alert and close the column, so a change
    // to one path usually belongs in pressRaise() too.
    raiseBar_ = RaiseSlider::create(slider_.get(), [this] {
        MainUICommand::instance().checkLogUserOperator();
        RoomCommand::instance().raise(raiseBar_->getRaiseChip());
        cancelTurnAlert();
        showRaiseBar(false);
    });
    // A starting size and place only: showRaiseBar(true) fits the column again each time it opens,
    // with this same 0.8 as its upper limit.
    const float sliderScale = ctx_.scale() * 0.8f;
    raiseBar_->setPanelScale(sliderScale);
    // A narrow column at the screen's right edge, right of the side seats'
    // badges, stacks, gift slots and card backs.
    const auto panel = raiseBar_->root()->getContentSize();
    raiseBar_->setPos(win.width - 4 * ctx_.scale() - panel.width / 2 * sliderScale,
                      y + bh * ctx_.scale() / 2 + 12 * ctx_.scale() + panel.height / 2 * sliderScale);
    // Slider moves pass through setRaiseCount(), so the amount is held within the turn's limits
    // and the clamped value is what the column displays.
    raiseBar_->onSliderValueChanged([this] { setRaiseCount(raiseBar_->getSliderBarValue()); });
    showRaiseBar(false);
    controls_->setVisible(false);
    checks_->setVisible(false);
    // The buttons are hidden one by one as well as through their parent, because opButtonSetUp()
    // shows the parent and then only the buttons on offer.
    for (auto& c : controls_->getChildren()) c->setVisible(false);
    for (auto& c : checks_->getChildren()) c->setVisible(false);
}

void TableTurn::showRaiseBar(bool shown) {
    if (shown && raiseBar_) {
        // The column stands over the activity corner's button and timer where it
        // has one, and under the room's bar, no taller than the room between.
        auto win = engine::director().getWinSize();
        const float scale = ctx_.scale();
        const auto panel = raiseBar_->root()->getContentSize();
        // Margin 12, button height 58 and gap 12, the same figures build() uses, so the column
        // starts just above the action buttons. Changing the button size there means changing it
        // here. Without an info bar the column may reach nearly to the top of the window.
        float low = (12 + 58 + 12) * scale, high = win.height - 4 * scale;
        if (auto info = ctx_.scene().getChildByName("infoBar")) high = info->getWorldBoundingBox().minY() - 6 * scale;
        auto activity = ctx_.modes().activityPanel();
        if (auto corner = activity ? activity->findByName("roomRewardButton") : nullptr;
            corner && corner->isVisibleInTree())
            low = std::max(low, corner->getWorldBoundingBox().maxY() + 6 * scale);
        if (panel.height > 0) {
            // Shrinks the column to the free height but never enlarges it past its normal size.
            // With scale 1, low 306, high 636 and a panel 500 high, k is 330 / 500 = 0.66; a panel
            // 300 high would give 1.1 and is held at 0.8.
            const float k = std::clamp((high - low) / panel.height, 0.1f, 0.8f * scale);
            raiseBar_->setPanelScale(k);
            raiseBar_->setPos(win.width - 4 * scale - panel.width / 2 * k, low + panel.height / 2 * k);
        }
    }
    if (raiseBar_) raiseBar_->setPanelVisible(shown);
    if (slider_) slider_->setVisible(shown);
}

// Seat 0 stands for "nobody's turn" here: outside the betting rounds cur is forced to 0, which
// clears all badge clocks and the alert even if the model still names a player.
void TableTurn::displayClock() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    // Turns run from the pre-flop to the river; the showdown and the settle have none.
    const bool betting = t.playingState >= RoomConst::STATE_PREFLOP && t.playingState <= RoomConst::STATE_RIVER_ROUND;
    const int cur = betting ? t.currentPlayer : 0;
    for (auto& [s, b] : ctx_.seats().badges())
        if (b && s != cur) b->removeClock();
    if (cur == 0) {
        cancelTurnAlert();
        return;
    }
    const SeatsInfo* rec = seatRec(cur);
    // A countdown below zero is drawn as zero, while the full length comes from turnLength(), so
    // the clock can start partly run down when the turn is already under way.
    if (auto* b = ctx_.seats().playerInf(cur); b && playing(rec))
        b->displayClock(static_cast<double>(std::max<int64_t>(0, t.countDown)), turnLength());
    // Arming also plays the turn sound, so calling displayClock() twice in the same own turn
    // sounds it twice.
    if (cur == ctx_.mySeatIndex() && playing(rec)) armTurnAlert();
    else cancelTurnAlert();
}

void TableTurn::stopClock(int seat) {
    // Takes away the badge's clock only; a pending vibration stays until cancelTurnAlert() is
    // called.
    if (auto* b = ctx_.seats().playerInf(seat)) b->removeClock();
}

// The own turn: the turn sound now, the vibration when a quarter of the turn is left.
void TableTurn::armTurnAlert() {
    // Drops the earlier timer first, since its id is about to be overwritten and could then no
    // longer be cancelled.
    cancelTurnAlert();
    const auto& t = RoomInfoModel::instance().tableInfo;
    SoundManager::instance().playSound(SoundConst::YOUR_TURN);
    const double left = static_cast<double>(t.countDown);
    // For a 20 second turn the mark is 5 seconds left: with 20 on the clock the timer waits 15,
    // and with 4 left the vibration comes at once.
    const double at = ALERT_SHARE * turnLength();
    if (left <= at) {
        startYoyo();
        return;
    }
    // The callback tests the scene before it touches any member, so it does nothing once the scene
    // is gone.
    std::weak_ptr<engine::Node> weak = ctx_.scene().weak_from_this();
    alertTimer_ = engine::scheduler().scheduleOnce(left - at, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        // The timer has fired, so its id is forgotten before anything else; otherwise a later
        // cancelTurnAlert() would cancel a spent id.
        alertTimer_ = 0;
        if (ctx_.isCurrent()) startYoyo();
    });
}

void TableTurn::cancelTurnAlert() {
    // Zero means no timer is pending, which lets callers cancel without checking whether an alert
    // was armed.
    if (alertTimer_) engine::scheduler().cancel(alertTimer_);
    alertTimer_ = 0;
}

void TableTurn::startYoyo() {
    if (engine::val::truthy(GameData::instance().record(), "vibrateOn")) vibrate(RoomConst::ALERT_VIBRATE);
}

double TableTurn::turnLength() const {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    // The room's own turn time wins when it is set. Without one, a countdown of 12 still gives a
    // 20 second turn, and a countdown of 35 gives 35, so the time left never exceeds the length.
    if (r.time > 0) return static_cast<double>(r.time);
    return std::max(DEFAULT_TURN, static_cast<double>(t.countDown));
}

// The seconds before the next hand, counted down once a second on the scene's own timer.
// Only a snapshot of the waiting table gives them: after a hand the model still
// holds the last turn's seconds, which count nothing.
void TableTurn::drawCountdown(bool fromSnapshot) {
    const auto& t = RoomInfoModel::instance().tableInfo;
    const bool shown = fromSnapshot && t.playingState == RoomConst::STATE_WAIT && t.countDown > 0;
    // Stops the running timer before anything is redrawn; two timers on the same clockLeft_ would
    // count two seconds at a time.
    if (clockTimer_) ctx_.scene().unschedule(clockTimer_), clockTimer_ = 0;
    clockLeft_ = shown ? t.countDown : 0;
    // Copied into the timer's callback below, so the first drawing and the later ticks share one
    // routine. At zero the text is emptied and its background hidden.
    auto paint = [this] {
        if (auto l = findLabel(&ctx_.scene(), "countdown"))
            l->setString(clockLeft_ > 0 ? std::to_string(clockLeft_) : "");
        if (auto bg = ctx_.scene().getChildByName("countdown_bg")) bg->setVisible(clockLeft_ > 0);
    };
    paint();
    if (!shown) return;
    clockTimer_ = ctx_.scene().schedule(
        [this, paint](double) {
            if (clockLeft_ > 0) --clockLeft_;
            paint();
            // The timer ends itself at zero: a start of 3 paints 3 at once, then 2, 1 and an empty
            // label, and the third tick unschedules it.
            if (clockLeft_ == 0 && clockTimer_) ctx_.scene().unschedule(clockTimer_), clockTimer_ = 0;
        },
        1.0);
}

void TableTurn::setMaxBet(int64_t bet) {
    // The level so far goes in with the new bet, so maxBet_ builds up over a round and has to be
    // zeroed before a new one is counted.
    maxBet_ = table_rules::highestBet(maxBet_, bet, RoomInfoModel::instance().tableInfo.bigBlindBet);
}

// Gathers one seat's figures in the form table_rules expects. A seat without a record counts as
// zero bet and zero money, and a raise step that is not positive falls back to the big blind:
// raiseBet 0 with a big blind of 100 gives a step of 100.
table_rules::Stakes TableTurn::stakes(int seat) const {
    const auto& t = RoomInfoModel::instance().tableInfo;
    const SeatsInfo* rec = seatRec(seat);
    table_rules::Stakes st;
    st.bet = rec ? rec->bet : 0;
    st.money = rec ? rec->money : 0;
    st.highest = maxBet_;
    st.step = t.raiseBet > 0 ? t.raiseBet : t.bigBlindBet;
    st.bigBlind = t.bigBlindBet;
    return st;
}

void TableTurn::startRaising(int64_t level) {
    const auto& t = RoomInfoModel::instance().tableInfo;
    // Replaces the whole raising record, so who acted before is forgotten; resyncRaising() relies
    // on this and fills the acted seats in afterwards.
    raising_ = table_rules::roundRaising(t.raiseBet > 0 ? t.raiseBet : t.bigBlindBet, level);
}

// Records an action for the raising rules and writes the resulting step back to the table model,
// where stakes() picks it up for the next offer. maxBet_ and newBet are passed separately, so
// whether setMaxBet() has already taken in this bet changes what the rules see.
void TableTurn::noteAction(int seat, int64_t newBet) {
    auto& t = RoomInfoModel::instance().tableInfo;
    raising_.step = t.raiseBet > 0 ? t.raiseBet : t.bigBlindBet;
    table_rules::afterAction(raising_, seat, maxBet_, newBet);
    t.raiseBet = raising_.step;
}

bool TableTurn::raisingOpen() const { return table_rules::mayRaise(raising_, ctx_.mySeatIndex()); }

int64_t TableTurn::getMinRaise() const {
    const auto st = stakes(ctx_.mySeatIndex());
    return table_rules::minRaise(st.highest, st.step, st.bigBlind, st.total());
}

int64_t TableTurn::getMaxRaise(int seat) const {
    return table_rules::maxRaise(RoomInfoModel::instance().tableInfo, seat, ctx_.seats().count(), ctx_.hand().folded());
}

// Starts from everything hidden and disabled, then picks one of three states: the action buttons
// on the own turn, the pre-action boxes while waiting for it, or neither. gameHintFlag_ stays true
// only in the last case, which is what lets setGameHint() show the hint.
void TableTurn::opButtonSetUp() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    gameHintFlag_ = true;
    for (auto& c : controls_->getChildren()) {
        c->setVisible(false);
        if (auto b = std::dynamic_pointer_cast<engine::Button>(c)) b->setEnabled(false);
    }
    for (auto& c : checks_->getChildren()) {
        c->setVisible(false);
        if (auto b = std::dynamic_pointer_cast<engine::Button>(c)) b->setEnabled(false);
    }
    controls_->setVisible(false);
    checks_->setVisible(false);
    // The tutorial drives its own buttons.
    if (tutorialRoom()) return;
    raiseCnt_ = 0;
    showRaiseBar(false);
    const int me = ctx_.mySeatIndex();
    const SeatsInfo* own = seatRec(me);
    const int state = t.playingState;
    auto show = [](const std::shared_ptr<engine::Button>& b) {
        b->setVisible(true);
        b->setEnabled(true);
    };
    if (me > 0 && own && state != RoomConst::STATE_WAIT && state != RoomConst::STATE_SETTLE) {
        const auto st = stakes(me);
        const int64_t M = st.money, T = st.total(), X = st.highest;
        // A fold ends the own turn at once, before the server names the next player.
        if (t.currentPlayer == me && playing(own) && !ctx_.hand().isFolded(me)) {
            gameHintFlag_ = false;
            controls_->setVisible(true);
            auto fold = findButton(controls_.get(), "foldButton");
            auto check = findButton(controls_.get(), "checkButton");
            auto call = findButton(controls_.get(), "callButton");
            auto raise = findButton(controls_.get(), "raiseButton");
            auto allin = findButton(controls_.get(), "allinButton");
            maxRaise_ = getMaxRaise(me);
            // The rules get the own stakes, the most that can be raised, whether the total is
            // already covered by others, and whether raising is still open to this seat; the
            // answer decides each button below.
            const auto offer = table_rules::ownTurn(
                st, maxRaise_, table_rules::covered(t, me, ctx_.seats().count(), ctx_.hand().folded(), T),
                raisingOpen());
            show(fold);
            if (offer.check) show(check);
            // The title is rewritten even when no call is offered, so an amount from an earlier
            // turn does not linger on the button.
            call->setTitleText(tr(LangConst::ROOM_CALL) +
                               (offer.call ? " " + StringTools::partNum(offer.callAmount) : ""));
            if (offer.call) show(call);
            // The lower limit is set with or without a raise on offer, because setRaiseCount()
            // clamps against it whenever the slider moves.
            minRaise_ = offer.raise ? offer.raiseMin : getMinRaise();
            if (offer.raise) {
                show(raise);
                raiseCnt_ = offer.raiseStart;
                // The offer's own maximum replaces the one worked out above, so that the slider
                // and setRaiseCount() stop at the same amount.
                maxRaise_ = offer.raiseMax;
                raiseBar_->setString(StringTools::partNum(raiseCnt_));
                raiseBar_->setTurn(offer.raiseMin, offer.raiseMax, X);
            }
            raiseBar_->setCanAllin(offer.allinAllowed);
            if (offer.allin != table_rules::TurnOffer::AllinAt::None) {
                // All-in stands where the missing raise (or call) would be.
                const bool raisePlace = offer.allin == table_rules::TurnOffer::AllinAt::RaisePlace;
                // Placed anew each time it is shown, since an earlier turn may have left it on the
                // other place.
                allin->setPosition((raisePlace ? raise : call)->getPosition());
                show(allin);
            }
        } else if (!ctx_.hand().isFolded(me) && playing(own) && M > 0 && state >= RoomConst::STATE_PREFLOP &&
                   state <= RoomConst::STATE_RIVER_ROUND) {
            // Reached only when it is not the own turn. A player with no money left gets no boxes,
            // as nothing remains for him to decide.
            gameHintFlag_ = false;
            checks_->setVisible(true);
            show(findButton(checks_.get(), "checkOrFold"));
            show(findButton(checks_.get(), "autoCall"));
            auto autoCheck = findButton(checks_.get(), "autoCheck");
            // preActions() judges the armed call against the previous callxNum_, so the new amount
            // may be stored only after this call. When the rules drop the armed call, armed_ is
            // cleared and markPreActions() at the end unticks the box.
            const auto pre = table_rules::preActions(st, callxNum_, armed_ == CALL_X);
            if (pre.autoCheck) show(autoCheck);
            if (pre.dropCallX) armed_ = 0;
            callxNum_ = pre.callX;
            auto callX = findButton(checks_.get(), "callX");
            if (auto cap = findLabel(callX.get(), "caption")) {
                cap->setString(Lang::instance().parse(LangConst::ROOM_CALL_X, {StringTools::partNum(callxNum_)}));
                // The button width 170 less the 52 kept for the tick box, as in build(); needed
                // again because the new amount can be longer than the last.
                fitWidth(*cap, 170 - 52);
            }
            if (pre.showCallX) show(callX);
        }
    }
    markPreActions();
    setGameHint();
}

void TableTurn::markPreActions() {
    for (auto [name, id] : {std::pair{"checkOrFold", CHECK_OR_FOLD}, std::pair{"autoCheck", AUTO_CHECK},
                            std::pair{"autoCall", AUTO_CALL}, std::pair{"callX", CALL_X}}) {
        auto b = findButton(checks_.get(), name);
        auto mark = b ? std::dynamic_pointer_cast<engine::Sprite>(b->getChildByName("mark")) : nullptr;
        if (!mark) continue;
        mark->setTexture(armed_ == id ? CHECK_BOX_ON : CHECK_BOX);
        // The size is set again after the texture change so that the ticked and the empty box are
        // drawn equally large.
        mark->setContentSize({28, 28});
    }
}

// The hint stands where the buttons would, while the seated player has nothing to press.
void TableTurn::setGameHint() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    auto hint = ctx_.scene().getChildByName("gameHint");
    if (!hint) return;
    hint->setVisible(gameHintFlag_ && ctx_.mySeatIndex() > 0 && r.subType == RoomConst::GameRoomSubType &&
                     !tutorialRoom());
}

void TableTurn::setRaiseCount(int64_t chips) {
    // The lower limit is applied last and therefore wins. With limits 200 and 1000, 50 becomes 200
    // and 5000 becomes 1000; should the maximum be 150 against a minimum of 200, the result is
    // 200.
    raiseCnt_ = std::max(std::min(chips, maxRaise_), minRaise_);
    if (raiseBar_) raiseBar_->setString(StringTools::partNum(raiseCnt_));
}

void TableTurn::pressAction(int action) {
    if (action == RoomConst::PLAYER_RAISE) return pressRaise();
    const SeatsInfo* own = seatRec(ctx_.mySeatIndex());
    if (!own) return;
    MainUICommand::instance().checkLogUserOperator();
    auto& cmd = RoomCommand::instance();
    switch (action) {
        case RoomConst::PLAYER_FOLD: cmd.fold(); break;
        case RoomConst::PLAYER_CHECK: cmd.check(); break;
        case RoomConst::PLAYER_CALL: cmd.call(); break;
        case RoomConst::PLAYER_ALLIN:
            // An all-in that does not top the highest bet is sent as a call. With 100 bet and 400
            // in hand the total is 500: against a highest bet of 600 it calls, against 300 it
            // raises to 500. The raise command is given the whole bet, not the increase.
            if (own->money + own->bet <= maxBet()) cmd.call();
            else cmd.raise(own->money + own->bet);
            break;
        default: return;
    }
    showRaiseBar(false);
    cancelTurnAlert();
}

void TableTurn::pressRaise() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    // The raise button works in two steps: the first press only sets up and opens the column, the
    // second sends raiseCnt_, which opButtonSetUp() preset and the slider may have changed. The
    // alert keeps running until the second press.
    if (!raiseBar_->isPanelVisible()) {
        const bool preflop = t.playingState == RoomConst::STATE_PREFLOP;
        if (preflop) raiseBar_->setbigBlindBet(t.bigBlindBet);
        raiseBar_->setIsFirstRound(preflop);
        const int64_t x = maxBet();
        const int64_t blind = RoomInfoModel::instance().roomInfo.spl == RoomConst::ROOM_SPL_TYPE_PRE_BET
                                  ? 2 * t.bigBlindBet
                                  : t.bigBlindBet;
        // Nobody has raised yet when no bet stands, or when the pre-flop level is still the forced
        // bet. With a big blind of 100 that level is 100, or 200 in a room of the pre-bet type.
        raiseBar_->setIsRoundFirstRaise(x == 0 || (preflop && x == blind));
        showRaiseBar(true);
        return;
    }
    MainUICommand::instance().checkLogUserOperator();
    RoomCommand::instance().raise(raiseCnt_);
    showRaiseBar(false);
    cancelTurnAlert();
}

void TableTurn::pressPreAction(int id) {
    MainUICommand::instance().checkLogUserOperator();
    // Pressing the armed box again disarms it, and pressing another moves the tick, so at most one
    // pre-action is armed; 0 means none.
    armed_ = armed_ == id ? 0 : id;
    markPreActions();
}

// The armed pre-action, used once on the own turn.
bool TableTurn::checkAutoPlay() {
    for (auto& c : controls_->getChildren()) c->setVisible(false);
    const SeatsInfo* own = seatRec(ctx_.mySeatIndex());
    // Leaves before the disarming below, so an armed choice survives a call made while the player
    // is not in the hand.
    if (!playing(own)) return false;
    // A copy is kept because armed_ is cleared before the rules are asked; clearing it first keeps
    // the choice from being played again on a later turn.
    const int s = armed_;
    if (s > 0) {
        for (auto& c : checks_->getChildren()) {
            c->setVisible(false);
            if (auto b = std::dynamic_pointer_cast<engine::Button>(c)) b->setEnabled(false);
        }
        armed_ = 0;
        markPreActions();
    }
    const int action = table_rules::autoPlay(s, stakes(ctx_.mySeatIndex()), callxNum_);
    auto& cmd = RoomCommand::instance();
    if (action == RoomConst::PLAYER_CHECK) cmd.check();
    else if (action == RoomConst::PLAYER_FOLD) cmd.fold();
    else if (action == RoomConst::PLAYER_CALL) cmd.call();
    else if (s == CALL_X) callxNum_ = 0;
    const bool sent = action != 0;
    if (sent) cancelTurnAlert();
    // True tells the caller that a command has already gone out for this turn; false leaves the
    // decision to the player.
    return sent;
}

// While a board card still turns over, the turn's controls wait: true when they
// must, and then they are refreshed again once it has landed.
bool TableTurn::holdControlsForBoard() {
    // The wait runs on the controls' own box, which a new hand's reset leaves alone.
    if (!controls_) return false;
    // Removes an earlier wait first, so repeated calls leave a single refresh pending, timed to
    // the latest landing.
    controls_->stopActionByTag(CONTROLS_TAG);
    // The landing time is on the scheduler's clock: landing at 12.5 with the clock at 12.0 waits
    // half a second, while a time already passed holds nothing back.
    const double left = ctx_.hand().boardLandsAt() - engine::scheduler().now();
    if (left <= 0) return false;
    auto again = engine::seq(engine::delayTime(left), engine::callFunc([this] { ctx_.refreshControls(); }));
    again->setTag(CONTROLS_TAG);
    controls_->runAction(again);
    return true;
}

void TableTurn::holdForBoard() {
    // The tutorial is tested first so that no delayed refresh is queued for it. Only the two
    // parent nodes are hidden below; the state of the single buttons stays as it was.
    if (tutorialRoom() || !holdControlsForBoard()) return;
    controls_->setVisible(false);
    checks_->setVisible(false);
}

void TableTurn::hide() {
    if (slider_) slider_->setVisible(false);
    hideButtons();
}

void TableTurn::hideButtons() {
    // Both hide calls test their nodes, so they may come before build().
    if (controls_) controls_->setVisible(false);
    if (checks_) checks_->setVisible(false);
}

// Who acted since the last full raise is not in the snapshot: a seat that
// acted this round and faces less than a full raise over its bet counts so.
void TableTurn::resyncRaising() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    // The snapshot's bets are the round's: the highest of them is the round's highest bet.
    setMaxBetZero();
    // Runs after the reset, since setMaxBet() builds on the level it finds. Empty seats are passed
    // over, as their records may carry no player.
    for (const auto& [s, rec] : t.seatsInfo)
        if (rec.playerId > 0) setMaxBet(rec.bet);
    // Has to follow the loop above, which settles the level, and precede the one below, which
    // reads the step and adds to the fresh acted set.
    startRaising(maxBet_);
    for (const auto& [s, rec] : t.seatsInfo) {
        const bool acted = rec.lastAction == RoomConst::PLAYER_CHECK || rec.lastAction == RoomConst::PLAYER_CALL ||
                           rec.lastAction == RoomConst::PLAYER_RAISE;
        // With a highest bet of 300 and a step of 200, a caller standing at 200 faces 100 more,
        // less than a full raise, and is marked as having acted. One standing at 100 faces exactly
        // 200 and is not marked.
        if (rec.playerId > 0 && acted && maxBet_ - rec.bet < raising_.step) raising_.acted.insert(s);
    }
}
