// A scripted live table: robots with the stacks the scenario gives, going all in
// at every turn, so that each hand ends with side pots.
#include <gtest/gtest.h>

#include <algorithm>

#include "LiveTables.h"

using engine::Value;
using testserver::LiveTables;
namespace wire = testserver::wire;

TEST(LiveTablesScript, AllInRobotsOfUnequalStacksMakeSidePots) {
    LiveTables live{Value{
        {"seed", 5},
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
