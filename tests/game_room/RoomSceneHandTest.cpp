#include <algorithm>
#include <tuple>

#include "HandFixture.h"
#include "app/const/RoomConst.h"
#include "app/views/table/Card.h"

using engine::Value;

namespace {
// Card codes: suit = code div 13 (spade, heart, club, diamond), rank = code mod 13 from the deuce.
constexpr int S2 = 0, S3 = 1, S4 = 2, S6 = 4, S7 = 5, S8 = 6, S9 = 7, S10 = 8, SJ = 9, SQ = 10, SK = 11, SA = 12;
constexpr int HK = 24, HA = 25, H9 = 20, C3 = 27, C4 = 28, C6 = 30, CA = 38, D2 = 39, D3 = 40, D10 = 47, H5 = 16;
}  // namespace

// --- Dealing

TEST_F(HandFixture, DealingGoesFromTheSmallBlindRoundTheTableTwice) {
    seatPlayers({{2, SELF, 1000}, {4, 7, 1000}, {5, 6, 1000, 0}, {7, 8, 1000}, {9, 9, 1000}});
    auto dealerPt = scene_->getChildByName("dealer_point");
    ASSERT_TRUE(dealerPt->isVisible());
    const auto before = dealerPt->getPosition();
    round(1, 7, 9, 4, {{7, 50}, {9, 100}});
    EXPECT_EQ(scene_->hand().dealingOrder(), (std::vector<int>{2, 4, 7, 9}));  // the waiting player is left out
    // The dealer button glides to its new seat.
    EXPECT_GT(dealerPt->getNumberOfRunningActions(), 0u);
    run(0.4);
    EXPECT_NE(dealerPt->getPosition().x, before.x);
    holeCards(SA, HA);
    turn(SELF);

    std::vector<std::pair<int, int>> landed;
    std::map<std::pair<int, int>, bool> moving;
    bool holeBeforeOwnBack = false;
    for (int step = 0; step < 120; ++step) {
        for (int s : {2, 4, 5, 7, 9})
            for (int k = 1; k <= 2; ++k) {
                auto b = hand("cardBack_" + std::to_string(s) + "_" + std::to_string(k));
                bool now = b && b->getNumberOfRunningActions() > 0;
                if (moving[{s, k}] && !now) {
                    landed.emplace_back(s, k);
                    if (s == 2 && k == 1) holeBeforeOwnBack = hand("hole_2") != nullptr;
                }
                moving[{s, k}] = now;
            }
        run(0.02);
    }
    const std::vector<std::pair<int, int>> order = {{7, 1}, {9, 1}, {2, 1}, {4, 1}, {7, 2}, {9, 2}, {2, 2}, {4, 2}};
    EXPECT_EQ(landed, order);
    EXPECT_FALSE(holeBeforeOwnBack);  // each own card appears when its back arrives
    EXPECT_EQ(face("hole_1"), img(SA));
    EXPECT_EQ(face("hole_2"), img(HA));
    for (int s : {4, 7, 9}) EXPECT_TRUE(backShown(s, 1) && backShown(s, 2)) << s;
    EXPECT_FALSE(backShown(2, 1) || backShown(2, 2));  // the own backs give way to the faces
    EXPECT_FALSE(backShown(5, 1) || backShown(5, 2));  // waiting for the next hand: no cards
    // The pair is hinted after the last card: both bordered, the panel's marker on "one pair".
    EXPECT_TRUE(bordered("hole_1") && bordered("hole_2"));
    auto cover = scene_->hand().cardTypeLayer()->cover();
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->getPosition().y, CardTypeLayer::rowPos(CardConst::ONE_PAIR).y);
}

TEST_F(HandFixture, AFoldDuringTheDealGoesOnDealingTheOthers) {
    seatPlayers({{2, SELF, 1000}, {4, 7, 1000}, {7, 8, 1000}});
    round(1, 4, 7, 2, {{4, 50}, {7, 100}});
    holeCards(SA, HA);
    turn(SELF);
    run(0.1);  // seat 4's first back is on its way
    fold(7);
    run(2);
    EXPECT_EQ(face("hole_1"), img(SA));
    EXPECT_EQ(face("hole_2"), img(HA));
    EXPECT_FALSE(backShown(4, 1) || backShown(4, 2));  // the folded seat keeps none
    EXPECT_TRUE(backShown(7, 1) && backShown(7, 2));
}

