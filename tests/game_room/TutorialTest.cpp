// The scripted tutorial hand on the virtual clock over the real table scene:
// what it writes into the table model and shows at every step, Watch again and
// leaving from every step, the way out after the end, and the two prompts.
#include "RoomFixture.h"

#include <optional>

#include "app/app/GameData.h"
#include "app/room/TableConst.h"
#include "app/const/TutorialConst.h"
#include "app/const/RoomConst.h"
#include "app/info/PlayerInfo.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/command/MainUICommand.h"
#include "app/net/HTTPRequest.h"
#include "app/proxy/MainUIProxy.h"
#include "app/utils/StringTools.h"
#include "app/scenes/MainScene.h"
#include "app/views/common/TutorialAlert.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/Card.h"
#include "app/views/table/TutorialLayer.h"
#include "common/Progress.h"
#include "engine/core/Sprite.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
std::string tr(std::string_view k) { return Lang::instance().parse(k); }
constexpr int ME = 5, SABER = 1, LANCER = 3;
// From the settle to the end of the table's payout: the last bets into the
// pot, the showdown's pause, the pot's flight to the winner.
constexpr double PAYOUT_TIME = 3.5;
}  // namespace

class TutorialTest : public RoomFixture {
protected:
    void TearDown() override {
        RoomFixture::TearDown();
        dropResources();
    }
    void SetUp() override {
        RoomFixture::SetUp();
        useResources();
        GameData::instance().remove("tutorialComplete");
        GlobalVars::instance().selfInfo->noviceDone = false;
        MainUIProxy::instance().openTutorial();
        scene_ = RoomScene::current();
        ASSERT_NE(scene_, nullptr);
        ASSERT_NE(layer(), nullptr);
    }

    static std::shared_ptr<TutorialLayer> layer() { return TutorialLayer::current(); }
    std::shared_ptr<engine::Button> widget(const char* name) const {
        auto l = layer();
        return l ? std::dynamic_pointer_cast<engine::Button>(l->findByName(name)) : nullptr;
    }
    bool nextOn() const { return widget("nextButton")->isEnabled(); }
    bool againOn() const { return widget("watchAgainButton")->isEnabled(); }
    bool arrowShown() const { return layer()->findByName("arrow")->isVisible(); }
    std::string hint() const {
        return std::dynamic_pointer_cast<engine::Label>(layer()->findByName("hint_text"))->getString();
    }
    std::string progressText() const {
        return std::dynamic_pointer_cast<engine::Label>(layer()->findByName("progress_label"))->getString();
    }
    bool headShown() const { return layer()->findByName("progress_head")->isVisible(); }
    void pressNext() { screen_test::press(*widget("nextButton")); }
    void pressAgain() { screen_test::press(*widget("watchAgainButton")); }
    void pressSit(int s = ME) {
        auto sit = std::dynamic_pointer_cast<engine::Widget>(seatNode(s)->findByName("sit"));
        ASSERT_NE(sit, nullptr);
        screen_test::press(*sit);
    }
    static void advance(double s) { engine::scheduler().advance(s, 0.05); }
    int count(const std::string& route) const {
        int n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    // Plays on, pressing Next whenever it is offered, until the tutorial is at `step`.
    void reach(int step) {
        if (layer()->step() == 0 && table().seatsInfo.empty()) pressSit();
        for (int i = 0; i < 2000 && layer()->step() < step; ++i) {
            if (nextOn() && layer()->step() < TutorialConst::TOTAL_STEP) pressNext();
            else advance(0.1);
        }
        ASSERT_EQ(layer()->step(), step);
    }
    void pressLobby() {
        screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("closeBtnSet")));
        screen_test::press(
            *std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("panel")->findByName("exitButton")));
    }
    struct Chips {
        int64_t money, bet;
    };
    static Chips chips(int s) { return {seat(s).money, seat(s).bet}; }
    static int64_t pot() {
        int64_t sum = 0;
        for (const auto& p : table().betPools) sum += p.amount;
        return sum;
    }
};

