/*
 * Adds to the poker table what each kind of room needs and answers which kind the room is. The
 * kind tests read the shared RoomInfoModel record on every call, so nothing about the room is
 * cached here. build() creates the nodes while the scene is put together; enter() then starts the
 * countdown that build() could only mark as pending. afterSnapshot(), afterBetRound() and
 * tournamentSeats() bring bonus, rank, blinds and seat offers in line with the table state. Timer
 * ids are kept as members where zero means none is running, and teardown() cancels timers and
 * closes windows that still call back into this object.
 */
#include "app/scenes/room/TableModes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/Wnd.h"
#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/const/ActivityConst.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/info/LobbyInfo.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/platform/Notices.h"
#include "app/sdk/Animations.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableLeaving.h"
#include "app/scenes/room/TableSeats.h"
#include "app/scenes/room/TableTurn.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/LuckyBagWnd.h"
#include "app/views/table/TableGuide.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/views/tournaments/SecondBuyInWnd.h"
#include "app/views/activities/TreasureBowlWnd.h"
#include "app/views/tournaments/TurnamentRankWnd.h"
#include "app/views/table/ParlayRule.h"
#include "app/views/table/RoomActivityPanel.h"
#include "app/views/table/RoomMiddleLabel.h"
#include "app/views/table/SimpleRoomRuleLayer.h"
#include "app/views/table/SpinAndGoBox.h"
#include "app/views/table/BuyPopWnd.h"
#include "engine/base/Log.h"
#include "engine/ui/Animation.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using engine::Value;

using namespace room_scene;

namespace {
// Hands out a reference to the live model record, not a copy, so a caller sees later changes to
// the room.
const RoomInfo& roomRec() { return RoomInfoModel::instance().roomInfo; }

constexpr const char* TABLE = "room/table.png";
constexpr const char* TABLE_WEEKEND = "room/table_weekend.png";
constexpr const char* DEALER_RING = "room/dealer.png";
constexpr const char* DEALER_SITNGO = "room/sitngoDealer.png";
constexpr const char* RANK_TIP = "room/rankTipBg.png";
constexpr const char* SIMPLE_RULE_BTN = "room/simpleroom/simpleroomrulebtn.png";
constexpr const char* LUCKY_BAG = "room/luckyBag.png";
constexpr const char* TREASURE_BOWL = "room/treasurebowl.png";
constexpr const char* TREASURE_BOWL_ANIM = "treasurebowl";

// Only the standard seat's sit button stays; `onSit` replaces its tap.
void onlyStandardSeat(TableSeats& seats, std::function<void()> onSit) {
    // Seats are numbered from 1. A seat without a node or without a sit button is skipped.
    const int n = RoomInfoModel::instance().roomInfo.seatNumber;
    for (int seat = 1; seat <= n; ++seat) {
        auto node = seats.seatNode(seat);
        auto sit = node ? std::dynamic_pointer_cast<engine::Button>(node->getChildByName("sit")) : nullptr;
        if (!sit) continue;
        const bool standard = seat == seats.stdPos();
        if (!standard) sit->setVisible(false);
        // The standard seat is switched on here as well as the others off, but its visibility is
        // left as it was.
        sit->setEnabled(standard);
        // An empty onSit keeps whatever tap handler the button already has. The function is copied
        // into the listener because the parameter is gone by the time of a tap.
        if (standard && onSit) sit->addClickEventListener([fn = onSit](engine::Widget*) { fn(); });
    }
}

void askMURank() {
    // Without a tournament record there is no id to ask for, so nothing is sent.
    if (auto mu = RoomInfoModel::instance().roomInfo.muRoomInfo)
        MainUICommand::instance().getMuRankList({{"mu_id", mu->muId}});
}
}  // namespace

TableModes::TableModes(TableContext& ctx) : ctx_(ctx) {}
TableModes::~TableModes() = default;

// --- Room kinds

bool TableModes::isTutorialRoom() const {
    // Both the rule and the room id must match; one alone does not make a tutorial.
    return roomRec().ruleId == RoomConst::TutorialRuleId && roomRec().roomId == RoomConst::TutorialRoomId;
}

bool TableModes::isNoviceRoom() const { return roomRec().roomType == RoomConst::NoviceRoomType; }

bool TableModes::isSitngo() const { return roomRec().roomType == RoomConst::SitngoRoomType; }

bool TableModes::isSpinAndGo() const { return roomRec().roomType == RoomConst::SpinAndGoRoomType; }

bool TableModes::isWeekendMatch() const {
    const auto& mu = roomRec().muRoomInfo;
    // The record is absent outside such tournaments, so it is tested before its id is read.
    return mu && (mu->muId == RoomConst::Weekend1MuId || mu->muId == RoomConst::Weekend2MuId);
}

