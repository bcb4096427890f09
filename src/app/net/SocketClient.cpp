/*
 * Runs one TCP connection from scheduler timers. connect() opens a socket and tries at once, then
 * on each connect tick, until connectedSteps() announces the connection and starts polling; poll()
 * reads bytes, cuts them into frames and passes decoded messages to SocketCallback. Lost
 * connections lead to reconnect(), or to the subclass's onConnectLimit() once the limit is
 * reached. Listeners may connect or disconnect from inside a dispatch, so code that resumes after
 * one compares generation_ and checks the poll timer before it touches the connection.
 */
#include "app/net/SocketClient.h"

#include <charconv>
#include <cstdio>

#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/SocketEvent.h"
#include "app/net/NetLog.h"
#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/services/Amf3.h"
#include "engine/services/Settings.h"

using engine::Value;

namespace {

// AlreadyConnected counts because connect() is called repeatedly on the same socket, both to
// finish a pending connect and to test a live one.
bool made(engine::ConnectStatus s) {
    return s == engine::ConnectStatus::Connected || s == engine::ConnectStatus::AlreadyConnected;
}

// The whole text must be a number from 1 to 65535: "80x", "0", "70000" and an empty text all give
// nothing.
std::optional<int> portNumber(const std::string& text) {
    int n = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || p != text.data() + text.size() || n <= 0 || n > 65535) return std::nullopt;
    return n;
}

std::string addressText(const Value& v) {
    auto t = engine::val::text(v);
    return t ? *t : std::string();
}

}  // namespace

SocketClient::SocketClient(Config config) : config_(config) {}

SocketClient::~SocketClient() {
    if (conn_) conn_->close();
}

int64_t SocketClient::monoSeconds() {
    double t = engine::scheduler().now();
    return t < 0 ? 0 : static_cast<int64_t>(t);
}

// Nothing is cancelled in the scheduler here. The raised token makes the scheduled body stale, and
// a repeating one cancels itself when it next fires.
void SocketClient::stopTimer(TimerKind kind) {
    TimerSlot& s = timers_->slot[kind];
    ++s.token;
    s.running = false;
}

// Replaces a running timer of the same kind. The body holds the timer table weakly, so it does
// nothing once the client is gone; the id sits in shared storage because it is known only after
// scheduling.
void SocketClient::startTimer(TimerKind kind, double seconds, bool repeat, std::function<void()> fn) {
    stopTimer(kind);
    TimerSlot& s = timers_->slot[kind];
    s.running = true;
    const uint64_t token = s.token;
    auto self = std::make_shared<engine::TimerId>(0);
    std::weak_ptr<Timers> weak = timers_;
    auto body = [weak, kind, token, self, repeat, fn = std::move(fn)]() {
        auto t = weak.lock();
        if (!t || t->slot[kind].token != token) {
            if (repeat) engine::scheduler().cancel(*self);
            return;
        }
        // Cleared before fn(), so that fn() may start the same kind again without its running mark
        // being wiped.
        if (!repeat) t->slot[kind].running = false;
        fn();
    };
    auto& sched = engine::scheduler();
    *self = repeat ? sched.scheduleRepeat(seconds, std::move(body)) : sched.scheduleOnce(seconds, std::move(body));
}

bool SocketClient::isSameAddress(const Value& otherHost, const Value& otherPort) const {
    return addressText(otherHost) == host && addressText(otherPort) == port;
}

// A null host or port keeps the stored one, which is how reconnect() returns to the same server.
// An absent retry likewise leaves isRetryConnect as it was.
void SocketClient::connect(const Value& newHost, const Value& newPort, std::optional<bool> retry) {
    const std::string oldHost = host, oldPort = port;
    if (!newHost.is_null()) host = addressText(newHost);
    if (!newPort.is_null()) port = addressText(newPort);
    if (host != oldHost || port != oldPort) failedConnects_ = 0;  // another server: a fresh count
    if (retry) isRetryConnect = *retry;
    if (host.empty() || port.empty()) {
        engine::log(config_.name, ": Host and port are necessary!");
        return;
    }
    stopTimer(kPoll);
    stopTimer(kConnect);
    if (conn_) conn_->close();
    isConnected = false;
    // Buffered bytes and a pending close belong to the old connection and must not reach the new
    // one.
    reader_.reset();
    closePending_ = false;
    // Connections that failed after being made count toward this connect's limit.
    waitConnect = failedConnects_;

    conn_ = engine::makeTcpSocket();
    ++generation_;
    bool ok = attemptConnect();
    engine::debugLog(1, config_.checkText, " ", ok ? "true" : "false");
    if (ok) {
        connectedSteps();
    } else {
        startTimer(kConnect, config_.reconnectTickTime, true, [this] { onConnectTick(); });
    }
}

