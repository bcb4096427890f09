// The novice room's guide over the real table scene on the virtual clock: the
// sit buttons it leaves, the tips it counts, the comparison board after each
// settle, and leaving by itself after the fifth hand. The model is written as
// the table handlers write it, then the scene's operation is called.
#include <algorithm>

#include "RoomFixture.h"

#include "app/const/RoomConst.h"
#include "app/info/PlayerInfo.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/room/TableConst.h"
#include "app/views/table/Card.h"
#include "app/views/table/NoviceCardTypeBoard.h"
#include "app/views/table/NoviceRoomLayer.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
// The player's own seat, at the bottom of the table. Seat numbers count from 1 here, while the sit
// request on the wire counts from 0.
constexpr int ME = 5;
// The expected text of tip n, looked up by key name. The lookup's result is dereferenced directly,
// so n must belong to an existing key.
std::string tip(int n) { return Lang::instance().parse(*LangConst::keyOf("NOVICETIP_" + std::to_string(n))); }
}  // namespace

// Tests start with an open novice scene, nobody seated, and player records for ids 61 and 71. The
// helpers come in two kinds: sit() and deal() change the model alone, while waitingTable(), turn()
// and settle() also call the scene, so the model has to be complete before they run.
class NoviceRoomTest : public RoomFixture {
protected:
    void TearDown() override {
        RoomFixture::TearDown();
        dropResources();
    }
    // The room's ids and its maximum buy-in are written before openScene(), so they are in place
    // while the scene is being built.
    void SetUp() override {
        RoomFixture::SetUp();
        useResources();
        room().roomType = RoomConst::NoviceRoomType;
        room().subType = RoomConst::NoviceRoomSubType;
        room().ruleId = RoomConst::NoviceRoomRuleId;
        room().maxBuy = 1000;
        openScene();
        // Node timers run on the running scene only.
        engine::director().replaceScene(scene_);
        // A fatal failure in SetUp keeps the test body from running, so tests may use guide() at
        // once without a null check.
        ASSERT_NE(guide(), nullptr);
        auto& others = GlobalVars::instance().otherPlayerInfo;
        // The seat comes from the id by integer division: 61 / 10 is 6 and 71 / 10 is 7, the same
        // seats waitingTable() fills.
        for (auto [id, name] : {std::pair{61, "Andi"}, std::pair{71, "Dewi"}}) {
            auto p = std::make_shared<PlayerInfo>(id);
            p->playerName = name;
            others[std::to_string(id)] = p;
            room().playersDic[std::to_string(id)] = id / 10;
            table().inGamePlayerDic[std::to_string(id)] = id / 10;
        }
    }
    // Looked up anew at each call, and null once the scene is gone. Tests that close the scene
    // rely on that instead of keeping a stale pointer.
    std::shared_ptr<NoviceRoomLayer> guide() const { return scene_ ? NoviceRoomLayer::of(*scene_) : nullptr; }
    // Moves the virtual clock by s seconds in steps of 0.05. Timers of 5 s are checked by
    // advancing 4.9, then 0.2, which ends at 5.1 and so just past the limit.
    static void advance(double s) { engine::scheduler().advance(s, 0.05); }
    // An existing seat record is kept and only its player, chips and status are overwritten; cards
    // and last action survive. The scene learns of it through a later satDown() or
    // updateTableInfo().
    static void sit(int s, int64_t id, int64_t chips = 500) {
        auto& rec = table().seatsInfo.try_emplace(s, SeatsInfo(s)).first->second;
        rec.playerId = id;
        rec.money = chips;
        rec.status = 1;
    }
    // A waiting table with the two others at seats 6 and 7.
    void waitingTable(bool seated) {
        table().playingState = RoomConst::STATE_WAIT;
        sit(6, 61);
        sit(7, 71);
        if (seated) sit(ME, SELF);
        scene_->updateTableInfo();
    }
    // Replaces the player's hole cards and puts the table back to preflop. A test that wants
    // another state must write it after this call.
    void deal(std::vector<int> hole) {
        table().holeCards.clear();
        for (int c : hole) table().holeCards.emplace_back(c);
        table().playingState = RoomConst::STATE_PREFLOP;
    }
    // The state, the seat to act and its countdown must be in the model before gameNextTurn(),
    // which takes no arguments.
    void turn(int state, int seatToAct) {
        table().playingState = state;
        table().currentPlayer = seatToAct;
        table().countDown = 15;
        scene_->gameNextTurn();
    }
    // c6 and c7 are the cards shown by seats 6 and 7; an empty list stands for a hand that was not
    // shown. wins maps a seat to its amount and may leave seats out. The player's own cards come
    // from an earlier deal().
    void settle(std::vector<int> board, std::vector<int> c6, std::vector<int> c7, std::map<int, int64_t> wins) {
        auto& t = table();
        t.playingState = RoomConst::STATE_SETTLE;
        t.commCards.clear();
        for (int c : board) t.commCards.emplace_back(c);
        for (auto [s, cards] : {std::pair{6, c6}, std::pair{7, c7}}) {
            seat(s).privCards.clear();
            for (int c : cards) seat(s).privCards.emplace_back(c);
        }
        // One pot that the winners share, as a settle message brings it.
        int64_t pot = 0;
        // Seats missing from wins are set to 0, which also clears amounts left by an earlier
        // settle. With {6: 150, 7: 150} both seats get 150 and the single pot is 300.
        for (auto& [s, rec] : t.seatsInfo) {
            rec.winAmount = wins.count(s) ? wins[s] : 0;
            rec.chipsFromBetPools = {rec.winAmount};
            pot += rec.winAmount;
        }
        t.betPools = {BetPoolsInfo(1, pot)};
        scene_->gameSettle();
    }
    std::shared_ptr<engine::Node> sitOf(int s) const { return seatNode(s)->findByName("sit"); }
    // Row 0 is the board, row 1 the player, rows 2 and 3 seats 6 and 7. A missing comparison
    // board, row or label gives an empty string, so expecting "" also covers a label that does not
    // exist.
    std::string rowText(int row, const char* name) const {
        auto b = guide()->board();
        auto r = b ? b->layout()->findByName(NoviceCardTypeBoard::ROWS[static_cast<size_t>(row)]) : nullptr;
        auto l = r ? std::dynamic_pointer_cast<engine::Label>(r->findByName(name)) : nullptr;
        return l ? l->getString() : std::string();
    }
    // The card codes of a row in the order the board keeps them. The comparison board must be
    // open, as it is dereferenced here; callers assert that first.
    std::vector<int> rowCards(int row) const {
        std::vector<int> out;
        for (const auto& c : guide()->board()->cardsOf(row)) out.push_back(c->cardInfo().value);
        return out;
    }
    std::vector<float> rowXs(int row) const {
        std::vector<float> out;
        for (const auto& c : guide()->board()->cardsOf(row)) out.push_back(c->face()->getPositionX());
        return out;
    }
    // The row's cards side by side, none over another nor over the "+", all
    // inside the row, and the row inside the screen.
    void expectLaidOut(int row) const {
        SCOPED_TRACE("row " + std::to_string(row));
        auto r = guide()->board()->layout()->findByName(NoviceCardTypeBoard::ROWS[static_cast<size_t>(row)]);
        // This ends the helper only; the calling test goes on with its next row.
        ASSERT_NE(r, nullptr);
        const auto rowBox = r->getWorldBoundingBox();
        const auto win = engine::director().getWinSize();
        // Half a unit of tolerance here and below absorbs rounding in the computed boxes.
        EXPECT_LE(rowBox.maxX(), win.width + 0.5f);
        EXPECT_GE(rowBox.minX(), -0.5f);
        std::vector<engine::Rect> boxes;
        for (const auto& c : guide()->board()->cardsOf(row)) boxes.push_back(c->face()->getWorldBoundingBox());
        // The "+" is optional: a hand made from the board alone has none. When present it is
        // checked like one more card.
        if (auto plus = r->findByName("plus")) boxes.push_back(plus->getWorldBoundingBox());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].minX(), rowBox.minX() - 0.5f) << "item " << i;
            EXPECT_LE(boxes[i].maxX(), rowBox.maxX() + 0.5f) << "item " << i;
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Horizontal overlap of two boxes, negative when there is a gap: spans 0 to 40 and
                // 45 to 85 give 40 - 45 = -5.
                const float overlap =
                    std::min(boxes[i].maxX(), boxes[j].maxX()) - std::max(boxes[i].minX(), boxes[j].minX());
                EXPECT_LE(overlap, 0.5f) << "items " << i << " and " << j;
            }
        }
    }
    // A row counts as marked when all its cards have a border. An empty row is reported as
    // unmarked, since the loop alone would let it pass as marked.
    bool rowMarked(int row) const {
        const auto& cards = guide()->board()->cardsOf(row);
        if (cards.empty()) return false;
        for (const auto& c : cards)
            if (!c->hasBorder()) return false;
        return true;
    }
};

