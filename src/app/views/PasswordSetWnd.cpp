#include "app/views/PasswordSetWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

PasswordSetWnd::PasswordSetWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::PASSWORD_SETTING_LABEL, std::move(params)) {}

std::shared_ptr<PasswordSetWnd> PasswordSetWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PasswordSetWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void PasswordSetWnd::receivePwdSet(bool isOK) {
    record("receivePwdSet", Value::array({isOK}));
    if (isOK) dispose();
}
