// The lower-left notice panel and the new-message buttons: their timers end with
// them however they leave.
#include "tests/game_views/WidgetFixture.h"
#include "app/lang/LangConst.h"
#include "app/utils/Area.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"
#include "app/views/social/MailWnd.h"
#include "app/views/shop/RechargeGuideLayer.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {
// Drives the notice panel, the new-message buttons and the recharge prompt on a live scene, with
// time moved by hand through advance(). pop() fills the params that the notice tests start from,
// and each test changes only what it needs. Timer leaks are found by reading
// scheduler().timerCount() before anything opens and comparing with it after every way out. The
// window registry is checked beside the scene graph, as a window can lose its parent and its key
// at different moments. MsgButtonTest adds a registered lobby, which the button tests depend on.
LeftBottomPopParams pop(Node* parent, double time = 0) {
    LeftBottomPopParams p;
    p.parent = parent;
    p.time = time;
    p.label = "Budi is now your friend";
    return p;
}
}  // namespace

TEST_F(WidgetTest, NoticePanelDefaultsAndOneButtonInTheMiddle) {
    auto w = showLeftBottomPopWnd(pop(scene.get()));
    EXPECT_EQ(WndManager::instance().getWnd("leftbottompopwnd"), w);
    EXPECT_EQ(w->titleLabel()->getString(), text(LangConst::GLOBAL_SYSTEM_PROMPT));
    EXPECT_EQ(w->yesButton()->getTitleText(), text(LangConst::GLOBAL_CONFIRM));
    EXPECT_FALSE(w->noButton()->isVisible());
    // The shown panel has already moved its yes button, so the two original positions come from a
    // second, untouched copy of the layout. Their average is the middle the lone button must take.
    auto fresh = LayoutLoader::instance().load(LeftBottomPopLayer::LAYOUT);
    float mid = (fresh->findByName("yesButton")->getPositionX() + fresh->findByName("noButton")->getPositionX()) / 2;
    EXPECT_FLOAT_EQ(w->yesButton()->getPositionX(), mid);
    EXPECT_FLOAT_EQ(w->layout()->getScale(), 1.25f);
    // Slides up from below the screen; with time 0 it stays.
    EXPECT_FLOAT_EQ(w->getPositionY(), -720);
    // A quarter of a second is enough for the whole slide from -720 to 0.
    advance(0.25);
    EXPECT_FLOAT_EQ(w->getPositionY(), 0);
    advance(60);
    EXPECT_TRUE(w->isRunning());
}

TEST_F(WidgetTest, NoticePanelButtonsRunTheirCallbackThenSlideOut) {
    int yes = 0, no = 0;
    // Giving noLabel is what brings up the second button; the test above leaves it out and finds
    // the button hidden.
    auto p = pop(scene.get());
    p.noLabel = "Later";
    p.yesLabel = "Open";
    p.yesCallBack = [&] { ++yes; };
    p.noCallBack = [&] { ++no; };
    auto w = showLeftBottomPopWnd(p);
    EXPECT_TRUE(w->noButton()->isVisible());
    EXPECT_EQ(w->yesButton()->getTitleText(), "Open");
    // Wait for the slide-in to end, so that the tap lands on a button at rest.
    advance(0.3);
    tap(*w->noButton());
    // The callback runs during the tap itself; only the removal waits for the slide-out.
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(WndManager::instance().hasWnd("leftbottompopwnd"));  // sliding out
    tap(*w->yesButton());                                            // a second press while leaving does nothing
    EXPECT_EQ(yes, 0);
    advance(0.15);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("leftbottompopwnd"));
}

