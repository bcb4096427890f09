#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/app/WndManager.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/poker/PokerCalculator.h"
#include "app/room/TableConst.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/StringTools.h"
#include "app/views/table/Card.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/RoomPlayerInf.h"
#include "engine/core/Action.h"
#include "app/views/table/TableGuide.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

using namespace room_scene;

// A drawn card, a named node of the hand layer, with the place it was dealt to.
struct RoomScene::TableCard {
    std::shared_ptr<Card> card;
    engine::Vec2 home;
    ~TableCard() {
        if (card) card->dispose();
    }
};

// A chip stack, a named node of the hand layer.
struct RoomScene::Stack {
    std::shared_ptr<ChipSet> set;
    // The hand state of the round its bet was made in; -1 for a win share.
    int round = 0;
    // A bet's flight: what the seat's stack showed when it took off.
    int64_t shownBefore = 0;
    ~Stack() {
        if (set) set->dispose();
    }
};

namespace {
constexpr float BADGE_HALF_W = RoomPlayerInf::BG_W / 2, BADGE_HALF_H = RoomPlayerInf::BG_H / 2;
constexpr float CHIP_HALF = Chip::SIZE * ChipsConst::Scale / 2;
// A shown pair: its size, how far it hangs below the badge, its gap from the
// badge and how far the second card stands from the first (card widths).
constexpr float SHOWN_CARD_SCALE = 0.68f, SHOWN_CARD_DROP = 12, SHOWN_CARD_GAP = 3, SHOWN_CARD_STEP = 0.62f;
constexpr float LEAN_SIN = 0.2079f;  // sin of the 12 degrees the own cards are fanned by
constexpr int MAX_POTS = 9;
// Room kept beside a pot's chips for its amount, and round the dealer button;
// how far (table units) the button may move from its place to find a clear one.
constexpr float DEALER_GAP = 4, DEALER_SEARCH = 400;
// Between a pot's chips and its amount, and between two pots in a row.
constexpr float POT_LABEL_GAP = 6, POT_GAP = 14;
constexpr const char* POT_FONT = "Arial";
constexpr int POT_FONT_SIZE = 18;
constexpr double SHOWDOWN_TO_PAYOUT = 1;
// The hand-ranking button's corner; it draws over the table's controls and
// under the menu (28) and every dim over the table (the waiting layer, 30, and up).
constexpr float HAND_TYPE_X = 5, HAND_TYPE_Y = 58;
constexpr int Z_HAND_TYPE = 27;
constexpr int PAYOUT_TAG = 1, DEAL_TAG = 2, CONTROLS_TAG = 3, SWEEP_TAG = 4;
// Chips in flight draw over the board's cards (5); stacks that lie, under them.
constexpr int Z_FLYING_CHIPS = 6;
// The table is drawn at this share of the screen's scale; chips are drawn at
// the screen's, so a chip measures this much more in the seats' units.
constexpr float TABLE_FIT = 0.9f;
constexpr float SEAT_CHIP_HALF = CHIP_HALF / TABLE_FIT;
// A seat's bet plate: its chip mark (under the bet's chips) 15 in from one end,
// the amount from beside the chips to 12 short of the other end. An amount
// wider than BET_LABEL_MAX is drawn smaller, and in its short form where the
// exact one would be too small to read, so the plate never reaches a neighbour.
constexpr const char* BET_PLATE_LEFT = "room/betplate_left.png";  // the mark at its right end
constexpr float BET_PLATE_MIN_W = 110, BET_PLATE_H = 30, BET_PLATE_MARK = 15;
constexpr float BET_LABEL_FROM = BET_PLATE_MARK + SEAT_CHIP_HALF + 6, BET_LABEL_END = 12, BET_LABEL_MAX = 124;
constexpr float BET_FONT = 18;

// Where a seat's bet stands, from its badge's centre in the seat's units: the
// chips beside the badge's edge towards the table's middle, the plate reading
// away from them. The top seats' plates run under their badges, above the
// pots' row; the side seats' beside the board; the bottom seats' between the
// board and their badges. Clear of every badge, the board, the pots' row, the
// croupier and each other at every screen size.
engine::Vec2 betOffset(int slot) {
    switch (slot) {
        case 1: return {-80, -99};
        case 2: return {-80, -90};
        case 3: return {-80, 52.5f};
        case 4: return {35, 102};
        case 5: return {-30, 102};
        case 6: return {-35, 102};
        case 7: return {80, 52.5f};
        case 8: return {80, -90};
        default: return {80, -99};
    }
}

TableInfo& table() { return RoomInfoModel::instance().tableInfo; }
const RoomInfo& roomInfo() { return RoomInfoModel::instance().roomInfo; }

// The record of a seat as the hand's end still uses it: a player who stood up
// after the settle keeps his share.
const SeatsInfo* handRec(int seat) {
    const auto& m = table().seatsInfo;
    auto it = m.find(seat);
    return it == m.end() ? nullptr : &it->second;
}

int64_t shareOf(const SeatsInfo& rec, int pot) {
    return pot >= 1 && static_cast<size_t>(pot) <= rec.chipsFromBetPools.size() ? rec.chipsFromBetPools[pot - 1] : 0;
}

SoundManager& sound() { return SoundManager::instance(); }
}  // namespace

// --- Places on the table

engine::Vec2 RoomScene::tableCentre() const {
    auto felt = getChildByName("felt");
    return felt ? felt->getPosition() : engine::Vec2{640, 380};
}

engine::Size RoomScene::tableSize() const {
    auto felt = getChildByName("felt");
    float s = felt ? felt->getScale() : 0.9f;
    return {TABLE_W * s, TABLE_H * s};
}

float RoomScene::seatScale(int seat) const {
    auto n = seatNode(seat);
    return n ? n->getScale() : 1.0f;
}

