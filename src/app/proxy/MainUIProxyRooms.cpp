// Room entry, room lists, the tutorial table and the bankruptcy hint.
#include <algorithm>
#include <tuple>

#include "app/command/MainUICommand.h"
#include "app/const/RoomConst.h"
#include "app/const/TutorialConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/table/rows/TblRows.h"
#include "app/views/activities/BankruptcyLayer.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "engine/base/Log.h"
#include "app/app/MyApp.h"

using engine::Value;
using proxyutil::num;
namespace val = engine::val;

namespace {

// Search results share _roomListDic with the lists kept by room type, so this key must not equal a
// type stored there.
constexpr int64_t SEARCH_LIST_KEY = 111;
constexpr size_t THIN_FROM = 35;
// Together these allow 5 + 20 + 5 = 30 rows in a thinned list, the same number as MAX_STORED.
constexpr size_t MAX_QUICK = 5, MAX_PLAYING = 20, MAX_EMPTY = 5;
constexpr size_t MAX_STORED = 30;
constexpr size_t MAX_SEARCH = 36;

// Yields null both for an id that cannot be read as text and for one without a table row, so
// callers need a single test.
std::shared_ptr<const RoomlistruleData> ruleRow(const Value& ruleId) {
    auto key = val::text(ruleId);
    if (!key) return nullptr;
    return proxyutil::row<RoomlistruleData>(*key);
}

int64_t cellNum(const TblField& f) { return f.intOr(0); }

// Used only before onEnterRoom has written anything, so a refused entry leaves the room and player
// state as it was; the lobby is told that the search failed.
void refuseEntry(const char* why) {
    engine::log("room entry refused: ", why);
    if (auto lobby = MainScene::current()) lobby->findRoomFailed();
}

}  // namespace

// Works in a fixed order: reconnect if the player is already there, settle the rule, fill the room
// state, then connect and open the scene. onPrepareJoinMU also calls it with its own reply.
void MainUIProxy::onEnterRoom(const SocketEvent& e) {
    const Value& d = e.data;
    auto& rm = RoomInfoModel::instance();
    auto& room = rm.roomInfo;
    const Value ip = d.value("ip", Value());
    const Value port = d.value("port", Value());
    auto roomId = val::integer(d, "room_id");

    // Already at this table: only the connection is renewed, and the scene and room state stay
    // untouched.
    if (roomId && *roomId == room.roomId && RoomScene::current()) {
        RoomSocket::instance().connect(ip, port, true);
        return;
    }
    // Zero is refused like a missing id, because inRoomId uses 0 for a player who is in no room.
    if (!roomId || *roomId == 0) {
        if (auto lobby = MainScene::current()) lobby->findRoomFailed();
        return;
    }

    // Work out the rule first: a room is never built from stale or missing rules.
    std::shared_ptr<MURoomInfo> mu;
    // Stays false for a tournament of a type other than "4" as well; such a room then takes its
    // rule from the reply, like an ordinary one.
    bool weekend = false;
    int64_t ruleId = 0;
    auto muId = val::integer(d, "mu_id");
    if (muId && *muId > 0) {
        auto tour = proxyutil::row<TournamentData>(val::idKey(*muId));
        if (!tour) return refuseEntry("no tournament row");
        if (tour->_M_Type == "4") {
            weekend = true;
            auto r = tour->_R_Id.toInt();
            if (!r) return refuseEntry("tournament row without a rule");
            ruleId = *r;
            auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
            auto it = dic.find(*muId);
            if (it != dic.end() && it->second) {
                // Sharing the list's object lets later sign-up and countdown changes reach the
                // table too.
                mu = it->second;
            } else {
                mu = std::make_shared<MURoomInfo>(*muId);
                // Seconds to the start by the server's clock: a start at 10000 with server time
                // 9400 gives 600, and a start already past gives a negative number. This object is
                // not added to the list.
                mu->countSec = mu->startTimeWillStart() - GlobalVars::instance().serverInfoModel.getServerTime();
            }
        }
    }
    if (!weekend) {
        auto r = val::integer(d, "rule_id");
        if (!r) return refuseEntry("no rule id");
        ruleId = *r;
    }
    auto rule = proxyutil::row<RoomlistruleData>(val::idKey(ruleId));
    if (!rule) return refuseEntry("no room rule row");

    // An ordinary room sets this to null, so a tournament from the previous table does not linger.
    // From here on no path refuses the entry.
    room.muRoomInfo = weekend ? mu : nullptr;
    room.ruleId = ruleId;
    room.roomId = *roomId;
    auto& own = *GlobalVars::instance().selfInfo;
    // A value other than 0 here makes onPrepareJoinMU change rooms instead of entering directly.
    own.inRoomId = room.roomId;
    own.inRuleId = room.ruleId;
    room.seatNumber = static_cast<int>(cellNum(rule->_R_Sit));
    room.smallBlindBet = cellNum(rule->_R_Blind);
    // Computed as twice the small blind, so 50 gives 100; the table's own big blind column is used
    // only for the list entries.
    room.bigBlindBet = room.smallBlindBet * 2;
    room.minBuy = cellNum(rule->_R_MinBuy);
    room.maxBuy = cellNum(rule->_R_MaxBuy);
    room.roomType = static_cast<int>(cellNum(rule->_R_Type));
    room.subType = static_cast<int>(cellNum(rule->_Sub_Type));
    room.time = cellNum(rule->_R_Time);
    room.R_Buy = cellNum(rule->_R_Buy);
    room.R_Fee = cellNum(rule->_R_Fee);
    room.spl = cellNum(rule->_R_Spl);
    room.roomName = rule->_R_Name.str();
    room.isSimpleRoom = rule->_R_Spl == RoomConst::ROOM_SPL_TYPE_SIMPLE;
    // A name sent by the server wins over the one from the rule row, unless it is empty.
    if (auto name = val::text(d, "room_name"); name && !name->empty()) room.roomName = *name;

    RoomSocket::instance().connect(ip, port, true);
    if (app) app->enterRoomScene();
    MainUICommand::instance().getRoomPlayers(room.roomId);
}

