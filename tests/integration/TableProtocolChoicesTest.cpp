// Where the table protocol leaves a point open, the live dealer makes one
// choice (see tools/testserver/Dealer.h). Here a scripted table makes the other
// ones, over a real loopback socket into the client's table layer.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/const/RoomConst.h"
#include "tests/support/TableSocketFixture.h"

using engine::Value;

namespace {

constexpr int64_t kSelf = 42;
constexpr int64_t kOther = 7;
constexpr int64_t kRoom = 31;
constexpr int64_t kRule = 1001;

Value msg(int id, Value body) {
    body["room_id"] = kRoom;
    return Value{{"id", id}, {"body", body}};
}

// Heads-up: the other player at wire seat 0 (button, small blind), we at wire seat 2.
Value rows(int lastOther, int lastSelf, int64_t chipsOther, int64_t chipsSelf) {
    return Value::array({{{"player_id", kOther}, {"last_action", lastOther}, {"chips", chipsOther}, {"status", 1}},
                         {{"player_id", kSelf}, {"last_action", lastSelf}, {"chips", chipsSelf}, {"status", 1}}});
}

Value flopRound(bool roundBets) {
    Value round = {{"period", 2},
                   {"blind_seat", 2},
                   {"small_blind_seat", 0},
                   {"dealer_seat", 0},
                   {"players", rows(3, 2, 1900, 1900)},
                   {"public_cards", Value::array({0, 22, 31})}};
    if (roundBets) round["seat_chips"] = Value::array({{{"seat", 0}, {"chips", 0}}, {{"seat", 2}, {"chips", 0}}});
    return round;
}

// poolsPeriod: the period BET_POOLS carries when the preflop bets are collected
// (2 the round to come, 1 the round that ended); roundBets: whether the flop's
// GAME_NEXT_BET_ROUND lists the (zero) round bets.
Value handScenario(int poolsPeriod = 2, bool roundBets = true) {
    Value waiting = {{"rule_id", kRule},
                     {"period", 0},
                     // Zeros rather than -1 before the first hand.
                     {"blind_seat", 0},
                     {"small_blind_seat", 0},
                     {"dealer_seat", 0},
                     {"players", Value::array({{{"seat", 0}, {"player_id", kOther}, {"status", 0}, {"chips", 2000}},
                                               {{"seat", 2}, {"player_id", kSelf}, {"status", 0}, {"chips", 2000}}})},
                     {"count_down", 0},
                     // A total (raise to 300) rather than the increment.
                     {"most_raise_amount", 300}};
    Value login = Value::array({
        Value{{"id", 4}, {"body", Value::object()}},  // LOGIN answered
        msg(261, {{"player_id", kSelf}}),
        Value{{"id", 512}, {"body", waiting}},
        // The previous hand's actions still in last_action.
        msg(514, {{"period", 1},
                  {"blind_seat", 2},
                  {"small_blind_seat", 0},
                  {"dealer_seat", 0},
                  {"players", rows(4, 3, 1950, 1900)},
                  {"seat_chips", Value::array({{{"seat", 0}, {"chips", 50}}, {{"seat", 2}, {"chips", 100}}})},
                  {"public_cards", Value::array()}}),
        msg(515, {{"player_id", kOther}, {"count_down", 15}}),
        // The hole cards after the first turn.
        msg(277, {{"player_id", kSelf}, {"cards", Value::array({12, 25})}}),
        msg(273, {{"player_id", kOther}, {"seat_chips", 100}, {"chips", 1900}}),
        msg(515, {{"player_id", kSelf}, {"count_down", 15}}),
    });
    Value afterCheck = Value::array({
        msg(271, {{"player_id", kSelf}, {"seat_chips", 100}, {"chips", 1900}}),
        // The pots with the period of the round to come.
        msg(518, {{"period", poolsPeriod}, {"bet_pools", Value::array({200})}}),
        msg(514, flopRound(roundBets)),
        msg(515, {{"player_id", kSelf}, {"count_down", 15}}),
    });
    return Value{{"table", {{"on", {{"3", login}, {"270", afterCheck}}}}}};
}

Value reconnectScenario() {
    Value midHand = {
        {"rule_id", kRule},
        {"period", 2},
        {"blind_seat", 2},
        {"small_blind_seat", 0},
        {"dealer_seat", 0},
        {"public_cards", Value::array({0, 22, 31})},
        {"bet_pools", Value::array({200})},
        // No hole cards in the snapshot: they follow on their own.
        {"players",
         Value::array({{{"seat", 0}, {"player_id", kOther}, {"status", 1}, {"chips", 1900}, {"last_action", 2}},
                       {{"seat", 2}, {"player_id", kSelf}, {"status", 1}, {"chips", 1900}, {"last_action", 9}}})},
        {"seat_chips", Value::array({{{"seat", 0}, {"chips", 0}}, {{"seat", 2}, {"chips", 0}}})},
        {"current_player", kSelf},
        {"count_down", 9}};
    Value login = Value::array({
        msg(261, {{"player_id", kSelf}}),
        Value{{"id", 512}, {"body", midHand}},
        msg(277, {{"player_id", kSelf}, {"cards", Value::array({12, 25})}}),
        msg(515, {{"player_id", kSelf}, {"count_down", 9}}),
    });
    return Value{{"table", {{"on", {{"3", login}}}}}};
}

}  // namespace

