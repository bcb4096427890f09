// Hands played against the test server's dealer in-process, on the virtual
// clock: what the dealer sends goes through the table handlers into the
// scene, the player acts with the scene's own controls, and what the client
// writes on the table socket goes back to the dealer. Checked: the seats, the
// controls offered at each state, what each control sends, the pre-action
// toggles and the turn clock.
#include <string>
#include <string_view>
#include <vector>

#include "RoomFixture.h"
#include "TableView.h"
#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/table/BuyPopWnd.h"
#include "tests/support/DealtTable.h"

using engine::Value;
using testserver::Move;
using namespace table_view;

namespace {
constexpr uint16_t SIT_DOWN = 264, STAND_UP = 266, FOLD = 268, CHECK = 270, CALL = 272, RAISE = 274, TABLE_INFO = 512;
constexpr int64_t P7 = 7, P8 = 8;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Nine seats: 7 on client seat 2 (the first button), 8 on seat 5 (small
// blind) and the own player on seat 7 (big blind), bought in by his own sit button.
class RoomSceneHandsTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        useLayouts();  // the buy-in dialog and the raise panel
        loadTableTexts();
        auto& r = room();
        r.subType = RoomConst::GameRoomSubType;
        r.minBuy = 2000;
        r.maxBuy = 20000;
        GlobalVars::instance().selfInfo->money = 3000;
        // Actions (dialogs opening, the payout's flights) step only on the running scene.
        engine::director().replaceScene(openScene());
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
        newTable();
    }
    void TearDown() override {
        RoomFixture::TearDown();
        dropResources();
    }

    // A new table with 7 and 8 seated, drawn from its snapshot.
    void newTable(int64_t stacks = 5000) {
        table_ = std::make_unique<dealt::Table>(dealt::config(ROOM, RULE, 9, 50), SELF);
        auto& d = table_->dealer();
        ASSERT_EQ(d.sit(1, P7, stacks), testserver::Dealer::SitResult::Ok);
        ASSERT_EQ(d.sit(4, P8, stacks), testserver::Dealer::SitResult::Ok);
        table_->take();
        publish(TABLE_INFO, table_->snapshot());
    }
    // The badge status of a seat: the status text where the badge writes one.
    void expectStatus(int seat, std::string_view key) {
        auto n = seatPart(*scene_, seat, "action");
        EXPECT_TRUE(shown(n));
        if (std::dynamic_pointer_cast<engine::Label>(n)) {
            EXPECT_EQ(textOf(n), Lang::instance().parse(key));
        }
    }

    // The dealer's frames to the client, in order.
    void deliver() {
        for (auto& f : table_->take()) publish(f.id, f.body);
        // They came in as the socket's data would: the table still answers.
        RoomSocket::instance().lastReceiveTime = SocketClient::monoSeconds();
    }
    // The client's table frames since the last look, answered by the dealer as
    // the live table does: a refused move gets the table as it stands.
    std::vector<std::pair<uint16_t, Value>> serve() {
        auto all = framesWritten();
        std::vector<std::pair<uint16_t, Value>> fresh(all.begin() + static_cast<long>(std::min(seen_, all.size())),
                                                      all.end());
        seen_ = all.size();
        auto& d = table_->dealer();
        for (const auto& [id, body] : fresh) {
            bool ok = true;
            switch (id) {
                case SIT_DOWN:
                    ok = d.sit(static_cast<int>(engine::val::intOr(body, "seat", -1)), SELF,
                               engine::val::intOr(body, "chips", 0)) == testserver::Dealer::SitResult::Ok;
                    break;
                case STAND_UP: ok = d.stand(SELF).has_value(); break;
                case FOLD: ok = d.act(SELF, Move::Fold); break;
                case CHECK: ok = d.act(SELF, Move::Check); break;
                case CALL: ok = d.act(SELF, Move::Call); break;
                case RAISE: ok = d.act(SELF, Move::Raise, engine::val::intOr(body, "chips", 0)); break;
                default: continue;
            }
            EXPECT_TRUE(ok) << "the dealer refused message " << id << " " << body.dump();
            deliver();
            if (!ok) publish(TABLE_INFO, table_->snapshot());
        }
        return fresh;
    }
    // Only the betting and seat messages among what the client sent.
    static std::vector<std::pair<uint16_t, Value>> moves(const std::vector<std::pair<uint16_t, Value>>& sent) {
        std::vector<std::pair<uint16_t, Value>> out;
        for (const auto& f : sent)
            if (f.first == SIT_DOWN || f.first == STAND_UP || (f.first >= FOLD && f.first <= RAISE && f.first % 2 == 0))
                out.push_back(f);
        return out;
    }

