/*
 * Asks for the login password and holds the login until the server answers. confirm keeps a copy
 * of what it sends; passwordRight stores that copy for the run, while passwordWrong drops it and
 * opens the form for another try. Every way of closing goes through dispose, which uses passed_ to
 * tell a finished login from an abandoned one.
 */
#include "app/views/account/PasswordInputWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/LoadingLayer.h"

using engine::Value;

WND_CATALOGUE(PasswordInputWnd, [](engine::Node* parent) { return PasswordInputWnd::create(parent); });

PasswordInputWnd::PasswordInputWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {}

std::shared_ptr<PasswordInputWnd> PasswordInputWnd::create(engine::Node* parent, Value params,
                                                           std::function<void()> onClose) {
    // Above the login's loading screen, which stays up while the gate waits.
    return makeWnd<PasswordInputWnd>(std::move(params), securityParams(parent, std::move(onClose), GATE_Z_ORDER));
}

void PasswordInputWnd::onOpen() {
    SecurityWnd::onOpen();
    inputField_ = need<engine::TextField>("inputField");
    inputHint_ = need("inputHint");
    yesButton_ = need<engine::Button>("yesButton");
    noButton_ = need<engine::Button>("noButton");
    resetButton_ = need<engine::Button>("resetButton");
    setKeyText("title", LangConst::PASSWORD_INPUT_PASSWORD);
    setKeyText("yesButton", LangConst::GLOBAL_CONFIRM);
    setKeyText("noButton", LangConst::GLOBAL_CANCEL);
    setKeyText("inputHint", LangConst::PASSWORD_NEW_WRONG_LENGTH);
    setKeyText("resetButton", LangConst::PASSWORD_FORGET);
    inputHint_->setVisible(false);
    inputField_->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    inputField_->setPlaceHolder(Lang::instance().parse(LangConst::PASSWORD_INPUT_PASSWORD));
    onEdit(inputField_, [this](bool left) {
        // The length hint is advice only: confirm does not test the length and leaves the verdict
        // to the server.
        if (left) inputHint_->setVisible(!security::validPwdLength(inputField_->getString()));
    });
    onClick(yesButton_, &PasswordInputWnd::confirm);
    onClick(noButton_, [this] { dispose(); });
    onClick(resetButton_, &PasswordInputWnd::resetPassword);
}

void PasswordInputWnd::confirm() {
    // Copied before sending, since passwordRight stores this value and not what the field holds by
    // then.
    sent_ = inputField_->getString();
    // Prevents a second check while one is pending; passwordWrong enables it again.
    yesButton_->setEnabled(false);
    MainUICommand::instance().entrancePwdCheck(sent_);
}

void PasswordInputWnd::resetPassword() {
    // Enabled again only by onSendMail with a failure, so after a mail has gone out this window
    // does not request another.
    resetButton_->setEnabled(false);
    MainUICommand::instance().sendEntrancePasswordMail();
}

void PasswordInputWnd::passwordWrong() {
    sent_.clear();
    // The next try starts from an empty field.
    inputField_->setString("");
    toast(Lang::instance().parse(LangConst::PASSWORD_OLD_WRONG));
    yesButton_->setEnabled(true);
}

// Does not close the window. passed_ has to be set before dispose runs, or the loading screen
// would be taken down as for a cancel.
void PasswordInputWnd::passwordRight() {
    passed_ = true;
    GlobalVars::instance().serverInfoModel.entrancePwd = sent_;
}

void PasswordInputWnd::dispose() {
    // After a right password the loading screen is left standing, because the login goes on behind
    // it.
    if (!passed_) {
        if (auto loading = LoadingLayer::current()) loading->dispose();
    }
    // The base close runs last and in both cases.
    SecurityWnd::dispose();
}

void PasswordInputWnd::onSendMail(bool isOK) {
    if (isOK) {
        toast(Lang::instance().parse(LangConst::PASSWORD_SEND_SUCCESS));
    } else {
        resetButton_->setEnabled(true);
    }
}
