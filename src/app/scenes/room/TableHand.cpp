/*
 * Draws one hand of poker on the table scene, from the deal to the marked winners, reading the
 * table model and keeping what is already drawn in hand_. A preflop roundStart clears the last
 * hand and rebuilds the dealing order, turn starts the deal, and dealCard and nextCard pass it on
 * to each other through timer_. Board cards go through flopCommCard; asked at the showdown for a
 * card past the model's board, it calls showDown, which lights the winners and schedules the
 * chips' payout. resync rebuilds the same state from a snapshot without dealing.
 */
#include "app/scenes/room/TableHand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/poker/PokerCalculator.h"
#include "app/room/TableConst.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableChips.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableSeats.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/views/table/Card.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/RoomPlayerInf.h"
#include "app/views/table/TableGuide.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

using namespace room_scene;

// A drawn card, a named node of the hand layer, with the place it was dealt to.
struct TableHand::TableCard {
    // The same TableCard can sit in several lists of the hand at once (hole cards, the card list,
    // a seat's shown pair), so the card is disposed when the last of them lets go.
    std::shared_ptr<Card> card;
    // Resting place that resetWinCards returns the card to after a lift. For a fanned hole card it
    // is the pivot near the lower left corner, not the centre.
    engine::Vec2 home;
    ~TableCard() {
        if (card) card->dispose();
    }
};

namespace {
// Half sizes of an unscaled badge; the places below multiply them by the seat's scale.
constexpr float BADGE_HALF_W = RoomPlayerInf::BG_W / 2, BADGE_HALF_H = RoomPlayerInf::BG_H / 2;
// A shown pair: how far it hangs below the badge, its gap from the badge and
// how far the second card stands from the first (card widths).
constexpr float SHOWN_CARD_DROP = 12, SHOWN_CARD_GAP = 3, SHOWN_CARD_STEP = 0.62f;
constexpr float LEAN_SIN = 0.2079f;  // sin of the 12 degrees the own cards are fanned by
constexpr double SHOWDOWN_TO_PAYOUT = 1;
// The hand-ranking button's corner; it draws over the table's controls and
// under the menu (28) and every dim over the table (the waiting layer, 30, and up).
constexpr float HAND_TYPE_X = 5, HAND_TYPE_Y = 58;
constexpr int Z_HAND_TYPE = 27;

TableInfo& table() { return RoomInfoModel::instance().tableInfo; }
const RoomInfo& roomInfo() { return RoomInfoModel::instance().roomInfo; }

SoundManager& sound() { return SoundManager::instance(); }
}  // namespace

TableHand::TableHand(TableContext& ctx) : ctx_(ctx) {}
TableHand::~TableHand() = default;

// --- Places on the table

engine::Vec2 TableHand::deckPos() const {
    // The deck lies right of the felt's centre and above it: on a felt drawn 1000 by 500 that is
    // 80 to the right and 150 up.
    auto c = ctx_.tableCentre();
    auto sz = ctx_.tableSize();
    return {c.x + 0.08f * sz.width, c.y + 0.3f * sz.height};
}

