// Tournaments on the test server's dealer: a whole Sit&Go and a Spin&Go of
// robots played to the end, the chips kept and the prizes of the points
// table, the blind levels, and the places of players out in the same hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <numeric>
#include <set>
#include <string>

#include "Dealer.h"
#include "LiveTables.h"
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
    LiveTables live{Value{
        {"seed", 5},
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
                                 {"tournament", {{"kind", "sitngo"}, {"buy_in", 1000}, {"start_chips", 1500},
                                                 {"level_seconds", 30}, {"prizes", prizes}}}}})}}};
    auto now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    std::vector<LiveTables::Send> sent;
    auto advance = [&](double s) {
        const auto end = now + std::chrono::duration_cast<LiveTables::Clock::duration>(std::chrono::duration<double>(s));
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
