// Tournaments on the test server's dealer: a whole Sit&Go and a Spin&Go of
// robots played to the end, the chips kept and the prizes of the points
// table, the blind levels, and the places of players out in the same hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

#include "Dealer.h"
#include "Tournaments.h"

using testserver::Dealer;
using testserver::Prize;
using testserver::Rng;
using testserver::TableConfig;
using testserver::Tournament;
using testserver::TournamentConfig;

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
