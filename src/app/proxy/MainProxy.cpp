#include "app/proxy/MainProxy.h"

#include <memory>
#include <string>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/ActivityCommand.h"
#include "app/command/MainUICommand.h"
#include "app/const/MsgIDConst.h"
#include "app/const/SysConst.h"
#include "app/const/URLConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/ScreenUtils.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/LoadingLayer.h"
#include "app/scenes/LoginScene.h"
#include "app/sdk/CWManager.h"
#include "app/sdk/FacebookSDK.h"
#include "app/sdk/LocalNotification.h"
#include "app/table/TblManager.h"
#include "app/table/rows/LocalnotificationData.h"
#include "app/views/account/PasswordInputWnd.h"
#include "common/Alert.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"

using engine::Value;

namespace {

std::unique_ptr<MainProxy>& slot() {
    static std::unique_ptr<MainProxy> p;
    return p;
}

constexpr int WEEKEND_MATCH = LocalNotification::WEEKEND_MATCH;

int64_t nowSeconds() { return static_cast<int64_t>(engine::runtime().wall->epochSeconds()); }

std::string selfIdText() { return std::to_string(GlobalVars::instance().selfInfo->playerId); }

// A text or number member as text ("" when absent).
std::string textOf(const Value& v, std::string_view key) { return engine::val::textOr(v, key, ""); }

// The own player's map of saved alarm records, made when missing.
void ownNotifications() {
    GameData& gd = GameData::instance();
    Value& all = gd["localNotification"];
    if (!all.is_object()) all = Value::object();
    Value& own = all[selfIdText()];
    if (!own.is_object()) own = Value::object();
}

// The client-update prompt with a continuation that runs exactly once, on
// whichever way the prompt is left.
void promptUpdate(std::function<void()> next) {
    auto once = std::make_shared<std::function<void()>>(std::move(next));
    auto run = [once] {
        if (!*once) return;
        auto f = std::move(*once);
        *once = nullptr;
        f();
    };
    if (PLATFORM == "android" || PLATFORM == "ios") {
        askToUpdateClient(run);
        return;
    }
    // The desktop cannot offer the store: an in-game prompt that goes on to the
    // lobby however it is closed (either button, its close button, the back key).
    AlertParams p;
    p.text = "System Alert\n" + std::string(SysConst::BIG_CHANGE_LABEL_ANDROID.of(CURRENT_AREA));
    p.btntext1 = "Later";
    p.btntext2 = "OK";
    p.listener1 = run;
    p.listener2 = [run] {
        run();
        OpenUrl(std::string(SysConst::APP_URL_ANDROID.of(CURRENT_AREA)));
    };
    p.onClosed = [run] {
        // Deferred, so the lobby is not built while the alert is still leaving.
        engine::scheduler().scheduleOnce(0, run);
    };
    if (engine::director().getRunningScene()) {
        Alert::show(std::move(p));
    } else {
        run();
    }
}

}  // namespace

MainProxy& MainProxy::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<MainProxy>();
    return *p;
}

void MainProxy::resetInstance() {
    auto& d = MsgDispatcher::instance();
    d.removeEventListener(URLConst::API_METHOD_GET_ACCESS_TOKEN, &MainProxy::onAccessToken);
    d.removeEventListener(URLConst::API_METHOD_GET_SERVER_TIME, &MainProxy::onServerTime);
    d.removeEventListener(SocketEvent::MSG_CONNECTED, &MainProxy::onMsgSocketConnected);
    d.removeEventListener(URLConst::API_METHOD_MSG_RECONNECT, &MainProxy::onMsgReconnect);
    d.removeEventListener(URLConst::API_PASSWORD_CHECK, &MainProxy::onEntrancePasswordCheck);
    d.removeEventListener(URLConst::API_PASSWORD_SEND_MAIL, &MainProxy::onEntrancePasswordSendMail);
    d.removeEventListener(URLConst::API_METHOD_UPDATE_VERSION, &MainProxy::onNewestVersion);
    d.removeEventListener(URLConst::API_METHOD_GET_PLAYER, &MainProxy::onGetPlayer);
    slot() = std::make_unique<MainProxy>();
}