engine::Vec2 RoomScene::badgeCentre(int seat) const {
    auto n = seatNode(seat);
    if (!n) return tableCentre();
    auto cs = n->getContentSize();
    if (cs.width > 0) return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

engine::Vec2 RoomScene::deckPos() const {
    auto c = tableCentre();
    auto sz = tableSize();
    return {c.x + 0.08f * sz.width, c.y + 0.3f * sz.height};
}

engine::Vec2 RoomScene::cardBackPos(int seat, int card) const {
    const auto b = badgeCentre(seat);
    const float k = seatScale(seat);
    const float bw = CardConst::CARD_WIDTH * CardConst::CARD_BACK_SCALE * k;
    const float bh = CardConst::CARD_HEIGHT * CardConst::CARD_BACK_SCALE * k;
    const float y = b.y - BADGE_HALF_H * k + bh / 2 + 20 * k;
    const int slot = slotOf(seat);
    if (slot >= 1 && slot <= 4) {
        const float x1 = b.x + BADGE_HALF_W * k + bw / 2;
        return {card == 1 ? x1 : x1 + bw / 2, y};
    }
    const float x2 = b.x - BADGE_HALF_W * k - bw / 2;
    return {card == 1 ? x2 - bw / 2 : x2, y};
}

// A shown pair beside the badge on the side its card backs take, low enough
// to leave the gift slot free; the second card lies over the first's far half,
// so both corners read.
engine::Vec2 RoomScene::shownCardPos(int seat, int card) const {
    const auto b = badgeCentre(seat);
    const float k = seatScale(seat);
    const float cw = CardConst::CARD_WIDTH * SHOWN_CARD_SCALE * k, ch = CardConst::CARD_HEIGHT * SHOWN_CARD_SCALE * k;
    const float halfW = BADGE_HALF_W * RoomPlayerInf::BADGE_SCALE * k;
    const float bottom = b.y - BADGE_HALF_H * RoomPlayerInf::BADGE_SCALE * k;
    const float y = bottom - SHOWN_CARD_DROP * k + ch / 2;
    const float step = cw * SHOWN_CARD_STEP;
    const int slot = slotOf(seat);
    if (slot >= 1 && slot <= 4) return {b.x + halfW + SHOWN_CARD_GAP * k + cw / 2 + (card == 1 ? 0 : step), y};
    return {b.x - halfW - SHOWN_CARD_GAP * k - cw / 2 - (card == 1 ? step : 0), y};
}

engine::Vec2 RoomScene::holeCardPos() const {
    const int seat = seats_.stdPos;
    const auto b = badgeCentre(seat);
    const float k = seatScale(seat);
    // Card 1 leans out over its lower left corner: keep its top clear of the badge's edge.
    const float lean = CardConst::CARD_HEIGHT * CardConst::HOLE_CARD_SCALE * k * LEAN_SIN;
    return {b.x + BADGE_HALF_W * k + CardConst::CARD_WIDTH * CardConst::HOLE_CARD_SCALE * k / 2 + lean + 4 * k, b.y};
}

engine::Vec2 RoomScene::betSpot(int seat) const {
    const auto b = badgeCentre(seat);
    const float k = seatScale(seat);
    const auto d = betOffset(slotOf(seat));
    return {b.x + d.x * k, b.y + d.y * k};
}

// The plate under a seat's bet: its mark at the bet spot, as long as the amount
// needs, which reads away from the chips on the side the stack's amount takes.
void RoomScene::layBetPlate(int seat) {
    auto node = seatNode(seat);
    auto plate = node ? std::dynamic_pointer_cast<engine::Sprite>(node->getChildByName("betPlate")) : nullptr;
    auto text = plate ? std::dynamic_pointer_cast<engine::Label>(plate->getChildByName("bet")) : nullptr;
    if (!plate || !text) return;
    const bool left = ChipsConst::labelOnLeft(slotOf(seat));
    auto fit = [&] {
        text->setScale(1);
        const float w = text->getContentSize().width;
        if (w > BET_LABEL_MAX) text->setScale(BET_LABEL_MAX / w);
        return w;
    };
    float w = fit();
    const SeatsInfo* rec = seatRec(seat);
    if (rec && !text->getString().empty() &&
        BET_FONT * text->getScale() * seatScale(seat) < engine::Label::kLegibleFloor) {
        text->setString(StringTools::numberShorten(rec->bet));
        w = fit();
    }
    const float width = std::max(BET_PLATE_MIN_W, BET_LABEL_FROM + std::min(w, BET_LABEL_MAX) + BET_LABEL_END);
    const std::string file = left ? BET_PLATE_LEFT : BET_PLATE;
    if (plate->getFile() != file) plate->setTexture(file);
    if (left) plate->setCapInsets(BET_PLATE_H / 2, BET_PLATE_H / 2, BET_PLATE_MARK * 2, BET_PLATE_H / 2);
    else plate->setCapInsets(BET_PLATE_MARK * 2, BET_PLATE_H / 2, BET_PLATE_H / 2, BET_PLATE_H / 2);
    plate->setContentSize({width, BET_PLATE_H});
    const float mark = left ? width - BET_PLATE_MARK : BET_PLATE_MARK;
    plate->setAnchorPoint({mark / width, 0.5f});
    const auto d = betOffset(slotOf(seat));
    plate->setPosition({BADGE_HALF_W + d.x, BADGE_HALF_H + d.y});
    text->setAnchorPoint({left ? 1.0f : 0.0f, 0.5f});
    text->setPosition({left ? width - BET_LABEL_FROM : BET_LABEL_FROM, BET_PLATE_H / 2});
}

engine::Vec2 RoomScene::potSpot(int pot) const {
    const auto c = tableCentre();
    const auto sz = tableSize();
    const float w = sz.width, h = sz.height, hc = CHIP_HALF * scale_, gap = 4 * scale_;
    if (pot < 1 || pot > MAX_POTS) pot = 1;
    const float k = w / (TABLE_W * 0.9f) * CardConst::COMM_CARD_SCALE;
    const float cw = CardConst::CARD_WIDTH * k, ch = CardConst::CARD_HEIGHT * k;
    const auto first = boardPos(1), last = boardPos(5);
    const float left = first.x - cw / 2, right = last.x + cw / 2, y = first.y;
    const float pile = ChipsConst::CHIP_DELTA_POS.y * (ChipsConst::MostChipSetHeight - 1) * scale_;
    const float label = potLabelWidth();
    const float labelGap = POT_LABEL_GAP * scale_, potGap = POT_GAP * scale_;
    // A pot's chips with its amount on their right, as wide as the widest amount.
    const float span = 2 * hc + labelGap + label;
    auto inRow = [&](int place, int count, float rowY) {
        const float start = c.x - (static_cast<float>(count) * span + static_cast<float>(count - 1) * potGap) / 2;
        return engine::Vec2{start + hc + static_cast<float>(place) * (span + potGap), rowY};
    };
    // The side pots flanking the board stand this far above and below its middle,
    // the upper one's chips clear of the lower one's pile on a small table.
    const float flank = std::max(ch / 4, (2 * hc + pile + gap) / 2);
    if (pot <= 3) {
        // One row just over the board, the main pot in the middle, low enough to
        // leave the top seats' bets room under their badges; once side pots
        // flank the board, over their piles too.
        static constexpr int PLACE[] = {1, 0, 2};
        const bool flanked = table().betPools.size() > 3;
        const float rowY =
            std::max({c.y + 0.27f * h, y + ch / 2 + hc + gap, flanked ? y + flank + 2 * hc + pile + gap : 0.0f});
        return inRow(PLACE[pot - 1], 3, rowY);
    }
    // The side pots beyond the third flank the board, two rows a side, then
    // under it: each with its amount on its right, clear of the cards.
    const float westX = left - 8 * scale_ - label - labelGap - hc, eastX = right + 8 * scale_ + hc;
    switch (pot) {
        case 4: return {westX, y + flank};
        case 5: return {eastX, y + flank};
        case 6: return {westX, y - flank};
        case 7: return {eastX, y - flank};
        case 8: return inRow(0, 2, y - ch / 2 - hc - pile - gap);
        default: return inRow(1, 2, y - ch / 2 - hc - pile - gap);
    }
}

// The room a pot's amount takes: the widest amount of ten digits as the area
// writes it. A longer amount is drawn smaller to fit (fitPotLabel).
float RoomScene::potLabelWidth() const {
    const std::string widest = StringTools::partNum(int64_t{9999999999});
    if (widest != potLabelMeasured_) {
        engine::Label probe(widest, POT_FONT, POT_FONT_SIZE * scale_);
        potLabelMeasured_ = widest;
        potLabelWidth_ = std::ceil(probe.getContentSize().width);
    }
    return potLabelWidth_;
}

void RoomScene::fitPotLabel(const StackPtr& st) const {
    auto l = st && st->set ? st->set->label() : nullptr;
    if (!l) return;
    l->setScale(1);
    const float w = l->getContentSize().width, most = potLabelWidth();
    if (w > most) l->setScale(most / w);
}

engine::Vec2 RoomScene::boardPos(int index) const {
    const auto c = tableCentre();
    const auto sz = tableSize();
    const float cw = CardConst::CARD_WIDTH * CardConst::COMM_CARD_SCALE * (sz.width / (TABLE_W * 0.9f));
    return {c.x + static_cast<float>(index - 3) * (cw + 5), c.y + 0.05f * sz.height + 25 * scale_};
}

// --- Building blocks

void RoomScene::buildHand() {
    if (handLayer_) return;
    handLayer_ = std::make_shared<engine::Node>();
    handLayer_->setName("hand");
    addChild(handLayer_, 2);
    handTimer_ = std::make_shared<engine::Node>();
    handTimer_->setName("hand_timer");
    handLayer_->addChild(handTimer_);
    auto win = engine::director().getWinSize();
    // The hand-ranking button at the bottom left, over the chat bar; its panel
    // opens upwards from there, no taller than the screen leaves it.
    cardTypeLayer_ =
        CardTypeLayer::create({{0, 0}, HAND_TYPE_X, HAND_TYPE_Y, this, std::min(1.0f, win.height / 720.0f)});
    cardTypeLayer_->setLocalZOrder(Z_HAND_TYPE);
    if (auto panel = cardTypeLayer_->findByName("cardTypePanel")) {
        const float room = win.height - HAND_TYPE_Y - HAND_TYPE_X, tall = panel->getContentSize().height;
        if (tall > room) panel->setScale(room / tall);
    }
    youWin_ = std::make_shared<engine::Sprite>("room/youWin_" + GlobalVars::instance().serverInfoModel.lang + ".png");
    youWin_->setName("you_win");
    youWin_->setAnchorPoint({0.5f, 0.5f});
    youWin_->setPosition({win.width / 2, win.height / 2});
    youWin_->setVisible(false);
    addChild(youWin_, 30);
}

RoomScene::TableCardPtr RoomScene::drawCard(const std::string& name, const CardInfo& info, float scale, float x,
                                            float y) {
    buildHand();
    auto c = std::make_shared<TableCard>();
    c->card = Card::create(handLayer_.get(), info, scale, 5);
    c->card->setName(name);
    c->card->setPos(x, y, false, false);
    c->home = {x, y};
    return c;
}

// Fans the pair out about a point near the card's lower left corner.
void RoomScene::rotatePrivateCard(int card, TableCard& c) {
    const auto sz = c.card->getScaleSize();
    const auto centre = c.home;
    c.card->setCardAnchor({0.1f, 0});
    c.home = {centre.x - 0.4f * sz.width, centre.y - 0.5f * sz.height};
    c.card->placeAt(c.home.x, c.home.y);
    c.card->setCardRotation(card == 1 ? -static_cast<float>(CardConst::ROTATION_DEGREE)
                                      : static_cast<float>(CardConst::ROTATION_DEGREE));
}

std::shared_ptr<engine::Sprite> RoomScene::cardBack(int seat, int card) {
    buildHand();
    auto& pair = cardBacks_[seat];
    auto& b = pair[static_cast<size_t>(card - 1)];
    if (!b) {
        b = std::make_shared<CardBack>();
        b->setName("cardBack_" + std::to_string(seat) + "_" + std::to_string(card));
        b->setScale(CardConst::CARD_BACK_SCALE * seatScale(seat));
        b->setPosition(deckPos());
        b->setVisible(false);
        handLayer_->addChild(b, 3);
    }
    return b;
}

void RoomScene::hideCardBacks(int seat) {
    for (int k = 1; k <= 2; ++k) {
        auto b = cardBack(seat, k);
        b->stopAllActions();
        b->setVisible(false);
    }
}

RoomScene::StackPtr RoomScene::makeStack(const std::string& name, int64_t amount, int type, engine::Vec2 at) {
    buildHand();
    auto st = std::make_shared<Stack>();
    st->set = ChipSet::create(handLayer_.get(), {}, 4);
    st->set->setName(name);
    // Chips go with the screen's scale, as the table does.
    st->set->setSize(scale_);
    st->set->setBet(amount, type, at.x, at.y);
    return st;
}

// A seat's bet: the seat's bet plate at the bet spot already writes the amount.
RoomScene::StackPtr RoomScene::makeBetStack(const std::string& name, int64_t amount, int seat, engine::Vec2 at) {
    auto st = makeStack(name, amount, slotOf(seat), at);
    // A seat left empty has no plate to write it.
    st->set->setLabelShown(hand_.departed.count(seat) > 0);
    return st;
}

void RoomScene::flyStack(const StackPtr& st, engine::Vec2 to, double duration, std::function<void()> onComplete,
                         std::function<void()> onStart, double delay, std::optional<bool> labelMode,
                         bool hideOnArrival) {
    if (!st || !st->set) return;
    if (st->set->chips().empty()) {
        // Nothing to fly: the flight is over before it began.
        if (onStart) onStart();
        if (onComplete) onComplete();
        return;
    }
    st->set->moveTo(to.x, to.y, duration, std::move(onComplete), std::move(onStart), delay, labelMode, hideOnArrival);
}

void RoomScene::disposeStack(StackPtr& st) {
    if (!st) return;
    st->set->dispose();
    st.reset();
}

// Through the badge, which fits a long amount to its frame.
void RoomScene::showSeatStack(int seat, int64_t chips) {
    if (auto* b = playerInf(seat)) b->setMoney(chips);
}

// Until the payout has run, a winner's stack reads what he played with, and
// during it what has landed so far: never the final amount ahead of the chips.
int64_t RoomScene::stackShown(int seat, const SeatsInfo& rec) const {
    if (!handEndShowing()) return rec.money;
    if (auto it = hand_.shownStack.find(seat); it != hand_.shownStack.end()) return it->second;
    return std::max<int64_t>(0, rec.money - rec.winAmount);
}

int64_t RoomScene::shownStack(int seat) const {
    auto it = hand_.shownStack.find(seat);
    return it == hand_.shownStack.end() ? -1 : it->second;
}

// The badge's own glow, its status plate naming the hand (or the plain win).
void RoomScene::showWinGlow(int seat, int type) {
    if (auto* b = playerInf(seat)) b->showWinBg(type >= 0 && type <= CardConst::ROYAL_FLUSH ? type : -1);
}

void RoomScene::removeWinGlows() {
    for (auto& [s, b] : seats_.badges)
        if (b) b->removeWinBg();
}

// The seats turned: the card backs and bet stacks lying at a seat turn with it.
// Backs still on their way (the deal, a fold) land where their flight goes.
void RoomScene::handRotated() {
    if (!handLayer_) return;
    for (auto& [s, pair] : cardBacks_)
        for (int k = 1; k <= 2; ++k) {
            auto& b = pair[static_cast<size_t>(k - 1)];
            if (!b || !b->isVisible() || b->getNumberOfRunningActions() > 0) continue;
            b->setPosition(cardBackPos(s, k));
            b->setScale(CardConst::CARD_BACK_SCALE * seatScale(s));
        }
    for (auto& [s, st] : chipSet_) {
        if (!st || !st->set) continue;
        const auto at = betSpot(s);
        st->set->moveBase(at.x, at.y, slotOf(s));
    }
}

// --- Reset between hands

void RoomScene::clearChipSets() {
    for (auto* m : {&chipSet_, &betPoolChipSet_, &flights_}) {
        for (auto& [n, st] : *m) disposeStack(st);
        m->clear();
    }
    for (auto& st : sweeping_) disposeStack(st);
    sweeping_.clear();
    if (handTimer_) handTimer_->stopActionByTag(SWEEP_TAG);
    // A stack removed in flight never lands, so its mark would hold back every later sweep.
    movingChipSet_.clear();
    lastBetPool_ = 1;
    for (int s = 1; s <= seatCount(); ++s)
        if (auto n = seatNode(s))
            if (auto plate = n->getChildByName("betPlate")) plate->setVisible(false);
}

void RoomScene::resetHand() {
    buildHand();
    emptyLeftSeats();
    hand_ = {};
    handTimer_->stopAllActions();
    boardLandsAt_ = 0;
    removeWinGlows();
    clearChipSets();
    for (auto& [s, pair] : cardBacks_)
        for (auto& b : pair)
            if (b) {
                b->stopAllActions();
                b->setVisible(false);
                b->setPosition(deckPos());
                b->setScale(CardConst::CARD_BACK_SCALE * seatScale(s));
            }
    if (cardTypeLayer_) cardTypeLayer_->setCardType(-1);
}

// --- Hooks of the hand flow

// The snapshot: the hand drawn again from the model as it stands.
void RoomScene::handResync() {
    resetHand();
    moveDealer();
    const auto& t = table();
    const int me = mySeatIndex();
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        if (!rec || !seatNode(s)) continue;
        if (rec->status == RoomConst::PLAYER_STATE_PLAYING && t.playingState > RoomConst::STATE_WAIT) {
            for (int k = 1; k <= 2; ++k) {
                auto b = cardBack(s, k);
                b->setPosition(cardBackPos(s, k));
                b->setVisible(rec->lastAction != RoomConst::PLAYER_FOLD && s != me);
            }
            if (rec->lastAction == RoomConst::PLAYER_FOLD) hand_.folded.insert(s);
        }
        if (rec->bet > 0) {
            chipSet_[s] = makeBetStack("bet_stack_" + std::to_string(s), rec->bet, s, betSpot(s));
            chipSet_[s]->round = t.playingState;
        }
        drawBetPlate(s);
    }
    checkBetPoolsChange();
    if (t.playingState >= RoomConst::STATE_SHOW_DOWN) {
        suppleCards();
        onMoveChipSet();
    } else if (t.playingState >= RoomConst::STATE_PREFLOP) {
        hand_.dealt = true;
        drawOwnHoleCardsAtOnce();
        for (int k = 1; k <= static_cast<int>(t.commCards.size()); ++k) flopCommCard(k);
        if (t.commCards.empty()) showCardType();
    }
}