bool TableModes::isSimpleRoom() const { return roomRec().isSimpleRoom; }

// Tests the same three kinds as getTable() and the background step in build(). A kind added to one
// must be added to all three, or felt and background no longer match.
std::string TableModes::getBgPath() const { return isWeekendMatch() || isSitngo() || isSpinAndGo() ? BG_WEEKEND : BG; }

std::string TableModes::getTable() const {
    return isWeekendMatch() || isSitngo() || isSpinAndGo() ? TABLE_WEEKEND : TABLE;
}

std::string TableModes::getDealerPath() const {
    // The game-room subtype wins over the room kind. Spin-and-go has no case of its own and falls
    // through to the ring dealer.
    if (roomRec().subType == RoomConst::GameRoomSubType) return DEALER_RING;
    if (isSitngo() || isWeekendMatch()) return DEALER_SITNGO;
    return DEALER_RING;
}

int TableModes::feedsLeft(const std::string& name) const {
    // Looks the name up without inserting it, so an unknown feed reads as 0 left.
    auto it = feedMap_.find(name);
    return it == feedMap_.end() ? 0 : it->second;
}

// Construction: what each kind adds to the table.
void TableModes::build() {
    auto win = engine::director().getWinSize();
    feedMap_.clear();
    // One allowance per feed for the life of this build. The keys "3" to "9" are the hand types
    // cardFeed() turns into strings, so both ranges must stay equal.
    for (int t = 3; t <= 9; ++t) feedMap_[std::to_string(t)] = 1;
    feedMap_["win3"] = feedMap_["win5"] = feedMap_["decaBB"] = 1;
    winStreak_ = 0;
    const auto& r = roomRec();
    if (isWeekendMatch() || isSitngo() || isSpinAndGo()) {
        auto bg = std::make_shared<engine::Sprite>(getBgPath());
        bg->setName("room_bg");
        bg->setAnchorPoint({0, 0});
        bg->setContentSize(win);
        // Behind the felt, which lies below every other layer of the table.
        auto feltNode = ctx_.scene().getChildByName("felt");
        // One step below the felt: a felt at order -5 puts the background at -6. Without a felt it
        // goes to -1.
        ctx_.scene().addChild(bg, feltNode ? feltNode->getLocalZOrder() - 1 : -1);
        if (auto felt = std::dynamic_pointer_cast<engine::Sprite>(ctx_.scene().getChildByName("felt"))) {
            // The laid-out size is read before the texture changes and put back afterwards, so the
            // felt keeps its place whatever the size of the new picture.
            auto size = felt->getContentSize();
            felt->setTexture(getTable());
            felt->setContentSize(size);
        }
    }
    if (isWeekendMatch()) initForMU();
    if (isSimpleRoom()) initForSimpleRoom();
    if (isSpinAndGo()) initForSpinAndGo();
    if (r.spl == RoomConst::ROOM_SPL_TYPE_PRE_BET) {
        // The rule starts unfolded; the first touch that reaches the tableTouch layer below folds
        // it.
        parlayRule_ = ParlayRule::create(&ctx_.scene(), win.width - 60, win.height - 130);
        std::static_pointer_cast<ParlayRule>(parlayRule_)->setRuleVisible(true);
    }
    const bool ringGame = r.subType == RoomConst::GameRoomSubType && !isTutorialRoom();
    if (ringGame) {
        auto& L = Lang::instance();
        // This list is shared, not owned by the table. It is filled anew on each build so that its
        // texts follow the language in force, in the same order as the rows pushed below.
        RoomConst::ACTIVITIES = {
            {L.parse(LangConst::ACTIVITY_CHEST), L.parse(LangConst::GLOBAL_RECEIVE)},
            {L.parse(LangConst::ACTIVITY_DAILY_REWARD), L.parse(LangConst::GLOBAL_RECEIVE)},
            {L.parse(LangConst::ROOM_NORMAL_NOT_ENOUGH_CHIPS) + "?", L.parse(LangConst::GLOBAL_RECHARGE_RIGHT_NOW)}};
        // Shrinks to fit a 1280 by 720 layout but does not grow past it: 960 by 720 gives 0.75,
        // 1920 by 1080 gives 1.
        float scale = std::min({1.0f, win.width / 1280.0f, win.height / 720.0f});
        // The corner under its timer, at the screen's right edge just over the
        // turn's buttons, under the shown cards of the right side's middle seat.
        auto panel = RoomActivityPanel::create(&ctx_.scene(), win.width - 10 * scale, 80 * scale, scale);
        // The panel gets a function rather than a number because the player's seat changes while
        // the panel lives. It captures this, so teardown() disposes of the panel.
        panel->setSeatSource([this] { return ctx_.mySeatIndex(); });
        for (auto row : {RoomConst::ACTIVITY_CHEST, RoomConst::ACTIVITY_DAILY_REWARD, RoomConst::ACTIVITY_RECHARGE})
            panel->pushRoomReward(std::string(row));
        activityPanel_ = panel;
        if (GlobalVars::instance().isActivityOpen(ActivityConst::ACTIVITY_LUCKY_BAG)) {
            auto bag = std::make_shared<engine::Button>(LUCKY_BAG);
            bag->setName("luckyBag");
            bag->setContentSize({72, 72});
            bag->setPosition({win.width - 176, 150});
            bag->addClickEventListener([this](engine::Widget*) { tapLuckyBag(); });
            ctx_.scene().addChild(bag, 7);
            // Kept so that luckyBagArmaturePlay() can make it pulse. In rooms without a bag the
            // pointer stays empty and the bag methods do nothing.
            luckyBag_ = bag;
        }
    }
    if (r.roomType == RoomConst::SeniorRoomType &&
        GlobalVars::instance().isActivityOpen(ActivityConst::ACTIVITY_TREASURE_BOWL)) {
        // The bowl's frame animation, held on its first frame; after each play it comes back to it.
        GAFParams p;
        p.parent = &ctx_.scene();
        p.name = GAFConst::nameOf(TREASURE_BOWL_ANIM);
        p.x = 110;
        p.y = 160;
        p.stopNotRemove = true;
        std::shared_ptr<engine::Node> bowl;
        // Both a missing sprite and one whose animation did not load lead to the still picture.
        if (auto anim = GAFSprite::create(p); anim && anim->getAnimation()->isLoaded()) {
            // The callback is stored in the animation itself. A strong pointer there would make it
            // own itself and it would not be freed.
            std::weak_ptr<engine::FrameAnimation> weak = anim->getAnimation();
            anim->getAnimation()->setAnimationFinishedCallback([weak](engine::FrameAnimation*) {
                if (auto a = weak.lock()) a->gotoAndStop(1);
            });
            anim->gotoAndStop(1);
            bowl = anim->getAnimation();
        } else {
            // An animation that failed to load is taken out first, so the still picture does not
            // share its spot with an empty node.
            if (anim) anim->getAnimation()->removeFromParent(true);
            bowl = std::make_shared<engine::Sprite>(TREASURE_BOWL);  // the still emblem stands in
            bowl->setAnchorPoint({0.5f, 0.5f});
            bowl->setPosition({110, 160});
            ctx_.scene().addChild(bowl);
        }
        // From here on both variants are treated alike; playTreasurebowl() tells them apart later
        // by their type.
        bowl->setName("treasurebowl");
        bowl->setContentSize({96, 80});
        bowl->setLocalZOrder(7);
        ::addTouchListener(bowl, [this] {
            TreasureBowlWnd::create(&ctx_.scene(), engine::Value{{"scale", ctx_.scale()}});
        });
        treasureBowl_ = bowl;
    }
    if (activityPanel_ || parlayRule_) {
        // Touches that no control takes land here: they fold the popped panels away.
        auto table = std::make_shared<engine::Layout>();
        table->setName("tableTouch");
        table->setContentSize(win);
        table->setTouchEnabled(true);
        // Touches are passed on, so folding a panel does not use up the touch.
        table->setSwallowTouches(false);
        table->addTouchEventListener([this](engine::Widget*, engine::Widget::TouchEventType t) {
            // Reacts to the start of a touch alone, so one tap folds once and its move and end
            // events are ignored.
            if (t != engine::Widget::TouchEventType::Began) return;
            if (auto panel = std::dynamic_pointer_cast<RoomActivityPanel>(activityPanel_);
                panel && panel->getPanelVisible())
                panel->setRoomRewardPanelVisible(false);
            if (auto rule = std::dynamic_pointer_cast<ParlayRule>(parlayRule_); rule && rule->isRuleVisible())
                rule->setRuleVisible(false);
        });
        ctx_.scene().addChild(table, -1);
    }
}

