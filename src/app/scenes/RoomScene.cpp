#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"

#include <algorithm>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/room/TableConst.h"
#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/Notices.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/StringTools.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using engine::Value;

extern MyApp* app;

using namespace room_scene;


std::shared_ptr<RoomScene> RoomScene::create() {
    auto scene = std::make_shared<RoomScene>();
    WndManager::instance().setWnd(key(), scene);
    return scene;
}

std::shared_ptr<RoomScene> RoomScene::current() { return WndManager::instance().get<RoomScene>(key()); }

RoomScene::RoomScene() {
    setName(std::string(WND_KEY));
    build();
}

void RoomScene::onEnter() {
    WndManager::instance().setWnd(key(), shared_from_this());
    enterModes();
}

// A replaced scene's late exit must not clear its successor's key.
void RoomScene::onCleanup() {
    WndManager::instance().removeWndIf(key(), this);
    removeMsgButtonsOf(this);
}

// --- Construction

// The seats laid out at construction; a room without a table style has none.
int RoomScene::seatCount() const { return seats_; }

void RoomScene::build() {
    auto win = engine::director().getWinSize();
    auto felt = std::make_shared<engine::Sprite>(FELT);
    felt->setName("felt");
    felt->setContentSize({TABLE_W, TABLE_H});
    felt->setAnchorPoint({0.5f, 0.5f});
    felt->setPosition({win.width / 2, win.height / 2 + 20});
    addChild(felt);
    auto dealer = std::make_shared<engine::Sprite>(DEALER);
    dealer->setName("dealer_point");
    dealer->setContentSize({36, 36});
    dealer->setAnchorPoint({0.5f, 0.5f});
    dealer->setVisible(false);
    addChild(dealer);
    makeLabel(this, "room_name", 22, win.width - 20, win.height - 24)->setAnchorPoint({1, 0.5f});
    makeLabel(this, "blinds", 20, win.width - 20, win.height - 52)->setAnchorPoint({1, 0.5f});
    makeLabel(this, "countdown", 26, win.width / 2, win.height / 2 + 20)->setAnchorPoint({0.5f, 0.5f});
    notices_ = std::make_shared<engine::Node>();
    notices_->setName("notices");
    addChild(notices_, 5);
    buildSeats();
    buildControls();
    buildMenu();
    initConst();
    SoundManager::instance().preloadSound(SoundConst::ROOM_SOUNDS);
    // Until the first snapshot the waiting layer covers the table.
    showWaitingLayer("");
    drawBaseInfo();
    initModes();
}

void RoomScene::buildSeats() {
    seatsPanel_ = std::make_shared<engine::Node>();
    seatsPanel_->setName("seats");
    addChild(seatsPanel_, 1);
    int n = RoomInfoModel::instance().roomInfo.seatNumber;
    if (RoomConst::styleForSeats(n) <= 0) return;  // no table style: nothing can be laid out
    seats_ = n;
    style_ = RoomConst::styleForSeats(n);
    stdPos_ = (n + 1) / 2;
    rotateKey_ = 0;
    for (int s = 1; s <= n; ++s) {
        auto node = std::make_shared<engine::Node>();
        node->setName("seat_" + std::to_string(s));
        node->setContentSize({89, 121});
        node->setAnchorPoint({0.5f, 0.5f});
        seatsPanel_->addChild(node);
        auto sit = makeButton(node.get(), "sit", "+", 44, 60, 89, 89);
        sit->setAnchorPoint({0.5f, 0.5f});
        sit->addClickEventListener([this, s](engine::Widget*) { pressSit(s); });
        makeLabel(node.get(), "name", 18, 44, 110)->setAnchorPoint({0.5f, 0.5f});
        makeLabel(node.get(), "chips", 18, 44, 10)->setAnchorPoint({0.5f, 0.5f});
        makeLabel(node.get(), "action", 18, 44, 60)->setAnchorPoint({0.5f, 0.5f});
        makeLabel(node.get(), "bet", 18, 44, -20)->setAnchorPoint({0.5f, 0.5f});
        makeLabel(node.get(), "clock", 24, 44, 140)->setAnchorPoint({0.5f, 0.5f});
    }
    placeSeats();
    for (int s = 1; s <= n; ++s) drawSeat(s);
}