TEST_F(NoviceRoomTest, OnlyTheBottomSitButtonIsOfferedAndItBuysInAtTheMaximum) {
    waitingTable(false);
    // Seats 1 to 4, 8 and 9 are free as well, yet their buttons must be hidden; being unoccupied
    // is not enough in this room.
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(sitOf(s)->isVisible(), s == ME) << "seat " << s;
    // The socket is connected before the press so that the request is written as a frame the test
    // can read back.
    RoomSocket::instance().connect("h", 9000, true);
    screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(sitOf(ME)));
    auto frames = framesWritten();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().first, 264);
    EXPECT_EQ(engine::val::intOr(frames.back().second, "chips", 0), 1000);
    // With automatic re-buy of the same maximum, at the bottom seat.
    EXPECT_EQ(engine::val::intOr(frames.back().second, "seat", -1), ME - 1);
    EXPECT_TRUE(engine::val::truthy(frames.back().second, "is_auto_buyin"));
    EXPECT_EQ(engine::val::intOr(frames.back().second, "auto_buyin_amount", 0), 1000);
    // The press buys in directly, without asking for an amount.
    EXPECT_EQ(scene_->findByName("buyin_dialog"), nullptr);
    // Seated: no sit button is left.
    sit(ME, SELF, 1000);
    scene_->satDown(ME);
    for (int s = 1; s <= 9; ++s) EXPECT_FALSE(sitOf(s)->isVisible()) << "seat " << s;
}

