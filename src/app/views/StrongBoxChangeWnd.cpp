/*
 * Window for changing the strong-box password. confirm checks the three fields and sends the
 * request, holding the new password in tmpPwd_; receiveResult stores it in the shared server info
 * only when the change succeeded, then swaps this window for the entrance window.
 */
#include "app/views/StrongBoxChangeWnd.h"

#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/views/StrongBoxEntranceWnd.h"

using engine::Value;

StrongBoxChangeWnd::StrongBoxChangeWnd(Value params) : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params)) {}

std::shared_ptr<StrongBoxChangeWnd> StrongBoxChangeWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxChangeWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void StrongBoxChangeWnd::onOpen() {
    SecurityWnd::onOpen();
    setText("title", LangConst::STRONGBOX_EDIT_PWD);
    setText("oldPwd", LangConst::PASSWORD_INPUT_PASSWORD);
    setText("newPwd", LangConst::STRONGBOX_NEW_PASSWORD);
    setText("newPwdAgain", LangConst::STRONGBOX_NEW_PASSWORD_AGAIN);
    setText("yesButton", LangConst::GLOBAL_CONFIRM);
    setText("oldWrongHint", LangConst::STRONGBOX_WRONG_PWD);
    setText("newDiffHint", LangConst::STRONGBOX_NOT_SAME);
    for (const char* f : {"oldPwdField", "newPwdField_1", "newPwdField_2"})
        if (auto tf = field(f)) tf->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    // Both hints start hidden; confirm switches the mismatch hint and receiveResult the
    // wrong-password hint.
    for (const char* h : {"oldWrongHint", "newDiffHint"})
        if (auto n = node(h)) n->setVisible(false);
    onClick("yesButton", [this] { confirm(); });
}

void StrongBoxChangeWnd::confirm() {
    auto text = [this](const char* name) {
        auto f = field(name);
        return f ? f->getString() : std::string();
    };
    const std::string oldPwd = text("oldPwdField"), n1 = text("newPwdField_1"), n2 = text("newPwdField_2");
    // Set before the length checks, so the hint follows the two new entries on every press, even
    // when a wrong length ends the call, and goes away once they match.
    if (auto hint = node("newDiffHint")) hint->setVisible(n1 != n2);
    if (!security::validPwdLength(oldPwd) || !security::validPwdLength(n1) || !security::validPwdLength(n2)) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_LENGTH));
        return;
    }
    if (n1 != n2) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_NOT_SAME));
        return;
    }
    // The result carries only a success flag, so the password has to be kept here until it comes.
    tmpPwd_ = n1;
    MainUICommand::instance().strongboxSet({{"oldPwd", oldPwd}, {"newPwd", n1}});
}

void StrongBoxChangeWnd::receiveResult(bool ok) {
    if (auto hint = node("oldWrongHint")) hint->setVisible(!ok);
    // On failure the window stays open for another try and the stored password is left as it was.
    if (!ok) return;
    GlobalVars::instance().serverInfoModel.strongBoxPwd = tmpPwd_;
    toast(Lang::instance().parse(LangConst::STRONGBOX_SET_SUC));
    // Holds a reference so that this object outlives dispose() until the method returns. The
    // parent is read before dispose().
    auto keep = shared_from_this();
    StrongBoxEntranceWnd::create(getParent());
    dispose();
}
