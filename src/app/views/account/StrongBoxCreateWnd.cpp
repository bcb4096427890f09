/*
 * Takes a first strong-box password typed twice and sends it through MainUICommand. SecurityWnd
 * supplies the panel, the close button and the back key; onOpen adds the two fields and the two
 * buttons on top. The confirm method stops at the first rule that fails, with a toast, and sends
 * nothing in that case.
 */
#include "app/views/account/StrongBoxCreateWnd.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

using engine::Value;

WND_CATALOGUE(StrongBoxCreateWnd, [](engine::Node* parent) { return StrongBoxCreateWnd::create(parent); });

StrongBoxCreateWnd::StrongBoxCreateWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {}

std::shared_ptr<StrongBoxCreateWnd> StrongBoxCreateWnd::create(engine::Node* parent, Value params,
                                                               std::function<void()> onClose) {
    return makeWnd<StrongBoxCreateWnd>(std::move(params), securityParams(parent, std::move(onClose)));
}

void StrongBoxCreateWnd::onOpen() {
    // The base runs first, as it prepares the panel and the closing controls before this form
    // binds its own nodes.
    SecurityWnd::onOpen();
    setPwdField_ = need<engine::TextField>("setPwdField");
    confirmPwdField_ = need<engine::TextField>("confirmPwdField");
    noButton_ = need<engine::Button>("noButton");
    yesButton_ = need<engine::Button>("yesButton");
    setKeyText("title", LangConst::STRONGBOX_CREATE_PWD);
    setKeyText("setPwd", LangConst::STRONGBOX_SET_PWD);
    setKeyText("confirmPwd", LangConst::STRONGBOX_CONFIRM_PWD);
    setKeyText("noButton", LangConst::GLOBAL_CANCEL);
    setKeyText("yesButton", LangConst::GLOBAL_CONFIRM);
    // Typing stops at 15; entries that are too short are caught only when confirm runs.
    for (const auto& f : {setPwdField_, confirmPwdField_}) f->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    onClick(noButton_, [this] { dispose(); });
    onClick(yesButton_, &StrongBoxCreateWnd::confirm);
}

void StrongBoxCreateWnd::confirm() {
    const std::string pwd = setPwdField_->getString();
    const std::string again = confirmPwdField_->getString();
    // Only the first entry needs the length check, because the equality check after it forces the
    // second to the same length. Five bytes are refused, six pass.
    if (!security::validPwdLength(pwd)) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_LENGTH));
        return;
    }
    // The comparison is exact: case and spaces count.
    if (pwd != again) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_NOT_SAME));
        return;
    }
    MainUICommand::instance().strongboxSet({{"oldPwd", ""}, {"newPwd", pwd}});
    GlobalVars::instance().serverInfoModel.strongBoxPwd = pwd;
    toast(Lang::instance().parse(LangConst::STRONGBOX_SET_SUC));
}
