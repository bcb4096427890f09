/*
 * Puts the poker table on screen and turns each change of the room model into redraws, most of
 * them done by the table's parts. The constructor builds the fixed frame and the parts under a
 * waiting layer, which updateTableInfo() lifts when it draws the first snapshot. From then on,
 * operations such as satDown(), called() and gameNextTurn() run one at a time and read the seat
 * and amounts they need from RoomInfoModel. Where betting is concerned, they bring the turn's
 * highest bet and raise step up to date before the controls are refreshed, because those controls
 * depend on them. The raise step is also written back to the model as tableInfo.raiseBet.
 */
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"

#include <algorithm>
#include <utility>

#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/Notices.h"
#include "app/room/TableConst.h"
#include "app/room/TableRules.h"
#include "app/scenes/room/RoomTable.h"
#include "app/scenes/room/TableChips.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableLeaving.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableSeats.h"
#include "app/scenes/room/TableServices.h"
#include "app/scenes/room/TableTurn.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/StringTools.h"
#include "app/views/table/RoomPlayerInf.h"
#include "app/views/table/ServiceArt.h"
#include "app/views/table/TableGuide.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using namespace room_scene;

// Registration comes after the constructor has finished, so code run from build() does not find
// this scene through current(); it gets nullptr or the scene registered before.
std::shared_ptr<RoomScene> RoomScene::create() {
    auto scene = std::make_shared<RoomScene>();
    WndManager::instance().setWnd(key(), scene);
    return scene;
}

std::shared_ptr<RoomScene> RoomScene::current() { return WndManager::instance().get<RoomScene>(key()); }

// The local shared_ptr keeps the scene alive through the call, even if closing it clears the
// registered key. Both ways out get true as their flag; isDispatch only picks between them.
bool RoomScene::leaveTable(bool isDispatch) {
    auto scene = current();
    if (!scene) return false;
    if (isDispatch) scene->closeRoomScene(true);
    else scene->closeScene(true);
    return true;
}

// table_ is set before the body runs, so build() can use the part accessors. No shared_ptr owns
// the scene yet, so shared_from_this() must not be called anywhere below build().
RoomScene::RoomScene() : table_(std::make_unique<RoomTable>(*this)) {
    setName(std::string(WND_KEY));
    build();
}

RoomScene::~RoomScene() {
    // turn() goes through table_, so the alert has to be cancelled before the reset.
    turn().cancelTurnAlert();
    // The badges go before the nodes they stand on.
    table_.reset();
}

void RoomScene::onEnter() {
    // Taken again because a table scene created since then has put itself under the same key.
    WndManager::instance().setWnd(key(), shared_from_this());
    modes().enter();
}

void RoomScene::onExit() {
    engine::Scene::onExit();
    // dispose() calls teardown() as well, so a change to it must allow for a second run on the
    // same scene.
    leaving().teardown();
}

// A replaced scene's late exit must not clear its successor's key.
void RoomScene::onCleanup() {
    WndManager::instance().removeWndIf(key(), this);
    removeMsgButtonsOf(this);
    // Cancelled here as well as in the destructor: a shared_ptr held elsewhere can keep the scene
    // alive long after its cleanup.
    turn().cancelTurnAlert();
}

void RoomScene::dispose() {
    leaving().teardown();
    // Stays last: the parent may hold the last reference, and then the members are gone when this
    // call returns.
    if (getParent()) removeFromParent(true);
}

// These accessors are const yet hand out parts that can be changed, since the constness of a
// unique_ptr does not reach what it points to. They dereference table_, so they are valid only
// until the destructor resets it.
TableSeats& RoomScene::seats() const { return table_->seats(); }
TableHand& RoomScene::hand() const { return table_->hand(); }
TableChips& RoomScene::chips() const { return table_->chips(); }
TableTurn& RoomScene::turn() const { return table_->turn(); }
TableServices& RoomScene::services() const { return table_->services(); }
TableModes& RoomScene::modes() const { return table_->modes(); }
TableLeaving& RoomScene::leaving() const { return table_->leaving(); }

