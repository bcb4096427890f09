// Same configuration as the installed cpp-httplib library was built with.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "TempDir.h"
#include "tests/support/Ports.h"
#include "tests/support/RecordingHttpClient.h"

using namespace engine;

namespace {

// A real HTTP server on loopback, listening on its own thread (the test's only).
class LoopbackServer {
public:
    // Routes are registered before the thread starts, and the port is bound before listening, so
    // url() is valid as soon as the constructor returns. The wait for is_running() means no test
    // sends a request to a server that is still starting.
    LoopbackServer() {
        // Echoes the decoded fields as a JSON object, with the request's content type under
        // "_type", so a test can compare what arrived with what it sent.
        srv_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            Value v = Value::object();
            for (const auto& [k, val] : req.params) v[k] = val;
            v["_type"] = req.get_header_value("Content-Type");
            res.set_content(v.dump(), "application/json");
        });
        srv_.Get("/hello",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("hello body", "text/plain"); });
        srv_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        // Counts the requests being served at once.
        srv_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            int now = ++inHandler_;
            int seen = maxInHandler_.load();
            // Raises the maximum without a lock. A failed exchange reloads seen: with now 3 and
            // seen 2, if another handler has just stored 4, seen becomes 4 and the loop ends
            // without lowering the record.
            while (now > seen && !maxInHandler_.compare_exchange_weak(seen, now)) {
            }
            // Holds the handler open long enough for parallel requests to overlap; without it the
            // maximum would say little about the client's limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            --inHandler_;
            res.set_content("slow", "text/plain");
        });
        // 3 MB, with and without a declared length.
        srv_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3 * 1024 * 1024, 'x'), "text/plain");
        });
        srv_.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
            // The offset is the number of body bytes sent so far, so 48 pieces of 64 KiB go out
            // before 3 MiB is reached and done() ends the body. No length is announced beforehand.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 3u * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                std::string piece(64 * 1024, 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        port_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        while (!srv_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // stop() makes listen_after_bind() return on the server thread; without it join() would
        // wait for ever. Joining here also ends that thread before the members it uses are
        // destroyed.
        srv_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int maxConcurrent() const { return maxInHandler_.load(); }

private:
    std::atomic<int> inHandler_{0};
    std::atomic<int> maxInHandler_{0};
    httplib::Server srv_;
    int port_ = 0;
    std::thread thread_;
};

// Pumps until every request finished or a few seconds passed.
void pumpUntilIdle(HttpClient& c, double seconds = 5) {
    // The deadline turns a request that never finishes into a failed expectation in the test
    // instead of a hang. Callbacks run inside pump(), on the test's own thread, so the tests
    // change plain locals in them without locking.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (c.pendingCount() > 0 && std::chrono::steady_clock::now() < end) {
        c.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A server that accepts connections (in the kernel backlog) and never answers.
struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the kernel for a free one;
        // getsockname() below reads back which it chose. accept() is never called, yet clients
        // still connect, since the kernel completes the handshake for a listening socket.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

}  // namespace

TEST(HttpEncoding, FormFieldsArePercentEncoded) {
    // Escaping works on bytes, so the two UTF-8 bytes of é become %C3%A9, while ~ passes through
    // unchanged. A space becomes %20, not +.
    EXPECT_EQ(urlEncode("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
    EXPECT_EQ(formEncode({{"token", "x y"}, {"n", "1"}}), "token=x%20y&n=1");
    EXPECT_TRUE(isHttpUrl("HTTPS://host/x"));
    EXPECT_TRUE(isHttpUrl("http://h"));
    for (const char* bad : {"ftp://h/x", "file:///etc/passwd", "http://", "h/x", "", "javascript:x"})
        EXPECT_FALSE(isHttpUrl(bad)) << bad;
}

TEST(HttpClientReal, FormFieldsArriveAsSentAndTheReplyComesOnPump) {
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    HttpResult got;
    int calls = 0;
    // The values hold characters that have a meaning of their own in a form body: an unescaped &
    // would split the field, and a + would be read back as a space. The empty field must arrive
    // too, not be dropped.
    client->postForm(server.url("/form"), {{"token", "abc+/= &?"}, {"name", "Budi \xC3\xA9"}, {"empty", ""}},
                     [&](const HttpResult& r) {
                         got = r;
                         ++calls;
                     });
    EXPECT_EQ(calls, 0);  // never inside the call
    pumpUntilIdle(*client);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.curlCode, 0) << got.error;
    EXPECT_EQ(got.status, 200);
    Value v = Value::parse(got.body);
    EXPECT_EQ(v["token"], "abc+/= &?");
    EXPECT_EQ(v["name"], "Budi \xC3\xA9");
    EXPECT_EQ(v["empty"], "");
    EXPECT_EQ(v["_type"], "application/x-www-form-urlencoded");
}

TEST(HttpClientReal, StatusAndBodyOfGetReachTheCaller) {
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    HttpResult ok, missing;
    client->get(server.url("/hello"), [&](const HttpResult& r) { ok = r; });
    client->get(server.url("/missing"), [&](const HttpResult& r) { missing = r; });
    pumpUntilIdle(*client);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hello body");
    // A 404 is a completed transfer, so curlCode stays 0 and only the status tells it apart. The
    // body is handed over as well.
    EXPECT_EQ(missing.curlCode, 0);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "nope");
}

