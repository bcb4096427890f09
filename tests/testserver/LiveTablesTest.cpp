// The live tables of the test server on a made-up clock: room entry, the
// player records, robots, the turn clock and the room list.
#include <gtest/gtest.h>

#include "LiveTables.h"

using engine::Value;
using testserver::LiveTables;
namespace wire = testserver::wire;

namespace {

Value section(int robots) {
    return Value{{"seed", 3},
                 {"turn_seconds", 10},
                 {"robot_delay", Value::array({1, 2})},
                 {"players", Value::array({{{"token", "tk"}, {"player_id", 1}, {"chips", 5000}}})},
                 {"rooms", Value::array({{{"room_id", 77},
                                          {"rule_id", 101},
                                          {"seats", 3},
                                          {"small_blind", 10},
                                          {"min_buyin", 400},
                                          {"max_buyin", 2000},
                                          {"robots", robots}},
                                         {{"room_id", 78}, {"rule_id", 102}, {"seats", 4}}})}};
}

size_t count(const std::vector<LiveTables::Send>& sends, uint16_t id, int conn = 0) {
    size_t n = 0;
    for (const auto& s : sends) n += s.id == id && (conn == 0 || s.conn == conn);
    return n;
}

}  // namespace

class LiveTablesTest : public ::testing::Test {
protected:
    LiveTables live{section(2)};
    LiveTables::Clock::time_point now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    std::vector<LiveTables::Send> sent;

    void advance(double s) {
        const auto end =
            now + std::chrono::duration_cast<LiveTables::Clock::duration>(std::chrono::duration<double>(s));
        while (now < end) {
            now += std::chrono::milliseconds(100);
            live.tick(now);
            for (auto& m : live.drain()) sent.push_back(std::move(m));
        }
    }
    int onSeat() const {
        Value rooms{{"type", 1}, {"list", Value::array()}};
        live.amend("rooms", Value{{"type", "1"}}, rooms);
        for (const auto& r : rooms["list"])
            if (r["room_id"] == 77) return r["on_seat"].get<int>();
        return -1;
    }
};

TEST_F(LiveTablesTest, ScenarioRoomsOpenWithinTheirLimits) {
    // The 4-seat room is refused; the other opens.
    EXPECT_EQ(live.tableCount(), 1u);
    EXPECT_TRUE(live.isLiveRoom(77));
    EXPECT_FALSE(live.isLiveRoom(78));
    Value s = section(2);
    s["max_tables"] = 0;
    EXPECT_EQ(LiveTables(s).tableCount(), 0u);
}

