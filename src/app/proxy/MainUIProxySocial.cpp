// Mail, friends, ranks, achievements, broadcasts and support tickets.
#include <algorithm>
#include <cctype>
#include <set>

#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/const/MessageConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/MainScene.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/StringTools.h"
#include "app/views/account/AchievementWnd.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/social/BroadCastTopLabel.h"
#include "app/views/social/FeedbackReviewWnd.h"
#include "app/views/social/FeedbackWnd.h"
#include "app/views/social/FriendWnd.h"
#include "app/views/social/MailBox.h"
#include "app/views/social/MailWnd.h"
#include "app/views/social/MsgDetailWnd.h"
#include "app/views/social/MsgWnd.h"
#include "app/views/social/NewRankWnd.h"
#include "app/views/social/SocialRows.h"
#include "engine/base/Log.h"
#include "app/app/GameData.h"
#include "app/platform/Notices.h"
#include "app/platform/ScreenUtils.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"

using engine::Value;
using proxyutil::num;
namespace val = engine::val;

namespace {

// Both ends of the range count as tabs. onMailList walks the same range when it empties the lists,
// so a type accepted here is one that a reload also resets.
bool validType(int t) { return t >= MessageConst::MSG_TYPE_RECENT && t <= MessageConst::MSG_TYPE_GIFT_PACK; }

// Both mail windows register under "MsgWnd".
void refreshMailWnd() {
    // The shared name does not tell which class is open, so the casts decide. With no window open
    // both casts give null and nothing happens.
    auto w = WndManager::instance().getWnd("MsgWnd");
    if (auto box = std::dynamic_pointer_cast<MailWnd>(w)) box->handleData();
    else if (auto msgs = std::dynamic_pointer_cast<MsgWnd>(w)) msgs->handleData();
}

// Text of the parameter at index i, or an empty string when the params are no array, the index is
// past the end or the value has no text form. Callers can therefore ask for two parameters without
// checking how many came.
std::string paramText(const Value& params, size_t i) {
    if (!params.is_array() || i >= params.size()) return "";
    return val::text(params[i]).value_or("");
}

}  // namespace

