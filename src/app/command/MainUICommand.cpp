/*
 * Turns calls from the client into HTTP forms: a builder picks members out of the caller's record,
 * renames them to the form's field names and hands them to post(), which adds the token and queues
 * the request. Nothing here waits for an answer. Some calls also touch shared state before
 * posting, such as the quick-start flag, the pending room change or the push message, so the order
 * of those lines matters. Two methods look back at requests through the records HTTPRequest keeps:
 * loadPlayerInfo to avoid asking twice, and takeBoughtQuantity to recover what a purchase asked
 * for.
 */
#include "app/command/MainUICommand.h"

#include <memory>

#include "app/app/Boot.h"
#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/scenes/RoomScene.h"
#include "app/sdk/CWManager.h"
#include "engine/base/Log.h"

using engine::Value;
namespace val = engine::val;

namespace {

// The function-local static is built on first use, so the order in which other globals are
// initialised does not matter.
std::unique_ptr<MainUICommand>& slot() {
    static std::unique_ptr<MainUICommand> p;
    return p;
}

// A member of an argument record; null when absent or when there is no record.
Value member(const Value& args, std::string_view name) {
    // Returns a copy, so the result stays usable after the record it came from has been changed or
    // cleared.
    const Value* f = val::field(args, name);
    return f ? *f : Value();
}

// JSON text of a list member (absent stays absent).
Value listText(const Value& list) {
    if (list.is_null()) return Value();
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // handler would throw. A list of 5 and 7 becomes the text [5,7], and an empty list becomes []
    // and so is still sent.
    return list.dump(-1, ' ', false, Value::error_handler_t::replace);
}

int64_t ownPlayerId() { return GlobalVars::instance().selfInfo->playerId; }

// "no record, or 0" means the own player.
int64_t playerIdOrOwn(const Value& args) {
    // An id that does not read as an integer also falls back to the own player; other values,
    // negative ones included, pass through unchanged.
    auto id = val::integer(member(args, "player_id"));
    return (!id || *id == 0) ? ownPlayerId() : *id;
}

}  // namespace

MainUICommand& MainUICommand::instance() {
    if (!slot()) slot() = std::make_unique<MainUICommand>();
    return *slot();
}

// Destroys the object along with its table of asked players. References taken from instance()
// before this call dangle, so fetch the instance again afterwards.
void MainUICommand::resetInstance() { slot().reset(); }

// Takes the fields by value so that the token can be added without touching the caller's copy. A
// null or otherwise non-object value becomes an empty form, because a string key can only be set
// on an object. The token is written last and replaces a `token` member passed in.
void MainUICommand::post(std::string_view route, Value fields) {
    if (!fields.is_object()) fields = Value::object();
    fields["token"] = GlobalVars::instance().accessToken;
    HTTPRequest::instance().connect(route, fields);
}

// ---- Player, account and version

void MainUICommand::loadPlayerInfo(const Value& args) {
    int64_t id = playerIdOrOwn(args);
    // The own player takes a different route and is never held back, so repeated calls refresh the
    // own data each time.
    if (id == ownPlayerId()) {
        post(URLConst::API_METHOD_GET_PLAYER, {{"player_id", id}});
        return;
    }
    // Another player already asked for is not asked again while that request
    // is in flight (a table can name the same players many times over).
    auto& http = HTTPRequest::instance();
    // The table maps a player id to the number connect() returned for its request. An entry alone
    // proves nothing, since entries are not removed when a reply arrives; the record behind the
    // number decides.
    auto asked = otherPlayerAsked_.find(id);
    if (asked != otherPlayerAsked_.end()) {
        const HTTPRequest::RetryRecord* rec = http.record(asked->second);
        // Route and player are compared as well, so a record that belongs to some other request
        // does not suppress this one.
        if (rec && rec->route == URLConst::API_METHOD_GET_OTHER_PLAYER &&
            val::integer(member(rec->postData, "player_id")) == id)
            return;
    }
    // Entries are pruned only when the table reaches 256, and only those whose record is gone.
    // Requests still in flight keep their entry, so the table can grow past 256 while many are
    // open.
    if (otherPlayerAsked_.size() >= 256)
        std::erase_if(otherPlayerAsked_, [&](const auto& kv) { return http.record(kv.second) == nullptr; });
    // The token is set here and connect() called directly because post() does not hand back the
    // request number that the table needs.
    Value fields = {{"player_id", id}, {"token", GlobalVars::instance().accessToken}};
    otherPlayerAsked_[id] = http.connect(URLConst::API_METHOD_GET_OTHER_PLAYER, fields);
}

