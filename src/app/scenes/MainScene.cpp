/*
 * Builds the lobby screen and answers its buttons, most of which open a window with the lobby as
 * parent. create() makes the object and then runs build(), which loads the layout, fits name,
 * chips and avatar into the places it holds, wires the controls and last registers the scene with
 * WndManager. Controls are looked up by name in the layout, and one that is not found is skipped
 * or replaced by a fallback position. Callbacks that can outlive the lobby hold weak pointers. The
 * registration is dropped on exit and on cleanup, but only while it still belongs to this lobby.
 */
#include "app/scenes/MainScene.h"

#include <algorithm>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/Wnd.h"
#include "app/app/WndManager.h"
#include "app/command/ActivityCommand.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"
#include "app/proxy/MainUIProxy.h"
#include "app/scenes/ScreenPreload.h"
#include "app/sdk/Animations.h"
#include "app/sdk/ChipEffective.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/ActivityCenterWnd.h"
#include "app/views/activities/ActivityScene.h"
#include "app/views/social/FeedbackWnd.h"
#include "app/views/social/FriendWnd.h"
#include "app/views/social/MailWnd.h"
#include "app/views/social/NewRankWnd.h"
#include "app/views/activities/RedBlackCardLayer.h"
#include "app/views/activities/LuckyBagWnd.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/account/SettingWnd.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/activities/SlotWnd.h"
#include "app/views/tournaments/MatchChooseWnd.h"
#include "app/views/activities/WheelWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "app/views/common/TutorialAlert.h"
#include "app/views/account/UserInfo.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "common/LoadingActionLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widgets.h"

using engine::Value;

namespace {

// Built once on first use, because the window manager is given a std::string while WND_KEY is a
// string_view.
const std::string& key() {
    static const std::string k(MainScene::WND_KEY);
    return k;
}

// The manager's text slot naming the page to come back to: playNow() writes it and
// returnToPreLayer() reads it.
constexpr const char* kPrewnd = "prewnd";
// Screens lower than this shrink the panels in proportion; higher ones keep them at a scale of 1.
constexpr float kDesignHeight = 720;
// The bottom bar's height in the lobby's layout, at a scale of 1.
constexpr float kBottomBarHeight = 110;
// The length, in the avatar's parent space, that the longer side of a player picture is scaled to.
constexpr float kAvatarSide = 110;
// Below this scale a label is no longer shrunk; its clipping box cuts off the rest.
constexpr float kMinLabelScale = 0.6f;

std::string text(std::string_view k) { return Lang::instance().parse(k); }

// Dereferences selfInfo without a check, so the player model has to exist before a lobby is built.
// It is a live reference: callbacks that call it later read the values of that moment.
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }

// A registered window that is still on screen, else nothing.
template <typename T>
std::shared_ptr<T> onScreen(std::string_view wndKey) {
    auto w = WndManager::instance().get<T>(std::string(wndKey));
    if (w && w->isRunning()) return w;
    return nullptr;
}

}  // namespace

std::shared_ptr<MainScene> MainScene::create() {
    // build() calls shared_from_this(), which needs an owning shared_ptr to exist already. That is
    // why the work is not done in the constructor, and why a lobby made without create() stays
    // empty and unregistered.
    auto scene = std::make_shared<MainScene>();
    scene->build();
    return scene;
}

std::shared_ptr<MainScene> MainScene::current() { return WndManager::instance().get<MainScene>(key()); }

MainScene::MainScene() { setName(std::string(WND_KEY)); }

MainScene::~MainScene() = default;

