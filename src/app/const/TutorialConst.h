/*
 * Fixes the data of a hand played from a script: table limits, cards, two dummy players, the step
 * numbers and the names of the timers. Nothing here runs; the values only have to agree with one
 * another.
 */
#pragma once
// The scripted tutorial hand.
#include <array>
#include <cstdint>
#include <string_view>

struct TutorialConst {
    // Nine seats correspond to table style 2 in RoomConst::styleForSeats.
    static constexpr int seatNumber = 9;
    static constexpr int64_t smallBlindBet = 1;
    static constexpr int64_t minBuy = 0;
    static constexpr int64_t maxBuy = 400;
    static constexpr int time = 18;
    static constexpr int64_t R_Buy = 0;
    static constexpr int64_t R_Fee = 0;
    static constexpr std::string_view roomName = "";
    // Room and rule are both 0, equal to RoomConst::TutorialRoomId and TutorialRuleId; keep the
    // pairs the same.
    static constexpr int64_t RoomId = 0;
    static constexpr int64_t RuleId = 0;

    // No card code occurs twice across the three card arrays; keep it so when changing the hand,
    // or one card would appear in two places.
    static constexpr std::array<int, 2> HOLE_CARDS{24, 25};
    static constexpr std::array<int, 2> PLAYER_1_CARDS{3, 39};
    static constexpr std::array<int, 5> COMM_CARDS{21, 23, 6, 22, 4};

    // A scripted opponent; the text members view literals, so copies are cheap and never dangle.
    struct DummyPlayer {
        int64_t playerId;
        int seat;
        std::string_view playerName;
        std::string_view userId;
        std::string_view photoUrl;
        int level;
    };
    // Player id and seat differ: id 3 sits in seat 1 and id 5 in seat 3.
    static constexpr std::array<DummyPlayer, 2> DUMMY_PLAYER{
        {{3, 1, "Saber", "ai3", "2", 2}, {5, 3, "Lancer", "ai5", "3", 1}}};

    // Steps.
    static constexpr int STEP_START = 0;
    static constexpr int OTHER_SIT_DOWN = 1;
    static constexpr int STEP_PREFLOP = 2;
    // From preflop to river each even step is followed by its odd _SELF step, so order depends on
    // these values.
    static constexpr int STEP_PREFLOP_SELF = 3;
    static constexpr int STEP_FLOP = 4;
    static constexpr int STEP_FLOP_SELF = 5;
    static constexpr int STEP_TURNROUND = 6;
    static constexpr int STEP_TURNROUND_SELF = 7;
    static constexpr int STEP_RIVERROUND = 8;
    static constexpr int STEP_RIVERROUND_SELF = 9;
    static constexpr int STEP_SHOW_DOWN = 10;
    // Equals the last step's number, not a count: steps 0 to 10 are eleven values.
    static constexpr int TOTAL_STEP = 10;

    // Timer keys.
    static constexpr std::string_view STEP_TIMER = "STEP_TIMER";
    // Keys must stay distinct, or two timers would share one name.
    static constexpr std::string_view PREFLOP_TIMER = "PREFLOP_TIMER";
    static constexpr std::string_view PREFLOP_PLAYER_1_TIMER = "PREFLOP_PLAYER_1_TIMER";
    static constexpr std::string_view PREFLOP_PLAYER_2_TIMER = "PREFLOP_PLAYER_2_TIMER";
    static constexpr std::string_view FLOP_PLAYER_1_TIMER = "FLOP_PLAYER_1_TIMER";
    static constexpr std::string_view FLOP_PLAYER_2_TIMER = "FLOP_PLAYER_2_TIMER";
    static constexpr std::string_view TURNROUND_PLAYER_1_TIMER = "TURNROUND_PLAYER_1_TIMER";
    static constexpr std::string_view TURNROUND_PLAYER_2_TIMER = "TURNROUND_PLAYER_2_TIMER";
    static constexpr std::string_view RIVERROUND_PLAYER_1_TIMER = "RIVERROUND_PLAYER_1_TIMER";
    static constexpr std::string_view RIVERROUND_TIMER = "RIVERROUND_TIMER";
};
