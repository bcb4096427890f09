#include "app/poker/PokerCalculator.h"

#include <array>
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
inline int highestCard(std::uint64_t cards) { return 63 - std::countl_zero(cards); }
// One bit per rank in the scan-order card mask, for the suit index 3.
constexpr std::uint64_t SUIT_LANE = 0x1111111111111ull;
inline unsigned bit(int rank) { return 1u << rank; }

// The ace also below the deuce: bit 0 the low ace, bit r + 1 rank r.
inline unsigned withLowAce(unsigned ranks) { return (ranks << 1) | ((ranks >> ACE) & 1u); }
inline int rankOfLowAceBit(int b) { return b == 0 ? ACE : b - 1; }
// Bit b set when bits b..b+4 all are: a run of five starting at b.
inline unsigned runsOfFive(unsigned e) { return e & (e >> 1) & (e >> 2) & (e >> 3) & (e >> 4); }

// What the input loop needs of each code, looked up rather than worked out.
struct CodeBits {
    std::uint64_t card;       // bit in the scan-order card mask
    std::uint64_t bySuit;     // bit in the four suit masks, 16 bits apart
    std::uint32_t suitCount;  // one in the suit's 8-bit counter
    std::uint8_t scanBit;     // index of `card`
    std::uint8_t mapIndex;    // flat index into _map
};

constexpr std::array<CodeBits, CARD_COUNT> CODE_BITS = [] {
    std::array<CodeBits, CARD_COUNT> t{};
    for (int c = 0; c < CARD_COUNT; ++c) {
        const int s = c / NUMBER_PER_SUIT;
        const int r = c % NUMBER_PER_SUIT;
        const int b = 4 * r + 3 - s;
        t[static_cast<std::size_t>(c)] = {std::uint64_t{1} << b, std::uint64_t{1} << (16 * s + r), 1u << (8 * s),
                                          static_cast<std::uint8_t>(b),
                                          static_cast<std::uint8_t>(s * NUMBER_PER_SUIT + column(r))};
    }
    return t;
}();

}  // namespace

PokerCalculator::PokerCalculator(std::initializer_list<int> codes)
    : PokerCalculator(std::span<const int>(codes.begin(), codes.size())) {}

PokerCalculator::PokerCalculator(std::span<const int> codes) {
    if (codes.size() > static_cast<std::size_t>(MAX_CARDS)) return;
    _count = codes.size();
    for (std::size_t i = 0; i < _count; ++i) _cardValueArr[i] = codes[i];
    getCardResult();
}

