#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/room/TableRules.h"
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
#include "app/views/tournaments/SitngoBuyPopWnd.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/RaiseSlider.h"
#include "app/views/table/RoomPlayerInf.h"
#include "app/views/table/ServiceArt.h"
#include "app/views/table/RoomMiddleLabel.h"
#include "engine/base/Scheduler.h"
#include "app/views/table/TableGuide.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using engine::Value;

extern MyApp* app;

using namespace room_scene;

namespace {
// A turn of unknown length is drawn as one of this many seconds (or the seconds given, when more).
constexpr double DEFAULT_TURN = 20;
// The table's own layers lie below z 0: every window or layer added later at its
// default order draws over the table.
constexpr int Z_TABLE = -100;
// Above the cards and chips in flight (2) and the activity corner (7, 8), so the
// player's own controls are never covered; below the you-win banner (30).
constexpr int Z_CONTROLS = 9;
constexpr int Z_RAISE = 10;
// The menu drops over the table's own nodes, under the waiting layer (30) that
// must keep it from being pressed while the table is entered or left.
constexpr int Z_MENU = 28;
// Share of the turn left when the own turn alert vibrates.
constexpr double ALERT_SHARE = 0.25;

// The scripted tutorial's table: no room and no rule.
bool tutorialRoom() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    return r.roomId == RoomConst::TutorialRoomId && r.ruleId == RoomConst::TutorialRuleId;
}

bool playing(const SeatsInfo* rec) { return rec && rec->status == RoomConst::PLAYER_STATE_PLAYING; }

// Shrinks a label to `width` on one line.
void fitWidth(engine::Label& l, float width) {
    l.setScale(1);
    const float w = l.getContentSize().width;
    if (w > width && w > 0) l.setScale(width / w);
}
}  // namespace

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

RoomScene::~RoomScene() {
    cancelTurnAlert();
    seats_.badges.clear();
}

void RoomScene::onEnter() {
    WndManager::instance().setWnd(key(), shared_from_this());
    enterModes();
}

// A replaced scene's late exit must not clear its successor's key.
void RoomScene::onCleanup() {
    WndManager::instance().removeWndIf(key(), this);
    removeMsgButtonsOf(this);
    cancelTurnAlert();
}

// --- Construction

// The seats laid out at construction; a room without a table style has none.
int RoomScene::seatCount() const { return seats_.count; }

void RoomScene::build() {
    auto win = engine::director().getWinSize();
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
    scale_ = std::min(win.width / BG_W, win.height / BG_H);
    // A little smaller than the stretch: the badges and the controls keep clear of each other.
    tableScale_ = scale_ * 0.9f;
    auto felt = std::make_shared<engine::Sprite>(special ? FELT_WEEKEND : FELT);
    felt->setName("felt");
    felt->setContentSize({TABLE_W, TABLE_H});
    felt->setAnchorPoint({0.5f, 0.5f});
    felt->setPosition({win.width / 2, win.height / 2 - 30 * tableScale_});
    felt->setScale(tableScale_);
    addChild(felt, Z_TABLE);
    initConst();
    buildTable();
    notices_ = std::make_shared<engine::Node>();
    notices_->setName("notices");
    addChild(notices_, Z_TABLE + 15);
    buildSeats();
    buildControls();
    buildMenu();
    buildHand();
    buildServices();
    // Decoded after the entry frame, not in it (a sound played before is read when
    // played); the scene's own timer, so a table left at once loads nothing.
    scheduleOnce([] { SoundManager::instance().preloadSound(SoundConst::ROOM_SOUNDS); }, 0.25);
    // Until the first snapshot the waiting layer covers the table.
    showWaitingLayer("");
    drawBaseInfo();
    table_guide::attach(*this);
    initModes();
}

// The croupier, the dealer marker, the room line and the seconds before a hand.
void RoomScene::buildTable() {
    auto win = engine::director().getWinSize();
    const auto& r = RoomInfoModel::instance().roomInfo;
    const bool sitngo = r.roomType == RoomConst::SitngoRoomType || r.roomType == RoomConst::MURoomType;
    auto croupier = std::make_shared<engine::Button>(sitngo ? CROUPIER_SITNGO : CROUPIER);
    croupier->setName("dealer");
    croupier->setContentSize({96, 96});
    croupier->setAnchorPoint({0.5f, 0.5f});
    croupier->setScale(tableScale_);
    croupier->setPosition(tablePoint({0, 30 + 0.48f * TABLE_H}));
    addChild(croupier, Z_TABLE + 1);

    auto marker = std::make_shared<engine::Sprite>(DEALER);
    marker->setName("dealer_point");
    marker->setContentSize({36, 36});
    marker->setAnchorPoint({0.5f, 0.5f});
    marker->setScale(tableScale_);
    marker->setVisible(false);
    const auto& init = RoomConst::DEALER_POINT_INIT_POS.front();
    marker->setPosition(tablePoint({init.x - TABLE_W / 2, init.y - TABLE_H / 2}));
    addChild(marker, Z_TABLE + 4);

    auto info = service_art::sprite(*this, "infoBar", INFO_BAR, {0, 0}, Z_TABLE + 8);
    info->setScale(scale_);
    info->setPosition({win.width - 10 * scale_ - 160 * scale_, win.height - 8 * scale_ - 35 * scale_});
    auto name = makeLabel(this, "room_name", 22, info->getPositionX(), info->getPositionY() + 14 * scale_);
    name->setAnchorPoint({0.5f, 0.5f});
    name->setColor({243, 216, 138});
    name->setLocalZOrder(Z_TABLE + 9);
    auto blinds = makeLabel(this, "blinds", 20, info->getPositionX(), info->getPositionY() - 15 * scale_);
    blinds->setAnchorPoint({0.5f, 0.5f});
    blinds->setLocalZOrder(Z_TABLE + 9);

    auto cdBg = service_art::sprite(*this, "countdown_bg", COUNTDOWN_BG, {0, 0}, Z_TABLE + 3);
    cdBg->setPosition(tablePoint({0, 0.05f * TABLE_H + 25}));
    cdBg->setScale(tableScale_);
    cdBg->setVisible(false);
    auto cd = makeLabel(this, "countdown", 40, cdBg->getPositionX(), cdBg->getPositionY());
    cd->setAnchorPoint({0.5f, 0.5f});
    cd->setColor({255, 224, 138});
    cd->setScale(tableScale_);
    cd->setLocalZOrder(Z_TABLE + 3);
}

engine::Vec2 RoomScene::tablePoint(engine::Vec2 d) const {
    auto win = engine::director().getWinSize();
    return {win.width / 2 + d.x * tableScale_, win.height / 2 + (d.y - 30) * tableScale_};
}

