#pragma once
// The novice room's comparison board after a settle: the board cards and the
// three hands at the table (the player, seats 6 and 7), each with its hand type
// and best five cards; the winner's cards carry the highlight border. Touches
// pass through it except on its close button.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/app/Wnd.h"

class Card;
class NoviceRoomLayer;

class NoviceCardTypeBoard : public Wnd {
public:
    static constexpr const char* LAYOUT = "room/NoviceRoom/NoviceCardTypeBoard/NoviceCardTypeBoard.ExportJson";
    static constexpr float WIDTH = 325, HEIGHT = 580;
    static constexpr std::array<const char*, 4> ROWS{"row_board", "row_self", "row_6", "row_7"};

    using Hands = std::array<std::array<int, 2>, 3>;
    // `winnerIndex`: 1 the player's row, 2 seat 6, 3 seat 7, 0 none.
    NoviceCardTypeBoard(NoviceRoomLayer* guide, Hands privCards, std::array<int, 5> commCards,
                        std::array<std::string, 3> nameArr, int winnerIndex);
    ~NoviceCardTypeBoard() override;
    static std::shared_ptr<NoviceCardTypeBoard> create(NoviceRoomLayer* guide, Hands privCards,
                                                       std::array<int, 5> commCards, std::array<std::string, 3> nameArr,
                                                       int winnerIndex);

    void setBoard(const Hands& privCards, const std::array<int, 5>& commCards,
                  const std::array<std::string, 3>& nameArr, int winnerIndex);
    // Asks the guide to remove the board.
    void closeBoard();
    void dispose() override;

    // The cards laid in a row (0 the board row, 1..3 the players), in drawing order.
    const std::vector<std::shared_ptr<Card>>& cardsOf(int row) const { return cards_[static_cast<size_t>(row)]; }

protected:
    void onOpen() override;

private:
    void clearCards();

    NoviceRoomLayer* guide_;
    Hands priv_;
    std::array<int, 5> comm_;
    std::array<std::string, 3> names_;
    int winner_;
    std::array<std::vector<std::shared_ptr<Card>>, 4> cards_;
    std::array<engine::NodePtr, 4> rows_{};
};
