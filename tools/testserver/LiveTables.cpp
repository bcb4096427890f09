#include "LiveTables.h"

#include <algorithm>

#include "NoviceScript.h"
#include "Robot.h"
#include "Tournaments.h"
#include "engine/base/Log.h"

namespace testserver {

using engine::Value;
namespace val = engine::val;

namespace {
constexpr size_t kDefaultMaxTables = 16;
constexpr size_t kMaxTablesCap = 64;
constexpr size_t kMaxPlayers = 64;
constexpr int kTimeOutsToSitOut = 2;
// What each robot may buy in with over a session; a robot that has spent it sits no more.
constexpr int64_t kRobotBank = 5000000;
constexpr int64_t kRobotIdBase = 900000;
// Tournament messages: the final ranking, a player's own place, the Spin&Go draw.
constexpr uint16_t kSitngoResult = 0x0207, kSelfRank = 0xfe06, kSpinBonus = 0xfe14;
// The offer to buy in again after busting, and its acceptance.
constexpr uint16_t kCanBuyInAgain = 0x011f, kBuyInAgain = 0x0120;
const char* const kRobotNames[] = {"Andi", "Dewi", "Rina", "Joko", "Agus", "Lina", "Tono", "Maya", "Eko", "Putri"};

LiveTables::Clock::duration seconds(double s) {
    return std::chrono::duration_cast<LiveTables::Clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

template <typename... A>
void llog(const A&... parts) {
    engine::log("[testserver live] ", parts...);
}
}  // namespace

struct LiveTables::Person {
    int64_t id = 0;
    std::string token;
    std::string name;
    int64_t chips = 0;
    bool robot = false;
    int64_t room = 0;  // the live room he is in or entering
    int conn = 0;
    int timeOuts = 0;
};

struct LiveTables::Table {
    enum class Stage { Idle, Playing, Settled, Waited };
    Table(TableConfig c, uint64_t seed) : dealer(c, seed) {}
    Dealer dealer;
    std::string name;
    int robots = 0;
    int64_t listType = -1;
    // A scripted table: robots buy in with these stacks in turn and go all in.
    std::vector<int64_t> robotBuyins;
    size_t nextBuyin = 0;
    bool robotsAllIn = false;
    std::vector<Outgoing> out;
    Stage stage = Stage::Idle;
    bool novice = false;  // the novice room's script (NoviceScript.h)
    int noviceHands = 0;
    Clock::time_point due{};  // of the stage change
    uint64_t turn = 0;        // the dealer's turn serial last seen
    Clock::time_point turnStart{}, turnDue{};
    // Scripted tables (see LiveTables.h): where robots sit, what they buy in
    // with and how they play, whether a hand waits for a person, the decks.
    std::vector<int> robotSeats;
    int64_t robotBuyIn = 0;
    bool robotsCall = false;
    bool holdForPerson = false;
    std::vector<std::vector<int>> decks;
    size_t nextDeck = 0;
    // A Sit&Go or Spin&Go room: its rules, the one being played, its clock
    // and the stacks at the start of the hand (to place those out together).
    std::optional<TournamentConfig> tourRules;
    std::unique_ptr<Tournament> tour;
    Clock::time_point tourStart{};
    std::map<int64_t, int64_t> handStacks;
    // A person who busted while re-buys are allowed: the table waits for his answer.
    struct RebuyOffer {
        int64_t player = 0;
        Clock::time_point deadline{};
    };
    std::optional<RebuyOffer> rebuyOffer;
    // When the tournament starts, once its entrants are there.
    std::optional<Clock::time_point> startAt;
    // "silent_play": "allin": a person whose turn runs out goes all in (a
    // scripted tournament whose places the decks decide).
    bool silentAllIn = false;
};

LiveTables::LiveTables(const Value& section) : rng_(static_cast<uint64_t>(val::intOr(section, "seed", 1))) {
    const int turnSeconds = static_cast<int>(std::clamp<int64_t>(val::intOr(section, "turn_seconds", 15), 1, 600));
    if (const Value* d = val::field(section, "robot_delay"); d && d->is_array() && d->size() == 2) {
        robotMin_ = std::clamp(val::num((*d)[0]).value_or(1), 0.0, 60.0);
        robotMax_ = std::clamp(val::num((*d)[1]).value_or(2), robotMin_, 60.0);
    }
    settleSeconds_ = std::clamp(val::numOr(section, "settle_seconds", 3), 0.0, 60.0);
    waitSeconds_ = std::clamp(val::numOr(section, "wait_seconds", 2), 0.0, 60.0);
    const size_t maxTables = static_cast<size_t>(
        std::clamp<int64_t>(val::intOr(section, "max_tables", kDefaultMaxTables), 0, kMaxTablesCap));

    if (const Value* ps = val::field(section, "players"); ps && ps->is_array()) {
        for (const Value& p : *ps) {
            if (people_.size() >= kMaxPlayers) break;
            auto id = val::integer(p, "player_id");
            auto token = val::text(p, "token");
            if (!id || *id <= 0 || !token || token->empty()) {
                llog("a player needs player_id and token");
                continue;
            }
            auto person = std::make_unique<Person>();
            person->id = *id;
            person->token = *token;
            person->name = val::textOr(p, "player_name", "Pemain");
            person->chips = std::max<int64_t>(0, val::intOr(p, "chips", 0));
            people_.push_back(std::move(person));
        }
    }
    // "rooms" is one list; "more_rooms" an object of named rooms, so that
    // scenario parts merged over each other add rooms without replacing the list.
    std::vector<const Value*> rooms;
    if (const Value* list = val::field(section, "rooms"); list && list->is_array())
        for (const Value& r : *list) rooms.push_back(&r);
    if (const Value* more = val::field(section, "more_rooms"); more && more->is_object())
        for (const auto& [name, r] : more->items()) rooms.push_back(&r);
    const uint64_t seed = static_cast<uint64_t>(val::intOr(section, "seed", 1));
    for (const Value* room : rooms) {
        const Value& r = *room;
        if (tables_.size() >= maxTables) {
            llog("more rooms than max_tables; the rest stay closed");
            break;
        }
        TableConfig c;
        c.roomId = val::intOr(r, "room_id", 0);
        c.ruleId = val::intOr(r, "rule_id", 0);
        const int64_t seats = val::intOr(r, "seats", 9);
        if (c.roomId <= 0 || isLiveRoom(c.roomId) || (seats != 3 && seats != 5 && seats != 6 && seats != 9)) {
            llog("a room needs a new room_id and 3, 5, 6 or 9 seats");
            continue;
        }
        c.seats = static_cast<int>(seats);
        c.smallBlind = std::max<int64_t>(1, val::intOr(r, "small_blind", 50));
        c.minBuyIn = std::max<int64_t>(0, val::intOr(r, "min_buyin", 0));
        c.maxBuyIn = std::max<int64_t>(0, val::intOr(r, "max_buyin", 0));
        c.turnSeconds = turnSeconds;
        std::optional<TournamentConfig> tourRules;
        if (const Value* tv = val::field(r, "tournament"); tv && tv->is_object()) {
            tourRules = tournamentConfig(*tv, c.ruleId);
            // The levels are multiples of the first one, which is the room's small blind.
            c.smallBlind = tourRules->firstSmallBlind;
        }
        auto t = std::make_unique<Table>(c, seed * 1000003u + static_cast<uint64_t>(c.roomId));
        t->name = val::textOr(r, "room_name", "Meja " + std::to_string(c.roomId));
        t->robots = static_cast<int>(std::clamp<int64_t>(val::intOr(r, "robots", 0), 0, c.seats - 1));
        t->listType = val::intOr(r, "list_type", -1);
        scriptTable(*t, r);
        if (tourRules) {
            t->tourRules = tourRules;
            t->tour = std::make_unique<Tournament>(*t->tourRules);
        }
        if (const Value* b = val::field(r, "robot_buyins"); b && b->is_array())
            for (const Value& v : *b)
                if (auto n = val::integer(v); n && *n > 0) t->robotBuyins.push_back(*n);
        t->robotsAllIn = val::textOr(r, "robot_play", "") == "allin";
        t->silentAllIn = val::textOr(r, "silent_play", "") == "allin";
        t->novice = val::truthy(r, "novice");
        t->dealer.setOutbox(&t->out);
        // Called with the lock held, from inside the table's own moves.
        t->dealer.setRebuy([this](int64_t player, int64_t amount) -> int64_t {
            Person* p = personById(player);
            if (!p || p->chips < amount) return 0;
            p->chips -= amount;
            return amount;
        });
        const size_t index = tables_.size();
        for (int k = 0; k < t->robots; ++k) {
            auto robot = std::make_unique<Person>();
            robot->id = kRobotIdBase + static_cast<int64_t>(index) * 10 + k;
            robot->name = kRobotNames[(index * 3 + static_cast<size_t>(k)) % std::size(kRobotNames)];
            robot->chips = robotBank(r, kRobotBank);
            robot->robot = true;
            robot->room = c.roomId;
            people_.push_back(std::move(robot));
        }
        tables_.push_back(std::move(t));
    }
}

LiveTables::~LiveTables() = default;

bool LiveTables::isLiveRoom(int64_t roomId) const { return tableOf(roomId) != nullptr; }

size_t LiveTables::tableCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return tables_.size();
}

LiveTables::Person* LiveTables::personByToken(const std::string& token) {
    for (auto& p : people_)
        if (!p->robot && p->token == token) return p.get();
    return nullptr;
}

LiveTables::Person* LiveTables::personById(int64_t id) {
    for (auto& p : people_)
        if (p->id == id) return p.get();
    return nullptr;
}

const LiveTables::Person* LiveTables::personById(int64_t id) const {
    for (const auto& p : people_)
        if (p->id == id) return p.get();
    return nullptr;
}

LiveTables::Table* LiveTables::tableOf(int64_t roomId) {
    for (auto& t : tables_)
        if (t->dealer.config().roomId == roomId) return t.get();
    return nullptr;
}

const LiveTables::Table* LiveTables::tableOf(int64_t roomId) const {
    for (const auto& t : tables_)
        if (t->dealer.config().roomId == roomId) return t.get();
    return nullptr;
}

const Dealer* LiveTables::table(int64_t roomId) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Table* t = tableOf(roomId);
    return t ? &t->dealer : nullptr;
}