// --- Construction

void RoomScene::build() {
    // The order below matters: the scales are set before anything is placed by them, and
    // initConst() fills the position lists before buildTable() reads one.
    auto win = engine::director().getWinSize();
    // The art is picked once, from the room type the model holds now, so roomInfo has to be filled
    // before the scene is created.
    const auto& r = RoomInfoModel::instance().roomInfo;
    const bool special = r.roomType == RoomConst::SitngoRoomType || r.roomType == RoomConst::SpinAndGoRoomType ||
                         r.roomType == RoomConst::MURoomType;
    // The background fills the screen; the table and its layers take the smaller stretch.
    auto bg = std::make_shared<engine::Sprite>(special ? BG_WEEKEND : BG);
    bg->setName("bg");
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition({win.width / 2, win.height / 2});
    bg->setScale(win.width / BG_W, win.height / BG_H);
    addChild(bg, Z_TABLE - 10);
    // With width and height ratios of 1.2 and 1.0, the background is stretched by both, while the
    // scales set below become 1.0 and 0.9, so the table keeps its proportions.
    const float scale = std::min(win.width / BG_W, win.height / BG_H);
    // A little smaller than the stretch: the badges and the controls keep clear of each other.
    table_->setScales(scale, scale * 0.9f);
    const float tableScale = table_->tableScale();
    auto felt = std::make_shared<engine::Sprite>(special ? FELT_WEEKEND : FELT);
    felt->setName("felt");
    felt->setContentSize({TABLE_W, TABLE_H});
    felt->setAnchorPoint({0.5f, 0.5f});
    // The drop of 30 is in table units and shrinks with the felt: at a table scale of 0.9 the
    // centre lies 27 below the middle of the screen.
    felt->setPosition({win.width / 2, win.height / 2 - 30 * tableScale});
    felt->setScale(tableScale);
    addChild(felt, Z_TABLE);
    initConst();
    buildTable();
    auto notices = std::make_shared<engine::Node>();
    notices->setName("notices");
    // Above the info bar (+8) and its labels (+9), so a notice is not covered by them.
    addChild(notices, Z_TABLE + 15);
    seats().build();
    turn().build();
    leaving().buildMenu();
    hand().build();
    services().build();
    // Decoded after the entry frame, not in it (a sound played before is read when
    // played); the scene's own timer, so a table left at once loads nothing.
    scheduleOnce([] { SoundManager::instance().preloadSound(SoundConst::ROOM_SOUNDS); }, 0.25);
    // Until the first snapshot the waiting layer covers the table.
    leaving().showWaitingLayer("");
    // Needs the labels made in buildTable(). What it writes comes from the model before the
    // snapshot, and updateTableInfo() writes it again.
    drawBaseInfo();
    table_guide::attach(*this);
    modes().build();
    leaving().listenBackKey();
}

