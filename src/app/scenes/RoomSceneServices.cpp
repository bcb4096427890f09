/*
 * Turns table service events, such as tips, gifts, faces and the chest, into short text notices,
 * each under its own key. Most handlers read what to show from the shared RoomInfoModel, so the
 * model must hold the new values before they are called. An own tip or a change to a player's
 * gifts redraws the seat as well.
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
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using engine::Value;

extern MyApp* app;

using namespace room_scene;

// --- Table services

void RoomScene::showChestInfo() {
    updateChestPanel();
    const auto& c = RoomInfoModel::instance().roomInfo.chestInfo;
    // Without chest data the notice gets an empty text, and the return keeps the next line from
    // reading through a null.
    if (!c) return notice("chest", "");
    // A chest that can be opened shows its chips; otherwise a countDown of 45 reads "45s".
    notice("chest", c->canOpen ? StringTools::partNum(c->chips) : std::to_string(c->countDown) + "s");
}
void RoomScene::getChestReward(int64_t reward, int64_t nextChips) {
    notice("chest_reward", "+" + StringTools::partNum(reward) + " / " + StringTools::partNum(nextChips));
}
void RoomScene::appendFormateMsg() { notice("chat", RoomInfoModel::instance().roomInfo.currentMsg.label); }
// The own tip went through: the own stack is smaller, the croupier's reply number shown.
void RoomScene::giveFeeSuccess() {
    drawSeat(mySeatIndex());
    notice("fee", std::to_string(RoomInfoModel::instance().roomInfo.serviceValue));
}
void RoomScene::receiveRoomServiceInfo(const Value& data) {
    const auto& r = RoomInfoModel::instance().roomInfo;
    // Type 2 from player 1 to player 3 with value 50 reads "2:1>3 50".
    std::string text = std::to_string(r.serviceType) + ":" + std::to_string(r.fromPlayer) + ">" +
                       std::to_string(r.toPlayer) + " " + std::to_string(r.serviceValue);
    // Either chip count may be absent; when both are there, the receiver's comes first.
    if (data.is_object()) {
        if (data.contains("to_player_chips")) text += " " + StringTools::partNum(data["to_player_chips"].get<int64_t>());
        if (data.contains("from_player_chips"))
            text += " " + StringTools::partNum(data["from_player_chips"].get<int64_t>());
    }
    notice("service", text);
}
void RoomScene::receiveFace() {
    const auto& f = RoomInfoModel::instance().roomInfo.currentFace;
    notice("face", f.subType + "/" + std::to_string(f.id) + "@" + std::to_string(f.pos));
}
void RoomScene::activeItemUseFailed() { notice("item", tr(LangConst::GLOBAL_SEND_FAILED)); }
void RoomScene::showRoomTopLabel(const std::string& text, double time) {
    notice("top_label", text);
    scheduleOnce(
        [this] {
            // Looked up again when the time is up, so a label that is not there is skipped.
            if (auto l = label(notices_.get(), "top_label")) l->setString("");
        },
        time);
}
void RoomScene::sendChipsSuccess() {
    auto& g = GlobalVars::instance();
    g.selfInfo->lastGiveChipsTime = g.serverInfoModel.getServerTime();
    notice("gift", tr(LangConst::GLOBAL_SEND_SUCCESS));
}

void RoomScene::updatePlayerGifts(int64_t playerId) {
    // The map is keyed by the id as decimal text, 1042 as "1042", and gives the seat to redraw; an
    // unknown player draws nothing.
    auto it = RoomInfoModel::instance().roomInfo.playersDic.find(std::to_string(playerId));
    if (it != RoomInfoModel::instance().roomInfo.playersDic.end()) drawSeat(it->second);
}