int64_t LiveTables::chipsOf(int64_t player) const {
    std::lock_guard<std::mutex> lock(mu_);
    const Person* p = personById(player);
    return p ? p->chips : 0;
}

int64_t LiveTables::totalChips() const {
    std::lock_guard<std::mutex> lock(mu_);
    int64_t n = 0;
    for (const auto& p : people_) n += p->chips;
    for (const auto& t : tables_) n += t->dealer.chipsOnTable();
    return n;
}

void LiveTables::route(Table& t, std::vector<Outgoing>& out) {
    const int64_t room = t.dealer.config().roomId;
    for (auto& o : out) {
        for (const auto& p : people_) {
            if (p->robot || p->conn == 0 || p->room != room) continue;
            if (o.to == 0 || o.to == p->id) queue_.push_back(Send{p->conn, o.id, o.body});
        }
    }
    out.clear();
}

Value LiveTables::playerRow(const Person& p, int64_t roomId) const {
    return Value{{"player_id", p.id},
                 {"uid", "u" + std::to_string(p.id)},
                 {"player_name", p.name},
                 {"profile_link", ""},
                 {"pic", ""},
                 {"chips", p.chips},
                 {"gold", 0},
                 {"win_times", 0},
                 {"play_times", 0},
                 {"lev", 1},
                 {"room_id", roomId}};
}

