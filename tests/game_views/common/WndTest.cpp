// The window base: params, layout, key, parent, dispose, modality and the
// open/close animations; and the panel every minimal window draws.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game_views/WidgetFixture.h"
#include "app/app/Wnd.h"
#include "app/app/WndManager.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/LayerColor.h"
#include "app/lang/LangConst.h"
#include "app/views/account/AchievementWnd.h"
#include "app/views/social/FeedbackReviewWnd.h"
#include "app/views/social/FriendDetailWnd.h"
#include "app/views/social/FriendWnd.h"
#include "app/views/social/NewRankWnd.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

// Tests the window base through its life: makeWnd opens a window, registers it under its key and
// puts it on its parent, and dispose() or the loss of the scene undoes all of that. Most tests
// build a window from params(), whose onClose counts into closes, then look at the scene, the
// registry and the timers together. Others send touches to see what a modal window lets through.
// The last group opens AchievementWnd, a real window, to check panel, title, placing and scale.
class WndTest : public WidgetTest {
protected:
    // Z order 7 and scale 0.5 are picked to differ from a plain node's 0 and 1, so a value that
    // was not passed on shows up.
    WndParams params(bool modal = false) {
        WndParams p;
        p.parent = scene.get();
        p.zOrder = 7;
        p.scale = 0.5f;
        p.modal = modal;
        p.layout = "Views/WndPanel.ExportJson";
        p.onClose = [this] { ++closes; };
        return p;
    }
    // Starts at 0 in each test, since the test framework builds a new fixture object for every
    // one.
    int closes = 0;
};

TEST_F(WndTest, OpenLoadsTheLayoutRegistersTheKeyAndJoinsTheParent) {
    auto w = makeWnd<Wnd>(std::string("probe"), params());
    EXPECT_EQ(w->getParent(), scene.get());
    EXPECT_EQ(w->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(w->getScale(), 0.5f);
    ASSERT_NE(w->layout(), nullptr);
    EXPECT_NE(w->findByName("btn_close"), nullptr);
    EXPECT_EQ(WndManager::instance().getWnd("probe"), w);
    // Opening twice changes nothing.
    w->open();
    // The layout is the window's only child; loading it again would make two.
    EXPECT_EQ(w->getChildrenCount(), 1u);
}

TEST_F(WndTest, DisposeStopsTimersRemovesAndClearsItsOwnKeyOnly) {
    auto w = makeWnd<Wnd>(std::string("probe"), params());
    int fired = 0;
    w->scheduleWndTimer(1, [&] { ++fired; });
    w->scheduleWndTimer(5, [&] { ++fired; });
    advance(1.1);
    EXPECT_EQ(fired, 1);
    // The one-second timer fired once and was dropped, so only the five-second one is left.
    EXPECT_EQ(w->wndTimerCount(), 1u);
    // Another window took the key: disposing the first leaves it alone.
    auto other = makeWnd<Wnd>(std::string("probe"));
    w->dispose();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(w->wndTimerCount(), 0u);
    // Clearing the key without checking who holds it would unregister the newer window here.
    EXPECT_EQ(WndManager::instance().getWnd("probe"), other);
    // Well past the five-second timer, which must have been cancelled by the dispose.
    advance(10);
    EXPECT_EQ(fired, 1);
    w->dispose();  // a second dispose runs the callback no more
    EXPECT_EQ(closes, 1);
    other->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("probe"));
}

TEST_F(WndTest, LeavingWithItsSceneClearsTheKeyAndTimers) {
    auto w = makeWnd<Wnd>(std::string("probe"), params());
    int fired = 0;
    w->scheduleWndTimer(1, [&] { ++fired; });
    // No dispose here. The fixture and w still hold the scene and the window, so the clean-up has
    // to come from leaving the screen and not from destruction.
    director().replaceScene(std::make_shared<Scene>());
    advance(2);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(WndManager::instance().hasWnd("probe"));
}

