// Seat rotation: for every table size and every own seat, the display slot of
// each seat, the own seat drawn at the bottom centre and the others clockwise
// around the table; the dealer marker follows its seat.
#include <algorithm>
#include <limits>
#include <vector>

#include "RoomFixture.h"
#include "TableView.h"

using engine::Value;
using namespace table_view;

namespace {
constexpr uint16_t SAT_DOWN = 265, STANDED_UP = 267, TABLE_INFO = 512;

struct RotationCase {
    int seats;
    int own;                 // 0: not seated
    std::vector<int> slots;  // display slot of seat 1..n
};

// Slots: 1 top right of centre, 2 and 3 right side, 4 bottom right, 5 bottom
// centre, 6 bottom left, 7 and 8 left side, 9 top left of centre.
const std::vector<RotationCase> kCases = {
    {3, 0, {2, 5, 8}},
    {3, 1, {5, 8, 2}},
    {3, 2, {2, 5, 8}},
    {3, 3, {8, 2, 5}},
    {5, 0, {1, 3, 5, 7, 9}},
    {5, 1, {5, 7, 9, 1, 3}},
    {5, 2, {3, 5, 7, 9, 1}},
    {5, 3, {1, 3, 5, 7, 9}},
    {5, 4, {9, 1, 3, 5, 7}},
    {5, 5, {7, 9, 1, 3, 5}},
    {6, 0, {2, 3, 5, 7, 8, 9}},
    {6, 1, {5, 7, 8, 9, 2, 3}},
    {6, 2, {3, 5, 7, 8, 9, 2}},
    {6, 3, {2, 3, 5, 7, 8, 9}},
    {6, 4, {9, 2, 3, 5, 7, 8}},
    {6, 5, {8, 9, 2, 3, 5, 7}},
    {6, 6, {7, 8, 9, 2, 3, 5}},
    {9, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {9, 1, {5, 6, 7, 8, 9, 1, 2, 3, 4}},
    {9, 2, {4, 5, 6, 7, 8, 9, 1, 2, 3}},
    {9, 3, {3, 4, 5, 6, 7, 8, 9, 1, 2}},
    {9, 4, {2, 3, 4, 5, 6, 7, 8, 9, 1}},
    {9, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {9, 6, {9, 1, 2, 3, 4, 5, 6, 7, 8}},
    {9, 7, {8, 9, 1, 2, 3, 4, 5, 6, 7}},
    {9, 8, {7, 8, 9, 1, 2, 3, 4, 5, 6}},
    {9, 9, {6, 7, 8, 9, 1, 2, 3, 4, 5}},
};

// Which side of the table centre a slot lies on: x and y signs (0: centred).
struct Side {
    int x, y;
};
Side sideOf(int slot) {
    switch (slot) {
        case 1:
        case 2: return {1, 1};
        case 3:
        case 4: return {1, -1};
        case 5: return {0, -1};
        case 6:
        case 7: return {-1, -1};
        default: return {-1, 1};  // 8, 9
    }
}

std::string label(const RotationCase& c) {
    return std::to_string(c.seats) + " seats, own seat " + std::to_string(c.own);
}
}  // namespace

class RoomSceneRotationTest : public RoomFixture {
protected:
    // An empty table of `seats`, with the dealer button on `dealerSeat` (client seat).
    void emptyTable(int seats, int dealerSeat = 1) {
        enterRoom(seats);
        table().seatsInfo.clear();
        if (scene_) scene_->dispose();
        openScene();
        publish(TABLE_INFO, snapshot({{"players", Value::array()},
                                      {"dealer_seat", dealerSeat - 1},
                                      {"blind_seat", -1},
                                      {"small_blind_seat", -1},
                                      {"period", 0}}));
    }
    void sitOwn(int seat) { publish(SAT_DOWN, inRoom({{"seat", seat - 1}, {"player_id", SELF}, {"chips", 500}})); }
    std::vector<int> slots(int seats) const {
        std::vector<int> out;
        for (int s = 1; s <= seats; ++s) out.push_back(scene_->seats().slotOf(s));
        return out;
    }
    engine::Vec2 tableCentre() const { return onScreen(scene_->getChildByName("felt")); }
    // The seat whose node lies nearest the dealer marker.
    int seatNearestDealerMarker(int seats) const {
        auto marker = onScreen(scene_->getChildByName("dealer_point"));
        int best = 0;
        float bestD = std::numeric_limits<float>::max();
        for (int s = 1; s <= seats; ++s) {
            float d = distance(onScreen(scene_->seats().seatNode(s)), marker);
            if (d < bestD) bestD = d, best = s;
        }
        return best;
    }
    // Every seat drawn on the side of the table its slot names; the bottom-centre
    // seat under the table centre, no seat lower than it.
    void expectDrawnAtSlots(const RotationCase& c) {
        const auto centre = tableCentre();
        const int bottom = c.own > 0 ? c.own : (c.seats + 1) / 2;
        const auto low = onScreen(scene_->seats().seatNode(bottom));
        EXPECT_NEAR(low.x, centre.x, 1.0f);
        for (int s = 1; s <= c.seats; ++s) {
            SCOPED_TRACE("seat " + std::to_string(s));
            const auto p = onScreen(scene_->seats().seatNode(s));
            const Side side = sideOf(c.slots[static_cast<size_t>(s - 1)]);
            if (side.x != 0) {
                EXPECT_EQ(p.x > centre.x ? 1 : -1, side.x);
            }
            EXPECT_EQ(p.y > centre.y ? 1 : -1, side.y);
            EXPECT_GE(p.y + 0.5f, low.y);
        }
    }
};

TEST_F(RoomSceneRotationTest, EverySeatCountAndEveryOwnSeatThroughSatDown) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(label(c));
        emptyTable(c.seats);
        if (c.own > 0) sitOwn(c.own);
        ASSERT_EQ(scene_->mySeatIndex(), c.own);
        EXPECT_EQ(slots(c.seats), c.slots);
        EXPECT_EQ(scene_->seats().slotOf(c.own > 0 ? c.own : (c.seats + 1) / 2), 5);
        EXPECT_EQ(scene_->seats().stdPos(), c.own > 0 ? c.own : (c.seats + 1) / 2);
        EXPECT_EQ(scene_->seats().slotOf(0), 0);
        EXPECT_EQ(scene_->seats().slotOf(c.seats + 1), 0);
        expectDrawnAtSlots(c);
    }
}

