#pragma once
// Every part of the table scene, for the code that reads more than one of them.
#include "app/scenes/room/TableChips.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableLeaving.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableSeats.h"
#include "app/scenes/room/TableServices.h"
#include "app/scenes/room/TableTurn.h"
