/*
 * Turns a seat's cards into a strength from 0 to 1 and weighs it, with some random noise, against
 * the price of a call. The table says who acts and what is legal; playRobotHand repeats decide and
 * act until the betting ends.
 */
#include "Robot.h"

#include <algorithm>
#include <array>

#include "app/poker/CardTypes.h"

namespace testserver {

namespace {
// By hand type, HIGH_CARD..ROYAL_FLUSH.
constexpr std::array<double, 10> kTypeStrength = {0.12, 0.42, 0.62, 0.72, 0.8, 0.84, 0.92, 0.97, 0.99, 1.0};
}  // namespace

double robotStrength(const Dealer& t, int seat) {
    const auto& s = t.seat(seat);
    const int a = s.cards[0] % 13, b = s.cards[1] % 13;
    if (t.board().size() < 3) {
        const int hi = std::max(a, b), lo = std::min(a, b);
        // Ranks run 0..12, so pairs go from 0.55 to 0.97, while 12 with 11 gives 23/48, about
        // 0.48, before the bonuses.
        double v = a == b ? 0.55 + a * 0.035 : (hi + lo) / 48.0;
        if (s.cards[0] / 13 == s.cards[1] / 13) v += 0.05;
        if (hi - lo == 1) v += 0.03;
        return std::min(v, 1.0);
    }
    std::array<int, 7> cards{};
    size_t n = 0;
    cards[n++] = s.cards[0];
    cards[n++] = s.cards[1];
    for (int c : t.board()) cards[n++] = c;
    const uint32_t score = handScore(std::span<const int>(cards.data(), n));
    // The score holds the hand type plus one above bit 20; a score without a type ends as 0.
    const int type = static_cast<int>(score >> 20) - 1;
    if (type < 0) return 0;
    double v = kTypeStrength[static_cast<size_t>(type)];
    // A pair of the board's own is worth little.
    if (type == CardTypes::ONE_PAIR) {
        const int pairRank = static_cast<int>((score >> 16) & 0xF);
        if (pairRank != a && pairRank != b) v = 0.2;
        else v += pairRank * 0.01;
    }
    return std::min(v, 1.0);
}

RobotMove robotDecide(const Dealer& t, Rng& rng) {
    const int seat = t.toAct();
    if (seat < 0) return {};
    const Legal l = t.legal();
    // The noise is at most 0.075 either way, so equal cards don't always play alike.
    const double strength = robotStrength(t, seat) + (rng.unit() - 0.5) * 0.15;
    const int64_t pot = t.pot();
    auto raiseTo = [&](double potShare) {
        // Clamping needs an ordered range, so this is called only once canRaise holds.
        const int64_t want = t.currentBet() + static_cast<int64_t>(static_cast<double>(pot) * potShare);
        return std::clamp(want, l.minRaiseTo, l.maxRaiseTo);
    };
    if (l.canRaise && strength > 0.78 && rng.unit() < 0.5) return {Move::Raise, raiseTo(strength > 0.93 ? 1.0 : 0.5)};
    if (l.canCheck) {
        if (l.canRaise && strength > 0.55 && rng.unit() < 0.3) return {Move::Raise, raiseTo(0.5)};
        return {Move::Check, 0};
    }
    // Calling 50 into a pot of 100 gives 50/150, about 0.33, so it takes a strength near 0.48.
    const double odds = static_cast<double>(l.toCall) / static_cast<double>(pot + l.toCall);
    if (strength >= odds + 0.15 || (l.toCall <= t.bigBlind() && strength > 0.3)) return {Move::Call, 0};
    return {Move::Fold, 0};
}

bool playRobotHand(Dealer& t, Rng& rng) {
    if (!t.startHand()) return false;
    // Each decision ends a player's turn, so a hand has a bounded number of them.
    for (int guard = 0; t.phase() == Dealer::Phase::Betting && guard < 10000; ++guard) {
        const RobotMove m = robotDecide(t, rng);
        // A refused move becomes a timeout instead of being tried again.
        if (!t.act(t.toActPlayer(), m.move, m.raiseTo)) t.timeOut();
    }
    return true;
}

RobotMove robotAllIn(const Dealer& t) {
    const Legal l = t.legal();
    if (l.canRaise) return {Move::Raise, l.maxRaiseTo};
    return {l.canCheck ? Move::Check : Move::Call, 0};
}

}  // namespace testserver
