/*
 * Shows the settings window and applies each change as it is made, with no separate confirm step.
 * Opening sets the background, fitting and stored states first, then binds the listeners, then
 * fills in the player's id and name. The settings live outside the window: vibration in the game
 * record, sound and volume in GlobalVars, and the notification switches in LocalNotification.
 * Listeners that need the window hold it weakly; the others work on global objects.
 */
#include "app/views/SettingWnd.h"

#include "app/views/CodeLayer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/LocalNotification.h"
#include "app/table/TblManager.h"
#include "app/table/rows/LocalnotificationData.h"
#include "app/views/PasswordChangeWnd.h"
#include "app/views/PasswordSetWnd.h"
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

// Gives a plain pointer that owns nothing; the fallback serves when no scene is running.
engine::Node* runningScene(engine::Node* fallback) {
    auto scene = engine::director().getRunningScene();
    return scene ? scene.get() : fallback;
}
}  // namespace

// The parameters are accepted to match the other windows' create() form, but nothing here reads
// them.
SettingWnd::SettingWnd(Value) : Wnd(std::string(WND_KEY), settingParams()) {}

std::shared_ptr<SettingWnd> SettingWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SettingWnd>(std::move(params));
    if (parent && !w->getParent()) parent->addChild(w);
    return w;
}

void SettingWnd::onOpen() {
    // init() sets the vibration, sound and volume controls while they have no listeners yet, so
    // filling them in cannot write a setting back.
    init();
    bindButtonFunc();
    handleData();
}



engine::CheckBoxPtr SettingWnd::checkBox(std::string_view name) const {
    auto root = layout();
    return root ? root->findAs<engine::CheckBox>(name) : nullptr;
}

engine::SliderPtr SettingWnd::slider() const {
    auto root = layout();
    return root ? root->findAs<engine::Slider>("volumeslide") : nullptr;
}

// Maps a place on the bar linearly to 0..100. With a span of 330 to 760, x = 545 gives 215 / 430 *
// 100 = 50; places beyond either end give 0 or 100.
float SettingWnd::slideValueAt(float x) { return std::clamp((x - SLIDE_LEFT) / SLIDE_WIDTH * 100.0f, 0.0f, 100.0f); }

void SettingWnd::init() {
    auto bg = std::make_shared<engine::Sprite>(BG_IMAGE);
    bg->setName("settingBg");
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    addChild(bg, -1);
    auto root = layout();
    if (!root) return;
    screenAdapterH(root.get());
    // Centres the root by its scaled size, so it must follow screenAdapterH(). A root 1280 wide at
    // scale 0.75 covers 960 and starts 480 left of the centre.
    root->setPosition({screen::centreX() - root->getContentSize().width * root->getScaleX() / 2,
                       screen::centreY() - root->getContentSize().height * root->getScaleY() / 2});
    const auto& g = GlobalVars::instance();
    const Value* vib = engine::val::field(GameData::instance().record(), "vibrateOn");
    // A record without the entry counts as vibration on.
    if (auto box = checkBox("getaran")) box->setSelected(!vib || engine::val::truthy(*vib));
    if (auto box = checkBox("suara")) box->setSelected(g.isVolumeOn);
    // The volume is kept as 0..1 and the slider runs 0..100, so 0.35 shows as 35. The clamp keeps
    // a stored value outside that range on the bar.
    if (auto s = slider()) s->setPercent(static_cast<float>(std::clamp(g.volume, 0.0, 1.0) * 100));
    auto& lang = Lang::instance();
    setText("getaranLabel", lang.parse(LangConst::GLOBAL_VIBRATE));
    setText("suaraLabel", lang.parse(LangConst::GLOBAL_SOUND));
    setText("volumeLabel", lang.parse(LangConst::GLOBAL_SOUND_VALUE));
    setText("akunLabel", lang.parse(LangConst::GLOBAL_CHANGEACCOUNT));
    setText("titleLabel", lang.parse(LangConst::GLOBAL_SETTING));
}