// Each entry into the scene.
void TableModes::enter() {
    if (cdPending_ && !tornDown_) {
        // Cleared before the timer starts, so entering the scene again does not start a second
        // one. After teardown() the outer test keeps the countdown off.
        cdPending_ = false;
        cdTimer_ = ctx_.scene().schedule(
            [this](double) {
                auto m = RoomInfoModel::instance().roomInfo.muRoomInfo;
                if (!m) return;
                // Worked out from the server's clock on every tick instead of being counted down
                // locally, so late or missed ticks do not add up to an error.
                m->countSec = m->startTimeWillStart() - GlobalVars::instance().serverInfoModel.getServerTime();
                updateCDLabel();
            },
            1.0);
    }
    // Both set-ups run on every entry, not once in build(), so they must bear being repeated.
    if (isTutorialRoom()) initForTutorial();
    if (isNoviceRoom()) initForNovice();
}

void TableModes::limitSit(int seat) {
    // Applies the restriction of onlyStandardSeat() to a single seat. In other rooms, and for the
    // standard seat, the button is left alone.
    if (!isNoviceRoom() && !isTutorialRoom()) return;
    auto node = ctx_.seats().seatNode(seat);
    auto sit = node ? findButton(node.get(), "sit") : nullptr;
    if (!sit || seat == ctx_.seats().stdPos()) return;
    sit->setVisible(false);
    sit->setEnabled(false);
}