MainProxy::~MainProxy() = default;

void MainProxy::init() {
    if (inited_) return;
    inited_ = true;
    auto& d = MsgDispatcher::instance();
    d.addEventListener(URLConst::API_METHOD_GET_ACCESS_TOKEN, &MainProxy::onAccessToken);
    d.addEventListener(URLConst::API_METHOD_GET_SERVER_TIME, &MainProxy::onServerTime);
    d.addEventListener(SocketEvent::MSG_CONNECTED, &MainProxy::onMsgSocketConnected);
    d.addEventListener(URLConst::API_METHOD_MSG_RECONNECT, &MainProxy::onMsgReconnect);
    d.addEventListener(URLConst::API_PASSWORD_CHECK, &MainProxy::onEntrancePasswordCheck);
    d.addEventListener(URLConst::API_PASSWORD_SEND_MAIL, &MainProxy::onEntrancePasswordSendMail);
    d.addEventListener(URLConst::API_METHOD_UPDATE_VERSION, &MainProxy::onNewestVersion);
    d.addEventListener(SocketEvent::HTTP_REQUEST_LOST, &MainProxy::onRequestLost);
}

// ---- Requests

void MainProxy::getPlayer(int64_t playerId) {
    HTTPRequest::instance().connect(URLConst::API_METHOD_GET_PLAYER,
                                    {{"token", GlobalVars::instance().accessToken}, {"player_id", playerId}});
}

void MainProxy::createPlayer() {
    GameData& gd = GameData::instance();
    gd.remove("tutorialComplete");
    gd.save();
    const ServerInfoModel& s = GlobalVars::instance().serverInfoModel;
    HTTPRequest::instance().connect(URLConst::API_METHOD_CREATE_PLAYER, {{"token", GlobalVars::instance().accessToken},
                                                                         {"player_name", s.login.value_or("")},
                                                                         {"lang", s.lang},
                                                                         {"gender", "m"},
                                                                         {"is_anonymous", s.isAnonymous ? 1 : 0},
                                                                         {"device", getDeviceNumber()}});
}

void MainProxy::initSelfStatus() {
    ActivityCommand::instance().getDailyRewardStatus();
    MainUICommand::instance().loadFriends();
    MainUICommand::instance().loadPackage({{"player_id", GlobalVars::instance().selfInfo->playerId}});
    ActivityCommand::instance().getFirstRechargeState();
    MainUICommand::instance().loadRankList(2, 1);
    MainUICommand::instance().loadMsg();
    clearSelfInviteOfflineNotificationDic();
    setupLocalNotification();
}

void MainProxy::clearSelfInviteOfflineNotificationDic() {
    GameData& gd = GameData::instance();
    Value& all = gd["inviteOfflineNotificationDic"];
    if (!all.is_object()) all = Value::object();
    Value& own = all[selfIdText()];
    if (!own.is_object()) own = Value::object();
    const int64_t now = nowSeconds();
    for (auto& [friendId, entry] : own.items()) {
        if (!entry.is_object()) continue;
        auto stamp = engine::val::integer(entry, "timeStamp");
        if (stamp && *stamp < now - 86400) entry["times"] = 0;
    }
    gd.save();
}

void MainProxy::setupLocalNotification() {
    GameData& gd = GameData::instance();
    ownNotifications();
    const std::string current = textOf(gd.record(), "currentPlayer");
    const std::string last = textOf(gd.record(), "lastPlayer");
    const bool samePlayer = current == last;
    const int n = TblManager::instance().GetTblLength(LocalnotificationData::CLASS_NAME) - 2;
    for (int i = 1; i <= n; ++i) {
        auto row = TblManager::instance().getRow<LocalnotificationData>(std::to_string(i));
        auto idValue = row ? row->_ID.toInt() : std::nullopt;
        if (!idValue) continue;
        const int id = static_cast<int>(*idValue);
        if (!LocalNotification::getInfoById(id)) LocalNotification::setInfoById(id);
        if (!samePlayer) LocalNotification::killAlarmById(id);
        if (row->_Open.str() == "1" && LocalNotification::checkOpenById(id)) {
            if (id == WEEKEND_MATCH) {
                if (GlobalVars::instance().serverInfoModel.getServerTime() > 0) {
                    MainUICommand::instance().getMuList({{"type", 4}});
                } else {
                    instance()._waitTimeForMatch = true;
                }
            }
        } else if (samePlayer) {
            LocalNotification::killAlarmById(id);
        }
    }
    gd.save();
}