// The croupier, the dealer marker, the room line and the seconds before a hand.
void RoomScene::buildTable() {
    auto win = engine::director().getWinSize();
    const auto& r = RoomInfoModel::instance().roomInfo;
    // Narrower than the test in build(): a SpinAndGo room gets the weekend background and felt but
    // keeps the ordinary croupier.
    const bool sitngo = r.roomType == RoomConst::SitngoRoomType || r.roomType == RoomConst::MURoomType;
    auto croupier = std::make_shared<engine::Button>(sitngo ? CROUPIER_SITNGO : CROUPIER);
    croupier->setName("dealer");
    croupier->setContentSize({96, 96});
    croupier->setAnchorPoint({0.5f, 0.5f});
    croupier->setScale(table_->tableScale());
    croupier->setPosition(table_->tablePoint({0, 30 + 0.48f * TABLE_H}));
    addChild(croupier, Z_TABLE + 1);

    auto marker = std::make_shared<engine::Sprite>(DEALER);
    marker->setName("dealer_point");
    marker->setContentSize({36, 36});
    marker->setAnchorPoint({0.5f, 0.5f});
    marker->setScale(table_->tableScale());
    // The flag also decides how the marker first moves: moveDealer() puts a hidden marker straight
    // at its place and shows it, but slides a visible one there.
    marker->setVisible(false);
    const auto& init = RoomConst::DEALER_POINT_INIT_POS.front();
    // The list counts from the felt's lower left corner and tablePoint() from its middle, hence
    // the half sizes taken off: 0.56 of the width and 0.76 of the height become +0.06 and +0.26.
    marker->setPosition(table_->tablePoint({init.x - TABLE_W / 2, init.y - TABLE_H / 2}));
    addChild(marker, Z_TABLE + 4);

    auto info = service_art::sprite(*this, "infoBar", INFO_BAR, {0, 0}, Z_TABLE + 8);
    info->setScale(table_->scale());
    // Measured from the top right corner, so the bar stays there on every screen size. At scale 1
    // on a 1280 by 720 screen it stands at 1110, 677, with the room name at height 691 and the
    // blinds at 662.
    info->setPosition({win.width - 10 * table_->scale() - 160 * table_->scale(),
                       win.height - 8 * table_->scale() - 35 * table_->scale()});
    auto name = makeLabel(this, "room_name", 22, info->getPositionX(), info->getPositionY() + 14 * table_->scale());
    name->setAnchorPoint({0.5f, 0.5f});
    name->setColor({243, 216, 138});
    name->setLocalZOrder(Z_TABLE + 9);
    auto blinds = makeLabel(this, "blinds", 20, info->getPositionX(), info->getPositionY() - 15 * table_->scale());
    blinds->setAnchorPoint({0.5f, 0.5f});
    blinds->setLocalZOrder(Z_TABLE + 9);

    auto cdBg = service_art::sprite(*this, "countdown_bg", COUNTDOWN_BG, {0, 0}, Z_TABLE + 3);
    cdBg->setPosition(table_->tablePoint({0, 0.05f * TABLE_H + 25}));
    cdBg->setScale(table_->tableScale());
    cdBg->setVisible(false);
    auto cd = makeLabel(this, "countdown", 40, cdBg->getPositionX(), cdBg->getPositionY());
    cd->setAnchorPoint({0.5f, 0.5f});
    cd->setColor({255, 224, 138});
    cd->setScale(table_->tableScale());
    cd->setLocalZOrder(Z_TABLE + 3);
}