void TableModes::initForTutorial() {
    ctx_.leaving().removeWaitingWnd();
    ctx_.turn().hideButtons();
    // The tutorial layer, when it runs, takes over the sit button's tap.
    onlyStandardSeat(ctx_.seats(), nullptr);
}

void TableModes::initForNovice() {
    onlyStandardSeat(ctx_.seats(), [this] {
        // A tap that arrives when the player already holds a seat is dropped; otherwise the
        // request asks for the standard seat with the room's highest buy-in.
        if (ctx_.mySeatIndex() > 0) return;
        RoomCommand::instance().sitDown(ctx_.seats().stdPos(), roomRec().maxBuy, true);
    });
}

void TableModes::showSitngoResult(const RoomWire::SitngoResult& result) {
    Value players = Value::array();
    for (int64_t id : result.players) players.push_back(id);
    auto win = engine::director().getWinSize();
    SitngoResultParams p;
    p.parent = &ctx_.scene();
    p.x = win.width / 2;
    p.y = win.height / 2;
    p.scale = ctx_.scale();
    p.players = std::move(players);
    makeWnd<SitngoResultWnd>(std::move(p));
    // The result window is up before the hand is cleared and the buttons are brought in line with
    // the cleared table.
    ctx_.hand().reset();
    ctx_.buttonUsage();
}

void TableModes::initForSpinAndGo() {
    auto win = engine::director().getWinSize();
    // Zero stands for a prize not yet known: it makes getSpinAndGoBonus() ask for it and
    // updateBonusLabel() print the question mark.
    bonus_ = 0;
    auto box = SpinAndGoBox::create(&ctx_.scene());
    // The lower left quarter, clear above the chat bar and the hand-ranking
    // button (its top stands 108 units up).
    box->setPosition({20 * ctx_.scale(), 116 * ctx_.scale()});
    spinAndGoBox_ = box;
    // Under the room's information plate (its bottom is 78 units below the top).
    spinAndGoBonusLabel_ = makeLabel(&ctx_.scene(), "spinAndGoBonusLabel", 18, win.width - 20 * ctx_.scale(),
                                     win.height - 92 * ctx_.scale());
    // Anchored at its right middle, so longer amounts grow to the left and stay on the screen.
    spinAndGoBonusLabel_->setAnchorPoint({1, 0.5f});
    updateBonusLabel();
}

void TableModes::getSpinAndGoBonus() {
    // Called after each snapshot and bet round, so the request is repeated until a prize above
    // zero has come in, and then no more.
    if (bonus_ == 0) RoomCommand::instance().getSpinAndGoBonus();
    // A reveal under way (or just shown) stays in view, however soon the game moves on.
    if (scrollStartTimer_ != 0 || revealHoldTimer_ != 0) return;
    // With no reveal running, the box shows while the tournament has not begun and is hidden once
    // it has.
    if (spinAndGoBox_) spinAndGoBox_->setVisible(!RoomInfoModel::instance().tableInfo.tournamentState);
}