TEST_F(TutorialTest, BeforeTheStartOnlyTheBottomSitIsOffered) {
    EXPECT_EQ(layer()->step(), 0);
    EXPECT_FALSE(nextOn());
    EXPECT_FALSE(againOn());
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(progressText(), "0%");
    EXPECT_FALSE(headShown());
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_ENTER_ROOM_CLICK_SIT));
    EXPECT_EQ(layer()->getLocalZOrder(), TutorialLayer::Z_ORDER);
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(seatNode(s)->findByName("sit")->isVisible(), s == ME) << "seat " << s;
    // No snapshot comes to this table: the table is not covered while it waits.
    EXPECT_FALSE(scene_->findByName("waiting_layer")->isVisible());
    // Another seat's sit button starts nothing.
    scene_->findByName("seat_2")->findByName("sit")->setVisible(true);
    pressSit(2);
    EXPECT_TRUE(table().seatsInfo.empty());
    EXPECT_TRUE(http_->requests().empty());
}

TEST_F(TutorialTest, WholeHandStepByStep) {
    pressSit();
    // Step 0: the player sits as dealer with the script's cards.
    EXPECT_EQ(layer()->step(), 0);
    EXPECT_EQ(seat(ME).money, 400);
    EXPECT_TRUE(seat(ME).isMe);
    EXPECT_EQ(scene_->mySeatIndex(), ME);
    EXPECT_EQ(table().dealerIndex, ME);
    ASSERT_EQ(table().holeCards.size(), 2u);
    EXPECT_EQ(table().holeCards[0].value, 24);
    EXPECT_EQ(table().holeCards[1].value, 25);
    std::vector<int> board;
    for (const auto& c : table().commCards) board.push_back(c.value);
    EXPECT_EQ(board, (std::vector<int>{21, 23, 6, 22, 4}));
    EXPECT_EQ(seatText(ME, "name"), "Me");
    EXPECT_EQ(seatText(SABER, "name"), "");
    EXPECT_FALSE(nextOn());
    EXPECT_EQ(progressText(), "0%");
    EXPECT_FALSE(againOn());
    EXPECT_EQ(RoomInfoModel::instance().roomInfo.time, 18);
    EXPECT_EQ(table().countDown, 18);

    // Step 1 after 2 s: Saber and Lancer sit down.
    advance(1.9);
    EXPECT_EQ(layer()->step(), 0);
    advance(0.2);
    EXPECT_EQ(layer()->step(), 1);
    EXPECT_EQ(seatText(SABER, "name"), "Saber");
    EXPECT_EQ(seatText(LANCER, "name"), "Lancer");
    EXPECT_EQ(seat(SABER).money, 400);
    EXPECT_EQ(seat(LANCER).money, 400);
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.at("3")->userId, "ai3");
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.at("5")->photoUrl, "3");
    EXPECT_TRUE(nextOn());
    EXPECT_TRUE(arrowShown());
    EXPECT_TRUE(againOn());
    EXPECT_EQ(progressText(), "10%");
    EXPECT_TRUE(headShown());
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_YOU_ARE_DEALER));

    // Step 2: blinds, then the deal 0.2 s later; Next stays on.
    pressNext();
    EXPECT_EQ(layer()->step(), 2);
    EXPECT_TRUE(nextOn());
    EXPECT_EQ(table().playingState, RoomConst::STATE_PREFLOP);
    EXPECT_EQ(table().smallBlindIndex, SABER);
    EXPECT_EQ(table().bigBlindIndex, LANCER);
    EXPECT_EQ(chips(SABER).money, 399);
    EXPECT_EQ(chips(SABER).bet, 1);
    EXPECT_EQ(chips(LANCER).money, 398);
    EXPECT_EQ(chips(LANCER).bet, 2);
    EXPECT_EQ(table().currentPlayer, ME);
    advance(0.25);
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_PREFLOP_TWO_SELF_CARDS));
    // The scene never offers its own betting controls here.
    EXPECT_FALSE(scene_->findByName("opButtons")->isVisible());
    EXPECT_FALSE(scene_->findByName("checkButtons")->isVisible());

    // Step 3: the player calls; Saber calls 4 s later, Lancer checks 2 s after.
    pressNext();
    EXPECT_EQ(layer()->step(), 3);
    EXPECT_FALSE(nextOn());
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(chips(ME).money, 398);
    EXPECT_EQ(chips(ME).bet, 2);
    EXPECT_EQ(seat(ME).lastAction, RoomConst::PLAYER_CALL);
    EXPECT_EQ(table().currentPlayer, SABER);
    EXPECT_EQ(hint(), Lang::instance().parse(LangConst::TUTORIALTIP_ITS_SOMEONES_TURN, {"Saber"}));
    advance(4.05);
    EXPECT_EQ(chips(SABER).money, 398);
    EXPECT_EQ(chips(SABER).bet, 2);
    EXPECT_EQ(table().currentPlayer, LANCER);
    advance(2.05);
    EXPECT_EQ(seat(LANCER).lastAction, RoomConst::PLAYER_CHECK);
    for (int s : {ME, SABER, LANCER}) {
        EXPECT_EQ(chips(s).money, 398) << s;
        EXPECT_EQ(chips(s).bet, 2) << s;
    }
    EXPECT_FALSE(nextOn());

    // Step 4 0.5 s later: the bets make a pot of 6; Saber and Lancer check.
    advance(0.5);
    EXPECT_EQ(layer()->step(), 4);
    EXPECT_EQ(table().playingState, RoomConst::STATE_FLOP);
    EXPECT_EQ(pot(), 6);
    for (int s : {ME, SABER, LANCER}) EXPECT_EQ(chips(s).bet, 0) << s;
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_THEN_FLOP));
    EXPECT_FALSE(nextOn());
    advance(3.05);
    EXPECT_EQ(seat(SABER).lastAction, RoomConst::PLAYER_CHECK);
    EXPECT_FALSE(nextOn());
    advance(3.05);
    EXPECT_EQ(seat(LANCER).lastAction, RoomConst::PLAYER_CHECK);
    EXPECT_EQ(table().currentPlayer, ME);
    EXPECT_TRUE(nextOn());
    EXPECT_TRUE(arrowShown());
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_WE_CAN_MAKE_ROYAL_BUT_CHECK));
    EXPECT_EQ(seatText(ME, "clock"), "18");

    // Step 5: the player's check shows on the own badge.
    pressNext();
    EXPECT_EQ(layer()->step(), 5);
    EXPECT_EQ(seatText(ME, "action"), tr(LangConst::ROOM_CHECK));
    EXPECT_EQ(table().currentPlayer, SABER);
    EXPECT_FALSE(nextOn());

    // Step 6 2 s later: the turn card; Saber raises 2, Lancer folds.
    advance(2.05);
    EXPECT_EQ(layer()->step(), 6);
    EXPECT_EQ(table().playingState, RoomConst::STATE_TURN_ROUND);
    EXPECT_EQ(pot(), 6);
    advance(4.05);
    EXPECT_EQ(chips(SABER).money, 396);
    EXPECT_EQ(chips(SABER).bet, 2);
    EXPECT_FALSE(nextOn());
    advance(4.05);
    EXPECT_EQ(seat(LANCER).lastAction, RoomConst::PLAYER_FOLD);
    EXPECT_EQ(seatText(LANCER, "action"), tr(LangConst::ROOM_FOLD));
    EXPECT_TRUE(nextOn());
    EXPECT_EQ(hint(), Lang::instance().parse(LangConst::TUTORIALTIP_SOMEONE_FOLD, {"Lancer"}));

    // Step 7: the player calls 2; step 8 2 s later makes a pot of 10.
    pressNext();
    EXPECT_EQ(layer()->step(), 7);
    EXPECT_EQ(chips(ME).money, 396);
    EXPECT_EQ(chips(ME).bet, 2);
    EXPECT_FALSE(nextOn());
    advance(2.05);
    EXPECT_EQ(layer()->step(), 8);
    EXPECT_EQ(table().playingState, RoomConst::STATE_RIVER_ROUND);
    EXPECT_EQ(pot(), 10);
    for (int s : {ME, SABER, LANCER}) EXPECT_EQ(chips(s).bet, 0) << s;
    EXPECT_FALSE(nextOn());
    advance(4.05);
    EXPECT_EQ(chips(SABER).money, 394);
    EXPECT_EQ(chips(SABER).bet, 2);
    EXPECT_TRUE(nextOn());
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_LET_US_ALLIN));

    // Step 9: all in with 396; Saber calls all in 5 s later, then the showdown.
    pressNext();
    EXPECT_EQ(layer()->step(), 9);
    EXPECT_EQ(chips(ME).money, 0);
    EXPECT_EQ(chips(ME).bet, 396);
    EXPECT_EQ(seat(ME).lastAction, RoomConst::PLAYER_ALLIN);
    EXPECT_FALSE(nextOn());
    EXPECT_EQ(count("activity/tutorial"), 0);
    advance(5.05);

    // Step 10: the pot of 802 goes to the player; "activity/tutorial" is posted.
    EXPECT_EQ(layer()->step(), 10);
    EXPECT_EQ(table().playingState, RoomConst::STATE_SETTLE);
    ASSERT_EQ(table().betPools.size(), 1u);
    EXPECT_EQ(table().betPools[0].amount, 802);
    EXPECT_EQ(table().betPools[0].players, std::vector<int>{ME});
    EXPECT_EQ(chips(ME).money, 802);
    EXPECT_EQ(chips(SABER).money, 0);
    EXPECT_EQ(chips(LANCER).money, 398);
    EXPECT_EQ(seat(ME).winAmount, 802);
    EXPECT_EQ(seat(ME).chipsFromBetPools, std::vector<int64_t>{802});
    ASSERT_EQ(seat(SABER).privCards.size(), 2u);
    EXPECT_EQ(seat(SABER).privCards[0].value, 3);
    EXPECT_EQ(seat(SABER).privCards[1].value, 39);
    EXPECT_EQ(count("activity/tutorial"), 1);
    EXPECT_EQ(progressText(), "100%");
    EXPECT_FALSE(headShown());
    EXPECT_FALSE(nextOn());
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_TIME_FOR_SHOW_DOWN));
    EXPECT_EQ(WndManager::instance().getWnd("TutorialCompleteWnd"), nullptr);

    // Once the last bets reach the pot the own badge shows the win.
    advance(0.6);
    auto glow = seatNode(ME)->findByName("winBg");
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->isVisible());
    auto plate = seatNode(ME)->findByName("statusImage");
    ASSERT_NE(plate, nullptr);
    auto name = std::dynamic_pointer_cast<engine::Label>(plate->findByName("action"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), CardConst::CARD_TYPE_NAME[CardConst::ROYAL_FLUSH]);
    // Saber showed down: his cards are turned up at his seat.
    EXPECT_NE(scene_->findByName("shown_1_1"), nullptr);
    EXPECT_FALSE(nextOn());
    // The first finish is congratulated over a table at rest: the win banner
    // gone, the winning cards face up again.
    std::shared_ptr<TutorialCompleteWnd> first;
    for (double t = 0; t < PAYOUT_TIME && !first; t += 0.05) {
        advance(0.05);
        first = WndManager::instance().get<TutorialCompleteWnd>("TutorialCompleteWnd");
    }
    ASSERT_NE(first, nullptr);
    auto banner = scene_->getChildByName("you_win");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    for (const char* c : {"hole_1", "hole_2"}) {
        auto card = std::dynamic_pointer_cast<Card>(scene_->hand().layer()->getChildByName(c));
        ASSERT_NE(card, nullptr) << c;
        EXPECT_TRUE(card->isFaceDrawn()) << c;
    }
    // The end of the table's payout: the badge counts the pot in, Next leads
    // on, the first finish is congratulated.
    advance(PAYOUT_TIME);
    EXPECT_EQ(seatText(ME, "chips"), StringTools::partNum(802));
    EXPECT_TRUE(nextOn());
    EXPECT_TRUE(arrowShown());
    EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_CONG_YOU_WIN));
    EXPECT_EQ(widget("nextButton")->getTitleText(), tr(LangConst::ROOM_TRUE_GAME));
    EXPECT_EQ(engine::val::intOr(GameData::instance().record(), "tutorialComplete", 0), 1);
    auto done = WndManager::instance().get<TutorialCompleteWnd>("TutorialCompleteWnd");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->getParent(), layer().get());
    // Its button closes it; the tutorial keeps its state.
    screen_test::press(*done->layout()->findAs<engine::Button>("rewardButton"));
    EXPECT_EQ(WndManager::instance().getWnd("TutorialCompleteWnd"), nullptr);
    EXPECT_TRUE(nextOn());
    EXPECT_EQ(layer()->step(), 10);
    EXPECT_EQ(count("room/enter"), 0);
}

