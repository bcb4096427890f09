#include "app/poker/PokerCalculator.h"

#include <bit>
#include <cstdint>

using namespace CardTypes;

namespace {

// Inside, a suit's cards are a 13-bit mask by rank, bit 0 the deuce, bit 12
// the ace; the masks answer every "highest rank held n times" question.
constexpr int ACE = 12;
constexpr unsigned ROYAL_RANKS = 0x1F00u;  // ten to ace

// Column of a rank in _map, which is laid out by client rank (ace first).
constexpr int column(int rank) { return rank == ACE ? 0 : rank + 1; }

inline int highest(unsigned ranks) { return std::bit_width(ranks) - 1; }
inline unsigned bit(int rank) { return 1u << rank; }

// The ace also below the deuce: bit 0 the low ace, bit r + 1 rank r.
inline unsigned withLowAce(unsigned ranks) { return (ranks << 1) | ((ranks >> ACE) & 1u); }
inline int rankOfLowAceBit(int b) { return b == 0 ? ACE : b - 1; }
// Bit b set when bits b..b+4 all are: a run of five starting at b.
inline unsigned runsOfFive(unsigned e) { return e & (e >> 1) & (e >> 2) & (e >> 3) & (e >> 4); }

}  // namespace

PokerCalculator::PokerCalculator(std::initializer_list<int> codes)
    : PokerCalculator(std::span<const int>(codes.begin(), codes.size())) {}

PokerCalculator::PokerCalculator(std::span<const int> codes) {
    // Refused input leaves the type at -1 and every place empty: callers index
    // their card views by these positions and must never get a bad one.
    if (codes.size() > static_cast<std::size_t>(MAX_CARDS)) return;
    _count = codes.size();
    std::uint64_t seen = 0;
    bool ok = true;
    for (std::size_t i = 0; i < _count; ++i) {
        const int c = codes[i];
        _cardValueArr[i] = c;
        if (!isCardCode(c) || (seen >> c) & 1u) {
            ok = false;
            continue;
        }
        seen |= std::uint64_t{1} << c;
        _map[static_cast<std::size_t>(c / NUMBER_PER_SUIT)][static_cast<std::size_t>(column(c % NUMBER_PER_SUIT))] =
            static_cast<std::uint8_t>(i + 1);
    }
    if (!ok) {
        _map = {};
        return;
    }
    getCardResult();
}