TEST_F(HandFixture, DealingStopsQuietlyWhenTheOrderIsRebuilt) {
    seatPlayers({{2, SELF, 1000}, {4, 7, 1000}});
    round(1, 2, 4, 4, {{2, 50}, {4, 100}});
    holeCards(SA, HA);
    turn(7);
    run(0.1);
    seatPlayers({{2, SELF, 1000}, {4, 7, 1000}});  // a snapshot in the middle of the dealing
    run(2);
    EXPECT_EQ(hand("hole_1"), nullptr);
    EXPECT_FALSE(backShown(4, 1));
}

struct HintCase {
    const char* label;
    int a, b;
    int type;
    bool borders;
};

TEST_F(HandFixture, OwnHintOfTheTwoHoleCards) {
    const std::vector<HintCase> cases = {
        {"pair", SA, HA, CardConst::ONE_PAIR, true},
        {"unpaired", SA, S2, CardConst::HIGH_CARD, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        seatPlayers({{5, SELF, 1000}, {3, 7, 1000}});
        round(1, 3, 5, 3, {{3, 50}, {5, 100}});
        holeCards(c.a, c.b);
        turn(7);
        run(2);
        EXPECT_EQ(bordered("hole_1"), c.borders);
        EXPECT_EQ(bordered("hole_2"), c.borders);
        EXPECT_EQ(scene_->hand().cardTypeLayer()->cover()->getPosition().y, CardTypeLayer::rowPos(c.type).y);
    }
}

TEST_F(HandFixture, TheOwnHintBordersTheCardsThatMakeTheHand) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 1000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    holeCards(SA, HA);
    turn(7);
    run(2);
    auto cover = scene_->hand().cardTypeLayer()->cover();
    scene_->hand().cardTypeLayer()->setPanelVisible(true);  // an open panel's marker glides
    round(2, 3, 5, 3, {}, {CA, S7, H9});
    EXPECT_GT(cover->getNumberOfRunningActions(), 0u);
    run(0.6);
    EXPECT_EQ(cover->getPosition().y, CardTypeLayer::rowPos(CardConst::THREE_OF_A_KIND).y);
    EXPECT_TRUE(bordered("hole_1") && bordered("hole_2") && bordered("board_1"));
    EXPECT_FALSE(bordered("board_2") || bordered("board_3"));  // the kickers make no part of the type
}

TEST_F(HandFixture, AFoldOfTheOwnHandGreysItAndStopsTheHint) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 1000}, {7, 8, 1000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    holeCards(SA, HA);
    turn(8);
    run(2);
    ASSERT_TRUE(bordered("hole_1"));
    fold(SELF);
    EXPECT_TRUE(greyed("hole_1") && greyed("hole_2"));
    EXPECT_FALSE(bordered("hole_1") || bordered("hole_2"));
    auto before = scene_->hand().cardTypeLayer()->cover()->getPosition();
    round(2, 3, 5, 3, {}, {CA, S7, H9});  // trips on the board for the folded hand
    run(1);
    EXPECT_EQ(face("board_1"), img(CA));
    EXPECT_EQ(scene_->hand().cardTypeLayer()->cover()->getPosition().y, before.y);
    EXPECT_FALSE(bordered("board_1"));
    // Another player's fold sends his backs to the croupier.
    fold(8);
    run(0.6);
    EXPECT_FALSE(backShown(7, 1) || backShown(7, 2));
}

// --- Board

TEST_F(HandFixture, TheBoardStreetByStreet) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 1000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    holeCards(SK, HK);
    turn(7);
    run(2);
    round(2, 3, 5, 3, {}, {CA, S7, H9});
    // The flop's three are laid at once, each turning over.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(face("board_" + std::to_string(k)), "back");
    run(0.45);
    EXPECT_EQ(face("board_1"), img(CA));
    EXPECT_EQ(face("board_2"), img(S7));
    EXPECT_EQ(face("board_3"), img(H9));
    EXPECT_EQ(hand("board_4"), nullptr);
    round(2, 3, 5, 3, {}, {CA, S7, H9, C6});
    run(0.45);
    EXPECT_EQ(face("board_4"), img(C6));
    EXPECT_EQ(hand("board_5"), nullptr);
    round(2, 3, 5, 3, {}, {CA, S7, H9, C6, D10});
    run(0.45);
    EXPECT_EQ(face("board_5"), img(D10));
    // The board cards stand in a row, the third in the middle.
    auto x = [&](int k) { return hand("board_" + std::to_string(k))->getChildByName("cardFace")->getPositionX(); };
    EXPECT_LT(x(1), x(2));
    EXPECT_LT(x(4), x(5));
    EXPECT_NEAR(x(3), scene_->getChildByName("felt")->getPositionX(), 0.5);
}

