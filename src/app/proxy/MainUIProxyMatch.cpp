// Tournaments: the Spin-N-Go list, the weekend tournaments with their reminder,
// sign-up, countdown and joining, tournament rank lists and the final result.
#include <algorithm>
#include <limits>
#include <utility>

#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/StringTools.h"
#include "app/views/social/NewRankWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "app/sdk/LocalNotification.h"
#include <vector>
#include "common/DownTip.h"

using engine::Value;
using proxyutil::num;
namespace val = engine::val;

namespace {

// The one id under which the weekend reminder is looked up, saved and set as an alarm; the three
// calls in onMuListSuccess have to agree on it.
constexpr int WEEKEND_MATCH_NOTIFICATION = 3;
// Rule ids are taken modulo this before the table lookup: 9003 finds the row of key 3, and an id
// below 9000 is looked up as it stands.
constexpr int64_t SPIN_RULE_BASE = 9000;

std::shared_ptr<TurnamenListWnd> hall() { return WndManager::instance().get<TurnamenListWnd>("TurnamenListWnd"); }

int64_t deviceNow() { return static_cast<int64_t>(engine::runtime().wall->epochSeconds()); }

}  // namespace

// Turns the reply into one entry per card, in card order. A body that is not an array still
// replaces the stored list, with every place empty.
void MainUIProxy::onSpinngoList(const SocketEvent& e) {
    if (!e.hasData()) return;
    // Each kind stands at the place of the card of its buy-in; a place whose
    // kind is missing or unknown stays empty, so no card shows another's kind.
    const auto& buyIns = TurnamenListWnd::kCardBuyIns;
    // The list gets its full length in nulls first, because the rows come in the server's order
    // and each is written straight to its own index.
    Value list = Value::array();
    for (size_t i = 0; i < buyIns.size(); ++i) list.push_back(Value());
    if (e.data.is_array()) {
        for (const auto& r : e.data) {
            if (!r.is_object()) continue;
            auto rule = val::integer(r, "rule_id");
            if (!rule || *rule <= 0) continue;
            auto spin = proxyutil::row<SpinandgoData>(val::idKey(*rule % SPIN_RULE_BASE));
            if (!spin) {
                engine::log("spin-and-go list: kind ", *rule, " has no table row, left out");
                continue;
            }
            const int64_t buy = spin->_R_Buy.intOr(0);
            // The index found among the buy-ins is also the index in the list: a kind whose buy-in
            // stands third in kCardBuyIns goes to list[2].
            auto at = std::find(buyIns.begin(), buyIns.end(), buy);
            if (at == buyIns.end()) {
                engine::log("spin-and-go list: kind ", *rule, " costs ", buy, ", which no card offers");
                continue;
            }
            Value& place = list[static_cast<size_t>(at - buyIns.begin())];
            if (!place.is_null()) continue;  // the first of two kinds of one buy-in
            // The entry keeps the rule id as the server sent it, not the reduced one used for the
            // lookup; the buy-in and both bonuses come from the table row.
            place = {{"rule_id", r.value("rule_id", Value())},
                     {"num", r.value("num", Value())},
                     {"info",
                      {{"R_Buy", buy},
                       {"spinAndGoInfo",
                        {{"maxBonus", spin->_Reward_1.intOr(0)}, {"minBonus", spin->_Reward_8.intOr(0)}}}}}};
        }
    }
    // Stored before the window is told, since handleSpinAndGoData gets no list passed to it.
    LobbyInfoModel::instance().lobbyInfo._roomListDic[RoomConst::SpinAndGoRoomType] = std::move(list);
    if (auto h = hall()) h->handleSpinAndGoData();
}