TEST_F(TutorialTest, AfterTheEndTheNoviceRoomIsAskedForOnceAtATime) {
    reach(10);
    advance(PAYOUT_TIME);
    ASSERT_TRUE(nextOn());
    pressNext();
    EXPECT_EQ(layer()->step(), 11);
    EXPECT_EQ(count("room/enter"), 1);
    const auto* req = lastPost("room/enter");
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->field("type"), "3");
    EXPECT_EQ(req->field("room_id"), "0");
    // While it is under way Next cannot send it again.
    EXPECT_FALSE(nextOn());
    pressNext();
    EXPECT_EQ(count("room/enter"), 1);
    // A refusal (no room) gives Next back, which asks again.
    reply("room/enter", {{"room_id", 0}});
    advance(0.2);
    ASSERT_NE(layer(), nullptr);
    EXPECT_TRUE(nextOn());
    EXPECT_EQ(widget("nextButton")->getTitleText(), tr(LangConst::ROOM_TRUE_GAME));
    pressNext();
    EXPECT_EQ(count("room/enter"), 2);
    // No answer at all: Next comes back after the guard time.
    advance(TutorialLayer::ENTER_GUARD_TIME + 0.1);
    EXPECT_TRUE(nextOn());
    EXPECT_EQ(count("room/enter"), 2);
}