TEST(HttpClientReal, ClosedPortGivesCouldNotConnect) {
    auto client = makeCurlHttpClient();
    HttpResult got;
    // Starts from a value the test does not expect, so a callback that never came cannot pass for
    // a result.
    got.curlCode = -1;
    client->postForm("http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/api/v1/x", {{"a", "1"}},
                     [&](const HttpResult& r) { got = r; });
    pumpUntilIdle(*client);
    EXPECT_EQ(got.curlCode, httpcode::kCouldNotConnect) << got.error;
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
}

TEST(HttpClientReal, ServerThatNeverAnswersGivesTimedOut) {
    SilentServer silent;
    auto client = makeCurlHttpClient();
    HttpResult got;
    HttpOptions opt;
    // The connect succeeds at once because the kernel accepts it, so the 0.3 s total limit is the
    // one that ends this request. The 3 s bound below leaves room for a slow machine and is still
    // under the 5 s after which pumpUntilIdle gives up.
    opt.connectTimeout = 1;
    opt.totalTimeout = 0.3;
    auto start = std::chrono::steady_clock::now();
    client->get(
        "http://127.0.0.1:" + std::to_string(silent.port) + "/", [&](const HttpResult& r) { got = r; }, opt);
    pumpUntilIdle(*client);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(got.curlCode, httpcode::kTimedOut) << got.error;
    EXPECT_LT(took, 3.0);
}

TEST(HttpClientReal, NonHttpUrlFailsOnTheNextPumpNotInsideTheCall) {
    auto client = makeCurlHttpClient();
    std::vector<int> codes;
    LogCapture logs;
    client->get("file:///etc/passwd", [&](const HttpResult& r) { codes.push_back(r.curlCode); });
    client->postForm("ftp://example/x", {}, [&](const HttpResult& r) { codes.push_back(r.curlCode); });
    EXPECT_TRUE(codes.empty());
    // Refused requests still count as pending until pump() delivers their failure. A caller
    // therefore sees one order of events for good and bad URLs alike: the call returns first, the
    // callback comes later.
    EXPECT_EQ(client->pendingCount(), 2u);
    client->pump();
    // The failures arrive in the order in which the requests were made.
    EXPECT_EQ(codes, (std::vector<int>{httpcode::kUnsupportedProtocol, httpcode::kUnsupportedProtocol}));
    EXPECT_TRUE(logs.contains("only http and https"));
}