void PokerCalculator::getCardResult() {
    _type = NO_HAND;
    const int n = static_cast<int>(_count);

    unsigned suits[NUMBER_OF_SUIT] = {0, 0, 0, 0};
    int rankAt[MAX_CARDS] = {};
    for (int i = 0; i < n; ++i) {
        const int c = _cardValueArr[static_cast<std::size_t>(i)];
        rankAt[i] = c % NUMBER_PER_SUIT;
        suits[c / NUMBER_PER_SUIT] |= bit(rankAt[i]);
    }
    const unsigned s0 = suits[0], s1 = suits[1], s2 = suits[2], s3 = suits[3];
    const unsigned any = s0 | s1 | s2 | s3;
    const unsigned four = s0 & s1 & s2 & s3;
    const unsigned threePlus = (s0 & s1 & s2) | (s0 & s1 & s3) | (s0 & s2 & s3) | (s1 & s2 & s3);
    const unsigned twoPlus = (s0 & s1) | (s0 & s2) | (s0 & s3) | (s1 & s2) | (s1 & s3) | (s2 & s3);

    int filled = 0;
    auto put = [&](int suit, int rank) {
        _result[static_cast<std::size_t>(filled++)] =
            _map[static_cast<std::size_t>(suit)][static_cast<std::size_t>(column(rank))];
    };
    // Cards of one rank in suit order, until the result holds `until` cards.
    auto putRank = [&](int rank, int until) {
        for (int s = 0; s < NUMBER_OF_SUIT && filled < until; ++s)
            if ((suits[s] >> rank) & 1u) put(s, rank);
    };
    // Cards of the given ranks from the highest rank down, until `until`.
    auto putHighest = [&](unsigned ranks, int until) {
        while (ranks && filled < until) {
            const int r = highest(ranks);
            ranks &= ~bit(r);
            putRank(r, until);
        }
    };

    if (n < HAND_SIZE) {
        // No five-card hand: the cards from the highest down, so that two
        // hole cards read as a pair in suit order or the higher card first.
        putHighest(any, n);
    } else {
        do {
            for (int s = 0; s < NUMBER_OF_SUIT; ++s) {
                if ((suits[s] & ROYAL_RANKS) == ROYAL_RANKS) {
                    for (int r = 8; r <= ACE; ++r) put(s, r);
                    _type = ROYAL_FLUSH;
                    break;
                }
            }
            if (_type != NO_HAND) break;

            for (int s = 0; s < NUMBER_OF_SUIT; ++s) {
                // Runs topped by the king at most: the ace-high run is royal.
                const unsigned runs = runsOfFive(withLowAce(suits[s])) & 0x1FFu;
                if (runs) {
                    const int low = highest(runs);
                    for (int b = low + 4; b >= low; --b) put(s, rankOfLowAceBit(b));
                    _type = STRAIGHT_FLUSH;
                    break;
                }
            }
            if (_type != NO_HAND) break;

            if (four) {
                // At most one rank can be held four times among seven cards.
                const int r = (four & bit(ACE)) ? ACE : std::countr_zero(four);
                const unsigned others = any & ~bit(r);
                if (others) {
                    putRank(r, 4);
                    putHighest(others, 5);
                    _type = FOUR_OF_A_KIND;
                    break;
                }
            }

            const unsigned three = threePlus & ~four;
            if (three) {
                const int r3 = highest(three);
                const unsigned pairs = twoPlus & ~bit(r3);
                if (pairs) {
                    putRank(r3, 3);
                    putRank(highest(pairs), 5);
                    _type = FULL_HOUSE;
                    break;
                }
            }

            for (int s = 0; s < NUMBER_OF_SUIT; ++s) {
                if (std::popcount(suits[s]) >= HAND_SIZE) {
                    unsigned ranks = suits[s];
                    while (filled < HAND_SIZE) {
                        const int r = highest(ranks);
                        ranks &= ~bit(r);
                        put(s, r);
                    }
                    _type = FLUSH;
                    break;
                }
            }
            if (_type != NO_HAND) break;

            if (const unsigned runs = runsOfFive(withLowAce(any)) & 0x3FFu) {
                // Shown from the lowest rank of the run up to the highest.
                const int low = highest(runs);
                for (int b = low; b <= low + 4; ++b) {
                    const int r = rankOfLowAceBit(b);
                    putRank(r, filled + 1);
                }
                _type = STRAIGHT;
                break;
            }

            if (threePlus) {
                const int r = highest(threePlus);
                putRank(r, 3);
                putHighest(any & ~bit(r), HAND_SIZE);
                _type = THREE_OF_A_KIND;
                break;
            }

            if (twoPlus) {
                const int high = highest(twoPlus);
                const unsigned lower = twoPlus & ~bit(high);
                putRank(high, 2);
                if (lower) {
                    const int low = highest(lower);
                    putRank(low, 4);
                    putHighest(any & ~bit(high) & ~bit(low), HAND_SIZE);
                    _type = TWO_PAIRS;
                } else {
                    putHighest(any & ~bit(high), HAND_SIZE);
                    _type = ONE_PAIR;
                }
                break;
            }

            putHighest(any, HAND_SIZE);
            _type = HIGH_CARD;
        } while (false);
    }

    _vis = {};
    for (int p = 0; p < HAND_SIZE; ++p) {
        const int pos = _result[static_cast<std::size_t>(p)];
        if (pos > 0) _vis[static_cast<std::size_t>(pos - 1)] = p + 1;
    }

    // Show the hand as made from the board where a board card of the same
    // rank is free; not where the suit matters.
    if (_type == ROYAL_FLUSH || _type == STRAIGHT_FLUSH || _type == FLUSH) return;
    for (int j = 0; j < 2 && j < n; ++j) {
        const int place = _vis[static_cast<std::size_t>(j)];
        if (place == 0) continue;
        for (int i = 2; i < n; ++i) {
            if (_vis[static_cast<std::size_t>(i)] == 0 && rankAt[i] == rankAt[j]) {
                _result[static_cast<std::size_t>(place - 1)] = i + 1;
                _vis[static_cast<std::size_t>(i)] = place;
                _vis[static_cast<std::size_t>(j)] = 0;
                break;
            }
        }
    }
}
