// A scripted live table: robots with the stacks the scenario gives, going all in
// at every turn, so that each hand ends with side pots.
#include <gtest/gtest.h>

#include <algorithm>

#include "LiveTables.h"

using engine::Value;
using testserver::LiveTables;
namespace wire = testserver::wire;

TEST(LiveTablesScript, AllInRobotsOfUnequalStacksMakeSidePots) {
    LiveTables live{Value{{"seed", 5},
                          {"robot_delay", Value::array({0.2, 0.3})},
                          {"players", Value::array({{{"token", "tk"}, {"player_id", 1}, {"chips", 5000}}})},
                          {"rooms", Value::array({{{"room_id", 91},
                                                   {"rule_id", 101},
                                                   {"seats", 5},
                                                   {"small_blind", 10},
                                                   {"min_buyin", 400},
                                                   {"max_buyin", 2000},
                                                   {"robots", 4},
                                                   {"robot_buyins", Value::array({400, 900, 1400, 2000})},
                                                   {"robot_play", "allin"}}})}}};
    auto now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    auto step = [&] {
        now += std::chrono::milliseconds(100);
        live.tick(now);
    };
    step();
    const auto* t = live.table(91);
    ASSERT_TRUE(t);
    std::vector<int64_t> stacks;
    for (int i = 0; i < t->seatCount(); ++i)
        if (t->seat(i).player) stacks.push_back(t->seat(i).stack + t->seat(i).committed);
    std::sort(stacks.begin(), stacks.end());
    EXPECT_EQ(stacks, (std::vector<int64_t>{400, 900, 1400, 2000}));

    // A spectator sees the hand to its settle.
    ASSERT_TRUE(live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "91"}}, 9000));
    ASSERT_TRUE(live.login(5, "tk", now));
    Value lastPools;
    bool settled = false;
    for (int i = 0; i < 300 && !settled; ++i) {
        step();
        for (auto& m : live.drain()) {
            if (m.id == wire::BET_POOLS) lastPools = m.body["bet_pools"];
            if (m.id == wire::GAME_SETTLE) settled = true;
        }
    }
    ASSERT_TRUE(settled);
    // 400 x 4, 500 x 3, 500 x 2: the main pot and two side pots; the rest goes back.
    EXPECT_EQ(lastPools, Value::array({1600, 1500, 1000}));
}

// Robot stacks beyond the default bank sit only where the room gives its robots
// a bank big enough; the stacks then show every chip denomination up to 5 x 10^8.
TEST(LiveTablesScript, ARoomsRobotBankLetsItsRobotsBuyInBeyondTheDefault) {
    struct Case {
        int64_t bank;  // 0: the room names none
        std::vector<int64_t> seated;
    };
    for (const Case& c : {Case{0, {8, 3880, 1888888}}, Case{2000000000, {8, 3880, 1888888, 888888888}}}) {
        SCOPED_TRACE(c.bank);
        Value room{{"room_id", 95},        {"rule_id", 101},
                   {"seats", 5},           {"small_blind", 1},
                   {"min_buyin", 8},       {"max_buyin", 1000000000},
                   {"robots", 4},          {"robot_buyins", Value::array({888888888, 1888888, 3880, 8})},
                   {"robot_play", "allin"}};
        if (c.bank > 0) room["robot_bank"] = c.bank;
        LiveTables live{Value{{"rooms", Value::array({room})}}};
        live.tick(LiveTables::Clock::time_point() + std::chrono::hours(1));
        const auto* t = live.table(95);
        ASSERT_TRUE(t);
        std::vector<int64_t> stacks;
        for (int i = 0; i < t->seatCount(); ++i)
            if (t->seat(i).player) stacks.push_back(t->seat(i).stack + t->seat(i).committed);
        std::sort(stacks.begin(), stacks.end());
        EXPECT_EQ(stacks, c.seated);
    }
}

// Robots that bust at a table whose robot seats are named buy in again on those
// seats before the next hand, so a scripted deck meets the same full table every
// hand (the free seat kept for a person is not kept where he already sits).
TEST(LiveTablesScript, BustedRobotsRefillTheirNamedSeatsBesideASeatedPerson) {
    LiveTables live{Value{{"seed", 5},
                          {"robot_delay", Value::array({0.2, 0.2})},
                          {"wait_seconds", 0.5},
                          {"settle_seconds", 0.5},
                          {"players", Value::array({{{"token", "tk"}, {"player_id", 1}, {"chips", 100000}}})},
                          {"rooms", Value::array({{{"room_id", 96},
                                                   {"rule_id", 101},
                                                   {"seats", 5},
                                                   {"small_blind", 10},
                                                   {"min_buyin", 400},
                                                   {"max_buyin", 2000},
                                                   {"robots", 4},
                                                   {"robot_seats", Value::array({0, 1, 3, 4})},
                                                   {"robot_buyins", Value::array({400, 900, 1400, 2000})},
                                                   {"robot_play", "allin"},
                                                   {"hold_for_person", true}}})}}};
    auto now = LiveTables::Clock::time_point() + std::chrono::hours(1);
    const auto* t = live.table(96);
    ASSERT_TRUE(t);
    ASSERT_TRUE(live.reply("room/enter", Value{{"token", "tk"}, {"room_id", "96"}}, 9000));
    ASSERT_TRUE(live.login(5, "tk", now));
    // He buys in again himself when he busts, as the client's auto buy-in asks.
    live.message(5, testserver::wire::SIT_DOWN,
                 Value{{"seat", 2}, {"chips", 2000}, {"is_auto_buyin", 1}, {"auto_buyin_amount", 2000}}, now);
    uint64_t handsSeen = 0;
    for (int i = 0; i < 2000 && t->handsPlayed() < 4; ++i) {
        now += std::chrono::milliseconds(100);
        live.tick(now);
        live.drain();
        if (t->phase() == testserver::Dealer::Phase::Betting && t->toActPlayer() == 1)
            live.message(5, testserver::wire::CALL, Value::object(), now);
        if (t->phase() == testserver::Dealer::Phase::Betting && t->handsPlayed() != handsSeen) {
            handsSeen = t->handsPlayed();
            SCOPED_TRACE("hand " + std::to_string(handsSeen));
            int inHand = 0;
            for (int s = 0; s < t->seatCount(); ++s) inHand += t->seat(s).inHand ? 1 : 0;
            EXPECT_EQ(inHand, 5);
        }
    }
    EXPECT_GE(handsSeen, 3u);
}