void RoomScene::buildSeats() {
    seatsPanel_ = std::make_shared<engine::Node>();
    seatsPanel_->setName("seats");
    addChild(seatsPanel_, Z_TABLE + 2);
    int n = RoomInfoModel::instance().roomInfo.seatNumber;
    if (RoomConst::styleForSeats(n) <= 0) return;  // no table style: nothing can be laid out
    seats_.count = n;
    seats_.style = RoomConst::styleForSeats(n);
    seats_.stdPos = (n + 1) / 2;
    seats_.rotateKey = 0;
    for (int s = 1; s <= n; ++s) {
        auto node = std::make_shared<engine::Node>();
        node->setName("seat_" + std::to_string(s));
        node->setContentSize({RoomPlayerInf::BG_W, RoomPlayerInf::BG_H});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setScale(tableScale_);
        seatsPanel_->addChild(node);
        auto sit = std::make_shared<engine::Button>(SIT_BUTTON);
        sit->setName("sit");
        sit->setContentSize({89, 89});
        sit->setAnchorPoint({0.5f, 0.5f});
        sit->setPosition({RoomPlayerInf::BG_W / 2, RoomPlayerInf::BG_H / 2});
        sit->setPressAndReleaseScale(1.1f);
        sit->addClickEventListener([this, s](engine::Widget*) { pressSit(s); });
        node->addChild(sit, 0);
        // The round bet in front of the seat.
        auto betPlate = service_art::sprite(*node, "betPlate", BET_PLATE, {0, 0}, 5);
        betPlate->setVisible(false);
        auto bet = makeLabel(betPlate.get(), "bet", 18, 64, 15);
        bet->setAnchorPoint({0.5f, 0.5f});
        bet->setColor({255, 224, 138});
    }
    placeSeats();
    for (int s = 1; s <= n; ++s) drawSeat(s);
}

void RoomScene::buildControls() {
    auto win = engine::director().getWinSize();
    // Three places at the bottom right: fold, then check or call, then raise; all-in
    // takes the place of whichever of the last two is missing.
    const float bw = 170, bh = 58, gap = 12;
    const float right = win.width - 14 * scale_;
    auto place = [&](int i) { return right - (bw * (3 - i) + gap * (2 - i)) * scale_ + bw * scale_ / 2; };
    const float y = 12 * scale_ + bh * scale_ / 2;
    controls_ = std::make_shared<engine::Node>();
    controls_->setName("opButtons");
    addChild(controls_, Z_CONTROLS);
    struct B {
        const char* name;
        std::string_view text;
        int action;
        const char* image;
        const char* down;
        int place;
    };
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
        btn->setScale(scale_);
        btn->setTitleText(tr(b.text));
        btn->setTitleFontSize(24);
        if (b.image == BUTTON_YELLOW) btn->setTitleColor({20, 20, 26});
        btn->setPressAndReleaseScale(scale_ * 1.05f, scale_);
        btn->setPosition({place(b.place), y});
        int action = b.action;
        btn->addClickEventListener([this, action](engine::Widget*) { pressAction(action); });
        controls_->addChild(btn);
    }
    checks_ = std::make_shared<engine::Node>();
    checks_->setName("checkButtons");
    addChild(checks_, Z_CONTROLS);
    struct C {
        const char* name;
        std::string_view text;
        int id;
        int place;
    };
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
        btn->setScale(scale_);
        btn->setPosition({place(c.place), y});
        // The box on the left, the caption beside it.
        auto box = service_art::sprite(*btn, "mark", CHECK_BOX, {24, bh / 2}, 2);
        box->setContentSize({28, 28});
        auto text = makeLabel(btn.get(), "caption", 18, 44, bh / 2);
        text->setAnchorPoint({0, 0.5f});
        text->setString(c.id == CALL_X ? Lang::instance().parse(c.text, {"0"}) : tr(c.text));
        fitWidth(*text, bw - 52);
        int id = c.id;
        btn->addClickEventListener([this, id](engine::Widget*) { pressPreAction(id); });
        checks_->addChild(btn);
    }
    auto hint = service_art::sprite(*this, "gameHint", GAME_HINT, {right - 160 * scale_, y}, Z_TABLE + 11);
    hint->setScale(scale_);
    hint->setVisible(false);

    // The raise panel stands above the action buttons.
    slider_ = std::make_shared<engine::Node>();
    slider_->setName("raise_slider");
    slider_->setVisible(false);
    addChild(slider_, Z_RAISE);
    ctrl_.raiseBar = RaiseSlider::create(slider_.get(), [this] {
        MainUICommand::instance().checkLogUserOperator();
        RoomCommand::instance().raise(ctrl_.raiseBar->getRaiseChip());
        cancelTurnAlert();
        showRaiseBar(false);
    });
    const float sliderScale = scale_ * 0.8f;
    ctrl_.raiseBar->setPanelScale(sliderScale);
    // A narrow column at the screen's right edge, right of the side seats'
    // badges, stacks, gift slots and card backs.
    const auto panel = ctrl_.raiseBar->root()->getContentSize();
    ctrl_.raiseBar->setPos(win.width - 4 * scale_ - panel.width / 2 * sliderScale,
                           y + bh * scale_ / 2 + 12 * scale_ + panel.height / 2 * sliderScale);
    ctrl_.raiseBar->onSliderValueChanged([this] { setRaiseCount(ctrl_.raiseBar->getSliderBarValue()); });
    showRaiseBar(false);
    controls_->setVisible(false);
    checks_->setVisible(false);
    for (auto& c : controls_->getChildren()) c->setVisible(false);
    for (auto& c : checks_->getChildren()) c->setVisible(false);
}

void RoomScene::showRaiseBar(bool shown) {
    if (shown && ctrl_.raiseBar) {
        // The column stands over the activity corner's button and timer where it
        // has one, and under the room's bar, no taller than the room between.
        auto win = engine::director().getWinSize();
        const auto panel = ctrl_.raiseBar->root()->getContentSize();
        float low = (12 + 58 + 12) * scale_, high = win.height - 4 * scale_;
        if (auto info = getChildByName("infoBar")) high = info->getWorldBoundingBox().minY() - 6 * scale_;
        if (auto corner = activityPanel_ ? activityPanel_->findByName("roomRewardButton") : nullptr;
            corner && corner->isVisibleInTree())
            low = std::max(low, corner->getWorldBoundingBox().maxY() + 6 * scale_);
        if (panel.height > 0) {
            const float k = std::clamp((high - low) / panel.height, 0.1f, 0.8f * scale_);
            ctrl_.raiseBar->setPanelScale(k);
            ctrl_.raiseBar->setPos(win.width - 4 * scale_ - panel.width / 2 * k, low + panel.height / 2 * k);
        }
    }
    if (ctrl_.raiseBar) ctrl_.raiseBar->setPanelVisible(shown);
    if (slider_) slider_->setVisible(shown);
}

