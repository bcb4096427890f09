// Table-server input that the model could not hold safely is dropped where it
// is read, with a log line; nothing indexes outside the table.
#include "RoomFixture.h"
#include "app/room/RoomWire.h"
#include "app/utils/StringTools.h"

using engine::Value;

namespace {
// These numbers are the message ids passed to publish(); tests below also use 515, 282 and 279
// directly.
constexpr uint16_t SAT_DOWN = 265, PRIVATE_CARDS = 277, TABLE_INFO = 512, GAME_WAIT = 513, NEXT_BET_ROUND = 514,
                   SHOW_DOWN = 516, SETTLE = 517;
}

// Each test publishes malformed table messages through the room's normal route and compares the
// result with the state taken by the latest mark(). A test that changes the table on purpose must
// call mark() again before it expects unchanged().
class BoundaryTest : public RoomFixture {
protected:
    // The scene is opened before the snapshot so that the snapshot is also drawn. Its three board
    // cards give later tests something that a bad message could overwrite.
    void SetUp() override {
        RoomFixture::SetUp();
        openScene();
        publish(TABLE_INFO, snapshot({{"public_cards", {0, 1, 2}}}));
        mark();
    }
    // Captures log output, so a test can require that a drop was also reported. It is cleared
    // inside loops so that a line from an earlier case cannot satisfy the check for the current
    // one.
    engine::LogCapture log_;
};

// Card numbers run from 0 to 51. The boards fail in turn by 52, by -1, by a repeated 5, by text,
// by a number far too large and by holding six cards. One bad card costs the whole message,
// including its valid period and seat fields.
TEST_F(BoundaryTest, BadBoardDropsTheWholeMessage) {
    for (const Value& board : {Value{0, 1, 52}, Value{0, -1, 2}, Value{5, 9, 5}, Value{0, "x", 2}, Value{0, 1.5e12, 2},
                               Value{0, 1, 2, 3, 4, 5}}) {
        SCOPED_TRACE(board.dump());
        log_.clear();
        publish(TABLE_INFO, snapshot({{"public_cards", board}, {"period", 2}}));
        publish(NEXT_BET_ROUND, inRoom({{"period", 2},
                                        {"blind_seat", 0},
                                        {"small_blind_seat", 1},
                                        {"dealer_seat", 2},
                                        {"public_cards", board}}));
        publish(SHOW_DOWN, inRoom({{"public_cards", board}}));
        publish(SETTLE, inRoom({{"public_cards", board}}));
        EXPECT_TRUE(unchanged());
        EXPECT_EQ(table().playingState, 1);  // the old hand record stays
        EXPECT_EQ(table().commCards.size(), 3u);
        EXPECT_TRUE(log_.contains("dropped"));
    }
}

// The three rows test the limit of the damage: a repeated 12 and an out-of-range 60 lose their own
// rows, while the row with 40 and 41 is still read. Wire seats count from 0 and model seats from
// 1, so wire seat 4 becomes seat 5.
TEST_F(BoundaryTest, BadCardsInARowDropTheRow) {
    Value players = Value::array({
        {{"seat", 0}, {"player_id", SELF}, {"chips", 900}, {"private_cards", {12, 12}}},
        {{"seat", 2}, {"player_id", 7}, {"chips", 800}, {"private_cards", {60, 1}}},
        {{"seat", 4}, {"player_id", 8}, {"chips", 700}, {"private_cards", {40, 41}}},
    });
    publish(TABLE_INFO, snapshot({{"players", players}}));
    EXPECT_EQ(table().seatsInfo.size(), 1u);
    EXPECT_EQ(seat(5).playerId, 8);
    EXPECT_TRUE(table().holeCards.empty());
    EXPECT_EQ(table().inGamePlayerDic.count("42"), 0u);
    // The table is drawn from the rows kept: only seat 5 is taken.
    EXPECT_EQ(seatText(5, "chips"), StringTools::partNum(int64_t{700}));
    EXPECT_EQ(seatText(1, "name"), "");
    // With the own row dropped, seat 1 is drawn as free and offers its sit control.
    EXPECT_TRUE(seatNode(1)->getChildByName("sit")->isVisible());

    // A settlement row with bad cards changes nothing of its seat.
    publish(SETTLE,
            inRoom({{"players", Value::array({{{"player_id", 8}, {"chips", 5}, {"private_cards", {1, 99}}}})}}));
    // The row carried 5 chips beside the bad card 99. The balance staying at 700 shows that the
    // cards are checked before any field of the row is applied.
    EXPECT_EQ(seat(5).money, 700);
}

