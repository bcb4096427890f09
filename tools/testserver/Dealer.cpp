/*
 * Plays hold'em hands for one table, changing state only inside the calls its owner makes.
 * startHand shuffles, deals and posts the blinds; act, timeOut and stand then lead to afterAction,
 * which either gives the turn to another seat or closes the round through endRound. endRound goes
 * on to startRound, showdown or winByFold, and the last two pay out through finishHand, which puts
 * the table back to Waiting. The seats carry the shared state: bet covers the current round,
 * committed the whole hand, and the pots are worked out from these when needed. Messages go to the
 * outbox along the way, so their order follows the order of the steps.
 */
#include "Dealer.h"

#include <algorithm>
#include <numeric>

#include "app/poker/CardTypes.h"
#include "app/poker/PokerCalculator.h"

namespace testserver {

using engine::Value;

// Packs the hand into one number that compares directly: the category plus one sits from bit 20
// up, and five card ranks of four bits each follow, the first the heaviest. A rank is card % 13,
// at most 12, so it fits its four bits. Ranks 12, 12, 7, 5, 3 give 0xCC753 below the category.
// Equal scores are a tie and split the pot. A hand the calculator gives no type for scores 0,
// below every real one.
uint32_t handScore(std::span<const int> cards) {
    PokerCalculator pc(cards);
    const int type = pc.getType();
    if (type < 0) return 0;
    const auto& r = pc.getResult();
    auto rank = [&](int i) -> uint32_t {
        // The result holds positions counted from 1, so position 3 means cards[2]; a position of 0
        // or less adds rank 0.
        const int pos = r[static_cast<size_t>(i)];
        return pos > 0 ? static_cast<uint32_t>(cards[static_cast<size_t>(pos - 1)] % 13) : 0u;
    };
    uint32_t s = static_cast<uint32_t>(type + 1) << 20;
    // Straights are listed low to high (a straight flush high to low): only the top card counts.
    if (type == CardTypes::STRAIGHT) return s | rank(4);
    if (type == CardTypes::STRAIGHT_FLUSH) return s | rank(0);
    if (type == CardTypes::ROYAL_FLUSH) return s;
    for (int i = 0; i < 5; ++i) s |= rank(i) << (16 - 4 * i);
    return s;
}

namespace {
bool occupiedWithChips(const Dealer::Seat& s) { return s.player != 0 && s.stack > 0; }
// An all-in seat is still live, since it can win a pot although it has no more decisions.
bool inHandLive(const Dealer::Seat& s) { return s.inHand && !s.folded; }
}  // namespace

// The seat count is held to 2 to 9 and the small blind to at least 1. The later modulo by the seat
// count and the default buy-ins rely on both being positive.
Dealer::Dealer(TableConfig config, uint64_t seed) : cfg_(config), rng_(seed) {
    if (cfg_.seats < 2) cfg_.seats = 2;
    if (cfg_.seats > 9) cfg_.seats = 9;
    if (cfg_.smallBlind < 1) cfg_.smallBlind = 1;
    seats_.resize(static_cast<size_t>(cfg_.seats));
    lastWin_.assign(static_cast<size_t>(cfg_.seats), 0);
    std::iota(deck_.begin(), deck_.end(), 0);
}

// The default follows the current blinds: a small blind of 50 gives a big blind of 100 and a
// minimum of 2000, and doubling the blind level doubles it. A configured amount does not move with
// the level.
int64_t Dealer::minBuyIn() const { return cfg_.minBuyIn > 0 ? cfg_.minBuyIn : 20 * bigBlind(); }
// The outer max keeps the range from turning empty when the configured maximum is below the
// minimum.
int64_t Dealer::maxBuyIn() const { return std::max(minBuyIn(), cfg_.maxBuyIn > 0 ? cfg_.maxBuyIn : 200 * bigBlind()); }

// Writes through the outbox pointer without a check, so a caller must test building() first.
void Dealer::emit(uint16_t id, Value body, int64_t to) { out_->push_back(Outgoing{id, to, std::move(body)}); }

Value Dealer::withRoom(Value body) const {
    body["room_id"] = cfg_.roomId;
    return body;
}

// Player 0 marks an empty seat, so a search for 0 has to stop here or it would find the first
// empty one.
int Dealer::seatOf(int64_t player) const {
    if (player == 0) return -1;
    for (int i = 0; i < cfg_.seats; ++i)
        if (seats_[static_cast<size_t>(i)].player == player) return i;
    return -1;
}

int Dealer::seatedCount() const {
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.player != 0; }));
}

