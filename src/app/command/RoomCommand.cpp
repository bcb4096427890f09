/*
 * Sends what a player does at a table over two channels. Seat, betting and chat actions go through
 * the table socket as numbered messages, while emotes, gifts of chips, chests and leaving go out
 * as HTTP posts carrying the token. The overloads taking a record only unpack it and call the
 * typed method of the same name, so checks and side effects live in one place.
 */
#include "app/command/RoomCommand.h"

#include "app/command/ActivityCommand.h"

#include <memory>
#include <string>

#include "app/const/MsgIDConst.h"
#include "app/const/RoomConst.h"
#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/net/RoomSocket.h"
#include "engine/base/Log.h"

using engine::Value;
namespace val = engine::val;

namespace {
std::unique_ptr<RoomCommand>& slot() {
    static std::unique_ptr<RoomCommand> p;
    return p;
}
}  // namespace

RoomCommand& RoomCommand::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<RoomCommand>();
    return *p;
}

// Puts a fresh object in place at once instead of leaving the slot empty. References obtained
// earlier dangle all the same.
void RoomCommand::resetInstance() { slot() = std::make_unique<RoomCommand>(); }

void RoomCommand::send(uint16_t id, const Value& body) { RoomSocket::instance().send(id, body); }

void RoomCommand::post(std::string_view route, Value fields) {
    if (!fields.is_object()) fields = Value::object();
    // Written after the caller's fields, so the current token wins over one passed in.
    fields["token"] = GlobalVars::instance().accessToken;
    HTTPRequest::instance().connect(route, fields);
}

// ---- Table socket

void RoomCommand::sitDown(int clientSeat, int64_t chips, std::optional<bool> isAutoBuyin) {
    int seats = RoomInfoModel::instance().roomInfo.seatNumber;
    // Seats count from 1 on the client and from 0 on the wire. At a table of 9, seat 9 is sent as
    // 8, while 0 and 10 are refused. While the seat count is still 0 only the lower bound can be
    // checked.
    if (clientSeat < 1 || (seats > 0 && clientSeat > seats)) {
        engine::log("RoomCommand.sitDown: no seat ", clientSeat, " at a table of ", seats);
        return;
    }
    Value body = {{"seat", clientSeat - 1}, {"chips", chips}, {"auto_buyin_amount", chips}};
    // The choice is sent only when the caller made one; otherwise the field is absent, which is
    // not the same as sending false.
    if (isAutoBuyin) body["is_auto_buyin"] = *isAutoBuyin;
    send(SendMsgIDConst::SIT_DOWN, body);
}

void RoomCommand::standUp() { send(SendMsgIDConst::STAND_UP); }
void RoomCommand::fold() { send(SendMsgIDConst::FOLD); }
void RoomCommand::check() { send(SendMsgIDConst::CHECK); }
void RoomCommand::call() { send(SendMsgIDConst::CALL); }
void RoomCommand::raise(int64_t chips) { send(SendMsgIDConst::RAISE, {{"chips", chips}}); }

void RoomCommand::sendRoomMsg(std::string_view text) {
    if (text.empty()) return;
    std::string message(text);
    // The suffix is added only when missing, so text that already carries it is not given a second
    // one.
    if (!message.ends_with(RoomConst::MSG_SUFFIX)) message += RoomConst::MSG_SUFFIX;
    send(SendMsgIDConst::SEND_ROOM_MSG, {{"message", message}});
}

void RoomCommand::giveFee() { send(SendMsgIDConst::GIVE_FEE); }
void RoomCommand::muBuyinAgain() { send(SendMsgIDConst::MU_BUYIN_AGAIN); }

// ---- HTTP

void RoomCommand::exitRoom() { post(URLConst::API_METHOD_EXIT_ROOM); }
void RoomCommand::loadChest() { post(URLConst::API_METHOD_LOAD_CHEST); }
void RoomCommand::openChest() { post(URLConst::API_METHOD_OPEN_CHEST); }

void RoomCommand::sendRoomEmoji(int64_t emoji) {
    // Posts the liveness request first, which goes out only while its task still counts 0; the
    // emote is posted either way.
    ActivityCommand::instance().livenessFace();
    post(URLConst::API_METHOD_ROOM_EMOJI, {{"emotion_id", emoji}});
}

void RoomCommand::useActiveItem(int64_t toPlayerId, int64_t actId) {
    post(URLConst::API_METHOD_ROOM_INTERACTIVE, {{"to_player_id", toPlayerId}, {"act_id", actId}});
}

void RoomCommand::sendChips(int64_t playerId, int64_t chips) {
    post(URLConst::API_METHOD_SEND_CHIPS, {{"player_id", playerId}, {"chips", chips}});
}

void RoomCommand::getSendChipsTime() { post(URLConst::API_METHOD_SEND_CHIPS_TIME); }
void RoomCommand::getSpinAndGoBonus() { post(URLConst::API_METHOD_GET_SPIN_AND_GO_BONUS); }

void RoomCommand::getRoomSitTime() {
    // The room is the one in roomInfo at the moment of the call, not one the caller picks.
    post(URLConst::API_METHOD_ROOM_SIT_TIME, {{"room_id", RoomInfoModel::instance().roomInfo.roomId}});
}

void RoomCommand::grabLuckyBag(int64_t roomId) { post(URLConst::API_METHOD_GRAB_LUCKY_BAG, {{"room_id", roomId}}); }

// ---- Record forms

void RoomCommand::raise(const Value& body) { raise(val::intOr(body, "chips", 0)); }

void RoomCommand::sendRoomEmoji(const Value& args) {
    auto emoji = val::integer(args, "emoji");
    // A record without an emote stops here, before the liveness request, whereas the other record
    // forms replace a missing number with 0 and still send.
    if (!emoji) {
        engine::log("RoomCommand.sendRoomEmoji: no emote");
        return;
    }
    sendRoomEmoji(*emoji);
}

void RoomCommand::useActiveItem(const Value& args) {
    useActiveItem(val::intOr(args, "to_player_id", 0), val::intOr(args, "act_id", 0));
}

void RoomCommand::sendChips(const Value& args) {
    sendChips(val::intOr(args, "player_id", 0), val::intOr(args, "chips", 0));
}

// The record names the room `roomId`, but the form field is `room_id`.
void RoomCommand::grabLuckyBag(const Value& args) { grabLuckyBag(val::intOr(args, "roomId", 0)); }
