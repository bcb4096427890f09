/*
 * Publishes table snapshots and related room messages through the room fixture, then reads the
 * table and room records back to see what each message left there. The cases lay a few fields over
 * a default snapshot, so a test names only what it changes. A new snapshot replaces the seats,
 * pots and acting player of the one before, while the room's blinds carry over into the next
 * message. The model takes snapshots with or without a table scene.
 */
#include <functional>

#include "RoomFixture.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {
constexpr uint16_t TABLE_INFO = 512;
constexpr uint16_t ENTERED_ROOM = 261;
}  // namespace

class TableInfoTest : public RoomFixture {};

// The first snapshot sets the record that must survive, and mark() follows it so that unchanged()
// speaks only of the rejected messages.
TEST_F(TableInfoTest, RuleMismatchKeepsTheOldRecordAndCallsNothing) {
    openScene();
    publish(TABLE_INFO, snapshot());
    mark();
    // This snapshot differs in rule, period and players at once. If any of it leaked in, the seat
    // count would fall from 2 to 0 or the playing state would leave 1.
    Value other = snapshot({{"rule_id", RULE + 1}, {"period", 0}});
    other["players"] = Value::array();
    publish(TABLE_INFO, other);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(table().seatsInfo.size(), 2u);
    EXPECT_EQ(table().playingState, 1);
    // A snapshot without any rule is dropped the same way.
    Value none = snapshot();
    none.erase("rule_id");
    publish(TABLE_INFO, none);
    EXPECT_TRUE(unchanged());
}

struct SnapshotCase {
    const char* label;
    // Fields laid over the default snapshot; an empty value leaves the default as it is.
    Value extra;
    std::function<void(const TableInfo&)> check;
};

// All cases share one table with no reset between them, so the order also shows that old values do
// not linger: the acting player found as seat 3 must fall back to 0 for an unknown id, and the
// tournament flag must clear when the next snapshot lacks it.
TEST_F(TableInfoTest, SnapshotFieldTable) {
    const std::vector<SnapshotCase> cases = {
        {"period 2 with four board cards is the turn",
         {{"period", 2}, {"public_cards", {0, 1, 2, 3}}},
         [](const TableInfo& t) { EXPECT_EQ(t.playingState, 3); }},
        {"period 2 with the flop",
         {{"period", 2}, {"public_cards", {0, "1", 2}}},
         [](const TableInfo& t) {
             // Period 2 covers more than one street, and the number of board cards tells them
             // apart: three cards give state 2, four give state 3.
             EXPECT_EQ(t.playingState, 2);
             // A failed ASSERT leaves only this lambda, which guards the index below while the
             // remaining cases still run.
             ASSERT_EQ(t.commCards.size(), 3u);
             EXPECT_EQ(t.commCards[1].value, 1);  // decimal text read as a code
         }},
        {"period 3 is showdown", {{"period", 3}}, [](const TableInfo& t) { EXPECT_EQ(t.playingState, 5); }},
        {"period 4 is settle", {{"period", 4}}, [](const TableInfo& t) { EXPECT_EQ(t.playingState, 6); }},
        {"period 0 with pots gives one pot of 0",
         {{"period", 0}, {"bet_pools", {500, 200}}},
         [](const TableInfo& t) {
             // In period 0 the amounts 500 and 200 are not taken over; a single empty pot with id
             // 1 stands in their place.
             ASSERT_EQ(t.betPools.size(), 1u);
             EXPECT_EQ(t.betPools[0].poolId, 1);
             EXPECT_EQ(t.betPools[0].amount, 0);
         }},
        {"pots in play",
         {{"bet_pools", {500, 200}}},
         [](const TableInfo& t) {
             ASSERT_EQ(t.betPools.size(), 2u);
             // Pot ids are the position in the list plus one, so the second amount, 200, belongs
             // to pot 2.
             EXPECT_EQ(t.betPools[1].poolId, 2);
             EXPECT_EQ(t.betPools[1].amount, 200);
         }},
        {"no raise step is the big blind", {}, [](const TableInfo& t) { EXPECT_EQ(t.raiseBet, 100); }},
        {"raise step 0 is the big blind",
         {{"most_raise_amount", 0}},
         [](const TableInfo& t) { EXPECT_EQ(t.raiseBet, 100); }},
        {"raise step given", {{"most_raise_amount", 400}}, [](const TableInfo& t) { EXPECT_EQ(t.raiseBet, 400); }},
        {"wire seats become client seats",
         {},
         [](const TableInfo& t) {
             // Wire seats count from 0 and client seats from 1: player 7 on wire seat 2 sits in
             // client seat 3.
             EXPECT_EQ(t.bigBlindIndex, 3);
             EXPECT_EQ(t.smallBlindIndex, 1);
             EXPECT_EQ(t.dealerIndex, 2);
             EXPECT_EQ(t.inRoomId, ROOM);
             EXPECT_EQ(t.inGamePlayerDic.at("7"), 3);
             EXPECT_TRUE(t.seatsInfo.at(1).isMe);
             EXPECT_FALSE(t.seatsInfo.at(3).isMe);
         }},
        {"acting player by id", {{"current_player", 7}}, [](const TableInfo& t) { EXPECT_EQ(t.currentPlayer, 3); }},
        {"acting player unknown", {{"current_player", 99}}, [](const TableInfo& t) { EXPECT_EQ(t.currentPlayer, 0); }},
        {"round bets per wire seat",
         {{"seat_chips", Value::array({{{"seat", 2}, {"chips", 100}}, {{"seat", 4}, {"chips", 50}}})}},
         [](const TableInfo& t) {
             // The same shift applies to bets: wire seat 2 is client seat 3, and wire seat 4 is
             // client seat 5, which had no record until this bet.
             EXPECT_EQ(t.seatsInfo.at(3).bet, 100);
             EXPECT_EQ(t.seatsInfo.at(5).bet, 50);  // made empty for the bet
             EXPECT_EQ(t.seatsInfo.at(5).playerId, 0);
         }},
        {"tournament flag",
         {{"is_tournament_ongoing", true}},
         [](const TableInfo& t) { EXPECT_TRUE(t.tournamentState); }},
        {"no tournament flag", {}, [](const TableInfo& t) { EXPECT_FALSE(t.tournamentState); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        publish(TABLE_INFO, snapshot(c.extra));
        c.check(table());
    }
}

TEST_F(TableInfoTest, SettledAmountForAMissingPotCreatesIt) {
    // Entries of settle_chips line up with the pots by position. The second entry, 300, is for pot
    // 2, although bet_pools lists only one pot of 700.
    Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"chips", 1300}, {"settle_chips", {0, 300}}}});
    publish(TABLE_INFO, snapshot({{"players", players}, {"bet_pools", Value::array({700})}}));
    const auto& t = table();
    ASSERT_EQ(t.betPools.size(), 2u);
    EXPECT_EQ(t.betPools[0].amount, 700);
    // A share of 0 does not make the seat a winner of that pot.
    EXPECT_TRUE(t.betPools[0].players.empty());
    EXPECT_EQ(t.betPools[1].poolId, 2);
    // The created pot keeps amount 0: the 300 goes to the seat's winnings and is not added to the
    // pot.
    EXPECT_EQ(t.betPools[1].amount, 0);
    EXPECT_EQ(t.betPools[1].players, std::vector<int>{1});
    EXPECT_EQ(t.seatsInfo.at(1).winAmount, 300);
    EXPECT_EQ(t.seatsInfo.at(1).chipsFromBetPools, (std::vector<int64_t>{0, 300}));
}