TEST(HttpClientReal, GetToFileRenamesOnlyAComplete200) {
    LoopbackServer server;
    TempDir dir;
    auto client = makeCurlHttpClient();
    const std::string good = dir / "good.bin";
    const std::string keep = dir / "keep.bin";
    // The 404 reply below is aimed at this existing file, to show that an error page never
    // replaces content already there.
    FileSystem::writeFile(keep, "old content");
    HttpResult r1, r2, r3;
    client->getToFile(server.url("/hello"), good, [&](const HttpResult& r) { r1 = r; });
    client->getToFile(server.url("/missing"), keep, [&](const HttpResult& r) { r2 = r; });
    client->getToFile("http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/", dir / "never.bin",
                      [&](const HttpResult& r) { r3 = r; });
    pumpUntilIdle(*client);
    EXPECT_EQ(r1.status, 200);
    EXPECT_EQ(FileSystem::readPath(good).value_or(""), "hello body");
    EXPECT_EQ(r2.status, 404);
    EXPECT_EQ(FileSystem::readPath(keep).value_or(""), "old content");
    EXPECT_EQ(r3.curlCode, httpcode::kCouldNotConnect);
    EXPECT_FALSE(FileSystem::exists(dir / "never.bin"));
    // Neither success, error status nor failed connect may leave a temporary ".part" file in the
    // directory.
    for (const auto& name : FileSystem::listDir(dir.path)) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST(HttpClientReal, ThrowingCallbackIsContainedAndCancelSilences) {
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    int after = 0, cancelled = 0;
    LogCapture logs;
    // The exception must stop inside pump(), which logs it; if it escaped, it would leave the pump
    // loop and end the test before the next request's callback was checked.
    client->get(server.url("/hello"), [&](const HttpResult&) { throw std::runtime_error("boom"); });
    client->get(server.url("/hello"), [&](const HttpResult&) { ++after; });
    auto id = client->get(server.url("/hello"), [&](const HttpResult&) { ++cancelled; });
    // Cancelled before the first pump, so the callback must not run at all, not even with an
    // error.
    client->cancel(id);
    pumpUntilIdle(*client);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(logs.contains("ERROR: boom"));
}

TEST(HttpClientReal, CallbackMayStartANewRequest) {
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    std::string second;
    client->get(server.url("/hello"), [&](const HttpResult&) {
        // Starts a request while pump() is still running the outer callback, so the client's
        // bookkeeping has to stand being added to at that moment.
        client->get(server.url("/missing"), [&](const HttpResult& r) { second = r.body; });
    });
    pumpUntilIdle(*client);
    // Does nothing if the nested request is already done; otherwise it gives that request a fresh
    // 5 s.
    pumpUntilIdle(*client);
    EXPECT_EQ(second, "nope");
}

TEST(RecordingHttp, RecordsRequestsAndCompletesByHand) {
    auto fake = std::make_unique<RecordingHttpClient>();
    // Ownership goes to setHttp() on the next line, so this plain pointer is kept for inspecting
    // the fake. It must not be used after setHttp(nullptr) at the end.
    RecordingHttpClient* rec = fake.get();
    setHttp(std::move(fake));
    std::string body;
    int code = -1;
    auto id = http().postForm("http://h/api/v1/player", {{"token", "t"}}, [&](const HttpResult& r) {
        body = r.body;
        code = r.curlCode;
    });
    ASSERT_EQ(rec->requests().size(), 1u);
    EXPECT_EQ(rec->last()->field("token"), "t");
    EXPECT_EQ(rec->last()->method, RecordingHttpClient::Method::PostForm);
    EXPECT_EQ(rec->pendingCount(), 1u);
    // reply() runs the callback before it returns, which is why body can be checked without a
    // pump.
    EXPECT_TRUE(rec->reply(id, "{}"));
    EXPECT_EQ(body, "{}");
    EXPECT_FALSE(rec->reply(id, "again"));  // finished requests stay finished
    auto id2 = http().get("http://h/x", [&](const HttpResult& r) { code = r.curlCode; });
    // Unlike reply(), completeLater() only stores the result: code still holds the 0 left by the
    // first request until pump() delivers 28.
    rec->completeLater(id2, HttpResult{28, 0, "", "timed out"});
    EXPECT_EQ(code, 0);
    http().pump();
    EXPECT_EQ(code, 28);
    EXPECT_TRUE(rec->open().empty());
    // Takes the fake out of the global slot, so later tests don't meet a client whose callbacks
    // refer to this test's locals.
    setHttp(nullptr);
}

TEST(HttpClientReal, RequestsInFlightAreCappedAndTheRestWaitTheirTurn) {
    // A table listing thousands of players must not open thousands of connections.
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    constexpr int kRequests = 40;
    int ok = 0;
    std::vector<int> codes;
    for (int i = 0; i < kRequests; ++i)
        client->get(server.url("/slow"), [&](const HttpResult& r) {
            codes.push_back(r.curlCode);
            if (r.curlCode == 0 && r.body == "slow") ++ok;
        });
    // The count covers requests waiting in the queue as well as those already started, so callers
    // can use it to wait for all of them.
    EXPECT_EQ(client->pendingCount(), size_t(kRequests));
    pumpUntilIdle(*client, 20);
    EXPECT_EQ(ok, kRequests) << ::testing::PrintToString(codes);
    // The lower bound shows that the counting handler really ran; without it the upper bound would
    // also hold if no request had arrived.
    EXPECT_GE(server.maxConcurrent(), 1);
    EXPECT_LE(server.maxConcurrent(), kMaxRequestsPerHost);
}

TEST(HttpClientReal, WaitingInTheQueueDoesNotCountAsConnecting) {
    // Forty 30 ms requests through four connections take about 300 ms: well past
    // a 100 ms connect limit, which must still only time the connect itself.
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    HttpOptions opt;
    opt.connectTimeout = 0.1;
    // Zero switches the total limit off, leaving the connect limit as the one under test. If the
    // wait in the queue counted towards it, the later requests would fail and ok would stay below
    // 40.
    opt.totalTimeout = 0;
    int ok = 0;
    for (int i = 0; i < 40; ++i)
        client->get(
            server.url("/slow"), [&](const HttpResult& r) { ok += r.curlCode == 0; }, opt);
    pumpUntilIdle(*client, 20);
    EXPECT_EQ(ok, 40);
}

TEST(HttpClientReal, CancelledWaitingRequestNeverRunsNorHoldsASlot) {
    LoopbackServer server;
    auto client = makeCurlHttpClient();
    int done = 0, cancelled = 0;
    std::vector<HttpRequestId> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(client->get(server.url("/slow"), [&](const HttpResult&) { ++done; }));
    auto late = client->get(server.url("/hello"), [&](const HttpResult&) { ++cancelled; });
    client->cancel(late);
    // Cancels indexes 0, 2, 4, 6, 8 and 10, so six of the twelve callbacks remain. The loop in
    // pumpUntilIdle must then still reach a pending count of 0, which a cancelled request holding
    // its slot would prevent.
    for (size_t i = 0; i < ids.size(); i += 2) client->cancel(ids[i]);
    pumpUntilIdle(*client, 20);
    EXPECT_EQ(done, 6);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST(HttpClientReal, ReplyAboveTheCapFailsWithoutABody) {
    LoopbackServer server;
    TempDir dir;
    auto client = makeCurlHttpClient();
    HttpOptions cap;
    // 1 MiB, the 1048576 that the error text must name; both big replies are three times that.
    cap.maxBody = 1024 * 1024;
    HttpResult declared, chunked, underCap, toFile;
    client->get(
        server.url("/big"), [&](const HttpResult& r) { declared = r; }, cap);
    // With no declared length, the excess can only be noticed by counting bytes as they arrive, a
    // different path from /big, whose reply states its length.
    client->get(
        server.url("/bigchunked"), [&](const HttpResult& r) { chunked = r; }, cap);
    client->get(
        server.url("/hello"), [&](const HttpResult& r) { underCap = r; }, cap);
    const std::string file = dir / "big.bin";
    // The cap holds for downloads to a file too, and neither the target nor its ".part" file may
    // remain afterwards.
    client->getToFile(
        server.url("/bigchunked"), file, [&](const HttpResult& r) { toFile = r; }, cap);
    pumpUntilIdle(*client, 10);
    for (const HttpResult* r : {&declared, &chunked, &toFile}) {
        EXPECT_EQ(r->curlCode, httpcode::kTooLarge) << r->error;
        EXPECT_TRUE(r->body.empty());
        EXPECT_NE(r->error.find("larger than 1048576"), std::string::npos) << r->error;
    }
    EXPECT_EQ(underCap.curlCode, 0);
    EXPECT_EQ(underCap.body, "hello body");
    EXPECT_FALSE(FileSystem::exists(file));
    EXPECT_FALSE(FileSystem::exists(file + ".part"));
}

TEST(HttpClientReal, SentRequestWithoutAnswerFailsAsNoAnswerAfterTheAnswerTimeout) {
    // The connect is made (the kernel accepts) and the request goes out; the
    // server never answers. Without a total limit this waited for ever.
    SilentServer silent;
    auto client = makeCurlHttpClient();
    HttpOptions opt;
    opt.connectTimeout = 1;
    opt.totalTimeout = 0;
    // With the total limit off and the connect made at once, this is the limit that ends the
    // request. It has its own code, kNoAnswer, because here the request was already sent and the
    // server may have acted on it.
    opt.answerTimeout = 0.3;
    HttpResult got;
    got.curlCode = -1;
    LogCapture logs;
    auto start = std::chrono::steady_clock::now();
    client->postForm(
        "http://127.0.0.1:" + std::to_string(silent.port) + "/api/v1/x", {{"a", "1"}},
        [&](const HttpResult& r) { got = r; }, opt);
    pumpUntilIdle(*client, 5);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(got.curlCode, httpcode::kNoAnswer) << got.error;
    EXPECT_NE(got.curlCode, httpcode::kTimedOut);  // distinct from "never connected"
    // The lower bound catches a limit that fires too early, the upper one a limit that does not
    // fire until pumpUntilIdle gives up.
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 3.0);
    EXPECT_TRUE(logs.contains("no answer within 0.3 s"));
    EXPECT_EQ(client->pendingCount(), 0u);
}
