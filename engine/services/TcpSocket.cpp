/*
 * Implements a TCP client that never waits on the network, driven entirely by repeated calls from
 * its user. connect() moves a state machine from name lookup through connecting to connected,
 * advancing on what poll and the resolver report at that moment. write() appends to an output
 * queue that flush() drains, and flush() also runs from connect(), read() and pumpTcpSockets(), so
 * an idle caller must keep pumping for queued bytes to leave. The set of live sockets and the list
 * of parked lookups are shared statics without a lock, so sockets must all be used and pumped from
 * one thread.
 */
#include "engine/services/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "engine/base/Log.h"

namespace engine {

const char* toString(ConnectStatus s) {
    switch (s) {
        case ConnectStatus::Connected: return "connected";
        case ConnectStatus::AlreadyConnected: return "already connected";
        case ConnectStatus::Pending: return "pending";
        case ConnectStatus::Failed: return "failed";
    }
    // Reached only for a value outside the enumerators; having no default case lets the compiler
    // warn when a new status is not handled.
    return "?";
}

const char* toString(ReadStatus s) {
    switch (s) {
        case ReadStatus::Data: return "data";
        case ReadStatus::Closed: return "closed";
        case ReadStatus::NotConnected: return "not connected";
    }
    return "?";
}

namespace {

// A background name lookup (glibc getaddrinfo_a). Owned on the heap so that a
// lookup still running when its socket goes away can be parked and freed later.
struct Lookup {
    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb cb{};
    gaicb* list[1] = {&cb};
    bool started = false;

    bool start() {
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        cb.ar_name = host.c_str();
        cb.ar_service = service.c_str();
        cb.ar_request = &hints;
        // GAI_NOWAIT returns at once, and the null last argument asks for no notification, so
        // completion is found by polling gai_error.
        started = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) == 0;
        return started;
    }
    bool running() const { return started && gai_error(const_cast<gaicb*>(&cb)) == EAI_INPROGRESS; }
    // The results belong to this object once the lookup ends. Destroying it earlier would leave
    // the resolver writing into freed memory, which is why dropLookup checks running() first.
    ~Lookup() {
        if (cb.ar_result) freeaddrinfo(cb.ar_result);
    }
};

std::vector<std::unique_ptr<Lookup>>& parked() {
    static std::vector<std::unique_ptr<Lookup>> p;
    return p;
}

void dropLookup(std::unique_ptr<Lookup> l) {
    if (!l) return;
    if (l->running()) {
        gai_cancel(&l->cb);
        // Cancelling fails for a request the resolver is already working on, so the state is asked
        // again. A cancelled lookup is freed on return; one still running moves to the parked list
        // until reapParked finds it finished.
        if (l->running()) {
            parked().push_back(std::move(l));
            return;
        }
    }
}

void reapParked() {
    auto& p = parked();
    for (size_t i = 0; i < p.size();) {
        if (!p[i]->running()) {
            // Erasing shifts the next entry into slot i, so i advances only past entries that are
            // kept.
            p.erase(p.begin() + long(i));
        } else {
            ++i;
        }
    }
}

constexpr size_t kMaxReadPerCall = 16 * 1024 * 1024;

class PosixTcpSocket;
// Never destroyed: sockets owned by other statics close after it would have been.
std::set<PosixTcpSocket*>& live() {
    static auto* s = new std::set<PosixTcpSocket*>;
    return *s;
}

// A copy of one resolved address, with room for IPv4 or IPv6, so that the resolver's list can be
// freed before the address is tried.
struct Addr {
    sockaddr_storage sa{};
    socklen_t len = 0;
    int family = AF_INET;
};

class PosixTcpSocket : public TcpSocket {
public:
    // Membership in the live set spans the object's whole life, so pumpTcpSockets() never flushes
    // a destroyed socket.
    PosixTcpSocket() { live().insert(this); }
    ~PosixTcpSocket() override {
        reset();
        live().erase(this);
    }

    ConnectStatus connect(const std::string& host, int port) override {
        // Flushing first can reveal a broken connection and turn Connected into Closed, which the
        // checks below then see.
        flush();
        const bool same = host == host_ && port == port_;
        // Idle has to be tested as well as the address: close() keeps host_ and port_, so a
        // reconnect to the same place still compares as the same.
        if (!same || state_ == State::Idle || state_ == State::Failed || state_ == State::Shut ||
            state_ == State::Closed) {
            // After shutdown(), for example, the first connect to the same address answers Failed
            // and leaves the state Failed; the second one passes this test and starts a new
            // connection.
            if (same && (state_ == State::Closed || state_ == State::Shut)) {
                // The connection was made once and is gone: report that first.
                reset();
                host_ = host;
                port_ = port;
                state_ = State::Failed;
                return ConnectStatus::Failed;
            }
            reset();
            host_ = host;
            port_ = port;
            return begin();
        }
        switch (state_) {
            case State::Resolving: return checkLookup();
            case State::Connecting: return checkConnect();
            case State::Connected: {
                if (peerGone()) {
                    // Closed rather than Failed, so that a read() made next still reports the
                    // close once.
                    state_ = State::Closed;
                    return ConnectStatus::Failed;
                }
                if (!reported_) {
                    reported_ = true;
                    return ConnectStatus::Connected;
                }
                return ConnectStatus::AlreadyConnected;
            }
            default: return ConnectStatus::Failed;
        }
    }

