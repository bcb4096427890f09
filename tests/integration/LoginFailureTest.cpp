// Every failed or refused step of the login road ends the loading screen with an
// alert that says what failed, and leaves the login scene ready for another try.
#include "InProcessApp.h"
#include "app/command/MainUICommand.h"
#include "app/lang/LangConst.h"
#include "app/scenes/LoadingLayer.h"
#include "app/scenes/MainScene.h"
#include "common/Alert.h"

using engine::Value;

namespace {

class LoginFailureTest : public InProcessApp {
protected:
    // The road has ended in an alert, back on the login scene without a loading screen.
    void expectBackAtLogin(const std::string& text) {
        ASSERT_TRUE(runUntil([] { return Alert::current() != nullptr; }, 10));
        EXPECT_EQ(Alert::current()->params().text, text);
        EXPECT_FALSE(LoadingLayer::current());
        EXPECT_TRUE(LoginScene::current());
        EXPECT_FALSE(MainScene::current());
    }
};

TEST_F(LoginFailureTest, NothingListeningAtTheApiAddressEndsInTheNetworkAlertAndALoginCanStartAgain) {
    startServer(std::nullopt);
    startClient();
    devLogin();
    ASSERT_TRUE(LoadingLayer::current());
    expectBackAtLogin(langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    // Its cancel button leaves the login scene as it was: another login starts.
    touchCentre(Alert::current()->buttonL());
    EXPECT_FALSE(Alert::current());
    devLogin();
    EXPECT_TRUE(LoadingLayer::current());
    expectBackAtLogin(langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
}

struct Refusal {
    const char* what;
    std::function<void(Value&)> change;  // applied to the desktop scenario
};

class RefusedReplyTest : public LoginFailureTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedReplyTest, EndsInConnectFailedOnTheLoginScene) {
    Value s = loadDesktopScenario();
    GetParam().change(s);
    startServer(std::move(s));
    startClient();
    GameData::instance()["tutorialComplete"] = true;
    devLogin();
    expectBackAtLogin("CONNECT FAILED");
    runFor(1);
    EXPECT_EQ(requestsOf("player/create"), 0u) << "no account is made for a refused id";
    EXPECT_TRUE(GameData::instance().has("tutorialComplete"));
    EXPECT_FALSE(MainScene::current());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedReplyTest,
    ::testing::Values(
        Refusal{"NoToken", [](Value& s) { s["http"]["access_token"]["reply"]["access_token"] = nullptr; }},
        Refusal{"TokenReplyNotARecord",
                [](Value& s) {
                    s["http"]["access_token"]["reply"] = Value::array({"tk", 10001});
                }},
        Refusal{"NegativePlayerId", [](Value& s) { s["http"]["access_token"]["reply"]["player_id"] = -7; }},
        Refusal{"PlayerIdNotANumber", [](Value& s) { s["http"]["access_token"]["reply"]["player_id"] = "x"; }},
        Refusal{"PlayerWithoutMessageServer", [](Value& s) { s["http"]["player"]["reply"]["msg_ip"] = nullptr; }},
        Refusal{"PlayerReplyWithANegativeId", [](Value& s) { s["http"]["player"]["reply"]["player_id"] = -7; }},
        Refusal{"PlayerReplyStatus500", [](Value& s) { s["http"]["player"]["status"] = 500; }}),
    [](const auto& info) { return std::string(info.param.what); });

// Requests that are sent but never answered, fed through a recording HTTP client.
class UnansweredLoginTest : public LoginFailureTest {
protected:
    void SetUp() override {
        LoginFailureTest::SetUp();
        startOffline();
    }
};

TEST_F(UnansweredLoginTest, AnAnswerTimeoutOnEachStepEndsInTheNetworkAlert) {
    // access_token unanswered.
    devLogin();
    ASSERT_TRUE(http->last());
    ASSERT_TRUE(http->fail(http->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER));
    expectBackAtLogin(langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    Alert::current()->closeWnd();

    // The token comes, the player request goes unanswered.
    devLogin();
    ASSERT_TRUE(http->reply(http->last()->id, R"({"access_token":"tk","player_id":10001})"));
    ASSERT_NE(http->last()->url.find("/api/v1/player"), std::string::npos);
    EXPECT_TRUE(LoadingLayer::current());
    ASSERT_TRUE(http->fail(http->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER));
    expectBackAtLogin(langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
}

TEST_F(UnansweredLoginTest, FailuresOutsideTheRoadOrAfterTheLoadingScreenClosedShowNothing) {
    devLogin();
    LoadingLayer::current()->dispose();
    ASSERT_TRUE(http->fail(http->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER));
    EXPECT_FALSE(Alert::current());
    // A failed request of another route while logging in does not stop the login.
    devLogin();
    MainUICommand::instance().loadFriends();
    ASSERT_TRUE(http->fail(http->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER));
    EXPECT_FALSE(Alert::current());
    EXPECT_TRUE(LoadingLayer::current());
}

}  // namespace