class TableProtocolChoicesTest : public TableSocketFixture {
protected:
    void SetUp() override {
        TableSocketFixture::SetUp();
        signIn("tok", kSelf);
        enteredRoom(kRoom, kRule, 3, 50);
        for (const char* id : {"512", "515", "518", "514"})
            MsgDispatcher::instance().addEventListener(id, std::string("test.count") + id,
                                                       [this, id](const SocketEvent&, void*) {
                                                           ++seen_[id];
                                                           if (std::string(id) == "518")
                                                               stateAtPools_ = table().playingState;
                                                           // The burst goes on into the hand, which sets the step anew.
                                                           if (std::string(id) == "512")
                                                               raiseAtSnapshot_ = table().raiseBet;
                                                       });
        scene_ = RoomScene::create();
    }

    void start(Value scenario) {
        startServer(std::move(scenario));
        connectTable();
    }

    std::map<std::string, int> seen_;
    int stateAtPools_ = -99;
    int64_t raiseAtSnapshot_ = -1;
};

TEST_F(TableProtocolChoicesTest, TheOtherChoicesOfAHandStillBuildTheTable) {
    start(handScenario());
    ASSERT_TRUE(pumpUntil([&] { return seen_["512"] == 1; }));
    // An answered LOGIN does not disturb the snapshot; zero blind seats are seat 1.
    EXPECT_EQ(table().seatsInfo.at(3).playerId, kSelf);
    EXPECT_EQ(table().dealerIndex, 1);
    EXPECT_EQ(raiseAtSnapshot_, 300);

    // Our turn: the hole cards that came after the first turn are there.
    ASSERT_TRUE(pumpUntil([&] { return seen_["515"] == 2; }));
    EXPECT_EQ(table().currentPlayer, 3);
    ASSERT_EQ(table().holeCards.size(), 2u);
    EXPECT_EQ(table().holeCards[0].value, 12);
    EXPECT_EQ(table().seatsInfo.at(1).bet, 100);
    EXPECT_EQ(table().seatsInfo.at(3).bet, 100);

    RoomCommand::instance().check();
    ASSERT_TRUE(pumpUntil([&] { return seen_["515"] == 3; }));
    // Once the flop's round has begun the state and the pots are right.
    EXPECT_EQ(table().playingState, 2);
    ASSERT_EQ(table().betPools.size(), 1u);
    EXPECT_EQ(table().betPools[0].amount, 200);
    EXPECT_EQ(table().commCards.size(), 3u);
    EXPECT_EQ(table().seatsInfo.at(3).bet, 0);
    EXPECT_EQ(table().seatsInfo.at(3).lastAction, 2);
    EXPECT_EQ(table().currentPlayer, 3);
    EXPECT_TRUE(server_->errors().empty()) << Value(server_->errors()).dump();
}

TEST_F(TableProtocolChoicesTest, ReconnectWithHoleCardsAndTurnSentApart) {
    start(reconnectScenario());
    ASSERT_TRUE(pumpUntil([&] { return seen_["515"] == 1; }));
    const TableInfo& t = table();
    EXPECT_EQ(t.playingState, 2);
    EXPECT_EQ(t.commCards.size(), 3u);
    ASSERT_EQ(t.holeCards.size(), 2u);
    EXPECT_EQ(t.holeCards[1].value, 25);
    EXPECT_EQ(t.currentPlayer, 3);
    EXPECT_EQ(t.countDown, 9);
    ASSERT_EQ(t.betPools.size(), 1u);
    EXPECT_EQ(t.betPools[0].amount, 200);
}

// The pots' period as the round to come (2, before any flop) or as the round
// that ended (1), and a new round without its round bets: the hand state is
// never negative, and last round's bets do not stay on the seats.
class PotsPeriodChoiceTest : public TableProtocolChoicesTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Period, PotsPeriodChoiceTest, ::testing::Values(2, 1));

TEST_P(PotsPeriodChoiceTest, PotsBeforeTheFlopAndARoundWithoutBetsKeepTheHandSound) {
    start(handScenario(GetParam(), false));
    ASSERT_TRUE(pumpUntil([&] { return seen_["515"] == 2; }));
    EXPECT_EQ(table().seatsInfo.at(1).bet, 100);
    RoomCommand::instance().check();
    ASSERT_TRUE(pumpUntil([&] { return seen_["515"] == 3; }));
    // Preflop's round ended or the flop's is next: either way a state of the hand.
    EXPECT_EQ(stateAtPools_, GetParam() == 2 ? RoomConst::STATE_FLOP : RoomConst::STATE_PREFLOP);
    EXPECT_EQ(table().playingState, RoomConst::STATE_FLOP);
    ASSERT_EQ(table().betPools.size(), 1u);
    EXPECT_EQ(table().betPools[0].amount, 200);
    // The flop's round came without seat_chips: no bet from the preflop stays.
    EXPECT_EQ(table().seatsInfo.at(1).bet, 0);
    EXPECT_EQ(table().seatsInfo.at(3).bet, 0);
    EXPECT_EQ(table().seatsInfo.at(1).money, 1900);
    EXPECT_TRUE(server_->errors().empty()) << Value(server_->errors()).dump();
}