// Builds one mail from a server row and files it under the tab its table row names. False means
// the lists and counts are unchanged, because both refusals come before the first write. True
// means one list grew by a mail, and its unread count too when the status was 0.
bool addMailObj(const Value& obj, bool isOnTop) {
    MsgInfo m;
    m.mailId = num(obj, "mail_id");
    m.tableId = num(obj, "table_id");
    m.status = static_cast<int>(num(obj, "status"));
    m.fromPlayerId = num(obj, "from_player_id");
    m.time = num(obj, "time");
    // Params of another kind, such as plain text, are not taken over; the steps below then supply
    // an empty array or object.
    if (const Value* p = val::field(obj, "params"); p && (p->is_array() || p->is_object())) m.params = *p;
    m.itemId = num(obj, "item_id");
    auto mail = proxyutil::row<MailData>(val::idKey(m.tableId));
    if (!mail) return false;
    m.msgType = static_cast<int>(mail->_Type.intOr(-1));
    // A type outside the box's tabs has no list to go to.
    if (!validType(m.msgType)) {
        engine::log("mail ", m.mailId, " of unknown type ", m.msgType, " dropped");
        return false;
    }
    std::shared_ptr<const ItemData> item;
    // The item stays null for an id of 0 or below and for an id without a table row. The cases
    // below then leave the params as they came.
    if (m.itemId > 0) item = proxyutil::row<ItemData>(val::idKey(m.itemId));
    // Ordinary mails fill their label by position and need an array, so an object sent for one is
    // replaced by an empty array. The gift package keeps its object because its fields are read by
    // key.
    if (!m.params.is_array() && m.tableId != MessageConst::GIFT_PACKAGE_TABLE_ID) m.params = Value::array();

    switch (m.tableId) {
        case 1001:
            // The item name goes last here and first in the next group. Params of ["5"] become
            // ["5", name] in this case and [name, "5"] in that one, which swaps what the label's
            // two values are.
            if (item) m.params.push_back(item->_Name.str());
            break;
        case 1002:
        case 1003:
        case 1004:
        case 1010:
            if (item) m.params.insert(m.params.begin(), item->_Name.str());
            break;
        case MessageConst::ADD_FRIEND_TABLE_ID: {
            auto& g = GlobalVars::instance();
            auto sender = g.otherPlayer(m.fromPlayerId);
            // The request carries the sender's name as its first parameter, so the name can be
            // used before his full record has been loaded.
            sender->playerName = paramText(m.params, 0);
            // An empty userId is taken to mean that the full record has not arrived yet, so it is
            // requested.
            if (sender->userId.empty()) MainUICommand::instance().loadPlayerInfo({{"player_id", m.fromPlayerId}});
            // Filed under the id text, the same key onFriendAcceptSuccess uses to look up the name
            // for its pop-up.
            g.otherPlayerInfo[val::idKey(m.fromPlayerId)] = sender;
            break;
        }
        case 1038:
            // The first parameter is a SpreeData key. It is swapped for that row's name before the
            // label is built, and a key without a row stays as it was sent.
            if (m.params.is_array() && !m.params.empty())
                if (auto pack = proxyutil::row<SpreeData>(paramText(m.params, 0))) m.params[0] = pack->_Name.str();
            break;
        default: break;
    }

    if (m.tableId == MessageConst::GIFT_PACKAGE_TABLE_ID) {
        // The title and text are read and written by key, which needs an object, so anything else
        // is replaced by an empty one.
        if (!m.params.is_object()) m.params = Value::object();
        auto& lang = Lang::instance();
        const std::string content = val::textOr(m.params, "Content");
        // The content can be a marker instead of text. Both title and content then come from the
        // language table, while any other content is kept as the server sent it.
        if (content == "PARA0") {
            m.params["Name"] = lang.parse(LangConst::MAIL_PARA0_TITLE);
            m.params["Content"] = lang.parse(LangConst::MAIL_PARA0_CONTENT, {"\n\n", "\n"});
        } else if (content == "PARA1") {
            m.params["Name"] = lang.parse(LangConst::MAIL_PARA1_TITLE);
            m.params["Content"] = lang.parse(LangConst::MAIL_PARA1_CONTENT, {"\n\n", "\n"});
        }
        m.label = val::textOr(m.params, "Name");
    } else {
        // The label takes the first two parameters at most, and one that is missing is filled in
        // as an empty string. This has to follow the switch above, which adds names and changes
        // positions.
        m.label = StringTools::forEachStrReplace(mail->_Label.str(), {paramText(m.params, 0), paramText(m.params, 1)});
    }

    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    auto& list = lobby._msgList[m.msgType];
    // Type and unread state are copied out first because the mail is moved into the list below,
    // and the count is updated after that move.
    const int type = m.msgType;
    const bool unread = m.status == 0;
    // A mail that arrives live goes to the front, while onMailList appends its rows and so keeps
    // the order of the server's list.
    if (isOnTop) list.insert(list.begin(), std::move(m));
    else list.push_back(std::move(m));
    if (unread) lobby.msgUnreadList[type] += 1;
    return true;
}

// Takes the ids as the text of a list and uses the same parser as onDelMail. It redraws no window,
// so a caller that has one open must refresh it.
void deleteMails(const std::string& mailIdstr) {
    // Anything but a list of ids deletes nothing and changes no count.
    auto ids = mailbox::parseMailIds(Value(mailIdstr));
    if (!ids) {
        engine::log("mail delete: not a list of ids, nothing removed");
        return;
    }
    mailbox::removeMails(*ids);
}

// Replaces the whole mailbox. Lists and counts are emptied before the rows are added, so receiving
// the same list twice does not double the mails or the unread numbers. A reply without data
// returns before that and keeps the old mailbox.
void MainUIProxy::onMailList(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    for (int t = MessageConst::MSG_TYPE_RECENT; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t) {
        lobby._msgList[t].clear();
        lobby.msgUnreadList[t] = 0;
    }
    if (e.data.is_array())
        for (const auto& row : e.data) addMailObj(row, false);
    // The window is redrawn after the last row is in, so it shows the finished lists and counts.
    refreshMailWnd();
    bool unread = false;
    for (int t = MessageConst::MSG_TYPE_RECENT; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t)
        unread = unread || lobby.msgUnreadList[t] > 0;
    // The flag is raised here but not lowered: a list with nothing unread leaves one set earlier
    // by onReceiveNewMsg standing, and the scene is still told below.
    if (unread) GameData::instance()["hasNewMsg"] = true;
    if (auto scene = MainScene::current(); scene && engine::val::truthy(GameData::instance().record(), "hasNewMsg"))
        scene->getNewMsg();
}