TEST_F(HandFixture, ASnapshotInTheRiverLaysTheWholeBoardAndTheOwnCardsAtOnce) {
    publish(
        TABLE_INFO,
        snapshot({{"period", 2},
                  {"public_cards", {CA, S7, H9, C6, D10}},
                  {"bet_pools", {400}},
                  {"seat_chips", Value::array({{{"seat", 2}, {"chips", 200}}})},
                  {"players",
                   Value::array({
                       {{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 800}, {"private_cards", {SK, HK}}},
                       {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 1800}},
                   })}}));
    EXPECT_EQ(table().playingState, RoomConst::STATE_RIVER_ROUND);
    EXPECT_EQ(face("hole_1"), img(SK));  // no flip for the own cards
    EXPECT_EQ(face("hole_2"), img(HK));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(face("board_" + std::to_string(k)), "back");
    run(0.45);
    EXPECT_EQ(face("board_5"), img(D10));
    EXPECT_EQ(stack("bet_stack_3"), amount(200));
    EXPECT_EQ(stack("pot_1"), amount(400));
    EXPECT_TRUE(backShown(3, 1) && backShown(3, 2));
}

// --- Chips

TEST_F(HandFixture, BetsFlyToTheBetSpotsAndAreSweptIntoThePot) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 2000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    EXPECT_TRUE(scene_->chips().isMovingChips());
    EXPECT_EQ(stack("bet_flight_3"), amount(50));  // the label flies with the chips
    run(0.2);
    EXPECT_FALSE(scene_->chips().isMovingChips());
    EXPECT_EQ(hand("bet_flight_3"), nullptr);
    EXPECT_EQ(stack("bet_stack_3"), amount(50));
    EXPECT_EQ(stack("bet_stack_5"), amount(100));
    EXPECT_EQ(seatText(3, "chips"), amount(1950));
    bet(CALLED, 7, 100);
    EXPECT_EQ(stack("bet_flight_3"), amount(50));  // only what is added flies
    run(0.2);
    EXPECT_EQ(stack("bet_stack_3"), amount(100));
    pools(2, {200});
    EXPECT_EQ(hand("pot_1"), nullptr);  // the count alone draws no pot
    round(2, 3, 5, 3, {}, {CA, S7, H9});
    run(0.3);
    EXPECT_NE(hand("bet_stack_3"), nullptr);  // still on the way
    run(0.3);
    EXPECT_EQ(hand("bet_stack_3"), nullptr);
    EXPECT_EQ(hand("bet_stack_5"), nullptr);
    EXPECT_EQ(stack("pot_1"), amount(200));
}

