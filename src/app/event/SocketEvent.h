#pragma once
// The record every network reply travels in on the bus: a name and the decoded data.
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/Value.h"

class SocketEvent {
public:
    // Names of the two connection events (they carry no data).
    static constexpr std::string_view MSG_CONNECTED = "MsgSocketConnected";
    static constexpr std::string_view ROOM_CONNECTED = "RoomSocketConnected";
    // An API request that ended without a reply a handler could use (failed,
    // timed out for good, refused by status, not JSON, not the reply's shape);
    // data {"route", "why", "unreachable"}.
    static constexpr std::string_view HTTP_REQUEST_LOST = "HttpRequestLost";
    // The server has been out of reach too often (HTTP connects, the table
    // socket's reconnect limit): the offline alert. No data.
    static constexpr std::string_view HTTP_OFFLINE = "ServerOffline";

    SocketEvent() = default;
    explicit SocketEvent(std::string eventName) : name(std::move(eventName)) {}
    SocketEvent(std::string eventName, engine::Value eventData)
        : name(std::move(eventName)), data(std::move(eventData)) {}

    // An absent payload is a null value.
    bool hasData() const { return !data.is_null(); }

    std::string name;
    engine::Value data;
};
