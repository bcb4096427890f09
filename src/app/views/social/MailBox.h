#pragma once
// The mail model steps both mail windows share (the mail box and the message
// window): the tab lists and counts, the read step, the new-mail mark, and the
// checked form of a list of mail ids.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/info/LobbyInfo.h"
#include "engine/base/Value.h"

namespace mailbox {

// Recomputes the list and counts of mail type `t` (0 recent .. 4). The recent
// list is every unread mail of types 1 to 4 plus the personal mails of type 0
// (which have no other tab), newest first; its count is its unread mails.
void rebuildTab(int t);

// The mails of type `t` as the tab shows them.
const std::vector<MsgInfo>& tabList(int t);

// Marks the mail read (in the shown list and in its own type's list), lowers
// its type's unread count and sends "mail/read". False when it was read already.
bool readMail(int t, int64_t mailId);

// The action button of a mail other than a gift pack: a friend request is
// accepted first, then the mail is read. True when the mail was read now.
bool actOn(int t, int64_t mailId);

// Undoes the read step of a mail whose "mail/read" went unanswered or was
// refused: unread again in every list, its type's count raised back.
void markUnread(int64_t mailId);

// A "mail/read" or "mail/del" that went unanswered or was refused: the mail
// window open under "MsgWnd" (the mail box or the message window) puts its
// rows back and says so.
void requestFailed(bool deleting);

// The general failure toast of a mail request on the running scene.
void tellFailed(std::string_view langKey);

// Ends the lobby's new-mail mark once nothing is unread.
void updateNewMailMark();

// The mail ids of a "mail/del" reply or parameter: a JSON array of ids (whole
// numbers or digit texts), possibly JSON text of it, possibly encoded once more.
// Anything else is nullopt.
std::optional<std::vector<int64_t>> parseMailIds(const engine::Value& v);

// Removes the mails from every list (0 to 4) and recounts them.
void removeMails(const std::vector<int64_t>& ids);

// The unread total over every mail the box can show.
int64_t unreadTotal();

}  // namespace mailbox
