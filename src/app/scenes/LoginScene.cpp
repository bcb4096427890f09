/*
 * Shows the login screen and turns the chosen kind of login into a request for an access token.
 * onLogin puts up the loading layer and, on a phone, lets the SDK sign in; checkLogin then insists
 * on a token, and loginGame builds the form and sends it. devLogin goes straight to loginGame with
 * the test token. onEnter repeats a stored login type by itself and uses up the upgrade flag,
 * while leave undoes the entry once, whether onExit or onCleanup comes first.
 */
#include "app/scenes/LoginScene.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app/Boot.h"
#include "app/app/GameData.h"
#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/net/HTTPRequest.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/Notices.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/LoadingLayer.h"
#include "app/scenes/LoginArt.h"
#include "app/sdk/FacebookSDK.h"
#include "app/sdk/SoundManager.h"
#include "common/Alert.h"
#include "common/LoadingActionLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

namespace {

const std::string& key() {
    static const std::string k(LoginScene::WND_KEY);
    return k;
}

// One flag for the whole process: set by a scene built after a failed guest
// upgrade, cleared when an entry uses it.
bool& upgradeFlag() {
    static bool flag = false;
    return flag;
}

bool isPhone() { return PLATFORM == "android" || PLATFORM == "ios"; }

double random01() { return static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0); }

std::string text(std::string_view k) { return Lang::instance().parse(k); }

std::string field(const Value& v, std::string_view k) { return engine::val::textOr(v, k, ""); }

}  // namespace

// Built in a second step because build takes shared_from_this, which does not work until a
// shared_ptr owns the scene; the constructor is too early for it.
std::shared_ptr<LoginScene> LoginScene::create(bool isUpgrade) {
    auto scene = std::make_shared<LoginScene>(isUpgrade);
    WndManager::instance().setWnd(key(), scene);
    scene->build();
    return scene;
}

std::shared_ptr<LoginScene> LoginScene::current() { return WndManager::instance().get<LoginScene>(key()); }

LoginScene::LoginScene(bool isUpgrade) : isUpgrade_(isUpgrade) {
    setName(std::string(WND_KEY));
    // Assigned on each construction, so a scene built without an upgrade also clears a flag that
    // no entry has used yet.
    upgradeFlag() = isUpgrade;
}

LoginScene::~LoginScene() = default;

void LoginScene::build() {
    GameData::instance()["hasNewMsg"] = false;
    const float w = screen::width(), h = screen::height();
    setContentSize({w, h});

    auto bg = std::make_shared<engine::Sprite>(loginart::kBackground);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    addChild(bg, 0, "newbg");

    layout_ = engine::LayoutLoader::instance().load(loginart::kLayout);
    // Read before setContentSize below overwrites it with the screen's height. A layout 640 high
    // on a screen 960 high gives a scale of 1.5; a layout without height keeps 1.
    const float layoutH = layout_->getContentSize().height;
    const float s = layoutH > 0 ? h / layoutH : 1.0f;
    layout_->setAnchorPoint({0, 0});
    layout_->setPosition(0, 0);
    layout_->setContentSize({w, h});
    addChild(layout_, 1);

    // Named parts are optional: one the layout lacks is skipped. Scaling follows the height alone,
    // so the panel is centred on the width instead of stretched to it.
    if (auto panel = layout_->seekByName("Panel1")) {
        panel->setScale(s);
        panel->setAnchorPoint({0.5f, 0});
        panel->setPosition(w / 2, 0);
    }
    if (auto woman = layout_->seekByName("woman")) {
        woman->setScale(s);
        woman->setPosition(screen::centre());
    }
    if (auto logo = layout_->seekByName("logo")) {
        if (auto img = std::dynamic_pointer_cast<engine::ImageView>(logo)) img->loadTexture(loginart::kSmallLogo);
        logo->setScale(s);
        logo->setAnchorPoint({0, 1});
        logo->setPosition(5, h - 20);
    }
    guestBtn_ = layout_->findAs<engine::Button>("youkebtn");
    fbBtn_ = layout_->findAs<engine::Button>("fbbtn");
    wireLoginButton(guestBtn_, LOGIN_TYPE_ANONYMOUS);
    wireLoginButton(fbBtn_, LOGIN_TYPE_FACEBOOK);
    // With the upgrade complete the guest button goes and the other one moves to the midpoint
    // between them: at x 200 and 600 it ends at 400.
    if (guestBtn_ && fbBtn_) {
        if (engine::val::truthy(GameData::instance().record(), "upgradeComplete")) {
            guestBtn_->setVisible(false);
            fbBtn_->setPositionX((fbBtn_->getPositionX() + guestBtn_->getPositionX()) / 2);
        } else {
            guestBtn_->setVisible(true);
        }
    }

    buildDevControls();

    std::weak_ptr<LoginScene> self = std::static_pointer_cast<LoginScene>(shared_from_this());
    addBackKeyEvent(shared_from_this(), [self] {
        if (auto s = self.lock()) s->onBackKey();
    });
}

