#pragma once
// The table scene's parts and the context they share: it owns the seats, the
// hand's cards and chips, the turn's controls, the services, the room kinds
// and the way out, and answers each part's questions about the others.
#include <memory>

#include "app/scenes/room/TableContext.h"

class RoomTable final : public TableContext {
public:
    explicit RoomTable(RoomScene& scene);
    ~RoomTable() override;

    // The stretch of the background on this screen, shrunk for the table.
    void setScales(float scale, float tableScale);

    RoomScene& scene() override { return scene_; }
    const RoomScene& scene() const override { return scene_; }
    float scale() const override { return scale_; }
    float tableScale() const override { return tableScale_; }
    engine::Vec2 tablePoint(engine::Vec2 fromCentre) const override;
    engine::Vec2 tableCentre() const override;
    engine::Size tableSize() const override;
    int mySeatIndex() const override;
    bool isCurrent() const override;

    TableSeats& seats() const override { return *seats_; }
    TableHand& hand() const override { return *hand_; }
    TableChips& chips() const override { return *chips_; }
    TableTurn& turn() const override { return *turn_; }
    TableServices& services() const override { return *services_; }
    TableModes& modes() const override { return *modes_; }
    TableLeaving& leaving() const override { return *leaving_; }

    void refreshControls() override;
    void buttonUsage() override;

private:
    RoomScene& scene_;
    float scale_ = 1, tableScale_ = 1;
    std::unique_ptr<TableSeats> seats_;
    std::unique_ptr<TableHand> hand_;
    std::unique_ptr<TableChips> chips_;
    std::unique_ptr<TableTurn> turn_;
    std::unique_ptr<TableServices> services_;
    std::unique_ptr<TableModes> modes_;
    std::unique_ptr<TableLeaving> leaving_;
};
