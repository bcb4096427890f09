/*
 * Gives the shared socket client the table server's timings and a test, made before each send, of
 * whether the previous frame was answered. The test compares the send and receive stamps, which
 * the base class hooks keep.
 */
#include "app/net/RoomSocket.h"

#include <memory>

#include "app/event/SocketEvent.h"
#include "app/event/MsgDispatcher.h"
#include "engine/base/Log.h"

namespace {
std::unique_ptr<RoomSocket>& slot() {
    static std::unique_ptr<RoomSocket> p;
    return p;
}

SocketClient::Config roomConfig() {
    SocketClient::Config c;
    c.name = "RoomSocket";
    c.checkText = "check room res";
    c.reconnectText = "room reconnect!";
    c.connectedEvent = SocketEvent::ROOM_CONNECTED;
    c.tickTime = RoomSocket::SOCKET_TICK_TIME;
    c.reconnectTickTime = RoomSocket::SOCKET_RECONNECT_TICK_TIME;
    c.connectFailTimeout = RoomSocket::SOCKET_CONNECT_FAIL_TIMEOUT;
    c.reconnectTime = RoomSocket::SOCKET_RECONNECT_TIME;
    c.keepAliveTime = RoomSocket::SOCKET_KEEP_ALIVE_TIME;
    return c;
}
}  // namespace

RoomSocket& RoomSocket::instance() {
    if (!slot()) slot() = std::make_unique<RoomSocket>();
    return *slot();
}

void RoomSocket::resetInstance() { slot().reset(); }

RoomSocket::RoomSocket() : SocketClient(roomConfig()) {}

bool RoomSocket::checkKeepAlive() {
    engine::debugLog(2, "~~~~~~~~~", lastSendTime, " ", lastReceiveTime);
    // Equal stamps count as answered, since whole seconds cannot order a frame and its reply
    // within one second. With a send at 10 and the last receipt at 8, a check at 13 passes and one
    // at 14 reconnects.
    if (lastSendTime <= lastReceiveTime) return true;
    if (monoSeconds() - lastSendTime > SOCKET_KEEP_ALIVE_TIME) {
        tearDownAndReconnect();
        return false;
    }
    return true;
}

void RoomSocket::onConnectLimit() {
    // Disconnects before the event, so a listener that connects again is not cut off afterwards.
    disconnect();
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(SocketEvent::HTTP_OFFLINE)));
}