// The press shows the short waiting layer and the release inside starts the login; other touch
// events do neither. The type is copied into a string the callback owns, and the weak pointer lets
// a touch that arrives after the scene is gone do nothing.
void LoginScene::wireLoginButton(const engine::ButtonPtr& btn, const char* loginType) {
    if (!btn) return;
    std::weak_ptr<LoginScene> self = std::static_pointer_cast<LoginScene>(shared_from_this());
    std::string type = loginType;
    btn->addTouchEventListener([self, type](engine::Widget*, engine::Widget::TouchEventType t) {
        auto s = self.lock();
        if (!s) return;
        if (t == engine::Widget::TouchEventType::Began) {
            LoadingActionLayer::show(3, s.get());
        } else if (t == engine::Widget::TouchEventType::Ended) {
            s->onLogin(type);
        }
    });
}

// The controls are built on every platform and only shown on Windows, so serverBox_ and nameBox_
// exist, and hold text, even where nobody sees them.
void LoginScene::buildDevControls() {
    const float w = screen::width(), h = screen::height();
    const bool desktop = PLATFORM == "windows";
    // On a low screen the panel shrinks with it, so it stays clear of the dealer.
    const float s = std::min(1.0f, h / 720.0f);

    // The desktop's server and name boxes and its LOGIN button: a small panel
    // in the top right corner, so the game's own login buttons stay the first
    // thing a player sees.
    constexpr float kPanelW = 372, kPanelH = 206, kPad = 16, kBoxW = kPanelW - 2 * kPad;
    // Counted from the panel's top, the server box spans 16 to 56 and the name box 66 to 118. That
    // leaves 88 below for the button, which stands 16 above the bottom edge; a taller box needs a
    // taller panel.
    constexpr float kServerH = 40, kNameH = 52, kGap = 10;
    auto panel = std::make_shared<engine::Node>();
    panel->setName("devpanel");
    panel->setContentSize({kPanelW, kPanelH});
    panel->setAnchorPoint({1, 1});
    // The margin shrinks with the panel: on a screen 360 high the scale is 0.5 and the gap to the
    // corner 7.
    panel->setPosition(w - 14 * s, h - 14 * s);
    panel->setScale(s);
    panel->setVisible(desktop);
    auto panelBg = std::make_shared<engine::Sprite>(loginart::kPanelImage);
    panelBg->setCapInsets(loginart::kPanelCap, loginart::kPanelCap, loginart::kPanelCap, loginart::kPanelCap);
    panelBg->setAnchorPoint({0, 0});
    panelBg->setContentSize({kPanelW, kPanelH});
    panel->addChild(panelBg, -1, "devpanelbg");
    addChild(panel, 5);

    // Places a box by the distance of its top edge from the panel's top. As y grows upwards, a top
    // of 16 becomes y = 206 - 16 = 190. The image is a child at -1, so it lies behind the text.
    auto box = [&](const char* name, float fontSize, float boxH, float top) {
        auto field = std::make_shared<engine::TextField>("", "Arial", fontSize);
        field->setName(name);
        field->setContentSize({kBoxW, boxH});
        field->setAnchorPoint({0.5f, 1});
        field->setPosition(kPanelW / 2, kPanelH - top);
        field->setTextHorizontalAlignment(engine::TextHAlign::Center);
        auto bg = std::make_shared<engine::Sprite>(loginart::kBoxImage);
        bg->setCapInsets(loginart::kBoxCap, loginart::kBoxCap, loginart::kBoxCap, loginart::kBoxCap);
        bg->setAnchorPoint({0, 0});
        bg->setContentSize({kBoxW, boxH});
        field->addChild(bg, -1, std::string(name) + "bg");
        field->setVisible(desktop);
        panel->addChild(field, 1);
        return field;
    };
    serverBox_ = box("serverbox", 18, kServerH, kPad);
    serverBox_->setString(engine::Settings::instance().apiServer());
    nameBox_ = box("namebox", 24, kNameH, kPad + kServerH + kGap);
    nameBox_->setString("id_IDtest");
    nameBox_->setEditable(desktop);

    // A confirm button of the game's green family.
    loginBtn_ = std::make_shared<engine::Button>(loginart::kLoginButton, loginart::kLoginButtonDown);
    loginBtn_->setName("LOGIN");
    loginBtn_->setTitleText("LOGIN");
    loginBtn_->setTitleFontSize(22);
    loginBtn_->setTitleColor({255, 255, 255});
    loginBtn_->setAnchorPoint({0.5f, 0});
    loginBtn_->setPosition(kPanelW / 2, kPad);
    setButtonPressAndReleaseScale(loginBtn_.get(), 1.05f, 1.0f);
    std::weak_ptr<LoginScene> self = std::static_pointer_cast<LoginScene>(shared_from_this());
    loginBtn_->addClickEventListener([self](engine::Widget*) {
        if (auto s = self.lock()) s->devLogin();
    });
    loginBtn_->setVisible(desktop);
    panel->addChild(loginBtn_, 1);
}