TEST_F(TableInfoTest, SeatRowsSpectatorsAndTournamentPlayers) {
    // Three kinds of row: a seat with no player, the player's own seat with cards, and an opponent
    // with a status and a last action.
    Value players = Value::array({
        {{"seat", 4}},  // empty seat record
        {{"seat", 0}, {"player_id", SELF}, {"chips", 900}, {"private_cards", {12, 25}}},
        {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"last_action", 4}},
    });
    Value extra = {
        {"players", players},
        {"spectators", Value::array({88})},
        {"tournament_players", Value::array({{{"seat", 1}, {"player_id", 7}}, {{"seat", 5}, {"player_id", 66}}})}};
    publish(TABLE_INFO, snapshot(extra));
    const auto& t = table();
    EXPECT_EQ(t.seatsInfo.at(5).playerId, 0);
    EXPECT_EQ(t.seatsInfo.at(5).status, 2);  // no status: stood up
    // The empty seat gets a record, but its id 0 must not become a key in either map.
    EXPECT_EQ(t.inGamePlayerDic.count("0"), 0u);
    EXPECT_EQ(room().playersDic.count("0"), 0u);
    ASSERT_EQ(t.holeCards.size(), 2u);
    EXPECT_EQ(t.holeCards[0].cardNum, 1);
    EXPECT_EQ(t.seatsInfo.at(1).privCards.size(), 2u);
    EXPECT_EQ(t.seatsInfo.at(3).lastAction, 4);
    // Seat 0 in the maps means known but not seated, which is what a spectator is.
    EXPECT_EQ(room().playersDic.at("88"), 0);
    // The table row decides the seat: player 7 stays in seat 3 although the tournament list names
    // another seat. Player 66 has no table row and is held with 0 in spite of its listed seat 5.
    EXPECT_EQ(room().playersDic.at("7"), 3);
    EXPECT_EQ(t.inGamePlayerDic.at("66"), 0);
    // One request for the worn gifts of everyone seated; one player record for
    // the tournament player nobody knows.
    auto* group = lastPost("player/equipment/group");
    ASSERT_NE(group, nullptr);
    // The list is compared as exact text, so order matters too. Spectator 88 and tournament player
    // 66 are not seated and stay out of it.
    EXPECT_EQ(group->field("player_ids"), "[42,7]");
    auto* other = lastPost("otherplayer");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->field("player_id"), "66");
}

