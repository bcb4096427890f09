#pragma once
// A fresh application for a start-up test or benchmark: settings pointing at a
// writable directory and the packaged resources, no phone bridge or resolver, and
// every object start-up builds made anew. The caller picks the HTTP client.
#include <string>

#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/ActivityProxy.h"
#include "app/proxy/MainProxy.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/RoomProxy.h"
#include "app/proxy/TaskProxy.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"

inline void resetApplicationState(const std::string& writableDir, const std::string& resDir) {
    engine::Settings::resetInstance();
    engine::Settings::instance().set("writable_dir", writableDir);
    engine::Settings::instance().set("res_dir", resDir);
    engine::FileSystem::resetInstance();
    engine::FileSystem::instance().setWritablePath(writableDir);
    engine::setNativeBridge(nullptr);
    engine::setResourceResolver(nullptr);
    engine::LayoutLoader::resetInstance();
    resetApplication();
    setCurrentArea("id");
    GameData::resetInstance();
    WndManager::resetInstance();
    GlobalVars::resetInstance();
    MsgDispatcher::resetInstance();
    TblManager::resetInstance();
    Lang::resetInstance();
    HTTPRequest::resetInstance();
    URLCallback::resetInstance();
    SocketCallback::resetInstance();
    MsgSocket::resetInstance();
    RoomSocket::resetInstance();
    // The handlers register once per instance: one kept from an earlier test in
    // the same process would not register on the new bus.
    MainProxy::resetInstance();
    MainUIProxy::resetInstance();
    ActivityProxy::resetInstance();
    TaskProxy::resetInstance();
    RoomProxy::resetInstance();
}