void TableModes::receiveBonus(std::optional<int64_t> prize) {
    // A missing prize is stored as 0, which leaves the room in the not-yet-known state.
    bonus_ = prize.value_or(0);
    const int64_t buy = roomRec().R_Buy;
    auto box = std::static_pointer_cast<SpinAndGoBox>(spinAndGoBox_);
    // A second answer replaces a reveal that is still scrolling; otherwise both timers would fire
    // and the multiple would be shown twice.
    removeScrollStartTimer();
    // Without a buy-in there is no multiple to reveal: the line shows the prize itself.
    if (box && buy > 0) {
        // Whole-number division: a prize of 3000 on a buy-in of 1000 gives 3, and 2500 gives 2.
        const int64_t multiple = bonus_ / buy;
        // The way to the lobby is locked while the box scrolls. The timer below unlocks it, and
        // spinAndGoDispose() does so if the reveal is cut short.
        if (auto lobby = ctx_.leaving().menuButton("exitButton")) lobby->setEnabled(false);
        box->setScroll(0);
        SoundManager::instance().playSound(SoundConst::SPIN_AND_GO_SCROLL);
        scrollStartTimer_ = ctx_.scene().scheduleOnce(
            [this, multiple] {
                // The id is cleared first because the timer has fired; a stale id would make
                // getSpinAndGoBonus() think the reveal is still running.
                scrollStartTimer_ = 0;
                SoundManager::instance().playSound(SoundConst::SPIN_AND_GO_BONUS);
                // The box is read from the member again, since it may have been disposed of during
                // the scroll.
                if (auto b = std::static_pointer_cast<SpinAndGoBox>(spinAndGoBox_)) b->showMultiple(multiple);
                if (auto lobby = ctx_.leaving().menuButton("exitButton")) lobby->setEnabled(true);
                // The multiple is read before a running tournament puts the box away.
                if (revealHoldTimer_) ctx_.scene().unschedule(revealHoldTimer_);
                revealHoldTimer_ = ctx_.scene().scheduleOnce(
                    [this] {
                        revealHoldTimer_ = 0;
                        // The tournament state is read when the hold ends, not when it was set,
                        // because the game may start in between.
                        if (spinAndGoBox_ && RoomInfoModel::instance().tableInfo.tournamentState)
                            spinAndGoBox_->setVisible(false);
                    },
                    REVEAL_HOLD);
            },
            RoomConst::SPIN_AND_GO_SCROLL_TIME);
    }
    updateBonusLabel();
}

void TableModes::updateBonusLabel(std::optional<int64_t> prize) {
    // A given prize replaces the stored one; without an argument the line is just drawn again from
    // what is known.
    if (prize) bonus_ = *prize;
    if (!spinAndGoBonusLabel_) return;
    auto& L = Lang::instance();
    // A known prize is printed as it is. Otherwise the buy-in stands in its place with "(?)"
    // behind it, so a buy-in of 500 reads as 500 and a question mark.
    if (bonus_ > 0)
        spinAndGoBonusLabel_->setString(
            L.parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(bonus_)}));
    else
        spinAndGoBonusLabel_->setString(
            L.parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(roomRec().R_Buy)}) + "(?)");
}

void TableModes::removeScrollStartTimer() {
    // May be called with no timer pending; the id is zero afterwards either way.
    if (scrollStartTimer_) ctx_.scene().unschedule(scrollStartTimer_);
    scrollStartTimer_ = 0;
}

void TableModes::spinAndGoDispose() {
    if (auto box = std::dynamic_pointer_cast<Wnd>(spinAndGoBox_)) box->dispose();
    spinAndGoBox_.reset();
    removeScrollStartTimer();
    if (revealHoldTimer_) ctx_.scene().unschedule(revealHoldTimer_);
    revealHoldTimer_ = 0;
    // Cancelling the scroll timer also cancels the unlocking it would have done, so the lobby
    // button is released here.
    if (auto lobby = ctx_.leaving().menuButton("exitButton")) lobby->setEnabled(true);
}

void TableModes::initForMU() {
    auto win = engine::director().getWinSize();
    // The countdown is marked as pending only with a tournament record whose count is not
    // negative; zero still qualifies.
    auto mu = roomRec().muRoomInfo;
    // The scene is not yet held while it is built: the timer starts on entry.
    cdPending_ = mu && mu->countSec >= 0;
    auto tip = std::make_shared<engine::Button>(RANK_TIP);
    tip->setName("rankTip");
    tip->setContentSize({150, 48});
    // A placeholder until updateSelfRank() writes the real standing.
    tip->setTitleText("0/0");
    tip->setTitleFontSize(22);
    tip->setPosition({win.width - 170, 110});
    tip->addClickEventListener([this](engine::Widget*) {
        if (auto m = RoomInfoModel::instance().roomInfo.muRoomInfo)
            MainUICommand::instance().getMuRankList({{"mu_id", m->muId}});
        // The window opens at once with the list held now; updateMURank() refills it while it is
        // open.
        showMURank();
    });
    ctx_.scene().addChild(tip, 7);
    rankTip_ = tip;
}

