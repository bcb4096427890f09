// Registration, socket login, keep-alive, player data, balance pushes, the slot
// result, the offline alert, the top notice, the ban notice and the push reward.
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ItemReplies.h"

#include <memory>
#include <random>
#include <utility>

#include "app/app/MyApp.h"
#include "app/command/ActivityCommand.h"
#include "app/command/MainUICommand.h"
#include "app/const/MsgIDConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/ProxyUtil.h"
#include "app/proxy/TableGuard.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/social/FriendDetailWnd.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/views/activities/BigWheelWnd.h"
#include "app/views/activities/SlotWnd.h"
#include "app/views/activities/TokenWheelWnd.h"
#include "app/views/account/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "app/platform/DeviceFunctions.h"
#include "app/sdk/CWManager.h"
#include "common/Alert.h"

using engine::Value;
using proxyutil::has;
using proxyutil::num;
namespace val = engine::val;

namespace {
// Holds the one proxy, null until instance() first asks for it. Timer and alert callbacks test
// slot() instead of calling instance(), so a callback that runs after resetInstance() finds null
// and does nothing rather than building a new proxy.
std::unique_ptr<MainUIProxy>& slot() {
    static std::unique_ptr<MainUIProxy> p;
    return p;
}
using Handler = void (*)(const SocketEvent&);
// Turns a socket message number into its event name, so that socket messages and HTTP replies can
// share one table keyed by string.
std::string id(uint16_t msg) { return msgEventName(msg); }
}  // namespace

// The process-wide flag of the application object (created false by gameStartUpInit).
bool& openBankruptcyFlag() { return openBankruptcy; }

// Lives outside the proxy object, so destroying the proxy does not clear it; resetInstance() has
// to do that itself.
bool& pushDelegateSet() {
    static bool flag = false;
    return flag;
}

MainUIProxy& MainUIProxy::instance() {
    if (!slot()) slot() = std::make_unique<MainUIProxy>();
    return *slot();
}

// The destructor run by reset() cancels the keep-alive timer. The two flags are process-wide and
// are put back by hand, or the next proxy would start with the old push and bankruptcy state.
void MainUIProxy::resetInstance() {
    slot().reset();
    openBankruptcyFlag() = false;
    pushDelegateSet() = false;
}

// A timer id of 0 stands for "no timer", here as in onLoginSuccess and keepAliveRunning().
MainUIProxy::~MainUIProxy() {
    if (keepAliveTimer_) engine::scheduler().cancel(keepAliveTimer_);
}