TEST_F(TableInfoTest, SnapshotBlinds) {
    // The table's blind starts from the room's before this message's small_blind.
    publish(TABLE_INFO, snapshot({{"small_blind", 200}}));
    // The room takes the new small blind and doubles it for the big blind, while the table still
    // shows 50 and 100 from the values held before.
    EXPECT_EQ(room().smallBlindBet, 200);
    EXPECT_EQ(room().bigBlindBet, 400);
    EXPECT_EQ(table().smallBlindBet, 50);
    EXPECT_EQ(table().bigBlindBet, 100);
    // The second message depends on the first: the table now starts from the room's 200, and
    // blind_times 2 makes that 400 and 800. The raise step follows the big blind because none was
    // sent.
    publish(TABLE_INFO, snapshot({{"blind_times", 2}}));
    EXPECT_EQ(table().smallBlindBet, 400);
    EXPECT_EQ(table().bigBlindBet, 800);
    EXPECT_EQ(table().raiseBet, 800);
}

TEST_F(TableInfoTest, WithoutTheSceneOnlyTheModelChanges) {
    publish(TABLE_INFO, snapshot());
    EXPECT_EQ(table().seatsInfo.size(), 2u);
    // The scene is opened and disposed before mark(), so drawing done while it lived is not
    // counted. The empty player list then has a visible effect on the model, from two seats to
    // none.
    auto scene = openScene();
    scene->dispose();
    mark();
    publish(TABLE_INFO, snapshot({{"players", Value::array()}}));
    EXPECT_EQ(table().seatsInfo.size(), 0u);
    EXPECT_EQ(RoomScene::current(), nullptr);
    EXPECT_TRUE(unchanged());  // the disposed table is not drawn again
}

// Ids of 0 or below name nobody: whatever table message carries them, neither
// map takes them; a valid id beside them is placed as usual.
TEST_F(TableInfoTest, PlayerIdsOfZeroOrBelowAreDropped) {
    struct Case {
        const char* what;
        // Sends one kind of message that carries the given bad id together with a valid one,
        // either 7 or 9.
        std::function<void(int64_t)> send;
    };
    const std::vector<Case> cases = {
        {"snapshot row",
         [](int64_t pid) {
             publish(TABLE_INFO,
                     snapshot({{"players",
                                Value::array({{{"seat", 4}, {"player_id", pid}, {"status", 1}, {"chips", 500}},
                                              {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 900}}})}}));
         }},
        {"spectator",
         [](int64_t pid) {
             publish(TABLE_INFO, snapshot({{"spectators", Value::array({pid, 9})}}));
         }},
        {"entry",
         [](int64_t pid) {
             publish(TABLE_INFO, snapshot());
             // An entry message names one player, so the valid id needs a message of its own after
             // the bad one.
             publish(ENTERED_ROOM, inRoom({{"player_id", pid}}));
             publish(ENTERED_ROOM, inRoom({{"player_id", 9}}));
         }},
        {"tournament player",
         [](int64_t pid) {
             publish(TABLE_INFO,
                     snapshot({{"tournament_players", Value::array({{{"player_id", pid}}, {{"player_id", 9}}})}}));
         }},
        {"round row",
         [](int64_t pid) {
             // The round message builds on a table that already has its seats, hence the snapshot
             // before it.
             publish(TABLE_INFO, snapshot());
             publish(514, inRoom({{"period", 1},
                                  {"blind_seat", 2},
                                  {"small_blind_seat", 0},
                                  {"dealer_seat", 1},
                                  {"players", Value::array({{{"player_id", pid}, {"status", 1}, {"chips", 100}},
                                                            {{"player_id", 7}, {"status", 1}, {"chips", 900}}})}}));
         }},
    };
    for (const auto& c : cases)
        for (int64_t pid : {0, -1}) {
            SCOPED_TRACE(std::string(c.what) + " with id " + std::to_string(pid));
            // The fixture lives through all ten passes. Without this, a 7 or 9 left by an earlier
            // pass could satisfy the last check even if the valid id had been dropped this time.
            room().playersDic.clear();
            // Created anew in each pass and before the send, so a line logged for another case
            // cannot count for this one.
            engine::LogCapture log;
            c.send(pid);
            EXPECT_TRUE(log.contains("dropped, ") && log.contains(" id " + std::to_string(pid))) << "no log line";
            const std::string key = std::to_string(pid);
            EXPECT_EQ(room().playersDic.count(key), 0u);
            EXPECT_EQ(table().inGamePlayerDic.count(key), 0u);
            // Seat records may hold 0, which marks an empty seat, so only a negative id fails
            // here.
            for (const auto& [s, rec] : table().seatsInfo) EXPECT_GE(rec.playerId, 0) << s;
            // The valid one beside it is known.
            EXPECT_TRUE(room().playersDic.count("7") || room().playersDic.count("9"));
        }
}