void MainUICommand::loadPlayerEquipments(const Value& args) {
    post(URLConst::API_METHOD_EQUIPMENTS, {{"player_id", playerIdOrOwn(args)}});
}

void MainUICommand::loadPlayerEquipmentsGroup(const Value& args) {
    post(URLConst::API_METHOD_EQUIPMENTS_GROUP, {{"player_ids", listText(member(args, "player_ids"))}});
}

// Does two independent things: it reports the push message that is waiting, if there is one, and
// then posts the user log unless logUserOp is already set. The push report goes out even when the
// log is skipped.
void MainUICommand::checkLogUserOperator() {
    auto& gv = GlobalVars::instance();
    if (gv.pushExtraMsg && val::field(*gv.pushExtraMsg, "mid") && val::field(*gv.pushExtraMsg, "push_id")) {
        // Both ids are copied out before the reset, which destroys the message they live in.
        // Clearing it before the report means a later call finds nothing and cannot report the
        // same push twice. A message lacking either id is left in place.
        Value mid = member(*gv.pushExtraMsg, "mid");
        Value pushId = member(*gv.pushExtraMsg, "push_id");
        gv.pushExtraMsg.reset();
        CWManager::pushToServer(mid, pushId, CWManager::ACTIVATE);
    }
    if (gv.selfInfo->logUserOp) return;
    post(URLConst::API_METHOD_LOG_USER_OPERATOR);
}

void MainUICommand::anonymousChangeAvatar(const Value& args) {
    // For a player who is not anonymous the call ends silently, with no request and no reply to
    // wait for.
    if (!GlobalVars::instance().serverInfoModel.isAnonymous) return;
    post(URLConst::API_METHOD_ANONYMOUS_CHANGE_AVATAR, {{"profile_id", member(args, "id")}});
}

void MainUICommand::updateVersion() { post(URLConst::API_METHOD_UPDATE_VERSION, {{"version", SVN_VERSION}}); }

// ---- Rooms

void MainUICommand::enterRoom(int64_t roomId, bool isQuick, int enterType, const std::string& password) {
    // The flag is stored locally and is not part of the form. It is written on each entry, so an
    // ordinary entry clears what an earlier quick start left behind.
    RoomInfoModel::instance().roomInfo.isQuickStart = isQuick;
    post(URLConst::API_METHOD_ENTER_ROOM, {{"room_id", roomId}, {"type", enterType}, {"password", password}});
}

// Room 0 names no particular room; the type tells the server what is wanted. This posts room_id 0,
// type 2 and an empty password, and enterNoviceRoom does the same with type 3 and the quick-start
// flag off.
void MainUICommand::fastBegin() { enterRoom(0, true, 2); }

void MainUICommand::enterNoviceRoom() { enterRoom(0, false, 3); }

void MainUICommand::getRoomPlayers(const Value& roomId) {
    post(URLConst::API_METHOD_GET_ROOM_PLAYERS, {{"room_id", roomId}});
}

void MainUICommand::loadRoomList(const Value& args) {
    post(URLConst::API_METHOD_GET_ROOM_BY_TYPE, {{"type", member(args, "room_type")}});
}

void MainUICommand::searchRoom(const Value& args) {
    post(URLConst::API_METHOD_SEARCH_ROOM, {{"str", member(args, "keywords")}, {"sub_type", 1}});
}

void MainUICommand::changeMURoom(int64_t roomId, bool isDispatch) {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    // The target is stored before leaving, so it is already in place while the table scene closes.
    // If leaveTable returns false there is no scene to leave: the target goes back to -1 and the
    // room is entered directly, as an ordinary entry of type 1.
    lobby.changeRoom = roomId;
    if (RoomScene::leaveTable(isDispatch)) return;
    lobby.changeRoom = -1;
    enterRoom(roomId, false);
}

// ---- Tournaments

void MainUICommand::getSpinngoList() { post(URLConst::API_METHOD_GET_SPIN_AND_GO_LIST); }

void MainUICommand::joinSpinngo(const Value& args) {
    post(URLConst::API_METHOD_JOIN_SPIN_AND_GO, {{"rule_id", member(args, "rule_id")}});
}

