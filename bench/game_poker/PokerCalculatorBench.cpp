// Hand evaluation speed: random hands, full result (type, result, visitor).
#include "app/poker/PokerCalculator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <span>
#include <vector>

namespace {

constexpr std::size_t HANDS = 1 << 16;  // dealt up front, so dealing is not timed

std::vector<int> dealHands(int cardsPerHand) {
    std::mt19937 rng(42u);
    std::vector<int> out;
    out.reserve(HANDS * static_cast<std::size_t>(cardsPerHand));
    std::array<int, 52> deck{};
    for (std::size_t h = 0; h < HANDS; ++h) {
        std::iota(deck.begin(), deck.end(), 0);
        for (int i = 0; i < cardsPerHand; ++i) {
            const int j = i + static_cast<int>(rng() % static_cast<unsigned>(52 - i));
            std::swap(deck[static_cast<std::size_t>(i)], deck[static_cast<std::size_t>(j)]);
            out.push_back(deck[static_cast<std::size_t>(i)]);
        }
    }
    return out;
}

void evaluate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> hands = dealHands(n);
    std::size_t h = 0;
    for (auto _ : state) {
        const PokerCalculator pc(
            std::span<const int>(hands.data() + h * static_cast<std::size_t>(n), static_cast<std::size_t>(n)));
        // Reads each place, as a caller lifting or dimming cards would.
        int sum = pc.getType();
        for (int p : pc.getResult()) sum += p;
        for (int v : pc.getVisitor()) sum += v;
        benchmark::DoNotOptimize(sum);
        h = (h + 1) & (HANDS - 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace

// Seven cards is the target case (at least 10 million hands a second); two
// and five cards are the hint's other calls.
BENCHMARK(evaluate)->Arg(7)->Arg(5)->Arg(2)->Arg(1)->Arg(0);
