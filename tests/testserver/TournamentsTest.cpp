// Tournaments on the test server's dealer: a whole Sit&Go and a Spin&Go of
// robots played to the end, the chips kept and the prizes of the points
// table, the blind levels, and the places of players out in the same hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <numeric>
#include <set>
#include <string>

#include "Dealer.h"
#include "LiveTables.h"
#include "TestServer.h"
#include "Tournaments.h"

using testserver::Dealer;
using testserver::Prize;
using testserver::Rng;
using testserver::TableConfig;
using testserver::Tournament;
using testserver::TournamentConfig;
using engine::Value;

namespace {

std::string pointsFile() { return std::string(CLIENT_SOURCE_DIR) + "/res/sourcetable/id_ID/points_UTF8.txt"; }

TableConfig table(int seats) {
    TableConfig c;
    c.roomId = 6201;
    c.ruleId = 601;
    c.seats = seats;
    c.smallBlind = 10;
    c.minBuyIn = 1;
    c.maxBuyIn = 1000000;
    return c;
}

TEST(Tournaments, PointsTableGivesThePrizesOfTheRule) {
    const auto sng = testserver::loadPointsTable(pointsFile(), 601);
    ASSERT_EQ(sng.size(), 3u);
    EXPECT_EQ(sng[0].chips, 5000);
    EXPECT_EQ(sng[0].points, 30);
    EXPECT_EQ(sng[2].chips, 1000);
    // A rule with two prize places, and one with none.
    EXPECT_EQ(testserver::loadPointsTable(pointsFile(), 603).size(), 2u);
    EXPECT_TRUE(testserver::loadPointsTable(pointsFile(), 9999).empty());
    EXPECT_TRUE(testserver::loadPointsTable("/no/such/file", 601).empty());
}

TEST(Tournaments, BlindsDoubleAtEachLevel) {
    TournamentConfig c;
    c.firstSmallBlind = 10;
    c.levelSeconds = 60;
    c.startChips = 1500;
    Tournament t(c);
    struct Case {
        double elapsed;
        int level;
        int64_t sb;
    };
    const Case cases[] = {{0, 0, 10}, {59.9, 0, 10}, {60, 1, 20}, {150, 2, 40}, {600, 10, 640}, {6000, 100, 640}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.elapsed);
        EXPECT_EQ(t.level(k.elapsed), k.level);
        // Never past a quarter of the chips in play (two players without entrants).
        EXPECT_EQ(t.smallBlindAt(k.elapsed), k.sb);
    }
}

TEST(Tournaments, PlayersOutInOneHandRankByTheirStacks) {
    TournamentConfig c;
    c.prizes = {{500, 3}, {300, 2}, {100, 1}};
    Tournament t(c);
    Dealer d(table(5), 1);
    for (int s = 0; s < 5; ++s) d.sit(s, 100 + s, 1500);
    Rng rng(1);
    t.start(d, rng);
    t.bust({{104, 300}});
    t.bust({{101, 900}, {103, 200}});  // 103 had less: out first, finishes lower
    EXPECT_EQ(t.playersLeft(), 2);
    t.bust({{102, 1000}});
    t.finish(100);
    EXPECT_EQ(t.ranking(), (std::vector<int64_t>{100, 102, 101, 103, 104}));
    EXPECT_EQ(t.placeOf(103), 4);
    EXPECT_EQ(t.prizeOf(3).chips, 100);
    EXPECT_EQ(t.prizeOf(4).chips, 0);  // out of the prizes
    EXPECT_EQ(t.selfRankMessage(101)["rank"], 3);
    EXPECT_EQ(t.selfRankMessage(101)["chips"], 100);
    EXPECT_EQ(t.resultMessage()["players"].size(), 5u);
}

