#pragma once
// The general reply handlers: each takes a published HTTP reply or socket
// message, updates the model first (GlobalVars, PlayerInfo, RoomInfoModel,
// LobbyInfoModel) and then calls whichever windows are registered in
// WndManager. Alerts, toasts, notices and scene switches are called directly.
//   MainUIProxy::instance().init();   // the 59 listeners, once per process
#include <cstdint>
#include <string>
#include <vector>

#include "app/event/SocketEvent.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Value.h"

// `openBankruptcy` of the application object: set when a chips push takes the
// own chips from 2000 or more to below 2000; consumed by the bankruptcy-status reply.
bool& openBankruptcyFlag();
// Set once the push-open report has run.
bool& pushDelegateSet();

// The top notice: on the table scene when open, else on the lobby; `time` in seconds.
void showTopTip(const std::string& label, double time = 3);
// n distinct numbers from 1..m (n is capped at m), uniformly drawn.
std::vector<int> getRandomList(int n, int m);
// Files one mail row; false when its MailData row is missing.
bool addMailObj(const engine::Value& obj, bool isOnTop);
// Removes mails of types 1 to 4 by id; `mailIdstr` is a JSON array text. Text
// that is not a JSON array removes nothing.
void deleteMails(const std::string& mailIdstr);
// Applies one player's equipment record {player_id, items}.
void setEquipmentsData(const engine::Value& record);

class MainUIProxy {
public:
    static constexpr int KEEP_ALIVE_TIME = 30;
    static constexpr int64_t BANKRUPTCY_LINE = 2000;

    static MainUIProxy& instance();
    // Tests: a fresh proxy (the keep-alive timer is cancelled, nothing registered).
    static void resetInstance();
    ~MainUIProxy();

    // Registers the 59 listeners in their fixed order; a second call does nothing.
    void init();
    bool isInited() const { return inited_; }

    void setPlayerInfoData(const SocketEvent& e) { onPlayerInfo(e); }
    // The offline alert; while one is open a further report adds none.
    void offline();
    void showTopLabel(const std::string& label, double time = 3) { showTopTip(label, time); }
    void showBankruptcyHint();
    void openTutorial();
    // The rows shown from a long room list (34 rows or fewer come back whole).
    static engine::Value getRandomRoomList(int64_t type, const engine::Value& rows);

    bool keepAliveRunning() const { return keepAliveTimer_ != 0; }
    bool offlineAlertOpen() const { return offlineAlertOpen_; }

    // --- Socket login, keep-alive and player data
    static void onRoomSocketConnected(const SocketEvent& e);
    static void onError(const SocketEvent& e);
    static void onLoginSuccess(const SocketEvent& e);
    static void onKeepAlive(const SocketEvent& e);
    static void onPlayerInfo(const SocketEvent& e);
    static void onInviteReceive(const SocketEvent& e);
    static void onMoneyBalance(const SocketEvent& e);
    static void onYuanbaoBalance(const SocketEvent& e);
    static void onLevelUp(const SocketEvent& e);
    static void onExpChange(const SocketEvent& e);
    static void onGiveChipsTime(const SocketEvent& e);
    static void onSlotResult(const SocketEvent& e);
    static void onBanned(const SocketEvent& e);
    static void onActivate(const SocketEvent& e);
    static void onPushReward(const SocketEvent& e);

    // --- Room entry and room lists
    static void onEnterRoom(const SocketEvent& e);
    static void onReceiveRoomList(const SocketEvent& e);
    static void onSearchRoomResult(const SocketEvent& e);

    // --- Mail, friends, ranks and messages
    static void onReceiveNewMsg(const SocketEvent& e);
    static void onReceiveBroadcast(const SocketEvent& e);
    static void onMailList(const SocketEvent& e);
    static void onDelMail(const SocketEvent& e);
    static void onReceiveFetchMailGift(const SocketEvent& e);
    static void onReceiveReadMsg(const SocketEvent& e);
    static void onFriendList(const SocketEvent& e);
    static void onAchievementList(const SocketEvent& e);
    static void onRankList(const SocketEvent& e);
    static void onGmChatResult(const SocketEvent& e);
    static void onReceiveGmChatInfo(const SocketEvent& e);
    static void onFriendAcceptSuccess(const SocketEvent& e);
    static void onBroadCast(const SocketEvent& e);
    static void onSendAddFriend(const SocketEvent& e);
    static void onDeleteSuccessReceive(const SocketEvent& e);

    // --- Items, strong box and login password
    static void onBuyItem(const SocketEvent& e);
    static void onReceivePackage(const SocketEvent& e);
    static void onUseItemResult(const SocketEvent& e);
    static void onEquipments(const SocketEvent& e);
    static void onEquipmentsGroup(const SocketEvent& e);
    static void onSendReceive(const SocketEvent& e);
    static void onStrongboxCheck(const SocketEvent& e);
    static void onStrongboxSet(const SocketEvent& e);
    static void onStrongboxOpen(const SocketEvent& e);
    static void onStrongboxGet(const SocketEvent& e);
    static void onStrongboxSave(const SocketEvent& e);
    static void onOffline(const SocketEvent& e);
    static void onEntrancePasswordSet(const SocketEvent& e);
    static void onEntrancePasswordClear(const SocketEvent& e);
    static void onAnonymouseChangeAvatar(const SocketEvent& e);

    // --- Tournaments
    static void onSpinngoList(const SocketEvent& e);
    static void onReceiveSelfRank(const SocketEvent& e);
    static void onMuListSuccess(const SocketEvent& e);
    static void onRegResult(const SocketEvent& e);
    static void onMuCountDown(const SocketEvent& e);
    static void onPrepareJoinMU(const SocketEvent& e);
    static void receiveSpinAndSitRankList(const SocketEvent& e);
    static void receiveSpinAndSitSelfRank(const SocketEvent& e);

private:
    void keepAliveTick();

    bool inited_ = false;
    engine::TimerId keepAliveTimer_ = 0;
    bool offlineAlertOpen_ = false;
};