// Every seat's bet rests on its bet plate's chip mark, clear of the badge, and
// the amount is written once: on the plate, not again beside the chips.
TEST_F(HandFixture, BetsRestOnTheSeatsBetPlatesWithTheAmountWrittenOnce) {
    seatPlayers({{5, SELF, 1000}, {1, 7, 2000}, {3, 8, 2000}, {7, 9, 2000}, {9, 10, 2000}});
    round(1, 3, 5, 3, {{1, 100}, {3, 50}, {5, 100}, {7, 100}, {9, 100}});
    run(0.5);
    for (int s : {1, 3, 5, 7, 9}) {
        SCOPED_TRACE(s);
        auto st = hand("bet_stack_" + std::to_string(s));
        ASSERT_NE(st, nullptr);
        auto label = st->getChildByName("chipLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isVisible());
        auto plate = seatNode(s)->getChildByName("betPlate");
        ASSERT_NE(plate, nullptr);
        EXPECT_TRUE(plate->isVisible());
        EXPECT_EQ(seatText(s, "bet"), amount(s == 3 ? 50 : 100));
        auto chip = st->getChildByName("chip");
        ASSERT_NE(chip, nullptr);
        const auto at = st->convertToWorldSpace(chip->getPosition());
        // The chip mark at the plate's end away from the amount: its right end where the amount reads on the left.
        const auto ps = plate->getContentSize();
        const float markX = ChipsConst::labelOnLeft(scene_->seats().slotOf(s)) ? ps.width - 15 : 15;
        const auto mark = plate->convertToWorldSpace({markX, ps.height / 2});
        EXPECT_NEAR(at.x, mark.x, 1);
        EXPECT_NEAR(at.y, mark.y, 1);
        // Outside the badge's box.
        const auto b = seatNode(s)->convertToWorldSpace({0, 0});
        const auto cs = seatNode(s)->getContentSize();
        const auto t = seatNode(s)->convertToWorldSpace({cs.width, cs.height});
        EXPECT_FALSE(at.x > b.x && at.x < t.x && at.y > b.y && at.y < t.y);
    }
    // A flight carries no second amount either.
    bet(CALLED, 8, 100);
    auto flight = hand("bet_flight_3");
    ASSERT_NE(flight, nullptr);
    EXPECT_FALSE(flight->getChildByName("chipLabel")->isVisible());
}

TEST_F(HandFixture, ARoundThatEndsWhileABetFliesIsSweptHalfASecondAfterItLands) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 2000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    run(0.2);
    bet(CALLED, 7, 100);
    pools(2, {200});
    round(2, 3, 5, 3, {}, {CA, S7, H9});
    run(0.6);  // landed at 0.15, the sweep starts at 0.65
    EXPECT_EQ(stack("bet_stack_3"), amount(100));
    EXPECT_EQ(hand("pot_1"), nullptr);
    run(0.6);
    EXPECT_EQ(hand("bet_stack_3"), nullptr);
    EXPECT_EQ(stack("pot_1"), amount(200));
}

// The next street's first bet 100 ms after the round's end, while the last
// call still flies or its stack waits for the sweep: the old bets still go into
// the pots, every pot of the count is drawn, and the plate reads the new bet.
TEST_F(HandFixture, TheNextStreetsBetSoonAfterTheRoundEndsLeavesThePotsRight) {
    struct Case {
        const char* name;
        double callLands;  // from the last call to the round's end
        int64_t nextBettor;
        int nextSeat;
    } cases[] = {
        {"call in the air, another seat bets", 0, 8, 7},
        {"call in the air, the caller bets again", 0, 7, 3},
        {"stack waiting for its sweep, the same seat bets", 0.2, 7, 3},
        {"stack waiting for its sweep, another seat bets", 0.2, SELF, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seatPlayers({{5, SELF, 10000}, {3, 7, 20000}, {7, 8, 20000}});
        round(1, 3, 5, 3, {{3, 50}, {5, 100}});
        run(0.3);
        bet(CALLED, 8, 100);
        run(0.3);
        bet(CALLED, 7, 100);
        run(c.callLands);
        pools(1, {300, 200, 100});
        round(2, 3, 5, 3, {}, {CA, S7, H9});
        run(0.1);
        bet(RAISED, c.nextBettor, 200);
        run(0.1);
        // The new bet's plate reads its own amount, never the last round's.
        EXPECT_EQ(seatText(c.nextSeat, "bet"), amount(200));
        run(2);
        EXPECT_EQ(stack("pot_1"), amount(300));
        EXPECT_EQ(stack("pot_2"), amount(200));
        EXPECT_EQ(stack("pot_3"), amount(100));
        EXPECT_EQ(stack("bet_stack_" + std::to_string(c.nextSeat)), amount(200));
        for (int s : {3, 5, 7}) {
            if (s == c.nextSeat) continue;
            EXPECT_EQ(hand("bet_stack_" + std::to_string(s)), nullptr) << s;
            EXPECT_FALSE(seatNode(s)->getChildByName("betPlate")->isVisible()) << s;
        }
        EXPECT_TRUE(seatNode(c.nextSeat)->getChildByName("betPlate")->isVisible());
        EXPECT_EQ(seatText(c.nextSeat, "bet"), amount(200));
        // The next round's end sweeps the new bet into the pots as well.
        bet(CALLED, c.nextBettor == SELF ? 7 : SELF, 200);
        pools(2, {700, 200, 100});
        round(3, 3, 5, 3, {}, {CA, S7, H9, D2});
        run(2);
        EXPECT_EQ(stack("pot_1"), amount(700));
        EXPECT_EQ(hand("bet_stack_" + std::to_string(c.nextSeat)), nullptr);
        publish(GAME_WAIT, inRoom(Value::object()));
        run(0.1);
    }
}

TEST_F(HandFixture, AFlightOfNothingEndsAtOnceWithoutAStack) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 2000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    run(0.2);
    for (int64_t b : {int64_t{0}, int64_t{-30}}) {
        scene_->chips().moveChipSetFromPlayer(b, 7);
        EXPECT_FALSE(scene_->chips().isMovingChips()) << b;
        EXPECT_EQ(hand("bet_flight_7"), nullptr) << b;
        EXPECT_EQ(hand("bet_stack_7"), nullptr) << b;
    }
    scene_->chips().moveChipSetFromPlayer(100, 5);  // what the seat already shows
    EXPECT_FALSE(scene_->chips().isMovingChips());
    EXPECT_EQ(stack("bet_stack_5"), amount(100));
    // Nothing holds the next sweep back.
    pools(2, {150});
    round(2, 3, 5, 3, {}, {CA, S7, H9});
    run(0.7);
    EXPECT_EQ(stack("pot_1"), amount(150));
}