void MainProxy::reconnectRoom() {
    MainUICommand::instance().enterRoom(GlobalVars::instance().selfInfo->inRoomId, false);
}

// ---- Handlers

void MainProxy::onAccessToken(const SocketEvent& e) {
    const std::string token = textOf(e.data, "access_token");
    if (token.empty()) {
        loginFailed(
            e.data.is_object() ? "access_token: the reply holds no token" : "access_token: the reply is not a record",
            false);
        return;
    }
    GlobalVars& gv = GlobalVars::instance();
    gv.serverInfoModel.token = token;
    gv.accessToken = token;
    MsgDispatcher::instance().addEventListener(URLConst::API_METHOD_GET_PLAYER, &MainProxy::onGetPlayer);
    auto playerId = engine::val::integer(e.data, "player_id");
    if (!playerId) {
        loginFailed("access_token: the reply's player_id is not a number", false);
        return;
    }
    // 0 is an account without a player yet; below that no account at all.
    if (*playerId < 0) {
        loginFailed("access_token: player_id " + std::to_string(*playerId) + " refused", false);
        return;
    }
    if (*playerId > 0) {
        getPlayer(*playerId);
        gv.serverInfoModel.isNewPlayer = "0";
    } else {
        createPlayer();
        gv.serverInfoModel.isNewPlayer = "1";
    }
}

void MainProxy::onGetPlayer(const SocketEvent& e) {
    MsgDispatcher::instance().removeEventListener(URLConst::API_METHOD_GET_PLAYER, &MainProxy::onGetPlayer);
    const Value& d = e.data;
    const std::string msgIp = textOf(d, "msg_ip");
    const std::string msgPort = textOf(d, "msg_port");
    if (msgIp.empty() || msgPort.empty()) {
        loginFailed("player: the reply names no message server", false);
        return;
    }
    auto ownId = engine::val::integer(d, "player_id");
    if (!ownId || *ownId <= 0) {
        loginFailed("player: the reply names no player id above 0", false);
        return;
    }
    MsgSocket::instance().connect(msgIp, msgPort, true);

    GlobalVars& gv = GlobalVars::instance();
    auto replyId = engine::val::integer(d, "player_id");
    if (replyId && *replyId != gv.selfInfo->playerId) {
        // Another player than the one held: a fresh own record and table and lobby
        // models (the activity model stays).
        gv.selfInfo = std::make_shared<PlayerInfo>(0);
        RoomInfoModel::resetInstance();
        LobbyInfoModel::resetInstance();
    }
    GameData& gd = GameData::instance();
    gd["lastPlayer"] = gd.has("currentPlayer") ? gd["currentPlayer"] : Value("0");
    gd["currentPlayer"] = textOf(d, "player_id");

    HTTPRequest::instance().connect(URLConst::API_METHOD_GET_SERVER_TIME, {{"token", gv.accessToken}});
    MainUIProxy::instance().setPlayerInfoData(e);
    initSelfStatus();

    if (auto loading = LoadingLayer::current()) {
        loading->loadingDone([] { MainProxy::afterLoading(); });
    } else {
        engine::log("player: no loading screen; the login stops before the lobby");
    }

    CWManager::registerAtLogin();
    if (!gv.serverInfoModel.isAnonymous) FacebookSDK::instance().isNewPlayer(gv.serverInfoModel.isNewPlayer);
}

void MainProxy::afterLoading() {
    if (GlobalVars::instance().selfInfo->hasLoginPwd) {
        GlobalVars::instance().serverInfoModel.entrancePwd.clear();
        MainUICommand::instance().entrancePwdCheck("");
    } else {
        onEntrancePasswordCheck(SocketEvent(std::string(URLConst::API_PASSWORD_CHECK), {{"status", true}}));
    }
}