void MainUIProxy::onReceiveNewMsg(const SocketEvent& e) {
    // A mail that addMailObj drops stops here, so it raises no flag and gives no notice for
    // something the box does not contain.
    if (!e.hasData() || !addMailObj(e.data, true)) return;
    GameData::instance()["hasNewMsg"] = true;
    if (auto scene = MainScene::current()) scene->getNewMsg();
    receiveNewMsg();
}

void MainUIProxy::onReceiveReadMsg(const SocketEvent& e) {
    if (socialrows::refused(e.data)) {
        engine::log("mail/read refused");
        // The argument tells the two requests apart: false for a refused read here, true for a
        // refused delete in onDelMail.
        mailbox::requestFailed(false);
        return;
    }
    refreshMailWnd();
}

void MainUIProxy::onDelMail(const SocketEvent& e) {
    // The body is the text of a JSON array; a decoded array is taken as well.
    auto ids = e.hasData() ? mailbox::parseMailIds(e.data) : std::nullopt;
    if (!ids) {
        engine::log("mail/del: not a list of ids, nothing removed");
        mailbox::requestFailed(true);
        return;
    }
    mailbox::removeMails(*ids);
    refreshMailWnd();
}

void MainUIProxy::onReceiveFetchMailGift(const SocketEvent& e) {
    auto detail = WndManager::instance().get<MsgDetailWnd>("MsgDetailWnd");
    // The id is looked up only after a truthy is_ok, so a refusal and a success without an id both
    // end as a null pointer.
    const Value* id = val::truthy(e.data, "is_ok") ? val::field(e.data, "mail_id") : nullptr;
    // The single id is wrapped in an array so that the list parser can check it: an id of 7 is
    // parsed as [7].
    auto ids = id && !id->is_null() ? mailbox::parseMailIds(Value::array({*id})) : std::nullopt;
    // Anything but the success with its mail id is a refusal: the mail stays.
    if (!ids) {
        engine::log("mail/open refused");
        if (detail) detail->claimFailed();
        return;
    }
    mailbox::removeMails(*ids);
    // The detail window closes only when it shows the mail just claimed. By the time the reply
    // comes, the player may have opened another one.
    if (detail && std::find(ids->begin(), ids->end(), detail->mail().mailId) != ids->end()) detail->dispose();
    refreshMailWnd();
}

// ---- Friends and ranks

void MainUIProxy::onFriendList(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    // The window is handed no data, so the list has to be stored before the window is told. A body
    // that is no array left earlier and keeps the old friends.
    LobbyInfoModel::instance().lobbyInfo.setFriends(e.data, true);
    if (auto w = WndManager::instance().get<FriendWnd>("FriendWnd")) w->handleData();
}

