#pragma once
// What a part of the table scene may ask of the table: the scene node it hangs
// its own nodes and timers on, where the table lies, the other parts by their
// operations, and the two refreshes every part may set off. A part keeps its
// nodes and its state to itself; the others reach them only through these.
#include "engine/core/Types.h"

class RoomScene;
class TableSeats;
class TableHand;
class TableChips;
class TableTurn;
class TableServices;
class TableModes;
class TableLeaving;

class TableContext {
public:
    virtual ~TableContext() = default;

    // The scene node (parent, timers, touches), and the scene whole for the
    // views that read the table (guides, popups, dialogs).
    virtual RoomScene& scene() = 0;
    virtual const RoomScene& scene() const = 0;

    // The stretch of the background on this screen, and the table's smaller one.
    virtual float scale() const = 0;
    virtual float tableScale() const = 0;
    // Screen point of a position measured from the table centre in design units.
    virtual engine::Vec2 tablePoint(engine::Vec2 fromCentre) const = 0;
    // The felt's centre and drawn size.
    virtual engine::Vec2 tableCentre() const = 0;
    virtual engine::Size tableSize() const = 0;
    // The own seat (1-based) from the model, 0 when the own player has no seat.
    virtual int mySeatIndex() const = 0;
    // The scene is the one registered under its key (a late timer of a replaced scene is not).
    virtual bool isCurrent() const = 0;

    virtual TableSeats& seats() const = 0;
    virtual TableHand& hand() const = 0;
    virtual TableChips& chips() const = 0;
    virtual TableTurn& turn() const = 0;
    virtual TableServices& services() const = 0;
    virtual TableModes& modes() const = 0;
    virtual TableLeaving& leaving() const = 0;

    // The turn's controls as the model allows them now, with the buttons the seat state allows.
    virtual void refreshControls() = 0;
    // Sit buttons, stand-up and change-table from the own seat.
    virtual void buttonUsage() = 0;
};