void TableModes::updateCDLabel() {
    auto mu = roomRec().muRoomInfo;
    if (!mu) return;
    // Takes one second off and then tests: a count of 1 becomes 0 and is still shown, a count of 0
    // becomes -1 and ends the countdown. A tournament that starts early ends it too.
    mu->countSec -= 1;
    if (mu->countSec < 0 || RoomInfoModel::instance().tableInfo.tournamentState) {
        if (cdTimer_) ctx_.scene().unschedule(cdTimer_);
        cdTimer_ = 0;
        closeRoomMiddleLabel();
        return;
    }
    showCDLabel();
}

void TableModes::showCDLabel() {
    auto mu = roomRec().muRoomInfo;
    if (!mu) return;
    // The two -1 values ask showRoomMiddleLabel() for the middle of the screen.
    showRoomMiddleLabel(Lang::instance().parse(LangConst::TOURNAMENT_MU_COUNT_DOWN, {mu->countDown()}), -1, -1, 18);
}

void TableModes::showMURank() {
    auto mu = roomRec().muRoomInfo;
    // An open rank window is closed first, so that two do not lie on top of each other. Without a
    // tournament record the new one opens with an empty list.
    if (auto open = WndManager::instance().get<TurnamentRankWnd>(std::string(TurnamentRankWnd::WND_KEY)))
        open->dispose();
    TurnamentRankWnd::create(&ctx_.scene(), mu ? mu->rankList : std::vector<Value>{});
}

void TableModes::updateMURank() {
    auto mu = roomRec().muRoomInfo;
    auto open = WndManager::instance().get<TurnamentRankWnd>(std::string(TurnamentRankWnd::WND_KEY));
    // Refreshes a window that is already open and does not open one, so a new list does not pop up
    // over the game.
    if (mu && open) open->refresh(mu->rankList);
}

void TableModes::updateSelfRank() {
    auto mu = roomRec().muRoomInfo;
    auto tip = std::dynamic_pointer_cast<engine::Button>(rankTip_);
    // Own rank, then players left: rank 5 with 120 remaining reads "5/120".
    if (mu && tip) tip->setTitleText(std::to_string(mu->selfRank) + "/" + std::to_string(mu->leftCnt));
}

void TableModes::canBuyinAgain(int64_t chips) {
    auto win = engine::director().getWinSize();
    SecondBuyInParams p;
    p.parent = &ctx_.scene();
    p.scale = ctx_.scale();
    p.x = win.width / 2;
    p.y = win.height / 2;
    p.chip = chips;
    makeWnd<SecondBuyInWnd>(std::move(p));
}

void TableModes::initForSimpleRoom() {
    auto win = engine::director().getWinSize();
    auto btn = std::make_shared<engine::Button>(SIMPLE_RULE_BTN);
    btn->setName("simpleRoomRuleBtn");
    btn->setContentSize({64, 64});
    btn->setPressAndReleaseScale(1.1f, 1.0f);
    btn->setPosition({win.width - 60, win.height - 130});
    btn->addClickEventListener([this](engine::Widget*) { SimpleRoomRuleLayer::create(&ctx_.scene()); });
    ctx_.scene().addChild(btn, 7);
    simpleRoomRuleBtn_ = btn;
    auto& gd = GameData::instance();
    // The rules open by themselves once per saved game record; after that the player reaches them
    // through the button.
    if (!engine::val::truthy(gd.record(), "hasShowSimpleRoomRule")) {
        SimpleRoomRuleLayer::create(&ctx_.scene());
        gd.record()["hasShowSimpleRoomRule"] = true;
        gd.save();
    }
}

void TableModes::setBlindChips() {
    auto& t = RoomInfoModel::instance().tableInfo;
    for (auto& [seat, rec] : t.seatsInfo) {
        // Empty seats, seats without a bet and bets above the big blind are passed over. With a
        // big blind of 100, bets of 50 and 100 are taken and 150 is not.
        if (rec.playerId == 0 || rec.bet <= 0 || rec.bet > t.bigBlindBet) continue;
        if (seatRec(seat)) {
            rec.lastAction = RoomConst::PLAYER_BIGBLIND;
            ctx_.seats().drawSeatAction(seat);
        }
        // The highest bet found is kept and the value is not lowered: bets of 50 and 100 on a
        // raise of 0 leave 100.
        if (rec.bet > t.raiseBet) t.raiseBet = rec.bet;
    }
}

void TableModes::luckyBagArmaturePlay() {
    if (!luckyBag_) return;
    // The old loop is stopped and the scale reset, so repeated calls do not stack loops or start
    // from a half-grown bag.
    luckyBag_->stopAllActions();
    luckyBag_->setScale(1);
    luckyBag_->runAction(
        engine::repeatForever(engine::sequence({engine::scaleTo(0.3, 1.15f), engine::scaleTo(0.3, 1.0f)})));
    luckyBagAction_ = true;
}