TEST_F(HandFixture, ResetAndClearingTheStacksForgetFlightsUnderWay) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 2000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    ASSERT_TRUE(scene_->chips().isMovingChips());
    publish(GAME_WAIT, inRoom(Value::object()));
    EXPECT_FALSE(scene_->chips().isMovingChips());
    EXPECT_EQ(hand("bet_flight_3"), nullptr);
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    ASSERT_TRUE(scene_->chips().isMovingChips());
    scene_->chips().clearChipSets();
    EXPECT_FALSE(scene_->chips().isMovingChips());
    // The next round sweeps at once: no old mark holds it.
    run(1);
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    run(0.2);
    pools(2, {150});
    round(2, 3, 5, 3, {}, {CA, S7, H9});
    run(0.7);
    EXPECT_EQ(stack("pot_1"), amount(150));
}

// --- Recorded hands to the payout

class PayoutTest : public HandFixture {
protected:
    // Seats 5 (own), 3 and 7 play to the river with the given hole cards.
    void playToRiver(std::vector<int> board, int a = SA, int b = HA) {
        seatPlayers({{5, SELF, 1000}, {3, 7, 2000}, {7, 8, 3000}});
        round(1, 3, 5, 3, {{3, 50}, {5, 100}});
        holeCards(a, b);
        turn(8);
        run(2);
        bet(CALLED, 8, 100);
        bet(CALLED, 7, 100);
        run(0.2);
        pools(2, {300});
        round(2, 3, 5, 3, {}, {board[0], board[1], board[2]});
        run(1);
        round(2, 3, 5, 3, {}, {board[0], board[1], board[2], board[3]});
        run(1);
        round(2, 3, 5, 3, {}, board);
        run(1);
    }
    int64_t modelMoney(int seat) { return table().seatsInfo.at(seat).money; }
};

