/*
 * Tests the life of an HTTP request against a recording client that sends nothing and lets the
 * test decide each outcome. A call to HTTPRequest::connect() or a MainUICommand method is recorded
 * as a form post; the test then answers it with reply() or breaks it with fail(). What follows
 * shows up as further posts, published events, log lines or a change in OFFLINE_COUNT, the running
 * count that leads to the offline alert. Error code 28 leads to a resend; the other failures
 * tested are not sent again.
 */
#include "NetFixture.h"

#include "engine/services/Settings.h"
#include "tests/support/RecordingHttpClient.h"

using engine::Value;

// Adds nothing of its own; http_, events_, watch() and the offline alert helpers used below come
// from NetFixture.
class HttpRequestTest : public NetFixture {};

// The URL is put together from the server address, the prefix "/api/v1/" and the route, which is
// why routes carry no leading slash.
TEST_F(HttpRequestTest, PostsToServerAddressWithPrefixAndRoute) {
    MainUICommand::instance().enterRoom();
    ASSERT_EQ(http_->requests().size(), 1u);
    const auto& r = *http_->last();
    EXPECT_EQ(r.method, engine::RecordingHttpClient::Method::PostForm);
    EXPECT_EQ(r.url, "http://h:8080/api/v1/room/enter");
    EXPECT_EQ(r.field("token"), "tok123");
}

TEST_F(HttpRequestTest, ConnectTimeoutOnlyNoTotalTimeout) {
    // Error 28 must mean "never connected", so only the connect phase is limited.
    EXPECT_DOUBLE_EQ(engine::Settings::instance().httpConnectTimeout(), 10.0);
    HTTPRequest::instance().connect("room/enter", {{"token", "t"}});
    const auto& opt = http_->last()->options;
    // Accepts a negative value as well as 10, so a request may leave its connect limit unset, but
    // it may not carry a different one.
    EXPECT_TRUE(opt.connectTimeout < 0 || opt.connectTimeout == 10.0);
    EXPECT_EQ(opt.totalTimeout, 0.0);
}

TEST_F(HttpRequestTest, FormValuesAsText) {
    HTTPRequest::instance().connect("rooms", {{"a", 12},
                                              {"b", 12.0},
                                              {"c", 1.5},
                                              {"d", ""},
                                              {"e", nullptr},
                                              {"f", "x y"},
                                              {"g", Value::array({1, 2})},
                                              {"h", -3}});
    const auto& f = http_->last()->fields;
    // Copied into a map for look-up by name. Eight values go in and the null one is left out,
    // hence seven.
    std::map<std::string, std::string> m(f.begin(), f.end());
    EXPECT_EQ(m.size(), 7u);  // the absent field is not sent at all
    EXPECT_EQ(m.at("a"), "12");
    EXPECT_EQ(m.at("b"), "12");
    EXPECT_EQ(m.at("c"), "1.5");
    EXPECT_EQ(m.at("d"), "");
    EXPECT_EQ(m.count("e"), 0u);
    EXPECT_EQ(m.at("f"), "x y");
    EXPECT_EQ(m.at("g"), "[1,2]");
    EXPECT_EQ(m.at("h"), "-3");
}

// Three attempts in all, the first post included. Timeouts of this kind do not count toward the
// offline alert, and giving up must leave no pending record behind.
TEST_F(HttpRequestTest, ThreeTimeoutsGiveExactlyThreePostsThenNothing) {
    engine::LogCapture logs;
    MainUICommand::instance().enterRoom();
    for (int i = 0; i < 3; ++i) {
        // Checked before each failure: pass i starts with i + 1 posts, because the failure before
        // it caused exactly one resend. The third failure causes none.
        ASSERT_EQ(http_->requests().size(), size_t(i + 1));
        // A resend is a new request with an id of its own, so the id has to be fetched again in
        // each pass.
        http_->fail(http_->last()->id, 28);
    }
    EXPECT_EQ(http_->requests().size(), 3u);
    for (const auto& r : http_->requests()) EXPECT_EQ(r.url, "http://h:8080/api/v1/room/enter");
    EXPECT_TRUE(logs.contains("HttpReconnect url = http://h:8080/api/v1/room/enter, times = 2"));
    EXPECT_TRUE(logs.contains("HttpReconnect url = http://h:8080/api/v1/room/enter, times = 3"));
    EXPECT_FALSE(logs.contains("times = 4"));
    EXPECT_EQ(HTTPRequest::instance().pendingCount(), 0u);
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
}

TEST_F(HttpRequestTest, TimedOutRequestIsResentWithItsOwnForm) {
    // Two requests to one route in flight; the first times out: its own form
    // goes again, never the later request's.
    HTTPRequest::instance().connect("mail/read", {{"token", "t"}, {"mail_id", 1}});
    // Kept now, because last() will point to the second request after the next connect().
    auto first = http_->last()->id;
    HTTPRequest::instance().connect("mail/read", {{"token", "t"}, {"mail_id", 2}});
    http_->fail(first, 28);
    ASSERT_EQ(http_->requests().size(), 3u);
    // The resend must be found by request, not by route: a record kept per route would hold
    // mail_id 2 by now.
    EXPECT_EQ(http_->last()->field("mail_id"), "1");
}

