/*
 * Strong-box unlock window with a waiting time after a wrong password. openBox checks the length,
 * then the wait, and sends the password; passwordWrong starts the wait. The time of the last
 * failure lives outside the window object, so closing and reopening the window does not shorten
 * the wait.
 */
#include "app/views/StrongBoxEntranceWnd.h"

#include <cmath>
#include <optional>
#include <utility>

#include "app/app/Boot.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/views/StrongBoxChangeWnd.h"
#include "engine/base/Scheduler.h"

using engine::Value;

namespace {
// Monotonic time of the last wrong password, for the whole process.
std::optional<double>& tryTime() {
    // Empty until the first wrong password, which lockSecondsLeft reads as no wait. Callers get a
    // reference, so they set and clear the same value.
    static std::optional<double> t;
    return t;
}
double nowSecond() { return engine::scheduler().now(); }
}  // namespace

StrongBoxEntranceWnd::StrongBoxEntranceWnd(Value params)
    : SecurityWnd(std::string(WND_KEY), LAYOUT, std::move(params)) {}

std::shared_ptr<StrongBoxEntranceWnd> StrongBoxEntranceWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxEntranceWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void StrongBoxEntranceWnd::onOpen() {
    SecurityWnd::onOpen();
    setText("title", LangConst::STRONGBOX_STRONGBOX);
    setText("inputPwd", LangConst::PASSWORD_INPUT_PASSWORD);
    setText("openButton", LangConst::STRONGBOX_OPEN);
    setText("editButton", LangConst::STRONGBOX_EDIT_PWD);
    setText("gmLabel", LangConst::STRONGBOX_FORGET_PWD);
    if (auto f = field("inputPwdField")) f->setMaxLength(static_cast<int>(security::PWD_MAX_CHAR));
    onClick("openButton", [this] { openBox(); });
    onClick("editButton", [this] {
        // Keeps this window alive through its own dispose(). The parent is fetched first because
        // the new window needs it.
        auto keep = shared_from_this();
        engine::Node* parent = getParent();
        StrongBoxChangeWnd::create(parent);
        dispose();
    });
    onClick("gmButton", [] { OpenUrl(MainUIConst::FANS_PAGE_URL.of(CURRENT_AREA)); });
}

// With a TRY_LIMIT_TIME of 30 and a failure at 100, the time 100.5 leaves 29.499999, shown as 30;
// at 130 the result is just below zero, so 0.
int64_t StrongBoxEntranceWnd::lockSecondsLeft() {
    if (!tryTime()) return 0;
    // Whole seconds left, rounded up; the small slack keeps T+30 unlocked.
    const double left = static_cast<double>(TRY_LIMIT_TIME) - (nowSecond() - *tryTime()) - 1e-6;
    return left > 0 ? static_cast<int64_t>(std::ceil(left)) : 0;
}

void StrongBoxEntranceWnd::resetTryLock() { tryTime().reset(); }

void StrongBoxEntranceWnd::openBox() {
    auto f = field("inputPwdField");
    const std::string pwd = f ? f->getString() : std::string();
    // A password of the wrong length ends here with its own toast, whether or not a wait is
    // running, and never starts one.
    if (!security::validPwdLength(pwd)) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_LENGTH));
        return;
    }
    if (const int64_t wait = lockSecondsLeft(); wait > 0) {
        toast(Lang::instance().parse(LangConst::STRONGBOX_AFTER_TRY, {std::to_string(wait)}));
        return;
    }
    // Stored before the answer is known; passwordWrong clears it again if the box refuses it.
    GlobalVars::instance().serverInfoModel.strongBoxPwd = pwd;
    MainUICommand::instance().strongboxOpen({{"password", pwd}});
}

void StrongBoxEntranceWnd::passwordWrong() {
    GlobalVars::instance().serverInfoModel.strongBoxPwd.clear();
    // Each wrong password restarts the full wait from now.
    tryTime() = nowSecond();
    toast(Lang::instance().parse(LangConst::STRONGBOX_WRONG_PWD));
}
