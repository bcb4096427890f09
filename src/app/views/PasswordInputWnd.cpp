/*
 * Asks for the entrance password at login while the loading screen stays up behind it. confirm
 * stores the entry in sent_ and sends it; passwordWrong clears it for another try, while
 * passwordRight makes it the run's password and sets passed_. dispose reads passed_ to decide
 * whether the loading screen goes too. A forgotten password is handled by mail, with onSendMail
 * taking the result.
 */
#include "app/views/PasswordInputWnd.h"

#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/LoadingLayer.h"

using engine::Value;

PasswordInputWnd::PasswordInputWnd(Value params) : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params)) {}

std::shared_ptr<PasswordInputWnd> PasswordInputWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PasswordInputWnd>(std::move(params));
    // Above the login's loading screen, which stays up while the gate waits.
    if (parent && !w->getParent()) parent->addChild(w, GATE_Z_ORDER);
    return w;
}

void PasswordInputWnd::onOpen() {
    SecurityWnd::onOpen();
    setText("title", LangConst::PASSWORD_INPUT_PASSWORD);
    setText("yesButton", LangConst::GLOBAL_CONFIRM);
    setText("noButton", LangConst::GLOBAL_CANCEL);
    setText("inputHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
    setText("resetButton", LangConst::PASSWORD_FORGET);
    if (auto hint = node("inputHint")) hint->setVisible(false);
    if (auto f = field("inputField")) {
        f->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
        f->setPlaceHolder(Lang::instance().parse(LangConst::PASSWORD_INPUT_PASSWORD));
    }
    onEdit("inputField", [this](bool left) {
        if (!left) return;
        auto f = field("inputField");
        if (auto hint = node("inputHint")) hint->setVisible(!security::validPwdLength(f ? f->getString() : ""));
    });
    onClick("yesButton", [this] { confirm(); });
    onClick("noButton", [this] { dispose(); });
    onClick("resetButton", [this] { resetPassword(); });
}

void PasswordInputWnd::confirm() {
    auto f = field("inputField");
    sent_ = f ? f->getString() : std::string();
    // Switched off before the request goes out: passwordWrong turns it on again, and if the answer
    // came at once, disabling afterwards would undo that.
    if (auto b = button("yesButton")) b->setEnabled(false);
    MainUICommand::instance().entrancePwdCheck(sent_);
}

void PasswordInputWnd::resetPassword() {
    if (auto b = button("resetButton")) b->setEnabled(false);
    MainUICommand::instance().sendEntrancePasswordMail();
}

void PasswordInputWnd::passwordWrong() {
    sent_.clear();
    // The next try starts from an empty field.
    if (auto f = field("inputField")) f->setString("");
    toast(Lang::instance().parse(LangConst::PASSWORD_OLD_WRONG));
    if (auto b = button("yesButton")) b->setEnabled(true);
}

void PasswordInputWnd::passwordRight() {
    // Must be set before the window is disposed, or dispose would take the loading screen down
    // after a correct password.
    passed_ = true;
    GlobalVars::instance().serverInfoModel.entrancePwd = sent_;
}

void PasswordInputWnd::dispose() {
    // Leaving without a correct password, by the no button for one, gives up the loading screen as
    // well.
    if (!passed_) {
        if (auto loading = LoadingLayer::current()) loading->dispose();
    }
    SecurityWnd::dispose();
}

void PasswordInputWnd::onSendMail(bool isOK) {
    if (isOK) {
        toast(Lang::instance().parse(LangConst::PASSWORD_SEND_SUCCESS));
    } else if (auto b = button("resetButton")) {
        // Only a failure allows another request; after a sent mail the button stays off.
        b->setEnabled(true);
    }
}
