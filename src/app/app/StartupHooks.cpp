/*
 * Binds start-up steps and user-interface callbacks to the modules that exist in this build. The
 * preprocessor tests for each module's header and defines a macro, and installStartupHooks() then
 * fills the matching slots in one shared StartupHooks object. A slot that already has a function
 * keeps it, so installing twice is harmless and a caller can put its own function in first.
 */
#include "app/app/StartupHooks.h"

#include <memory>

#if __has_include("app/proxy/MainProxy.h")
#include "app/proxy/MainProxy.h"
#define HAVE_MAIN_PROXY 1
#endif
#if __has_include("app/proxy/MainUIProxy.h")
#include "app/proxy/MainUIProxy.h"
#define HAVE_MAIN_UI_PROXY 1
#endif
#if __has_include("app/proxy/ActivityProxy.h")
#include "app/proxy/ActivityProxy.h"
#define HAVE_ACTIVITY_PROXY 1
#endif
#if __has_include("app/proxy/TaskProxy.h")
#include "app/proxy/TaskProxy.h"
#define HAVE_TASK_PROXY 1
#endif
#if __has_include("app/proxy/RoomProxy.h")
#include "app/proxy/RoomProxy.h"
#define HAVE_ROOM_PROXY 1
#endif
#if __has_include("app/proxy/UiHooks.h")
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/proxy/UiHooks.h"
#define HAVE_UI_HOOKS 1
#endif
#if __has_include("app/sdk/SdkStartup.h")
#include "app/sdk/SdkStartup.h"
#define HAVE_SDK_STARTUP 1
#endif

namespace {
std::unique_ptr<StartupHooks>& slot() {
    static std::unique_ptr<StartupHooks> p;
    return p;
}

// The first binding wins. The attribute avoids a warning in a build where no reply handler is
// present and nothing calls this.
[[maybe_unused]] void bindSlot(StartupHooks::Step& s, StartupHooks::Step fn) {
    if (!s) s = std::move(fn);
}
}  // namespace

StartupHooks& StartupHooks::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<StartupHooks>();
    return *p;
}

// Destroys the old object, so a reference obtained from instance() earlier must not be used
// afterwards.
void StartupHooks::resetInstance() { slot() = std::make_unique<StartupHooks>(); }

void installStartupHooks() {
    [[maybe_unused]] StartupHooks& h = StartupHooks::instance();
#ifdef HAVE_MAIN_PROXY
    bindSlot(h.mainProxyInit, [] { MainProxy::instance().init(); });
#endif
#ifdef HAVE_MAIN_UI_PROXY
    bindSlot(h.mainUIProxyInit, [] { MainUIProxy::instance().init(); });
#endif
#ifdef HAVE_ACTIVITY_PROXY
    bindSlot(h.activityProxyInit, [] { ActivityProxy::instance().init(); });
#endif
#ifdef HAVE_TASK_PROXY
    bindSlot(h.taskProxyInit, [] { TaskProxy::instance().init(); });
#endif
#ifdef HAVE_ROOM_PROXY
    bindSlot(h.roomProxyInit, [] { RoomProxy::instance().init(); });
#endif
#ifdef HAVE_SDK_STARTUP
    bindSdkStartup(h);
#endif
#ifdef HAVE_UI_HOOKS
    // The reply handlers reach the application object and the saved state here.
    UiHooks& ui = uiHooks();
    // Each callback checks the application pointer when called, not when bound, so hooks may be
    // installed before MyApp exists and do nothing after it is gone.
    if (!ui.enterRoomScene) ui.enterRoomScene = [] { if (app) app->enterRoomScene(); };
    if (!ui.enterMainScene) ui.enterMainScene = [] { if (app) app->enterMainScene(); };
    if (!ui.gameLogOut) ui.gameLogOut = [] { if (app) app->gameLogOut(false); };
    if (!ui.closeGame) ui.closeGame = [] { if (app) app->closeGame(); };
    if (!ui.getHasNewMsg)
        ui.getHasNewMsg = [] { return engine::val::truthy(GameData::instance().record(), "hasNewMsg"); };
    // Changes the record in memory only; the flag reaches the file with the next GameData save().
    if (!ui.setHasNewMsg) ui.setHasNewMsg = [](bool on) { GameData::instance()["hasNewMsg"] = on; };
#endif
}