std::optional<int> Dealer::freeSeat() const {
    for (int i = 0; i < cfg_.seats; ++i) {
        const Seat& s = seats_[static_cast<size_t>(i)];
        if (s.player == 0 && !(phase_ == Phase::Betting && s.inHand)) return i;
    }
    return std::nullopt;
}

// The refusals come before any change, so a refused player leaves the seat as it was. The fresh
// Seat has inHand false, which keeps him out of a hand already running. autoBuyIn is cut to the
// maximum buy-in; an amount below the minimum is kept, but finishHand will not use it.
Dealer::SitResult Dealer::sit(int seat, int64_t player, int64_t chips, int64_t autoBuyIn) {
    if (seat < 0 || seat >= cfg_.seats) return SitResult::BadSeat;
    if (player == 0 || seatOf(player) >= 0) return SitResult::AlreadySeated;
    Seat& s = seats_[static_cast<size_t>(seat)];
    // A seat left during the hand still holds that player's bets until it ends.
    if (s.player != 0 || (phase_ == Phase::Betting && s.inHand)) return SitResult::Taken;
    if (chips < minBuyIn() || chips > maxBuyIn()) return SitResult::BadAmount;
    s = Seat{};
    s.player = player;
    s.stack = chips;
    s.autoBuyIn = std::clamp<int64_t>(autoBuyIn, 0, maxBuyIn());
    if (building()) emit(wire::SAT_DOWN, withRoom({{"seat", seat}, {"player_id", player}, {"chips", chips}}));
    return SitResult::Ok;
}

// Only the stack leaves with the player. His bet and committed amounts stay on the seat, with
// inHand still set, so that pots() counts them until the hand ends. Leaving while all-in is a fold
// too and gives up the claim to the pot.
std::optional<int64_t> Dealer::stand(int64_t player) {
    const int i = seatOf(player);
    if (i < 0) return std::nullopt;
    Seat& s = seats_[static_cast<size_t>(i)];
    const bool playing = phase_ == Phase::Betting && s.inHand && !s.folded;
    if (playing) {
        s.folded = true;
        s.lastAction = wire::kFold;
        if (building())
            emit(wire::FOLDED, withRoom({{"player_id", player}, {"seat_chips", s.bet}, {"chips", s.stack}}));
    }
    const int64_t took = s.stack;
    s.stack = 0;
    s.player = 0;
    if (building()) emit(wire::STANDED_UP, withRoom({{"player_id", player}}));
    if (playing) {
        // His fold can end the hand, pass on his own turn, or leave the player to act with nothing
        // to decide. For example, with one seat all-in and two others able to bet, if one of these
        // stands up, the other has nobody to bet against once his bet is matched, so the round
        // must move on.
        if (liveCount() <= 1) winByFold();
        else if (toAct_ == i || !needsAction(toAct_)) afterAction();
    }
    return took;
}

std::vector<std::pair<int64_t, int64_t>> Dealer::takeLeavers() {
    std::vector<std::pair<int64_t, int64_t>> out;
    out.swap(leavers_);
    return out;
}

bool Dealer::canStart() const {
    return phase_ == Phase::Waiting && std::count_if(seats_.begin(), seats_.end(), occupiedWithChips) >= 2;
}

// Searches from the seat after `from` round the table, trying `from` itself last; -1 when no seat
// fits. Passing -1 starts at seat 0, and the second modulo keeps the index from going negative.
int Dealer::nextSeat(int from, bool (*pred)(const Seat&)) const {
    for (int k = 1; k <= cfg_.seats; ++k) {
        int i = ((from + k) % cfg_.seats + cfg_.seats) % cfg_.seats;
        if (pred(seats_[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

int Dealer::activeCount() const {
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) {
        return s.inHand && !s.folded && !s.allIn && s.player != 0;
    }));
}

int Dealer::liveCount() const { return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), inHandLive)); }