void RoomScene::buildMenu() {
    auto win = engine::director().getWinSize();
    auto toggle = std::make_shared<engine::Button>(MENU, MENU_DOWN);
    toggle->setName("closeBtnSet");
    toggle->setContentSize({64, 64});
    toggle->setAnchorPoint({0.5f, 0.5f});
    toggle->setScale(scale_);
    toggle->setPosition({(14 + 32) * scale_, win.height - (14 + 32) * scale_});
    addChild(toggle, Z_MENU);
    menuPanel_ = std::make_shared<engine::Node>();
    menuPanel_->setName("panel");
    menuPanel_->setContentSize({240, 220});
    menuPanel_->setAnchorPoint({0, 1});
    menuPanel_->setScale(scale_);
    menuPanel_->setPosition({14 * scale_, win.height - (14 + 64 + 8) * scale_});
    menuPanel_->setVisible(false);
    addChild(menuPanel_, Z_MENU);
    auto face = service_art::sprite(*menuPanel_, "panelBg", MENU_PANEL, {120, 110}, -1);
    face->setContentSize({240, 220});
    // A press on the panel that no enabled entry takes (change seat while seated) only closes it.
    auto rest = std::make_shared<engine::Widget>();
    rest->setName("panelRest");
    rest->setContentSize({240, 220});
    rest->setTouchEnabled(true);
    rest->addClickEventListener([this](engine::Widget*) { menuPanel_->setVisible(false); });
    menuPanel_->addChild(rest, -1);
    toggle->addClickEventListener([this](engine::Widget*) { menuPanel_->setVisible(!menuPanel_->isVisible()); });
    auto entry = [&](const char* name, std::string_view text, float y, std::function<void()> fn) {
        auto b = makeButton(menuPanel_.get(), name, tr(text), 20, y, 200, 56);
        b->setAnchorPoint({0, 0});
        b->setPressAndReleaseScale(1.1f);
        b->addClickEventListener([fn = std::move(fn)](engine::Widget*) { fn(); });
    };
    entry("standButton", LangConst::ROOM_STAND_UP, 148, [this] { standUpPressed(); });
    entry("exitButton", LangConst::GLOBAL_LOBBY, 82, [this] { exitPressed(); });
    entry("changeButton", LangConst::ROOM_CHANGE_SEAT, 16, [this] { changePressed(); });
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
    for (auto k :
         {LangConst::CARD_HIGH_CARD, LangConst::CARD_ONE_PAIR, LangConst::CARD_TWO_PAIRS,
          LangConst::CARD_THREE_OF_A_KIND, LangConst::CARD_STRAIGHT, LangConst::CARD_FLUSH, LangConst::CARD_FULL_HOUSE,
          LangConst::CARD_FOUR_OF_A_KIND, LangConst::CARD_STRAIGHT_FLUSH, LangConst::CARD_ROYAL_FLUSH})
        CardConst::CARD_TYPE_NAME.push_back(L.parse(k));
    RoomConst::PLAYER_STATE.clear();
    for (auto k :
         {LangConst::ROOM_FOLD, LangConst::ROOM_CHECK, LangConst::ROOM_CALL, LangConst::ROOM_RAISE,
          LangConst::ROOM_ALLIN, LangConst::GLOBAL_SMALL_BLIND, LangConst::GLOBAL_BIG_BLIND,
          LangConst::ROOM_WAIT_NEXT_ROUND, LangConst::ROOM_WAIT_FOR_BET, std::string_view{}, LangConst::GLOBAL_WIN})
        RoomConst::PLAYER_STATE.push_back(k.empty() ? std::string() : L.parse(k));
    RoomConst::DEALER_POINT_INIT_POS = {{0.56f * w, 0.76f * h}};
    RoomConst::FACE_POS = {{0.12f * w, 0.3f * h},    {0.32f * w, 0.2f * h},  {0.36f * w, -0.08f * h},
                           {0.2f * w, -0.05f * h},   {0, -0.03f * h - 15},   {-0.2f * w, -0.05f * h},
                           {-0.36f * w, -0.08f * h}, {-0.32f * w, 0.2f * h}, {-0.12f * w, 0.3f * h}};
}

// --- Seats on the screen

int RoomScene::rotationPos(int seat) const {
    int n = seatCount();
    if (n == 0 || seat < 1 || seat > n) return 0;
    return ((seat + seats_.rotateKey - 1) % n) + 1;
}

int RoomScene::slotOf(int seat) const {
    int r = rotationPos(seat);
    if (r == 0) return 0;
    return RoomConst::tranSeat()[seats_.style - 1][r - 1];
}

void RoomScene::rotatePos(int seat) {
    int n = seatCount();
    if (n == 0 || seat < 1 || seat > n) return;
    seats_.rotateKey = (seats_.rotateKey + seats_.stdPos - seat + n) % n;
    seats_.stdPos = seat;
    placeSeats();
    handRotated();
    for (auto& [s, badge] : seats_.badges) {
        auto node = seatNode(s);
        if (badge && node) badge->rotatePos(RoomPlayerInf::BG_W / 2, RoomPlayerInf::BG_H / 2, slotOf(s));
    }
    drawDealer();
}

// Slot positions from the table centre, in design units.
engine::Vec2 RoomScene::slotPosition(int slot) const {
    const float w = TABLE_W, h = TABLE_H;
    switch (slot) {
        case 1: return {0.2f * w + 10, 0.45f * h + 80};
        case 2: return {0.46f * w + 20, 0.35f * h};
        case 3: return {0.46f * w + 40, -h / 8 + 10};
        case 4: return {w / 4 + 15, -0.33f * h - 15};
        case 5: return {0, -0.33f * h - 15};
        case 6: return {-w / 4 - 15, -0.33f * h - 15};
        case 7: return {-0.46f * w - 40, -h / 8 + 10};
        case 8: return {-0.46f * w - 20, 0.35f * h};
        default: return {-0.2f * w - 10, 0.45f * h + 80};
    }
}

void RoomScene::placeSeats() {
    for (int s = 1; s <= seatCount(); ++s) placeSeat(s);
}

// The seat node at its slot, its bet between the badge and the table.
void RoomScene::placeSeat(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const int slot = slotOf(seat);
    node->setPosition(tablePoint(slotPosition(slot)));
    layBetPlate(seat);
}

std::shared_ptr<engine::Node> RoomScene::seatNode(int seat) const {
    return seatsPanel_ ? seatsPanel_->getChildByName("seat_" + std::to_string(seat)) : nullptr;
}

RoomPlayerInf* RoomScene::playerInf(int seat) const {
    auto it = seats_.badges.find(seat);
    return it == seats_.badges.end() ? nullptr : it->second.get();
}

// Labels and buttons are found anywhere below their parent: the seat's texts live in its badge.
std::shared_ptr<engine::Label> RoomScene::label(engine::Node* parent, std::string_view name) const {
    return parent ? std::dynamic_pointer_cast<engine::Label>(parent->findByName(name)) : nullptr;
}
std::shared_ptr<engine::Button> RoomScene::button(engine::Node* parent, std::string_view name) const {
    return parent ? std::dynamic_pointer_cast<engine::Button>(parent->getChildByName(name)) : nullptr;
}

void RoomScene::buildBadge(int seat, int64_t playerId) {
    auto node = seatNode(seat);
    if (!node) return;
    removeBadge(seat);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    const auto& r = RoomInfoModel::instance().roomInfo;
    auto badge = RoomPlayerInf::create(
        node.get(), playerId,
        [this, weak, seat](RoomPlayerInf&) {
            if (!weak.lock()) return;
            openPlayerPopup(seat);
        },
        RoomPlayerInf::BG_W / 2, RoomPlayerInf::BG_H / 2, slotOf(seat));
    badge->setOnGift([this, weak](RoomPlayerInf&) {
        if (weak.lock()) openShop();
    });
    // Badges do not open the player popup in the tutorial and the novice room.
    if (tutorialRoom() || r.roomType == RoomConst::NoviceRoomType) badge->setTouchable(false);
    badge->setLocalZOrder(2);
    seats_.badges[seat] = std::move(badge);
}