    using TcpSocket::read;
    ReadResult read(size_t maxBytes) override {
        ReadResult r;
        flush();
        if (state_ != State::Connected) {
            r.status = state_ == State::Closed ? ReadStatus::Closed : ReadStatus::NotConnected;
            if (state_ == State::Closed) state_ = State::Shut;  // report the close once
            return r;
        }
        reported_ = true;
        r.status = ReadStatus::Data;
        char buf[65536];
        const size_t limit = std::min(maxBytes, kMaxReadPerCall);
        while (r.bytes.size() < limit) {
            // Asks for no more than the room left: with a limit of 100000, a full first read takes
            // 65536 bytes and the second asks for 34464. The size is never zero here, so a result
            // of 0 can only mean that the peer closed.
            ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, limit - r.bytes.size()), MSG_DONTWAIT);
            if (n > 0) {
                // A peer that sends as fast as we read must not keep one call
                // going for ever; the rest comes with the next read.
                r.bytes.append(buf, size_t(n));
                continue;
            }
            if (n == 0) {
                r.status = ReadStatus::Closed;
                closeFd();
                // This result already carries the close, so the state skips Closed and the next
                // read answers NotConnected.
                state_ = State::Shut;
                break;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            debugLog(1, "tcp read error: ", std::strerror(errno));
            r.status = ReadStatus::Closed;
            closeFd();
            state_ = State::Shut;
            break;
        }
        return r;
    }

    bool write(std::string_view bytes) override {
        // Nothing is queued while the connection is still pending; callers must wait for connect()
        // to succeed first.
        if (state_ != State::Connected) return false;
        out_.append(bytes);
        // The return value says the bytes were accepted, not sent. A send error here changes the
        // state to Closed, which the next read or connect reports.
        flush();
        return true;
    }

    size_t pendingWrite() const override { return out_.size() - outPos_; }

    // Unlike close(), this leaves a used socket in Shut, so the next connect to the same address
    // answers Failed once before starting over.
    void shutdown() override {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        closeFd();
        dropLookup(std::move(lookup_));
        if (state_ != State::Idle) state_ = State::Shut;
    }

    void close() override { reset(); }

    bool isConnected() const override { return state_ == State::Connected; }

    void flush() {
        if (state_ != State::Connected || fd_ < 0) return;
        while (outPos_ < out_.size()) {
            // MSG_NOSIGNAL turns a write to a broken connection into an error code; without it
            // SIGPIPE would by default end the process.
            ssize_t n = ::send(fd_, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                outPos_ += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            debugLog(1, "tcp write error: ", std::strerror(errno));
            closeFd();
            state_ = State::Closed;
            break;
        }
        if (outPos_ == out_.size()) {
            // Also taken after a send error, since closeFd() has emptied the queue and set the
            // offset to 0.
            out_.clear();
            outPos_ = 0;
        } else if (outPos_ > 65536 && outPos_ * 2 > out_.size()) {
            out_.erase(0, outPos_);
            outPos_ = 0;
        }
    }

private:
    // Closed means the connection was lost and read() has not yet said so; Shut means the loss was
    // reported or shutdown() was called; Failed means the next connect may begin at once.
    enum class State { Idle, Resolving, Connecting, Connected, Failed, Closed, Shut };

    // Unsent output goes with the descriptor, otherwise bytes meant for the old connection would
    // be sent on the next one.
    void closeFd() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        out_.clear();
        outPos_ = 0;
    }

    void reset() {
        closeFd();
        dropLookup(std::move(lookup_));
        addrs_.clear();
        next_ = 0;
        reported_ = false;
        state_ = State::Idle;
    }

    ConnectStatus begin() {
        if (host_.empty() || port_ <= 0 || port_ > 65535) {
            state_ = State::Failed;
            return ConnectStatus::Failed;
        }
        std::string service = std::to_string(port_);
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        // These flags accept only literal addresses and ports, so this call makes no network query
        // and cannot block. A literal goes straight to attempt(); any other name falls through to
        // the background lookup.
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        addrinfo* res = nullptr;
        std::string h = host_;
        // Strips the brackets of an IPv6 literal, "[::1]" becoming "::1". host_ keeps the caller's
        // spelling, because connect() compares against it.
        if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
        if (getaddrinfo(h.c_str(), service.c_str(), &hints, &res) == 0) {
            take(res);
            freeaddrinfo(res);
            return attempt();
        }
        auto l = std::make_unique<Lookup>();
        l->host = h;
        l->service = service;
        if (!l->start()) {
            log("tcp: cannot start the lookup of ", host_);
            state_ = State::Failed;
            return ConnectStatus::Failed;
        }
        lookup_ = std::move(l);
        state_ = State::Resolving;
        return checkLookup();
    }