// A seat behind the current bet must answer it even if it has acted before, which is how a raise
// brings earlier players back without clearing their acted flag. With the bet matched, a seat
// decides only if it has not acted yet; this gives the big blind his turn when the others just
// call.
bool Dealer::needsAction(int i) const {
    if (i < 0) return false;
    const Seat& s = seats_[static_cast<size_t>(i)];
    if (!s.inHand || s.folded || s.allIn || s.player == 0) return false;
    if (s.bet < currentBet_) return true;
    // Nobody left to bet against: nothing to decide.
    return !s.acted && activeCount() >= 2;
}

// Pays a blind, capped by the stack: a stack of 30 asked for 100 bets 30 and is all-in. It leaves
// acted unset, so a player who posted still gets his decision.
void Dealer::post(int i, int64_t amount, int action) {
    Seat& s = seats_[static_cast<size_t>(i)];
    const int64_t paid = std::min(amount, s.stack);
    s.stack -= paid;
    s.bet += paid;
    s.committed += paid;
    s.lastAction = action;
    if (s.stack == 0) s.allIn = true;
}

// True means the hand was dealt, not that a decision is waiting. If the blinds leave nobody able
// to act, the whole hand is played out and settled before this returns, and the phase is Waiting
// again.
bool Dealer::startHand(std::span<const int> deck) {
    if (!canStart()) return false;
    std::fill(lastWin_.begin(), lastWin_.end(), 0);
    // Shuffle, then put the given cards first in the given order.
    std::iota(deck_.begin(), deck_.end(), 0);
    // Each place from the top down swaps with a random place at or below it, so the deck stays a
    // permutation of the 52 cards.
    for (int i = 51; i > 0; --i)
        std::swap(deck_[static_cast<size_t>(i)], deck_[rng_.below(static_cast<uint64_t>(i) + 1)]);
    // The search starts at place k, so a card already placed is not found again. Given 5, 5, 60,
    // the first place gets card 5, the second keeps its shuffled card because the repeat is not
    // found, and the third keeps its own because 60 is out of range. Since cards are only swapped,
    // none can appear twice.
    for (size_t k = 0; k < deck.size() && k < deck_.size(); ++k) {
        const int c = deck[k];
        if (c < 0 || c > 51) continue;
        auto it = std::find(deck_.begin() + static_cast<long>(k), deck_.end(), c);
        if (it != deck_.end()) std::iter_swap(deck_.begin() + static_cast<long>(k), it);
    }
    dealt_ = 0;
    board_.clear();

    int players = 0;
    // Only the player, his stack and his rebuy amount outlast a hand. The reset also clears inHand
    // on seats whose player left during the previous one.
    for (auto& s : seats_) {
        const int64_t player = s.player, stack = s.stack, autoBuyIn = s.autoBuyIn;
        s = Seat{};
        s.player = player;
        s.stack = stack;
        s.autoBuyIn = autoBuyIn;
        s.inHand = occupiedWithChips(s);
        if (s.inHand) {
            s.lastAction = wire::kWaitBet;
            ++players;
        }
    }
    // Before the first hand the search starts from the last seat, so the button goes to the lowest
    // seat that is dealt in.
    button_ = nextSeat(button_ < 0 ? cfg_.seats - 1 : button_, [](const Seat& s) { return s.inHand; });
    if (players == 2) {
        sb_ = button_;
        bb_ = nextSeat(sb_, [](const Seat& s) { return s.inHand; });
    } else {
        sb_ = nextSeat(button_, [](const Seat& s) { return s.inHand; });
        bb_ = nextSeat(sb_, [](const Seat& s) { return s.inHand; });
    }
    for (int k = 0, i = sb_; k < players; ++k, i = nextSeat(
                                                   i, [](const Seat&s) { return s.inHand; })) {
        auto& c = seats_[static_cast<size_t>(i)].cards;
        c[0] = deck_[static_cast<size_t>(dealt_++)];
        c[1] = deck_[static_cast<size_t>(dealt_++)];
    }
    // Set before the messages below are built, because period() answers 0 while the table waits.
    phase_ = Phase::Betting;
    street_ = 0;
    ++hands_;
    currentBet_ = 0;
    post(sb_, smallBlind(), wire::kSmallBlind);
    post(bb_, bigBlind(), wire::kBigBlind);
    // The big blind sets the bet even when he is all-in for less.
    currentBet_ = bigBlind();
    // The first raise must go to at least two big blinds: with a big blind of 100, to 200.
    minRaise_ = bigBlind();
    fullBet_ = bigBlind();
    for (auto& s : seats_) s.mayRaise = s.inHand;

    if (building()) {
        sendRoundStart();
        for (const auto& s : seats_)
            if (s.inHand)
                emit(wire::PRIVATE_CARDS,
                     withRoom({{"player_id", s.player}, {"cards", Value::array({s.cards[0], s.cards[1]})}}), s.player);
    }
    toAct_ = -1;
    // First to act preflop: after the big blind (heads-up that is the button).
    const int first = nextSeat(bb_, [](const Seat&) { return true; });
    // This is simply the next seat number and may be empty or all-in; afterAction then looks on
    // from there.
    toAct_ = first;
    if (!needsAction(toAct_)) {
        afterAction();
    } else {
        ++turns_;
        sendTurn();
    }
    return true;
}

