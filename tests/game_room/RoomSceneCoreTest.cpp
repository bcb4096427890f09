// The table core: sit rules and quick seat, the turn alert, what each control
// sends and what the resync asks for, fed through the table handlers.
#include "RoomFixture.h"

#include <fstream>
#include <sstream>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/RaiseSlider.h"
#include "app/views/table/RoomPlayerInf.h"
#include "engine/services/NativeBridge.h"
#include "tests/support/RecordingNativeBridge.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
constexpr uint16_t TABLE_INFO = 512, NEXT_TURN = 515, SETTLE = 517, STANDED_UP = 267, SAT_DOWN = 265;
constexpr uint16_t SIT_DOWN = 0x0108, STAND_UP = 0x010a, FOLD = 0x010c, CHECK = 0x010e, CALL = 0x0110, RAISE = 0x0112;
}  // namespace

class RoomSceneCoreTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        useLayouts();  // the buy-in and stand-up dialogs and the raise panel
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
        room().subType = RoomConst::GameRoomSubType;
        room().roomType = RoomConst::PrimaryRoomType;
        room().minBuy = 100;
        room().maxBuy = 2000;
        auto& self = *GlobalVars::instance().selfInfo;
        self.money = 5000;
        self.level = 9;
        // The alerts are told apart by their texts.
        for (const char* group : {"Room", "Global"}) {
            std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/res/lang/id_ID/" + group + ".xml");
            std::stringstream xml;
            xml << in.rdbuf();
            Lang::instance().loadText(group, xml.str());
        }
    }
    void TearDown() override {
        PLATFORM = "windows";
        engine::setNativeBridge(nullptr);
        RoomFixture::TearDown();
        dropResources();
    }
    std::vector<Value> sent(uint16_t id) const {
        std::vector<Value> out;
        for (auto& f : framesWritten())
            if (f.first == id) out.push_back(f.second);
        return out;
    }
    std::vector<uint16_t> actions() const {
        std::vector<uint16_t> out;
        for (auto& f : framesWritten())
            if (f.first == FOLD || f.first == CHECK || f.first == CALL || f.first == RAISE) out.push_back(f.first);
        return out;
    }
    // Player 7 alone at seat 3 (wire 2), the own player standing.
    void othersOnly(Value extra = Value::object()) {
        Value players = Value::array({{{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 900}}});
        extra["players"] = players;
        publish(TABLE_INFO, snapshot(extra));
    }
    // Pre-flop: own seat 1 with `chips`, player 7 at seat 3 with a bet of 100.
    void preflop(int64_t chips = 1000) {
        Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", chips}},
                                      {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}});
        publish(TABLE_INFO,
                snapshot({{"players", players}, {"seat_chips", Value::array({{{"seat", 2}, {"chips", 100}}})}}));
    }
    void ownTurn(int countDown) { publish(NEXT_TURN, inRoom({{"player_id", SELF}, {"count_down", countDown}})); }
    std::string alertText() const {
        auto w = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
        return w ? w->text() : std::string();
    }
};

// --- The sit rules

struct SameAddressCase {
    const char* label;
    std::string ownIp, otherIp;
    int subType;
    bool sits;
};