void RoomScene::removeBadge(int seat) {
    auto it = seats_.badges.find(seat);
    if (it == seats_.badges.end()) return;
    if (it->second) it->second->dispose();
    seats_.badges.erase(it);
}

// The seat as the model has it: the badge of its player with his stack and bet, or the sit button.
void RoomScene::drawSeat(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    if (!rec) {
        if (!leaving_.count(seat)) removeBadge(seat);
    } else {
        leaving_.erase(seat);
        auto* badge = playerInf(seat);
        if (!badge || badge->getPlayerId() != rec->playerId) buildBadge(seat, rec->playerId);
        if (auto* b = playerInf(seat)) {
            b->updatePlayerInf(rec->playerId);
            b->setMoney(stackShown(seat, *rec));
        }
    }
    limitSit(seat);
    drawSeatAction(seat);
    buttonUsage();
}

void RoomScene::drawSeatAction(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    if (auto* b = playerInf(seat); b && rec) {
        const auto& t = RoomInfoModel::instance().tableInfo;
        int status = rec->lastAction;
        if (rec->status == RoomConst::PLAYER_STATE_WAITING && t.playingState > RoomConst::STATE_WAIT)
            status = RoomConst::PLAYER_WAIT_FOR_NEXT;
        if (status < 0 || status > RoomConst::PLAYER_WIN) status = 0;
        if (status == 0 && t.playingState == RoomConst::STATE_WAIT) status = RoomConst::PLAYER_WAIT_FOR_NEXT;
        b->setStatus(status);
        b->setMoney(stackShown(seat, *rec));
    }
    drawBetPlate(seat);
}

// The plate writes a bet only while its chips lie before the seat (or fly there):
// once swept into the pots the amount is the pot's.
void RoomScene::drawBetPlate(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    auto betPlate = node->getChildByName("betPlate");
    auto bet = label(node.get(), "bet");
    const bool lies = chipSet_.count(seat) > 0 || movingChipSet_.count(seat) > 0;
    const bool hasBet = rec && rec->bet > 0 && lies;
    if (bet) bet->setString(hasBet ? StringTools::partNum(rec->bet) : "");
    layBetPlate(seat);
    if (betPlate) betPlate->setVisible(hasBet);
}

double RoomScene::turnLength() const {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    if (r.time > 0) return static_cast<double>(r.time);
    return std::max(DEFAULT_TURN, static_cast<double>(t.countDown));
}

// --- Turn clock and alert

void RoomScene::drawClock() { displayClock(); }

void RoomScene::displayClock() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    // Turns run from the pre-flop to the river; the showdown and the settle have none.
    const bool betting = t.playingState >= RoomConst::STATE_PREFLOP && t.playingState <= RoomConst::STATE_RIVER_ROUND;
    const int cur = betting ? t.currentPlayer : 0;
    for (auto& [s, b] : seats_.badges)
        if (b && s != cur) b->removeClock();
    if (cur == 0) {
        cancelTurnAlert();
        return;
    }
    const SeatsInfo* rec = seatRec(cur);
    if (auto* b = playerInf(cur); b && playing(rec))
        b->displayClock(static_cast<double>(std::max<int64_t>(0, t.countDown)), turnLength());
    if (cur == mySeatIndex() && playing(rec)) armTurnAlert();
    else cancelTurnAlert();
}

void RoomScene::stopClock(int seat) {
    if (auto* b = playerInf(seat)) b->removeClock();
}

// The own turn: the turn sound now, the vibration when a quarter of the turn is left.
void RoomScene::armTurnAlert() {
    cancelTurnAlert();
    const auto& t = RoomInfoModel::instance().tableInfo;
    SoundManager::instance().playSound(SoundConst::YOUR_TURN);
    const double left = static_cast<double>(t.countDown);
    const double at = ALERT_SHARE * turnLength();
    if (left <= at) {
        startYoyo();
        return;
    }
    std::weak_ptr<engine::Node> weak = weak_from_this();
    ctrl_.alertTimer = engine::scheduler().scheduleOnce(left - at, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        ctrl_.alertTimer = 0;
        if (current().get() == this) startYoyo();
    });
}

void RoomScene::cancelTurnAlert() {
    if (ctrl_.alertTimer) engine::scheduler().cancel(ctrl_.alertTimer);
    ctrl_.alertTimer = 0;
}

void RoomScene::startYoyo() {
    if (engine::val::truthy(GameData::instance().record(), "vibrateOn")) vibrate(RoomConst::ALERT_VIBRATE);
}

// --- Room line

void RoomScene::drawBaseInfo() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    setBaseInfo(GlobalVars::instance().selfInfo->inRoomId, t.smallBlindBet > 0 ? t.smallBlindBet : r.smallBlindBet);
}

void RoomScene::setBaseInfo(int64_t roomId, int64_t smallBlind) {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    int64_t bb = t.bigBlindBet > 0 && t.smallBlindBet == smallBlind ? t.bigBlindBet : smallBlind * 2;
    if (smallBlind == r.smallBlindBet && r.bigBlindBet > 0 && t.bigBlindBet <= 0) bb = r.bigBlindBet;
    std::string line = roomId > 0 ? "room " + std::to_string(roomId) : std::string();
    if (!r.roomName.empty()) line = line.empty() ? r.roomName : r.roomName + " \u00b7 " + line;
    if (auto l = label(this, "room_name")) {
        l->setString(line);
        fitWidth(*l, 290);
        l->setScale(l->getScale() * scale_);
    }
    if (auto l = label(this, "blinds")) {
        l->setString(StringTools::partNum(smallBlind) + "/" + StringTools::partNum(bb));
        fitWidth(*l, 290);
        l->setScale(l->getScale() * scale_);
    }
}

void RoomScene::drawDealer() {
    auto marker = getChildByName("dealer_point");
    int slot = slotOf(RoomInfoModel::instance().tableInfo.dealerIndex);
    if (slot == 0 || RoomConst::DEALER_POINT_POS.size() < 9) {
        marker->setVisible(false);
        return;
    }
    marker->setVisible(true);
    auto p = RoomConst::DEALER_POINT_POS[static_cast<size_t>(slot - 1)];
    marker->setPosition(dealerSpot(tablePoint({p.x - TABLE_W / 2, p.y - TABLE_H / 2}),
                                   marker->getWorldBoundingBox().size,
                                   RoomInfoModel::instance().tableInfo.dealerIndex));
}