TEST(Tournaments, AWholeSitAndGoOfRobotsKeepsTheChipsAndPaysThePointsTable) {
    for (uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        TournamentConfig c;
        c.ruleId = 601;
        c.startChips = 1500;
        c.prizes = testserver::loadPointsTable(pointsFile(), 601);
        Tournament t(c);
        Dealer d(table(5), seed);
        Rng rng(seed);
        const std::vector<int64_t> robots{11, 12, 13, 14, 15};
        ASSERT_TRUE(testserver::playRobotTournament(d, t, robots, rng));
        ASSERT_TRUE(t.finished());
        const auto r = t.ranking();
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(std::set<int64_t>(r.begin(), r.end()).size(), 5u);
        // The winner holds every chip of the tournament.
        EXPECT_EQ(d.seat(d.seatOf(r[0])).stack, 5 * 1500);
        EXPECT_EQ(d.chipsOnTable(), 5 * 1500);
        int64_t paid = 0;
        for (int place = 1; place <= 5; ++place) paid += t.prizeOf(place).chips;
        EXPECT_EQ(paid, 5000 + 3000 + 1000);
        EXPECT_EQ(t.selfRankMessage(r[0])["chips"], 5000);
        EXPECT_EQ(t.selfRankMessage(r[4])["chips"], 0);
    }
}

TEST(Tournaments, ASpinAndGoDrawsItsPoolAndPaysTheWinnerOnly) {
    TournamentConfig c;
    c.ruleId = 9001;
    c.spin = true;
    c.buyIn = 1000;
    c.startChips = 500;
    c.spinTiers = {{1000, 1}, {2, 4000}};
    Tournament t(c);
    TableConfig tc = table(3);
    tc.ruleId = 9001;
    Dealer d(tc, 3);
    Rng rng(3);
    ASSERT_TRUE(testserver::playRobotTournament(d, t, {21, 22, 23}, rng));
    EXPECT_TRUE(t.multiple() == 2 || t.multiple() == 1000);
    EXPECT_EQ(t.prizePool(), 1000 * t.multiple());
    EXPECT_EQ(t.prizeOf(1).chips, t.prizePool());
    EXPECT_EQ(t.prizeOf(2).chips, 0);
    EXPECT_EQ(d.chipsOnTable(), 3 * 500);
}

}  // namespace

namespace {

using testserver::LiveTables;

// A five-seat Sit&Go at the live tables: four robots that go all in, and the
// person, whose turns run out; played to the end on the test's clock.
TEST(LiveTournaments, ASitAndGoPlaysToTheEndAndPaysThePerson) {
    const Value prizes = Value::array({Value::array({5000, 30}), Value::array({3000, 20}), Value::array({1000, 10})});
    LiveTables live{Value{{"seed", 5},
                          {"turn_seconds", 1},
                          {"robot_delay", Value::array({0.1, 0.2})},
                          {"settle_seconds", 0.2},
                          {"wait_seconds", 0.2},
                          {"players", Value::array({{{"token", "tk"}, {"player_id", 1}, {"chips", 100000}}})},
                          {"rooms", Value::array({{{"room_id", 6201},
                                                   {"rule_id", 601},
                                                   {"seats", 5},
                                                   {"small_blind", 10},
                                                   {"min_buyin", 1500},
                                                   {"max_buyin", 1500},
                                                   {"robots", 4},
                                                   {"robot_buyin", 1500},
                                                   {"robot_play", "allin"},
                                                   {"hold_for_person", true},
                                                   {"tournament",
                                                    {{"kind", "sitngo"},
                                                     {"buy_in", 1000},
                                                     {"start_chips", 1500},
                                                     {"level_seconds", 30},
                                                     {"prizes", prizes}}}}})}}};
    auto now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    std::vector<LiveTables::Send> sent;
    auto advance = [&](double s) {
        const auto end =
            now + std::chrono::duration_cast<LiveTables::Clock::duration>(std::chrono::duration<double>(s));
        while (now < end) {
            now += std::chrono::milliseconds(100);
            live.tick(now);
            for (auto& m : live.drain()) sent.push_back(std::move(m));
        }
    };
    ASSERT_TRUE(live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "6201"}}, 4000));
    ASSERT_TRUE(live.login(7, "tk", now));
    advance(1);
    const Dealer* d = live.table(6201);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->seatedCount(), 4);  // the robots wait for the fifth
    ASSERT_TRUE(d->freeSeat());
    live.message(7, testserver::wire::SIT_DOWN, Value{{"seat", *d->freeSeat()}, {"chips", 1000}}, now);
    EXPECT_EQ(live.chipsOf(1), 100000 - 1000);
    auto find = [&](uint16_t id) -> const LiveTables::Send* {
        for (const auto& m : sent)
            if (m.id == id && m.conn == 7) return &m;
        return nullptr;
    };
    for (int i = 0; i < 600 && !find(0x0207); ++i) advance(1);
    const auto* result = find(0x0207);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->body["players"].size(), 5u);
    const auto* self = find(0xfe06);
    ASSERT_NE(self, nullptr);
    const int64_t rank = self->body["rank"].get<int64_t>();
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 5);
    EXPECT_EQ(result->body["players"][static_cast<size_t>(rank - 1)], 1);
    const int64_t prize = rank <= 3 ? prizes[static_cast<size_t>(rank - 1)][0].get<int64_t>() : 0;
    EXPECT_EQ(self->body["chips"], prize);
    EXPECT_EQ(live.chipsOf(1), 100000 - 1000 + prize);
}

}  // namespace