void MainScene::build() {
    const float w = screen::width(), h = screen::height();
    setContentSize({w, h});

    // A touch that no control takes closes the activity side panel.
    auto swallow = engine::TouchListener::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, which is needed for onEnded to be called at all.
    swallow->onBegan = [](const engine::Touch&) { return true; };
    swallow->onEnded = [](const engine::Touch&) {
        if (auto panel = WndManager::instance().get<Wnd>("ActivityScene")) panel->dispose();
    };
    addTouchListener(swallow);

    auto bg = std::make_shared<engine::Sprite>("common/mainBg.jpg");
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    // The negative orders put the background (-3) and the dealer (-2) behind the layout at 0,
    // whatever order they are added in.
    addChild(bg, -3, "mainbg");

    // The dealer stands on the bottom bar rather than behind it.
    const float barTop = kBottomBarHeight * std::min(1.0f, h / kDesignHeight);
    auto woman = std::make_shared<engine::Sprite>("common/women.png");
    const auto ws = woman->getContentSize();
    // The smaller ratio wins, so the picture fits both the width and the space above the bar. On a
    // 1280 by 720 screen the bar takes 110 and leaves 610: a 610 by 1220 picture gets min(2.1,
    // 0.5) = 0.5. The size check avoids a division by zero when the picture has no size.
    if (ws.width > 0 && ws.height > 0) woman->setScale(std::min(w / ws.width, (h - barTop) / ws.height));
    woman->setAnchorPoint({0.5f, 0});
    woman->setPosition(w * 0.5f, barTop);
    addChild(woman, -2, "women");

    // node() finds nothing until layout_ is set, so everything below that places or wires a named
    // control has to come after this.
    layout_ = engine::LayoutLoader::instance().load(LAYOUT);
    layout_->setAnchorPoint({0, 0});
    layout_->setPosition(0, 0);
    layout_->setContentSize({w, h});
    // Below every window the lobby opens on itself.
    addChild(layout_, 0);
    layoutPanels();
    // The big buttons speak the area's language.
    for (auto [btnName, caption] :
         {std::pair{"mulaibtn", LangConst::LOBBY_PLAY_NOW}, std::pair{"normalbtn", LangConst::LOBBY_ROOMS},
          std::pair{"matchbtn", LangConst::LOBBY_TOURNAMENTS}})
        if (auto b = std::dynamic_pointer_cast<engine::Button>(node(btnName))) b->setTitleText(text(caption));

    // Has to run before updatePhoto(), which returns at once while avatar_ is empty.
    buildAvatar();
    nameLabel_ = std::make_shared<engine::Label>(self().playerName, "Tahoma", 26);
    nameLabel_->setName("namelabel");
    chipLabel_ = std::make_shared<engine::Label>(StringTools::partNum(self().money), "Tahoma", 26);
    chipLabel_->setName("chiplabel");
    chipLabel_->setColor({255, 224, 138});
    // The labels take the boxes the layout holds for them: a long text shrinks
    // a little, and what still does not fit is cut at the box's edge.
    for (auto [label, slotName] : {std::pair{nameLabel_, "nametxt"}, std::pair{chipLabel_, "moneytxt"}}) {
        // Without a slot in the layout the label goes straight onto the scene, unclipped, and
        // fitLabels() then measures it against the scene's width.
        auto slot = node(slotName);
        if (!slot || !slot->getParent()) {
            addChild(label, 5);
            continue;
        }
        // The box repeats the slot's size, anchor and position under the same parent, so it covers
        // the same area. The clipping has to be on this parent, since the label itself may be
        // wider than the slot.
        auto box = std::make_shared<engine::Layout>();
        box->setName(std::string(slotName) + "box");
        box->setContentSize(slot->getContentSize());
        box->setAnchorPoint(slot->getAnchorPoint());
        box->setPosition(slot->getPosition());
        box->setClippingEnabled(true);
        box->setTouchEnabled(false);
        slot->getParent()->addChild(box, 5);
        // Anchored at the middle of its left edge, the label keeps its start in place when
        // fitLabels() changes its scale.
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(0, slot->getContentSize().height / 2);
        box->addChild(label);
    }
    // Runs after the loop because the room for each label is read from the parent it was just
    // given.
    fitLabels();
    updatePhoto();

    if (engine::val::truthy(GameData::instance().record(), "hasNewMsg")) getNewMsg();

    // Still seated at a table: go back to it.
    if (const int64_t roomId = self().inRoomId; roomId != 0) MainUICommand::instance().enterRoom(roomId, false, 1);

    bindControls();
    // Registered only once the nodes exist and the controls are bound, so whoever finds the lobby
    // by its key gets a finished one. The list requests follow, so that replies looking for the
    // key can find it.
    WndManager::instance().setWnd(key(), shared_from_this());

    auto& activity = ActivityCommand::instance();
    activity.getTempActivityList();
    activity.getSigninList();
    activity.get7DayList();
}

