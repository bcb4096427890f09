// The transport against real servers on loopback: an HTTP server in a thread
// of the test, and a plain listening TCP socket driven from the test thread.
#include "NetFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "tests/support/Ports.h"

using engine::Value;

namespace {

// Moves the client on: virtual time, queued socket output, HTTP completions.
bool pumpUntil(const std::function<bool()>& done, double virtualSeconds = 30, double step = 0.02) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    double elapsed = 0;
    while (!done()) {
        if (elapsed >= virtualSeconds || std::chrono::steady_clock::now() > deadline) return false;
        engine::scheduler().advance(step, step);
        elapsed += step;
        engine::pumpServices();
        // The server thread and the kernel work in real time, while the virtual clock jumps ahead;
        // this pause lets them get their bytes through before the virtual limit runs out.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// A minimal game-socket peer: listens, accepts without blocking, reads and writes bytes.
class TcpPeer {
public:
    TcpPeer() {
        lfd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(lfd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Zero-initialised, so sin_port is 0 and bind picks a free port. getsockname below reads
        // the chosen port back into the same struct.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd_, 4);
        ::fcntl(lfd_, F_SETFL, O_NONBLOCK);
        // getsockname reads this length before it writes it, so it has to hold the size of the
        // struct beforehand.
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~TcpPeer() {
        closeClient();
        ::close(lfd_);
    }
    int port() const { return port_; }

    // The listener does not block, so this returns false at once when nobody is waiting and can be
    // polled from pumpUntil. A new connection replaces the previous one and empties received_, so
    // received() holds bytes of the current connection, while accepted_ counts over the life of
    // the peer.
    bool tryAccept() {
        int fd = ::accept(lfd_, nullptr, nullptr);
        if (fd < 0) return false;
        closeClient();
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        cfd_ = fd;
        ++accepted_;
        received_.clear();
        return true;
    }
    int accepted() const { return accepted_; }
    // Reads what is waiting; false once the client closed its side.
    bool drain() {
        char buf[4096];
        // Reads until recv gives no more bytes. A result of -1, normally "nothing waiting" on this
        // non-blocking socket, counts as still open; so does a call made with no client, where
        // cfd_ is -1.
        for (;;) {
            ssize_t n = ::recv(cfd_, buf, sizeof buf, 0);
            if (n > 0) {
                received_.append(buf, static_cast<size_t>(n));
                continue;
            }
            return n < 0;  // 0: orderly close by the client
        }
    }
    const std::string& received() const { return received_; }
    // MSG_NOSIGNAL turns a write to a connection the client has closed into a failed call;
    // otherwise SIGPIPE could end the whole test process.
    void send(const std::string& bytes) { ::send(cfd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Setting cfd_ back to -1 makes a second call do nothing, which tryAccept and the destructor
    // rely on, since they call this whether or not a client is there.
    void closeClient() {
        if (cfd_ >= 0) ::close(cfd_);
        cfd_ = -1;
    }
    void stopListening() {
        ::close(lfd_);
        lfd_ = -1;
    }

private:
    int lfd_ = -1;
    int cfd_ = -1;
    int port_ = 0;
    int accepted_ = 0;
    std::string received_;
};

}  // namespace

class LoopbackTest : public NetFixture {
protected:
    // Only the sockets become real here. The socket tests still read HTTP requests from the
    // fixture's http_; HttpLoopbackTest goes further and replaces that client as well.
    void SetUp() override {
        NetFixture::SetUp();
        engine::setTcpSocketFactory(nullptr);  // real POSIX sockets
    }
    // rfind with start position 0 can match nowhere but at the beginning, so this counts lines
    // that start with the prefix, not lines that merely contain it.
    static size_t countLines(const engine::LogCapture& logs, std::string_view prefix) {
        size_t n = 0;
        for (auto& l : logs.lines())
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

// ---- HTTP

class HttpLoopbackTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        engine::setHttp(nullptr);  // the libcurl client
        server_.Post("/api/v1/room/enter", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test body reads params_ on its own,
            // so both sides take mu_.
            std::lock_guard<std::mutex> lock(mu_);
            params_ = {};
            for (auto& [k, v] : req.params) params_[k] = v;
            res.set_content(R"({"room_id": 12, "ip": "127.0.0.1", "port": 9001})", "application/json");
        });
        server_.Post("/api/v1/rooms", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Post("/api/v1/mail", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 1 s and 0.5 s limits that the tests on this route set, so those
            // limits pass while the reply is still being held back.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content(R"({"mails": []})", "application/json");
        });
        // One request per connection, so stopping never waits on an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so the port is known here and a client that
        // connects early waits in the listen queue instead of being refused.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        auto& s = GlobalVars::instance().serverInfoModel;
        // The ip carries the scheme, because the client puts the URL together from ip, port and
        // route.
        s.ip = "http://127.0.0.1";
        s.port = std::to_string(port_);
    }
    void TearDown() override {
        // stop() makes listen_after_bind return, and only then can join finish. A std::thread
        // destroyed while still joinable would terminate the process. Resetting the settings
        // afterwards drops the timeouts a test has set.
        server_.stop();
        if (thread_.joinable()) thread_.join();
        engine::Settings::resetInstance();
        LoopbackTest::TearDown();
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::map<std::string, std::string> params_;
};

TEST_F(HttpLoopbackTest, EnterRoomReachesTheServerAndTheReplyIsPublished) {
    watch("room/enter");
    MainUICommand::instance().enterRoom();
    ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
    EXPECT_EQ(events_[0].data["room_id"], 12);
    std::lock_guard<std::mutex> lock(mu_);
    // The whole map is compared, so a missing field and an extra one both fail. The values are the
    // defaults of enterRoom called without arguments.
    EXPECT_EQ(params_, (std::map<std::string, std::string>{
                           {"token", "tok123"}, {"room_id", "0"}, {"type", "1"}, {"password", ""}}));
}

TEST_F(HttpLoopbackTest, Status500PublishesNothing) {
    watch("rooms");
    MainUICommand::instance().loadRoomList({{"room_type", 1}});
    // No event is expected, so there is none to wait for; the request leaving the pending list
    // marks the end instead.
    ASSERT_TRUE(pumpUntil([&] { return HTTPRequest::instance().pendingCount() == 0; }));
    EXPECT_TRUE(events_.empty());
    // A server that answers with an error is still reachable, so it does not count as offline.
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
}

TEST_F(HttpLoopbackTest, ClosedPortCountsTowardsOfflineAlert) {
    GlobalVars::instance().serverInfoModel.port = std::to_string(unusedLoopbackPort());
    for (int i = 0; i < 6; ++i) {
        MainUICommand::instance().loadMsg();
        ASSERT_TRUE(pumpUntil([&] { return HTTPRequest::instance().pendingCount() == 0; }));
        // Failures one to five (i = 0 to 4) leave the counter at 1 to 5. The sixth (i = 5) sets it
        // back to 0, and the alert is found open after the loop.
        EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, i < 5 ? i + 1 : 0);
    }
    EXPECT_TRUE(offlineAlertOpen());
}

TEST_F(HttpLoopbackTest, SlowReplyIsNotCutByATotalTimeout) {
    // The connect limit is 1 s here; the reply takes 1.5 s and still arrives.
    engine::Settings::instance().set(engine::settings_key::kHttpConnectTimeout, 1);
    engine::Settings::instance().set(engine::settings_key::kHttpTimeout, 1);
    watch("mail");
    MainUICommand::instance().loadMsg();
    // The reply takes 1.5 s of real time. The defaults would allow 30 / 0.02 = 1500 steps, which
    // at 0.5 ms of sleep could be over in about 0.75 s, so the virtual limit is lifted and the ten
    // real seconds decide.
    ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }, 1e9, 0.01));
    EXPECT_EQ(HTTPRequest::instance().pendingCount(), 0u);
}

TEST_F(HttpLoopbackTest, ConnectTimeoutResendsThreeTimesInAll) {
    // A listener whose accept queue is full: connections are never made, so
    // curl's connect limit runs out (error 28) and the request is resent.
    int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Nothing ever calls accept on this listener, so a connection that has been made stays in the
    // queue and keeps its place.
    ASSERT_EQ(::listen(lfd, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    // The queue is full once the first filler's connection is made (waited
    // for, not slept for). A kernel that still completes one more has no
    // connect time-out to show: that is known before the client runs, so the
    // check below never passes by skipping.
    auto made = [](int fd, int ms) {
        // A non-blocking connect that has ended makes the socket writable whether it worked or
        // failed, so POLLOUT alone proves nothing; SO_ERROR must also read 0.
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t n = sizeof err;
        return ::poll(&p, 1, ms) == 1 && (p.revents & POLLOUT) &&
               ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &n) == 0 && err == 0;
    };
    ASSERT_TRUE(made(fillers[0], 10000)) << "the first connection to the listener was never made";
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ::fcntl(probe, F_SETFL, O_NONBLOCK);
    ::connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const bool beyondQueue = made(probe, 1000);
    ::close(probe);
    if (beyondQueue) {
        // GTEST_SKIP returns from the test, so the descriptors have to be closed before it.
        for (int fd : fillers) ::close(fd);
        ::close(lfd);
        GTEST_SKIP() << "this kernel completes connections past a full queue; no connect time-out to observe";
    }
    GlobalVars::instance().serverInfoModel.port = std::to_string(ntohs(a.sin_port));
    // Three attempts of 0.5 s take about 1.5 s of real time, well inside the ten seconds pumpUntil
    // allows.
    engine::Settings::instance().set(engine::settings_key::kHttpConnectTimeout, 0.5);

    engine::LogCapture logs;
    MainUICommand::instance().loadMsg();
    // The result is kept and asserted later, because a failing ASSERT returns at once and would
    // leave the sockets open.
    bool done = pumpUntil([&] { return HTTPRequest::instance().pendingCount() == 0; }, 1e9, 0.01);
    for (int fd : fillers) ::close(fd);
    ::close(lfd);
    ASSERT_TRUE(done);
    size_t timeouts = 0;
    for (auto& l : logs.lines())
        if (l.rfind("http error 28", 0) == 0) ++timeouts;
    EXPECT_EQ(timeouts, 3u);
    EXPECT_TRUE(logs.contains("HttpReconnect url = http://127.0.0.1:" + GlobalVars::instance().serverInfoModel.port +
                              "/api/v1/mail, times = 3"));
    // Connect time-outs leave the counter alone, unlike the refused connections in
    // ClosedPortCountsTowardsOfflineAlert.
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
}

// ---- Sockets

TEST_F(LoopbackTest, MsgSocketLogsInReceivesFramesAndReconnectsAfterClose) {
    TcpPeer peer;
    sendLoginOnConnect();
    // Events are named after the message id in decimal: 0x0004 is "4", 0x0200 is "512" and 0xfe0c
    // is "65036".
    watch("4");
    watch("512");
    watch("65036");
    auto& s = MsgSocket::instance();
    s.connect("127.0.0.1", peer.port(), true);
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept(); }));
    ASSERT_TRUE(pumpUntil([&] { return s.isConnected; }));
    ASSERT_TRUE(pumpUntil([&] {
        peer.drain();
        return peer.received().size() >= 25;
    }));
    auto login = framesIn(peer.received());
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].first, 0x0003);
    EXPECT_EQ(login[0].second["token"], "tok123");

    // Two frames in one write, then one split over two writes.
    peer.send(frameOf(0x0004, nullptr) + frameOf(0x0200, {{"seat", 1}}));
    std::string third = frameOf(0xfe0c, {{"msg", "hello"}});
    peer.send(third.substr(0, 7));
    // Waiting for the first two events before sending the rest keeps the two parts of the third
    // frame apart; sent back to back, TCP could deliver them as one piece. It also shows that the
    // unfinished frame does not hold up the complete ones before it.
    ASSERT_TRUE(pumpUntil([&] { return events_.size() >= 2; }));
    peer.send(third.substr(7));
    ASSERT_TRUE(pumpUntil([&] { return events_.size() >= 3; }));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"4", "512", "65036"}));
    EXPECT_EQ(events_[2].data["msg"], "hello");

    // The server closes: 5 s later a new connection logs in again.
    peer.closeClient();
    ASSERT_TRUE(pumpUntil([&] { return !s.isConnected; }));
    double closedAt = engine::scheduler().now();
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept(); }));
    // Time moves in steps of 0.02 s and closedAt is taken after the close was noticed, so the
    // measured gap can fall slightly short of 5 s.
    EXPECT_GE(engine::scheduler().now() - closedAt, 4.9);
    // tryAccept emptied the buffer, so these bytes can only come from the second connection.
    ASSERT_TRUE(pumpUntil([&] {
        peer.drain();
        return peer.received().size() >= 25;
    }));
    EXPECT_EQ(framesIn(peer.received())[0].first, 0x0003);
    EXPECT_EQ(peer.accepted(), 2);
}