namespace {

// The desktop scenario's Sit&Go pays what the client's points table shows.
TEST(LiveTournaments, TheDesktopSitAndGoPaysThePointsTable) {
    std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/desktop/tournaments.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const Value scenario = Value::parse(ss.str());
    const Value& room = scenario["live"]["more_rooms"]["sitngo-5"];
    const auto rules = testserver::tournamentConfig(room["tournament"], room["rule_id"].get<int64_t>());
    const auto table = testserver::loadPointsTable(pointsFile(), rules.ruleId);
    ASSERT_EQ(rules.prizes.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(rules.prizes[i].chips, table[i].chips);
        EXPECT_EQ(rules.prizes[i].points, table[i].points);
    }
}

}  // namespace

namespace {

using testserver::LiveTables;

constexpr uint16_t kSitngoResult = 0x0207, kSelfRank = 0xfe06, kCanBuyInAgain = 0x011f, kBuyInAgain = 0x0120;
constexpr int kConn = 7;
constexpr int64_t kPerson = 10001;
const char* const kToken = "tk-desktop-10001";

// The live tables of a scenario file for its one person, on the test's clock.
class LiveRun {
public:
    explicit LiveRun(const std::string& scenario, const std::function<void(Value&)>& change = {}) {
        std::string error;
        auto v = testserver::TestServer::loadScenario(std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/" + scenario,
                                                      &error);
        EXPECT_TRUE(v) << error;
        Value live = v ? (*v)["live"] : Value::object();
        if (change) change(live);
        tables = std::make_unique<LiveTables>(live);
    }
    void advance(double s) {
        const auto end =
            now + std::chrono::duration_cast<LiveTables::Clock::duration>(std::chrono::duration<double>(s));
        while (now < end) {
            now += std::chrono::milliseconds(100);
            tables->tick(now);
            drain();
        }
    }
    void drain() {
        for (auto& m : tables->drain())
            if (m.conn == kConn) sent.push_back(std::move(m));
    }
    void send(uint16_t id, const Value& body = Value::object()) {
        tables->message(kConn, id, body, now);
        drain();
    }
    size_t count(uint16_t id) const {
        return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& m) { return m.id == id; }));
    }
    const LiveTables::Send* last(uint16_t id) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    // Advances until `id` has come `n` times; false after `seconds`.
    bool waitFor(uint16_t id, size_t n = 1, double seconds = 300) {
        for (double t = 0; t < seconds && count(id) < n; t += 0.1) advance(0.1);
        return count(id) >= n;
    }
    std::unique_ptr<LiveTables> tables;
    LiveTables::Clock::time_point now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    std::vector<LiveTables::Send> sent;
};