// Slots 1 to 4 carry their backs to the right of the badge, the other slots to the left. The
// second back is half a back's width further right on both sides, so card 1 stays the left one:
// with backs 20 wide they stand 10 and 20 beyond the right edge, or 20 and 10 beyond the left
// edge.
engine::Vec2 TableHand::cardBackPos(int seat, int card) const {
    const auto b = ctx_.seats().badgeCentre(seat);
    const float k = ctx_.seats().seatScale(seat);
    const float bw = CardConst::CARD_WIDTH * CardConst::CARD_BACK_SCALE * k;
    const float bh = CardConst::CARD_HEIGHT * CardConst::CARD_BACK_SCALE * k;
    // Puts the back's lower edge 20 scaled units above the badge's lower edge, whatever height the
    // back has.
    const float y = b.y - BADGE_HALF_H * k + bh / 2 + 20 * k;
    const int slot = ctx_.seats().slotOf(seat);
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
engine::Vec2 TableHand::shownCardPos(int seat, int card) const {
    const auto b = ctx_.seats().badgeCentre(seat);
    const float k = ctx_.seats().seatScale(seat);
    const float cw = CardConst::CARD_WIDTH * SHOWN_CARD_SCALE * k, ch = CardConst::CARD_HEIGHT * SHOWN_CARD_SCALE * k;
    const float halfW = BADGE_HALF_W * RoomPlayerInf::BADGE_SCALE * k;
    const float bottom = b.y - BADGE_HALF_H * RoomPlayerInf::BADGE_SCALE * k;
    const float y = bottom - SHOWN_CARD_DROP * k + ch / 2;
    // The centres stand 0.62 of a card apart, so the second card covers the remaining 0.38 of the
    // first. On the left side it is card 1 that moves outwards by the step, which keeps it left of
    // card 2 there too.
    const float step = cw * SHOWN_CARD_STEP;
    const int slot = ctx_.seats().slotOf(seat);
    if (slot >= 1 && slot <= 4) return {b.x + halfW + SHOWN_CARD_GAP * k + cw / 2 + (card == 1 ? 0 : step), y};
    return {b.x - halfW - SHOWN_CARD_GAP * k - cw / 2 - (card == 1 ? step : 0), y};
}

engine::Vec2 TableHand::holeCardPos() const {
    const int seat = ctx_.seats().stdPos();
    const auto b = ctx_.seats().badgeCentre(seat);
    const float k = ctx_.seats().seatScale(seat);
    // Card 1 leans out over its lower left corner: keep its top clear of the badge's edge.
    const float lean = CardConst::CARD_HEIGHT * CardConst::HOLE_CARD_SCALE * k * LEAN_SIN;
    // A card turned by 12 degrees shifts its top sideways by its height times the sine: a drawn
    // height of 100 needs about 21 more units between badge and card.
    return {b.x + BADGE_HALF_W * k + CardConst::CARD_WIDTH * CardConst::HOLE_CARD_SCALE * k / 2 + lean + 4 * k, b.y};
}

// Index runs from 1 to 5 and card 3 lies on the centre line, so card 1 stands two steps to the
// left and card 5 two steps to the right. The width uses the same felt factor as the scale in
// flopCommCard; change both together or the gaps no longer fit the cards.
engine::Vec2 TableHand::boardPos(int index) const {
    const auto c = ctx_.tableCentre();
    const auto sz = ctx_.tableSize();
    const float cw = CardConst::CARD_WIDTH * CardConst::COMM_CARD_SCALE * (sz.width / (TABLE_W * 0.9f));
    return {c.x + static_cast<float>(index - 3) * (cw + 5), c.y + 0.05f * sz.height + 25 * ctx_.scale()};
}

void TableHand::build() {
    // Drawing methods call build themselves, so it has to do nothing on the second call.
    if (layer_) return;
    layer_ = std::make_shared<engine::Node>();
    layer_->setName("hand");
    ctx_.scene().addChild(layer_, 2);
    // The deal's steps and the payout's start run on this node instead of on cards, so reset can
    // cancel them together and a card's own stopAllActions leaves them alone.
    timer_ = std::make_shared<engine::Node>();
    timer_->setName("hand_timer");
    layer_->addChild(timer_);
    auto win = engine::director().getWinSize();
    // The hand-ranking button at the bottom left, over the chat bar; its panel
    // opens upwards from there, no taller than the screen leaves it.
    cardTypeLayer_ =
        CardTypeLayer::create({{0, 0}, HAND_TYPE_X, HAND_TYPE_Y, &ctx_.scene(), std::min(1.0f, win.height / 720.0f)});
    cardTypeLayer_->setLocalZOrder(Z_HAND_TYPE);
    if (auto panel = cardTypeLayer_->findByName("cardTypePanel")) {
        // Space from the button's corner up to the screen's top less a small margin. On a screen
        // 640 high that is 577, so a panel 600 tall is drawn at about 0.96.
        const float room = win.height - HAND_TYPE_Y - HAND_TYPE_X, tall = panel->getContentSize().height;
        if (tall > room) panel->setScale(room / tall);
    }
    youWin_ = std::make_shared<engine::Sprite>("room/youWin_" + GlobalVars::instance().serverInfoModel.lang + ".png");
    youWin_->setName("you_win");
    youWin_->setAnchorPoint({0.5f, 0.5f});
    youWin_->setPosition({win.width / 2, win.height / 2});
    youWin_->setVisible(false);
    // Hangs on the scene and not on the hand layer, so its draw order is set against the scene's
    // other nodes.
    ctx_.scene().addChild(youWin_, 30);
}

TableHand::TableCardPtr TableHand::drawCard(const std::string& name, const CardInfo& info, float scale, float x,
                                            float y) {
    // The layer has to exist before Card::create takes it as the parent.
    build();
    auto c = std::make_shared<TableCard>();
    c->card = Card::create(layer_.get(), info, scale, 5);
    c->card->setName(name);
    c->card->setPos(x, y, false, false);
    c->home = {x, y};
    return c;
}

// Fans the pair out about a point near the card's lower left corner.
void TableHand::rotatePrivateCard(int card, TableCard& c) {
    // Moves the anchor from the centre to (0.1, 0) and shifts the position by the same 0.4 of the
    // width and 0.5 of the height, so the card does not jump before it turns. A card 100 by 140
    // centred on (300, 200) gets its pivot at (260, 130).
    const auto sz = c.card->getScaleSize();
    const auto centre = c.home;
    c.card->setCardAnchor({0.1f, 0});
    // Home becomes the pivot, since placeAt now positions the new anchor; with the old centre kept
    // here, resetWinCards would put the card up and to the right of its place.
    c.home = {centre.x - 0.4f * sz.width, centre.y - 0.5f * sz.height};
    c.card->placeAt(c.home.x, c.home.y);
    c.card->setCardRotation(card == 1 ? -static_cast<float>(CardConst::ROTATION_DEGREE)
                                      : static_cast<float>(CardConst::ROTATION_DEGREE));
}

// Makes a seat's back on first use, hidden on the deck, and hands out the same sprite afterwards.
// Card must be 1 or 2, as it indexes the pair directly.
std::shared_ptr<engine::Sprite> TableHand::cardBack(int seat, int card) {
    build();
    auto& pair = cardBacks_[seat];
    auto& b = pair[static_cast<size_t>(card - 1)];
    if (!b) {
        b = std::make_shared<CardBack>();
        b->setName("cardBack_" + std::to_string(seat) + "_" + std::to_string(card));
        b->setScale(CardConst::CARD_BACK_SCALE * ctx_.seats().seatScale(seat));
        b->setPosition(deckPos());
        b->setVisible(false);
        layer_->addChild(b, 3);
    }
    return b;
}

void TableHand::hideCardBacks(int seat) {
    for (int k = 1; k <= 2; ++k) {
        auto b = cardBack(seat, k);
        // Ends a flight or fold still running, so that no later step of it touches a back that is
        // now put away.
        b->stopAllActions();
        b->setVisible(false);
    }
}

// The badge's own glow, its status plate naming the hand (or the plain win).
void TableHand::showWinGlow(int seat, int type) {
    // A type outside the known range is passed as -1, which is also what showDown gives for a win
    // without a full board or without opponents left.
    if (auto* b = ctx_.seats().playerInf(seat)) b->showWinBg(type >= 0 && type <= CardConst::ROYAL_FLUSH ? type : -1);
}

void TableHand::removeWinGlows() {
    for (auto& [s, b] : ctx_.seats().badges())
        if (b) b->removeWinBg();
}

// The seats turned: the card backs lying at a seat turn with it.
// Backs still on their way (the deal, a fold) land where their flight goes.
void TableHand::rotated() {
    if (!layer_) return;
    for (auto& [s, pair] : cardBacks_)
        for (int k = 1; k <= 2; ++k) {
            auto& b = pair[static_cast<size_t>(k - 1)];
            if (!b || !b->isVisible() || b->getNumberOfRunningActions() > 0) continue;
            b->setPosition(cardBackPos(s, k));
            b->setScale(CardConst::CARD_BACK_SCALE * ctx_.seats().seatScale(s));
        }
}

// Brings the table back to the state before a deal. Both roundStart and resync begin with it, so
// anything drawn for the new hand must come after the call.
void TableHand::reset() {
    build();
    // Seats that were left during the last hand are emptied first, while hand_ still holds their
    // shown cards.
    emptyLeftSeats();
    // Dropping the lists releases the drawn cards, and their destructor disposes them; the backs
    // live outside hand_ and are put back on the deck below.
    hand_ = {};
    ctx_.chips().resetPayout();
    // Cancels a deal step or payout start still waiting, which would otherwise act on the new
    // hand.
    timer_->stopAllActions();
    boardLandsAt_ = 0;
    removeWinGlows();
    ctx_.chips().clearChipSets();
    for (auto& [s, pair] : cardBacks_)
        for (auto& b : pair)
            if (b) {
                b->stopAllActions();
                b->setVisible(false);
                b->setPosition(deckPos());
                // The seat's scale may have changed since the back was made.
                b->setScale(CardConst::CARD_BACK_SCALE * ctx_.seats().seatScale(s));
            }
    if (cardTypeLayer_) cardTypeLayer_->setCardType(-1);
}

// The snapshot: the hand drawn again from the model as it stands.
void TableHand::resync() {
    reset();
    // Must come before the loop: it turns on the backs of the seats in the dealing order, folded
    // ones included, and the loop then places them and hides those of folded players and of the
    // own seat.
    moveDealer();
    const auto& t = table();
    const int me = ctx_.mySeatIndex();
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        if (!rec || !ctx_.seats().seatNode(s)) continue;
        if (rec->status == RoomConst::PLAYER_STATE_PLAYING && t.playingState > RoomConst::STATE_WAIT) {
            for (int k = 1; k <= 2; ++k) {
                auto b = cardBack(s, k);
                b->setPosition(cardBackPos(s, k));
                b->setVisible(rec->lastAction != RoomConst::PLAYER_FOLD && s != me);
            }
            // The reset emptied the folded set, and later checks such as showCardType and
            // suppleCards read it, so it is filled again from the last actions.
            if (rec->lastAction == RoomConst::PLAYER_FOLD) hand_.folded.insert(s);
        }
        if (rec->bet > 0) ctx_.chips().restoreBet(s, rec->bet, t.playingState);
        ctx_.seats().drawBetPlate(s);
    }
    ctx_.chips().checkBetPoolsChange();
    // From the showdown on, the shown pairs are drawn and the bets sent off; the board is not laid
    // on this branch.
    if (t.playingState >= RoomConst::STATE_SHOW_DOWN) {
        suppleCards();
        ctx_.chips().onMoveChipSet();
    } else if (t.playingState >= RoomConst::STATE_PREFLOP) {
        // Marks the deal as done, so that turn does not deal again over the cards drawn here.
        hand_.dealt = true;
        drawOwnHoleCardsAtOnce();
        for (int k = 1; k <= static_cast<int>(t.commCards.size()); ++k) flopCommCard(k);
        // With board cards present, flopCommCard has already updated the hint after each one.
        if (t.commCards.empty()) showCardType();
    }
}

