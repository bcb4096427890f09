/*
 * Plays one scripted poker hand without a server: a step writes the new state into tableInfo and
 * roomInfo, then calls the scene's ordinary table events to draw it. A sit press enters through
 * start(), and after that gotoStep() runs each step, called by Next, by Watch again or by a timer
 * at the end of a step. Model writes have to come before the matching scene call. Pending timers
 * share timerDic_, so changing step or leaving cancels whatever the old step still had planned.
 * After the last step the player goes to the lobby or asks for the novice room.
 */
#include "app/views/table/TutorialLayer.h"

#include <algorithm>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/command/ActivityCommand.h"
#include "app/command/MainUICommand.h"
#include "app/const/RoomConst.h"
#include "app/const/TutorialConst.h"
#include "app/const/URLConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/GlobalVars.h"
#include "app/info/PlayerInfo.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/views/common/TutorialAlert.h"
#include "app/views/table/Card.h"
#include "common/Progress.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

extern MyApp* app;

namespace {
constexpr const char* DIR = "room/TutorialLayer/";
// The length the progress head travels, which showProgress() centres inside the background image.
constexpr float BAR_W = 450;
constexpr const char* ENTER_LISTENER = "TutorialLayer.enterPending";
// The congratulation waits at most this many tenths of a second for the table to rest.
constexpr const char* COMPLETE_TIMER = "COMPLETE_TIMER";
constexpr int COMPLETE_WAIT_TRIES = 40;

std::string img(const char* name) { return std::string(DIR) + name; }
std::string tr(std::string_view k) { return Lang::instance().parse(k); }

TableInfo& table() { return RoomInfoModel::instance().tableInfo; }
RoomInfo& room() { return RoomInfoModel::instance().roomInfo; }
// Adds a blank record when the seat has none and leaves an existing one untouched, so the script
// can write to any seat even after seatsInfo was cleared.
SeatsInfo& seat(int s) {
    auto [it, fresh] = table().seatsInfo.try_emplace(s, SeatsInfo(s));
    return it->second;
}
std::string selfKey() { return std::to_string(GlobalVars::instance().selfInfo->playerId); }
bool noviceDone() { return GlobalVars::instance().selfInfo->noviceDone; }

// The opponents as the script names them: Saber at seat 1, Lancer at seat 3.
constexpr const auto& SABER = TutorialConst::DUMMY_PLAYER[0];
constexpr const auto& LANCER = TutorialConst::DUMMY_PLAYER[1];

// An action of the seat `pos`, written as the betting handlers write it: a
// call or raise that leaves no chips is the seat's all-in.
void setAction(int current, int action, int pos) {
    auto& t = table();
    t.currentPlayer = current;
    t.currentAction = action;
    t.actionPos = pos;
    auto& rec = seat(pos);
    // Reads the money as it stands now, so callers must write the seat's bet and money before they
    // call setAction().
    const bool allIn = (action == RoomConst::PLAYER_CALL || action == RoomConst::PLAYER_RAISE) && rec.money == 0;
    rec.lastAction = allIn ? RoomConst::PLAYER_ALLIN : action;
}
}  // namespace

TutorialLayer::TutorialLayer(RoomScene& scene, float scale)
    : Wnd(std::string(WND_KEY), WndParams{&scene, Z_ORDER, 1, false, {}, {}}), scene_(&scene), scale_(scale) {}

std::shared_ptr<TutorialLayer> TutorialLayer::create(RoomScene& scene, float scale) {
    return makeWnd<TutorialLayer>(scene, scale);
}

std::shared_ptr<TutorialLayer> TutorialLayer::current() {
    return WndManager::instance().get<TutorialLayer>(std::string(WND_KEY));
}

