/*
 * Lays out a board row and three player rows, working out each player's best five of seven cards.
 * onOpen finds the rows in the layout and calls setBoard, which can be called again because it
 * first takes away the cards and texts of the previous call. Cards are tracked per row in cards_
 * so that they can be disposed of before the window goes. Closing runs through the guide when
 * there is one, since the guide holds its own pointer to the board.
 */
#include "app/views/table/NoviceCardTypeBoard.h"

#include <algorithm>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/info/CardInfo.h"
#include "app/info/TextCut.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/poker/PokerCalculator.h"
#include "app/room/TableConst.h"
#include "app/views/table/Card.h"
#include "app/views/table/NoviceRoomLayer.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

namespace {
// Five cards and the "+" side by side within a row's margins.
constexpr float ROW_H = 127, MARGIN = 8, GAP = 3, PLUS_W = 26;
const engine::Color4B INK{20, 20, 26, 255};

WndParams boardParams() {
    WndParams p;
    p.layout = NoviceCardTypeBoard::LAYOUT;
    return p;
}

std::shared_ptr<engine::Label> rowText(engine::Node* row, const char* name, const std::string& text, float size) {
    auto l = std::make_shared<engine::Label>(text, "Tahoma", size);
    l->setName(name);
    l->setTextColor(INK);
    row->addChild(l, 1);
    return l;
}
}  // namespace

WND_CATALOGUE(NoviceCardTypeBoard, [](engine::Node* parent) {
    // Opened without a guide, so the board is attached here by hand and its close button disposes
    // of it directly.
    auto b = NoviceCardTypeBoard::create(nullptr, {}, {}, {"-", "-", "-"}, 0);
    b->attachTo(parent);
    return b;
});

NoviceCardTypeBoard::NoviceCardTypeBoard(NoviceRoomLayer* guide, Hands privCards, std::array<int, 5> commCards,
                                         std::array<std::string, 3> nameArr, int winnerIndex)
    : Wnd({}, boardParams()),
      guide_(guide),
      priv_(privCards),
      comm_(commCards),
      names_(std::move(nameArr)),
      winner_(winnerIndex) {}

NoviceCardTypeBoard::~NoviceCardTypeBoard() { clearCards(); }

std::shared_ptr<NoviceCardTypeBoard> NoviceCardTypeBoard::create(NoviceRoomLayer* guide, Hands privCards,
                                                                 std::array<int, 5> commCards,
                                                                 std::array<std::string, 3> nameArr, int winnerIndex) {
    auto b = makeWnd<NoviceCardTypeBoard>(guide, privCards, commCards, std::move(nameArr), winnerIndex);
    b->attachTo(guide, 5);
    return b;
}

void NoviceCardTypeBoard::onOpen() {
    setName("NoviceCardTypeBoard");
    // setBoard at the end of this method draws into these rows, so they have to be found first.
    for (size_t i = 0; i < ROWS.size(); ++i) rows_[i] = need(ROWS[i]);
    auto title = need<engine::Text>("title");
    auto close = need<engine::Button>("closeButton");
    // In the bottom-right corner under the room's plate, shrunk where the
    // screen leaves it less height than the board's.
    constexpr float kPlateRoom = 80;
    // Ten units are kept free below and 80 above. A screen 670 high or more shows the board at
    // full size; one 580 high gives 490 / 580, about 0.84.
    const float scale = std::min(1.0f, (screen::height() - 10 - kPlateRoom) / HEIGHT);
    setScale(scale);
    setPosition({screen::left() + screen::width() - WIDTH * scale, screen::bottom() + 10});
    setKeyText("title", LangConst::NOVICETIP_TITLE);
    title->setTextColor({INK.r, INK.g, INK.b});
    onClick(close, &NoviceCardTypeBoard::closeBoard);
    setBoard(priv_, comm_, names_, winner_);
}

void NoviceCardTypeBoard::clearCards() {
    for (auto& row : cards_) {
        for (auto& c : row) c->dispose();
        row.clear();
    }
}

