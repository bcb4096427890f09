#include "app/views/PasswordChangeWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

PasswordChangeWnd::PasswordChangeWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::PASSWORD_SETTING_LABEL, std::move(params)) {}

std::shared_ptr<PasswordChangeWnd> PasswordChangeWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PasswordChangeWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void PasswordChangeWnd::receivePwdChange(bool isOK, bool isClear) {
    record("receivePwdChange", Value::array({isOK, isClear}));
    if (isOK && isClear) {
        GlobalVars::instance().serverInfoModel.entrancePwd.clear();
        dispose();
    }
}
