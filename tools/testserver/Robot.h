#pragma once
// The test server's robot players: simple rules on hand strength (the hand
// evaluator after the flop, the hole cards before it) and pot odds. A robot
// only ever picks among the moves the table offers it.
#include "Dealer.h"

namespace testserver {

struct RobotMove {
    Move move = Move::Fold;
    int64_t raiseTo = 0;
};

// 0..1: how good the seat's cards are on the current board.
double robotStrength(const Dealer& table, int seat);

// The move of the robot at the seat to act.
RobotMove robotDecide(const Dealer& table, Rng& rng);

// Plays one hand to its end with robots at every seat (a test and benchmark
// driver). False when no hand could start.
bool playRobotHand(Dealer& table, Rng& rng);

// The move of a robot that puts all its chips in at every turn (a scripted
// table where every hand is an all-in of unequal stacks, so it has side pots).
RobotMove robotAllIn(const Dealer& table);

}  // namespace testserver