TEST_F(TutorialTest, APlayerWhoFinishedTheNoviceRoomReturnsToTheLobby) {
    GlobalVars::instance().selfInfo->noviceDone = true;
    GameData::instance()["tutorialComplete"] = 1;
    reach(10);
    advance(PAYOUT_TIME);
    EXPECT_EQ(widget("nextButton")->getTitleText(), tr(LangConst::ROOM_RETURN_LOBBY));
    // Finished before on this device: no congratulation.
    EXPECT_EQ(WndManager::instance().getWnd("TutorialCompleteWnd"), nullptr);
    pressNext();
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(count("room/enter"), 0);
    EXPECT_NE(std::dynamic_pointer_cast<MainScene>(engine::director().getRunningScene()), nullptr);
}

// Watch again from every step: the opponents' pending actions are dropped, the
// table is filled afresh and the same hand plays again.
TEST_F(TutorialTest, WatchAgainFromEveryStep) {
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE("from step " + std::to_string(step));
        reach(step);
        pressAgain();
        EXPECT_EQ(layer()->step(), 0);
        EXPECT_EQ(progressText(), "0%");
        EXPECT_FALSE(againOn());
        EXPECT_TRUE(nextOn()) << "Next stays on during the 2 s of step 0";
        // Seated again: the dealer's hint, not the one asking for a seat.
        EXPECT_EQ(hint(), tr(LangConst::TUTORIALTIP_YOU_ARE_DEALER));
        EXPECT_EQ(layer()->pendingTimers(), 1u);
        EXPECT_EQ(seat(ME).money, 400);
        EXPECT_EQ(seat(ME).bet, 0);
        EXPECT_EQ(scene_->seats().seatNode(SABER) ? seatText(SABER, "name") : "", "");
        EXPECT_TRUE(table().betPools.empty());
        EXPECT_EQ(table().playingState, RoomConst::STATE_WAIT);
        // Only the new step 1 comes; nothing of the old chain.
        advance(2.05);
        EXPECT_EQ(layer()->step(), 1);
        EXPECT_EQ(seat(SABER).money, 400);
        advance(20);
        EXPECT_EQ(layer()->step(), 1);
        EXPECT_EQ(seat(SABER).money, 400);
        EXPECT_EQ(seat(SABER).bet, 0);
    }
    // Every showdown posts the report again, also after Watch again.
    EXPECT_EQ(count("activity/tutorial"), 1);
    reach(10);
    EXPECT_EQ(count("activity/tutorial"), 2);
    // The whole hand again gives the same chips.
    EXPECT_EQ(seat(ME).money, 802);
    EXPECT_EQ(seat(LANCER).money, 398);
}