// tipState() is the number of the next tip. Tip 0 moves it to 1, sitting down uses up 1 silently
// and gives 2, tip 2 gives 3, tip 3 jumps to 5, and tips 5 to 8 then raise it by one each, up to
// 9.
TEST_F(NoviceRoomTest, TipsOfTheFirstHand) {
    // Entering a waiting table: tip 0 beside the dealer for 5 s.
    waitingTable(false);
    EXPECT_TRUE(guide()->isTipShown());
    EXPECT_EQ(guide()->tipText(), tip(0));
    EXPECT_EQ(guide()->tipState(), 1);
    advance(4.9);
    EXPECT_TRUE(guide()->isTipShown());
    advance(0.2);
    EXPECT_FALSE(guide()->isTipShown());
    // Sitting down counts without a tip.
    sit(ME, SELF, 1000);
    scene_->satDown(ME);
    EXPECT_EQ(guide()->tipState(), 2);
    EXPECT_FALSE(guide()->isTipShown());
    // The first preflop turns: tip 2, tip 3 (the counter then at 5), tip 5 at the player's turn.
    deal({12, 25});
    turn(RoomConst::STATE_PREFLOP, 6);
    // Hole cards 12 and 25, the aces of spades and hearts, mark this as hand 1.
    EXPECT_EQ(table().serialNumber, 1);
    EXPECT_EQ(guide()->tipText(), tip(2));
    turn(RoomConst::STATE_PREFLOP, 7);
    EXPECT_EQ(guide()->tipText(), tip(3));
    EXPECT_EQ(guide()->tipState(), 5);
    turn(RoomConst::STATE_PREFLOP, ME);
    EXPECT_EQ(guide()->tipText(), tip(5));
    EXPECT_EQ(guide()->tipState(), 6);
    // An action button hides the tip besides its own action.
    ASSERT_TRUE(scene_->findByName("opButtons")->isVisible());
    // The test writes no fold into the seat's record after this press, so the flop and turn tips
    // further down are still expected.
    screen_test::press(
        *std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("opButtons")->findByName("foldButton")));
    EXPECT_FALSE(guide()->isTipShown());
    // Flop, turn and river tips at the player's turns only.
    turn(RoomConst::STATE_FLOP, 6);
    // Another seat's turn on the flop neither shows a tip nor uses up its number.
    EXPECT_EQ(guide()->tipState(), 6);
    turn(RoomConst::STATE_FLOP, ME);
    EXPECT_EQ(guide()->tipText(), tip(6));
    turn(RoomConst::STATE_TURN_ROUND, ME);
    EXPECT_EQ(guide()->tipText(), tip(7));
    turn(RoomConst::STATE_RIVER_ROUND, ME);
    EXPECT_EQ(guide()->tipText(), tip(8));
    EXPECT_EQ(guide()->tipState(), 9);
}