void RoomScene::buildControls() {
    auto win = engine::director().getWinSize();
    controls_ = std::make_shared<engine::Node>();
    controls_->setName("opButtons");
    addChild(controls_, 3);
    const float y = 40, x0 = win.width - 5 * 160 - 10;
    struct B {
        const char* name;
        std::string_view text;
        int action;
    };
    const B bs[] = {{"foldButton", LangConst::ROOM_FOLD, RoomConst::PLAYER_FOLD},
                    {"checkButton", LangConst::ROOM_CHECK, RoomConst::PLAYER_CHECK},
                    {"callButton", LangConst::ROOM_CALL, RoomConst::PLAYER_CALL},
                    {"raiseButton", LangConst::ROOM_RAISE, RoomConst::PLAYER_RAISE},
                    {"allinButton", LangConst::ROOM_ALLIN, RoomConst::PLAYER_ALLIN}};
    float x = x0;
    for (const auto& b : bs) {
        auto btn = makeButton(controls_.get(), b.name, tr(b.text), x, y);
        int action = b.action;
        btn->addClickEventListener([this, action](engine::Widget*) { pressAction(action); });
        x += 160;
    }
    checks_ = std::make_shared<engine::Node>();
    checks_->setName("checkButtons");
    addChild(checks_, 3);
    struct C {
        const char* name;
        std::string_view text;
        int id;
    };
    const C cs[] = {{"checkOrFold", LangConst::ROOM_CHECK_OR_FOLD, CHECK_OR_FOLD},
                    {"autoCheck", LangConst::ROOM_AUTO_CHECK, AUTO_CHECK},
                    {"autoCall", LangConst::ROOM_AUTO_CALL, AUTO_CALL},
                    {"callX", LangConst::ROOM_CALL_X, CALL_X}};
    x = x0;
    for (const auto& c : cs) {
        auto btn = makeButton(checks_.get(), c.name, c.id == CALL_X ? Lang::instance().parse(c.text, {"0"}) : tr(c.text),
                              x, y, 190);
        int id = c.id;
        btn->addClickEventListener([this, id](engine::Widget*) { pressPreAction(id); });
        makeLabel(btn.get(), "mark", 22, 14, 28)->setAnchorPoint({0.5f, 0.5f});
        x += 200;
    }
    // The raise slider stand-in: a bar, the chosen total and a confirm button.
    slider_ = std::make_shared<engine::Node>();
    slider_->setName("raise_slider");
    slider_->setPosition({win.width - 170, 110});
    slider_->setVisible(false);
    addChild(slider_, 4);
    auto bar = std::make_shared<engine::Slider>();
    bar->setName("bar");
    bar->setContentSize({300, 24});
    bar->setPosition({-320, 40});
    bar->addEventListener([this](engine::Slider* s, engine::Slider::EventType) {
        setRaiseCount(minRaise_ + static_cast<int64_t>((maxRaise_ - minRaise_) * s->getPercent() / 100.0));
    });
    slider_->addChild(bar);
    makeLabel(slider_.get(), "value", 24, -170, 90)->setAnchorPoint({0.5f, 0.5f});
    controls_->setVisible(false);
    checks_->setVisible(false);
}

void RoomScene::buildMenu() {
    auto win = engine::director().getWinSize();
    auto toggle = std::make_shared<engine::Button>(MENU);
    toggle->setName("closeBtnSet");
    toggle->setContentSize({64, 64});
    toggle->setPosition({16, win.height - 80});
    addChild(toggle, 10);
    menuPanel_ = std::make_shared<engine::Node>();
    menuPanel_->setName("panel");
    menuPanel_->setPosition({16, win.height - 80 - 3 * 64});
    menuPanel_->setVisible(false);
    addChild(menuPanel_, 10);
    toggle->addClickEventListener([this](engine::Widget*) { menuPanel_->setVisible(!menuPanel_->isVisible()); });
    makeButton(menuPanel_.get(), "standButton", tr(LangConst::ROOM_STAND_UP), 0, 128, 200)
        ->addClickEventListener([this](engine::Widget*) { standUpPressed(); });
    makeButton(menuPanel_.get(), "exitButton", tr(LangConst::GLOBAL_LOBBY), 0, 64, 200)
        ->addClickEventListener([this](engine::Widget*) { exitPressed(); });
    makeButton(menuPanel_.get(), "changeButton", tr(LangConst::ROOM_CHANGE_SEAT), 0, 0, 200)
        ->addClickEventListener([this](engine::Widget*) { changePressed(); });
}

