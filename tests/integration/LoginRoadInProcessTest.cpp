// The login road with the client's start-up run in this process against the
// test server: the failure roads (message server refused, API down), the gates
// (login password, newer build) and the loading screen's part in the road.
#include <algorithm>
#include <functional>

#include "InProcessApp.h"
#include "app/lang/LangConst.h"
#include "app/scenes/LoadingLayer.h"
#include "app/scenes/MainScene.h"
#include "app/command/MainUICommand.h"
#include "app/views/account/PasswordInputWnd.h"
#include "common/Alert.h"

using engine::Value;
using testserver::SocketKind;

namespace {

// Drives the login with the client living in the test's own process, so a test can read its
// windows, scenes and stored data directly while a local server answers over real sockets. login()
// fixes the order: the scenario is changed, the server takes it over, the client starts, the reply
// watcher is added, and only then is the login sent. Tests that must alter client state between
// start-up and login make these calls themselves. The second fixture further down uses no server
// and hands replies straight to the dispatcher.
class LoginRoadInProcessTest : public InProcessApp {
protected:
    // Time of the first player reply, or -1 while none has come. It is the zero point for
    // measuring when the client gives up on the message socket.
    double tPlayer = -1;
    // Later player replies do not move the time. It has to be called before the login is sent, or
    // the reply could be missed.
    void watchPlayerReply() {
        MsgDispatcher::instance().addEventListener("player", "test.playerSeen", [this](const SocketEvent&, void*) {
            if (tPlayer < 0) tPlayer = now();
        });
    }
    // The desktop scenario as `change` leaves it, the client started and the
    // test login sent.
    void login(const std::function<void(Value&)>& change = nullptr) {
        // The change is made on a local copy before the server takes it over by move; `s` must not
        // be used after that.
        Value s = loadDesktopScenario();
        if (change) change(s);
        startServer(std::move(s));
        startClient();
        watchPlayerReply();
        devLogin();
    }
    // A login that meets the login password gate, closed to every password;
    // true once its window is open.
    [[nodiscard]] bool loginToThePasswordGate() {
        // The first field makes the client ask for a password, the second makes the server refuse
        // whatever is sent, the client's own opening check included.
        login([](Value& s) {
            s["http"]["player"]["reply"]["hasloginpwd"] = true;
            s["http"]["loginpwdcheck"]["reply"]["status"] = false;
        });
        return runUntil(passwordWindowOpen, 10);
    }
    static bool passwordWindowOpen() { return WndManager::instance().hasWnd("PasswordInputWnd"); }
    bool inLobby() const { return MainScene::current() != nullptr; }
    // Counts what arrived at the server's message socket. loggedAt() in the tests reads the
    // client's side instead, so comparing the two shows whether a message got through.
    size_t msgMessages(uint16_t id) const {
        size_t n = 0;
        for (auto& m : server->socketMessages())
            if (m.socket == SocketKind::Msg && m.id == id) ++n;
        return n;
    }
};

TEST_F(LoginRoadInProcessTest, DesktopLoginReachesTheLobbyWithKeepAlivesEvery30Seconds) {
    login();
    ASSERT_TRUE(runUntil([&] { return inLobby(); }, 10));
    EXPECT_TRUE(WndManager::instance().hasWnd("lobbywnd"));
    EXPECT_FALSE(WndManager::instance().hasWnd("loginwnd"));
    EXPECT_FALSE(LoadingLayer::current());
    // Keep-alives as the client sent them (its socket echo), on the virtual clock.
    runFor(65);
    const std::vector<double> sent = loggedAt("发送了消息--7--");
    // With the first at 0 s, the next fall at 30 s and 60 s; a fourth would be due at 90 s, beyond
    // the 65 s run.
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<double> success = loggedAt("收到了消息--0004--");
    ASSERT_FALSE(success.empty());
    EXPECT_NEAR(sent[0], success[0], 0.05) << "the first goes with the login success";
    EXPECT_NEAR(sent[1] - sent[0], 30, 0.05);
    EXPECT_NEAR(sent[2] - sent[1], 30, 0.05);
    EXPECT_EQ(msgMessages(7), 3u);
}

TEST_F(LoginRoadInProcessTest, RefusedMessageSocketGivesUpAfter10SecondsAndRaisesTheOfflineAlert) {
    // Nothing listens on this port, so connecting to it is refused. Both replies below name it,
    // and asking again cannot help.
    const int dead = unusedLoopbackPort();
    login([dead](Value& s) {
        s["http"]["player"]["reply"]["msg_port"] = dead;
        s["http"]["msg/reconnect"]["reply"]["msg_port"] = dead;
    });
    // Waited for separately so that tPlayer is set before it is used as the start of the 10 s.
    ASSERT_TRUE(runUntil([&] { return tPlayer >= 0; }, 10));
    // The limit leaves room for the 10 s the client keeps trying before it asks for a new address.
    ASSERT_TRUE(runUntil([&] { return requestsOf("msg/reconnect") > 0; }, 12));
    // The give-up as the client posted it, on the virtual clock.
    const std::vector<double> asked = loggedAt("/api/v1/msg/reconnect--");
    // One post only: the failing socket must not ask again and again.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0] - tPlayer, 10, 0.1);
    for (auto& r : server->httpRequests()) {
        if (r.route == "msg/reconnect") {
            EXPECT_EQ(r.form.at("token"), "tk-desktop-10001");
        }
    }

    // The reply names the same address: the offline alert.
    ASSERT_TRUE(runUntil([] { return Alert::current() != nullptr; }, 3));
    auto alert = Alert::current();
    EXPECT_EQ(alert->params().text, langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    EXPECT_EQ(alert->params().btntext1, langText(LangConst::GLOBAL_CANCEL));
    EXPECT_EQ(alert->params().btntext2, langText(LangConst::GLOBAL_CONFIRM));
    EXPECT_FALSE(LoadingLayer::current());
    // The message server is running but was never named to the client, so no login message may
    // have reached it.
    EXPECT_EQ(msgMessages(3), 0u);

    // Its second button logs out into the login scene.
    touchCentre(alert->buttonR());
    // Logging out must also forget loginType, checked next, besides changing the scene.
    ASSERT_TRUE(runUntil([] { return LoginScene::current() != nullptr; }, 2));
    EXPECT_FALSE(GameData::instance().has("loginType"));
}

TEST_F(LoginRoadInProcessTest, ReconnectReplyNamingAnotherAddressConnectsThere) {
    // Only the player reply is spoilt. The reply to msg/reconnect keeps the scenario's address,
    // which is the one the server really listens on.
    login([](Value& s) { s["http"]["player"]["reply"]["msg_port"] = unusedLoopbackPort(); });
    ASSERT_TRUE(runUntil([&] { return requestsOf("msg/reconnect") > 0; }, 15));
    ASSERT_TRUE(runUntil([&] { return msgMessages(3) > 0; }, 5));
    auto msgs = server->socketMessages();
    // The first message on the new connection must be the login with the token; anything sent
    // ahead of it would be found here instead.
    auto first = std::find_if(msgs.begin(), msgs.end(), [](auto& m) { return m.socket == SocketKind::Msg; });
    ASSERT_NE(first, msgs.end());
    EXPECT_EQ(first->id, 3);
    EXPECT_EQ(engine::val::textOr(first->body, "token"), "tk-desktop-10001");
    // The client keeps the port as text, hence the conversion.
    EXPECT_EQ(MsgSocket::instance().port, std::to_string(server->ports().msg));
    EXPECT_FALSE(Alert::current());
}

TEST_F(LoginRoadInProcessTest, ApiDownRaisesTheOfflineAlertAtTheSixthFailure) {
    startServer(std::nullopt);
    startClient();
    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE(attempt);
        devLogin();
        ASSERT_TRUE(LoadingLayer::current());
        // The counter goes 1, 2, 3, 4, 5 and falls back to 0 at the sixth failure: attempt 5 waits
        // for 5 and attempt 6 for 6 % 6 = 0.
        const int want = attempt % 6;
        ASSERT_TRUE(runUntil(
            [&] {
                // The wanted count always differs from the one the previous attempt left, so the
                // wait cannot end on old state. The pending check makes sure the request itself is
                // finished too.
                return HTTPRequest::instance().pendingCount() == 0 && HTTPRequest::instance().OFFLINE_COUNT == want;
            },
            5));
        if (attempt < 6) {
            // Each failed login ends its loading screen with the network alert
            // at once; closing it gives the login button back.
            ASSERT_TRUE(Alert::current());
            EXPECT_EQ(Alert::current()->params().text, langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
            EXPECT_FALSE(LoadingLayer::current());
            Alert::current()->closeWnd();
            EXPECT_FALSE(Alert::current());
        }
    }
    ASSERT_TRUE(Alert::current());
    EXPECT_EQ(Alert::current()->params().text, langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    // The alert text is the same in all six rounds; the counter back at 0 is what marks this one
    // as the offline alert.
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
    // The offline alert closes the loading screen.
    EXPECT_FALSE(LoadingLayer::current());
    EXPECT_TRUE(LoginScene::current());
}

// The build on the server is newer: the desktop shows the prompt in-game and
// goes on to the lobby however the prompt is left.
class NewerBuildTest : public LoginRoadInProcessTest, public ::testing::WithParamInterface<int> {};
// The four ways to leave the prompt: left button, right button, close button, back key.
INSTANTIATE_TEST_SUITE_P(Buttons, NewerBuildTest, ::testing::Values(0, 1, 2, 3));

TEST_P(NewerBuildTest, PromptLeadsIntoTheLobby) {
    // Higher than the 15100 the client reports for itself, which is what brings up the prompt.
    login([](Value& s) { s["http"]["activity/version_spree"]["reply"]["version"] = "15200"; });
    ASSERT_TRUE(runUntil([] { return Alert::current() != nullptr; }, 10));
    auto alert = Alert::current();
    EXPECT_NE(alert->params().text.find("System Alert"), std::string::npos);
    EXPECT_EQ(alert->params().btntext1, "Later");
    EXPECT_EQ(alert->params().btntext2, "OK");
    // Gives the client time to go on by itself, so that the next check means something.
    runFor(1);
    EXPECT_FALSE(inLobby()) << "the prompt waits for the player";
    switch (GetParam()) {
        case 0: touchCentre(alert->buttonL()); break;
        case 1: touchCentre(alert->buttonR()); break;
        case 2: touchCentre(alert->closeButton()); break;
        case 3: engine::director().pressBack(); break;
    }
    // Compared with the alert held from before, so that one already closed, or a different one, is
    // left alone.
    if (GetParam() == 3 && Alert::current() == alert) alert->closeWnd();  // no back-key hook on the alert
    ASSERT_TRUE(runUntil([&] { return inLobby(); }, 2));
    // Looks again a little later, to see that the lobby stays once entered.
    runFor(0.5);
    EXPECT_TRUE(inLobby());
}

TEST_F(LoginRoadInProcessTest, SameOrMissingVersionEntersTheLobbyAtOnce) {
    // An empty record stands for the missing version. It counts as no newer build, so the road
    // goes on without a prompt.
    login([](Value& s) { s["http"]["activity/version_spree"]["reply"] = Value::object(); });
    ASSERT_TRUE(runUntil([&] { return inLobby(); }, 10));
    EXPECT_FALSE(Alert::current());
}

TEST_F(LoginRoadInProcessTest, LoginPasswordGateOpensThePasswordWindowAndWaits) {
    ASSERT_TRUE(loginToThePasswordGate());
    auto all = server->httpRequests();
    // The gate is first tried with an empty password, before the player is asked for one; the
    // refusal of that check opens the window.
    auto checks = std::count_if(all.begin(), all.end(),
                                [](auto& r) { return r.route == "loginpwdcheck" && r.form.at("password").empty(); });
    EXPECT_EQ(checks, 1);
    runFor(1);
    // The version check comes after the gate, so it must not be sent while the window is open.
    EXPECT_EQ(requestsOf("activity/version_spree"), 0u);
    EXPECT_FALSE(inLobby());
    // A second refusal tells the open window; no second window.
    auto wnd = WndManager::instance().get<PasswordInputWnd>("PasswordInputWnd");
    wnd->field("inputField")->setString("wrong12");
    wnd->confirm();
    // The button is disabled while the check is under way. Its coming back, awaited on the next
    // line, is the sign that the refusal has arrived.
    EXPECT_FALSE(wnd->button("yesButton")->isEnabled());
    ASSERT_TRUE(runUntil([&] { return wnd->button("yesButton")->isEnabled(); }, 5));
    // Comparing the objects, not just the name, shows that the window was kept rather than closed
    // and opened anew.
    EXPECT_EQ(WndManager::instance().get<PasswordInputWnd>("PasswordInputWnd"), wnd);
    // A refused password must not be remembered as the accepted one.
    EXPECT_TRUE(GlobalVars::instance().serverInfoModel.entrancePwd.empty());
}

// Cancelling the gate leaves the player on the login scene with its buttons
// usable: the loading screen goes with the window, and a new login meets the
// gate again.
TEST_F(LoginRoadInProcessTest, CancelledPasswordGateLeavesTheLoginUsable) {
    ASSERT_TRUE(loginToThePasswordGate());
    ASSERT_TRUE(LoadingLayer::current());
    auto wnd = WndManager::instance().get<PasswordInputWnd>("PasswordInputWnd");
    runFor(0.5);
    touchCentre(wnd->button("noButton"));
    runFor(1);
    EXPECT_FALSE(WndManager::instance().hasWnd("PasswordInputWnd"));
    EXPECT_EQ(LoadingLayer::current(), nullptr);
    EXPECT_FALSE(inLobby());
    ASSERT_TRUE(LoginScene::current());

    devLogin();
    ASSERT_TRUE(runUntil(passwordWindowOpen, 10));
    // Two token requests: the second login starts from the beginning and does not resume the
    // cancelled one.
    EXPECT_EQ(requestsOf("access_token"), 2u);
    EXPECT_FALSE(inLobby());
}

// The back key on the gate closes the gate only: the login screen below it
// does not ask whether to leave the game.
TEST_F(LoginRoadInProcessTest, BackKeyOnThePasswordGateClosesOnlyTheGate) {
    ASSERT_TRUE(loginToThePasswordGate());
    runFor(0.5);
    engine::director().pressBack();
    runFor(1);
    EXPECT_FALSE(WndManager::instance().hasWnd("PasswordInputWnd"));
    EXPECT_EQ(Alert::current(), nullptr);
    ASSERT_TRUE(LoginScene::current());
}

TEST_F(LoginRoadInProcessTest, LoadingScreenClosedBeforeThePlayerReplyStopsBeforeTheGates) {
    login();
    ASSERT_TRUE(LoadingLayer::current());
    // Closing the loading screen is what calls the login off. The player reply is still handled
    // and its data requests go out, but the road must stop short of the password and version
    // checks.
    LoadingLayer::current()->dispose();
    // The mail request comes late on the road, just before the version check in the usual order.
    // Once it is out, the extra 2 s would be enough for a wrongly sent check to show.
    ASSERT_TRUE(runUntil([&] { return requestsOf("mail") > 0; }, 10));
    runFor(2);
    EXPECT_EQ(requestsOf("server/time"), 1u);
    EXPECT_EQ(requestsOf("loginpwdcheck"), 0u);
    EXPECT_EQ(requestsOf("activity/version_spree"), 0u);
    EXPECT_FALSE(inLobby());
    EXPECT_TRUE(LoginScene::current());
    // The message socket is logged in all the same.
    EXPECT_GE(msgMessages(3), 1u);

    // Another login runs the road again from access_token, into the lobby.
    devLogin();
    ASSERT_TRUE(runUntil([&] { return inLobby(); }, 10));
    // One token request from the abandoned login and one from this one.
    EXPECT_EQ(requestsOf("access_token"), 2u);
}

TEST_F(LoginRoadInProcessTest, AnotherPlayerThanLastTimeGetsFreshRecordsAndAlarmsCancelled) {
    startServer(loadDesktopScenario());
    startClient();
    // Set after start-up and before the login, so the client sees 555 as the player of last time
    // and 10001 as a different one.
    GameData::instance()["currentPlayer"] = "555";
    GlobalVars::instance().selfInfo = std::make_shared<PlayerInfo>(555);
    // Holding the old record keeps its memory in use, so the new one cannot land at the same
    // address and look unchanged in the comparison below.
    auto oldSelf = GlobalVars::instance().selfInfo;
    devLogin();
    ASSERT_TRUE(runUntil([&] { return inLobby(); }, 10));
    EXPECT_NE(GlobalVars::instance().selfInfo, oldSelf);
    EXPECT_EQ(GlobalVars::instance().selfInfo->playerId, 10001);
    EXPECT_EQ(engine::val::textOr(GameData::instance().record(), "lastPlayer"), "555");
    EXPECT_EQ(engine::val::textOr(GameData::instance().record(), "currentPlayer"), "10001");
    // Notification settings are kept per player id and, under that, per number from 1 to 6. The
    // new player must get a full set of open ones.
    const Value* own = engine::val::field(GameData::instance()["localNotification"], "10001");
    ASSERT_TRUE(own) << GameData::instance()["localNotification"].dump();
    for (int id = 1; id <= 6; ++id) {
        const Value* rec = engine::val::field(*own, std::to_string(id));
        ASSERT_TRUE(rec) << id << " " << GameData::instance()["localNotification"].dump();
        EXPECT_TRUE(engine::val::truthy(*rec, "isOpen")) << id;
    }
    EXPECT_EQ(requestsOf("player"), 1u);
}

}  // namespace

namespace {

// The road's handlers fed directly, with the HTTP client recording what goes out.
class MainProxyEdgeTest : public InProcessApp {
protected:
    // startOffline() puts the recording client behind `http`, which every test below reads, so it
    // belongs here and after the base set-up.
    void SetUp() override {
        InProcessApp::SetUp();
        startOffline();
    }
    // Cuts each URL down to its route, in sending order. The 8 is the length of "/api/v1/": a URL
    // ending in /api/v1/match/mu gives "match/mu". A URL without that part is kept whole, so it
    // shows up in a failed comparison.
    std::vector<std::string> routes() const {
        std::vector<std::string> out;
        for (auto& r : http->requests()) {
            auto at = r.url.find("/api/v1/");
            out.push_back(at == std::string::npos ? r.url : r.url.substr(at + 8));
        }
        return out;
    }
    // Sends the event a reply of this name would cause. The handlers run before it returns, so
    // tests can check the result on the next line.
    static void publish(const std::string& name, Value data) {
        MsgDispatcher::instance().dispatchEvent(SocketEvent(name, std::move(data)));
    }
};

TEST_F(MainProxyEdgeTest, AccessTokenRepliesWithoutATokenOrANumericPlayerIdGoNoFurther) {
    publish("access_token", Value{{"player_id", 7}});
    EXPECT_TRUE(http->requests().empty());
    // Without a token the road is not even prepared: nobody may be listening for a player reply.
    EXPECT_FALSE(MsgDispatcher::instance().hasEventListener("player", &MainProxy::onGetPlayer));
    publish("access_token", Value::array());
    EXPECT_TRUE(http->requests().empty());

    publish("access_token", Value{{"access_token", "tk"}, {"player_id", "abc"}});
    // The token is stored and the player listener added before the id is judged. A bad id
    // therefore leaves both in place and only holds back the request.
    EXPECT_EQ(GlobalVars::instance().accessToken, "tk");
    EXPECT_TRUE(MsgDispatcher::instance().hasEventListener("player", &MainProxy::onGetPlayer));
    EXPECT_TRUE(http->requests().empty());

    // A digit text is a number.
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", "42"}});
    ASSERT_EQ(routes(), std::vector<std::string>{"player"});
    EXPECT_EQ(http->last()->field("player_id"), "42");
    EXPECT_EQ(http->last()->field("token"), "tk");
    // An id other than 0 marks an existing account; the flag is text, not a bool.
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.isNewPlayer, "0");
}

TEST_F(MainProxyEdgeTest, TwoAccessTokenRepliesStillRunThePlayerStepOnce) {
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", 10001}});
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", 10001}});
    // Drops the requests the two token replies caused, so the counts below belong to the player
    // replies alone.
    http->clear();
    const Value reply = {{"player_id", 10001}, {"msg_ip", "127.0.0.1"}, {"msg_port", unusedLoopbackPort()}};
    publish("player", reply);
    // The handler takes itself off at the first reply. That, and not being added twice by the
    // second token reply, keeps the step from running again.
    EXPECT_FALSE(MsgDispatcher::instance().hasEventListener("player", &MainProxy::onGetPlayer));
    auto first = routes();
    EXPECT_EQ(std::count(first.begin(), first.end(), "server/time"), 1);
    publish("player", reply);
    auto after = routes();
    EXPECT_EQ(std::count(after.begin(), after.end(), "server/time"), 1);
}

TEST_F(MainProxyEdgeTest, PlayerReplyWithoutAMessageServerStopsTheRoad) {
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", 10001}});
    http->clear();
    // The port is missing. An address without it is useless, so the host must not be stored
    // either, as the last check shows.
    publish("player", Value{{"player_id", 10001}, {"msg_ip", "127.0.0.1"}});
    EXPECT_TRUE(routes().empty());
    EXPECT_TRUE(MsgSocket::instance().host.empty());
}

TEST_F(MainProxyEdgeTest, WeekendListWaitsForTheServerClock) {
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", 10001}});
    http->clear();
    publish("player", Value{{"player_id", 10001}, {"msg_ip", "127.0.0.1"}, {"msg_port", unusedLoopbackPort()}});
    auto sent = routes();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "match/mu"), 0);
    // The list needs the server's time, unknown until the first server/time reply. The flag
    // remembers that the request is still owed.
    EXPECT_TRUE(MainProxy::instance()._waitTimeForMatch);
    http->clear();
    publish("server/time", Value{{"time", "1700000500"}});
    // The time came as text and must be usable as a number.
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.getServerTime(), 1700000500);
    // The clock's arrival sends the owed request and nothing else, and the flag is cleared so that
    // a later clock reply does not send it again.
    ASSERT_EQ(routes(), std::vector<std::string>{"match/mu"});
    EXPECT_EQ(http->last()->field("type"), "4");
    EXPECT_FALSE(MainProxy::instance()._waitTimeForMatch);
    // With the clock known, the next login asks at once.
    http->clear();
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", 10001}});
    publish("player", Value{{"player_id", 10001}, {"msg_ip", "127.0.0.1"}, {"msg_port", unusedLoopbackPort()}});
    sent = routes();
    // This time no server/time reply is published: the clock from the first login is enough.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "match/mu"), 1);
}