// A preflop start clears the table and sends out the opening bets; later rounds sweep the bets and
// lay their board cards. The reset must precede the chips, because it also removes the chip
// stacks.
void TableHand::roundStart() {
    const auto& t = table();
    if (t.playingState == RoomConst::STATE_PREFLOP) {
        reset();
        const int64_t bb = t.bigBlindBet > 0 ? t.bigBlindBet : roomInfo().bigBlindBet;
        // Only bets up to the big blind fly here, or up to twice that in a pre-bet room: with a
        // big blind of 100, a bet of 200 passes in a pre-bet room and is left alone in others.
        const int64_t factor = roomInfo().spl == RoomConst::ROOM_SPL_TYPE_PRE_BET ? 2 : 1;
        for (const auto& [key, s] : t.inGamePlayerDic) {
            const SeatsInfo* rec = s > 0 ? seatRec(s) : nullptr;
            if (rec && rec->bet > 0 && rec->bet <= bb * factor) ctx_.chips().moveChipSetFromPlayer(rec->bet, s);
        }
        moveDealer();
        return;
    }
    // While bets of the ended round are still on their way to the seats, the sweep is not started
    // from here, since those stacks have not arrived yet.
    if (!ctx_.chips().endedRoundFlying()) ctx_.chips().onMoveChipSet();
    if (t.commCards.empty()) return;
    if (t.playingState == RoomConst::STATE_FLOP) flop();
    else if (t.playingState == RoomConst::STATE_TURN_ROUND) turnRound();
    else if (t.playingState == RoomConst::STATE_RIVER_ROUND && !roomInfo().isSimpleRoom) riverRound();
}