void RoomScene::initConst() {
    auto& L = Lang::instance();
    RoomConst::DIALOG_BOX_OPT.clear();
    for (auto k : {LangConst::DIALOG_HELLO, LangConst::DIALOG_PLEASANT_COOPERATION, LangConst::DIALOG_SEE_YOU,
                   LangConst::DIALOG_GGWP, LangConst::DIALOG_HAVE_TO_GO, LangConst::DIALOG_THINK_FAST,
                   LangConst::DIALOG_DONT_MAKE_NOISE, LangConst::DIALOG_BAD_NETWORK, LangConst::DIALOG_WAIT_TOO_LONG,
                   LangConst::DIALOG_KEEP_CALM, LangConst::DIALOG_ALL_IN_IT, LangConst::DIALOG_PLAY_BIG_GAME})
        RoomConst::DIALOG_BOX_OPT.push_back(L.parse(k));
    const float w = TABLE_W, h = TABLE_H;
    RoomConst::DEALER_POINT_POS = {{0.65f * w, 0.79f * h}, {0.85f * w, 0.71f * h}, {0.87f * w, 0.44f * h},
                                   {0.71f * w, 0.37f * h}, {0.425f * w, 0.3f * h}, {0.25f * w, 0.37f * h},
                                   {0.13f * w, 0.48f * h}, {0.17f * w, 0.72f * h}, {0.375f * w, 0.79f * h}};
    CardConst::CARD_TYPE_NAME.clear();
    for (auto k : {LangConst::CARD_HIGH_CARD, LangConst::CARD_ONE_PAIR, LangConst::CARD_TWO_PAIRS,
                   LangConst::CARD_THREE_OF_A_KIND, LangConst::CARD_STRAIGHT, LangConst::CARD_FLUSH,
                   LangConst::CARD_FULL_HOUSE, LangConst::CARD_FOUR_OF_A_KIND, LangConst::CARD_STRAIGHT_FLUSH,
                   LangConst::CARD_ROYAL_FLUSH})
        CardConst::CARD_TYPE_NAME.push_back(L.parse(k));
    RoomConst::PLAYER_STATE.clear();
    for (auto k : {LangConst::ROOM_FOLD, LangConst::ROOM_CHECK, LangConst::ROOM_CALL, LangConst::ROOM_RAISE,
                   LangConst::ROOM_ALLIN, LangConst::GLOBAL_SMALL_BLIND, LangConst::GLOBAL_BIG_BLIND,
                   LangConst::ROOM_WAIT_NEXT_ROUND, LangConst::ROOM_WAIT_FOR_BET, std::string_view{},
                   LangConst::GLOBAL_WIN})
        RoomConst::PLAYER_STATE.push_back(k.empty() ? std::string() : L.parse(k));
    RoomConst::DEALER_POINT_INIT_POS = {{0.56f * w, 0.76f * h}};
    RoomConst::FACE_POS = {{0.12f * w, 0.3f * h},  {0.32f * w, 0.2f * h},  {0.36f * w, -0.08f * h},
                           {0.2f * w, -0.05f * h}, {0, -0.03f * h - 15},   {-0.2f * w, -0.05f * h},
                           {-0.36f * w, -0.08f * h}, {-0.32f * w, 0.2f * h}, {-0.12f * w, 0.3f * h}};
}

// --- Seats on the screen

int RoomScene::rotationPos(int seat) const {
    int n = seatCount();
    if (n == 0 || seat < 1 || seat > n) return 0;
    return ((seat + rotateKey_ - 1) % n) + 1;
}

int RoomScene::slotOf(int seat) const {
    int r = rotationPos(seat);
    if (r == 0) return 0;
    return RoomConst::tranSeat()[style_ - 1][r - 1];
}

void RoomScene::rotatePos(int seat) {
    int n = seatCount();
    if (n == 0 || seat < 1 || seat > n) return;
    rotateKey_ = (rotateKey_ + stdPos_ - seat + n) % n;
    stdPos_ = seat;
    placeSeats();
    drawDealer();
}