// The attempt number belongs to one request and is not remembered for the route, so a fresh
// connect() has all three attempts again.
TEST_F(HttpRequestTest, RoutePostedAgainAfterGivingUpStartsAtAttemptOne) {
    HTTPRequest::instance().connect("rooms", {{"type", 1}});
    for (int i = 0; i < 3; ++i) http_->fail(http_->last()->id, 28);
    ASSERT_EQ(http_->requests().size(), 3u);
    auto id = HTTPRequest::instance().connect("rooms", {{"type", 1}});
    ASSERT_NE(HTTPRequest::instance().record(id), nullptr);
    EXPECT_EQ(HTTPRequest::instance().record(id)->connectTime, 1);
    http_->fail(http_->last()->id, 28);
    http_->fail(http_->last()->id, 28);
    // Three posts from the abandoned request, one from the new connect() and two resends make six.
    EXPECT_EQ(http_->requests().size(), 6u);
}

// Five failures with code 7, one success, then the sixth failure raises the alert. The success in
// between leaves the count at 5; raising the alert sets it back to 0.
TEST_F(HttpRequestTest, OfflineAlertAtSixthCountedFailureSuccessDoesNotReset) {
    for (int i = 0; i < 5; ++i) {
        HTTPRequest::instance().connect("rooms", {});
        http_->fail(http_->last()->id, 7);
    }
    EXPECT_FALSE(offlineAlertOpen());
    HTTPRequest::instance().connect("rooms", {});
    http_->reply(http_->last()->id, "{}");
    EXPECT_FALSE(offlineAlertOpen());
    HTTPRequest::instance().connect("rooms", {});
    http_->fail(http_->last()->id, 7);
    EXPECT_TRUE(offlineAlertOpen());
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
}

TEST_F(HttpRequestTest, TwelveFailuresRaiseTheAlertTwice) {
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6; ++i) {
            // Checked before each of the six failures, so an alert that came too early would be
            // noticed. In the second round it also shows that the count began again from zero.
            EXPECT_FALSE(offlineAlertOpen()) << round << " " << i;
            HTTPRequest::instance().connect("rooms", {});
            http_->fail(http_->last()->id, 7);
        }
        EXPECT_TRUE(offlineAlertOpen()) << round;
        // The alert has to be closed here, or the check at the start of the second round would
        // find the first one still open.
        closeOfflineAlert();
    }
    // Failures are not resent.
    EXPECT_EQ(http_->requests().size(), 12u);
}

// Code 6 ends the request: no resend, no step toward the alert, and its record is removed.
TEST_F(HttpRequestTest, OtherTransportErrorsAreLostUncounted) {
    HTTPRequest::instance().connect("rooms", {});
    http_->fail(http_->last()->id, 6);
    EXPECT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
    EXPECT_EQ(HTTPRequest::instance().pendingCount(), 0u);
}

TEST_F(HttpRequestTest, Status200PublishesUnderRoute) {
    watch("room/enter");
    // The second reply below is published under this name, so both names must be watched before it
    // is sent.
    watch("player");
    HTTPRequest::instance().connect("room/enter", {});
    http_->reply(http_->last()->id, R"({"room_id": 7, "ip": "1.2.3.4"})");
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].name, "room/enter");
    EXPECT_EQ(events_[0].data["room_id"], 7);
    // "player/create" is published as "player".
    HTTPRequest::instance().connect("player/create", {});
    http_->reply(http_->last()->id, R"({"player_id": 9})");
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].name, "player");
}

// The body is valid JSON, so it is the status alone that keeps it from being published. The server
// did answer, and the offline count stays at 0.
TEST_F(HttpRequestTest, Status500PublishesNothingAndResendsNothing) {
    watch("room/enter");
    engine::LogCapture logs;
    HTTPRequest::instance().connect("room/enter", {});
    http_->reply(http_->last()->id, R"({"room_id": 7})", 500);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
    EXPECT_TRUE(logs.contains("500"));
}

// Needs status 200 to get as far as parsing; the reply is then dropped and no listener sees a
// partial value.
TEST_F(HttpRequestTest, Status200WithBrokenJsonIsDroppedWithALogLine) {
    watch("room/enter");
    engine::LogCapture logs;
    HTTPRequest::instance().connect("room/enter", {});
    http_->reply(http_->last()->id, "{not json");
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(logs.contains("not JSON"));
}

