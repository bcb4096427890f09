#include "app/views/social/MailBox.h"

#include <algorithm>
#include <set>

#include "app/app/GameData.h"
#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/const/MessageConst.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/MailWnd.h"
#include "app/views/social/MsgWnd.h"
#include "common/DownTip.h"

using engine::Value;
namespace val = engine::val;

// Both mail windows share the key "MsgWnd": one entry per route serves either.
REQUEST_LOST(Wnd, "MsgWnd", URLConst::API_METHOD_READ_MAIL, [](Wnd&) { mailbox::requestFailed(false); });
REQUEST_LOST(Wnd, "MsgWnd", URLConst::API_METHOD_DEL_MAIL, [](Wnd&) { mailbox::requestFailed(true); });

namespace mailbox {

namespace {

LobbyInfo& lobby() { return LobbyInfoModel::instance().lobbyInfo; }

int64_t unreadIn(const std::vector<MsgInfo>& list, bool personalOnly = false) {
    return std::count_if(list.begin(), list.end(), [&](const MsgInfo& m) {
        return m.status == 0 && (!personalOnly || m.msgType == MessageConst::MSG_TYPE_RECENT);
    });
}

void recountTotal() {
    auto& l = lobby();
    int64_t total = unreadIn(l._msgList[MessageConst::MSG_TYPE_RECENT], true);
    for (int t = MessageConst::MSG_TYPE_FRIEND; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t) total += l.msgUnreadList[t];
    l.msgUnreadList[MessageConst::MSG_TYPE_RECENT] = total;
}

std::optional<int64_t> mailIdOf(const Value& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (auto t = val::text(v); t && !t->empty() && t->size() <= 18 &&
                               std::all_of(t->begin(), t->end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::stoll(*t);
    return std::nullopt;
}

}  // namespace

void rebuildTab(int t) {
    auto& l = lobby();
    if (t == MessageConst::MSG_TYPE_RECENT) {
        std::vector<MsgInfo> recent;
        for (const auto& m : l._msgList[t])
            if (m.msgType == MessageConst::MSG_TYPE_RECENT) recent.push_back(m);
        for (int k = MessageConst::MSG_TYPE_FRIEND; k <= MessageConst::MSG_TYPE_GIFT_PACK; ++k)
            for (const auto& m : l._msgList[k])
                if (m.status == 0) recent.push_back(m);
        std::stable_sort(recent.begin(), recent.end(),
                         [](const MsgInfo& a, const MsgInfo& b) { return a.time > b.time; });
        l.msgUnreadList[t] = unreadIn(recent);
        l._msgList[t] = std::move(recent);
        return;
    }
    if (t < MessageConst::MSG_TYPE_FRIEND || t > MessageConst::MSG_TYPE_GIFT_PACK) return;
    l.msgUnreadList[t] = unreadIn(l._msgList[t]);
    recountTotal();
}

const std::vector<MsgInfo>& tabList(int t) { return lobby()._msgList[t]; }

bool readMail(int t, int64_t mailId) {
    auto& l = lobby();
    auto& list = l._msgList[t];
    auto it = std::find_if(list.begin(), list.end(), [&](const MsgInfo& m) { return m.mailId == mailId; });
    if (it == list.end() || it->status != 0) return false;
    it->status = 1;
    const int type = it->msgType;
    // A mail of the recent tab is a copy: its own list keeps the original.
    if (type != t)
        for (auto& own : l._msgList[type])
            if (own.mailId == mailId) own.status = 1;
    if (auto& n = l.msgUnreadList[type]; n > 0) --n;
    MainUICommand::instance().readMsg({{"mailId", mailId}});
    return true;
}

bool actOn(int t, int64_t mailId) {
    const auto& list = lobby()._msgList[t];
    auto it = std::find_if(list.begin(), list.end(), [&](const MsgInfo& m) { return m.mailId == mailId; });
    if (it == list.end()) return false;
    if (it->tableId == MessageConst::ADD_FRIEND_TABLE_ID)
        MainUICommand::instance().acceptFriend({{"fromPlayerId", it->fromPlayerId}});
    return readMail(t, mailId);
}

void markUnread(int64_t mailId) {
    auto& l = lobby();
    int type = -1;
    for (int t = MessageConst::MSG_TYPE_RECENT; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t)
        for (auto& m : l._msgList[t])
            if (m.mailId == mailId && m.status != 0) {
                m.status = 0;
                type = m.msgType;
            }
    if (type >= MessageConst::MSG_TYPE_FRIEND && type <= MessageConst::MSG_TYPE_GIFT_PACK)
        l.msgUnreadList[type] = unreadIn(l._msgList[type]);
    recountTotal();
}

void requestFailed(bool deleting) {
    auto w = WndManager::instance().getWnd("MsgWnd");
    if (auto box = std::dynamic_pointer_cast<MailWnd>(w)) deleting ? box->deleteFailed() : box->readFailed();
    else if (auto msgs = std::dynamic_pointer_cast<MsgWnd>(w)) deleting ? msgs->deleteFailed() : msgs->readFailed();
}

void tellFailed(std::string_view langKey) { DOWNTIP::show(Lang::instance().parse(langKey)); }

void updateNewMailMark() {
    if (lobby().msgUnreadList[MessageConst::MSG_TYPE_RECENT] != 0) return;
    if (auto scene = MainScene::current()) scene->removeNewMsgFlag();
    GameData::instance()["hasNewMsg"] = false;
}

std::optional<std::vector<int64_t>> parseMailIds(const Value& v) {
    Value list = v;
    // The text of the array, itself possibly encoded once more.
    for (int depth = 0; depth < 2 && list.is_string(); ++depth) list = val::parseJson(list.get<std::string>());
    if (!list.is_array()) return std::nullopt;
    std::vector<int64_t> ids;
    for (const auto& e : list) {
        auto id = mailIdOf(e);
        if (!id) return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

void removeMails(const std::vector<int64_t>& ids) {
    const std::set<int64_t> gone(ids.begin(), ids.end());
    auto& l = lobby();
    for (int t = MessageConst::MSG_TYPE_RECENT; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t) {
        auto& list = l._msgList[t];
        std::erase_if(list, [&](const MsgInfo& m) { return gone.count(m.mailId) > 0; });
        if (t != MessageConst::MSG_TYPE_RECENT) l.msgUnreadList[t] = unreadIn(list);
    }
    recountTotal();
}

int64_t unreadTotal() {
    recountTotal();
    return lobby().msgUnreadList[MessageConst::MSG_TYPE_RECENT];
}

}  // namespace mailbox
