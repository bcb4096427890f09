/*
 * Turns table server messages and API replies into changes of the shared room and table records,
 * then has the table scene redraw from them. init ties handlers to message ids and routes. Most
 * handlers check room, amounts and cards before they write, so a refused message changes nothing.
 * The room's playersDic tells where a player sits, the table's inGamePlayerDic who is in the hand,
 * and seatsInfo holds stack, bet and cards by seat. onTableInfo rebuilds the table and later
 * messages adjust it. Records are mostly updated even when no scene is open.
 */
#include "app/proxy/RoomProxy.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/app/MyApp.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/const/FaceConst.h"
#include "app/const/ActiveItemConst.h"
#include "app/const/MsgIDConst.h"
#include "app/const/RoomConst.h"
#include "app/const/URLConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/GlobalVars.h"
#include "app/info/LobbyInfo.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/TableGuard.h"
#include "app/const/MessageConst.h"
#include "app/platform/Notices.h"
#include "app/platform/ScreenUtils.h"
#include "app/room/RoomWire.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/views/social/MsgWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/utils/StringTools.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

using engine::Value;
namespace val = engine::val;
using R = ReceiveMsgIDConst;

namespace {

// A static inside a function is built on first use, so the slot is ready whatever order the
// program's globals are set up in.
std::unique_ptr<RoomProxy>& slot() {
    static std::unique_ptr<RoomProxy> p;
    return p;
}

RoomInfo& room() { return RoomInfoModel::instance().roomInfo; }
TableInfo& table() { return RoomInfoModel::instance().tableInfo; }
int64_t selfId() { return GlobalVars::instance().selfInfo->playerId; }
// The test against 0 keeps a message without a player id, which reads as 0, from matching an own
// id that is still 0.
bool isSelf(int64_t id) { return id > 0 && id == selfId(); }

// The table scene while it is registered; every scene call goes through this.
std::shared_ptr<RoomScene> scene() { return RoomScene::current(); }

// This only logs; the caller has to leave the handler or skip the row itself.
void drop(std::string_view handler, std::string_view why) { engine::log("RoomProxy.", handler, ": dropped, ", why); }

// A row's player: ids of 0 or below name nobody; such a row is dropped with a
// log line (a missing id drops quietly, as an empty seat).
std::optional<int64_t> playerOf(std::string_view handler, const Value& row) {
    auto pid = val::integer(row, "player_id");
    if (!pid) return std::nullopt;
    if (*pid <= 0) {
        drop(handler, "player id " + std::to_string(*pid));
        return std::nullopt;
    }
    return pid;
}

// "No data": an empty body (null or an empty record).
bool hasData(const Value& d) { return !d.is_null() && !(d.is_object() && d.empty()); }

// The room filter: the message's room_id (a number or decimal text) is the current room.
bool inCurrentRoom(const Value& d) {
    auto id = val::integer(d, "room_id");
    // A message whose room_id is missing or unreadable counts as another room's and is ignored.
    return id && *id == room().roomId;
}

// The room's seat count must be one a table can have before any seat is read.
bool seatCountOk(std::string_view handler) {
    // The seat count also sets how far the seat loops run and how many rows a list may give, so a
    // handler has to stop here before using it.
    if (RoomWire::validSeatCount(room().seatNumber)) return true;
    drop(handler, "the room has " + std::to_string(room().seatNumber) + " seats");
    return false;
}

// Seat of a player in a map keyed by player id text; 0 when not in it. The room
// map outlives a room visit, so a seat another table gave him that this
// table does not have counts as none.
int seatIn(const std::map<std::string, int>& dic, const std::string& key) {
    auto it = dic.find(key);
    if (it == dic.end()) return 0;
    // At a table of 6 seats a stored seat 8 reads as 0, the same as a player who is not in the
    // map.
    return (it->second > 0 && it->second <= room().seatNumber) ? it->second : 0;
}

// Makes the record when the seat has none and does not check the number, so callers must have the
// seat range checked first. Where a message must not bring a seat into being, existingSeat is the
// one to use.
SeatsInfo& seatRecord(int seat) {
    auto& seats = table().seatsInfo;
    auto it = seats.find(seat);
    if (it == seats.end()) it = seats.emplace(seat, SeatsInfo(seat)).first;
    return it->second;
}

// The pointer leads into the table's own map. It must not be kept beyond the handler, because a
// new snapshot replaces that map.
SeatsInfo* existingSeat(int seat) {
    auto& seats = table().seatsInfo;
    auto it = seats.find(seat);
    return it == seats.end() ? nullptr : &it->second;
}

// Pot j (1-based) of the hand, made empty (with the pots before it) when missing.
BetPoolsInfo& potFor(size_t j) {
    // With one pot present, asking for pot 3 adds pots 2 and 3 with an amount of 0. The reference
    // is good until the list next grows, since growing may move the pots.
    auto& pots = table().betPools;
    while (pots.size() < j) pots.emplace_back(static_cast<int>(pots.size() + 1), 0);
    return pots[j - 1];
}

// Amounts of a list field, at most one per seat (a pot per seat at most).
std::vector<int64_t> amountsOf(std::string_view handler, const Value& d, std::string_view key) {
    // An unreadable entry becomes 0 and is not skipped, because the position is the pot number:
    // [100, null, 50] must keep its 50 for pot 3.
    std::vector<int64_t> out;
    for (const auto& v : tableguard::rows(handler, d, key, size_t(std::max(room().seatNumber, 0))))
        out.push_back(val::integer(v).value_or(0));
    return out;
}

std::vector<BetPoolsInfo> potsOf(std::string_view handler, const Value& d) {
    std::vector<BetPoolsInfo> out;
    // Pots are numbered from 1 in list order, so [300, 120] gives pot 1 with 300 and pot 2 with
    // 120.
    int i = 0;
    for (int64_t amount : amountsOf(handler, d, "bet_pools")) out.emplace_back(++i, amount);
    return out;
}

// Amounts and the sums formed from them are checked before anything changes.
bool amountsSafe(std::string_view handler, const Value& d) {
    return tableguard::amountsOk(handler, d) && tableguard::sumsOk(handler, d, room().seatNumber, room().smallBlindBet);
}

// Rows of a list field, at most one per seat.
std::span<const Value> seatRows(std::string_view handler, const Value& d, std::string_view key) {
    // A negative seat count is raised to 0 before the cast, which would otherwise turn it into a
    // huge row limit.
    return tableguard::rows(handler, d, key, size_t(std::max(room().seatNumber, 0)));
}

// Blind level of a message: the table's blinds follow the room's small blind
// times `blind_times`. True when they changed.
bool applyBlindTimes(const Value& d) {
    auto times = val::num(d, "blind_times");
    if (!times) return false;
    // The room's base blind is multiplied, not the table's current one, so getting the same
    // message twice does not raise the blinds twice. Working in double allows the range check
    // before any integer is formed.
    const double level = static_cast<double>(room().smallBlindBet) * *times;
    // The big blind is twice the level, so the doubled value is held against the limit: a base of
    // 50 times 4 is checked as 400. Writing the test as a negated "in range" also turns away NaN,
    // for which every comparison is false.
    if (!(level >= 0 && level * 2 <= static_cast<double>(tableguard::MAX_AMOUNT))) return false;
    int64_t small = RoomWire::blindFor(room().smallBlindBet, *times);
    // Unchanged blinds report false, so the callers do not redraw them with each message that
    // repeats the level.
    if (small == table().smallBlindBet) return false;
    table().smallBlindBet = small;
    table().bigBlindBet = small * 2;
    return true;
}

// Accepts a boolean true and nothing else; the number 1 or the text "true" gives false.
bool strictlyTrue(const Value& d, std::string_view key) {
    const Value* f = val::field(d, key);
    return f && f->is_boolean() && f->get<bool>();
}

// The service slot from a message: code, from_player_id, to_player_id, value.
void roomServiceInfo(const Value& d, int code) {
    // There is a single slot, so each service message overwrites the one before. Handlers tell the
    // scene straight after filling it, and fields missing from the message read as 0.
    auto& r = room();
    r.serviceType = code;
    r.fromPlayer = val::intOr(d, "from_player_id", 0);
    r.toPlayer = val::intOr(d, "to_player_id", 0);
    r.serviceValue = val::intOr(d, "value", 0);
}

// Reads a message's board (public_cards); false (and logged) when unreadable.
bool readBoard(std::string_view handler, const Value& d, std::optional<std::vector<CardInfo>>& board) {
    const Value* f = val::field(d, "public_cards");
    // No board in the message is no error: the result is true and the board stays unset, which
    // callers take as "keep the cards on the table". An unreadable board gives false, and they
    // must then drop the message.
    if (!f || f->is_null()) return true;
    board = RoomWire::cards(*f, RoomWire::MAX_BOARD_CARDS);
    if (!board) {
        drop(handler, "bad board cards " + f->dump());
        return false;
    }
    return true;
}

// The common procedure of FOLDED, CHECKED, CALLED and RAISED.
void bettingAction(const SocketEvent& e, int code, void (RoomScene::*op)()) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!amountsSafe("bettingAction", d)) return;
    std::string key = val::idKey(val::field(d, "player_id") ? d["player_id"] : Value());
    // The hand map is asked, not the room map, because only someone taking part in the hand can
    // act.
    int seat = seatIn(table().inGamePlayerDic, key);
    SeatsInfo* rec = seat > 0 ? existingSeat(seat) : nullptr;
    // The seat must still hold this player. If the map entry is out of date, the bet would land on
    // whoever sits there now.
    if (!rec || val::idKey(rec->playerId) != key) return;
    auto& t = table();
    t.currentAction = code;
    t.actionPos = seat;
    // The message gives the seat's whole bet, not what was added. From a bet of 50, seat_chips of
    // 200 leaves lastBet at 50 and bet at 200, so 150 went in with this action.
    rec->lastBet = rec->bet;
    rec->bet = val::intOr(d, "seat_chips", 0);
    // The stack and its previous value change together, and only when the message carries chips.
    if (auto chips = val::integer(d, "chips")) {
        rec->lastMoney = rec->money;
        rec->money = *chips;
    }
    // A call or raise that leaves no chips is recorded on the seat as all-in. The table's
    // currentAction keeps the code that was sent, and a fold or check with an empty stack stays
    // what it is. The stack must be updated first for this to work.
    int action = code;
    if ((code == RoomConst::PLAYER_CALL || code == RoomConst::PLAYER_RAISE) && rec->money == 0)
        action = RoomConst::PLAYER_ALLIN;
    rec->lastAction = action;
    if (auto s = scene()) ((*s).*op)();
}

