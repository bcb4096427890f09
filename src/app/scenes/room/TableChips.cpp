#include "app/scenes/room/TableChips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/const/RoomConst.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/room/TableConst.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableSeats.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/StringTools.h"
#include "app/views/table/Card.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/RoomPlayerInf.h"
#include "engine/core/Action.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

using namespace room_scene;

// A chip stack, a named node of the hand layer.
struct TableChips::Stack {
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
constexpr int MAX_POTS = 9;
// Room kept beside a pot's chips for its amount, and round the dealer button;
// how far (table units) the button may move from its place to find a clear one.
constexpr float DEALER_GAP = 4, DEALER_SEARCH = 400;
// Between a pot's chips and its amount, and between two pots in a row.
constexpr float POT_LABEL_GAP = 6, POT_GAP = 14;
constexpr const char* POT_FONT = "Arial";
constexpr int POT_FONT_SIZE = 18;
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

int64_t shareOf(const SeatsInfo& rec, int pot) {
    return pot >= 1 && static_cast<size_t>(pot) <= rec.chipsFromBetPools.size() ? rec.chipsFromBetPools[pot - 1] : 0;
}

SoundManager& sound() { return SoundManager::instance(); }
}  // namespace

TableChips::TableChips(TableContext& ctx) : ctx_(ctx) {}
TableChips::~TableChips() = default;

// --- Places on the table

engine::Vec2 TableChips::betSpot(int seat) const {
    const auto b = ctx_.seats().badgeCentre(seat);
    const float k = ctx_.seats().seatScale(seat);
    const auto d = betOffset(ctx_.seats().slotOf(seat));
    return {b.x + d.x * k, b.y + d.y * k};
}

