#pragma once
// The socket client shared by the message socket and the table socket: framing,
// receive buffer, send path, connect / poll / reconnect timers and the
// connect, reconnect and disconnect rules. The two sockets differ only in their
// constants, their connected event, their console texts, what they do at the
// connect limit and their keep-alive test.
//
// A connection counts as failed, like a refused connect, when the server
// closes it before sending any frame or sends none within the
// "login_reply_timeout" setting after connecting; such failures in a row count
// toward the connect limit. Each poll step reads and dispatches at most a
// budget of bytes and frames; the rest waits for the next step.
//
// All socket timing (keep-alive, last send, last receive) runs on the
// monotonic clock in whole seconds, never on the server clock: a socket is not
// torn down because the server time was not yet known or the device clock jumped.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Scheduler.h"
#include "engine/base/Value.h"
#include "engine/services/Frame.h"
#include "engine/services/TcpSocket.h"

class SocketClient {
public:
    struct Config {
        std::string_view name;            // "MsgSocket" / "RoomSocket" (console)
        std::string_view checkText;       // "check msg res" / "check room res"
        std::string_view reconnectText;   // "msg reconnect!" / "room reconnect!"
        std::string_view connectedEvent;  // published once per established connection
        double tickTime = 0.1;            // SOCKET_TICK_TIME
        double reconnectTickTime = 1;     // SOCKET_RECONNECT_TICK_TIME
        int connectFailTimeout = 10;      // SOCKET_CONNECT_FAIL_TIMEOUT
        double reconnectTime = 5;         // SOCKET_RECONNECT_TIME
        int keepAliveTime = 60;           // SOCKET_KEEP_ALIVE_TIME
    };

    // What one poll step takes at most from the connection.
    static constexpr size_t kPollByteBudget = 1024 * 1024;
    static constexpr int kPollFrameBudget = 64;

    explicit SocketClient(Config config);
    virtual ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // Omitted arguments (null / nullopt) keep the stored ones. The port is held
    // as text, so 8080 and "8080" are the same address.
    void connect(const engine::Value& host = nullptr, const engine::Value& port = nullptr,
                 std::optional<bool> retry = std::nullopt);
    // Drops the message silently when the socket is not usable.
    void send(uint16_t id, const engine::Value& record = nullptr);
    void disconnect();
    // True when the socket can send now; may reconnect.
    bool checkConnectedAndReconnect();
    // False when the connection was found dead and torn down.
    virtual bool checkKeepAlive() = 0;

    // The stored address equals this one compared as text.
    bool isSameAddress(const engine::Value& host, const engine::Value& port) const;

    const Config& config() const { return config_; }

    std::string host;
    std::string port;
    bool isConnected = false;
    bool isRetryConnect = false;
    bool reconnecting = false;
    int waitConnect = 0;

    // Timer states (tests).
    bool pollTimerRunning() const { return timers_->slot[kPoll].running; }
    bool connectTimerRunning() const { return timers_->slot[kConnect].running; }
    bool reconnectTimerPending() const { return timers_->slot[kReconnect].running; }
    // Connected and no frame has come yet.
    bool awaitingFirstFrame() const { return isConnected && !heardFromServer_; }
    // Connections in a row that failed after being made (closed before any frame,
    // or no frame in time).
    int failedConnections() const { return failedConnects_; }
    size_t bufferedBytes() const { return reader_.buffered(); }

    // Whole seconds of the monotonic clock.
    static int64_t monoSeconds();

protected:
    // At the connect limit (waitConnect already back to 0, connect timer stopped).
    virtual void onConnectLimit() = 0;
    // Connected steps, before the connected event is published.
    virtual void onConnectedStamp() {}
    // A poll step that brought bytes, after they were parsed.
    virtual void onDataReceived() = 0;
    // After a frame was written.
    virtual void onFrameWritten() {}
    // Usability test step 5, after the connection test passed.
    virtual bool usableAfterConnectionTest() { return true; }

    // The connection is dead: cleared, shut down, timers stopped, immediate reconnect.
    void tearDownAndReconnect();
    void reconnect(bool immediate);

private:
    bool attemptConnect();
    void connectedSteps();
    void onConnectTick();
    void poll();
    // Parses the buffer, at most `frames` frames (counted down); false when the
    // stream broke (oversized frame) or the connection was replaced / stopped by
    // a listener.
    bool parseFrames(uint64_t generation, int& frames);
    void closedByPeer();
    // The connection was made but the server never spoke on it.
    void connectionFailed(std::string_view why);
    void pollStep();
    enum TimerKind { kPoll = 0, kConnect = 1, kReconnect = 2 };
    // At most one timer of each kind: starting one stops the running one.
    void startTimer(TimerKind kind, double seconds, bool repeat, std::function<void()> fn);
    void stopTimer(TimerKind kind);
    void logFrame(std::string_view what, uint16_t id, const engine::Value& record, bool hexId) const;

    Config config_;
    std::unique_ptr<engine::TcpSocket> conn_;
    engine::frame::FrameReader reader_;
    uint64_t generation_ = 0;       // bumped for every new connection object
    bool heardFromServer_ = false;  // a frame arrived on this connection
    double connectedAt_ = 0;        // scheduler time the connection was made
    bool closePending_ = false;     // the peer closed; frames left to dispatch first
    int failedConnects_ = 0;
    // Timers are stopped by token, never by cancelling an id: a stopped timer
    // (or one of a destroyed socket) finds its token stale when it next fires
    // and removes itself, so an id is never cancelled in a scheduler that a
    // test has replaced since.
    struct TimerSlot {
        uint64_t token = 0;
        bool running = false;
    };
    struct Timers {
        TimerSlot slot[3];
    };
    std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
};
