// Faults met by playing, each on the drawn table: what turns with the seats,
// what stays through the hand's end, what the stacks read during the payout.
#include <cmath>

#include "HandFixture.h"
#include "app/const/RoomConst.h"
#include "engine/core/Director.h"

using engine::Value;

namespace {
constexpr uint16_t SAT_DOWN = 265, STANDED_UP = 267;

engine::Vec2 worldCentre(const engine::Node& n) {
    auto cs = n.getContentSize();
    return n.convertToWorldSpace({cs.width / 2, cs.height / 2});
}
float dist(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

class TableFaultsTest : public HandFixture {
protected:
    engine::Vec2 badgeAt(int seat) const { return worldCentre(*seatNode(seat)); }
    engine::Vec2 placeOf(const std::string& handNode) const {
        auto n = hand(handNode);
        if (!n) return {};
        // A stack's holder lies at the origin; its chips are where it stands.
        if (!n->getChildren().empty() && n->getContentSize().width == 0) n = n->getChildren().front();
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }
    void press(engine::Node& n) {
        const auto at = worldCentre(n);
        engine::director().touchBegan(at);
        engine::director().touchEnded(at);
    }
};

// Sitting down in the middle of a hand turns the dealt card backs and the bets with the seats.
TEST_F(TableFaultsTest, SittingMidHandTurnsTheCardBacksAndTheBets) {
    seatPlayers({{2, 7, 5000}, {3, 8, 5000}});
    round(1, 2, 3, 2, {{2, 50}, {3, 100}});
    turn(7);
    run(3);
    ASSERT_TRUE(hand("cardBack_2_1") && hand("cardBack_2_1")->isVisible());
    const auto backBefore = placeOf("cardBack_2_1");
    const auto betBefore = placeOf("bet_stack_3");
    EXPECT_LT(dist(backBefore, badgeAt(2)), 150);
    publish(SAT_DOWN, inRoom({{"seat", 8}, {"player_id", SELF}, {"chips", 1000}}));
    run(0.1);
    ASSERT_EQ(scene_->seats().stdPos(), 9);
    // The seats moved far, and what lies at them went along.
    EXPECT_GT(dist(placeOf("cardBack_2_1"), backBefore), 100);
    EXPECT_LT(dist(placeOf("cardBack_2_1"), badgeAt(2)), 150);
    EXPECT_LT(dist(placeOf("cardBack_3_2"), badgeAt(3)), 150);
    EXPECT_GT(dist(placeOf("bet_stack_3"), betBefore), 100);
    EXPECT_LT(dist(placeOf("bet_stack_3"), badgeAt(3)), 200);
}

// After a hand the last turn's seconds count nothing down in the middle of the table.
TEST_F(TableFaultsTest, NoCountdownBetweenHands) {
    seatPlayers({{1, SELF, 5000}, {2, 7, 5000}});
    round(1, 1, 2, 1, {{1, 50}, {2, 100}});
    turn(SELF);
    publish(GAME_WAIT, inRoom(Value::object()));
    auto bg = scene_->getChildByName("countdown_bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_FALSE(bg->isVisible());
    // A snapshot of the waiting table that names its seconds shows them.
    publish(TABLE_INFO,
            {{"rule_id", RULE},
             {"period", 0},
             {"count_down", 5},
             {"players", Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 0}, {"chips", 5000}}})}});
    EXPECT_TRUE(bg->isVisible());
}

// Change seat while seated only closes the menu.
TEST_F(TableFaultsTest, ChangeSeatWhileSeatedClosesTheMenu) {
    seatPlayers({{1, SELF, 5000}, {2, 7, 5000}});
    auto menu = scene_->getChildByName("panel");
    auto change = std::dynamic_pointer_cast<engine::Button>(menu->getChildByName("changeButton"));
    ASSERT_TRUE(change);
    press(*scene_->getChildByName("closeBtnSet"));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_FALSE(change->isEnabled());
    press(*change);
    EXPECT_FALSE(menu->isVisible());
}

// Three all-in players bust against us; we win the main pot and both side pots.
class BustTest : public TableFaultsTest {
protected:
    void SetUp() override {
        TableFaultsTest::SetUp();
        seatPlayers({{1, 11, 300}, {2, 12, 600}, {3, 13, 1000}, {5, SELF, 5000}});
        round(1, 1, 2, 5, {{1, 50}, {2, 100}});
        turn(13);
        run(3);
        bet(RAISED, 13, 1000);
        bet(CALLED, SELF, 1000);
        bet(CALLED, 11, 300);
        bet(CALLED, 12, 600);
        run(0.3);
        pools(1, {1200, 900, 800});
        settle({{11, {0, 0, 0}, {0, 1}},
                {12, {0, 0, 0}, {2, 3}},
                {13, {0, 0, 0}, {4, 27}},
                {SELF, {1200, 900, 800}, {12, 25}}},
               {38, 51, 6, 20, 47});
        // The busted leave the table at once, as the test server has them.
        for (int64_t pid : {11, 12, 13}) publish(STANDED_UP, inRoom({{"player_id", pid}}));
    }
};

TEST_F(BustTest, BustedPlayersStayUntilTheHandsEndIsShown) {
    run(1.5);  // the showdown ran
    for (int s : {1, 2, 3}) {
        EXPECT_NE(scene_->seats().playerInf(s), nullptr) << s;
        EXPECT_FALSE(seatText(s, "name").empty()) << s;
    }
    EXPECT_EQ(face("shown_1_1"), img(0));
    run(12);  // all three pots paid
    for (int s : {1, 2, 3}) EXPECT_EQ(scene_->seats().playerInf(s), nullptr) << s;
    // Their cards went with them; ours stay.
    EXPECT_EQ(hand("shown_1_1"), nullptr);
    EXPECT_EQ(hand("shown_2_2"), nullptr);
}

// The winner's stack reads 4,000 until the chips land, then rises pot by pot to 6,900.
TEST_F(BustTest, TheStackRisesWithEachPotToTheFinalAmount) {
    const std::vector<std::string> steps = {amount(4000), amount(4800), amount(5700), amount(6900)};
    size_t at = 0;
    for (int frame = 0; frame < 800; ++frame) {
        const std::string shown = seatText(5, "chips");
        size_t i = 0;
        while (i < steps.size() && steps[i] != shown) ++i;
        ASSERT_LT(i, steps.size()) << "frame " << frame << " shows " << shown;
        ASSERT_GE(i, at) << "frame " << frame << " falls back to " << shown;
        at = i;
        run(0.02);
    }
    EXPECT_EQ(at, steps.size() - 1);
}