engine::Vec2 RoomScene::slotPosition(int slot) const {
    auto c = getChildByName("felt")->getPosition();
    const float tx = c.x, ty = c.y, w = TABLE_W, h = TABLE_H;
    switch (slot) {
        case 1: return {tx + 0.2f * w + 10, ty + 0.45f * h + 60};
        case 2: return {tx + 0.46f * w + 20, ty + 0.35f * h};
        case 3: return {tx + 0.46f * w + 40, ty - h / 8 + 10};
        case 4: return {tx + w / 4 + 15, ty - 0.33f * h - 15};
        case 5: return {tx, ty - 0.33f * h - 15};
        case 6: return {tx - w / 4 - 15, ty - 0.33f * h - 15};
        case 7: return {tx - 0.46f * w - 40, ty - h / 8 + 10};
        case 8: return {tx - 0.46f * w - 20, ty + 0.35f * h};
        default: return {tx - 0.2f * w - 10, ty + 0.45f * h + 60};
    }
}

void RoomScene::placeSeats() {
    // The design positions reach past a small window: the table is scaled to fit.
    auto win = engine::director().getWinSize();
    float scale = std::min({1.0f, win.width / 1280.0f, win.height / 720.0f});
    seatsPanel_->setScale(1);
    for (int s = 1; s <= seatCount(); ++s) {
        if (auto node = seatNode(s)) {
            auto p = slotPosition(slotOf(s));
            node->setPosition({win.width / 2 + (p.x - win.width / 2) * scale * 0.9f,
                               win.height / 2 + (p.y - win.height / 2) * scale * 0.9f});
            node->setScale(scale);
        }
    }
    auto felt = getChildByName("felt");
    felt->setScale(scale * 0.9f);
}

std::shared_ptr<engine::Node> RoomScene::seatNode(int seat) const {
    return seatsPanel_ ? seatsPanel_->getChildByName("seat_" + std::to_string(seat)) : nullptr;
}

std::shared_ptr<engine::Label> RoomScene::label(engine::Node* parent, std::string_view name) const {
    return parent ? std::dynamic_pointer_cast<engine::Label>(parent->getChildByName(name)) : nullptr;
}
std::shared_ptr<engine::Button> RoomScene::button(engine::Node* parent, std::string_view name) const {
    return parent ? std::dynamic_pointer_cast<engine::Button>(parent->getChildByName(name)) : nullptr;
}

// The stand-in badge: name, stack, round bet, last action; the sit button on an empty seat.
void RoomScene::drawSeat(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    const bool seated = mySeatIndex() > 0;
    auto sit = button(node.get(), "sit");
    sit->setVisible(!rec && !seated);
    limitSit(seat);
    label(node.get(), "name")->setString(rec ? playerName(rec->playerId) : "");
    label(node.get(), "chips")->setString(rec ? StringTools::partNum(rec->money) : "");
    label(node.get(), "bet")->setString(rec && rec->bet > 0 ? StringTools::partNum(rec->bet) : "");
    drawSeatAction(seat);
}

void RoomScene::drawSeatAction(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    auto k = rec ? actionKey(rec->lastAction) : std::string_view{};
    label(node.get(), "action")->setString(k.empty() ? "" : tr(k));
    label(node.get(), "bet")->setString(rec && rec->bet > 0 ? StringTools::partNum(rec->bet) : "");
    label(node.get(), "chips")->setString(rec ? StringTools::partNum(rec->money) : "");
}

// The turn clock stand-in: whole seconds left on the acting seat's badge.
void RoomScene::drawClock() {
    for (int s = 1; s <= seatCount(); ++s)
        if (auto n = seatNode(s)) label(n.get(), "clock")->setString("");
    if (clockTimer_) unschedule(clockTimer_), clockTimer_ = 0;
    const auto& t = RoomInfoModel::instance().tableInfo;
    clockSeat_ = t.playingState > 0 && seatRec(t.currentPlayer) ? t.currentPlayer : 0;
    if (clockSeat_ == 0) return;
    clockLeft_ = std::max<int64_t>(0, t.countDown);
    auto show = [this] {
        if (auto n = seatNode(clockSeat_)) label(n.get(), "clock")->setString(std::to_string(clockLeft_));
    };
    show();
    clockTimer_ = schedule(
        [this, show](double) {
            if (clockLeft_ > 0) --clockLeft_;
            show();
        },
        1.0);
}