// The call is the same as for a waiting table; the running flop alone makes the difference. The
// counter stays at 0, and the next turn of another seat does not start the tips late.
TEST_F(NoviceRoomTest, EnteringDuringAHandShowsNoTip) {
    table().playingState = RoomConst::STATE_FLOP;
    sit(6, 61);
    sit(7, 71);
    scene_->updateTableInfo();
    EXPECT_FALSE(guide()->isTipShown());
    EXPECT_EQ(guide()->tipState(), 0);
    turn(RoomConst::STATE_FLOP, 6);
    EXPECT_FALSE(guide()->isTipShown());
}

// Folding suppresses the text but not the count: at counter 6 on the flop both variants end at 7,
// so later tips keep their places. Counter 9 is the exception, as it shows tip 8 and stays at 9.
TEST_F(NoviceRoomTest, FoldedPlayerGetsNoFlopOrTurnTipAndCounterNineRepeatsTipEight) {
    struct Case {
        int counter;
        int state;
        bool folded;
        int shown;  // -1: none
        int after;
    };
    // The last two rows pair a counter with a street it does not belong to: 8 on the flop and 5 on
    // the turn show nothing and leave the counter alone.
    const Case cases[] = {
        {6, RoomConst::STATE_FLOP, false, 6, 7},       {6, RoomConst::STATE_FLOP, true, -1, 7},
        {11, RoomConst::STATE_FLOP, false, 11, 12},    {11, RoomConst::STATE_FLOP, true, -1, 12},
        {7, RoomConst::STATE_TURN_ROUND, false, 7, 8}, {7, RoomConst::STATE_TURN_ROUND, true, -1, 8},
        {9, RoomConst::STATE_FLOP, false, 8, 9},       {9, RoomConst::STATE_FLOP, true, -1, 9},
        {8, RoomConst::STATE_FLOP, false, -1, 8},      {5, RoomConst::STATE_TURN_ROUND, false, -1, 5},
    };
    waitingTable(true);
    for (const auto& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter) + " state " + std::to_string(c.state) +
                     (c.folded ? " folded" : ""));
        // The end of a hand sets the counter (1: 5, 2: 8, 3: 10); tips count on from there.
        const int base = c.counter >= 10 ? 10 : c.counter >= 8 ? 8 : 5;
        table().serialNumber = base == 10 ? 3 : base == 8 ? 2 : 1;
        guide()->finishThisPlay();
        while (guide()->tipState() < c.counter) guide()->setTip();
        // Stepping the counter may leave a tip on screen. It is removed so that the check after
        // turn() sees only what that turn showed.
        guide()->removeTip();
        ASSERT_EQ(guide()->tipState(), c.counter);
        seat(ME).lastAction = c.folded ? RoomConst::PLAYER_FOLD : RoomConst::PLAYER_CALL;
        turn(c.state, ME);
        EXPECT_EQ(guide()->isTipShown(), c.shown >= 0);
        if (c.shown >= 0) {
            EXPECT_EQ(guide()->tipText(), tip(c.shown));
        }
        EXPECT_EQ(guide()->tipState(), c.after);
    }
}