engine::Node* runningScene() { return engine::director().getRunningScene().get(); }

// A new lobby, reopening the page the player came from.
void enterLobbyAfterExit() {
    // The lobby is entered first because the next line asks for the current main scene, which has
    // to be the new one.
    if (app) app->enterMainScene();
    if (auto lobby = MainScene::current()) lobby->returnToPreLayer();
}

void showLuckyBagResult(const std::string& text, int64_t chips) {
    SelfRankLayer::create(runningScene(), {{"textLabel", text}, {"chip", chips}}, nullptr);
}

// The message window at a tab counted from 1 (the mail type plus 1).
void openMsgWnd(int tab) { MsgWnd::create(runningScene(), {{"scale", getScaleH()}, {"index", tab}}); }

}  // namespace

RoomProxy& RoomProxy::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<RoomProxy>();
    return *p;
}

// Replaces the object, so references from earlier instance() calls end here. The listeners are
// plain functions that hold no pointer to the object, so they are not affected.
void RoomProxy::resetInstance() { slot() = std::make_unique<RoomProxy>(); }

void RoomProxy::init() {
    auto& bus = MsgDispatcher::instance();
    // Numeric message ids are turned into event names first, which lets socket messages and API
    // paths share one dispatcher.
    auto id = [&](uint16_t msg, MsgDispatcher::PlainListenerFunc f) { bus.addEventListener(msgEventName(msg), f); };
    auto route = [&](std::string_view path, MsgDispatcher::PlainListenerFunc f) { bus.addEventListener(path, f); };

    id(R::ENTERED_ROOM, &onEnteredRoom);
    id(R::TABLE_INFO, &onTableInfo);
    id(R::EXITED_ROOM, &onExitedRoom);
    id(R::SELF_EXITED_ROOM, &selfExitedRoom);
    id(R::SAT_DOWN, &onSatDown);
    id(R::STANDED_UP, &onStandedUp);
    id(R::FOLDED, &onFolded);
    id(R::CHECKED, &onChecked);
    id(R::CALLED, &onCalled);
    id(R::RAISED, &onRaised);
    id(R::PRIVATE_CARDS, &onPrivateCards);
    id(R::PLAY_DEPOSIT_COUNT, &onPlayDeposit);
    id(R::GAME_WAIT, &onGameWait);
    id(R::GAME_NEXT_BET_ROUND, &onGameNextBetRound);
    id(R::GAME_NEXT_TURN, &onGameNextTurn);
    id(R::GAME_SHOW_DOWN, &onGameShowDown);
    id(R::GAME_SETTLE, &onGameSettle);
    id(R::BET_POOLS, &onBetPools);
    id(R::RECEIVE_ERROR, &onTableError);
    id(R::RECEIVE_SITNGOROOM_RESULT, &onSitngoRoomResult);
    id(R::RECEIVE_ROOM_MSG, &onRoomMessage);
    id(R::RECEIVE_ROOM_FEE, &onReceiveRoomFee);
    id(R::RECEIVE_FACE, &onReceiveFace);
    id(R::RECEIVE_ACTIVE_ITEM, &onReceiveActiveItem);
    route(URLConst::API_METHOD_ROOM_INTERACTIVE, &onActiveItemUsed);
    id(R::RECEIVE_SEND_CHIPS, &onReceiveGiveChips);
    id(R::SPIN_AND_GO_BONUS, &onSpinAndGoBonus);
    route(URLConst::API_METHOD_GET_SPIN_AND_GO_BONUS, &updateSpinAndGoBonus);
    route(URLConst::API_METHOD_LOAD_CHEST, &onChestInfo);
    route(URLConst::API_METHOD_OPEN_CHEST, &onChestReward);
    route(URLConst::API_METHOD_GET_ROOM_PLAYERS, &onRoomPlayers);
    id(R::RECEIVE_BROADCAST_ADD_FRIEND, &onReceiveAddFriend);
    route(URLConst::API_METHOD_ROOM_SIT_TIME, &receiveRoomSitTime);
    id(R::RECEIVE_KICK_SOMEONE, &receiveKickSomeone);
    id(R::RECEIVE_NEW_MU_ROOM, &onNewMURoom);
    route(URLConst::API_METHOD_MATCH_MURANK, &onMURank);
    id(R::MU_CAN_BUYIN_AGAIN, &muCanBuyinAgain);
    id(R::RECEIVE_IN_ROOM_LUCKY_BAG, &receiveInRoomLuckyBag);
    route(URLConst::API_METHOD_GRAB_LUCKY_BAG, &onGrabLuckyBag);
    id(R::RECEIVE_GUESS_POKER_REWARD, &receiveGuessPokerReward);
}