void RoomScene::drawBaseInfo() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    int64_t sb = t.smallBlindBet > 0 ? t.smallBlindBet : r.smallBlindBet;
    int64_t bb = t.bigBlindBet > 0 ? t.bigBlindBet : r.bigBlindBet;
    label(this, "room_name")->setString(r.roomName);
    label(this, "blinds")->setString(StringTools::partNum(sb) + "/" + StringTools::partNum(bb));
}

void RoomScene::drawDealer() {
    auto marker = getChildByName("dealer_point");
    int slot = slotOf(RoomInfoModel::instance().tableInfo.dealerIndex);
    marker->setVisible(slot > 0);
    if (slot == 0) return;
    auto felt = getChildByName("felt");
    auto p = RoomConst::DEALER_POINT_POS[slot - 1];
    auto c = felt->getPosition();
    float sc = felt->getScale();
    marker->setPosition({c.x + (p.x - TABLE_W / 2) * sc, c.y + (p.y - TABLE_H / 2) * sc});
}

int64_t RoomScene::maxBet() const {
    int64_t m = 0;
    for (const auto& [s, rec] : RoomInfoModel::instance().tableInfo.seatsInfo)
        if (rec.playerId != 0) m = std::max(m, rec.bet);
    return m;
}

// --- Betting controls

void RoomScene::refreshControls() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    const int me = mySeatIndex();
    const SeatsInfo* own = seatRec(me);
    const bool inHand = own && t.playingState > 0 && own->lastAction != RoomConst::PLAYER_FOLD &&
                        own->lastAction != RoomConst::PLAYER_ALLIN && own->status == 1;
    const bool myTurn = inHand && t.currentPlayer == me;
    const int64_t top = maxBet();
    const int64_t toCall = own ? std::max<int64_t>(0, top - own->bet) : 0;
    // A changed bet clears a pre-action that was chosen for the old one.
    if (top != lastMaxBet_ && (armed_ == CALL_X || armed_ == AUTO_CHECK)) armed_ = 0;
    lastMaxBet_ = top;
    controls_->setVisible(myTurn);
    checks_->setVisible(inHand && !myTurn);
    if (!myTurn) slider_->setVisible(false);
    if (myTurn && own) {
        const int64_t total = own->money + own->bet;
        int64_t bb = t.bigBlindBet > 0 ? t.bigBlindBet : RoomInfoModel::instance().roomInfo.bigBlindBet;
        minRaise_ = std::min(total, std::max(top * 2, top + bb));
        maxRaise_ = total;
        raiseCnt_ = minRaise_;
        button(controls_.get(), "checkButton")->setVisible(toCall == 0);
        auto call = button(controls_.get(), "callButton");
        call->setVisible(toCall > 0 && toCall < own->money);
        call->setTitleText(tr(LangConst::ROOM_CALL) + " " + StringTools::partNum(toCall));
        button(controls_.get(), "raiseButton")->setEnabled(own->money > toCall && total > top);
        button(controls_.get(), "foldButton")->setEnabled(true);
        button(controls_.get(), "allinButton")->setEnabled(own->money > 0);
        label(slider_.get(), "value")->setString(StringTools::partNum(raiseCnt_));
    }
    if (inHand) {
        callxNum_ = toCall;
        button(checks_.get(), "autoCheck")->setVisible(toCall == 0);
        button(checks_.get(), "checkOrFold")->setVisible(true);
        auto cx = button(checks_.get(), "callX");
        cx->setVisible(toCall > 0);
        cx->setTitleText(Lang::instance().parse(LangConst::ROOM_CALL_X, {StringTools::partNum(toCall)}));
    }
    for (auto [name, id] : {std::pair{"checkOrFold", CHECK_OR_FOLD}, std::pair{"autoCheck", AUTO_CHECK},
                            std::pair{"autoCall", AUTO_CALL}, std::pair{"callX", CALL_X}})
        label(button(checks_.get(), name).get(), "mark")->setString(armed_ == id ? "X" : "");
}

void RoomScene::setRaiseCount(int64_t chips) {
    raiseCnt_ = std::max(std::min(chips, maxRaise_), minRaise_);
    label(slider_.get(), "value")->setString(StringTools::partNum(raiseCnt_));
}