// Both hole cards must match: 12 with 25 gives hand 1, while 12 with 30 leaves the number alone.
// At settle the number is already that of the next hand, so the same aces give 2. Fewer than two
// cards change nothing.
TEST_F(NoviceRoomTest, HandsAreRecognisedByTheHoleCards) {
    struct Case {
        std::vector<int> hole;
        int64_t before;
        int state;
        int64_t after;
    };
    const Case cases[] = {
        {{12, 25}, 7, RoomConst::STATE_PREFLOP, 1}, {{12, 30}, 7, RoomConst::STATE_PREFLOP, 7},
        {{11, 3}, 7, RoomConst::STATE_PREFLOP, 2},  {{5, 40}, 7, RoomConst::STATE_PREFLOP, 3},
        {{48, 1}, 7, RoomConst::STATE_PREFLOP, 5},  {{9, 12}, 4, RoomConst::STATE_PREFLOP, 4},
        {{12, 25}, 7, RoomConst::STATE_SETTLE, 2},  {{9, 12}, 4, RoomConst::STATE_SETTLE, 5},
        {{12}, 7, RoomConst::STATE_SETTLE, 7},      {{}, 3, RoomConst::STATE_PREFLOP, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("first card " + (c.hole.empty() ? std::string("none") : std::to_string(c.hole[0])));
        deal(c.hole);
        // Written after deal(), which would otherwise reset the settle cases to preflop.
        table().playingState = c.state;
        table().serialNumber = c.before;
        guide()->checkSerialNumber();
        EXPECT_EQ(table().serialNumber, c.after);
    }
}

TEST_F(NoviceRoomTest, EndOfEachHandSetsTheCounterAndTheFifthLeaves) {
    waitingTable(true);
    struct Case {
        int64_t serial;
        int counter;
    };
    // The counter follows from the hand's number and not from its earlier value, so a hand that
    // skipped tips still starts the next one at the right place.
    for (auto c : {Case{1, 5}, Case{2, 8}, Case{3, 10}, Case{4, 12}}) {
        table().serialNumber = c.serial;
        guide()->finishThisPlay();
        EXPECT_EQ(guide()->tipState(), c.counter);
        EXPECT_EQ(table().serialNumber, c.serial + 1);
        EXPECT_FALSE(guide()->isReturnPending());
    }
    // A number past the fifth starts no return. It is tried before hand 5, because the pending
    // return would still be set afterwards.
    table().serialNumber = 6;
    guide()->finishThisPlay();
    EXPECT_FALSE(guide()->isReturnPending());
    // The fifth hand: the table closes by itself 5 s after its payout.
    table().serialNumber = 5;
    guide()->finishThisPlay();
    EXPECT_TRUE(guide()->isReturnPending());
    advance(4.9);
    EXPECT_TRUE(lastPost("room/exit") == nullptr);
    advance(0.2);
    EXPECT_NE(lastPost("room/exit"), nullptr);
}

TEST_F(NoviceRoomTest, LeavingBeforeTheReturnCancelsIt) {
    waitingTable(true);
    table().serialNumber = 5;
    guide()->finishThisPlay();
    ASSERT_TRUE(guide()->isReturnPending());
    // Closing the scene takes the guide with it, and the pending return must not outlive it.
    scene_->closeScene(false);
    EXPECT_EQ(guide(), nullptr);
    // Posts made by the closing itself are dropped, so an exit found after the 10 s could come
    // only from the timer.
    http_->clear();
    advance(10);
    EXPECT_EQ(lastPost("room/exit"), nullptr);
}

TEST_F(NoviceRoomTest, BoardComparesTheThreeHandsAndMarksTheWinner) {
    struct Case {
        const char* what;
        std::map<int, int64_t> wins;
        int markedRow;  // 0: none
    };
    // The cards are the same in each case, so the mark has to follow the winnings and not the
    // strength of the hand: seat 6 is marked in its case although the player holds three aces.
    const Case cases[] = {
        {"the player wins", {{ME, 300}}, 1},
        {"seat 6 wins", {{6, 300}}, 2},
        {"seat 7 wins", {{7, 300}}, 3},
        {"split between 6 and 7: the lower seat", {{6, 150}, {7, 150}}, 2},
        {"nobody", {}, 0},
    };
    waitingTable(true);
    // The cases share one scene, so each settle must also replace the board and the borders of the
    // case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deal({12, 25});
        // Board A♦ 9♣ 4♠ J♥ 3♣; seat 6 K♣ Q♣, seat 7 7♦ 2♥.
        settle({51, 33, 2, 22, 27}, {37, 36}, {44, 13}, c.wins);
        ASSERT_NE(guide()->board(), nullptr);
        EXPECT_FALSE(guide()->isTipShown());
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(rowMarked(row), row == c.markedRow) << "row " << row;
        EXPECT_EQ(rowText(1, "name"), "Me");
        EXPECT_EQ(rowText(2, "name"), "Andi");
        EXPECT_EQ(rowText(3, "name"), "Dewi");
        EXPECT_EQ(rowText(1, "type"), CardConst::CARD_TYPE_NAME[3]);
        // Seat 6 has ace, king, queen, jack and nine without a pair, and its four clubs fall one
        // short of a flush.
        EXPECT_EQ(rowText(2, "type"), CardConst::CARD_TYPE_NAME[0]);
        EXPECT_EQ(rowCards(0), (std::vector<int>{51, 33, 2, 22, 27}));
        // The player's three aces: both hole cards, "+", then the board cards in board order.
        EXPECT_EQ(rowCards(1), (std::vector<int>{12, 25, 51, 33, 22}));
        EXPECT_EQ(rowText(1, "plus"), "+");
        for (int row = 0; row <= 3; ++row) expectLaidOut(row);
        // Positions must rise in card order, across the gap left for the "+" too.
        const auto xs = rowXs(1);
        EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    }
}