// The panels keep to their screen edges; on a low screen they shrink together.
void MainScene::layoutPanels() {
    // One scale serves all four panels: a height of 540 gives 540 / 720 = 0.75, and 720 or more
    // gives 1. The positions are screen corners and the centre; which point of a panel lands there
    // depends on the anchor set in the layout.
    const float w = screen::width(), h = screen::height();
    const float s = std::min(1.0f, h / kDesignHeight);
    if (auto p = node("selfpanel")) {
        p->setScale(s);
        p->setPosition(0, h);
    }
    if (auto p = node("toppanel")) {
        p->setScale(s);
        p->setPosition(w, h);
    }
    // The content width is divided by the scale to cancel it: with a width of 960 and a scale of
    // 0.75 the band is made 1280 wide, which is drawn as 960.
    if (auto p = node("bottompanel")) {
        p->setScale(s);
        p->setPosition(0, 0);
        // A band across the whole foot of the screen: ending short, it would
        // cut across the dealer standing behind it.
        p->setContentSize({w / s, p->getContentSize().height});
    }
    if (auto p = node("centrepanel")) {
        p->setScale(s);
        p->setPosition(w / 2, h / 2);
    }
}

void MainScene::buildAvatar() {
    // With a holder the pieces are placed at its middle, in its own space; without one they go on
    // the scene near the top left corner. All the pieces share this centre, so they stay aligned
    // either way.
    auto holder = node("headpos");
    engine::Node* parent = holder ? holder.get() : this;
    const engine::Vec2 centre =
        holder ? engine::Vec2{holder->getContentSize().width / 2, holder->getContentSize().height / 2}
               : engine::Vec2{80, screen::height() - 70};

    auto frame = std::make_shared<engine::Sprite>("common/head2.png");
    frame->setPosition(centre);
    parent->addChild(frame, 0, "headframe");

    // The mask is a stencil: the avatar shows only where the mask's alpha passes the threshold of
    // one half. The orders 0, 1 and 2 stack frame, clipped picture and gloss.
    auto mask = std::make_shared<engine::Sprite>("common/head1.png");
    mask->setPosition(centre);
    avatarClip_ = std::make_shared<engine::ClippingNode>(mask);
    avatarClip_->setAlphaThreshold(0.5f);
    avatarClip_->setName("headclip");
    parent->addChild(avatarClip_, 1);

    // This first picture only gives the sprite something to hold; updatePhoto() replaces it later
    // in build().
    avatar_ = std::make_shared<engine::Sprite>("ceshi2.png");
    avatar_->setName("headimg");
    avatar_->setPosition(centre);
    avatarClip_->addChild(avatar_);

    auto gloss = std::make_shared<engine::Sprite>("common/130white.png");
    gloss->setPosition(centre);
    parent->addChild(gloss, 2, "headgloss");

    // The scene owns the avatar and the avatar's listener holds this pointer, so a strong one
    // would form a cycle and keep the lobby alive. The leading :: below picks the free helper,
    // which the scene's member of the same name would otherwise hide.
    std::weak_ptr<MainScene> weak = std::static_pointer_cast<MainScene>(shared_from_this());
    ::addTouchListener(avatar_, [weak] {
        if (!weak.lock()) return;
        UserInfo::create(weak.lock().get(), {{"playerId", self().playerId}});
    });
}

engine::NodePtr MainScene::node(std::string_view name) const {
    return layout_ ? layout_->seekByName(std::string(name)) : nullptr;
}