TEST_F(WndTest, ModalWindowSwallowsTouchesBeneathIt) {
    int clicks = 0;
    auto below = std::make_shared<Button>("images/common/btn_green.png");
    below->setContentSize({200, 100});
    below->setPosition(640, 360);
    below->addClickEventListener([&](Widget*) { ++clicks; });
    scene->addChild(below);
    advance(0.01);
    tap(*below);
    EXPECT_EQ(clicks, 1);

    WndParams open;
    open.parent = scene.get();
    open.zOrder = 10;
    // Not modal: although it lies above the button, the tap goes through and the count rises to 2.
    auto passThrough = makeWnd<Wnd>(std::string("overlay"), open);
    tap(*below);
    EXPECT_EQ(clicks, 2);
    passThrough->dispose();

    open.modal = true;
    auto modal = makeWnd<Wnd>(std::string("modal"), open);
    EXPECT_TRUE(modal->isModal());
    // The same params with modal set: the tap is swallowed and the count stays at 2.
    tap(*below);
    EXPECT_EQ(clicks, 2);
    modal->dispose();
    // The swallow must go with the window, or the screen would stay dead to touches.
    tap(*below);
    EXPECT_EQ(clicks, 3);
}

// A modal window's own touches on its node (drag the panel, close outside)
// come before the swallow that keeps touches from what lies beneath.
TEST_F(WndTest, AModalWindowsOwnTouchesComeBeforeItsSwallow) {
    struct Draggable : Wnd {
        using Wnd::Wnd;
        // The touch hook is added while the window opens. shared_from_this() needs an owning
        // shared_ptr, so this could not be done in the constructor.
        void onOpen() override {
            panel = std::make_shared<LayerColor>(Color4B{40, 40, 40, 255}, 400, 300);
            panel->setAnchorPoint({0.5f, 0.5f});
            panel->setPosition(640, 360);
            addChild(panel);
            addMoveTouchEvent(shared_from_this(), panel);
        }
        std::shared_ptr<LayerColor> panel;
    };
    WndParams open;
    open.parent = scene.get();
    open.modal = true;
    auto w = makeWnd<Draggable>(std::string("draggable"), open);
    advance(0.01);
    director().touchBegan({640, 360});
    director().touchMoved({700, 380});
    director().touchEnded({700, 380});
    // The drag of 60 across moves the panel from 640 to 700, so the modal swallow did not take the
    // touch first.
    EXPECT_FLOAT_EQ(w->panel->getPosition().x, 700);
    EXPECT_TRUE(WndManager::instance().hasWnd("draggable"));
    // The point (20, 20) is far outside the 400x300 panel, so this touch closes the window and its
    // key goes too.
    director().touchBegan({20, 20});
    director().touchEnded({20, 20});
    EXPECT_FALSE(WndManager::instance().hasWnd("draggable"));
}

TEST_F(WndTest, OpenAndCloseAnimations) {
    auto n = std::make_shared<Node>();
    scene->addChild(n);
    Wnd::playOpen(*n);
    // The open animation starts by setting the scale to 0.8 at once, then grows to 1.
    EXPECT_FLOAT_EQ(n->getScale(), 0.8f);
    advance(Wnd::kAnimSeconds + 0.01);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
    bool done = false;
    Wnd::playClose(*n, [&] { done = true; });
    // The callback must wait for the end of the shrink, since callers may remove the node in it.
    EXPECT_FALSE(done);
    advance(Wnd::kAnimSeconds + 0.05);
    EXPECT_TRUE(done);
    EXPECT_NEAR(n->getScale(), 0.8f, 1e-4);
}

