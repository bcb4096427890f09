#pragma once
// The table model: the room and the hand. Made anew at log-out and on a change
// of player; readers reach it through instance() each time.
#include "app/info/RoomInfo.h"

class RoomInfoModel {
public:
    static RoomInfoModel& instance();
    static void resetInstance();

    TableInfo tableInfo;
    RoomInfo roomInfo;
};
