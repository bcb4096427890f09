#pragma once
// The start-up steps that belong to modules built on top of the application
// object (reply handlers, Facebook bridge). Each slot is filled by that module's
// binding; gameStartUpInit runs the slots in their fixed order and logs each, so
// the application object never depends on those modules' files. An empty slot is
// logged as unbound and skipped.
#include <functional>
#include <string>
#include <vector>

struct StartupHooks {
    using Step = std::function<void()>;

    // gameStartUpInit step 6: FacebookFeedManager becomes the feed table.
    Step facebookFeedManager;
    // gameStartUpInit step 7, after HTTPRequest and URLCallback, in this order.
    Step mainProxyInit;
    Step mainUIProxyInit;
    // (SocketCallback runs here)
    Step activityProxyInit;
    Step taskProxyInit;
    Step roomProxyInit;
    // gameLogOut step 1: log out of Facebook through the phone bridge.
    Step facebookLogout;

    static StartupHooks& instance();
    // Empty slots (tests).
    static void resetInstance();
};

// Fills the slots of every module present in this build: a reply handler
// `X` with "app/proxy/X.h" is bound as X::instance().init(); the Facebook bridge
// binds itself through bindSdkStartup(StartupHooks&) declared in
// "app/sdk/SdkStartup.h". Slots already filled are kept.
void installStartupHooks();
