#pragma once
// The hand's chips: each seat's bet before it (its plate and its stack), the
// bets' flights to the seats and from there into the pots, the pots, and the
// payout that carries each pot's shares to its winners. One part owns every
// stack, so that no two flows of the hand keep stacks of their own.
//
// Node names (on the hand layer): "bet_stack_<seat>", "bet_flight_<seat>",
// "pot_<n>", "win_share_<seat>".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Types.h"

class TableContext;
struct SeatsInfo;

class TableChips {
public:
    explicit TableChips(TableContext& ctx);
    ~TableChips();

    // Where a seat's bet stands, where a pot stands, and the room a pot's amount takes.
    engine::Vec2 betSpot(int seat) const;
    engine::Vec2 potSpot(int pot) const;
    float potLabelWidth() const;
    // A seat's bet plate laid for its slot and the amount it writes.
    void layBetPlate(int seat);
    // Where the dealer button goes: `preferred` unless it would lie on a pot, a bet, a badge or the board.
    engine::Vec2 dealerSpot(engine::Vec2 preferred, engine::Size mark, int dealerSeat) const;

    // A seat's chips lie before it, or fly there.
    bool betLies(int seat) const;
    // The chips a seat's badge shows: while the payout runs, what has landed so far.
    int64_t stackShown(int seat, const SeatsInfo& rec) const;
    // The chips a seat's badge shows while the payout runs; -1 when it shows the model's.
    int64_t shownStack(int seat) const;
    void clearShownStacks() { payout_.shownStack.clear(); }
    // The payout has begun.
    bool payoutStarted() const { return payout_.started; }

    // A snapshot's bet lying before a seat.
    void restoreBet(int seat, int64_t bet, int round);
    // A player stood up: his bet still in the hand writes its own amount.
    void seatLeft(int seat);
    // The seats turned: the bets lying at a seat turn with it.
    void rotated();
    void moveChipSetFromPlayer(int64_t bet, int seat);
    bool isMovingChips() const;
    // Bets of a round that has ended are still flying to their seats.
    bool endedRoundFlying() const;
    void onMoveChipSet(double delay = 0);
    void checkBetPoolsChange();
    void onGetWinChipSet();
    // Bet and pot stacks removed, with the marks of flights still under way.
    void clearChipSets();
    // The payout's reckoning forgotten: a new hand starts.
    void resetPayout() { payout_ = {}; }

private:
    struct Stack;
    using StackPtr = std::shared_ptr<Stack>;
    StackPtr makeStack(const std::string& name, int64_t amount, int type, engine::Vec2 at);
    StackPtr makeBetStack(const std::string& name, int64_t amount, int seat, engine::Vec2 at);
    void fitPotLabel(const StackPtr& st) const;
    // Flies a stack; one without chips finishes at once.
    void flyStack(const StackPtr& st, engine::Vec2 to, double duration, std::function<void()> onComplete,
                  std::function<void()> onStart, double delay, std::optional<bool> labelMode, bool hideOnArrival);
    void disposeStack(StackPtr& st);
    void drawPot(int pot, int64_t amount);
    int64_t potAmount(int pot) const;
    bool dueForSweep(int round) const;
    bool dueStacks() const;
    void landBet(int seat, int64_t bet, int round);
    void moveChipSetToBetPools(int seat, int pot, bool updatePot, double delay);
    void recount(int pot, int players);
    void moveChipSetFromBetPools(int seat, int pot, int64_t share, int players, bool lastWinner);
    void onRemoveBetPoolAndAddLight(int seat, int pot, bool lastWinner, int players);
    void onRemoveWinChipSet(int seat, int pot, int players);

    TableContext& ctx_;
    std::map<int, StackPtr> chipSet_, betPoolChipSet_, flights_;
    // Bets of ended rounds on their way to the pots.
    std::vector<StackPtr> sweeping_;
    std::set<int> movingChipSet_;
    int lastBetPool_ = 1;
    // The widest pot amount as measured by this table (the text it was measured for, its width).
    mutable std::string potLabelMeasured_;
    mutable float potLabelWidth_ = 0;
    // What the payout of one hand has worked out.
    struct Payout {
        bool started = false;
        // The winning cards are lifted: each landing share turns them.
        bool highlight = false;
        // The chips a badge shows while the payout runs.
        std::map<int, int64_t> shownStack;
        std::map<int, std::vector<int>> recountArr;
        std::map<int, int> sharesLeft;
        std::map<int, int64_t> shares;
    };
    Payout payout_;
};