TEST_F(PayoutTest, OneWinner) {
    const std::vector<int> board = {CA, S7, H9, C6, D10};
    playToRiver(board);
    EXPECT_EQ(stack("pot_1"), amount(300));
    settle({{SELF, {300}, {SA, HA}}, {7, {0}, {C3, C4}}, {8, {0}, {S2, S3}}}, board);
    const int64_t finalOwn = modelMoney(5);
    EXPECT_EQ(finalOwn, 1200);
    // The others' cards are revealed and turn over; the winner glows with his hand named.
    EXPECT_FALSE(backShown(3, 1));
    run(0.45);
    EXPECT_EQ(face("shown_3_1"), img(C3));
    EXPECT_EQ(face("shown_7_2"), img(S3));
    EXPECT_TRUE(glowing(5));
    EXPECT_FALSE(glowing(3));
    EXPECT_EQ(handName(5), CardConst::CARD_TYPE_NAME[CardConst::THREE_OF_A_KIND]);
    EXPECT_TRUE(scene_->getChildByName("you_win")->isVisible());
    EXPECT_EQ(seatText(5, "chips"), amount(900));  // what he had before the payout
    run(0.6);                                      // 1.05 s: the payout began, the share waits its second
    EXPECT_EQ(stack("pot_1"), amount(300));
    run(1.0);  // 2.05 s: the share left the pot
    EXPECT_EQ(hand("pot_1"), nullptr);
    EXPECT_NE(hand("win_share_5"), nullptr);
    // The winning cards are lifted, the rest greyed: A A A with the ten and the nine.
    run(0.35);
    EXPECT_FALSE(greyed("board_1"));
    EXPECT_TRUE(greyed("board_2"));
    EXPECT_TRUE(greyed("board_4"));
    EXPECT_FALSE(greyed("board_5"));
    EXPECT_TRUE(greyed("shown_3_1") && greyed("shown_7_1"));
    EXPECT_FALSE(greyed("hole_1"));
    EXPECT_EQ(modelMoney(5), finalOwn);  // the model is never written by the show
    run(0.4);                            // 2.8 s: landed
    EXPECT_EQ(hand("win_share_5"), nullptr);
    EXPECT_EQ(seatText(5, "chips"), amount(finalOwn));
    EXPECT_EQ(seatText(3, "chips"), amount(modelMoney(3)));
    EXPECT_EQ(scene_->chips().shownStack(5), -1);
    EXPECT_EQ(modelMoney(5), finalOwn);
    run(3);
    EXPECT_FALSE(scene_->getChildByName("you_win")->isVisible());  // 2 s after it arrived
}

TEST_F(PayoutTest, SplitPotPaysBothSharesTogetherOnce) {
    const std::vector<int> board = {S10, SJ, SQ, SK, SA};  // the board is a royal flush
    playToRiver(board, HA, CA);
    settle({{SELF, {150}, {HA, CA}}, {7, {150}, {C3, C4}}, {8, {0}, {S2, S3}}}, board);
    EXPECT_TRUE(glowing(5) && glowing(3));
    EXPECT_FALSE(glowing(7));
    EXPECT_EQ(handName(3), CardConst::CARD_TYPE_NAME[CardConst::ROYAL_FLUSH]);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(scene_->getChildByName("you_win"))->getFile(),
              "room/youwin9.png");
    run(2.05);
    EXPECT_NE(hand("win_share_5"), nullptr);
    EXPECT_NE(hand("win_share_3"), nullptr);
    EXPECT_EQ(hand("pot_1"), nullptr);
    run(1.0);
    EXPECT_EQ(hand("win_share_5"), nullptr);
    EXPECT_EQ(hand("win_share_3"), nullptr);
    EXPECT_EQ(seatText(5, "chips"), amount(modelMoney(5)));
    EXPECT_EQ(seatText(3, "chips"), amount(modelMoney(3)));
    // A second showdown call changes nothing: the payout ran once.
    scene_->hand().showDown();
    scene_->chips().onGetWinChipSet();
    run(3);
    EXPECT_EQ(hand("win_share_5"), nullptr);
    EXPECT_EQ(seatText(5, "chips"), amount(modelMoney(5)));
}

class SidePotTest : public PayoutTest {
protected:
    // Own seat 5 all-in short; the river's bets are swept into pots 400 (main), 300 and 200,
    // each to another winner.
    void playSidePots() {
        playToRiver(board_);
        bet(RAISED, 7, 200);
        bet(CALLED, 8, 200);
        run(0.2);
        pools(2, {400, 300, 200});
        settle({{SELF, {400}, {SA, HA}}, {7, {0, 300}, {C3, C4}}, {8, {0, 0, 200}, {S2, S3}}}, board_);
        for (int s : {3, 5, 7}) final_[s] = modelMoney(s);
    }
    void expectModelUntouched() {
        for (auto [s, m] : final_) EXPECT_EQ(modelMoney(s), m) << s;
    }
    std::vector<int> board_ = {CA, S7, H9, C6, D10};
    std::map<int, int64_t> final_;
};