TEST_F(LoopbackTest, OversizedFrameFromServerClosesTheConnection) {
    TcpPeer peer;
    auto& s = RoomSocket::instance();
    s.connect("127.0.0.1", peer.port(), true);
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept(); }));
    ASSERT_TRUE(pumpUntil([&] { return s.isConnected; }));
    // The length is given because the bytes include zeros, where the plain C-string constructor
    // would stop. Nothing follows these ten bytes, so the client has to refuse the frame without
    // waiting for its body.
    peer.send(std::string("\x7f\xff\xff\xff\x02\x00\x00\x00\x00\x00", 10));
    ASSERT_TRUE(pumpUntil([&] { return !s.isConnected; }));
    EXPECT_TRUE(s.reconnectTimerPending());
    // The peer sees the connection closed.
    ASSERT_TRUE(pumpUntil([&] { return !peer.drain(); }, 1.0));
}

TEST_F(LoopbackTest, MsgSocketToClosedPortAttemptsForTenSecondsThenAsksForAnAddress) {
    engine::LogCapture logs;
    engine::DebugLevelScope progress(1);  // the attempts are progress lines
    int port = unusedLoopbackPort();
    auto& s = MsgSocket::instance();
    s.connect("127.0.0.1", port, true);
    ASSERT_TRUE(pumpUntil([&] { return http_->requests().size() == 1; }, 11.0, 0.05));
    // The tolerance covers one step of 0.05 s plus rounding in the summed time.
    EXPECT_NEAR(engine::scheduler().now(), 10.0, 0.06);
    EXPECT_EQ(http_->last()->url, "http://h:8080/api/v1/msg/reconnect");
    EXPECT_EQ(http_->last()->field("token"), "tok123");
    EXPECT_EQ(countLines(logs, "check msg res"), 10u);  // attempts at 0..9 s
    EXPECT_FALSE(s.isRetryConnect);
    // A condition that never holds turns pumpUntil into a plain wait of 20 virtual seconds; its
    // false result is expected. The checks after it show that no further attempt or request was
    // made.
    pumpUntil([] { return false; }, 20.0, 0.1);
    EXPECT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(countLines(logs, "check msg res"), 10u);
}