// The flag is set before anything is registered. Without the guard a second call would add each
// handler to the bus again.
void MainUIProxy::init() {
    if (inited_) return;
    inited_ = true;
    using R = ReceiveMsgIDConst;
    // The handlers are static functions, so a row is a plain pointer and a handler that needs
    // proxy state goes through instance(). Several names may share a handler: "room/enter" and
    // "match/spinandgo/join" both end in onEnterRoom, and onPlayerInfo tells its two apart by the
    // event's name.
    const std::pair<std::string, Handler> table[] = {
        {std::string(SocketEvent::ROOM_CONNECTED), &onRoomSocketConnected},
        {id(R::RECEIVE_ERROR), &onError},
        {id(R::LOGIN_SUCCESS), &onLoginSuccess},
        {id(R::RECEIVE_KEEP_ALIVE), &onKeepAlive},
        {"player", &onPlayerInfo},
        {"otherplayer", &onPlayerInfo},
        {"room/enter", &onEnterRoom},
        {id(R::RECEIVE_OFFLINE_MESSAGE), &onReceiveNewMsg},
        {id(R::RECEIVE_INVITE), &onInviteReceive},
        {id(R::RECEIVE_MONEY_BALANCE), &onMoneyBalance},
        {id(R::RECEIVE_YUANBAO_BALANCE), &onYuanbaoBalance},
        {id(R::RECEIVE_LEVEL_UP), &onLevelUp},
        {id(R::RECEIVE_EXP_CHANGE), &onExpChange},
        {id(R::BROADCAST), &onReceiveBroadcast},
        {"mail", &onMailList},
        {"mail/del", &onDelMail},
        {"mail/open", &onReceiveFetchMailGift},
        {"mail/read", &onReceiveReadMsg},
        {"friend/online", &onFriendList},
        {"achievement", &onAchievementList},
        {"rank", &onRankList},
        {"shop/buy", &onBuyItem},
        {"player/items", &onReceivePackage},
        {"rooms", &onReceiveRoomList},
        {"room/search", &onSearchRoomResult},
        {"item/use", &onUseItemResult},
        {"player/equip", &itemreplies::onEquipResult},
        {"player/unequip", &itemreplies::onEquipResult},
        {"room/chips", &onGiveChipsTime},
        {"activity/playslot", &onSlotResult},
        {id(R::RECEIVE_BANNED), &onBanned},
        {"player/activate", &onActivate},
        {"player/equipment", &onEquipments},
        {"player/equipment/group", &onEquipmentsGroup},
        {"match/spinandgo", &onSpinngoList},
        {"match/spinandgo/join", &onEnterRoom},
        {"support/create", &onGmChatResult},
        {"support", &onReceiveGmChatInfo},
        {id(R::RECEIVE_SELF_RANK), &onReceiveSelfRank},
        {"friend/accept", &onFriendAcceptSuccess},
        {id(R::RECEIVE_FRIEND_ACCEPTED), &onFriendAcceptSuccess},
        {"match/mu", &onMuListSuccess},
        {"match/mu/reg", &onRegResult},
        {id(R::RECEIVE_MU_COUNT_DOWN), &onMuCountDown},
        {"match/mu/join", &onPrepareJoinMU},
        {"match/mu/latejoin", &onPrepareJoinMU},
        {"item/broadcast", &onBroadCast},
        {"shop/give", &onSendReceive},
        {"strongbox", &onStrongboxCheck},
        {"strongbox/setpassword", &onStrongboxSet},
        {"strongbox/open", &onStrongboxOpen},
        {"strongbox/get", &onStrongboxGet},
        {"strongbox/save", &onStrongboxSave},
        {std::string(SocketEvent::HTTP_OFFLINE), &onOffline},
        {"setloginpwd", &onEntrancePasswordSet},
        {"clearloginpwd", &onEntrancePasswordClear},
        {"match/spinandsit/rank-list", &receiveSpinAndSitRankList},
        {"match/spinandsit/self-rank", &receiveSpinAndSitSelfRank},
        {"friend/send", &onSendAddFriend},
        {"friend/remove", &onDeleteSuccessReceive},
        {id(R::PUSH_REWARD), &onPushReward},
        {"player/changeprofile", &onAnonymouseChangeAvatar},
    };
    // The array takes its size from its rows, so adding or removing a row fails to compile until
    // this number is changed with it.
    static_assert(std::size(table) == 62);
    auto& bus = MsgDispatcher::instance();
    for (const auto& [name, fn] : table) bus.addEventListener(name, fn);
}

// ---- Socket login and keep-alive

void MainUIProxy::onRoomSocketConnected(const SocketEvent&) {
    // The token is read at the moment the socket connects, so it must already be stored in
    // GlobalVars by then.
    RoomSocket::instance().send(SendMsgIDConst::LOGIN, {{"token", GlobalVars::instance().accessToken}});
}

void MainUIProxy::onError(const SocketEvent&) {}
void MainUIProxy::onInviteReceive(const SocketEvent&) {}
void MainUIProxy::onLevelUp(const SocketEvent&) {}
void MainUIProxy::onExpChange(const SocketEvent&) {}