void MainUIProxy::onRankList(const SocketEvent& e) {
    const Value& d = e.data;
    const int64_t playerType = num(d, "player_type");
    const int64_t rankType = num(d, "rank_type");
    const Value result = d.value("result", Value::array());
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    auto rankWnd = WndManager::instance().get<NewRankWnd>("NewRankWnd");
    // Type 1 is a ranking and type 2, further down, is the friend list; other types change
    // nothing. Within each, player_type picks which stored list is replaced.
    if (rankType == 1) {
        int channel = 0;
        if (playerType == 1) {
            lobby._rankList = result;
            channel = MainUIConst::RANK_CHANNEL_ALL;
        } else if (playerType == 2) {
            lobby._rankFriendList = result;
            // Everyone in the friends ranking is also passed to the friend list, one at a time as
            // a list with a single id.
            if (result.is_array())
                for (const auto& r : result) lobby.addFriends(Value::array({r.value("player_id", Value())}));
            channel = MainUIConst::RANK_CHANNEL_FRIENDS;
        } else if (playerType == 3) {
            lobby._rankFbFriendList = result;
            channel = MainUIConst::RANK_CHANNEL_FB_FRIENDS;
        } else {
            return;
        }
        if (rankWnd) rankWnd->handleData(result, channel);
        return;
    }
    if (rankType != 2 || (playerType != 2 && playerType != 3)) return;
    auto& g = GlobalVars::instance();
    std::vector<std::shared_ptr<PlayerInfo>> friends;
    if (result.is_array()) {
        for (const auto& r : result) {
            auto pid = val::integer(r, "player_id");
            // Rows without a readable id are skipped, and so is the player himself, who must not
            // appear among his own friends.
            if (!pid || *pid == g.selfInfo->playerId) continue;
            auto p = g.otherPlayer(*pid);
            p->playerId = *pid;
            p->level = num(r, "lev");
            p->isOnline = val::textOr(r, "online") == "1";
            p->userId = val::textOr(r, "uid");
            p->inRoomId = num(r, "room_id");
            p->money = num(r, "chips");
            p->playerName = val::textOr(r, "player_name");
            g.otherPlayerInfo[val::idKey(*pid)] = p;
            friends.push_back(p);
        }
    }
    // Online players come first, and each group is sorted by name. Zed online, Bob offline and Amy
    // online become Amy, Zed, Bob. Names compare byte by byte, so capitals sort before small
    // letters, and equal names keep the reply's order.
    std::stable_sort(friends.begin(), friends.end(), [](const auto& a, const auto& b) {
        if (a->isOnline != b->isOnline) return a->isOnline;
        return a->playerName < b->playerName;
    });
    // The ids for the window and the stored list are filled in one pass, so both have the sorted
    // order.
    Value ids = Value::array();
    auto& stored = playerType == 3 ? lobby._newFbFriendList : lobby._newFriendList;
    stored.clear();
    for (const auto& p : friends) {
        ids.push_back(p->playerId);
        stored.push_back(p->playerId);
    }
    // The second argument is 4 minus the player type: type 2 gives 2 and type 3 gives 1.
    if (auto w = WndManager::instance().get<FriendWnd>("FriendWnd"))
        w->handleData(ids, static_cast<int>(4 - playerType));
}

void MainUIProxy::onFriendAcceptSuccess(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto pid = val::integer(e.data, "player_id");
    if (!pid) return;
    auto& g = GlobalVars::instance();
    std::string name, userId;
    auto it = g.otherPlayerInfo.find(val::idKey(*pid));
    // A record alone is not enough, because it can exist before its name has arrived. An empty
    // name counts as unknown and leads to the request below.
    const bool known = it != g.otherPlayerInfo.end() && it->second && !it->second->playerName.empty();
    if (known) {
        name = it->second->playerName;
        userId = it->second->userId;
    }
    LobbyInfoModel::instance().lobbyInfo.addFriends(Value::array({*pid}));
    // Not seen yet: an empty name now, and the record is fetched for later.
    if (!known) MainUICommand::instance().loadPlayerInfo({{"player_id", *pid}});
    auto& lang = Lang::instance();
    LeftBottomPopParams pop;
    pop.parent = engine::director().getRunningScene().get();
    pop.label = lang.parse(LangConst::GAMESETTING_ADD_FRIEND_SUCCESS, {name});
    pop.title = lang.parse(LangConst::GAMESETTING_ADD_FRIEND);
    pop.yesLabel = lang.parse(LangConst::GLOBAL_CONFIRM);
    pop.scale = getScaleH();
    pop.time = 5;
    pop.userId = userId;
    showLeftBottomPopWnd(std::move(pop));
}

void MainUIProxy::onSendAddFriend(const SocketEvent& e) {
    // Success needs the exact text OK; a missing or different result is shown as a failure.
    const bool ok = val::textOr(e.data, "result") == "OK";
    DOWNTIP::show(proxyutil::text(ok ? LangConst::GLOBAL_SEND_SUCCESS : LangConst::GLOBAL_SEND_FAILED));
    if (!ok)
        if (auto w = WndManager::instance().get<NewRankWnd>("NewRankWnd")) w->friendRequestFailed();
}