void TableHand::turn() {
    const auto& t = table();
    // An action of -1 means nobody has acted yet. The dealt flag lets this start the deal once a
    // hand, however often turn is called.
    if (t.currentAction != -1 || hand_.dealt) return;
    if (t.playingState == RoomConst::STATE_PREFLOP ||
        (t.playingState == RoomConst::STATE_FLOP && roomInfo().isSimpleRoom)) {
        // Says that the deal has begun, not that it has finished; privateCards relies on this and
        // looks at the backs to see whether cards are still flying.
        hand_.dealt = true;
        preFlop();
    }
}

void TableHand::action() {
    const auto& t = table();
    const int s = t.actionPos;
    const SeatsInfo* rec = seatRec(s);
    if (!rec) return;
    if (t.currentAction == RoomConst::PLAYER_FOLD) {
        // The folded set is what the running deal consults, so a fold in mid-deal stops further
        // backs from flying to this seat.
        hand_.folded.insert(s);
        if (s == ctx_.mySeatIndex()) {
            for (auto& c : hand_.holeCards) c->card->fold();
            clearAllCardsBorder();
        }
        for (int k = 1; k <= 2; ++k) {
            auto b = cardBack(s, k);
            // An own back that is hidden has either been replaced by the face card or not been
            // dealt yet, so there is nothing to send back. One still in flight is returned like
            // any other.
            if (s == ctx_.mySeatIndex() && !b->isVisible()) continue;
            // The deal's flight has to end first, or two moves would pull the back in different
            // directions.
            b->stopAllActions();
            b->setVisible(true);
            b->runAction(
                engine::seq(engine::easeInOut(engine::moveTo(DurationConst::Fold, deckPos())), engine::hide()));
        }
        return;
    }
    // Other actions move no chips from here.
    if (t.currentAction == RoomConst::PLAYER_CALL || t.currentAction == RoomConst::PLAYER_RAISE)
        ctx_.chips().moveChipSetFromPlayer(rec->bet, s);
}

void TableHand::stoodUp(int seat) {
    if (seat < 1 || seat > ctx_.seats().count() || !layer_) return;
    // The deal still under way passes the empty seat by.
    hand_.departed.insert(seat);
    ctx_.chips().seatLeft(seat);
    for (int k = 1; k <= 2; ++k) {
        auto b = cardBack(seat, k);
        b->stopAllActions();
        b->setVisible(false);
        // Parked on the deck, ready for the next deal.
        b->setPosition(deckPos());
    }
    // Without a seat of his own the player holds no cards; cards revealed at the showdown stay to be read.
    const auto shown = hand_.privCards.find(seat);
    // An own pair shown at the showdown is shared between the hole cards and the seat's shown
    // cards; finding it there keeps it on the table.
    const bool revealed = shown != hand_.privCards.end() && !shown->second.empty();
    if (ctx_.mySeatIndex() == 0 && !revealed && !hand_.holeCards.empty()) {
        // The hand's card list holds them too, value beside card.
        for (size_t i = hand_.cardArr.size(); i-- > 0;) {
            // Goes through the list backwards so that an erase does not shift entries still to be
            // visited. With two hole cards and three board cards, indexes 1 and 0 are removed and
            // the board cards stay.
            if (std::find(hand_.holeCards.begin(), hand_.holeCards.end(), hand_.cardArr[i]) == hand_.holeCards.end())
                continue;
            hand_.cardArr.erase(hand_.cardArr.begin() + static_cast<long>(i));
            // The value goes with its card: showCardType takes positions found in the value list
            // and uses them on the card list.
            if (i < hand_.cardValueArr.size())
                hand_.cardValueArr.erase(hand_.cardValueArr.begin() + static_cast<long>(i));
        }
        // With the card list already cleaned, this releases the last references held by the hand's
        // lists, and the cards are disposed.
        hand_.holeCards.clear();
        if (cardTypeLayer_) cardTypeLayer_->setCardType(-1);
    }
}

// Rebuilds the dealing order in seat order and brings the dealer button to its seat. A deal under
// way reads this queue at each step, so rebuilding it can change or end that deal.
void TableHand::moveDealer() {
    queue_.clear();
    const int me = ctx_.mySeatIndex();
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        // Money and bet are added so that a player whose whole stack went into the blind is still
        // dealt in: money 0 with a bet of 50 stays, 0 with 0 does not.
        if (!rec || !ctx_.seats().seatNode(s) || rec->money + rec->bet <= 0) continue;
        if (rec->lastAction == RoomConst::PLAYER_WAIT_FOR_NEXT || rec->status != RoomConst::PLAYER_STATE_PLAYING)
            continue;
        queue_.push_back(s);
    }
    // The own seat is left out, as its back gives way to a face card.
    if (table().playingState >= RoomConst::STATE_PREFLOP)
        for (int s : queue_)
            if (s != me)
                for (int k = 1; k <= 2; ++k) cardBack(s, k)->setVisible(true);
    auto marker = ctx_.scene().getChildByName("dealer_point");
    const int slot = ctx_.seats().slotOf(table().dealerIndex);
    // Slot 0 has no entry in the position table, and slot numbers start at 1 while the table
    // starts at 0.
    if (!marker || slot == 0 || RoomConst::DEALER_POINT_POS.size() < static_cast<size_t>(slot)) return;
    auto felt = ctx_.scene().getChildByName("felt");
    const auto p = RoomConst::DEALER_POINT_POS[static_cast<size_t>(slot - 1)];
    const auto c = felt->getPosition();
    const float sc = felt->getScale();
    const auto box = marker->getWorldBoundingBox();
    // Table positions are measured from the felt's corner in design units; taking off half the
    // table turns them into offsets from the centre, which scale with the felt. A point at half
    // the table's width lands exactly on the centre line.
    const engine::Vec2 to = ctx_.chips().dealerSpot({c.x + (p.x - TABLE_W / 2) * sc, c.y + (p.y - TABLE_H / 2) * sc},
                                                    box.size, table().dealerIndex);
    // A button already in view glides to the new dealer; a hidden one appears in place, since a
    // glide would start from a stale position.
    if (marker->isVisible()) {
        marker->stopAllActions();
        marker->runAction(engine::easeInOut(engine::moveTo(DurationConst::DealerPt, to)));
    } else {
        marker->setPosition(to);
        marker->setVisible(true);
    }
}

