#pragma once
// Non-blocking TCP client connection behind an interface (POSIX implementation).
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

}  // namespace engine