// Rebuilds the weekend tournaments from the reply, then plans at most one reminder from their
// start times, and last refreshes the hall, which must come after the refill.
void MainUIProxy::onMuListSuccess(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& own = *GlobalVars::instance().selfInfo;
    const int64_t lead = LocalNotification::delta(own.playerId);
    const int64_t now = deviceNow();
    auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
    // Tournaments absent from the new list disappear here. A table opened from an old entry still
    // holds that object through its own shared pointer, so from now on the two can differ.
    dic.clear();
    std::vector<int64_t> starts;
    if (e.data.is_array()) {
        for (const auto& r : e.data) {
            auto id = val::integer(r, "id");
            if (!id) continue;
            auto mu = std::make_shared<MURoomInfo>(*id);
            mu->isReg = r.value("is_join", Value()) == Value(true);
            mu->status = r.value("status", Value());
            mu->regCnt = num(r, "player_num");
            dic[*id] = mu;
            starts.push_back(mu->startTimeWillStart());
        }
    }
    // One countdown serves the reminder: the earliest start whose lead time is still ahead.
    const auto wait = LocalNotification::weekendMatchSeconds(starts, now, lead);
    // With now 1000, a lead of 600 and a wait of 300, the start is 1900, the reminder time 1300
    // and the alarm is due in 300 seconds. Zero means that no start is far enough ahead.
    const int64_t reminderStart = wait ? now + lead + *wait : 0;
    if (auto saved = LocalNotification::getInfoById(WEEKEND_MATCH_NOTIFICATION);
        saved && saved->isOpen && reminderStart > 0) {
        // A reminder whose time has passed is spent: the next tournament gets its own.
        const bool pending = saved->isSet && saved->time > now;
        // A reminder still ahead is left alone, even if the new list holds an earlier start, so
        // receiving the list again does not move it.
        if (!pending) {
            LocalNotificationInfo next = *saved;
            next.time = reminderStart - lead;
            next.isSet = true;
            // The saved time is absolute, so the next list can compare it with the clock, while
            // alarm below takes the seconds left from now.
            LocalNotification::setValuesByKeys(WEEKEND_MATCH_NOTIFICATION, next.time, next.isSet, next.isOpen);
            LocalNotification::alarm(reminderStart - lead - now, WEEKEND_MATCH_NOTIFICATION);
        }
    }
    if (auto h = hall()) h->handleDewaJudiData();
}

// Updates the held tournament in place, so a table sharing the same object sees the change too. An
// id that is not held adds nothing, and the panel is shown in either case.
void MainUIProxy::onRegResult(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
    if (auto id = val::integer(e.data, "id")) {
        auto it = dic.find(*id);
        if (it != dic.end() && it->second) {
            it->second->isReg = val::textOr(e.data, "is_join") == "1";
            it->second->regCnt = num(e.data, "player_num");
            it->second->status = e.data.value("status", Value());
        }
    }
    if (auto h = hall()) h->showWeekendMatchPanel();
}

// The server counts in minutes and the models in seconds, so 5 becomes 300. The countdown goes to
// the list entry, to the table of that tournament, or to both; a player who is not at that table
// gets a tip instead.
void MainUIProxy::onMuCountDown(const SocketEvent& e) {
    if (!e.hasData()) return;
    const int64_t muId = num(e.data, "mu_id");
    if (muId <= 0) return;
    const int64_t minutes = num(e.data, "minute");
    const int64_t seconds = minutes * 60;
    auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
    auto it = dic.find(muId);
    const bool held = it != dic.end() && it->second;
    if (held) it->second->countSec = seconds;
    auto& tableMu = RoomInfoModel::instance().roomInfo.muRoomInfo;
    // The table may hold another object than the list does, because each new list makes fresh
    // entries, so its countdown is written separately. At this table no tip is needed.
    if (tableMu && tableMu->muId == muId) {
        tableMu->countSec = seconds;
    } else if (engine::Node* parent = proxyutil::tableOrLobby()) {
        auto& lang = Lang::instance();
        DownTipParams tip;
        tip.text =
            lang.parse(LangConst::LOBBY_MU_START_ALERT, {lang.parse(LangConst::TOURNAMENT_WEEKENDTURNAMENT), minutes});
        tip.time = 15;
        if (muId > 0) tip.muid = muId;
        DOWNTIP::show(std::move(tip), parent);
    }
    // The hall draws from the list entries, so it is refreshed only when one of them has changed.
    if (held)
        if (auto h = hall()) h->handleDewaJudiData();
}