// A connect still under way also returns false; calling again on the same conn_ asks whether it
// has finished.
bool SocketClient::attemptConnect() {
    if (!conn_) return false;
    auto portNum = portNumber(port);
    if (!portNum) {
        engine::log(config_.name, "._connect: bad port ", port);
        return false;
    }
    engine::ConnectStatus st = conn_->connect(host, *portNum);
    bool ok = made(st);
    engine::debugLog(1, config_.name, "._connect: ", ok ? "true" : "false", " ", engine::toString(st));
    return ok;
}

void SocketClient::onConnectTick() {
    if (isConnected) {
        stopTimer(kConnect);
        return;
    }
    // With a limit of 10, ticks one to nine try again and the tenth gives up. After three earlier
    // failed connections waitConnect starts at 3, so the seventh tick gives up.
    ++waitConnect;
    if (waitConnect >= config_.connectFailTimeout) {
        waitConnect = 0;
        failedConnects_ = 0;
        stopTimer(kConnect);
        onConnectLimit();
        return;
    }
    bool ok = attemptConnect();
    engine::debugLog(1, config_.checkText, " ", ok ? "true" : "false");
    if (ok) connectedSteps();
}

// All state is set before the event because its listener calls send(), which refuses while
// reconnecting is set or isConnected is not. The connect timer must be stopped too, or that send()
// would run these steps again.
void SocketClient::connectedSteps() {
    isConnected = true;
    reconnecting = false;
    stopTimer(kConnect);
    onConnectedStamp();
    heardFromServer_ = false;
    connectedAt_ = engine::scheduler().now();
    uint64_t gen = generation_;
    // Its listener sends LOGIN from in here, so LOGIN is the first frame.
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(config_.connectedEvent)));
    // The listener may have replaced the connection, dropped it or already got polling started; in
    // each case a poll timer must not be started here.
    if (gen != generation_ || !isConnected || pollTimerRunning()) return;
    startTimer(kPoll, config_.tickTime, true, [this] { poll(); });
}

namespace {
double loginReplyTimeout() {
    return engine::Settings::instance().number(engine::settings_key::kLoginReplyTimeout,
                                               engine::settings_default::kLoginReplyTimeout);
}
}  // namespace

// Reads before judging the wait, so a first frame that has just arrived still saves the
// connection. A wait setting of zero or less turns the test off.
void SocketClient::poll() {
    const uint64_t gen = generation_;
    pollStep();
    // A server that accepted but never speaks is no better than one that refuses.
    if (gen != generation_ || !isConnected || !pollTimerRunning() || heardFromServer_ || !isRetryConnect) return;
    const double wait = loginReplyTimeout();
    if (wait > 0 && engine::scheduler().now() - connectedAt_ >= wait)
        connectionFailed("no frame within " + engine::val::numberText(wait) + " s of connecting");
}

// Does one tick's work within a frame budget and a byte budget, so a flood of data cannot hold up
// the scheduler thread.
void SocketClient::pollStep() {
    if (!conn_) return;
    const uint64_t gen = generation_;
    int frames = kPollFrameBudget;
    // Frames left over by the last step go first.
    if (reader_.buffered() > 0) {
        if (!parseFrames(gen, frames)) return;
        if (!pollTimerRunning()) return;
    }
    if (closePending_) {
        // Budget left over means that parseFrames() ran out of complete frames; at zero some may
        // remain, so the close waits for another tick.
        if (frames > 0) closedByPeer();  // everything received was dispatched
        return;
    }
    size_t bytes = 0;
    // Reading stops with the budget; complete frames are all dispatched before
    // more is read, so the buffer holds at most one partial frame and one read.
    while (frames > 0 && bytes < kPollByteBudget) {
        if (!conn_) return;
        engine::ReadResult r = conn_->read(kPollByteBudget - bytes);
        bool got = !r.bytes.empty();
        if (got) {
            bytes += r.bytes.size();
            reader_.feed(r.bytes);
            if (!parseFrames(gen, frames)) return;
            // A listener disconnected this socket: the frames read are dispatched, the step ends.
            if (!pollTimerRunning()) return;
        }
        if (r.status == engine::ReadStatus::Closed || r.status == engine::ReadStatus::NotConnected) {
            // Data that came together with the close still counts as received.
            if (got) onDataReceived();
            if (frames == 0) {
                closePending_ = true;  // dispatch the rest on the next steps, then close
                return;
            }
            closedByPeer();
            return;
        }
        if (!got) return;
        onDataReceived();
    }
}

