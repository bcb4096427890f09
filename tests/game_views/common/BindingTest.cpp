// The reply handlers open the common widgets on the running scene themselves.
#include "tests/game_views/WidgetFixture.h"
#include "app/app/MyApp.h"
#include "app/event/SocketEvent.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/LangConst.h"
#include "app/proxy/MainUIProxy.h"
#include "app/scenes/MainScene.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "engine/services/NativeBridge.h"
#include "tests/support/RecordingNativeBridge.h"

using namespace engine;

// Calls the handlers of MainUIProxy directly with hand-made SocketEvents, so no socket is needed,
// and then looks at what appeared: an Alert, a toast or a pop-up on the scene, or a call recorded
// by the native bridge. The fixture gives the tests a new proxy and a MyApp on top of the widget
// fixture's scene. PLATFORM decides whether a ban notice becomes a game window or a phone dialog,
// so it has to be set before the handler runs.
class BindingTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MainUIProxy::resetInstance();
        app_ = std::make_unique<MyApp>();
    }
    // Undoes SetUp in reverse order: the app goes first, while the proxy and the fixture's scene
    // still exist.
    void TearDown() override {
        app_.reset();
        MainUIProxy::resetInstance();
        WidgetTest::TearDown();
    }
    // Collects the direct children of type T in drawing-tree order; deeper nodes are not searched.
    // Without a parent it looks at the fixture's own scene, not at the running one, so after
    // replaceScene the new scene must be passed in.
    template <typename T>
    std::vector<std::shared_ptr<T>> onScene(const engine::Node* parent = nullptr) const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& c : (parent ? parent : scene.get())->getChildren())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(t);
        return out;
    }
    std::unique_ptr<MyApp> app_;
};

TEST_F(BindingTest, OfflineAlertOpensOnTheRunningSceneAndReportsItsEnd) {
    MainUIProxy::instance().offline();
    auto a = Alert::current();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getParent(), scene.get());
    EXPECT_EQ(a->textLabel()->getString(), text(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
    EXPECT_EQ(a->buttonL()->getTitleText(), text(LangConst::GLOBAL_CANCEL));
    EXPECT_EQ(a->buttonR()->getTitleText(), text(LangConst::GLOBAL_CONFIRM));
    EXPECT_TRUE(MainUIProxy::instance().offlineAlertOpen());
    advance(0.6);
    tap(*a->buttonL());
    EXPECT_FALSE(Alert::current());
    EXPECT_FALSE(MainUIProxy::instance().offlineAlertOpen());
    // Closed by another path, the alert still reports its end.
    MainUIProxy::instance().offline();
    ASSERT_TRUE(Alert::current());
    // No button is pressed here, so the open flag has to be cleared by the closing itself and not
    // by a button's handler.
    Alert::closeCurrent();
    EXPECT_FALSE(MainUIProxy::instance().offlineAlertOpen());
}

TEST_F(BindingTest, ToastsAndTheFriendPanel) {
    // This toast runs for 3 seconds without a button; the countdown below runs for 15 and shows
    // one.
    MainUIProxy::onSendAddFriend(SocketEvent("friend/send", Value{{"result", "OK"}}));
    auto tips = onScene<TopDownTip>();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->params().text, text(LangConst::GLOBAL_SEND_SUCCESS));
    EXPECT_DOUBLE_EQ(tips[0]->params().time, 3);
    EXPECT_FALSE(tips[0]->button()->isVisible());

    // A weekend tournament's countdown toast carries the join button.
    auto lobby = MainScene::create();
    engine::director().replaceScene(lobby);
    // The room is stored under 61, the same id the event carries as mu_id, before the handler
    // runs.
    LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic[61] = std::make_shared<MURoomInfo>(61);
    MainUIProxy::onMuCountDown(SocketEvent("65000", Value{{"mu_id", 61}, {"minute", 3}}));
    auto lobbyTips = onScene<TopDownTip>(lobby.get());
    ASSERT_EQ(lobbyTips.size(), 1u);
    EXPECT_DOUBLE_EQ(lobbyTips[0]->params().time, 15);
    EXPECT_TRUE(lobbyTips[0]->button()->isVisible());

    // The event carries only the id 89. The name in the expected message comes from this player
    // record, so it must be filled in first.
    auto other = GlobalVars::instance().otherPlayer(89);
    other->playerName = "Budi";
    MainUIProxy::onFriendAcceptSuccess(SocketEvent("friend/accept", Value{{"player_id", 89}}));
    auto pop = WndManager::instance().get<LeftBottomPopLayer>("leftbottompopwnd");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->getParent(), lobby.get());
    EXPECT_EQ(pop->titleLabel()->getString(), text(LangConst::GAMESETTING_ADD_FRIEND));
    EXPECT_EQ(pop->messageLabel()->getString(),
              Lang::instance().parse(LangConst::GAMESETTING_ADD_FRIEND_SUCCESS, {"Budi"}));
    EXPECT_TRUE(pop->hasTimer());
}

TEST_F(BindingTest, BanDialogClosesTheGameThroughThePhone) {
    // On the desktop the dialog is our own alert.
    MainUIProxy::onBanned(SocketEvent("65001", Value::object()));
    auto a = Alert::current();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getParent(), scene.get());
    EXPECT_EQ(a->buttonL()->getTitleText(), text(LangConst::GLOBAL_CONFIRM));
    a->closeWnd();

    // On Android it is the phone's dialog; its yes closes the game there.
    PLATFORM = "android";
    auto bridge = std::make_unique<RecordingNativeBridge>();
    // The bridge's ownership moves on the next line; this plain pointer is kept to read the
    // records and is good only while that bridge stays installed.
    auto* rec = bridge.get();
    setNativeBridge(std::move(bridge));
    MainUIProxy::onBanned(SocketEvent("65001", Value::object()));
    auto dialogs = rec->callsOf("showAlert");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->args.at(0), text(LangConst::GM_FREEZE_TITLE));
    ASSERT_EQ(dialogs[0]->callbacks.size(), 2u);
    // Callback 0 is the dialog's yes. The recorder only notes closeGame, so the test process goes
    // on.
    dialogs[0]->callbacks[0]("");
    EXPECT_EQ(rec->callsOf("closeGame").size(), 1u);
}