void TableModes::luckyBagArmatureStop() {
    if (!luckyBag_) return;
    luckyBag_->stopAllActions();
    luckyBag_->setScale(1);
    luckyBagAction_ = false;
}

void TableModes::tapLuckyBag() {
    // While the bag pulses a tap grabs it; at rest a tap opens its window. The flag must be read
    // before the stop call below clears it.
    if (luckyBagAction_) RoomCommand::instance().grabLuckyBag(roomRec().roomId);
    else LuckyBagWnd::create(&ctx_.scene());
    luckyBagArmatureStop();
}

void TableModes::playTreasurebowl() {
    if (!treasureBowl_) return;
    if (auto anim = std::dynamic_pointer_cast<engine::FrameAnimation>(treasureBowl_)) {
        // No reset is needed at the end: the finish callback set in build() returns it to the
        // first frame.
        anim->gotoAndPlay(1);
        return;
    }
    // The still stand-in: a short swell.
    treasureBowl_->stopAllActions();
    treasureBowl_->setScale(1);
    treasureBowl_->runAction(engine::sequence({engine::scaleTo(0.25, 1.2f), engine::scaleTo(0.25, 1.0f)}));
}

void TableModes::cardFeed(int handType, int64_t win) {
    const auto& r = roomRec();
    // The comparison relies on the numeric order of the room type constants: types above the quick
    // room offer no feeds. Such wins do not count towards the streak either.
    if (isNoviceRoom() || isTutorialRoom() || r.roomType > RoomConst::QuickRoomType) return;
    ++winStreak_;
    const auto& t = RoomInfoModel::instance().tableInfo;
    // Counts the players still holding cards, which tells a win at showdown from one where the
    // rest folded.
    int inHand = 0;
    for (const auto& [seat, rec] : t.seatsInfo)
        if (seatRec(seat) && rec.status == RoomConst::PLAYER_STATE_PLAYING && rec.lastAction != RoomConst::PLAYER_FOLD)
            ++inHand;
    auto& fb = FacebookFeedManager::instance();
    // The first rule that matches decides, even with its allowance used up.
    auto offer = [this](const std::string& allowance, const FeedKind* kind, FeedCallData data) {
        if (feedMap_[allowance] <= 0) return;
        // The allowance is used up when the feed is offered, whatever the player then does with
        // it.
        --feedMap_[allowance];
        FacebookFeedManager::instance().call(kind, std::move(data));
    };
    // The table's own big blind goes first; the room's value serves while the table has none.
    const int64_t bb = t.bigBlindBet > 0 ? t.bigBlindBet : r.bigBlindBet;
    if (inHand >= 2 && handType >= 3 && handType <= 9) {
        FeedCallData d;
        // Hand types 3 to 9 become feed subtypes 1 to 7, so type 5 uses subtype "3" but draws on
        // the allowance "5".
        d.subType = std::to_string(handType - 2);
        d.arr = {StringTools::partNum(win)};
        offer(std::to_string(handType), &fb.CARD_TYPE_FEED, std::move(d));
    } else if (winStreak_ == 3) {
        FeedCallData d;
        d.subType = "1";
        // The streak must be exactly 3. If the third win already matched the hand-type rule, this
        // feed is passed over, since the next win makes it 4.
        offer("win3", &fb.WIN_STREAK_FEED, std::move(d));
    } else if (winStreak_ == 5) {
        FeedCallData d;
        d.subType = "2";
        offer("win5", &fb.WIN_STREAK_FEED, std::move(d));
    } else if (bb > 0 && win >= 10 * bb) {
        // The limit itself counts: with a big blind of 100, a win of 1000 qualifies and 999 does
        // not.
        offer("decaBB", &fb.DECA_BIG_BLIND_FEED, {});
    }
}

bool TableModes::isTablePlaying() const {
    const auto& t = RoomInfoModel::instance().tableInfo;
    // A running tournament counts as playing even between hands.
    if (t.tournamentState) return true;
    int seated = 0;
    for (const auto& [seat, rec] : t.seatsInfo) {
        if (!seatRec(seat)) continue;
        if (rec.status == RoomConst::PLAYER_STATE_PLAYING) return true;
        ++seated;
    }
    // With nobody in a hand, two seated players are enough, as a hand can start between them; one
    // alone is not.
    return seated >= 2;
}