// Chips back from a table: the player's balance is pushed, as a real server
// does, so the lobby shows what he holds (a table push, handled on either socket).
void LiveTables::pushBalance(const Person& p) {
    if (p.conn != 0 && !p.robot) queue_.push_back(Send{p.conn, wire::RECEIVE_MONEY_BALANCE, Value{{"chips", p.chips}}});
}

void LiveTables::standUp(Table& t, Person& p) {
    const bool playing = t.tour && t.tour->started() && t.dealer.seatOf(p.id) >= 0;
    auto took = t.dealer.stand(p.id);
    route(t, t.out);
    // Leaving a running tournament forfeits its chips: the player is out.
    if (playing) {
        goOut(t, {{p.id, 0}});
        return;
    }
    if (took) {
        p.chips += *took;
        pushBalance(p);
    }
}

void LiveTables::leaveRoom(Person& p) {
    Table* t = tableOf(p.room);
    if (!t) return;
    // Leaving with a re-buy offer open declines it.
    if (t->rebuyOffer && t->rebuyOffer->player == p.id) {
        t->rebuyOffer.reset();
        goOut(*t, {{p.id, 0}});
    }
    standUp(*t, p);
    if (p.conn != 0) queue_.push_back(Send{p.conn, wire::SELF_EXITED_ROOM, Value::object()});
    p.room = 0;
}

void LiveTables::fillRobots(Table& t) {
    if (t.dealer.phase() != Dealer::Phase::Waiting) return;
    // Nobody comes in once a tournament runs.
    if (t.tour && t.tour->started()) return;
    const int64_t room = t.dealer.config().roomId;
    int seated = 0;
    for (const auto& p : people_)
        if (p->robot && p->room == room && t.dealer.seatOf(p->id) >= 0) ++seated;
    for (auto& p : people_) {
        if (seated >= t.robots) break;
        if (!p->robot || p->room != room || t.dealer.seatOf(p->id) >= 0) continue;
        // Any free seat but keep one for a person, unless the scenario names the robots' seats.
        std::vector<int> free;
        for (int i = 0; i < t.dealer.seatCount(); ++i)
            if (t.dealer.seat(i).player == 0) free.push_back(i);
        if (free.size() <= 1 && t.robotSeats.empty()) break;  // scripted robots keep to their own seats
        int seat = t.novice ? novice::robotSeat(t.dealer) : free[rng_.below(free.size())];
        if (!t.robotSeats.empty()) seat = scriptedRobotSeat(t);
        if (seat < 0) break;
        const int64_t lo = t.dealer.minBuyIn(), hi = std::max(lo, t.dealer.maxBuyIn() / 2);
        int64_t buy = lo + static_cast<int64_t>(rng_.below(static_cast<uint64_t>(hi - lo + 1)));
        if (!t.robotBuyins.empty())
            buy =
                std::clamp(t.robotBuyins[t.nextBuyin++ % t.robotBuyins.size()], lo, std::max(lo, t.dealer.maxBuyIn()));
        else if (t.robotBuyIn > 0) buy = t.robotBuyIn;
        if (buy > p->chips) continue;
        if (t.dealer.sit(seat, p->id, buy) == Dealer::SitResult::Ok) {
            p->chips -= buy;
            ++seated;
        }
    }
    route(t, t.out);
}

void LiveTables::afterChange(Table& t, Clock::time_point now) {
    route(t, t.out);
    settleLeavers(t, now);
    runTable(t, now);
}