void MainProxy::onServerTime(const SocketEvent& e) {
    auto t = engine::val::integer(e.data, "time");
    if (!t) {
        engine::log("server/time: the reply holds no time");
        return;
    }
    GlobalVars::instance().serverInfoModel.setServerTime(*t);
    MainProxy& self = instance();
    if (self._waitTimeForMatch) {
        self._waitTimeForMatch = false;
        MainUICommand::instance().getMuList({{"type", 4}});
    }
}

void MainProxy::onMsgSocketConnected(const SocketEvent&) {
    MsgSocket::instance().send(SendMsgIDConst::LOGIN, {{"token", GlobalVars::instance().accessToken}});
}

void MainProxy::onMsgReconnect(const SocketEvent& e) {
    if (!e.hasData()) return;
    const std::string ip = textOf(e.data, "msg_ip");
    const std::string port = textOf(e.data, "msg_port");
    if (ip.empty() || port.empty()) {
        engine::log("msg/reconnect: the reply names no message server");
        return;
    }
    if (MsgSocket::instance().isSameAddress(ip, port)) {
        MainUIProxy::instance().offline();
    } else {
        MsgSocket::instance().connect(ip, port, true);
    }
}

void MainProxy::onEntrancePasswordCheck(const SocketEvent& e) {
    const Value* status = engine::val::field(e.data, "status");
    if (status && status->is_boolean() && status->get<bool>()) {
        if (auto wnd = WndManager::instance().get<PasswordInputWnd>(std::string(PasswordInputWnd::WND_KEY)))
            wnd->passwordRight();
        MainUICommand::instance().updateVersion();
        return;
    }
    if (auto wnd = WndManager::instance().get<PasswordInputWnd>(std::string(PasswordInputWnd::WND_KEY))) {
        wnd->passwordWrong();
        return;
    }
    PasswordInputWnd::create(proxyutil::runningScene(), {{"scale", getScaleH()}});
}

void MainProxy::onEntrancePasswordSendMail(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (auto wnd = WndManager::instance().get<PasswordInputWnd>(std::string(PasswordInputWnd::WND_KEY)))
        wnd->onSendMail(engine::val::truthy(e.data, "is_ok"));
}

void MainProxy::onNewestVersion(const SocketEvent& e) {
    if (!e.hasData()) return;
    const int64_t newest = engine::val::intOr(e.data, "version", 0);
    const int64_t ours = engine::val::integer(Value(SVN_VERSION)).value_or(0);
    if (newest > ours) {
        promptUpdate([] { MainProxy::enterMainScene(); });
    } else {
        enterMainScene();
    }
}

void MainProxy::enterMainScene() {
    if (app) {
        app->enterMainScene();
    } else {
        if (app) app->enterMainScene();
    }
    auto running = engine::director().getRunningScene();
    engine::log("login road: lobby entered (running scene ", running ? running->getName() : std::string("none"),
                ", lobbywnd ", WndManager::instance().hasWnd("lobbywnd") ? "registered" : "missing", ")");
}

void MainProxy::loginFailed(std::string_view why, bool unreachable) {
    engine::log("login road: ", why, "; the login stops here");
    auto login = LoginScene::current();
    auto loading = LoadingLayer::current();
    if (!login || !loading) return;
    if (unreachable) {
        // The offline alert closes the loading screen itself.
        MainUIProxy::instance().offline();
        return;
    }
    loading->dispose();
    AlertParams a;
    a.text = "CONNECT FAILED";
    Alert::show(std::move(a), login.get());
}

void MainProxy::onRequestLost(const SocketEvent& e) {
    const std::string route = engine::val::textOr(e.data, "route");
    const std::string why = engine::val::textOr(e.data, "why");
    const bool unreachable = engine::val::truthy(e.data, "unreachable");
    static constexpr std::string_view kRoad[] = {URLConst::API_METHOD_GET_ACCESS_TOKEN, URLConst::API_METHOD_GET_PLAYER,
                                                 URLConst::API_METHOD_CREATE_PLAYER, URLConst::API_PASSWORD_CHECK,
                                                 URLConst::API_METHOD_UPDATE_VERSION};
    for (auto r : kRoad)
        if (r == route) {
            loginFailed(route + ": " + why, unreachable);
            return;
        }
}
