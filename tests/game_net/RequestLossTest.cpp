// A request a window's control starts: pending until its reply or its loss,
// one at a time, and the loss told to the window that sent it.
#include "NetFixture.h"

#include "app/app/Wnd.h"
#include "app/event/RequestLoss.h"

namespace {
// The loss handlers below are registered under this route and the window key, so both must match
// what the window uses.
constexpr const char* kRoute = "shop/buy";
constexpr const char* kKey = "RequestLossTestWnd";

// A window with one control that sends one request.
class BuyWnd : public Wnd {
public:
    explicit BuyWnd(std::string key = kKey) : Wnd(std::move(key)) {}
    void press() {
        // beginRequest marks the route as pending and returns false while an earlier request on it
        // is still out, so a double press sends once.
        if (!beginRequest(kRoute)) return;
        HTTPRequest::instance().connect(kRoute, {{"item_id", 7}});
    }
    int failures = 0;
};
// Ties the handler to window type, window key and route. The second registration lets two windows
// of the same class be told apart by key.
REQUEST_LOST(BuyWnd, kKey, kRoute, [](BuyWnd& w) { ++w.failures; });
REQUEST_LOST(BuyWnd, "RequestLossTestOther", kRoute, [](BuyWnd& w) { ++w.failures; });
}  // namespace

class RequestLossTest : public NetFixture {
protected:
    void SetUp() override {
        // The base goes first because it resets the bus; a watch added earlier would be lost with
        // it.
        NetFixture::SetUp();
        URLCallback::instance().init();
        watch(std::string(SocketEvent::HTTP_REQUEST_LOST));
        wnd_ = makeWnd<BuyWnd>();
    }
    void TearDown() override {
        // One test disposes and releases the window itself, so the pointer may be null here.
        if (wnd_) wnd_->dispose();
        NetFixture::TearDown();
    }
    std::shared_ptr<BuyWnd> wnd_;
};

TEST_F(RequestLossTest, EachWayARequestEndsFreesTheWindowAndOnlyALossIsTold) {
    // One way for a request to end: end plays the server or the network on the newest request, and
    // lost says whether that counts as a loss.
    struct Case {
        const char* name;
        std::function<void(engine::RecordingHttpClient&)> end;
        bool lost;
    };
    // A refusal with an "error" field is still a reply, so it frees the window without a loss. A
    // wrong status, a dead line or an unreadable body is a loss.
    const Case cases[] = {
        {"a reply", [](auto& h) { h.reply(h.last()->id, R"({"is_ok":1})"); }, false},
        {"a reply that refuses", [](auto& h) { h.reply(h.last()->id, R"({"error":"no gold"})"); }, false},
        {"HTTP status 500", [](auto& h) { h.reply(h.last()->id, "oops", 500); }, true},
        {"no connection", [](auto& h) { h.fail(h.last()->id, HTTPRequest::ERROR_CODE_OFFLINE); }, true},
        {"no answer in time", [](auto& h) { h.fail(h.last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER); }, true},
        {"three connect time-outs",
         [](auto& h) {
             // A connect time-out before the last one makes the client send again as a new
             // request, so last() is read afresh on each turn.
             for (int i = 0; i < HTTPRequest::RECONNECT_TIME; ++i)
                 h.fail(h.last()->id, HTTPRequest::ERROR_CODE_TIMEOUT);
         },
         true},
        {"a body that is not JSON", [](auto& h) { h.reply(h.last()->id, "<html>busy</html>"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same window runs through the whole table, so requests, events and failures are
        // cleared to let each case count from zero.
        http_->clear();
        events_.clear();
        wnd_->failures = 0;
        wnd_->press();
        wnd_->press();  // a second press while the first is out sends nothing
        ASSERT_EQ(http_->requests().size(), 1u);
        EXPECT_TRUE(wnd_->requestPending(kRoute));
        c.end(*http_);
        EXPECT_FALSE(wnd_->requestPending(kRoute));
        EXPECT_EQ(wnd_->failures, c.lost ? 1 : 0);
        ASSERT_EQ(events_.size(), c.lost ? 1u : 0u);
        if (c.lost) {
            EXPECT_EQ(engine::val::textOr(events_[0].data, "route"), kRoute);
        }
        // Free again: the next press sends.
        wnd_->press();
        // Normally one request plus this new press makes 2. With three time-outs there are the
        // first send and two repeats, so the press is the 4th.
        EXPECT_EQ(http_->requests().size(), c.lost && std::string(c.name) == "three connect time-outs" ? 4u : 2u);
        // Answers the extra press, so the next case starts with nothing pending.
        http_->reply(http_->last()->id, "{}");
    }
}

TEST_F(RequestLossTest, AReplyOfTheWrongShapeIsALossOfItsRoute) {
    wnd_->press();
    // The HTTP request is still unanswered here; the caller reports the loss itself after finding
    // the content unusable. The result 1 matches the one window that was waiting.
    EXPECT_EQ(requestLost(kRoute, "no item record"), 1);
    EXPECT_FALSE(wnd_->requestPending(kRoute));
    EXPECT_EQ(wnd_->failures, 1);
}

TEST_F(RequestLossTest, OnlyTheWindowThatSentHearsOfTheLoss) {
    auto other = makeWnd<BuyWnd>("RequestLossTestOther");
    wnd_->press();
    http_->fail(http_->last()->id, HTTPRequest::ERROR_CODE_OFFLINE);
    EXPECT_EQ(wnd_->failures, 1);
    EXPECT_EQ(other->failures, 0);
    // Sent on the windows' behalf (no window marked it): every open one is told.
    HTTPRequest::instance().connect(kRoute, {});
    http_->reply(http_->last()->id, "", 502);
    // The first loss had already cleared the mark of wnd_, so nobody was waiting on the route and
    // both windows hear this one: 1 becomes 2, and 0 becomes 1.
    EXPECT_EQ(wnd_->failures, 2);
    EXPECT_EQ(other->failures, 1);
    other->dispose();
}

TEST_F(RequestLossTest, AClosedWindowIsNotCalledAndLeavesNoMark) {
    wnd_->press();
    wnd_->dispose();
    // Drops the test's own reference, so the late failure below arrives when the fixture no longer
    // holds the window.
    wnd_.reset();
    EXPECT_TRUE(Wnd::waitingOn(kRoute).empty());
    http_->fail(http_->last()->id, HTTPRequest::ERROR_CODE_OFFLINE);
    ASSERT_EQ(events_.size(), 1u);  // still published for the login road
}
