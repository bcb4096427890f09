// Receive path of the game sockets: a stream of 100,000 small frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/net/MsgSocket.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"
#include "engine/services/TcpSocket.h"

namespace {

constexpr int kFrames = 100000;

std::string makeStream() {
    std::string out;
    const engine::Value bodies[] = {
        engine::Value{{"seat", 3}, {"chips", 12000}},
        engine::Value{{"seat", 1}},
        engine::Value(),
    };
    const uint16_t ids[] = {0x0111, 0x010d, 0x0008};
    for (int i = 0; i < kFrames; ++i) {
        const auto& b = bodies[i % 3];
        engine::frame::encodeTo(out, ids[i % 3], b.is_null() ? std::string() : engine::amf3::encode(b));
    }
    return out;
}

// The frame parser with AMF3 decoding of every body.
void BM_ParseAndDecode(benchmark::State& state) {
    const std::string stream = makeStream();
    int64_t frames = 0;
    for (auto _ : state) {
        engine::frame::FrameReader reader;
        reader.feed(stream);
        int n = 0;
        while (auto f = reader.next()) {
            auto r = engine::amf3::decode(f->body);
            benchmark::DoNotOptimize(r);
            ++n;
        }
        if (n != kFrames) state.SkipWithError("frame count");
        frames += n;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_ParseAndDecode)->Unit(benchmark::kMillisecond);

// The whole receive step of the message socket: one read of the stream, frame
// parsing, decoding and the publication of every frame on the bus.
void BM_SocketReceiveStep(benchmark::State& state) {
    const std::string stream = makeStream();
    engine::resetRuntime(true);
    engine::setDebugLevel(0);
    MsgDispatcher::resetInstance();
    SocketCallback::resetInstance();
    SocketCallback::instance().init();
    int64_t seen = 0;
    for (const char* name : {"273", "269", "8"})
        MsgDispatcher::instance().addEventListener(name, "bench.count",
                                                   [&seen](const SocketEvent&, void*) { ++seen; });
    engine::FakeTcpNetwork net;
    engine::setTcpSocketFactory(net.factory());
    auto log = engine::setLogSink([](std::string_view) {});
    MsgSocket::resetInstance();
    MsgSocket::instance().connect("127.0.0.1", 9000, true);
    for (auto _ : state) {
        net.last()->pushData(stream);
        engine::scheduler().advance(0.1, 0.1);
    }
    if (seen != static_cast<int64_t>(state.iterations()) * kFrames) state.SkipWithError("dispatch count");
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kIsRate);
    MsgSocket::resetInstance();
    engine::setTcpSocketFactory(nullptr);
    engine::setLogSink(log);
}
BENCHMARK(BM_SocketReceiveStep)->Unit(benchmark::kMillisecond);

}  // namespace