// The actions passed in capture a bare `this`, so the listener checks the weak pointer before
// running them. A missing control is logged and skipped, leaving the rest of the lobby usable.
void MainScene::onClick(std::string_view name, std::function<void()> action) {
    auto btn = std::dynamic_pointer_cast<engine::Widget>(node(name));
    if (!btn) {
        engine::debugLog(1, "lobby: no control ", name, " in the layout");
        return;
    }
    std::weak_ptr<MainScene> weak = std::static_pointer_cast<MainScene>(shared_from_this());
    btn->addClickEventListener([weak, action = std::move(action)](engine::Widget*) {
        if (weak.lock()) action();
    });
}

// For controls that need not be buttons: touch is switched on explicitly, and the action runs only
// when the touch ends on the control, not when it begins, moves or is cancelled.
void MainScene::onTouch(std::string_view name, std::function<void()> action) {
    auto w = std::dynamic_pointer_cast<engine::Widget>(node(name));
    if (!w) {
        engine::debugLog(1, "lobby: no control ", name, " in the layout");
        return;
    }
    w->setTouchEnabled(true);
    std::weak_ptr<MainScene> weak = std::static_pointer_cast<MainScene>(shared_from_this());
    w->addTouchEventListener([weak, action = std::move(action)](engine::Widget*, engine::Widget::TouchEventType t) {
        if (t == engine::Widget::TouchEventType::Ended && weak.lock()) action();
    });
}

// Wires every control and records the bars and the games cluster. Needs the layout loaded and the
// scene owned by a shared_ptr, because onClick() and onTouch() call shared_from_this().
void MainScene::bindControls() {
    onClick("mulaibtn", [this] { playNow(); });
    // The check keeps a second tap from stacking another room list on the first.
    onClick("normalbtn", [this] {
        if (!WndManager::instance().hasWnd(std::string(RoomListWnd::WND_KEY))) openRoomList(true);
    });
    onClick("matchbtn", [this] { slideIn(MatchChooseWnd::create(this, {{"scale", getScaleH()}}), SLIDE_TIME); });
    // The level is read at each click, so a player who reaches level 5 in the lobby gets in
    // without a rebuild: level 4 shows the alert, level 5 opens the game.
    onClick("lotterybtn", [this] {
        if (self().level >= GAMES_LEVEL) SlotWnd::create(this);
        else levelAlert(LangConst::ACTIVITY_SLOT_LEVEL_5_CAN_PLAY);
    });
    onClick("redblackbtn", [this] {
        if (self().level >= GAMES_LEVEL) RedBlackCardLayer::create(this, Value{{"scale", getScaleH()}});
        else levelAlert(LangConst::REDBLACKCARD_LEVEL_5_CAN_PLAY);
    });
    // Guests are asked to upgrade their account instead of getting the wheel.
    onClick("wheelbtn", [this] {
        if (GlobalVars::instance().serverInfoModel.isAnonymous) askToUpgrade();
        else WheelWnd::create(this);
    });
    onClick("mailbtn", [this] { MailWnd::create(this); });
    onClick("tutorialbtn", [this] {
        TutorialAlertParams p;
        p.parent = this;
        p.yesCallBack = [] { MainUIProxy::instance().openTutorial(); };
        TutorialAlert::create(std::move(p));
    });
    onClick("reportbtn", [this] { FeedbackWnd::create(this); });
    onClick("settingbtn", [this] { SettingWnd::create(this); });
    onClick("activitybtn", [this] { ActivityScene::create(this); });
    onClick("friendbtn", [this] { FriendWnd::create(this); });
    onClick("rankbtn", [this] { NewRankWnd::create(this); });
    onClick("shopobtn", [this] { ShopWnd::create(this); });
    onClick("activityCenterBtn", [this] {
        if (!WndManager::instance().hasWnd(std::string(ActivityCenterWnd::WND_KEY))) showActivityCenterWnd();
    });
    onClick("topupbtn", [] { PurchaseSDK::showPurchase(self().canUseThirdPartyPurchase()); });

    auto widget = [this](const char* name) { return std::dynamic_pointer_cast<engine::Widget>(node(name)); };
    // The order of the names is the order of the first fade. Controls absent from the layout are
    // left out, so the vectors hold no null and later code need not check.
    topBar_.buttons.clear();
    for (const char* n : {"mailbtn", "tutorialbtn", "reportbtn", "settingbtn"})
        if (auto b = widget(n)) topBar_.buttons.push_back(b);
    topBar_.hideToggle = widget("righthidebtn");
    topBar_.showToggle = widget("righthideexbtn");
    bottomBar_.buttons.clear();
    for (const char* n : {"activityCenterBtn", "shopobtn", "rankbtn", "friendbtn", "activitybtn"})
        if (auto b = widget(n)) bottomBar_.buttons.push_back(b);
    bottomBar_.hideToggle = widget("lefthidebtn");
    bottomBar_.showToggle = widget("lefthideexbtn");
    // This start state has to match Bar::fadingOut, which begins as true: the buttons are shown
    // and the next press hides them.
    for (Bar* bar : {&topBar_, &bottomBar_}) {
        if (bar->showToggle) bar->showToggle->setVisible(false);
        if (bar->hideToggle) bar->hideToggle->setVisible(true);
    }
    onTouch("righthidebtn", [this] { fadeBar(topBar_); });
    onTouch("righthideexbtn", [this] { fadeBar(topBar_); });
    onTouch("lefthidebtn", [this] { fadeBar(bottomBar_); });
    onTouch("lefthideexbtn", [this] { fadeBar(bottomBar_); });

    // games_ and gamesHome_ are parallel, so both are filled in the same step. The positions are
    // taken here, before toggleGames() can move anything, as they are the only record of where to
    // return to.
    games_.clear();
    gamesHome_.clear();
    for (const char* n : {"lotterybtn", "redblackbtn", "wheelbtn"})
        if (auto b = widget(n)) {
            games_.push_back(b);
            gamesHome_.push_back(b->getPosition());
        }
    onTouch("gamesun", [this] { toggleGames(); });
}