// The plate under a seat's bet: its mark at the bet spot, as long as the amount
// needs, which reads away from the chips on the side the stack's amount takes.
void TableChips::layBetPlate(int seat) {
    auto node = ctx_.seats().seatNode(seat);
    auto plate = node ? std::dynamic_pointer_cast<engine::Sprite>(node->getChildByName("betPlate")) : nullptr;
    auto text = plate ? std::dynamic_pointer_cast<engine::Label>(plate->getChildByName("bet")) : nullptr;
    if (!plate || !text) return;
    const bool left = ChipsConst::labelOnLeft(ctx_.seats().slotOf(seat));
    auto fit = [&] {
        text->setScale(1);
        const float w = text->getContentSize().width;
        if (w > BET_LABEL_MAX) text->setScale(BET_LABEL_MAX / w);
        return w;
    };
    float w = fit();
    const SeatsInfo* rec = seatRec(seat);
    if (rec && !text->getString().empty() &&
        BET_FONT * text->getScale() * ctx_.seats().seatScale(seat) < engine::Label::kLegibleFloor) {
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
    const auto d = betOffset(ctx_.seats().slotOf(seat));
    plate->setPosition({BADGE_HALF_W + d.x, BADGE_HALF_H + d.y});
    text->setAnchorPoint({left ? 1.0f : 0.0f, 0.5f});
    text->setPosition({left ? width - BET_LABEL_FROM : BET_LABEL_FROM, BET_PLATE_H / 2});
}

engine::Vec2 TableChips::potSpot(int pot) const {
    const auto c = ctx_.tableCentre();
    const auto sz = ctx_.tableSize();
    const float scale = ctx_.scale();
    const float w = sz.width, h = sz.height, hc = CHIP_HALF * scale, gap = 4 * scale;
    if (pot < 1 || pot > MAX_POTS) pot = 1;
    const float k = w / (TABLE_W * 0.9f) * CardConst::COMM_CARD_SCALE;
    const float cw = CardConst::CARD_WIDTH * k, ch = CardConst::CARD_HEIGHT * k;
    const auto first = ctx_.hand().boardPos(1), last = ctx_.hand().boardPos(5);
    const float left = first.x - cw / 2, right = last.x + cw / 2, y = first.y;
    const float pile = ChipsConst::CHIP_DELTA_POS.y * (ChipsConst::MostChipSetHeight - 1) * scale;
    const float label = potLabelWidth();
    const float labelGap = POT_LABEL_GAP * scale, potGap = POT_GAP * scale;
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
    const float westX = left - 8 * scale - label - labelGap - hc, eastX = right + 8 * scale + hc;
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
float TableChips::potLabelWidth() const {
    const std::string widest = StringTools::partNum(int64_t{9999999999});
    if (widest != potLabelMeasured_) {
        engine::Label probe(widest, POT_FONT, POT_FONT_SIZE * ctx_.scale());
        potLabelMeasured_ = widest;
        potLabelWidth_ = std::ceil(probe.getContentSize().width);
    }
    return potLabelWidth_;
}

void TableChips::fitPotLabel(const StackPtr& st) const {
    auto l = st && st->set ? st->set->label() : nullptr;
    if (!l) return;
    l->setScale(1);
    const float w = l->getContentSize().width, most = potLabelWidth();
    if (w > most) l->setScale(most / w);
}

// The button keeps clear of what the hand draws around it later: the pots'
// row, every seat's bet with its chips and amount, the badges, the board and
// the croupier. The table's place for the slot comes first, else the nearest
// clear place around it on the table, else the table's place after all.
engine::Vec2 TableChips::dealerSpot(engine::Vec2 preferred, engine::Size mark, int dealerSeat) const {
    std::vector<engine::Rect> taken;
    auto reserve = [&](engine::Vec2 at, float left, float right, float down, float up) {
        taken.emplace_back(at.x - left, at.y - down, left + right, down + up);
    };
    const float scale = ctx_.scale();
    const float pile = ChipsConst::CHIP_DELTA_POS.y * (ChipsConst::MostChipSetHeight - 1) * scale;
    const float hc = CHIP_HALF * scale;
    for (int pot = 1; pot <= MAX_POTS; ++pot) {
        const bool left = ChipsConst::labelOnLeft(-pot);
        const float label = hc + POT_LABEL_GAP * scale + potLabelWidth();
        reserve(potSpot(pot), left ? label : hc, left ? hc : label, hc, hc + pile);
    }
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const float k = ctx_.seats().seatScale(s);
        reserve(ctx_.seats().badgeCentre(s), BADGE_HALF_W * k, BADGE_HALF_W * k, BADGE_HALF_H * k, BADGE_HALF_H * k);
        reserve(betSpot(s), hc, hc, hc, hc + pile);
        if (auto n = ctx_.seats().seatNode(s)) {
            // The badge as drawn, its frames included.
            if (auto badge = n->findByName("playerBg")) taken.push_back(badge->getWorldBoundingBox());
            // The bet plate as long as the widest amount makes it.
            const auto at = betSpot(s);
            const float reach = (BET_LABEL_FROM + BET_LABEL_MAX + BET_LABEL_END - BET_PLATE_MARK) * k;
            const float back = BET_PLATE_MARK * k;
            const bool left = ChipsConst::labelOnLeft(ctx_.seats().slotOf(s));
            reserve(at, left ? reach : back, left ? back : reach, BET_PLATE_H / 2 * k, BET_PLATE_H / 2 * k + pile);
        }
    }
    const float cardK = ctx_.tableSize().width / (TABLE_W * 0.9f) * CardConst::COMM_CARD_SCALE;
    for (int i = 1; i <= 5; ++i) {
        const float hw = CardConst::CARD_WIDTH * cardK / 2, hh = CardConst::CARD_HEIGHT * cardK / 2;
        reserve(ctx_.hand().boardPos(i), hw, hw, hh, hh);
    }
    if (ctx_.seats().stdPos() > 0) {
        const float hk = CardConst::HOLE_CARD_SCALE * ctx_.seats().seatScale(ctx_.seats().stdPos());
        const float hw = CardConst::CARD_WIDTH * hk, hh = CardConst::CARD_HEIGHT * hk;
        reserve(ctx_.hand().holeCardPos(), hw, hw, hh, hh);  // both cards, fanned
    }
    if (auto croupier = ctx_.scene().getChildByName("dealer")) taken.push_back(croupier->getWorldBoundingBox());
    // The cards shown at the hand's end.
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const float k = SHOWN_CARD_SCALE * ctx_.seats().seatScale(s);
        const float hw = CardConst::CARD_WIDTH * k / 2, hh = CardConst::CARD_HEIGHT * k / 2;
        for (int c = 1; c <= 2; ++c) reserve(ctx_.hand().shownCardPos(s, c), hw, hw, hh, hh);
    }

    const auto c = ctx_.tableCentre();
    const auto sz = ctx_.tableSize();
    auto clear = [&](engine::Vec2 at) {
        const float rx = sz.width / 2 - mark.width / 2, ry = sz.height / 2 - mark.height / 2;
        const float ex = (at.x - c.x) / rx, ey = (at.y - c.y) / ry;
        if (ex * ex + ey * ey > 1) return false;
        const float g = DEALER_GAP * scale;
        const engine::Rect me(at.x - mark.width / 2 - g, at.y - mark.height / 2 - g, mark.width + 2 * g,
                              mark.height + 2 * g);
        return std::none_of(taken.begin(), taken.end(), [&](const engine::Rect& r) { return r.intersects(me); });
    };
    if (clear(preferred)) return preferred;
    // Rings round the table's place, nearer the dealer's badge first on each ring.
    const auto seat = ctx_.seats().badgeCentre(dealerSeat);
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

TableChips::StackPtr TableChips::makeStack(const std::string& name, int64_t amount, int type, engine::Vec2 at) {
    ctx_.hand().build();
    auto st = std::make_shared<Stack>();
    st->set = ChipSet::create(ctx_.hand().layer().get(), {}, 4);
    st->set->setName(name);
    // Chips go with the screen's scale, as the table does.
    st->set->setSize(ctx_.scale());
    st->set->setBet(amount, type, at.x, at.y);
    return st;
}

// A seat's bet: the seat's bet plate at the bet spot already writes the amount.
TableChips::StackPtr TableChips::makeBetStack(const std::string& name, int64_t amount, int seat, engine::Vec2 at) {
    auto st = makeStack(name, amount, ctx_.seats().slotOf(seat), at);
    // A seat left empty has no plate to write it.
    st->set->setLabelShown(ctx_.hand().departed(seat));
    return st;
}

void TableChips::flyStack(const StackPtr& st, engine::Vec2 to, double duration, std::function<void()> onComplete,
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

void TableChips::disposeStack(StackPtr& st) {
    if (!st) return;
    st->set->dispose();
    st.reset();
}

// Until the payout has run, a winner's stack reads what he played with, and
// during it what has landed so far: never the final amount ahead of the chips.
int64_t TableChips::stackShown(int seat, const SeatsInfo& rec) const {
    if (!ctx_.hand().handEndShowing()) return rec.money;
    if (auto it = payout_.shownStack.find(seat); it != payout_.shownStack.end()) return it->second;
    return std::max<int64_t>(0, rec.money - rec.winAmount);
}

int64_t TableChips::shownStack(int seat) const {
    auto it = payout_.shownStack.find(seat);
    return it == payout_.shownStack.end() ? -1 : it->second;
}

void TableChips::clearChipSets() {
    for (auto* m : {&chipSet_, &betPoolChipSet_, &flights_}) {
        for (auto& [n, st] : *m) disposeStack(st);
        m->clear();
    }
    for (auto& st : sweeping_) disposeStack(st);
    sweeping_.clear();
    if (auto timer = ctx_.hand().timer()) timer->stopActionByTag(SWEEP_TAG);
    // A stack removed in flight never lands, so its mark would hold back every later sweep.
    movingChipSet_.clear();
    lastBetPool_ = 1;
    for (int s = 1; s <= ctx_.seats().count(); ++s)
        if (auto n = ctx_.seats().seatNode(s))
            if (auto plate = n->getChildByName("betPlate")) plate->setVisible(false);
}

// A stack belongs to the round it was bet in; once that round is over (or the
// hand is at its end) it is due for the pots. Win shares (round -1) never are.
bool TableChips::dueForSweep(int round) const {
    const int state = table().playingState;
    return round >= 0 && (round != state || state >= RoomConst::STATE_SHOW_DOWN);
}

// Bets of a round that has ended are still flying to their seats.
bool TableChips::endedRoundFlying() const {
    for (const auto& [s, st] : flights_)
        if (st && movingChipSet_.count(s) && dueForSweep(st->round)) return true;
    return false;
}

bool TableChips::dueStacks() const {
    for (const auto& [s, st] : chipSet_)
        if (st && dueForSweep(st->round)) return true;
    return false;
}

void TableChips::moveChipSetFromPlayer(int64_t bet, int seat) {
    if (seat < 1 || seat > ctx_.seats().count()) return;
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
    if (const SeatsInfo* rec = seatRec(seat))
        ctx_.seats().showStack(seat, std::max<int64_t>(0, rec->money - rec->winAmount));
    if (bet - shown <= 0) {
        // Nothing new on the table: no flight, the bet stands as it is.
        landBet(seat, bet, state);
        return;
    }
    if (auto fl = flights_.find(seat); fl != flights_.end()) disposeStack(fl->second);
    auto flight = makeBetStack("bet_flight_" + std::to_string(seat), bet - shown, seat, ctx_.seats().badgeCentre(seat));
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
void TableChips::landBet(int seat, int64_t bet, int round) {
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

bool TableChips::isMovingChips() const {
    for (int s : movingChipSet_)
        if (s >= 1 && s <= ctx_.seats().count()) return true;
    return false;
}

void TableChips::onMoveChipSet(double delay) {
    if (delay > 0) {
        // One sweep waits at a time; a later call does not put it off.
        if (ctx_.hand().timer() && ctx_.hand().timer()->getActionByTag(SWEEP_TAG)) return;
        ctx_.hand().build();
        auto later = engine::seq(engine::delayTime(delay), engine::callFunc([this] { onMoveChipSet(); }));
        later->setTag(SWEEP_TAG);
        ctx_.hand().timer()->runAction(later);
        return;
    }
    if (auto timer = ctx_.hand().timer()) timer->stopActionByTag(SWEEP_TAG);
    bool first = true;
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        auto it = chipSet_.find(s);
        if (it == chipSet_.end() || !it->second || !dueForSweep(it->second->round)) continue;
        moveChipSetToBetPools(s, lastBetPool_, first, 0);
        first = false;
    }
    if (first && sweeping_.empty()) ctx_.hand().askRestOfBoard();
}

int64_t TableChips::potAmount(int pot) const {
    const auto& pools = table().betPools;
    return pot >= 1 && static_cast<size_t>(pot) <= pools.size() ? pools[static_cast<size_t>(pot - 1)].amount : 0;
}

void TableChips::drawPot(int pot, int64_t amount) {
    auto& st = betPoolChipSet_[pot];
    disposeStack(st);
    st = makeStack("pot_" + std::to_string(pot), amount, -pot, potSpot(pot));
    fitPotLabel(st);
}

// The seat's stack leaves for the pots: out of the seat's place, so that a bet
// of the next round starts a stack of its own.
void TableChips::moveChipSetToBetPools(int seat, int pot, bool updatePot, double delay) {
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
            if (t.playingState >= RoomConst::STATE_SHOW_DOWN) ctx_.hand().showDown();
        }
        auto own =
            std::find_if(sweeping_.begin(), sweeping_.end(), [key](const StackPtr& p) { return p.get() == key; });
        if (own != sweeping_.end()) {
            disposeStack(*own);
            sweeping_.erase(own);
        }
        if (sweeping_.empty()) {
            checkBetPoolsChange();
            ctx_.hand().askRestOfBoard();
        }
    };
    // The plate's amount leaves with the chips, unless a new bet of the seat writes it.
    auto started = [this, seat] { ctx_.seats().drawBetPlate(seat); };
    flyStack(st, potSpot(pot), DurationConst::ChipToBetPool, landed, started, delay, true, false);
}

void TableChips::checkBetPoolsChange() {
    const auto& pools = table().betPools;
    for (size_t i = 0; i < pools.size() && i < static_cast<size_t>(MAX_POTS); ++i)
        if (pools[i].amount > 0) drawPot(static_cast<int>(i) + 1, pools[i].amount);
}

void TableChips::onGetWinChipSet() {
    if (payout_.started) return;
    int top = 0;
    for (int p = std::min<int>(MAX_POTS, static_cast<int>(table().betPools.size())); p >= 1; --p)
        if (potAmount(p) > 0) {
            top = p;
            break;
        }
    if (top == 0) return;
    payout_.started = true;
    // The badges show the stacks from before the payout; each share adds to them as it lands.
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        const SeatsInfo* rec = handRec(s);
        if (!rec || rec->playerId == 0 || !ctx_.seats().seatNode(s)) continue;
        payout_.shownStack[s] = std::max<int64_t>(0, rec->money - rec->winAmount);
        ctx_.seats().showStack(s, payout_.shownStack[s]);
    }
    ctx_.hand().clearAllCardsBorder();
    recount(top, ctx_.hand().notFoldPlayerNum());
}

