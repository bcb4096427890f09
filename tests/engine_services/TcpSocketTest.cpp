/*
 * Exercises the TCP socket interface against real loopback connections and against a scripted fake
 * installed through the factory. The listener plays the server on the same thread as the client,
 * so each step has to leave its work in kernel buffers for the other side to pick up. Connecting
 * and reading are polled with short sleeps and a fixed number of tries, so a socket that never
 * settles shows up as a failed expectation. The usual order is connect until done, accept, send
 * from one side, then poll the other.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/services/TcpSocket.h"
#include "tests/support/FakeTcp.h"

using namespace engine;

namespace {

// A loopback listener driven from the test thread (non-blocking, no threads).
class Listener {
public:
    // Binds with port 0, which lets the kernel choose a free port, then asks getsockname which one
    // it was. Fixed port numbers could clash with other processes on the machine.
    explicit Listener(int family = AF_INET) : family_(family) {
        fd_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (family == AF_INET) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            socklen_t len = sizeof a;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
            port_ = ntohs(a.sin_port);
        } else {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_loopback;
            ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            socklen_t len = sizeof a;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
            port_ = ntohs(a.sin6_port);
        }
        // The backlog lets the kernel finish a handshake before accept() runs. That is why one
        // thread can connect first and accept afterwards.
        ok_ = ok_ && ::listen(fd_, 8) == 0;
    }
    ~Listener() {
        closePeer();
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    int port() const { return port_; }
    // Drops any earlier peer, then polls up to 500 times with 2 ms pauses, about one second. One
    // listener therefore serves one connection at a time, and a second accept ends the first.
    bool accept() {
        closePeer();
        for (int i = 0; i < 500 && peer_ < 0; ++i) {
            // On Linux an accepted socket does not inherit the non-blocking flag of its listener,
            // so it is asked for again here.
            peer_ = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK);
            if (peer_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return peer_ >= 0;
    }
    // Returns only when the kernel has taken every byte. It needs an accepted peer, and since the
    // client does not read meanwhile, the data has to fit in the socket buffers.
    void send(const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
            // SIGPIPE would end the whole test program.
            ssize_t n = ::send(peer_, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n > 0) off += size_t(n);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Takes what has arrived so far and never waits. "Nothing yet" and "closed" both end the loop,
    // so callers repeat the call until they have the size they expect.
    std::string recvAll() {
        std::string out;
        char buf[65536];
        ssize_t n;
        while ((n = ::recv(peer_, buf, sizeof buf, MSG_DONTWAIT)) > 0) out.append(buf, size_t(n));
        return out;
    }
    void closePeer() {
        if (peer_ >= 0) ::close(peer_);
        // The reset makes a second call harmless: accept() and the destructor both call this, and
        // the old descriptor number may by then belong to something else.
        peer_ = -1;
    }

private:
    int family_;
    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
    bool ok_ = false;
};

// Repeats the same connect call, since that is how a pending attempt is polled. It gives up after
// 1000 tries of 2 ms, about two seconds, and then returns Pending. With a listener given, the
// server side is accepted too, so the test can send at once.
ConnectStatus connectUntilDone(TcpSocket& s, const std::string& host, int port, Listener* l = nullptr) {
    ConnectStatus st = s.connect(host, port);
    for (int i = 0; i < 1000 && st == ConnectStatus::Pending; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        st = s.connect(host, port);
    }
    if (l && st == ConnectStatus::Connected) l->accept();
    return st;
}

// Reads until `want` bytes arrived or the status is not Data.
ReadResult readAtLeast(TcpSocket& s, size_t want) {
    ReadResult all;
    all.status = ReadStatus::Data;
    for (int i = 0; i < 2000 && all.bytes.size() < want; ++i) {
        ReadResult r = s.read();
        // Bytes are added before the status is looked at, because a Closed result can carry the
        // last data.
        all.bytes += r.bytes;
        all.status = r.status;
        if (r.status != ReadStatus::Data) break;
        // Sleeps only when nothing came, so waiting data is drained at full speed.
        if (r.bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return all;
}

// The port was just free and nobody listens on it once the listener is destroyed, so a connection
// to it is refused.
int closedPort() {
    Listener l;
    return l.port();  // closed when l goes
}

}  // namespace

TEST(TcpSocketReal, ConnectReadPartialCloseAndReconnect) {
    Listener server;
    ASSERT_TRUE(server.ok());
    auto s = makePosixTcpSocket();
    EXPECT_EQ(s->read().status, ReadStatus::NotConnected);
    EXPECT_FALSE(s->write("x"));

    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
    EXPECT_TRUE(s->isConnected());
    // Connecting again while connected leaves the link alone and gets its own status, distinct
    // from the Connected that is reported once.
    EXPECT_EQ(s->connect("127.0.0.1", server.port()), ConnectStatus::AlreadyConnected);

    // Nothing waiting yet: data status with no bytes.
    ReadResult r = s->read();
    EXPECT_EQ(r.status, ReadStatus::Data);
    EXPECT_TRUE(r.bytes.empty());

    // A message in two parts, read as it arrives.
    server.send("hel");
    r = readAtLeast(*s, 3);
    EXPECT_EQ(r.bytes, "hel");
    server.send("lo");
    r = readAtLeast(*s, 2);
    EXPECT_EQ(r.bytes, "lo");

    // Client to server.
    EXPECT_TRUE(s->write("ping"));
    std::string got;
    for (int i = 0; i < 500 && got.size() < 4; ++i) {
        got += server.recvAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, "ping");

    // Data sent right before the close still comes out, then the close.
    server.send("last words");
    server.closePeer();
    // Asks for 1000 bytes when only 10 were sent, so the loop keeps reading past the data until it
    // meets the close.
    r = readAtLeast(*s, 1000);
    EXPECT_EQ(r.bytes, "last words");
    EXPECT_EQ(r.status, ReadStatus::Closed);
    EXPECT_FALSE(s->isConnected());
    EXPECT_EQ(s->read().status, ReadStatus::NotConnected);
    // The same object reports the loss once, then connects afresh.
    EXPECT_EQ(s->connect("127.0.0.1", server.port()), ConnectStatus::Failed);
    // The Failed answer above used up the loss; from here the same object starts a new attempt,
    // and the listener replaces its peer.
    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
    server.send("again");
    EXPECT_EQ(readAtLeast(*s, 5).bytes, "again");
}

TEST(TcpSocketReal, PeerClosingIsSeenByARepeatedConnect) {
    Listener server;
    auto s = makePosixTcpSocket();
    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
    server.closePeer();
    ConnectStatus st = ConnectStatus::AlreadyConnected;
    // The close needs a moment to reach the client, hence the polling. No read is made here, so
    // connect itself has to notice the loss.
    for (int i = 0; i < 500 && st == ConnectStatus::AlreadyConnected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        st = s->connect("127.0.0.1", server.port());
    }
    EXPECT_EQ(st, ConnectStatus::Failed);
}

TEST(TcpSocketReal, LargeWriteIsBufferedAndFlushedByThePump) {
    Listener server;
    auto s = makePosixTcpSocket();
    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
    std::string big(16 * 1024 * 1024, 'q');
    // Marks the start of each 4096-byte block with a letter that cycles through a to z, so block
    // 27 gets 'b'. A lost or swapped block then changes the content and not just the length.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = char('a' + (i / 4096) % 26);
    // True means the data was accepted, not that it was sent; the part the kernel refused waits in
    // the socket.
    ASSERT_TRUE(s->write(big));
    EXPECT_GT(s->pendingWrite(), 0u);  // the kernel cannot take 16 MiB at once
    std::string got;
    for (int i = 0; i < 20000 && got.size() < big.size(); ++i) {
        // Both halves are needed in turn: reading frees room in the kernel buffers, and the pump
        // moves queued bytes into that room. Without either one the transfer would stall.
        got += server.recvAll();
        pumpTcpSockets();
    }
    EXPECT_EQ(got.size(), big.size());
    // Compared inside EXPECT_TRUE so that a failure does not print two 16 MiB strings.
    EXPECT_TRUE(got == big);
    EXPECT_EQ(s->pendingWrite(), 0u);
}

TEST(TcpSocketReal, ClosedPortFailsAndShutdownStopsReads) {
    auto s = makePosixTcpSocket();
    EXPECT_EQ(connectUntilDone(*s, "127.0.0.1", closedPort()), ConnectStatus::Failed);
    EXPECT_EQ(s->read().status, ReadStatus::NotConnected);
    // Bad addresses fail at once.
    EXPECT_EQ(s->connect("", 80), ConnectStatus::Failed);
    EXPECT_EQ(s->connect("127.0.0.1", 0), ConnectStatus::Failed);
    // Ports above 65535 have to be refused before they are cut to 16 bits; 70000 would otherwise
    // become 4464.
    EXPECT_EQ(s->connect("127.0.0.1", 70000), ConnectStatus::Failed);

    Listener server;
    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
    s->shutdown();
    EXPECT_FALSE(s->isConnected());
    EXPECT_EQ(s->read().status, ReadStatus::NotConnected);
    EXPECT_FALSE(s->write("x"));
    // After shutdown the object refuses reads and writes; close then makes it ready for the new
    // connection below.
    s->close();
    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
}

TEST(TcpSocketReal, Ipv6AndHostNames) {
    Listener v6(AF_INET6);
    // Binding to ::1 fails on machines without IPv6, which is no fault of the socket, so the test
    // is skipped there.
    if (!v6.ok()) GTEST_SKIP() << "no IPv6 loopback";
    auto s = makePosixTcpSocket();
    EXPECT_EQ(connectUntilDone(*s, "::1", v6.port(), &v6), ConnectStatus::Connected);
    v6.send("six");
    EXPECT_EQ(readAtLeast(*s, 3).bytes, "six");
    auto b = makePosixTcpSocket();
    // The bracketed form used in URLs is accepted as well. Accepting this client closes the first
    // one's peer, which is no longer needed.
    EXPECT_EQ(connectUntilDone(*b, "[::1]", v6.port(), &v6), ConnectStatus::Connected);

    Listener v4;
    auto n = makePosixTcpSocket();
    EXPECT_EQ(connectUntilDone(*n, "localhost", v4.port(), &v4), ConnectStatus::Connected);
    auto bad = makePosixTcpSocket();
    // The .invalid top-level domain is reserved and never resolves, so this does not depend on the
    // network's DNS content.
    EXPECT_EQ(connectUntilDone(*bad, "no-such-host.invalid", 80), ConnectStatus::Failed);
}

TEST(TcpSocketFactory, ReplaceableWithTheScriptableFake) {
    FakeTcpNetwork net;
    setTcpSocketFactory(net.factory());
    // The state is prepared before the socket is made, so the script is in place when the factory
    // hands out the next socket.
    auto pre = net.prepareNext();
    pre->connectAnswers = {ConnectStatus::Pending, ConnectStatus::Connected};
    auto s = makeTcpSocket();
    ASSERT_EQ(net.sockets().size(), 1u);
    EXPECT_EQ(net.last(), pre);
    EXPECT_EQ(s->read().status, ReadStatus::NotConnected);
    EXPECT_EQ(s->connect("h", 1), ConnectStatus::Pending);
    // A write while connecting is refused and not kept for later; the check of written below sees
    // "abc" alone.
    EXPECT_FALSE(s->write("dropped"));
    EXPECT_EQ(s->connect("h", 1), ConnectStatus::Connected);
    EXPECT_EQ(s->connect("h", 1), ConnectStatus::AlreadyConnected);
    EXPECT_TRUE(s->write("abc"));
    EXPECT_EQ(pre->written, "abc");
    pre->pushData("12");
    pre->pushClose("3");
    EXPECT_EQ(s->read().bytes, "12");
    ReadResult last = s->read();
    EXPECT_EQ(last.status, ReadStatus::Closed);
    EXPECT_EQ(last.bytes, "3");
    EXPECT_EQ(s->read().status, ReadStatus::NotConnected);
    // The call answered with AlreadyConnected counts too, although the script held two answers.
    EXPECT_EQ(pre->connectCalls, 3);
    // The factory came from net, a local, so it is replaced before net is destroyed.
    setTcpSocketFactory(nullptr);
}

TEST(TcpSocketReal, ReadTakesAtMostTheAskedBytesAndLeavesTheRest) {
    Listener server;
    ASSERT_TRUE(server.ok());
    auto s = makePosixTcpSocket();
    ASSERT_EQ(connectUntilDone(*s, "127.0.0.1", server.port(), &server), ConnectStatus::Connected);
    const std::string sent(200000, 'q');
    server.send(sent);
    std::string got;
    // 200000 bytes at 1000 a read take at least 200 rounds; 4000 leaves room for short and empty
    // reads.
    for (int i = 0; i < 4000 && got.size() < sent.size(); ++i) {
        ReadResult r = s->read(1000);
        ASSERT_EQ(r.status, ReadStatus::Data);
        ASSERT_LE(r.bytes.size(), 1000u);
        got += r.bytes;
        if (r.bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, sent);
    // The scripted fake hands out a long entry in parts too, a close after them.
    auto state = std::make_shared<FakeTcpState>();
    FakeTcpSocket fake(state);
    ASSERT_EQ(fake.connect("h", 1), ConnectStatus::Connected);
    // Six bytes read four at a time give "abcd" and then "ef". The Closed status comes with the
    // last part, so no byte is lost behind it.
    state->pushClose("abcdef");
    EXPECT_EQ(fake.read(4).bytes, "abcd");
    ReadResult last = fake.read(4);
    EXPECT_EQ(last.bytes, "ef");
    EXPECT_EQ(last.status, ReadStatus::Closed);
}