int Dealer::period() const {
    if (phase_ == Phase::Waiting) return 0;
    return street_ == 0 ? 1 : 2;
}

// Amounts are capped by what the seat holds. With a current bet of 300, a minimum raise of 200,
// 100 already bet and 350 behind, a call adds 200 and the all-in total is 450. The usual minimum
// of 500 is out of reach, so minRaiseTo becomes 450 as well.
Legal Dealer::legal() const {
    Legal l;
    if (phase_ != Phase::Betting || toAct_ < 0) return l;
    const Seat& s = seats_[static_cast<size_t>(toAct_)];
    l.canCheck = s.bet >= currentBet_;
    l.toCall = std::min(std::max<int64_t>(0, currentBet_ - s.bet), s.stack);
    l.maxRaiseTo = s.bet + s.stack;
    // Someone else must be able to answer a raise.
    int others = 0;
    for (int i = 0; i < cfg_.seats; ++i) {
        const Seat& o = seats_[static_cast<size_t>(i)];
        if (i != toAct_ && o.inHand && !o.folded && !o.allIn && o.player != 0) ++others;
    }
    l.canRaise = s.mayRaise && others > 0 && l.maxRaiseTo > currentBet_;
    l.minRaiseTo = std::min(currentBet_ + minRaise_, l.maxRaiseTo);
    return l;
}

// `total` is the seat's bet for the whole round, so only the difference is paid; a call beyond the
// stack becomes an all-in for less. The total must not be below what the seat has already bet,
// which act() ensures by refusing a call when checking is free and a raise that does not top the
// bet.
void Dealer::applyBet(int i, int64_t total) {
    Seat& s = seats_[static_cast<size_t>(i)];
    const int64_t add = std::min(total - s.bet, s.stack);
    s.stack -= add;
    s.bet += add;
    s.committed += add;
    if (s.stack == 0) s.allIn = true;
}

