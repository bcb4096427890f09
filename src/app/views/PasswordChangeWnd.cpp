/*
 * Checks a password change in the window, sends it and applies the server's answer. Field edits
 * and the check box lead to updateConfirm, which switches the confirm button; confirm repeats the
 * checks and sends a change or a clear; receivePwdChange ends the wait. waiting_ covers the time
 * between request and answer, done_ closes the form after a change, and sent_ holds the new
 * password until it is accepted.
 */
#include "app/views/PasswordChangeWnd.h"

#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

using engine::Value;

PasswordChangeWnd::PasswordChangeWnd(Value params) : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params)) {}

std::shared_ptr<PasswordChangeWnd> PasswordChangeWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PasswordChangeWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

std::string PasswordChangeWnd::text(std::string_view name) const {
    auto f = field(name);
    return f ? f->getString() : std::string();
}

bool PasswordChangeWnd::clearing() const {
    auto box = layout() ? layout()->findAs<engine::CheckBox>("checkBox") : nullptr;
    return box && box->isSelected();
}

void PasswordChangeWnd::onOpen() {
    SecurityWnd::onOpen();
    setText("title", LangConst::PASSWORD_SETTING_LABEL);
    setText("yesButton", LangConst::GLOBAL_CONFIRM);
    setText("noButton", LangConst::GLOBAL_CANCEL);
    setText("newPwdHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
    setText("confirmPwdHint", LangConst::PASSWORD_CONFIRM_UNMATCH);
    setText("oldPwdLabel", LangConst::PASSWORD_CAPTION_OLD);
    setText("newPwdLabel", LangConst::PASSWORD_CAPTION_NEW);
    setText("confirmPwdLabel", LangConst::PASSWORD_CAPTION_CONFIRM);
    setText("checkLabel", LangConst::PASSWORD_CLEAR_LABEL);
    for (const char* h : {"oldPwdHint", "newPwdHint", "confirmPwdHint", "newPwdDisabled", "confirmPwdDisabled"})
        if (auto n = node(h)) n->setVisible(false);
    for (const char* f : {"oldPwdField", "newPwdField", "confirmPwdField"})
        if (auto tf = field(f)) tf->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    auto hint = [this](const char* name, bool show) {
        if (auto n = node(name)) n->setVisible(show);
    };
    onEdit("oldPwdField", [this, hint](bool left) {
        if (left) {
            // Put back each time, as receivePwdChange may have changed this hint to the
            // wrong-password text.
            setText("oldPwdHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
            hint("oldPwdHint", !security::validPwdLength(text("oldPwdField")));
        }
        // Runs on each edit event, not just on leaving the field, so the button follows the typing
        // while the hints wait until the player moves on.
        updateConfirm();
    });
    onEdit("newPwdField", [this, hint](bool left) {
        if (left) hint("newPwdHint", !security::validPwdLength(text("newPwdField")));
        updateConfirm();
    });
    onEdit("confirmPwdField", [this, hint](bool left) {
        if (left) hint("confirmPwdHint", text("confirmPwdField") != text("newPwdField"));
        updateConfirm();
    });
    if (auto box = layout()->findAs<engine::CheckBox>("checkBox")) {
        std::weak_ptr<Node> weak = weak_from_this();
        // Set before the listener is added, so this reset can't trigger setClear.
        box->setSelected(false);
        box->addEventListener([weak](engine::CheckBox* b, engine::CheckBox::EventType) {
            if (auto self = std::static_pointer_cast<PasswordChangeWnd>(weak.lock())) self->setClear(b->isSelected());
        });
    }
    onClick("yesButton", [this] { confirm(); });
    onClick("noButton", [this] { dispose(); });
    updateConfirm();
}

// Also works when called directly: the box is brought in line, because clearing() reads the box
// and not a flag. Coming from the box's own event, it already matches.
void PasswordChangeWnd::setClear(bool clear) {
    if (auto box = layout() ? layout()->findAs<engine::CheckBox>("checkBox") : nullptr)
        if (box->isSelected() != clear) box->setSelected(clear);
    for (const char* n : {"newPwdBg", "confirmPwdBg"})
        if (auto node = this->node(n)) node->setVisible(!clear);
    // Hidden in both directions, so no old complaint about the new entries outlives the switch.
    for (const char* n : {"newPwdHint", "confirmPwdHint"})
        if (auto node = this->node(n)) node->setVisible(false);
    for (const char* n : {"newPwdDisabled", "confirmPwdDisabled"})
        if (auto node = this->node(n)) node->setVisible(clear);
    updateConfirm();
}

// waiting_ and done_ outrank the fields: however good the entries, the button stays off during a
// request and after a successful change.
void PasswordChangeWnd::updateConfirm() {
    bool ok = !waiting_ && !done_ && security::validPwdLength(text("oldPwdField"));
    if (!clearing()) ok = ok && security::validPwdLength(text("newPwdField")) && text("newPwdField") == text("confirmPwdField");
    if (auto b = button("yesButton")) b->setEnabled(ok);
}

void PasswordChangeWnd::confirm() {
    if (waiting_ || done_) return;
    const std::string oldPwd = text("oldPwdField");
    // Checked again because confirm is public and can be called without the button.
    if (!security::validPwdLength(oldPwd)) return;
    if (clearing()) {
        // Raised before sending, here and below, because receivePwdChange ignores an answer while
        // waiting_ is false.
        waiting_ = true;
        updateConfirm();
        MainUICommand::instance().clearEntrancePassword({{"old_password", oldPwd}});
        return;
    }
    const std::string newPwd = text("newPwdField");
    if (!security::validPwdLength(newPwd) || newPwd != text("confirmPwdField")) return;
    // Kept apart from the field, whose text may change before the answer comes.
    sent_ = newPwd;
    waiting_ = true;
    updateConfirm();
    MainUICommand::instance().setEntrancePassword({{"old_password", oldPwd}, {"new_password", newPwd}});
}

void PasswordChangeWnd::receivePwdChange(bool isOK, bool isClear) {
    // Drops an answer nobody waits for, such as a second one for the same request.
    if (!waiting_) return;
    waiting_ = false;
    auto hint = node("oldPwdHint");
    // A refusal ends the wait but keeps the window and its entries, so the player can correct them
    // and retry.
    if (!isOK) {
        setText("oldPwdHint", LangConst::PASSWORD_OLD_WRONG);
        if (hint) hint->setVisible(true);
        toast(Lang::instance().parse(LangConst::PASSWORD_OLD_WRONG));
        updateConfirm();
        return;
    }
    if (hint) hint->setVisible(false);
    auto& server = GlobalVars::instance().serverInfoModel;
    if (isClear) {
        server.entrancePwd.clear();
        toast(Lang::instance().parse(LangConst::PASSWORD_CLEAR_SUCCESS));
        dispose();
        return;
    }
    server.entrancePwd = sent_;
    // A change leaves the window open but finished, unlike a clear, which closes it.
    done_ = true;
    updateConfirm();
    toast(Lang::instance().parse(LangConst::PASSWORD_RESET_SUCCESS));
}