    // The player sits down on seat 7 through its sit button and the buy-in dialog.
    int64_t sitThroughTheDialog() {
        EXPECT_TRUE(tap(seatPart(*scene_, 7, "sit")));
        EXPECT_TRUE(shown(scene_->getChildByName("buyin_dialog")));
        EXPECT_TRUE(tap(find(*scene_, "buyin_dialog", "confirm")));
        auto sent = moves(serve());
        EXPECT_EQ(sent.size(), 1u);
        if (sent.size() != 1u) return 0;
        EXPECT_EQ(sent[0].first, SIT_DOWN);
        EXPECT_EQ(engine::val::intOr(sent[0].second, "seat", -1), 6);
        const int64_t chips = engine::val::intOr(sent[0].second, "chips", 0);
        EXPECT_GE(chips, room().minBuy);
        EXPECT_LE(chips, std::min(room().maxBuy, int64_t{3000}));
        return chips;
    }

    void start(const std::vector<int>& deck) {
        ASSERT_TRUE(table_->dealer().startHand(deck));
        deliver();
    }
    // Deal order: 8 (small blind), the own player, 7.
    void startWithAces() { start(dealt::deck(3, 1, {12, 25}, {{0, 14}, {28, 42}}, {38, 5, 20, 34, 48})); }
    void robot(int64_t p, Move m, int64_t to = 0) {
        ASSERT_EQ(table_->dealer().toActPlayer(), p);
        ASSERT_TRUE(table_->dealer().act(p, m, to));
        deliver();
    }
    // The player's turn, its controls shown once a new street's cards have landed.
    bool ownTurn() const {
        const bool mine = table_->dealer().toActPlayer() == SELF;
        for (double waited = 0; mine && waited < 1 && !shown(scene_->getChildByName("opButtons")); waited += 0.05)
            engine::scheduler().advance(0.05, 0.05);
        return mine;
    }
    std::vector<std::string> usableActions() const {
        std::vector<std::string> out;
        for (const char* n : {"foldButton", "checkButton", "callButton", "raiseButton", "allinButton"})
            if (actionUsable(*scene_, n)) out.push_back(n);
        return out;
    }
    // The same, leaving out the all-in button (its own test checks where it is offered).
    std::vector<std::string> usableBesidesAllIn() const {
        auto all = usableActions();
        std::erase(all, std::string("allinButton"));
        return all;
    }
    std::vector<std::string> usablePreActions() const {
        std::vector<std::string> out;
        for (const char* n : {"checkOrFold", "autoCheck", "autoCall", "callX"})
            if (preActionUsable(*scene_, n)) out.push_back(n);
        return out;
    }
    // Presses an action button and returns the one move it sent.
    std::pair<uint16_t, Value> press(const char* button) {
        EXPECT_TRUE(tap(find(*scene_, "opButtons", button))) << button;
        auto sent = moves(serve());
        EXPECT_EQ(sent.size(), 1u) << button;
        return sent.empty() ? std::pair<uint16_t, Value>{0, Value()} : sent.back();
    }
    // The settle's payout flies the pots to the winners before their badges show the new stacks.
    static void landPayout() { engine::scheduler().advance(8, 0.02); }
    void armPreAction(const char* toggle) { EXPECT_TRUE(tap(find(*scene_, "checkButtons", toggle))) << toggle; }