void TutorialLayer::onOpen() {
    setName("TutorialLayer");
    setContentSize({screen::width(), screen::height()});
    const float s = scale_;
    // The buttons are descendants of this layer, so a strong pointer in their handlers would form
    // a cycle and keep the layer alive for good. Locking it for the length of a press also keeps
    // the layer alive while the handler disposes of it.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    auto call = [weak](void (TutorialLayer::*fn)()) {
        return [weak, fn](engine::Widget*) {
            if (auto self = std::static_pointer_cast<TutorialLayer>(weak.lock())) (self.get()->*fn)();
        };
    };

    progress_ = Progress::create(img("tutorial_progress_bg.png"), img("tutorial_progress_bar.png"));
    progress_->setName("progress");
    progress_->setAnchorPoint({0, 1});
    progress_->setScale(s);
    progress_->setPosition({screen::left() + 80 * s, screen::top() - 30 * s});
    progress_->setProgress(0);
    addChild(progress_);
    const auto ps = progress_->getContentSize();
    progressLabel_ = std::make_shared<engine::Label>("0%", "Tahoma", 14);
    progressLabel_->setName("progress_label");
    progressLabel_->setAnchorPoint({0.5f, 0.5f});
    progressLabel_->setPosition({ps.width / 2, ps.height / 2});
    progress_->addChild(progressLabel_, 2);
    head_ = std::make_shared<engine::Sprite>(img("tutorial_progress_head.png"));
    head_->setName("progress_head");
    head_->setAnchorPoint({0.5f, 0.5f});
    head_->setVisible(false);
    progress_->addChild(head_, 1);

    auto hinter = std::make_shared<engine::Sprite>(img("tutorial_hinter.png"));
    hinter->setName("hinter");
    hinter->setAnchorPoint({0, 0});
    hinter->setScale(s);
    hinter->setPosition({screen::left() + 10 * s, screen::bottom() + 6 * s});
    addChild(hinter);
    auto panel = std::make_shared<engine::Sprite>(img("tutorial_hintPanel.png"));
    panel->setName("hint_panel");
    panel->setAnchorPoint({0, 0});
    panel->setScale(s);
    panel->setPosition({screen::left() + 20 * s, screen::bottom() + 200 * s});
    addChild(panel);
    hint_ = std::make_shared<engine::Label>(tr(LangConst::TUTORIALTIP_ENTER_ROOM_CLICK_SIT), "Tahoma", 18);
    hint_->setName("hint_text");
    hint_->setDimensions(280, 160);
    hint_->setHorizontalAlignment(engine::TextHAlign::Left);
    hint_->setVerticalAlignment(engine::TextVAlign::Top);
    hint_->setAnchorPoint({0, 1});
    hint_->setPosition({20, 188});
    panel->addChild(hint_);

    next_ = std::make_shared<engine::Button>(img("tutorial_nextbtn_normal.png"), img("tutorial_nextbtn_pressed.png"),
                                             img("tutorial_nextbtn_disabled.png"));
    next_->setName("nextButton");
    next_->setTitleText(tr(LangConst::ROOM_NEXT_PAGE));
    next_->setTitleFontSize(24);
    next_->setAnchorPoint({1, 0});
    next_->setScale(s);
    next_->setPosition({screen::left() + screen::width() - 20 * s, screen::bottom() + 20 * s});
    next_->addClickEventListener(call(&TutorialLayer::pressNext));
    // Next stays off until the player has sat down and the script allows a step; canGoNext() or
    // gotoStep() turns it on.
    next_->setEnabled(false);
    addChild(next_);
    again_ = std::make_shared<engine::Button>(img("tutorial_prebtn_normal.png"), img("tutorial_prebtn_pressed.png"));
    again_->setName("watchAgainButton");
    again_->setTitleText(tr(LangConst::TUTORIALTIP_WATCH_AGAIN));
    again_->setTitleFontSize(24);
    again_->setAnchorPoint({1, 0});
    again_->setScale(s);
    again_->setPosition({next_->getPosition().x - 240 * s, next_->getPosition().y});
    again_->addClickEventListener(call(&TutorialLayer::pressWatchAgain));
    setAgainEnabled(false);
    addChild(again_);
    arrow_ = std::make_shared<engine::Sprite>("down_arrow.png");
    arrow_->setName("arrow");
    arrow_->setAnchorPoint({0.5f, 0});
    arrow_->setScale(s);
    arrow_->setPosition({next_->getPosition().x - 110 * s, next_->getPosition().y + 72 * s});
    arrow_->setVisible(false);
    addChild(arrow_);

    // No snapshot ever comes to this table: nothing waits for one.
    scene_->removeWaitingWnd();
    removeOpButton();
    // Into the lower right corner, clear of the guide figure.
    if (auto types = scene_->hand().cardTypeLayer())
        types->changePositionForTutorial(screen::left() + screen::width() - 5, screen::bottom() + 70);
}

// The player's seat is the scene's stdPos(), the one seat whose press starts the script, so the
// script uses it for the player throughout.
int TutorialLayer::mySeat() const { return scene_->seats().stdPos(); }

std::string TutorialLayer::nameOf(int dummy) const {
    return std::string(TutorialConst::DUMMY_PLAYER[static_cast<size_t>(dummy)].playerName);
}

