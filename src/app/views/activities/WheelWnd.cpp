/*
 * Shows the spins left and plays one spin at a time. A press marks the request as pending, takes
 * the spin guard and sends the play; handleData receives the reply and either turns the wheel or
 * reports failure. A lost request ends in the same spinFailed as a sector off the wheel. The start
 * button follows both the count and the guard, so the guard has to be released before handleData
 * refreshes the button.
 */
#include "app/views/activities/WheelWnd.h"

#include <string>

#include "app/app/WndCatalogue.h"
#include "app/proxy/ActivityProxy.h"
#include "app/command/ActivityCommand.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/lang/Lang.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/LangConst.h"
#include "common/DownTip.h"
#include "engine/base/Value.h"
#include "engine/core/Action.h"

WND_CATALOGUE(WheelWnd, [](engine::Node* parent) { return WheelWnd::create(parent); });
ACTIVITY_WND_METHOD(WheelWnd, "WheelWnd", handleData, [](WheelWnd& w, const engine::Value& a) { w.handleData(a); });
REQUEST_LOST(WheelWnd, WheelWnd::WND_KEY, URLConst::API_METHOD_TURNTABLE_PLAY, [](WheelWnd& w) { w.spinFailed(); });

namespace {
WndParams wheelParams() {
    WndParams p;
    p.layout = WheelWnd::LAYOUT;
    p.modal = true;
    return p;
}
std::string digitImage(int64_t d) { return "Activity/WheelWnd/num" + std::to_string(d) + ".png"; }
}  // namespace

wheelkit::SpinGuard& WheelWnd::spinGuard() {
    static wheelkit::SpinGuard guard;
    return guard;
}

WheelWnd::WheelWnd() : Wnd(WND_KEY, wheelParams()) { setName("WheelWnd"); }

std::shared_ptr<WheelWnd> WheelWnd::create(engine::Node* parent) {
    // The guard is static and may still be set from a window closed in mid-spin. It is cleared
    // before the window is built because the refresh in onOpen would otherwise keep the start
    // button off.
    spinGuard().end();
    auto w = makeWnd<WheelWnd>();
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    ActivityCommand::instance().getTurntableTimes();
    return w;
}

void WheelWnd::onOpen() {
    addDim(150);
    panel_ = need("Panel_1");
    close_ = need<engine::Button>("closebtn");
    start_ = need<engine::Button>("startButton");
    help_ = need<engine::Button>("helpbtn");
    helpPanel_ = need("help_panel");
    numA_ = need<engine::ImageView>("numA");
    numB_ = need<engine::ImageView>("numB");
    wheel_ = need("Image_2");
    need("lightsBase");
    // Every other rim bulb lit, the two halves taking turns while the window is up.
    auto lightsA = need("lightsA"), lightsB = need("lightsB");
    // One half starts hidden and both toggle every 0.4 seconds, so they stay opposite.
    lightsB->setVisible(false);
    for (const auto& half : {lightsA, lightsB})
        half->runAction(
            engine::repeatForever(engine::seq(engine::delayTime(kLightSeconds), engine::toggleVisibility())));
    if (auto root = layout()) wheelkit::fitAndCentre(*root, *panel_);

    setKeyText("startButton", LangConst::LOBBY_MU_START_TIME);
    start_->setTitleFontSize(34);
    start_->setTitleColor({255, 255, 255});
    setKeyText("helpText", LangConst::ACTIVITY_WHEEL_HELP);
    setKeyText("spinsTitle", LangConst::ACTIVITY_WHEEL_SPINS_LEFT);
    // Off by default; the handleData call below enables it if the lobby record already holds
    // spins.
    start_->setEnabled(false);
    helpPanel_->setVisible(false);
    onClick(start_, &WheelWnd::start);
    onClick(help_, &WheelWnd::toggleHelp);
    onClick(close_, [this] { closeWnd(); });
    handleData();
    playOpen(*panel_);
}

// A sector spans 45 degrees and the stop keeps 5 degrees clear of both edges. Sector 3 with u =
// 0.5 gives 3600 + 90 + 5 + 17.5 = 3712.5, which rests at 112.5, the middle of 90 to 135.
float WheelWnd::targetAngle(int sector, double u) {
    return static_cast<float>(10 * 360 + (sector - 1) * 45 + 5 + u * 35);
}

void WheelWnd::start() {
    // The guard is only tested here and taken after beginRequest has agreed, so a refused request
    // does not leave the wheel locked. While a spin is running, beginRequest is not called at all.
    if (spinGuard().busy() || !beginRequest(URLConst::API_METHOD_TURNTABLE_PLAY)) return;
    spinGuard().begin();
    start_->setEnabled(false);
    ActivityCommand::instance().playTurntable();
}

void WheelWnd::spinFailed() {
    // Nothing turned: the wheel is free again and says so.
    endRequest(URLConst::API_METHOD_TURNTABLE_PLAY);
    // Released before the refresh, since handleData enables the button only when the guard is
    // free. That call carries no id, so it returns early and cannot come back here.
    spinGuard().end();
    handleData();
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_SPIN_FAILED), 3, this);
}

void WheelWnd::toggleHelp() { helpPanel_->setVisible(!helpPanel_->isVisible()); }

// Serves both as a plain refresh and as the handler of the play's reply, told apart by the
// presence of id. While a spin is running the count is updated but the button stays off.
void WheelWnd::handleData(const engine::Value& data) {
    const auto& rec = LobbyInfoModel::instance().lobbyInfo.wheelInInfo;
    int64_t left = rec ? engine::val::integer(*rec, "res_times").value_or(0) : 0;
    if (left < 0) left = 0;
    start_->setEnabled(left > 0 && !spinGuard().busy());
    // Two digits are shown: 7 gives 0 and 7, and 123 gives 2 and 3.
    numA_->loadTexture(digitImage((left / 10) % 10));
    numB_->loadTexture(digitImage(left % 10));
    if (!data.is_object() || !data.contains("id")) return;
    // The play's reply has come, whichever way it was delivered.
    endRequest(URLConst::API_METHOD_TURNTABLE_PLAY);
    // An id that is present but not an integer also counts as a failed spin.
    auto id = engine::val::integer(data, "id");
    if (!id || *id < 1 || *id > kSectors) {
        // A sector the wheel does not have: no turn, and the wheel is free again.
        spinFailed();
        return;
    }
    spinTo(static_cast<int>(*id));
}

void WheelWnd::spinTo(int sector) {
    wheelkit::turnTo(*wheel_, targetAngle(sector, wheelkit::random01()), kTurnSeconds, engine::ease::sineInOut(),
                     [this] { stopped(); });
}

void WheelWnd::stopped() {
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS), 3, this);
    // As in spinFailed, the guard goes first so that the refresh can enable the button again.
    spinGuard().end();
    handleData();
}