void RoomScene::handRoundStart() {
    const auto& t = table();
    if (t.playingState == RoomConst::STATE_PREFLOP) {
        resetHand();
        const int64_t bb = t.bigBlindBet > 0 ? t.bigBlindBet : roomInfo().bigBlindBet;
        const int64_t factor = roomInfo().spl == RoomConst::ROOM_SPL_TYPE_PRE_BET ? 2 : 1;
        for (const auto& [key, s] : t.inGamePlayerDic) {
            const SeatsInfo* rec = s > 0 ? seatRec(s) : nullptr;
            if (rec && rec->bet > 0 && rec->bet <= bb * factor) moveChipSetFromPlayer(rec->bet, s);
        }
        moveDealer();
        return;
    }
    if (!endedRoundFlying()) onMoveChipSet();
    if (t.commCards.empty()) return;
    if (t.playingState == RoomConst::STATE_FLOP) flop();
    else if (t.playingState == RoomConst::STATE_TURN_ROUND) turnRound();
    else if (t.playingState == RoomConst::STATE_RIVER_ROUND && !roomInfo().isSimpleRoom) riverRound();
}

void RoomScene::handTurn() {
    const auto& t = table();
    if (t.currentAction != -1 || hand_.dealt) return;
    if (t.playingState == RoomConst::STATE_PREFLOP ||
        (t.playingState == RoomConst::STATE_FLOP && roomInfo().isSimpleRoom)) {
        hand_.dealt = true;
        preFlop();
    }
}

