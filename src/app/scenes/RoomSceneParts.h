#pragma once
// What the table scene and its parts share: names, images, layers and small builders.
#include <memory>
#include <string>
#include <string_view>

#include "app/infomodel/RoomInfoModel.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/const/RoomConst.h"
#include "app/scenes/RoomScene.h"
#include "app/app/Wnd.h"
#include "app/app/WndManager.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

namespace room_scene {
inline const std::string& key() {
    static const std::string k(RoomScene::WND_KEY);
    return k;
}

// Unscaled table image; positions are measured on it.
constexpr float TABLE_W = 1000, TABLE_H = 500;
// The background the table stands on, drawn for the 1280 x 720 design.
constexpr float BG_W = 1280, BG_H = 720;
constexpr const char* FELT = "room/table.png";
constexpr const char* FELT_WEEKEND = "room/table_weekend.png";
constexpr const char* BG = "room/bg.jpg";
constexpr const char* BG_WEEKEND = "room/bg_weekend.jpg";
constexpr const char* DEALER = "room/dealerpoint.png";
constexpr const char* CROUPIER = "room/dealer.png";
constexpr const char* CROUPIER_SITNGO = "room/sitngoDealer.png";
constexpr const char* SIT_BUTTON = "room/sitbutton.png";
constexpr const char* GAME_HINT = "room/gameHint.png";
constexpr const char* INFO_BAR = "room/infobar.png";
constexpr const char* COUNTDOWN_BG = "room/countdown.png";
constexpr const char* MENU = "room/menubtn.png";
constexpr const char* MENU_DOWN = "room/menubtn_down.png";
constexpr const char* MENU_PANEL = "room/menupanel.png";
constexpr const char* BET_PLATE = "room/betplate.png";
constexpr const char* CHECK_PLATE = "room/checkbutton.png";
constexpr const char* CHECK_PLATE_DOWN = "room/checkbutton_down.png";
constexpr const char* CHECK_BOX = "room/buypopwnd/checkbox.png";
constexpr const char* CHECK_BOX_ON = "room/buypopwnd/checkbox_on.png";
constexpr const char* BUTTON = "images/common/btn_blue.png";
constexpr const char* BUTTON_OFF = "images/common/btn_blue_down.png";
constexpr const char* BUTTON_GREEN = "images/common/btn_green.png";
constexpr const char* BUTTON_GREEN_DOWN = "images/common/btn_green_down.png";
constexpr const char* BUTTON_YELLOW = "room/btn_yellow.png";
constexpr const char* BUTTON_YELLOW_DOWN = "room/btn_yellow_down.png";
constexpr const char* BUTTON_RED = "room/btn_red.png";
constexpr const char* BUTTON_RED_DOWN = "room/btn_red_down.png";

// The table's own layers lie below z 0: every window or layer added later at its
// default order draws over the table.
constexpr int Z_TABLE = -100;

// The cards shown at the hand's end, at this share of a card.
constexpr float SHOWN_CARD_SCALE = 0.68f;

constexpr int AUTO_CHECK = 1, CHECK_OR_FOLD = 2, AUTO_CALL = 3, CALL_X = 4;
// Seconds before the end of the own turn at which the alert fires.
constexpr double ALERT_AHEAD = 5;

inline std::string tr(std::string_view k) { return Lang::instance().parse(k); }

inline std::shared_ptr<engine::Label> makeLabel(engine::Node* parent, const std::string& name, float size, float x,
                                                float y) {
    auto l = std::make_shared<engine::Label>("", "Arial", size);
    l->setName(name);
    l->setPosition({x, y});
    parent->addChild(l);
    return l;
}

inline std::shared_ptr<engine::Button> makeButton(engine::Node* parent, const std::string& name,
                                                  const std::string& title, float x, float y, float w = 150,
                                                  float h = 56) {
    auto b = std::make_shared<engine::Button>(BUTTON, BUTTON_OFF);
    b->setName(name);
    b->setScale9Enabled(true);
    b->setCapInsets(16, 16, 16, 16);
    b->setPressAndReleaseScale(1.05f);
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

// The hand's timing node runs these; each tag names one pending step.
constexpr int PAYOUT_TAG = 1, DEAL_TAG = 2, CONTROLS_TAG = 3, SWEEP_TAG = 4;

// The record of a seat as the hand's end still uses it: a player who stood up
// after the settle keeps his share.
inline const SeatsInfo* handRec(int seat) {
    const auto& m = RoomInfoModel::instance().tableInfo.seatsInfo;
    auto it = m.find(seat);
    return it == m.end() ? nullptr : &it->second;
}

inline bool playing(const SeatsInfo* rec) { return rec && rec->status == RoomConst::PLAYER_STATE_PLAYING; }

// Shrinks a label to `width` on one line.
inline void fitWidth(engine::Label& l, float width) {
    l.setScale(1);
    const float w = l.getContentSize().width;
    if (w > width && w > 0) l.setScale(width / w);
}

// Labels are found anywhere below their parent (a seat's texts live in its badge); buttons among its children.
inline std::shared_ptr<engine::Label> findLabel(engine::Node* parent, std::string_view name) {
    return parent ? std::dynamic_pointer_cast<engine::Label>(parent->findByName(name)) : nullptr;
}
inline std::shared_ptr<engine::Button> findButton(engine::Node* parent, std::string_view name) {
    return parent ? std::dynamic_pointer_cast<engine::Button>(parent->getChildByName(name)) : nullptr;
}

// Every window under `key` that stands on `scene` (or in it) is let go;
// true when there was one.
inline bool clearKeyOn(const std::string& key, const engine::Node* scene) {
    auto w = WndManager::instance().getWnd(key);
    for (auto* p = w ? w->getParent() : nullptr; p; p = p->getParent())
        if (p == scene) {
            if (auto wnd = std::dynamic_pointer_cast<Wnd>(w)) wnd->dispose();
            else WndManager::instance().removeWnd(key);
            return true;
        }
    return false;
}
}  // namespace room_scene
