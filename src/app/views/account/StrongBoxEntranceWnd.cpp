/*
 * Asks for the strong-box password and holds back new tries after a wrong one. The openBox method
 * checks the length, then the lock, then stores the password and sends it; passwordWrong undoes
 * the storing and starts the lock. The lock time lives outside the window object, so all instances
 * share it. The edit button swaps this window for the change-password one.
 */
#include "app/views/account/StrongBoxEntranceWnd.h"

#include <cmath>
#include <optional>
#include <utility>

#include "app/app/Boot.h"
#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/views/account/StrongBoxChangeWnd.h"
#include "engine/base/Scheduler.h"

using engine::Value;

namespace {
// Monotonic time of the last wrong password, for the whole process.
std::optional<double>& tryTime() {
    // Empty means that no wrong password is on record, which is different from a wrong one at time
    // 0.
    static std::optional<double> t;
    return t;
}
double nowSecond() { return engine::scheduler().now(); }
}  // namespace

WND_CATALOGUE(StrongBoxEntranceWnd, [](engine::Node* parent) { return StrongBoxEntranceWnd::create(parent); });

StrongBoxEntranceWnd::StrongBoxEntranceWnd(Value params, WndParams base)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params), std::move(base)) {}

std::shared_ptr<StrongBoxEntranceWnd> StrongBoxEntranceWnd::create(engine::Node* parent, Value params,
                                                                   std::function<void()> onClose) {
    return makeWnd<StrongBoxEntranceWnd>(std::move(params), securityParams(parent, std::move(onClose)));
}

void StrongBoxEntranceWnd::onOpen() {
    SecurityWnd::onOpen();
    pwdField_ = need<engine::TextField>("inputPwdField");
    openButton_ = need<engine::Button>("openButton");
    editButton_ = need<engine::Button>("editButton");
    gmButton_ = need<engine::Button>("gmButton");
    setKeyText("title", LangConst::STRONGBOX_STRONGBOX);
    setKeyText("inputPwd", LangConst::PASSWORD_INPUT_PASSWORD);
    setKeyText("openButton", LangConst::STRONGBOX_OPEN);
    setKeyText("editButton", LangConst::STRONGBOX_EDIT_PWD);
    setKeyText("gmLabel", LangConst::STRONGBOX_FORGET_PWD);
    pwdField_->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    onClick(openButton_, &StrongBoxEntranceWnd::openBox);
    onClick(editButton_, &StrongBoxEntranceWnd::editPassword);
    onClick(gmButton_, &StrongBoxEntranceWnd::forgotPassword);
}

void StrongBoxEntranceWnd::editPassword() {
    // Keeps the window alive until the method returns, as dispose may drop the last other
    // reference. The new window is created first, while getParent still gives the parent.
    auto keep = shared_from_this();
    StrongBoxChangeWnd::create(getParent());
    dispose();
}

// The page depends on the current area.
void StrongBoxEntranceWnd::forgotPassword() { OpenUrl(MainUIConst::FANS_PAGE_URL.of(CURRENT_AREA)); }

int64_t StrongBoxEntranceWnd::lockSecondsLeft() {
    if (!tryTime()) return 0;
    // Whole seconds left, rounded up; the small slack keeps T+30 unlocked.
    const double left = static_cast<double>(TRY_LIMIT_TIME) - (nowSecond() - *tryTime()) - 1e-6;
    // With a wrong try at 100.0 and now 112.4, about 17.6 seconds remain and 18 is returned. At
    // 130.0 the slack makes the rest negative and the result is 0; without it, a rounding error
    // could show one more second.
    return left > 0 ? static_cast<int64_t>(std::ceil(left)) : 0;
}

void StrongBoxEntranceWnd::resetTryLock() { tryTime().reset(); }

void StrongBoxEntranceWnd::openBox() {
    const std::string pwd = pwdField_->getString();
    if (!security::validPwdLength(pwd)) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_LENGTH));
        return;
    }
    // Checked after the length, so an entry of the wrong length gets the length toast even while
    // locked, and neither refusal touches the stored password.
    if (const int64_t wait = lockSecondsLeft(); wait > 0) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_AFTER_TRY, {std::to_string(wait)}));
        return;
    }
    // Stored before the answer is known because a later withdrawal in StrongBoxMainWnd sends this
    // password again; passwordWrong clears it.
    GlobalVars::instance().serverInfoModel.strongBoxPwd = pwd;
    MainUICommand::instance().strongboxOpen({{"password", pwd}});
}

void StrongBoxEntranceWnd::passwordWrong() {
    GlobalVars::instance().serverInfoModel.strongBoxPwd.clear();
    // Overwrites an earlier time, so the full 30 seconds start again.
    tryTime() = nowSecond();
    toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_PWD));
}