void RoomScene::pressAction(int action) {
    if (action == RoomConst::PLAYER_RAISE) return pressRaise();
    const SeatsInfo* own = seatRec(mySeatIndex());
    if (!own) return;
    MainUICommand::instance().checkLogUserOperator();
    auto& cmd = RoomCommand::instance();
    switch (action) {
        case RoomConst::PLAYER_FOLD: cmd.fold(); break;
        case RoomConst::PLAYER_CHECK: cmd.check(); break;
        case RoomConst::PLAYER_CALL: cmd.call(); break;
        case RoomConst::PLAYER_ALLIN:
            if (own->money + own->bet <= maxBet())
                cmd.call();
            else
                cmd.raise(own->money + own->bet);
            break;
        default: return;
    }
    slider_->setVisible(false);
    cancelTurnAlert();
}

void RoomScene::pressRaise() {
    if (!slider_->isVisible()) {
        slider_->setVisible(true);
        return;
    }
    MainUICommand::instance().checkLogUserOperator();
    RoomCommand::instance().raise(raiseCnt_);
    slider_->setVisible(false);
    cancelTurnAlert();
}

void RoomScene::pressPreAction(int id) {
    MainUICommand::instance().checkLogUserOperator();
    armed_ = armed_ == id ? 0 : id;
    refreshControls();
}

// An armed pre-action plays itself when the turn comes.
void RoomScene::onOwnTurn() {
    const SeatsInfo* own = seatRec(mySeatIndex());
    if (!own || armed_ == 0) return;
    const int64_t toCall = std::max<int64_t>(0, maxBet() - own->bet);
    const int id = armed_;
    armed_ = 0;
    auto& cmd = RoomCommand::instance();
    switch (id) {
        case CHECK_OR_FOLD: toCall == 0 ? cmd.check() : cmd.fold(); break;
        case AUTO_CHECK:
            if (toCall != 0) return;
            cmd.check();
            break;
        case AUTO_CALL: toCall == 0 ? cmd.check() : cmd.call(); break;
        case CALL_X:
            if (toCall != callxNum_) return;
            cmd.call();
            break;
        default: return;
    }
    cancelTurnAlert();
}

// The turn alert: sound, and a vibration when the player allows it.
void RoomScene::armTurnAlert() {
    cancelTurnAlert();
    const auto& t = RoomInfoModel::instance().tableInfo;
    double delay = std::max(0.0, static_cast<double>(t.countDown) - ALERT_AHEAD);
    alertTimer_ = scheduleOnce(
        [this] {
            alertTimer_ = 0;
            SoundManager::instance().playSound(SoundConst::YOUR_TURN);
            if (engine::val::truthy(GameData::instance().record(), "vibrateOn")) vibrate(500);
        },
        delay);
}

void RoomScene::cancelTurnAlert() {
    if (alertTimer_) unschedule(alertTimer_);
    alertTimer_ = 0;
}

// --- Sitting down and standing up

void RoomScene::pressSit(int seat) {
    if (mySeatIndex() > 0 || seatRec(seat)) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    if (r.subType != RoomConst::GameRoomSubType) return;
    // The buy-in stand-in: the room's limits, the own stack, and the amount it sends.
    if (auto old = getChildByName("buyin_dialog")) old->removeFromParent(true);
    auto win = engine::director().getWinSize();
    auto dlg = std::make_shared<engine::Node>();
    dlg->setName("buyin_dialog");
    dlg->setPosition({win.width / 2 - 150, win.height / 2 - 80});
    addChild(dlg, 20);
    int64_t own = GlobalVars::instance().selfInfo->money;
    int64_t amount = std::min(own, r.maxBuy > 0 ? r.maxBuy : own);
    makeLabel(dlg.get(), "amount", 26, 150, 130)->setString(StringTools::partNum(amount));
    makeLabel(dlg.get(), "limits", 18, 150, 100)
        ->setString(StringTools::partNum(r.minBuy) + " - " + StringTools::partNum(r.maxBuy));
    makeButton(dlg.get(), "confirm", tr(LangConst::GLOBAL_CONFIRM), 0, 0)
        ->addClickEventListener([this, seat, amount](engine::Widget*) { confirmBuyin(seat, amount); });
    makeButton(dlg.get(), "cancel", tr(LangConst::GLOBAL_CANCEL), 160, 0)
        ->addClickEventListener([this](engine::Widget*) {
            if (auto d = getChildByName("buyin_dialog")) d->removeFromParent(true);
        });
}

