/*
 * Plays the messages that close a hand and checks both the table record and what the scene draws
 * from it. SetUp opens the scene, publishes a snapshot with two pots and three board cards, and
 * calls mark() last, so that unchanged() judges only what the test does afterwards. Those two pots
 * matter to the settle, which matches a player's shares to the held pots by position. Records
 * number seats from 1, with the own player at seat 1 and player 7 at seat 3.
 */
#include "RoomFixture.h"
#include "app/room/TableConst.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/utils/StringTools.h"
#include "engine/core/Sprite.h"

using engine::Value;

namespace {
constexpr uint16_t TABLE_INFO = 512, SHOW_DOWN = 516, SETTLE = 517, BET_POOLS = 518, SITNGO_RESULT = 519;
}

class HandEndTest : public RoomFixture {
protected:
    // The face image of a card drawn in the hand layer, "" when none is drawn or it is not yet turned up.
    std::string shownFace(const std::string& holder) const {
        auto layer = scene_->hand().layer();
        auto h = layer ? layer->getChildByName(holder) : nullptr;
        auto f = h ? std::dynamic_pointer_cast<engine::Sprite>(h->getChildByName("cardFace")) : nullptr;
        // Visibility alone is not enough: a card in the middle of its turn can have a visible face
        // squeezed to almost no width, which must not count as turned up.
        return f && f->isVisible() && f->getScaleX() > 0.01f ? f->getFile() : "";
    }
    static std::string img(int code) {
        CardInfo c(code);
        return CardConst::cardImage(c.cardSuit, c.cardNum);
    }
    bool glowing(int s) const {
        auto g = seatNode(s) ? seatNode(s)->findByName("winBg") : nullptr;  // the badge's glow
        return g && g->isVisible();
    }
    void SetUp() override {
        RoomFixture::SetUp();
        // The scene must be the running one, or the actions that turn cards and pay out pots would
        // not step when the scheduler advances.
        engine::director().replaceScene(openScene());
        engine::scheduler().advance(0.05);
        publish(TABLE_INFO, snapshot({{"bet_pools", {600, 200}}, {"public_cards", {0, 1, 2}}}));
        // Set straight in the record, with codes that differ from the 30 and 31 of the settle row,
        // so the settle test can tell which pair was kept.
        table().holeCards = {CardInfo(12), CardInfo(25)};
        mark();
    }
};

TEST_F(HandEndTest, ShowDown) {
    // Starts from a seat that is on turn, so the 0 expected below proves that the showdown ends
    // the turn.
    table().currentPlayer = 3;
    seat(3).privCards = {CardInfo(40), CardInfo(41)};
    publish(SHOW_DOWN, inRoom({{"public_cards", {0, 1, 2, 3, 4}}, {"is_tournament_ongoing", true}}));
    EXPECT_EQ(table().currentPlayer, 0);
    EXPECT_EQ(table().playingState, 5);
    EXPECT_TRUE(table().tournamentState);
    EXPECT_EQ(table().commCards.size(), 5u);
    // The showdown message draws nothing: the cards are shown at the settle.
    EXPECT_EQ(shownFace("shown_3_1"), "");
    publish(
        SETTLE,
        inRoom({{"players",
                 Value::array(
                     {{{"player_id", 7}, {"settle_chips", {600}}, {"chips", 2600}, {"private_cards", {40, 41}}}})}}));
    engine::scheduler().advance(0.5, 0.05);
    EXPECT_EQ(shownFace("shown_3_1"), img(40));  // the shown cards face up at their seat
    EXPECT_EQ(shownFace("shown_3_2"), img(41));
}