void LiveTables::runTable(Table& t, Clock::time_point now) {
    Dealer& d = t.dealer;
    // Each pass moves the table on by one step; a few passes cover a turn
    // that ended a hand at once.
    for (int pass = 0; pass < 64; ++pass) {
        if (d.phase() == Dealer::Phase::Betting) {
            t.stage = Table::Stage::Playing;
            if (d.turnSerial() != t.turn) {
                t.turn = d.turnSerial();
                t.turnStart = now;
                const Person* p = personById(d.toActPlayer());
                const bool robot = p && p->robot;
                t.turnDue =
                    now + seconds(robot ? robotMin_ + (robotMax_ - robotMin_) * rng_.unit() : d.config().turnSeconds);
            }
            if (now < t.turnDue) return;
            Person* p = personById(d.toActPlayer());
            if (p && p->robot) {
                const RobotMove m = t.novice        ? novice::robotMove(d)
                                    : t.robotsAllIn ? robotAllIn(d)
                                    : t.robotsCall  ? callingRobot(d)
                                                    : robotDecide(d, rng_);
                if (!d.act(p->id, m.move, m.raiseTo)) d.timeOut();
            } else if (t.silentAllIn && p) {
                const RobotMove m = robotAllIn(d);
                if (!d.act(p->id, m.move, m.raiseTo)) d.timeOut();
            } else {
                d.timeOut();
                // At a tournament a silent player is blinded out rather than stood up.
                if (p && !t.tour && ++p->timeOuts >= kTimeOutsToSitOut) {
                    p->timeOuts = 0;
                    llog("player ", p->id, " let his turn run out twice: his seat is given up");
                    standUp(t, *p);
                }
            }
            route(t, t.out);
            settleLeavers(t, now);
            continue;
        }
        switch (t.stage) {
            case Table::Stage::Playing:
                t.stage = Table::Stage::Settled;
                t.due = now + seconds(settleSeconds_);
                continue;
            case Table::Stage::Settled:
                if (now < t.due) return;
                t.out.push_back(Outgoing{wire::GAME_WAIT, 0, Value{{"room_id", d.config().roomId}}});
                route(t, t.out);
                t.stage = Table::Stage::Waited;
                t.due = now + seconds(waitSeconds_);
                continue;
            case Table::Stage::Waited:
            case Table::Stage::Idle:
                if (now < t.due) return;
                // The table waits for the answer to a re-buy offer, up to its deadline.
                if (t.rebuyOffer) {
                    if (now < t.rebuyOffer->deadline) {
                        t.stage = Table::Stage::Idle;
                        t.due = std::min(t.rebuyOffer->deadline, now + std::chrono::milliseconds(500));
                        return;
                    }
                    const int64_t player = t.rebuyOffer->player;
                    t.rebuyOffer.reset();
                    llog("player ", player, " let the re-buy offer lapse");
                    goOut(t, {{player, 0}});
                    if (!t.tour->started()) continue;
                }
                fillRobots(t);
                // A tournament starts with every seat taken, or with its number of entrants.
                const int entrants = t.tour ? t.tour->config().players : 0;
                bool tourReady =
                    !t.tour || t.tour->started() || (entrants > 0 ? d.seatedCount() >= entrants : !d.freeSeat());
                if (t.tour && !t.tour->started()) {
                    if (!tourReady) t.startAt.reset();
                    else if (!t.startAt) t.startAt = now + seconds(t.tour->config().startSeconds);
                    tourReady = tourReady && now >= *t.startAt;
                }
                if (d.canStart() && tourReady &&
                    (!t.holdForPerson || personSeated(t) || (t.tour && t.tour->started())) &&
                    (!t.novice || novice::mayStart(d))) {
                    if (t.tour) beforeTournamentHand(t, now);
                    if (t.novice) d.startHand(novice::deck(d, ++t.noviceHands));
                    else startScriptedHand(t);
                    route(t, t.out);
                    // A hand of players all in from the blinds is over at once.
                    settleLeavers(t, now);
                    continue;
                }
                t.stage = Table::Stage::Idle;
                t.due = now + std::chrono::milliseconds(500);
                return;
        }
    }
}

void LiveTables::rename(const std::string& token, const std::string& name) {
    std::lock_guard<std::mutex> lock(mu_);
    if (Person* p = personByToken(token)) p->name = name;
}