// A reply without data or without a room id is told to the player as a finished tournament.
void MainUIProxy::onPrepareJoinMU(const SocketEvent& e) {
    auto roomId = val::integer(e.data, "room_id");
    if (!e.hasData() || !roomId) {
        showTopTip(proxyutil::text(LangConst::TOURNAMENT_GAME_FINISH));
        return;
    }
    // From the lobby, with no room held, this reply itself serves as the entry reply and
    // onEnterRoom reads the address and ids from it. Otherwise the player has to change rooms, and
    // only the room id is passed on.
    if (GlobalVars::instance().selfInfo->inRoomId == 0 && MainScene::current()) onEnterRoom(e);
    else MainUICommand::instance().changeMURoom(*roomId, false);
}

namespace {

// A result that came while its table was closing waits for the lobby (or the
// next table) and shows there: the place and the prize are never lost.
struct PendingResults {
    // Each entry holds just the text and the chips; showResult adds the button fields later, when
    // it is known whether a table or the lobby will carry the result.
    std::vector<Value> params;
    // Zero means no poll is running, and the next held result starts one.
    engine::TimerId timer = 0;
    double waited = 0;
};
// The static lives as long as the process, so its timer id can outlast the scheduler that issued
// it; onReceiveSelfRank checks for that before adding a result.
PendingResults& pending() {
    static PendingResults p;
    return p;
}
// Both are seconds: a poll every 0.25 up to 120 makes at most 480 polls before the held results
// are given up and logged.
constexpr double RESULT_POLL = 0.25, RESULT_WAIT_MOST = 120;

// The table the result may stand on: one that is open and not on its way out.
std::shared_ptr<RoomScene> openTable() {
    auto room = RoomScene::current();
    return room && !room->isClosing() ? room : nullptr;
}

// An open table is preferred to the lobby as parent. There the player gets two buttons, one of
// them to go on watching; in the lobby there is one.
void showResult(Value params) {
    auto room = openTable();
    auto lobby = MainScene::current();
    engine::Node* parent = room ? static_cast<engine::Node*>(room.get()) : lobby.get();
    if (!parent) return;
    auto& lang = Lang::instance();
    params["buttonNum"] = room ? 2 : 1;
    if (room) params["noButtonLabel"] = lang.parse(LangConst::TOURNAMENT_CONTINUE_WATCH);
    // The callback looks the table up again when it runs, because by then the one seen here may be
    // gone or closing. It captures nothing, so it keeps no scene alive.
    SelfRankLayer::create(parent, std::move(params), [] {
        if (auto table = openTable()) table->closeScene(false);
    });
}

void showPendingResults() {
    auto& p = pending();
    p.waited += RESULT_POLL;
    // A lobby counts only when there is no room scene at all; while the old table is still
    // closing, the results keep waiting.
    const bool ready = openTable() || (!RoomScene::current() && MainScene::current());
    if (!ready && p.waited < RESULT_WAIT_MOST) return;
    // The timer is cancelled and zeroed before anything is shown, so a result arriving later can
    // start a new poll.
    engine::scheduler().cancel(p.timer);
    p.timer = 0;
    // Takes the list out of the shared state and leaves it empty, so the loop below runs over a
    // list that nothing else can add to.
    auto held = std::exchange(p.params, {});
    if (!ready) {
        engine::log("tournament result: no lobby or table came to show ", held.size(), " result(s)");
        return;
    }
    for (auto& params : held) showResult(std::move(params));
}

}  // namespace

