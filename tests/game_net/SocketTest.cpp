/*
 * Drives MsgSocket and RoomSocket against a scripted TCP network on a virtual clock, so minutes of
 * waiting pass without real delay. The usual path is connect, push bytes or script answers,
 * advance, then check events, written frames and the number of sockets opened. Peers scripted with
 * prepareNext are used up in order by later connections, so they have to be prepared before the
 * connect that needs them. The two sockets share framing and reconnect behaviour but differ in how
 * they give up: MsgSocket asks the HTTP API after 10 failures, RoomSocket raises the offline alert
 * after 20.
 */
#include "NetFixture.h"

#include "app/infomodel/ServerInfoModel.h"
#include "engine/services/Settings.h"
#include "tests/support/FakeTcp.h"

using engine::ConnectStatus;
using engine::Value;

namespace {
// Frames are published under the decimal form of these ids: LOGIN_SUCCESS is "4" and TABLE_INFO is
// "512".
constexpr uint16_t LOGIN = 0x0003;
constexpr uint16_t LOGIN_SUCCESS = 0x0004;
constexpr uint16_t TABLE_INFO = 0x0200;
constexpr uint16_t RAISE = 0x0112;

// Drops the bodies, so a test can compare just the order of the messages sent.
std::vector<uint16_t> ids(const std::vector<std::pair<uint16_t, Value>>& frames) {
    std::vector<uint16_t> out;
    for (auto& f : frames) out.push_back(f.first);
    return out;
}

// Moves the clock in steps of 0.05 s, finer than the 0.1 s in which the tests expect a poll, so
// timers fire close to their due time.
void advance(double s) { engine::scheduler().advance(s, 0.05); }
}  // namespace

class SocketTest : public NetFixture {
protected:
    // A fake connection that refuses every attempt.
    std::shared_ptr<engine::FakeTcpState> refusingPeer() {
        auto st = net_.prepareNext();
        // 200 refusals are far more than the limits of 10 and 20 attempts, so the script does not
        // run out and let a connection through.
        for (int i = 0; i < 200; ++i) st->connectAnswers.push_back(ConnectStatus::Failed);
        return st;
    }
    size_t msgReconnectPosts() const {
        // Matches the full address, which is built from the ip and port that SetUp put in the
        // server model.
        size_t n = 0;
        for (auto& r : http_->requests())
            if (r.url == "http://h:8080/api/v1/msg/reconnect") ++n;
        return n;
    }
};

// ---- Framing and the receive buffer

TEST_F(SocketTest, FrameHeaderLayout) {
    // {token:"abc"} is 15 bytes of AMF3.
    std::string body = engine::amf3::encode(Value{{"token", "abc"}});
    // This size is the 0x0F in the expected header, and with the 10 header bytes it gives the 25
    // bytes written.
    ASSERT_EQ(body.size(), 15u);
    RoomSocket::instance().connect("h", 9000, true);
    RoomSocket::instance().send(RAISE, {{"token", "abc"}});
    const std::string& w = net_.last()->written;
    ASSERT_EQ(w.size(), 25u);
    // Four bytes of body length, high byte first, two bytes of id (0x0112), then four zero bytes.
    // The length leaves out the header itself.
    const unsigned char header[] = {0x00, 0x00, 0x00, 0x0F, 0x01, 0x12, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(w.substr(0, 10), std::string(reinterpret_cast<const char*>(header), 10));
    EXPECT_EQ(w.substr(10), body);
}

TEST_F(SocketTest, TwoFramesInOneReadDispatchInOrderInOnePoll) {
    watch("4");
    watch("512");
    MsgSocket::instance().connect("h", 9000, true);
    // Both frames arrive as one chunk, so the reader has to go on after the first instead of
    // waiting for more data.
    net_.last()->pushData(frameOf(LOGIN_SUCCESS, {{"a", 1}}) + frameOf(TABLE_INFO, {{"b", 2}}));
    advance(0.1);
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"4", "512"}));
    EXPECT_EQ(events_[0].data["a"], 1);
    EXPECT_EQ(events_[1].data["b"], 2);
}

TEST_F(SocketTest, FrameSplitAtEveryByteDispatchesOnceInOrder) {
    watch("4");
    watch("512");
    const std::string first = frameOf(LOGIN_SUCCESS, {{"a", 1}});
    const std::string stream = first + frameOf(TABLE_INFO, {{"name", "table"}});
    // Both ends are included: k = 0 puts the whole stream in the second push, and k =
    // stream.size() puts it in the first.
    for (size_t k = 0; k <= stream.size(); ++k) {
        SCOPED_TRACE(k);
        // A new socket for each cut, so bytes buffered in one round cannot complete a frame in the
        // next.
        MsgSocket::resetInstance();
        events_.clear();
        MsgSocket::instance().connect("h", 9000, true);
        net_.last()->pushData(stream.substr(0, k));
        advance(0.1);
        // The number of complete frames in the first k bytes: 0 while the first is cut, 1 from its
        // last byte until the second is complete, then 2.
        size_t whole = k >= stream.size() ? 2 : (k >= first.size() ? 1 : 0);
        EXPECT_EQ(events_.size(), whole);
        net_.last()->pushData(stream.substr(k));
        advance(0.1);
        ASSERT_EQ(eventNames(), (std::vector<std::string>{"4", "512"}));
        EXPECT_EQ(events_[1].data["name"], "table");
        // Leftover bytes would be taken for the start of the next header and shift the frames
        // after it.
        EXPECT_EQ(MsgSocket::instance().bufferedBytes(), 0u);
    }
}

