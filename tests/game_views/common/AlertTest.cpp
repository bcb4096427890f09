// The alert: buttons by caption, listener order, auto-close, and the registry key
// and timer cleared however it leaves.
#include <vector>

#include "tests/game_views/WidgetFixture.h"
#include "common/Alert.h"

using namespace engine;

namespace {
// Checks the life of an alert from Alert::show() to its removal, however it ends: a button, the
// close button, its timer, a scene change or a call from outside. The tests tap real buttons and
// move the clock, then look at the parent node, the "Alert" key in WndManager, the timers and the
// onClosed count. Alert::current() returns the registered alert, so listeners use it to tell
// whether they run before or after closing. Other tests cover captions, scaling and the size of
// the panel.
bool shown(const ButtonPtr& b) { return b && b->isVisible() && b->isEnabled(); }
}  // namespace

TEST_F(WidgetTest, AlertWithTwoButtonsRunsEachListenerAfterClosing) {
    std::vector<std::string> seen;
    for (bool left : {true, false}) {
        // The listeners append to one shared list, so it is emptied for each round.
        seen.clear();
        AlertParams p;
        p.text = "Leave the table?";
        p.btntext1 = "No";
        p.btntext2 = "Yes";
        // A listener that opens a new alert must find none registered.
        p.listener1 = [&] { seen.push_back(Alert::current() ? "L open" : "L closed"); };
        p.listener2 = [&] { seen.push_back(Alert::current() ? "R open" : "R closed"); };
        auto a = Alert::show(p);
        ASSERT_EQ(Alert::current(), a);
        EXPECT_TRUE(shown(a->buttonL()));
        EXPECT_TRUE(shown(a->buttonR()));
        EXPECT_EQ(a->buttonL()->getTitleText(), "No");
        EXPECT_EQ(a->textLabel()->getString(), "Leave the table?");
        // The layout's own text node stays hidden; the message is shown by the separate
        // textLabel().
        EXPECT_FALSE(a->layout()->findByName("text")->isVisible());
        advance(0.6);  // the pop-in is over
        tap(left ? *a->buttonL() : *a->buttonR());
        // Comparing the whole list proves three things: the tapped side ran, it ran once, and the
        // other side stayed silent.
        EXPECT_EQ(seen, std::vector<std::string>{left ? "L closed" : "R closed"});
        EXPECT_EQ(a->getParent(), nullptr);
        EXPECT_FALSE(WndManager::instance().hasWnd("Alert"));
    }
}

TEST_F(WidgetTest, AlertButtonsFollowTheCaptions) {
    struct Case {
        std::string b1, b2;
        // An empty caption means no button, so the last two columns say which sides must be
        // usable. With both empty, the alert has neither.
        bool left, right;
    } cases[] = {{"", "", false, false}, {"", "OK", false, true}, {"Cancel", "", true, false}};
    for (const auto& c : cases) {
        AlertParams p;
        p.btntext1 = c.b1;
        p.btntext2 = c.b2;
        auto a = Alert::show(p);
        EXPECT_EQ(shown(a->buttonL()), c.left) << c.b1 << "|" << c.b2;
        EXPECT_EQ(shown(a->buttonR()), c.right) << c.b1 << "|" << c.b2;
        // A lone button sits in the middle of the panel, as between the two places.
        const float mid = a->panel()->getContentSize().width / 2;
        if (c.left) {
            EXPECT_FLOAT_EQ(a->buttonL()->getPositionX(), mid);
        }
        if (c.right) {
            EXPECT_FLOAT_EQ(a->buttonR()->getPositionX(), mid);
        }
        // Closed here so that the next case starts without an alert on screen.
        a->closeWnd();
    }
}

TEST_F(WidgetTest, AlertCloseButtonRunsItsListenerWhileStillOpen) {
    bool openDuring = false;
    int closed = 0;
    AlertParams p;
    // Unlike the two caption buttons, the close button calls its listener first and closes
    // afterwards, so the alert must still be registered here.
    p.listener3 = [&] { openDuring = Alert::current() != nullptr; };
    p.onClosed = [&] { ++closed; };
    auto a = Alert::show(p);
    // Lets the pop-in finish before the tap, as the button is still moving until then.
    advance(0.6);
    tap(*a->closeButton());
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(WndManager::instance().hasWnd("Alert"));
    EXPECT_EQ(a->getParent(), nullptr);
    // The count shows that onClosed runs once on this path, not a second time when the node is
    // removed.
    EXPECT_EQ(closed, 1);
}

TEST_F(WidgetTest, AlertClosesByItselfAfterItsTime) {
    int closed = 0;
    AlertParams p;
    p.btntext2 = "OK";
    p.time = 2;
    p.onClosed = [&] { ++closed; };
    auto a = Alert::show(p);
    // 1.9 s is just short of the 2 s limit, and the next 0.2 s brings the clock to 2.1 s, just
    // past it.
    advance(1.9);
    EXPECT_TRUE(a->isRunning());
    advance(0.2);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("Alert"));
    EXPECT_FALSE(a->hasTimer());
    EXPECT_EQ(closed, 1);
}

