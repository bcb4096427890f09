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

// --- Dealing, board, showdown, chips, pots and payout

void RoomScene::privateCards(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const auto& hc = RoomInfoModel::instance().tableInfo.holeCards;
    std::string s;
    for (const auto& c : hc) s += (s.empty() ? "" : " ") + std::to_string(c.value);
    auto l = label(node.get(), "cards");
    if (!l) l = makeLabel(node.get(), "cards", 18, 44, -44);
    l->setString(s);
}

void RoomScene::gameShowDown() {
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        auto n = seatNode(s);
        if (!rec || !n || rec->privCards.empty()) continue;
        std::string text;
        for (const auto& c : rec->privCards) text += (text.empty() ? "" : " ") + std::to_string(c.value);
        auto l = label(n.get(), "cards");
        if (!l) l = makeLabel(n.get(), "cards", 18, 44, -44);
        l->setString(text);
    }
}

void RoomScene::gameSettle() {
    cancelTurnAlert();
    armed_ = 0;
    for (int s = 1; s <= seatCount(); ++s) {
        drawSeat(s);
        const SeatsInfo* rec = seatRec(s);
        if (auto n = seatNode(s); n && rec && rec->winAmount > 0)
            label(n.get(), "action")->setString("+" + StringTools::partNum(rec->winAmount));
    }
    refreshControls();
    drawClock();
    table_guide::gameSettle(*this);
}

void RoomScene::updateBetPools() {
    int64_t total = 0;
    for (const auto& p : RoomInfoModel::instance().tableInfo.betPools) total += p.amount;
    notice("pots", total > 0 ? StringTools::partNum(total) : "");
    for (int s = 1; s <= seatCount(); ++s) drawSeatAction(s);
}
