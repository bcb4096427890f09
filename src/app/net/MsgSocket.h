#pragma once
// The message socket: lobby notices from the message server, connected while a
// player is logged in. Gives a pending connect 10 s, then asks the API for the
// message server's address ("msg/reconnect"); a connection silent for more than
// 60 s is replaced at the next keep-alive tick.
#include "app/net/SocketClient.h"

class MsgSocket : public SocketClient {
public:
    static constexpr double SOCKET_TICK_TIME = 0.1;
    static constexpr double SOCKET_RECONNECT_TICK_TIME = 1;
    static constexpr int SOCKET_CONNECT_FAIL_TIMEOUT = 10;
    static constexpr double SOCKET_RECONNECT_TIME = 5;
    static constexpr int SOCKET_KEEP_ALIVE_TIME = 60;

    static MsgSocket& instance();
    static void resetInstance();

    MsgSocket();

    // Monotonic whole seconds of the last received data; 0 at creation.
    int64_t keepAliveTime = 0;
    // The keep-alive reply (RECEIVE_KEEP_ALIVE) stamps the socket through this.
    void touchKeepAlive() { keepAliveTime = monoSeconds(); }

    bool checkKeepAlive() override;

protected:
    void onConnectLimit() override;
    void onDataReceived() override { touchKeepAlive(); }
};