TEST_F(SidePotTest, TheLastPotIsPaidFirstAndTheMainPotLast) {
    playSidePots();
    EXPECT_FALSE(glowing(3));  // the showdown waits for the first bet to reach the pot
    run(0.55);
    EXPECT_EQ(hand("bet_stack_3"), nullptr);
    EXPECT_EQ(stack("pot_1"), amount(400));
    EXPECT_EQ(stack("pot_2"), amount(300));
    EXPECT_EQ(stack("pot_3"), amount(200));
    EXPECT_TRUE(glowing(3) && glowing(5) && glowing(7));
    run(2.05);  // 2.6: pot 3's share (one chip) left at 2.5, lands at 3.1
    EXPECT_EQ(hand("pot_3"), nullptr);
    EXPECT_NE(hand("pot_2"), nullptr);
    EXPECT_NE(hand("win_share_7"), nullptr);
    EXPECT_EQ(seatText(7, "chips"), amount(final_[7] - 200));
    expectModelUntouched();
    run(0.6);  // 3.2
    EXPECT_EQ(seatText(7, "chips"), amount(final_[7]));
    EXPECT_NE(hand("pot_2"), nullptr);
    run(1.0);  // 4.2: pot 2 (two chips) left at 4.1
    EXPECT_EQ(hand("pot_2"), nullptr);
    EXPECT_NE(hand("pot_1"), nullptr);
    expectModelUntouched();
    run(0.7);  // 4.9: landed at 4.8
    EXPECT_EQ(seatText(3, "chips"), amount(final_[3]));
    EXPECT_NE(hand("pot_1"), nullptr);
    run(1.0);  // 5.9: the main pot left at 5.8
    EXPECT_EQ(hand("pot_1"), nullptr);
    EXPECT_EQ(seatText(5, "chips"), amount(final_[5] - 400));
    run(0.8);  // 6.7: all paid
    for (auto [s, m] : final_) EXPECT_EQ(seatText(s, "chips"), amount(m)) << s;
    for (int s : {3, 5, 7}) EXPECT_EQ(hand("win_share_" + std::to_string(s)), nullptr);
    expectModelUntouched();
}

TEST_F(SidePotTest, AReconnectInThePayoutShowsTheModelsStacks) {
    playSidePots();
    run(4.2);  // pot 3 paid, pot 2 on its way
    ASSERT_NE(hand("win_share_3"), nullptr);
    expectModelUntouched();
    Value rows = Value::array();
    for (auto [s, m] : final_)
        rows.push_back({{"seat", s - 1}, {"player_id", table().seatsInfo.at(s).playerId}, {"status", 1}, {"chips", m}});
    publishTable(std::move(rows));
    for (const char* n : {"pot_1", "pot_2", "win_share_3", "board_1", "hole_1", "shown_3_1"})
        EXPECT_EQ(hand(n), nullptr) << n;
    for (auto [s, m] : final_) EXPECT_EQ(seatText(s, "chips"), amount(m)) << s;
    EXPECT_FALSE(glowing(5));
    mark();
    run(6);
    EXPECT_TRUE(unchanged());  // nothing of the old payout lands later
    expectModelUntouched();
}

TEST_F(PayoutTest, APlayerWhoLeavesAfterTheRevealStillMakesItAShowdown) {
    const std::vector<int> board = {CA, S7, H9, C6, D10};
    playToRiver(board);
    fold(7);
    bet(RAISED, 8, 200);
    bet(CALLED, SELF, 200);
    run(0.2);
    pools(2, {700});
    settle({{SELF, {700}, {SA, HA}}, {8, {0}, {S2, S3}}}, board);
    // The loser, busted, leaves before the bets reach the pot and the showdown runs.
    publish(267, inRoom({{"player_id", 8}}));
    run(0.6);
    EXPECT_EQ(handName(5), CardConst::CARD_TYPE_NAME[CardConst::THREE_OF_A_KIND]);
    run(3);
    EXPECT_EQ(seatText(5, "chips"), amount(modelMoney(5)));
}

