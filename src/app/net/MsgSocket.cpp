/*
 * Gives the shared socket client the message server's timings, its silence test and its way of
 * giving up. Received data stamps keepAliveTime, which checkKeepAlive() measures against.
 */
#include "app/net/MsgSocket.h"

#include <memory>

#include "app/const/URLConst.h"
#include "app/event/SocketEvent.h"
#include "app/info/GlobalVars.h"
#include "app/net/HTTPRequest.h"

namespace {
std::unique_ptr<MsgSocket>& slot() {
    static std::unique_ptr<MsgSocket> p;
    return p;
}

// Runs before the base class is constructed, so it may use only constants and no member of the
// socket.
SocketClient::Config msgConfig() {
    SocketClient::Config c;
    c.name = "MsgSocket";
    c.checkText = "check msg res";
    c.reconnectText = "msg reconnect!";
    c.connectedEvent = SocketEvent::MSG_CONNECTED;
    c.tickTime = MsgSocket::SOCKET_TICK_TIME;
    c.reconnectTickTime = MsgSocket::SOCKET_RECONNECT_TICK_TIME;
    c.connectFailTimeout = MsgSocket::SOCKET_CONNECT_FAIL_TIMEOUT;
    c.reconnectTime = MsgSocket::SOCKET_RECONNECT_TIME;
    c.keepAliveTime = MsgSocket::SOCKET_KEEP_ALIVE_TIME;
    return c;
}
}  // namespace

MsgSocket& MsgSocket::instance() {
    if (!slot()) slot() = std::make_unique<MsgSocket>();
    return *slot();
}

void MsgSocket::resetInstance() { slot().reset(); }

MsgSocket::MsgSocket() : SocketClient(msgConfig()) {}

// In whole seconds, a silence of 60 still passes and 61 replaces the connection. False tells the
// caller that the old connection is gone.
bool MsgSocket::checkKeepAlive() {
    if (monoSeconds() - keepAliveTime > SOCKET_KEEP_ALIVE_TIME) {
        tearDownAndReconnect();
        return false;
    }
    return true;
}

void MsgSocket::onConnectLimit() {
    // Give up here and ask the API where the message server is now; its
    // reply handler connects to a new address or raises the offline alert.
    isRetryConnect = false;
    // Retry is already off here, so reconnect() does nothing until a later connect() turns it on
    // again.
    HTTPRequest::instance().connect(URLConst::API_METHOD_MSG_RECONNECT,
                                    {{"token", GlobalVars::instance().accessToken}});
}