// ---- Entry and snapshot

void RoomProxy::onEnteredRoom(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    auto pid = playerOf("onEnteredRoom", d);
    if (!pid) return;
    // For the player's own entry the old sitting time is cleared at once and the current one
    // requested; receiveRoomSitTime stores the answer. Anyone else is noted with seat 0, meaning
    // in the room but not seated, until a sit-down message places him.
    if (isSelf(*pid)) {
        room().sitTime = 0;
        RoomCommand::instance().getRoomSitTime();
    } else {
        room().playersDic[val::idKey(*pid)] = 0;
        MainUICommand::instance().loadPlayerInfo({{"player_id", *pid}});
    }
}

// Rebuilds the table from a full snapshot, matched by rule id rather than room id. Whatever can
// refuse the whole message is checked before the old table is thrown away; after that, only single
// rows are dropped.
void RoomProxy::onTableInfo(const SocketEvent& e) {
    const Value& d = e.data;
    auto& r = room();
    auto rule = val::integer(d, "rule_id");
    if (!rule || *rule != r.ruleId) return;
    if (!seatCountOk("onTableInfo")) return;
    if (!amountsSafe("onTableInfo", d)) return;
    const int seats = r.seatNumber;

    // Whole-message fields first: nothing changes when one is unreadable.
    std::optional<std::vector<CardInfo>> board;
    if (!readBoard("onTableInfo", d, board)) return;
    auto bb = RoomWire::markerSeat(val::field(d, "blind_seat") ? d["blind_seat"] : Value(), seats);
    auto sb = RoomWire::markerSeat(val::field(d, "small_blind_seat") ? d["small_blind_seat"] : Value(), seats);
    auto dealer = RoomWire::markerSeat(val::field(d, "dealer_seat") ? d["dealer_seat"] : Value(), seats);
    if (!bb || !sb || !dealer) {
        drop("onTableInfo", "blind or dealer seat outside the table");
        return;
    }

    // The reset happens in place, so nothing of the previous table survives: a seat missing from
    // this message has no record afterwards.
    RoomInfoModel::instance().tableInfo = TableInfo();
    auto& t = table();
    t.inRoomId = r.roomId;
    if (board) t.commCards = std::move(*board);
    t.bigBlindIndex = *bb;
    t.smallBlindIndex = *sb;
    t.dealerIndex = *dealer;
    t.smallBlindBet = r.smallBlindBet;
    t.bigBlindBet = t.smallBlindBet * 2;
    // The state depends on how many board cards are out as well as on the period, so the board has
    // to be stored before this line.
    t.playingState =
        RoomConst::clientState(static_cast<int>(val::intOr(d, "period", 0)), static_cast<int>(t.commCards.size()));
    const Value* pools = val::field(d, "bet_pools");
    // While waiting, or without a pot list, the table holds a single empty pot numbered 1.
    if (pools && pools->is_array() && t.playingState != RoomConst::STATE_WAIT) t.betPools = potsOf("onTableInfo", d);
    else t.betPools = {BetPoolsInfo(1, 0)};

    t.seatsInfo.clear();
    // Spectators get seat 0 before the seated players are read, so someone named in both lists
    // ends up with his real seat.
    for (const auto& id : RoomWire::listOf(d, "spectators")) {
        auto pid = val::integer(id);
        if (pid && *pid > 0) r.playersDic[val::idKey(*pid)] = 0;
        else if (pid) drop("onTableInfo", "spectator id " + std::to_string(*pid));
    }

    t.holeCards.clear();
    t.inGamePlayerDic.clear();
    Value collected = Value::array();
    for (const auto& row : seatRows("onTableInfo", d, "players")) {
        auto seat = RoomWire::clientSeat(val::field(row, "seat") ? row["seat"] : Value(), seats);
        if (!seat) {
            drop("onTableInfo", "seat row outside the table " + row.dump());
            continue;
        }
        auto priv = RoomWire::cards(val::field(row, "private_cards") ? row["private_cards"] : Value(),
                                    RoomWire::MAX_HOLE_CARDS);
        if (!priv) {
            drop("onTableInfo", "seat row with bad cards " + row.dump());
            continue;
        }
        SeatsInfo rec(*seat);
        // No player (or an id naming nobody) is an empty seat.
        if (auto pid = playerOf("onTableInfo", row)) {
            rec.playerId = *pid;
            // Every seated player enters the hand map here, whatever his status; the next preflop
            // message builds the map anew.
            t.inGamePlayerDic[val::idKey(*pid)] = *seat;
        }
        rec.isMe = isSelf(rec.playerId);
        rec.status = static_cast<int>(val::intOr(row, "status", RoomConst::PLAYER_STATE_STANDUP));
        if (auto chips = val::integer(row, "chips")) rec.money = *chips;
        if (const Value* settle = val::field(row, "settle_chips"); settle && settle->is_array()) {
            // Each positive share names a winner of the pot at its position. For seat 3, [0, 80]
            // adds seat 3 to pot 2 and makes winAmount 80. A pot the message did not list is
            // created, so the share is not lost.
            rec.chipsFromBetPools = amountsOf("onTableInfo", row, "settle_chips");
            for (size_t j = 1; j <= rec.chipsFromBetPools.size(); ++j) {
                int64_t amount = rec.chipsFromBetPools[j - 1];
                if (amount <= 0) continue;
                potFor(j).players.push_back(*seat);
                rec.winAmount += amount;
            }
        }
        if (auto last = val::integer(row, "last_action")) rec.lastAction = static_cast<int>(*last);
        rec.privCards = *priv;
        // The player's own cards are kept in holeCards as well as on the seat, because the seat's
        // copy is cleared each betting round.
        if (rec.isMe) t.holeCards.insert(t.holeCards.end(), priv->begin(), priv->end());
        // The id is copied out because the record is moved into the map on the next line.
        int64_t pid = rec.playerId;
        t.seatsInfo[*seat] = std::move(rec);
        if (pid > 0) {
            r.playersDic[val::idKey(pid)] = *seat;
            collected.push_back(pid);
        }
    }
    // Equipment is requested once for all seated players together, instead of with one request per
    // seat.
    if (!collected.empty()) MainUICommand::instance().loadPlayerEquipmentsGroup({{"player_ids", collected}});

    // Round bets come after the player rows, since those rows store whole new records and would
    // wipe a bet set before them. A bet on a seat without a player row creates its record.
    for (const auto& row : seatRows("onTableInfo", d, "seat_chips")) {
        auto seat = RoomWire::clientSeat(val::field(row, "seat") ? row["seat"] : Value(), seats);
        if (!seat) {
            drop("onTableInfo", "round bet outside the table " + row.dump());
            continue;
        }
        seatRecord(*seat).bet = val::intOr(row, "chips", 0);
    }

    // The message names a player, while the table keeps his seat. The room map just filled
    // translates the id, and a missing or zero id means nobody is to act.
    auto current = val::integer(d, "current_player");
    t.currentPlayer = (current && *current != 0) ? seatIn(r.playersDic, val::idKey(*current)) : 0;
    t.countDown = val::intOr(d, "count_down", 0);
    t.tournamentState = val::truthy(d, "is_tournament_ongoing");
    t.hostFee = val::intOr(d, "host_fee", 0);

    for (const auto& row : seatRows("onTableInfo", d, "tournament_players")) {
        auto pid = playerOf("onTableInfo", row);
        if (!pid) continue;
        std::string key = val::idKey(*pid);
        // A tournament player who already has a seat keeps it. The others join the hand map with
        // seat 0, so they are known as taking part without being at this table.
        if (t.inGamePlayerDic.count(key)) continue;
        t.inGamePlayerDic[key] = 0;
        if (!r.playersDic.count(key)) MainUICommand::instance().loadPlayerInfo({{"player_id", *pid}});
    }

    // A small blind in the message becomes the room's base, so it has to be stored before
    // applyBlindTimes multiplies that base.
    if (auto small = val::integer(d, "small_blind")) {
        r.smallBlindBet = *small;
        r.bigBlindBet = *small * 2;
    }
    applyBlindTimes(d);
    auto step = val::integer(d, "most_raise_amount");
    // Without a positive raise amount the step is one big blind, read after the blind level was
    // applied so that it fits the current blinds.
    t.raiseBet = (step && *step > 0) ? *step : t.bigBlindBet;

    if (auto s = scene()) s->updateTableInfo();
}

