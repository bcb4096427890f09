#pragma once
// The test server's live tables: a dealer per room, robots that fill seats,
// the turn clock, and the server's own player records, so that the lobby, the
// player's balance and the room list agree with the tables. Thread-safe: the
// HTTP threads and the socket thread call in; the socket thread drains what is
// to be sent. Time is passed in, so tests can drive it.
//
// Scenario section "live" (all keys optional but "rooms"):
//   "seed":            deck and robot seed (default 1)
//   "max_tables":      rooms beyond this many are not opened (default 16)
//   "turn_seconds":    the turn clock (default 15)
//   "robot_delay":     [min, max] seconds a robot thinks (default [1, 2])
//   "settle_seconds":  from the settlement to GAME_WAIT (default 3)
//   "wait_seconds":    from GAME_WAIT to the next hand (default 2)
//   "players":         [ { "token", "player_id", "chips", "player_name" } ]
//                      the people who may play; their chips live here
//   "rooms":           [ { "room_id", "rule_id", "seats" (3/5/6/9),
//                      "small_blind", "min_buyin", "max_buyin", "robots",
//                      "room_name", "list_type" } ]
// A room's "list_type", when given, limits it to the room list of that type.
// "more_rooms": { name: room } adds rooms beside "rooms" (scenario parts merge
// objects, not lists). A search of the room list by a live room's number finds it.
// Scripted rooms, for screen scripts that need the same hand every run:
//   "robot_seats":     [wire seats] the robots sit there, in order
//   "robot_buyin":     chips every robot buys in with
//   "robot_play":      "call": robots check when they may, else call
//   "hold_for_person": true: no hand starts before a person has a seat
//   "decks":           [[cards in deal order]] the first hands' decks
//                      (Dealer::startHand), then shuffled ones
// A room's "robot_buyins" ([chips, ...]) are the stacks its robots buy in with,
// in turn, and "robot_play": "allin" makes them go all in at every turn: each
// hand of such a table ends in an all-in of unequal stacks, with side pots.
// A player sits out of a table (his seat is given up, his chips go back to
// his record) after two turns in a row that ran out.
// A room's "tournament" section (Tournaments.h) makes it a Sit&Go, Spin&Go
// or weekend event; "match/spinandgo/join" and "match/mu/join" {mu_id} enter
// the room of that kind and seat the person, and "match/mu/rank" answers the
// live ranking of the event he plays. "silent_play": "allin" makes a person's
// turn that runs out go all in (scripted tournaments whose decks decide the
// places). A person who busts while the event allows re-buys is offered one
// (MU_CAN_BUYIN_AGAIN); the table waits for his MU_BUYIN_AGAIN until the
// offer lapses.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Dealer.h"
#include "Robot.h"
#include "engine/base/Value.h"

namespace testserver {

class LiveTables {
public:
    using Clock = std::chrono::steady_clock;
    struct Send {
        int conn = 0;
        uint16_t id = 0;
        engine::Value body;
    };

    explicit LiveTables(const engine::Value& section);
    ~LiveTables();

    bool isLiveRoom(int64_t roomId) const;
    size_t tableCount() const;

    // HTTP: a whole reply for a route the live tables own (room entry into a
    // live room, its players, a robot's profile, leaving a live room), else
    // nullopt and the scenario answers.
    std::optional<engine::Value> reply(const std::string& route, const engine::Value& form, int tablePort);
    // HTTP: corrects a scenario reply by the live state (the room list's
    // occupancy, the player's chips).
    void amend(const std::string& route, const engine::Value& form, engine::Value& reply) const;
    // The player of `token` is called `name` from now on (the name of the login).
    void rename(const std::string& token, const std::string& name);

    // Table socket: LOGIN with a token whose player is entering a live room;
    // true when the connection now belongs to the live tables.
    bool login(int conn, const std::string& token, Clock::time_point now);
    void message(int conn, uint16_t id, const engine::Value& body, Clock::time_point now);
    void closed(int conn);

    // Runs what is due (robots, turn clocks, next hands).
    void tick(Clock::time_point now);
    // The next moment something is due (max() when nothing).
    Clock::time_point nextDue() const;
    std::vector<Send> drain();

    // For tests: the chips of a player record, and the whole of the chips
    // (records plus every table) that must never change.
    int64_t chipsOf(int64_t player) const;
    int64_t totalChips() const;
    const Dealer* table(int64_t roomId) const;

    struct Table;
    struct Person;

private:
    Person* personByToken(const std::string& token);
    Person* personById(int64_t id);
    const Person* personById(int64_t id) const;
    Table* tableOf(int64_t roomId);
    const Table* tableOf(int64_t roomId) const;
    void route(Table& t, std::vector<Outgoing>& out);
    void afterChange(Table& t, Clock::time_point now);
    void leaveRoom(Person& p);
    void standUp(Table& t, Person& p);
    void pushBalance(const Person& p);
    void fillRobots(Table& t);
    // Busted players leave with their stack, or, at a tournament, go out with a place.
    void settleLeavers(Table& t, Clock::time_point now);
    bool buyInAgain(Table& t, Person& p);
    std::optional<engine::Value> muRank(const Person* p, int64_t muId) const;
    void beforeTournamentHand(Table& t, Clock::time_point now);
    // Tournament players out: {player, stack at the hand's start}.
    void goOut(Table& t, std::vector<std::pair<int64_t, int64_t>> out);
    void runTable(Table& t, Clock::time_point now);
    engine::Value playerRow(const Person& p, int64_t roomId) const;
    engine::Value snapshot(const Table& t, const Person& p, Clock::time_point now) const;

    void scriptTable(Table& t, const engine::Value& room);
    int scriptedRobotSeat(const Table& t) const;
    bool personSeated(const Table& t) const;
    void startScriptedHand(Table& t);
    static RobotMove callingRobot(const Dealer& d);
    void amendSearch(const engine::Value& form, engine::Value& reply) const;
    // A room's "robot_bank": what each of its robots may buy in with over a
    // session (robot stacks of 10^8 and more need it); else `fallback`.
    static int64_t robotBank(const engine::Value& room, int64_t fallback);

    mutable std::mutex mu_;
    double robotMin_ = 1, robotMax_ = 2, settleSeconds_ = 3, waitSeconds_ = 2;
    Rng rng_;
    std::vector<std::unique_ptr<Table>> tables_;
    std::vector<std::unique_ptr<Person>> people_;  // humans first, then robots
    std::map<int, int64_t> connPlayer_;
    std::vector<Send> queue_;
};

}  // namespace testserver