void TableHand::preFlop() {
    const int sb = table().smallBlindIndex;
    // The deal starts at the small blind and also counts its rounds by that seat, so without it in
    // the queue no card is dealt.
    if (sb <= 0 || std::find(queue_.begin(), queue_.end(), sb) == queue_.end()) return;
    dealCard(sb, 1);
}

// One card back flies to its seat. The deal goes on from the timing node, not
// from the back, so a fold that sends a back away mid-deal does not stop it.
void TableHand::dealCard(int seat, int card) {
    // A folded or departed seat gets no back, yet the timer below still runs for it, so the deal
    // keeps its pace and goes on to the next seat.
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
    // The tag lets suppleCards stop the deal without cancelling a payout start waiting on the same
    // node.
    next->setTag(DEAL_TAG);
    timer_->runAction(next);
}

// Runs when a back has had its time to land: finishes that seat, then picks the next one. With
// seats 2, 4 and 6 and the small blind at 4, card 1 goes to 4, 6, 2; the return to 4 makes it card
// 2 for the same round; the next return makes it 3 and the deal ends.
void TableHand::nextCard(int seat, int card) {
    const auto& t = table();
    const SeatsInfo* rec = seatRec(seat);
    if (seat == ctx_.mySeatIndex() && rec && rec->isMe) {
        // Draws the card only if the model has it and it is not on the table yet, because
        // privateCards may have laid the pair before the deal reached this seat.
        if (static_cast<int>(t.holeCards.size()) >= card && static_cast<int>(hand_.holeCards.size()) < card) {
            const auto at = holeCardPos();
            auto c = drawCard("hole_" + std::to_string(card), t.holeCards[static_cast<size_t>(card - 1)],
                              CardConst::HOLE_CARD_SCALE * ctx_.seats().seatScale(seat), at.x, at.y);
            rotatePrivateCard(card, *c);
            c->card->flipCard();
            // The player may have folded while the card was still on its way.
            if (hand_.folded.count(seat)) c->card->fold();
            hand_.holeCards.push_back(c);
            // Values and cards are appended together, so that equal positions in both lists mean
            // the same card.
            hand_.cardValueArr.push_back(c->card->cardInfo().value);
            hand_.cardArr.push_back(c);
        }
        // Hidden even when the model has no hole cards yet; privateCards lays them once they come.
        cardBack(seat, card)->setVisible(false);
    } else if (!hand_.folded.count(seat) && !hand_.departed.count(seat)) {
        cardBack(seat, card)->setVisible(true);
    }
    auto it = std::find(queue_.begin(), queue_.end(), seat);
    if (it == queue_.end()) return;  // the order was rebuilt meanwhile
    ++it;
    // The last seat in the queue is followed by the first.
    const int next = it == queue_.end() ? queue_.front() : *it;
    if (next == t.smallBlindIndex) ++card;
    if (card > 2) {
        showCardType();
        return;
    }
    dealCard(next, card);
}

void TableHand::drawOwnHoleCardsAtOnce() {
    const auto& hc = table().holeCards;
    const int me = ctx_.mySeatIndex();
    // Several paths call this, so it does nothing unless the model has both cards, the own player
    // has a seat and none of his cards is drawn. One card already laid by the deal is enough to
    // stop it.
    if (hc.size() < 2 || !hand_.holeCards.empty() || me == 0) return;
    const auto at = holeCardPos();
    for (int k = 1; k <= 2; ++k) {
        auto c = drawCard("hole_" + std::to_string(k), hc[static_cast<size_t>(k - 1)],
                          CardConst::HOLE_CARD_SCALE * ctx_.seats().seatScale(me), at.x, at.y);
        rotatePrivateCard(k, *c);
        // Face up at once, without the flip of a dealt card.
        c->card->setFace();
        c->card->setCardVisible(true);
        if (hand_.folded.count(me)) c->card->fold();
        hand_.holeCards.push_back(c);
        hand_.cardValueArr.push_back(c->card->cardInfo().value);
        hand_.cardArr.push_back(c);
    }
}

void TableHand::privateCards(int seat) {
    if (seat <= 0) return;
    // Own cards that come after the dealing passed the seat are laid at once.
    if (seat == ctx_.mySeatIndex() && hand_.dealt && !hand_.holeCards.empty()) return;
    // Covers the time from the deal up to the showdown; from then on suppleCards draws the own
    // cards.
    if (seat == ctx_.mySeatIndex() && hand_.dealt && table().playingState >= RoomConst::STATE_PREFLOP &&
        table().playingState < RoomConst::STATE_SHOW_DOWN) {
        bool dealing = false;
        // While an own back is in flight, nextCard will lay the card when it lands. Laying the
        // pair now would show the face before its back arrives.
        for (int k = 1; k <= 2; ++k) dealing = dealing || cardBack(seat, k)->getNumberOfRunningActions() > 0;
        if (!dealing) drawOwnHoleCardsAtOnce();
    }
}

void TableHand::flop() {
    for (int k = 1; k <= 3; ++k) flopCommCard(k);
}

void TableHand::turnRound() { flopCommCard(4); }