// Fills lists that are shared beyond this scene, so each is cleared or assigned anew; otherwise a
// second table would append its entries to the first one's. The texts are parsed here once, in the
// language set at that moment.
void RoomScene::initConst() {
    auto& L = Lang::instance();
    RoomConst::DIALOG_BOX_OPT.clear();
    for (auto k : {LangConst::DIALOG_HELLO, LangConst::DIALOG_PLEASANT_COOPERATION, LangConst::DIALOG_SEE_YOU,
                   LangConst::DIALOG_GGWP, LangConst::DIALOG_HAVE_TO_GO, LangConst::DIALOG_THINK_FAST,
                   LangConst::DIALOG_DONT_MAKE_NOISE, LangConst::DIALOG_BAD_NETWORK, LangConst::DIALOG_WAIT_TOO_LONG,
                   LangConst::DIALOG_KEEP_CALM, LangConst::DIALOG_ALL_IN_IT, LangConst::DIALOG_PLAY_BIG_GAME})
        RoomConst::DIALOG_BOX_OPT.push_back(L.parse(k));
    const float w = TABLE_W, h = TABLE_H;
    // One place for each of nine slots, in table units from the felt's lower left corner.
    // moveDealer() reads entry slot - 1, so slot 1 is the first pair, and it leaves the marker
    // alone when the list is too short for the slot.
    RoomConst::DEALER_POINT_POS = {{0.65f * w, 0.79f * h}, {0.85f * w, 0.71f * h}, {0.87f * w, 0.44f * h},
                                   {0.71f * w, 0.37f * h}, {0.425f * w, 0.3f * h}, {0.25f * w, 0.37f * h},
                                   {0.13f * w, 0.48f * h}, {0.17f * w, 0.72f * h}, {0.375f * w, 0.79f * h}};
    CardConst::CARD_TYPE_NAME.clear();
    for (auto k :
         {LangConst::CARD_HIGH_CARD, LangConst::CARD_ONE_PAIR, LangConst::CARD_TWO_PAIRS,
          LangConst::CARD_THREE_OF_A_KIND, LangConst::CARD_STRAIGHT, LangConst::CARD_FLUSH, LangConst::CARD_FULL_HOUSE,
          LangConst::CARD_FOUR_OF_A_KIND, LangConst::CARD_STRAIGHT_FLUSH, LangConst::CARD_ROYAL_FLUSH})
        CardConst::CARD_TYPE_NAME.push_back(L.parse(k));
    RoomConst::PLAYER_STATE.clear();
    // Order is part of the data here. The empty entry is kept as an empty string instead of being
    // skipped, so the win text stays at index 10.
    for (auto k :
         {LangConst::ROOM_FOLD, LangConst::ROOM_CHECK, LangConst::ROOM_CALL, LangConst::ROOM_RAISE,
          LangConst::ROOM_ALLIN, LangConst::GLOBAL_SMALL_BLIND, LangConst::GLOBAL_BIG_BLIND,
          LangConst::ROOM_WAIT_NEXT_ROUND, LangConst::ROOM_WAIT_FOR_BET, std::string_view{}, LangConst::GLOBAL_WIN})
        RoomConst::PLAYER_STATE.push_back(k.empty() ? std::string() : L.parse(k));
    // Must not be empty: buildTable() takes front() without a check.
    RoomConst::DEALER_POINT_INIT_POS = {{0.56f * w, 0.76f * h}};
    // Unlike the dealer places, these run to both sides of zero. They mirror each other about the
    // fifth entry: the first and ninth share a height and have opposite x, and so on inwards.
    RoomConst::FACE_POS = {{0.12f * w, 0.3f * h},    {0.32f * w, 0.2f * h},  {0.36f * w, -0.08f * h},
                           {0.2f * w, -0.05f * h},   {0, -0.03f * h - 15},   {-0.2f * w, -0.05f * h},
                           {-0.36f * w, -0.08f * h}, {-0.32f * w, 0.2f * h}, {-0.12f * w, 0.3f * h}};
}

// --- Room line

void RoomScene::drawBaseInfo() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    // The table's own small blind wins once it is known; until then the room's stands in for it.
    setBaseInfo(GlobalVars::instance().selfInfo->inRoomId, t.smallBlindBet > 0 ? t.smallBlindBet : r.smallBlindBet);
}

void RoomScene::setBaseInfo(int64_t roomId, int64_t smallBlind) {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    // The table's big blind counts only if its small blind is the one being shown; otherwise twice
    // the small blind is the first guess. The next line prefers the room's figure when the table
    // has none. For a small blind of 50: table 50/100 gives 100, no table figure with room 50/120
    // gives 120, and neither gives 100.
    int64_t bb = t.bigBlindBet > 0 && t.smallBlindBet == smallBlind ? t.bigBlindBet : smallBlind * 2;
    if (smallBlind == r.smallBlindBet && r.bigBlindBet > 0 && t.bigBlindBet <= 0) bb = r.bigBlindBet;
    // An id of 0 or less leaves out the number, so the line may be the room name alone, the number
    // alone, or empty.
    std::string line = roomId > 0 ? "room " + std::to_string(roomId) : std::string();
    if (!r.roomName.empty()) line = line.empty() ? r.roomName : r.roomName + " \u00b7 " + line;
    if (auto l = findLabel(this, "room_name")) {
        l->setString(line);
        fitWidth(*l, 290);
        // Multiplied, not set: setting the table's scale outright would lose the shrinking that
        // fitWidth() did for a long name.
        l->setScale(l->getScale() * table_->scale());
    }
    if (auto l = findLabel(this, "blinds")) {
        l->setString(StringTools::partNum(smallBlind) + "/" + StringTools::partNum(bb));
        fitWidth(*l, 290);
        l->setScale(l->getScale() * table_->scale());
    }
}

