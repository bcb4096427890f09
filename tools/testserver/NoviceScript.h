#pragma once
// The novice room's script on the test server (a live room with "novice": true):
// nine seats, the person at seat 4 (the client's seat 5, the bottom centre),
// two robots at seats 5 and 6 (the client's 6 and 7) who always check or call,
// so that every hand ends in a showdown that shows all five board cards and
// both robots' cards. Five scripted hands, told apart by the person's hole
// cards as the client's novice guide expects; later hands are shuffled.
#include <array>
#include <vector>

#include "Dealer.h"
#include "Robot.h"

namespace testserver::novice {

inline constexpr int kPersonSeat = 4;
inline constexpr std::array<int, 2> kRobotSeats{5, 6};
inline constexpr int kHands = 5;

struct ScriptedHand {
    std::array<int, 2> person;  // the person's hole cards
    std::array<int, 2> robot1;  // seat 5
    std::array<int, 2> robot2;  // seat 6
    std::array<int, 5> board;
};
// Hand n (1..kHands) of the script.
const ScriptedHand& hand(int n);

// The deck for the table's next hand so that each seat gets its scripted
// cards (the deal starts at the next small blind); empty after the script.
std::vector<int> deck(const Dealer& table, int handNumber);
// A robot of the novice table checks when it may, else calls.
RobotMove robotMove(const Dealer& table);
// The novice table deals only while the person is seated.
bool mayStart(const Dealer& table);
// The free seat a robot takes: its scripted seat, -1 when both are taken.
int robotSeat(const Dealer& table);

}  // namespace testserver::novice