// The hole cards are low ones, such as the two of spades and three of hearts for the player, so no
// hand can improve on the five board cards.
TEST_F(NoviceRoomTest, BestHandFromTheBoardAloneHasNoPlus) {
    waitingTable(true);
    deal({0, 14});
    // A royal flush in spades on the board.
    settle({8, 9, 10, 11, 12}, {1, 15}, {2, 16}, {{6, 100}});
    ASSERT_NE(guide()->board(), nullptr);
    EXPECT_EQ(rowCards(1), (std::vector<int>{8, 9, 10, 11, 12}));
    const auto own = rowXs(1), board = rowXs(0);
    ASSERT_EQ(own.size(), board.size());
    // Without a "+" to make room for, the player's cards stand exactly below those of the board
    // row.
    for (size_t i = 0; i < own.size(); ++i) EXPECT_NEAR(own[i], board[i], 0.01f) << "card " << i;
    expectLaidOut(1);
    EXPECT_EQ(rowText(1, "plus"), "");
    EXPECT_EQ(rowText(1, "type"), CardConst::CARD_TYPE_NAME[9]);
}

TEST_F(NoviceRoomTest, SettleWithoutEveryCardShowsNoBoard) {
    waitingTable(true);
    deal({12, 25});
    // A tip is put up first to show that a settle removes it even when no comparison follows.
    guide()->showTip("x");
    settle({51, 33, 2, 22, 27}, {}, {44, 13}, {{ME, 100}});
    EXPECT_EQ(guide()->board(), nullptr);
    EXPECT_FALSE(guide()->isTipShown());
    deal({12, 25});
    // With only three community cards there is no full board to compare on.
    settle({51, 33, 2}, {37, 36}, {44, 13}, {{ME, 100}});
    EXPECT_EQ(guide()->board(), nullptr);
    // A player record missing: no name, no board.
    GlobalVars::instance().otherPlayerInfo.erase("71");
    deal({12, 25});
    settle({51, 33, 2, 22, 27}, {37, 36}, {44, 13}, {{ME, 100}});
    EXPECT_EQ(guide()->board(), nullptr);
}