// Fades a bar's buttons out or in, one after another, and swaps its two toggles. fadingOut tells
// what this press does and is flipped at the end for the next one. A bar lacking either toggle is
// left alone.
void MainScene::fadeBar(Bar& bar) {
    if (!bar.hideToggle || !bar.showToggle) return;
    const auto& pressed = bar.fadingOut ? bar.hideToggle : bar.showToggle;
    const auto& other = bar.fadingOut ? bar.showToggle : bar.hideToggle;
    pressed->setVisible(false);
    other->setVisible(true);
    // The toggle now shown stays disabled until the last button has faded, so a press cannot start
    // the opposite fade halfway through.
    other->setEnabled(false);
    const uint8_t target = bar.fadingOut ? 0 : 255;
    std::weak_ptr<engine::Widget> weakOther = other;
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        const auto& btn = bar.buttons[i];
        btn->stopAllActions();
        // Button i waits i times 0.2 s and then fades for 0.2 s. With five buttons the last starts
        // at 0.8 s and ends at 1.0 s, and that one alone carries the step that enables the toggle
        // again.
        std::vector<engine::ActionPtr> steps{engine::delayTime(HIDE_TIME_SPAN * static_cast<double>(i)),
                                             engine::fadeTo(HIDE_TIME_SPAN, target)};
        if (i + 1 == bar.buttons.size())
            steps.push_back(engine::callFunc([weakOther] {
                if (auto o = weakOther.lock()) o->setEnabled(true);
            }));
        btn->runAction(engine::sequence(std::move(steps)));
    }
    // With no buttons there is no last fade to do this, and the toggle would stay disabled.
    if (bar.buttons.empty()) other->setEnabled(true);
    // The last button to go is the first to come back: mail, tutorial, report, setting fade out in
    // that order and return as setting, report, tutorial, mail.
    std::reverse(bar.buttons.begin(), bar.buttons.end());
    bar.fadingOut = !bar.fadingOut;
}

