// Screen fitting, touch hooks, the back key, slide moves and the wobble.
#include <vector>

#include "tests/game_views/WidgetFixture.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/Sprite.h"

using namespace engine;

// Exercises the helpers that fit nodes to the screen, hook touches and the back key, and move or
// shake a node. They are applied mostly to bare nodes, so no real window is needed. Input goes in
// through the director, as a player's would, and advance() carries the animations to their end.
// Positions, scales, parents and callback counts are then read back from the nodes.
TEST_F(WidgetTest, ScaleRulesAtTwoScreenShapes) {
    struct Case {
        int h;
        // The expected scale is the smaller of width/854 and height/480. At 1280x720 that is
        // 1.4988 and not 1.5, at 640 high it is 640/480 = 1.3333, and at 960 the width limits it
        // again.
        float scaleH;
    } cases[] = {{720, 1280.0f / 854.0f}, {640, 640.0f / 480.0f}, {960, 1280.0f / 854.0f}};
    for (const auto& c : cases) {
        director().resize(1280, c.h);
        EXPECT_FLOAT_EQ(screen::height(), static_cast<float>(c.h));
        EXPECT_NEAR(getScaleH(), c.scaleH, 1e-5) << c.h;
        auto bg = std::make_shared<Node>();
        bg->setContentSize({640, 360});
        // Each axis is stretched on its own, so proportions are not kept: at 960 high the 640x360
        // node gets 2 across and about 2.67 up.
        screenAdapter(bg.get());
        EXPECT_FLOAT_EQ(bg->getContentSize().width * bg->getScaleX(), 1280);
        EXPECT_FLOAT_EQ(bg->getContentSize().height * bg->getScaleY(), static_cast<float>(c.h));
    }
    EXPECT_NEAR(getScaleH(), 1.4988, 1e-4);
    director().resize(1280, 640);
    EXPECT_NEAR(getScaleH(), 1.3333, 1e-4);
    auto wide = std::make_shared<Node>();
    wide->setContentSize({2560, 640});
    // Both axes take 1280/2560 = 0.5, although the height alone would ask for 640/640 = 1.
    screenAdapterH(wide.get());
    EXPECT_FLOAT_EQ(wide->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(wide->getScaleY(), 0.5f);
    // The node already has scale 0.5 and must keep it: the fit starts from the content size and
    // does not multiply the old scale.
    screenAdapterW(wide.get());
    EXPECT_FLOAT_EQ(wide->getScaleY(), 0.5f);
    // The factor replaces the scale: 0.5 becomes 2 and not 1.
    scaleNode(wide.get(), 2);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 2);
    screenAdapter(nullptr);  // nothing without a node
}

TEST_F(WidgetTest, BackKeyEventsAreRecognisedInEveryForm) {
    struct Case {
        Value ev;
        bool back;
    } cases[] = {
        {{{"keyName", "back"}}, true},  {{{"keyCode", 6}}, true},
        {{{"keyCode", "6"}}, true},     {{{"keyName", "6"}}, true},
        {{{"keyName", "menu"}}, false}, {{{"keyCode", 7}}, false},
        {Value::array({6}), false},     {Value(), false},
    };
    // Six counts as the back key as a number or as text, and also under keyName. An array or an
    // empty value is simply not a back key.
    for (const auto& c : cases) EXPECT_EQ(isBackKeyEvent(c.ev), c.back) << c.ev.dump();
}

TEST_F(WidgetTest, BackKeyReachesTheTopWindowFirst) {
    std::vector<std::string> order;
    auto lower = std::make_shared<Node>();
    auto upper = std::make_shared<Node>();
    scene->addChild(lower);
    // Added and hooked after lower, so it is the top window and hears the key first.
    scene->addChild(upper);
    addBackKeyEvent(lower, [&] { order.push_back("lower"); });
    addBackKeyEvent(upper, [&] { order.push_back("upper"); });
    director().pressBack();
    // The top window took the key: the one below it hears nothing.
    EXPECT_EQ(order, std::vector<std::string>{"upper"});
    // A removed window hears nothing more.
    order.clear();
    upper->removeFromParent();
    director().pressBack();
    EXPECT_EQ(order, std::vector<std::string>{"lower"});
}

TEST_F(WidgetTest, BackKeyPerPlatform) {
    struct Case {
        const char* platform;
        bool closes;
    } cases[] = {{"windows", true}, {"android", true}, {"ios", false}};
    for (const auto& c : cases) {
        // Set before the hook is added and the key pressed, so it holds for whichever of the two
        // reads it.
        PLATFORM = c.platform;
        auto wnd = std::make_shared<Node>();
        scene->addChild(wnd);
        addBackKeyEvent(wnd);  // no function: the window is removed
        director().pressBack();
        EXPECT_EQ(wnd->getParent() == nullptr, c.closes) << c.platform;
        // On ios the back key leaves the window open, so the test takes it away itself.
        if (wnd->getParent()) wnd->removeFromParent();
    }
}

