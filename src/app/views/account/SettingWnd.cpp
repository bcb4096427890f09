/*
 * Shows the player's settings and writes each change straight to where it is kept. When the window
 * opens, onOpen binds the layout's nodes, init fills them from the stored state, bindButtonFunc
 * attaches the listeners, and handleData writes the account texts; the nodes must be bound first,
 * as the later steps use them unchecked. The vibrate flag goes to the GameData record and is saved
 * at once, sound and volume go to GlobalVars, and the notification switches go to
 * LocalNotification. The password button picks its window by whether an entrance password is
 * known.
 */
#include "app/views/account/SettingWnd.h"

#include "app/views/activities/CodeLayer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/WndCatalogue.h"
#include "app/app/MyApp.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/LocalNotification.h"
#include "app/table/TblManager.h"
#include "app/table/rows/LocalnotificationData.h"
#include "app/views/account/PasswordChangeWnd.h"
#include "app/views/account/PasswordSetWnd.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using engine::Value;

namespace {
WndParams settingParams() {
    WndParams p;
    p.layout = SettingWnd::LAYOUT;
    p.modal = true;
    return p;
}

// The returned pointer does not own the scene; the fallback is used when no scene is running.
engine::Node* runningScene(engine::Node* fallback) {
    auto scene = engine::director().getRunningScene();
    return scene ? scene.get() : fallback;
}
}  // namespace

WND_CATALOGUE(SettingWnd, [](engine::Node* parent) { return SettingWnd::create(parent); });

// The params value is unnamed here and dropped, so nothing passed to create changes the window.
SettingWnd::SettingWnd(Value) : Wnd(std::string(WND_KEY), settingParams()) { setName("SettingWnd"); }

std::shared_ptr<SettingWnd> SettingWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SettingWnd>(std::move(params));
    // The parent is attached after construction, not handed over in the WndParams as the
    // strong-box windows do.
    w->attachTo(parent);
    return w;
}

void SettingWnd::onOpen() {
    vibrate_ = need<engine::CheckBox>("getaran");
    sound_ = need<engine::CheckBox>("suara");
    volume_ = need<engine::Slider>("volumeslide");
    for (int i = 0; i < 5; ++i) switches_[static_cast<size_t>(i)] = need<engine::CheckBox>(SWITCHES[i][0]);
    exit_ = need<engine::Button>("exitbtn");
    logout_ = need<engine::Button>("logoutbtn");
    password_ = need<engine::Button>("passwdbtn");
    close_ = need<engine::Button>("closebtn");
    init();
    bindButtonFunc();
    handleData();
}

// Answers from the nodes bound in onOpen, so these names give null before the window has opened.
// Any other name falls through to a search by name.
engine::CheckBoxPtr SettingWnd::checkBox(std::string_view name) const {
    if (name == "getaran") return vibrate_;
    if (name == "suara") return sound_;
    for (int i = 0; i < 5; ++i)
        if (name == SWITCHES[i][0]) return switches_[static_cast<size_t>(i)];
    return findAs<engine::CheckBox>(name);
}

// Maps the design span 330..760 to 0..100 and clamps outside it: x = 545 gives (545 - 330) / 430 *
// 100 = 50, and x = 200 gives 0.
float SettingWnd::slideValueAt(float x) { return std::clamp((x - SLIDE_LEFT) / SLIDE_WIDTH * 100.0f, 0.0f, 100.0f); }

void SettingWnd::init() {
    auto bg = std::make_shared<engine::Sprite>(BG_IMAGE);
    bg->setName("settingBg");
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    // The negative z order puts the background behind the layout.
    addChild(bg, -1);
    if (auto root = layout()) {
        // The fitting comes before the position, because the centring below reads the root's
        // scale. Half the scaled size is taken off the screen centre on both axes.
        screenAdapterH(root.get());
        root->setPosition({screen::centreX() - root->getContentSize().width * root->getScaleX() / 2,
                           screen::centreY() - root->getContentSize().height * root->getScaleY() / 2});
    }
    const auto& g = GlobalVars::instance();
    // A record without "vibrateOn" counts as on; only a stored false value unticks the box.
    const Value* vib = engine::val::field(GameData::instance().record(), "vibrateOn");
    vibrate_->setSelected(!vib || engine::val::truthy(*vib));
    sound_->setSelected(g.isVolumeOn);
    // GlobalVars keeps the volume as 0..1 and the slider shows 0..100, so 0.35 becomes 35. The
    // listener in bindButtonFunc divides by 100 again.
    volume_->setPercent(static_cast<float>(std::clamp(g.volume, 0.0, 1.0) * 100));
    setKeyText("getaranLabel", LangConst::GLOBAL_VIBRATE);
    setKeyText("suaraLabel", LangConst::GLOBAL_SOUND);
    setKeyText("volumeLabel", LangConst::GLOBAL_SOUND_VALUE);
    setKeyText("akunLabel", LangConst::GLOBAL_CHANGEACCOUNT);
    setKeyText("titleLabel", LangConst::GLOBAL_SETTING);
}