// Asks the scheduler about each id instead of taking the map's size, so an entry whose timer is no
// longer scheduled is not counted.
size_t TutorialLayer::pendingTimers() const {
    size_t n = 0;
    for (const auto& [name, id] : timerDic_) n += engine::scheduler().isScheduled(id) ? 1 : 0;
    return n;
}

// --- Called by the table scene

void TutorialLayer::removeOpButton() {
    // gotoStep() and the timer wrapper call this after their step has run, and that step may have
    // disposed of the layer and changed the scene. From then on the scene must not be touched.
    if (gone_) return;
    for (const char* box : {"opButtons", "checkButtons"}) {
        auto node = scene_->findByName(box);
        if (!node) continue;
        node->setVisible(false);
        // Hiding the box is not enough here: its widgets are disabled too, so they stay dead if
        // the scene makes the box visible again. Children that are not widgets are passed over.
        for (const auto& c : node->getChildren())
            if (auto w = std::dynamic_pointer_cast<engine::Widget>(c)) w->setEnabled(false);
    }
    if (auto slider = scene_->findByName("raise_slider")) slider->setVisible(false);
}

// Reached from a sit press directly and from Watch again through gotoStep(), so it stops the
// timers itself. The order matters: the old hand is cleared from model and scene, the model is
// filled again, and only then is the player seated from the new record. Two seconds later the
// opponents follow.
void TutorialLayer::start() {
    stopTimers();
    step_ = TutorialConst::STEP_START;
    clearTable();
    resetTableInfo();
    scene_->satDown(mySeat());
    // Seated now: the sit hint no longer fits, the dealer's does.
    setHintTxt(tr(LangConst::TUTORIALTIP_YOU_ARE_DEALER));
    addTimer(TutorialConst::STEP_TIMER, 2, [this] { gotoStep(TutorialConst::OTHER_SIT_DOWN); });
    // Only the dealer marker: a snapshot's drawing would also start the wait
    // for a next hand that this table never has.
    scene_->hand().moveDealer();
    removeOpButton();
}

void TutorialLayer::finishThisPlay() {
    // Next adds one to step_, so from here the next press lands past TOTAL_STEP and reaches
    // afterTheEnd(). The button's title is set now, because gotoStep() would change it only after
    // that press.
    step_ = TutorialConst::TOTAL_STEP;
    next_->setTitleText(tr(noviceDone() ? LangConst::ROOM_RETURN_LOBBY : LangConst::ROOM_TRUE_GAME));
    setHintTxt(tr(LangConst::TUTORIALTIP_CONG_YOU_WIN));
    canGoNext();
    auto& gd = GameData::instance();
    // A missing record counts as 0. The flag is saved before the congratulation is shown, so a
    // replay of the hand finds 1 and skips it.
    if (engine::val::intOr(gd.record(), "tutorialComplete", 0) != 1) {
        gd["tutorialComplete"] = 1;
        gd.save();
        // Not over the banner on its way out nor over the cards still turning.
        congratulateAtRest(COMPLETE_WAIT_TRIES);
    }
}

// Looks again every 0.1 seconds and counts tries down, so 40 tries give the table about 4 seconds;
// at 0 the window opens whether or not the table is at rest. The wait is an ordinary entry in
// timerDic_, so a change of step cancels it.
void TutorialLayer::congratulateAtRest(int tries) {
    if (tries <= 0 || tableAtRest()) {
        TutorialCompleteWnd::create(this);
        return;
    }
    addTimer(COMPLETE_TIMER, 0.1, [this, tries] { congratulateAtRest(tries - 1); });
}

// The table is at rest when the win banner is absent or hidden and neither hole card is still
// without its drawn face. A missing hand layer or card counts as at rest, so nothing waits for
// something that will not appear.
bool TutorialLayer::tableAtRest() const {
    if (auto banner = scene_->getChildByName("you_win"); banner && banner->isVisible()) return false;
    auto hand = scene_->hand().layer();
    if (!hand) return true;
    for (const char* name : {"hole_1", "hole_2"})
        if (auto card = std::dynamic_pointer_cast<Card>(hand->getChildByName(name)); card && !card->isFaceDrawn())
            return false;
    return true;
}

// Runs from both dispose() and onCleanup(), whichever comes first; a second run finds no timers
// left and removes listeners that are already gone. gone_ is not set back, so a stopped layer
// cannot be started again as if new.
void TutorialLayer::stopTutorial() {
    gone_ = true;
    stopTimers();
    listenEnter(false);
}

