// AMF3 codec and frame reader throughput on a realistic table message.
#include <benchmark/benchmark.h>

#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"

using engine::Value;

namespace {

// A TABLE_INFO-like record: the hand's state and 9 seat rows.
Value tableInfo() {
    Value players = Value::array();
    for (int seat = 0; seat < 9; ++seat) {
        players.push_back({{"seatId", seat},
                           {"playerId", 1000000 + seat * 7919},
                           {"userId", "fb_" + std::to_string(100000000 + seat)},
                           {"name", "Player Nama " + std::to_string(seat)},
                           {"money", 125000000LL + seat * 3333},  // beyond 29 bits: a double
                           {"chips", 50000 + seat * 250},
                           {"bet", seat % 3 == 0 ? 0 : 2000},
                           {"state", seat % 4},
                           {"vip", seat % 2 == 0},
                           {"level", 12 + seat},
                           {"photo", "http://img.example/avatar/" + std::to_string(seat) + ".jpg"},
                           {"cards", Value::array({seat, 13 + seat})},
                           {"giftId", 0},
                           {"isAuto", false}});
    }
    return {{"roomId", 10234},
            {"ruleId", 3},
            {"state", 2},
            {"currentSeat", 4},
            {"dealerSeat", 1},
            {"smallBlindSeat", 2},
            {"bigBlindSeat", 3},
            {"smallBlind", 500},
            {"bigBlind", 1000},
            {"pots", Value::array({12000, 3500})},
            {"publicCards", Value::array({4, 17, 30})},
            {"turnTime", 15},
            {"leftTime", 11.5},
            {"players", players}};
}

void BM_Amf3Decode(benchmark::State& state) {
    const std::string bytes = engine::amf3::encode(tableInfo());
    for (auto _ : state) {
        auto r = engine::amf3::decode(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["message_bytes"] = double(bytes.size());
}
BENCHMARK(BM_Amf3Decode);

// The floor for any decoder into the dynamic value: building (copying) the same
// tree and freeing it, with no parsing at all.
void BM_ValueCopyBaseline(benchmark::State& state) {
    const Value v = tableInfo();
    const size_t bytes = engine::amf3::encode(v).size();
    for (auto _ : state) {
        Value copy = v;
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ValueCopyBaseline);

void BM_Amf3Encode(benchmark::State& state) {
    const Value v = tableInfo();
    size_t size = 0;
    std::string out;
    for (auto _ : state) {
        out.clear();
        engine::amf3::encodeTo(out, v);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Amf3Encode);

// 1000 small frames per feed, read one by one.
void BM_FrameReaderSmallFrames(benchmark::State& state) {
    std::string chunk;
    for (int i = 0; i < 1000; ++i) engine::frame::encodeTo(chunk, uint16_t(i), "0123456789abcdef");
    engine::frame::FrameReader reader;
    size_t frames = 0;
    for (auto _ : state) {
        reader.feed(chunk);
        while (auto f = reader.next()) {
            benchmark::DoNotOptimize(f->body.data());
            ++frames;
        }
    }
    state.SetItemsProcessed(int64_t(frames));
}
BENCHMARK(BM_FrameReaderSmallFrames);

}  // namespace