TEST_F(HttpRequestTest, DebugEchoMasksSecrets) {
    engine::LogCapture logs;
    // The five secret values share the start "SECRET", so a single search of the log below covers
    // them all. The field x stands for ordinary data that must stay readable.
    const engine::Value form = {{"token", "SECRET1"},        {"password", "SECRET2"}, {"old_password", "SECRET3"},
                                {"new_password", "SECRET4"}, {"email", "SECRET5"},    {"x", 5}};
    HTTPRequest::instance().connect("setloginpwd", form);
    EXPECT_FALSE(logs.contains("发送了消息"));  // DEBUG 0: no echo
    engine::setDebugLevel(1);
    HTTPRequest::instance().connect("setloginpwd", form);
    EXPECT_TRUE(logs.contains("发送了消息--http://h:8080/api/v1/setloginpwd--"));
    EXPECT_TRUE(logs.contains("\"x\":5"));
    EXPECT_FALSE(logs.contains("SECRET"));
    // The form itself still carries the values.
    EXPECT_EQ(http_->last()->field("password"), "SECRET2");
}

// The client still holds the request after HTTPRequest is gone. Code 28 would normally cause a
// resend, so a request count of 1 shows that the late completion had no effect.
TEST_F(HttpRequestTest, CompletionAfterResetIsIgnored) {
    HTTPRequest::instance().connect("rooms", {});
    auto id = http_->last()->id;
    HTTPRequest::resetInstance();
    EXPECT_TRUE(http_->fail(id, 28));  // no crash, nothing resent
    EXPECT_EQ(http_->requests().size(), 1u);
}

TEST_F(HttpRequestTest, DeeplyNestedReplyIsDroppedWithALogLine) {
    // 100,000 levels (about 200 KB) overflowed the stack when the reply was copied
    // for dispatch; a handful of levels beyond the limit must be refused as well.
    watch("room/enter");
    watch("rooms");
    engine::setDebugLevel(2);
    // 65 is one level over the limit of 64 and tests the boundary; the second depth tests that the
    // check itself copes with extreme nesting.
    for (size_t depth : {size_t(65), size_t(100000)}) {
        engine::LogCapture logs;
        HTTPRequest::instance().connect("room/enter", {});
        // The brackets are balanced, so this is valid JSON and the refusal can come from its depth
        // alone.
        http_->reply(http_->last()->id, std::string(depth, '[') + std::string(depth, ']'));
        EXPECT_TRUE(events_.empty()) << depth;
        EXPECT_TRUE(logs.contains("nested deeper than 64")) << depth;
    }
    // Real replies nest a few levels and still arrive; brackets in texts do not count.
    HTTPRequest::instance().connect("rooms", {});
    // 60 arrays inside one object make 61 levels, under the limit of 64. The 200 brackets between
    // the quotes would push it far over if they were counted.
    std::string ok = std::string(60, '[') + "\"" + std::string(200, '[') + "\"" + std::string(60, ']');
    http_->reply(http_->last()->id, R"({"list":)" + ok + "}");
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].name, "rooms");
}

// The settings are read when a request is made, so a change applies to the next connect() without
// resetting HTTPRequest. The default reply limit is 8 * 1024 * 1024 = 8388608 bytes.
TEST_F(HttpRequestTest, AnswerTimeoutAndReplyCapComeFromSettings) {
    HTTPRequest::instance().connect("rooms", {});
    EXPECT_DOUBLE_EQ(http_->last()->options.answerTimeout, 30.0);
    EXPECT_EQ(http_->last()->options.maxBody, size_t(8 * 1024 * 1024));
    engine::Settings::instance().set("http_answer_timeout", 5);
    // Given as text on purpose of the check that follows: it must arrive as the number 1000.
    engine::Settings::instance().set("http_max_reply", "1000");
    HTTPRequest::instance().connect("rooms", {});
    EXPECT_DOUBLE_EQ(http_->last()->options.answerTimeout, 5.0);
    EXPECT_EQ(http_->last()->options.maxBody, size_t(1000));
    // Settings is shared by all tests in the process; without the reset, the short timeout and
    // small limit would carry over.
    engine::Settings::resetInstance();
}

TEST_F(HttpRequestTest, UnansweredOrOversizedRequestIsReportedAndNeverResent) {
    // The server may have acted on a request it received: unlike a connect
    // time-out, it is not sent again, nor counted toward the offline alert.
    watch("room/enter");
    for (int code : {HTTPRequest::ERROR_CODE_NO_ANSWER, HTTPRequest::ERROR_CODE_TOO_LARGE}) {
        engine::LogCapture logs;
        // Empties the recorded requests, so the count of 1 below refers to this pass and not to
        // both codes together.
        http_->clear();
        HTTPRequest::instance().connect("room/enter", {});
        http_->fail(http_->last()->id, code);
        EXPECT_EQ(http_->requests().size(), 1u) << code;
        EXPECT_EQ(HTTPRequest::instance().pendingCount(), 0u);
        EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
        EXPECT_TRUE(logs.contains("http error " + std::to_string(code))) << code;
        // Compares two truth values: the line about the missing answer must appear for
        // ERROR_CODE_NO_ANSWER and must be absent for ERROR_CODE_TOO_LARGE.
        EXPECT_EQ(logs.contains("no answer to route room/enter"), code == HTTPRequest::ERROR_CODE_NO_ANSWER);
    }
    EXPECT_TRUE(events_.empty());
}
