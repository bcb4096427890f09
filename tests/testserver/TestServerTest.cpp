/*
 * Runs the test server inside the test process and talks to it over real loopback connections:
 * form posts on the HTTP port, framed AMF3 messages on the message and table ports. Each answer is
 * compared with the scenario the server was given, and the server's own record of requests and
 * errors is read back afterwards. A socket connection has to send the login, id 3, before anything
 * else, so the socket tests begin with it and wait for its answer. Errors add up over a server's
 * life, so loops compare the count before and after a case. One test starts the built program as a
 * child process instead.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "TestServer.h"
#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"

using engine::Value;
using namespace std::chrono_literals;
using testserver::SocketKind;
using testserver::TestServer;

namespace {

// A blocking client for one game socket, speaking the shared frame format.
class FrameClient {
public:
    // A refused connection raises nothing here; the outcome is kept for connected(), and a test
    // that does not ask sees it only as missing answers.
    explicit FrameClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // The object owns the descriptor, so destroying it is how a test hangs up. The connection
    // limit test frees a place that way.
    ~FrameClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }

    // The server may already have closed the connection, as in the malformed and random frame
    // tests. MSG_NOSIGNAL turns that into a failed send; otherwise SIGPIPE would end the whole
    // test program.
    void sendRaw(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // A null body is sent as a frame with no body bytes at all, which differs from
    // Value::object(): that one is encoded as an AMF3 object without fields.
    void send(uint16_t id, const Value& body = Value()) {
        sendRaw(engine::frame::encode(id, body.is_null() ? std::string() : engine::amf3::encode(body)));
    }

    // A received frame with its body already decoded from AMF3.
    struct Msg {
        uint16_t id;
        Value body;
    };
    // The next frame, or nothing after the time-out or when the server closed.
    std::optional<Msg> next(std::chrono::milliseconds timeout = 3000ms) {
        // The deadline is fixed once, so a frame that trickles in piece by piece cannot stretch
        // the wait.
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // The reader is asked before the socket, because one recv can bring several frames.
            // Those left over are handed out by later calls, even after the server has closed.
            if (auto f = reader_.next()) {
                auto d = engine::amf3::decode(f->body);
                return Msg{f->id, d.value};
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || closed_) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            // A time-out leaves closed_ false, which is how closedByServer() tells a silent server
            // from one that hung up.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // An orderly end and a receive error such as a reset both count as closed. Going round
            // again ends at the closed_ check, and later calls stop there too without polling.
            if (n <= 0) {
                closed_ = true;
                continue;
            }
            reader_.feed(std::string_view(buf, static_cast<size_t>(n)));
        }
    }
    // Waits for the message with this id, skipping others.
    std::optional<Msg> waitFor(uint16_t id, std::chrono::milliseconds timeout = 3000ms) {
        // One deadline covers all the skipped messages, and each call of next() gets only what is
        // left of it. Skipped messages are lost, so a test must wait for ids in the order the
        // server sends them: waiting for 65026 first would throw away the 8 before it.
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            auto m = next(left);
            if (!m) return std::nullopt;
            if (m->id == id) return m;
        }
    }
    // True when the server closed the connection within the time-out.
    bool closedByServer(std::chrono::milliseconds timeout = 2000ms) {
        // Frames sent before the close are drained first. Each one starts the time-out anew, so it
        // bounds the silence, not the whole wait.
        while (next(timeout)) {
        }
        return closed_;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    engine::frame::FrameReader reader_;
};

// One scenario for most tests below. An entry under "on" is either a plain list of messages or an
// object whose "set" stores variables before its "send" list is filled. A field name ending in "?"
// may be absent from a message. In "player" the form's player_id picks a case: 8 has its own, any
// other value gets the general reply.
Value smallScenario() {
    return Value::parse(R"({
      "token": "tok-1",
      "http": {
        "access_token": {"reply": {"access_token": "tok-1", "player_id": 7}},
        "player": {"expect": {"token": "text", "player_id": "integer"}, "by": "player_id",
                   "cases": {"8": {"reply": {"player_id": 8, "player_name": "Other"}}},
                   "reply": {"player_id": "${form.player_id}", "msg_ip": "127.0.0.1", "msg_port": "${msg_port}",
                             "note": "msg on ${host}:${msg_port}"}},
        "broken": {"reply": {"x": 1}, "status": 500},
        "room/exit": {"reply": {}, "push": [{"to": "table", "id": 65039, "body": {"why": "exit"}}]}
      },
      "msg": {
        "on": {
          "3": [{"id": 4, "body": {"player_id": 7}}],
          "7": [{"id": 8}, {"id": 65026, "body": {"chips": 99}, "delay": 0.2}]
        },
        "timers": [{"after": 0.1, "every": 0.1, "id": 65036, "body": {"content": "hello"}}]
      },
      "table": {
        "expect": {"264": {"seat": "integer", "chips": "integer", "is_auto_buyin?": "boolean"}},
        "on": {
          "3": [{"id": 261, "body": {"room_id": 5}}],
          "264": {"set": {"stack": "${body.chips}"},
                  "send": [{"id": 265, "body": {"seat": "${body.seat}", "chips": "${var.stack}"}},
                           {"run": "after_sit", "delay": 0.05}]},
          "272": {"set": {"stack": "${var.stack-100}"},
                  "send": [{"id": 273, "body": {"chips": "${var.stack}"}}]}
        },
        "default": [{"id": 2, "body": {"message": "not scripted"}}]
      },
      "sequences": {"after_sit": [{"id": 515, "body": {"count_down": 15}}]}
    })");
}

// Every test gets a new server, so records, errors and table variables never carry over from one
// test to another.
class TestServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<TestServer>(smallScenario());
        // Started without asking for ports; the server picks them, and the clients must use the
        // ones it reports.
        ASSERT_TRUE(server_->start());
        ports_ = server_->ports();
        ASSERT_GT(ports_.http, 0);
        ASSERT_GT(ports_.msg, 0);
        ASSERT_GT(ports_.table, 0);
    }

    httplib::Result post(const std::string& route, const httplib::Params& form) {
        httplib::Client cli("127.0.0.1", ports_.http);
        // A server that hangs then fails the request after three seconds instead of blocking the
        // run.
        cli.set_read_timeout(3, 0);
        return cli.Post(("/api/v1/" + route).c_str(), form);
    }

    // Sends only. The answer, 4 on the message socket and 261 on the table socket, is left for the
    // caller to read.
    void login(FrameClient& c, const std::string& token = "tok-1") { c.send(3, Value{{"token", token}}); }

    std::unique_ptr<TestServer> server_;
    testserver::Ports ports_;
};

TEST_F(TestServerTest, FormPostIsAnsweredAndRecorded) {
    auto res = post("player", {{"token", "tok-1"}, {"player_id", "7"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    Value reply = Value::parse(res->body);
    // The reply points at the server's own message port, as a number.
    EXPECT_EQ(reply["msg_port"], ports_.msg);
    // Form values are text, so the filled reply holds "7", not 7. The note has words around its
    // templates, so there even the port becomes text.
    EXPECT_EQ(reply["player_id"], "7");
    EXPECT_EQ(reply["note"], "msg on 127.0.0.1:" + std::to_string(ports_.msg));

    // Chosen by a form field.
    res = post("player", {{"token", "tok-1"}, {"player_id", "8"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(Value::parse(res->body)["player_name"], "Other");

    auto recs = server_->httpRequests();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].route, "player");
    EXPECT_EQ(recs[0].form.at("player_id"), "7");
    EXPECT_EQ(recs[0].form.at("token"), "tok-1");
    EXPECT_EQ(recs[0].status, 200);
    EXPECT_TRUE(server_->errors().empty());
}

TEST_F(TestServerTest, HttpRefusals) {
    struct Case {
        const char* route;
        httplib::Params form;
        int status;
        bool error;
    };
    // Token faults are recorded as errors, while an unknown route and a scripted 500 are not. The
    // count is compared with the one before each case, as earlier errors stay in the list.
    const Case cases[] = {
        {"access_token", {{"token", "phone-token"}}, 200, false},  // exempt from the token check
        {"player", {{"player_id", "7"}}, 403, true},               // no token
        {"player", {{"token", "tok-2"}}, 403, true},               // wrong token
        {"nowhere", {{"token", "tok-1"}}, 404, false},             // not in the scenario
        {"broken", {{"token", "tok-1"}}, 500, false},              // scripted status
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        size_t errorsBefore = server_->errors().size();
        auto res = post(c.route, c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(server_->errors().size() > errorsBefore, c.error);
    }
    // A route outside the allowed characters is refused without being looked up.
    httplib::Client cli("127.0.0.1", ports_.http);
    auto res = cli.Post("/api/v1/a%20b", httplib::Params{{"token", "tok-1"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The five cases and the badly named route: refused requests are recorded too.
    EXPECT_EQ(server_->httpRequests().size(), 6u);
}

TEST_F(TestServerTest, RecordAndQuitRoutes) {
    post("access_token", {{"token", "x"}, {"sid", "me"}});
    httplib::Client cli("127.0.0.1", ports_.http);
    auto res = cli.Get("/__record");
    ASSERT_TRUE(res);
    Value rec = Value::parse(res->body);
    // Only the API call is listed; asking for the record does not add an entry.
    ASSERT_EQ(rec["http"].size(), 1u);
    EXPECT_EQ(rec["http"][0]["route"], "access_token");
    EXPECT_EQ(rec["http"][0]["form"]["sid"], "me");
    EXPECT_FALSE(server_->quitRequested());
    ASSERT_TRUE(cli.Get("/__quit"));
    EXPECT_TRUE(server_->waitForQuit(1000ms));
}

TEST_F(TestServerTest, MessageSocketLoginKeepAliveAndTimer) {
    FrameClient c(ports_.msg);
    ASSERT_TRUE(c.connected());
    login(c);
    // next() rather than waitFor(): the login answer has to be the very first frame, ahead of the
    // timer, which starts 0.1 s later.
    auto m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 4);
    EXPECT_EQ(m->body["player_id"], 7);

    c.send(7);
    m = c.waitFor(8);
    ASSERT_TRUE(m);
    // The delayed push follows the keep-alive answer.
    m = c.waitFor(65026);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->body["chips"], 99);
    // The repeating timer runs after the login.
    EXPECT_TRUE(c.waitFor(65036));
    // A second one is needed to show that the timer repeats, as a single push could come from
    // "after" alone.
    EXPECT_TRUE(c.waitFor(65036));

    auto recs = server_->socketMessages();
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[0].socket, SocketKind::Msg);
    EXPECT_EQ(recs[0].id, 3);
    EXPECT_EQ(recs[0].body["token"], "tok-1");
    EXPECT_EQ(recs[1].id, 7);
    EXPECT_TRUE(recs[1].body.is_null());  // keep-alive has no body
    EXPECT_TRUE(server_->errors().empty());
}

TEST_F(TestServerTest, TableScriptUsesBodyAndVariables) {
    FrameClient c(ports_.table);
    login(c);
    auto m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 261);

    // The chips sent here become the variable "stack", which the answers below are filled from.
    c.send(264, Value{{"seat", 3}, {"chips", 2000}, {"is_auto_buyin", false}, {"auto_buyin_amount", 2000}});
    m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 265);
    EXPECT_EQ(m->body["seat"], 3);
    EXPECT_EQ(m->body["chips"], 2000);
    // The answer to 264 also runs "after_sit" 0.05 s later, so its message must follow without
    // another request.
    m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 515);  // from the named sequence

    // "set" runs before the answer is filled: 2000 - 100 gives 1900 at once, and the second 272
    // starts from that and gives 1800. The variable therefore lives as long as the connection's
    // script, not one message.
    c.send(272);
    m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 273);
    EXPECT_EQ(m->body["chips"], 1900);
    c.send(272);
    m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->body["chips"], 1800);

    // Anything unscripted still gets an answer.
    c.send(285);
    m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 2);

    ASSERT_TRUE(server_->waitForSocket(SocketKind::Table, 285, 1000ms));
    auto recs = server_->socketMessages();
    // Index 0 is the login, so 264 is the second message recorded.
    EXPECT_EQ(recs[1].body["seat"], 3);
}

// What the client encodes is checked field by field; a mismatch is recorded
// and still answered, so one test run shows every fault at once.
TEST_F(TestServerTest, ExpectedFieldsAreChecked) {
    // A form field is text on the wire, so "integer" asks for text that reads as a whole number:
    // "7" passes in the first test, "12x" does not.
    auto res = post("player", {{"token", "tok-1"}, {"player_id", "12x"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    ASSERT_EQ(server_->errors().size(), 1u);
    EXPECT_NE(server_->errors()[0].find("player_id"), std::string::npos);

    FrameClient c(ports_.table);
    login(c);
    ASSERT_TRUE(c.waitFor(261));
    struct Case {
        const char* name;
        Value body;
        size_t problems;
    };
    // The last number is how many errors the body adds. A record without fields gives 2, one each
    // for seat and chips, as the flag is optional; something that is no record gives 1 in all.
    // 3000000000 does not fit an AMF3 integer and travels as a double, yet it still counts as an
    // integer because it is whole.
    const Case cases[] = {
        {"all good, optional field absent", Value{{"seat", 0}, {"chips", 500}}, 0},
        {"amount above the AMF3 integer range", Value{{"seat", 0}, {"chips", 3000000000.0}}, 0},
        {"seat as text", Value{{"seat", "3"}, {"chips", 500}}, 1},
        {"fractional chips, flag as number", Value{{"seat", 1}, {"chips", 2.5}, {"is_auto_buyin", 1}}, 2},
        {"no fields", Value::object(), 2},
        {"not a record", Value::array({1, 2}), 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        size_t before = server_->errors().size();
        c.send(264, k.body);
        // The answer shows that the server has dealt with the body, so the error count can be read
        // after it.
        EXPECT_TRUE(c.waitFor(265));
        EXPECT_EQ(server_->errors().size() - before, k.problems);
    }
}

TEST_F(TestServerTest, HttpPushReachesLoggedInTableConnections) {
    FrameClient c(ports_.table);
    login(c);
    ASSERT_TRUE(c.waitFor(261));
    // Connected but never logged in, so the push caused by the HTTP route must pass it by.
    FrameClient notLoggedIn(ports_.table);
    ASSERT_TRUE(server_->waitForSocket(SocketKind::Table, 3, 1000ms));
    post("room/exit", {{"token", "tok-1"}});
    auto m = c.waitFor(65039);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->body["why"], "exit");
    // The other connection already has its push by now, so a short wait is enough to show that
    // none comes here.
    EXPECT_FALSE(notLoggedIn.next(300ms));
}

TEST_F(TestServerTest, ConnectionsMustStartWithLogin) {
    struct Case {
        const char* name;
        uint16_t id;
        Value body;
    };
    // The token must be present, be text and equal the scenario's. Each of these closes the
    // connection and leaves an error to explain it.
    const Case cases[] = {
        {"another message first", 7, Value()},
        {"login without token", 3, Value::object()},
        {"login with a number token", 3, Value{{"token", 5}}},
        {"login with a wrong token", 3, Value{{"token", "tok-2"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        size_t before = server_->errors().size();
        FrameClient c(ports_.msg);
        c.send(k.id, k.body);
        EXPECT_TRUE(c.closedByServer());
        EXPECT_GT(server_->errors().size(), before);
    }
}

TEST_F(TestServerTest, MalformedFramesCloseTheConnectionOnly) {
    // Builds the ten header bytes by hand, since encode() would write a length that fits its body.
    // Length and id go in high byte first: length 3 with id 3 starts 00 00 00 03 00 03, and the
    // other four bytes stay zero.
    auto header = [](uint32_t len, uint16_t id) {
        std::string h(10, '\0');
        h[0] = char(len >> 24), h[1] = char(len >> 16), h[2] = char(len >> 8), h[3] = char(len);
        h[4] = char(id >> 8), h[5] = char(id);
        return h;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first two send a header alone, so the server must refuse on the length without waiting
    // for a body. In the other three the length matches the bytes sent, so the frame is complete
    // and it is the AMF3 decoding that fails. The "a" is a literal of its own because "\x0ba"
    // would be read as one longer hex escape.
    const Case cases[] = {
        {"body length above the limit", header(engine::frame::kMaxBody + 1, 3)},
        {"length of all ones", header(0xffffffffu, 3)},
        {"unknown AMF3 marker", header(1, 3) + std::string(1, '\x7f')},
        {"truncated string", header(3, 3) + std::string("\x06\x0b", 2) + "a"},
        {"object with a cut member", header(4, 3) + std::string("\x0a\x0b\x01\x0b", 4)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        size_t before = server_->errors().size();
        FrameClient c(ports_.table);
        c.sendRaw(k.bytes);
        EXPECT_TRUE(c.closedByServer());
        EXPECT_GT(server_->errors().size(), before);
    }
    // The same holds after a good login.
    {
        FrameClient c(ports_.msg);
        login(c);
        ASSERT_TRUE(c.waitFor(4));
        // Id 7 is answered when well formed, so only the body can be the reason for the close.
        c.sendRaw(header(2, 7) + std::string("\x0c\x7f", 2));  // byte array longer than the body
        EXPECT_TRUE(c.closedByServer());
    }
    // The server still serves everyone else.
    FrameClient ok(ports_.msg);
    login(ok);
    EXPECT_TRUE(ok.waitFor(4));
    auto res = post("access_token", {{"token", "t"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

// Random frames with a plausible header and a random body, after a good LOGIN:
// whatever the decoder makes of them, the server keeps serving.
TEST_F(TestServerTest, RandomBodiesNeverStopTheServer) {
    // A fixed seed gives the same frames on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        // Even rounds use the message socket and odd ones the table socket, ten frames each, 400
        // in all.
        FrameClient c(round % 2 ? ports_.table : ports_.msg);
        login(c);
        for (int i = 0; i < 10; ++i) {
            std::string body(rng() % 64, '\0');
            for (char& b : body) b = static_cast<char>(rng());
            // encode() writes a correct length, so the frames get past the header and the random
            // bytes, 0 to 63 of them, reach the decoder. Ids run from 0 to 599 and so hit scripted
            // and unscripted messages. If the server has already hung up, the remaining sends
            // simply fail.
            c.sendRaw(engine::frame::encode(static_cast<uint16_t>(rng() % 600), body));
        }
    }
    // A new connection proves that the server still accepts and answers, which running() alone
    // would not show.
    FrameClient ok(ports_.msg);
    login(ok);
    EXPECT_TRUE(ok.waitFor(4));
    EXPECT_TRUE(server_->running());
}

TEST_F(TestServerTest, FrameSplitAtEveryByteIsReassembled) {
    FrameClient c(ports_.msg);
    std::string bytes = engine::frame::encode(3, engine::amf3::encode(Value{{"token", "tok-1"}}));
    for (char ch : bytes) {
        c.sendRaw(std::string(1, ch));
        // Without the pause the system could hand the server many bytes in one read, and the split
        // would hardly be tested.
        std::this_thread::sleep_for(1ms);
    }
    auto m = c.next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 4);
}

TEST_F(TestServerTest, StopEndsConnectionsAndIsRepeatable) {
    FrameClient c(ports_.msg);
    login(c);
    ASSERT_TRUE(c.waitFor(4));
    server_->stop();
    EXPECT_FALSE(server_->running());
    // Timer pushes sent before the stop may still be unread; closedByServer() reads past them to
    // the end of the stream.
    EXPECT_TRUE(c.closedByServer());
    // Stopping a stopped server must simply return; a test may do it by hand before the fixture
    // destroys the server.
    server_->stop();
}

TEST(TestServerStart, RefusesAPortInUse) {
    TestServer a(Value::object());
    ASSERT_TRUE(a.start());
    TestServer b(Value::object());
    // The ports are in the order http, msg, table, and 0 leaves the choice open. Only the message
    // port is taken, yet the start as a whole must fail and leave nothing running.
    EXPECT_FALSE(b.start({0, a.ports().msg, 0}));
    EXPECT_FALSE(b.running());
}

TEST(TestServerScenario, LoadRejectsBadFiles) {
    std::string err;
    EXPECT_FALSE(TestServer::loadScenario("/nonexistent/scenario.json", &err));
    EXPECT_FALSE(err.empty());
    std::string path = ::testing::TempDir() + "/scenario_array.json";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        // Valid JSON, so the load is refused for its shape: a scenario has to be an object at the
        // top.
        std::fputs("[1, 2]", f);
        std::fclose(f);
    }
    EXPECT_FALSE(TestServer::loadScenario(path, &err));
}

TEST(TestServerTemplate, FillsNamesAndSums) {
    testserver::TemplateContext ctx;
    ctx.ports = {1000, 2000, 3000};
    ctx.now = 1234;
    Value form{{"player_id", "42"}, {"name", "Ani"}};
    Value body{{"chips", 500}, {"seat", 2}, {"inner", {{"x", 9}}}};
    Value vars{{"stack", 1500}};
    // The context holds pointers, so these three values must live as long as it is used.
    ctx.form = &form;
    ctx.body = &body;
    ctx.vars = &vars;
    struct Case {
        const char* in;
        Value out;
        bool problem;
    };
    // A string that is one template and nothing else takes the type of its value, so "${msg_port}"
    // becomes the number 2000; with text around it the result is text. Names and numbers can be
    // added and subtracted: 1500 - 500 - 100 gives 900. An unknown name or a sum with text such as
    // "Ani" gives null and reports a problem, whereas a template without its closing brace passes
    // through as plain text, unreported.
    const Case cases[] = {
        {"${msg_port}", 2000, false},
        {"${table_port}", 3000, false},
        {"${now}", 1234, false},
        {"${form.player_id}", "42", false},  // a form value stays text
        {"${form.player_id+1}", 43, false},  // numeric text takes part in a sum
        {"${body.inner.x}", 9, false},
        {"${var.stack-body.chips-100}", 900, false},
        {"${-body.seat}", -2, false},
        {"${ var.stack + 0.5 }", 1500.5, false},
        {"http://${host}:${http_port}/x", "http://127.0.0.1:1000/x", false},
        {"${form.name} has ${body.chips}", "Ani has 500", false},
        {"${body.missing}", Value(), true},
        {"${nothing}", Value(), true},
        {"${form.name+1}", Value(), true},
        {"plain text", "plain text", false},
        {"unclosed ${msg_port", "unclosed ${msg_port", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::string> problems;
        EXPECT_EQ(testserver::fillTemplate(Value(c.in), ctx, &problems), c.out);
        EXPECT_EQ(!problems.empty(), c.problem);
    }
    // Nested values are filled throughout; other types pass unchanged.
    Value nested{{"a", {"${body.seat}", true, 3}}, {"b", {{"c", "${var.stack}"}}}};
    Value want{{"a", {2, true, 3}}, {"b", {{"c", 1500}}}};
    // The list of problems is optional and left out here.
    EXPECT_EQ(testserver::fillTemplate(nested, ctx), want);
}

// ---- the desktop scenario ----

class DesktopScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        auto s = TestServer::loadScenario(std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/desktop.json", &err);
        ASSERT_TRUE(s) << err;
        scenario_ = *s;
        // The test keeps its own scenario value, so that it can compare the server's answers with
        // what the file says.
        server_ = std::make_unique<TestServer>(scenario_);
        ASSERT_TRUE(server_->start());
        ports_ = server_->ports();
    }
    Value post(const std::string& route, httplib::Params form) {
        httplib::Client cli("127.0.0.1", ports_.http);
        cli.set_read_timeout(3, 0);
        auto res = cli.Post(("/api/v1/" + route).c_str(), form);
        if (!res || res->status != 200) {
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // added by hand and the test goes on with a null reply.
            ADD_FAILURE() << route << " failed";
            return Value();
        }
        return Value::parse(res->body);
    }
    Value scenario_;
    std::unique_ptr<TestServer> server_;
    testserver::Ports ports_;
};

TEST_F(DesktopScenarioTest, LoginRoadRoomEntryAndAHand) {
    // Desktop test login.
    Value at = post("access_token", {{"is_anonymous", "1"},
                                     {"sid", "id_IDtest"},
                                     {"token", "vexul"},
                                     {"time", "1700000000"},
                                     {"device", "0"},
                                     {"player_name", "id_IDtest"}});
    ASSERT_TRUE(at["access_token"].is_string());
    ASSERT_GT(engine::val::intOr(at, "player_id", 0), 0);
    // Everything after the login uses the token from this reply, not the one the login sent.
    std::string token = at["access_token"];
    std::string pid = std::to_string(engine::val::intOr(at, "player_id", 0));

    Value player = post("player", {{"token", token}, {"player_id", pid}});
    EXPECT_EQ(engine::val::textOr(player, "player_id"), pid);
    EXPECT_EQ(player["msg_ip"], "127.0.0.1");
    EXPECT_EQ(engine::val::intOr(player, "msg_port", 0), ports_.msg);
    for (const char* f : {"chips", "gold", "lev", "exp"}) EXPECT_TRUE(engine::val::num(player, f)) << f;

    Value t = post("server/time", {{"token", token}});
    EXPECT_GT(engine::val::intOr(t, "time", 0), 1600000000);
    // The replies are not looked at; post() itself marks the test failed when a route is missing
    // or refused.
    for (const char* route : {"daily/login-reward/status", "friend/online", "activity/first-recharge", "mail"})
        post(route, {{"token", token}});
    EXPECT_EQ(post("player/items", {{"token", token}, {"player_id", pid}})["items"], Value::array());
    EXPECT_TRUE(post("rank", {{"token", token}, {"player_type", "2"}, {"rank_type", "1"}})["result"].is_array());
    EXPECT_EQ(post("loginpwdcheck", {{"token", token}, {"password", ""}})["status"], true);
    EXPECT_EQ(
        engine::val::intOr(post("activity/version_spree", {{"token", token}, {"version", "15100"}}), "version", 0),
        15100);

    FrameClient msg(ports_.msg);
    msg.send(3, Value{{"token", token}});
    ASSERT_TRUE(msg.waitFor(4));
    msg.send(7);
    ASSERT_TRUE(msg.waitFor(8));

    // Room entry points at the table server.
    // Room 2001 is the scripted table; the others are live.
    Value enter = post("room/enter", {{"token", token}, {"room_id", "2001"}, {"type", "2"}, {"password", ""}});
    EXPECT_EQ(enter["ip"], "127.0.0.1");
    EXPECT_EQ(engine::val::intOr(enter, "port", 0), ports_.table);
    int64_t roomId = engine::val::intOr(enter, "room_id", 0);
    int64_t ruleId = engine::val::intOr(enter, "rule_id", 0);
    ASSERT_GT(roomId, 0);
    Value room = post("room", {{"token", token}, {"room_id", std::to_string(roomId)}});
    EXPECT_EQ(engine::val::intOr(room, "room_id", 0), roomId);
    EXPECT_GE(room["players"].size(), 1u);

    FrameClient table(ports_.table);
    table.send(3, Value{{"token", token}});
    auto entered = table.waitFor(261);
    ASSERT_TRUE(entered);
    EXPECT_EQ(engine::val::intOr(entered->body, "room_id", 0), roomId);
    auto info = table.waitFor(512);
    ASSERT_TRUE(info);
    EXPECT_EQ(engine::val::intOr(info->body, "rule_id", 0), ruleId);  // else the client drops it
    ASSERT_TRUE(info->body["players"].is_array());

    // Sit at a seat the snapshot leaves free.
    int seat = 1;
    table.send(264, Value{{"seat", seat}, {"chips", 2000}, {"is_auto_buyin", false}, {"auto_buyin_amount", 2000}});
    auto sat = table.waitFor(265);
    ASSERT_TRUE(sat);
    EXPECT_EQ(sat->body["seat"], seat);
    EXPECT_EQ(sat->body["chips"], 2000);
    // A new round may start later than other answers, so this wait is longer than the default. The
    // cards and the turn must come after it, as waitFor() drops whatever it passes.
    auto round = table.waitFor(514, 4000ms);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->body["period"], 1);
    EXPECT_EQ(round->body["dealer_seat"], seat);
    auto cards = table.waitFor(277);
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->body["cards"].size(), 2u);
    auto turn = table.waitFor(515);
    ASSERT_TRUE(turn);
    EXPECT_EQ(engine::val::textOr(turn->body, "player_id"), pid);

    // Raise to 300; both others fold and the pot comes back with the blinds.
    table.send(274, Value{{"chips", 300}});
    auto raised = table.waitFor(275);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->body["seat_chips"], 300);
    // 2000 brought to the table less the 300 raised.
    EXPECT_EQ(raised->body["chips"], 1700);
    auto pools = table.waitFor(518, 5000ms);
    ASSERT_TRUE(pools);
    // The raise of 300 plus 150 already bet by the others.
    EXPECT_EQ(pools->body["bet_pools"], Value::array({450}));
    auto settle = table.waitFor(517, 3000ms);
    ASSERT_TRUE(settle);
    // The 1700 left after the raise plus the pot of 450.
    EXPECT_EQ(settle->body["players"][0]["chips"], 2150);
    EXPECT_TRUE(table.waitFor(513, 5000ms));  // GAME_WAIT

    // Leaving: the exit is confirmed on the table socket.
    post("room/exit", {{"token", token}});
    EXPECT_TRUE(table.waitFor(65039));
    // The recorded errors are printed on failure, since they name the request or field that did
    // not fit.
    EXPECT_TRUE(server_->errors().empty()) << server_->record()["errors"].dump();
}

// Every message the table client may send gets its first answer within the table
// socket's 3 s watchdog, and the rest has a catch-all answer.
TEST_F(DesktopScenarioTest, EveryTableMessageIsAnsweredQuickly) {
    // Reads the scenario's data only and sends nothing, so a slow first answer is found without
    // waiting for it.
    const Value& table = scenario_["table"];
    ASSERT_TRUE(table["default"].is_array());
    ASSERT_FALSE(table["default"].empty());
    for (int id : {3, 264, 266, 268, 270, 272, 274, 278, 285}) {
        SCOPED_TRACE(id);
        const Value* h = engine::val::field(table["on"], std::to_string(id));
        ASSERT_TRUE(h);
        // Both shapes of a handler are accepted: a plain list, or an object with the list under
        // "send".
        const Value& list = h->is_array() ? *h : (*h)["send"];
        ASSERT_TRUE(list.is_array());
        ASSERT_FALSE(list.empty());
        // Only the first message counts for the watchdog; one without a delay is sent at once and
        // counts as 0.
        EXPECT_LT(engine::val::numOr(list[0], "delay", 0), 3.0);
    }
}

// ---- the program, as scripts run it ----

TEST(TestServerProgram, PrintsPortsAndEndsWhenTold) {
    std::string exe = std::string(CLIENT_BINARY_DIR) + "/tools/testserver";
    if (::access(exe.c_str(), X_OK) != 0) GTEST_SKIP() << "testserver program not built";
    std::string scenario = std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/desktop.json";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child writes its standard output into the pipe and becomes the program. If exec fails it
    // must leave through _exit, or a second copy of the test run would carry on from here.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(exe.c_str(), exe.c_str(), "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's own write end closed, a child that dies early ends the read loop instead
    // of leaving it to wait for the time-out.
    std::string line;
    char ch;
    pollfd p{out[0], POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0 && ::read(out[0], &ch, 1) == 1 && ch != '\n') line.push_back(ch);
    ::close(out[0]);
    // Parsing is told not to throw, so an empty or broken line reaches the assertion below, which
    // prints it.
    Value ports = Value::parse(line, nullptr, false);
    ASSERT_TRUE(ports.is_object()) << line;
    int http = engine::val::intOr(ports, "http_port", 0);
    EXPECT_GT(engine::val::intOr(ports, "msg_port", 0), 0);
    EXPECT_GT(engine::val::intOr(ports, "table_port", 0), 0);
    ASSERT_GT(http, 0);

    httplib::Client cli("127.0.0.1", http);
    ASSERT_TRUE(cli.Post("/api/v1/access_token", httplib::Params{{"token", "vexul"}}));
    auto rec = cli.Get("/__record");
    ASSERT_TRUE(rec);
    EXPECT_EQ(Value::parse(rec->body)["http"][0]["route"], "access_token");
    cli.Get("/__quit");

    int status = 0;
    bool ended = false;
    // Up to 50 looks, 100 ms apart, give the program about five seconds to end after being told to
    // quit.
    for (int i = 0; i < 50 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(100ms);
    }
    // A program that does not end is killed and reaped so that it is not left running; "ended"
    // stays false and the test still fails.
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// The desktop scenario's ring rooms are live: quick start lands at one, the
// room list shows their occupancy and the balance follows the buy-in.
TEST_F(DesktopScenarioTest, QuickStartSitsAtALiveTable) {
    const std::string token = "tk-desktop-10001";
    Value rooms = post("rooms", {{"token", token}, {"type", "1"}});
    // The list holds every live room (beside the scenario's own rows of the type).
    for (const auto& live : scenario_["live"]["rooms"]) {
        // Counted rather than just looked up, so that a room listed twice fails as well as one
        // left out.
        size_t found = 0;
        for (const auto& row : rooms["list"])
            if (row["room_id"] == live["room_id"]) {
                ++found;
                EXPECT_TRUE(row["on_seat"].is_number()) << row.dump();
            }
        EXPECT_EQ(found, 1u) << live.dump();
    }
    for (const auto& row : rooms["list"]) EXPECT_TRUE(row["on_seat"].is_number()) << row.dump();

    // Room 0 names no room: the server chooses one of the type. It must be a live one, not the
    // scripted 2001.
    Value enter = post("room/enter", {{"token", token}, {"room_id", "0"}, {"type", "1"}, {"password", ""}});
    const int64_t roomId = engine::val::intOr(enter, "room_id", 0);
    ASSERT_NE(roomId, 2001);
    Value room;
    for (const auto& r : scenario_["live"]["rooms"])
        if (r["room_id"] == roomId) room = r;
    ASSERT_TRUE(room.is_object()) << enter.dump();
    EXPECT_EQ(enter["rule_id"], room["rule_id"]);
    EXPECT_EQ(engine::val::intOr(enter, "port", 0), ports_.table);

    FrameClient table(ports_.table);
    table.send(3, Value{{"token", token}});
    auto entered = table.waitFor(261);
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->body["room_id"], roomId);
    auto info = table.waitFor(512);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->body["rule_id"], room["rule_id"]);
    // Seats count from 0, so the seat number is the index. With seats 0 and 1 taken the search
    // gives 2; at a full table it gives the number of seats, which the assertion catches.
    std::vector<bool> taken(static_cast<size_t>(room["seats"].get<int>()), false);
    for (const auto& p : info->body["players"]) taken[p["seat"].get<size_t>()] = true;
    const auto free = std::find(taken.begin(), taken.end(), false) - taken.begin();
    ASSERT_LT(free, static_cast<long>(taken.size()));

    const int64_t buyIn = room["min_buyin"].get<int64_t>();
    table.send(264, Value{{"seat", free}, {"chips", buyIn}, {"is_auto_buyin", false}, {"auto_buyin_amount", buyIn}});
    auto sat = table.waitFor(265);
    ASSERT_TRUE(sat);
    EXPECT_EQ(sat->body["player_id"], 10001);
    Value player = post("player", {{"token", token}, {"player_id", "10001"}});
    // The account starts with 100000, and the buy-in leaves it as soon as the player sits down.
    EXPECT_EQ(engine::val::intOr(player, "chips", 0), 100000 - buyIn);
    Value after = post("rooms", {{"token", token}, {"type", "1"}});
    for (const auto& row : after["list"])
        if (row["room_id"] == roomId) {
            // The player and at least one other who was already seated.
            EXPECT_GE(row["on_seat"].get<int>(), 2);
        }

    // Leaving gives the stack back and ends the visit.
    post("room/exit", {{"token", token}});
    EXPECT_TRUE(table.waitFor(65039, 5000ms));
    // Not an exact figure: play may have changed the stack before the exit. What was never brought
    // to the table must still be there.
    EXPECT_GE(engine::val::intOr(post("player", {{"token", token}, {"player_id", "10001"}}), "chips", 0),
              100000 - buyIn);
    EXPECT_TRUE(server_->errors().empty()) << server_->record()["errors"].dump();
}

// The scenario bounds how many socket connections are open at once.
TEST(TestServerLimits, ConnectionsBeyondTheLimitAreRefused) {
    // The limit counts both sockets together: one table and one message connection fill it, even
    // though the second never logs in. With no token in the scenario, the login is accepted with
    // "t".
    TestServer server(Value{{"max_connections", 2}, {"table", {{"on", {{"3", Value::array({{{"id", 512}}})}}}}}});
    ASSERT_TRUE(server.start());
    std::optional<FrameClient> a;
    a.emplace(server.ports().table);
    FrameClient b(server.ports().msg);
    a->send(3, Value{{"token", "t"}});
    // The answer proves that the server has taken this connection before the others are opened.
    ASSERT_TRUE(a->waitFor(512));
    FrameClient c(server.ports().table);
    EXPECT_TRUE(c.closedByServer());
    // One closes; a new one is taken again once the server has seen it go
    // (asked again until then, within a bound, however loaded the machine).
    a.reset();
    std::optional<FrameClient> d;
    bool taken = false;
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         !taken && std::chrono::steady_clock::now() < until;) {
        // emplace() destroys the previous client first, so a refused attempt is closed before the
        // next one, while b keeps its place throughout.
        d.emplace(server.ports().table);
        d->send(3, Value{{"token", "t"}});
        taken = d->waitFor(512, 1000ms).has_value();
    }
    EXPECT_TRUE(taken);
    EXPECT_FALSE(server.errors().empty()) << "the refusal is reported";
}