void SettingWnd::bindButtonFunc() {
    vibrate_->addEventListener([](engine::CheckBox* b, engine::CheckBox::EventType) {
        const bool on = b->isSelected();
        GameData::instance().record()["vibrateOn"] = on;
        // The phone buzzes only when the box is switched on, as a sample of the effect.
        if (on) vibrate(VIBRATE_TIME);
        GameData::instance().save();
    });
    sound_->addEventListener(
        [](engine::CheckBox* b, engine::CheckBox::EventType) { GlobalVars::instance().isVolumeOn = b->isSelected(); });
    volume_->addEventListener([](engine::Slider* sl, engine::Slider::EventType type) {
        if (type == engine::Slider::EventType::SlideBallDown) {
            // The bar takes the touched place at once; measured on the bar itself, so
            // the span follows the window's fitting (330..760 on the 1280 x 720 design).
            const engine::Vec2 local = sl->convertToNodeSpace(sl->getTouchBeganPosition());
            const float w = sl->getContentSize().width;
            // The touch's share of the bar is turned into a design x and back into a percentage: a
            // quarter along gives 330 + 0.25 * 430 = 437.5, then 25. A bar of zero width counts as
            // its left end, which avoids a division by zero.
            sl->setPercent(slideValueAt(SLIDE_LEFT + (w > 0 ? local.x / w : 0) * SLIDE_WIDTH));
        }
        // Runs for every slider event, after the jump above, so a touch down stores the new place
        // and not the old one.
        GlobalVars::instance().volume = std::clamp(sl->getPercent(), 0.0f, 100.0f) / 100.0;
    });
    for (int i = 0; i < 5; ++i) {
        // Rows are keyed from "1", so SWITCHES[0] reads row "1" and SWITCHES[4] row "5". The order
        // of SWITCHES therefore decides which notification a box controls.
        auto row = TblManager::instance().getRow<LocalnotificationData>(std::to_string(i + 1));
        if (!row) continue;  // no caption and no effect
        int id = 0;
        try {
            // std::stoi throws on text that is not a number or is out of range; that switch is
            // then skipped and the loop goes on with the next.
            id = std::stoi(row->_ID.str());
        } catch (...) {
            continue;
        }
        auto& box = switches_[static_cast<size_t>(i)];
        box->setSelected(LocalNotification::checkOpenById(id));
        // The id is captured by value because it is a local of this loop pass and the listener
        // outlives it.
        box->addEventListener([id](engine::CheckBox* b, engine::CheckBox::EventType) {
            LocalNotification::setValuesByKeys(id, std::nullopt, std::nullopt, b->isSelected());
        });
        setText(SWITCHES[i][1], row->_Name.str());
    }
    setKeyText("exitbtn", LangConst::GLOBAL_EXIT);
    setKeyText("logoutbtn", LangConst::GLOBAL_LOGOUT);
    onClick(exit_, &SettingWnd::pressExit);
    onClick(logout_, &SettingWnd::pressLogout);
    onClick(password_, &SettingWnd::pressPassword);
    onClick(need<engine::Button>("rewardcode"), [] { CodeLayer::create(engine::director().getRunningScene().get()); });
    onClick(close_, [this] { dispose(); });
}

void SettingWnd::pressExit() {
    // On Android the app object closes the game; on other platforms, or while there is no app
    // object, the director quits.
    if (PLATFORM == "android" && app) app->closeGame();
    else engine::director().quit();
}

void SettingWnd::pressLogout() {
    if (app) app->gameLogOut();
}

void SettingWnd::handleData() {
    // selfInfo is dereferenced unchecked, so it must be set before this window opens.
    const auto& self = *GlobalVars::instance().selfInfo;
    // The id goes to "nameLabel" and the name to "idLabel".
    setText("nameLabel", "ID:" + std::to_string(self.playerId));
    setText("idLabel", self.playerName);
    setKeyText("xLabel", LangConst::PASSWORD_SETTING_LABEL);
    setKeyText("yLabel", LangConst::GLOBAL_CODE);
    setKeyText("fungaiLabel", LangConst::GLOBAL_NOTIFICATION);
}

void SettingWnd::pressPassword() {
    // The new window goes on the running scene, with this window's parent and then the window
    // itself as fallbacks.
    engine::Node* parent = runningScene(getParent() ? getParent() : this);
    if (!GlobalVars::instance().serverInfoModel.entrancePwd.empty()) PasswordChangeWnd::create(parent);
    else PasswordSetWnd::create(parent);
}
