// A table server that sends more than a table can hold, amounts no chip count
// can reach, or negative stacks: the client cuts or drops, and never asks for a
// player twice at a time.
#include <algorithm>

#include "RoomFixture.h"
#include "app/const/RoomConst.h"

using engine::Value;

namespace {

// The largest amount the table takes. Up to here a double holds every whole number exactly, so an
// amount that passed through a JSON number is still the one that was sent.
constexpr int64_t kTwo53 = int64_t(1) << 53;

class HostileTableTest : public RoomFixture {
protected:
    // Counts the requests made so far on one route, answered or not. The tests compare these
    // totals before and after a message.
    size_t posted(const std::string& route) const {
        auto all = routes();
        return size_t(std::count(all.begin(), all.end(), route));
    }
};

TEST_F(HostileTableTest, TenThousandTournamentPlayersAreCutToTheTableAndAskedForOnce) {
    Value many = Value::array();
    // All 10000 ids differ while the seats repeat from 0 to 8, so only a cut of the list, not the
    // merging of equal ids, can keep the requests down to nine.
    for (int i = 0; i < 10000; ++i) many.push_back({{"seat", i % 9}, {"player_id", 5000 + i}});
    engine::LogCapture logs;
    publish(512, snapshot({{"tournament_players", many}}));
    // The bounds are loose on purpose: at most one request for each chair, and at least one to
    // show that the list was cut and not dropped whole.
    EXPECT_LE(posted("otherplayer"), 9u);
    EXPECT_GE(posted("otherplayer"), 1u);
    EXPECT_TRUE(logs.contains("tournament_players has 10000 entries"));
    // The same snapshot again while those requests are in flight asks for nobody new.
    const size_t before = posted("otherplayer");
    // The total stays the same only if the client remembers which ids are still waiting for an
    // answer.
    publish(512, snapshot({{"tournament_players", many}}));
    EXPECT_EQ(posted("otherplayer"), before);
}

TEST_F(HostileTableTest, SeatRowsAndPotsBeyondTheTableAreCut) {
    Value rows = Value::array();
    // 500 different players compete for nine chairs, because i % 9 repeats the wire seats 0 to 8.
    for (int i = 0; i < 500; ++i) rows.push_back({{"seat", i % 9}, {"player_id", 100 + i}, {"chips", 10}});
    Value settle = Value::array();
    for (int i = 0; i < 500; ++i) settle.push_back(1);
    // The long list of shares goes to the first row, which is wire seat 0, and is therefore looked
    // up at seat 1 below.
    rows[0]["settle_chips"] = settle;
    Value pools = Value::array();
    for (int i = 0; i < 500; ++i) pools.push_back(5);
    publish(512, snapshot({{"players", rows}, {"bet_pools", pools}}));
    EXPECT_LE(table().seatsInfo.size(), 9u);
    EXPECT_LE(table().betPools.size(), 9u);
    EXPECT_LE(table().seatsInfo.at(1).chipsFromBetPools.size(), 9u);
}

TEST_F(HostileTableTest, APlayerAskedForIsAskedAgainOnlyOnceTheFirstRequestEnded) {
    // Fifty entries of the same player before any answer lead to a single request.
    for (int i = 0; i < 50; ++i) publish(261, inRoom({{"player_id", 7}}));
    ASSERT_EQ(posted("otherplayer"), 1u);
    // Answered: the next entry asks again.
    ASSERT_TRUE(http_->reply(http_->last()->id, R"({"player_id":7,"player_name":"Seven"})"));
    publish(261, inRoom({{"player_id", 7}}));
    EXPECT_EQ(posted("otherplayer"), 2u);
    // Failed: likewise.
    ASSERT_TRUE(http_->fail(http_->last()->id, 7));
    // A failure must free the player for a new request just as an answer does, or one lost reply
    // would leave the profile missing for good.
    publish(261, inRoom({{"player_id", 7}}));
    EXPECT_EQ(posted("otherplayer"), 3u);
    // Another player is asked for meanwhile.
    publish(261, inRoom({{"player_id", 8}}));
    // The third request for player 7 is still open here, so the block applies to one player and
    // not to the whole route.
    EXPECT_EQ(posted("otherplayer"), 4u);
}

// Each message carries one amount the client must not take; nothing changes.
struct BadAmount {
    const char* what;
    uint16_t id;
    Value body;  // the message for the room (for a snapshot: what it changes)
};

// Combines the fixture with a parameter, so each bad amount runs as a test of its own on a fresh
// table.
class BadAmountTest : public HostileTableTest, public ::testing::WithParamInterface<BadAmount> {};

TEST_P(BadAmountTest, MessageIsDroppedAndTheTableStays) {
    // Gives the table a pot of 300 and a small blind of 50, so there are known values that a
    // wrongly accepted message would overwrite.
    publish(512, snapshot({{"bet_pools", Value::array({300})}, {"small_blind", 50}}));
    // A copy, not a reference: it must keep the old state while the message is handled.
    const TableInfo before = table();
    const int64_t roomSmall = room().smallBlindBet;
    engine::LogCapture logs;
    // A snapshot's cases give what they change of the standard one.
    Value body = GetParam().id == 512 ? snapshot(GetParam().body) : inRoom(GetParam().body);
    publish(GetParam().id, body);
    EXPECT_EQ(room().smallBlindBet, roomSmall);
    EXPECT_EQ(table().smallBlindBet, before.smallBlindBet);
    EXPECT_EQ(table().bigBlindBet, before.bigBlindBet);
    // Compared before the loop, because at() only finds missing seats and would not notice one
    // that was added.
    ASSERT_EQ(table().seatsInfo.size(), before.seatsInfo.size());
    for (const auto& [n, rec] : before.seatsInfo) {
        EXPECT_EQ(table().seatsInfo.at(n).money, rec.money) << n;
        EXPECT_EQ(table().seatsInfo.at(n).bet, rec.bet) << n;
        EXPECT_EQ(table().seatsInfo.at(n).winAmount, rec.winAmount) << n;
        EXPECT_EQ(table().seatsInfo.at(n).playerId, rec.playerId) << n;
    }
    ASSERT_EQ(table().betPools.size(), before.betPools.size());
    EXPECT_EQ(table().betPools[0].amount, before.betPools[0].amount);
    EXPECT_EQ(table().playingState, before.playingState);
    // The log line tells a refused message from one that was merely ignored or happened to change
    // nothing.
    EXPECT_TRUE(logs.contains("dropped")) << GetParam().what;
}

// 9e18 still fits a signed 64-bit integer, so only the limit of 2^53 can stop it, not a failed
// conversion.
const Value kSettleRow = Value::array({{{"player_id", 7}, {"chips", 100}, {"settle_chips", Value::array({9e18})}}});

// Besides plain excess, some cases break the limit only after arithmetic. A small blind of 2^52 +
// 1 is allowed by itself, but the big blind would be 2^53 + 2; two shares of 2^53 are each
// allowed, but their sum is 2^54. The others cover negative stacks, a fraction of a chip and a
// level of 1e300, over the different messages that carry amounts.
INSTANTIATE_TEST_SUITE_P(
    Amounts, BadAmountTest,
    ::testing::Values(
        BadAmount{"snapshot small blind 9e18", 512, Value({{"small_blind", 9e18}})},
        BadAmount{"snapshot small blind above half of 2^53", 512, Value({{"small_blind", kTwo53 / 2 + 1}})},
        BadAmount{
            "snapshot winnings 9e18", 512,
            Value({{"players",
                    Value::array(
                        {{{"seat", 2}, {"player_id", 7}, {"chips", 10}, {"settle_chips", Value::array({9e18})}}})}})},
        BadAmount{"snapshot winnings that only overflow summed", 512,
                  Value({{"players", Value::array({{{"seat", 2},
                                                    {"player_id", 7},
                                                    {"chips", 10},
                                                    {"settle_chips", Value::array({kTwo53, kTwo53})}}})}})},
        BadAmount{"snapshot negative stack", 512,
                  Value({{"players", Value::array({{{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", -5}}})}})},
        BadAmount{"snapshot blind level beyond 2^53", 512, Value({{"blind_times", 1e300}})},
        BadAmount{"settle 9e18", 517, Value{{"players", kSettleRow}}},
        BadAmount{"settle fraction", 517, Value{{"players", Value::array({{{"player_id", 7}, {"chips", 100.5}}})}}},
        BadAmount{"sit down with -5", 265, Value{{"seat", 5}, {"player_id", 9}, {"chips", -5}}},
        BadAmount{"call to a negative stack", 273, Value{{"player_id", 7}, {"seat_chips", 100}, {"chips", -5}}},
        BadAmount{"raise beyond 2^53", 275, Value{{"player_id", 7}, {"seat_chips", 9e18}, {"chips", 0}}},
        BadAmount{"turn with a blind level beyond 2^53", 515, Value{{"player_id", 7}, {"blind_times", 1e300}}},
        BadAmount{"round with a negative row stack", 514,
                  Value{{"period", 2},
                        {"blind_seat", 2},
                        {"small_blind_seat", 0},
                        {"dealer_seat", 1},
                        {"players", Value::array({{{"player_id", 7}, {"chips", -1}, {"status", 1}}})}}},
        BadAmount{"pots of 9e18", 518, Value{{"period", 1}, {"bet_pools", Value::array({9e18})}}},
        BadAmount{"tip to a negative stack", 286, Value{{"player_id", 7}, {"chips", -5}, {"rand", 1}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, so two descriptions must not differ in punctuation alone. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string n = info.param.what;
        std::replace_if(
            n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return n;
    });

// The other side of the limit: exactly 2^53 is accepted as stack, winnings and bet, and a small
// blind of 2^52 gives a big blind of exactly 2^53.
TEST_F(HostileTableTest, AmountsUpToTwoToThe53AreTaken) {
    publish(512, snapshot({{"players", Value::array({{{"seat", 2},
                                                      {"player_id", 7},
                                                      {"status", 1},
                                                      {"chips", kTwo53},
                                                      {"settle_chips", Value::array({kTwo53})}}})},
                           {"small_blind", kTwo53 / 2}}));
    EXPECT_EQ(seat(3).money, kTwo53);
    EXPECT_EQ(seat(3).winAmount, kTwo53);
    EXPECT_EQ(room().bigBlindBet, kTwo53);
    publish(273, inRoom({{"player_id", 7}, {"seat_chips", kTwo53}, {"chips", 0}}));
    EXPECT_EQ(seat(3).bet, kTwo53);
    // The call leaves a stack of 0, so even at the limit it is recorded as all-in.
    EXPECT_EQ(seat(3).lastAction, RoomConst::PLAYER_ALLIN);
}

}  // namespace
