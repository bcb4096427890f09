/*
 * Collects a first login password with its confirmation and an e-mail address, and sends them in
 * one request. Edits to the two password fields refresh the yes button through updateConfirm, and
 * confirm applies the same test again before it sends. waiting_ joins the request to its reply: it
 * blocks a second send and makes receivePwdSet ignore replies nobody asked for. Only a successful
 * reply stores the password and closes the window.
 */
#include "app/views/account/PasswordSetWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

using engine::Value;

WND_CATALOGUE(PasswordSetWnd, [](engine::Node* parent) { return PasswordSetWnd::create(parent); });

PasswordSetWnd::PasswordSetWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {}

std::shared_ptr<PasswordSetWnd> PasswordSetWnd::create(engine::Node* parent, Value params,
                                                       std::function<void()> onClose) {
    return makeWnd<PasswordSetWnd>(std::move(params), securityParams(parent, std::move(onClose)));
}

void PasswordSetWnd::onOpen() {
    SecurityWnd::onOpen();
    inputField_ = need<engine::TextField>("inputField");
    confirmField_ = need<engine::TextField>("confirmField");
    emailField_ = need<engine::TextField>("emailField");
    inputHint_ = need("inputHint");
    confirmHint_ = need("confirmHint");
    emailHint_ = need("emailHint");
    yesButton_ = need<engine::Button>("yesButton");
    noButton_ = need<engine::Button>("noButton");
    setKeyText("title", LangConst::PASSWORD_SETTING_LABEL);
    setKeyText("yesButton", LangConst::GLOBAL_CONFIRM);
    setKeyText("noButton", LangConst::GLOBAL_CANCEL);
    setKeyText("inputHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
    setKeyText("confirmHint", LangConst::PASSWORD_CONFIRM_UNMATCH);
    setKeyText("emailHint", LangConst::PASSWORD_EMAIL_WRONG);
    setKeyText("inputLabel", LangConst::PASSWORD_CAPTION_PASSWORD);
    setKeyText("confirmLabel", LangConst::PASSWORD_CAPTION_CONFIRM);
    setKeyText("emailLabel", LangConst::PASSWORD_CAPTION_EMAIL);
    for (const auto& h : {inputHint_, confirmHint_, emailHint_}) h->setVisible(false);
    for (const auto& f : {inputField_, confirmField_}) f->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    emailField_->setMaxLength(EMAIL_MAX_CHAR);
    onEdit(inputField_, [this](bool left) {
        if (left) inputHint_->setVisible(!security::validPwdLength(inputField_->getString()));
        updateConfirm();
    });
    onEdit(confirmField_, [this](bool left) {
        // The mismatch is shown on leaving the field, as a half-typed confirmation would differ at
        // nearly every key.
        if (left) confirmHint_->setVisible(confirmField_->getString() != inputField_->getString());
        updateConfirm();
    });
    // No updateConfirm here: the address affects only its own hint, and confirm sends it as typed.
    onEdit(emailField_, [this](bool left) {
        if (left) emailHint_->setVisible(!security::checkEmail(emailField_->getString()));
    });
    onClick(yesButton_, &PasswordSetWnd::confirm);
    onClick(noButton_, [this] { dispose(); });
    // Sets the first state of the button, before any edit has happened.
    updateConfirm();
}

void PasswordSetWnd::updateConfirm() {
    const std::string pwd = inputField_->getString();
    // Both entries must be equal and of valid length, with no request pending. The length test
    // also keeps two empty fields from passing as a match.
    const bool ok = !waiting_ && security::validPwdLength(pwd) && pwd == confirmField_->getString();
    yesButton_->setEnabled(ok);
}

void PasswordSetWnd::confirm() {
    const std::string pwd = inputField_->getString();
    // Same conditions as updateConfirm; keep the two in step, or the button and the action will
    // disagree.
    if (waiting_ || !security::validPwdLength(pwd) || pwd != confirmField_->getString()) return;
    // The fields stay editable during the request, so the password sent is kept for receivePwdSet.
    sent_ = pwd;
    waiting_ = true;
    // Called after waiting_ is set, which is what disables the button.
    updateConfirm();
    MainUICommand::instance().setEntrancePassword(
        {{"old_password", ""}, {"new_password", pwd}, {"email", emailField_->getString()}});
}

void PasswordSetWnd::receivePwdSet(bool isOK) {
    if (!waiting_) return;
    waiting_ = false;
    // The entries are left in place, so the user can send again without retyping.
    if (!isOK) {
        updateConfirm();
        return;
    }
    GlobalVars::instance().serverInfoModel.entrancePwd = sent_;
    // Shown before dispose, because toast passes on this window's parent.
    toast(Lang::instance().parse(LangConst::PASSWORD_SET_SUCCESS));
    dispose();
}