// Each refusal returns before the seat or the bet levels change. Once the move is applied, either
// the hand ends because one live seat is left, or afterAction finds who comes next.
bool Dealer::act(int64_t player, Move move, int64_t raiseTo) {
    if (phase_ != Phase::Betting || toAct_ < 0 || player == 0 || toActPlayer() != player) return false;
    const Legal l = legal();
    Seat& s = seats_[static_cast<size_t>(toAct_)];
    // A call with nothing to call, or a raise that raises nothing, is refused as it stands.
    if (move == Move::Call && l.canCheck) return false;
    uint16_t msg = 0;
    switch (move) {
        case Move::Fold:
            s.folded = true;
            s.lastAction = wire::kFold;
            msg = wire::FOLDED;
            break;
        case Move::Check:
            if (!l.canCheck) return false;
            s.lastAction = wire::kCheck;
            msg = wire::CHECKED;
            break;
        case Move::Call:
            applyBet(toAct_, currentBet_);
            s.lastAction = s.allIn ? wire::kAllIn : wire::kCall;
            msg = wire::CALLED;
            break;
        case Move::Raise: {
            if (!l.canRaise || raiseTo > l.maxRaiseTo || raiseTo <= currentBet_) return false;
            const bool allIn = raiseTo == l.maxRaiseTo;
            // A raise below the minimum passes only when it puts in the whole stack.
            if (raiseTo < currentBet_ + minRaise_ && !allIn) return false;
            applyBet(toAct_, raiseTo);
            // Measured from the last full raise, not from the current bet, so short all-ins can
            // add up. After a raise to 300 with a minimum raise of 200, an all-in to 400 is 100
            // over and reopens nothing; a further all-in to 500 is 200 over and lets the others
            // raise again.
            if (raiseTo - fullBet_ >= minRaise_) {
                // A full raise: everyone else may raise again.
                minRaise_ = raiseTo - fullBet_;
                // Must come after minRaise_ is worked out, which still needs the old level.
                fullBet_ = raiseTo;
                for (auto& o : seats_) o.mayRaise = true;
            }
            // Short of a full raise (an all-in only) the others may just call or fold.
            currentBet_ = raiseTo;
            s.lastAction = s.allIn ? wire::kAllIn : wire::kRaise;
            msg = wire::RAISED;
            break;
        }
    }
    s.acted = true;
    // Comes after the switch because a full raise has just set the flag on every seat, the
    // raiser's included.
    s.mayRaise = false;
    if (building()) emit(msg, withRoom({{"player_id", player}, {"seat_chips", s.bet}, {"chips", s.stack}}));
    if (liveCount() <= 1) {
        winByFold();
        return true;
    }
    afterAction();
    return true;
}

void Dealer::timeOut() {
    if (phase_ != Phase::Betting || toAct_ < 0) return;
    act(toActPlayer(), legal().canCheck ? Move::Check : Move::Fold);
}

void Dealer::sendTurn() {
    if (!building()) return;
    emit(wire::GAME_NEXT_TURN, withRoom({{"player_id", toActPlayer()},
                                         {"count_down", cfg_.turnSeconds},
                                         {"is_tournament_ongoing", tournamentOngoing_},
                                         {"blind_times", blindTimes_}}));
}

void Dealer::afterAction() {
    // The next seat that must decide, from the one to act on (itself included
    // when it still must); none ends the round.
    const int from = toAct_ < 0 ? button_ : toAct_;
    for (int k = 0; k <= cfg_.seats; ++k) {
        const int i = (from + k) % cfg_.seats;
        if (k == 0 && i == toAct_ && seats_[static_cast<size_t>(i)].acted) continue;
        if (needsAction(i)) {
            toAct_ = i;
            // The serial changes even when the same player gets the turn again, so the owner can
            // tell a new turn from the old one.
            ++turns_;
            sendTurn();
            return;
        }
    }
    // With nobody left to decide, endRound deals the next street and startRound comes back here,
    // so an all-in hand runs through to the showdown within one call.
    endRound();
}

void Dealer::refundUncalled() {
    // A bet nobody matched goes back to its owner. (A folded top bet, left by a
    // player who stood up, stays in the pot.)
    int top = -1;
    int64_t topBet = 0, second = 0;
    for (int i = 0; i < cfg_.seats; ++i) {
        const int64_t b = seats_[static_cast<size_t>(i)].bet;
        if (b > topBet) {
            // The old top becomes the runner-up, so second ends as the next highest bet. Bets of
            // 200, 500 and 200 return 300 to the middle seat; with two bets of 500 both values are
            // equal and nothing goes back.
            second = topBet;
            topBet = b;
            top = i;
        } else if (b > second) {
            second = b;
        }
    }
    if (top < 0 || topBet <= second) return;
    Seat& s = seats_[static_cast<size_t>(top)];
    if (s.folded || s.player == 0) return;
    const int64_t back = topBet - second;
    s.bet -= back;
    s.committed -= back;
    s.stack += back;
    // He has chips again, so he is no longer all-in. A second call in the same round finds no
    // excess and changes nothing.
    s.allIn = false;
}

