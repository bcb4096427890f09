/*
 * Window for setting the first strong-box password. onOpen fills in the texts and wires the two
 * buttons; confirm checks the typed pair, sends it through MainUICommand and keeps it in the
 * shared server info.
 */
#include "app/views/StrongBoxCreateWnd.h"

#include <string>
#include <utility>

#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

using engine::Value;

StrongBoxCreateWnd::StrongBoxCreateWnd(Value params) : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params)) {}

std::shared_ptr<StrongBoxCreateWnd> StrongBoxCreateWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxCreateWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void StrongBoxCreateWnd::onOpen() {
    SecurityWnd::onOpen();
    setText("title", LangConst::STRONGBOX_CREATE_PWD);
    setText("setPwd", LangConst::STRONGBOX_SET_PWD);
    setText("confirmPwd", LangConst::STRONGBOX_CONFIRM_PWD);
    setText("noButton", LangConst::GLOBAL_CANCEL);
    setText("yesButton", LangConst::GLOBAL_CONFIRM);
    for (const char* f : {"setPwdField", "confirmPwdField"})
        if (auto tf = field(f)) tf->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    // Cancelling only closes the window; nothing typed is sent or stored.
    onClick("noButton", [this] { dispose(); });
    onClick("yesButton", [this] { confirm(); });
}

// A field that is not found counts as empty text. Each failed check shows its toast and returns
// before anything is sent or stored, so the user can correct the entry in place.
void StrongBoxCreateWnd::confirm() {
    auto a = field("setPwdField"), b = field("confirmPwdField");
    const std::string pwd = a ? a->getString() : std::string();
    const std::string again = b ? b->getString() : std::string();
    // Checking the first entry is enough: the comparison below makes the second one equal to it,
    // and so of the same length.
    if (!security::validPwdLength(pwd)) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_LENGTH));
        return;
    }
    if (pwd != again) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_NOT_SAME));
        return;
    }
    // The same command as for a change, here with an empty old password.
    MainUICommand::instance().strongboxSet({{"oldPwd", ""}, {"newPwd", pwd}});
    GlobalVars::instance().serverInfoModel.strongBoxPwd = pwd;
    toast(Lang::instance().parse(LangConst::STRONGBOX_SET_SUC));
}