void RoomScene::handAction() {
    const auto& t = table();
    const int s = t.actionPos;
    const SeatsInfo* rec = seatRec(s);
    if (!rec) return;
    if (t.currentAction == RoomConst::PLAYER_FOLD) {
        hand_.folded.insert(s);
        if (s == mySeatIndex()) {
            for (auto& c : hand_.holeCards) c->card->fold();
            clearAllCardsBorder();
        }
        for (int k = 1; k <= 2; ++k) {
            auto b = cardBack(s, k);
            if (s == mySeatIndex() && !b->isVisible()) continue;
            b->stopAllActions();
            b->setVisible(true);
            b->runAction(
                engine::seq(engine::easeInOut(engine::moveTo(DurationConst::Fold, deckPos())), engine::hide()));
        }
        return;
    }
    if (t.currentAction == RoomConst::PLAYER_CALL || t.currentAction == RoomConst::PLAYER_RAISE)
        moveChipSetFromPlayer(rec->bet, s);
}

void RoomScene::handStoodUp(int seat) {
    if (seat < 1 || seat > seatCount() || !handLayer_) return;
    // The deal still under way passes the empty seat by.
    hand_.departed.insert(seat);
    // The seat's plate goes with its player: his bet, still in the hand, writes its own amount.
    if (auto it = chipSet_.find(seat); it != chipSet_.end() && it->second && !hand_.startRecount) {
        const auto& chips = it->second->set->chips();
        const bool swept =
            std::any_of(chips.begin(), chips.end(), [](const auto& c) { return c->getNumberOfRunningActions() > 0; });
        if (!swept) it->second->set->setLabelShown(true);
    }
    for (int k = 1; k <= 2; ++k) {
        auto b = cardBack(seat, k);
        b->stopAllActions();
        b->setVisible(false);
        b->setPosition(deckPos());
    }
    // Without a seat of his own the player holds no cards; cards revealed at the showdown stay to be read.
    const auto shown = hand_.privCards.find(seat);
    const bool revealed = shown != hand_.privCards.end() && !shown->second.empty();
    if (mySeatIndex() == 0 && !revealed && !hand_.holeCards.empty()) {
        // The hand's card list holds them too, value beside card.
        for (size_t i = hand_.cardArr.size(); i-- > 0;) {
            if (std::find(hand_.holeCards.begin(), hand_.holeCards.end(), hand_.cardArr[i]) == hand_.holeCards.end())
                continue;
            hand_.cardArr.erase(hand_.cardArr.begin() + static_cast<long>(i));
            if (i < hand_.cardValueArr.size())
                hand_.cardValueArr.erase(hand_.cardValueArr.begin() + static_cast<long>(i));
        }
        hand_.holeCards.clear();
        if (cardTypeLayer_) cardTypeLayer_->setCardType(-1);
    }
}

// --- Dealing

void RoomScene::moveDealer() {
    queue_.clear();
    const int me = mySeatIndex();
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        if (!rec || !seatNode(s) || rec->money + rec->bet <= 0) continue;
        if (rec->lastAction == RoomConst::PLAYER_WAIT_FOR_NEXT || rec->status != RoomConst::PLAYER_STATE_PLAYING)
            continue;
        queue_.push_back(s);
    }
    if (table().playingState >= RoomConst::STATE_PREFLOP)
        for (int s : queue_)
            if (s != me)
                for (int k = 1; k <= 2; ++k) cardBack(s, k)->setVisible(true);
    auto marker = getChildByName("dealer_point");
    const int slot = slotOf(table().dealerIndex);
    if (!marker || slot == 0 || RoomConst::DEALER_POINT_POS.size() < static_cast<size_t>(slot)) return;
    auto felt = getChildByName("felt");
    const auto p = RoomConst::DEALER_POINT_POS[static_cast<size_t>(slot - 1)];
    const auto c = felt->getPosition();
    const float sc = felt->getScale();
    const auto box = marker->getWorldBoundingBox();
    const engine::Vec2 to =
        dealerSpot({c.x + (p.x - TABLE_W / 2) * sc, c.y + (p.y - TABLE_H / 2) * sc}, box.size, table().dealerIndex);
    if (marker->isVisible()) {
        marker->stopAllActions();
        marker->runAction(engine::easeInOut(engine::moveTo(DurationConst::DealerPt, to)));
    } else {
        marker->setPosition(to);
        marker->setVisible(true);
    }
}