void RoomScene::confirmBuyin(int seat, int64_t chips) {
    if (auto d = getChildByName("buyin_dialog")) d->removeFromParent(true);
    const auto& r = RoomInfoModel::instance().roomInfo;
    if (chips < r.minBuy || chips <= 0) {
        notice("recharge", tr(LangConst::ROOM_NORMAL_NOT_ENOUGH_CHIPS));
        return;
    }
    RoomCommand::instance().sitDown(seat, chips, false);
}

void RoomScene::standUpPressed() {
    menuPanel_->setVisible(false);
    if (mySeatIndex() > 0) RoomCommand::instance().standUp();
}

void RoomScene::changePressed() {
    menuPanel_->setVisible(false);
    if (mySeatIndex() > 0) return;
    LobbyInfoModel::instance().lobbyInfo.changeRoom = 0;
    closeScene(false);
}

void RoomScene::notice(const std::string& name, const std::string& text) {
    auto l = label(notices_.get(), name);
    if (!l) {
        auto win = engine::director().getWinSize();
        l = makeLabel(notices_.get(), name, 22, win.width / 2, win.height - 40 - 28 * notices_->getChildrenCount());
        l->setAnchorPoint({0.5f, 0.5f});
    }
    l->setString(text);
}

// --- Hand flow

void RoomScene::updateTableInfo() {
    removeWaitingWnd();
    armed_ = 0;
    lastMaxBet_ = -1;
    int me = mySeatIndex();
    if (me > 0 && me != stdPos_) rotatePos(me);
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    drawBaseInfo();
    drawDealer();
    refreshControls();
    drawClock();
    const auto& t = RoomInfoModel::instance().tableInfo;
    label(this, "countdown")->setString(t.playingState == 0 && t.countDown > 0 ? std::to_string(t.countDown) : "");
    modesAfterSnapshot();
}

void RoomScene::satDown(int seat) {
    if (seat == mySeatIndex() && seat != stdPos_) rotatePos(seat);
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    refreshControls();
}

void RoomScene::standedUp(int seat) {
    // The own seat is read afresh: after the own stand-up every empty seat offers a sit.
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    if (seat > 0 && mySeatIndex() == 0) cancelTurnAlert();
    refreshControls();
}

void RoomScene::folded() {
    drawSeatAction(RoomInfoModel::instance().tableInfo.actionPos);
    refreshControls();
}
void RoomScene::checked() { folded(); }
void RoomScene::called() { folded(); }
void RoomScene::raised() { folded(); }

void RoomScene::gameWait() {
    cancelTurnAlert();
    armed_ = 0;
    for (int s = 1; s <= seatCount(); ++s) {
        drawSeat(s);
        if (auto n = seatNode(s)) {
            if (auto c = label(n.get(), "cards")) c->setString("");
        }
    }
    refreshControls();
    drawClock();
}

void RoomScene::gameNextBetRound() {
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    drawDealer();
    lastMaxBet_ = -1;
    refreshControls();
    label(this, "countdown")->setString("");
    modesAfterBetRound();
}

void RoomScene::gameNextTurn() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    refreshControls();
    drawClock();
    if (t.currentPlayer > 0 && t.currentPlayer == mySeatIndex()) {
        armTurnAlert();
        onOwnTurn();
        refreshControls();
    } else {
        cancelTurnAlert();
    }
}

void RoomScene::updateRoomBlind() { drawBaseInfo(); }

// --- Hand end and players

void RoomScene::updatePlayers() {
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
}
void RoomScene::updateSinglePlayer(int seat) { drawSeat(seat); }
// --- Entering and leaving

int RoomScene::mySeatIndex() const {
    int64_t self = GlobalVars::instance().selfInfo->playerId;
    if (self == 0) return 0;
    for (const auto& [seat, rec] : RoomInfoModel::instance().tableInfo.seatsInfo)
        if (rec.playerId == self && !stoodUp(rec)) return seat;
    return 0;
}