// Cuts the stakes into layers at each different amount a live seat has put in. With live stakes of
// 100, 300 and 300 and a folded 50, the first layer takes 50 + 100 + 100 + 100 = 350 for three
// seats and the second 200 + 200 = 400 for two. Folded seats pay into the layers but are never
// listed as possible winners.
std::vector<Pot> Dealer::pots(bool withRound) const {
    std::vector<int64_t> put(seats_.size());
    // committed already includes the current bet, so leaving out this round means subtracting it.
    for (size_t i = 0; i < seats_.size(); ++i) put[i] = seats_[i].committed - (withRound ? 0 : seats_[i].bet);
    std::vector<int64_t> levels;
    for (size_t i = 0; i < seats_.size(); ++i)
        if (inHandLive(seats_[i]) && put[i] > 0) levels.push_back(put[i]);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::vector<Pot> out;
    int64_t prev = 0;
    for (int64_t level : levels) {
        Pot p;
        for (size_t i = 0; i < seats_.size(); ++i) {
            p.amount += std::clamp<int64_t>(put[i] - prev, 0, level - prev);
            if (inHandLive(seats_[i]) && put[i] >= level) p.seats.push_back(static_cast<int>(i));
        }
        if (p.amount > 0) out.push_back(std::move(p));
        prev = level;
    }
    // Folded chips above every live player's stake fall to the last pot.
    int64_t rest = 0;
    for (size_t i = 0; i < seats_.size(); ++i) rest += std::max<int64_t>(0, put[i] - prev);
    if (rest > 0) {
        // No layer exists when no live seat has put anything in; the folded chips then form one
        // pot that the live seats play for.
        if (out.empty()) {
            Pot p;
            for (size_t i = 0; i < seats_.size(); ++i)
                if (inHandLive(seats_[i])) p.seats.push_back(static_cast<int>(i));
            out.push_back(std::move(p));
        }
        out.back().amount += rest;
    }
    return out;
}

int64_t Dealer::pot() const {
    int64_t n = 0;
    for (const auto& s : seats_) n += s.committed;
    return n;
}

int64_t Dealer::chipsOnTable() const {
    int64_t n = pot();
    for (const auto& s : seats_) n += s.stack;
    return n;
}

// The refund comes first so that the announced pools hold only matched bets or folded chips. The
// period is read before startRound moves the street on.
void Dealer::endRound() {
    refundUncalled();
    const int endedPeriod = period();
    if (building()) {
        Value amounts = Value::array();
        for (const auto& p : pots(true)) amounts.push_back(p.amount);
        emit(wire::BET_POOLS, withRoom({{"period", endedPeriod}, {"bet_pools", amounts}}));
    }
    if (liveCount() <= 1) {
        // The pools went out just above, so winByFold must not send them again.
        winByFold(true);
        return;
    }
    if (street_ == 3) {
        showdown();
        return;
    }
    startRound();
}

void Dealer::startRound() {
    ++street_;
    const int cards = street_ == 1 ? 3 : 1;
    // Dealing goes on from where the hole cards stopped. Nine players use 18 cards and the board
    // 5, so 23 of the 52 are enough.
    for (int k = 0; k < cards; ++k) board_.push_back(deck_[static_cast<size_t>(dealt_++)]);
    for (auto& s : seats_) {
        // Only the round's bet is cleared; committed keeps the chips in the pot.
        s.bet = 0;
        s.acted = false;
        s.mayRaise = s.inHand && !s.folded && !s.allIn;
        if (s.inHand && !s.folded) s.lastAction = s.allIn ? wire::kAllIn : wire::kWaitBet;
    }
    currentBet_ = 0;
    minRaise_ = bigBlind();
    // The opening bet is measured from zero: with a big blind of 100, a bet of 250 makes the next
    // minimum raise 250, so to at least 500.
    fullBet_ = 0;
    toAct_ = -1;
    if (building()) sendRoundStart();
    // First to act after the flop: the first live seat after the button.
    toAct_ = nextSeat(button_, [](const Seat&) { return true; });
    if (needsAction(toAct_)) {
        ++turns_;
        sendTurn();
        return;
    }
    afterAction();
}

void Dealer::sendRoundStart() {
    Value rows = Value::array();
    Value bets = Value::array();
    for (int i = 0; i < cfg_.seats; ++i) {
        const Seat& s = seats_[static_cast<size_t>(i)];
        if (!s.inHand || s.folded || s.player == 0) continue;
        rows.push_back({{"player_id", s.player}, {"last_action", s.lastAction}, {"chips", s.stack}, {"status", 1}});
        bets.push_back({{"seat", i}, {"chips", s.bet}});
    }
    emit(wire::GAME_NEXT_BET_ROUND, withRoom({{"period", period()},
                                              {"blind_seat", bb_},
                                              {"small_blind_seat", sb_},
                                              {"dealer_seat", button_},
                                              {"players", rows},
                                              {"seat_chips", bets},
                                              {"public_cards", board_},
                                              {"blind_times", blindTimes_}}));
}