// Starts the keep-alive, then does the push set-up. A repeated login success while the timer runs
// starts no second one, because the timer id is no longer 0.
void MainUIProxy::onLoginSuccess(const SocketEvent&) {
    auto& self = instance();
    auto& sock = MsgSocket::instance();
    if (self.keepAliveTimer_ == 0 && sock.isConnected) {
        // The first keep-alive goes out at once, since the timer's own ticks come only after
        // KEEP_ALIVE_TIME.
        sock.send(SendMsgIDConst::SEND_MSG_KEEP_ALIVE);
        self.keepAliveTimer_ = engine::scheduler().scheduleRepeat(KEEP_ALIVE_TIME, [] {
            if (slot()) slot()->keepAliveTick();
        });
    }
    // The flag is set only when the lobby exists. A login success that arrives before the lobby
    // leaves it false, so a later one tries again; once it is set, this whole block is skipped.
    if (!pushDelegateSet()) {
        if (MainScene::current()) {
            pushDelegate();
            pushDelegateSet() = true;
        }
        regMsgSocketDelegate();
    }
}

// Checks the connection before sending: a failed check ends the timer and sends nothing on this
// tick.
void MainUIProxy::keepAliveTick() {
    auto& sock = MsgSocket::instance();
    if (!sock.checkKeepAlive()) {
        // The socket has dropped the connection and reconnects; the next login
        // success starts a new timer.
        engine::scheduler().cancel(keepAliveTimer_);
        // Must go back to 0, or onLoginSuccess would take the cancelled timer for a running one
        // and start no new one after the reconnect.
        keepAliveTimer_ = 0;
        return;
    }
    sock.send(SendMsgIDConst::SEND_MSG_KEEP_ALIVE);
}

// The socket's own clock, not the server's: the keep-alive test compares the two.
void MainUIProxy::onKeepAlive(const SocketEvent&) { MsgSocket::instance().touchKeepAlive(); }

// ---- Player data

namespace {

// Copies the fields that the own record and other players' records share. An absent field mostly
// leaves the old value standing, so a partial reply does not wipe what is known; with `own` false,
// some statistics fall to 0 instead.
void fillCommon(PlayerInfo& p, const Value& d, bool own) {
    auto setInt = [&](std::string_view key, int64_t& out, bool zeroWhenAbsent) {
        if (auto v = val::integer(d, key)) out = *v;
        else if (zeroWhenAbsent) out = 0;
    };
    const bool z = !own;  // other records take 0 for a few absent statistics
    p.playerName = val::textOr(d, "player_name");
    // Three cases: a text replaces the link, a field that is present but gives no text clears it,
    // and an absent field leaves it as it was.
    if (auto link = val::text(d, "profile_link")) p.profileLink = *link;
    else if (has(d, "profile_link")) p.profileLink.reset();
    setInt("room_id", p.inRoomId, false);
    setInt("rule_id", p.inRuleId, false);
    setInt("vip_lev", p.vipLevel, z);
    setInt("vip", p.vipType, z);
    // Has to come after "vip" is read, or an expired type would be written back. With an expiry of
    // 1000 and a server time of 1001 the type becomes 0, while at exactly 1000 it still stands.
    // The VIP level is not touched. The result depends on the server clock having been set.
    if (auto expire = val::integer(d, "vip_expire"))
        if (*expire < GlobalVars::instance().serverInfoModel.getServerTime()) p.vipType = 0;
    setInt("vip_exp", p.vipExp, false);
    setInt("exp", p.Exp, false);
    setInt("gold", p.yuanbao, false);
    setInt("lev", p.level, false);
    setInt("created_time", p.createTime, false);
    setInt("last_time", p.lastLoginTime, false);
    setInt("chips", p.money, false);
    setInt("max_pot", p.highestWinPool, z);
    setInt("max_chips", p.highestMoney, z);
    setInt("win_times", p.winCount, z);
    setInt("play_times", p.playCount, z);
    if (has(d, "title")) p.setTitle(val::integer(d, "title"));
    // An array replaces the whole hand, and entries that are not integers are skipped, so the
    // result may be shorter than the array. Without an array the own hand is kept and another
    // player's is emptied.
    if (const Value* hand = val::field(d, "best_hand"); hand && hand->is_array()) {
        p.bestHand.clear();
        for (const auto& c : *hand)
            if (auto n = val::integer(c)) p.bestHand.push_back(static_cast<int>(*n));
    } else if (!own) {
        p.bestHand.clear();
    }
    // Only the text "1" counts as done; any other value present sets false, and an absent field
    // changes nothing.
    if (has(d, "novice_done")) p.noviceDone = val::textOr(d, "novice_done") == "1";
}

}  // namespace