    std::unique_ptr<dealt::Table> table_;
    size_t seen_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(RoomSceneHandsTest, AHandThroughEveryStreetPlayedWithTheButtons) {
    // Before sitting: a sit button on every free seat, no controls.
    for (int s : {1, 3, 4, 6, 7, 8, 9}) EXPECT_TRUE(usable(seatPart(*scene_, s, "sit"))) << s;
    EXPECT_FALSE(usable(seatPart(*scene_, 2, "sit")));
    EXPECT_TRUE(usableActions().empty());
    const int64_t stack = sitThroughTheDialog();
    ASSERT_GT(stack, 0);
    EXPECT_EQ(scene_->mySeatIndex(), 7);
    EXPECT_EQ(scene_->seats().slotOf(7), 5);
    for (int s = 1; s <= 9; ++s) EXPECT_FALSE(usable(seatPart(*scene_, s, "sit"))) << s;
    EXPECT_PRED2(endsWith, seatShows(*scene_, 7, "chips"), StringTools::partNum(stack));

    startWithAces();
    // Preflop: 7 to act; the player may arm a pre-action meanwhile.
    EXPECT_TRUE(shown(seatPart(*scene_, 2, "clock")));
    EXPECT_FALSE(shown(seatPart(*scene_, 7, "clock")));
    EXPECT_TRUE(usableActions().empty());
    EXPECT_EQ(usablePreActions(), (Names{"checkOrFold", "autoCheck", "autoCall"}));
    robot(P7, Move::Raise, 300);
    EXPECT_PRED2(endsWith, seatShows(*scene_, 2, "bet"), StringTools::partNum(int64_t{300}));
    // The bet went up: auto check is no longer offered; call 200 is.
    EXPECT_EQ(usablePreActions(), (Names{"checkOrFold", "autoCall", "callX"}));
    EXPECT_PRED2(endsWith, textOf(find(*scene_, "checkButtons", "callX")), StringTools::partNum(int64_t{200}));
    robot(P8, Move::Call);
    ASSERT_TRUE(ownTurn());
    EXPECT_TRUE(shown(seatPart(*scene_, 7, "clock")));
    EXPECT_FALSE(shown(seatPart(*scene_, 2, "clock")));
    EXPECT_TRUE(usablePreActions().empty());
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "callButton", "raiseButton"}));
    EXPECT_PRED2(endsWith, textOf(find(*scene_, "opButtons", "callButton")), StringTools::partNum(int64_t{200}));
    EXPECT_EQ(press("callButton").first, CALL);
    EXPECT_PRED2(endsWith, seatShows(*scene_, 7, "chips"), StringTools::partNum(stack - 300));
    EXPECT_TRUE(usableActions().empty());

    // Flop: 8 checks, the player checks, 7 bets 200, 8 folds; the player raises
    // with the raise button pressed twice: the smallest raise, 400.
    robot(P8, Move::Check);
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "checkButton", "raiseButton"}));
    EXPECT_EQ(press("checkButton").first, CHECK);
    robot(P7, Move::Raise, 200);
    robot(P8, Move::Fold);
    expectStatus(5, LangConst::ROOM_FOLD);
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "callButton", "raiseButton"}));
    EXPECT_TRUE(tap(find(*scene_, "opButtons", "raiseButton")));
    EXPECT_TRUE(moves(serve()).empty()) << "the first press only opens the slider";
    EXPECT_TRUE(shown(scene_->getChildByName("raise_slider")));
    auto raise = press("raiseButton");
    EXPECT_EQ(raise.first, RAISE);
    EXPECT_EQ(engine::val::intOr(raise.second, "chips", 0), 400);
    EXPECT_FALSE(shown(scene_->getChildByName("raise_slider")));
    robot(P7, Move::Call);

    // Turn: the player acts first and checks, 7 checks.
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(press("checkButton").first, CHECK);
    robot(P7, Move::Check);
    // River: the player checks, 7 bets, the player folds.
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(press("checkButton").first, CHECK);
    robot(P7, Move::Raise, 500);
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(press("foldButton").first, FOLD);
    EXPECT_EQ(table_->dealer().phase(), testserver::Dealer::Phase::Waiting);
    EXPECT_TRUE(usableActions().empty());
    EXPECT_TRUE(usablePreActions().empty());
    for (int s = 1; s <= 9; ++s) EXPECT_FALSE(shown(seatPart(*scene_, s, "clock"))) << s;
    landPayout();
    EXPECT_PRED2(endsWith, seatShows(*scene_, 7, "chips"), StringTools::partNum(stack - 700));
    EXPECT_PRED2(endsWith, seatShows(*scene_, 2, "chips"), StringTools::partNum(int64_t{5000 + 300 + 700}));

    // Standing up between hands: the seat is free again, the table does not turn back.
    EXPECT_TRUE(tap(scene_->getChildByName("closeBtnSet")));
    EXPECT_TRUE(tap(find(*scene_, "panel", "standButton")));
    // The stand-up confirmation stands between the press and the request.
    EXPECT_TRUE(moves(serve()).empty()) << "the menu's stand-up only asks";
    EXPECT_TRUE(tap(scene_->findByName("yesButton")));
    auto sent = moves(serve());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, STAND_UP);
    EXPECT_EQ(scene_->mySeatIndex(), 0);
    EXPECT_EQ(scene_->seats().slotOf(7), 5);
    EXPECT_TRUE(usable(seatPart(*scene_, 7, "sit")));
    EXPECT_FALSE(shown(seatPart(*scene_, 7, "name")));
}