TEST_F(HandEndTest, SettleCountsOnlyHeldPotsAndKeepsOwnHoleCards) {
    seat(3).privCards = {CardInfo(40)};
    Value rows = Value::array({
        {{"player_id", SELF}, {"settle_chips", {500, 100, 999}}, {"chips", 1600}, {"private_cards", {30, 31}}},
        {{"player_id", 7}, {"settle_chips", {0, 100}}, {"chips", 2100}, {"private_cards", {44, 45}}},
        {{"player_id", 99}, {"settle_chips", {700}}, {"chips", 1}},  // not in the hand
    });
    publish(SETTLE, inRoom({{"players", rows}, {"public_cards", {0, 1, 2, 3, 4}}}));
    const auto& t = table();
    EXPECT_EQ(t.playingState, 6);
    EXPECT_EQ(seat(1).chipsFromBetPools, (std::vector<int64_t>{500, 100, 999}));
    // 500 + 100 = 600: only two pots are held, so the third share stays in chipsFromBetPools but
    // adds nothing to the winnings.
    EXPECT_EQ(seat(1).winAmount, 600);
    EXPECT_EQ(seat(1).money, 1600);
    EXPECT_EQ(seat(1).lastMoney, 1000);
    ASSERT_EQ(seat(1).privCards.size(), 2u);
    EXPECT_EQ(seat(1).privCards[0].value, 12);  // the own hole cards, not the row's
    EXPECT_EQ(seat(3).winAmount, 100);
    EXPECT_EQ(seat(3).privCards[0].value, 44);
    // A share of 0 does not make a winner. Seat 3 has {0, 100}, so it is listed under the second
    // pot only.
    EXPECT_EQ(t.betPools[0].players, std::vector<int>{1});
    EXPECT_EQ(t.betPools[1].players, (std::vector<int>{1, 3}));
    EXPECT_EQ(t.betPools.size(), 2u);
    EXPECT_EQ(t.commCards.size(), 5u);
    // The winners' badges glow; their stacks end at the settled ones once the pots are paid.
    EXPECT_TRUE(glowing(1));
    EXPECT_TRUE(glowing(3));
    // The record already holds 1600, but the label keeps the old stack until the chips have
    // arrived.
    EXPECT_EQ(seatText(1, "chips"), StringTools::partNum(int64_t{1000}));
    engine::scheduler().advance(8, 0.05);
    EXPECT_EQ(seatText(1, "chips"), StringTools::partNum(int64_t{1600}));
    EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{2100}));
}

TEST_F(HandEndTest, SettleWithoutShownCardsEmptiesThem) {
    seat(3).privCards = {CardInfo(40), CardInfo(41)};
    // The row has neither private_cards nor settle_chips. Their absence empties the record's lists
    // instead of leaving the cards set above.
    publish(SETTLE, inRoom({{"players", Value::array({{{"player_id", 7}, {"chips", 2000}}})}}));
    EXPECT_TRUE(seat(3).privCards.empty());
    EXPECT_TRUE(seat(3).chipsFromBetPools.empty());
}

TEST_F(HandEndTest, BetPools) {
    publish(BET_POOLS, inRoom({{"period", 2}, {"bet_pools", {900, 300, 50}}}));
    EXPECT_EQ(table().playingState, 2);  // three cards held
    ASSERT_EQ(table().betPools.size(), 3u);
    // Pot ids count from 1, so the pot at index 2 has id 3.
    EXPECT_EQ(table().betPools[2].poolId, 3);
    EXPECT_EQ(table().betPools[2].amount, 50);
    // The pots are drawn when the bets reach them: the sweep of the next round.
    EXPECT_TRUE(unchanged());
    publish(BET_POOLS, inRoom({{"period", 1}, {"bet_pools", Value::array({150})}}));
    EXPECT_EQ(table().playingState, 1);
    EXPECT_TRUE(unchanged());
}

TEST_F(HandEndTest, SitngoResultOnlyShownInASitngoRoom) {
    // The result ends the tournament state in any room type; only the window depends on the room
    // being of type 6.
    table().tournamentState = true;
    publish(SITNGO_RESULT, {{"players", {7, SELF}}});
    EXPECT_FALSE(table().tournamentState);
    EXPECT_TRUE(unchanged());
    room().roomType = 6;
    publish(SITNGO_RESULT, {{"players", {7, SELF}}});
    auto result = WndManager::instance().get<SitngoResultWnd>("sitngoresultwnd");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->players(), Value::array({7, SELF}));
    // At the centre of the screen, over the table.
    const auto win = engine::director().getWinSize();
    ASSERT_NE(result->layout(), nullptr);
    EXPECT_FLOAT_EQ(result->layout()->getPositionX(), win.width / 2);
    EXPECT_FLOAT_EQ(result->layout()->getPositionY(), win.height / 2);
    EXPECT_TRUE(result->isModal());
}

TEST_F(HandEndTest, OtherRoomsAreDropped) {
    publish(SHOW_DOWN, {{"room_id", 99}});
    publish(SETTLE, {{"room_id", "99"}});
    publish(BET_POOLS, {{"room_id", 99}, {"period", 1}, {"bet_pools", {1, 2}}});
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(table().playingState, 1);
    // The room id may come as decimal text.
    publish(SHOW_DOWN, {{"room_id", "31"}});
    // "31" is this room's id, so the text form is matched by value and the showdown is applied.
    EXPECT_EQ(table().playingState, 5);
}
