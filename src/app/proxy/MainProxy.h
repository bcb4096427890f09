#pragma once
// The login road's reply handlers: from the "access_token" reply to the lobby.
// Token, player (or a new one), message socket and its LOGIN, server clock,
// the first lobby requests, invitation counters and local alarms, then, after
// the loading screen has finished, the login-password gate, the version check
// and the lobby.
//   MainProxy::instance().init();   // once, before MainUIProxy's
#include <cstdint>
#include <string_view>

#include "app/event/SocketEvent.h"

class MainProxy {
public:
    static MainProxy& instance();
    // Tests: a fresh proxy (its listeners are removed from the bus).
    static void resetInstance();
    ~MainProxy();

    // Registers the road's listeners in their fixed order; a second call does nothing.
    void init();
    bool isInited() const { return inited_; }

    // The weekend-match list waits for the server clock.
    bool _waitTimeForMatch = false;

    // --- Requests of the road
    static void getPlayer(int64_t playerId);
    static void createPlayer();
    // Daily reward, friends, backpack, first recharge, ranks, mail; then the
    // invitation counters and the local notifications.
    static void initSelfStatus();
    static void clearSelfInviteOfflineNotificationDic();
    static void setupLocalNotification();
    // Posts the room entry for the table the own player still sits at.
    static void reconnectRoom();

    // --- Handlers
    static void onAccessToken(const SocketEvent& e);
    static void onGetPlayer(const SocketEvent& e);
    static void onServerTime(const SocketEvent& e);
    static void onMsgSocketConnected(const SocketEvent& e);
    static void onMsgReconnect(const SocketEvent& e);
    static void onEntrancePasswordCheck(const SocketEvent& e);
    static void onEntrancePasswordSendMail(const SocketEvent& e);
    static void onNewestVersion(const SocketEvent& e);

    // The step after the loading screen has finished: the login-password gate
    // (or straight on to the version check).
    static void afterLoading();
    // Into the lobby.
    static void enterMainScene();

    // A step of the road failed or was refused while the login scene waits on
    // its loading screen: the loading screen goes and an alert says what failed
    // (the network alert when the server could not be reached), so that another
    // login can start. Logged in any case; without a waiting login nothing else.
    static void loginFailed(std::string_view why, bool unreachable);
    // A request ended without a reply a handler could use (SocketEvent::HTTP_REQUEST_LOST).
    static void onRequestLost(const SocketEvent& e);

private:
    bool inited_ = false;
};