// Facing a bet larger than the whole stack: fold, and all-in in the call's
// place, which calls.
TEST_F(RoomSceneHandsTest, AllInFacingABetLargerThanTheStackCalls) {
    GlobalVars::instance().selfInfo->money = 2000;
    const int64_t stack = sitThroughTheDialog();
    ASSERT_EQ(stack, 2000);
    startWithAces();
    robot(P7, Move::Raise, 2500);
    robot(P8, Move::Fold);
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(usableActions(), (Names{"foldButton", "allinButton"}));
    EXPECT_EQ(press("allinButton").first, CALL);
    // The call took the whole stack: the hand runs out and the aces take it.
    EXPECT_EQ(table_->dealer().phase(), testserver::Dealer::Phase::Waiting);
    landPayout();
    EXPECT_PRED2(endsWith, seatShows(*scene_, 7, "chips"), StringTools::partNum(int64_t{2000 + 2000 + 50}));
}

struct PreActionCase {
    const char* label;
    const char* toggle;  // armed while 7 and 8 act
    Move p7;             // 7's move before the own turn
    int64_t p7To;
    uint16_t sent;       // what the own turn sends by itself, 0 for nothing
    Names buttonsAfter;  // the action buttons offered when nothing was sent
};

// Preflop, the own player is the big blind: after 7's move and 8's call it is his turn.
TEST_F(RoomSceneHandsTest, PreActionsActOnTheOwnTurnOrStepAside) {
    const std::vector<PreActionCase> cases = {
        {"check or fold, nothing to call: checks", "checkOrFold", Move::Call, 0, CHECK, {}},
        {"check or fold facing a raise: folds", "checkOrFold", Move::Raise, 300, FOLD, {}},
        {"auto check, nothing to call: checks", "autoCheck", Move::Call, 0, CHECK, {}},
        {"auto call, nothing to call: checks", "autoCall", Move::Call, 0, CHECK, {}},
        {"auto call facing a raise: calls", "autoCall", Move::Raise, 300, CALL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        newTable();
        ASSERT_GT(sitThroughTheDialog(), 0);
        startWithAces();
        armPreAction(c.toggle);
        EXPECT_NE(scene_->turn().armedPreAction(), 0);
        robot(P7, c.p7, c.p7To);
        robot(P8, Move::Call);
        auto sent = moves(serve());
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0].first, c.sent);
        }
        EXPECT_EQ(scene_->turn().armedPreAction(), 0) << "a pre-action is used once";
        // A pre-action that acted shows no clock for the own turn.
        if (c.sent) {
            EXPECT_FALSE(shown(seatPart(*scene_, 7, "clock")));
        }
    }
}

// Auto check armed, then a raise before the own turn: nothing is sent on the
// turn, the arming is gone, and the player gets the buttons and the clock.
TEST_F(RoomSceneHandsTest, AutoCheckFacingABetSendsNothingAndOffersTheButtons) {
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    armPreAction("autoCheck");
    EXPECT_EQ(scene_->turn().armedPreAction(), 1);
    robot(P7, Move::Raise, 300);
    robot(P8, Move::Call);
    EXPECT_TRUE(moves(serve()).empty());
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "callButton", "raiseButton"}));
    EXPECT_TRUE(shown(seatPart(*scene_, 7, "clock")));
}

// Call x armed at 200: with the call still 200 on the own turn it calls.
TEST_F(RoomSceneHandsTest, CallXCallsWhileTheAmountHolds) {
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    robot(P7, Move::Raise, 300);
    EXPECT_PRED2(endsWith, textOf(find(*scene_, "checkButtons", "callX")), StringTools::partNum(int64_t{200}));
    armPreAction("callX");
    EXPECT_EQ(scene_->turn().armedPreAction(), 4);
    robot(P8, Move::Call);
    auto sent = moves(serve());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CALL);
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
}