// The seconds before the next hand, counted down once a second on the scene's own timer.
// Only a snapshot of the waiting table gives them: after a hand the model still
// holds the last turn's seconds, which count nothing.
void RoomScene::drawCountdown(bool fromSnapshot) {
    const auto& t = RoomInfoModel::instance().tableInfo;
    const bool shown = fromSnapshot && t.playingState == RoomConst::STATE_WAIT && t.countDown > 0;
    if (ctrl_.clockTimer) unschedule(ctrl_.clockTimer), ctrl_.clockTimer = 0;
    ctrl_.clockLeft = shown ? t.countDown : 0;
    auto paint = [this] {
        if (auto l = label(this, "countdown")) l->setString(ctrl_.clockLeft > 0 ? std::to_string(ctrl_.clockLeft) : "");
        if (auto bg = getChildByName("countdown_bg")) bg->setVisible(ctrl_.clockLeft > 0);
    };
    paint();
    if (!shown) return;
    ctrl_.clockTimer = schedule(
        [this, paint](double) {
            if (ctrl_.clockLeft > 0) --ctrl_.clockLeft;
            paint();
            if (ctrl_.clockLeft == 0 && ctrl_.clockTimer) unschedule(ctrl_.clockTimer), ctrl_.clockTimer = 0;
        },
        1.0);
}

// X: the round's highest bet, kept by the scene from what the round announced.
int64_t RoomScene::maxBet() const { return ctrl_.maxBet; }

void RoomScene::setMaxBet(int64_t bet) {
    ctrl_.maxBet = table_rules::highestBet(ctrl_.maxBet, bet, RoomInfoModel::instance().tableInfo.bigBlindBet);
}

void RoomScene::setMaxBetZero() { ctrl_.maxBet = 0; }

bool RoomScene::isFolded(int seat) const { return hand_.folded.count(seat) > 0; }

// --- Betting controls

table_rules::Stakes RoomScene::stakes(int seat) const {
    const auto& t = RoomInfoModel::instance().tableInfo;
    const SeatsInfo* rec = seatRec(seat);
    table_rules::Stakes st;
    st.bet = rec ? rec->bet : 0;
    st.money = rec ? rec->money : 0;
    st.highest = ctrl_.maxBet;
    st.step = t.raiseBet > 0 ? t.raiseBet : t.bigBlindBet;
    st.bigBlind = t.bigBlindBet;
    return st;
}

void RoomScene::startRaising(int64_t level) {
    const auto& t = RoomInfoModel::instance().tableInfo;
    ctrl_.raising = table_rules::roundRaising(t.raiseBet > 0 ? t.raiseBet : t.bigBlindBet, level);
}

void RoomScene::noteAction(int seat, int64_t newBet) {
    auto& t = RoomInfoModel::instance().tableInfo;
    ctrl_.raising.step = t.raiseBet > 0 ? t.raiseBet : t.bigBlindBet;
    table_rules::afterAction(ctrl_.raising, seat, ctrl_.maxBet, newBet);
    t.raiseBet = ctrl_.raising.step;
}

bool RoomScene::raisingOpen() const { return table_rules::mayRaise(ctrl_.raising, mySeatIndex()); }

int64_t RoomScene::getMinRaise() const {
    const auto st = stakes(mySeatIndex());
    return table_rules::minRaise(st.highest, st.step, st.bigBlind, st.total());
}

int64_t RoomScene::getMaxRaise(int seat) const {
    return table_rules::maxRaise(RoomInfoModel::instance().tableInfo, seat, seatCount(), hand_.folded);
}

void RoomScene::refreshControls() {
    opButtonSetUp();
    buttonUsage();
    // The turn's controls show once the board's cards have landed.
    if (!tutorialRoom() && holdControlsForBoard()) {
        controls_->setVisible(false);
        checks_->setVisible(false);
    }
}

void RoomScene::opButtonSetUp() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    ctrl_.gameHintFlag = true;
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
    ctrl_.raiseCnt = 0;
    showRaiseBar(false);
    const int me = mySeatIndex();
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
        if (t.currentPlayer == me && playing(own) && !isFolded(me)) {
            ctrl_.gameHintFlag = false;
            controls_->setVisible(true);
            auto fold = button(controls_.get(), "foldButton");
            auto check = button(controls_.get(), "checkButton");
            auto call = button(controls_.get(), "callButton");
            auto raise = button(controls_.get(), "raiseButton");
            auto allin = button(controls_.get(), "allinButton");
            ctrl_.maxRaise = getMaxRaise(me);
            const auto offer = table_rules::ownTurn(
                st, ctrl_.maxRaise, table_rules::covered(t, me, seatCount(), hand_.folded, T), raisingOpen());
            show(fold);
            if (offer.check) show(check);
            call->setTitleText(tr(LangConst::ROOM_CALL) +
                               (offer.call ? " " + StringTools::partNum(offer.callAmount) : ""));
            if (offer.call) show(call);
            ctrl_.minRaise = offer.raise ? offer.raiseMin : getMinRaise();
            if (offer.raise) {
                show(raise);
                ctrl_.raiseCnt = offer.raiseStart;
                ctrl_.maxRaise = offer.raiseMax;
                ctrl_.raiseBar->setString(StringTools::partNum(ctrl_.raiseCnt));
                ctrl_.raiseBar->setTurn(offer.raiseMin, offer.raiseMax, X);
            }
            ctrl_.raiseBar->setCanAllin(offer.allinAllowed);
            if (offer.allin != table_rules::TurnOffer::AllinAt::None) {
                // All-in stands where the missing raise (or call) would be.
                const bool raisePlace = offer.allin == table_rules::TurnOffer::AllinAt::RaisePlace;
                allin->setPosition((raisePlace ? raise : call)->getPosition());
                show(allin);
            }
        } else if (!isFolded(me) && playing(own) && M > 0 && state >= RoomConst::STATE_PREFLOP &&
                   state <= RoomConst::STATE_RIVER_ROUND) {
            ctrl_.gameHintFlag = false;
            checks_->setVisible(true);
            show(button(checks_.get(), "checkOrFold"));
            show(button(checks_.get(), "autoCall"));
            auto autoCheck = button(checks_.get(), "autoCheck");
            const auto pre = table_rules::preActions(st, ctrl_.callxNum, ctrl_.armed == CALL_X);
            if (pre.autoCheck) show(autoCheck);
            if (pre.dropCallX) ctrl_.armed = 0;
            ctrl_.callxNum = pre.callX;
            auto callX = button(checks_.get(), "callX");
            if (auto cap = label(callX.get(), "caption")) {
                cap->setString(Lang::instance().parse(LangConst::ROOM_CALL_X, {StringTools::partNum(ctrl_.callxNum)}));
                fitWidth(*cap, 170 - 52);
            }
            if (pre.showCallX) show(callX);
        }
    }
    markPreActions();
    setGameHint();
}

void RoomScene::markPreActions() {
    for (auto [name, id] : {std::pair{"checkOrFold", CHECK_OR_FOLD}, std::pair{"autoCheck", AUTO_CHECK},
                            std::pair{"autoCall", AUTO_CALL}, std::pair{"callX", CALL_X}}) {
        auto b = button(checks_.get(), name);
        auto mark = b ? std::dynamic_pointer_cast<engine::Sprite>(b->getChildByName("mark")) : nullptr;
        if (!mark) continue;
        mark->setTexture(ctrl_.armed == id ? CHECK_BOX_ON : CHECK_BOX);
        mark->setContentSize({28, 28});
    }
}