void TableChips::recount(int pot, int players) {
    if (pot <= 0) {
        clearChipSets();
        ctx_.hand().finishThisPlay();
        return;
    }
    sound().playSound(SoundConst::MOVE_CHIPS);
    std::vector<int> winners;
    for (int s = 1; s <= ctx_.seats().count(); ++s)
        if (const SeatsInfo* rec = handRec(s); rec && shareOf(*rec, pot) > 0) winners.push_back(s);
    payout_.recountArr[pot] = winners;
    if (winners.empty()) return recount(pot - 1, players);
    payout_.sharesLeft[pot] = static_cast<int>(winners.size());
    for (size_t i = 0; i < winners.size(); ++i)
        moveChipSetFromBetPools(winners[i], pot, shareOf(*handRec(winners[i]), pot), players, i + 1 == winners.size());
}

void TableChips::moveChipSetFromBetPools(int seat, int pot, int64_t share, int players, bool lastWinner) {
    if (auto old = chipSet_.find(seat); old != chipSet_.end()) disposeStack(old->second);
    payout_.shares[seat * 100 + pot] = share;
    auto& st = chipSet_[seat];
    st = makeStack("win_share_" + std::to_string(seat), share, ctx_.seats().slotOf(seat), potSpot(pot));
    st->round = -1;
    st->set->setLocalZOrder(Z_FLYING_CHIPS);
    flyStack(
        st, ctx_.seats().badgeCentre(seat), DurationConst::ChipsFromBetPool,
        [this, seat, pot, players] { onRemoveWinChipSet(seat, pot, players); },
        [this, seat, pot, lastWinner, players] { onRemoveBetPoolAndAddLight(seat, pot, lastWinner, players); },
        DelayConst::ChipsFromBetPool, false, true);
}