void RoomProxy::onExitedRoom(const SocketEvent&) {}
void RoomProxy::onPlayDeposit(const SocketEvent&) {}

// ---- Seats

void RoomProxy::onSatDown(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!seatCountOk("onSatDown")) return;
    if (!amountsSafe("onSatDown", d)) return;
    auto seat = RoomWire::clientSeat(val::field(d, "seat") ? d["seat"] : Value(), room().seatNumber);
    if (!seat) {
        drop("onSatDown", "seat outside the table " + d.dump());
        return;
    }
    auto pid = val::integer(d, "player_id");
    if (!pid || *pid <= 0) {
        drop("onSatDown", "no player");
        return;
    }
    const std::string key = val::idKey(*pid);
    int64_t chips = val::intOr(d, "chips", 0);
    auto& t = table();
    SeatsInfo& rec = seatRecord(*seat);
    // Standing up zeroes the room map but leaves the player on the seat record and in the hand
    // map. The test below therefore needs all three to agree before it treats this as a change of
    // stack.
    auto inHand = t.inGamePlayerDic.find(key);
    // Only a player who never left the seat just changes his stack; one who
    // stood up and sits again is placed anew, or the next hand would drop him.
    if (rec.playerId == *pid && inHand != t.inGamePlayerDic.end() && inHand->second == *seat &&
        seatIn(room().playersDic, key) == *seat) {
        rec.lastMoney = rec.money;
        rec.money = chips;
        if (auto s = scene()) s->satDown(*seat);
        return;
    }
    rec.playerId = *pid;
    rec.isMe = isSelf(*pid);
    if (!rec.isMe) GlobalVars::instance().otherPlayer(*pid);
    MainUICommand::instance().loadPlayerInfo({{"player_id", *pid}});
    MainUICommand::instance().loadPlayerEquipments({{"player_id", *pid}});
    // Both maps must point at the seat: the room map places him in later rounds, and the hand map
    // is where betting and settlement messages look him up.
    room().playersDic[key] = *seat;
    t.inGamePlayerDic[key] = *seat;
    rec.lastMoney = rec.money;
    rec.money = chips;
    // A player placed anew is marked as waiting for the next hand, until a later message brings
    // another action.
    rec.lastAction = RoomConst::PLAYER_WAIT_FOR_NEXT;
    if (auto s = scene()) s->satDown(*seat);
}

void RoomProxy::onStandedUp(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    std::string key = val::idKey(val::field(d, "player_id") ? d["player_id"] : Value());
    // The room map says who is seated now, so a second stand-up message finds seat 0 and changes
    // nothing.
    int seat = seatIn(room().playersDic, key);
    if (seat <= 0) return;
    SeatsInfo* rec = existingSeat(seat);
    if (!rec || val::idKey(rec->playerId) != key) return;
    // The record keeps its player and the hand map its entry, so settlement can still find the
    // seat for the hand in progress. Stack, room map and status are what mark the seat as left.
    rec->money = 0;
    room().playersDic[key] = 0;
    rec->status = RoomConst::PLAYER_STATE_STANDUP;
    if (auto s = scene()) s->standedUp(seat);
}

// ---- Betting

void RoomProxy::onFolded(const SocketEvent& e) { bettingAction(e, RoomConst::PLAYER_FOLD, &RoomScene::folded); }
void RoomProxy::onChecked(const SocketEvent& e) { bettingAction(e, RoomConst::PLAYER_CHECK, &RoomScene::checked); }
void RoomProxy::onCalled(const SocketEvent& e) { bettingAction(e, RoomConst::PLAYER_CALL, &RoomScene::called); }
void RoomProxy::onRaised(const SocketEvent& e) { bettingAction(e, RoomConst::PLAYER_RAISE, &RoomScene::raised); }

