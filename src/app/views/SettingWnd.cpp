#include "app/views/SettingWnd.h"

#include "app/lang/LangConst.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/info/GlobalVars.h"
#include "app/views/PasswordChangeWnd.h"
#include "app/views/PasswordSetWnd.h"

using engine::Value;

SettingWnd::SettingWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_SETTING, std::move(params)) {}

std::shared_ptr<SettingWnd> SettingWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SettingWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void SettingWnd::setSoundOn(bool on) {
    record("setSoundOn", Value::array({on}));
    GlobalVars::instance().isVolumeOn = on;
}

void SettingWnd::setVolume(double volume) {
    record("setVolume", Value::array({volume}));
    GlobalVars::instance().volume = std::clamp(volume, 0.0, 1.0);
}

void SettingWnd::pressPassword() {
    record("pressPassword");
    engine::Node* parent = getParent() ? getParent() : this;
    if (!GlobalVars::instance().serverInfoModel.entrancePwd.empty())
        PasswordChangeWnd::create(parent);
    else
        PasswordSetWnd::create(parent);
}