TEST_F(RoomSceneCoreTest, ASharedAddressRefusesTheSeat) {
    const std::vector<SameAddressCase> cases = {
        {"same address: refused, the warning shown", "10.0.0.5", "10.0.0.5", RoomConst::GameRoomSubType, false},
        {"another address sits", "10.0.0.5", "10.0.0.6", RoomConst::GameRoomSubType, true},
        {"no own address known sits", "", "", RoomConst::GameRoomSubType, true},
        {"sit-and-go tables do not look", "10.0.0.5", "10.0.0.5", RoomConst::SitngoRoomSubType, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RoomSocket::resetInstance();
        RoomSocket::instance().connect("h", 9000, true);
        WndManager::resetInstance();
        room().subType = c.subType;
        GlobalVars::instance().selfInfo->IP = c.ownIp;
        openScene();
        othersOnly();
        GlobalVars::instance().otherPlayer(7)->IP = c.otherIp;
        scene_->seats().sitDown(2, 1000, true);
        auto sits = sent(SIT_DOWN);
        EXPECT_EQ(sits.size(), c.sits ? 1u : 0u);
        EXPECT_EQ(alertText(), c.sits ? "" : Lang::instance().parse(LangConst::ROOM_SAME_IP_CANT_SIT));
        EXPECT_EQ(scene_->mySeatIndex(), 0);  // the seat is only taken on SAT_DOWN
        if (!c.sits) {
            // The warning's confirm leads to the lobby; its cancel only closes it.
            auto w = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
            EXPECT_EQ(w->findAs<engine::Button>("yesButton")->getTitleText(),
                      Lang::instance().parse(LangConst::GLOBAL_LOBBY));
            screen_test::press(*w->findAs<engine::Button>("noButton"));
            EXPECT_EQ(WndManager::instance().getWnd(StandUpWnd::KEY), nullptr);
            EXPECT_EQ(lastPost("room/exit"), nullptr);
        }
        scene_->dispose();
    }
}

TEST_F(RoomSceneCoreTest, TheBuyinDialogSitsWithItsAmountAndBox) {
    openScene();
    othersOnly();
    auto sit = std::dynamic_pointer_cast<engine::Button>(seatNode(2)->getChildByName("sit"));
    ASSERT_TRUE(sit->isVisible());
    screen_test::press(*sit);
    auto dlg = scene_->getChildByName("buyin_dialog");
    ASSERT_NE(dlg, nullptr);
    auto buy = std::dynamic_pointer_cast<BuyPopWnd>(dlg);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->buyMoney(), 1000);  // 100..2000: half the most
    // Unticking the box sends the amount without the automatic buy-in.
    screen_test::press(*dlg->findAs<engine::CheckBox>("autoBuyCheckBox"));
    screen_test::press(*dlg->findAs<engine::Button>("confirm"));
    auto sits = sent(SIT_DOWN);
    ASSERT_EQ(sits.size(), 1u);
    EXPECT_EQ(sits[0]["seat"], 1);
    EXPECT_EQ(sits[0]["chips"], 1000);
    EXPECT_EQ(sits[0]["auto_buyin_amount"], 1000);
    EXPECT_EQ(sits[0]["is_auto_buyin"], false);
    // The cancel button closes the dialog and sends nothing.
    screen_test::press(*sit);
    screen_test::press(*scene_->getChildByName("buyin_dialog")->findAs<engine::Button>("cancel"));
    EXPECT_EQ(scene_->getChildByName("buyin_dialog"), nullptr);
    EXPECT_EQ(sent(SIT_DOWN).size(), 1u);
}

struct LevelCase {
    const char* label;
    int roomType;
    int64_t level, vipType, sitTimeAhead;
    std::string_view alert;  // empty: the seat is asked for
};