void TutorialLayer::dispose() {
    // Holds the layer until the function returns, even if Wnd::dispose() releases the last other
    // reference to it.
    auto keep = shared_from_this();
    stopTutorial();
    Wnd::dispose();
}

void TutorialLayer::onCleanup() {
    stopTutorial();
    Wnd::onCleanup();
}

// --- Buttons and steps

void TutorialLayer::pressNext() {
    if (!next_->isEnabled()) return;
    // Hides the arrow as well. gotoStep() enables the button again but leaves the arrow alone, so
    // the arrow returns only when a step calls canGoNext().
    dontGoNext();
    gotoStep(step_ + 1);
}

void TutorialLayer::pressWatchAgain() {
    if (!again_->isEnabled()) return;
    gotoStep(TutorialConst::STEP_START);
}

// Watch again has no image of its own for the disabled look: it is dimmed.
void TutorialLayer::setAgainEnabled(bool on) {
    again_->setEnabled(on);
    again_->setOpacity(on ? 255 : 130);
}

void TutorialLayer::canGoNext() {
    // While a room request is out nothing may turn Next on again, or a second press would send
    // another one.
    if (enterPending_) return;
    next_->setEnabled(true);
    arrow_->setVisible(true);
}

void TutorialLayer::dontGoNext() {
    next_->setEnabled(false);
    arrow_->setVisible(false);
}

void TutorialLayer::setHintTxt(const std::string& text) { hint_->setString(text); }

void TutorialLayer::showProgress() {
    // Whole percent, rounded down. The cap is needed because the step after the last one is
    // TOTAL_STEP + 1, which would give more than 100.
    const int percent = std::min(100, step_ * 100 / TutorialConst::TOTAL_STEP);
    progressLabel_->setString(std::to_string(percent) + "%");
    progress_->setProgress(static_cast<float>(percent));
    const bool between = percent > 0 && percent < 100;
    head_->setVisible(between);
    const auto ps = progress_->getContentSize();
    // The bar is centred in its background, so its left end lies at half the difference of the
    // widths. At 40 percent the head stands 450 * 40 / 100 = 180 to the right of that end.
    head_->setPosition({(ps.width - BAR_W) / 2 + BAR_W * static_cast<float>(percent) / 100, ps.height / 2 + 10});
}

// Timers of the step being left are cancelled before the new step runs, so a line of the old
// script cannot play into the new one. Next is enabled here as a default, and the step then
// decides: those that play the opponents' moves call dontGoNext() until the player's turn comes.
void TutorialLayer::gotoStep(int step) {
    step_ = step;
    showProgress();
    stopTimers();
    setAgainEnabled(step_ > 0);
    if (!enterPending_) next_->setEnabled(true);
    next_->setTitleText(tr(step_ > TutorialConst::TOTAL_STEP
                               ? (noviceDone() ? LangConst::ROOM_RETURN_LOBBY : LangConst::ROOM_TRUE_GAME)
                               : LangConst::ROOM_NEXT_PAGE));
    switch (step_) {
        case TutorialConst::STEP_START: start(); break;
        case TutorialConst::OTHER_SIT_DOWN: otherPlayerSitDown(); break;
        case TutorialConst::STEP_PREFLOP:
            canGoNext();
            preflop();
            break;
        case TutorialConst::STEP_PREFLOP_SELF: preflopSelf(); break;
        case TutorialConst::STEP_FLOP: flop(); break;
        case TutorialConst::STEP_FLOP_SELF: flopSelf(); break;
        case TutorialConst::STEP_TURNROUND: turnRound(); break;
        case TutorialConst::STEP_TURNROUND_SELF: turnRoundSelf(); break;
        case TutorialConst::STEP_RIVERROUND: riverRound(); break;
        case TutorialConst::STEP_RIVERROUND_SELF: riverRoundSelf(); break;
        case TutorialConst::STEP_SHOW_DOWN: showDown(); break;
        default: afterTheEnd(); break;
    }
    // The scene shows its own controls at the player's turn; this table never does.
    removeOpButton();
}