// A reconnect finds the player seated: the snapshot alone turns the table.
TEST_F(RoomSceneRotationTest, EverySeatCountAndEveryOwnSeatFromTheSnapshot) {
    for (const auto& c : kCases) {
        if (c.own == 0) continue;
        SCOPED_TRACE(label(c));
        enterRoom(c.seats);
        table().seatsInfo.clear();
        if (scene_) scene_->dispose();
        openScene();
        publish(TABLE_INFO,
                snapshot({{"players",
                           Value::array({{{"seat", c.own - 1}, {"player_id", SELF}, {"status", 1}, {"chips", 500}}})},
                          {"dealer_seat", c.own - 1},
                          {"period", 0}}));
        EXPECT_EQ(slots(c.seats), c.slots);
        expectDrawnAtSlots(c);
        EXPECT_TRUE(shown(scene_->getChildByName("dealer_point")));
        EXPECT_EQ(seatNearestDealerMarker(c.seats), c.own);
    }
}

// Standing up keeps the arrangement; a later seat rotates on from it.
TEST_F(RoomSceneRotationTest, SixSeatsSitAtSixStandThenSitAtTwo) {
    emptyTable(6, 4);
    sitOwn(6);
    EXPECT_EQ(scene_->seats().rotateKey(), 3);
    EXPECT_EQ(slots(6), (std::vector<int>{7, 8, 9, 2, 3, 5}));
    EXPECT_EQ(seatNearestDealerMarker(6), 4);
    publish(STANDED_UP, inRoom({{"player_id", SELF}}));
    EXPECT_EQ(scene_->mySeatIndex(), 0);
    EXPECT_EQ(scene_->seats().rotateKey(), 3);
    EXPECT_EQ(slots(6), (std::vector<int>{7, 8, 9, 2, 3, 5}));
    // Every free seat offers its sit button again, where the seat now is.
    for (int s = 1; s <= 6; ++s) EXPECT_TRUE(usable(seatPart(*scene_, s, "sit"))) << s;
    sitOwn(2);
    EXPECT_EQ(scene_->seats().rotateKey(), 1);
    EXPECT_EQ(scene_->seats().slotOf(2), 5);
    EXPECT_EQ(slots(6), (std::vector<int>{3, 5, 7, 8, 9, 2}));
    expectDrawnAtSlots({6, 2, {3, 5, 7, 8, 9, 2}});
    EXPECT_EQ(seatNearestDealerMarker(6), 4);
}

// The dealer marker lies at its seat's slot for every seat of every table.
TEST_F(RoomSceneRotationTest, DealerMarkerFollowsItsSeatAfterTheTurn) {
    for (int seats : {3, 5, 6, 9}) {
        for (int own : {1, seats}) {
            for (int dealer = 1; dealer <= seats; ++dealer) {
                SCOPED_TRACE(std::to_string(seats) + " seats, own " + std::to_string(own) + ", dealer " +
                             std::to_string(dealer));
                emptyTable(seats, dealer);
                sitOwn(own);
                EXPECT_EQ(seatNearestDealerMarker(seats), dealer);
            }
        }
    }
}