std::optional<Value> LiveTables::reply(const std::string& route, const Value& form, int tablePort) {
    std::lock_guard<std::mutex> lock(mu_);
    Person* p = personByToken(val::textOr(form, "token"));
    // A Spin&Go or weekend join is an entry into the live table of that kind.
    const bool spinJoin = route == "match/spinandgo/join";
    const bool muJoin = route == "match/mu/join";
    if (route == "match/mu/rank") return muRank(p, val::intOr(form, "mu_id", 0));
    if (route == "room/enter" || spinJoin || muJoin) {
        if (!p) return std::nullopt;
        int64_t roomId = val::intOr(form, "room_id", 0);
        int64_t muId = 0;
        if (spinJoin) {
            roomId = -1;
            for (const auto& t : tables_)
                if (t->dealer.config().ruleId == val::intOr(form, "rule_id", 0) && t->dealer.freeSeat())
                    roomId = t->dealer.config().roomId;
        }
        if (muJoin) {
            // The event's table while it has room, else the scenario's answer (finished).
            roomId = -1;
            muId = val::intOr(form, "mu_id", 0);
            for (const auto& t : tables_)
                if (t->tourRules && muId > 0 && t->tourRules->muId == muId &&
                    (t->dealer.seatOf(p->id) >= 0 || (t->dealer.freeSeat() && !t->tour->started())))
                    roomId = t->dealer.config().roomId;
            if (roomId < 0) return std::nullopt;
        }
        if (roomId == 0 && val::intOr(form, "type", 0) == 3)  // entry type 3: the novice room
            for (const auto& t : tables_) roomId = t->novice && roomId == 0 ? t->dealer.config().roomId : roomId;
        if (roomId == 0) {
            // Quick start: the busiest live table with a free seat whose
            // buy-in he can afford, the lower stakes on a tie.
            const Table* best = nullptr;
            for (const auto& t : tables_) {
                const Dealer& d = t->dealer;
                // Tournament tables are entered by their sign-up or join only.
                if (t->novice || t->tour || !d.freeSeat() || d.minBuyIn() > p->chips) continue;
                if (!best || d.seatedCount() > best->dealer.seatedCount() ||
                    (d.seatedCount() == best->dealer.seatedCount() &&
                     d.config().smallBlind < best->dealer.config().smallBlind))
                    best = t.get();
            }
            if (best) roomId = best->dealer.config().roomId;
        }
        Table* t = tableOf(roomId);
        if (p->room != 0 && p->room != roomId) leaveRoom(*p);
        if (!t) return std::nullopt;
        p->room = roomId;
        return Value{{"room_id", roomId}, {"ip", "127.0.0.1"},
                     {"port", tablePort}, {"rule_id", t->dealer.config().ruleId},
                     {"mu_id", muId},     {"room_name", t->name}};
    }
    if (route == "room") {
        const int64_t roomId = val::intOr(form, "room_id", 0);
        if (!tableOf(roomId)) return std::nullopt;
        Value rows = Value::array();
        const Table* t = tableOf(roomId);
        for (const auto& q : people_)
            if (q->room == roomId && (!q->robot || t->dealer.seatOf(q->id) >= 0)) rows.push_back(playerRow(*q, roomId));
        return Value{{"room_id", roomId}, {"players", rows}};
    }
    if (route == "otherplayer") {
        const Person* q = personById(val::intOr(form, "player_id", 0));
        if (!q) return std::nullopt;
        Value row = playerRow(*q, q->room);
        row["rule_id"] = tableOf(q->room) ? tableOf(q->room)->dealer.config().ruleId : 0;
        row["best_hand"] = Value::array();
        row["vip_lev"] = 0;
        row["vip"] = 0;
        row["exp"] = 0;
        row["device"] = 0;
        return row;
    }
    if (route == "room/exit") {
        if (!p || !tableOf(p->room)) return std::nullopt;
        leaveRoom(*p);
        return Value::object();
    }
    return std::nullopt;
}

void LiveTables::amend(const std::string& route, const Value& form, Value& reply) const {
    std::lock_guard<std::mutex> lock(mu_);
    if (route == "rooms" && reply.is_object()) {
        const int64_t type = val::intOr(form, "type", -1);
        Value list = Value::array();
        if (const Value* old = val::field(reply, "list"); old && old->is_array())
            for (const auto& row : *old)
                if (!tableOf(val::intOr(row, "room_id", 0))) list.push_back(row);
        for (const auto& t : tables_) {
            // Tournament lists hold only the rooms marked for them.
            const bool tournamentList = type == 6 || type == 9;
            if (t->listType >= 0 ? t->listType != type : tournamentList) continue;
            list.push_back({{"rule_id", t->dealer.config().ruleId},
                            {"room_id", t->dealer.config().roomId},
                            {"on_seat", t->dealer.seatedCount()},
                            {"is_playing", t->dealer.phase() == Dealer::Phase::Betting ? 1 : 0}});
        }
        reply["list"] = list;
        return;
    }
    if (route == "room/search" && reply.is_object()) {
        amendSearch(form, reply);
        return;
    }
    if ((route == "player" || route == "player/create") && reply.is_object()) {
        const Person* p = nullptr;
        for (const auto& q : people_)
            if (!q->robot && q->token == val::textOr(form, "token")) p = q.get();
        if (!p) return;
        reply["chips"] = p->chips;
        // The room the player is in, seated or watching, as the lobby and the
        // table's room line read it.
        if (const Table* t = tableOf(p->room)) {
            reply["room_id"] = p->room;
            reply["rule_id"] = t->dealer.config().ruleId;
        }
    }
}

