/*
 * Joins the table's parts into one context: each part is built with a reference to this object and
 * reaches the others through it. It also works out shared positions and the own seat, and
 * refreshes the controls in a fixed order.
 */
#include "app/scenes/room/RoomTable.h"

#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableChips.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableLeaving.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableSeats.h"
#include "app/scenes/room/TableServices.h"
#include "app/scenes/room/TableTurn.h"
#include "app/views/table/TableGuide.h"
#include "engine/core/Director.h"

using namespace room_scene;

// Parts are built in the order they are declared, so a part's constructor must not ask for one
// that comes later: its pointer is still null.
RoomTable::RoomTable(RoomScene& scene)
    : scene_(scene),
      seats_(std::make_unique<TableSeats>(*this)),
      hand_(std::make_unique<TableHand>(*this)),
      chips_(std::make_unique<TableChips>(*this)),
      turn_(std::make_unique<TableTurn>(*this)),
      services_(std::make_unique<TableServices>(*this)),
      modes_(std::make_unique<TableModes>(*this)),
      leaving_(std::make_unique<TableLeaving>(*this)) {}

// Defined here because unique_ptr needs the parts' full types to delete them.
RoomTable::~RoomTable() = default;

void RoomTable::setScales(float scale, float tableScale) {
    scale_ = scale;
    tableScale_ = tableScale;
}

engine::Vec2 RoomTable::tablePoint(engine::Vec2 d) const {
    auto win = engine::director().getWinSize();
    // With a 1280x720 window and tableScale_ 0.5, {100, 50} gives {690, 370}.
    return {win.width / 2 + d.x * tableScale_, win.height / 2 + (d.y - 30) * tableScale_};
}

engine::Vec2 RoomTable::tableCentre() const {
    auto felt = scene_.getChildByName("felt");
    return felt ? felt->getPosition() : engine::Vec2{640, 380};
}

engine::Size RoomTable::tableSize() const {
    auto felt = scene_.getChildByName("felt");
    float s = felt ? felt->getScale() : 0.9f;
    return {TABLE_W * s, TABLE_H * s};
}

int RoomTable::mySeatIndex() const {
    int64_t self = GlobalVars::instance().selfInfo->playerId;
    // Without this check, id 0 would match a seat record whose playerId is 0.
    if (self == 0) return 0;
    for (const auto& [seat, rec] : RoomInfoModel::instance().tableInfo.seatsInfo)
        if (rec.playerId == self && !stoodUp(rec)) return seat;
    // 0 means not seated; buttonUsage counts only indexes above it as a seat.
    return 0;
}

bool RoomTable::isCurrent() const { return RoomScene::current().get() == &scene_; }

void RoomTable::refreshControls() {
    turn_->opButtonSetUp();
    buttonUsage();
    // The turn's controls show once the board's cards have landed.
    turn_->holdForBoard();
}

void RoomTable::buttonUsage() {
    // Built in order: until the menu and the seats stand there is nothing to offer.
    if (!leaving_->menuBuilt() || !seats_->built()) return;
    const bool seated = mySeatIndex() > 0;
    leaving_->menuUsage(seated);
    seats_->sitUsage(seated);
    modes_->tournamentSeats();
    table_guide::buttonUsage(scene_);
    turn_->setGameHint();
}