void TableHand::riverRound() { flopCommCard(5); }

// Lays board card number index, filling earlier gaps by calling itself. Each gap card has a lower
// index than this one and so exists in the model, which ends the filling loop. An index past the
// model's board lays nothing and serves as the signal that the board is complete.
void TableHand::flopCommCard(int index) {
    const auto& t = table();
    if (t.playingState < RoomConst::STATE_FLOP || index < 1) return;
    if (static_cast<int>(t.commCards.size()) < index) {
        // askRestOfBoard asks for one card too many on purpose to arrive here.
        if (t.playingState >= RoomConst::STATE_SHOW_DOWN) showDown();
        else showCardType();
        return;
    }
    if (static_cast<int>(hand_.commCards.size()) >= index) return;  // already on the table
    // Cards are laid in order: a gap before this one is filled first.
    while (static_cast<int>(hand_.commCards.size()) < index - 1)
        flopCommCard(static_cast<int>(hand_.commCards.size()) + 1);
    const auto at = boardPos(index);
    const float scale = CardConst::COMM_CARD_SCALE * (ctx_.tableSize().width / (TABLE_W * 0.9f));
    auto c = drawCard("board_" + std::to_string(index), t.commCards[static_cast<size_t>(index - 1)], scale, at.x, at.y);
    c->card->flipCard(true);
    // The moment the flip ends, both halves counted, on the scheduler's clock.
    boardLandsAt_ = engine::scheduler().now() + 2 * Card::FLIP_HALF;
    hand_.commCards.push_back(c);
    hand_.cardValueArr.push_back(c->card->cardInfo().value);
    hand_.cardArr.push_back(c);
    showCardType();
}

void TableHand::askRestOfBoard() {
    const auto& t = table();
    // The flag allows one run per hand; a second call could lay nothing new.
    if (t.playingState < RoomConst::STATE_SHOW_DOWN || hand_.showingLeftCommCards) return;
    hand_.showingLeftCommCards = true;
    const int from = static_cast<int>(hand_.commCards.size()) + 1;
    // Runs one past the model's board. With 3 cards laid and 5 known it asks for 4, 5 and 6: two
    // are laid and the sixth starts the showdown. With all 5 laid, only 6 is asked for.
    const int to = static_cast<int>(t.commCards.size()) + 1;
    for (int k = from; k <= to; ++k) flopCommCard(k);
}

void TableHand::suppleCards() {
    // A hand that ends before its deal does deals no more: the backs would lie beside the shown cards.
    timer_->stopActionByTag(DEAL_TAG);
    // A hand won by everyone else folding shows nobody's cards.
    if (notFoldPlayerNum() < 2) return;
    // Comes before the loop, which shares the own pair into the shown cards only when both hole
    // cards are drawn.
    drawOwnHoleCardsAtOnce();
    const int me = ctx_.mySeatIndex();
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const SeatsInfo* rec = handRec(s);
        if (!rec || rec->privCards.size() < 2 || hand_.folded.count(s) || hand_.showCards.count(s)) continue;
        // This lookup leaves an empty entry for a seat without shown cards, so readers of the map
        // have to test the number of cards and not just whether the seat is in it.
        if (!hand_.privCards[s].empty()) continue;
        if (!rec->isMe) {
            hideCardBacks(s);
            for (int k = 1; k <= 2; ++k) {
                const auto at = shownCardPos(s, k);
                auto c = drawCard("shown_" + std::to_string(s) + "_" + std::to_string(k),
                                  rec->privCards[static_cast<size_t>(k - 1)],
                                  SHOWN_CARD_SCALE * ctx_.seats().seatScale(s), at.x, at.y);
                c->card->flipCard();
                hand_.privCards[s].push_back(c);
            }
            hand_.showCards.insert(s);
        } else if (s == me && hand_.holeCards.size() == 2) {
            // Shares the drawn cards instead of making new ones, so lifting or turning the seat's
            // shown pair acts on the hole cards themselves.
            hand_.privCards[s] = hand_.holeCards;
            hand_.showCards.insert(s);
        }
    }
}

// Gives the seat's final hand type, or -1 if its two cards or the full board are missing. A hand
// that ended with four board cards therefore gives -1, and the win is shown without a hand name.
int TableHand::getCardType(int seat) const {
    const SeatsInfo* rec = handRec(seat);
    if (!rec) return -1;
    const auto& t = table();
    std::vector<int> codes;
    const auto& own = rec->isMe && seat == ctx_.mySeatIndex() ? t.holeCards : rec->privCards;
    if (own.size() >= 2) {
        codes = {own[0].value, own[1].value};
        if (t.commCards.size() >= 5)
            for (size_t i = 0; i < 5; ++i) codes.push_back(t.commCards[i].value);
    }
    // Two cards name no hand: only a full board makes one.
    if (codes.size() < 7) return -1;
    return PokerCalculator(codes).getType();
}

// Tells whether anyone besides the given seat is still in the hand. showDown uses it to leave the
// hand unnamed when everybody else folded.
bool TableHand::notAllFold(int seat) const {
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        if (s == seat) continue;
        // A player revealed at the settle was in the showdown, though he may have left since.
        if (auto shown = hand_.privCards.find(s); shown != hand_.privCards.end() && shown->second.size() >= 2)
            return true;
        const SeatsInfo* rec = seatRec(s);
        if (!rec || hand_.folded.count(s) || !ctx_.seats().seatNode(s)) continue;
        if (rec->lastAction == RoomConst::PLAYER_FOLD || rec->lastAction == RoomConst::PLAYER_WAIT_FOR_NEXT) continue;
        if (rec->status != RoomConst::PLAYER_STATE_PLAYING) continue;
        return true;
    }
    return false;
}