// Leaving the table from any step: the tutorial goes with every timer it held,
// so no opponent acts and no step changes afterwards.
TEST_F(TutorialTest, LeavingFromEveryStepStopsTheScript) {
    for (int step = 0; step <= 10; ++step) {
        SCOPED_TRACE("leaving at step " + std::to_string(step));
        MainUIProxy::instance().openTutorial();
        scene_ = RoomScene::current();
        http_->clear();
        if (step == 0) {
            pressSit();
        } else {
            reach(step);
        }
        advance(0.05);
        std::weak_ptr<TutorialLayer> weak = layer();
        // Opening the menu is not leaving.
        screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("closeBtnSet")));
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(layer()->step(), step);
        const auto before = table().seatsInfo;
        const int posts = count("activity/tutorial");
        screen_test::press(
            *std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("panel")->findByName("exitButton")));
        if (scene_->mySeatIndex() > 0 && scene_->modes().isTablePlaying()) {
            // Asked first: the script runs on until the answer.
            ASSERT_NE(question(), nullptr);
            EXPECT_EQ(question()->text(), tr(LangConst::ROOM_CONFIRM_QUIT));
            ASSERT_NE(layer(), nullptr);
            EXPECT_EQ(layer()->step(), step);
            answer("yesButton");
        }
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(layer(), nullptr);
        EXPECT_TRUE(weak.expired() || weak.lock()->getParent() == nullptr);
        EXPECT_EQ(count("room/exit"), 0);
        EXPECT_NE(std::dynamic_pointer_cast<MainScene>(engine::director().getRunningScene()), nullptr);
        advance(30);
        EXPECT_EQ(count("activity/tutorial"), posts);
        for (const auto& [s, rec] : before) {
            EXPECT_EQ(table().seatsInfo.at(s).money, rec.money) << "seat " << s;
            EXPECT_EQ(table().seatsInfo.at(s).bet, rec.bet) << "seat " << s;
        }
    }
}