void SettingWnd::bindButtonFunc() {
    auto root = layout();
    if (!root) return;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    if (auto box = checkBox("getaran")) {
        box->addEventListener([](engine::CheckBox* b, engine::CheckBox::EventType) {
            const bool on = b->isSelected();
            GameData::instance().record()["vibrateOn"] = on;
            // Switching on gives a short buzz as a sample; switching off stays silent. Either way
            // the record is saved at once.
            if (on) vibrate(VIBRATE_TIME);
            GameData::instance().save();
        });
    }
    if (auto box = checkBox("suara")) {
        box->addEventListener([](engine::CheckBox* b, engine::CheckBox::EventType) {
            GlobalVars::instance().isVolumeOn = b->isSelected();
        });
    }
    if (auto s = slider()) {
        s->addEventListener([](engine::Slider* sl, engine::Slider::EventType type) {
            if (type == engine::Slider::EventType::SlideBallDown) {
                // The bar takes the touched place at once; measured on the bar itself, so
                // the span follows the window's fitting (330..760 on the 1280 x 720 design).
                const engine::Vec2 local = sl->convertToNodeSpace(sl->getTouchBeganPosition());
                const float w = sl->getContentSize().width;
                // The touched fraction is turned into a design place that slideValueAt() turns
                // back into a percentage, so a touch a quarter along gives 25. A bar without width
                // gives 0 and avoids a division by zero.
                sl->setPercent(slideValueAt(SLIDE_LEFT + (w > 0 ? local.x / w : 0) * SLIDE_WIDTH));
            }
            // Runs for each slider event, after the jump above, so a touch without a drag also
            // changes the volume.
            GlobalVars::instance().volume = std::clamp(sl->getPercent(), 0.0f, 100.0f) / 100.0;
        });
    }
    for (int i = 0; i < 5; ++i) {
        // Table rows are keyed from "1", SWITCHES from 0: row "1" belongs to SWITCHES[0], which
        // names the check box first and its label second.
        auto row = TblManager::instance().getRow<LocalnotificationData>(std::to_string(i + 1));
        auto box = checkBox(SWITCHES[i][0]);
        if (!row) continue;  // no caption and no effect
        int id = 0;
        try {
            // std::stoi throws on text without a leading number or out of int range. Such a row is
            // skipped, and the remaining switches are still bound.
            id = std::stoi(row->_ID.str());
        } catch (...) {
            continue;
        }
        if (box) {
            // The stored state is set before the listener is added, so showing it does not write
            // it back.
            box->setSelected(LocalNotification::checkOpenById(id));
            // The id is captured by value because the listener outlives this pass of the loop.
            // Only the on/off state is handed over; the other two values stay unset.
            box->addEventListener([id](engine::CheckBox* b, engine::CheckBox::EventType) {
                LocalNotification::setValuesByKeys(id, std::nullopt, std::nullopt, b->isSelected());
            });
        }
        setText(SWITCHES[i][1], row->_Name.str());
    }
    auto& lang = Lang::instance();
    if (auto b = root->findAs<engine::Button>("exitbtn")) {
        b->setTitleText(lang.parse(LangConst::GLOBAL_EXIT));
        b->addClickEventListener([](engine::Widget*) {
            // On Android the app object closes the game; on other platforms, or before that object
            // exists, the director quits.
            if (PLATFORM == "android" && app) app->closeGame();
            else engine::director().quit();
        });
    }
    if (auto b = root->findAs<engine::Button>("logoutbtn")) {
        b->setTitleText(lang.parse(LangConst::GLOBAL_LOGOUT));
        b->addClickEventListener([](engine::Widget*) {
            if (app) app->gameLogOut();
        });
    }
    if (auto b = root->findAs<engine::Button>("passwdbtn")) {
        // The button belongs to this window, so its listener holds the window weakly and does
        // nothing once it is gone.
        b->addClickEventListener([weak](engine::Widget*) {
            if (auto self = std::static_pointer_cast<SettingWnd>(weak.lock())) self->pressPassword();
        });
    }
    if (auto b = root->findAs<engine::Button>("rewardcode")) {
        b->addClickEventListener([](engine::Widget*) { CodeLayer::create(engine::director().getRunningScene().get()); });
    }
    if (auto b = root->findAs<engine::Button>("closebtn")) {
        b->addClickEventListener([weak](engine::Widget*) {
            if (auto self = std::static_pointer_cast<SettingWnd>(weak.lock())) self->dispose();
        });
    }
}

void SettingWnd::handleData() {
    const auto& self = *GlobalVars::instance().selfInfo;
    // The id goes to "nameLabel" and the name to "idLabel".
    setText("nameLabel", "ID:" + std::to_string(self.playerId));
    setText("idLabel", self.playerName);
    auto& lang = Lang::instance();
    setText("xLabel", lang.parse(LangConst::PASSWORD_SETTING_LABEL));
    setText("yLabel", lang.parse(LangConst::GLOBAL_CODE));
    setText("fungaiLabel", lang.parse(LangConst::GLOBAL_NOTIFICATION));
}

void SettingWnd::pressPassword() {
    // The password window goes into the running scene and not into this window; this window's
    // parent, then the window itself, are the fallbacks.
    engine::Node* parent = runningScene(getParent() ? getParent() : this);
    // An empty password means none is held yet. PasswordSetWnd::receivePwdSet() fills it in on
    // success, so the next press opens the change window instead.
    if (!GlobalVars::instance().serverInfoModel.entrancePwd.empty())
        PasswordChangeWnd::create(parent);
    else
        PasswordSetWnd::create(parent);
}
