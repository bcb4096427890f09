/*
 * Pins down the values behind a poker table: how card codes become rank and suit, what freshly
 * made records contain, and how RoomConst, FaceConst and ActiveItemConst translate numbers and
 * texts. Most checks build a record or call a static helper and compare the result with literal
 * values. The test of RoomInfoModel uses the ModelTest fixture, because that model is a shared
 * singleton.
 */
#include "ModelFixture.h"

#include "app/const/ActiveItemConst.h"
#include "app/const/FaceConst.h"
#include "app/const/RoomConst.h"
#include "app/const/TutorialConst.h"

namespace {

// Codes run through 13 ranks for each suit. The rank is (code + 1) % 13 + 1 and the suit is code /
// 13 + 1: code 24 gives 25 % 13 + 1 = 13 and 1 + 1 = 2. The ace comes last in each suit but has
// rank 1, so code 12 gives 1, not 14.
TEST(CardInfo, WireCodesToSuitAndClientRank) {
    struct Case {
        int code, num, suit;
    } cases[] = {{0, 2, 1}, {11, 13, 1}, {12, 1, 1}, {13, 2, 2}, {24, 13, 2}, {25, 1, 2}, {39, 2, 4}, {51, 1, 4}};
    for (auto c : cases) {
        CardInfo card(c.code);
        EXPECT_EQ(card.value, c.code);
        EXPECT_EQ(card.cardNum, c.num) << c.code;
        EXPECT_EQ(card.cardSuit, c.suit) << c.code;
    }
    // A default card equals code 0, a real two of suit 1. These fields cannot tell "no card" from
    // that card.
    CardInfo none;
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.cardNum, 2);
    EXPECT_EQ(none.cardSuit, 1);
    // Out-of-range codes follow floored arithmetic (a suit outside 1..4).
    CardInfo neg(-1);
    // Floored, -1 / 13 is -1 with remainder 12, which gives suit 0 and the ace's rank 1. Plain C++
    // division truncates to 0 and would report suit 1.
    EXPECT_EQ(neg.cardSuit, 0);
    EXPECT_EQ(neg.cardNum, 1);
}

// The hand holds king and ace of suit 2; the board adds ten, queen and jack of that suit at
// positions 1, 2 and 4. The eight and six of suit 1 take no part, so the flush is complete with
// the fourth board card.
TEST(CardInfo, TutorialHandIsARoyalFlushInHearts) {
    std::vector<std::pair<int, int>> mine;
    for (int c : TutorialConst::HOLE_CARDS) mine.emplace_back(CardInfo(c).cardNum, CardInfo(c).cardSuit);
    EXPECT_EQ(mine, (std::vector<std::pair<int, int>>{{13, 2}, {1, 2}}));
    std::vector<std::pair<int, int>> board;
    for (int c : TutorialConst::COMM_CARDS) board.emplace_back(CardInfo(c).cardNum, CardInfo(c).cardSuit);
    EXPECT_EQ(board, (std::vector<std::pair<int, int>>{{10, 2}, {12, 2}, {8, 1}, {11, 2}, {6, 1}}));
}

// Defaults are not uniformly zero: several indexes start at -1, while seatIndex, poolId and
// subType start at 1. Code that asks whether a record has been filled must compare with the value
// pinned here.
TEST(TableRecords, FreshRecords) {
    TableInfo t;
    EXPECT_EQ(t.currentPlayer, -1);
    EXPECT_EQ(t.bigBlindIndex, -1);
    EXPECT_EQ(t.smallBlindIndex, -1);
    EXPECT_EQ(t.dealerIndex, -1);
    EXPECT_EQ(t.playingState, RoomConst::STATE_WAIT);
    EXPECT_EQ(t.serialNumber, -1);
    RoomInfo r;
    EXPECT_EQ(r.roomType, -1);
    EXPECT_EQ(r.subType, 1);
    // Null until a record is attached, so readers must check it before use.
    EXPECT_EQ(r.muRoomInfo, nullptr);
    EXPECT_FALSE(r.hasPrivateRoomInfo());
    SeatsInfo s;
    EXPECT_EQ(s.seatIndex, 1);
    BetPoolsInfo b;
    EXPECT_EQ(b.poolId, 1);
    EXPECT_EQ(b.amount, 0);
    EXPECT_EQ(BetPoolsInfo(2, 500).amount, 500);
    ChestInfo c;
    EXPECT_FALSE(c.canOpen);
}

// A value written before resetInstance() must not survive into the next instance.
TEST_F(ModelTest, TableModelIsMadeAnew) {
    RoomInfoModel::instance().roomInfo.roomId = 42;
    RoomInfoModel::resetInstance();
    EXPECT_EQ(RoomInfoModel::instance().roomInfo.roomId, 0);
}