TEST_F(LoopbackTest, TableSocketToClosedPortRaisesOfflineAfterTwentySeconds) {
    engine::LogCapture logs;
    engine::DebugLevelScope progress(1);  // the attempts are progress lines
    auto& s = RoomSocket::instance();
    s.connect("127.0.0.1", unusedLoopbackPort(), true);
    ASSERT_TRUE(pumpUntil([&] { return offlineAlertOpen(); }, 21.0, 0.05));
    EXPECT_NEAR(engine::scheduler().now(), 20.0, 0.06);
    // One attempt a second, from 0 to 19 s, with the alert following at 20 s. Unlike MsgSocket,
    // this socket asks for no new address over HTTP, as the last check shows.
    EXPECT_EQ(countLines(logs, "check room res"), 20u);
    pumpUntil([] { return false; }, 10.0, 0.1);
    EXPECT_TRUE(offlineAlertOpen());
    EXPECT_TRUE(http_->requests().empty());
}

TEST_F(LoopbackTest, TableServerClosingEveryConnectionAtOnceRaisesOffline) {
    // Every connect succeeds; the server closes before saying anything.
    TcpPeer peer;
    engine::LogCapture logs;
    auto& s = RoomSocket::instance();
    s.connect("127.0.0.1", peer.port(), true);
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Runs once per step as part of the condition, so a new connection is dropped in the
            // step that accepts it, before any frame is sent.
            if (peer.tryAccept()) peer.closeClient();
            return offlineAlertOpen();
        },
        120.0, 0.1));
    EXPECT_EQ(peer.accepted(), 20);
    EXPECT_EQ(countLines(logs, "RoomSocket: closed before any frame"), 20u);
    EXPECT_FALSE(s.isRetryConnect);
    // Still accepts while waiting: a twenty-first connection would raise the count and fail the
    // check below.
    pumpUntil([&] { return peer.tryAccept(); }, 20.0, 0.1);
    EXPECT_EQ(peer.accepted(), 20);
}

TEST_F(HttpLoopbackTest, RequestUnansweredWithinTheAnswerTimeoutIsGivenUpNotResent) {
    // Shorter than the 1.5 s the mail handler sleeps, so the request is given up while the server
    // is still holding the reply.
    engine::Settings::instance().set("http_answer_timeout", 0.5);
    engine::LogCapture logs;
    watch("mail");
    HTTPRequest::instance().connect("mail", {{"token", "t"}});
    ASSERT_TRUE(pumpUntil([&] { return HTTPRequest::instance().pendingCount() == 0; }, 30.0));
    EXPECT_TRUE(logs.contains("no answer to route mail"));
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(logs.contains("HttpReconnect"));
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
}
