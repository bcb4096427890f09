#pragma once
// A scriptable TCP connection for tests of the game's sockets.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/TcpSocket.h"

namespace engine {

// State of one fake connection, shared between the socket and the test.
struct FakeTcpState {
    std::string host;
    int port = 0;
    int connectCalls = 0;
    // Answers for the next connect calls; when empty: Connected on the first call
    // that finds no connection, AlreadyConnected afterwards.
    std::deque<ConnectStatus> connectAnswers;
    // What the next read calls return, one entry per call; when empty, a read
    // returns Data with no bytes (connected) or NotConnected.
    std::deque<ReadResult> reads;
    std::string written;  // every byte written while connected
    bool connected = false;
    bool shutdownCalled = false;
    bool closed = false;

    // Helpers: queue incoming bytes / a close by the peer.
    void pushData(std::string bytes) { reads.push_back({ReadStatus::Data, std::move(bytes)}); }
    void pushClose(std::string lastBytes = {}) { reads.push_back({ReadStatus::Closed, std::move(lastBytes)}); }
};

class FakeTcpSocket : public TcpSocket {
public:
    explicit FakeTcpSocket(std::shared_ptr<FakeTcpState> state) : s_(std::move(state)) {}
    ConnectStatus connect(const std::string& host, int port) override;
    using TcpSocket::read;
    // One scripted entry per call; an entry longer than maxBytes is handed out in parts.
    ReadResult read(size_t maxBytes) override;
    bool write(std::string_view bytes) override;
    size_t pendingWrite() const override { return 0; }
    void shutdown() override;
    void close() override;
    bool isConnected() const override { return s_->connected; }
    FakeTcpState& state() { return *s_; }

private:
    std::shared_ptr<FakeTcpState> s_;
};

// A factory of fake sockets that keeps the state of each one it made, in order.
class FakeTcpNetwork {
public:
    TcpSocketFactory factory();
    // States of the sockets made so far; a test may pre-script the next one with
    // prepareNext().
    std::vector<std::shared_ptr<FakeTcpState>>& sockets() { return sockets_; }
    std::shared_ptr<FakeTcpState> last() const { return sockets_.empty() ? nullptr : sockets_.back(); }
    std::shared_ptr<FakeTcpState> prepareNext();

private:
    std::vector<std::shared_ptr<FakeTcpState>> sockets_;
    std::deque<std::shared_ptr<FakeTcpState>> prepared_;
};

}  // namespace engine