void TutorialLayer::addTimer(std::string_view name, double seconds, std::function<void()> fn) {
    // A name holds one timer at most: adding it again replaces the one still waiting.
    stopTimer(name);
    std::string key(name);
    timerDic_[key] = scheduleWndTimer(seconds, [this, key, fn = std::move(fn)] {
        // The entry goes before fn() runs, because fn() may add a timer under the same name, as
        // congratulateAtRest() does. Erasing afterwards would drop the new timer's id, and
        // stopTimers() could no longer cancel it.
        timerDic_.erase(key);
        fn();
        removeOpButton();
    });
}

void TutorialLayer::addTimer(std::string_view name, double seconds, void (TutorialLayer::*fn)()) {
    addTimer(name, seconds, [this, fn] { (this->*fn)(); });
}

void TutorialLayer::stopTimer(std::string_view name) {
    auto it = timerDic_.find(name);
    if (it == timerDic_.end()) return;
    engine::scheduler().cancel(it->second);
    timerDic_.erase(it);
}

void TutorialLayer::stopTimers() {
    for (const auto& [name, id] : timerDic_) engine::scheduler().cancel(id);
    timerDic_.clear();
}

// --- The script

void TutorialLayer::clearTable() {
    auto& t = table();
    // The model is emptied before gameWait(), so whatever the scene reads from it during that call
    // is already the empty table.
    t.seatsInfo.clear();
    t.holeCards.clear();
    t.commCards.clear();
    t.betPools.clear();
    t.playingState = RoomConst::STATE_WAIT;
    t.currentPlayer = 0;
    // The wait between two hands clears the hand from the table.
    scene_->gameWait();
    removeOpButton();
}

// Builds the state before the deal: blank seats, the player with a full stack and the dealer's
// place, no blinds yet. The opponents are entered in the player maps at once, but their seat
// records stay blank until otherPlayerSitDown().
void TutorialLayer::resetTableInfo() {
    auto& t = table();
    auto& r = room();
    t.seatsInfo.clear();
    for (int s = 1; s <= TutorialConst::seatNumber; ++s) t.seatsInfo.emplace(s, SeatsInfo(s));
    const int me = mySeat();
    r.playersDic.clear();
    t.inGamePlayerDic.clear();
    r.playersDic[selfKey()] = me;
    t.inGamePlayerDic[selfKey()] = me;
    auto& own = seat(me);
    own.bet = 0;
    own.money = TutorialConst::maxBuy;
    own.playerId = GlobalVars::instance().selfInfo->playerId;
    own.status = RoomConst::PLAYER_STATE_WAITING;
    own.isMe = true;
    t.holeCards.clear();
    for (int c : TutorialConst::HOLE_CARDS) t.holeCards.emplace_back(c);
    t.commCards.clear();
    // All community cards of the script are loaded up front; the later rounds change playingState
    // and add no cards.
    for (int c : TutorialConst::COMM_CARDS) t.commCards.emplace_back(c);
    t.playingState = RoomConst::STATE_WAIT;
    t.currentAction = -1;
    t.currentPlayer = 0;
    t.actionPos = 0;
    t.bigBlindBet = r.bigBlindBet;
    t.smallBlindBet = r.smallBlindBet;
    t.smallBlindIndex = -1;
    t.bigBlindIndex = -1;
    auto& others = GlobalVars::instance().otherPlayerInfo;
    for (const auto& d : TutorialConst::DUMMY_PLAYER) {
        auto p = std::make_shared<PlayerInfo>(d.playerId);
        p->playerName = d.playerName;
        p->userId = d.userId;
        p->photoUrl = d.photoUrl;
        p->level = d.level;
        const std::string id = std::to_string(d.playerId);
        // Replaces an entry left by an earlier run, so starting over does not pile up opponents.
        others[id] = p;
        r.playersDic[id] = d.seat;
        t.inGamePlayerDic[id] = d.seat;
    }
    t.dealerIndex = me;
    t.countDown = TutorialConst::time;
    r.time = TutorialConst::time;
}

void TutorialLayer::otherPlayerSitDown() {
    for (const auto& d : TutorialConst::DUMMY_PLAYER) {
        // The record is complete before satDown() is called for that seat. Both opponents wait
        // with full stacks until preflop() marks them as playing.
        auto& rec = seat(d.seat);
        rec.bet = 0;
        rec.money = TutorialConst::maxBuy;
        rec.playerId = d.playerId;
        rec.status = RoomConst::PLAYER_STATE_WAITING;
        rec.isMe = false;
        scene_->satDown(d.seat);
    }
    canGoNext();
    setHintTxt(tr(LangConst::TUTORIALTIP_YOU_ARE_DEALER));
}