TEST_F(WidgetTest, TouchListenerRunsWhereverTheFingerIsLifted) {
    int ended = 0;
    auto s = std::make_shared<Sprite>("images/common/badge.png");
    s->setPosition(100, 100);
    scene->addChild(s);
    addTouchListener(s, [&] { ++ended; });
    // Only the start of the touch has to be on the sprite. The finger then leaves it and lifts at
    // (600, 600), and the listener still runs once.
    director().touchBegan(centre(*s));
    director().touchMoved({600, 600});
    director().touchEnded({600, 600});
    EXPECT_EQ(ended, 1);
    tap({700, 700});  // began elsewhere: not claimed
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, MoveTouchDismissesOutsideAndDragsThePanel) {
    for (bool dontDispose : {false, true}) {
        auto wnd = makeWnd<Wnd>(std::string("smallwnd"));
        wnd->setContentSize(director().getWinSize());
        auto panel = std::make_shared<Node>();
        panel->setContentSize({400, 300});
        panel->setAnchorPoint({0.5f, 0.5f});
        // Centred at (640, 360) with size 400x300, the panel spans 440 to 840 across and 210 to
        // 510 up. The touches below are chosen against these edges.
        panel->setPosition(640, 360);
        wnd->addChild(panel);
        scene->addChild(wnd);
        addMoveTouchEvent(wnd, panel, std::nullopt, dontDispose);
        // Drag from inside: the panel follows.
        director().touchBegan({640, 360});
        director().touchMoved({650, 370});
        director().touchEnded({660, 380});
        // The whole way from (640, 360) to (660, 380) counts, including the last ten units that
        // arrive only with the lift.
        EXPECT_EQ(panel->getPosition(), Vec2(660, 380));
        // A touch beginning outside.
        director().touchBegan({10, 10});
        director().touchMoved({20, 10});
        director().touchEnded({30, 10});
        // A touch from outside disposes the window and frees its key, unless dontDispose is set.
        EXPECT_EQ(wnd->getParent() == nullptr, !dontDispose);
        EXPECT_EQ(WndManager::instance().hasWnd("smallwnd"), dontDispose);
        if (dontDispose) {
            // With dontDispose even a touch from outside drags: 10 to 30 across moves the panel
            // from 660 to 680.
            EXPECT_EQ(panel->getPosition(), Vec2(680, 380));
            wnd->dispose();
        }
    }
    // The arguments are the centre, the size and the point. A width of 10 reaches 5 to each side,
    // so 5 is still inside and 5.01 is not.
    EXPECT_FALSE(isOutsidePanel({0, 0}, {10, 10}, {5, 5}));  // the border counts as inside
    EXPECT_TRUE(isOutsidePanel({0, 0}, {10, 10}, {5.01f, 0}));
}

TEST_F(WidgetTest, SlideMovesAndClose) {
    int done = 0;
    auto layer = std::make_shared<Node>();
    scene->addChild(layer);
    rightToLeftMove(0.2, layer, nullptr, [&] { ++done; });
    // The start position is set by the call itself, before any time passes, so the layer does not
    // flash at its old place.
    EXPECT_EQ(layer->getPosition(), Vec2(1280, 0));
    advance(0.25);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(done, 1);
    // Hidden first, to show that bottomToTopMove makes the layer visible again.
    layer->setVisible(false);
    bottomToTopMove(0.1, layer);
    EXPECT_EQ(layer->getPosition(), Vec2(0, -720));
    advance(0.15);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(layer->isVisible());
    leftToRightMove(0.1, layer, [&] { ++done; });
    advance(0.15);
    EXPECT_EQ(layer->getPosition(), Vec2(1280, 0));
    EXPECT_EQ(done, 2);
    topToBottomMove(0.2, layer, true);  // kept: only hidden
    // No time passes between the call and the check: the layer is hidden at once, whatever
    // duration is given. The removal below is just as immediate.
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getParent(), scene.get());
    layer->setVisible(true);
    topToBottomMove(0.2, layer);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(WidgetTest, ShakeEndsAtScaleOneAfterAboutHalfASecond) {
    auto n = std::make_shared<Node>();
    scene->addChild(n);
    shakeNode(n);
    advance(0.15);
    // The swell is near its peak of 1.15 here; the tolerance allows for the step in which it is
    // read.
    EXPECT_NEAR(n->getScale(), 1.15f, 0.02);
    advance(0.35);
    EXPECT_FLOAT_EQ(n->getScaleX(), 1);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1);
    // No action may be left running, or the scale could still drift from 1 later.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // A null node is accepted, so callers need not check for it.
    shakeNode(nullptr);
}