// The hint stands where the buttons would, while the seated player has nothing to press.
void RoomScene::setGameHint() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    auto hint = getChildByName("gameHint");
    if (!hint) return;
    hint->setVisible(ctrl_.gameHintFlag && mySeatIndex() > 0 && r.subType == RoomConst::GameRoomSubType &&
                     !tutorialRoom());
}

void RoomScene::buttonUsage() {
    if (!menuPanel_ || !seatsPanel_) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    const bool seated = mySeatIndex() > 0;
    auto stand = button(menuPanel_.get(), "standButton");
    auto change = button(menuPanel_.get(), "changeButton");
    if (stand) stand->setEnabled(seated && r.roomType != RoomConst::SpinAndGoRoomType);
    if (change) change->setEnabled(!seated && r.roomType != RoomConst::SpinAndGoRoomType);
    const bool noSits = r.roomType == RoomConst::MURoomType || r.roomType == RoomConst::RoundRobinRoomType;
    for (int s = 1; s <= seatCount(); ++s) {
        auto node = seatNode(s);
        auto sit = node ? button(node.get(), "sit") : nullptr;
        if (!sit) continue;
        const bool taken = seatRec(s) && playerInf(s);
        const bool offer = !taken && !seated && !noSits;
        sit->setVisible(offer);
        sit->setEnabled(offer);
    }
    // A sit-and-go table fills before it plays: the notice counts the free
    // seats, and once the tournament runs no seat is offered.
    if (r.roomType == RoomConst::SitngoRoomType || r.roomType == RoomConst::SpinAndGoRoomType) {
        const auto& t = RoomInfoModel::instance().tableInfo;
        if (auto w = WndManager::instance().get<RoomMiddleLabel>(std::string(RoomMiddleLabel::WND_KEY));
            w && w->getType() == r.roomType)
            w->dispose();
        if (t.tournamentState) {
            for (int s = 1; s <= seatCount(); ++s) {
                auto node = seatNode(s);
                if (auto sit = node ? button(node.get(), "sit") : nullptr) {
                    sit->setVisible(false);
                    sit->setEnabled(false);
                }
            }
        } else {
            int free = 0;
            for (int s = 1; s <= seatCount(); ++s) {
                const SeatsInfo* rec = seatRec(s);
                if (rec && rec->playerId > 0) continue;
                ++free;
                if (playerInf(s)) removeBadge(s);
            }
            if (free > 0) {
                showRoomMiddleLabel(Lang::instance().parse(LangConst::TOURNAMENT_NEED_PLAYER, {std::to_string(free)}));
                if (r.roomType == RoomConst::SpinAndGoRoomType) {
                    bonus_ = 0;
                    updateBonusLabel();
                }
            }
        }
    }
    table_guide::buttonUsage(*this);
    setGameHint();
}

void RoomScene::setRaiseCount(int64_t chips) {
    ctrl_.raiseCnt = std::max(std::min(chips, ctrl_.maxRaise), ctrl_.minRaise);
    if (ctrl_.raiseBar) ctrl_.raiseBar->setString(StringTools::partNum(ctrl_.raiseCnt));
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
            if (own->money + own->bet <= maxBet()) cmd.call();
            else cmd.raise(own->money + own->bet);
            break;
        default: return;
    }
    showRaiseBar(false);
    cancelTurnAlert();
}

void RoomScene::pressRaise() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    if (!ctrl_.raiseBar->isPanelVisible()) {
        const bool preflop = t.playingState == RoomConst::STATE_PREFLOP;
        if (preflop) ctrl_.raiseBar->setbigBlindBet(t.bigBlindBet);
        ctrl_.raiseBar->setIsFirstRound(preflop);
        const int64_t x = maxBet();
        const int64_t blind = RoomInfoModel::instance().roomInfo.spl == RoomConst::ROOM_SPL_TYPE_PRE_BET
                                  ? 2 * t.bigBlindBet
                                  : t.bigBlindBet;
        ctrl_.raiseBar->setIsRoundFirstRaise(x == 0 || (preflop && x == blind));
        showRaiseBar(true);
        return;
    }
    MainUICommand::instance().checkLogUserOperator();
    RoomCommand::instance().raise(ctrl_.raiseCnt);
    showRaiseBar(false);
    cancelTurnAlert();
}

void RoomScene::pressPreAction(int id) {
    MainUICommand::instance().checkLogUserOperator();
    ctrl_.armed = ctrl_.armed == id ? 0 : id;
    markPreActions();
}

void RoomScene::onOwnTurn() { checkAutoPlay(); }

// The armed pre-action, used once on the own turn.
bool RoomScene::checkAutoPlay() {
    for (auto& c : controls_->getChildren()) c->setVisible(false);
    const SeatsInfo* own = seatRec(mySeatIndex());
    if (!playing(own)) return false;
    const int s = ctrl_.armed;
    if (s > 0) {
        for (auto& c : checks_->getChildren()) {
            c->setVisible(false);
            if (auto b = std::dynamic_pointer_cast<engine::Button>(c)) b->setEnabled(false);
        }
        ctrl_.armed = 0;
        markPreActions();
    }
    const int action = table_rules::autoPlay(s, stakes(mySeatIndex()), ctrl_.callxNum);
    auto& cmd = RoomCommand::instance();
    if (action == RoomConst::PLAYER_CHECK) cmd.check();
    else if (action == RoomConst::PLAYER_FOLD) cmd.fold();
    else if (action == RoomConst::PLAYER_CALL) cmd.call();
    else if (s == CALL_X) ctrl_.callxNum = 0;
    const bool sent = action != 0;
    if (sent) cancelTurnAlert();
    return sent;
}

// --- Sitting down and standing up

void RoomScene::pressSit(int seat) {
    if (table_guide::pressSit(*this, seat)) return;
    if (mySeatIndex() > 0 || seatRec(seat)) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    if (r.roomType == RoomConst::SitngoRoomType && r.subType != RoomConst::GameRoomSubType) {
        // The sign-up dialog: the entry price is brought, with no automatic buy-in.
        auto win = engine::director().getWinSize();
        SitngoBuyPopParams sp;
        sp.parent = this;
        sp.x = win.width / 2;
        sp.y = win.height / 2;
        sp.scale = scale_;
        sp.callBack = [this, weak, seat](const SitngoBuyPopParams::Result& res) {
            if (weak.lock()) sitDown(seat, res.buyMoney, std::nullopt);
        };
        makeWnd<SitngoBuyPopWnd>(std::move(sp));
        return;
    }
    if (r.subType != RoomConst::GameRoomSubType) return;
    if (auto old = getChildByName("buyin_dialog")) old->removeFromParent(true);
    BuyPopParams p;
    p.parent = this;
    p.callBack = [this, weak, seat](const BuyPopParams::Result& res) {
        if (!weak.lock()) return;
        sitDown(seat, res.buyMoney, res.autoBuyin);
    };
    auto dlg = makeWnd<BuyPopWnd>(std::move(p));
    // The table's scripts know the dialog and its two buttons by these names.
    dlg->setName("buyin_dialog");
    if (auto yes = dlg->findByName("yesButton")) yes->setName("confirm");
    if (auto no = dlg->findByName("closeButton")) no->setName("cancel");
}

void RoomScene::confirmBuyin(int seat, int64_t chips) { sitDown(seat, chips, false); }