void TableChips::onRemoveBetPoolAndAddLight(int, int pot, bool lastWinner, int players) {
    payout_.highlight = false;
    if (lastWinner) {
        sound().playSound(SoundConst::WIN_CHIPS);
        if (players > 1 && table().commCards.size() >= 5 && ctx_.hand().boardCount() >= 5) {
            ctx_.hand().resetWinCards();
            if (ctx_.hand().showWinCardsResult(payout_.recountArr[pot])) payout_.highlight = true;
        }
    }
    if (auto it = betPoolChipSet_.find(pot); it != betPoolChipSet_.end()) disposeStack(it->second);
}

void TableChips::onRemoveWinChipSet(int seat, int pot, int players) {
    const int64_t share = payout_.shares[seat * 100 + pot];
    int64_t& shown = payout_.shownStack[seat];
    shown += share;
    ctx_.seats().showStack(seat, shown);
    if (auto it = chipSet_.find(seat); it != chipSet_.end()) {
        disposeStack(it->second);
        chipSet_.erase(it);
    }
    if (payout_.highlight) ctx_.hand().turnCardsAround();
    if (--payout_.sharesLeft[pot] == 0) recount(pot - 1, players);
}

// --- Bets the hand's other flows hand over

bool TableChips::betLies(int seat) const { return chipSet_.count(seat) > 0 || movingChipSet_.count(seat) > 0; }

void TableChips::restoreBet(int seat, int64_t bet, int round) {
    chipSet_[seat] = makeBetStack("bet_stack_" + std::to_string(seat), bet, seat, betSpot(seat));
    chipSet_[seat]->round = round;
}

// The seat's plate goes with its player: his bet, still in the hand, writes its own amount.
void TableChips::seatLeft(int seat) {
    if (auto it = chipSet_.find(seat); it != chipSet_.end() && it->second && !payout_.started) {
        const auto& chips = it->second->set->chips();
        const bool swept =
            std::any_of(chips.begin(), chips.end(), [](const auto& c) { return c->getNumberOfRunningActions() > 0; });
        if (!swept) it->second->set->setLabelShown(true);
    }
}

void TableChips::rotated() {
    if (!ctx_.hand().layer()) return;
    for (auto& [s, st] : chipSet_) {
        if (!st || !st->set) continue;
        const auto at = betSpot(s);
        st->set->moveBase(at.x, at.y, ctx_.seats().slotOf(s));
    }
}
