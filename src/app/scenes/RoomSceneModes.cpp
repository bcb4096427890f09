/*
 * Turns table events into named notices carrying plain text, and takes the player away from the
 * table. Payloads are checked before they are read, so missing fields end as empty text or zero
 * and the notice still goes out. Leaving runs from exitPressed or leaveTable through closeScene,
 * which sends the exit command, to closeRoomScene, which stops the turn alert and covers the table
 * with a waiting layer. The scene itself goes away later, in dispose.
 */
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
#include "app/views/table/TableGuide.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using engine::Value;

extern MyApp* app;

using namespace room_scene;

// --- Tournaments, bonuses and the lucky bag

void RoomScene::showSitngoResult(const Value& data) {
    // Entries are joined by single spaces in their dumped form, so the players 1 and 2 give "1 2".
    std::string text;
    if (data.is_object() && data.contains("players") && data["players"].is_array())
        for (const auto& p : data["players"]) text += (text.empty() ? "" : " ") + p.dump();
    notice("sitngo_result", text);
}
void RoomScene::receiveBonus(const Value& data) {
    // A missing or non-numeric reward_chips counts as 0.
    int64_t chips = data.is_object() && data.contains("reward_chips") && data["reward_chips"].is_number()
                        ? data["reward_chips"].get<int64_t>()
                        : 0;
    notice("bonus", StringTools::partNum(chips));
}
void RoomScene::updateBonusLabel(const Value& data) {
    int64_t chips = data.is_object() && data.contains("reward_chips") && data["reward_chips"].is_number()
                        ? data["reward_chips"].get<int64_t>()
                        : 0;
    notice("bonus_label", StringTools::partNum(chips));
}
void RoomScene::updateSelfRank() {
    auto mu = RoomInfoModel::instance().roomInfo.muRoomInfo;
    // With selfRank 3 and leftCnt 8 the text is "3/8"; without muRoomInfo it is empty.
    notice("self_rank", mu ? std::to_string(mu->selfRank) + "/" + std::to_string(mu->leftCnt) : "");
}
void RoomScene::updateMURank() {
    auto mu = RoomInfoModel::instance().roomInfo.muRoomInfo;
    notice("mu_rank", mu ? std::to_string(mu->rankList.size()) : "");
}
void RoomScene::canBuyinAgain(int64_t chips) { notice("buyin_again", StringTools::partNum(chips)); }
void RoomScene::showLuckyBag(int64_t playerId) { notice("lucky_bag", playerName(playerId)); }

// --- Leaving the table

bool RoomScene::leaveTable(bool isDispatch) {
    auto scene = current();
    // False tells the caller that there was no table scene to close.
    if (!scene) return false;
    if (isDispatch)
        scene->closeRoomScene(true);
    else
        scene->closeScene(true);
    return true;
}

void RoomScene::exitPressed() {
    menuPanel_->setVisible(false);
    closeScene(false);
}

// The flag only affects the waiting text; the exit command goes out either way. leaveTable(true)
// bypasses this step and sends none.
void RoomScene::closeScene(bool muDispatch) {
    RoomCommand::instance().exitRoom();
    closeRoomScene(muDispatch);
}

void RoomScene::closeRoomScene(bool muDispatch) {
    table_guide::leaving(*this);
    // A changeRoom of 0 already counts as a change: -1 with muDispatch false shows the exit text,
    // 0 shows the change text.
    bool changing = LobbyInfoModel::instance().lobbyInfo.changeRoom >= 0 || muDispatch;
    cancelTurnAlert();
    showWaitingLayer(tr(changing ? LangConst::GLOBAL_CHANGE_ROOM : LangConst::GLOBAL_EXIT_ROOM));
}

void RoomScene::showWaitingLayer(const std::string& text) {
    auto layer = getChildByName("waiting_layer");
    // Built once and then reused, since removeWaitingWnd only hides it; later calls just replace
    // the text.
    if (!layer) {
        auto win = engine::director().getWinSize();
        layer = std::make_shared<engine::Node>();
        layer->setName("waiting_layer");
        layer->setContentSize(win);
        // Order 30 puts it above the table's layers, which start at Z_TABLE, and above children at
        // lower orders.
        addChild(layer, 30);
        makeLabel(layer.get(), "text", 24, win.width / 2, win.height / 2)->setAnchorPoint({0.5f, 0.5f});
        // The way back to the lobby while nothing answers.
        auto back = makeButton(layer.get(), "back", tr(LangConst::ROOM_RETURN_LOBBY), win.width / 2 - 75,
                               win.height / 2 - 100);
        back->addClickEventListener([this](engine::Widget*) {
            RoomCommand::instance().exitRoom();
            if (app) app->enterMainScene();
        });
    }
    layer->setVisible(true);
    label(layer.get(), "text")->setString(text);
}

void RoomScene::removeWaitingWnd() {
    if (auto layer = getChildByName("waiting_layer")) layer->setVisible(false);
    auto w = WndManager::instance().getWnd("waitingwnd");
    // A waiting window standing on another parent is left alone.
    if (w && w->getParent() == this) w->removeFromParent(true);
}

void RoomScene::dispose() {
    WndManager::instance().removeWndIf(key(), this);
    removeMsgButtonsOf(this);
    cancelTurnAlert();
    unscheduleAll();
    stopAllActions();
    SoundManager::instance().unloadSound(SoundConst::ROOM_SOUNDS);
    // Kept last, because the parent may hold the last reference to this scene and the steps above
    // still use its members.
    if (getParent()) removeFromParent(true);
}