void MainUIProxy::onPlayerInfo(const SocketEvent& e) {
    const Value& d = e.data;
    auto pid = val::integer(d, "player_id");
    if (!pid || *pid <= 0) return;  // no player (ids start at 1)
    auto& g = GlobalVars::instance();
    auto& own = *g.selfInfo;
    // Before the first player reply of a login only the own reply fills the
    // own record; an "otherplayer" reply arriving then stays another player's.
    const bool isOwn = *pid == own.playerId || (own.playerId == 0 && e.name == "player");
    // Once the own id is known, the id alone decides. With own id 17, a "player" reply for 42
    // fills the other player's record, and an "otherplayer" reply for 17 fills the own one.
    std::shared_ptr<PlayerInfo> rec;
    if (isOwn) {
        rec = g.selfInfo;
        // Set first, because from here on later replies are recognised as the own ones by this id.
        own.playerId = *pid;
        own.hasLoginPwd = val::truthy(d, "hasloginpwd");
        own.IP = val::textOr(d, "last_ip");
        own.userId = val::textOr(d, "uid");
        own.isSelf = true;
        fillCommon(own, d, true);
        const Value* act = val::field(d, "activate_time");
        // A missing, unreadable or zero activation time all give false.
        own.logUserOp = act && val::integer(*act).value_or(0) > 0;
        own.setCanBuySpree(d.value("canbuyspree", Value()));
        g.setPlayerIdByUserId(d.value("uid", Value()), own.playerId);
        // The windows are called after fillCommon, so they read the new values. The lobby label
        // takes own.money rather than the reply's field, which keeps it right when the reply
        // carries no "chips".
        if (auto page = WndManager::instance().get<UserInfo>("UserInfo")) page->handleData();
        if (auto lobby = MainScene::current()) lobby->setChips(own.money);
        itemreplies::refreshShops();
    } else {
        rec = g.otherPlayer(*pid);
        rec->playerId = *pid;
        // Unlike the own branch, a reply without "last_ip" keeps the address already known.
        if (auto ip = val::text(d, "last_ip")) rec->IP = *ip;
        rec->userId = val::textOr(d, "uid");
        rec->isSelf = false;
        fillCommon(*rec, d, false);
        rec->device = val::textOr(d, "device");
        g.setPlayerIdByUserId(d.value("uid", Value()), *pid);
        // Keyed by the id's text form, the same key that playersDic uses below.
        g.otherPlayerInfo[val::idKey(*pid)] = rec;
    }

    auto& rm = RoomInfoModel::instance();
    auto roomId = val::integer(d, "room_id");
    // The reply's room must match both the room record and the table record, so a player who sits
    // elsewhere does not redraw a seat here.
    if (roomId && *roomId == rm.roomInfo.roomId && *roomId == rm.tableInfo.inRoomId) {
        int& seat = rm.roomInfo.playersDic[val::idKey(*pid)];
        auto it = rm.tableInfo.seatsInfo.find(seat);
        // The seat found through the player's id is checked against the seat's own occupant. If
        // the two disagree, as when someone else has taken the seat, nothing is redrawn.
        if (seat > 0 && it != rm.tableInfo.seatsInfo.end() && it->second.playerId == *pid)
            if (auto scene = RoomScene::current()) scene->updateSinglePlayer(seat);
    }
    if (auto w = WndManager::instance().get<SitngoResultWnd>("sitngoresultwnd")) w->receivePlayerInfo(*pid);
    if (auto w = WndManager::instance().get<FriendDetailWnd>("FriendDetailWnd")) w->handleData();
}

// ---- Balances

