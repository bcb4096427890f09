#pragma once
// Sit&Go and Spin&Go bookkeeping for a live table of the test server: the
// game starts when every seat is taken, every entrant gets the same starting
// stack, the blinds double at each level of the clock, a player who busts is
// out (his place is the number of players left at that moment), and when one
// player is left the final ranking and the prizes of the points table are
// known. A Spin&Go draws its prize pool as a multiple of the buy-in first.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Dealer.h"
#include "engine/base/Value.h"

namespace testserver {

struct Prize {
    int64_t chips = 0;
    int64_t points = 0;
};

// Buying in again after busting, while the room allows it: up to `times`
// per player, `price` of his own chips for `stack` tournament chips; the
// offer stands `waitSeconds`, and the table waits for the answer.
struct RebuyRules {
    int times = 0;
    int64_t price = 0;
    int64_t stack = 0;
    double waitSeconds = 15;
};

struct TournamentConfig {
    int64_t ruleId = 0;
    bool spin = false;
    // A weekend (multi-table) event: its id, 0 for a Sit&Go or Spin&Go.
    int64_t muId = 0;
    // Entrants it starts with; 0: every seat taken.
    int players = 0;
    // Seconds it waits once the entrants are there (a weekend event's last
    // minutes before its start).
    double startSeconds = 0;
    RebuyRules rebuy;
    int64_t buyIn = 0;
    int64_t fee = 0;
    int64_t startChips = 1500;
    int64_t firstSmallBlind = 10;
    double levelSeconds = 60;
    // By place, first place first; a place beyond the list wins nothing.
    std::vector<Prize> prizes;
    // Spin&Go: multiples of the buy-in and their weights, drawn once.
    std::vector<std::pair<int64_t, int64_t>> spinTiers;
};

// The prizes of a rule from a points table file ("Id R_Id Rank Points ...
// Chips ..." rows, tab separated), by place; empty when the file or the rule
// has none.
std::vector<Prize> loadPointsTable(const std::string& file, int64_t ruleId);

class Tournament {
public:
    explicit Tournament(TournamentConfig config) : cfg_(std::move(config)) {}

    const TournamentConfig& config() const { return cfg_; }
    bool started() const { return started_; }
    bool finished() const { return finished_; }

    // The level reached `elapsed` seconds after the start (0 first) and its small blind.
    int level(double elapsed) const;
    int64_t smallBlindAt(double elapsed) const;
    // That small blind as a multiple of the first level's.
    int64_t blindTimesAt(double elapsed) const;

    // Every seat taken: the entrants are the seated players; the draw of a Spin&Go.
    void start(const Dealer& table, Rng& rng);
    const std::vector<int64_t>& entrants() const { return entrants_; }
    int64_t prizePool() const { return pool_; }
    int64_t multiple() const { return multiple_; }

    // The players who busted in one hand; several in one hand share nothing:
    // the one with the larger stack at the hand's start finishes higher.
    void bust(std::vector<std::pair<int64_t, int64_t>> playersAndStartStacks);
    // Re-buys: whether the player may buy in again now, and one taken.
    bool mayRebuy(int64_t player) const;
    void rebuy(int64_t player);
    int rebuysOf(int64_t player) const;
    // Every tournament chip handed out: the starting stacks and the re-buys.
    int64_t chipsInPlay() const;
    // The last one standing wins.
    void finish(int64_t winner);
    // The one entrant not out yet, once only one is left; 0 otherwise.
    int64_t lastStanding() const;
    // Players out, in the order they went out.
    const std::vector<int64_t>& outPlayers() const { return out_; }
    int playersLeft() const { return static_cast<int>(entrants_.size() - out_.size()); }
    // Player ids, first place first, once finished.
    std::vector<int64_t> ranking() const;
    int placeOf(int64_t player) const;
    Prize prizeOf(int place) const;
    // What the server pushes at the end: the table's final ranking and each
    // person's own place and prize.
    engine::Value resultMessage() const;
    engine::Value selfRankMessage(int64_t player) const;

private:
    TournamentConfig cfg_;
    bool started_ = false, finished_ = false;
    std::vector<int64_t> entrants_;
    std::vector<int64_t> out_;  // in the order they went out
    int64_t winner_ = 0;
    int64_t pool_ = 0, multiple_ = 0;
    std::map<int64_t, int> rebuys_;
};

// A live room's "tournament" section: {"kind": "sitngo" | "spinngo" | "mu",
// "buy_in", "fee", "start_chips", "small_blind", "level_seconds",
// "prizes": [[chips, points], ...] by place, "spin_tiers": [[multiple, weight], ...],
// "mu_id" (kind "mu"), "players" (entrants to start with; default every seat),
// "start_seconds" (the wait once they are there),
// "rebuy": {"times", "price", "stack", "wait_seconds"}}.
TournamentConfig tournamentConfig(const engine::Value& section, int64_t ruleId);

// Plays a whole tournament of robots at `table` (every seat taken by the
// given players with the starting stack): the blinds rise every
// `handsPerLevel` hands. False when it did not end within `maxHands`.
bool playRobotTournament(Dealer& table, Tournament& t, const std::vector<int64_t>& players, Rng& rng,
                         int handsPerLevel = 10, int maxHands = 5000);

}  // namespace testserver