// The button keeps clear of what the hand draws around it later: the pots'
// row, every seat's bet with its chips and amount, the badges, the board and
// the croupier. The table's place for the slot comes first, else the nearest
// clear place around it on the table, else the table's place after all.
engine::Vec2 RoomScene::dealerSpot(engine::Vec2 preferred, engine::Size mark, int dealerSeat) const {
    std::vector<engine::Rect> taken;
    auto reserve = [&](engine::Vec2 at, float left, float right, float down, float up) {
        taken.emplace_back(at.x - left, at.y - down, left + right, down + up);
    };
    const float pile = ChipsConst::CHIP_DELTA_POS.y * (ChipsConst::MostChipSetHeight - 1) * scale_;
    const float hc = CHIP_HALF * scale_;
    for (int pot = 1; pot <= MAX_POTS; ++pot) {
        const bool left = ChipsConst::labelOnLeft(-pot);
        const float label = hc + POT_LABEL_GAP * scale_ + potLabelWidth();
        reserve(potSpot(pot), left ? label : hc, left ? hc : label, hc, hc + pile);
    }
    for (int s = 1; s <= seatCount(); ++s) {
        const float k = seatScale(s);
        reserve(badgeCentre(s), BADGE_HALF_W * k, BADGE_HALF_W * k, BADGE_HALF_H * k, BADGE_HALF_H * k);
        reserve(betSpot(s), hc, hc, hc, hc + pile);
        if (auto n = seatNode(s)) {
            // The badge as drawn, its frames included.
            if (auto badge = n->findByName("playerBg")) taken.push_back(badge->getWorldBoundingBox());
            // The bet plate as long as the widest amount makes it.
            const auto at = betSpot(s);
            const float reach = (BET_LABEL_FROM + BET_LABEL_MAX + BET_LABEL_END - BET_PLATE_MARK) * k;
            const float back = BET_PLATE_MARK * k;
            const bool left = ChipsConst::labelOnLeft(slotOf(s));
            reserve(at, left ? reach : back, left ? back : reach, BET_PLATE_H / 2 * k, BET_PLATE_H / 2 * k + pile);
        }
    }
    const float cardK = tableSize().width / (TABLE_W * 0.9f) * CardConst::COMM_CARD_SCALE;
    for (int i = 1; i <= 5; ++i) {
        const float hw = CardConst::CARD_WIDTH * cardK / 2, hh = CardConst::CARD_HEIGHT * cardK / 2;
        reserve(boardPos(i), hw, hw, hh, hh);
    }
    if (seats_.stdPos > 0) {
        const float hk = CardConst::HOLE_CARD_SCALE * seatScale(seats_.stdPos);
        const float hw = CardConst::CARD_WIDTH * hk, hh = CardConst::CARD_HEIGHT * hk;
        reserve(holeCardPos(), hw, hw, hh, hh);  // both cards, fanned
    }
    if (auto croupier = getChildByName("dealer")) taken.push_back(croupier->getWorldBoundingBox());
    // The cards shown at the hand's end.
    for (int s = 1; s <= seatCount(); ++s) {
        const float k = SHOWN_CARD_SCALE * seatScale(s);
        const float hw = CardConst::CARD_WIDTH * k / 2, hh = CardConst::CARD_HEIGHT * k / 2;
        for (int c = 1; c <= 2; ++c) reserve(shownCardPos(s, c), hw, hw, hh, hh);
    }

    const auto c = tableCentre();
    const auto sz = tableSize();
    auto clear = [&](engine::Vec2 at) {
        const float rx = sz.width / 2 - mark.width / 2, ry = sz.height / 2 - mark.height / 2;
        const float ex = (at.x - c.x) / rx, ey = (at.y - c.y) / ry;
        if (ex * ex + ey * ey > 1) return false;
        const float g = DEALER_GAP * scale_;
        const engine::Rect me(at.x - mark.width / 2 - g, at.y - mark.height / 2 - g, mark.width + 2 * g,
                              mark.height + 2 * g);
        return std::none_of(taken.begin(), taken.end(), [&](const engine::Rect& r) { return r.intersects(me); });
    };
    if (clear(preferred)) return preferred;
    // Rings round the table's place, nearer the dealer's badge first on each ring.
    const auto seat = badgeCentre(dealerSeat);
    const float k = sz.width / TABLE_W;
    // Each place's distance worked out once: the search runs at every street.
    constexpr int kPlaces = 24;
    static const auto turns = [] {
        std::array<engine::Vec2, kPlaces> d{};
        for (int a = 0; a < kPlaces; ++a) {
            const float t = static_cast<float>(a) * 6.2831853f / kPlaces;
            d[static_cast<size_t>(a)] = {std::cos(t), std::sin(t)};
        }
        return d;
    }();
    std::array<std::pair<float, engine::Vec2>, kPlaces> ring{};
    for (float radius = 4 * k; radius <= DEALER_SEARCH * k; radius += 4 * k) {
        for (size_t a = 0; a < ring.size(); ++a) {
            const engine::Vec2 at{preferred.x + radius * turns[a].x, preferred.y + radius * turns[a].y};
            ring[a] = {std::hypot(at.x - seat.x, at.y - seat.y), at};
        }
        std::stable_sort(ring.begin(), ring.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [distance, at] : ring)
            if (clear(at)) return at;
    }
    return preferred;
}

void RoomScene::preFlop() {
    const int sb = table().smallBlindIndex;
    if (sb <= 0 || std::find(queue_.begin(), queue_.end(), sb) == queue_.end()) return;
    dealCard(sb, 1);
}

// One card back flies to its seat. The deal goes on from the timing node, not
// from the back, so a fold that sends a back away mid-deal does not stop it.
void RoomScene::dealCard(int seat, int card) {
    if (!hand_.folded.count(seat) && !hand_.departed.count(seat)) {
        auto b = cardBack(seat, card);
        b->stopAllActions();
        b->setPosition(deckPos());
        b->setVisible(true);
        sound().playSound(SoundConst::DEAL_CARD);
        b->runAction(engine::easeInOut(engine::moveTo(DurationConst::PreFlop, cardBackPos(seat, card))));
    }
    auto next = engine::seq(engine::delayTime(DurationConst::PreFlop),
                            engine::callFunc([this, seat, card] { nextCard(seat, card); }));
    next->setTag(DEAL_TAG);
    handTimer_->runAction(next);
}

void RoomScene::nextCard(int seat, int card) {
    const auto& t = table();
    const SeatsInfo* rec = seatRec(seat);
    if (seat == mySeatIndex() && rec && rec->isMe) {
        if (static_cast<int>(t.holeCards.size()) >= card && static_cast<int>(hand_.holeCards.size()) < card) {
            const auto at = holeCardPos();
            auto c = drawCard("hole_" + std::to_string(card), t.holeCards[static_cast<size_t>(card - 1)],
                              CardConst::HOLE_CARD_SCALE * seatScale(seat), at.x, at.y);
            rotatePrivateCard(card, *c);
            c->card->flipCard();
            if (hand_.folded.count(seat)) c->card->fold();
            hand_.holeCards.push_back(c);
            hand_.cardValueArr.push_back(c->card->cardInfo().value);
            hand_.cardArr.push_back(c);
        }
        cardBack(seat, card)->setVisible(false);
    } else if (!hand_.folded.count(seat) && !hand_.departed.count(seat)) {
        cardBack(seat, card)->setVisible(true);
    }
    auto it = std::find(queue_.begin(), queue_.end(), seat);
    if (it == queue_.end()) return;  // the order was rebuilt meanwhile
    ++it;
    const int next = it == queue_.end() ? queue_.front() : *it;
    if (next == t.smallBlindIndex) ++card;
    if (card > 2) {
        showCardType();
        return;
    }
    dealCard(next, card);
}

void RoomScene::drawOwnHoleCardsAtOnce() {
    const auto& hc = table().holeCards;
    const int me = mySeatIndex();
    if (hc.size() < 2 || !hand_.holeCards.empty() || me == 0) return;
    const auto at = holeCardPos();
    for (int k = 1; k <= 2; ++k) {
        auto c = drawCard("hole_" + std::to_string(k), hc[static_cast<size_t>(k - 1)],
                          CardConst::HOLE_CARD_SCALE * seatScale(me), at.x, at.y);
        rotatePrivateCard(k, *c);
        c->card->setFace();
        c->card->setCardVisible(true);
        if (hand_.folded.count(me)) c->card->fold();
        hand_.holeCards.push_back(c);
        hand_.cardValueArr.push_back(c->card->cardInfo().value);
        hand_.cardArr.push_back(c);
    }
}

void RoomScene::privateCards(int seat) {
    if (seat <= 0) return;
    // Own cards that come after the dealing passed the seat are laid at once.
    if (seat == mySeatIndex() && hand_.dealt && !hand_.holeCards.empty()) return;
    if (seat == mySeatIndex() && hand_.dealt && table().playingState >= RoomConst::STATE_PREFLOP &&
        table().playingState < RoomConst::STATE_SHOW_DOWN) {
        bool dealing = false;
        for (int k = 1; k <= 2; ++k) dealing = dealing || cardBack(seat, k)->getNumberOfRunningActions() > 0;
        if (!dealing) drawOwnHoleCardsAtOnce();
    }
}

// --- Board

void RoomScene::flop() {
    for (int k = 1; k <= 3; ++k) flopCommCard(k);
}
void RoomScene::turnRound() { flopCommCard(4); }
void RoomScene::riverRound() { flopCommCard(5); }

void RoomScene::flopCommCard(int index) {
    const auto& t = table();
    if (t.playingState < RoomConst::STATE_FLOP || index < 1) return;
    if (static_cast<int>(t.commCards.size()) < index) {
        if (t.playingState >= RoomConst::STATE_SHOW_DOWN) showDown();
        else showCardType();
        return;
    }
    if (static_cast<int>(hand_.commCards.size()) >= index) return;  // already on the table
    // Cards are laid in order: a gap before this one is filled first.
    while (static_cast<int>(hand_.commCards.size()) < index - 1)
        flopCommCard(static_cast<int>(hand_.commCards.size()) + 1);
    const auto at = boardPos(index);
    const float scale = CardConst::COMM_CARD_SCALE * (tableSize().width / (TABLE_W * 0.9f));
    auto c = drawCard("board_" + std::to_string(index), t.commCards[static_cast<size_t>(index - 1)], scale, at.x, at.y);
    c->card->flipCard(true);
    boardLandsAt_ = engine::scheduler().now() + 2 * Card::FLIP_HALF;
    hand_.commCards.push_back(c);
    hand_.cardValueArr.push_back(c->card->cardInfo().value);
    hand_.cardArr.push_back(c);
    showCardType();
}