TEST_F(LiveTablesTest, RobotsPlayAndThePlayerRecordFollowsTheTable) {
    const int64_t total = live.totalChips();
    advance(1);
    const auto* t = live.table(77);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->seatedCount(), 2);
    EXPECT_EQ(onSeat(), 2);

    // A token that is not a live player, or one who has not entered a live room, stays scripted.
    EXPECT_FALSE(live.login(4, "someone", now));
    EXPECT_FALSE(live.login(4, "tk", now));
    EXPECT_FALSE(live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "2001"}}, 9000).has_value());

    // Quick start picks the live room.
    auto enter = live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "0"}}, 9000);
    ASSERT_TRUE(enter);
    EXPECT_EQ((*enter)["room_id"], 77);
    EXPECT_EQ((*enter)["rule_id"], 101);
    EXPECT_EQ((*enter)["port"], 9000);
    ASSERT_TRUE(live.login(5, "tk", now));
    auto first = live.drain();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].id, wire::ENTERED_ROOM);
    EXPECT_EQ(first[1].id, wire::TABLE_INFO);
    EXPECT_EQ(first[1].body["rule_id"], 101);
    EXPECT_EQ(first[1].body["spectators"], Value::array({1}));

    // Robots' profiles come from the server.
    const int64_t robot = t->seat(0).player ? t->seat(0).player : t->seat(1).player;
    auto profile = live.reply("otherplayer", Value{{"token", "tk"}, {"player_id", std::to_string(robot)}}, 9000);
    ASSERT_TRUE(profile);
    EXPECT_FALSE((*profile)["player_name"].get<std::string>().empty());

    // Watching, he is in the room all the same: his record names it.
    Value watching{{"room_id", 0}};
    live.amend("player", Value{{"token", "tk"}}, watching);
    EXPECT_EQ(watching["room_id"], 77);

    // More than he has is refused; a buy-in moves chips from the record to the table.
    live.message(5, wire::SIT_DOWN, Value{{"seat", 2}, {"chips", 6000}}, now);
    EXPECT_EQ(live.chipsOf(1), 5000);
    advance(30);  // the robots' hand ends
    int free = -1;
    for (int i = 0; i < 3; ++i)
        if (t->seat(i).player == 0) free = i;
    ASSERT_GE(free, 0);
    live.message(5, wire::SIT_DOWN, Value{{"seat", free}, {"chips", 1000}}, now);
    EXPECT_EQ(live.chipsOf(1), 4000);
    EXPECT_EQ(t->seat(free).player, 1);
    EXPECT_EQ(onSeat(), 3);
    Value player{{"chips", 1}, {"room_id", 0}};
    live.amend("player", Value{{"token", "tk"}}, player);
    EXPECT_EQ(player["chips"], 4000);
    EXPECT_EQ(player["room_id"], 77);
    EXPECT_EQ(live.totalChips(), total);

    // He never acts: each turn runs out, and after two he loses his seat with his stack.
    sent.clear();
    for (int i = 0; i < 600 && t->seatOf(1) >= 0; ++i) advance(1);
    EXPECT_LT(t->seatOf(1), 0);
    EXPECT_GE(count(sent, wire::GAME_NEXT_TURN, 5), 2u);
    EXPECT_EQ(count(sent, wire::STANDED_UP, 5), 1u);
    EXPECT_EQ(live.totalChips(), total);
    // The chips back from the table come with his new balance, so the lobby shows them.
    bool pushed = false;
    for (const auto& m : sent)
        if (m.id == wire::RECEIVE_MONEY_BALANCE && m.conn == 5) {
            EXPECT_EQ(m.body["chips"], live.chipsOf(1));
            pushed = true;
        }
    EXPECT_TRUE(pushed);
    EXPECT_GT(live.chipsOf(1), 0);
    EXPECT_EQ(onSeat(), 2);

    // Leaving the room.
    auto exit = live.reply("room/exit", Value{{"token", "tk"}}, 9000);
    ASSERT_TRUE(exit);
    auto out = live.drain();
    EXPECT_EQ(count(out, wire::SELF_EXITED_ROOM, 5), 1u);
    EXPECT_FALSE(live.reply("room/exit", Value{{"token", "tk"}}, 9000).has_value()) << "no longer in a live room";
    // Nothing is sent to a connection after it closed; robots play on.
    live.closed(5);
    sent.clear();
    advance(60);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(live.totalChips(), total);
}

TEST(LiveTablesQuickStart, PicksTheBusiestTableThePlayerCanAfford) {
    Value s{{"players", Value::array({{{"token", "tk"}, {"player_id", 1}, {"chips", 5000}}})},
            {"rooms", Value::array({{{"room_id", 1},
                                     {"rule_id", 101},
                                     {"seats", 9},
                                     {"small_blind", 10},
                                     {"min_buyin", 400},
                                     {"max_buyin", 2000},
                                     {"robots", 1}},
                                    {{"room_id", 2},
                                     {"rule_id", 102},
                                     {"seats", 6},
                                     {"small_blind", 25},
                                     {"min_buyin", 10000},
                                     {"max_buyin", 50000},
                                     {"robots", 3}},
                                    {{"room_id", 3},
                                     {"rule_id", 201},
                                     {"seats", 9},
                                     {"small_blind", 50},
                                     {"min_buyin", 400},
                                     {"max_buyin", 2000},
                                     {"robots", 1}},
                                    {{"room_id", 4},
                                     {"rule_id", 601},
                                     {"seats", 5},
                                     {"small_blind", 10},
                                     {"min_buyin", 100},
                                     {"max_buyin", 1500},
                                     {"robots", 4},
                                     {"tournament", {{"kind", "sitngo"}, {"buy_in", 100}}}}})}};
    LiveTables live(s);
    live.tick(LiveTables::Clock::time_point() + std::chrono::hours(1));
    auto enter = live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "0"}}, 1);
    ASSERT_TRUE(enter);
    ASSERT_EQ(live.table(4)->seatedCount(), 4);
    // Room 4, the busiest, is a Sit&Go: a quick start never lands there.
    // Room 2 is busier but its buy-in is beyond him; 1 and 3 tie and 1 has the lower blinds.
    EXPECT_EQ((*enter)["room_id"], 1);
    // Entering another live room leaves the first.
    auto other = live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "3"}}, 1);
    ASSERT_TRUE(other);
    EXPECT_EQ((*other)["room_id"], 3);
    Value room = *live.reply("room", Value{{"token", "tk"}, {"room_id", "1"}}, 1);
    for (const auto& row : room["players"]) EXPECT_NE(row["player_id"], 1);
}