void RoomProxy::onPrivateCards(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    auto cards = RoomWire::cards(val::field(d, "cards") ? d["cards"] : Value(), RoomWire::MAX_HOLE_CARDS);
    if (!cards) {
        drop("onPrivateCards", "bad cards " + d.dump());
        return;
    }
    auto pidField = val::field(d, "player_id");
    std::string key = val::idKey(pidField ? *pidField : Value());
    int seat = seatIn(table().inGamePlayerDic, key);
    // The player's own cards are stored even when he has no seat in the hand map, because this
    // copy does not depend on a seat record.
    if (isSelf(val::integer(d, "player_id").value_or(0))) table().holeCards = *cards;
    if (seat > 0)
        if (SeatsInfo* rec = existingSeat(seat)) rec->privCards = *cards;
    // The scene is told in either case, with seat 0 when the cards belong to nobody seated in this
    // hand.
    if (auto s = scene()) s->privateCards(seat);
}

// ---- Hand progress

void RoomProxy::onGameWait(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!seatCountOk("onGameWait")) return;
    auto& t = table();
    t.playingState = RoomConst::STATE_WAIT;
    // A record kept for a player who stood up is no seated player: it stays
    // stood up, or the empty seat would get his badge back.
    for (int seat = 1; seat <= room().seatNumber; ++seat)
        if (SeatsInfo* rec = existingSeat(seat);
            rec && rec->playerId > 0 && rec->status != RoomConst::PLAYER_STATE_STANDUP)
            rec->status = RoomConst::PLAYER_STATE_WAITING;
    if (auto s = scene()) s->gameWait();
}

// Starts a betting round, and at preflop a whole new hand. The board and marker seats are read
// before the first write, so a message refused for them leaves the running hand untouched.
void RoomProxy::onGameNextBetRound(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!seatCountOk("onGameNextBetRound")) return;
    if (!amountsSafe("onGameNextBetRound", d)) return;
    const int seats = room().seatNumber;
    std::optional<std::vector<CardInfo>> board;
    if (!readBoard("onGameNextBetRound", d, board)) return;
    auto bb = RoomWire::markerSeat(val::field(d, "blind_seat") ? d["blind_seat"] : Value(), seats);
    auto sb = RoomWire::markerSeat(val::field(d, "small_blind_seat") ? d["small_blind_seat"] : Value(), seats);
    auto dealer = RoomWire::markerSeat(val::field(d, "dealer_seat") ? d["dealer_seat"] : Value(), seats);
    if (!bb || !sb || !dealer) {
        drop("onGameNextBetRound", "blind or dealer seat outside the table");
        return;
    }

    auto& t = table();
    auto& r = room();
    int period = static_cast<int>(val::intOr(d, "period", 0));
    // The period is stored as sent for now; the flop period is corrected further down, once the
    // new board is in place.
    t.playingState = period;
    t.bigBlindIndex = *bb;
    t.smallBlindIndex = *sb;
    t.dealerIndex = *dealer;
    t.currentPlayer = 0;
    t.currentAction = -1;
    // Preflop opens a new hand, so the hand map, board, own cards and pots start empty. Later
    // rounds skip this and keep them.
    if (period == RoomConst::STATE_PREFLOP) {
        t.inGamePlayerDic.clear();
        t.commCards.clear();
        t.holeCards.clear();
        t.betPools.clear();
        for (int seat = 1; seat <= seats; ++seat) {
            if (SeatsInfo* rec = existingSeat(seat)) {
                rec->winAmount = 0;
                rec->chipsFromBetPools.clear();
                // Each seat loses its player here and gets him back from the rows below. A seat
                // whose player is not listed stays without one for this hand.
                rec->playerId = 0;
            }
        }
    }
    for (const auto& row : seatRows("onGameNextBetRound", d, "players")) {
        auto pid = playerOf("onGameNextBetRound", row);
        if (!pid) continue;
        std::string key = val::idKey(*pid);
        auto known = r.playersDic.find(key);
        // Rows carry no seat that is used here; it comes from the room map. A player not seen
        // before is added with seat 0.
        if (known == r.playersDic.end()) known = r.playersDic.emplace(key, 0).first;
        int seat = known->second;
        // A seat the table does not have counts as none. The player still enters the hand map,
        // with seat 0, but no seat record is touched.
        if (seat > 0 && seat <= seats) {
            SeatsInfo& rec = seatRecord(seat);
            rec.playerId = *pid;
            if (auto last = val::integer(row, "last_action")) rec.lastAction = static_cast<int>(*last);
            rec.lastMoney = rec.money;
            if (auto chips = val::integer(row, "chips")) rec.money = *chips;
            if (auto status = val::integer(row, "status")) rec.status = static_cast<int>(*status);
            // Cards on the seat are cleared every round, the player's own included; his stay in
            // holeCards until the next preflop.
            rec.privCards.clear();
        } else {
            seat = 0;
        }
        t.inGamePlayerDic[key] = seat;
    }
    // A server may leave the round bets out: a new round starts with none.
    if (!val::field(d, "seat_chips"))
        for (auto& [n, rec] : t.seatsInfo) rec.bet = 0;
    for (const auto& row : seatRows("onGameNextBetRound", d, "seat_chips")) {
        auto seat = RoomWire::clientSeat(val::field(row, "seat") ? row["seat"] : Value(), seats);
        if (!seat) {
            drop("onGameNextBetRound", "round bet outside the table " + row.dump());
            continue;
        }
        seatRecord(*seat).bet = val::intOr(row, "chips", 0);
    }
    // Stored after the preflop step, which would otherwise clear the new cards again.
    if (board) t.commCards = std::move(*board);
    // The server's flop period does not by itself say which round it is, so the number of board
    // cards is used too. That is why the new board has to be stored first.
    if (t.playingState == RoomConst::STATE_SERVER_FLOP)
        t.playingState = RoomConst::clientState(RoomConst::STATE_SERVER_FLOP, static_cast<int>(t.commCards.size()));
    bool blindChanged = applyBlindTimes(d);
    auto s = scene();
    // The blinds are redrawn before the round itself, and only when they changed.
    if (blindChanged && s) s->updateRoomBlind();
    if (s) s->gameNextBetRound();
}

void RoomProxy::onGameNextTurn(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!amountsSafe("onGameNextTurn", d)) return;
    auto& t = table();
    const Value* pid = val::field(d, "player_id");
    // The player's id becomes a seat through the room map. A missing or unseated player gives 0,
    // which means nobody at this table is to act.
    t.currentPlayer = seatIn(room().playersDic, val::idKey(pid ? *pid : Value()));
    t.countDown = val::intOr(d, "count_down", 0);
    t.tournamentState = strictlyTrue(d, "is_tournament_ongoing");
    // The blind level can also change between two turns of a round, so it is applied here as well
    // as at the start of a round.
    bool blindChanged = applyBlindTimes(d);
    auto s = scene();
    if (blindChanged && s) s->updateRoomBlind();
    if (s) s->gameNextTurn();
}

// ---- Hand end

void RoomProxy::onGameShowDown(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    std::optional<std::vector<CardInfo>> board;
    if (!readBoard("onGameShowDown", d, board)) return;
    auto& t = table();
    t.currentPlayer = 0;
    t.playingState = RoomConst::STATE_SHOW_DOWN;
    t.tournamentState = strictlyTrue(d, "is_tournament_ongoing");
    // Without a board in the message the cards already on the table stay.
    if (board) t.commCards = std::move(*board);
    if (auto s = scene()) s->gameShowDown();
}