TEST_F(RoomSceneCoreTest, SitRulesByLevelVipAndKick) {
    const std::vector<LevelCase> cases = {
        {"level 5 in a senior room", RoomConst::SeniorRoomType, 5, 0, 0, LangConst::ROOM_HIGH_LEVEL_CAN_SIT},
        {"a VIP of level 5 too", RoomConst::SeniorRoomType, 5, 1, 0, LangConst::ROOM_HIGH_LEVEL_CAN_SIT},
        {"level 12 in a newer room", RoomConst::NewerRoomType, 12, 0, 0, LangConst::ROOM_LEVEL_TOO_HIGH_TO_SIT},
        {"a VIP of level 12 sits", RoomConst::NewerRoomType, 12, 2, 0, {}},
        {"level 8 in a senior room sits", RoomConst::SeniorRoomType, 8, 0, 0, {}},
        {"kicked an hour ago", RoomConst::PrimaryRoomType, 9, 0, 600, LangConst::ROOM_YOU_HAVE_BEEN_KICKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RoomSocket::resetInstance();
        RoomSocket::instance().connect("h", 9000, true);
        WndManager::resetInstance();
        room().roomType = c.roomType;
        room().sitTime = c.sitTimeAhead > 0 ? ServerInfoModel::instance().getServerTime() + c.sitTimeAhead : 0;
        auto& self = *GlobalVars::instance().selfInfo;
        self.level = c.level;
        self.vipType = c.vipType;
        openScene();
        othersOnly();
        scene_->seats().sitDown(2, 500, true);
        EXPECT_EQ(sent(SIT_DOWN).size(), c.alert.empty() ? 1u : 0u);
        if (c.alert == LangConst::ROOM_YOU_HAVE_BEEN_KICKED)
            EXPECT_EQ(alertText(), Lang::instance().parse(c.alert, {StringTools::secondToTimer(600.0)}));
        else EXPECT_EQ(alertText(), c.alert.empty() ? "" : Lang::instance().parse(c.alert));
        scene_->dispose();
    }
}

struct QuickCase {
    const char* label;
    int64_t own, minBuy, maxBuy;
    int roomType;
    int64_t chips;  // 0: nothing sent
    bool recharge;
};

TEST_F(RoomSceneCoreTest, QuickSeatTakesTheFirstFreeSeatOrOffersARecharge) {
    const std::vector<QuickCase> cases = {
        {"all own chips below half the most", 1000, 100, 4000, RoomConst::PrimaryRoomType, 1000, false},
        {"half the most", 3000, 100, 4000, RoomConst::PrimaryRoomType, 2000, false},
        {"a fixed buy-in brings the least", 5000, 1000, 1000, RoomConst::PrimaryRoomType, 1000, false},
        {"below the least: no seat, the recharge prompt", 50, 100, 4000, RoomConst::PrimaryRoomType, 0, true},
        {"no chips at all: the recharge prompt", 0, 100, 4000, RoomConst::PrimaryRoomType, 0, true},
        {"tournament tables are seated by the server", 3000, 100, 4000, RoomConst::MURoomType, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RoomSocket::resetInstance();
        RoomSocket::instance().connect("h", 9000, true);
        WndManager::resetInstance();
        room().isQuickStart = true;
        room().roomType = c.roomType;
        room().minBuy = c.minBuy;
        room().maxBuy = c.maxBuy;
        GlobalVars::instance().selfInfo->money = c.own;
        openScene();
        // Seat 1 is taken by player 7: the quick seat is seat 2.
        publish(TABLE_INFO, snapshot({{"players", Value::array({{{"seat", 0}, {"player_id", 7}, {"chips", 900}}})}}));
        auto sits = sent(SIT_DOWN);
        if (c.chips > 0) {
            ASSERT_EQ(sits.size(), 1u);
            EXPECT_EQ(sits[0]["seat"], 1);
            EXPECT_EQ(sits[0]["chips"], c.chips);
            EXPECT_EQ(sits[0]["is_auto_buyin"], false);
        } else {
            EXPECT_TRUE(sits.empty());
        }
        EXPECT_EQ(WndManager::instance().getWnd("rechargeguidewnd") != nullptr, c.recharge);
        EXPECT_EQ(scene_->mySeatIndex(), 0);
        scene_->dispose();
    }
}

// --- Resync and seats

TEST_F(RoomSceneCoreTest, ResyncAsksForTheChestAndTheGiftTimeAndDrawsBadges) {
    openScene();
    preflop();
    auto r = routes();
    EXPECT_EQ(std::count(r.begin(), r.end(), "activity/timebox"), 1);
    EXPECT_EQ(std::count(r.begin(), r.end(), "room/chips"), 1);
    ASSERT_NE(scene_->seats().playerInf(1), nullptr);
    ASSERT_NE(scene_->seats().playerInf(3), nullptr);
    EXPECT_EQ(scene_->seats().playerInf(2), nullptr);
    EXPECT_EQ(scene_->seats().playerInf(1)->moneyText(), "$" + StringTools::partNum(int64_t{1000}));
    EXPECT_EQ(seatText(3, "bet"), StringTools::partNum(int64_t{100}));
    // The own badge is at the bottom centre, below the table's middle.
    EXPECT_EQ(scene_->seats().slotOf(1), 5);
    EXPECT_LT(seatNode(1)->getPositionY(), scene_->getChildByName("felt")->getPositionY());
}

TEST_F(RoomSceneCoreTest, OwnStandUpFreesTheSeatAndAsksForTheChestAgain) {
    engine::director().replaceScene(openScene());
    preflop();
    ownTurn(15);
    EXPECT_TRUE(scene_->turn().turnAlertPending());
    publish(STANDED_UP, inRoom({{"player_id", SELF}}));
    EXPECT_EQ(scene_->mySeatIndex(), 0);
    EXPECT_EQ(scene_->seats().playerInf(1), nullptr);
    EXPECT_FALSE(scene_->turn().turnAlertPending());
    auto r = routes();
    EXPECT_EQ(std::count(r.begin(), r.end(), "activity/timebox"), 2);
    for (int s : {1, 2, 4}) EXPECT_TRUE(seatNode(s)->getChildByName("sit")->isVisible()) << s;
    EXPECT_FALSE(seatNode(3)->getChildByName("sit")->isVisible());
    // Sitting again at another seat turns the table to it.
    publish(SAT_DOWN, inRoom({{"seat", 3}, {"player_id", SELF}, {"chips", 500}}));
    EXPECT_EQ(scene_->mySeatIndex(), 4);
    EXPECT_EQ(scene_->seats().slotOf(4), 5);
    ASSERT_NE(scene_->seats().playerInf(4), nullptr);
    EXPECT_EQ(scene_->seats().playerInf(4)->root()->getParent(), seatNode(4).get());
}

TEST_F(RoomSceneCoreTest, TheMenuStandsUpOnlyAfterTheConfirmation) {
    openScene();
    preflop();
    auto menu = scene_->getChildByName("panel");
    auto stand = std::dynamic_pointer_cast<engine::Button>(menu->getChildByName("standButton"));
    auto change = std::dynamic_pointer_cast<engine::Button>(menu->getChildByName("changeButton"));
    EXPECT_TRUE(stand->isEnabled());
    EXPECT_FALSE(change->isEnabled());  // seated: no change of table
    screen_test::press(*std::dynamic_pointer_cast<engine::Button>(scene_->getChildByName("closeBtnSet")));
    EXPECT_TRUE(menu->isVisible());
    screen_test::press(*stand);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(sent(STAND_UP).empty());
    EXPECT_EQ(alertText(), Lang::instance().parse(LangConst::ROOM_HAVE_A_REST) + "?");
    // A second press while it is open opens no second dialog.
    screen_test::press(*stand);
    EXPECT_EQ(screen_test::nodesOf<StandUpWnd>(scene_.get()).size(), 1u);
    screen_test::press(*WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY)->findAs<engine::Button>("yesButton"));
    EXPECT_EQ(sent(STAND_UP).size(), 1u);
    EXPECT_EQ(WndManager::instance().getWnd(StandUpWnd::KEY), nullptr);
}

// --- Betting controls

TEST_F(RoomSceneCoreTest, AllInTakesTheRaisePlaceWhenTheRaiseWouldTakeTheStack) {
    openScene();
    preflop(150);
    ownTurn(15);
    EXPECT_TRUE(control("opButtons", "callButton")->isVisible());
    EXPECT_FALSE(control("opButtons", "raiseButton")->isVisible());
    auto allin = control("opButtons", "allinButton");
    ASSERT_TRUE(allin->isVisible());
    EXPECT_EQ(allin->getPosition().x, control("opButtons", "raiseButton")->getPosition().x);
    screen_test::press(*allin);
    auto raises = sent(RAISE);
    ASSERT_EQ(raises.size(), 1u);
    EXPECT_EQ(raises[0]["chips"], 150);
}

TEST_F(RoomSceneCoreTest, QuickRaiseButtonsSendTheirAmount) {
    openScene();
    preflop(5000);
    ownTurn(15);
    EXPECT_EQ(scene_->turn().minRaise(), 200);
    EXPECT_EQ(scene_->turn().maxRaise(), 2100);  // the opponent's total caps the raise
    screen_test::press(*control("opButtons", "raiseButton"));
    auto* bar = scene_->turn().raiseBar();
    ASSERT_TRUE(bar->isPanelVisible());
    EXPECT_EQ(bar->buttonType(), 1);  // the first raise before the flop: multiples of the big blind
    bar->pressQuick(2);
    bar->pressQuick(1);
    auto raises = sent(RAISE);
    ASSERT_EQ(raises.size(), 2u);
    EXPECT_EQ(raises[0]["chips"], 500);
    EXPECT_EQ(raises[1]["chips"], 2100);
    EXPECT_FALSE(scene_->getChildByName("raise_slider")->isVisible());
}

TEST_F(RoomSceneCoreTest, NothingToCallOffersCheckAndRaise) {
    openScene();
    Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}},
                                  {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}});
    publish(TABLE_INFO, snapshot({{"players", players}}));
    ownTurn(15);
    for (const char* shown : {"foldButton", "checkButton", "raiseButton"})
        EXPECT_TRUE(control("opButtons", shown)->isVisible()) << shown;
    for (const char* hidden : {"callButton", "allinButton"})
        EXPECT_FALSE(control("opButtons", hidden)->isVisible()) << hidden;
    EXPECT_EQ(scene_->turn().raiseCount(), 100);  // max(X + R, BB) with nothing bet
    screen_test::press(*control("opButtons", "checkButton"));
    EXPECT_EQ(actions(), std::vector<uint16_t>{CHECK});
}