// --- Snapshot, seats and betting

void RoomScene::updateTableInfo() {
    removeWaitingWnd();
    auto& cmd = RoomCommand::instance();
    services().loadChest();
    turn().disarm();
    const auto& t = RoomInfoModel::instance().tableInfo;
    const auto& r = RoomInfoModel::instance().roomInfo;
    // The fold marks and the raising state are restored from the snapshot before anything is drawn
    // or any control offered, because no earlier actions need have been seen by this scene.
    hand().setFolded(table_rules::foldedSeats(t));
    turn().resyncRaising();
    int me = mySeatIndex();
    // Turned before drawing, so each seat is drawn once at its final place. With no own seat me is
    // 0 and the view stays as it is.
    if (me > 0 && me != seats().stdPos()) seats().rotatePos(me);
    seats().drawAll();
    drawBaseInfo();
    seats().drawDealer();
    table_->refreshControls();
    // Only a player without a seat is sat down, so a snapshot that arrives after a quick start has
    // succeeded does not seat him again.
    if (r.isQuickStart && mySeatIndex() == 0 && r.roomType != RoomConst::MURoomType &&
        r.roomType != RoomConst::RoundRobinRoomType)
        seats().quickPlaySitDown();
    if (t.playingState == RoomConst::STATE_WAIT) seats().setStateWaitOrAllin();
    turn().displayClock();
    turn().drawCountdown(true);
    cmd.getSendChipsTime();
    // Cards and bets are placed by the seats, so this has to follow the rotation and the drawing
    // above.
    hand().resync();
    table_guide::updateTableInfo(*this);
    modes().afterSnapshot();
}

void RoomScene::satDown(int seat) {
    const SeatsInfo* rec = seatRec(seat);
    const bool own = rec && rec->playerId == GlobalVars::instance().selfInfo->playerId;
    // Before drawSeat(), so the new badge and its effect appear where the seat ends up.
    if (own && seat != seats().stdPos()) seats().rotatePos(seat);
    if (own) services().loadChest();
    seats().drawSeat(seat);
    buttonUsage();
    if (own) {
        // The badge is looked up after drawSeat(), which has had its chance to make it, and may
        // still be null.
        if (auto* b = seats().playerInf(seat)) b->showSitDownEffect();
    }
    turn().opButtonSetUp();
    table_guide::satDown(*this, seat);
}

void RoomScene::standedUp(int seat) {
    const auto& t = RoomInfoModel::instance().tableInfo;
    if (seat > 0) {
        // A player who leaves (a bust) while the hand's end is shown keeps his
        // badge, name and cards until that end is over.
        if (hand().handEndShowing() && seats().playerInf(seat)) seats().markLeaving(seat);
        else seats().removeBadge(seat);
        hand().stoodUp(seat);
    }
    // The own seat is read afresh: after the own stand-up every empty seat offers a sit.
    if (seat > 0 && mySeatIndex() == 0) {
        turn().cancelTurnAlert();
        // A watcher has no seat either, so reaching this point does not prove the own stand-up.
        // The player id still on the seat's record does, and only then is the chest loaded again.
        if (auto it = t.seatsInfo.find(seat);
            it != t.seatsInfo.end() && it->second.playerId == GlobalVars::instance().selfInfo->playerId)
            services().loadChest();
    }
    seats().drawAll();
    table_->refreshControls();
}

