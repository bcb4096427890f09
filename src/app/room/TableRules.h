#pragma once
// The table's betting rules as pure functions over the hand model: the round's
// highest bet, the raise step, the legal raise range, who is still in the hand,
// and what the controls offer from them. The scene keeps the round's highest
// bet; the raise step lives in the hand record; who folded is the scene's set.
#include <cstdint>
#include <set>

#include "app/info/RoomInfo.h"

namespace table_rules {

// The highest bet once `bet` has joined the round: never lower than before,
// and at least the big blind as soon as anything is bet.
int64_t highestBet(int64_t current, int64_t bet, int64_t bigBlind);

// Who may still raise in a betting round. A full raise (at least the step over
// the level of the last full bet) sets the step and the level and reopens the
// raising for everyone else; an all-in short of it raises the bet but leaves
// both, and a player who has acted since the last full bet may then only call
// or fold. Short all-ins that together make a full raise count as one.
struct Raising {
    int64_t step = 0;       // R: the size of the last full raise
    int64_t fullLevel = 0;  // the round bet of the last full bet or raise (the blinds' in the pre-flop)
    std::set<int> acted;    // seats that acted since then
};
// A betting round begins with step `step` over the level `level`.
Raising roundRaising(int64_t step, int64_t level);
// Seat `seat` now has `newBet` in the round, whose highest bet was `before`.
void afterAction(Raising& r, int seat, int64_t before, int64_t newBet);
bool mayRaise(const Raising& r, int seat);

// The raise step a betting round starts with: the big blind, or in the
// pre-flop the highest blind when that is larger.
int64_t roundRaiseStep(int playingState, int64_t bigBlind, int64_t highestBlind);

// A seat is in the hand while its record plays and it has not folded.
bool inHand(const TableInfo& t, int seat, const std::set<int>& folded);

// Seats whose record says they folded (a snapshot in the middle of a hand).
std::set<int> foldedSeats(const TableInfo& t);

// The smallest raise total: max(BB, X + R), but never above the own total.
int64_t minRaise(int64_t highest, int64_t step, int64_t bigBlind, int64_t total);

// The largest useful raise total of `seat`: the own total when a live opponent
// can match it, else the largest live opponent total above the own bet.
int64_t maxRaise(const TableInfo& t, int seat, int seatCount, const std::set<int>& folded);

// Some other seat still in the hand holds at least `total` chips.
bool covered(const TableInfo& t, int seat, int seatCount, const std::set<int>& folded, int64_t total);

// The own seat's round: bet B, stack M, the round's highest bet X, step R, big blind.
struct Stakes {
    int64_t bet = 0;
    int64_t money = 0;
    int64_t highest = 0;
    int64_t step = 0;
    int64_t bigBlind = 0;
    int64_t total() const { return bet + money; }
};

// The action buttons of the own turn.
struct TurnOffer {
    enum class AllinAt { None, RaisePlace, CallPlace };
    bool check = false;
    bool call = false;
    int64_t callAmount = 0;
    bool raise = false;
    int64_t raiseStart = 0;  // the amount a raise press sends first
    int64_t raiseMin = 0;    // the legal range the slider runs over
    int64_t raiseMax = 0;
    bool allinAllowed = false;  // the slider may offer the whole stack
    AllinAt allin = AllinAt::None;
};
// `opponentCovers`: some live opponent covers the own total (the all-in rule adds M > 0 and T <= X).
// `reopened`: the raising is open to the player (mayRaise); when it is not,
// he may fold, check or call, and go all in only where that is a call.
TurnOffer ownTurn(const Stakes& s, int64_t maxRaiseTotal, bool opponentCovers, bool reopened = true);

// The pre-action toggles while others act.
struct PreOffer {
    bool autoCheck = false;
    int64_t callX = 0;  // the amount call x stands for, 0: none
    bool showCallX = false;
    bool dropCallX = false;  // the armed call x no longer fits
};
PreOffer preActions(const Stakes& s, int64_t shownCallX, bool callXArmed);

// What an armed pre-action sends on the own turn: a RoomConst action code, 0 for nothing.
// `callXAmount` is the amount call x was armed for.
int autoPlay(int armed, const Stakes& s, int64_t callXAmount);

}  // namespace table_rules