TEST_F(WidgetTest, NoticePanelTimerEndsByAnyPath) {
    // Counts are compared with this starting value, so timers that already run in the fixture do
    // not matter.
    const size_t timers = scheduler().timerCount();
    // 1. Its own time runs out: slides out and is disposed.
    auto a = showLeftBottomPopWnd(pop(scene.get(), 5));
    EXPECT_EQ(scheduler().timerCount(), timers + 1);
    // Five seconds of life plus 0.2 for the slide-out.
    advance(5.2);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(scheduler().timerCount(), timers);
    // 2. Replaced by another notice at once, without the slide-out.
    auto b = showLeftBottomPopWnd(pop(scene.get(), 5));
    auto c = showLeftBottomPopWnd(pop(scene.get(), 5));
    // No time has passed since c opened, so b must have been removed inside the second call. The
    // count of one extra timer then belongs to c alone.
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(b->hasTimer());
    EXPECT_EQ(WndManager::instance().getWnd("leftbottompopwnd"), c);
    EXPECT_EQ(scheduler().timerCount(), timers + 1);
    // 3. Its parent leaves the screen.
    director().replaceScene(std::make_shared<Scene>());
    // A short step first: the test does not ask for the clean-up to happen inside replaceScene
    // itself.
    advance(0.02);
    EXPECT_FALSE(c->hasTimer());
    EXPECT_EQ(scheduler().timerCount(), timers);
    EXPECT_FALSE(WndManager::instance().hasWnd("leftbottompopwnd"));
    // 4. A button press.
    auto d = showLeftBottomPopWnd(pop(director().getRunningScene().get(), 5));
    advance(0.3);
    tap(*d->yesButton());
    // The timer ends with the press and not with the slide-out, otherwise it could fire while the
    // panel is leaving.
    EXPECT_FALSE(d->hasTimer());
    advance(0.2);
    EXPECT_EQ(scheduler().timerCount(), timers);
}

TEST_F(WidgetTest, NoticePanelWithoutParentIsBuiltButNotShown) {
    // A null parent is accepted: the window is still made and registered under its key, and a
    // caller can find it there.
    auto w = showLeftBottomPopWnd(pop(nullptr));
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(WndManager::instance().getWnd("leftbottompopwnd"), w);
}

class MsgButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // receiveNewMsg adds a button only in the lobby or at the table, so the fixture's scene is
        // registered as the lobby once the base set-up has run.
        WndManager::instance().setWnd("lobbywnd", scene);
    }
    // Mail windows open on the scene.
    size_t mailBoxes() const {
        size_t n = 0;
        // The comparison gives 0 or 1, so the sum counts the direct children that are mail
        // windows; deeper ones are not looked at.
        for (const auto& c : scene->getChildren()) n += std::dynamic_pointer_cast<MailWnd>(c) != nullptr;
        return n;
    }
};

TEST_F(MsgButtonTest, NoButtonOutsideTheLobbyAndTheTable) {
    // The new running scene is neither lobby nor table, so the message must leave no button
    // behind.
    director().replaceScene(std::make_shared<Scene>());
    receiveNewMsg();
    EXPECT_TRUE(msgButtons().empty());
}

TEST_F(MsgButtonTest, ButtonSlidesInAndGoesAfterTenSeconds) {
    receiveNewMsg();
    ASSERT_EQ(msgButtons().size(), 1u);
    auto btn = msgButtons()[0].btn;
    EXPECT_FLOAT_EQ(btn->getScale(), getScaleH());
    EXPECT_LT(btn->getPositionY(), 0);
    advance(0.25);
    EXPECT_FLOAT_EQ(btn->getPositionY(), 0);
    // 0.25 + 9.8 = 10.05 seconds since the message came. The ten seconds therefore include the
    // slide-in, and nothing may linger after them.
    advance(9.8);
    EXPECT_TRUE(msgButtons().empty());
    EXPECT_EQ(btn->getParent(), nullptr);
}

TEST_F(MsgButtonTest, ClickingTheNewerRemovesOnlyItAndReplacesTheMailBox) {
    const size_t timers = scheduler().timerCount();
    receiveNewMsg();
    // The gap gives the buttons different ages, yet both stay well within their ten seconds.
    advance(1);
    receiveNewMsg();
    ASSERT_EQ(msgButtons().size(), 2u);
    auto older = msgButtons()[0].btn;
    auto newer = msgButtons()[1].btn;
    // A plain node plays the mail box that is already open. Taking the key "MsgWnd" is enough for
    // the click to find it and remove it.
    auto oldBox = std::make_shared<Node>();
    scene->addChild(oldBox);
    WndManager::instance().setWnd("MsgWnd", oldBox);
    advance(0.3);
    tap(*newer);  // the newer lies on top
    EXPECT_EQ(mailBoxes(), 1u);
    EXPECT_EQ(WndManager::instance().get<MailWnd>("MsgWnd")->getParent(), scene.get());
    EXPECT_EQ(oldBox->getParent(), nullptr);
    ASSERT_EQ(msgButtons().size(), 1u);
    // Buttons are kept in order of arrival, so the older one is still the first entry after the
    // newer is erased.
    EXPECT_EQ(msgButtons()[0].btn, older);
    EXPECT_EQ(newer->getParent(), nullptr);
    // One timer above the start is the older button's; the newer one's ended with its click.
    EXPECT_EQ(scheduler().timerCount(), timers + 1);
}