// Folds the games buttons into the sun or spreads them out again. The target is the sun's position
// in its own parent's space, so buttons and sun must share a parent to meet.
void MainScene::toggleGames() {
    auto sun = node("gamesun");
    if (!sun) return;
    gamesShown_ = !gamesShown_;
    for (size_t i = 0; i < games_.size(); ++i) {
        auto& b = games_[i];
        // Drops a move still under way, so a quick second press turns the buttons round from where
        // they are instead of running two moves at once.
        b->stopAllActions();
        const engine::Vec2 to = gamesShown_ ? gamesHome_[i] : sun->getPosition();
        b->runAction(engine::together(engine::moveTo(GAMES_MOVE_TIME, to),
                                      engine::scaleTo(GAMES_MOVE_TIME, gamesShown_ ? 1.0f : 0.0f)));
    }
}

// Shown in place of a game the player's level does not open yet; the second button offers a quick
// start instead.
void MainScene::levelAlert(std::string_view textKey) {
    AlertParams req;
    req.text = text(textKey);
    req.btntext1 = text(LangConst::GLOBAL_CANCEL);
    req.btntext2 = text(LangConst::GLOBAL_FAST_BEGIN);
    std::weak_ptr<MainScene> weak = std::static_pointer_cast<MainScene>(shared_from_this());
    // The offered quick start keeps the page to come back to as it is.
    req.listener2 = [weak] {
        if (auto s = weak.lock()) s->fastBegin();
    };
    Alert::show(std::move(req), this);
}

// With no window nothing happens, and `done` is not called either.
void MainScene::slideIn(const engine::NodePtr& wnd, double seconds, std::function<void()> done) {
    if (!wnd) return;
    rightToLeftMove(seconds, wnd, nullptr, std::move(done));
}

void MainScene::openRoomList(bool slide) {
    // roomList_ is a weak pointer, so keeping it here does not prolong the list's life.
    auto list = RoomListWnd::create(this);
    roomList_ = list;
    if (slide) slideIn(list, SLIDE_TIME);
}

void MainScene::onEnter() {
    engine::Scene::onEnter();
    ArmatureManager::instance().init();
    // Decoded while the player is here, so entering a table or the rank window does not stall.
    screen_preload::table();
    screen_preload::rankWindow();
}

// A newer lobby may already hold the key: only this lobby's registration goes.
void MainScene::onExit() {
    // When a new lobby is created before this one leaves, the key already points to the new one.
    // Passing `this` limits the removal to an entry that is still this scene.
    WndManager::instance().removeWndIf(key(), this);
    engine::Scene::onExit();
}

// Repeats the removal for a lobby that is cleaned up without having run onExit(), since
// registration happens in build(), before the scene is entered.
void MainScene::onCleanup() { WndManager::instance().removeWndIf(key(), this); }

// Has to be called after each change of a label's text, as the scale depends on the new width.
void MainScene::fitLabels() {
    for (const auto& label : {nameLabel_, chipLabel_}) {
        if (!label || !label->getParent()) continue;
        const float room = label->getParent()->getContentSize().width;
        const float w = label->getContentSize().width;
        // With room for 200, a width of 250 gives 0.8. A width of 400 would need 0.5 but is held
        // at 0.6, so it draws 240 wide and the box cuts 40. A text that fits goes back to 1,
        // undoing an earlier shrink.
        label->setScale(w > room && w > 0 ? std::max(kMinLabelScale, room / w) : 1.0f);
    }
}

// Changes only the label; the player's own money is left as it is. showChipEffective() relies on
// this to show passing amounts.
void MainScene::setChips(int64_t chips) {
    if (!chipLabel_) return;
    chipLabel_->setString(StringTools::partNum(chips));
    fitLabels();
}