// Picks the text by prize and room type, then shows the result at once or holds it while a table
// closes. With a prize but no rule row, or with another room type, the text stays empty and the
// result is still passed on.
void MainUIProxy::onReceiveSelfRank(const SocketEvent& e) {
    const int64_t rank = num(e.data, "rank");
    const int64_t chips = num(e.data, "chips");
    const int64_t ruleId = num(e.data, "rule_id");
    auto& lang = Lang::instance();
    std::string textLabel;
    if (chips == 0) {
        textLabel = lang.parse(LangConst::TOURNAMENT_RESULT_NO_BONUS, {rank});
    } else if (auto rule = proxyutil::row<RoomlistruleData>(val::idKey(ruleId))) {
        const int64_t type = rule->_R_Type.intOr(-1);
        const std::string prize = StringTools::partNum(chips);
        if (type == RoomConst::SpinAndGoRoomType || type == RoomConst::MURoomType) {
            textLabel = lang.parse(LangConst::TOURNAMENT_MU_RESULT_WITH_BONUS_TYPE_4, {rank, prize});
        } else if (type == RoomConst::SitngoRoomType) {
            // Points are keyed by rule and place together: rule 12 and rank 3 look up "12_3".
            auto points = proxyutil::row<PointsData>(val::idKey(ruleId) + "_" + val::idKey(rank));
            // Without a points row the result still shows, with no points.
            const std::string pts = points ? points->_Points.str() : "0";
            textLabel = lang.parse(LangConst::TOURNAMENT_MU_RESULT_WITH_BONUS_TYPE_1, {rank, prize, pts});
        }
    }
    // The final ranking's own line shows the prize the server named.
    SitngoResultWnd::noteOwnPrize(ruleId, chips);
    Value params = {{"textLabel", textLabel}, {"chip", chips}};
    auto closing = RoomScene::current();
    if (!closing || !closing->isClosing()) {
        showResult(std::move(params));
        return;
    }
    // The player is leaving that table: the result waits until it has gone.
    auto& p = pending();
    // Results held by a timer of an earlier run of the process context are gone with it.
    if (p.timer != 0 && !engine::scheduler().isScheduled(p.timer)) p = {};
    p.params.push_back(std::move(params));
    // One timer serves all held results. The wait is counted from the first of them, so one that
    // joins later has only the remaining time.
    if (p.timer == 0) {
        p.waited = 0;
        p.timer = engine::scheduler().scheduleRepeat(RESULT_POLL, [] { showPendingResults(); });
    }
}

void MainUIProxy::receiveSpinAndSitRankList(const SocketEvent& e) {
    if (!e.hasData()) return;
    const int64_t type = num(e.data, "type");
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    const Value rows = e.data.value("rank_list", Value::array());
    int channel = 0;
    if (type == RoomConst::SitngoRoomType) {
        // Only this key is replaced. The own rank sits beside it under "self_player", so the two
        // replies may come in either order without wiping each other.
        lobby.sitngoRankData["rank_list"] = rows;
        channel = MainUIConst::RANK_CHANNEL_SIT_N_GO;
    } else if (type == RoomConst::SpinAndGoRoomType) {
        lobby.spinAndGoRankData["rank_list"] = rows;
        channel = MainUIConst::RANK_CHANNEL_SPIN_N_GO;
    } else {
        return;
    }
    if (auto w = WndManager::instance().get<NewRankWnd>("NewRankWnd")) w->handleData(rows, channel);
}

// Stores the own rank without telling a window; the rank window is refreshed when
// receiveSpinAndSitRankList handles its rows.
void MainUIProxy::receiveSpinAndSitSelfRank(const SocketEvent& e) {
    if (!e.hasData()) return;
    const int64_t type = num(e.data, "type");
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    const Value self = e.data.value("self_player", Value());
    if (type == RoomConst::SitngoRoomType) lobby.sitngoRankData["self_player"] = self;
    else if (type == RoomConst::SpinAndGoRoomType) lobby.spinAndGoRankData["self_player"] = self;
}