bool LiveTables::login(int conn, const std::string& token, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    Person* p = personByToken(token);
    if (!p) return false;
    Table* t = tableOf(p->room);
    if (!t) return false;
    // A reconnect replaces the old connection.
    if (p->conn != 0) connPlayer_.erase(p->conn);
    p->conn = conn;
    connPlayer_[conn] = p->id;
    const int64_t room = t->dealer.config().roomId;
    t->out.push_back(Outgoing{wire::ENTERED_ROOM, 0, Value{{"room_id", room}, {"player_id", p->id}}});
    // A Spin&Go or weekend join seats the player itself: the buy-in brings the starting stack.
    if (t->tour && (t->tour->config().spin || t->tour->config().muId > 0) && !t->tour->started() &&
        t->dealer.seatOf(p->id) < 0) {
        const auto& rules = t->tour->config();
        // A free seat the robots do not keep for themselves.
        std::optional<int> seat;
        for (int s = 0; s < t->dealer.seatCount() && !seat; ++s)
            if (t->dealer.seat(s).player == 0 &&
                std::find(t->robotSeats.begin(), t->robotSeats.end(), s) == t->robotSeats.end())
                seat = s;
        if (!seat) seat = t->dealer.freeSeat();
        if (seat && p->chips >= rules.buyIn + rules.fee &&
            t->dealer.sit(*seat, p->id, rules.startChips) == Dealer::SitResult::Ok)
            p->chips -= rules.buyIn + rules.fee;
    }
    route(*t, t->out);
    queue_.push_back(Send{conn, wire::TABLE_INFO, snapshot(*t, *p, now)});
    runTable(*t, now);
    return true;
}

Value LiveTables::snapshot(const Table& t, const Person& p, Clock::time_point now) const {
    const int64_t room = t.dealer.config().roomId;
    std::vector<int64_t> spectators;
    for (const auto& q : people_)
        if (!q->robot && q->room == room && t.dealer.seatOf(q->id) < 0) spectators.push_back(q->id);
    int countDown = 0;
    if (t.dealer.phase() == Dealer::Phase::Betting && t.turn == t.dealer.turnSerial()) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            t.turnStart + seconds(t.dealer.config().turnSeconds) - now);
        countDown = static_cast<int>(std::clamp<int64_t>(left.count(), 0, t.dealer.config().turnSeconds));
    }
    return t.dealer.tableInfo(p.id, countDown, spectators);
}

void LiveTables::message(int conn, uint16_t id, const Value& body, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = connPlayer_.find(conn);
    if (it == connPlayer_.end()) return;
    Person* p = personById(it->second);
    Table* t = p ? tableOf(p->room) : nullptr;
    if (!t) return;
    Dealer& d = t->dealer;
    bool ok = true;
    switch (id) {
        case wire::SIT_DOWN: {
            const int64_t seat = val::intOr(body, "seat", -1);
            const int64_t chips = val::intOr(body, "chips", 0);
            if (chips <= 0 || chips > p->chips) {
                ok = false;
                break;
            }
            if (t->tour) {
                // The entry price buys the starting stack; no seat once it runs.
                const auto& rules = t->tour->config();
                const int64_t price = rules.buyIn + rules.fee;
                ok = !t->tour->started() && price <= p->chips &&
                     d.sit(static_cast<int>(std::clamp<int64_t>(seat, -1, 99)), p->id, rules.startChips) ==
                         Dealer::SitResult::Ok;
                if (ok) p->chips -= price;
                break;
            }
            const int64_t autoBuyIn =
                val::truthy(body, "is_auto_buyin") ? val::intOr(body, "auto_buyin_amount", chips) : 0;
            ok = d.sit(static_cast<int>(std::clamp<int64_t>(seat, -1, 99)), p->id, chips, autoBuyIn) ==
                 Dealer::SitResult::Ok;
            if (ok) {
                p->chips -= chips;
                p->timeOuts = 0;
            }
            break;
        }
        case wire::STAND_UP:
            ok = d.seatOf(p->id) >= 0;
            if (ok) standUp(*t, *p);
            break;
        case wire::FOLD: ok = d.act(p->id, Move::Fold); break;
        case wire::CHECK: ok = d.act(p->id, Move::Check); break;
        case wire::CALL: ok = d.act(p->id, Move::Call); break;
        case wire::RAISE: ok = d.act(p->id, Move::Raise, val::intOr(body, "chips", 0)); break;
        case 278:  // SEND_ROOM_MSG: echoed to the room as RECEIVE_ROOM_MSG
            t->out.push_back(Outgoing{279, 0,
                                      Value{{"room_id", d.config().roomId},
                                            {"player_id", p->id},
                                            {"message", val::textOr(body, "message").substr(0, 512)}}});
            break;
        case kBuyInAgain: ok = buyInAgain(*t, *p); break;
        default:
            ok = false;  // nothing a live table does (tips)
            break;
    }
    if (!ok) {
        // The table as it stands answers a refused move, so the client shows
        // the truth again and its reply watchdog is satisfied.
        llog("player ", p->id, ": message ", id, " refused (not his turn, not legal, or not enough chips)");
        queue_.push_back(Send{conn, wire::RECEIVE_ERROR,
                              Value{{"room_id", d.config().roomId}, {"code", id}, {"msg", "illegal action"}}});
        queue_.push_back(Send{conn, wire::TABLE_INFO, snapshot(*t, *p, now)});
    } else if (id >= wire::FOLD && id <= wire::RAISE) {
        p->timeOuts = 0;
    }
    afterChange(*t, now);
}

void LiveTables::closed(int conn) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = connPlayer_.find(conn);
    if (it == connPlayer_.end()) return;
    if (Person* p = personById(it->second); p && p->conn == conn) p->conn = 0;
    connPlayer_.erase(it);
}

void LiveTables::tick(Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& t : tables_) runTable(*t, now);
}

