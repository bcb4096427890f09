#pragma once
// The hand's cards: the dealing order and the dealer button, the card backs
// dealt to the seats, the own hole cards, the board, the cards shown at the
// showdown, the winning cards lifted at the payout and the own hand's hint.
// The chips of the hand are TableChips'; both draw on the hand layer.
//
// Node names: "hand" (with "hand_timer", "hole_1", "hole_2", "board_1".."board_5",
// "shown_<seat>_<k>", "cardBack_<seat>_<k>"), "you_win", the hand-ranking button.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/info/CardInfo.h"
#include "engine/core/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class CardTypeLayer;
class TableContext;

class TableHand {
public:
    explicit TableHand(TableContext& ctx);
    ~TableHand();

    void build();
    // What the hand shows, for the views that read the scene; the chips draw on the same layer and timer.
    std::shared_ptr<engine::Node> layer() const { return layer_; }
    std::shared_ptr<engine::Node> timer() const { return timer_; }
    std::shared_ptr<CardTypeLayer> cardTypeLayer() const { return cardTypeLayer_; }
    const std::vector<int>& dealingOrder() const { return queue_; }

    // Places on the table: the deck, a seat's card backs, its shown cards, the own hole cards, the board.
    engine::Vec2 deckPos() const;
    engine::Vec2 cardBackPos(int seat, int card) const;
    engine::Vec2 shownCardPos(int seat, int card) const;
    engine::Vec2 holeCardPos() const;
    engine::Vec2 boardPos(int index) const;

    // Hooks of the hand flow.
    void resync();
    void roundStart();
    void turn();
    void action();
    // A player stood up: his cards leave the seat (the own hole cards too, unless shown at the showdown).
    void stoodUp(int seat);
    // The seats turned: the card backs lying at a seat turn with it.
    void rotated();
    // The hand's drawing removed: cards, stacks, marks, glows, the waiting payout.
    void reset();

    // Who folded this hand.
    bool isFolded(int seat) const { return hand_.folded.count(seat) > 0; }
    const std::set<int>& folded() const { return hand_.folded; }
    void setFolded(std::set<int> seats) { hand_.folded = std::move(seats); }
    void fold(int seat) { hand_.folded.insert(seat); }
    // The player of the seat stood up during this hand: dealt no more cards.
    bool departed(int seat) const { return hand_.departed.count(seat) > 0; }
    // Board cards laid so far, and when the last of them has turned face up (scheduler time).
    size_t boardCount() const { return hand_.commCards.size(); }
    double boardLandsAt() const { return boardLandsAt_; }

    // Dealing order and the dealer button; the card backs of the order shown.
    void moveDealer();
    void preFlop();
    void nextCard(int seat, int card);
    void privateCards(int seat);
    void flop();
    void turnRound();
    void riverRound();
    void flopCommCard(int index);
    // The board cards the server has laid that are not on the table yet, once the pots are in.
    void askRestOfBoard();
    void suppleCards();
    void showDown();
    // The hand type of a seat's cards (own hole cards or its shown cards, then a full board).
    int getCardType(int seat) const;
    // Another player than `seat` is still in the hand.
    bool notAllFold(int seat) const;
    int notFoldPlayerNum() const;
    void startYouWin(int type);
    void removeYouWin();
    // The hand's end is on the table and not yet over.
    bool handEndShowing() const;
    void finishThisPlay();

    // The winning cards of the pot `winners` share lift; false when there is nothing to lift.
    void resetWinCards();
    bool showWinCardsResult(const std::vector<int>& winners);
    void turnCardsAround();
    void showCardType();
    void clearAllCardsBorder();
    void removeWinGlows();

private:
    struct TableCard;
    using TableCardPtr = std::shared_ptr<TableCard>;
    struct WinnerCards {
        int seat = 0;
        std::vector<int> used, unused;  // hole-card positions 1, 2
    };
    TableCardPtr drawCard(const std::string& name, const CardInfo& info, float scale, float x, float y);
    void rotatePrivateCard(int card, TableCard& c);
    void dealCard(int seat, int card);
    std::shared_ptr<engine::Sprite> cardBack(int seat, int card);
    void hideCardBacks(int seat);
    void showWinGlow(int seat, int type);
    void drawOwnHoleCardsAtOnce();
    void emptyLeftSeats();
    void setNotNeed();
    void cardTypeHint(int type);

    TableContext& ctx_;
    std::shared_ptr<engine::Node> layer_, timer_;
    std::shared_ptr<CardTypeLayer> cardTypeLayer_;
    std::shared_ptr<engine::Sprite> youWin_;
    uint64_t youWinTimer_ = 0;
    std::vector<int> queue_;
    std::map<int, std::array<std::shared_ptr<engine::Sprite>, 2>> cardBacks_;
    // When the last board card laid has turned face up (scheduler time).
    double boardLandsAt_ = 0;
    // What one hand has drawn and worked out; a new hand starts from `hand_ = {}`.
    struct Hand {
        std::vector<TableCardPtr> holeCards, commCards, cardArr;
        std::vector<int> cardValueArr;
        std::map<int, std::vector<TableCardPtr>> privCards;
        std::set<int> showCards, folded;
        // Seats whose player stood up during this hand: dealt no more cards.
        std::set<int> departed;
        bool handEndShown = false;
        std::vector<WinnerCards> settleWinners;
        std::vector<int> settleBoardUnused;
        bool showDown = false, showingLeftCommCards = false;
        bool dealt = false;
    };
    Hand hand_;
};