TEST_F(MainProxyEdgeTest, NewAccountForgetsTheTutorialAndPostsTheCreateForm) {
    // Left over from an earlier account on this device; a new account must not inherit it.
    GameData::instance()["tutorialComplete"] = true;
    GlobalVars::instance().serverInfoModel.login = "Neu";
    // Turned into "0" in the form, the opposite of the desktop test login.
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    publish("access_token", Value{{"access_token", "tk"}, {"player_id", 0}});
    ASSERT_EQ(routes(), std::vector<std::string>{"player/create"});
    EXPECT_EQ(http->last()->field("player_name"), "Neu");
    EXPECT_EQ(http->last()->field("gender"), "m");
    EXPECT_EQ(http->last()->field("is_anonymous"), "0");
    EXPECT_EQ(http->last()->field("device"), "0");
    EXPECT_FALSE(GameData::instance().has("tutorialComplete"));
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.isNewPlayer, "1");
}

TEST_F(MainProxyEdgeTest, ReconnectRoomPostsTheRoomTheOwnPlayerStillHas) {
    GlobalVars::instance().accessToken = "tk";
    // A room id still set on the own player means that the player never left that room, so
    // reconnecting asks to enter it again.
    GlobalVars::instance().selfInfo->inRoomId = 2001;
    MainProxy::reconnectRoom();
    ASSERT_EQ(routes(), std::vector<std::string>{"room/enter"});
    EXPECT_EQ(http->last()->field("room_id"), "2001");
}

