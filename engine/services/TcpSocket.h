#pragma once
// Non-blocking TCP client connection behind an interface (POSIX implementation),
// plus a scriptable fake for tests of the game's sockets.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ConnectStatus {
    Connected,         // this call found the connection made
    AlreadyConnected,  // made on an earlier call and still up
    Pending,           // in progress; call connect again later
    Failed,            // refused, unreachable, unresolvable; a later call tries afresh
};

enum class ReadStatus {
    Data,          // connected; `bytes` holds what was waiting (may be empty)
    Closed,        // the peer closed (bytes read before the close are in `bytes`)
    NotConnected,  // never connected, shut down, closed or failed
};

struct ReadResult {
    ReadStatus status = ReadStatus::NotConnected;
    std::string bytes;
};

const char* toString(ConnectStatus s);
const char* toString(ReadStatus s);

class TcpSocket {
public:
    virtual ~TcpSocket() = default;

    // Repeatable and never blocking: the first call starts the connection (a host
    // name is resolved in the background); later calls with the same address report
    // its progress. Another address drops the current connection and starts anew.
    // IPv4 and IPv6 (each resolved address is tried in turn).
    virtual ConnectStatus connect(const std::string& host, int port) = 0;
    // Bytes waiting now, at most maxBytes, without blocking; the rest stays for
    // the next call.
    virtual ReadResult read(size_t maxBytes) = 0;
    // All bytes waiting now (at most kMaxRead), without blocking.
    ReadResult read() { return read(kMaxRead); }
    static constexpr size_t kMaxRead = 16 * 1024 * 1024;
    // Queues bytes and writes what the kernel takes now; the rest goes out on later
    // calls or on pumpTcpSockets(). False (nothing queued) when not connected.
    virtual bool write(std::string_view bytes) = 0;
    // Bytes accepted by write() and not yet handed to the kernel.
    virtual size_t pendingWrite() const = 0;
    // Shuts both directions; reads then report NotConnected.
    virtual void shutdown() = 0;
    // Releases the connection; the object may connect again.
    virtual void close() = 0;
    virtual bool isConnected() const = 0;
};

using TcpSocketFactory = std::function<std::unique_ptr<TcpSocket>()>;

// A new connection object from the current factory (POSIX unless replaced).
std::unique_ptr<TcpSocket> makeTcpSocket();
// Replaces the factory; an empty function restores the POSIX one.
void setTcpSocketFactory(TcpSocketFactory factory);
std::unique_ptr<TcpSocket> makePosixTcpSocket();

// Flushes the queued output of every live POSIX socket (called by pumpServices).
void pumpTcpSockets();

// ---- Scriptable fake ----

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
    void pushClose(std::string lastBytes = {}) {
        reads.push_back({ReadStatus::Closed, std::move(lastBytes)});
    }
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
