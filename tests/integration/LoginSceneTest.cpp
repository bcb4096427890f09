// The login scene and the loading screen inside the started client (no API
// server needed for most: the desktop has no phone login).
#include <algorithm>

#include "InProcessApp.h"
#include "app/lang/LangConst.h"
#include "app/scenes/LoadingLayer.h"
#include "app/scenes/LoginArt.h"
#include "common/Alert.h"
#include "common/Progress.h"
#include "engine/core/Label.h"
#include "tests/support/RecordingNativeBridge.h"

using engine::Value;

namespace {

class LoginSceneTest : public InProcessApp {
protected:
    void SetUp() override {
        InProcessApp::SetUp();
        startServer(std::nullopt);
        startClient();
    }
    // A loading screen on the login scene with a chosen loading time.
    std::shared_ptr<LoadingLayer> loading(double time) {
        LoadingLayerParams p;
        p.time = time;
        auto l = LoadingLayer::create(p);
        LoginScene::current()->addChild(l, 1000);
        return l;
    }
};

// ---- Loading screen

TEST_F(LoginSceneTest, ProgressOfA3SecondLoadHitsTwoThirdsAfter200TicksAndFullAfter210) {
    auto l = loading(3);
    for (int i = 0; i < 200; ++i) l->progressTick();
    EXPECT_DOUBLE_EQ(l->elapsed(), 2.0);
    EXPECT_NEAR(l->percent(), 200.0 / 3.0, 1e-4);
    EXPECT_NEAR(l->starX(), LoadingLayer::STAR_DISTANCE * 2 / 3, 1e-3);
    EXPECT_TRUE(l->progressRunning());
    for (int i = 0; i < 9; ++i) l->progressTick();
    EXPECT_LT(l->percent(), 100);
    EXPECT_TRUE(l->progressRunning());
    l->progressTick();
    EXPECT_FLOAT_EQ(l->percent(), 100);
    EXPECT_FLOAT_EQ(l->starX(), LoadingLayer::STAR_DISTANCE);
    EXPECT_FALSE(l->progressRunning());
    // The full bar stays until loadingDone or dispose.
    runFor(1);
    EXPECT_EQ(LoadingLayer::current(), l);
}

TEST_F(LoginSceneTest, TicksToAFullBarAreCountedExactly) {
    // {time, ticks at 0.01 s, ticks to the full bar}
    struct Case {
        double time;
        int slow;
        int full;
    };
    for (Case c : {Case{3, 200, 210}, Case{1.5, 100, 105}, Case{0.5, 34, 36}, Case{4.5, 300, 315}}) {
        SCOPED_TRACE(c.time);
        auto l = loading(c.time);
        int ticks = 0;
        while (l->progressRunning() && ticks < 1000) {
            l->progressTick();
            ++ticks;
            if (ticks == c.slow) {
                EXPECT_NEAR(l->elapsed(), c.slow / 100.0, 1e-12);
            }
        }
        EXPECT_EQ(ticks, c.full);
        EXPECT_FLOAT_EQ(l->percent(), 100);
        l->dispose();
    }
}

TEST_F(LoginSceneTest, LoadingTimesWithoutAnythingToDivideByFillTheBarAtOnce) {
    for (double t : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(t);
        auto l = loading(t);
        l->progressTick();
        EXPECT_FLOAT_EQ(l->percent(), 100);
        EXPECT_FLOAT_EQ(l->starX(), LoadingLayer::STAR_DISTANCE);
        EXPECT_FALSE(l->progressRunning());
        l->dispose();
    }
}

TEST_F(LoginSceneTest, ProgressTimerRunsOnTheClockEveryHundredthOfASecond) {
    auto l = loading(0.5);
    runFor(0.2);
    EXPECT_GT(l->percent(), 0);
    EXPECT_LT(l->percent(), 100);
    runFor(0.5);
    EXPECT_FLOAT_EQ(l->percent(), 100);
    EXPECT_FALSE(l->progressRunning());
}

TEST_F(LoginSceneTest, FirstTipAtOnceAndTheNextAfterFiveMoreStars) {
    auto l = loading(3);
    EXPECT_EQ(l->starsCreated(), 1);
    EXPECT_EQ(l->tipText().rfind("Tips: ", 0), 0u) << l->tipText();
    auto tip = l->findAs<engine::Label>("tip");
    ASSERT_TRUE(tip);
    tip->setString("marker");
    for (int i = 0; i < 4; ++i) l->addStar();
    EXPECT_EQ(l->tipText(), "marker");
    l->addStar();  // the sixth star, five after the first
    EXPECT_EQ(l->tipText().rfind("Tips: ", 0), 0u);
    // One star a second on the clock; each shows after its own delay.
    auto before = l->starsCreated();
    runFor(1.02);
    EXPECT_EQ(l->starsCreated(), before + 1);
}

TEST_F(LoginSceneTest, StarsOfALongLoginNeverPileUp) {
    // A long login: one star a second, each gone after its play.
    auto l = loading(4);
    const size_t childrenAtStart = l->getChildrenCount();
    size_t most = 0;
    for (int s = 0; s < 20; ++s) {
        runFor(1);
        most = std::max(most, l->starsShown());
    }
    EXPECT_GE(l->starsCreated(), 20);
    // A star lives its delay (under 1.25 s) and one play (about 1 s).
    EXPECT_LE(most, 4u);
    EXPECT_LE(l->getChildrenCount(), childrenAtStart + 4);
    // Disposing with stars still on screen leaves none behind.
    l->dispose();
    EXPECT_EQ(l->starsShown(), 0u);
    EXPECT_EQ(l->pendingStarDelays(), 0u);
}

TEST_F(LoginSceneTest, APlainStarImageEndsAfterItsTwinkle) {
    // Without the star armature the star is a plain image; it ends all the same.
    auto star = std::make_shared<engine::Sprite>(loginart::kStar);
    LoginScene::current()->addChild(star);
    int ended = 0;
    loginart::playStarOnce(star, [&] { ++ended; });
    runFor(loginart::kPlainStarTime * 0.9);
    EXPECT_EQ(ended, 0);
    runFor(loginart::kPlainStarTime * 0.2);
    EXPECT_EQ(ended, 1);
}

TEST_F(LoginSceneTest, LoadingDoneCallsTheListenerAfterPointTwoSeconds) {
    auto l = loading(4);
    int calls = 0;
    l->loadingDone([&] { ++calls; });
    EXPECT_FLOAT_EQ(l->percent(), 100);
    EXPECT_FLOAT_EQ(l->starX(), LoadingLayer::STAR_DISTANCE);
    EXPECT_FALSE(l->progressRunning());
    runFor(0.15);
    EXPECT_EQ(calls, 0);
    runFor(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(LoginSceneTest, CloseButtonWithinPointTwoSecondsOfLoadingDoneCancelsTheListener) {
    auto l = loading(4);
    int calls = 0;
    l->loadingDone([&] { ++calls; });
    runFor(0.1);
    touchCentre(l->closeButton());
    EXPECT_FALSE(LoadingLayer::current());
    EXPECT_FALSE(l->starTimerRunning());
    EXPECT_EQ(l->pendingStarDelays(), 0u);
    runFor(1);
    EXPECT_EQ(calls, 0);
}

// An alert over the loading screen: only the alert's close button shows, and
// the screen's own comes back when the alert goes.
TEST_F(LoginSceneTest, AnAlertOverTheLoadingScreenShowsOneCloseButton) {
    auto l = loading(4);
    runFor(0.1);
    EXPECT_TRUE(l->closeButton()->isVisible());
    AlertParams p;
    p.text = "CONNECT FAILED";
    auto a = Alert::show(p, LoginScene::current().get());
    runFor(0.1);
    EXPECT_FALSE(l->closeButton()->isVisible());
    EXPECT_TRUE(a->closeButton()->isVisible());
    a->closeWnd();
    runFor(0.1);
    EXPECT_TRUE(l->closeButton()->isVisible());
}

TEST_F(LoginSceneTest, LeavingTheSceneClosesTheLoadingScreenAndItsTimers) {
    auto l = loading(4);
    l->addStar();
    ASSERT_TRUE(l->pendingStarDelays() > 0);
    app->enterMainScene();
    EXPECT_FALSE(LoadingLayer::current());
    EXPECT_FALSE(l->progressRunning());
    EXPECT_FALSE(l->starTimerRunning());
    EXPECT_EQ(l->pendingStarDelays(), 0u);
    EXPECT_FALSE(WndManager::instance().hasWnd("loginwnd"));
    EXPECT_EQ(engine::val::intOr(GameData::instance().record(), "enterRoomType", -1), 0);
    EXPECT_FALSE(engine::val::truthy(GameData::instance().record(), "hasShowAct"));
}

// ---- Login scene

TEST_F(LoginSceneTest, DesktopShowsTheDevelopmentControlsAndTheLayoutNodes) {
    auto s = LoginScene::current();
    for (const char* n : {"Panel1", "woman", "logo", "youkebtn", "fbbtn"}) EXPECT_TRUE(s->layout()->seekByName(n)) << n;
    EXPECT_TRUE(s->serverBox()->isVisible());
    EXPECT_TRUE(s->nameBox()->isVisible());
    EXPECT_TRUE(s->nameBox()->isEditable());
    EXPECT_EQ(s->nameBox()->getString(), "id_IDtest");
    EXPECT_EQ(s->serverBox()->getString(), "http://127.0.0.1:" + std::to_string(apiPort));
    EXPECT_TRUE(s->loginButton()->isVisible());
    EXPECT_EQ(s->loginButton()->getTitleText(), "LOGIN");
    EXPECT_TRUE(s->guestButton()->isVisible());
    EXPECT_FALSE(engine::val::truthy(GameData::instance().record(), "hasNewMsg"));
}

// The desktop's controls stand together in one small panel in a corner: on
// screen, holding the two boxes and LOGIN, clear of the mark and of the
// game's own login buttons.
TEST_F(LoginSceneTest, DesktopControlsShareOneCornerPanelClearOfTheGamesButtons) {
    auto s = LoginScene::current();
    auto panel = s->getChildByName("devpanel");
    ASSERT_NE(panel, nullptr);
    const engine::Rect box = panel->getWorldBoundingBox();
    const engine::Size win = engine::director().getWinSize();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), win.width);
    EXPECT_LE(box.maxY(), win.height);
    EXPECT_GT(box.minX(), win.width / 2);  // the right-hand side
    for (const engine::NodePtr& n :
         std::initializer_list<engine::NodePtr>{s->serverBox(), s->nameBox(), s->loginButton()}) {
        SCOPED_TRACE(n->getName());
        EXPECT_EQ(n->getParent(), panel.get());
        const engine::Rect r = n->getWorldBoundingBox();
        EXPECT_GE(r.minX(), box.minX());
        EXPECT_LE(r.maxX(), box.maxX());
        EXPECT_GE(r.minY(), box.minY());
        EXPECT_LE(r.maxY(), box.maxY());
    }
    for (const char* other : {"logo", "youkebtn", "fbbtn"}) {
        auto n = s->layout()->seekByName(other);
        ASSERT_NE(n, nullptr) << other;
        EXPECT_FALSE(n->getWorldBoundingBox().intersects(box)) << other;
    }
}

TEST_F(LoginSceneTest, TestLoginTakesTheAddressFromTheServerBoxOnlyWhenNoneIsHeld) {
    ServerInfoModel& server = GlobalVars::instance().serverInfoModel;
    server.ip.clear();
    server.port.clear();
    auto s = LoginScene::current();
    s->serverBox()->setString("http://10.0.0.9:9000");
    s->devLogin();
    EXPECT_EQ(server.ip, "http://10.0.0.9");
    EXPECT_EQ(server.port, "9000");
    EXPECT_EQ(server.login.value_or(""), "id_IDtest");
    // The test login carries no type: none saved.
    EXPECT_FALSE(GameData::instance().has("loginType"));
    ASSERT_TRUE(LoadingLayer::current());
    LoadingLayer::current()->dispose();
    s->serverBox()->setString("http://10.0.0.10:9100");
    s->devLogin();
    EXPECT_EQ(server.ip, "http://10.0.0.9");
    EXPECT_EQ(server.port, "9000");
    // A box without a port changes nothing.
    server.ip.clear();
    server.port.clear();
    LoadingLayer::current()->dispose();
    s->serverBox()->setString("10.0.0.11");
    s->devLogin();
    EXPECT_TRUE(server.ip.empty());
}

// The test login tells the server "guest"; the client holds the same after a
// log-out cleared the flag, so guest-only pages (the avatar chooser) still open.
TEST_F(LoginSceneTest, TestLoginCountsAsAGuestAgainAfterALogOut) {
    GlobalVars::instance().resetOnLogOut();
    ASSERT_FALSE(GlobalVars::instance().serverInfoModel.isAnonymous);
    LoginScene::current()->devLogin();
    EXPECT_TRUE(GlobalVars::instance().serverInfoModel.isAnonymous);
}

TEST_F(LoginSceneTest, PhoneButtonsOnTheDesktopEndInConnectFailedWithTheLoadingScreenOpen) {
    for (bool facebook : {false, true}) {
        SCOPED_TRACE(facebook);
        auto s = LoginScene::current();
        auto btn = facebook ? s->facebookButton() : s->guestButton();
        auto sz = btn->getContentSize();
        auto c = btn->convertToWorldSpace({sz.width / 2, sz.height / 2});
        engine::director().touchBegan(c);
        // While pressed: the spinner.
        EXPECT_TRUE(WndManager::instance().hasWnd("LoadingActionLayer"));
        engine::director().touchEnded(c);
        ASSERT_TRUE(Alert::current());
        EXPECT_EQ(Alert::current()->params().text, "CONNECT FAILED");
        EXPECT_TRUE(Alert::current()->params().btntext1.empty());
        EXPECT_TRUE(Alert::current()->params().btntext2.empty());
        EXPECT_TRUE(LoadingLayer::current());
        Alert::current()->closeWnd();
        LoadingLayer::current()->dispose();
    }
}

TEST_F(LoginSceneTest, SavedGuestTypeLogsInOnEntryAndNoTypeAfterLogOutDoesNot) {
    GameData::instance()["loginType"] = LoginScene::LOGIN_TYPE_ANONYMOUS;
    app->enterLoginScene();
    // Automatic login: the loading screen, and on the desktop the failed phone login.
    EXPECT_TRUE(LoadingLayer::current());
    ASSERT_TRUE(Alert::current());
    EXPECT_EQ(Alert::current()->params().text, "CONNECT FAILED");

    app->gameLogOut();
    EXPECT_TRUE(LoginScene::current());
    EXPECT_FALSE(LoadingLayer::current());
    EXPECT_FALSE(Alert::current());
}

TEST_F(LoginSceneTest, UpgradeCompleteShowsOnlyTheFacebookButtonInTheMiddle) {
    auto before = LoginScene::current();
    const float guestX = before->guestButton()->getPositionX();
    const float fbX = before->facebookButton()->getPositionX();
    GameData::instance()["upgradeComplete"] = true;
    app->enterLoginScene();
    auto s = LoginScene::current();
    ASSERT_NE(s, before);
    EXPECT_FALSE(s->guestButton()->isVisible());
    EXPECT_FLOAT_EQ(s->facebookButton()->getPositionX(), (guestX + fbX) / 2);
}

TEST_F(LoginSceneTest, FailedUpgradeLogsInWithThePhonesFacebookParametersAtOnce) {
    auto bridge = std::make_unique<engine::RecordingNativeBridge>();
    auto* rec = bridge.get();
    rec->answer("fbLoginParamsCallBack", "sid77_fbtok_0_u77_http://127.0.0.1_" + std::to_string(apiPort) + "_Budi");
    engine::setNativeBridge(std::move(bridge));
    PLATFORM = "android";
    app->enterLoginScene(Value::array({true}));
    PLATFORM = "windows";
    // No new phone login was asked for; the held parameters were posted.
    EXPECT_TRUE(rec->callsOf("fbLogin").empty());
    EXPECT_FALSE(rec->callsOf("fbLoginParamsCallBack").empty());
    EXPECT_TRUE(LoadingLayer::current());
    EXPECT_FALSE(Alert::current());
    EXPECT_EQ(HTTPRequest::instance().pendingCount(), 1u);
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.login.value_or(""), "Budi");
    EXPECT_EQ(engine::val::textOr(GameData::instance().record(), "loginType"), LoginScene::LOGIN_TYPE_FACEBOOK);
    // The flag is used once.
    LoadingLayer::current()->dispose();
    rec->clear();
    app->enterLoginScene();
    EXPECT_TRUE(rec->callsOf("fbLoginParamsCallBack").empty());
    engine::setNativeBridge(nullptr);
}

TEST_F(LoginSceneTest, BackKeyClosesAnOpenAlertThenAsksWhetherToExit) {
    AlertParams a;
    a.text = "CONNECT FAILED";
    Alert::show(std::move(a), LoginScene::current().get());
    auto first = Alert::current();
    engine::director().pressBack();
    auto question = Alert::current();
    ASSERT_TRUE(question);
    EXPECT_NE(question, first);
    EXPECT_FALSE(first->getParent());
    EXPECT_EQ(question->params().text, langText(LangConst::GLOBAL_ARE_YOU_SURE_TO_EXIT));
    EXPECT_EQ(question->params().btntext1, langText(LangConst::GLOBAL_CANCEL));
    EXPECT_EQ(question->params().btntext2, langText(LangConst::GLOBAL_CONFIRM));
    // Cancel closes it; confirm ends the desktop client.
    touchCentre(question->buttonL());
    EXPECT_FALSE(Alert::current());
    EXPECT_FALSE(engine::director().quitRequested());
    engine::director().pressBack();
    ASSERT_TRUE(Alert::current());
    touchCentre(Alert::current()->buttonR());
    EXPECT_TRUE(engine::director().quitRequested());
}

}  // namespace