void MainUIProxy::onDeleteSuccessReceive(const SocketEvent&) {}

void MainUIProxy::onAchievementList(const SocketEvent& e) {
    if (!e.hasData()) return;
    // Stored before the window is told, since the window gets no data with the call. A reply
    // without a result leaves an empty list.
    LobbyInfoModel::instance().lobbyInfo._achievementList = e.data.value("result", Value::array());
    if (auto w = WndManager::instance().get<AchievementWnd>("AchievementWnd")) w->handleData();
}

// ---- Broadcasts and support

namespace {
std::string lower(std::string s) {
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void MainUIProxy::onReceiveBroadcast(const SocketEvent& e) {
    const Value& d = e.data;
    const std::string lang = val::textOr(d, "lang_code");
    // A broadcast with a language goes only to players of that language, ignoring case, so EN
    // matches en. One without a language goes to everybody and is worded below as the match
    // winner's announcement.
    if (!lang.empty() && lower(lang) != lower(GlobalVars::instance().serverInfoModel.lang)) return;
    auto& texts = Lang::instance();
    const std::string service = texts.parse(LangConst::GLOBAL_SERVICE_NOTICE);
    std::string name = service;
    int64_t roomId = 0;
    if (const Value* p = val::field(d, "player"); p && p->is_object()) {
        name = val::textOr(*p, "player_name");
        roomId = num(*p, "room_id");
    }
    std::string label;
    if (lang.empty()) {
        label = "[" + service + "] " + texts.parse(LangConst::BROADCAST_WEEKEND_MATCH_WINNER_ONLINE, {name});
        // The winner's name is already in the label, so the banner can now name the service as its
        // sender and carry no room. Resetting these before the label was built would lose the
        // winner.
        name = service;
        roomId = 0;
    } else {
        const std::string content = val::textOr(d, "content");
        // The text is cut where "url=" begins, so "Hi all url=x" shows as "Hi all ". Without that
        // marker find returns npos and the whole content is kept.
        const std::string said = content.substr(0, content.find("url="));
        // Nothing said: no banner of a bare sender name.
        if (said.find_first_not_of(" \t\r\n") == std::string::npos) return;
        label = "[" + name + "] " + said;
    }
    BroadCastTopLabel::create(proxyutil::runningScene(),
                              {{"playerName", name}, {"label", label}, {"roomId", roomId}, {"time", 15}});
}

// One loudspeaker spent on the server's word; the backpack's reload then
// recounts them. A refusal spends none.
void MainUIProxy::onBroadCast(const SocketEvent& e) {
    auto box = WndManager::instance().get<BroadCastInputLayer>("broadcastinputwnd");
    if (e.data.is_object() && val::truthy(e.data, "is_ok")) {
        auto& own = *GlobalVars::instance().selfInfo;
        // The count stops at 0, even if the local number was already behind the server's.
        if (own.typhonCnt > 0) own.typhonCnt -= 1;
        if (box) box->sent();
        MainUICommand::instance().loadPackage();
        return;
    }
    // Anything else spends nothing; the box keeps its text for another try.
    if (box) box->sendFailed();
    else if (e.hasData()) showTopTip(proxyutil::text(LangConst::GLOBAL_BROADCAST_FAILED));
}

// The note went out only on the server's word: a body that refuses, or none,
// leaves the form open with its note.
void MainUIProxy::onGmChatResult(const SocketEvent& e) {
    auto form = WndManager::instance().get<FeedbackWnd>("FeedbackWnd");
    if (!form) return;
    if (e.data.is_object() && !socialrows::refused(e.data)) form->sent();
    else form->sendFailed();
}

void MainUIProxy::onReceiveGmChatInfo(const SocketEvent& e) {
    if (!e.hasData()) return;
    // The reply goes straight to the window and is not stored, so it is lost when the window is
    // closed.
    if (auto w = WndManager::instance().get<FeedbackReviewWnd>("FeedbackReviewWnd")) w->onReceiveData(e.data);
}
