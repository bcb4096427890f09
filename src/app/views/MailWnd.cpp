/*
 * Keeps the mail lists and unread counts in the shared lobby data in step with the tab shown.
 * Switching tabs goes through setTab, which ends in handleData; reading a mail goes through
 * readMail, which changes status and count directly without a rebuild. Status 0 means unread
 * throughout.
 */
#include "app/views/MailWnd.h"

#include "app/lang/LangConst.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/const/MessageConst.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/scenes/MainScene.h"
#include "app/app/GameData.h"

using engine::Value;

MailWnd::MailWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::MAIL_SUBJECT, std::move(params)) {}

std::shared_ptr<MailWnd> MailWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<MailWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void MailWnd::setTab(int tab) {
    // Keeps tab_ a valid index into the mail lists; a tab out of range changes nothing.
    if (tab < MessageConst::MSG_TYPE_RECENT || tab > MessageConst::MSG_TYPE_GIFT_PACK) return;
    tab_ = tab;
    handleData();
}

namespace {
int64_t unreadOf(const std::vector<MsgInfo>& list) {
    return std::count_if(list.begin(), list.end(), [](const MsgInfo& m) { return m.status == 0; });
}
}  // namespace

void MailWnd::handleData() {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    int64_t total = 0;
    if (tab_ == MessageConst::MSG_TYPE_RECENT) {
        std::vector<MsgInfo> recent;
        for (int t = MessageConst::MSG_TYPE_FRIEND; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t)
            for (const auto& m : lobby._msgList[t])
                if (m.status == 0) recent.push_back(m);
        // Mails with the same time keep the order of their types, as the sort is stable.
        std::stable_sort(recent.begin(), recent.end(),
                         [](const MsgInfo& a, const MsgInfo& b) { return a.time > b.time; });
        total = static_cast<int64_t>(recent.size());
        // These are copies, so a status set on them does not reach the type's own list; readMail
        // writes both.
        lobby._msgList[MessageConst::MSG_TYPE_RECENT] = std::move(recent);
    } else {
        lobby.msgUnreadList[tab_] = unreadOf(lobby._msgList[tab_]);
        for (int t = MessageConst::MSG_TYPE_FRIEND; t <= MessageConst::MSG_TYPE_GIFT_PACK; ++t)
            total += unreadOf(lobby._msgList[t]);
    }
    lobby.msgUnreadList[MessageConst::MSG_TYPE_RECENT] = total;
    if (total == 0) {
        if (auto lobbyScene = MainScene::current()) lobbyScene->removeNewMsg();
        GameData::instance()["hasNewMsg"] = false;
    }
}

void MailWnd::readMail(int64_t mailId) {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    for (auto& m : lobby._msgList[tab_]) {
        // A mail already read is passed over, so a repeated call can't lower the count twice.
        if (m.mailId != mailId || m.status != 0) continue;
        m.status = 1;
        auto& n = lobby.msgUnreadList[m.msgType];
        if (n > 0) --n;
        // The same mail may also stand in its own type's list.
        for (auto& own : lobby._msgList[m.msgType])
            if (own.mailId == mailId) own.status = 1;
        break;
    }
}