void MainUICommand::getMuList(const Value& args) {
    post(URLConst::API_METHOD_GET_MU_LIST, {{"type", member(args, "type")}});
}

void MainUICommand::regMu(const Value& args) { post(URLConst::API_METHOD_REG_MU, {{"mu_id", member(args, "mu_id")}}); }

void MainUICommand::joinMu(const Value& args) {
    post(URLConst::API_METHOD_JOIN_MU, {{"mu_id", member(args, "mu_id")}});
}

void MainUICommand::lateJoinMU(const Value& args) {
    post(URLConst::API_METHOD_LATE_JOIN_MU, {{"mu_id", member(args, "mu_id")}});
}

void MainUICommand::getMuRankList(const Value& args) {
    post(URLConst::API_METHOD_MATCH_MURANK, {{"mu_id", member(args, "mu_id")}});
}

void MainUICommand::getSpinAndSitRankList(const Value& args) {
    Value start = member(args, "start");
    // Without a start the ranking is asked for from position 0.
    if (start.is_null()) start = 0;
    post(URLConst::API_METHOD_SPIN_AND_SIT_RANK_LIST, {{"type", member(args, "rankType")}, {"start", start}});
}

void MainUICommand::getSpinAndSitSelfRank(const Value& args) {
    post(URLConst::API_METHOD_SPIN_AND_SIT_SELF_RANK, {{"type", member(args, "rankType")}});
}

// ---- Mail, friends, ranks, broadcast and support

void MainUICommand::loadMsg() { post(URLConst::API_METHOD_GET_MAIL); }

void MainUICommand::readMsg(const Value& args) {
    post(URLConst::API_METHOD_READ_MAIL, {{"mail_id", member(args, "mailId")}});
}

void MainUICommand::fetchmsggift(const Value& args) {
    post(URLConst::API_METHOD_FETCH_MAIL_GIFT, {{"mail_id", member(args, "mailId")}});
}

void MainUICommand::delMsg(const Value& args) {
    // A bare list and a record with `mail_id` end in the same form: either way, mail 5 alone is
    // posted as the text [5] under `mail_ids`.
    Value ids = args.is_array() ? args : member(args, "mail_id");
    post(URLConst::API_METHOD_DEL_MAIL, {{"mail_ids", listText(ids)}});
}

void MainUICommand::loadFriends() { post(URLConst::API_METHOD_GET_FRIEND_LIST); }

void MainUICommand::loadAchievements() { post(URLConst::API_METHOD_GET_ACHIEVEMENT); }

void MainUICommand::addFriend(const Value& args) {
    post(URLConst::API_METHOD_FRIEND_SEND, {{"player_id", member(args, "playerId")}, {"msg", member(args, "msg")}});
}

void MainUICommand::acceptFriend(const Value& args) {
    // The friend is added, and the success pop-up shown, by the reply handler
    // once the server has accepted: a refused or lost request adds nobody.
    post(URLConst::API_METHOD_ACCEPT_FRIEND, {{"player_id", member(args, "fromPlayerId")}});
}

void MainUICommand::inviteOfflineNotification(const Value& args) {
    post(URLConst::API_METHOD_INVITE_OFFLINE_NOTIFICATION,
         {{"uid", member(args, "userId")}, {"player_id", member(args, "playerId")}});
}

void MainUICommand::loadRankList(int playerType, int rankType) {
    post(URLConst::API_METHOD_GET_RANK_LIST, {{"player_type", playerType}, {"rank_type", rankType}});
}

void MainUICommand::commandBroadcast(const Value& args) {
    post(URLConst::API_METHOD_ITEM_BROADCAST,
         {{"content", member(args, "content")}, {"lang_code", GlobalVars::instance().serverInfoModel.lang}});
}

void MainUICommand::submitGMChat(const Value& args) {
    // The title is filled with the platform name; a title in the caller's record is ignored.
    post(URLConst::API_METHOD_GM_CHAT_SUBMIT,
         {{"type", member(args, "type")}, {"title", PLATFORM}, {"msg", member(args, "msg")}});
}

void MainUICommand::loadGmChat() { post(URLConst::API_METHOD_LOAD_GM_CHAT); }

// ---- Shop, backpack and slot machine