TEST_F(TutorialTest, ThePromptStartsTheTutorialOrOnlyCloses) {
    auto host = std::make_shared<engine::Scene>();
    engine::director().replaceScene(host);
    int yes = 0, no = 0;
    auto open = [&] {
        TutorialAlertParams p;
        p.parent = host.get();
        p.yesCallBack = [&] { ++yes; };
        p.noCallBack = [&] { ++no; };
        return TutorialAlert::create(std::move(p));
    };
    auto prompt = open();
    EXPECT_EQ(WndManager::instance().getWnd("tutorialalert"), prompt);
    EXPECT_EQ(prompt->getParent(), host.get());
    auto root = prompt->layout();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->findAs<engine::Button>("tutorialButton")->getTitleText(), tr(LangConst::LOBBY_WATCH_TUTORIAL));
    auto title = std::dynamic_pointer_cast<engine::Label>(root->findByName("title"));
    auto content = std::dynamic_pointer_cast<engine::Label>(root->findByName("content"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(title->getString(), tr(LangConst::ACTIVITY_TUTORIAL_TITLE));
    EXPECT_EQ(content->getString(), tr(LangConst::ACTIVITY_TUTORIAL_CONTENT));
    EXPECT_FLOAT_EQ(title->getPositionX(), content->getPositionX());
    EXPECT_FLOAT_EQ(title->getPositionY() - content->getPositionY(), 60);
    // The close button only closes: no request, no tutorial, no refusal action.
    screen_test::press(*root->findAs<engine::Button>("closeButton"));
    EXPECT_EQ(WndManager::instance().getWnd("tutorialalert"), nullptr);
    EXPECT_EQ(prompt->getParent(), nullptr);
    EXPECT_EQ(yes + no, 0);
    EXPECT_TRUE(http_->requests().empty());
    // A new prompt each time; its button runs the accept action and closes.
    prompt = open();
    screen_test::press(*prompt->layout()->findAs<engine::Button>("tutorialButton"));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(WndManager::instance().getWnd("tutorialalert"), nullptr);
}

TEST_F(TutorialTest, TheLobbysAcceptActionEntersTheTutorialTable) {
    auto host = std::make_shared<engine::Scene>();
    engine::director().replaceScene(host);
    TutorialAlertParams p;
    p.parent = host.get();
    p.yesCallBack = [] { MainUIProxy::instance().openTutorial(); };
    auto prompt = TutorialAlert::create(std::move(p));
    screen_test::press(*prompt->layout()->findAs<engine::Button>("tutorialButton"));
    auto room = RoomScene::current();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(engine::director().getRunningScene(), room);
    ASSERT_NE(TutorialLayer::current(), nullptr);
    EXPECT_EQ(TutorialLayer::current()->getParent(), room.get());
    EXPECT_TRUE(http_->requests().empty());
}

// The lobby button of the menu is not a leave until the table is left: a menu
// opened and closed again leaves the opponents' actions pending.
TEST_F(TutorialTest, AMenuOpenedAndClosedKeepsTheHandGoing) {
    reach(3);
    auto menu = std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("closeBtnSet"));
    screen_test::press(*menu);
    EXPECT_TRUE(scene_->findByName("panel")->isVisible());
    screen_test::press(*menu);
    EXPECT_FALSE(scene_->findByName("panel")->isVisible());
    ASSERT_NE(layer(), nullptr);
    advance(4.05);
    EXPECT_EQ(seat(SABER).bet, 2);
    advance(2.6);
    EXPECT_EQ(layer()->step(), 4);
    EXPECT_EQ(pot(), 6);
}

