/*
 * Changes the strong-box password in two steps, a request and its result. The confirm method
 * checks the three fields, remembers the new password in tmpPwd_ and sends the old and new ones
 * through MainUICommand. The stored password changes only when receiveResult is called with ok; it
 * then opens the unlock window and closes this one. After a refusal the window stays open for
 * another try.
 */
#include "app/views/account/StrongBoxChangeWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/views/account/StrongBoxEntranceWnd.h"

using engine::Value;

WND_CATALOGUE(StrongBoxChangeWnd, [](engine::Node* parent) { return StrongBoxChangeWnd::create(parent); });

StrongBoxChangeWnd::StrongBoxChangeWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {}

std::shared_ptr<StrongBoxChangeWnd> StrongBoxChangeWnd::create(engine::Node* parent, Value params,
                                                               std::function<void()> onClose) {
    return makeWnd<StrongBoxChangeWnd>(std::move(params), securityParams(parent, std::move(onClose)));
}

void StrongBoxChangeWnd::onOpen() {
    SecurityWnd::onOpen();
    oldPwdField_ = need<engine::TextField>("oldPwdField");
    newPwdField1_ = need<engine::TextField>("newPwdField_1");
    newPwdField2_ = need<engine::TextField>("newPwdField_2");
    oldWrongHint_ = need("oldWrongHint");
    newDiffHint_ = need("newDiffHint");
    yesButton_ = need<engine::Button>("yesButton");
    setKeyText("title", LangConst::STRONGBOX_EDIT_PWD);
    setKeyText("oldPwd", LangConst::PASSWORD_INPUT_PASSWORD);
    setKeyText("newPwd", LangConst::STRONGBOX_NEW_PASSWORD);
    setKeyText("newPwdAgain", LangConst::STRONGBOX_NEW_PASSWORD_AGAIN);
    setKeyText("yesButton", LangConst::GLOBAL_CONFIRM);
    setKeyText("oldWrongHint", LangConst::STRONGBOX_WRONG_PWD);
    setKeyText("newDiffHint", LangConst::STRONGBOX_NOT_SAME);
    // This caps the length only; the lower bound of 6 is checked in confirm.
    for (const auto& f : {oldPwdField_, newPwdField1_, newPwdField2_})
        f->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    oldWrongHint_->setVisible(false);
    newDiffHint_->setVisible(false);
    onClick(yesButton_, &StrongBoxChangeWnd::confirm);
}

void StrongBoxChangeWnd::confirm() {
    const std::string oldPwd = oldPwdField_->getString(), n1 = newPwdField1_->getString(),
                      n2 = newPwdField2_->getString();
    // The hint is set before the length check and on every press, so it also goes away once the
    // two entries match. With "abc" and "abd" the hint shows, but the toast is about the length.
    newDiffHint_->setVisible(n1 != n2);
    if (!security::validPwdLength(oldPwd) || !security::validPwdLength(n1) || !security::validPwdLength(n2)) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_LENGTH));
        return;
    }
    if (n1 != n2) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_NOT_SAME));
        return;
    }
    // Held apart from the stored password until the result is known, since the request may be
    // refused.
    tmpPwd_ = n1;
    MainUICommand::instance().strongboxSet({{"oldPwd", oldPwd}, {"newPwd", n1}});
}

void StrongBoxChangeWnd::receiveResult(bool ok) {
    // Set on both outcomes, so a success also clears the hint left by an earlier refusal.
    oldWrongHint_->setVisible(!ok);
    if (!ok) return;
    GlobalVars::instance().serverInfoModel.strongBoxPwd = tmpPwd_;
    toast(Lang::instance().parse(LangConst::STRONGBOX_SET_SUC));
    // Holds a reference until the method returns, so the window cannot be destroyed under its own
    // running code by dispose. The parent is read before that call, while the window is still
    // attached.
    auto keep = shared_from_this();
    StrongBoxEntranceWnd::create(getParent());
    dispose();
}