// The server's word of the own fold ends the turn on the table at once, before
// it names the next player (the fold had stayed pressable until then).
TEST_F(RoomSceneCoreTest, TheOwnFoldTakesTheControlsAway) {
    openScene();
    Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}},
                                  {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}});
    publish(TABLE_INFO, snapshot({{"players", players}}));
    ownTurn(15);
    ASSERT_TRUE(control("opButtons", "foldButton")->isVisible());
    screen_test::press(*control("opButtons", "foldButton"));
    publish(269, inRoom({{"player_id", SELF}, {"seat_chips", 0}, {"chips", 1000}}));  // FOLDED
    for (const char* hidden : {"foldButton", "checkButton", "callButton", "raiseButton", "allinButton"})
        EXPECT_FALSE(control("opButtons", hidden)->isVisible()) << hidden;
}

TEST_F(RoomSceneCoreTest, ARaiseSetsTheStepOfTheNextSmallestRaise) {
    openScene();
    Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 5000}},
                                  {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}});
    publish(TABLE_INFO,
            snapshot({{"players", players},
                      {"seat_chips", Value::array({{{"seat", 0}, {"chips", 200}}, {{"seat", 2}, {"chips", 200}}})}}));
    publish(275, inRoom({{"player_id", 7}, {"seat_chips", 600}, {"chips", 1600}}));
    EXPECT_EQ(table().raiseBet, 400);
    ownTurn(15);
    EXPECT_EQ(scene_->turn().minRaise(), 1000);
    EXPECT_EQ(scene_->turn().raiseCount(), 1000);
    auto call = control("opButtons", "callButton");
    ASSERT_TRUE(call->isVisible());
    EXPECT_NE(call->getTitleText().find(StringTools::partNum(int64_t{400})), std::string::npos);
}