// While a board card still turns over, the turn's controls wait: true when they
// must, and then they are refreshed again once it has landed.
bool RoomScene::holdControlsForBoard() {
    // The wait runs on the controls' own box, which a new hand's reset leaves alone.
    if (!controls_) return false;
    controls_->stopActionByTag(CONTROLS_TAG);
    const double left = boardLandsAt_ - engine::scheduler().now();
    if (left <= 0) return false;
    auto again = engine::seq(engine::delayTime(left), engine::callFunc([this] { refreshControls(); }));
    again->setTag(CONTROLS_TAG);
    controls_->runAction(again);
    return true;
}

// --- Reveal and showdown

void RoomScene::suppleCards() {
    // A hand that ends before its deal does deals no more: the backs would lie beside the shown cards.
    handTimer_->stopActionByTag(DEAL_TAG);
    // A hand won by everyone else folding shows nobody's cards.
    if (notFoldPlayerNum() < 2) return;
    drawOwnHoleCardsAtOnce();
    const int me = mySeatIndex();
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = handRec(s);
        if (!rec || rec->privCards.size() < 2 || hand_.folded.count(s) || hand_.showCards.count(s)) continue;
        if (!hand_.privCards[s].empty()) continue;
        if (!rec->isMe) {
            hideCardBacks(s);
            for (int k = 1; k <= 2; ++k) {
                const auto at = shownCardPos(s, k);
                auto c =
                    drawCard("shown_" + std::to_string(s) + "_" + std::to_string(k),
                             rec->privCards[static_cast<size_t>(k - 1)], SHOWN_CARD_SCALE * seatScale(s), at.x, at.y);
                c->card->flipCard();
                hand_.privCards[s].push_back(c);
            }
            hand_.showCards.insert(s);
        } else if (s == me && hand_.holeCards.size() == 2) {
            hand_.privCards[s] = hand_.holeCards;
            hand_.showCards.insert(s);
        }
    }
}

int RoomScene::getCardType(int seat) const {
    const SeatsInfo* rec = handRec(seat);
    if (!rec) return -1;
    const auto& t = table();
    std::vector<int> codes;
    const auto& own = rec->isMe && seat == mySeatIndex() ? t.holeCards : rec->privCards;
    if (own.size() >= 2) {
        codes = {own[0].value, own[1].value};
        if (t.commCards.size() >= 5)
            for (size_t i = 0; i < 5; ++i) codes.push_back(t.commCards[i].value);
    }
    // Two cards name no hand: only a full board makes one.
    if (codes.size() < 7) return -1;
    return PokerCalculator(codes).getType();
}

bool RoomScene::notAllFold(int seat) const {
    for (int s = 1; s <= seatCount(); ++s) {
        if (s == seat) continue;
        // A player revealed at the settle was in the showdown, though he may have left since.
        if (auto shown = hand_.privCards.find(s); shown != hand_.privCards.end() && shown->second.size() >= 2)
            return true;
        const SeatsInfo* rec = seatRec(s);
        if (!rec || hand_.folded.count(s) || !seatNode(s)) continue;
        if (rec->lastAction == RoomConst::PLAYER_FOLD || rec->lastAction == RoomConst::PLAYER_WAIT_FOR_NEXT) continue;
        if (rec->status != RoomConst::PLAYER_STATE_PLAYING) continue;
        return true;
    }
    return false;
}

void RoomScene::showDown() {
    if (hand_.showDown) return;
    hand_.showDown = true;
    const int me = mySeatIndex();
    bool ownWin = false;
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = handRec(s);
        if (!rec || rec->playerId == 0 || rec->winAmount <= 0) continue;
        const int type = notAllFold(s) ? getCardType(s) : -1;
        showWinGlow(s, type);
        // One payout per hand: a later winner's start replaces the earlier one's.
        handTimer_->stopActionByTag(PAYOUT_TAG);
        auto start =
            engine::seq(engine::delayTime(SHOWDOWN_TO_PAYOUT), engine::callFunc([this] { onGetWinChipSet(); }));
        start->setTag(PAYOUT_TAG);
        handTimer_->runAction(start);
        if (rec->isMe && s == me) {
            ownWin = true;
            startYouWin(type);
        }
    }
    if (me > 0 && !ownWin) clearAllCardsBorder();
}

void RoomScene::startYouWin(int type) {
    buildHand();
    const std::string img = type >= CardConst::FULL_HOUSE && type <= CardConst::ROYAL_FLUSH
                                ? "room/youwin" + std::to_string(type) + ".png"
                                : "room/youWin_" + GlobalVars::instance().serverInfoModel.lang + ".png";
    youWin_->setTexture(img);
    auto win = engine::director().getWinSize();
    youWin_->stopAllActions();
    if (youWinTimer_) unschedule(youWinTimer_), youWinTimer_ = 0;
    youWin_->setPosition({win.width / 2, win.height / 4});
    youWin_->setOpacity(0);
    youWin_->setVisible(true);
    youWin_->runAction(engine::seq(
        engine::together(engine::easeInOut(engine::moveTo(DurationConst::YouWin, {win.width / 2, win.height / 2})),
                         engine::fadeIn(DurationConst::YouWin)),
        engine::callFunc([this] {
            youWinTimer_ = scheduleOnce(
                [this] {
                    youWinTimer_ = 0;
                    if (RoomScene::current().get() == this) removeYouWin();
                },
                DelayConst::YouWin);
        })));
}

void RoomScene::removeYouWin() {
    if (youWinTimer_) unschedule(youWinTimer_), youWinTimer_ = 0;
    if (!youWin_) return;
    auto win = engine::director().getWinSize();
    youWin_->stopAllActions();
    // Its top meets the screen's: a window opened meanwhile may freeze it there.
    const float top = win.height - youWin_->getContentSize().height * youWin_->getScaleY() / 2;
    youWin_->runAction(
        engine::seq(engine::together(engine::easeInOut(engine::moveTo(DurationConst::YouWin, {win.width / 2, top})),
                                     engine::fadeOut(DurationConst::YouWin)),
                    engine::hide()));
}

bool RoomScene::handEndShowing() const {
    return table().playingState >= RoomConst::STATE_SHOW_DOWN && !hand_.handEndShown;
}

// Seats left during the hand's end empty now that it has been shown.
void RoomScene::emptyLeftSeats() {
    const auto left = std::exchange(leaving_, {});
    for (int s : left) {
        removeBadge(s);
        // Its shown cards go with the seat: no cards lie where no one sits.
        hand_.privCards.erase(s);
        drawSeat(s);
    }
}

void RoomScene::finishThisPlay() {
    hand_.handEndShown = true;
    emptyLeftSeats();
    table_guide::finishThisPlay(*this);
    hand_.shownStack.clear();
    for (int s = 1; s <= seatCount(); ++s)
        if (const SeatsInfo* rec = seatRec(s)) showSeatStack(s, rec->money);
}

// --- Bets into the pots

// A stack belongs to the round it was bet in; once that round is over (or the
// hand is at its end) it is due for the pots. Win shares (round -1) never are.
bool RoomScene::dueForSweep(int round) const {
    const int state = table().playingState;
    return round >= 0 && (round != state || state >= RoomConst::STATE_SHOW_DOWN);
}

// Bets of a round that has ended are still flying to their seats.
bool RoomScene::endedRoundFlying() const {
    for (const auto& [s, st] : flights_)
        if (st && movingChipSet_.count(s) && dueForSweep(st->round)) return true;
    return false;
}

bool RoomScene::dueStacks() const {
    for (const auto& [s, st] : chipSet_)
        if (st && dueForSweep(st->round)) return true;
    return false;
}