// ---- Room lists

Value MainUIProxy::getRandomRoomList(int64_t, const Value& rows) {
    if (!rows.is_array()) return Value::array();
    // 34 rows come back unchanged, including any without a known rule; from 35 on they are sorted
    // into groups and thinned.
    if (rows.size() < THIN_FROM) return rows;
    // The groups point into the caller's rows, which stay unchanged here; rows are copied only
    // when they go into the result.
    std::vector<const Value*> quick, empty, playing;
    for (const auto& r : rows) {
        // A row that is not a record is dropped alone.
        if (!r.is_object()) continue;
        auto rule = ruleRow(r.value("rule_id", Value()));
        if (!rule) continue;
        if (rule->_R_Spl == RoomConst::ROOM_SPL_TYPE_SIMPLE) quick.push_back(&r);
        else if (num(r, "on_seat") == 0) empty.push_back(&r);
        else playing.push_back(&r);
    }
    Value out = Value::array();
    // Quick rooms are not drawn at random: the first five in the server's order are taken.
    for (size_t i = 0; i < quick.size() && i < MAX_QUICK; ++i) out.push_back(*quick[i]);
    auto draw = [&](const std::vector<const Value*>& group, size_t limit) {
        // The positions drawn start at 1, hence the pos - 1 below.
        for (int pos : getRandomList(static_cast<int>(limit), static_cast<int>(group.size())))
            out.push_back(*group[pos - 1]);
    };
    draw(playing, MAX_PLAYING);
    draw(empty, MAX_EMPTY);
    return out;
}

namespace {

// Joins the live figures of the row with the fixed cells of its rule. The row's "on_seat" becomes
// "onplay", the name sortKey reads.
Value roomEntry(const Value& row, const RoomlistruleData& rule, bool full, bool sitngo) {
    Value e = {
        {"rule_id", row.value("rule_id", Value())},
        {"onplay", row.value("on_seat", Value())},
        {"room_id", row.value("room_id", Value())},
        {"sit_num", rule._R_Sit.intOr(0)},
        {"_R_Name", rule._R_Name.str()},
        {"_R_Blind", rule._R_Blind.str()},
        {"_R_BigBlind", rule._R_BigBlind.str()},
        {"_R_MinBuy", rule._R_MinBuy.str()},
        {"_R_MaxBuy", rule._R_MaxBuy.str()},
        {"spl", rule._R_Spl.intOr(0)},
    };
    if (full) e["isSimpleRoom"] = rule._R_Spl == RoomConst::ROOM_SPL_TYPE_SIMPLE;
    if (sitngo) {
        e["is_playing"] = row.value("is_playing", Value());
        e["R_Buy"] = rule._R_Buy.str();
        e["R_Fee"] = rule._R_Fee.str();
    }
    return e;
}

// Sort key: quick rooms, then lucky-bag rooms, then occupied rooms by players
// (most first), full rooms after them and empty rooms last.
auto sortKey(const Value& e, const std::map<std::string, bool>& lucky) {
    // False sorts before true, so quick and bag are negated to come first. Among plain six-seat
    // rooms, 4 players give a last part of -4 and stand before 2 players with -2; 6 players count
    // as full and 0 as empty.
    const bool quick = e.value("isSimpleRoom", false);
    const bool bag = lucky.count(val::idKey(e.value("room_id", Value()))) > 0;
    const int64_t on = num(e, "onplay");
    const bool isEmpty = on == 0;
    // The test for empty comes first, so a room with no players and a seat count of 0 is empty,
    // not full.
    const bool isFull = !isEmpty && on == num(e, "sit_num");
    return std::make_tuple(!quick, !bag, isEmpty, isFull, (isEmpty || isFull) ? 0 : -on);
}

}  // namespace

