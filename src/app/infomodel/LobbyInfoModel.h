#pragma once
// The lobby model. Made anew at log-out and on a change of player.
#include "app/info/LobbyInfo.h"

class LobbyInfoModel {
public:
    static LobbyInfoModel& instance();
    static void resetInstance();

    LobbyInfo lobbyInfo;
};
