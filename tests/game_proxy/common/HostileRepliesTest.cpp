// Replies and pushes the client must refuse: a negative or unreachable balance
// never becomes the own chips or gold (and so never reads as a bust), a player
// id below 1 is no player, and JSON nested beyond the limit is no list.
#include <algorithm>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/MsgIDConst.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

class HostileRepliesTest : public ProxyFixture {};

TEST_F(HostileRepliesTest, NegativeOrUnreachableBalancesAreRefused) {
    self().money = 5000;
    self().yuanbao = 30;
    for (Value chips : {Value(-5), Value("-5"), Value(9e18), Value((int64_t(1) << 53) + 2), Value(12.5)}) {
        SCOPED_TRACE(chips.dump());
        engine::LogCapture logs;
        push(R::RECEIVE_MONEY_BALANCE, {{"chips", chips}});
        EXPECT_EQ(self().money, 5000);
        EXPECT_TRUE(logs.contains("dropped"));
    }
    for (Value gold : {Value(-1), Value(1e300)}) {
        SCOPED_TRACE(gold.dump());
        push(R::RECEIVE_YUANBAO_BALANCE, {{"gold", gold}});
        EXPECT_EQ(self().yuanbao, 30);
    }
    auto none = routes();
    EXPECT_EQ(std::count(none.begin(), none.end(), "activity/bust"), 0);
    // A balance of 0 is a real one, and below the bust line.
    push(R::RECEIVE_MONEY_BALANCE, {{"chips", 0}});
    EXPECT_EQ(self().money, 0);
    auto all = routes();
    EXPECT_EQ(std::count(all.begin(), all.end(), "activity/bust"), 1);
    push(R::RECEIVE_YUANBAO_BALANCE, {{"gold", 0}});
    EXPECT_EQ(self().yuanbao, 0);
}

TEST_F(HostileRepliesTest, PlayerRepliesWithoutAPositiveIdChangeNoRecord) {
    self().playerId = 0;
    reply("player", {{"player_id", -7}, {"chips", 100}, {"player_name", "Neg"}});
    EXPECT_EQ(self().playerId, 0);
    EXPECT_NE(self().playerName, "Neg");
    EXPECT_FALSE(GlobalVars::instance().otherPlayerInfo.count("-7"));
}

TEST_F(HostileRepliesTest, MailIdsNestedBeyondTheJsonLimitRemoveNothing) {
    // One mail in the box, so that a delete that took anything would show.
    reply("mail", Value::array({{{"mail_id", 1},
                                 {"table_id", 1001},
                                 {"status", 0},
                                 {"time", 100},
                                 {"from_player_id", 5},
                                 {"params", {"Bob", "5"}}}}));
    auto mails = [] {
        size_t n = 0;
        for (int t = 1; t <= 4; ++t) n += lobby()._msgList[t].size();
        return n;
    };
    ASSERT_EQ(mails(), 1u);
    engine::LogCapture logs;
    const int depth = 10000;
    reply("mail/del", std::string(depth, '[') + std::string(depth, ']'));
    EXPECT_TRUE(logs.contains("not a list of ids")) << "parsed without the depth limit";
    EXPECT_EQ(mails(), 1u);
}

}  // namespace
