#pragma once
// The settings window. Minimal form: the sound switch and volume write the
// process-wide sound settings; the password button opens the change window when
// a login password was typed in this run, else the set window.
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class SettingWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "SettingWnd";

    explicit SettingWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<SettingWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object());

    void setSoundOn(bool on);
    // 0 to 1.
    void setVolume(double volume);
    void pressPassword();
};