void MainScene::showChipEffective(int64_t amount) {
    // Only one shower runs at a time: a new one ends the old, whose end callback then no longer
    // matches shower_.
    if (shower_) {
        shower_->dispose();
        shower_.reset();
    }
    // A replaced shower may have left the icon enlarged, and the toggling below only works from a
    // scale of 1.
    if (auto icon = node("Image_17")) icon->setScale(1);
    ChipEffectiveParams p;
    p.bet = amount;
    p.parent = this;
    p.x = screen::width() / 2;
    p.y = 50;
    shower_ = ChipEffective::create(std::move(p));
    // Used when the layout has no money slot: the top middle of the screen.
    engine::Vec2 end{screen::width() / 2, screen::height() - 40};
    if (auto money = node("moneytxt"); money && money->getParent()) {
        // The anchor shifts the x to the middle: for a box 200 wide, an anchor of 0 adds 100 and
        // an anchor of 1 takes 100 off.
        const auto box = money->getContentSize();
        const auto a = money->getAnchorPoint();
        // The middle of the chip amount's box, in the lobby's space.
        end = convertToNodeSpace(money->getParent()->convertToWorldSpace(
            {money->getPositionX() + box.width * (0.5f - a.x), money->getPositionY()}));
    }
    shower_->setFlyEnd(end.x, end.y);
    // The reward is already in the own money, which the shower counts from: the
    // label shows the count less the reward and never passes the own money.
    const int64_t reward = shower_->lastMoney() + shower_->bet() - self().money;
    auto shown = [reward](int64_t count) { return std::min(count - reward, self().money); };
    // The shower stores the callbacks set below, so a strong pointer to it there would keep it
    // alive through itself, and one to the lobby would do the same through shower_.
    std::weak_ptr<MainScene> weak = std::static_pointer_cast<MainScene>(shared_from_this());
    std::weak_ptr<ChipEffective> weakShower = shower_;
    shower_->setFlyToFunc([weak, shown](int64_t count) {
        auto s = weak.lock();
        if (!s) return;
        // Swaps the icon between two sizes on each call: 2.1 - 1 = 1.1, then 2.1 - 1.1 = 1, which
        // makes it pulse as chips arrive.
        if (auto icon = s->node("Image_17")) icon->setScale(2.1f - icon->getScaleX());
        s->setChips(shown(count));
    });
    shower_->setFlyEndFunc([weak, weakShower, shown](int64_t count) {
        auto s = weak.lock();
        if (!s) return;
        if (auto icon = s->node("Image_17")) icon->setScale(1);
        s->setChips(shown(count));
        auto running = weakShower.lock();
        // Only the shower that is still the current one is cleared, so a late end cannot drop its
        // successor. shower_ is emptied before dispose(), while `running` keeps the object alive
        // through the call.
        if (running && s->shower_ == running) {
            s->shower_.reset();
            running->dispose();
        }
    });
}

namespace {
// Any picture fills the circle of the mask.
void setAvatarPicture(engine::Sprite& avatar, const std::string& file) {
    // The size is read after the texture is set, since the scale depends on the new picture: 220
    // by 220 gives 110 / 220 = 0.5. A picture without a size keeps a scale of 1 rather than
    // dividing by zero.
    avatar.setTexture(file);
    const auto s = avatar.getContentSize();
    const float side = std::max(s.width, s.height);
    avatar.setScale(side > 0 ? kAvatarSide / side : 1.0f);
}
}  // namespace

void MainScene::updatePhoto() {
    if (!avatar_) return;
    // The placeholder goes in first and simply stays if no path comes back. The callback holds the
    // sprite weakly, so a picture that arrives after the lobby is gone is ignored.
    setAvatarPicture(*avatar_, AVATAR_PLACEHOLDER);
    std::weak_ptr<engine::Sprite> weak = avatar_;
    getHeadImg(self().userId, [weak](const std::optional<std::string>& path, const Value&) {
        if (!path) return;
        if (auto a = weak.lock()) setAvatarPicture(*a, *path);
    });
}

// Refreshes the player name on screen; the inherited overload with an argument sets the node's own
// name instead.
void MainScene::setName() {
    const std::string shortName = self().getShortName2();
    if (auto t = std::dynamic_pointer_cast<engine::Text>(node("nametxt"))) t->setString(shortName);
    if (nameLabel_) nameLabel_->setString(shortName);
    fitLabels();
}

void MainScene::getNewMsg() {
    // mailMark_ doubles as the flag that a mark is shown, so repeated messages add only one. When
    // the mail button is missing it stays empty and a later call tries again.
    if (mailMark_) return;
    auto mail = node("mailbtn");
    if (!mail) return;
    mailMark_ = std::make_shared<engine::Sprite>(MAIL_MARK_IMAGE);
    mailMark_->setName("newmailmark");
    const auto s = mail->getContentSize();
    // Places the mark's position 12 in from the button's top right corner: (68, 68) on an 80 by 80
    // button.
    mailMark_->setPosition(s.width - 12, s.height - 12);
    mail->addChild(mailMark_, 10);
}