void NoviceCardTypeBoard::setBoard(const Hands& privCards, const std::array<int, 5>& commCards,
                                   const std::array<std::string, 3>& nameArr, int winnerIndex) {
    clearCards();
    const float y = ROW_H / 2 - 10;
    const float rowW = rows_[0] ? rows_[0]->getContentSize().width : WIDTH - 12;
    // The cards are sized to the row, never laid over each other.
    const float fullW = Card(CardInfo(0)).getFullSize().width;
    // What remains after both margins, the plus and five gaps is shared by five cards. A row 313
    // wide leaves 313 - 16 - 26 - 15 = 256, or 51.2 for each card; the scale is still held to 0.9
    // at most.
    const float cardW = (rowW - 2 * MARGIN - PLUS_W - 5 * GAP) / 5;
    const float cardScale = std::min(0.9f, cardW / std::max(1.0f, fullW));
    const float step = fullW * cardScale + GAP;
    const float firstX = MARGIN + fullW * cardScale / 2;
    auto lay = [this, cardScale](int row, engine::Node* parent, int code, float x, float cy) {
        auto card = Card::create(parent, CardInfo(code), cardScale);
        card->setPos(x, cy, true, true);
        cards_[static_cast<size_t>(row)].push_back(std::move(card));
    };
    if (auto boardRow = rows_[0]) {
        boardRow->removeChildByName("label");
        rowText(boardRow.get(), "label", Lang::instance().parse(LangConst::NOVICETIP_COMM_CARDS), 18)
            ->setAnchorPoint({0, 1});
        boardRow->getChildByName("label")->setPosition({8, ROW_H - 4});
        for (size_t i = 0; i < commCards.size(); ++i)
            lay(0, boardRow.get(), commCards[i], firstX + step * static_cast<float>(i), y);
    }
    for (int p = 0; p < 3; ++p) {
        auto row = rows_[static_cast<size_t>(p + 1)];
        // The rows outlive a call, so the texts of the last one are removed by name before new
        // ones are added.
        for (const char* n : {"name", "type", "plus"}) row->removeChildByName(n);
        const auto& hole = privCards[static_cast<size_t>(p)];
        // The calculator answers with positions counted from 1 in this order: 1 and 2 are the hole
        // cards, 3 to 7 the board. The tests on pos below depend on it.
        std::array<int, 7> codes{hole[0],      hole[1],      commCards[0], commCards[1],
                                 commCards[2], commCards[3], commCards[4]};
        PokerCalculator calc(std::span<const int>(codes.data(), codes.size()));
        const int type = calc.getType();
        const auto& names = CardConst::CARD_TYPE_NAME;
        std::string typeName = "...";
        if (type >= 0 && static_cast<size_t>(type) < names.size()) typeName = names[static_cast<size_t>(type)];
        auto name = rowText(row.get(), "name", nameArr[static_cast<size_t>(p)], 18);
        name->setAnchorPoint({0, 1});
        name->setPosition({8, ROW_H - 4});
        auto typeLabel = rowText(row.get(), "type", typeName, 18);
        typeLabel->setAnchorPoint({1, 1});
        typeLabel->setPosition({row->getContentSize().width - 8, ROW_H - 4});
        // A long name gives way to the hand type: cut between characters.
        const std::string& full = nameArr[static_cast<size_t>(p)];
        const float room = row->getContentSize().width - typeLabel->getContentSize().width - 24;
        // Each pass asks for at least one byte less than the last, so the loop ends even when
        // nothing fits; the text is then just the dots. The cut is made from the full name, so
        // dots do not pile up.
        for (size_t bytes = full.size(); name->getContentSize().width > room && bytes > 0;) {
            bytes = cutUtf8(full, bytes - 1).size();
            name->setString(cutUtf8(full, bytes) + "...");
        }
        // Without a hand type the row keeps its name and the dots but gets no cards.
        if (type < 0) continue;
        std::array<int, 5> pos{};
        std::copy(calc.getResult().begin(), calc.getResult().end(), pos.begin());
        std::sort(pos.begin(), pos.end());
        // After sorting, hole cards come first, so a first position above 2 means the hand is made
        // of board cards alone and needs no plus.
        const bool usesHole = pos[0] <= 2;
        float x = firstX;
        bool inHole = usesHole;
        for (int at : pos) {
            if (at < 1 || at > 7) continue;
            if (inHole && at > 2) {
                // The "+" between the last hole card used and the first board card.
                inHole = false;
                auto plus = rowText(row.get(), "plus", "+", 40);
                plus->setAnchorPoint({0.5f, 0.5f});
                // Here x is where the next card would stand, so x - step / 2 is the middle of the
                // gap before it. Widening that gap by PLUS_W + GAP = 29 moves its middle by 14.5.
                // For positions 1, 4, 5, 6, 7 the plus follows the first card.
                plus->setPosition({x - step / 2 + (PLUS_W + GAP) / 2, y});
                x += PLUS_W + GAP;
            }
            lay(p + 1, row.get(), codes[static_cast<size_t>(at - 1)], x, y);
            x += step;
        }
        // Winner numbers match the row numbers, and 0 matches no row.
        if (winnerIndex == p + 1)
            for (auto& c : cards_[static_cast<size_t>(p + 1)]) c->showBorder();
    }
}

void NoviceCardTypeBoard::closeBoard() {
    if (guide_) {
        // The guide clears its own pointer and then calls dispose on this board; disposing here
        // directly would leave the guide holding a closed board.
        guide_->removeBoard();
    } else {
        dispose();
    }
}

void NoviceCardTypeBoard::dispose() {
    // Holds the board alive to the end of the method, since leaving the parent may release the
    // last other reference.
    auto keep = shared_from_this();
    clearCards();
    guide_ = nullptr;
    Wnd::dispose();
}