LiveTables::Clock::time_point LiveTables::nextDue() const {
    std::lock_guard<std::mutex> lock(mu_);
    auto due = Clock::time_point::max();
    for (const auto& t : tables_) {
        if (t->dealer.phase() == Dealer::Phase::Betting) due = std::min(due, t->turnDue);
        else due = std::min(due, t->due);
    }
    return due;
}

std::vector<LiveTables::Send> LiveTables::drain() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<Send> out;
    out.swap(queue_);
    return out;
}

// The ranking of a weekend event played at a live table, as the person there
// sees it: the players still in by their stacks, then those out, last out
// first; `all` counts those still in. Not his event: the scenario answers.
std::optional<Value> LiveTables::muRank(const Person* p, int64_t muId) const {
    const Table* t = p ? tableOf(p->room) : nullptr;
    if (!t || !t->tourRules || muId <= 0 || t->tourRules->muId != muId) return std::nullopt;
    std::vector<std::pair<int64_t, int64_t>> in;  // {stack, player}
    for (int s = 0; s < t->dealer.seatCount(); ++s)
        if (const auto& seat = t->dealer.seat(s); seat.player != 0) in.emplace_back(seat.stack, seat.player);
    std::stable_sort(in.begin(), in.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int64_t> order;
    for (const auto& [stack, player] : in) order.push_back(player);
    if (t->rebuyOffer) order.push_back(t->rebuyOffer->player);
    const auto out = t->tour ? t->tour->outPlayers() : std::vector<int64_t>{};
    for (auto it = out.rbegin(); it != out.rend(); ++it) order.push_back(*it);
    Value rows = Value::array();
    int self = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const Person* q = personById(order[i]);
        if (order[i] == p->id) self = static_cast<int>(i) + 1;
        const int seat = t->dealer.seatOf(order[i]);
        rows.push_back({{"player_name", q ? q->name : "ID " + std::to_string(order[i])},
                        {"chips", seat >= 0 ? t->dealer.seat(seat).stack : 0},
                        {"uid", "u" + std::to_string(order[i])},
                        {"pic", ""}});
    }
    return Value{{"mu_id", muId},
                 {"self_rank", self},
                 {"all", static_cast<int64_t>(in.size()) + (t->rebuyOffer ? 1 : 0)},
                 {"rank_list", rows}};
}

// --- Scripted tables: the same hand every run, for the screen scripts

void LiveTables::scriptTable(Table& t, const Value& r) {
    if (const Value* seats = val::field(r, "robot_seats"); seats && seats->is_array())
        for (const auto& v : *seats)
            if (auto s = val::integer(v); s && *s >= 0 && *s < t.dealer.seatCount())
                t.robotSeats.push_back(static_cast<int>(*s));
    t.robotBuyIn = std::max<int64_t>(0, val::intOr(r, "robot_buyin", 0));
    t.robotsCall = val::textOr(r, "robot_play") == "call";
    t.holdForPerson = val::truthy(r, "hold_for_person");
    if (const Value* decks = val::field(r, "decks"); decks && decks->is_array()) {
        for (const auto& deck : *decks) {
            if (!deck.is_array()) continue;
            std::vector<int> cards;
            for (const auto& c : deck)
                if (auto v = val::integer(c); v && *v >= 0 && *v <= 51) cards.push_back(static_cast<int>(*v));
            t.decks.push_back(std::move(cards));
        }
    }
}

int LiveTables::scriptedRobotSeat(const Table& t) const {
    for (int s : t.robotSeats)
        if (t.dealer.seat(s).player == 0) return s;
    return -1;
}

bool LiveTables::personSeated(const Table& t) const {
    for (const auto& p : people_)
        if (!p->robot && p->room == t.dealer.config().roomId && t.dealer.seatOf(p->id) >= 0) return true;
    return false;
}

// The scenario's decks in turn, then shuffled hands.
void LiveTables::startScriptedHand(Table& t) {
    if (t.nextDeck < t.decks.size()) {
        const auto& deck = t.decks[t.nextDeck++];
        t.dealer.startHand(std::span<const int>(deck.data(), deck.size()));
    } else {
        t.dealer.startHand();
    }
}

// Checks when it may, else calls: a hand with such robots runs to the river.
RobotMove LiveTables::callingRobot(const Dealer& d) { return {d.legal().canCheck ? Move::Check : Move::Call, 0}; }

// A search for a live room's number finds it, in whichever list it is.
void LiveTables::amendSearch(const Value& form, Value& reply) const {
    const std::string text = val::textOr(form, "str");
    for (const auto& t : tables_) {
        if (std::to_string(t->dealer.config().roomId) != text) continue;
        reply["list"] = Value::array({{{"rule_id", t->dealer.config().ruleId},
                                       {"room_id", t->dealer.config().roomId},
                                       {"on_seat", t->dealer.seatedCount()},
                                       {"is_playing", t->dealer.phase() == Dealer::Phase::Betting ? 1 : 0}}});
    }
}

// What each robot of the room may buy in with over a session: the room's
// "robot_bank", for stacks beyond the default bank.
int64_t LiveTables::robotBank(const Value& room, int64_t fallback) {
    const int64_t bank = val::intOr(room, "robot_bank", 0);
    return bank > 0 ? bank : fallback;
}