TEST_F(BoundaryTest, BadHoleCardsDropTheMessage) {
    // These cards are written straight into the model after SetUp's mark(), so the last line
    // checks them separately. Had a message been applied, the second card would read 52, 7 or 8
    // instead of 4.
    table().holeCards = {CardInfo(3), CardInfo(4)};
    publish(PRIVATE_CARDS, inRoom({{"player_id", SELF}, {"cards", {3, 52}}}));
    publish(PRIVATE_CARDS, inRoom({{"player_id", SELF}, {"cards", {7, 7}}}));
    publish(PRIVATE_CARDS, inRoom({{"player_id", SELF}, {"cards", {7, 8, 9}}}));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(table().holeCards[1].value, 4);
}

// A six-seat table accepts wire seats 0 to 5, which become model seats 1 to 6. Bad entries in a
// list are dropped singly, but a bad dealer or blind seat rejects the whole message.
TEST_F(BoundaryTest, WireSeatsOutsideTheTable) {
    enterRoom(6);
    publish(TABLE_INFO, snapshot());
    mark();
    // SAT_DOWN: wire 6 is past a six-seat table; negative and text seats too.
    for (const Value& s : {Value(6), Value(-1), Value(100000), Value("two")}) {
        publish(SAT_DOWN, inRoom({{"seat", s}, {"player_id", 9}, {"chips", 500}}));
    }
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(room().playersDic.count("9"), 0u);
    // A decimal text is accepted as a seat number: "5" is the last wire seat and fills model seat
    // 6.
    publish(SAT_DOWN, inRoom({{"seat", "5"}, {"player_id", 9}, {"chips", 500}}));
    EXPECT_EQ(seat(6).playerId, 9);

    // Snapshot rows and round bets outside the table are dropped one by one.
    Value players = Value::array({{{"seat", 6}, {"player_id", 9}}, {{"seat", 1}, {"player_id", 10}}});
    // Wire seat 7 is skipped without losing the next entry, whose 20 chips land on model seat 2.
    Value bets = Value::array({{{"seat", 7}, {"chips", 5}}, {{"seat", 1}, {"chips", 20}}});
    publish(TABLE_INFO, snapshot({{"players", players}, {"seat_chips", bets}}));
    EXPECT_EQ(table().seatsInfo.size(), 1u);
    EXPECT_EQ(seat(2).bet, 20);

    // A blind or dealer seat outside the table drops the message; -1 means none.
    mark();
    publish(TABLE_INFO, snapshot({{"dealer_seat", 6}}));
    publish(NEXT_BET_ROUND, inRoom({{"period", 1}, {"blind_seat", 9}, {"small_blind_seat", 0}, {"dealer_seat", 1}}));
    EXPECT_TRUE(unchanged());
    publish(TABLE_INFO, snapshot({{"dealer_seat", -1}}));
    // Wire -1 is stored as 0, which no real seat uses because model seats start at 1.
    EXPECT_EQ(table().dealerIndex, 0);
}

TEST_F(BoundaryTest, RoomsWithoutAValidSeatCountDropSeatMessages) {
    // The count 4 lies below the nine-seat maximum and is still refused, so an upper limit alone
    // would not pass this test.
    for (int seats : {0, 4, 10, -3}) {
        SCOPED_TRACE(seats);
        enterRoom(seats);
        log_.clear();
        publish(TABLE_INFO, snapshot());
        publish(SAT_DOWN, inRoom({{"seat", 1}, {"player_id", 9}, {"chips", 500}}));
        // This message names no seat, yet it too must be dropped while the seat count is invalid.
        publish(GAME_WAIT, inRoom(Value::object()));
        publish(NEXT_BET_ROUND,
                inRoom({{"period", 1}, {"blind_seat", 0}, {"small_blind_seat", 1}, {"dealer_seat", 2}}));
        publish(SETTLE, inRoom(Value::object()));
        EXPECT_TRUE(unchanged());
        EXPECT_EQ(table().playingState, 1);
        EXPECT_TRUE(log_.contains("seats"));
    }
}

