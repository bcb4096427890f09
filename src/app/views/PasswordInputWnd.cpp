#include "app/views/PasswordInputWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

PasswordInputWnd::PasswordInputWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::PASSWORD_INPUT_PASSWORD, std::move(params)) {}

std::shared_ptr<PasswordInputWnd> PasswordInputWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PasswordInputWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void PasswordInputWnd::passwordWrong() {
    record("passwordWrong");
}

void PasswordInputWnd::onSendMail(bool isOK) {
    record("onSendMail", Value::array({isOK}));
}
