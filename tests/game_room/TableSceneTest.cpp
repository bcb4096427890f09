// The drawn table: seat rotation, the betting controls and what they send,
// the pre-action toggles and the turn clock, fed through the table handlers.
#include "RoomFixture.h"

#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/table/BuyPopWnd.h"
#include "engine/core/Sprite.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
constexpr uint16_t TABLE_INFO = 512, NEXT_TURN = 515, RAISED = 275, STANDED_UP = 267;
constexpr uint16_t FOLD = 0x010c, CHECK = 0x010e, CALL = 0x0110, RAISE = 0x0112;
}  // namespace

struct RotationCase {
    int seats;
    int own;                 // 0: not seated
    std::vector<int> slots;  // slot of seat 1..n
};

class TableSceneTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        useLayouts();  // the buy-in dialog and the raise panel
    }
    void TearDown() override {
        RoomFixture::TearDown();
        dropResources();
    }
    void connect() {
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
    }
    // Preflop: own seat 1 (1000 chips, no bet), player 7 at seat 3 has bet 100.
    void preflop(int64_t ownChips = 1000) {
        Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", ownChips}},
                                      {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}});
        publish(TABLE_INFO,
                snapshot({{"players", players}, {"seat_chips", Value::array({{{"seat", 2}, {"chips", 100}}})}}));
    }
    void ownTurn() { publish(NEXT_TURN, inRoom({{"player_id", SELF}, {"count_down", 15}})); }
};