TEST_F(BoundaryTest, NonListFieldsReadAsEmpty) {
    publish(TABLE_INFO, snapshot({{"players", "oops"}, {"spectators", 5}, {"bet_pools", "x"}, {"seat_chips", 1}}));
    EXPECT_TRUE(table().seatsInfo.empty());
    EXPECT_TRUE(table().betPools.size() == 1);
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(seatText(s, "name"), "") << s;
    EXPECT_FALSE(scene_->getChildByName("waiting_layer")->isVisible());
}

// A seat left in the room map by an earlier, larger table is no seat here.
TEST_F(BoundaryTest, StaleSeatsFromAnEarlierTableCountAsNone) {
    enterRoom(6);
    publish(TABLE_INFO, snapshot());
    mark();
    // Puts player 9 at seat 9 of a six-seat table. Turn, emote and chat messages look the player
    // up here, so each must check the seat against the current table before using it.
    room().playersDic["9"] = 9;
    publish(515, inRoom({{"player_id", 9}, {"count_down", 5}}));
    EXPECT_EQ(table().currentPlayer, 0);
    publish(282, {{"player_id", 9}, {"emotion_id", 1001}, {"chips", 1}});
    publish(279, inRoom({{"player_id", 9}, {"message", "x"}}));
    // Position 0 means no seat. The chat text itself is kept and still reaches the chat bar.
    EXPECT_EQ(room().currentMsg.pos, 0);
    // The loop runs to 9 rather than 6 so that a clock drawn at the stale seat would be found.
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(seatText(s, "clock"), "") << s;
    EXPECT_EQ(chatBarText(), room().currentMsg.label);
    EXPECT_TRUE(onFaceLayer("emote").empty());  // the emote had no seat to play at
}

// Replies the scene takes as records: the sit-and-go ranking and the spin-and-go prize.
TEST(RoomWireRecordTest, RankingAndPrizeFromBadReplies) {
    struct RankCase {
        const char* what;
        Value reply;
        std::vector<int64_t> players;
    };
    // A place in the list is the finishing rank, so an unreadable id becomes 0 instead of being
    // removed: player 8 stays seventh. Eleven ids are cut to the first nine.
    const std::vector<RankCase> ranks = {
        {"in finishing order, decimal texts read", {{"players", {7, 42, "9"}}}, {7, 42, 9}},
        {"a list, not a record", Value::array({7, 8}), {}},
        {"players not a list", {{"players", 7}}, {}},
        {"no players", Value::object(), {}},
        {"no reply", Value(), {}},
        {"no player ids keep their places as 0",
         {{"players", {7, "x", nullptr, -3, Value::object(), 0, 8}}},
         {7, 0, 0, 0, 0, 0, 8}},
        {"one place a seat of the largest table",
         {{"players", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : ranks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoomWire::sitngoResult(c.reply).players, c.players);
    }

    // An empty prize means no usable amount was sent, which differs from a prize of 0. Thus -5 is
    // raised to 0, while 1e30 does not fit in 64 bits and gives no prize.
    struct PrizeCase {
        const char* what;
        Value reply;
        std::optional<int64_t> prize;
    };
    const std::vector<PrizeCase> prizes = {
        {"a number", {{"reward_chips", 5000}}, 5000},
        {"a decimal text", {{"reward_chips", "3000"}}, 3000},
        {"not a number", {{"reward_chips", "lots"}}, std::nullopt},
        {"below 0 reads 0", {{"reward_chips", -5}}, 0},
        {"too large to hold", {{"reward_chips", 1e30}}, std::nullopt},
        {"absent", {{"room_id", 1}}, std::nullopt},
        {"not a record", Value::array({5000}), std::nullopt},
        {"no reply", Value(), std::nullopt},
    };
    for (const auto& c : prizes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoomWire::spinAndGoPrize(c.reply), c.prize);
    }
}