void PokerCalculator::getCardResult() {
    _type = NO_HAND;
    const int n = static_cast<int>(_count);

    // Two views of the cards. By suit: a 13-bit rank mask per suit (kept in
    // one register, 16 bits apart), which answers "which ranks are held n
    // times" with a few ands. By scan order: one bit per card at
    // 4 * rank + (3 - suit index), so the highest set bit is always the next
    // card "from the highest rank down, spade first". Suit counts sit in one
    // register, 8 bits apart.
    std::uint64_t bySuit = 0;
    std::uint32_t suitCounts = 0;
    int bitAt[MAX_CARDS] = {};
    std::uint64_t cards = 0;
    std::uint8_t posAt[64] = {};
    std::uint8_t* map = &_map[0][0];
    bool refused = false;
    for (int i = 0; i < n; ++i) {
        const int c = _cardValueArr[static_cast<std::size_t>(i)];
        if (!isCardCode(c) || (cards & CODE_BITS[static_cast<std::size_t>(c)].card)) {
            refused = true;
            break;
        }
        const CodeBits& k = CODE_BITS[static_cast<std::size_t>(c)];
        cards |= k.card;
        bySuit |= k.bySuit;
        suitCounts += k.suitCount;
        bitAt[i] = k.scanBit;
        posAt[k.scanBit] = static_cast<std::uint8_t>(i + 1);
        map[k.mapIndex] = static_cast<std::uint8_t>(i + 1);
    }
    if (refused) {
        // Refused input leaves the type at -1 and every place empty: callers
        // index their card views by these positions and must never get a bad one.
        _map = {};
        return;
    }
    const unsigned suits[NUMBER_OF_SUIT] = {
        static_cast<unsigned>(bySuit & 0x1FFFu), static_cast<unsigned>((bySuit >> 16) & 0x1FFFu),
        static_cast<unsigned>((bySuit >> 32) & 0x1FFFu), static_cast<unsigned>((bySuit >> 48) & 0x1FFFu)};
    const unsigned s0 = suits[0], s1 = suits[1], s2 = suits[2], s3 = suits[3];
    const unsigned any = s0 | s1 | s2 | s3;
    const unsigned four = s0 & s1 & s2 & s3;
    const unsigned threePlus = (s0 & s1 & s2) | (s0 & s1 & s3) | (s0 & s2 & s3) | (s1 & s2 & s3);
    const unsigned twoPlus = (s0 & s1) | (s0 & s2) | (s0 & s3) | (s1 & s2) | (s1 & s3) | (s2 & s3);

    int filled = 0;
    std::uint64_t hand = 0;  // the cards put into the result so far
    auto putBit = [&](int b) {
        hand |= std::uint64_t{1} << b;
        _result[static_cast<std::size_t>(filled++)] = posAt[b];
    };
    auto putCard = [&](int suit, int rank) { putBit(4 * rank + 3 - suit); };
    // The k first cards of a set in scan order; the set holds at least k.
    auto putBest = [&](std::uint64_t set, int k) {
        for (int i = 0; i < k; ++i) {
            const int b = highestCard(set);
            set &= ~(std::uint64_t{1} << b);
            putBit(b);
        }
    };
    auto ofRank = [&](int rank) { return cards & (std::uint64_t{0xF} << (4 * rank)); };

    if (n < HAND_SIZE) {
        // No five-card hand: the cards from the highest down, so that two
        // hole cards read as a pair in suit order or the higher card first.
        putBest(cards, n);
    } else {
        const unsigned anyRuns = runsOfFive(withLowAce(any));
        do {
            // Royal and straight flushes need a run of five ranks anyway.
            for (int s = 0; anyRuns && s < NUMBER_OF_SUIT; ++s) {
                if ((suits[s] & ROYAL_RANKS) == ROYAL_RANKS) {
                    for (int r = 8; r <= ACE; ++r) putCard(s, r);
                    _type = ROYAL_FLUSH;
                    break;
                }
            }
            if (_type != NO_HAND) break;

            for (int s = 0; anyRuns && s < NUMBER_OF_SUIT; ++s) {
                // Runs topped by the king at most: the ace-high run is royal.
                const unsigned runs = runsOfFive(withLowAce(suits[s])) & 0x1FFu;
                if (runs) {
                    const int low = highest(runs);
                    for (int b = low + 4; b >= low; --b) putCard(s, rankOfLowAceBit(b));
                    _type = STRAIGHT_FLUSH;
                    break;
                }
            }
            if (_type != NO_HAND) break;

            if (four) {
                // At most one rank can be held four times among seven cards.
                const int r = (four & bit(ACE)) ? ACE : std::countr_zero(four);
                const std::uint64_t others = cards & ~ofRank(r);
                if (others) {
                    putBest(ofRank(r), 4);
                    putBest(others, 1);
                    _type = FOUR_OF_A_KIND;
                    break;
                }
            }

            const unsigned three = threePlus & ~four;
            if (three) {
                const int r3 = highest(three);
                const unsigned pairs = twoPlus & ~bit(r3);
                if (pairs) {
                    putBest(ofRank(r3), 3);
                    putBest(ofRank(highest(pairs)), 2);
                    _type = FULL_HOUSE;
                    break;
                }
            }

            for (int s = 0; s < NUMBER_OF_SUIT; ++s) {
                if (((suitCounts >> (8 * s)) & 0xFFu) >= HAND_SIZE) {
                    putBest(cards & (SUIT_LANE << (3 - s)), HAND_SIZE);
                    _type = FLUSH;
                    break;
                }
            }
            if (_type != NO_HAND) break;

            if (const unsigned runs = anyRuns & 0x3FFu) {
                // Shown from the lowest rank of the run up to the highest.
                const int low = highest(runs);
                for (int b = low; b <= low + 4; ++b) putBit(highestCard(ofRank(rankOfLowAceBit(b))));
                _type = STRAIGHT;
                break;
            }

            if (threePlus) {
                const int r = highest(threePlus);
                putBest(ofRank(r), 3);
                putBest(cards & ~ofRank(r), 2);
                _type = THREE_OF_A_KIND;
                break;
            }

            if (twoPlus) {
                const int high = highest(twoPlus);
                const unsigned lower = twoPlus & ~bit(high);
                putBest(ofRank(high), 2);
                if (lower) {
                    const int low = highest(lower);
                    putBest(ofRank(low), 2);
                    putBest(cards & ~ofRank(high) & ~ofRank(low), 1);
                    _type = TWO_PAIRS;
                } else {
                    putBest(cards & ~ofRank(high), 3);
                    _type = ONE_PAIR;
                }
                break;
            }

            putBest(cards, HAND_SIZE);
            _type = HIGH_CARD;
        } while (false);
    }

    for (int p = 0; p < HAND_SIZE; ++p) {
        const int pos = _result[static_cast<std::size_t>(p)];
        if (pos > 0) _vis[static_cast<std::size_t>(pos - 1)] = p + 1;
    }

    // Show the hand as made from the board where a board card of the same
    // rank is free; not where the suit matters.
    if (_type == ROYAL_FLUSH || _type == STRAIGHT_FLUSH || _type == FLUSH) return;
    if (n <= 2) return;
    const std::uint64_t holes = (std::uint64_t{1} << bitAt[0]) | (std::uint64_t{1} << bitAt[1]);
    // Most hands have no free board card beside a used hole card: find that
    // out without a branch per hole card.
    auto freeFor = [&](int j) {
        const std::uint64_t used = std::uint64_t{0} - ((hand >> bitAt[j]) & 1u);
        return ofRank(bitAt[j] >> 2) & ~hand & ~holes & used;
    };
    if (!(freeFor(0) | freeFor(1))) return;
    for (int j = 0; j < 2; ++j) {
        std::uint64_t free = freeFor(j);
        if (!free) continue;
        // The first such board card in input order.
        int pos = MAX_CARDS + 1;
        std::uint64_t taken = 0;
        do {
            const int b = std::countr_zero(free);
            free &= free - 1;
            if (posAt[b] < pos) {
                pos = posAt[b];
                taken = std::uint64_t{1} << b;
            }
        } while (free);
        const int place = _vis[static_cast<std::size_t>(j)];
        _result[static_cast<std::size_t>(place - 1)] = pos;
        _vis[static_cast<std::size_t>(pos - 1)] = place;
        _vis[static_cast<std::size_t>(j)] = 0;
        hand = (hand & ~(std::uint64_t{1} << bitAt[j])) | taken;
    }
}