// Call x armed at 200, then a re-raise makes the call 600 while others still
// act: the toggle drops its arming and now reads 600; the own turn sends
// nothing by itself and offers the buttons.
TEST_F(RoomSceneHandsTest, CallXDropsWhenTheAmountChanges) {
    // A fourth player, on seat 9, acts first before the flop.
    ASSERT_EQ(table_->dealer().sit(8, 9, 5000), testserver::Dealer::SitResult::Ok);
    deliver();
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    robot(9, Move::Raise, 300);
    EXPECT_PRED2(endsWith, textOf(find(*scene_, "checkButtons", "callX")), StringTools::partNum(int64_t{200}));
    armPreAction("callX");
    EXPECT_EQ(scene_->turn().armedPreAction(), 4);
    robot(P7, Move::Raise, 700);
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
    EXPECT_TRUE(preActionUsable(*scene_, "callX"));
    EXPECT_PRED2(endsWith, textOf(find(*scene_, "checkButtons", "callX")), StringTools::partNum(int64_t{600}));
    robot(P8, Move::Fold);
    ASSERT_TRUE(ownTurn());
    EXPECT_TRUE(moves(serve()).empty());
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "callButton", "raiseButton"}));
}

// Pressing an armed toggle disarms it; another toggle takes the arming over.
TEST_F(RoomSceneHandsTest, TogglesArmOneAtATime) {
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    armPreAction("autoCall");
    EXPECT_EQ(scene_->turn().armedPreAction(), 3);
    armPreAction("checkOrFold");
    EXPECT_EQ(scene_->turn().armedPreAction(), 2);
    armPreAction("checkOrFold");
    EXPECT_EQ(scene_->turn().armedPreAction(), 0);
    EXPECT_TRUE(moves(serve()).empty()) << "a toggle sends nothing by itself";
}

// The clock moves with the turn and, left alone, the dealer's time-out folds
// the player; the clock leaves his badge for the next player's.
TEST_F(RoomSceneHandsTest, TheClockFollowsTheTurnAndLeavesAtTheEnd) {
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    robot(P7, Move::Raise, 300);
    robot(P8, Move::Call);
    ASSERT_TRUE(ownTurn());
    EXPECT_TRUE(shown(seatPart(*scene_, 7, "clock")));
    engine::scheduler().advance(5, 0.1);
    EXPECT_TRUE(shown(seatPart(*scene_, 7, "clock"))) << "ten of fifteen seconds are left";
    table_->dealer().timeOut();
    deliver();
    // The flop, 8 to act.
    ASSERT_EQ(table_->dealer().toActPlayer(), P8);
    EXPECT_FALSE(shown(seatPart(*scene_, 7, "clock")));
    EXPECT_TRUE(shown(seatPart(*scene_, 5, "clock")));
    EXPECT_TRUE(usableActions().empty());
    EXPECT_TRUE(usablePreActions().empty()) << "a folded player has nothing to pre-select";
}

// A turn given to nobody's clock running out on the client: after the whole
// turn has passed the clock is gone from the badge.
TEST_F(RoomSceneHandsTest, TheClockRemovesItselfWhenItRunsOut) {
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    ASSERT_TRUE(shown(seatPart(*scene_, 2, "clock")));
    engine::scheduler().advance(16, 0.1);
    EXPECT_FALSE(shown(seatPart(*scene_, 2, "clock")));
}

struct AllInCase {
    const char* label;
    int64_t buyIn;  // the own chips; the dialog's first offer is sat down with
    int64_t p7To;   // 7's raise before the own turn (preflop, own big blind)
    Names buttons;  // offered on the own turn
    uint16_t allInSends;
};

// The all-in button is offered only where it stands for the raise or the call
// (one or two other buttons shown), never beside three.
TEST_F(RoomSceneHandsTest, AllInOnlyInTheRaiseOrTheCallPlace) {
    const std::vector<AllInCase> cases = {
        {"a call the stack covers, room to raise", 3000, 300, {"foldButton", "callButton", "raiseButton"}, 0},
        {"the smallest raise takes the stack", 2000, 1100, {"foldButton", "callButton", "allinButton"}, RAISE},
        {"the call takes the stack", 2000, 2500, {"foldButton", "allinButton"}, CALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        newTable();
        GlobalVars::instance().selfInfo->money = c.buyIn;
        const auto& r = room();
        ASSERT_EQ(sitThroughTheDialog(),
                  BuyLadder::amount(r.minBuy, r.maxBuy, c.buyIn, BuyLadder::startSlider(r.minBuy, r.maxBuy, c.buyIn)));
        startWithAces();
        robot(P7, Move::Raise, c.p7To);
        robot(P8, Move::Fold);
        ASSERT_TRUE(ownTurn());
        EXPECT_EQ(usableActions(), c.buttons);
        if (c.allInSends) {
            EXPECT_EQ(press("allinButton").first, c.allInSends);
        }
    }
}

// After a hand won all-in, the next hand's own turn offers the buttons again.
TEST_F(RoomSceneHandsTest, AfterAnAllInHandTheNextTurnOffersTheButtons) {
    GlobalVars::instance().selfInfo->money = 2000;
    ASSERT_EQ(sitThroughTheDialog(), 2000);
    startWithAces();
    robot(P7, Move::Raise, 2500);
    robot(P8, Move::Fold);
    EXPECT_EQ(press("allinButton").first, CALL);
    ASSERT_EQ(table_->dealer().phase(), testserver::Dealer::Phase::Waiting);
    publish(513, inRoom(Value::object()));  // GAME_WAIT
    ASSERT_TRUE(table_->dealer().startHand());
    deliver();
    robot(P8, Move::Call);
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "callButton", "raiseButton"}));
}