// Closes the hand by storing each seat's shares, new stack and shown cards. Rows are matched
// through the hand map, so a player who is not seated in this hand is skipped.
void RoomProxy::onGameSettle(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!seatCountOk("onGameSettle")) return;
    if (!amountsSafe("onGameSettle", d)) return;
    std::optional<std::vector<CardInfo>> board;
    if (!readBoard("onGameSettle", d, board)) return;
    auto& t = table();
    t.currentPlayer = 0;
    t.playingState = RoomConst::STATE_SETTLE;
    t.tournamentState = strictlyTrue(d, "is_tournament_ongoing");
    // All seats lose their cards first, so after the rows are read only hands this message reveals
    // are left.
    for (int seat = 1; seat <= room().seatNumber; ++seat)
        if (SeatsInfo* rec = existingSeat(seat)) rec->privCards.clear();

    for (const auto& row : seatRows("onGameSettle", d, "players")) {
        const Value* pidField = val::field(row, "player_id");
        if (!pidField) continue;
        std::string key = val::idKey(*pidField);
        int seat = seatIn(t.inGamePlayerDic, key);
        if (seat <= 0) continue;
        auto shown = RoomWire::cards(val::field(row, "private_cards") ? row["private_cards"] : Value(),
                                     RoomWire::MAX_HOLE_CARDS);
        // A row with bad cards is dropped as a whole, before its winnings or stack are used.
        if (!shown) {
            drop("onGameSettle", "settlement row with bad cards " + row.dump());
            continue;
        }
        SeatsInfo* rec = existingSeat(seat);
        // A seat known to the hand map but without a record gets one now, so that the winnings
        // have a place to go.
        if (!rec) {
            rec = &seatRecord(seat);
            rec->playerId = val::integer(*pidField).value_or(0);
        }
        rec->chipsFromBetPools = amountsOf("onGameSettle", row, "settle_chips");
        rec->lastMoney = rec->money;
        if (auto chips = val::integer(row, "chips")) rec->money = *chips;
        rec->winAmount = 0;
        // Winners are added only to pots the table already has, whereas the snapshot creates
        // missing ones. With two pots, shares of [100, 0, 40] give a winAmount of 100.
        for (size_t j = 1; j <= rec->chipsFromBetPools.size() && j <= t.betPools.size(); ++j) {
            int64_t amount = rec->chipsFromBetPools[j - 1];
            if (amount <= 0) continue;
            t.betPools[j - 1].players.push_back(seat);
            rec->winAmount += amount;
        }
        // A row without the card field reveals nothing and leaves the seat empty. The player's own
        // seat shows the cards he was dealt rather than the ones in the message.
        if (val::field(row, "private_cards")) rec->privCards = rec->isMe ? t.holeCards : *shown;
    }
    if (board) t.commCards = std::move(*board);
    if (auto s = scene()) s->gameSettle();
}

void RoomProxy::onBetPools(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!amountsSafe("onBetPools", d)) return;
    auto& t = table();
    t.playingState = static_cast<int>(val::intOr(d, "period", 0));
    // Period 2 may name the round to come before its flop is dealt: the flop then.
    if (t.playingState == RoomConst::STATE_SERVER_FLOP)
        t.playingState =
            RoomConst::clientState(RoomConst::STATE_SERVER_FLOP, std::max(static_cast<int>(t.commCards.size()), 3));
    // The list is replaced, not merged, so each pot starts again without winners; settlement adds
    // them later.
    t.betPools = potsOf("onBetPools", d);
    if (auto s = scene()) s->updateBetPools();
}

void RoomProxy::onTableError(const SocketEvent& e) {
    const Value& d = e.data;
    // The message socket's errors name no room.
    if (!d.is_object() || !inCurrentRoom(d)) return;
    using S = SendMsgIDConst;
    // An error that names a request other than the four betting actions is not for the table. One
    // without a code passes and is shown.
    if (auto code = val::integer(d, "code");
        code && *code != S::FOLD && *code != S::CHECK && *code != S::CALL && *code != S::RAISE)
        return;
    std::string why = val::textOr(d, "msg");
    // The server's own words when it gives some; a runaway text is not drawn whole.
    constexpr size_t MOST = 120;
    if (why.size() > MOST) {
        // The cut must not fall inside a UTF-8 character. Bytes of the form 10xxxxxx continue one,
        // so the cut steps back to a first byte: if a three-byte character starts at 119, the text
        // ends before it.
        size_t cut = MOST;
        while (cut > 0 && (static_cast<unsigned char>(why[cut]) & 0xC0) == 0x80) --cut;
        why = why.substr(0, cut) + "...";
    }
    // Empty or blank text is replaced by a general refusal in the player's language, so the notice
    // is not left bare.
    if (why.find_first_not_of(" \t\r\n") == std::string::npos)
        why = Lang::instance().parse(LangConst::ROOM_ACTION_REFUSED);
    if (auto s = scene()) s->actionRefused(why);
}

void RoomProxy::onSitngoRoomResult(const SocketEvent& e) {
    // The tournament ends in the table record whatever the room type; the result window is shown
    // only in a sit-and-go room.
    table().tournamentState = false;
    auto s = scene();
    if (s && room().roomType == RoomConst::SitngoRoomType) s->showSitngoResult(RoomWire::sitngoResult(e.data));
}

// ---- Leaving the room

void RoomProxy::selfExitedRoom(const SocketEvent&) {
    auto& self = *GlobalVars::instance().selfInfo;
    self.inRoomId = 0;
    self.inRuleId = 0;
    // The table connection is closed before any next step, as the branches below may start joining
    // another room.
    if (RoomSocket::instance().isConnected) RoomSocket::instance().disconnect();
    room().muRoomInfo.reset();
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    // The stored value tells where to go next: negative returns to the lobby, 0 starts a quick
    // game, and a positive number is the room to enter.
    if (lobby.changeRoom < 0) {
        enterLobbyAfterExit();
    } else if (lobby.changeRoom == 0) {
        // Put back to -1 before the next join starts, so a later plain exit leads to the lobby and
        // does not repeat this change.
        lobby.changeRoom = -1;
        MainUICommand::instance().fastBegin();
    } else {
        // The room id is copied out first, since the reset on the next line overwrites it.
        int64_t target = lobby.changeRoom;
        lobby.changeRoom = -1;
        MainUICommand::instance().enterRoom(target, true);
    }
}

// ---- Timed chest

namespace {
// Replaces the chest with a fresh one from the reply. A time of 0 makes it ready to open, but a
// chest without chips overrides that: time 0 with 500 chips can be opened, time 0 with 0 chips
// cannot.
void applyChest(const Value& d) {
    auto chest = std::make_shared<ChestInfo>();
    chest->countDown = val::intOr(d, "time", 0);
    if (chest->countDown == 0) chest->canOpen = true;
    chest->chips = val::intOr(d, "chips", 0);
    if (chest->chips == 0) {
        chest->canOpen = false;
        chest->countDown = 0;
    }
    room().chestInfo = chest;
    if (auto s = scene()) s->showChestInfo();
}
}  // namespace