void LiveTables::settleLeavers(Table& t, Clock::time_point now) {
    auto leavers = t.dealer.takeLeavers();
    if (!t.tour || !t.tour->started()) {
        for (auto& [player, chips] : leavers)
            if (Person* p = personById(player)) {
                p->chips += chips;
                pushBalance(*p);
            }
        return;
    }
    std::vector<std::pair<int64_t, int64_t>> out;
    for (auto& [player, chips] : leavers) {
        // A person at the table who may buy in again is offered it; he is not out yet.
        const Person* p = personById(player);
        const auto& rules = t.tour->config().rebuy;
        if (p && !p->robot && p->conn != 0 && p->room == t.dealer.config().roomId && !t.rebuyOffer &&
            t.tour->mayRebuy(player)) {
            t.rebuyOffer = Table::RebuyOffer{player, now + seconds(rules.waitSeconds)};
            t.out.push_back(
                Outgoing{kCanBuyInAgain, player, Value{{"room_id", t.dealer.config().roomId}, {"chips", rules.price}}});
            continue;
        }
        out.emplace_back(player, t.handStacks[player]);
    }
    route(t, t.out);
    goOut(t, std::move(out));
}

// MU_BUYIN_AGAIN: the player takes the offer; his chips pay for a new stack
// at a free seat. Without an offer, or without the chips, it is refused and
// an offer he could not pay ends (he is out).
bool LiveTables::buyInAgain(Table& t, Person& p) {
    if (!t.tour || !t.rebuyOffer || t.rebuyOffer->player != p.id) return false;
    t.rebuyOffer.reset();
    const auto& rules = t.tour->config().rebuy;
    const auto seat = t.dealer.freeSeat();
    if (p.chips < rules.price || !seat || !t.tour->mayRebuy(p.id) ||
        t.dealer.sit(*seat, p.id, rules.stack) != Dealer::SitResult::Ok) {
        goOut(t, {{p.id, 0}});
        return false;
    }
    p.chips -= rules.price;
    t.tour->rebuy(p.id);
    pushBalance(p);
    route(t, t.out);
    return true;
}

void LiveTables::goOut(Table& t, std::vector<std::pair<int64_t, int64_t>> out) {
    if (out.empty()) return;
    Tournament& tour = *t.tour;
    const int64_t room = t.dealer.config().roomId;
    const int before = tour.playersLeft();
    tour.bust(out);
    if (tour.playersLeft() == 1) tour.finish(tour.lastStanding());
    // Each person out hears his place (the smaller stack of a hand goes out
    // lower); at the end everyone hears the ranking.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    int place = before;
    for (const auto& [player, stack] : out) {
        const int his = place--;
        Person* p = personById(player);
        if (!p || p->robot || tour.finished()) continue;
        const Prize prize = tour.prizeOf(his);
        p->chips += prize.chips;
        pushBalance(*p);
        t.out.push_back(Outgoing{kSelfRank, player,
                                 Value{{"rank", his}, {"chips", prize.chips}, {"rule_id", tour.config().ruleId}}});
    }
    if (tour.finished()) {
        // A Sit&Go's and Spin&Go's final ranking; a weekend event tells each his own place only.
        if (tour.config().muId == 0) {
            Value result = tour.resultMessage();
            result["room_id"] = room;
            t.out.push_back(Outgoing{kSitngoResult, 0, result});
        }
        // Those out in earlier hands were paid and told then.
        for (int64_t player : tour.ranking()) {
            Person* p = personById(player);
            if (!p || p->robot || tour.placeOf(player) > before) continue;
            p->chips += tour.prizeOf(tour.placeOf(player)).chips;
            pushBalance(*p);
            t.out.push_back(Outgoing{kSelfRank, player, tour.selfRankMessage(player)});
        }
        // The winner's stack is tournament chips: the table is emptied for the next one.
        for (int s = 0; s < t.dealer.seatCount(); ++s)
            if (const int64_t player = t.dealer.seat(s).player) t.dealer.stand(player);
        t.dealer.takeLeavers();
        t.dealer.setBlindTimes(1);
        t.dealer.setTournamentOngoing(false);
        t.startAt.reset();
        t.tour = std::make_unique<Tournament>(*t.tourRules);
    }
    route(t, t.out);
}

void LiveTables::beforeTournamentHand(Table& t, Clock::time_point now) {
    Tournament& tour = *t.tour;
    if (!tour.started()) {
        tour.start(t.dealer, rng_);
        t.tourStart = now;
        if (tour.config().spin)
            t.out.push_back(Outgoing{kSpinBonus, 0,
                                     Value{{"room_id", t.dealer.config().roomId}, {"reward_chips", tour.prizePool()}}});
    }
    const double elapsed = std::chrono::duration<double>(now - t.tourStart).count();
    t.dealer.setBlindTimes(tour.blindTimesAt(elapsed));
    t.dealer.setTournamentOngoing(true);
    t.handStacks.clear();
    for (int s = 0; s < t.dealer.seatCount(); ++s)
        if (const int64_t player = t.dealer.seat(s).player) t.handStacks[player] = t.dealer.seat(s).stack;
}

}  // namespace testserver