// Passes no loginType, so loginGame stores none and this login is not repeated by the next
// onEnter. The name goes out twice, as sid here and as player_name through the server model.
void LoginScene::devLogin() {
    const std::string name = nameBox_ ? nameBox_->getString() : std::string();
    GlobalVars::instance().serverInfoModel.login = name;
    // Sent as a guest, so held as one (a log-out cleared the flag).
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    loginGame(Value{{"sid", name}, {"token", engine::Settings::instance().testToken()}, {"isAnonymous", "1"}});
}

void LoginScene::onLogin(const std::string& loginType) {
    setWaitingLayer();
    std::weak_ptr<LoginScene> self = std::static_pointer_cast<LoginScene>(shared_from_this());
    // The string handed over is ignored: checkLogin reads the outcome from the SDK's login params
    // instead. The weak pointer covers a scene that closes while the SDK is still busy.
    auto done = [self, loginType](const std::string&) {
        if (auto s = self.lock()) s->checkLogin(loginType);
    };
    if (loginType == LOGIN_TYPE_GOOGLE) return;
    if (loginType != LOGIN_TYPE_FACEBOOK && loginType != LOGIN_TYPE_ANONYMOUS) {
        engine::log("login: unknown login type ", loginType);
        return;
    }
    // Here checkLogin runs before onLogin returns, whereas the SDK calls below get it as a
    // callback.
    if (!isPhone()) {
        // No phone to ask: the login ends at once, without parameters.
        done("");
        return;
    }
    if (loginType == LOGIN_TYPE_FACEBOOK) {
        FacebookSDK::instance().login(done);
    } else {
        FacebookSDK::instance().anonymousLogin(done);
    }
}

// The token alone decides: with one the login goes on, without one an alert opens. The type is
// added to the params so that loginGame can remember it. A failure does not close the loading
// layer; its own close button shows again once the alert has gone.
void LoginScene::checkLogin(const std::string& loginType) {
    Value params = FacebookSDK::instance().getLoginParams().toValue();
    params["loginType"] = loginType;
    if (!field(params, "token").empty()) {
        loginGame(params);
        return;
    }
    AlertParams a;
    a.text = "CONNECT FAILED";
    Alert::show(std::move(a), this);
}