TEST_F(WidgetTest, AlertLeavingWithItsSceneCancelsTimerAndKey) {
    // Other timers may already be running, so the test compares with this count and not with zero.
    const size_t before = scheduler().timerCount();
    int closed = 0;
    AlertParams p;
    p.time = 5;
    p.onClosed = [&] { ++closed; };
    // Only a weak pointer is kept, so the test itself does not hold the alert alive after its
    // scene has gone.
    std::weak_ptr<Alert> weak = Alert::show(p);
    EXPECT_EQ(scheduler().timerCount(), before + 1);
    director().replaceScene(std::make_shared<Scene>());
    // Gives the director a frame in which to change the scene; the old one leaves with its alert.
    advance(0.02);
    EXPECT_FALSE(WndManager::instance().hasWnd("Alert"));
    EXPECT_EQ(scheduler().timerCount(), before);
    // Leaving with the scene counts as closing, so onClosed runs although nobody closed the alert.
    EXPECT_EQ(closed, 1);
    advance(6);  // nothing fires on a dead alert
    EXPECT_EQ(closed, 1);
}

TEST_F(WidgetTest, AlertTakesTheScreenWidthAndCentresThePanel) {
    for (int h : {720, 640}) {
        director().resize(1280, h);
        auto a = Alert::show({});
        // The scale follows the width alone: 1280 / 854 is about 1.499 at both heights. The height
        // only moves the centre, to y = 360 and y = 320.
        EXPECT_NEAR(a->layout()->getScaleX(), 1280.0f / 854.0f, 1e-4);
        advance(0.6);
        Vec2 c = centre(*a->panel());
        EXPECT_NEAR(c.x, 640, 1.5);
        EXPECT_NEAR(c.y, h / 2.0, 1.5);
        a->closeWnd();
    }
}

// The panel takes the size its text and buttons need: a line gets a small one,
// a long text the whole frame; the text, the buttons and the close button lie
// inside it.
TEST_F(WidgetTest, AlertPanelFitsItsText) {
    // Loaded afresh from the layout file, this is the panel's size before any fitting, and the
    // upper limit for the cases below.
    const auto frame = LayoutLoader::instance().load(Alert::LAYOUT)->findByName("alertpanel")->getContentSize();
    struct Case {
        const char* what;
        // The long text has a run of 200 letters without a space, so wrapping at spaces alone
        // could not keep it within the width.
        std::string text, b1, b2;
        bool small;
    } cases[] = {
        {"one line", "CONNECT FAILED", "", "", true},
        {"one line, one button", "CONNECT FAILED", "", "OK", true},
        {"long text, two buttons", std::string(40, 'x') + " " + std::string(200, 'y') + " end of the text", "No", "Yes",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AlertParams p;
        p.text = c.text;
        p.btntext1 = c.b1;
        p.btntext2 = c.b2;
        auto a = Alert::show(p);
        advance(0.6);
        const auto size = a->panel()->getContentSize();
        if (c.small) {
            // A short message must give a clearly smaller panel, below three quarters of the
            // frame's height, so a panel that never shrinks fails here.
            EXPECT_LT(size.height, frame.height * 0.75f);
            EXPECT_LT(size.width, frame.width);
        }
        EXPECT_LE(size.width, frame.width);
        EXPECT_LE(size.height, frame.height);
        // The text area may grow to 420 by 120 at most, whatever the length of the message.
        EXPECT_LE(a->textLabel()->getDimensions().width, 420);
        EXPECT_LE(a->textLabel()->getDimensions().height, 120);
        const Rect box = a->panel()->getWorldBoundingBox();
        auto inside = [&](const Node& n) {
            // World boxes are compared because the label, the buttons and the panel can have
            // different parents and scales. One unit of slack on each side absorbs rounding.
            const Rect r = n.getWorldBoundingBox();
            return r.minX() >= box.minX() - 1 && r.maxX() <= box.maxX() + 1 && r.minY() >= box.minY() - 1 &&
                   r.maxY() <= box.maxY() + 1;
        };
        EXPECT_TRUE(inside(*a->textLabel()));
        for (const auto& b : {a->buttonL(), a->buttonR()})
            if (b->isVisible()) {
                EXPECT_TRUE(inside(*b));
            }
        // The close button sits on the corner, its centre within the panel.
        const Vec2 cc = centre(*a->closeButton());
        EXPECT_TRUE(box.contains(cc));
        // The buttons never overlap the text.
        for (const auto& b : {a->buttonL(), a->buttonR()})
            if (b->isVisible()) {
                // The y axis points up, so the top edge of a button must lie at or under the
                // bottom edge of the text, again with one unit of slack. Hidden buttons are
                // skipped, as their place does not matter.
                EXPECT_LT(b->getWorldBoundingBox().maxY(), a->textLabel()->getWorldBoundingBox().minY() + 1);
            }
        a->closeWnd();
    }
}

TEST_F(WidgetTest, ClosingTheRegisteredAlertFromOutside) {
    // Both alerts use the same registry key, so the second takes over the entry while the first
    // stays in the scene. closeCurrent() therefore reaches only the second.
    auto first = Alert::show({});
    auto second = Alert::show({});
    EXPECT_EQ(Alert::current(), second);
    Alert::closeCurrent();
    EXPECT_EQ(second->getParent(), nullptr);
    // The older one is still on screen but no longer registered.
    EXPECT_NE(first->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("Alert"));
    // With its key gone, the older alert can be closed only through the pointer kept here.
    first->closeWnd();
}
