#pragma once
// What the table scene's source files share: names, images and small builders.
#include <memory>
#include <string>
#include <string_view>

#include "app/infomodel/RoomInfoModel.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/const/RoomConst.h"
#include "app/scenes/RoomScene.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

namespace room_scene {
inline const std::string& key() {
    static const std::string k(RoomScene::WND_KEY);
    return k;
}

// Unscaled table image; positions are measured on it.
constexpr float TABLE_W = 1000, TABLE_H = 500;
constexpr const char* FELT = "table/scene/felt.png";
constexpr const char* DEALER = "table/scene/dealer.png";
constexpr const char* MENU = "table/scene/menu.png";
constexpr const char* BUTTON = "table/scene/button.png";
constexpr const char* BUTTON_OFF = "table/scene/button_off.png";

constexpr int AUTO_CHECK = 1, CHECK_OR_FOLD = 2, AUTO_CALL = 3, CALL_X = 4;
// Seconds before the end of the own turn at which the alert fires.
constexpr double ALERT_AHEAD = 5;

inline std::string tr(std::string_view k) { return Lang::instance().parse(k); }

inline std::shared_ptr<engine::Label> makeLabel(engine::Node* parent, const std::string& name, float size, float x, float y) {
    auto l = std::make_shared<engine::Label>("", "Tahoma", size);
    l->setName(name);
    l->setPosition({x, y});
    parent->addChild(l);
    return l;
}

inline std::shared_ptr<engine::Button> makeButton(engine::Node* parent, const std::string& name, const std::string& title,
                                           float x, float y, float w = 150, float h = 56) {
    auto b = std::make_shared<engine::Button>(BUTTON, "", BUTTON_OFF);
    b->setName(name);
    b->setScale9Enabled(true);
    b->setContentSize({w, h});
    b->setTitleText(title);
    b->setTitleFontSize(22);
    b->setPosition({x, y});
    parent->addChild(b);
    return b;
}

inline std::string playerName(int64_t id) {
    auto& g = GlobalVars::instance();
    if (id == g.selfInfo->playerId) return g.selfInfo->getShortName();
    auto it = g.otherPlayerInfo.find(std::to_string(id));
    if (it != g.otherPlayerInfo.end() && it->second) return it->second->getShortName();
    return "ID " + std::to_string(id);
}

inline std::string_view actionKey(int action) {
    switch (action) {
        case RoomConst::PLAYER_FOLD: return LangConst::ROOM_FOLD;
        case RoomConst::PLAYER_CHECK: return LangConst::ROOM_CHECK;
        case RoomConst::PLAYER_CALL: return LangConst::ROOM_CALL;
        case RoomConst::PLAYER_RAISE: return LangConst::ROOM_RAISE;
        case RoomConst::PLAYER_ALLIN: return LangConst::ROOM_ALLIN;
        default: return {};
    }
}

// A stood-up record keeps its player id, without chips or seat.
inline bool stoodUp(const SeatsInfo& rec) { return rec.status == RoomConst::PLAYER_STATE_STANDUP && rec.money == 0; }

inline const SeatsInfo* seatRec(int seat) {
    const auto& m = RoomInfoModel::instance().tableInfo.seatsInfo;
    auto it = m.find(seat);
    if (it == m.end() || it->second.playerId == 0 || stoodUp(it->second)) return nullptr;
    return &it->second;
}
}  // namespace room_scene
