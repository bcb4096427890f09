#pragma once
// The table socket: the game at the table. Gives a pending connect 20 s, then
// disconnects and raises the offline alert. It sends nothing of its own to
// keep alive: each send first checks that the table server answered the
// previous frame or that it is at most 3 s old.
#include "app/net/SocketClient.h"

class RoomSocket : public SocketClient {
public:
    static constexpr double SOCKET_TICK_TIME = 0.1;
    static constexpr double SOCKET_RECONNECT_TICK_TIME = 1;
    static constexpr int SOCKET_CONNECT_FAIL_TIMEOUT = 20;
    static constexpr double SOCKET_RECONNECT_TIME = 5;
    static constexpr int SOCKET_KEEP_ALIVE_TIME = 3;

    static RoomSocket& instance();
    static void resetInstance();

    RoomSocket();

    // Monotonic whole seconds; both 0 at creation and kept from room to room.
    int64_t lastSendTime = 0;
    int64_t lastReceiveTime = 0;

    bool checkKeepAlive() override;

protected:
    void onConnectLimit() override;
    void onConnectedStamp() override { lastReceiveTime = monoSeconds(); }
    void onDataReceived() override { lastReceiveTime = monoSeconds(); }
    void onFrameWritten() override { lastSendTime = monoSeconds(); }
    bool usableAfterConnectionTest() override { return checkKeepAlive(); }
};