// The player called the big blind; an all-in short of a full raise comes: he
// may call or fold, not raise again. A full raise reopens it.
TEST_F(RoomSceneCoreTest, AShortAllInOffersTheCallerNoRaise) {
    struct Case {
        const char* name;
        int64_t allIn;  // player 7's all-in total
        bool raise;
        int64_t callAmount, raiseFrom;
    } cases[] = {
        {"short all-in: call only", 150, false, 50, 0},
        {"full raise all-in: raise again", 300, true, 200, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openScene();
        Value players = Value::array({
            {{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 5000}, {"last_action", 3}},
            {{"seat", 1}, {"player_id", 8}, {"status", 1}, {"chips", 5000}, {"last_action", 7}},
            {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", c.allIn}, {"last_action", 9}},
        });
        publish(
            TABLE_INFO,
            snapshot({{"players", players},
                      {"seat_chips", Value::array({{{"seat", 0}, {"chips", 100}}, {{"seat", 1}, {"chips", 100}}})}}));
        ASSERT_EQ(table().bigBlindBet, 100);
        publish(275, inRoom({{"player_id", 7}, {"seat_chips", c.allIn}, {"chips", 0}}));
        publish(273, inRoom({{"player_id", 8}, {"seat_chips", c.allIn}, {"chips", 5100 - c.allIn}}));
        ownTurn(15);
        EXPECT_TRUE(control("opButtons", "foldButton")->isVisible());
        auto call = control("opButtons", "callButton");
        ASSERT_TRUE(call->isVisible());
        EXPECT_NE(call->getTitleText().find(StringTools::partNum(c.callAmount)), std::string::npos);
        EXPECT_EQ(control("opButtons", "raiseButton")->isVisible(), c.raise);
        EXPECT_FALSE(control("opButtons", "allinButton")->isVisible());
        if (c.raise) {
            EXPECT_EQ(scene_->turn().raiseCount(), c.raiseFrom);
        }
        // The step stays that of the last full raise.
        EXPECT_EQ(table().raiseBet, c.raise ? 200 : 100);
    }
}

// The table refuses the player's action: he reads why (the server's words, or
// "action refused"), and the turn's controls stand as the table allows them.
TEST_F(RoomSceneCoreTest, ARefusedActionIsToldAndTheControlsDrawnAgain) {
    struct Case {
        const char* name;
        Value body;
        std::string shown;  // "" for no notice
    } cases[] = {
        {"the server's words", {{"code", RAISE}, {"msg", "illegal action"}}, "illegal action"},
        {"no words", {{"code", CALL}}, Lang::instance().parse(LangConst::ROOM_ACTION_REFUSED)},
        {"blank words", {{"code", FOLD}, {"msg", "  "}}, Lang::instance().parse(LangConst::ROOM_ACTION_REFUSED)},
        {"no code", {{"msg", "not your turn"}}, "not your turn"},
        {"another request's refusal", {{"code", SIT_DOWN}, {"msg", "seat taken"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openScene();
        preflop();
        ownTurn(15);
        screen_test::press(*control("opButtons", "raiseButton"));
        if (auto shown = WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY))) shown->dispose();
        publish(2, inRoom(c.body));
        auto label = WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY));
        EXPECT_EQ(label ? label->text() : "", c.shown);
        EXPECT_TRUE(control("opButtons", "foldButton")->isVisible());
        EXPECT_TRUE(control("opButtons", "raiseButton")->isVisible());
        EXPECT_TRUE(control("opButtons", "raiseButton")->isEnabled());
    }
    // A refusal naming another room, or none, is not this table's.
    for (Value body : {Value{{"room_id", 999}, {"code", RAISE}, {"msg", "x"}}, Value{{"code", RAISE}, {"msg", "x"}}}) {
        if (auto shown = WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY))) shown->dispose();
        publish(2, body);
        EXPECT_EQ(WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY)), nullptr) << body.dump();
    }
}

