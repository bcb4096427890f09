#pragma once
// One live no-limit hold'em table of the test server: seats, blinds, the deal,
// the betting rounds, side pots, showdown and payout. A pure state machine: no
// clock, no sockets. The owner calls startHand / act / timeOut at the moments
// it chooses and sends what the table put in its outbox.
//
// Choices the table makes where the client's protocol leaves them open:
// - LOGIN on the table socket gets no reply of its own; ENTERED_ROOM and
//   TABLE_INFO follow it (the owner sends them).
// - TABLE_INFO while the table waits carries the blind and dealer seats of the
//   last hand played, and -1 for each before the first hand.
// - BET_POOLS at the end of a round carries the period of the round that ended.
// - GAME_NEXT_BET_ROUND carries `seat_chips` with 0 for every seat of the hand
//   after the flop (the blinds in the first round), so the client need not
//   clear round bets itself.
// - PRIVATE_CARDS follows the first GAME_NEXT_BET_ROUND of a hand, before the
//   hand's first GAME_NEXT_TURN.
// - `last_action` at the start of a round: 6 and 7 for the blinds and 9 for
//   the others in the first round; 9 afterwards, 5 for a player all-in.
// - `most_raise_amount` is the increment (the smallest raise over the current
//   bet), not a total.
// - On a reconnect in the middle of a hand only ENTERED_ROOM and TABLE_INFO are
//   sent; TABLE_INFO holds the player's own hole cards in his seat row, the
//   player to act and the time he has left.
// - The turn timer checks when checking is free and folds otherwise.
//
// The button moves to the next seat dealt in and the blinds follow it (no dead
// button); a player who sits down plays from the next hand without posting.
// BET_POOLS comes whenever bets are collected, also when a hand is won
// without a showdown, and always before GAME_SETTLE.
//
// The deck is dealt without burn cards: two cards to each player of the hand,
// beginning with the small blind's seat (the button heads-up) and going round
// the table, then the five board cards in order.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace testserver {

namespace wire {
// Action codes of `last_action`.
inline constexpr int kFold = 1, kCheck = 2, kCall = 3, kRaise = 4, kAllIn = 5, kSmallBlind = 6, kBigBlind = 7,
                     kWaitNext = 8, kWaitBet = 9;
// Table message ids.
inline constexpr uint16_t RECEIVE_ERROR = 2, ENTERED_ROOM = 261, SIT_DOWN = 264, SAT_DOWN = 265, STAND_UP = 266,
                          STANDED_UP = 267, FOLD = 268, FOLDED = 269, CHECK = 270, CHECKED = 271, CALL = 272,
                          CALLED = 273, RAISE = 274, RAISED = 275, PRIVATE_CARDS = 277, TABLE_INFO = 512,
                          GAME_WAIT = 513, GAME_NEXT_BET_ROUND = 514, GAME_NEXT_TURN = 515, GAME_SHOW_DOWN = 516,
                          GAME_SETTLE = 517, BET_POOLS = 518, RECEIVE_MONEY_BALANCE = 65026, SELF_EXITED_ROOM = 65039;
}  // namespace wire

// Small, fast, seedable generator (splitmix64).
struct Rng {
    uint64_t state = 0;
    explicit Rng(uint64_t seed = 0) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
};

struct TableConfig {
    int64_t roomId = 0;
    int64_t ruleId = 0;
    int seats = 9;  // 3, 5, 6 or 9
    int64_t smallBlind = 50;
    int64_t minBuyIn = 0;  // 0: twenty big blinds
    int64_t maxBuyIn = 0;  // 0: two hundred big blinds
    int turnSeconds = 15;
};

// A message for the table's players: `to` 0 goes to everyone at the table.
struct Outgoing {
    uint16_t id = 0;
    int64_t to = 0;
    engine::Value body;
};

enum class Move { Fold, Check, Call, Raise };

// What the player to act may do. Amounts are round-bet totals.
struct Legal {
    bool canCheck = false;
    int64_t toCall = 0;  // chips a call adds (capped by the stack)
    bool canRaise = false;
    int64_t minRaiseTo = 0;
    int64_t maxRaiseTo = 0;  // the all-in total
};

struct Pot {
    int64_t amount = 0;
    std::vector<int> seats;  // who may win it
};

// Comparable strength of the best five of seven cards (higher wins).
uint32_t handScore(std::span<const int> sevenCards);

class Dealer {
public:
    enum class Phase { Waiting, Betting };
    enum class SitResult { Ok, BadSeat, Taken, AlreadySeated, BadAmount };

    struct Seat {
        int64_t player = 0;  // 0: empty (or left during this hand)
        int64_t stack = 0;
        int64_t bet = 0;        // this round
        int64_t committed = 0;  // this hand, bets of this round included
        bool inHand = false;
        bool folded = false;
        bool allIn = false;
        bool acted = false;
        bool mayRaise = false;
        int lastAction = wire::kWaitNext;
        std::array<int, 2> cards{-1, -1};
        int64_t autoBuyIn = 0;
    };

    Dealer(TableConfig config, uint64_t seed);

    // Messages are built only while an outbox is set.
    void setOutbox(std::vector<Outgoing>* out) { out_ = out; }