TEST_F(SocketTest, UnknownIdDroppedNextFrameArrives) {
    // Listening on "1" shows that the unknown frame is dropped before it reaches the bus, not
    // merely ignored for want of a listener.
    watch("1");
    watch("512");
    MsgSocket::instance().connect("h", 9000, true);
    net_.last()->pushData(frameOf(0x0001, {{"x", 1}}) + frameOf(0x0300, nullptr) + frameOf(TABLE_INFO, {{"b", 2}}));
    advance(0.1);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"512"}));
}

TEST_F(SocketTest, EmptyBodyIsDispatchedWithNoData) {
    watch("4");
    MsgSocket::instance().connect("h", 9000, true);
    net_.last()->pushData(frameOf(LOGIN_SUCCESS, nullptr));
    advance(0.1);
    ASSERT_EQ(events_.size(), 1u);
    // Listeners must be ready for null data, because a frame without a body does not arrive as an
    // empty object.
    EXPECT_TRUE(events_[0].data.is_null());
}

TEST_F(SocketTest, BodyFailingDecodeIsDroppedAndNextFrameRead) {
    watch("4");
    watch("512");
    engine::LogCapture logs;
    // In the literal below, "ab" stands apart from \x07 because a and b are hex digits and would
    // be read as part of the escape. In the body, 0x07 holds the length 3 shifted left by one,
    // with the low bit set for an inline string.
    MsgSocket::instance().connect("h", 9000, true);
    // A string marker announcing 3 bytes with only 2 left.
    net_.last()->pushData(engine::frame::encode(LOGIN_SUCCESS, std::string("\x06\x07"
                                                                           "ab",
                                                                           4)) +
                          frameOf(TABLE_INFO, {{"b", 2}}));
    advance(0.1);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"512"}));
    EXPECT_TRUE(logs.contains("dropped frame 4"));
    // The header already gave the body length, so the reader knows where the next frame starts and
    // has no need to close the connection.
    EXPECT_TRUE(MsgSocket::instance().isConnected);
}

TEST_F(SocketTest, OversizedLengthClosesConnectionThenNormalReconnect) {
    watch("512");
    sendLoginOnConnect();
    MsgSocket::instance().connect("h", 9000, true);
    auto first = net_.last();
    // A good frame, then a header announcing 4 MiB + 1.
    std::string bad("\x00\x40\x00\x01\x02\x00\x00\x00\x00\x00", 10);
    // The announced length is 0x00400001, or 4194305. The good frame in front is still delivered,
    // while "junk" is not taken as a body.
    first->pushData(frameOf(TABLE_INFO, {{"b", 1}}) + bad + "junk");
    advance(0.1);
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_FALSE(MsgSocket::instance().isConnected);
    EXPECT_TRUE(first->closed);
    EXPECT_TRUE(MsgSocket::instance().reconnectTimerPending());
    // The close was found at about 0.1 s and the retry waits 5 s, so the second socket is open by
    // 5.1 s.
    advance(5.0);
    ASSERT_EQ(net_.sockets().size(), 2u);
    EXPECT_TRUE(MsgSocket::instance().isConnected);
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
}

TEST_F(SocketTest, BodyAtTheLimitIsAccepted) {
    watch("512");
    MsgSocket::instance().connect("h", 9000, true);
    // The 11 bytes are the AMF3 wrapping of the text: 3 to open the object, 2 for the key "s", 1
    // string marker, 4 of length and 1 to end the object.
    std::string big(engine::frame::kMaxBody - 11, 'x');
    std::string frame = frameOf(TABLE_INFO, {{"s", big}});
    ASSERT_EQ(frame.size(), engine::frame::kHeaderSize + engine::frame::kMaxBody);
    net_.last()->pushData(frame);
    // Read a byte budget per poll: the frame is whole after a few polls.
    advance(0.1 * double(frame.size() / SocketClient::kPollByteBudget + 1));
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].data["s"].get<std::string>().size(), big.size());
}

TEST_F(SocketTest, DataBeforeCloseIsDispatchedFirst) {
    watch("512");
    MsgSocket::instance().connect("h", 9000, true);
    // The bytes and the close are found by the same poll; the frame has to be published before the
    // connection is torn down.
    net_.last()->pushClose(frameOf(TABLE_INFO, {{"b", 1}}));
    advance(0.1);
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_FALSE(MsgSocket::instance().isConnected);
}