void LoginScene::loginGame(const Value& params) {
    GameData& gd = GameData::instance();
    const std::string type = field(params, "loginType");
    // Only the first type is kept: once GameData has a loginType, a later login of another kind
    // does not replace it.
    if (!gd.has("loginType") && !type.empty()) {
        gd["loginType"] = type;
        gd.save();
    }
    ServerInfoModel& server = GlobalVars::instance().serverInfoModel;
    Value form = {{"is_anonymous", field(params, "isAnonymous")},
                  {"sid", field(params, "sid")},
                  {"token", field(params, "token")},
                  {"time", static_cast<int64_t>(engine::runtime().wall->epochSeconds())},
                  {"device", getDeviceNumber()},
                  {"player_name", server.login.value_or("")}};
    if (!isPhone() && serverBox_) {
        // Desktop development road: "scheme:host:port" from the server box.
        std::vector<std::string> pieces;
        // Splits at each colon, so "a:b:80" gives three pieces, and an empty box gives one empty
        // piece.
        const std::string& box = serverBox_->getString();
        size_t start = 0;
        for (;;) {
            size_t colon = box.find(':', start);
            pieces.push_back(box.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        // The first two pieces are joined again as the ip and the third is the port: "a:b:80"
        // becomes "a:b" and "80". Fewer than three pieces, or a server that already has an ip or a
        // port, changes nothing.
        if (pieces.size() >= 3 && server.ip.empty() && server.port.empty()) {
            server.ip = pieces[0] + ":" + pieces[1];
            server.port = pieces[2];
        }
    }
    HTTPRequest::instance().connect(URLConst::API_METHOD_GET_ACCESS_TOKEN, form);
    // Needed for devLogin, which has not opened the loading layer yet; after onLogin the layer is
    // normally still registered and this does nothing.
    setWaitingLayer();
}

// Keeps a layer that is already registered, so several steps of one login can call this without
// stacking screens or restarting the bar.
void LoginScene::setWaitingLayer() {
    if (LoadingLayer::current()) return;
    LoadingLayerParams p;
    p.type = "login";
    // A whole number from 0 to 4 plus a fraction below 1, so the simulated time lies between 0 and
    // just under 5 s; 3 and 0.4 give 3.4 s.
    p.time = static_cast<double>(std::rand() % 5) + random01();
    auto layer = LoadingLayer::create(std::move(p));
    addChild(layer, 1000);
}

// Starts no new sign-in: it checks the params the SDK already holds as a Facebook login, and so
// ends in the request or in the alert.
void LoginScene::upgradeFailed() {
    setWaitingLayer();
    checkLogin(LOGIN_TYPE_FACEBOOK);
}

// An open alert is closed first, so a second press of the back key replaces the question and does
// not stack another on it. Only the confirm button has a listener; cancel does nothing more here.
void LoginScene::onBackKey() {
    if (Alert::current()) Alert::closeCurrent();
    AlertParams a;
    a.text = text(LangConst::GLOBAL_ARE_YOU_SURE_TO_EXIT);
    a.btntext1 = text(LangConst::GLOBAL_CANCEL);
    a.btntext2 = text(LangConst::GLOBAL_CONFIRM);
    a.listener2 = [] {
        if (app) {
            app->closeGame();
        } else {
            closeGame();
        }
    };
    Alert::show(std::move(a), this);
}

// Registers again and resets left_, because an earlier leave gave up the key; without the reset
// the next leave would return at once and clean up nothing.
void LoginScene::onEnter() {
    WndManager::instance().setWnd(key(), shared_from_this());
    left_ = false;
    loginart::initBeforeLogin();
    GameData& gd = GameData::instance();
    // A stored type that is a non-empty string logs in without a press; an empty one or a value of
    // another kind waits for the player.
    if (const Value* type = gd.get("loginType"); type && type->is_string() && !type->get<std::string>().empty())
        onLogin(type->get<std::string>());
    if (isFirstStart()) createShortCut();
    SoundManager::instance().init();
    if (upgradeFlag()) {
        // Cleared before the call, so one failed upgrade is handled by one entry only.
        upgradeFlag() = false;
        upgradeFailed();
    }
}

// Reached from both onExit and onCleanup. left_ stops the second pass, which could otherwise
// dispose a loading layer opened since by another login scene, as LoadingLayer::current is shared
// by the whole process.
void LoginScene::leave() {
    if (left_) return;
    left_ = true;
    if (auto loading = LoadingLayer::current()) loading->dispose();
    LoadingActionLayer::removeCurrent();
    WndManager::instance().removeWndIf(key(), this);
    GameData& gd = GameData::instance();
    gd["enterRoomType"] = 0;
    gd["hasShowAct"] = false;
    removeMsgButtonsOf(this);
}

void LoginScene::onExit() { leave(); }

void LoginScene::onCleanup() {
    leave();
    // Repeated because leave returns early when it has already run, and the key has to be given up
    // in that case too.
    WndManager::instance().removeWndIf(key(), this);
}