// The one window still drawn as the shared panel: title and close button.
TEST_F(WndTest, TheMinimalFormDrawsItsPanelTitleAndCloseButton) {
    auto w = AchievementWnd::create(scene.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getParent(), scene.get());
    EXPECT_EQ(WndManager::instance().getWnd(std::string(AchievementWnd::WND_KEY)), w);
    EXPECT_TRUE(w->isModal());
    EXPECT_NE(w->findByName("panel"), nullptr);
    ASSERT_NE(w->titleText(), nullptr);
    const std::string title = Lang::instance().parse(LangConst::GLOBAL_ACHIEVEMENT);
    // Two missing texts would compare equal as empty strings, so the title must hold something
    // first.
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(w->titleText()->getString(), title);
    ASSERT_NE(w->closeButton(), nullptr);
    EXPECT_EQ(w->findByName("btn_close"), w->closeButton());
    // Let the open animation end, so that the button is at its final place when it is tapped.
    advance(Wnd::kAnimSeconds + 0.05);
    tap(*w->closeButton());
    // The close button removes the window within the tap; no time step is needed.
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(AchievementWnd::WND_KEY)));
}

TEST_F(WndTest, ThePanelWindowFitsAndCentresOnEveryScreen) {
    // Scaled by width alone the panel left a wide screen at the top and sat
    // low on a tall one.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {1600, 720}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        director().resize(w, h);
        // A new scene for each size, stored in the fixture so that scene is again the running one.
        scene = std::make_shared<Scene>();
        director().replaceScene(scene);
        auto wnd = AchievementWnd::create(scene.get());
        advance(Wnd::kAnimSeconds + 0.05);
        const Size win = director().getWinSize();
        auto panel = wnd->findByName("panel");
        ASSERT_NE(panel, nullptr);
        const Rect box = panel->getBoundingBox();
        // A bounding box is given in the parent's coordinates, so the parent and not the panel
        // converts it to the screen's.
        const Vec2 lo = panel->getParent()->convertToWorldSpace({box.minX(), box.minY()});
        const Vec2 hi = panel->getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
        EXPECT_GE(lo.y, 0);
        EXPECT_LE(hi.y, win.height);
        EXPECT_GE(lo.x, 0);
        EXPECT_LE(hi.x, win.width);
        // The middle may be off by up to two units.
        EXPECT_NEAR((lo.x + hi.x) / 2, win.width / 2, 2);
        EXPECT_NEAR((lo.y + hi.y) / 2, win.height / 2, 2);
        // The button is checked on its own, because a panel within the screen does not prove that
        // its close button is.
        const Rect close = wnd->closeButton()->getBoundingBox();
        const Vec2 cornerHi = wnd->closeButton()->getParent()->convertToWorldSpace({close.maxX(), close.maxY()});
        EXPECT_LE(cornerHi.x, win.width);
        EXPECT_LE(cornerHi.y, win.height);
        // Frees the key before the next size opens the same window.
        wnd->dispose();
    }
}

TEST_F(WndTest, TitlesFollowTheArea) {
    // Copied before the texts are dropped, to compare with the English title at the end.
    const std::string idTitle = AchievementWnd::create(scene.get())->titleText()->getString();
    // The "global" texts give the English title.
    Lang::resetInstance();
    // The search paths have to change before the XML files are read, as they decide which language
    // is found.
    engine::FileSystem::instance().setSearchPaths({packagedRes(), packagedRes() + "lang/en/"});
    for (std::string_view group : LANG_XML) Lang::instance().initXML(std::string(group) + ".xml");
    auto w = AchievementWnd::create(scene.get());
    ASSERT_NE(w->titleText(), nullptr);
    EXPECT_EQ(w->titleText()->getString(), Lang::instance().parse(LangConst::GLOBAL_ACHIEVEMENT));
    EXPECT_FALSE(w->titleText()->getString().empty());
    // The check against parse() would pass in any language; only this one shows that the title
    // changed.
    EXPECT_NE(w->titleText()->getString(), idTitle);
}

TEST_F(WndTest, ScaleFromTheWindowParams) {
    auto w = AchievementWnd::create(scene.get(), Value{{"scale", 0.75}});
    // Read with no time step, so 0.75 is the scale the window opens with and not where an
    // animation ends.
    EXPECT_FLOAT_EQ(w->getScale(), 0.75f);
}

}  // namespace