// Takes back the part of the last bet nobody called before counting the pots, so lastWinnings()
// does not include it. The one live seat gets each pot in full.
void Dealer::winByFold(bool poolsSent) {
    refundUncalled();
    const auto ps = pots(true);
    if (building() && !poolsSent) {
        Value amounts = Value::array();
        for (const auto& p : ps) amounts.push_back(p.amount);
        emit(wire::BET_POOLS, withRoom({{"period", period()}, {"bet_pools", amounts}}));
    }
    std::vector<std::vector<int64_t>> perPot(seats_.size(), std::vector<int64_t>(ps.size(), 0));
    const int winner = nextSeat(-1, inHandLive);
    for (size_t p = 0; p < ps.size(); ++p)
        if (winner >= 0) perPot[static_cast<size_t>(winner)][p] = ps[p].amount;
    finishHand(perPot, false);
}

// Needs the full board of five cards, so endRound calls it only after the river. Each pot is
// compared among its own seats, so a short stack with the best hand wins just the layers he paid
// for, and the next best hand takes the side pot.
void Dealer::showdown() {
    if (building())
        emit(wire::GAME_SHOW_DOWN, withRoom({{"public_cards", board_}, {"is_tournament_ongoing", tournamentOngoing_}}));
    std::vector<uint32_t> score(seats_.size(), 0);
    for (size_t i = 0; i < seats_.size(); ++i) {
        const Seat& s = seats_[i];
        if (!inHandLive(s)) continue;
        std::array<int, 7> seven{s.cards[0], s.cards[1], board_[0], board_[1], board_[2], board_[3], board_[4]};
        score[i] = handScore(seven);
    }
    const auto ps = pots(true);
    std::vector<std::vector<int64_t>> perPot(seats_.size(), std::vector<int64_t>(ps.size(), 0));
    for (size_t p = 0; p < ps.size(); ++p) {
        uint32_t best = 0;
        for (int i : ps[p].seats) best = std::max(best, score[static_cast<size_t>(i)]);
        std::vector<int> winners;
        // From the seat after the button round the table: odd chips go to the first.
        for (int k = 1; k <= cfg_.seats; ++k) {
            const int i = (button_ + k) % cfg_.seats;
            if (std::find(ps[p].seats.begin(), ps[p].seats.end(), i) != ps[p].seats.end() &&
                score[static_cast<size_t>(i)] == best)
                winners.push_back(i);
        }
        // The best score comes from one of the pot's own seats, so there is at least one winner to
        // divide by. A pot of 101 between two winners gives a share of 50 with 1 left over, paid
        // as 51 and 50.
        const int64_t share = ps[p].amount / static_cast<int64_t>(winners.size());
        int64_t odd = ps[p].amount - share * static_cast<int64_t>(winners.size());
        for (int w : winners) {
            perPot[static_cast<size_t>(w)][p] = share + (odd > 0 ? 1 : 0);
            if (odd > 0) --odd;
        }
    }
    finishHand(perPot, true);
}