void MainScene::removeNewMsgFlag() {
    if (!mailMark_) return;
    mailMark_->removeFromParent(true);
    // Without the reset getNewMsg() would take the mark as still shown and never add another.
    mailMark_.reset();
}

void MainScene::showDownTip(const std::string& tip, double seconds) { DOWNTIP::show(tip, seconds, this); }

// Ends the wait that playNow() began: the loading layer has to go, or it would stay over the lobby
// after the tip.
void MainScene::findRoomFailed() {
    showDownTip(text(LangConst::LOBBY_NO_ROOM_CAN_ENTER), TOAST_TIME);
    LoadingActionLayer::removeCurrent();
}

// Only sends the request. Unlike playNow() it shows no loading layer and leaves the page to return
// to untouched.
void MainScene::fastBegin() { MainUICommand::instance().fastBegin(); }

void MainScene::playNow() {
    LoadingActionLayer::show(LoadingActionLayer::kDefaultSeconds, this);
    // returnToPreLayer() has no branch for this value, so a player who comes back from the table
    // stays in the lobby itself.
    WndManager::instance().setText(kPrewnd, "mainwnd");
    fastBegin();
}

void MainScene::openHall(bool slide, void (*panel)(TurnamenListWnd&)) {
    // A hall left registered by an earlier scene is no longer on screen: build anew.
    auto hall = onScreen<TurnamenListWnd>(TurnamenListWnd::WND_KEY);
    // Only a new hall is slid in, and its panel is chosen when the slide has finished. A hall
    // already on screen, or one opened without a slide, switches to the panel at once.
    const bool fresh = !hall;
    if (fresh) hall = TurnamenListWnd::create(this);
    hall_ = hall;
    if (slide && fresh) {
        // The hall may be closed while it is still sliding, so the panel is chosen only if it
        // still exists.
        std::weak_ptr<TurnamenListWnd> weak = hall;
        slideIn(hall, HALL_SLIDE_TIME, [weak, panel] {
            if (auto h = weak.lock()) panel(*h);
        });
    } else {
        panel(*hall);
    }
}

void MainScene::openSitAndGoPage() {
    // No slide: returnToPreLayer() comes this way too, and the page is then in place at once. The
    // lambda captures nothing, which lets it convert to the plain function pointer openHall()
    // takes.
    openHall(false, [](TurnamenListWnd& h) { h.showSitAndGoPanel(); });
}

void MainScene::openSpinAndGoPage() {
    openHall(true, [](TurnamenListWnd& h) { h.showSpinAndGoPanel(); });
}

void MainScene::openWeekendMatchPage() {
    openHall(true, [](TurnamenListWnd& h) { h.showWeekendMatchPanel(); });
}

// Reopens the page named under kPrewnd, without a slide. Any other text, an empty one included,
// leaves the lobby as it is. The slot is not cleared here, so a second call acts on the same
// value.
void MainScene::returnToPreLayer() {
    const std::string pre = WndManager::instance().getText(kPrewnd);
    if (pre == "roomlistwnd") {
        if (!WndManager::instance().hasWnd(std::string(RoomListWnd::WND_KEY))) openRoomList(false);
    } else if (pre == "sitandgownd") {
        openSitAndGoPage();
    }
}

void MainScene::showActivityCenterWnd() { ActivityCenterWnd::create(this); }

void MainScene::openLuckyBagAdWnd() {
    // The flag is kept by LuckyBagAdWnd and not by the lobby, so a rebuilt lobby does not show the
    // window again. The window goes on the running scene, which need not be this one.
    if (LuckyBagAdWnd::shownThisRun()) return;
    LuckyBagAdWnd::shownThisRun() = true;
    LuckyBagAdWnd::create(engine::director().getRunningScene().get());
}
