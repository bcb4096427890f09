/*
 * Runs the form in which a login password is typed twice beside an e-mail address. Edits
 * re-evaluate the confirm button, confirm() sends the request and keeps the password in sent_, and
 * receivePwdSet() takes the reply. The waiting_ flag ties these together: it goes up before the
 * request and down with the reply, so one request is pending at a time and a reply nobody waits
 * for changes nothing.
 */
#include "app/views/PasswordSetWnd.h"

#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

using engine::Value;

PasswordSetWnd::PasswordSetWnd(Value params) : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params)) {}

std::shared_ptr<PasswordSetWnd> PasswordSetWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PasswordSetWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

std::string PasswordSetWnd::text(std::string_view name) const {
    auto f = field(name);
    return f ? f->getString() : std::string();
}

void PasswordSetWnd::onOpen() {
    SecurityWnd::onOpen();
    setText("title", LangConst::PASSWORD_SETTING_LABEL);
    setText("yesButton", LangConst::GLOBAL_CONFIRM);
    setText("noButton", LangConst::GLOBAL_CANCEL);
    setText("inputHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
    setText("confirmHint", LangConst::PASSWORD_CONFIRM_UNMATCH);
    setText("emailHint", LangConst::PASSWORD_EMAIL_WRONG);
    setText("inputLabel", LangConst::PASSWORD_CAPTION_PASSWORD);
    setText("confirmLabel", LangConst::PASSWORD_CAPTION_CONFIRM);
    setText("emailLabel", LangConst::PASSWORD_CAPTION_EMAIL);
    // Hints start hidden and are judged when the user leaves a field, so none shows over an
    // untouched form.
    for (const char* h : {"inputHint", "confirmHint", "emailHint"})
        if (auto n = node(h)) n->setVisible(false);
    for (const char* f : {"inputField", "confirmField"})
        if (auto tf = field(f)) tf->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    if (auto tf = field("emailField")) tf->setMaxLength(EMAIL_MAX_CHAR);
    auto hint = [this](const char* name, bool show) {
        if (auto n = node(name)) n->setVisible(show);
    };
    onEdit("inputField", [this, hint](bool left) {
        // The hint changes on focus loss alone, while the button follows each edit.
        if (left) hint("inputHint", !security::validPwdLength(text("inputField")));
        updateConfirm();
    });
    onEdit("confirmField", [this, hint](bool left) {
        if (left) hint("confirmHint", text("confirmField") != text("inputField"));
        updateConfirm();
    });
    onEdit("emailField", [this, hint](bool left) {
        if (left) hint("emailHint", !security::checkEmail(text("emailField")));
    });
    onClick("yesButton", [this] { confirm(); });
    onClick("noButton", [this] { dispose(); });
    updateConfirm();
}

void PasswordSetWnd::updateConfirm() {
    const std::string pwd = text("inputField");
    const bool ok = !waiting_ && security::validPwdLength(pwd) && pwd == text("confirmField");
    if (auto b = button("yesButton")) b->setEnabled(ok);
}

void PasswordSetWnd::confirm() {
    const std::string pwd = text("inputField");
    // Repeats the test of updateConfirm(), because confirm() is public and can be called without
    // the button.
    if (waiting_ || !security::validPwdLength(pwd) || pwd != text("confirmField")) return;
    // The field can still be edited while the request is out, so the password actually sent is
    // kept apart.
    sent_ = pwd;
    waiting_ = true;
    updateConfirm();
    MainUICommand::instance().setEntrancePassword(
        {{"old_password", ""}, {"new_password", pwd}, {"email", text("emailField")}});
}

void PasswordSetWnd::receivePwdSet(bool isOK) {
    if (!waiting_) return;
    waiting_ = false;
    if (!isOK) {
        // With waiting_ lowered, the button comes back if the entries still match, and the user
        // can try again.
        updateConfirm();
        return;
    }
    GlobalVars::instance().serverInfoModel.entrancePwd = sent_;
    // toast() shows on this window's parent, so it runs before the window closes.
    toast(Lang::instance().parse(LangConst::PASSWORD_SET_SUCCESS));
    dispose();
}
