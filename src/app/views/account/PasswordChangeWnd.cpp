/*
 * Runs the change or clearing of the login password as one request at a time. Field edits and the
 * check box lead to updateConfirm, which alone decides whether the yes button is enabled; confirm
 * repeats the checks, marks the window as waiting and sends. The reply comes in through
 * receivePwdChange, which stores the new password, or empties the stored one, only on success. A
 * failed reply allows another try, a clear closes the window, and a successful change leaves it
 * open but locked through done_.
 */
#include "app/views/account/PasswordChangeWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

using engine::Value;

WND_CATALOGUE(PasswordChangeWnd, [](engine::Node* parent) { return PasswordChangeWnd::create(parent); });

PasswordChangeWnd::PasswordChangeWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {}

std::shared_ptr<PasswordChangeWnd> PasswordChangeWnd::create(engine::Node* parent, Value params,
                                                             std::function<void()> onClose) {
    return makeWnd<PasswordChangeWnd>(std::move(params), securityParams(parent, std::move(onClose)));
}

// False until onOpen has bound the check box.
bool PasswordChangeWnd::clearing() const { return checkBox_ && checkBox_->isSelected(); }

void PasswordChangeWnd::onOpen() {
    // The base binds the panel and close button and fits the panel before this window's own
    // widgets are looked up.
    SecurityWnd::onOpen();
    oldPwdField_ = need<engine::TextField>("oldPwdField");
    newPwdField_ = need<engine::TextField>("newPwdField");
    confirmPwdField_ = need<engine::TextField>("confirmPwdField");
    oldPwdHint_ = need("oldPwdHint");
    newPwdHint_ = need("newPwdHint");
    confirmPwdHint_ = need("confirmPwdHint");
    newPwdDisabled_ = need("newPwdDisabled");
    confirmPwdDisabled_ = need("confirmPwdDisabled");
    newPwdBg_ = need("newPwdBg");
    confirmPwdBg_ = need("confirmPwdBg");
    checkBox_ = need<engine::CheckBox>("checkBox");
    yesButton_ = need<engine::Button>("yesButton");
    noButton_ = need<engine::Button>("noButton");
    setKeyText("title", LangConst::PASSWORD_SETTING_LABEL);
    setKeyText("yesButton", LangConst::GLOBAL_CONFIRM);
    setKeyText("noButton", LangConst::GLOBAL_CANCEL);
    setKeyText("newPwdHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
    setKeyText("confirmPwdHint", LangConst::PASSWORD_CONFIRM_UNMATCH);
    setKeyText("oldPwdLabel", LangConst::PASSWORD_CAPTION_OLD);
    setKeyText("newPwdLabel", LangConst::PASSWORD_CAPTION_NEW);
    setKeyText("confirmPwdLabel", LangConst::PASSWORD_CAPTION_CONFIRM);
    setKeyText("checkLabel", LangConst::PASSWORD_CLEAR_LABEL);
    for (const auto& n : {oldPwdHint_, newPwdHint_, confirmPwdHint_, newPwdDisabled_, confirmPwdDisabled_})
        n->setVisible(false);
    for (const auto& f : {oldPwdField_, newPwdField_, confirmPwdField_})
        f->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    onEdit(oldPwdField_, [this](bool left) {
        if (left) {
            // This label is shared with receivePwdChange, which puts the wrong-password text in
            // it, so the length text is restored before each length check.
            setKeyText("oldPwdHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
            oldPwdHint_->setVisible(!security::validPwdLength(oldPwdField_->getString()));
        }
        updateConfirm();
    });
    onEdit(newPwdField_, [this](bool left) {
        // The hint changes only when the field is left, so it does not flicker while typing; the
        // button follows every edit.
        if (left) newPwdHint_->setVisible(!security::validPwdLength(newPwdField_->getString()));
        updateConfirm();
    });
    onEdit(confirmPwdField_, [this](bool left) {
        if (left) confirmPwdHint_->setVisible(confirmPwdField_->getString() != newPwdField_->getString());
        updateConfirm();
    });
    // The listener holds a weak pointer, so the check box does not keep its own window alive, and
    // a late event finds nothing to call.
    std::weak_ptr<Node> weak = weak_from_this();
    checkBox_->setSelected(false);
    checkBox_->addEventListener([weak](engine::CheckBox* b, engine::CheckBox::EventType) {
        if (auto self = std::static_pointer_cast<PasswordChangeWnd>(weak.lock())) self->setClear(b->isSelected());
    });
    onClick(yesButton_, &PasswordChangeWnd::confirm);
    onClick(noButton_, [this] { dispose(); });
    updateConfirm();
}

void PasswordChangeWnd::setClear(bool clear) {
    // When the call comes from the box's own listener the state already matches and is not set
    // again.
    if (checkBox_->isSelected() != clear) checkBox_->setSelected(clear);
    newPwdBg_->setVisible(!clear);
    confirmPwdBg_->setVisible(!clear);
    // Both hints are hidden on either switch: they judged entries that a clear does not use, and
    // they return when a field is next left.
    newPwdHint_->setVisible(false);
    confirmPwdHint_->setVisible(false);
    newPwdDisabled_->setVisible(clear);
    confirmPwdDisabled_->setVisible(clear);
    updateConfirm();
}

// The old password needs a valid length in both modes. The new pair counts only when not clearing,
// so leftover text in those fields cannot block a clear.
void PasswordChangeWnd::updateConfirm() {
    bool ok = !waiting_ && !done_ && security::validPwdLength(oldPwdField_->getString());
    if (!clearing()) {
        const std::string newPwd = newPwdField_->getString();
        ok = ok && security::validPwdLength(newPwd) && newPwd == confirmPwdField_->getString();
    }
    yesButton_->setEnabled(ok);
}

void PasswordChangeWnd::confirm() {
    // The button's state is not relied on: this method is public, so a call during a request or
    // after a success stops here.
    if (waiting_ || done_) return;
    const std::string oldPwd = oldPwdField_->getString();
    if (!security::validPwdLength(oldPwd)) return;
    if (clearing()) {
        // Set before sending, because receivePwdChange drops a reply that finds no request
        // waiting.
        waiting_ = true;
        updateConfirm();
        MainUICommand::instance().clearEntrancePassword({{"old_password", oldPwd}});
        return;
    }
    const std::string newPwd = newPwdField_->getString();
    if (!security::validPwdLength(newPwd) || newPwd != confirmPwdField_->getString()) return;
    // Kept apart from the field, which can still be edited before the reply arrives; the stored
    // password must be the one sent.
    sent_ = newPwd;
    waiting_ = true;
    updateConfirm();
    MainUICommand::instance().setEntrancePassword({{"old_password", oldPwd}, {"new_password", newPwd}});
}

void PasswordChangeWnd::receivePwdChange(bool isOK, bool isClear) {
    // A reply with no open request, such as a second one, changes nothing.
    if (!waiting_) return;
    waiting_ = false;
    if (!isOK) {
        setKeyText("oldPwdHint", LangConst::PASSWORD_OLD_WRONG);
        oldPwdHint_->setVisible(true);
        toast(Lang::instance().parse(LangConst::PASSWORD_OLD_WRONG));
        // waiting_ is already false here, so the yes button comes back if the entries still pass.
        updateConfirm();
        return;
    }
    oldPwdHint_->setVisible(false);
    auto& server = GlobalVars::instance().serverInfoModel;
    // The kind of reply is taken from the caller, not from the check box, which may have been
    // switched since the request.
    if (isClear) {
        server.entrancePwd.clear();
        toast(Lang::instance().parse(LangConst::PASSWORD_CLEAR_SUCCESS));
        dispose();
        return;
    }
    server.entrancePwd = sent_;
    // Never reset, so the yes button stays disabled and confirm returns early until the window is
    // closed.
    done_ = true;
    updateConfirm();
    toast(Lang::instance().parse(LangConst::PASSWORD_RESET_SUCCESS));
}