// The lobby button while the scripted hand runs asks first; a cancel keeps the
// script's timers and the hand goes on to its end; yes ends it there.
TEST_F(TutorialTest, ACancelledLeaveKeepsTheHandGoingToItsEnd) {
    reach(3);
    ASSERT_GT(layer()->pendingTimers(), 0u);
    pressLobby();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->text(), tr(LangConst::ROOM_CONFIRM_QUIT));
    // While the question is open the opponents go on acting.
    advance(4.05);
    EXPECT_EQ(seat(SABER).bet, 2);
    ASSERT_NE(layer(), nullptr);
    answer("noButton");
    EXPECT_EQ(question(), nullptr);
    ASSERT_NE(layer(), nullptr);
    EXPECT_GT(layer()->pendingTimers(), 0u);
    EXPECT_EQ(count("room/exit"), 0);
    advance(2.6);
    EXPECT_EQ(layer()->step(), 4);
    EXPECT_EQ(pot(), 6);
    // The close button cancels too.
    pressLobby();
    answer("closeButton");
    ASSERT_NE(layer(), nullptr);
    reach(10);
    advance(PAYOUT_TIME);
    EXPECT_EQ(seat(ME).money, 802);
    EXPECT_EQ(seat(LANCER).money, 398);
    EXPECT_TRUE(nextOn());
    // Yes: the tutorial goes with its timers, and nothing of it runs after.
    std::weak_ptr<TutorialLayer> weak = layer();
    const int posts = count("activity/tutorial");
    pressLobby();
    answer("yesButton");
    EXPECT_EQ(layer(), nullptr);
    EXPECT_TRUE(weak.expired() || weak.lock()->getParent() == nullptr);
    // No table server would confirm an exit: straight to the lobby.
    EXPECT_EQ(count("room/exit"), 0);
    EXPECT_NE(std::dynamic_pointer_cast<MainScene>(engine::director().getRunningScene()), nullptr);
    advance(30);
    EXPECT_EQ(count("activity/tutorial"), posts);
    EXPECT_EQ(count("room/enter"), 0);
}

// Before anyone sits the table is not playing: the lobby button leaves at once.
TEST_F(TutorialTest, TheLobbyButtonBeforeTheStartLeavesAtOnce) {
    pressLobby();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(count("room/exit"), 0);
    EXPECT_NE(std::dynamic_pointer_cast<MainScene>(engine::director().getRunningScene()), nullptr);
}