// The common end of all four actions. Callers first record the fold or the bet, because the
// controls refreshed on the last line are worked out from that state.
void RoomScene::actionShown(int seat, int sound) {
    hand().action();
    turn().stopClock(seat);
    SoundManager::instance().playSound(sound);
    if (seat == mySeatIndex()) turn().cancelTurnAlert();
    seats().drawSeatAction(seat);
    table_->refreshControls();
}

void RoomScene::folded() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    // Marked before the redraw in actionShown(), so the seat is already out of the hand when it is
    // drawn. A position of 0 names no seat and is not marked.
    if (s > 0) hand().fold(s);
    actionShown(s, SoundConst::FOLD);
}

void RoomScene::checked() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    // A check is noted as having acted, but it leaves the highest bet alone because it adds
    // nothing to it.
    if (const SeatsInfo* rec = seatRec(s)) turn().noteAction(s, rec->bet);
    actionShown(s, SoundConst::CHECK);
}

void RoomScene::called() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    const SeatsInfo* rec = seatRec(s);
    if (rec) {
        turn().noteAction(s, rec->bet);
        turn().setMaxBet(rec->bet);
    }
    // Nothing left behind means the call was the player's last chips, so it sounds as an all-in. A
    // missing record falls back to the plain call sound.
    actionShown(s, rec && rec->money == 0 ? SoundConst::ALLIN : SoundConst::CALL);
}

void RoomScene::raised() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    const SeatsInfo* rec = seatRec(s);
    // The raise step follows full raises only: an all-in short of one leaves it.
    if (rec) {
        turn().noteAction(s, rec->bet);
        turn().setMaxBet(rec->bet);
    }
    actionShown(s, rec && rec->money == 0 ? SoundConst::ALLIN : SoundConst::RAISE);
}

void RoomScene::privateCards(int seat) { hand().privateCards(seat); }

void RoomScene::gameWait() {
    hand().reset();
    turn().cancelTurnAlert();
    turn().disarm();
    turn().setMaxBetZero();
    auto& t = RoomInfoModel::instance().tableInfo;
    // Back to one big blind, so a large raise in the hand just ended does not set the smallest
    // raise of the next.
    t.raiseBet = t.bigBlindBet;
    turn().startRaising(0);
    // Seats count from 1. The wait status is set after drawSeat(), so it is the last thing written
    // to the badge.
    for (int s = 1; s <= seats().count(); ++s) {
        seats().drawSeat(s);
        if (auto* b = seats().playerInf(s)) {
            b->removeWinBg();
            b->clearFold();
            b->setStatus(RoomConst::PLAYER_WAIT_FOR_NEXT);
        }
    }
    table_->refreshControls();
    turn().displayClock();
    turn().drawCountdown(false);
    table_guide::gameWait(*this);
}