// perPot is indexed by seat and then by pot, in the order pots() gave them, so settle_chips lines
// up with the amounts in BET_POOLS.
void Dealer::finishHand(const std::vector<std::vector<int64_t>>& perPot, bool shown) {
    // A winner who left during the hand cannot win: he folded. Pay each seat.
    for (size_t i = 0; i < seats_.size(); ++i) {
        int64_t won = 0;
        for (int64_t a : perPot[i]) won += a;
        lastWin_[i] = won;
        seats_[i].stack += won;
    }
    if (building()) {
        Value rows = Value::array();
        for (size_t i = 0; i < seats_.size(); ++i) {
            const Seat& s = seats_[i];
            if (!s.inHand || s.player == 0) continue;
            Value row = {{"player_id", s.player}, {"settle_chips", perPot[i]}, {"chips", s.stack}};
            // Hole cards are shown only after a showdown, and a folded hand stays hidden.
            if (shown && !s.folded) row["private_cards"] = Value::array({s.cards[0], s.cards[1]});
            rows.push_back(std::move(row));
        }
        emit(wire::GAME_SETTLE,
             withRoom({{"players", rows}, {"public_cards", board_}, {"is_tournament_ongoing", tournamentOngoing_}}));
    }
    // The stakes are cleared only after the stacks are paid, which keeps chipsOnTable() the same
    // across the settlement. inHand, folded and the cards stay until the next deal or a new player
    // resets them.
    for (auto& s : seats_) {
        s.bet = 0;
        s.committed = 0;
        s.allIn = false;
        s.acted = false;
    }
    // From here on a seat left during the hand can be taken again, since its inHand flag counts
    // only while betting.
    phase_ = Phase::Waiting;
    toAct_ = -1;
    currentBet_ = 0;
    // The busted buy in again when they asked for it, else leave their seat.
    for (size_t i = 0; i < seats_.size(); ++i) {
        Seat& s = seats_[i];
        if (s.player == 0 || s.stack > 0) continue;
        // The hook is asked last, so chips are requested only when the amount is enough to sit
        // with. Any answer other than the full amount counts as a refusal. An autoBuyIn of 0 never
        // qualifies, as the minimum buy-in is above zero.
        if (s.autoBuyIn >= minBuyIn() && rebuy_ && rebuy_(s.player, s.autoBuyIn) == s.autoBuyIn) {
            s.stack = s.autoBuyIn;
            if (building())
                emit(wire::SAT_DOWN,
                     withRoom({{"seat", static_cast<int>(i)}, {"player_id", s.player}, {"chips", s.stack}}));
            continue;
        }
        const int64_t p = s.player;
        s.player = 0;
        s.inHand = false;
        // The stack is 0 here because only seats without chips get this far.
        leavers_.push_back({p, 0});
        if (building()) emit(wire::STANDED_UP, withRoom({{"player_id", p}}));
    }
}

Value Dealer::tableInfo(int64_t viewer, int countDown, const std::vector<int64_t>& spectators) const {
    Value rows = Value::array();
    Value bets = Value::array();
    for (int i = 0; i < cfg_.seats; ++i) {
        const Seat& s = seats_[static_cast<size_t>(i)];
        if (s.player == 0) continue;
        const bool playing = phase_ == Phase::Betting && s.inHand;
        Value row = {{"seat", i},
                     {"player_id", s.player},
                     {"status", playing ? 1 : 0},
                     {"chips", s.stack},
                     {"last_action", playing ? s.lastAction : wire::kWaitNext}};
        // The viewer's own cards are left out too once he has folded.
        if (playing && s.player == viewer && !s.folded) row["private_cards"] = Value::array({s.cards[0], s.cards[1]});
        rows.push_back(std::move(row));
        if (playing) bets.push_back({{"seat", i}, {"chips", s.bet}});
    }
    Value pools = Value::array();
    // The pools hold the earlier rounds only, because this round's bets are listed apart in
    // seat_chips and would otherwise be counted twice.
    if (phase_ == Phase::Betting)
        for (const auto& p : pots(false)) pools.push_back(p.amount);
    return Value{{"room_id", cfg_.roomId},
                 {"rule_id", cfg_.ruleId},
                 {"period", period()},
                 {"public_cards", phase_ == Phase::Betting ? Value(board_) : Value::array()},
                 {"blind_seat", bb_},
                 {"small_blind_seat", sb_},
                 {"dealer_seat", button_},
                 {"bet_pools", pools},
                 {"spectators", spectators},
                 {"players", rows},
                 {"seat_chips", bets},
                 {"current_player", phase_ == Phase::Betting ? toActPlayer() : 0},
                 {"count_down", phase_ == Phase::Betting && toAct_ >= 0 ? countDown : 0},
                 {"is_tournament_ongoing", tournamentOngoing_},
                 {"small_blind", cfg_.smallBlind},
                 {"blind_times", blindTimes_},
                 {"most_raise_amount", phase_ == Phase::Betting ? minRaise_ : bigBlind()}};
}

}  // namespace testserver