// A failed "room/enter" gives Next back at once, however it failed; the guard
// time stays the last resort for a request that never ends.
TEST_F(TutorialTest, AFailedNoviceRoomEntryGivesNextBackAtOnce) {
    struct Case {
        const char* name;
        int curlCode;  // 0: a reply with `status`
        long status;
        const char* body;
    };
    const Case cases[] = {
        {"cannot connect", HTTPRequest::ERROR_CODE_OFFLINE, 0, ""},
        {"no answer", HTTPRequest::ERROR_CODE_NO_ANSWER, 0, ""},
        {"server error", 0, 500, "oops"},
        {"not JSON", 0, 200, "<html>"},
    };
    reach(10);
    advance(PAYOUT_TIME);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(nextOn());
        const int before = count("room/enter");
        pressNext();
        ASSERT_EQ(count("room/enter"), before + 1);
        EXPECT_FALSE(nextOn());
        auto open = http_->open();
        ASSERT_FALSE(open.empty());
        const auto id = open.back()->id;
        ASSERT_NE(open.back()->url.find("room/enter"), std::string::npos);
        if (c.curlCode) http_->fail(id, c.curlCode);
        else http_->reply(id, c.body, c.status);
        EXPECT_TRUE(nextOn());
        EXPECT_TRUE(arrowShown());
        EXPECT_FALSE(layer()->isEnterPending());
        EXPECT_GT(layer()->step(), TutorialConst::TOTAL_STEP);
        // The guard timer went with the answer: Next stays as it is.
        advance(TutorialLayer::ENTER_GUARD_TIME + 1);
        EXPECT_TRUE(nextOn());
    }
    // Another route failing says nothing of the entry.
    pressNext();
    EXPECT_FALSE(nextOn());
    MainUICommand::instance().loadPlayerInfo(Value{{"player_id", 7}});
    auto open = http_->open();
    ASSERT_FALSE(open.empty());
    ASSERT_EQ(open.back()->url.find("room/enter"), std::string::npos);
    http_->fail(open.back()->id, HTTPRequest::ERROR_CODE_OFFLINE);
    EXPECT_FALSE(nextOn());
    // A request that never ends: the guard time gives Next back.
    advance(TutorialLayer::ENTER_GUARD_TIME + 0.1);
    EXPECT_TRUE(nextOn());
}

// Seated at step 0 nothing counts down to a next hand, and the hint no longer
// asks for a seat.
TEST_F(TutorialTest, StepZeroShowsNoNextHandCountdown) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "watch again");
        if (round == 0) pressSit();
        else {
            reach(4);
            pressAgain();
        }
        ASSERT_EQ(layer()->step(), 0);
        EXPECT_NE(hint(), tr(LangConst::TUTORIALTIP_ENTER_ROOM_CLICK_SIT));
        EXPECT_TRUE(scene_->findByName("dealer_point")->isVisible());
        for (double t = 0; t < 3; t += 0.5) {
            auto bg = scene_->findByName("countdown_bg");
            auto l = std::dynamic_pointer_cast<engine::Label>(scene_->findByName("countdown"));
            EXPECT_TRUE(!bg || !bg->isVisible()) << "at " << t << " s";
            EXPECT_TRUE(!l || l->getString().empty()) << "at " << t << " s";
            advance(0.5);
        }
    }
}

// The hand-type panel sits in the lower right corner, its button clear of the
// guide figure.
TEST_F(TutorialTest, TheHandTypePanelKeepsClearOfTheGuide) {
    auto types = scene_->hand().cardTypeLayer();
    ASSERT_NE(types, nullptr);
    auto panel = types->findByName("cardTypePanel");
    auto button = types->findByName("cardTypeButton");
    ASSERT_NE(button, nullptr);
    auto guide = layer()->findByName("hinter");
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(button->getWorldBoundingBox().intersects(guide->getWorldBoundingBox()));
    EXPECT_FLOAT_EQ(button->getPosition().x, 261);
    if (panel) {
        const auto win = engine::director().getWinSize();
        const auto box = panel->getWorldBoundingBox();
        EXPECT_NEAR(box.maxX(), win.width - 5, 1);
        EXPECT_NEAR(box.minY(), 70, 1);
    }
}

// The winner's banner stays whole on the screen through the payout, also while
// it leaves.
TEST_F(TutorialTest, TheWinBannerStaysOnTheScreen) {
    reach(10);
    auto banner = scene_->findByName("you_win");
    ASSERT_NE(banner, nullptr);
    const auto win = engine::director().getWinSize();
    bool seen = false;
    for (int i = 0; i < 80; ++i) {
        advance(0.1);
        if (!banner->isVisible()) continue;
        seen = true;
        const auto box = banner->getWorldBoundingBox();
        EXPECT_LE(box.maxY(), win.height + 0.5f) << "at " << i * 0.1 << " s";
        EXPECT_GE(box.minY(), -0.5f) << "at " << i * 0.1 << " s";
    }
    EXPECT_TRUE(seen);
}
