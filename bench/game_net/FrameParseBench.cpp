// Receive path of the game sockets: a stream of 100,000 small frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FakeTcp.h"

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

// A new virtual clock and bus with the socket callbacks on it, quiet.
void freshSocketBus() {
    engine::resetRuntime(true);
    engine::setDebugLevel(0);
    MsgDispatcher::resetInstance();
    SocketCallback::resetInstance();
    SocketCallback::instance().init();
}

// The whole receive step of the message socket: one read of the stream, frame
// parsing, decoding and the publication of every frame on the bus.
void BM_SocketReceiveStep(benchmark::State& state) {
    const std::string stream = makeStream();
    freshSocketBus();
    int64_t seen = 0;
    for (const char* name : {"273", "269", "8"})
        MsgDispatcher::instance().addEventListener(name, "bench.count", [&seen](const SocketEvent&, void*) { ++seen; });
    engine::FakeTcpNetwork net;
    engine::setTcpSocketFactory(net.factory());
    auto log = engine::setLogSink([](std::string_view) {});
    MsgSocket::resetInstance();
    MsgSocket::instance().connect("127.0.0.1", 9000, true);
    for (auto _ : state) {
        // Each poll step takes a budget of frames: step until the stream is in.
        const int64_t want = seen + kFrames;
        net.last()->pushData(stream);
        while (seen < want && MsgSocket::instance().isConnected) engine::scheduler().advance(0.1, 0.1);
    }
    if (seen != static_cast<int64_t>(state.iterations()) * kFrames) state.SkipWithError("dispatch count");
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kIsRate);
    MsgSocket::resetInstance();
    engine::setTcpSocketFactory(nullptr);
    engine::setLogSink(log);
}
BENCHMARK(BM_SocketReceiveStep)->Unit(benchmark::kMillisecond);

// One frame of the frame loop (1/60 s on the virtual clock) while the table
// server floods 100,000 messages a second. The socket takes its budget per poll
// and the rest waits (in the kernel's receive buffer, here a few megabytes of
// unread fake input), so a frame's socket work stays far below the 33 ms that
// 30 frames a second allow. "worst_frame_ms" is the slowest frame seen.
void BM_FrameUnderFlood(benchmark::State& state) {
    constexpr int kPerSecond = 100000;
    constexpr double kFrame = 1.0 / 60;
    constexpr size_t kKernelBuffer = 6 * 1024 * 1024;
    std::string chunk;
    const std::string body = engine::amf3::encode(engine::Value{{"seat", 3}, {"chips", 12000}});
    for (int i = 0; i < kPerSecond / 60; ++i) engine::frame::encodeTo(chunk, 0x0111, body);
    freshSocketBus();
    int64_t seen = 0;
    MsgDispatcher::instance().addEventListener("273", "bench.count", [&seen](const SocketEvent&, void*) { ++seen; });
    engine::FakeTcpNetwork net;
    engine::setTcpSocketFactory(net.factory());
    auto log = engine::setLogSink([](std::string_view) {});
    RoomSocket::resetInstance();
    RoomSocket::instance().connect("127.0.0.1", 9000, true);
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto peer = net.last();
        size_t unread = 0;
        for (const auto& r : peer->reads) unread += r.bytes.size();
        if (unread < kKernelBuffer) peer->pushData(chunk);
        engine::scheduler().advance(kFrame, kFrame);
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (seen == 0 || !RoomSocket::instance().isConnected) state.SkipWithError("no frames dispatched");
    state.counters["worst_frame_ms"] = worst;
    state.counters["dispatched/s"] = benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kIsRate);
    RoomSocket::resetInstance();
    engine::setTcpSocketFactory(nullptr);
    engine::setLogSink(log);
}
BENCHMARK(BM_FrameUnderFlood)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
