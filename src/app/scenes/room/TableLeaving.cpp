#include "app/scenes/room/TableLeaving.h"

#include <functional>
#include <utility>

#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/net/RoomSocket.h"
#include "app/platform/Notices.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableSeats.h"
#include "app/scenes/room/TableTurn.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/ServiceArt.h"
#include "app/views/table/TableGuide.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

extern MyApp* app;

using namespace room_scene;

namespace {
// The menu drops over the table's own nodes, under the waiting layer (30) that
// must keep it from being pressed while the table is entered or left.
constexpr int Z_MENU = 28;

void stopActionsIn(engine::Node& n) {
    n.stopAllActions();
    for (const auto& c : n.getChildren()) stopActionsIn(*c);
}
}  // namespace

TableLeaving::TableLeaving(TableContext& ctx) : ctx_(ctx) {}

// --- The menu

void TableLeaving::buildMenu() {
    auto win = engine::director().getWinSize();
    auto toggle = std::make_shared<engine::Button>(MENU, MENU_DOWN);
    toggle->setName("closeBtnSet");
    toggle->setContentSize({64, 64});
    toggle->setAnchorPoint({0.5f, 0.5f});
    toggle->setScale(ctx_.scale());
    toggle->setPosition({(14 + 32) * ctx_.scale(), win.height - (14 + 32) * ctx_.scale()});
    ctx_.scene().addChild(toggle, Z_MENU);
    menuPanel_ = std::make_shared<engine::Node>();
    menuPanel_->setName("panel");
    menuPanel_->setContentSize({240, 220});
    menuPanel_->setAnchorPoint({0, 1});
    menuPanel_->setScale(ctx_.scale());
    menuPanel_->setPosition({14 * ctx_.scale(), win.height - (14 + 64 + 8) * ctx_.scale()});
    menuPanel_->setVisible(false);
    ctx_.scene().addChild(menuPanel_, Z_MENU);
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

void TableLeaving::standUpPressed() {
    menuPanel_->setVisible(false);
    std::weak_ptr<engine::Node> weak = ctx_.scene().weak_from_this();
    ctx_.seats().showStandUpWnd("", [this, weak] {
        if (weak.lock()) ctx_.seats().standUp();
    });
}

void TableLeaving::changePressed() {
    menuPanel_->setVisible(false);
    if (ctx_.mySeatIndex() > 0) return;
    LobbyInfoModel::instance().lobbyInfo.changeRoom = 0;
    closeScene(false);
}

void TableLeaving::listenBackKey() {
    backKey_ = engine::director().addBackKeyListener([this] { backPressed(); }, &ctx_.scene());
}

void TableLeaving::menuUsage(bool seated) {
    if (!menuPanel_) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    auto stand = findButton(menuPanel_.get(), "standButton");
    auto change = findButton(menuPanel_.get(), "changeButton");
    if (stand) stand->setEnabled(seated && r.roomType != RoomConst::SpinAndGoRoomType);
    if (change) change->setEnabled(!seated && r.roomType != RoomConst::SpinAndGoRoomType);
}

std::shared_ptr<engine::Button> TableLeaving::menuButton(std::string_view name) const {
    return findButton(menuPanel_.get(), name);
}

// --- Leaving the table

// Seated at a playing table the player is asked first; a cancel leaves the
// hand (and a tutorial's script) going as it was.
void TableLeaving::exitPressed() {
    menuPanel_->setVisible(false);
    if (ctx_.mySeatIndex() > 0 && ctx_.modes().isTablePlaying()) {
        confirmQuit();
        return;
    }
    closeScene(false);
}

void TableLeaving::confirmQuit() {
    std::weak_ptr<engine::Node> weak = ctx_.scene().weak_from_this();
    ctx_.seats().showStandUpWnd(tr(LangConst::ROOM_CONFIRM_QUIT), [this, weak] {
        // Another way out may have begun while the question was open.
        if (weak.lock() && !leavingUnderWay()) closeScene(false);
    });
}

bool TableLeaving::leavingUnderWay() const {
    auto w = ctx_.scene().getChildByName("waiting_layer");
    return w && w->isVisible();
}

void TableLeaving::backPressed() {
    // An open player popup is all the back key closes.
    if (clearKeyOn("roomplayerwnd", &ctx_.scene())) return;
    if (ctx_.modes().isTutorialRoom()) {
        leaveTutorial();
        return;
    }
    // Entering or leaving: the waiting layer's own button goes on from here.
    if (leavingUnderWay()) return;
    exitPressed();
}

// No table server stands behind the tutorial: nothing would confirm an exit.
void TableLeaving::leaveTutorial() {
    // The script goes before the scene does, so none of its timers fires in
    // between; the lobby built next must not find this table registered.
    table_guide::leaving(ctx_.scene());
    WndManager::instance().removeWndIf(key(), &ctx_.scene());
    if (app) app->enterMainScene();
}

void TableLeaving::closeScene(bool muDispatch) {
    if (ctx_.modes().isTutorialRoom()) {
        leaveTutorial();
        return;
    }
    RoomCommand::instance().exitRoom();
    closeRoomScene(muDispatch);
}

void TableLeaving::closeRoomScene(bool muDispatch) {
    closing_ = true;
    table_guide::leaving(ctx_.scene());
    bool changing = LobbyInfoModel::instance().lobbyInfo.changeRoom >= 0 || muDispatch;
    // Nothing the player had started may send after the exit: the buy-in, the
    // pre-actions and the turn alert go with it.
    if (auto d = ctx_.scene().getChildByName("buyin_dialog")) d->removeFromParent(true);
    // An open question (stand up, leave) can no longer be answered.
    clearKeyOn(StandUpWnd::KEY, &ctx_.scene());
    ctx_.turn().disarm();
    ctx_.turn().cancelTurnAlert();
    ctx_.turn().hide();
    showWaitingLayer(tr(changing ? LangConst::GLOBAL_CHANGE_ROOM : LangConst::GLOBAL_EXIT_ROOM));
    ctx_.modes().closeRoomMiddleLabel();
}

void TableLeaving::showWaitingLayer(const std::string& text) {
    auto layer = ctx_.scene().getChildByName("waiting_layer");
    if (!layer) {
        auto win = engine::director().getWinSize();
        auto cover = std::make_shared<engine::Layout>();
        cover->setName("waiting_layer");
        cover->setContentSize(win);
        cover->setBackGroundColor({0, 0, 0, 150});
        cover->setBackGroundColorEnabled(true);
        // Nothing beneath can be pressed while the table waits.
        cover->setTouchEnabled(true);
        cover->setSwallowTouches(true);
        layer = cover;
        ctx_.scene().addChild(layer, 30);
        makeLabel(layer.get(), "text", 24, win.width / 2, win.height / 2)->setAnchorPoint({0.5f, 0.5f});
        // The way back to the lobby when the server never confirms.
        auto back =
            makeButton(layer.get(), "back", tr(LangConst::ROOM_RETURN_LOBBY), win.width / 2, win.height / 2 - 100, 220);
        back->addClickEventListener([](engine::Widget*) {
            RoomCommand::instance().exitRoom();
            auto& self = *GlobalVars::instance().selfInfo;
            self.inRoomId = 0;
            self.inRuleId = 0;
            RoomSocket::instance().disconnect();
            if (app) app->enterMainScene();
        });
    }
    layer->setVisible(true);
    findLabel(layer.get(), "text")->setString(text);
}

void TableLeaving::removeWaitingWnd() {
    if (auto layer = ctx_.scene().getChildByName("waiting_layer")) layer->setVisible(false);
    auto w = WndManager::instance().getWnd("waitingwnd");
    if (w && w->getParent() == &ctx_.scene()) w->removeFromParent(true);
}

void TableLeaving::stopMoveSprites() { stopActionsIn(ctx_.scene()); }

// Everything the scene started or registered ends here, once.
void TableLeaving::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    ctx_.modes().teardown();
    if (backKey_) engine::director().removeBackKeyListener(backKey_);
    backKey_ = 0;
    SoundManager::instance().unloadSound(SoundConst::ROOM_SOUNDS);
    stopMoveSprites();
    removeMsgButtonsOf(&ctx_.scene());
    ctx_.turn().cancelTurnAlert();
    for (const char* k : {"roomplayerwnd", "standupwnd", "roommsgwnd", "simpleroomrulewnd", "TurnamentRankWnd",
                          "sitngoresultwnd", "waitingwnd"})
        clearKeyOn(k, &ctx_.scene());
    WndManager::instance().removeWndIf(key(), &ctx_.scene());
    ctx_.scene().unscheduleAll();
}