void RoomProxy::onChestInfo(const SocketEvent& e) { applyChest(e.data); }

void RoomProxy::onChestReward(const SocketEvent& e) {
    // The chips of the chest just opened are read before applyChest replaces it with the next one.
    // If the old chest held 500 and the reply brings 800, the scene gets 500 as the reward and 800
    // as the next prize.
    int64_t reward = room().chestInfo ? room().chestInfo->chips : 0;
    applyChest(e.data);
    if (auto s = scene()) s->getChestReward(reward, room().chestInfo->chips);
}

// ---- Chat, tips, emotes, items, gifts and friend requests

void RoomProxy::onRoomMessage(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    const Value* pidField = val::field(d, "player_id");
    Value pid = pidField ? *pidField : Value();
    ChatLine line;
    // Someone who talks without a seat gets position 0.
    line.pos = seatIn(room().playersDic, val::idKey(pid));
    line.playerId = val::integer(pid).value_or(0);
    line.msg = RoomConst::stripMsgSuffix(val::textOr(d, "message"));
    // A sender whose name is not known is shown as GUEST, so a message from player 0 or a newcomer
    // still has a label.
    std::string name = GlobalVars::instance().getPlayerNameByPlayerId(pid);
    if (name.empty()) name = "GUEST";
    line.label = "[" + name + "] " + line.msg;
    room().currentMsg = std::move(line);
    if (auto s = scene()) s->appendFormateMsg();
}

void RoomProxy::onReceiveRoomFee(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!amountsSafe("onReceiveRoomFee", d)) return;
    auto& r = room();
    int64_t tipper = val::intOr(d, "player_id", 0);
    r.fromPlayer = tipper;
    r.serviceType = RoomConst::SERVICE_TYPE_ROOM_FEE;
    int seat = seatIn(table().inGamePlayerDic, val::idKey(tipper));
    // The tipper's stack is updated only if he has a seat in the hand and the message carries
    // chips; the tip itself is shown either way.
    if (seat > 0)
        if (auto chips = val::integer(d, "chips")) seatRecord(seat).money = *chips;
    r.serviceValue = val::intOr(d, "rand", 0);
    auto s = scene();
    // The player's own tip is confirmed to him first, then shown to the table like anybody else's.
    if (s && isSelf(tipper)) s->giveFeeSuccess();
    if (s) s->receiveRoomServiceInfo();
}

void RoomProxy::onReceiveFace(const SocketEvent& e) {
    const Value& d = e.data;
    if (!amountsSafe("onReceiveFace", d)) return;
    auto faceId = val::integer(d, "emotion_id");
    if (!faceId) {
        drop("onReceiveFace", "no emote id");
        return;
    }
    FaceConst::Decoded face = FaceConst::decodeFaceId(*faceId);
    // When the id decodes to no known type, the first two digits of its text stand in as the kind:
    // 12034 gives "12".
    std::string kind = face.type.empty() ? std::to_string(*faceId).substr(0, 2) : std::string(face.type);
    const Value* pidField = val::field(d, "player_id");
    std::string key = val::idKey(pidField ? *pidField : Value());
    int seat = seatIn(room().playersDic, key);
    if (seat <= 0) return;
    // Only the sender's own seat record takes his stack; an emote from a seat
    // the hand has no record of changes nothing at all.
    SeatsInfo* rec = existingSeat(seat);
    if (!rec) return;
    // A stale map entry for a seat another player now holds: no stack, no emote.
    if (val::idKey(rec->playerId) != key) return;
    auto s = scene();
    if (auto chips = val::integer(d, "chips")) rec->money = *chips;
    // The seat is redrawn with the new stack first. The emote is stored before receiveFace is
    // called, since that call passes no data.
    if (s) s->updateSinglePlayer(seat);
    room().currentFace = FaceShown{rec->playerId, kind, face.index, seat};
    if (s) s->receiveFace();
}

void RoomProxy::onReceiveActiveItem(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    roomServiceInfo(d, RoomConst::SERVICE_TYPE_ACTIVE_ITEM);
    // Replaces the value just read by roomServiceInfo, because this message names its item through
    // act_id.
    room().serviceValue = ActiveItemConst::itemOfActId(val::intOr(d, "act_id", 0));
    if (auto s = scene()) s->receiveRoomServiceInfo();
}

void RoomProxy::onActiveItemUsed(const SocketEvent& e) {
    const Value* ok = val::field(e.data, "is_ok");
    // Only a reply that carries is_ok with a false value is a failure. A success or a reply
    // without the field needs nothing here.
    if (!ok || val::truthy(*ok)) return;
    if (auto s = scene()) s->activeItemUseFailed();
}

void RoomProxy::onReceiveGiveChips(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    if (!amountsSafe("onReceiveGiveChips", d)) return;
    auto& r = room();
    // The slot is filled by hand because this message uses other field names than roomServiceInfo
    // reads.
    r.serviceType = RoomConst::SERVICE_TYPE_GIVE_CHIPS;
    r.fromPlayer = val::intOr(d, "player_id", 0);
    r.toPlayer = val::intOr(d, "to_player_id", 0);
    r.serviceValue = val::intOr(d, "give_chips", 0);
    // The new stacks belong on the two seat records, whether or not a badge shows them.
    auto stack = [](int64_t player, const Value* chips) {
        int seat = seatIn(room().playersDic, val::idKey(player));
        SeatsInfo* rec = seat > 0 && chips ? existingSeat(seat) : nullptr;
        // The record must still hold this player, or his new stack would be written to whoever
        // took the seat.
        if (!rec || rec->playerId != player) return;
        if (auto v = val::integer(*chips)) rec->money = *v;
    };
    // A gift involving someone without a seat here moves nothing.
    if (seatIn(room().playersDic, val::idKey(r.fromPlayer)) > 0 &&
        seatIn(room().playersDic, val::idKey(r.toPlayer)) > 0) {
        stack(r.fromPlayer, val::field(d, "player_chips"));
        stack(r.toPlayer, val::field(d, "to_player_chips"));
    }
    // The gift is announced even when no stack was changed above.
    if (auto s = scene()) s->receiveRoomServiceInfo();
}

void RoomProxy::onReceiveAddFriend(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    roomServiceInfo(d, RoomConst::SERVICE_TYPE_ADD_FRIEND);
    if (auto s = scene()) s->receiveRoomServiceInfo();
}

// ---- Spin-and-go prize

void RoomProxy::onSpinAndGoBonus(const SocketEvent& e) {
    // This message has the scene receive the prize, while updateSpinAndGoBonus reads the same kind
    // of data only to refresh the label.
    if (!inCurrentRoom(e.data)) return;
    if (auto s = scene()) s->receiveBonus(RoomWire::spinAndGoPrize(e.data));
}

