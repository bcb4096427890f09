#pragma once
// The mail box (registry key `MsgWnd`, shared with the messages window). Minimal
// form that keeps the mail counts as the box does: the tab
// rebuild of handleData and the read mark.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class MailWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "MsgWnd";

    explicit MailWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<MailWnd> create(engine::Node* parent = nullptr,
                                           engine::Value params = engine::Value::object());

    // The tab shown: a mail type 0 (recent) to 4.
    int tab() const { return tab_; }
    void setTab(int tab);

    // Rebuilds the tab shown from the stored mail. The recent tab becomes every
    // unread mail of types 1 to 4, newest first, and its unread count their
    // number; another tab recounts its own unread mails and the recent total.
    // With nothing unread left the lobby's mail mark and the new-mail flag go.
    void handleData();
    // Marks a mail of the tab shown as read and lowers its type's unread count.
    void readMail(int64_t mailId);

private:
    int tab_ = 0;
};