void MainUIProxy::onReceiveRoomList(const SocketEvent& e) {
    const Value& d = e.data;
    auto type = val::integer(d, "type");
    if (!type) return;
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    Value list = Value::array();
    const Value chosen = getRandomRoomList(*type, d.value("list", Value::array()));
    size_t quickStored = 0;
    const bool sitngo = *type == RoomConst::SitngoRoomType;
    for (const auto& row : chosen) {
        if (!row.is_object()) {
            engine::log("room list ", *type, ": a row that is not a record, dropped");
            continue;
        }
        // A table without a room id of its own could only be entered as room 0.
        if (auto id = val::integer(row, "room_id"); sitngo && (!id || *id <= 0)) {
            engine::log("room list ", *type, ": a row without a room id, dropped");
            continue;
        }
        auto rule = ruleRow(row.value("rule_id", Value()));
        if (!rule) continue;
        const bool quick = rule->_R_Spl == RoomConst::ROOM_SPL_TYPE_SIMPLE;
        // After 30 entries only quick rooms still get in, and only until five are stored. With 30
        // ordinary rows followed by 4 quick ones, all 34 are kept.
        if (list.size() >= MAX_STORED && !(quick && quickStored < MAX_QUICK)) continue;
        list.push_back(roomEntry(row, *rule, true, sitngo));
        quickStored += quick;
    }
    std::vector<Value> sorted(list.begin(), list.end());
    const auto& bags = lobby.luckyBagRoomDic;
    // The stable sort leaves rooms with equal keys in the order in which they were chosen.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Value& a, const Value& b) { return sortKey(a, bags) < sortKey(b, bags); });
    // Must precede the window calls, which pass the room type at most and not the list.
    lobby._roomListDic[*type] = Value(sorted);

    if (auto w = WndManager::instance().get<RoomListWnd>("RoomListWnd")) w->handleRoomListData(*type);
    if (*type == RoomConst::SitngoRoomType)
        if (auto hall = WndManager::instance().get<TurnamenListWnd>("TurnamenListWnd")) hall->changeToSitAndGo();
}

// A reply without a list leaves the earlier search result in place and the window untold. Search
// rows are neither thinned nor sorted.
void MainUIProxy::onSearchRoomResult(const SocketEvent& e) {
    const Value* rows = val::field(e.data, "list");
    if (!rows || !rows->is_array()) return;
    Value list = Value::array();
    // The limit counts rows looked at, not rows kept: one dropped among the first 36 is not
    // replaced by a later one.
    for (size_t i = 0; i < rows->size() && i < MAX_SEARCH; ++i) {
        const Value& row = (*rows)[i];
        if (!row.is_object()) continue;
        // Search rows carry the quick mark too: the quick-only filter and the lightning mark read it.
        if (auto rule = ruleRow(row.value("rule_id", Value()))) list.push_back(roomEntry(row, *rule, true, false));
    }
    LobbyInfoModel::instance().lobbyInfo._roomListDic[SEARCH_LIST_KEY] = std::move(list);
    if (auto w = WndManager::instance().get<RoomListWnd>("RoomListWnd")) w->handleRoomListData(SEARCH_LIST_KEY);
}

// ---- Tutorial table and bankruptcy hint

void MainUIProxy::openTutorial() {
    // Both models are replaced by fresh ones first, so fields not set below, such as the
    // tournament, carry nothing over from an earlier table. The values come from constants, and no
    // socket is connected here.
    auto& rm = RoomInfoModel::instance();
    rm.tableInfo = TableInfo{};
    rm.roomInfo = RoomInfo{};
    auto& room = rm.roomInfo;
    room.roomId = RoomConst::TutorialRoomId;
    room.ruleId = RoomConst::TutorialRuleId;
    room.roomType = RoomConst::PrimaryRoomType;
    room.subType = RoomConst::GameRoomSubType;
    auto& own = *GlobalVars::instance().selfInfo;
    own.inRoomId = room.roomId;
    own.inRuleId = room.ruleId;
    room.seatNumber = TutorialConst::seatNumber;
    room.smallBlindBet = TutorialConst::smallBlindBet;
    room.bigBlindBet = room.smallBlindBet * 2;
    room.minBuy = TutorialConst::minBuy;
    room.maxBuy = TutorialConst::maxBuy;
    room.time = TutorialConst::time;
    room.R_Buy = TutorialConst::R_Buy;
    room.R_Fee = TutorialConst::R_Fee;
    room.roomName.clear();
    if (app) app->enterRoomScene();
}

void MainUIProxy::showBankruptcyHint() {
    // The hint needs a scene to stand on; with neither a table nor a lobby it is skipped.
    engine::Node* parent = proxyutil::tableOrLobby();
    if (!parent) return;
    BankruptcyLayer::create(parent);
}