void RoomScene::gameNextBetRound() {
    auto& t = RoomInfoModel::instance().tableInfo;
    // The accessor needs this-> because the local variable already hides its name here, and turn()
    // cannot be called as a function further down.
    auto& turn = this->turn();
    // Each street's betting starts from nothing: the bets before it go into the pots.
    turn.setMaxBetZero();
    if (t.playingState > RoomConst::STATE_PREFLOP) {
        t.raiseBet = table_rules::roundRaiseStep(t.playingState, t.bigBlindBet, 0);
        turn.startRaising(0);
    }
    hand().roundStart();
    if (t.playingState == RoomConst::STATE_PREFLOP) {
        // Decides how large a bet still counts as a blind. With a big blind of 100, bets of 50,
        // 100 and 200 give a blind of 100 at factor 1 and 200 at factor 2, while the highest bet
        // is 200 either way.
        const int64_t factor = RoomInfoModel::instance().roomInfo.spl == RoomConst::ROOM_SPL_TYPE_PRE_BET ? 2 : 1;
        int64_t blind = 0;
        for (const auto& [key, s] : t.inGamePlayerDic) {
            // Entries without a seat, a record or a bet are passed over, so they affect neither
            // the highest bet nor the blind.
            const SeatsInfo* rec = s > 0 ? seatRec(s) : nullptr;
            if (!rec || rec->bet <= 0) continue;
            // Relies on setMaxBet() keeping the larger value, since players come in dictionary
            // order and not by bet. That is why it is set to zero at the top.
            turn.setMaxBet(rec->bet);
            if (rec->bet <= t.bigBlindBet * factor) blind = std::max(blind, rec->bet);
        }
        t.raiseBet = table_rules::roundRaiseStep(t.playingState, t.bigBlindBet, blind);
        // The blinds make the first full bet; nobody has acted on it yet.
        turn.startRaising(turn.maxBet());
        for (auto& [s, b] : seats().badges()) {
            if (!b) continue;
            b->removeWinBg();
            b->clearFold();
        }
        SoundManager::instance().playSound(SoundConst::RAISE);
    }
    seats().drawAll();
    seats().setStateWaitOrAllin();
    seats().drawDealer();
    table_->refreshControls();
    drawBaseInfo();
    turn.drawCountdown(false);
    modes().afterBetRound();
}

void RoomScene::gameNextTurn() {
    hand().turn();
    auto& t = RoomInfoModel::instance().tableInfo;
    // Repeats the reset of gameNextBetRound() for a later street on which currentAction is still
    // -1. The preflop is left out because its blinds already make a bet that must stand.
    if (t.currentAction == -1 && t.playingState > RoomConst::STATE_PREFLOP) {
        turn().setMaxBetZero();
        t.raiseBet = table_rules::roundRaiseStep(t.playingState, t.bigBlindBet, 0);
        turn().startRaising(0);
    }
    const int me = mySeatIndex();
    // The test for a seat above 0 matters: a watcher's own index is 0 and would match a turn that
    // belongs to nobody. checkAutoPlay() comes last because it can play the turn, so it must run
    // only for the own one.
    if (t.currentPlayer > 0 && t.currentPlayer == me && turn().checkAutoPlay()) {
        // The pre-action played the turn: no clock, no buttons for it.
        for (auto& [s, b] : seats().badges())
            if (b) b->removeClock();
        return;
    }
    turn().displayClock();
    // Only the betting streets, preflop to river inclusive, mark a player as thinking; while
    // waiting or at the showdown nobody is to act.
    if (t.playingState >= RoomConst::STATE_PREFLOP && t.playingState <= RoomConst::STATE_RIVER_ROUND) {
        if (auto* b = seats().playerInf(t.currentPlayer)) b->setStatus(RoomConst::PLAYER_DOING);
    }
    table_->refreshControls();
    table_guide::gameNextTurn(*this);
}

// A new blind level: the room line, and a notice with the new blinds.
void RoomScene::updateRoomBlind() {
    drawBaseInfo();
    const auto& t = RoomInfoModel::instance().tableInfo;
    // The room line is refreshed in any case, but without a table blind there is no new level to
    // announce.
    if (t.smallBlindBet <= 0) return;
    showRoomTopLabel(tr(LangConst::ROOM_BLIND_CHANGE) + " " + StringTools::partNum(t.smallBlindBet) + "/" +
                     StringTools::partNum(t.bigBlindBet));
}

void RoomScene::actionRefused(const std::string& why) {
    showRoomTopLabel(why);
    // The model has not moved: the controls it allows are offered again, the clock runs on.
    table_->refreshControls();
}

void RoomScene::buttonUsage() { table_->buttonUsage(); }

// --- Hand end and players

void RoomScene::gameShowDown() {}