// Each podium scenario's decks put the person in his place: he signs up at
// the free seat, lets every turn run out (and so goes all in), and hears his
// place and prize; every player hears the final ranking.
TEST(LiveTournaments, ThePodiumScenariosPutThePersonInHisPlace) {
    struct Case {
        const char* scenario;
        int place;
        int64_t prize;
    };
    const Case cases[] = {{"tourney-place/first.json", 1, 5000},
                          {"tourney-place/second.json", 2, 3000},
                          {"tourney-place/third.json", 3, 1000},
                          {"tourney-place/out.json", 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        LiveRun run(c.scenario);
        ASSERT_TRUE(run.tables->reply("room/enter", Value{{"token", kToken}, {"room_id", "6201"}}, 4000));
        ASSERT_TRUE(run.tables->login(kConn, kToken, run.now));
        run.advance(1);
        const Dealer* d = run.tables->table(6201);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->freeSeat(), std::optional<int>(4));
        run.send(testserver::wire::SIT_DOWN, Value{{"seat", 4}, {"chips", 1000}});
        ASSERT_TRUE(run.waitFor(kSitngoResult));
        ASSERT_EQ(run.count(kSelfRank), 1u);
        EXPECT_EQ(run.last(kSelfRank)->body["rank"], c.place);
        EXPECT_EQ(run.last(kSelfRank)->body["chips"], c.prize);
        const Value& ranking = run.last(kSitngoResult)->body["players"];
        ASSERT_EQ(ranking.size(), 5u);
        EXPECT_EQ(ranking[static_cast<size_t>(c.place - 1)], kPerson);
        EXPECT_EQ(run.tables->chipsOf(kPerson), 100000 - 1100 + c.prize);
    }
}

// The blinds rise with the tournament's clock: the room's small blind stays
// what the table started with and `blind_times` carries the level, so the
// client's blinds follow; the messages say the tournament is under way.
TEST(LiveTournaments, BlindLevelsReachTheClientAsMultiplesOfTheRoomsBlind) {
    LiveRun run("tourney-play.json");
    ASSERT_TRUE(run.tables->reply("room/enter", Value{{"token", kToken}, {"room_id", "6201"}}, 4000));
    ASSERT_TRUE(run.tables->login(kConn, kToken, run.now));
    run.advance(1);
    EXPECT_EQ(run.last(testserver::wire::TABLE_INFO)->body["is_tournament_ongoing"], false);
    run.send(testserver::wire::SIT_DOWN, Value{{"seat", 4}, {"chips", 1000}});
    ASSERT_TRUE(run.waitFor(kSelfRank));
    std::set<int64_t> levels;
    int64_t lastTimes = 0;
    bool rising = true;
    for (const auto& m : run.sent) {
        if (m.id != testserver::wire::GAME_NEXT_BET_ROUND && m.id != testserver::wire::GAME_NEXT_TURN) continue;
        const int64_t times = m.body["blind_times"].get<int64_t>();
        levels.insert(times);
        rising = rising && times >= lastTimes;
        lastTimes = times;
        if (m.id == testserver::wire::GAME_NEXT_TURN) {
            EXPECT_EQ(m.body["is_tournament_ongoing"], true);
        }
    }
    EXPECT_TRUE(rising);
    EXPECT_GE(levels.size(), 2u);
    EXPECT_TRUE(levels.count(1) && levels.count(2));
    // A snapshot while it runs: the room's blind and the level.
    run.tables->login(kConn, kToken, run.now);
    run.drain();
    const Value& info = run.last(testserver::wire::TABLE_INFO)->body;
    EXPECT_EQ(info["small_blind"], 10);
}

