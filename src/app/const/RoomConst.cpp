#include <algorithm>

#include "app/const/RoomConst.h"

const std::array<std::vector<int>, 4>& RoomConst::tranSeat() {
    static const std::array<std::vector<int>, 4> t{{
        {1, 3, 5, 7, 9},
        {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {2, 3, 5, 7, 8, 9},
        {2, 5, 8},
    }};
    return t;
}

int RoomConst::styleForSeats(int seats) {
    for (size_t i = 0; i < seatStyle.size(); ++i)
        if (seatStyle[i] == seats) return static_cast<int>(i) + 1;
    return TABLE_STYLE_NINE_PLAYERS;
}

int RoomConst::clientState(int period, int boardCards) {
    // A server may announce the betting after the flop before the board is dealt
    // (or a snapshot may hold too few cards): the state stays within flop..river.
    if (period == STATE_SERVER_FLOP) return std::clamp(STATE_FLOP + boardCards - 3, STATE_FLOP, STATE_RIVER_ROUND);
    if (period == STATE_SERVER_SHOW_DOWN) return STATE_SHOW_DOWN;
    if (period == STATE_SERVER_SETTLE) return STATE_SETTLE;
    return period;
}

std::string RoomConst::stripMsgSuffix(std::string_view text) {
    auto pos = text.find(MSG_SUFFIX);
    return std::string(pos == std::string_view::npos ? text : text.substr(0, pos));
}
