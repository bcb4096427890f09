/*
 * Checks that a window can be found by its key from makeWnd until it is disposed, removed with its
 * parent or released. The manager is a singleton, so it is reset before each test to keep keys
 * from carrying over.
 */
#include <gtest/gtest.h>

#include "app/app/Wnd.h"
#include "app/app/WndManager.h"

class WndManagerTest : public ::testing::Test {
protected:
    void SetUp() override { WndManager::resetInstance(); }
};

TEST_F(WndManagerTest, DisposedWindowIsNeverReached) {
    auto parent = engine::Node::create();
    auto w = makeWnd<Wnd>("TopupWnd");
    parent->addChild(w);
    EXPECT_EQ(WndManager::instance().getWnd("TopupWnd"), w);
    w->dispose();
    EXPECT_EQ(WndManager::instance().getWnd("TopupWnd"), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(WndManagerTest, KeyClearedWhenWindowGoesWithItsParentOrIsDropped) {
    auto parent = engine::Node::create();
    parent->addChild(makeWnd<Wnd>("a"));
    parent->removeAllChildren(true);
    EXPECT_FALSE(WndManager::instance().hasWnd("a"));
    { auto lone = makeWnd<Wnd>("b"); }
    // Leaving the scope drops the last reference, which works only because the manager does not
    // keep the window alive itself.
    EXPECT_FALSE(WndManager::instance().hasWnd("b"));
}

TEST_F(WndManagerTest, LaterWindowUnderOneKeyWinsAndEarlierExitKeepsIt) {
    auto first = makeWnd<Wnd>("roomwnd");
    // Both windows are alive, but the key now leads to the second one only.
    auto second = makeWnd<Wnd>("roomwnd");
    EXPECT_EQ(WndManager::instance().getWnd("roomwnd"), second);
    first->dispose();  // a late exit of the replaced one must not clear the new one
    EXPECT_EQ(WndManager::instance().getWnd("roomwnd"), second);
}

TEST_F(WndManagerTest, TextEntry) {
    EXPECT_EQ(WndManager::instance().getText("prewnd"), "");
    WndManager::instance().setText("prewnd", "TurnamenListWnd");
    EXPECT_EQ(WndManager::instance().getText("prewnd"), "TurnamenListWnd");
}