void MainUICommand::buyItem(const Value& args) {
    // The caller's `number` is posted as `num`. takeBoughtQuantity reads `item_id` and `num` back
    // from this form, so renaming either field here must be matched there.
    post(URLConst::API_METHOD_BUY_ITEM, {{"item_id", member(args, "item_id")},
                                         {"buy_type", member(args, "buy_type")},
                                         {"num", member(args, "number")}});
}

int64_t MainUICommand::takeBoughtQuantity(int64_t itemId) {
    // The quantity is read from the very request this reply answers, so a failed
    // or unanswered purchase can never lend its quantity to another one.
    const HTTPRequest::RetryRecord* rec = HTTPRequest::instance().replying();
    // No request is being answered, or it is not a purchase, so there is no quantity to read.
    if (!rec || rec->route != URLConst::API_METHOD_BUY_ITEM) return 1;
    // A form without a readable item_id compares unequal too and gives 1.
    if (engine::val::integer(rec->postData, "item_id") != itemId) return 1;
    const int64_t n = engine::val::integer(rec->postData, "num").value_or(1);
    // If item 12 was bought with num 3, asking for 12 gives 3 and asking for 13 gives 1. A num
    // that is missing, zero or negative counts as 1.
    return n > 0 ? n : 1;
}

void MainUICommand::giveItem(const Value& args) {
    Value position = member(args, "position");
    if (position.is_null()) position = 0;
    post(URLConst::API_METHOD_GIVE_ITEM, {{"player_id", member(args, "playerId")},
                                          {"item_id", member(args, "itemId")},
                                          {"buy_type", member(args, "buyType")},
                                          {"num", member(args, "number")},
                                          {"position", position}});
}

void MainUICommand::loadPackage(const Value& args) {
    Value id = member(args, "player_id");
    // Only an absent id means the own player here. Unlike in playerIdOrOwn, an explicit 0 is
    // posted as 0.
    if (id.is_null()) id = ownPlayerId();
    post(URLConst::API_METHOD_GET_ITEMS, {{"player_id", id}});
}

void MainUICommand::useItem(const Value& args) {
    // One call uses one item of the stack; a count in the record is not read.
    post(URLConst::API_METHOD_USE_ITEM, {{"pos", member(args, "pos")}, {"count", 1}});
}

void MainUICommand::equipGift(const Value& args) {
    post(URLConst::API_METHOD_EQUIP_ITEM, {{"pos", member(args, "pos")}});
}

void MainUICommand::unequipGift(const Value& args) {
    post(URLConst::API_METHOD_UNEQUIP_ITEM, {{"pos", member(args, "pos")}});
}

void MainUICommand::playSlot(const Value& args) { post(URLConst::API_METHOD_SLOT, {{"chips", member(args, "chips")}}); }

// ---- Strong box and login password

void MainUICommand::strongboxCheck() { post(URLConst::API_STRONG_BOX_CHECK); }

void MainUICommand::strongboxSet(const Value& args) {
    post(URLConst::API_STRONG_BOX_SET,
         {{"old_password", member(args, "oldPwd")}, {"new_password", member(args, "newPwd")}});
}

void MainUICommand::strongboxOpen(const Value& args) {
    post(URLConst::API_STRONG_BOX_OPEN, {{"password", member(args, "password")}});
}

void MainUICommand::strongboxGet(const Value& args) {
    post(URLConst::API_STRONG_BOX_GET, {{"chips", member(args, "chips")}, {"password", member(args, "password")}});
}

void MainUICommand::strongboxSave(const Value& args) {
    post(URLConst::API_STRONG_BOX_SAVE, {{"chips", member(args, "chips")}});
}

// The run's login password is written only when the server accepts it.
void MainUICommand::entrancePwdCheck(const std::string& pwd) {
    post(URLConst::API_PASSWORD_CHECK, {{"password", pwd}});
}

void MainUICommand::sendEntrancePasswordMail() { post(URLConst::API_PASSWORD_SEND_MAIL); }

void MainUICommand::setEntrancePassword(const Value& args) {
    Value newPwd = member(args, "new_password");
    Value fields = {{"new_password", newPwd}, {"old_password", member(args, "old_password")}};
    // The email key is added only when the record has one, so changing a password without it posts
    // a form with no email field.
    if (val::field(args, "email")) fields["email"] = member(args, "email");
    post(URLConst::API_PASSWORD_SET, std::move(fields));
}

void MainUICommand::clearEntrancePassword(const Value& args) {
    post(URLConst::API_PASSWORD_CLEAR, {{"old_password", member(args, "old_password")}});
}