TEST_F(TableSceneTest, SeatRotationForEverySeatCount) {
    const std::vector<RotationCase> cases = {
        {3, 0, {2, 5, 8}},
        {3, 1, {5, 8, 2}},
        {3, 3, {8, 2, 5}},
        {5, 0, {1, 3, 5, 7, 9}},
        {5, 1, {5, 7, 9, 1, 3}},
        {5, 5, {7, 9, 1, 3, 5}},
        {6, 0, {2, 3, 5, 7, 8, 9}},
        {6, 6, {7, 8, 9, 2, 3, 5}},
        {6, 1, {5, 7, 8, 9, 2, 3}},
        {9, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {9, 1, {5, 6, 7, 8, 9, 1, 2, 3, 4}},
        {9, 9, {6, 7, 8, 9, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seats) + " seats, own " + std::to_string(c.own));
        enterRoom(c.seats);
        table().seatsInfo.clear();
        openScene();
        Value players = Value::array();
        if (c.own > 0) players.push_back({{"seat", c.own - 1}, {"player_id", SELF}, {"status", 1}, {"chips", 500}});
        publish(TABLE_INFO, snapshot({{"players", players}}));
        std::vector<int> slots;
        for (int s = 1; s <= c.seats; ++s) slots.push_back(scene_->seats().slotOf(s));
        EXPECT_EQ(slots, c.slots);
        // The bottom-centre seat is drawn below the table centre and the seat nodes exist by name.
        const int bottom = c.own > 0 ? c.own : (c.seats + 1) / 2;
        EXPECT_EQ(scene_->seats().slotOf(bottom), 5);
        ASSERT_NE(seatNode(c.seats), nullptr);
        EXPECT_EQ(seatNode(c.seats + 1), nullptr);
        scene_->dispose();
    }
}

TEST_F(TableSceneTest, SixSeatsRotateAgainAfterAStandUp) {
    enterRoom(6);
    table().seatsInfo.clear();
    openScene();
    publish(TABLE_INFO, snapshot({{"players", Value::array({{{"seat", 5}, {"player_id", SELF}, {"chips", 500}}})}}));
    EXPECT_EQ(scene_->seats().rotateKey(), 3);
    publish(STANDED_UP, inRoom({{"player_id", SELF}}));
    EXPECT_EQ(scene_->seats().rotateKey(), 3);  // standing up keeps the arrangement
    // Every empty seat offers a sit again: the own seat is read afresh.
    for (int s = 1; s <= 6; ++s) EXPECT_TRUE(seatNode(s)->getChildByName("sit")->isVisible()) << s;
    publish(265, inRoom({{"seat", 1}, {"player_id", SELF}, {"chips", 500}}));
    EXPECT_EQ(scene_->seats().rotateKey(), 1);
    EXPECT_EQ(scene_->seats().slotOf(2), 5);
}

TEST_F(TableSceneTest, SnapshotDrawsTheTableAndHidesTheWaitingLayer) {
    openScene();
    EXPECT_TRUE(scene_->getChildByName("waiting_layer")->isVisible());
    preflop();
    EXPECT_FALSE(scene_->getChildByName("waiting_layer")->isVisible());
    EXPECT_EQ(seatText(1, "name"), "Me");
    EXPECT_EQ(seatText(3, "bet"), StringTools::partNum(int64_t{100}));
    EXPECT_FALSE(seatNode(2)->getChildByName("sit")->isVisible());  // seated players get no sit buttons
    EXPECT_TRUE(scene_->getChildByName("dealer_point")->isVisible());
    EXPECT_EQ(scene_->seats().slotOf(1), 5);
}

TEST_F(TableSceneTest, OwnTurnControlsAndWhatTheySend) {
    connect();
    openScene();
    preflop();
    EXPECT_FALSE(scene_->getChildByName("opButtons")->isVisible());
    EXPECT_TRUE(scene_->getChildByName("checkButtons")->isVisible());  // in the hand, not our turn
    ownTurn();
    ASSERT_TRUE(scene_->getChildByName("opButtons")->isVisible());
    EXPECT_FALSE(scene_->getChildByName("checkButtons")->isVisible());
    EXPECT_FALSE(control("opButtons", "checkButton")->isVisible());  // 100 to call
    auto call = control("opButtons", "callButton");
    EXPECT_TRUE(call->isVisible());
    EXPECT_NE(call->getTitleText().find(StringTools::partNum(int64_t{100})), std::string::npos);
    EXPECT_EQ(seatText(1, "clock"), "15");

    // Raise: the first press opens the slider, the second sends the preset total.
    EXPECT_EQ(scene_->turn().minRaise(), 200);
    EXPECT_EQ(scene_->turn().maxRaise(), 1000);
    screen_test::press(*control("opButtons", "raiseButton"));
    EXPECT_TRUE(scene_->getChildByName("raise_slider")->isVisible());
    EXPECT_TRUE(actionsSent().empty());
    scene_->turn().setRaiseCount(5000);  // beyond the stack: kept at the most
    EXPECT_EQ(scene_->turn().raiseCount(), 1000);
    scene_->turn().setRaiseCount(150);
    EXPECT_EQ(scene_->turn().raiseCount(), 200);
    screen_test::press(*control("opButtons", "raiseButton"));
    ASSERT_EQ(actionsSent().size(), 1u);
    EXPECT_EQ(actionsSent()[0].first, RAISE);
    EXPECT_EQ(actionsSent()[0].second["chips"], 200);

    screen_test::press(*call);
    screen_test::press(*control("opButtons", "foldButton"));
    // Fold, call and raise are three buttons: all-in has no place (it is offered in another's).
    EXPECT_FALSE(control("opButtons", "allinButton")->isVisible());
    auto sent = actionsSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].first, CALL);
    EXPECT_EQ(sent[2].first, FOLD);
}

TEST_F(TableSceneTest, AllInBelowTheTopBetIsACall) {
    connect();
    openScene();
    preflop(80);
    ownTurn();
    screen_test::press(*control("opButtons", "allinButton"));
    auto sent = actionsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CALL);
}

TEST_F(TableSceneTest, PreActionsArmClearAndPlay) {
    connect();
    openScene();
    preflop();
    // The armed toggle shows its box ticked.
    auto mark = [&](const char* name) {
        auto box = std::dynamic_pointer_cast<engine::Sprite>(control("checkButtons", name)->getChildByName("mark"));
        return box->getFile() == "room/buypopwnd/checkbox_on.png" ? "X" : "";
    };
    EXPECT_FALSE(control("checkButtons", "autoCheck")->isVisible());  // a bet to call: no check
    screen_test::press(*control("checkButtons", "callX"));
    EXPECT_EQ(scene_->turn().armedPreAction(), 4);
    EXPECT_EQ(mark("callX"), "X");
    // Another toggle moves the arming; pressing it again disarms.
    screen_test::press(*control("checkButtons", "autoCall"));
    EXPECT_EQ(scene_->turn().armedPreAction(), 3);
    EXPECT_EQ(mark("callX"), "");
    screen_test::press(*control("checkButtons", "autoCall"));
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);

    // Call X is cleared when the bet changes before the turn.
    screen_test::press(*control("checkButtons", "callX"));
    publish(RAISED, inRoom({{"player_id", 7}, {"seat_chips", 300}, {"chips", 1700}}));
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
    EXPECT_EQ(mark("callX"), "");

    // Check-or-fold facing a bet folds by itself when the turn comes.
    screen_test::press(*control("checkButtons", "checkOrFold"));
    ownTurn();
    auto sent = actionsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, FOLD);
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
}