void TutorialLayer::preflop() {
    auto& t = table();
    t.playingState = RoomConst::STATE_PREFLOP;
    t.smallBlindIndex = SABER.seat;
    t.bigBlindIndex = LANCER.seat;
    t.currentAction = -1;
    t.currentPlayer = mySeat();
    for (int s : {mySeat(), SABER.seat, LANCER.seat}) seat(s).status = RoomConst::PLAYER_STATE_PLAYING;
    // Blinds and stacks are fixed numbers that add up to 400 a seat: 1 + 399 and 2 + 398. They fit
    // a maxBuy of 400 only, so a change of one means a change of the other, here and in the later
    // rounds.
    seat(SABER.seat).bet = 1;
    seat(SABER.seat).money = 399;
    seat(LANCER.seat).bet = 2;
    seat(LANCER.seat).money = 398;
    scene_->gameNextBetRound();
    removeOpButton();
    // The round is opened first and the first turn follows 0.2 seconds later, together with the
    // hint about the two cards.
    addTimer(TutorialConst::PREFLOP_TIMER, 0.2, [this] {
        scene_->gameNextTurn();
        removeOpButton();
        setHintTxt(tr(LangConst::TUTORIALTIP_PREFLOP_TWO_SELF_CARDS));
    });
}

// The Next press stands for the player's call of 2. Saber and Lancer then act on timers with Next
// turned off, and the last timer moves on to the flop by itself.
void TutorialLayer::preflopSelf() {
    auto& own = seat(mySeat());
    own.bet = 2;
    own.money = 398;
    setAction(SABER.seat, RoomConst::PLAYER_CALL, mySeat());
    scene_->called();
    scene_->gameNextTurn();
    dontGoNext();
    setHintTxt(Lang::instance().parse(LangConst::TUTORIALTIP_ITS_SOMEONES_TURN, {nameOf(0)}));
    addTimer(TutorialConst::PREFLOP_PLAYER_1_TIMER, 4, [this] {
        auto& saber = seat(SABER.seat);
        // Pays only what is missing to 2: Saber has 1 in as small blind, so 399 - (2 - 1) = 398.
        // For Lancer, who has 2 in already, the same sum takes nothing, and his action is a check.
        saber.money -= 2 - saber.bet;
        saber.bet = 2;
        setAction(LANCER.seat, RoomConst::PLAYER_CALL, SABER.seat);
        scene_->called();
        scene_->gameNextTurn();
        dontGoNext();
        // The next move is planned only when the previous one fires, so cancelling the one pending
        // timer stops the rest of the chain.
        addTimer(TutorialConst::PREFLOP_PLAYER_2_TIMER, 2, [this] {
            auto& lancer = seat(LANCER.seat);
            lancer.money -= 2 - lancer.bet;
            lancer.bet = 2;
            setAction(SABER.seat, RoomConst::PLAYER_CHECK, LANCER.seat);
            scene_->checked();
            addTimer(TutorialConst::STEP_TIMER, 0.5, [this] { gotoStep(TutorialConst::STEP_FLOP); });
        });
    });
}

namespace {
// A new betting round: the bets go into the pot, Saber acts first.
void newRound(int state, int64_t pot, int me) {
    auto& t = table();
    t.playingState = state;
    // A pot of 0 leaves betPools as they are. The flop brings 3 bets of 2, so 6; all check there,
    // so the turn passes 0; the river passes 10, which is 6 plus the 2 + 2 bet on the turn.
    if (pot > 0) t.betPools = {BetPoolsInfo(1, pot)};
    for (int s : {SABER.seat, LANCER.seat, me}) seat(s).bet = 0;
    t.currentPlayer = SABER.seat;
    t.currentAction = -1;
    t.actionPos = 0;
}
}  // namespace

// Both opponents check, three seconds apart. Next stays off until the turn has passed to the
// player, whose check is then the next step.
void TutorialLayer::flop() {
    newRound(RoomConst::STATE_FLOP, 6, mySeat());
    scene_->gameNextBetRound();
    scene_->gameNextTurn();
    dontGoNext();
    setHintTxt(tr(LangConst::TUTORIALTIP_THEN_FLOP));
    addTimer(TutorialConst::FLOP_PLAYER_1_TIMER, 3, [this] {
        setAction(LANCER.seat, RoomConst::PLAYER_CHECK, SABER.seat);
        scene_->checked();
        scene_->gameNextTurn();
        dontGoNext();
        addTimer(TutorialConst::FLOP_PLAYER_2_TIMER, 3, [this] {
            setAction(mySeat(), RoomConst::PLAYER_CHECK, LANCER.seat);
            scene_->checked();
            scene_->gameNextTurn();
            removeOpButton();
            canGoNext();
            setHintTxt(tr(LangConst::TUTORIALTIP_WE_CAN_MAKE_ROYAL_BUT_CHECK));
        });
    });
}