void RoomScene::moveChipSetFromPlayer(int64_t bet, int seat) {
    if (seat < 1 || seat > seatCount()) return;
    const int state = table().playingState;
    // A bet of a new round never lands on the stack of the last: that one goes
    // to the pots first, at once.
    if (auto old = chipSet_.find(seat); old != chipSet_.end() && old->second && dueForSweep(old->second->round))
        onMoveChipSet();
    if (auto fl = flights_.find(seat); fl != flights_.end() && fl->second && dueForSweep(fl->second->round)) {
        // Its own bet of the ended round still in the air lands now.
        landBet(seat, fl->second->set->getBet() + fl->second->shownBefore, fl->second->round);
        onMoveChipSet();
    }
    auto current = chipSet_.find(seat);
    const int64_t shown = current != chipSet_.end() && current->second ? current->second->set->getBet() : 0;
    if (const SeatsInfo* rec = seatRec(seat)) showSeatStack(seat, std::max<int64_t>(0, rec->money - rec->winAmount));
    if (bet - shown <= 0) {
        // Nothing new on the table: no flight, the bet stands as it is.
        landBet(seat, bet, state);
        return;
    }
    if (auto fl = flights_.find(seat); fl != flights_.end()) disposeStack(fl->second);
    auto flight = makeBetStack("bet_flight_" + std::to_string(seat), bet - shown, seat, badgeCentre(seat));
    flight->round = state;
    flight->shownBefore = shown;
    // Chips in the air pass over the board's cards.
    flight->set->setLocalZOrder(Z_FLYING_CHIPS);
    flights_[seat] = flight;
    movingChipSet_.insert(seat);
    std::weak_ptr<Stack> weak = flight;
    flyStack(
        flight, betSpot(seat), DurationConst::ChipFromPlayer,
        [this, seat, bet, state, weak] {
            // A flight replaced by a later one lands with it.
            auto fl = flights_.find(seat);
            if (fl == flights_.end() || fl->second != weak.lock()) return;
            landBet(seat, bet, state);
        },
        {}, 0, std::nullopt, false);
}

// A seat's bet of round `round` lies before it: its stack shows `bet`.
void RoomScene::landBet(int seat, int64_t bet, int round) {
    auto it = chipSet_.find(seat);
    if (it != chipSet_.end() && it->second) {
        if (it->second->set->getBet() != bet) it->second->set->updateBet(bet);
        it->second->round = round;
    } else if (bet > 0) {
        auto st = makeBetStack("bet_stack_" + std::to_string(seat), bet, seat, betSpot(seat));
        st->round = round;
        chipSet_[seat] = st;
    }
    if (auto fl = flights_.find(seat); fl != flights_.end()) {
        disposeStack(fl->second);
        flights_.erase(fl);
    }
    movingChipSet_.erase(seat);
    // The round ended while chips were in the air: the sweep follows the last of them.
    if (!endedRoundFlying() && dueStacks()) onMoveChipSet(DelayConst::ChipsToBetPool);
}

bool RoomScene::isMovingChips() const {
    for (int s : movingChipSet_)
        if (s >= 1 && s <= seatCount()) return true;
    return false;
}

void RoomScene::onMoveChipSet(double delay) {
    if (delay > 0) {
        // One sweep waits at a time; a later call does not put it off.
        if (handTimer_ && handTimer_->getActionByTag(SWEEP_TAG)) return;
        buildHand();
        auto later = engine::seq(engine::delayTime(delay), engine::callFunc([this] { onMoveChipSet(); }));
        later->setTag(SWEEP_TAG);
        handTimer_->runAction(later);
        return;
    }
    if (handTimer_) handTimer_->stopActionByTag(SWEEP_TAG);
    bool first = true;
    for (int s = 1; s <= seatCount(); ++s) {
        auto it = chipSet_.find(s);
        if (it == chipSet_.end() || !it->second || !dueForSweep(it->second->round)) continue;
        moveChipSetToBetPools(s, lastBetPool_, first, 0);
        first = false;
    }
    if (first && sweeping_.empty()) askRestOfBoard();
}

void RoomScene::askRestOfBoard() {
    const auto& t = table();
    if (t.playingState < RoomConst::STATE_SHOW_DOWN || hand_.showingLeftCommCards) return;
    hand_.showingLeftCommCards = true;
    const int from = static_cast<int>(hand_.commCards.size()) + 1;
    const int to = static_cast<int>(t.commCards.size()) + 1;
    for (int k = from; k <= to; ++k) flopCommCard(k);
}

int64_t RoomScene::potAmount(int pot) const {
    const auto& pools = table().betPools;
    return pot >= 1 && static_cast<size_t>(pot) <= pools.size() ? pools[static_cast<size_t>(pot - 1)].amount : 0;
}

void RoomScene::drawPot(int pot, int64_t amount) {
    auto& st = betPoolChipSet_[pot];
    disposeStack(st);
    st = makeStack("pot_" + std::to_string(pot), amount, -pot, potSpot(pot));
    fitPotLabel(st);
}

// The seat's stack leaves for the pots: out of the seat's place, so that a bet
// of the next round starts a stack of its own.
void RoomScene::moveChipSetToBetPools(int seat, int pot, bool updatePot, double delay) {
    auto it = chipSet_.find(seat);
    if (it == chipSet_.end() || !it->second) return;
    StackPtr st = it->second;
    chipSet_.erase(it);
    sweeping_.push_back(st);
    st->set->setLocalZOrder(Z_FLYING_CHIPS);
    Stack* key = st.get();
    auto landed = [this, pot, updatePot, key] {
        const auto& t = table();
        if (updatePot) {
            auto drawn = betPoolChipSet_.find(pot);
            const bool isDrawn = drawn != betPoolChipSet_.end() && drawn->second;
            if (!isDrawn && potAmount(pot) > 0) drawPot(pot, potAmount(pot));
            else if (isDrawn && t.betPools.size() >= static_cast<size_t>(pot)) {
                drawn->second->set->updateBet(potAmount(pot));
                fitPotLabel(drawn->second);
            }
            if (t.playingState >= RoomConst::STATE_SHOW_DOWN) showDown();
        }
        auto own =
            std::find_if(sweeping_.begin(), sweeping_.end(), [key](const StackPtr& p) { return p.get() == key; });
        if (own != sweeping_.end()) {
            disposeStack(*own);
            sweeping_.erase(own);
        }
        if (sweeping_.empty()) {
            checkBetPoolsChange();
            askRestOfBoard();
        }
    };
    // The plate's amount leaves with the chips, unless a new bet of the seat writes it.
    auto started = [this, seat] { drawBetPlate(seat); };
    flyStack(st, potSpot(pot), DurationConst::ChipToBetPool, landed, started, delay, true, false);
}

void RoomScene::checkBetPoolsChange() {
    const auto& pools = table().betPools;
    for (size_t i = 0; i < pools.size() && i < static_cast<size_t>(MAX_POTS); ++i)
        if (pools[i].amount > 0) drawPot(static_cast<int>(i) + 1, pools[i].amount);
}

// --- Payout

void RoomScene::onGetWinChipSet() {
    if (hand_.startRecount) return;
    int top = 0;
    for (int p = std::min<int>(MAX_POTS, static_cast<int>(table().betPools.size())); p >= 1; --p)
        if (potAmount(p) > 0) {
            top = p;
            break;
        }
    if (top == 0) return;
    hand_.startRecount = true;
    // The badges show the stacks from before the payout; each share adds to them as it lands.
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = handRec(s);
        if (!rec || rec->playerId == 0 || !seatNode(s)) continue;
        hand_.shownStack[s] = std::max<int64_t>(0, rec->money - rec->winAmount);
        showSeatStack(s, hand_.shownStack[s]);
    }
    clearAllCardsBorder();
    recount(top, notFoldPlayerNum());
}

void RoomScene::recount(int pot, int players) {
    if (pot <= 0) {
        clearChipSets();
        finishThisPlay();
        return;
    }
    sound().playSound(SoundConst::MOVE_CHIPS);
    std::vector<int> winners;
    for (int s = 1; s <= seatCount(); ++s)
        if (const SeatsInfo* rec = handRec(s); rec && shareOf(*rec, pot) > 0) winners.push_back(s);
    hand_.recountArr[pot] = winners;
    if (winners.empty()) return recount(pot - 1, players);
    hand_.sharesLeft[pot] = static_cast<int>(winners.size());
    for (size_t i = 0; i < winners.size(); ++i)
        moveChipSetFromBetPools(winners[i], pot, shareOf(*handRec(winners[i]), pot), players, i + 1 == winners.size());
}

void RoomScene::moveChipSetFromBetPools(int seat, int pot, int64_t share, int players, bool lastWinner) {
    if (auto old = chipSet_.find(seat); old != chipSet_.end()) disposeStack(old->second);
    hand_.shares[seat * 100 + pot] = share;
    auto& st = chipSet_[seat];
    st = makeStack("win_share_" + std::to_string(seat), share, slotOf(seat), potSpot(pot));
    st->round = -1;
    st->set->setLocalZOrder(Z_FLYING_CHIPS);
    flyStack(
        st, badgeCentre(seat), DurationConst::ChipsFromBetPool,
        [this, seat, pot, players] { onRemoveWinChipSet(seat, pot, players); },
        [this, seat, pot, lastWinner, players] { onRemoveBetPoolAndAddLight(seat, pot, lastWinner, players); },
        DelayConst::ChipsFromBetPool, false, true);
}