void MainUIProxy::onMoneyBalance(const SocketEvent& e) {
    // Refused amounts end the handler before any label or record changes.
    if (!tableguard::amountsOk("onMoneyBalance", e.data)) return;
    auto chips = val::integer(e.data, "chips");
    if (!chips) return;
    auto& own = *GlobalVars::instance().selfInfo;
    auto lobby = MainScene::current();
    // Compares with the old balance, so it must run before own.money is overwritten. A fall or an
    // equal amount goes straight to the lobby label. A rise goes to one receiver: the slot window
    // if open, else the wheel while it spins, else the lobby.
    if (*chips <= own.money) {
        if (lobby) lobby->setChips(*chips);
    } else if (auto slotWnd = WndManager::instance().get<SlotWnd>("SlotWnd")) {
        slotWnd->showMoneyChange(*chips);
    } else if (auto wheel = WndManager::instance().get<BigWheelWnd>(BigWheelWnd::WND_KEY); wheel && wheel->spinning()) {
        // Held until the god-of-wealth wheel has stopped on its prize.
        wheel->showMoneyChange(*chips);
    } else if (lobby) {
        lobby->setChips(*chips);
    }
    // The old balance is saved before the new one replaces it; the crossing test below needs both.
    own.lastMoney = own.money;
    own.money = *chips;
    // Fires on crossing the line, not on being below it: 2500 to 1500 asks for the bankruptcy
    // status, as does 2000 to 1999, but 1500 to 900 does not. The flag is set before the request
    // so that it is in place when the reply comes.
    if (own.lastMoney >= BANKRUPTCY_LINE && own.money < BANKRUPTCY_LINE) {
        openBankruptcyFlag() = true;
        ActivityCommand::instance().getBankruptcyStatus();
    }
}

void MainUIProxy::onYuanbaoBalance(const SocketEvent& e) {
    if (!tableguard::amountsOk("onYuanbaoBalance", e.data)) return;
    auto gold = val::integer(e.data, "gold");
    // A push without a readable "gold" keeps the old amount instead of setting 0.
    if (!gold) return;
    GlobalVars::instance().selfInfo->yuanbao = *gold;
    if (auto w = WndManager::instance().get<TokenWheelWnd>("TokenWheelWnd")) w->updateTokenLabel();
}

void MainUIProxy::onSlotResult(const SocketEvent& e) {
    // With the slot window closed the result is dropped; the balance itself comes through
    // onMoneyBalance.
    if (auto w = WndManager::instance().get<SlotWnd>("SlotWnd")) w->handleData(e.data);
}

// The reply's own data is not read. The activation state is taken from "activate_time" when
// onPlayerInfo handles a player reply.
void MainUIProxy::onActivate(const SocketEvent&) { MainUICommand::instance().loadPlayerInfo(); }

void MainUIProxy::onGiveChipsTime(const SocketEvent& e) {
    if (auto now = val::integer(e.data, "now_time")) GlobalVars::instance().serverInfoModel.setServerTime(*now);
    // The server's own record of the last gift, so the cooldown survives a new login;
    // a reply without one means no gift yet.
    GlobalVars::instance().selfInfo->lastGiveChipsTime = val::integer(e.data, "prev_time").value_or(0);
}

// ---- Offline alert, top notice, ban, push reward

void MainUIProxy::onOffline(const SocketEvent&) { instance().offline(); }

void MainUIProxy::offline() {
    // Runs before the open-alert test, so a loading layer is removed on each report, even one that
    // adds no alert. A layer that is a Wnd is closed through dispose(); anything else is just
    // taken off its parent.
    if (auto loading = WndManager::instance().getWnd("LoadingLayer")) {
        if (auto w = std::dynamic_pointer_cast<Wnd>(loading)) w->dispose();
        else loading->removeFromParent(true);
    }
    // Repeated reports (HTTP failures, socket time-outs) share one alert.
    if (offlineAlertOpen_) return;
    offlineAlertOpen_ = true;
    AlertParams req;
    req.text = proxyutil::text(LangConst::GLOBAL_NETWORK_CONNECT_ERROR);
    req.btntext1 = proxyutil::text(LangConst::GLOBAL_CANCEL);
    req.btntext2 = proxyutil::text(LangConst::GLOBAL_CONFIRM);
    // Only the second button has a listener, so cancelling closes the alert without logging out.
    req.listener2 = [] {
        if (app) app->gameLogOut(false);
    };
    // Clears the flag when the alert closes, so that the next failure can show an alert again.
    req.onClosed = [] {
        if (slot()) slot()->offlineAlertOpen_ = false;
    };
    Alert::show(std::move(req));
}