TEST_F(LiveTablesTest, ARefusedMoveIsAnsweredWithTheTable) {
    ASSERT_TRUE(live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "77"}}, 1));
    ASSERT_TRUE(live.login(5, "tk", now));
    live.drain();
    // Not seated: a fold, a stand-up and a tip change nothing and bring the snapshot.
    for (uint16_t id : {wire::FOLD, wire::STAND_UP, uint16_t{285}}) {
        live.message(5, id, Value(), now);
        auto out = live.drain();
        ASSERT_EQ(count(out, wire::TABLE_INFO, 5), 1u) << id;
        // The protocol's error says so first.
        ASSERT_EQ(count(out, wire::RECEIVE_ERROR, 5), 1u) << id;
        EXPECT_EQ(count(out, wire::FOLDED) + count(out, wire::STANDED_UP), 0u) << id;
    }
    EXPECT_EQ(live.chipsOf(1), 5000);
}

// A scripted room ("more_rooms", beside "rooms"): robots on their seats with
// their buy-in, no hand before the person sits, the given deck, robots that
// only check and call; a search by the room's number finds it though no list shows it.
TEST(LiveTablesScripted, TheSameHandEveryRun) {
    Value s{{"seed", 3},
            {"turn_seconds", 10},
            {"robot_delay", Value::array({1, 1})},
            {"players", Value::array({{{"token", "tk"}, {"player_id", 1}, {"chips", 5000}}})},
            {"rooms", Value::array()},
            {"more_rooms",
             {{"three",
               {{"room_id", 93},
                {"rule_id", 104},
                {"seats", 3},
                {"small_blind", 10},
                {"min_buyin", 400},
                {"max_buyin", 2000},
                {"robots", 2},
                {"list_type", 99},
                {"robot_seats", Value::array({0, 2})},
                {"robot_buyin", 1500},
                {"robot_play", "call"},
                {"hold_for_person", true},
                {"decks", Value::array({Value::array({12, 25, 0, 14, 28, 42, 38, 5, 20, 34, 48})})}}}}}};
    LiveTables live(s);
    ASSERT_TRUE(live.isLiveRoom(93));
    auto now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    std::vector<LiveTables::Send> sent;
    auto advance = [&](double secs) {
        for (int i = 0; i < static_cast<int>(secs * 10); ++i) {
            now += std::chrono::milliseconds(100);
            live.tick(now);
            for (auto& m : live.drain()) sent.push_back(std::move(m));
        }
    };
    advance(5);
    const auto* t = live.table(93);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->seat(0).stack, 1500);
    EXPECT_EQ(t->seat(2).stack, 1500);
    EXPECT_EQ(t->seat(1).player, 0);
    EXPECT_EQ(t->phase(), testserver::Dealer::Phase::Waiting) << "no hand before the person sits";

    Value rooms{{"type", 1}, {"list", Value::array()}};
    live.amend("rooms", Value{{"type", "1"}}, rooms);
    EXPECT_TRUE(rooms["list"].empty());
    Value found{{"list", Value::array()}};
    live.amend("room/search", Value{{"str", "93"}}, found);
    ASSERT_EQ(found["list"].size(), 1u);
    EXPECT_EQ(found["list"][0]["room_id"], 93);
    EXPECT_EQ(found["list"][0]["rule_id"], 104);
    EXPECT_EQ(found["list"][0]["on_seat"], 2);
    Value missed{{"list", Value::array()}};
    live.amend("room/search", Value{{"str", "94"}}, missed);
    EXPECT_TRUE(missed["list"].empty());

    ASSERT_TRUE(live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "93"}}, 9000));
    ASSERT_TRUE(live.login(5, "tk", now));
    live.message(5, wire::SIT_DOWN, Value{{"seat", 1}, {"chips", 2000}}, now);
    advance(0.6);
    ASSERT_EQ(t->phase(), testserver::Dealer::Phase::Betting);
    EXPECT_EQ(t->seat(1).cards, (std::array<int, 2>{12, 25}));
    // The robots check and call: the hand reaches the river with the player acting on every street.
    int ownTurns = 0;
    for (int i = 0; i < 200 && t->phase() == testserver::Dealer::Phase::Betting; ++i) {
        if (t->toActPlayer() == 1) {
            ++ownTurns;
            live.message(5, t->legal().canCheck ? wire::CHECK : wire::CALL, Value::object(), now);
        }
        advance(1.2);
    }
    EXPECT_EQ(ownTurns, 4);
    EXPECT_EQ(t->board(), (std::vector<int>{38, 5, 20, 34, 48}));
    EXPECT_EQ(count(sent, wire::FOLDED), 0u);
    EXPECT_EQ(count(sent, wire::RAISED), 0u);
    EXPECT_GT(t->seat(1).stack, 2000) << "the aces win";
}
