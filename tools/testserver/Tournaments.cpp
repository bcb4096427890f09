/*
 * Sets up and scores a one-table knockout tournament: settings come from a scenario section,
 * prizes can be read from a tab-separated table, and a robot-only run plays it to its end. start()
 * must come first, since it records the seated players as entrants and, for a spin, draws the
 * prize pool. From then on bust() appends to the list of players who are out, and the last entrant
 * missing from that list is the winner handed to finish(). Places, prizes and result messages all
 * derive from that order and stay empty or zero until finish() has run.
 */
#include "Tournaments.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Robot.h"

namespace testserver {

using engine::Value;

// A file that cannot be opened yields no lines and so an empty list. The result is indexed by
// place minus one.
std::vector<Prize> loadPointsTable(const std::string& file, int64_t ruleId) {
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> names;
    std::map<int, Prize> byPlace;
    int row = 0;
    while (std::getline(in, line)) {
        // Without this a CRLF file would leave the carriage return on the last column name, which
        // would then never match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        // Row 1 is skipped and row 2 gives the column names; data starts at row 3.
        if (++row == 1) continue;
        if (row == 2) {
            names = cells;
            continue;
        }
        // Looks a cell up by column name. A missing column, a short row or a cell that is not a
        // number gives -1, which the callers drop or raise to 0.
        auto col = [&](const char* name) -> int64_t {
            for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
                if (names[i] == name) {
                    try {
                        return std::stoll(cells[i]);
                    } catch (...) {
                        return -1;
                    }
                }
            return -1;
        };
        if (col("R_Id") != ruleId) continue;
        const int64_t place = col("Rank");
        if (place < 1 || place > 9) continue;
        // A later row for the same place replaces the earlier one.
        byPlace[static_cast<int>(place)] =
            Prize{std::max<int64_t>(0, col("Chips")), std::max<int64_t>(0, col("Points"))};
    }
    std::vector<Prize> out;
    // Stops at the first gap so that index and place stay aligned: places 1, 2 and 4 give two
    // prizes.
    for (int p = 1; byPlace.count(p); ++p) out.push_back(byPlace[p]);
    return out;
}

// Out-of-range values are clamped rather than rejected, so a sparse section still gives a usable
// configuration.
TournamentConfig tournamentConfig(const Value& section, int64_t ruleId) {
    namespace val = engine::val;
    TournamentConfig c;
    c.ruleId = ruleId;
    c.spin = val::textOr(section, "kind") == "spinngo";
    c.buyIn = std::max<int64_t>(0, val::intOr(section, "buy_in", 0));
    c.fee = std::max<int64_t>(0, val::intOr(section, "fee", 0));
    c.startChips = std::max<int64_t>(1, val::intOr(section, "start_chips", 1500));
    c.firstSmallBlind = std::max<int64_t>(1, val::intOr(section, "small_blind", 10));
    c.levelSeconds = std::max(1.0, val::numOr(section, "level_seconds", 60));
    // Reads a list of two-number rows. Rows of another shape are skipped, so later ones move up;
    // negative or non-integer entries become 0.
    auto pairs = [&](const char* key) {
        std::vector<std::pair<int64_t, int64_t>> out;
        if (const Value* list = val::field(section, key); list && list->is_array())
            for (const Value& row : *list)
                if (row.is_array() && row.size() == 2)
                    out.emplace_back(std::max<int64_t>(0, val::integer(row[0]).value_or(0)),
                                     std::max<int64_t>(0, val::integer(row[1]).value_or(0)));
        return out;
    };
    if (val::textOr(section, "kind") == "mu") c.muId = std::max<int64_t>(0, val::intOr(section, "mu_id", 0));
    c.players = static_cast<int>(std::clamp<int64_t>(val::intOr(section, "players", 0), 0, 9));
    c.startSeconds = std::clamp(val::numOr(section, "start_seconds", 0), 0.0, 3600.0);
    if (const Value* r = val::field(section, "rebuy"); r && r->is_object()) {
        c.rebuy.times = static_cast<int>(std::clamp<int64_t>(val::intOr(*r, "times", 0), 0, 100));
        c.rebuy.price = std::max<int64_t>(0, val::intOr(*r, "price", 0));
        // Defaults to the starting stack, so startChips has to be read before this.
        c.rebuy.stack = std::max<int64_t>(1, val::intOr(*r, "stack", c.startChips));
        c.rebuy.waitSeconds = std::clamp(val::numOr(*r, "wait_seconds", 15), 1.0, 600.0);
    }
    for (const auto& [chips, points] : pairs("prizes")) c.prizes.push_back(Prize{chips, points});
    c.spinTiers = pairs("spin_tiers");
    return c;
}

// Levels count from 0: with 60-second levels, 125 seconds is level 2.
int Tournament::level(double elapsed) const {
    if (cfg_.levelSeconds <= 0 || elapsed <= 0) return 0;
    return static_cast<int>(elapsed / cfg_.levelSeconds);
}

int64_t Tournament::smallBlindAt(double elapsed) const {
    int64_t sb = std::max<int64_t>(1, cfg_.firstSmallBlind);
    // Doubles per level, never past a quarter of all the chips in play.
    const int64_t cap =
        std::max<int64_t>(sb, cfg_.startChips * static_cast<int64_t>(std::max<size_t>(entrants_.size(), 2)) / 4);
    // With 3 entrants of 1500 chips the cap is 1125, so a first small blind of 10 climbs to 640
    // and stays there, as 1280 would pass it.
    for (int l = level(elapsed); l > 0 && sb * 2 <= cap; --l) sb *= 2;
    return sb;
}

// The blind as a multiple of the first one, for Dealer::setBlindTimes: 40 over 10 gives 4.
int64_t Tournament::blindTimesAt(double elapsed) const {
    return smallBlindAt(elapsed) / std::max<int64_t>(1, cfg_.firstSmallBlind);
}

void Tournament::start(const Dealer& table, Rng& rng) {
    // A second call must not draw the multiple again or reset the entrants.
    if (started_) return;
    started_ = true;
    entrants_.clear();
    for (int s = 0; s < table.seatCount(); ++s)
        if (table.seat(s).player != 0) entrants_.push_back(table.seat(s).player);
    multiple_ = 0;
    if (cfg_.spin && !cfg_.spinTiers.empty()) {
        int64_t total = 0;
        for (const auto& [m, w] : cfg_.spinTiers) total += std::max<int64_t>(0, w);
        // Weighted draw: with tiers (2, 70) and (5, 30) and a pick of 75, the first tier fails and
        // leaves 5, which is below 30, so the multiple is 5. If all weights are 0 no tier matches
        // and the pool is 0.
        int64_t pick = total > 0 ? static_cast<int64_t>(rng.below(static_cast<uint64_t>(total))) : 0;
        for (const auto& [m, w] : cfg_.spinTiers) {
            if (pick < w) {
                multiple_ = m;
                break;
            }
            pick -= std::max<int64_t>(0, w);
        }
    }
    pool_ = cfg_.spin ? cfg_.buyIn * multiple_ : 0;
}

bool Tournament::mayRebuy(int64_t player) const {
    return started_ && !finished_ && rebuysOf(player) < cfg_.rebuy.times &&
           std::find(entrants_.begin(), entrants_.end(), player) != entrants_.end() &&
           std::find(out_.begin(), out_.end(), player) == out_.end();
}

// Only counts the rebuy; the caller has to put the chips on the table. Once bust() has listed a
// player, no rebuy is possible.
void Tournament::rebuy(int64_t player) {
    if (mayRebuy(player)) ++rebuys_[player];
}

int Tournament::rebuysOf(int64_t player) const {
    auto it = rebuys_.find(player);
    return it == rebuys_.end() ? 0 : it->second;
}

int64_t Tournament::chipsInPlay() const {
    int64_t n = cfg_.startChips * static_cast<int64_t>(entrants_.size());
    for (const auto& [player, times] : rebuys_) n += cfg_.rebuy.stack * times;
    return n;
}

// The second number of each pair is the stack held before the hand. Players already out and
// non-entrants are ignored, so no one takes two places.
void Tournament::bust(std::vector<std::pair<int64_t, int64_t>> players) {
    // The smaller stack goes out first, so finishes lower.
    std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [p, stack] : players)
        if (std::find(out_.begin(), out_.end(), p) == out_.end() &&
            std::find(entrants_.begin(), entrants_.end(), p) != entrants_.end())
            out_.push_back(p);
}