TEST_F(RoomSceneCoreTest, CheckOrFoldWithNothingToCallChecks) {
    openScene();
    Value players = Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}},
                                  {{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}});
    publish(TABLE_INFO, snapshot({{"players", players}}));
    ASSERT_TRUE(control("checkButtons", "checkOrFold")->isVisible());
    EXPECT_TRUE(control("checkButtons", "autoCheck")->isVisible());
    EXPECT_FALSE(control("checkButtons", "callX")->isVisible());  // nothing to call
    screen_test::press(*control("checkButtons", "checkOrFold"));
    EXPECT_EQ(scene_->turn().armedPreAction(), 2);
    ownTurn(15);
    EXPECT_EQ(actions(), std::vector<uint16_t>{CHECK});
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
    // The pre-action played the turn: no clock and no buttons for it.
    EXPECT_EQ(seatText(1, "clock"), "");
    EXPECT_FALSE(control("opButtons", "foldButton")->isVisible());
}

// --- The turn alert

struct AlertCase {
    const char* label;
    bool vibrateOn;
    int countDown;
    double quiet, fires;  // no vibration until `quiet` s, one by `fires` s (0: never)
};

class TurnAlertTest : public RoomSceneCoreTest {
protected:
    void SetUp() override {
        RoomSceneCoreTest::SetUp();
        PLATFORM = "android";
        auto rec = std::make_unique<engine::RecordingNativeBridge>();
        bridge_ = rec.get();
        engine::setNativeBridge(std::move(rec));
        room().time = 20;
        engine::director().replaceScene(openScene());
        preflop();
    }
    size_t vibrations() const { return bridge_->callsOf("vibrate").size(); }
    engine::RecordingNativeBridge* bridge_ = nullptr;
};