void TableModes::showRoomMiddleLabel(const std::string& text, float x, float y, int fontSize) {
    auto win = engine::director().getWinSize();
    if (x < 0) x = win.width / 2;
    if (y < 0) y = win.height / 2;
    // Spin-and-go overrides even a height the caller gave: on a screen 720 high the label stands
    // at 594.
    if (isSpinAndGo()) y = 1.65f * win.height / 2;
    // The old label goes first, so a repeated call such as the countdown's replaces the text
    // instead of stacking labels.
    closeRoomMiddleLabel();
    RoomMiddleLabelParams p;
    p.label = text;
    p.labelType = roomRec().roomType;
    p.fontSize = fontSize;
    p.scale = std::min({1.0f, win.width / 1280.0f, win.height / 720.0f});
    p.x = x;
    p.y = y;
    p.parent = &ctx_.scene();
    RoomMiddleLabel::create(std::move(p));
}

void TableModes::closeRoomMiddleLabel() {
    if (auto w = WndManager::instance().get<RoomMiddleLabel>(std::string(RoomMiddleLabel::WND_KEY))) w->dispose();
}

void TableModes::updateChestPanel() {
    auto panel = std::dynamic_pointer_cast<RoomActivityPanel>(activityPanel_);
    const auto& c = roomRec().chestInfo;
    // Needs both the panel, which ring games alone have, and chest data from the room.
    if (panel && c) panel->updateChest(std::string(RoomConst::ACTIVITY_CHEST), c->countDown, ctx_.mySeatIndex());
}

void TableModes::updateDailyReward() {
    if (auto panel = std::dynamic_pointer_cast<RoomActivityPanel>(activityPanel_)) panel->updateDailyReward();
}

void TableModes::afterSnapshot() {
    if (isSpinAndGo()) getSpinAndGoBonus();
    if (isWeekendMatch()) askMURank();
}

void TableModes::afterBetRound() {
    if (isSpinAndGo()) getSpinAndGoBonus();
    // What follows belongs to the first betting round. In later rounds setBlindChips() would take
    // any small bet for a blind.
    if (RoomInfoModel::instance().tableInfo.playingState != RoomConst::STATE_PREFLOP) return;
    if (isWeekendMatch()) askMURank();
    if (isSimpleRoom()) setBlindChips();
}

// A sit-and-go table fills before it plays: the notice counts the free
// seats, and once the tournament runs no seat is offered.
void TableModes::tournamentSeats() {
    const auto& r = roomRec();
    if (r.roomType != RoomConst::SitngoRoomType && r.roomType != RoomConst::SpinAndGoRoomType) return;
    auto& seats = ctx_.seats();
    const auto& t = RoomInfoModel::instance().tableInfo;
    // Closes a label only if it carries this room's type, which is what showRoomMiddleLabel()
    // stamps on it.
    if (auto w = WndManager::instance().get<RoomMiddleLabel>(std::string(RoomMiddleLabel::WND_KEY));
        w && w->getType() == r.roomType)
        w->dispose();
    if (t.tournamentState) {
        for (int s = 1; s <= seats.count(); ++s) {
            auto node = seats.seatNode(s);
            if (auto sit = node ? findButton(node.get(), "sit") : nullptr) {
                sit->setVisible(false);
                sit->setEnabled(false);
            }
        }
    } else {
        int free = 0;
        for (int s = 1; s <= seats.count(); ++s) {
            const SeatsInfo* rec = seatRec(s);
            // A seat with no record and one whose player id is 0 both count as free: three seats
            // with one player give 2.
            if (rec && rec->playerId > 0) continue;
            ++free;
            // Clears the badge of a player who has left the seat.
            if (seats.playerInf(s)) seats.removeBadge(s);
        }
        // A full table that has not started yet gets no notice.
        if (free > 0) {
            showRoomMiddleLabel(Lang::instance().parse(LangConst::TOURNAMENT_NEED_PLAYER, {std::to_string(free)}));
            if (r.roomType == RoomConst::SpinAndGoRoomType) {
                // The table is filling again, so the last prize is forgotten; the next
                // getSpinAndGoBonus() asks for a new one.
                bonus_ = 0;
                updateBonusLabel();
            }
        }
    }
}

// Everything the room kinds started or registered ends here.
void TableModes::teardown() {
    // Set before anything is taken down, so that a later enter() cannot start the countdown again.
    tornDown_ = true;
    auto& scene = ctx_.scene();
    if (auto panel = std::dynamic_pointer_cast<Wnd>(activityPanel_)) panel->dispose();
    activityPanel_.reset();
    clearKeyOn("roomtoplabel", &scene);
    closeRoomMiddleLabel();
    // Goes through the full disposal, which also stops the hold timer and unlocks the lobby
    // button.
    if (spinAndGoBox_) spinAndGoDispose();
    if (cdTimer_) scene.unschedule(cdTimer_);
    cdTimer_ = 0;
    // Repeats the cancelling done by spinAndGoDispose() for the case where there was no box and
    // that call was skipped.
    removeScrollStartTimer();
}