int64_t Tournament::lastStanding() const {
    if (playersLeft() != 1) return 0;
    for (int64_t p : entrants_)
        if (std::find(out_.begin(), out_.end(), p) == out_.end()) return p;
    return 0;
}

void Tournament::finish(int64_t winner) {
    if (finished_) return;
    winner_ = winner;
    finished_ = true;
}

// Last out ranks highest after the winner: out in the order 7, 4 with winner 9 gives 9, 4, 7.
std::vector<int64_t> Tournament::ranking() const {
    std::vector<int64_t> r;
    if (!finished_) return r;
    r.push_back(winner_);
    for (auto it = out_.rbegin(); it != out_.rend(); ++it)
        if (*it != winner_) r.push_back(*it);
    return r;
}

// Returns 0 for a player without a place, which prizeOf() turns into an empty prize.
int Tournament::placeOf(int64_t player) const {
    const auto r = ranking();
    auto it = std::find(r.begin(), r.end(), player);
    return it == r.end() ? 0 : static_cast<int>(it - r.begin()) + 1;
}

Prize Tournament::prizeOf(int place) const {
    // A spin pays the whole pool to the winner and ignores the prize list.
    if (cfg_.spin) return place == 1 ? Prize{pool_, 0} : Prize{};
    if (place < 1 || static_cast<size_t>(place) > cfg_.prizes.size()) return {};
    return cfg_.prizes[static_cast<size_t>(place - 1)];
}