TEST_F(SocketTest, ListenerFailureDoesNotStopTheNextFrameOrPoll) {
    watch("512");
    // The exception must stay within the delivery of this one event. If it escaped, the second
    // frame of the same read would be lost.
    MsgDispatcher::instance().addEventListener("4", "test.throw",
                                               [](const SocketEvent&, void*) { throw std::runtime_error("boom"); });
    MsgSocket::instance().connect("h", 9000, true);
    net_.last()->pushData(frameOf(LOGIN_SUCCESS, nullptr) + frameOf(TABLE_INFO, nullptr));
    advance(0.1);
    EXPECT_EQ(events_.size(), 1u);
    // A second push shows that the poll timer also survived the exception.
    net_.last()->pushData(frameOf(TABLE_INFO, nullptr));
    advance(0.1);
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(SocketTest, ListenerDisconnectingMidStreamStillGetsFramesAlreadyRead) {
    watch("512");
    // 65039 is 0xfe0f. The listener closes the socket while its poll is still working through the
    // frames it has read.
    MsgDispatcher::instance().addEventListener("65039", "test.selfExit",
                                               [](const SocketEvent&, void*) { RoomSocket::instance().disconnect(); });
    RoomSocket::instance().connect("h", 9000, true);
    net_.last()->pushData(frameOf(0xfe0f, nullptr) + frameOf(TABLE_INFO, nullptr));
    advance(0.1);
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_FALSE(RoomSocket::instance().isConnected);
    // Twice the 5 s reconnect delay: a disconnect asked for by the program must not be followed by
    // a new connection.
    advance(10);
    EXPECT_EQ(net_.sockets().size(), 1u);
}

// ---- Message socket: connect, give-up, reconnect

TEST_F(SocketTest, MsgSocketToClosedPortGivesUpAfterTenSecondsWithOneReconnectRequest) {
    auto peer = refusingPeer();
    MsgSocket::instance().connect("h", 9000, true);
    // The first attempt is made inside connect itself, before the clock moves.
    EXPECT_EQ(peer->connectCalls, 1);
    advance(9.5);
    EXPECT_EQ(peer->connectCalls, 10);  // attempts at 0, 1, ..., 9 s
    EXPECT_EQ(msgReconnectPosts(), 0u);
    advance(1.0);
    EXPECT_EQ(peer->connectCalls, 10);  // no attempt on the give-up tick
    ASSERT_EQ(msgReconnectPosts(), 1u);
    EXPECT_EQ(http_->last()->field("token"), "tok123");
    // Giving up ends the cycle for good: the flag is off and the timer is stopped, so the minute
    // that follows brings no attempt and no second request.
    EXPECT_FALSE(MsgSocket::instance().isRetryConnect);
    EXPECT_FALSE(MsgSocket::instance().connectTimerRunning());
    advance(60);
    EXPECT_EQ(peer->connectCalls, 10);
    EXPECT_EQ(msgReconnectPosts(), 1u);
}

TEST_F(SocketTest, EachConnectHasTheFullLimit) {
    refusingPeer();
    MsgSocket::instance().connect("h", 9000, true);
    advance(3.5);
    refusingPeer();
    // Without arguments the stored host and port are used again. A new socket is opened, which is
    // why a second refusing peer was prepared.
    MsgSocket::instance().connect();  // at 3.5 s: a fresh count
    // Now 12.5 s after the first connect but 9 s after the second; a count carried over would
    // already have given up.
    advance(9.0);
    EXPECT_EQ(msgReconnectPosts(), 0u);
    advance(1.0);
    EXPECT_EQ(msgReconnectPosts(), 1u);
}

TEST_F(SocketTest, CloseWhileConnectedReconnectsFiveSecondsLaterAndLogsInAgain) {
    watch(std::string(SocketEvent::MSG_CONNECTED));
    sendLoginOnConnect();
    MsgSocket::instance().connect("h", 9000, true);
    // No time has passed since connect: the connection opened at once and its event sent LOGIN
    // during the call.
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
    EXPECT_EQ(framesIn(net_.last()->written)[0].second["token"], "tok123");
    advance(1.0);
    net_.last()->pushClose();
    advance(0.1);  // found by the poll at ~1.1 s
    EXPECT_FALSE(MsgSocket::instance().isConnected);
    EXPECT_TRUE(MsgSocket::instance().reconnecting);
    // The close was found at about 1.1 s, so the retry is due at about 6.1 s. This stops at 5.9 s
    // and the next step ends at 6.2 s.
    advance(4.8);
    EXPECT_EQ(net_.sockets().size(), 1u);
    advance(0.3);
    ASSERT_EQ(net_.sockets().size(), 2u);
    EXPECT_TRUE(MsgSocket::instance().isConnected);
    EXPECT_FALSE(MsgSocket::instance().reconnecting);
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
    EXPECT_EQ(events_.size(), 2u);  // one connected event per connection
}

TEST_F(SocketTest, SendWhileReconnectPendingIsDroppedAndStartsNothing) {
    MsgSocket::instance().connect("h", 9000, true);
    net_.last()->pushClose();
    advance(0.1);
    // While a retry is waiting, a send neither queues the message nor brings the connection
    // forward. The socket appears only when the 5 s are over.
    MsgSocket::instance().send(0x0007);
    EXPECT_TRUE(net_.last()->written.empty());
    EXPECT_EQ(net_.sockets().size(), 1u);
    advance(5.0);
    EXPECT_EQ(net_.sockets().size(), 2u);
}

TEST_F(SocketTest, DisconnectCancelsPendingReconnect) {
    MsgSocket::instance().connect("h", 9000, true);
    net_.last()->pushClose();
    advance(0.1);
    // Disconnecting during the wait has to cancel the retry timer too, or a socket would open
    // behind the caller's back 5 s after the close.
    MsgSocket::instance().disconnect();
    advance(20);
    EXPECT_EQ(net_.sockets().size(), 1u);
    EXPECT_FALSE(MsgSocket::instance().isRetryConnect);
}

TEST_F(SocketTest, NeverConnectedSocketDropsSendsAndStartsNothing) {
    auto& s = MsgSocket::instance();
    // With no address stored yet, send and disconnect must be harmless, and connect without
    // arguments logs the problem and opens nothing.
    s.send(0x0007);
    s.disconnect();
    EXPECT_FALSE(s.isRetryConnect);
    EXPECT_TRUE(net_.sockets().empty());
    engine::LogCapture logs;
    s.connect();
    EXPECT_TRUE(logs.contains("Host and port are necessary!"));
    EXPECT_TRUE(net_.sockets().empty());
}

TEST_F(SocketTest, SendAfterDisconnectIsDropped) {
    MsgSocket::instance().connect("h", 9000, true);
    MsgSocket::instance().disconnect();
    MsgSocket::instance().send(0x0007);
    EXPECT_TRUE(net_.last()->written.empty());
    EXPECT_TRUE(net_.last()->shutdownCalled);
    advance(30);
    EXPECT_EQ(net_.sockets().size(), 1u);
}

TEST_F(SocketTest, ConnectOnConnectedSocketReplacesTheConnection) {
    watch(std::string(SocketEvent::ROOM_CONNECTED));
    sendLoginOnConnect();
    RoomSocket::instance().connect("h1", 9000, true);
    // Kept now because last() moves on to the new connection.
    auto old = net_.last();
    // The port may be given as text; the check below shows that it reaches the network layer as
    // the number 9001.
    RoomSocket::instance().connect("h2", "9001", true);
    EXPECT_TRUE(old->closed);
    ASSERT_EQ(net_.sockets().size(), 2u);
    EXPECT_EQ(net_.last()->host, "h2");
    EXPECT_EQ(net_.last()->port, 9001);
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
    // The replacement publishes its own connected event, and that is what logs the new connection
    // in.
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(SocketTest, SendDuringPendingConnectThatJustSucceededGoesAfterLogin) {
    sendLoginOnConnect();
    auto peer = net_.prepareNext();
    // Just one pending answer: connect uses it, and the next test of the connection succeeds.
    peer->connectAnswers.push_back(ConnectStatus::Pending);
    MsgSocket::instance().connect("h", 9000, true);
    EXPECT_FALSE(MsgSocket::instance().isConnected);
    // The send tests the connection itself instead of waiting for the tick. Finding it open, it
    // publishes the connected event first, so LOGIN is written before 0x0007.
    MsgSocket::instance().send(0x0007);
    EXPECT_EQ(ids(framesIn(peer->written)), (std::vector<uint16_t>{LOGIN, 0x0007}));
}

TEST_F(SocketTest, SendFindingTheConnectionGoneReconnectsAndDropsTheMessage) {
    sendLoginOnConnect();
    auto& s = MsgSocket::instance();
    s.connect("h", 9000, true);
    auto first = net_.last();
    // Added after connect has succeeded, so it is the send that meets this answer.
    first->connectAnswers.push_back(ConnectStatus::Failed);  // the next connection test
    s.send(0x0007);
    EXPECT_EQ(ids(framesIn(first->written)), (std::vector<uint16_t>{LOGIN}));
    ASSERT_EQ(net_.sockets().size(), 2u);  // an immediate reconnect
    EXPECT_TRUE(s.isConnected);
    // The message is not carried over to the new connection, which holds nothing but LOGIN. A
    // caller that needs it must send it again.
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
}

TEST_F(SocketTest, SendDuringPendingConnectThatStillFailsStartsAFreshConnect) {
    auto peer = net_.prepareNext();
    for (int i = 0; i < 10; ++i) peer->connectAnswers.push_back(ConnectStatus::Pending);
    auto& s = MsgSocket::instance();
    s.connect("h", 9000, true);
    // Attempts at 0, 1, 2 and 3 s use four of the ten pending answers; the three made by the timer
    // are what waitConnect counts.
    advance(3.5);
    EXPECT_EQ(s.waitConnect, 3);
    // Prepared before the send, because that call opens the second socket.
    refusingPeer();
    s.send(0x0007);  // the attempt fails: reconnect with a fresh count, message dropped
    EXPECT_EQ(net_.sockets().size(), 2u);
    EXPECT_EQ(s.waitConnect, 0);
    EXPECT_TRUE(s.reconnecting);
    // The reconnecting flag protects the running attempt. Without it, each send would open another
    // socket and set the count back to zero.
    s.send(0x0007);  // dropped at once while reconnecting
    EXPECT_EQ(net_.sockets().size(), 2u);
    EXPECT_TRUE(peer->written.empty());
}

TEST_F(SocketTest, AddressesComparedAsText) {
    auto& s = MsgSocket::instance();
    s.connect("h", 9000, true);
    EXPECT_EQ(s.port, "9000");
    EXPECT_TRUE(s.isSameAddress("h", "9000"));
    EXPECT_TRUE(s.isSameAddress("h", 9000));
    // A whole number held as a double has to become "9000", without decimals, or the same address
    // would look like a different one.
    EXPECT_TRUE(s.isSameAddress("h", 9000.0));
    EXPECT_FALSE(s.isSameAddress("h", "9001"));
    EXPECT_FALSE(s.isSameAddress("h2", 9000));
    // A null host leaves the stored one in place, as the check after it shows.
    s.connect(nullptr, "9000", std::nullopt);  // same address given as text
    EXPECT_TRUE(s.isSameAddress("h", 9000));
}

// ---- Keep-alive on the monotonic clock

TEST_F(SocketTest, MsgKeepAliveUsesMonotonicTimeNotServerClock) {
    sendLoginOnConnect();
    MsgSocket::instance().connect("h", 9000, true);
    advance(5.0);
    // Data before the server clock is known, then the clock is set and the
    // device clock jumps: neither may tear the connection down.
    net_.last()->pushData(frameOf(LOGIN_SUCCESS, nullptr));
    advance(0.1);
    GlobalVars::instance().serverInfoModel.setServerTime(1700000000);
    if (auto* wall = dynamic_cast<engine::FixedWallClock*>(engine::runtime().wall.get())) wall->setEpoch(1800000000);
    // Whole seconds of monotonic time: the frame was read just after 5 s.
    EXPECT_EQ(MsgSocket::instance().keepAliveTime, 5);
    EXPECT_TRUE(MsgSocket::instance().checkKeepAlive());
    advance(60.0 - 0.2);  // t = 64.9: 59 s of silence
    EXPECT_TRUE(MsgSocket::instance().checkKeepAlive());
    advance(1.2);  // t = 66.1: 61 s
    // The check acts as well as answers: on 61 s of silence it shuts the connection down and opens
    // a new one in the same call.
    EXPECT_FALSE(MsgSocket::instance().checkKeepAlive());
    EXPECT_TRUE(net_.sockets()[0]->shutdownCalled);
    ASSERT_EQ(net_.sockets().size(), 2u);  // reconnected at once
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
}

TEST_F(SocketTest, KeepAliveReplyStampRefreshes) {
    MsgSocket::instance().connect("h", 9000, true);
    advance(50);
    MsgSocket::instance().touchKeepAlive();
    advance(50);
    EXPECT_TRUE(MsgSocket::instance().checkKeepAlive());
}

// ---- Table socket

TEST_F(SocketTest, TableSocketGivesUpAfterTwentySecondsWithOfflineAlert) {
    auto peer = refusingPeer();
    RoomSocket::instance().connect("h", 9000, true);
    // RoomSocket has twice the attempts of MsgSocket. At 19.5 s the last of them has been made,
    // and the give-up comes with the tick at 20 s.
    advance(19.5);
    EXPECT_EQ(peer->connectCalls, 20);  // attempts at 0..19 s
    EXPECT_FALSE(offlineAlertOpen());
    advance(1.0);
    EXPECT_TRUE(offlineAlertOpen());
    EXPECT_TRUE(peer->shutdownCalled);
    EXPECT_FALSE(RoomSocket::instance().isRetryConnect);
    EXPECT_FALSE(RoomSocket::instance().connectTimerRunning());
    advance(60);
    EXPECT_EQ(peer->connectCalls, 20);
    EXPECT_TRUE(offlineAlertOpen());
    EXPECT_TRUE(http_->requests().empty());  // no "msg/reconnect" here
}

TEST_F(SocketTest, TableSocketEachConnectHasFullTwentySeconds) {
    for (int room = 0; room < 3; ++room) {
        auto pending = net_.prepareNext();
        // Attempts at 0 and 1 s stay pending and the one at 2 s succeeds, so each room uses up two
        // ticks of waiting.
        pending->connectAnswers = {ConnectStatus::Pending, ConnectStatus::Pending};
        RoomSocket::instance().connect("h", 9000, true);
        advance(2.5);  // connected on the second tick
        ASSERT_TRUE(RoomSocket::instance().isConnected);
    }
    refusingPeer();
    RoomSocket::instance().connect("h", 9000, true);
    // Had the ticks of the three rooms been added up, 6 of the 20 would be gone and the alert
    // would have opened by now.
    advance(19.5);
    EXPECT_FALSE(offlineAlertOpen());
    advance(1.0);
    EXPECT_TRUE(offlineAlertOpen());
}

// A send fails when more than 3 s have passed since the previous send and nothing has come in
// between. Exactly 3 s still passes.
TEST_F(SocketTest, TableSocketThreeSecondSendRule) {
    sendLoginOnConnect();
    auto& s = RoomSocket::instance();
    s.connect("h", 9000, true);  // t = 0: LOGIN passes (stamped on connect)
    auto first = net_.last();
    advance(1.0);
    s.send(0x010e);  // t = 1
    advance(3.0);
    s.send(0x0110);  // t = 4: last send 3 s old, goes out
    EXPECT_EQ(ids(framesIn(first->written)), (std::vector<uint16_t>{LOGIN, 0x010e, 0x0110}));
    advance(4.0);
    s.send(0x010c);  // t = 8: 4 s with no answer, dropped; a new connection logs in
    EXPECT_EQ(ids(framesIn(first->written)), (std::vector<uint16_t>{LOGIN, 0x010e, 0x0110}));
    EXPECT_TRUE(first->shutdownCalled);
    ASSERT_EQ(net_.sockets().size(), 2u);
    // The dropped 0x010c is not repeated on the new connection.
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
}

TEST_F(SocketTest, TableSendsAnsweredOrCloseTogetherPass) {
    auto& s = RoomSocket::instance();
    s.connect("h", 9000, true);
    // Also ends the wait for a first frame, which would otherwise close this connection after 10
    // s, long before the test is over.
    net_.last()->pushData(frameOf(LOGIN_SUCCESS, nullptr));  // the server has spoken
    // Sends at most 3 s apart never fail, answered or not.
    for (int i = 0; i < 10; ++i) {
        advance(3.0);
        s.send(0x010e);
    }
    EXPECT_EQ(framesIn(net_.last()->written).size(), 10u);
    // Silence after the last send, then data, then a send in the same second.
    advance(10.0);
    net_.last()->pushData(frameOf(TABLE_INFO, nullptr));
    advance(0.1);
    // The last send is 10 s old, but data has arrived since, so the server counts as alive and the
    // message goes out.
    s.send(0x0110);
    EXPECT_EQ(framesIn(net_.last()->written).size(), 11u);
    EXPECT_EQ(net_.sockets().size(), 1u);
}

TEST_F(SocketTest, TableLoginPassesWhateverTheEarlierRoomLeft) {
    sendLoginOnConnect();
    auto& s = RoomSocket::instance();
    s.connect("h", 9000, true);
    advance(1.0);
    s.send(0x010e);  // unanswered
    s.disconnect();
    // Long past the 3 s limit. The time of the unanswered send must not be carried over, or the
    // LOGIN of the next room would be refused.
    advance(100);
    s.connect("h", 9001, true);
    EXPECT_EQ(ids(framesIn(net_.last()->written)), (std::vector<uint16_t>{LOGIN}));
}

// ---- Hostile servers

TEST_F(SocketTest, PollDispatchesAFrameBudgetPerStepAndTheRestInOrderBeforeTheClose) {
    watch("512");
    RoomSocket::instance().connect("h", 9000, true);
    // Three full budgets and 5 frames over, so four polls are needed to publish them.
    const int n = SocketClient::kPollFrameBudget * 3 + 5;
    std::string flood;
    for (int i = 0; i < n; ++i) flood += frameOf(TABLE_INFO, {{"n", i}});
    net_.last()->pushData(flood);
    net_.last()->pushClose();
    advance(0.1);  // one poll step
    EXPECT_EQ(events_.size(), size_t(SocketClient::kPollFrameBudget));
    // The close is already waiting behind the frames, but it is not acted on until they have been
    // delivered.
    EXPECT_TRUE(RoomSocket::instance().isConnected);
    // Three more polls: two with a full budget and one with the last 5 frames.
    advance(0.3);
    ASSERT_EQ(events_.size(), size_t(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(events_[i].data["n"], i);
    advance(0.1);
    EXPECT_FALSE(RoomSocket::instance().isConnected);  // the close after the last frame
    EXPECT_TRUE(RoomSocket::instance().reconnecting);
    // Frames were received on this connection, so its close does not count as a failed connection,
    // although a retry follows.
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 0);
}

TEST_F(SocketTest, PollReadsAByteBudgetPerStep) {
    watch("512");
    RoomSocket::instance().connect("h", 9000, true);
    std::string bytes;
    // Each frame is about 1.5 MB, below the body limit; together they are more than one poll may
    // read.
    for (int i = 0; i < 3; ++i) bytes += frameOf(TABLE_INFO, {{"s", std::string(1500 * 1000, 'a')}});
    net_.last()->pushData(bytes);
    advance(0.1);
    EXPECT_LE(RoomSocket::instance().bufferedBytes(), SocketClient::kPollByteBudget);
    ASSERT_FALSE(net_.last()->reads.empty());
    // The pushed chunk is read in part, and the rest stays in the network queue instead of filling
    // the socket's buffer.
    EXPECT_EQ(net_.last()->reads.front().bytes.size(), bytes.size() - SocketClient::kPollByteBudget);
    advance(0.1 * double(bytes.size() / SocketClient::kPollByteBudget + 1));
    EXPECT_EQ(events_.size(), 3u);
}

TEST_F(SocketTest, MsgServerThatNeverSpeaksCountsAsFailedConnectionsUntilTheFallback) {
    // Accepts and stays silent: nothing came after LOGIN and nothing was detected.
    sendLoginOnConnect();
    engine::LogCapture logs;
    MsgSocket::instance().connect("h", 9000, true);
    advance(9.8);
    EXPECT_TRUE(MsgSocket::instance().isConnected);
    EXPECT_TRUE(MsgSocket::instance().awaitingFirstFrame());
    // At 10.2 s the wait for a first frame is over. An open connection without a reply is treated
    // as a failure, so a mute server cannot hold the client for ever.
    advance(0.4);
    EXPECT_FALSE(MsgSocket::instance().isConnected);
    EXPECT_EQ(MsgSocket::instance().failedConnections(), 1);
    EXPECT_TRUE(logs.contains("MsgSocket: no frame within 10 s of connecting, failed connection 1 of 10"));
    EXPECT_EQ(msgReconnectPosts(), 0u);
    // A new connection 5 s later each time; the tenth failure asks the API.
    advance(9 * 15.5);
    EXPECT_EQ(net_.sockets().size(), 10u);
    ASSERT_EQ(msgReconnectPosts(), 1u);
    EXPECT_FALSE(MsgSocket::instance().isRetryConnect);
    for (const auto& st : net_.sockets()) EXPECT_EQ(ids(framesIn(st->written)), (std::vector<uint16_t>{LOGIN}));
    advance(100);
    EXPECT_EQ(net_.sockets().size(), 10u);
    EXPECT_EQ(msgReconnectPosts(), 1u);
}

TEST_F(SocketTest, TableServerThatClosesEveryConnectionEndsInTheOfflineAlert) {
    // Each connect succeeds, so this reconnected every 5 s for ever.
    for (int i = 0; i < 30; ++i) net_.prepareNext()->pushClose();
    engine::LogCapture logs;
    RoomSocket::instance().connect("h", 9000, true);
    advance(0.2);
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 1);
    EXPECT_TRUE(logs.contains("RoomSocket: closed before any frame, failed connection 1 of 20"));
    // Each further round is the 5 s delay and the poll that finds the close; 19 of them bring the
    // count from 1 to 20.
    advance(19 * 5.2);
    EXPECT_EQ(net_.sockets().size(), 20u);
    EXPECT_TRUE(offlineAlertOpen());
    EXPECT_FALSE(RoomSocket::instance().isRetryConnect);
    advance(60);
    EXPECT_EQ(net_.sockets().size(), 20u);
    EXPECT_TRUE(offlineAlertOpen());
}

TEST_F(SocketTest, FailedConnectionsAndRefusedAttemptsShareTheLimit) {
    // Three silent-closing connections, then the server refuses: the give-up
    // comes three ticks early.
    for (int i = 0; i < 3; ++i) net_.prepareNext()->pushClose();
    auto refusing = refusingPeer();
    RoomSocket::instance().connect("h", 9000, true);
    // The closes take about 5.1 s a round, so the fourth socket opens at about 15.3 s and makes
    // its first refused attempt there.
    advance(3 * 5.2);
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 3);
    ASSERT_EQ(net_.sockets().size(), 4u);
    advance(16.0);
    EXPECT_FALSE(offlineAlertOpen());
    advance(1.0);
    EXPECT_TRUE(offlineAlertOpen());
    // 3 failed connections and 17 refused attempts make up the limit of 20.
    EXPECT_EQ(refusing->connectCalls, 17);
}

TEST_F(SocketTest, AnyFrameFromTheServerOrAnotherAddressClearsTheFailureCount) {
    watch("4");
    // Used in this order: three connections that close, one that answers, and one that closes for
    // the address h2.
    for (int i = 0; i < 3; ++i) net_.prepareNext()->pushClose();
    net_.prepareNext()->pushData(frameOf(LOGIN_SUCCESS, nullptr));
    net_.prepareNext()->pushClose();
    RoomSocket::instance().connect("h", 9000, true);
    advance(12);  // three closed at once, the fourth due 5 s after the third
    ASSERT_EQ(net_.sockets().size(), 3u);
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 3);
    advance(3.6);
    ASSERT_EQ(net_.sockets().size(), 4u);
    EXPECT_EQ(events_.size(), 1u);
    // A single frame clears the three failures, so faults spread over a long session do not add up
    // to a give-up.
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 0);
    EXPECT_FALSE(RoomSocket::instance().awaitingFirstFrame());
    advance(30);  // silence after the reply is the keep-alive's business
    EXPECT_EQ(net_.sockets().size(), 4u);
    // Another server starts its own count.
    RoomSocket::instance().connect("h2", 9000, true);
    advance(0.2);
    // Not 4 or more: the failures belong to an address, and h2 starts from zero.
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 1);
    refusingPeer();
    RoomSocket::instance().connect("h3", 9000, true);
    // A refused attempt is counted by waitConnect, not here; this counter is for connections that
    // opened and then failed.
    EXPECT_EQ(RoomSocket::instance().failedConnections(), 0);
    EXPECT_EQ(RoomSocket::instance().waitConnect, 0);
}

