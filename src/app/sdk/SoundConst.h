/*
 * Gives names to the sound ids that SoundManager looks up, and groups some of them in arrays that
 * fit its preload and unload overloads.
 */
#pragma once
// Sound effect ids; the file of each is named by its row of the "sound" table.
#include <array>

// The numbers are the keys of the table rows, so changing one makes its name play another row's
// file.
struct SoundConst {
    static constexpr int ALLIN = 1;
    static constexpr int CALL = 2;
    static constexpr int CHECK = 3;
    static constexpr int CHIPS_DOWN = 4;
    static constexpr int CLAP = 5;
    static constexpr int DEAL_CARD = 6;
    static constexpr int FLIP_CARD = 7;
    static constexpr int FOLD = 8;
    static constexpr int HOLE_CARD = 9;
    static constexpr int LOSE = 10;
    static constexpr int MOVE_CHIPS = 11;
    static constexpr int NEW_MSG = 12;
    static constexpr int RAISE = 13;
    static constexpr int TIMEOUT = 14;
    static constexpr int WARNING = 15;
    static constexpr int WIN = 16;
    static constexpr int WIN_CHIPS = 17;
    static constexpr int YOUR_TURN = 18;
    static constexpr int SPIN_AND_GO_SCROLL = 19;
    static constexpr int SPIN_AND_GO_BONUS = 20;
    static constexpr int SLOT_BG = 21;
    static constexpr int SLOT_WIN = 22;
    static constexpr int CHIPEFFECTIVE_END = 23;
    static constexpr int CHIPEFFECTIVE_LOOP = 24;
    static constexpr int CHIPEFFECTIVE_HIT = 25;

    // The groups repeat the ids as bare numbers, so renumbering a constant means changing them
    // here too. CHIPS_DOWN (4) and WIN (16), for example, are not in this group. A longer list
    // needs a larger array size to compile.
    static constexpr std::array<int, 13> ROOM_SOUNDS{1, 2, 3, 6, 7, 8, 9, 11, 13, 17, 18, 19, 20};
    static constexpr std::array<int, 2> SLOT_SOUNDS{21, 22};
    static constexpr std::array<int, 3> CHIPEFFECTIVE_SOUNDS{23, 24, 25};
};