Value Tournament::resultMessage() const {
    Value players = Value::array();
    for (int64_t p : ranking()) players.push_back(p);
    return Value{{"players", players}, {"rule_id", cfg_.ruleId}};
}

Value Tournament::selfRankMessage(int64_t player) const {
    const int place = placeOf(player);
    return Value{{"rank", place}, {"chips", prizeOf(place).chips}, {"rule_id", cfg_.ruleId}};
}

// Returns true only when one player is left within maxHands; a free seat or a failed hand ends it
// with false.
bool playRobotTournament(Dealer& table, Tournament& t, const std::vector<int64_t>& players, Rng& rng, int handsPerLevel,
                         int maxHands) {
    for (size_t i = 0; i < players.size() && static_cast<int>(i) < table.seatCount(); ++i)
        table.sit(static_cast<int>(i), players[i], t.config().startChips);
    if (table.freeSeat()) return false;
    t.start(table, rng);
    for (int hand = 0; hand < maxHands; ++hand) {
        // Hands stand in for the clock: at 5 hands per level and 60 seconds, hand 12 counts as 120
        // seconds, level 2.
        table.setBlindTimes(
            t.blindTimesAt(static_cast<double>(hand / std::max(1, handsPerLevel)) * t.config().levelSeconds));
        // Taken before the hand, because bust() orders players knocked out together by what they
        // held when it began.
        std::map<int64_t, int64_t> startStacks;
        for (int s = 0; s < table.seatCount(); ++s)
            if (table.seat(s).player != 0) startStacks[table.seat(s).player] = table.seat(s).stack;
        if (!playRobotHand(table, rng)) return false;
        std::vector<std::pair<int64_t, int64_t>> busted;
        for (const auto& [p, chips] : table.takeLeavers()) busted.emplace_back(p, startStacks[p]);
        t.bust(busted);
        if (t.playersLeft() == 1) {
            t.finish(t.lastStanding());
            return true;
        }
    }
    return false;
}

}  // namespace testserver