TEST_F(MainProxyEdgeTest, VersionRepliesWithoutDataOrANumberAreHandledSafely) {
    // A reply with no data at all stops here, unlike an empty record, which leads into the lobby.
    publish("activity/version_spree", nullptr);
    EXPECT_FALSE(MainScene::current());
    publish("activity/version_spree", Value{{"version", "not a number"}});
    // A version that cannot be read as a number counts as not newer: the lobby opens and no prompt
    // appears.
    EXPECT_TRUE(MainScene::current());
    EXPECT_FALSE(Alert::current());
}

}  // namespace

namespace {

TEST_F(MainProxyEdgeTest, ReconnectRepliesThatNameNoUsableAddressAreDropped) {
    // The address in use before the replies come; each bad reply must leave it as it is.
    MsgSocket::instance().host = "127.0.0.1";
    MsgSocket::instance().port = "9";
    // In turn: no data, a list instead of a record, a record without a port, and a record whose
    // two fields have the wrong type.
    for (Value bad : {Value(nullptr), Value::array(), Value{{"msg_ip", "127.0.0.1"}},
                      Value{{"msg_ip", Value::object()}, {"msg_port", Value::array()}}}) {
        publish("msg/reconnect", bad);
        EXPECT_FALSE(Alert::current()) << bad.dump();
        EXPECT_EQ(MsgSocket::instance().port, "9");
    }
    // The same address given as a number: the offline alert.
    publish("msg/reconnect", Value{{"msg_ip", "127.0.0.1"}, {"msg_port", 9}});
    // The port comes as the number 9 while the stored one is the text "9". They must count as
    // equal, or the client would take its old address for a new one and try it again.
    ASSERT_TRUE(Alert::current());
    EXPECT_EQ(Alert::current()->params().text, langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
}

}  // namespace