TEST(TableConstants, SeatStylesAndPlaces) {
    EXPECT_EQ(RoomConst::styleForSeats(9), RoomConst::TABLE_STYLE_NINE_PLAYERS);
    EXPECT_EQ(RoomConst::styleForSeats(5), RoomConst::TABLE_STYLE_FIVE_PLAYERS);
    EXPECT_EQ(RoomConst::styleForSeats(6), RoomConst::TABLE_STYLE_SIX_PLAYERS);
    EXPECT_EQ(RoomConst::styleForSeats(3), RoomConst::TABLE_STYLE_THREE_PLAYERS);
    // No style exists for four seats in this list, so the nine-player style is the fallback.
    EXPECT_EQ(RoomConst::styleForSeats(4), RoomConst::TABLE_STYLE_NINE_PLAYERS);
    const auto& places = RoomConst::tranSeat();
    EXPECT_EQ(places[1], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Row s must list exactly as many places as seatStyle[s] has seats. The two tables share one
    // index and have to be changed together.
    for (size_t s = 0; s < places.size(); ++s) EXPECT_EQ(static_cast<int>(places[s].size()), RoomConst::seatStyle[s]);
}

// Takes the server's period and the number of board cards. Only period 2 depends on the board: up
// to three cards mean flop, four mean turn, five or more mean river.
TEST(TableConstants, ServerPeriodsToClientStates) {
    EXPECT_EQ(RoomConst::clientState(0, 0), RoomConst::STATE_WAIT);
    EXPECT_EQ(RoomConst::clientState(1, 0), RoomConst::STATE_PREFLOP);
    EXPECT_EQ(RoomConst::clientState(2, 3), RoomConst::STATE_FLOP);
    EXPECT_EQ(RoomConst::clientState(2, 4), RoomConst::STATE_TURN_ROUND);
    EXPECT_EQ(RoomConst::clientState(2, 5), RoomConst::STATE_RIVER_ROUND);
    // Betting after the flop announced before the board is dealt, or a board too long.
    EXPECT_EQ(RoomConst::clientState(2, 0), RoomConst::STATE_FLOP);
    EXPECT_EQ(RoomConst::clientState(2, 2), RoomConst::STATE_FLOP);
    EXPECT_EQ(RoomConst::clientState(2, 7), RoomConst::STATE_RIVER_ROUND);
    EXPECT_EQ(RoomConst::clientState(3, 5), RoomConst::STATE_SHOW_DOWN);
    EXPECT_EQ(RoomConst::clientState(4, 5), RoomConst::STATE_SETTLE);
}

TEST(TableConstants, EmoteAndItemIdsRoundTrip) {
    EXPECT_EQ(FaceConst::faceId(FaceConst::FACE_TYPE_1, 7), 2007);
    auto d = FaceConst::decodeFaceId(2007);
    EXPECT_EQ(d.type, FaceConst::FACE_TYPE_1);
    // Encoding counts from 1 and decoding from 0: number 7 becomes id 2007 and comes back as index
    // 6. To encode a decoded index again, add 1.
    EXPECT_EQ(d.index, 6);
    EXPECT_EQ(FaceConst::faceId(FaceConst::FACE_TYPE_0, 1), 1001);
    EXPECT_EQ(FaceConst::FaceTypeLength(FaceConst::FACE_TYPE_2), 20);
    // An id outside the known types yields an empty type, which callers must test before using the
    // index.
    EXPECT_TRUE(FaceConst::decodeFaceId(9901).type.empty());
    // Item and action ids differ by a fixed 1001: 7 + 1001 = 1008, and the inverse takes it off
    // again.
    EXPECT_EQ(ActiveItemConst::actIdOf(7), 1008);
    EXPECT_EQ(ActiveItemConst::itemOfActId(1008), 7);
}

// Everything from the marker onward is dropped, not just the marker: "cd" behind it is lost too.
// Text without a marker passes unchanged.
TEST(TableConstants, ChatMarkerCutsTheReceivedText) {
    ASSERT_EQ(RoomConst::MSG_SUFFIX.size(), 5u);
    EXPECT_EQ(RoomConst::MSG_SUFFIX[0], '&');
    std::string sent = "hello" + std::string(RoomConst::MSG_SUFFIX);
    EXPECT_EQ(RoomConst::stripMsgSuffix(sent), "hello");
    EXPECT_EQ(RoomConst::stripMsgSuffix("ab" + std::string(RoomConst::MSG_SUFFIX) + "cd"), "ab");
    EXPECT_EQ(RoomConst::stripMsgSuffix("no marker"), "no marker");
}

}  // namespace
