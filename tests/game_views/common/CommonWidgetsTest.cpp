// Spinner, waiting screen, progress bar, VIP badge, tab bar and list base.
#include "tests/game_views/WidgetFixture.h"
#include "common/ListWnd.h"
#include "common/LoadingActionLayer.h"
#include "common/Progress.h"
#include "common/TabButtonBar.h"
#include "common/VipSign.h"
#include "common/WaitingLayer.h"
#include "engine/ui/Widgets.h"

using namespace engine;

// Runs the small shared widgets on the fixture's scene, with time moved by advance and presses
// made by tap. The spinner and the waiting screen are also looked up in WndManager by key, since
// closing them must clear both the scene and that registration. The tab bar has a fixture of its
// own, which loads a layout and counts the calls of the bar's event. Tab numbers start at 1 while
// the bar's button list starts at 0.
TEST_F(WidgetTest, SpinnerTurnsItsTimeAndRemovesItself) {
    auto l = LoadingActionLayer::show();
    EXPECT_EQ(l->getName(), "LoadingActionLayer");
    EXPECT_EQ(WndManager::instance().getWnd("LoadingActionLayer"), l);
    advance(2.5);
    // The wheel turns 1000 degrees a second, so 2.5 s gives 2500; the tolerance of 20 degrees is
    // 0.02 s of turning.
    EXPECT_NEAR(l->wheel()->getRotation(), 2500, 20);
    advance(2.6);
    // At 5.1 s the default five seconds are over: the angle stops at exactly 5000 and does not run
    // on to 5100.
    EXPECT_FLOAT_EQ(l->wheel()->getRotation(), 5000);
    EXPECT_EQ(l->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("LoadingActionLayer"));
    LoadingActionLayer::removeCurrent();  // nothing registered: nothing happens
}

TEST_F(WidgetTest, SpinnerClosedThroughItsKeyOrWithItsParent) {
    auto a = LoadingActionLayer::show(3);
    advance(1);
    LoadingActionLayer::removeCurrent();
    EXPECT_EQ(a->getParent(), nullptr);
    // The test still holds the spinner, so the wheel outlives its removal; its turning must have
    // been stopped, not just hidden.
    EXPECT_EQ(a->wheel()->getNumberOfRunningActions(), 0u);
    auto holder = std::make_shared<Node>();
    scene->addChild(holder);
    // The second argument is the parent. Removing that holder never calls the spinner's own close,
    // yet the key must still be freed.
    LoadingActionLayer::show(1, holder.get());
    holder->removeFromParent();
    EXPECT_FALSE(WndManager::instance().hasWnd("LoadingActionLayer"));
}

TEST_F(WidgetTest, WaitingScreenCloseRunsItsListenerThenGoes) {
    int left = 0;
    auto w = WaitingLayer::create({"", "Entering the room...", [&] { ++left; }});
    scene->addChild(w);
    EXPECT_EQ(w->background(), "login1/loginbg.png");
    EXPECT_EQ(WndManager::instance().getWnd("waitingwnd"), w);
    auto b = w->closeButton();
    // The button's place is 320 to the right of the middle of a 1280-wide screen, at 960.
    EXPECT_FLOAT_EQ(b->getPositionX(), 640 + 320);
    tap(*b);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("waitingwnd"));
    // A layer can be created with a null listener; the "login" kind picks another background.
    EXPECT_EQ(WaitingLayer::create({"login", "", nullptr})->background(), "login1/newbg.jpg");
}

TEST_F(WidgetTest, ProgressStartsAtTwentyPercent) {
    auto p = Progress::create("images/common/tab_off.png", "images/common/tab_on.png");
    EXPECT_FLOAT_EQ(p->getProgress(), 20);
    // A midpoint at the left edge and a change rate of 1 across and 0 up make the bar grow from
    // left to right at full height.
    EXPECT_EQ(p->bar()->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(p->bar()->getBarChangeRate(), Vec2(1, 0));
    p->setProgress(75);
    EXPECT_FLOAT_EQ(p->getProgress(), 75);
    // Values above the range are cut: 140 is kept as 100.
    p->setProgress(140);
    EXPECT_FLOAT_EQ(p->getProgress(), 100);
}

TEST_F(WidgetTest, VipBadgeImage) {
    // The two numbers go into the file name in the order they are passed, 2 and 5 giving v2_5.
    auto v = VipSign::create(2, 5);
    EXPECT_EQ(v->sprite()->getFile(), "vip/v2_5.png");
    EXPECT_EQ(v->sprite()->getPosition(), Vec2(0, 0));
}

TEST_F(WidgetTest, ListWindowShadesTheScreen) {
    auto w = makeWnd<ListWnd>(std::string("packagewnd"));
    EXPECT_EQ(w->shade()->getOpacity(), ListWnd::kAlpha);
    EXPECT_EQ(w->shade()->getColor(), Color3B::black());
    // The shade takes the size of the whole window, so nothing behind the list stays unshaded at
    // the edges.
    EXPECT_EQ(w->shade()->getContentSize(), director().getWinSize());
}

class TabBarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        skin = LayoutLoader::instance().load("Views/TabButtonBar.ExportJson");
        scene->addChild(skin);
        // The event only counts, so a test can tell a silent selection from a reported one. The
        // bar is created on a skin that is already on the scene.
        bar = TabButtonBar::create(skin, [this] { ++events; });
    }
    // Takes a tab number from 1 and does no range check; the result is null if that button is not
    // a CheckBox.
    CheckBoxPtr tab(int n) { return std::dynamic_pointer_cast<CheckBox>(bar->buttons[n - 1]); }
    WidgetPtr skin;
    std::shared_ptr<TabButtonBar> bar;
    int events = 0;
};