TEST_F(SocketTest, LoginReplyTimeoutIsASetting) {
    // Replaces the 10 s wait for the first frame, so the connection is dropped between 2.8 and 3.2
    // s.
    engine::Settings::instance().set("login_reply_timeout", 3);
    MsgSocket::instance().connect("h", 9000, true);
    advance(2.8);
    EXPECT_TRUE(MsgSocket::instance().isConnected);
    advance(0.4);
    EXPECT_FALSE(MsgSocket::instance().isConnected);
    EXPECT_EQ(MsgSocket::instance().failedConnections(), 1);
    // Settings are a singleton that the fixture does not reset, so the short limit would reach
    // later tests. The checks above are EXPECTs, which do not leave the test early, so this line
    // is reached.
    engine::Settings::resetInstance();
}

// ---- Debug echo

TEST_F(SocketTest, DebugEchoOfFramesMasksToken) {
    // The echo is written only at a raised debug level; TearDown sets it back to 0.
    engine::setDebugLevel(1);
    engine::LogCapture logs;
    sendLoginOnConnect();
    MsgSocket::instance().connect("h", 9000, true);
    // The same token as in the LOGIN body, so masking is tested for received frames as well as
    // sent ones.
    net_.last()->pushData(frameOf(TABLE_INFO, {{"token", "tok123"}, {"seat", 2}}));
    advance(0.1);
    // Sent frames are logged with the decimal id, received ones with four hex digits, hence 3 here
    // and 0200 below.
    EXPECT_TRUE(logs.contains("发送了消息--3--{\"token\":\"***\"}"));
    EXPECT_TRUE(logs.contains("收到了消息--0200--"));
    EXPECT_TRUE(logs.contains("\"seat\":2"));
    EXPECT_FALSE(logs.contains("tok123"));
}

