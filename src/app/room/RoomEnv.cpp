/*
 * Holds the table's one shared hook set, unbound at first use.
 */
#include "app/room/RoomEnv.h"

RoomEnv& roomEnv() {
    static RoomEnv env;
    return env;
}

void resetRoomEnv() { roomEnv() = RoomEnv{}; }