TEST_F(TableSceneTest, TurnClockRunsOnTheActingSeat) {
    engine::director().replaceScene(openScene());
    engine::scheduler().advance(0.05);
    preflop();
    publish(NEXT_TURN, inRoom({{"player_id", 7}, {"count_down", 9}}));
    EXPECT_EQ(seatText(3, "clock"), "9");
    EXPECT_EQ(seatText(1, "clock"), "");
    engine::scheduler().advance(3.05, 0.05);
    EXPECT_EQ(seatText(3, "clock"), "6");
    ownTurn();
    EXPECT_EQ(seatText(3, "clock"), "");
    EXPECT_EQ(seatText(1, "clock"), "15");
}

TEST_F(TableSceneTest, InitConstFillsTheSharedTables) {
    openScene();
    EXPECT_EQ(RoomConst::DIALOG_BOX_OPT.size(), 12u);
    EXPECT_EQ(RoomConst::DEALER_POINT_POS.size(), 9u);
    EXPECT_EQ(RoomConst::FACE_POS.size(), 9u);
    EXPECT_EQ(RoomConst::PLAYER_STATE.size(), 11u);
    EXPECT_EQ(RoomConst::DEALER_POINT_INIT_POS.size(), 1u);
    EXPECT_EQ(RoomConst::PLAYER_STATE[0], Lang::instance().parse(LangConst::ROOM_FOLD));
    EXPECT_TRUE(RoomConst::PLAYER_STATE[9].empty());
}

struct BuyinCase {
    const char* label;
    int64_t ownChips, minBuy, maxBuy;
    int64_t sent;  // 0: no SIT_DOWN, the recharge prompt instead
};

TEST_F(TableSceneTest, SitDownThroughTheBuyin) {
    // 1000..3000 has no special ratio: the ladder runs 1000, 1250 .. 2500 and starts at half the most.
    const std::vector<BuyinCase> cases = {
        {"starts at half the room's most", 5000, 1000, 3000, 1500},
        {"capped at all the own chips", 1200, 1000, 3000, 1200},
        {"below the least: no seat, the recharge state", 500, 1000, 3000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RoomSocket::resetInstance();
        connect();
        room().subType = 1;
        room().minBuy = c.minBuy;
        room().maxBuy = c.maxBuy;
        GlobalVars::instance().selfInfo->money = c.ownChips;
        openScene();
        publish(TABLE_INFO, snapshot({{"players", Value::array({{{"seat", 2}, {"player_id", 7}, {"chips", 900}}})}}));
        auto sit = std::dynamic_pointer_cast<engine::Button>(seatNode(2)->getChildByName("sit"));
        ASSERT_TRUE(sit->isVisible());
        screen_test::press(*sit);
        auto dlg = scene_->getChildByName("buyin_dialog");
        ASSERT_NE(dlg, nullptr);
        const bool recharge = std::dynamic_pointer_cast<BuyPopWnd>(dlg)->isRechargeState();
        screen_test::press(*dlg->findAs<engine::Button>("confirm"));
        EXPECT_EQ(scene_->getChildByName("buyin_dialog"), nullptr);
        std::vector<Value> sits;
        for (auto& f : framesWritten())
            if (f.first == 0x0108) sits.push_back(f.second);
        if (c.sent > 0) {
            ASSERT_EQ(sits.size(), 1u);
            EXPECT_EQ(sits[0]["seat"], 1);
            EXPECT_EQ(sits[0]["chips"], c.sent);
        } else {
            EXPECT_TRUE(sits.empty());
            EXPECT_TRUE(recharge);  // its button opened the purchase page instead
        }
        scene_->dispose();
    }
}