// The others bust in an all-in hand the player wins and sit down again on
// their seats: the next hand has them in it, with their blinds, so the small
// blind faces a call (a re-seated player used to be dropped from the hand).
TEST_F(RoomSceneHandsTest, PlayersWhoBustAndSitAgainAreInTheNextHand) {
    newTable(2000);
    auto& d = table_->dealer();
    GlobalVars::instance().selfInfo->money = 2000;
    ASSERT_EQ(sitThroughTheDialog(), 2000);
    startWithAces();
    robot(P7, Move::Raise, 2000);
    robot(P8, Move::Call);
    EXPECT_EQ(press("allinButton").first, CALL);
    ASSERT_EQ(d.phase(), testserver::Dealer::Phase::Waiting);
    d.takeLeavers();
    publish(513, inRoom(Value::object()));  // GAME_WAIT
    ASSERT_EQ(d.sit(1, P7, 2000), testserver::Dealer::SitResult::Ok);
    ASSERT_EQ(d.sit(4, P8, 2000), testserver::Dealer::SitResult::Ok);
    deliver();
    ASSERT_TRUE(d.startHand());
    deliver();
    robot(P8, Move::Call);
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(usableBesidesAllIn(), (Names{"foldButton", "callButton", "raiseButton"}));
    EXPECT_PRED2(endsWith, textOf(find(*scene_, "opButtons", "callButton")), StringTools::partNum(int64_t{50}));
    for (int s : {2, 5}) EXPECT_TRUE(shown(seatPart(*scene_, s, "chips"))) << s;
    EXPECT_EQ(seat(2).playerId, P7);
    EXPECT_EQ(seat(5).playerId, P8);
}

// Standing up mid-hand takes the cards off the seat: the own folded hole cards
// and a leaving robot's backs used to stay on the empty seats.
TEST_F(RoomSceneHandsTest, CardsLeaveTheSeatsOfPlayersWhoStandUp) {
    ASSERT_GT(sitThroughTheDialog(), 0);
    startWithAces();
    engine::scheduler().advance(3, 0.02);  // the deal has landed
    auto layer = scene_->hand().layer();
    ASSERT_NE(layer, nullptr);
    auto visible = [&](const std::string& name) { return shown(layer->getChildByName(name)); };
    ASSERT_TRUE(visible("hole_1") && visible("hole_2"));
    ASSERT_TRUE(visible("cardBack_2_1") && visible("cardBack_5_2"));
    robot(P7, Move::Call);
    ASSERT_TRUE(table_->dealer().stand(P8).has_value());
    deliver();
    EXPECT_FALSE(visible("cardBack_5_1") || visible("cardBack_5_2"));
    EXPECT_TRUE(visible("cardBack_2_1") && visible("cardBack_2_2")) << "the others keep theirs";
    ASSERT_TRUE(ownTurn());
    EXPECT_EQ(press("foldButton").first, FOLD);
    EXPECT_TRUE(visible("hole_1")) << "a folded hand stays before its player until he leaves";
    EXPECT_TRUE(tap(scene_->getChildByName("closeBtnSet")));
    EXPECT_TRUE(tap(find(*scene_, "panel", "standButton")));
    EXPECT_TRUE(tap(scene_->findByName("yesButton")));
    auto sent = moves(serve());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, STAND_UP);
    ASSERT_EQ(scene_->mySeatIndex(), 0);
    engine::scheduler().advance(1, 0.02);
    EXPECT_FALSE(visible("hole_1") || visible("hole_2"));
    EXPECT_FALSE(visible("cardBack_7_1") || visible("cardBack_7_2"));
}