TEST_F(MsgButtonTest, SceneLeavingTakesTheButtonsAndTheirTimers) {
    const size_t timers = scheduler().timerCount();
    receiveNewMsg();
    receiveNewMsg();
    EXPECT_EQ(scheduler().timerCount(), timers + 2);
    director().replaceScene(std::make_shared<Scene>());
    advance(0.02);
    // The list of buttons is separate from the scene, so it has to be emptied as well when the
    // scene goes.
    EXPECT_TRUE(msgButtons().empty());
    EXPECT_EQ(scheduler().timerCount(), timers);
}

TEST_F(MsgButtonTest, LoginOrTableSceneRemovesItsButtons) {
    const size_t timers = scheduler().timerCount();
    receiveNewMsg();
    // Called directly and checked without a time step: buttons, list entries and timers must all
    // be gone on return.
    removeMsgButtonsOf(scene.get());
    EXPECT_TRUE(msgButtons().empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(scheduler().timerCount(), timers);
}

TEST_F(WidgetTest, RechargePromptOpensOncePerScene) {
    auto opened = [this] {
        size_t n = 0;
        for (const auto& c : scene->getChildren()) n += std::dynamic_pointer_cast<RechargeGuideLayer>(c) != nullptr;
        return n;
    };
    showRechargeGuideWnd();
    // The first prompt is registered and sits on the running scene, so this call opens nothing,
    // even with a text of its own.
    showRechargeGuideWnd("Not enough chips");
    EXPECT_EQ(opened(), 1u);
    EXPECT_EQ(WndManager::instance().getWnd("rechargeguidewnd")->getParent(), scene.get());
    // One registered on another scene (still alive, not running): replaced here.
    auto lobby = std::make_shared<Scene>();
    // Making a window under the same key takes the registration away from the first prompt, which
    // stays on the scene.
    auto old = makeWnd<Wnd>(std::string("rechargeguidewnd"));
    lobby->addChild(old);
    showRechargeGuideWnd();
    // Two now: the first prompt, which lost its key but was never removed, and the new one that
    // replaced the window on the other scene.
    EXPECT_EQ(opened(), 2u);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(WndManager::instance().getWnd("rechargeguidewnd")->getParent(), scene.get());
}

TEST_F(WidgetTest, NoticePanelShowsThePlayersAvatar) {
    auto p = GlobalVars::instance().otherPlayer(7);
    p->userId = "g7";
    p->profileLink = "4";
    // The panel is given only the user id, so this mapping leads it from "g7" to player 7, whose
    // profileLink "4" selects anonymous_4.png.
    GlobalVars::instance().setPlayerIdByUserId(Value("g7"), 7);
    auto params = pop(scene.get(), 5);
    params.userId = "g7";
    auto w = showLeftBottomPopWnd(params);
    auto photo = w->layout()->findByName("photo");
    auto pic = std::dynamic_pointer_cast<Sprite>(photo->getChildByName(kHeadImgChildName));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->getFile(), "AnonymousPhoto/anonymous_4.png");
}

TEST_F(WidgetTest, NoticePanelTextsFollowTheArea) {
    // Read before the switch, while the first area's texts are still loaded.
    const std::string idTitle = text(LangConst::GLOBAL_SYSTEM_PROMPT);
    setCurrentArea("global");
    // The order matters: drop the loaded texts, point the search paths at the English folder, then
    // load again from there.
    Lang::resetInstance();
    FileSystem::instance().setSearchPaths({packagedRes(), packagedRes() + "lang/en/"});
    Lang::create();
    auto w = showLeftBottomPopWnd(pop(scene.get()));
    EXPECT_EQ(w->titleLabel()->getString(), text(LangConst::GLOBAL_SYSTEM_PROMPT));
    EXPECT_EQ(w->yesButton()->getTitleText(), text(LangConst::GLOBAL_CONFIRM));
    EXPECT_FALSE(w->titleLabel()->getString().empty());
    // Comparing with text() alone would also pass if the language had never changed; the
    // difference from the first title proves that it did.
    EXPECT_NE(w->titleLabel()->getString(), idTitle);
    // The area is global state, so it is put back for the tests that follow.
    setCurrentArea("id");
}