void TableHand::showDown() {
    // Several paths can ask for the showdown, and a second pass would restart the glow and the
    // payout delay.
    if (hand_.showDown) return;
    hand_.showDown = true;
    const int me = ctx_.mySeatIndex();
    bool ownWin = false;
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const SeatsInfo* rec = handRec(s);
        // The model's win amount decides who has won; no hands are compared here.
        if (!rec || rec->playerId == 0 || rec->winAmount <= 0) continue;
        const int type = notAllFold(s) ? getCardType(s) : -1;
        showWinGlow(s, type);
        // One payout per hand: a later winner's start replaces the earlier one's.
        timer_->stopActionByTag(PAYOUT_TAG);
        auto start = engine::seq(engine::delayTime(SHOWDOWN_TO_PAYOUT),
                                 engine::callFunc([this] { ctx_.chips().onGetWinChipSet(); }));
        start->setTag(PAYOUT_TAG);
        timer_->runAction(start);
        if (rec->isMe && s == me) {
            ownWin = true;
            startYouWin(type);
        }
    }
    // A seated player who won nothing loses the borders around his best cards; a winner keeps
    // them.
    if (me > 0 && !ownWin) clearAllCardsBorder();
}

void TableHand::startYouWin(int type) {
    build();
    // Full house up to royal flush have pictures of their own; lower types and -1 use the general
    // one in the player's language.
    const std::string img = type >= CardConst::FULL_HOUSE && type <= CardConst::ROYAL_FLUSH
                                ? "room/youwin" + std::to_string(type) + ".png"
                                : "room/youWin_" + GlobalVars::instance().serverInfoModel.lang + ".png";
    youWin_->setTexture(img);
    auto win = engine::director().getWinSize();
    youWin_->stopAllActions();
    // A removal timer left from an earlier showing would take the new picture away too soon.
    if (youWinTimer_) ctx_.scene().unschedule(youWinTimer_), youWinTimer_ = 0;
    // Rises from a quarter of the screen's height to the middle while fading in. The timer for its
    // removal starts on arrival, so the full delay is spent at rest.
    youWin_->setPosition({win.width / 2, win.height / 4});
    youWin_->setOpacity(0);
    youWin_->setVisible(true);
    youWin_->runAction(engine::seq(
        engine::together(engine::easeInOut(engine::moveTo(DurationConst::YouWin, {win.width / 2, win.height / 2})),
                         engine::fadeIn(DurationConst::YouWin)),
        engine::callFunc([this] {
            youWinTimer_ = ctx_.scene().scheduleOnce(
                [this] {
                    // The timer has fired, so its handle is cleared before removeYouWin, which
                    // would otherwise try to unschedule it.
                    youWinTimer_ = 0;
                    if (ctx_.isCurrent()) removeYouWin();
                },
                DelayConst::YouWin);
        })));
}

