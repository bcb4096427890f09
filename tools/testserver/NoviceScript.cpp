#include "NoviceScript.h"

#include <algorithm>

namespace testserver::novice {
namespace {
// Wire codes: suit = code / 13 (spade, heart, club, diamond), rank = code % 13 from the deuce.
constexpr std::array<ScriptedHand, kHands> kScript{{
    // 1: aces of spades and hearts; three aces win.
    {{12, 25}, {37, 36}, {44, 13}, {51, 33, 2, 22, 27}},
    // 2: king of spades; seat 5's three nines win.
    {{11, 23}, {20, 46}, {28, 43}, {7, 29, 50, 0, 18}},
    // 3: seven of spades; the straight to the jack wins.
    {{5, 6}, {38, 25}, {40, 27}, {7, 8, 13, 37, 48}},
    // 4: jack of spades (no card test); seat 6's four fours beat the full house.
    {{9, 35}, {10, 49}, {2, 15}, {22, 41, 28, 19, 39}},
    // 5: jack of diamonds; the straight flush to the king wins.
    {{48, 47}, {38, 12}, {14, 40}, {49, 50, 46, 1, 16}},
}};

bool withChips(const Dealer::Seat& s) { return s.player != 0 && s.stack > 0; }
}  // namespace

const ScriptedHand& hand(int n) { return kScript[static_cast<size_t>(std::clamp(n, 1, kHands) - 1)]; }

std::vector<int> deck(const Dealer& table, int handNumber) {
    if (handNumber < 1 || handNumber > kHands) return {};
    const ScriptedHand& h = hand(handNumber);
    const int n = table.seatCount();
    auto next = [&](int from) {
        for (int k = 1; k <= n; ++k) {
            const int i = ((from + k) % n + n) % n;
            if (withChips(table.seat(i))) return i;
        }
        return -1;
    };
    // As the dealer moves the button and starts the deal.
    int players = 0;
    for (int i = 0; i < n; ++i) players += withChips(table.seat(i)) ? 1 : 0;
    const int button = next(table.button() < 0 ? n - 1 : table.button());
    int s = players == 2 ? button : next(button);
    std::vector<int> out;
    for (int k = 0; k < players; ++k, s = next(s)) {
        const std::array<int, 2>* cards = s == kPersonSeat      ? &h.person
                                          : s == kRobotSeats[0] ? &h.robot1
                                          : s == kRobotSeats[1] ? &h.robot2
                                                                : nullptr;
        out.push_back(cards ? (*cards)[0] : -1);
        out.push_back(cards ? (*cards)[1] : -1);
    }
    out.insert(out.end(), h.board.begin(), h.board.end());
    return out;
}

RobotMove robotMove(const Dealer& table) {
    const Legal l = table.legal();
    return {l.canCheck ? Move::Check : Move::Call, 0};
}

bool mayStart(const Dealer& table) { return withChips(table.seat(kPersonSeat)); }

int robotSeat(const Dealer& table) {
    for (int s : kRobotSeats)
        if (table.seat(s).player == 0) return s;
    return -1;
}

}  // namespace testserver::novice