    const TableConfig& config() const { return cfg_; }
    // The blinds of the hand: the room's small blind times the level's multiple.
    int64_t smallBlind() const { return cfg_.smallBlind * blindTimes_; }
    int64_t bigBlind() const { return smallBlind() * 2; }
    // Tournament levels: the multiple of the room's small blind from the next
    // hand on, sent as `blind_times` (the room's small blind stays `small_blind`).
    void setBlindTimes(int64_t times) { blindTimes_ = times < 1 ? 1 : times; }
    int64_t blindTimes() const { return blindTimes_; }
    // A tournament under way: `is_tournament_ongoing` in the table's messages.
    void setTournamentOngoing(bool on) { tournamentOngoing_ = on; }
    bool tournamentOngoing() const { return tournamentOngoing_; }
    int64_t minBuyIn() const;
    int64_t maxBuyIn() const;

    // Sits a player down; he plays from the next hand. Sends SAT_DOWN. With
    // `autoBuyIn` he buys in again with that much when he busts, through the
    // rebuy hook (SAT_DOWN again, with the new stack), instead of standing up.
    SitResult sit(int seat, int64_t player, int64_t chips, int64_t autoBuyIn = 0);
    // Takes `amount` from the player's own chips and gives it, or 0 when he has
    // not that much (he then stands up).
    void setRebuy(std::function<int64_t(int64_t player, int64_t amount)> hook) { rebuy_ = std::move(hook); }
    // The player leaves his seat, folding first when he is in the hand. Sends
    // FOLDED (when in the hand) and STANDED_UP. The stack he takes away, or
    // nullopt when he has no seat.
    std::optional<int64_t> stand(int64_t player);
    // Players who lost their seat on their own (busted at the end of a hand),
    // with the stack they took away; emptied by the call.
    std::vector<std::pair<int64_t, int64_t>> takeLeavers();

    int seatOf(int64_t player) const;
    int seatedCount() const;
    std::optional<int> freeSeat() const;

    bool canStart() const;
    // Deals a hand from a fresh shuffle, or from `deck` (the order described
    // above; unused places are shuffled in). False when fewer than two can play.
    bool startHand(std::span<const int> deck = {});

    // The player's decision; false (and nothing changes) when it is not his
    // turn or not legal: a call with nothing to call, or a raise that does
    // not top the bet, is refused like any other illegal move.
    bool act(int64_t player, Move move, int64_t raiseTo = 0);
    // The turn clock ran out for the player to act.
    void timeOut();

    Phase phase() const { return phase_; }
    int toAct() const { return toAct_; }  // seat, -1 when nobody
    int64_t toActPlayer() const { return toAct_ >= 0 ? seats_[static_cast<size_t>(toAct_)].player : 0; }
    Legal legal() const;

    const Seat& seat(int i) const { return seats_[static_cast<size_t>(i)]; }
    int seatCount() const { return cfg_.seats; }
    int period() const;  // 0 waiting, 1 preflop, 2 after the flop
    const std::vector<int>& board() const { return board_; }
    int button() const { return button_; }
    int smallBlindSeat() const { return sb_; }
    int bigBlindSeat() const { return bb_; }
    int64_t currentBet() const { return currentBet_; }
    int64_t minRaise() const { return minRaise_; }
    uint64_t handsPlayed() const { return hands_; }
    // Changes whenever a new turn begins (for the owner's turn clock).
    uint64_t turnSerial() const { return turns_; }
    // Chips on the table: stacks plus what is in the pot.
    int64_t chipsOnTable() const;
    int64_t pot() const;
    // Pots from the bets of earlier rounds (withRound: this round's bets too).
    std::vector<Pot> pots(bool withRound) const;
    // Per seat what the last hand paid (sum over pots); for tests.
    const std::vector<int64_t>& lastWinnings() const { return lastWin_; }

    // The whole table as `viewer` sees it (his own hole cards only).
    engine::Value tableInfo(int64_t viewer, int countDown, const std::vector<int64_t>& spectators) const;

private:
    bool building() const { return out_ != nullptr; }
    void emit(uint16_t id, engine::Value body, int64_t to = 0);
    engine::Value withRoom(engine::Value body) const;
    int nextSeat(int from, bool (*pred)(const Seat&)) const;
    int activeCount() const;  // not folded, not all-in
    int liveCount() const;    // not folded
    bool needsAction(int s) const;
    void post(int s, int64_t amount, int action);
    void applyBet(int s, int64_t total);
    void afterAction();
    void endRound();
    void startRound();
    void showdown();
    void winByFold(bool poolsSent = false);
    void finishHand(const std::vector<std::vector<int64_t>>& perPot, bool shown);
    void sendTurn();
    void sendRoundStart();
    void refundUncalled();

    TableConfig cfg_;
    Rng rng_;
    std::vector<Outgoing>* out_ = nullptr;
    std::vector<Seat> seats_;
    Phase phase_ = Phase::Waiting;
    int street_ = 0;  // 0 preflop, 1 flop, 2 turn, 3 river
    std::array<int, 52> deck_{};
    int dealt_ = 0;
    std::vector<int> board_;
    int button_ = -1, sb_ = -1, bb_ = -1;
    int toAct_ = -1;
    int64_t currentBet_ = 0;
    int64_t minRaise_ = 0;
    int64_t fullBet_ = 0;  // bet level of the last full bet or raise
    int64_t blindTimes_ = 1;
    bool tournamentOngoing_ = false;
    uint64_t hands_ = 0;
    uint64_t turns_ = 0;
    std::vector<int64_t> lastWin_;
    std::vector<std::pair<int64_t, int64_t>> leavers_;
    std::function<int64_t(int64_t, int64_t)> rebuy_;
};

}  // namespace testserver