void RoomScene::onRemoveBetPoolAndAddLight(int, int pot, bool lastWinner, int players) {
    hand_.highlight = false;
    if (lastWinner) {
        sound().playSound(SoundConst::WIN_CHIPS);
        if (players > 1 && table().commCards.size() >= 5 && hand_.commCards.size() >= 5) {
            resetWinCards();
            showWinCardsResult(pot);
        }
    }
    if (auto it = betPoolChipSet_.find(pot); it != betPoolChipSet_.end()) disposeStack(it->second);
}

void RoomScene::onRemoveWinChipSet(int seat, int pot, int players) {
    const int64_t share = hand_.shares[seat * 100 + pot];
    int64_t& shown = hand_.shownStack[seat];
    shown += share;
    showSeatStack(seat, shown);
    if (auto it = chipSet_.find(seat); it != chipSet_.end()) {
        disposeStack(it->second);
        chipSet_.erase(it);
    }
    if (hand_.highlight) turnCardsAround();
    if (--hand_.sharesLeft[pot] == 0) recount(pot - 1, players);
}

// --- The winning cards

void RoomScene::resetWinCards() {
    for (auto& c : hand_.commCards) c->card->placeAt(c->home.x, c->home.y), c->card->clear();
    for (auto& [s, cards] : hand_.privCards)
        for (auto& c : cards) c->card->placeAt(c->home.x, c->home.y), c->card->clear();
    for (auto& c : hand_.holeCards) c->card->placeAt(c->home.x, c->home.y), c->card->clear();
}

void RoomScene::showWinCardsResult(int pot) {
    const auto& t = table();
    if (t.commCards.size() < 5 || hand_.commCards.size() < 5) return;
    std::vector<WinnerCards> winners;
    std::vector<int> boardUsed(5, 0);
    const int me = mySeatIndex();
    for (int s : hand_.recountArr[pot]) {
        const SeatsInfo* rec = handRec(s);
        if (!rec) return;
        std::vector<int> codes;
        if (s == me && rec->isMe && t.holeCards.size() >= 2) codes = {t.holeCards[0].value, t.holeCards[1].value};
        else if (rec->privCards.size() >= 2) codes = {rec->privCards[0].value, rec->privCards[1].value};
        if (codes.empty() || hand_.privCards[s].size() < 2) return;
        for (size_t i = 0; i < 5; ++i) codes.push_back(t.commCards[i].value);
        PokerCalculator calc(codes);
        const auto& vis = calc.getVisitor();
        WinnerCards w;
        w.seat = s;
        for (int k = 1; k <= 2; ++k) (vis[static_cast<size_t>(k - 1)] != 0 ? w.used : w.unused).push_back(k);
        for (size_t i = 0; i < 5; ++i) boardUsed[i] = vis[i + 2];
        winners.push_back(w);
    }
    if (winners.empty()) return;
    hand_.settleWinners = winners;
    hand_.settleBoardUnused.clear();
    for (int i = 0; i < 5; ++i) {
        auto& c = hand_.commCards[static_cast<size_t>(i)];
        if (boardUsed[static_cast<size_t>(i)] != 0)
            c->card->moveBy(0, static_cast<float>(CardConst::CommLiftingHeight), DurationConst::ShowWinCards);
        else hand_.settleBoardUnused.push_back(i + 1);
    }
    for (const auto& w : winners)
        for (int k : w.used)
            hand_.privCards[w.seat][static_cast<size_t>(k - 1)]->card->moveBy(
                0, static_cast<float>(CardConst::PrivLiftingHeight), DurationConst::ShowWinCards);
    hand_.highlight = true;
    setNotNeed();
}

void RoomScene::setNotNeed() {
    for (int i : hand_.settleBoardUnused) hand_.commCards[static_cast<size_t>(i - 1)]->card->notNeed();
    std::set<int> winnerSeats;
    for (const auto& w : hand_.settleWinners) {
        winnerSeats.insert(w.seat);
        for (int k : w.unused) hand_.privCards[w.seat][static_cast<size_t>(k - 1)]->card->notNeed();
    }
    for (auto& [s, cards] : hand_.privCards)
        if (!winnerSeats.count(s) && cards.size() >= 2)
            for (auto& c : cards) c->card->notNeed();
    if (!winnerSeats.count(mySeatIndex()))
        for (auto& c : hand_.holeCards) c->card->notNeed();
}

void RoomScene::turnCardsAround() {
    for (const auto& w : hand_.settleWinners) {
        auto& cards = hand_.privCards[w.seat];
        if (cards.size() < 2) return;
        for (auto& c : cards) c->card->turnAround();
    }
}

// --- Players still in the hand and the own hint

int RoomScene::notFoldPlayerNum() const {
    int n = 0;
    for (int s = 1; s <= seatCount(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        bool counts = rec && !hand_.folded.count(s) && seatNode(s) && rec->lastAction != RoomConst::PLAYER_FOLD &&
                      rec->lastAction != RoomConst::PLAYER_WAIT_FOR_NEXT &&
                      rec->status == RoomConst::PLAYER_STATE_PLAYING;
        if (!counts) {
            const SeatsInfo* any = handRec(s);
            auto it = hand_.privCards.find(s);
            counts = any && any->privCards.size() >= 2 && it != hand_.privCards.end() && it->second.size() >= 2;
        }
        if (counts) ++n;
    }
    return n;
}

void RoomScene::clearAllCardsBorder() {
    for (auto& c : hand_.cardArr) c->card->clearBorder();
    for (auto& c : hand_.holeCards) c->card->clearBorder();
}

void RoomScene::showCardType() {
    const int me = mySeatIndex();
    const SeatsInfo* own = seatRec(me);
    if (!own || own->status != RoomConst::PLAYER_STATE_PLAYING || hand_.folded.count(me)) return;
    if (hand_.cardValueArr.empty()) return;
    PokerCalculator calc(hand_.cardValueArr);
    int type = calc.getType();
    if (hand_.cardValueArr.size() == 2)
        type = hand_.cardValueArr[0] % CardConst::NUMBER_PER_SUIT == hand_.cardValueArr[1] % CardConst::NUMBER_PER_SUIT
                   ? CardConst::ONE_PAIR
                   : CardConst::HIGH_CARD;
    if (type >= 0) {
        clearAllCardsBorder();
        if (hand_.cardValueArr.size() == 2) {
            if (type == CardConst::ONE_PAIR)
                for (auto& c : hand_.cardArr) c->card->showBorder();
        } else {
            const auto& result = calc.getResult();
            const int len = CardConst::cardTypeLen[static_cast<size_t>(type)];
            for (int i = 0; i < len && i < PokerCalculator::HAND_SIZE; ++i) {
                const int pos = result[static_cast<size_t>(i)];
                if (pos >= 1 && static_cast<size_t>(pos) <= hand_.cardArr.size())
                    hand_.cardArr[static_cast<size_t>(pos - 1)]->card->showBorder();
            }
        }
    }
    cardTypeHint(type);
}

void RoomScene::cardTypeHint(int type) {
    if (!cardTypeLayer_) return;
    if (cardTypeLayer_->isPanelVisible()) cardTypeLayer_->moveCardType(type);
    else cardTypeLayer_->setCardType(type);
}

// --- Table messages of this part

void RoomScene::gameShowDown() {}

void RoomScene::gameSettle() {
    cancelTurnAlert();
    ctrl_.armed = 0;
    for (int s = 1; s <= seatCount(); ++s) drawSeat(s);
    // Until the payout the winners' badges keep the stacks they played with.
    for (int s = 1; s <= seatCount(); ++s)
        if (const SeatsInfo* rec = seatRec(s); rec && rec->winAmount > 0)
            showSeatStack(s, std::max<int64_t>(0, rec->money - rec->winAmount));
    refreshControls();
    drawClock();
    suppleCards();
    if (!endedRoundFlying()) onMoveChipSet();
    table_guide::gameSettle(*this);
}

// Pots are drawn when the bets reach them, not when the server counts them.
void RoomScene::updateBetPools() {}