TEST_F(NoviceRoomTest, BoardGoesWithItsCloseButtonANewTipOrTheWait) {
    waitingTable(true);
    // A failed assertion in here leaves the lambda only, not the test. Dealing again before each
    // settle starts a fresh hand.
    auto show = [&] {
        deal({12, 25});
        settle({51, 33, 2, 22, 27}, {37, 36}, {44, 13}, {{ME, 100}});
        ASSERT_NE(guide()->board(), nullptr);
    };
    show();
    screen_test::press(*guide()->board()->layout()->findAs<engine::Button>("closeButton"));
    EXPECT_EQ(guide()->board(), nullptr);
    show();
    guide()->showTip("next");
    EXPECT_EQ(guide()->board(), nullptr);
    show();
    // The waiting state is written first, then the scene is told, in the order the handlers use.
    table().playingState = RoomConst::STATE_WAIT;
    scene_->gameWait();
    EXPECT_EQ(guide()->board(), nullptr);
    // The payout's end follows the settle.
    show();
    // Written after show(), whose aces belong to hand 1. When the payout ends, hand 2 is the one
    // finished, so the counter becomes 8 and not 5; nothing here calls finishThisPlay() directly.
    table().serialNumber = 2;
    advance(4);
    EXPECT_EQ(guide()->tipState(), 8);
}

TEST_F(NoviceRoomTest, ALongNameGivesWayToTheHandType) {
    const std::string longName = "Pemain Dengan Nama Yang Sangat Panjang Sekali ♠♥♦♣ Ünïcødé";
    // The name is changed before the settle, since the comparison board built there has to shorten
    // it.
    GlobalVars::instance().otherPlayerInfo.at("61")->playerName = longName;
    waitingTable(true);
    deal({12, 25});
    settle({51, 33, 2, 22, 27}, {37, 36}, {44, 13}, {{ME, 100}});
    ASSERT_NE(guide()->board(), nullptr);
    auto row = guide()->board()->layout()->findByName(NoviceCardTypeBoard::ROWS[2]);
    auto name = std::dynamic_pointer_cast<engine::Label>(row->getChildByName("name"));
    auto type = std::dynamic_pointer_cast<engine::Label>(row->getChildByName("type"));
    const std::string shown = name->getString();
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // rfind with start position 0 can match only at the beginning, so this tests that the text
    // before the dots is an unchanged start of the name.
    EXPECT_EQ(longName.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << "a prefix of the name";
    // The name's right end must not pass the type's left end; the type label is placed by its
    // right edge, hence the subtraction.
    EXPECT_LE(8 + name->getContentSize().width, type->getPositionX() - type->getContentSize().width);
    EXPECT_EQ(type->getString(), CardConst::CARD_TYPE_NAME[0]);
}
