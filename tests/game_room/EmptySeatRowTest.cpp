// A snapshot row whose player id is 0 is an empty seat, not a player "0".
#include "RoomFixture.h"

using engine::Value;

namespace {
constexpr uint16_t TABLE_INFO = 512;
}

class EmptySeatRowTest : public RoomFixture {};

TEST_F(EmptySeatRowTest, PlayerIdZeroEntersNoPlayer) {
    openScene();
    for (const Value& zero : {Value(0), Value("0")}) {
        SCOPED_TRACE(zero.dump());
        Value body = snapshot();
        body["players"].push_back({{"seat", 4}, {"player_id", zero}, {"status", 0}, {"chips", 0}});
        body["tournament_players"] = Value::array({{{"player_id", zero}}});
        http_->clear();
        publish(TABLE_INFO, body);
        EXPECT_EQ(table().inGamePlayerDic.count("0"), 0u);
        EXPECT_EQ(room().playersDic.count("0"), 0u);
        EXPECT_EQ(table().inGamePlayerDic.size(), 2u);  // the own seat and player 7
        EXPECT_EQ(seat(5).playerId, 0);
        // Nobody's record is asked for.
        for (const auto& r : routes()) EXPECT_NE(r, "otherplayer");
    }
}