// ---- Lifetime

TEST_F(SocketTest, StoppedAndOrphanedTimersRemoveThemselves) {
    MsgSocket::instance().connect("h", 9000, true);
    EXPECT_TRUE(MsgSocket::instance().pollTimerRunning());
    MsgSocket::resetInstance();  // its poll timer is still in the scheduler
    advance(0.2);
    // The orphaned timer finds its socket gone when it next fires and removes itself. Without
    // that, each discarded socket would leave a timer running.
    EXPECT_EQ(engine::scheduler().timerCount(), 0u);
}

TEST_F(SocketTest, RuntimeReplacedUnderALiveSocketCancelsNoForeignTimer) {
    auto& s = MsgSocket::instance();
    refusingPeer();
    s.connect("h", 9000, true);  // connect timer in the old scheduler
    // The socket now holds a timer handle from a scheduler that has been replaced. Used on the new
    // one, it could hit a timer that belongs to someone else.
    engine::resetRuntime(true);
    int fired = 0;
    engine::scheduler().scheduleOnce(0.5, [&] { ++fired; });
    engine::scheduler().scheduleRepeat(0.25, [&] { ++fired; });
    // The first disconnect meets the stale timer; the connect and disconnect after it go through
    // the same steps with one from the new scheduler.
    s.disconnect();
    s.connect("h", 9000, true);
    s.disconnect();
    advance(1.0);
    // A lower number would mean that one of the two timers was cancelled by the socket. The
    // repeating one fires at 0.25, 0.5, 0.75 and 1.0 s.
    EXPECT_EQ(fired, 5);  // 0.5 once, 0.25 four times
}