TEST_F(PayoutTest, AllFoldPreflopPaysWithNoRevealAndNoHandName) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 2000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    holeCards(SA, HA);
    turn(7);
    run(2);
    fold(7);
    run(0.6);
    pools(1, {150});
    settle({{SELF, {150}, {SA, HA}}, {7, {0}, {C3, C4}}}, {});
    EXPECT_EQ(hand("shown_3_1"), nullptr);
    EXPECT_EQ(hand("board_1"), nullptr);
    run(0.6);  // the first bet reaches the pot: the showdown
    EXPECT_TRUE(glowing(5));
    EXPECT_EQ(handName(5), RoomConst::PLAYER_STATE[RoomConst::PLAYER_WIN - 1]);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(scene_->getChildByName("you_win"))->getFile(),
              "room/youWin_" + GlobalVars::instance().serverInfoModel.lang + ".png");
    EXPECT_EQ(stack("pot_1"), amount(150));
    run(3);
    EXPECT_EQ(hand("pot_1"), nullptr);
    EXPECT_EQ(seatText(5, "chips"), amount(modelMoney(5)));
    EXPECT_EQ(modelMoney(5), 1050);
    EXPECT_FALSE(greyed("hole_1"));  // fewer than two in the hand: nothing greyed
}

TEST_F(PayoutTest, AWinByFoldShowsNotTheWinnersCards) {
    seatPlayers({{5, SELF, 1000}, {3, 7, 2000}});
    round(1, 3, 5, 3, {{3, 50}, {5, 100}});
    holeCards(SA, HA);
    turn(7);
    run(2);
    bet(RAISED, 7, 300);
    run(0.3);  // two chips: 0.1 + 0.15
    fold(SELF);
    pools(1, {400});
    // The server may send the winner's cards all the same.
    settle({{SELF, {0}, {SA, HA}}, {7, {400}, {C3, C4}}}, {});
    EXPECT_EQ(stack("bet_stack_3"), amount(300));
    run(0.45);
    EXPECT_EQ(hand("shown_3_1"), nullptr);
    EXPECT_TRUE(backShown(3, 1) && backShown(3, 2));
    run(0.2);
    EXPECT_TRUE(glowing(3));
    EXPECT_EQ(handName(3), RoomConst::PLAYER_STATE[RoomConst::PLAYER_WIN - 1]);
    EXPECT_FALSE(scene_->getChildByName("you_win")->isVisible());
    run(3);
    EXPECT_EQ(seatText(3, "chips"), amount(modelMoney(3)));
}

// --- Hand names at the showdown

struct NameCase {
    const char* label;
    std::vector<int> hole, board;
    int type;
    const char* lang;
    const char* banner;
};

TEST_F(HandFixture, ShowdownNamesTheWinnersHand) {
    const std::vector<NameCase> cases = {
        {"straight flush", {S9, S10}, {S6, S7, S8, H9, C6}, CardConst::STRAIGHT_FLUSH, "id_ID", "room/youwin8.png"},
        {"full house", {SA, HA}, {CA, SK, HK, S4, H5}, CardConst::FULL_HOUSE, "en", "room/youwin6.png"},
        {"two pairs (id)", {SA, SK}, {HA, HK, S4, H5, C6}, CardConst::TWO_PAIRS, "id_ID", "room/youWin_id_ID.png"},
        {"two pairs (global)", {SA, SK}, {HA, HK, S4, H5, C6}, CardConst::TWO_PAIRS, "en", "room/youWin_en.png"},
        {"flush", {S2, S6}, {S9, SJ, SK, H5, C6}, CardConst::FLUSH, "en", "room/youWin_en.png"},
        {"straight", {S6, H5}, {C3, C4, D10, S7, CA}, CardConst::STRAIGHT, "id_ID", "room/youWin_id_ID.png"},
        {"high card", {S2, S4}, {H9, SJ, HK, C6, CA}, CardConst::HIGH_CARD, "en", "room/youWin_en.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GlobalVars::instance().serverInfoModel.lang = c.lang;
        Value board = arr(c.board);
        publish(
            TABLE_INFO,
            snapshot(
                {{"period", 2},
                 {"public_cards", board},
                 {"bet_pools", {400}},
                 {"players",
                  Value::array({
                      {{"seat", 4}, {"player_id", SELF}, {"status", 1}, {"chips", 800}, {"private_cards", arr(c.hole)}},
                      {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 1800}},
                  })}}));
        players_ = {{5, SELF, 800}, {3, 7, 1800}};
        settle({{SELF, {400}, c.hole}, {7, {0}, {D2, D3}}}, c.board);
        EXPECT_EQ(handName(5), CardConst::CARD_TYPE_NAME[static_cast<size_t>(c.type)]);
        EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(scene_->getChildByName("you_win"))->getFile(), c.banner);
        run(4);
        EXPECT_EQ(seatText(5, "chips"), amount(1200));
    }
}