void showTopTip(const std::string& label, double time) {
    // Any notice still showing goes first, so two do not overlap. With neither scene open, the old
    // one is removed and no new one appears.
    if (auto shown = WndManager::instance().get<Wnd>("roomtoplabel")) shown->dispose();
    if (auto room = RoomScene::current()) {
        room->showRoomTopLabel(label, time);
    } else if (auto lobby = MainScene::current()) {
        // Placed at the middle of the top edge: a window of 1280 by 720 gives x 640 and y 720.
        auto size = engine::director().getWinSize();
        RoomTopLabel::create(lobby.get(),
                             {{"label", label}, {"time", time}, {"x", size.width / 2}, {"y", size.height}});
    }
}

void MainUIProxy::onBanned(const SocketEvent&) {
    SystemAlert(
        proxyutil::text(LangConst::GM_FREEZE_TITLE), proxyutil::text(LangConst::GM_FREEZE_LABEL),
        proxyutil::text(LangConst::GLOBAL_CONFIRM), proxyutil::text(LangConst::GLOBAL_CONCAL),
        [] {
            if (app) app->closeGame();
        },
        nullptr);
}

void MainUIProxy::onPushReward(const SocketEvent& e) {
    int64_t chips = val::intOr(e.data, "chips", 0);
    Alert::closeCurrent();  // the open alert, when there is one
    AlertParams req;
    req.text = Lang::instance().parse(LangConst::ACTIVITY_NEWPLAYER_LOGIN_REWARD, {StringTools::partNum(chips)});
    req.btntext2 = proxyutil::text(LangConst::GLOBAL_RECEIVE);
    // The amount is captured by value because the event is gone by the time the button is pressed.
    // The own money is read at the press: with 12000 owned and a reward of 2000, the label drops
    // to 10000 and the effect brings it back. Without a lobby there is no label to animate and
    // nothing happens.
    req.listener2 = [chips] {
        auto lobby = MainScene::current();
        if (!lobby) return;
        // The reward is already in the own money: only the label starts lower
        // and counts back up as the chips land.
        lobby->setChips(GlobalVars::instance().selfInfo->money - chips);
        lobby->showChipEffective(chips);
    };
    Alert::show(std::move(req));
}

// ---- Random pick

std::vector<int> getRandomList(int n, int m) {
    // The order of the limits matters: m is made non-negative first, then n is capped by it. A
    // call with n 5 and m 3 gives all three numbers in random order; a negative n or m gives an
    // empty list.
    if (m < 0) m = 0;
    if (n > m) n = m;
    if (n < 0) n = 0;
    std::vector<int> list(m);
    for (int i = 0; i < m; ++i) list[i] = i + 1;
    // Seeded once and shared by all calls, so the function is not meant for several threads at the
    // same time.
    static std::mt19937 rng{std::random_device{}()};
    // Partial Fisher-Yates: each of the first n places takes a uniform pick of what is left.
    for (int i = 0; i < n; ++i) {
        // Both bounds are inclusive, and a place may pick itself. For m 5 and n 2, picking index 3
        // and then index 3 again turns 1 2 3 4 5 into 4 2 3 1 5 and then 4 1 3 2 5, so the result
        // is 4, 1. Swapping keeps each number in the list once, hence no duplicates. With m 0 the
        // loop does not run, so the range is never reversed.
        std::uniform_int_distribution<int> pick(i, m - 1);
        std::swap(list[i], list[pick(rng)]);
    }
    // Cuts off the places that were not drawn.
    list.resize(n);
    return list;
}