void TableHand::removeYouWin() {
    if (youWinTimer_) ctx_.scene().unschedule(youWinTimer_), youWinTimer_ = 0;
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

// True from the showdown until finishThisPlay sets the flag, which is the span in which the
// finished hand is still being shown.
bool TableHand::handEndShowing() const {
    return table().playingState >= RoomConst::STATE_SHOW_DOWN && !hand_.handEndShown;
}

// Seats left during the hand's end empty now that it has been shown.
void TableHand::emptyLeftSeats() {
    const auto left = ctx_.seats().takeLeaving();
    for (int s : left) {
        ctx_.seats().removeBadge(s);
        // Its shown cards go with the seat: no cards lie where no one sits.
        hand_.privCards.erase(s);
        ctx_.seats().drawSeat(s);
    }
}

// Closes the showing of the hand's end. The payout's own counts are dropped before the badges are
// written with the model's money.
void TableHand::finishThisPlay() {
    hand_.handEndShown = true;
    emptyLeftSeats();
    table_guide::finishThisPlay(ctx_.scene());
    ctx_.chips().clearShownStacks();
    for (int s = 1; s <= ctx_.seats().count(); ++s)
        if (const SeatsInfo* rec = seatRec(s)) ctx_.seats().showStack(s, rec->money);
}

// Puts cards back home and clears their marks. Lifts are relative moves, so a card lifted again
// without this would rise by a second step.
void TableHand::resetWinCards() {
    for (auto& c : hand_.commCards) c->card->placeAt(c->home.x, c->home.y), c->card->clear();
    for (auto& [s, cards] : hand_.privCards)
        for (auto& c : cards) c->card->placeAt(c->home.x, c->home.y), c->card->clear();
    for (auto& c : hand_.holeCards) c->card->placeAt(c->home.x, c->home.y), c->card->clear();
}

// Lifts the cards that make the winners' hands and marks the rest. It returns false, with nothing
// moved or marked, when the board is short or a winner's two cards are not known and drawn.
bool TableHand::showWinCardsResult(const std::vector<int>& seats) {
    const auto& t = table();
    if (t.commCards.size() < 5 || hand_.commCards.size() < 5) return false;
    std::vector<WinnerCards> winners;
    std::vector<int> boardUsed(5, 0);
    const int me = ctx_.mySeatIndex();
    for (int s : seats) {
        const SeatsInfo* rec = handRec(s);
        if (!rec) return false;
        std::vector<int> codes;
        if (s == me && rec->isMe && t.holeCards.size() >= 2) codes = {t.holeCards[0].value, t.holeCards[1].value};
        else if (rec->privCards.size() >= 2) codes = {rec->privCards[0].value, rec->privCards[1].value};
        if (codes.empty() || hand_.privCards[s].size() < 2) return false;
        // The order matters: the seat's two cards first, then the board, so entries 0 and 1 of the
        // visitor are the pair and 2 to 6 the board.
        for (size_t i = 0; i < 5; ++i) codes.push_back(t.commCards[i].value);
        PokerCalculator calc(codes);
        const auto& vis = calc.getVisitor();
        WinnerCards w;
        w.seat = s;
        // For one winner with flags 1,0,1,1,0,1,1, card 1 is used and card 2 not; board cards 1,
        // 2, 4 and 5 rise and card 3 goes to the unused list.
        for (int k = 1; k <= 2; ++k) (vis[static_cast<size_t>(k - 1)] != 0 ? w.used : w.unused).push_back(k);
        for (size_t i = 0; i < 5; ++i) boardUsed[i] = vis[i + 2];
        winners.push_back(w);
    }
    if (winners.empty()) return false;
    // Stored only once all seats have passed the checks, so a failed call leaves the previous
    // result whole. setNotNeed and turnCardsAround read it from here.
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
    // Needs both the winners and the unused board list, so it comes last.
    setNotNeed();
    return true;
}

// Marks what plays no part in the win: unused board cards, the winners' unused cards and both
// cards of other shown seats.
void TableHand::setNotNeed() {
    for (int i : hand_.settleBoardUnused) hand_.commCards[static_cast<size_t>(i - 1)]->card->notNeed();
    std::set<int> winnerSeats;
    for (const auto& w : hand_.settleWinners) {
        winnerSeats.insert(w.seat);
        for (int k : w.unused) hand_.privCards[w.seat][static_cast<size_t>(k - 1)]->card->notNeed();
    }
    for (auto& [s, cards] : hand_.privCards)
        if (!winnerSeats.count(s) && cards.size() >= 2)
            for (auto& c : cards) c->card->notNeed();
    // Own cards are handled separately because a folded own pair is never shared into the shown
    // cards and the loop above would miss it.
    if (!winnerSeats.count(ctx_.mySeatIndex()))
        for (auto& c : hand_.holeCards) c->card->notNeed();
}

void TableHand::turnCardsAround() {
    for (const auto& w : hand_.settleWinners) {
        auto& cards = hand_.privCards[w.seat];
        if (cards.size() < 2) return;
        // Turns both cards of a winner, not just those used in the hand.
        for (auto& c : cards) c->card->turnAround();
    }
}

int TableHand::notFoldPlayerNum() const {
    int n = 0;
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const SeatsInfo* rec = seatRec(s);
        bool counts = rec && !hand_.folded.count(s) && ctx_.seats().seatNode(s) &&
                      rec->lastAction != RoomConst::PLAYER_FOLD && rec->lastAction != RoomConst::PLAYER_WAIT_FOR_NEXT &&
                      rec->status == RoomConst::PLAYER_STATE_PLAYING;
        // A seat no longer in play by its state still counts if its pair was revealed, so a player
        // who leaves after the reveal does not lower the number.
        if (!counts) {
            const SeatsInfo* any = handRec(s);
            auto it = hand_.privCards.find(s);
            counts = any && any->privCards.size() >= 2 && it != hand_.privCards.end() && it->second.size() >= 2;
        }
        if (counts) ++n;
    }
    return n;
}

void TableHand::clearAllCardsBorder() {
    for (auto& c : hand_.cardArr) c->card->clearBorder();
    for (auto& c : hand_.holeCards) c->card->clearBorder();
}

void TableHand::showCardType() {
    const int me = ctx_.mySeatIndex();
    const SeatsInfo* own = seatRec(me);
    // Without an own seat in play, or after a fold, the hint and borders are left as they are.
    if (!own || own->status != RoomConst::PLAYER_STATE_PLAYING || hand_.folded.count(me)) return;
    if (hand_.cardValueArr.empty()) return;
    PokerCalculator calc(hand_.cardValueArr);
    int type = calc.getType();
    // Two cards are judged here by rank alone: codes that leave the same remainder share a rank.
    // If a suit had 13 cards, codes 5 and 18 would both leave 5 and make a pair.
    if (hand_.cardValueArr.size() == 2)
        type = hand_.cardValueArr[0] % CardConst::NUMBER_PER_SUIT == hand_.cardValueArr[1] % CardConst::NUMBER_PER_SUIT
                   ? CardConst::ONE_PAIR
                   : CardConst::HIGH_CARD;
    if (type >= 0) {
        // The best cards change as the board grows, so old borders go before new ones are drawn.
        clearAllCardsBorder();
        if (hand_.cardValueArr.size() == 2) {
            if (type == CardConst::ONE_PAIR)
                for (auto& c : hand_.cardArr) c->card->showBorder();
        } else {
            // The result lists positions counted from 1, the cards that make the type first. If it
            // begins 1, 4 and the type's length is 2, the first and fourth drawn cards get a
            // border and the side cards none.
            const auto& result = calc.getResult();
            const int len = CardConst::cardTypeLen[static_cast<size_t>(type)];
            for (int i = 0; i < len && i < PokerCalculator::HAND_SIZE; ++i) {
                const int pos = result[static_cast<size_t>(i)];
                // Guards against an empty position and against a card list shorter than the value
                // list.
                if (pos >= 1 && static_cast<size_t>(pos) <= hand_.cardArr.size())
                    hand_.cardArr[static_cast<size_t>(pos - 1)]->card->showBorder();
            }
        }
    }
    cardTypeHint(type);
}

void TableHand::cardTypeHint(int type) {
    if (!cardTypeLayer_) return;
    // With the panel open the mark is moved to the new type; with it closed the type is simply
    // set.
    if (cardTypeLayer_->isPanelVisible()) cardTypeLayer_->moveCardType(type);
    else cardTypeLayer_->setCardType(type);
}