// Here the Next press is the player's check, and the turn card's round follows two seconds later
// without another press.
void TutorialLayer::flopSelf() {
    setAction(SABER.seat, RoomConst::PLAYER_CHECK, mySeat());
    scene_->checked();
    dontGoNext();
    addTimer(TutorialConst::STEP_TIMER, 2, [this] { gotoStep(TutorialConst::STEP_TURNROUND); });
}

void TutorialLayer::turnRound() {
    newRound(RoomConst::STATE_TURN_ROUND, 0, mySeat());
    scene_->gameNextBetRound();
    scene_->gameNextTurn();
    dontGoNext();
    addTimer(TutorialConst::TURNROUND_PLAYER_1_TIMER, 4, [this] {
        // Saber raises by 2, which takes his stack from 398 to 396. Lancer folds four seconds
        // later, so only the player is left to answer.
        auto& saber = seat(SABER.seat);
        saber.bet = 2;
        saber.money = 396;
        setAction(LANCER.seat, RoomConst::PLAYER_RAISE, SABER.seat);
        scene_->raised();
        scene_->gameNextTurn();
        dontGoNext();
        addTimer(TutorialConst::TURNROUND_PLAYER_2_TIMER, 4, [this] {
            setAction(mySeat(), RoomConst::PLAYER_FOLD, LANCER.seat);
            scene_->folded();
            scene_->gameNextTurn();
            removeOpButton();
            canGoNext();
            setHintTxt(Lang::instance().parse(LangConst::TUTORIALTIP_SOMEONE_FOLD, {nameOf(1)}));
        });
    });
}

void TutorialLayer::turnRoundSelf() {
    auto& own = seat(mySeat());
    own.bet = 2;
    // The player matches Saber's 2: 398 - 2 = 396, the amount that goes all-in on the river.
    own.money = 396;
    setAction(SABER.seat, RoomConst::PLAYER_CALL, mySeat());
    scene_->called();
    dontGoNext();
    addTimer(TutorialConst::STEP_TIMER, 2, [this] { gotoStep(TutorialConst::STEP_RIVERROUND); });
}

void TutorialLayer::riverRound() {
    newRound(RoomConst::STATE_RIVER_ROUND, 10, mySeat());
    scene_->gameNextBetRound();
    scene_->gameNextTurn();
    dontGoNext();
    addTimer(TutorialConst::RIVERROUND_PLAYER_1_TIMER, 4, [this] {
        auto& saber = seat(SABER.seat);
        saber.bet = 2;
        saber.money = 394;
        // Lancer has folded, so the turn passes from Saber straight to the player.
        setAction(mySeat(), RoomConst::PLAYER_RAISE, SABER.seat);
        scene_->raised();
        scene_->gameNextTurn();
        removeOpButton();
        canGoNext();
        setHintTxt(tr(LangConst::TUTORIALTIP_LET_US_ALLIN));
    });
}

void TutorialLayer::riverRoundSelf() {
    auto& own = seat(mySeat());
    // The bet takes the stack before the stack is set to 0; the other way round the bet would be
    // 0. At this point it is 396.
    own.bet = own.money;
    own.money = 0;
    setAction(SABER.seat, RoomConst::PLAYER_ALLIN, mySeat());
    scene_->raised();
    scene_->gameNextTurn();
    dontGoNext();
    addTimer(TutorialConst::RIVERROUND_TIMER, 5, [this] {
        auto& saber = seat(SABER.seat);
        // The 2 already bet this round plus the 394 left make 396, exactly the player's all-in, so
        // no side pot is needed.
        saber.bet = 2 + 394;
        saber.money = 0;
        setAction(LANCER.seat, RoomConst::PLAYER_ALLIN, SABER.seat);
        scene_->called();
        gotoStep(TutorialConst::STEP_SHOW_DOWN);
    });
}

