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

using engine::Value;

namespace {

bool made(engine::ConnectStatus s) {
    return s == engine::ConnectStatus::Connected || s == engine::ConnectStatus::AlreadyConnected;
}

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

void SocketClient::stopTimer(TimerKind kind) {
    TimerSlot& s = timers_->slot[kind];
    ++s.token;
    s.running = false;
}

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
        if (!repeat) t->slot[kind].running = false;
        fn();
    };
    auto& sched = engine::scheduler();
    *self = repeat ? sched.scheduleRepeat(seconds, std::move(body)) : sched.scheduleOnce(seconds, std::move(body));
}

bool SocketClient::isSameAddress(const Value& otherHost, const Value& otherPort) const {
    return addressText(otherHost) == host && addressText(otherPort) == port;
}

void SocketClient::connect(const Value& newHost, const Value& newPort, std::optional<bool> retry) {
    if (!newHost.is_null()) host = addressText(newHost);
    if (!newPort.is_null()) port = addressText(newPort);
    if (retry) isRetryConnect = *retry;
    if (host.empty() || port.empty()) {
        engine::log(config_.name, ": Host and port are necessary!");
        return;
    }
    stopTimer(kPoll);
    stopTimer(kConnect);
    if (conn_) conn_->close();
    isConnected = false;
    reader_.reset();
    waitConnect = 0;

    conn_ = engine::makeTcpSocket();
    ++generation_;
    bool ok = attemptConnect();
    engine::log(config_.checkText, " ", ok ? "true" : "false");
    if (ok) {
        connectedSteps();
    } else {
        startTimer(kConnect, config_.reconnectTickTime, true, [this] { onConnectTick(); });
    }
}

bool SocketClient::attemptConnect() {
    if (!conn_) return false;
    auto portNum = portNumber(port);
    if (!portNum) {
        engine::log(config_.name, "._connect: bad port ", port);
        return false;
    }
    engine::ConnectStatus st = conn_->connect(host, *portNum);
    bool ok = made(st);
    engine::log(config_.name, "._connect: ", ok ? "true" : "false", " ", engine::toString(st));
    return ok;
}

void SocketClient::onConnectTick() {
    if (isConnected) {
        stopTimer(kConnect);
        return;
    }
    ++waitConnect;
    if (waitConnect >= config_.connectFailTimeout) {
        waitConnect = 0;
        stopTimer(kConnect);
        onConnectLimit();
        return;
    }
    bool ok = attemptConnect();
    engine::log(config_.checkText, " ", ok ? "true" : "false");
    if (ok) connectedSteps();
}

void SocketClient::connectedSteps() {
    isConnected = true;
    reconnecting = false;
    stopTimer(kConnect);
    onConnectedStamp();
    uint64_t gen = generation_;
    // Its listener sends LOGIN from in here, so LOGIN is the first frame.
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(config_.connectedEvent)));
    if (gen != generation_ || !isConnected || pollTimerRunning()) return;
    startTimer(kPoll, config_.tickTime, true, [this] { poll(); });
}

void SocketClient::poll() {
    for (;;) {
        if (!conn_) return;
        uint64_t gen = generation_;
        engine::ReadResult r = conn_->read();
        bool got = !r.bytes.empty();
        if (got) {
            reader_.feed(r.bytes);
            if (!parseFrames(gen)) return;
            // A listener disconnected this socket: the frames read are dispatched, the step ends.
            if (!pollTimerRunning()) return;
        }
        if (r.status == engine::ReadStatus::Closed || r.status == engine::ReadStatus::NotConnected) {
            closedByPeer();
            return;
        }
        if (!got) return;
        onDataReceived();
    }
}

bool SocketClient::parseFrames(uint64_t gen) {
    while (auto f = reader_.next()) {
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

void SocketClient::closedByPeer() {
    if (conn_) conn_->close();
    stopTimer(kPoll);
    stopTimer(kConnect);
    isConnected = false;
    reconnect(false);
}

void SocketClient::send(uint16_t id, const Value& record) {
    if (!checkConnectedAndReconnect()) return;
    // A message without a record goes out with an empty body.
    std::string body = record.is_null() ? std::string() : engine::amf3::encode(record);
    conn_->write(engine::frame::encode(id, body));
    onFrameWritten();
    logFrame("发送了消息--", id, record, false);
}

bool SocketClient::checkConnectedAndReconnect() {
    if (reconnecting) return false;
    if (connectTimerRunning()) {
        bool ok = attemptConnect();
        engine::log(config_.checkText, " ", ok ? "true" : "false");
        if (!ok) {
            reconnect(true);
            return false;
        }
        connectedSteps();
    }
    if (!isConnected || !conn_) return false;
    auto portNum = portNumber(port);
    engine::ConnectStatus st = portNum ? conn_->connect(host, *portNum) : engine::ConnectStatus::Failed;
    engine::log(config_.name, "._connect: ", made(st) ? "true" : "false", " ", engine::toString(st));
    if (!made(st)) {
        isConnected = false;
        reconnect(true);
        return false;
    }
    return usableAfterConnectionTest();
}

void SocketClient::tearDownAndReconnect() {
    isConnected = false;
    if (conn_) conn_->shutdown();
    stopTimer(kConnect);
    stopTimer(kPoll);
    reconnect(true);
}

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
    isRetryConnect = false;
    stopTimer(kConnect);
    stopTimer(kPoll);
    stopTimer(kReconnect);
}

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
