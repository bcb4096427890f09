#pragma once
// A fresh event bus, model and transport: what the builders and reply handlers
// stand on. Fixtures of the layers above call it before setting up their own parts.
#include "app/command/MainUICommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"

inline void resetBusModelAndTransport() {
    MsgDispatcher::resetInstance();
    GlobalVars::resetInstance();
    RoomInfoModel::resetInstance();
    LobbyInfoModel::resetInstance();
    URLCallback::resetInstance();
    URLCallback::instance().init();
    SocketCallback::resetInstance();
    SocketCallback::instance().init();
    HTTPRequest::resetInstance();
    HTTPRequest::instance().init();
    MainUICommand::resetInstance();
}