TEST_F(TabBarTest, FindsTheTabsAndSelectsTheFirstQuietly) {
    ASSERT_EQ(bar->buttons.size(), 3u);
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    EXPECT_TRUE(tab(1)->isSelected());
    EXPECT_FALSE(tab(2)->isSelected());
    EXPECT_EQ(events, 0);
    // A layout without tabs is accepted: the list is empty and the selected index is 0, which no
    // real tab has. The event may be left out as well.
    auto empty = TabButtonBar::create(LayoutLoader::instance().load("Views/Alert.ExportJson"));
    EXPECT_TRUE(empty->buttons.empty());
    EXPECT_EQ(empty->getSelectedIndex(), 0);
}

TEST_F(TabBarTest, SelectingCallsTheEventOnlyOnAChange) {
    bar->setSelectedIndex(1);
    EXPECT_EQ(events, 0);
    bar->setSelectedIndex(3);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(tab(3)->isSelected());
    EXPECT_FALSE(tab(1)->isSelected());
    tap(*tab(2));
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    EXPECT_EQ(events, 2);
    // A check box by itself would switch off on a second press, so the bar has to keep the tab
    // checked.
    tap(*tab(2));  // the selected tab stays selected and calls nothing
    EXPECT_TRUE(tab(2)->isSelected());
    EXPECT_EQ(events, 2);
}

TEST_F(TabBarTest, BadgesShowAboveZero) {
    auto pt = bar->buttons[1]->findByName("pt");
    EXPECT_FALSE(pt->isVisible());
    bar->setButtonPt(2, 3);
    EXPECT_TRUE(pt->isVisible());
    EXPECT_EQ(pt->findAs<Text>("ptLabel")->getString(), "3");
    bar->setButtonPt(2, 0);
    EXPECT_FALSE(pt->isVisible());
    // Leaving out the count hides the badge, as 0 does.
    bar->setButtonPt(2);
    EXPECT_FALSE(pt->isVisible());
    bar->setButtonPt(9, 4);  // no such tab
    EXPECT_FALSE(bar->buttons[0]->findByName("pt")->isVisible());
}

TEST_F(TabBarTest, LabelsByPositionHideTabsWithoutOne) {
    // A label is either a record with its own size and offset or a plain string; both kinds may
    // stand in one list.
    TabLabel rec;
    rec.label = "Chips";
    rec.size = 18;
    rec.offsetY = 4;
    // Two labels for three tabs: the first two are matched by position and the third tab is
    // hidden.
    bar->setLabels({rec, std::string("Gold")});
    EXPECT_TRUE(bar->buttons[0]->isVisible());
    EXPECT_TRUE(bar->buttons[1]->isVisible());
    EXPECT_FALSE(bar->buttons[2]->isVisible());
    auto l1 = bar->buttons[0]->findAs<Label>(TabButtonBar::kLabelName);
    ASSERT_TRUE(l1);
    EXPECT_EQ(l1->getString(), "Chips");
    EXPECT_FLOAT_EQ(l1->getFontSize(), 18);
    // The offset is added upwards from the middle of the tab: half its height plus 4.
    EXPECT_FLOAT_EQ(l1->getPositionY(), bar->buttons[0]->getContentSize().height / 2 + 4);
    EXPECT_EQ(bar->buttons[1]->findAs<Label>(TabButtonBar::kLabelName)->getString(), "Gold");
    EXPECT_EQ(bar->getLabels().size(), 2u);
    bar->setLabels({std::string("A"), std::string("B"), std::string("C")});  // replaced, not stacked
    EXPECT_TRUE(bar->buttons[2]->isVisible());
    int count = 0;
    // Counts the children with the label's name; a count of 2 would mean the earlier label was
    // left under the new one.
    for (auto& c : bar->buttons[0]->getChildren()) count += c->getName() == TabButtonBar::kLabelName;
    EXPECT_EQ(count, 1);
}