void RoomScene::sitDown(int seat, int64_t buyMoney, std::optional<bool> autoBuyin) {
    if (!checkSitDown()) return;
    RoomCommand::instance().sitDown(seat, buyMoney, autoBuyin);
}

bool RoomScene::checkSitDown() {
    auto& g = GlobalVars::instance();
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& self = *g.selfInfo;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    auto leave = [this, weak] {
        if (weak.lock()) closeScene(false);
    };
    // Another seated player on the own network address: the seat is refused.
    if (r.subType != RoomConst::SitngoRoomSubType && !self.IP.empty()) {
        for (int s = 1; s <= seatCount(); ++s) {
            const SeatsInfo* rec = seatRec(s);
            if (!rec || !playerInf(s) || rec->playerId == self.playerId) continue;
            auto it = g.otherPlayerInfo.find(std::to_string(rec->playerId));
            if (it != g.otherPlayerInfo.end() && it->second && it->second->IP == self.IP) {
                showAlert(tr(LangConst::ROOM_SAME_IP_CANT_SIT), tr(LangConst::GLOBAL_LOBBY),
                          tr(LangConst::GLOBAL_CANCEL), leave);
                return false;
            }
        }
    }
    const int64_t now = ServerInfoModel::instance().getServerTime();
    if (r.sitTime > now) {
        showAlert(Lang::instance().parse(LangConst::ROOM_YOU_HAVE_BEEN_KICKED,
                                         {StringTools::secondToTimer(static_cast<double>(r.sitTime - now))}),
                  tr(LangConst::ROOM_RETURN_LOBBY), tr(LangConst::GLOBAL_CANCEL), leave);
        return false;
    }
    if (self.level <= 7 && (r.roomType == RoomConst::SeniorRoomType || r.roomType == RoomConst::QuickRoomType)) {
        showAlert(tr(LangConst::ROOM_HIGH_LEVEL_CAN_SIT), tr(LangConst::ROOM_UP_LEVEL), tr(LangConst::ROOM_I_SEE),
                  leave);
        return false;
    }
    if (self.vipType > 0 || r.roomType == RoomConst::SitngoRoomType) return true;
    if (self.level >= 10 && r.roomType == RoomConst::NewerRoomType) {
        showAlert(tr(LangConst::ROOM_LEVEL_TOO_HIGH_TO_SIT), tr(LangConst::ROOM_RETURN_LOBBY),
                  tr(LangConst::GLOBAL_CANCEL), leave);
        return false;
    }
    return true;
}

void RoomScene::quickPlaySitDown() {
    if (!checkSitDown()) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    int seat = 0;
    for (int s = 1; s <= seatCount() && seat == 0; ++s)
        if (!playerInf(s) && !seatRec(s)) seat = s;
    const int64_t own = GlobalVars::instance().selfInfo->money;
    int64_t buy = std::min(r.maxBuy / 2, own);
    // Too few chips for the room: no seat, the recharge prompt instead.
    if (own < r.minBuy) {
        showRechargeGuideWnd(tr(LangConst::ROOM_NORMAL_NOT_ENOUGH_CHIPS));
        return;
    }
    // Half the most may lie below the least (a fixed buy-in): the least is brought.
    buy = std::max(buy, r.minBuy);
    if (buy <= 0 || seat == 0) return;
    RoomCommand::instance().sitDown(seat, buy, false);
}

void RoomScene::standUp() {
    if (mySeatIndex() > 0) RoomCommand::instance().standUp();
}

void RoomScene::standUpPressed() {
    menuPanel_->setVisible(false);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    showStandUpWnd("", [this, weak] {
        if (weak.lock()) standUp();
    });
}

void RoomScene::showStandUpWnd(const std::string& text, std::function<void()> callBack) {
    if (WndManager::instance().getWnd(StandUpWnd::KEY)) return;
    showAlert(text, "", "", std::move(callBack));
}

void RoomScene::showAlert(const std::string& text, const std::string& yesLabel, const std::string& noLabel,
                          std::function<void()> callBack) {
    StandUpParams p;
    p.textLabel = text;
    p.yesLabel = yesLabel;
    p.noLabel = noLabel;
    p.callBack = std::move(callBack);
    auto w = makeWnd<StandUpWnd>(std::move(p));
    addChild(w, 100);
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

void RoomScene::setStateWaitOrAllin() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    for (auto& [s, b] : seats_.badges) {
        const SeatsInfo* rec = seatRec(s);
        if (!b || !rec) continue;
        if (rec->status == RoomConst::PLAYER_STATE_WAITING) {
            b->setStatus(RoomConst::PLAYER_WAIT_FOR_NEXT);
        } else if (!isFolded(s) && playing(rec) && s != t.currentPlayer) {
            if (rec->money > 0) b->setStatus(RoomConst::PLAYER_WAIT_FOR_BET);
            else if (t.playingState > RoomConst::STATE_PREFLOP) b->setStatus(RoomConst::PLAYER_ALLIN);
        }
    }
}

void RoomScene::updateTableInfo() {
    removeWaitingWnd();
    auto& cmd = RoomCommand::instance();
    loadChest();
    ctrl_.armed = 0;
    const auto& t = RoomInfoModel::instance().tableInfo;
    const auto& r = RoomInfoModel::instance().roomInfo;
    hand_.folded = table_rules::foldedSeats(t);
    // The snapshot's bets are the round's: the highest of them is the round's highest bet.
    setMaxBetZero();
    for (const auto& [s, rec] : t.seatsInfo)
        if (rec.playerId > 0) setMaxBet(rec.bet);
    // Who acted since the last full raise is not in the snapshot: a seat that
    // acted this round and faces less than a full raise over its bet counts so.
    startRaising(ctrl_.maxBet);
    for (const auto& [s, rec] : t.seatsInfo) {
        const bool acted = rec.lastAction == RoomConst::PLAYER_CHECK || rec.lastAction == RoomConst::PLAYER_CALL ||
                           rec.lastAction == RoomConst::PLAYER_RAISE;
        if (rec.playerId > 0 && acted && ctrl_.maxBet - rec.bet < ctrl_.raising.step) ctrl_.raising.acted.insert(s);
    }
    int me = mySeatIndex();
    if (me > 0 && me != seats_.stdPos) rotatePos(me);
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    drawBaseInfo();
    drawDealer();
    refreshControls();
    if (r.isQuickStart && mySeatIndex() == 0 && r.roomType != RoomConst::MURoomType &&
        r.roomType != RoomConst::RoundRobinRoomType)
        quickPlaySitDown();
    if (t.playingState == RoomConst::STATE_WAIT) setStateWaitOrAllin();
    if (t.playingState > RoomConst::STATE_WAIT && t.playingState < RoomConst::STATE_SETTLE && t.currentPlayer > 0)
        displayClock();
    else drawClock();
    drawCountdown(true);
    cmd.getSendChipsTime();
    handResync();
    table_guide::updateTableInfo(*this);
    modesAfterSnapshot();
}