// Busting at a weekend table that allows re-buys: the offer, and what each
// answer does. Accepted, his chips pay for a new stack at the table; with too
// few chips the answer is refused and he is out; unanswered, the table waits
// for the offer to lapse and then he is out. Chips are never made or lost.
TEST(LiveTournaments, ReBuyOffersAreTakenRefusedOrLapse) {
    enum class Answer { Accept, None };
    struct Case {
        const char* name;
        int64_t price;
        Answer answer;
        bool rebought;
    };
    const Case cases[] = {{"accepted", 5000, Answer::Accept, true},
                          {"too few chips", 200000, Answer::Accept, false},
                          {"lapsed", 5000, Answer::None, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRun run("tourney-weekend-play.json",
                    [&](Value& live) { live["more_rooms"]["weekend-60"]["tournament"]["rebuy"]["price"] = c.price; });
        // Only event 60 has a table; the join seats him there.
        EXPECT_FALSE(run.tables->reply("match/mu/join", Value{{"token", kToken}, {"mu_id", "61"}}, 4000));
        auto joined = run.tables->reply("match/mu/join", Value{{"token", kToken}, {"mu_id", "60"}}, 4000);
        ASSERT_TRUE(joined);
        EXPECT_EQ((*joined)["room_id"], 7060);
        EXPECT_EQ((*joined)["mu_id"], 60);
        ASSERT_TRUE(run.tables->login(kConn, kToken, run.now));
        const Dealer* d = run.tables->table(7060);
        ASSERT_NE(d, nullptr);
        EXPECT_GE(d->seatOf(kPerson), 0);
        ASSERT_TRUE(run.waitFor(kCanBuyInAgain));
        EXPECT_EQ(run.last(kCanBuyInAgain)->body["chips"], c.price);
        EXPECT_EQ(run.count(kSelfRank), 0u);
        // The live ranking counts him in while the offer stands.
        auto rank = run.tables->reply("match/mu/rank", Value{{"token", kToken}, {"mu_id", "60"}}, 4000);
        ASSERT_TRUE(rank);
        EXPECT_EQ((*rank)["all"], 4);
        EXPECT_EQ((*rank)["self_rank"], 4);
        EXPECT_EQ((*rank)["rank_list"].size(), 4u);
        const uint64_t handsBefore = d->handsPlayed();
        if (c.answer == Answer::Accept) run.send(kBuyInAgain);
        if (c.rebought) {
            EXPECT_EQ(run.tables->chipsOf(kPerson), 100000 - 5000);
            ASSERT_GE(d->seatOf(kPerson), 0);
            EXPECT_EQ(d->seat(d->seatOf(kPerson)).stack, 5000);
            EXPECT_EQ(d->chipsOnTable(), 4 * 5000 + 5000);
            // The second deck takes his new stack too: a second offer.
            ASSERT_TRUE(run.waitFor(kCanBuyInAgain, 2));
            EXPECT_EQ(run.count(kSelfRank), 0u);
            continue;
        }
        if (c.answer == Answer::None) {
            run.advance(11);
            EXPECT_EQ(run.count(kSelfRank), 0u);
            EXPECT_EQ(d->handsPlayed(), handsBefore);  // the table waits for his answer
        } else {
            EXPECT_EQ(run.count(testserver::wire::RECEIVE_ERROR), 1u);
        }
        ASSERT_TRUE(run.waitFor(kSelfRank, 1, 5));
        EXPECT_EQ(run.last(kSelfRank)->body["rank"], 4);
        EXPECT_EQ(run.last(kSelfRank)->body["chips"], 0);
        EXPECT_EQ(run.tables->chipsOf(kPerson), 100000);
        EXPECT_LT(d->seatOf(kPerson), 0);
        // A weekend event tells each his own place, without a Sit&Go ranking.
        run.advance(60);
        EXPECT_EQ(run.count(kSitngoResult), 0u);
        EXPECT_EQ(run.count(kCanBuyInAgain), 1u);
    }
}

}  // namespace

namespace {

// A weekend event waits its last seconds once its entrants are seated, then
// starts: the table's messages say it is under way from its first turn.
TEST(LiveTournaments, AWeekendEventStartsWhenItsWaitIsOver) {
    LiveRun run("tourney-weekend-open.json");
    ASSERT_TRUE(run.tables->reply("match/mu/join", Value{{"token", kToken}, {"mu_id", "60"}}, 4000));
    ASSERT_TRUE(run.tables->login(kConn, kToken, run.now));
    const Dealer* d = run.tables->table(7060);
    ASSERT_NE(d, nullptr);
    run.advance(9);
    EXPECT_EQ(d->seatedCount(), 4);
    EXPECT_EQ(d->handsPlayed(), 0u);
    EXPECT_EQ(run.count(testserver::wire::GAME_NEXT_TURN), 0u);
    run.advance(2);
    EXPECT_EQ(d->handsPlayed(), 1u);
    ASSERT_NE(run.last(testserver::wire::GAME_NEXT_TURN), nullptr);
    EXPECT_EQ(run.last(testserver::wire::GAME_NEXT_TURN)->body["is_tournament_ongoing"], true);
}

}  // namespace