    void take(addrinfo* res) {
        for (addrinfo* a = res; a; a = a->ai_next) {
            if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
            Addr ad;
            std::memcpy(&ad.sa, a->ai_addr, a->ai_addrlen);
            ad.len = a->ai_addrlen;
            ad.family = a->ai_family;
            addrs_.push_back(ad);
        }
    }

    // Needs lookup_ to be set, which holds in the Resolving state.
    ConnectStatus checkLookup() {
        int rc = gai_error(&lookup_->cb);
        if (rc == EAI_INPROGRESS) return ConnectStatus::Pending;
        if (rc != 0) {
            debugLog(1, "tcp: cannot resolve ", host_, ": ", gai_strerror(rc));
            lookup_.reset();
            state_ = State::Failed;
            return ConnectStatus::Failed;
        }
        // take() copies the addresses, so freeing the lookup right after is fine. If none is IPv4
        // or IPv6 the list stays empty and attempt() answers Failed.
        take(lookup_->cb.ar_result);
        lookup_.reset();
        return attempt();
    }

    // Starts a connect to the next address in the list.
    ConnectStatus attempt() {
        while (next_ < addrs_.size()) {
            // next_ moves on before the try, so a failure found later in checkConnect() resumes
            // with the following address. Each round uses up one address, which bounds the mutual
            // calls between the two methods.
            const Addr& a = addrs_[next_++];
            fd_ = ::socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd_ < 0) continue;
            int one = 1;
            ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            int rc = ::connect(fd_, reinterpret_cast<const sockaddr*>(&a.sa), a.len);
            if (rc == 0) {
                state_ = State::Connected;
                reported_ = true;
                return ConnectStatus::Connected;
            }
            // An interrupted connect carries on in the background just like one in progress, so
            // both are followed by polling.
            if (errno == EINPROGRESS || errno == EINTR) {
                state_ = State::Connecting;
                return checkConnect();
            }
            closeFd();
        }
        state_ = State::Failed;
        return ConnectStatus::Failed;
    }

    ConnectStatus checkConnect() {
        pollfd p{fd_, POLLOUT, 0};
        int rc = ::poll(&p, 1, 0);
        if (rc == 0) return ConnectStatus::Pending;
        int err = 0;
        socklen_t len = sizeof err;
        // A finished attempt wakes poll whether it succeeded or not; SO_ERROR tells which. If the
        // first of two addresses was refused, err is nonzero, the descriptor is closed and
        // attempt() goes on to the second.
        if (rc < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno ? errno : EIO;
        if (err == 0 && (p.revents & (POLLERR | POLLHUP)) && !(p.revents & POLLOUT)) err = ECONNREFUSED;
        if (err == 0) {
            state_ = State::Connected;
            reported_ = true;
            return ConnectStatus::Connected;
        }
        closeFd();
        return attempt();
    }

    // The peer closed and nothing is left to read.
    bool peerGone() {
        char c;
        // MSG_PEEK leaves the byte in place for read(). While unread data waits the peer does not
        // count as gone, even if it has already closed its side.
        ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
        return false;
    }

    std::string host_;
    int port_ = 0;
    int fd_ = -1;
    State state_ = State::Idle;
    bool reported_ = false;
    std::unique_ptr<Lookup> lookup_;
    std::vector<Addr> addrs_;
    size_t next_ = 0;
    // Bytes before outPos_ have been handed to the kernel; those from outPos_ on are still to be
    // sent.
    std::string out_;
    size_t outPos_ = 0;
};

TcpSocketFactory& factorySlot() {
    // Built on first use, so a factory can be set or asked for during the start-up of other
    // statics.
    static TcpSocketFactory f;
    return f;
}

}  // namespace

std::unique_ptr<TcpSocket> makePosixTcpSocket() { return std::make_unique<PosixTcpSocket>(); }

std::unique_ptr<TcpSocket> makeTcpSocket() {
    auto& f = factorySlot();
    if (f) return f();
    return makePosixTcpSocket();
}

// Affects sockets made afterwards; existing ones keep their implementation.
void setTcpSocketFactory(TcpSocketFactory factory) { factorySlot() = std::move(factory); }

void pumpTcpSockets() {
    // flush() neither adds nor removes sockets, which keeps this loop over the set valid; a change
    // that destroys a socket from inside flush() would break it.
    for (PosixTcpSocket* s : live()) s->flush();
    if (!parked().empty()) reapParked();
}

}  // namespace engine