void RoomScene::satDown(int seat) {
    const SeatsInfo* rec = seatRec(seat);
    const bool own = rec && rec->playerId == GlobalVars::instance().selfInfo->playerId;
    if (own && seat != seats_.stdPos) rotatePos(seat);
    if (own) loadChest();
    drawSeat(seat);
    buttonUsage();
    if (own) {
        if (auto* b = playerInf(seat)) b->showSitDownEffect();
    }
    opButtonSetUp();
    table_guide::satDown(*this, seat);
}

void RoomScene::standedUp(int seat) {
    const auto& t = RoomInfoModel::instance().tableInfo;
    if (seat > 0) {
        // A player who leaves (a bust) while the hand's end is shown keeps his
        // badge, name and cards until that end is over.
        if (handEndShowing() && playerInf(seat)) leaving_.insert(seat);
        else removeBadge(seat);
        handStoodUp(seat);
    }
    // The own seat is read afresh: after the own stand-up every empty seat offers a sit.
    if (seat > 0 && mySeatIndex() == 0) {
        cancelTurnAlert();
        if (auto it = t.seatsInfo.find(seat);
            it != t.seatsInfo.end() && it->second.playerId == GlobalVars::instance().selfInfo->playerId)
            loadChest();
    }
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    refreshControls();
}

// What every action shows: the actor's clock gone, its sound, its status and stack.
void RoomScene::actionShown(int seat, int sound) {
    handAction();
    stopClock(seat);
    SoundManager::instance().playSound(sound);
    if (seat == mySeatIndex()) cancelTurnAlert();
    drawSeatAction(seat);
    refreshControls();
}

void RoomScene::folded() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    if (s > 0) hand_.folded.insert(s);
    actionShown(s, SoundConst::FOLD);
}

void RoomScene::checked() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    if (const SeatsInfo* rec = seatRec(s)) noteAction(s, rec->bet);
    actionShown(s, SoundConst::CHECK);
}

void RoomScene::called() {
    const int s = RoomInfoModel::instance().tableInfo.actionPos;
    const SeatsInfo* rec = seatRec(s);
    if (rec) {
        noteAction(s, rec->bet);
        setMaxBet(rec->bet);
    }
    actionShown(s, rec && rec->money == 0 ? SoundConst::ALLIN : SoundConst::CALL);
}

void RoomScene::raised() {
    auto& t = RoomInfoModel::instance().tableInfo;
    const int s = t.actionPos;
    const SeatsInfo* rec = seatRec(s);
    // The raise step follows full raises only: an all-in short of one leaves it.
    if (rec) {
        noteAction(s, rec->bet);
        setMaxBet(rec->bet);
    }
    actionShown(s, rec && rec->money == 0 ? SoundConst::ALLIN : SoundConst::RAISE);
}

void RoomScene::gameWait() {
    resetHand();
    cancelTurnAlert();
    ctrl_.armed = 0;
    setMaxBetZero();
    auto& t = RoomInfoModel::instance().tableInfo;
    t.raiseBet = t.bigBlindBet;
    startRaising(0);
    for (int s = 1; s <= seatCount(); ++s) {
        drawSeat(s);
        if (auto* b = playerInf(s)) {
            b->removeWinBg();
            b->clearFold();
            b->setStatus(RoomConst::PLAYER_WAIT_FOR_NEXT);
        }
    }
    refreshControls();
    drawClock();
    drawCountdown(false);
    table_guide::gameWait(*this);
}

void RoomScene::gameNextBetRound() {
    auto& t = RoomInfoModel::instance().tableInfo;
    // Each street's betting starts from nothing: the bets before it go into the pots.
    setMaxBetZero();
    if (t.playingState > RoomConst::STATE_PREFLOP) {
        t.raiseBet = table_rules::roundRaiseStep(t.playingState, t.bigBlindBet, 0);
        startRaising(0);
    }
    handRoundStart();
    if (t.playingState == RoomConst::STATE_PREFLOP) {
        const int64_t factor = RoomInfoModel::instance().roomInfo.spl == RoomConst::ROOM_SPL_TYPE_PRE_BET ? 2 : 1;
        int64_t blind = 0;
        for (const auto& [key, s] : t.inGamePlayerDic) {
            const SeatsInfo* rec = s > 0 ? seatRec(s) : nullptr;
            if (!rec || rec->bet <= 0) continue;
            setMaxBet(rec->bet);
            if (rec->bet <= t.bigBlindBet * factor) blind = std::max(blind, rec->bet);
        }
        t.raiseBet = table_rules::roundRaiseStep(t.playingState, t.bigBlindBet, blind);
        // The blinds make the first full bet; nobody has acted on it yet.
        startRaising(ctrl_.maxBet);
        for (auto& [s, b] : seats_.badges) {
            if (!b) continue;
            b->removeWinBg();
            b->clearFold();
        }
        SoundManager::instance().playSound(SoundConst::RAISE);
    }
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    setStateWaitOrAllin();
    drawDealer();
    refreshControls();
    drawBaseInfo();
    drawCountdown(false);
    modesAfterBetRound();
}

void RoomScene::gameNextTurn() {
    handTurn();
    auto& t = RoomInfoModel::instance().tableInfo;
    if (t.currentAction == -1 && t.playingState > RoomConst::STATE_PREFLOP) {
        setMaxBetZero();
        t.raiseBet = table_rules::roundRaiseStep(t.playingState, t.bigBlindBet, 0);
        startRaising(0);
    }
    const int me = mySeatIndex();
    if (t.currentPlayer > 0 && t.currentPlayer == me && checkAutoPlay()) {
        // The pre-action played the turn: no clock, no buttons for it.
        for (auto& [s, b] : seats_.badges)
            if (b) b->removeClock();
        return;
    }
    displayClock();
    if (t.playingState >= RoomConst::STATE_PREFLOP && t.playingState <= RoomConst::STATE_RIVER_ROUND) {
        if (auto* b = playerInf(t.currentPlayer)) b->setStatus(RoomConst::PLAYER_DOING);
    }
    refreshControls();
    table_guide::gameNextTurn(*this);
}

// A new blind level: the room line, and a notice with the new blinds.
void RoomScene::updateRoomBlind() {
    drawBaseInfo();
    const auto& t = RoomInfoModel::instance().tableInfo;
    if (t.smallBlindBet <= 0) return;
    showRoomTopLabel(tr(LangConst::ROOM_BLIND_CHANGE) + " " + StringTools::partNum(t.smallBlindBet) + "/" +
                     StringTools::partNum(t.bigBlindBet));
}

void RoomScene::actionRefused(const std::string& why) {
    showRoomTopLabel(why);
    // The model has not moved: the controls it allows are offered again, the clock runs on.
    refreshControls();
}

// --- Hand end and players

void RoomScene::updatePlayers() {
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    refreshPlayerPopup();
}
void RoomScene::updateSinglePlayer(int seat) {
    drawSeat(seat);
    refreshPlayerPopup(seat);
}
// --- Entering and leaving

int RoomScene::mySeatIndex() const {
    int64_t self = GlobalVars::instance().selfInfo->playerId;
    if (self == 0) return 0;
    for (const auto& [seat, rec] : RoomInfoModel::instance().tableInfo.seatsInfo)
        if (rec.playerId == self && !stoodUp(rec)) return seat;
    return 0;
}
