#pragma once
// The settings window: vibrate, sound and volume, the five notification
// switches, the login-password and gift-code buttons, log out, exit, and the
// account's id and name. It sends nothing itself and registers no window key.
#include <array>
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class SettingWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "";
    static constexpr const char* LAYOUT = "setting/setting.json";
    static constexpr const char* BG_IMAGE = "setting/xxxxbg.png";
    static constexpr int VIBRATE_TIME = 500;
    // The slider's span on the screen, design units.
    static constexpr float SLIDE_LEFT = 330;
    static constexpr float SLIDE_WIDTH = 430;
    // Switch node, caption node; row and alarm id = index + 1.
    static constexpr std::string_view SWITCHES[5][2] = {{"bonus", "BonLabel"},
                                                        {"event1", "event1Label"},
                                                        {"event3", "event3Label"},
                                                        {"tuma", "tumLabel"},
                                                        {"event2", "event2Label"}};

    explicit SettingWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<SettingWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object());

    void handleData();
    // A touch going down on the slider at screen x (design units): 0..100.
    static float slideValueAt(float x);

    engine::CheckBoxPtr checkBox(std::string_view name) const;
    engine::SliderPtr slider() const { return volume_; }

protected:
    void onOpen() override;

private:
    void init();
    void bindButtonFunc();
    void pressPassword();
    void pressExit();
    void pressLogout();

    engine::CheckBoxPtr vibrate_, sound_;
    engine::SliderPtr volume_;
    std::array<engine::CheckBoxPtr, 5> switches_{};
    engine::ButtonPtr exit_, logout_, password_, close_;
};