TEST_F(TurnAlertTest, VibratesAtTheLastQuarterWhenTheSwitchAllows) {
    const std::vector<AlertCase> cases = {
        {"a full turn: 15 s later", true, 20, 14.9, 15.2},
        {"4 s of 20 left: at once", true, 4, 0, 0.01},
        {"the switch off: never", false, 20, 30, 0},
        {"the switch off, late turn: never", false, 3, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bridge_->clear();
        GameData::instance().record()["vibrateOn"] = c.vibrateOn;
        ownTurn(c.countDown);
        if (c.quiet > 0) {
            engine::scheduler().advance(c.quiet, 0.1);
            EXPECT_EQ(vibrations(), 0u);
        }
        if (c.fires > 0) {
            engine::scheduler().advance(c.fires - c.quiet, 0.05);
            EXPECT_EQ(vibrations(), 1u);
            if (!bridge_->callsOf("vibrate").empty()) {
                EXPECT_EQ(bridge_->callsOf("vibrate")[0]->args, std::vector<std::string>{"500"});
            }
        }
        publish(NEXT_TURN, inRoom({{"player_id", 7}, {"count_down", 20}}));
    }
}

TEST_F(TurnAlertTest, CancelledByTheOwnActionTheSettleAndANewTurn) {
    GameData::instance().record()["vibrateOn"] = true;
    // The own action.
    ownTurn(20);
    screen_test::press(*control("opButtons", "foldButton"));
    EXPECT_FALSE(scene_->turn().turnAlertPending());
    engine::scheduler().advance(20, 0.1);
    EXPECT_EQ(vibrations(), 0u);
    // The settle.
    preflop();
    ownTurn(20);
    publish(SETTLE, inRoom({{"players", Value::array()}}));
    EXPECT_FALSE(scene_->turn().turnAlertPending());
    engine::scheduler().advance(20, 0.1);
    EXPECT_EQ(vibrations(), 0u);
    // A second own turn replaces the first's alert: one vibration, at the second's time.
    preflop();
    ownTurn(20);
    engine::scheduler().advance(10, 0.1);
    ownTurn(20);
    engine::scheduler().advance(6, 0.1);  // the first alert's time has passed
    EXPECT_EQ(vibrations(), 0u);
    engine::scheduler().advance(9.3, 0.1);
    EXPECT_EQ(vibrations(), 1u);
    // A closed table never vibrates.
    ownTurn(20);
    scene_->dispose();
    engine::scheduler().advance(20, 0.1);
    EXPECT_EQ(vibrations(), 1u);
}

TEST_F(TurnAlertTest, TheTurnSoundAndTheClockOnTheOwnBadge) {
    ownTurn(20);
    auto* badge = scene_->seats().playerInf(1);
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(badge->clock());
    EXPECT_EQ(seatText(1, "clock"), "20");
    engine::scheduler().advance(5.05, 0.05);
    EXPECT_EQ(seatText(1, "clock"), "15");
    // Another seat's turn moves the clock there.
    publish(NEXT_TURN, inRoom({{"player_id", 7}, {"count_down", 12}}));
    EXPECT_FALSE(badge->clock());
    EXPECT_EQ(seatText(3, "clock"), "12");
}