void RoomScene::gameSettle() {
    turn().cancelTurnAlert();
    turn().disarm();
    // Drawn before the loop, so that the loop's amounts are what the badges keep. A winner with
    // 1500 after winning 600 reads 900 until the chips arrive, and the floor of 0 guards against a
    // win larger than the recorded money.
    seats().drawAll();
    // Until the payout the winners' badges keep the stacks they played with.
    for (int s = 1; s <= seats().count(); ++s)
        if (const SeatsInfo* rec = seatRec(s); rec && rec->winAmount > 0)
            seats().showStack(s, std::max<int64_t>(0, rec->money - rec->winAmount));
    table_->refreshControls();
    turn().displayClock();
    hand().suppleCards();
    // Bets of the finished round may still be in the air. The last of them to land starts the
    // sweep itself, so starting one now would leave them behind.
    if (!chips().endedRoundFlying()) chips().onMoveChipSet();
    table_guide::gameSettle(*this);
}

// Pots are drawn when the bets reach them, not when the server counts them.
void RoomScene::updateBetPools() {}

void RoomScene::updatePlayers() {
    seats().drawAll();
    services().refreshPlayerPopup();
}

void RoomScene::updateSinglePlayer(int seat) {
    seats().drawSeat(seat);
    // The popup is refreshed after the seat, and only for this seat, unlike in updatePlayers().
    services().refreshPlayerPopup(seat);
}

void RoomScene::updatePlayerGifts(int64_t playerId) { services().updatePlayerGifts(playerId); }

// --- Table services

// The chest row of the table's activity corner.
void RoomScene::showChestInfo() { modes().updateChestPanel(); }
// This and its neighbours only pass the call on, so what they show is changed in the services or
// modes part, while the reply handlers keep calling the scene.
void RoomScene::getChestReward(int64_t reward, int64_t nextChips) { services().getChestReward(reward, nextChips); }
void RoomScene::appendFormateMsg() { services().appendFormateMsg(); }
void RoomScene::giveFeeSuccess() { services().giveFeeSuccess(); }
void RoomScene::receiveRoomServiceInfo() { services().receiveRoomServiceInfo(); }
void RoomScene::receiveFace() { services().receiveFace(); }
void RoomScene::activeItemUseFailed() { services().activeItemUseFailed(); }
void RoomScene::showRoomTopLabel(const std::string& label, double time) { services().showRoomTopLabel(label, time); }
void RoomScene::sendChipsSuccess() { services().sendChipsSuccess(); }
void RoomScene::updateDailyReward() { modes().updateDailyReward(); }

// --- Tournaments, bonuses and the lucky bag

void RoomScene::showSitngoResult(const RoomWire::SitngoResult& result) { modes().showSitngoResult(result); }
void RoomScene::receiveBonus(std::optional<int64_t> prize) { modes().receiveBonus(prize); }
// An empty prize is passed on as it is, here and in receiveBonus(). It means something different
// in each, so it must not be turned into 0 on the way.
void RoomScene::updateBonusLabel(std::optional<int64_t> prize) { modes().updateBonusLabel(prize); }
void RoomScene::updateSelfRank() { modes().updateSelfRank(); }
void RoomScene::updateMURank() { modes().updateMURank(); }
void RoomScene::canBuyinAgain(int64_t chips) { modes().canBuyinAgain(chips); }
void RoomScene::showLuckyBag(int64_t) { modes().luckyBagArmaturePlay(); }

// --- Entering and leaving

int RoomScene::mySeatIndex() const { return table_->mySeatIndex(); }
void RoomScene::closeScene(bool muDispatch) { leaving().closeScene(muDispatch); }
void RoomScene::closeRoomScene(bool muDispatch) { leaving().closeRoomScene(muDispatch); }
bool RoomScene::isClosing() const { return leaving().isClosing(); }
void RoomScene::removeWaitingWnd() { leaving().removeWaitingWnd(); }