void TutorialLayer::showDown() {
    auto& t = table();
    t.playingState = RoomConst::STATE_SETTLE;
    // The whole hand in one pot: 400 from the player, 400 from Saber and the 2 Lancer put in
    // before the flop. The player is its only winner, and since the stack was 0 the money
    // afterwards is 802 too.
    BetPoolsInfo pot(1, 802);
    pot.players = {mySeat()};
    t.betPools = {pot};
    for (int s : {SABER.seat, LANCER.seat, mySeat()}) {
        auto& rec = seat(s);
        rec.bet = 0;
        rec.winAmount = 0;
        // One entry for the single pool; the player's is overwritten with the winnings below.
        rec.chipsFromBetPools = {0};
    }
    auto& own = seat(mySeat());
    own.money = 802;
    own.winAmount = 802;
    own.chipsFromBetPools = {802};
    own.privCards.clear();
    for (int c : TutorialConst::HOLE_CARDS) own.privCards.emplace_back(c);
    // Saber's cards are filled in beside the player's for the showdown. Lancer folded, so the
    // script gives him none.
    auto& saber = seat(SABER.seat);
    saber.privCards.clear();
    for (int c : TutorialConst::PLAYER_1_CARDS) saber.privCards.emplace_back(c);
    t.currentPlayer = 0;
    t.currentAction = -1;
    scene_->gameSettle();
    // Only now the players wait for the next hand: the scene has taken the two
    // players still in the hand as showing down, as at a table's settle.
    for (int s : {SABER.seat, LANCER.seat, mySeat()}) seat(s).status = RoomConst::PLAYER_STATE_WAITING;
    // Runs at each showdown, replays included, unlike the congratulation, which depends on the
    // saved flag.
    ActivityCommand::instance().tutorialComplete();
    // The payout may already have ended inside gameSettle: keep what it left.
    if (step_ == TutorialConst::STEP_SHOW_DOWN && !next_->isEnabled()) return;
    dontGoNext();
    setHintTxt(tr(LangConst::TUTORIALTIP_TIME_FOR_SHOW_DOWN));
}

void TutorialLayer::afterTheEnd() {
    if (noviceDone()) {
        // Keeps the layer alive through its own dispose(). Timers and listeners are gone before
        // the main scene is entered, so none of them can fire into the change of scenes.
        auto keep = shared_from_this();
        dispose();
        if (app) app->enterMainScene();
        return;
    }
    // One "room/enter" at a time: Next comes back when it is answered without a
    // table, when it failed, or when no answer came in time.
    enterPending_ = true;
    dontGoNext();
    // Listeners and guard timer are in place before the request goes out, so an answer that comes
    // at once is not missed.
    listenEnter(true);
    addTimer("ENTER_GUARD_TIMER", ENTER_GUARD_TIME, [this] { enterAnswered(); });
    MainUICommand::instance().enterNoviceRoom();
}

void TutorialLayer::enterAnswered() {
    listenEnter(false);
    // Has to be cleared before canGoNext(), which does nothing while a request is pending.
    enterPending_ = false;
    canGoNext();
}

void TutorialLayer::listenEnter(bool on) {
    auto& bus = MsgDispatcher::instance();
    // Removing first means that turning the listeners on twice still leaves one of each, and that
    // turning them off is the same code without the second half.
    bus.removeEventListener("room/enter", ENTER_LISTENER, this);
    bus.removeEventListener(SocketEvent::HTTP_REQUEST_LOST, ENTER_LISTENER, this);
    if (!on) return;
    // The bus may still hold a handler when the layer is gone, so the handlers lock a weak pointer
    // and give up when it is empty.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    bus.addEventListener(
        "room/enter", ENTER_LISTENER,
        [weak](const SocketEvent&, void*) {
            auto self = std::static_pointer_cast<TutorialLayer>(weak.lock());
            if (!self) return;
            // A reply that enters the novice table replaces this scene first;
            // one that is still here a moment later was refused.
            self->addTimer("ENTER_GUARD_TIMER", 0.1, [s = self.get()] { s->enterAnswered(); });
        },
        this);
    bus.addEventListener(
        SocketEvent::HTTP_REQUEST_LOST, ENTER_LISTENER,
        [weak](const SocketEvent& e, void*) {
            auto self = std::static_pointer_cast<TutorialLayer>(weak.lock());
            // This event reports any lost request, so only one whose route is the room entry may
            // bring Next back.
            if (!self || engine::val::textOr(e.data, "route") != URLConst::API_METHOD_ENTER_ROOM) return;
            // The loss is the answer, so the guard must not fire later and answer a second time.
            self->stopTimer("ENTER_GUARD_TIMER");
            self->enterAnswered();
        },
        this);
}