void RoomProxy::updateSpinAndGoBonus(const SocketEvent& e) {
    if (!inCurrentRoom(e.data)) return;
    if (auto s = scene()) s->updateBonusLabel(RoomWire::spinAndGoPrize(e.data));
}

// ---- Players of the room

void RoomProxy::onRoomPlayers(const SocketEvent& e) {
    const Value& d = e.data;
    auto& g = GlobalVars::instance();
    for (const auto& row : RoomWire::listOf(d, "players")) {
        auto pid = playerOf("onRoomPlayers", row);
        if (!pid) continue;
        std::shared_ptr<PlayerInfo> p;
        // The player's own record is updated in place; everyone else is looked up by id and marked
        // as not being the player.
        if (isSelf(*pid)) {
            p = g.selfInfo;
        } else {
            p = g.otherPlayer(*pid);
            p->isSelf = false;
        }
        // Each of the following fields is overwritten only when the row has it, so a short row
        // does not erase what was known before.
        if (auto uid = val::text(row, "uid")) p->userId = *uid;
        if (auto name = val::text(row, "player_name")) p->playerName = *name;
        if (auto pic = val::text(row, "pic")) p->photoUrl = *pic;
        if (auto chips = val::integer(row, "chips")) p->money = *chips;
        if (auto gold = val::integer(row, "gold")) p->yuanbao = *gold;
        if (auto v = val::integer(row, "win_times")) p->winCount = *v;
        if (auto v = val::integer(row, "play_times")) p->playCount = *v;
        if (auto v = val::integer(row, "lev")) p->level = *v;
        if (auto ip = val::text(row, "last_ip")) p->IP = *ip;
        // Read after last_ip, so the current address wins when a row has both.
        if (auto ip = val::text(row, "ip")) p->IP = *ip;
        // Unlike the fields above, a missing room id is stored as 0, so an old room does not
        // linger.
        p->inRoomId = val::intOr(row, "room_id", 0);
    }
    auto id = val::integer(d, "room_id");
    auto s = scene();
    // The records are updated for whatever room was asked about. The scene redraws only if the
    // reply is for the current room and the table snapshot belongs to that room too.
    if (s && id && *id == room().roomId && *id == table().inRoomId) s->updatePlayers();
}

// ---- Sit-down ban and kicks

void RoomProxy::receiveRoomSitTime(const SocketEvent& e) {
    if (!hasData(e.data)) return;
    // A reply without the time leaves the stored value alone; onEnteredRoom had set it to 0 before
    // asking.
    if (auto t = val::integer(e.data, "can_sit_time")) room().sitTime = *t;
}

void RoomProxy::receiveKickSomeone(const SocketEvent& e) {
    const Value& d = e.data;
    if (!inCurrentRoom(d)) return;
    auto& r = room();
    r.serviceType = RoomConst::SERVICE_TYPE_KICK_SOMEONE;
    r.fromPlayer = val::intOr(d, "player_id", 0);
    r.toPlayer = val::intOr(d, "kick_player_id", 0);
    // When the player himself is kicked, his earliest sitting time moves to now plus the kick
    // time. Server time is used, so the device clock plays no part.
    if (isSelf(r.toPlayer)) r.sitTime = GlobalVars::instance().serverInfoModel.getServerTime() + RoomConst::KICK_TIME;
    if (auto s = scene()) s->receiveRoomServiceInfo();
}

// ---- Scheduled tournaments

void RoomProxy::onNewMURoom(const SocketEvent& e) {
    if (!hasData(e.data)) return;
    auto id = val::integer(e.data, "room_id");
    if (!id) {
        drop("onNewMURoom", "no room");
        return;
    }
    // There is no room filter in this handler, because the id in the message is the room to move
    // to, not the one the player is in.
    MainUICommand::instance().changeMURoom(*id, true);
}

void RoomProxy::onMURank(const SocketEvent& e) {
    const Value& d = e.data;
    if (!hasData(d)) return;
    auto& mu = room().muRoomInfo;
    auto id = val::integer(d, "mu_id");
    // Leaving the room clears the tournament record, so a ranking that arrives late, or for
    // another tournament, is dropped here.
    if (!mu || !id || *id != mu->muId) return;
    mu->selfRank = val::intOr(d, "self_rank", 0);
    mu->leftCnt = val::intOr(d, "all", 0);
    mu->rankList.clear();
    for (const auto& row : RoomWire::listOf(d, "rank_list")) {
        // The list is emptied first and then holds at most 20 rows, in the order they came.
        if (mu->rankList.size() >= 20) break;
        mu->rankList.push_back(row);
    }
    if (auto s = scene()) {
        s->updateSelfRank();
        s->updateMURank();
    }
}

void RoomProxy::muCanBuyinAgain(const SocketEvent& e) {
    if (!hasData(e.data)) return;
    if (auto s = scene()) s->canBuyinAgain(val::intOr(e.data, "chips", 0));
}

// ---- Lucky bag and the card-guessing reward

void RoomProxy::receiveInRoomLuckyBag(const SocketEvent& e) {
    if (!hasData(e.data)) return;
    if (auto s = scene()) s->showLuckyBag(val::intOr(e.data, "player_id", 0));
}

void RoomProxy::onGrabLuckyBag(const SocketEvent& e) {
    if (!hasData(e.data)) return;
    int64_t chips = val::intOr(e.data, "chips", 0);
    // A positive amount is a win and its text names the sum; 0 or less uses the failure text. The
    // result window opens in both cases.
    std::string text =
        chips > 0 ? Lang::instance().parse(LangConst::ACTIVITY_LUCKY_BAG_GET_SUCCESS, {StringTools::partNum(chips)})
                  : Lang::instance().parse(LangConst::ACTIVITY_LUCKY_BAG_GET_FAILED);
    showLuckyBagResult(text, chips);
}

void RoomProxy::receiveGuessPokerReward(const SocketEvent& e) {
    if (!hasData(e.data)) return;
    auto rate = val::num(e.data, "rate");
    // The pop-up is meant for a rate of exactly -1; a missing or different rate shows nothing.
    if (!rate || *rate != -1) return;
    LeftBottomPopParams params;
    params.parent = engine::director().getRunningScene().get();
    params.label = Lang::instance().parse(LangConst::NATIONALFESTIVAL_RECEIVE_A7,
                                          {StringTools::partNum(val::intOr(e.data, "chips", 0))});
    params.title = Lang::instance().parse(LangConst::GLOBAL_RECEIVE_REWARD);
    params.yesLabel = Lang::instance().parse(LangConst::GLOBAL_CONFIRM);
    params.photoPath = "NationalFestivalWnd/nfw_a7_icon.png";
    params.scale = getScaleH();
    params.time = 15;  // slides away by itself
    // Its button opens the mail window at the gift tab (tabs count from 1).
    params.yesCallBack = [] { openMsgWnd(MessageConst::MSG_TYPE_GIFT_PACK + 1); };
    showLeftBottomPopWnd(std::move(params));
}