// Lowers the caller's budget in place, so several reads in one tick share it. False means the
// connection was replaced or closed and the caller must stop.
bool SocketClient::parseFrames(uint64_t gen, int& frames) {
    while (frames > 0) {
        auto f = reader_.next();
        if (!f) break;
        // A frame whose body does not decode still uses budget and still counts as hearing from
        // the server.
        --frames;
        if (!heardFromServer_) {
            heardFromServer_ = true;
            // The count is cleared by the first frame, not by connecting; otherwise a server that
            // accepts and then drops would never reach the limit.
            failedConnects_ = 0;
        }
        uint16_t id = f->id;
        engine::Amf3Result decoded = engine::amf3::decode(f->body);
        if (!decoded.ok) {
            engine::log(config_.name, ": dropped frame ", id, " whose body does not decode: ", decoded.error);
            continue;
        }
        logFrame("收到了消息--", id, decoded.value, true);
        engine::guarded("socket message", [&] { SocketCallback::instance().callback(id, decoded.value); });
        // A listener opened a new connection: what is left belongs to the old one.
        if (gen != generation_) return false;
    }
    if (reader_.failed()) {
        engine::log(config_.name, ": broken stream, closing: ", reader_.error());
        reader_.reset();
        closedByPeer();
        return false;
    }
    return true;
}

// A close before any frame counts as a failed connection while retry is on. After a frame it only
// leads to a delayed reconnect.
void SocketClient::closedByPeer() {
    closePending_ = false;
    if (!heardFromServer_ && isRetryConnect) {
        connectionFailed("closed before any frame");
        return;
    }
    if (conn_) conn_->close();
    stopTimer(kPoll);
    stopTimer(kConnect);
    isConnected = false;
    reconnect(false);
}

// With a limit of 10, nine failures in a row each wait reconnectTime before the next connect; the
// tenth clears the counts and calls onConnectLimit().
void SocketClient::connectionFailed(std::string_view why) {
    if (conn_) conn_->close();
    stopTimer(kPoll);
    stopTimer(kConnect);
    isConnected = false;
    ++failedConnects_;
    engine::log(config_.name, ": ", why, ", failed connection ", failedConnects_, " of ", config_.connectFailTimeout);
    if (failedConnects_ >= config_.connectFailTimeout) {
        failedConnects_ = 0;
        waitConnect = 0;
        reconnecting = false;
        onConnectLimit();
        return;
    }
    reconnect(false);
}

// A message is dropped, not queued, when the connection is not usable.
void SocketClient::send(uint16_t id, const Value& record) {
    if (!checkConnectedAndReconnect()) return;
    // A message without a record goes out with an empty body.
    std::string body = record.is_null() ? std::string() : engine::amf3::encode(record);
    conn_->write(engine::frame::encode(id, body));
    onFrameWritten();
    logFrame("发送了消息--", id, record, false);
}

// While the connect timer runs, a send tries the connect at once instead of waiting for the tick.
// If that succeeds, the connected event's listener sends its frames before the caller's.
bool SocketClient::checkConnectedAndReconnect() {
    if (reconnecting) return false;
    if (connectTimerRunning()) {
        bool ok = attemptConnect();
        engine::debugLog(1, config_.checkText, " ", ok ? "true" : "false");
        if (!ok) {
            reconnect(true);
            return false;
        }
        connectedSteps();
    }
    // Checked again because listeners run by connectedSteps() may have disconnected.
    if (!isConnected || !conn_) return false;
    auto portNum = portNumber(port);
    engine::ConnectStatus st = portNum ? conn_->connect(host, *portNum) : engine::ConnectStatus::Failed;
    engine::debugLog(1, config_.name, "._connect: ", made(st) ? "true" : "false", " ", engine::toString(st));
    if (!made(st)) {
        isConnected = false;
        reconnect(true);
        return false;
    }
    // The subclass has the last word; the table socket may tear the connection down here and
    // refuse the frame.
    return usableAfterConnectionTest();
}

void SocketClient::tearDownAndReconnect() {
    isConnected = false;
    if (conn_) conn_->shutdown();
    // Both timers stop before reconnect(), which may connect at once and start a new poll timer
    // that must survive.
    stopTimer(kConnect);
    stopTimer(kPoll);
    reconnect(true);
}

// The reconnecting mark makes send() refuse until connectedSteps() clears it. With retry off
// nothing happens and the connection stays down.
void SocketClient::reconnect(bool immediate) {
    if (!isRetryConnect) return;
    reconnecting = true;
    engine::log(config_.reconnectText);
    if (immediate) {
        connect();
        return;
    }
    startTimer(kReconnect, config_.reconnectTime, false, [this] { connect(); });
}

void SocketClient::disconnect() {
    isConnected = false;
    if (conn_) conn_->shutdown();
    // Turning retry off keeps a later reconnect() from reviving the connection; only connect()
    // with retry set to true turns it on again.
    isRetryConnect = false;
    stopTimer(kConnect);
    stopTimer(kPoll);
    stopTimer(kReconnect);
}

// Received ids are shown as four hex digits and sent ids in decimal: 258 appears as 0102 or as
// 258. Returning early avoids building the masked text when logging is off.
void SocketClient::logFrame(std::string_view what, uint16_t id, const Value& record, bool hexId) const {
    if (engine::debugLevel() <= 0) return;
    std::string idText;
    if (hexId) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(id));
        idText = buf;
    } else {
        idText = std::to_string(id);
    }
    engine::log(what, idText, "--", netlog::maskedJson(record));
}
