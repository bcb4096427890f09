// List, scroll and page views: drags scroll, short touches are taps.
#include <vector>

#include "UiFixture.h"

using namespace engine;

namespace {
WidgetPtr row(const std::string& name, Size s) {
    auto p = std::make_shared<Layout>();
    p->setName(name);
    p->setContentSize(s);
    return p;
}
}  // namespace

// The list covers x 100 to 300 and y 100 to 400, with y pointing up. Rows are 50 high with a
// margin of 10, so row n has its top at 400 - 60 * n: row 4 is the last one in view and row 5
// begins at the bottom edge. Only SelectedItemEnd puts an index into `selected`, so an empty
// vector means that no row was chosen.
class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        list = std::make_shared<ListView>();
        list->setContentSize({200, 300});
        list->setPosition(100, 100);
        list->setItemsMargin(10);
        for (int i = 0; i < 20; ++i) list->pushBackCustomItem(row("r" + std::to_string(i), {200, 50}));
        scene->addChild(list);
        list->addItemEventListener([this](ListView* l, ListView::EventType t) {
            if (t == ListView::EventType::SelectedItemEnd) selected.push_back(l->getCurSelectedIndex());
        });
    }
    ListViewPtr list;
    std::vector<long> selected;
};

TEST_F(ListViewTest, LaysItemsOutFromTheTop) {
    // 20 rows of 50 with 19 margins of 10.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 20 * 50 + 19 * 10);
    EXPECT_EQ(list->getScrollOffset(), (Vec2{0, 0}));
    // The first row's top touches the view's top.
    Rect r0 = list->getItem(0)->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(r0.maxY(), 400);
    Rect r1 = list->getItem(1)->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(r0.minY() - r1.maxY(), 10);
}

TEST_F(ListViewTest, TapSelectsTheRowUnderTheFinger) {
    tap(centre(*list->getItem(2)));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 2);
}

TEST_F(ListViewTest, DragScrollsAndSelectsNothing) {
    Vec2 start = centre(*list->getItem(1));
    // The finger goes up 120, which is two row steps of 60, and ends at y 435, above the list's
    // top edge: the drag is followed past it. Moving up raises the offset.
    drag(start, start + Vec2{0, 120});
    EXPECT_TRUE(selected.empty());
    EXPECT_NEAR(list->getScrollOffset().y, 120, 0.5);
    // Row 3 is now where row 1 was.
    tap(start);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 3);
}

TEST_F(ListViewTest, ShortWobbleIsStillATap) {
    Vec2 p = centre(*list->getItem(0));
    director().touchBegan(p);
    // Half the threshold is too little to become a drag, so the release still selects the row and
    // the content has not moved at all.
    director().touchMoved(p + Vec2{0, kDragThreshold / 2});
    director().touchEnded(p + Vec2{0, kDragThreshold / 2});
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(list->getScrollOffset(), (Vec2{0, 0}));
}

TEST_F(ListViewTest, ButtonInARowClicksOnTapButNotOnDrag) {
    auto b = std::make_shared<Button>();
    b->setName("enter");
    b->setContentSize({60, 40});
    b->setPosition(150, 25);
    list->getItem(0)->addChild(b);
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    tap(*b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selected.size(), 1u);  // the row is chosen too
    Vec2 p = centre(*b);
    // Once the press has turned into a scroll, neither the button nor its row takes the release,
    // and the button must not stay lit.
    drag(p, p + Vec2{0, 80});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_NEAR(list->getScrollOffset().y, 80, 0.5);
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ListViewTest, RowsScrolledOutOfViewCannotBeHit) {
    int clicks = 0;
    auto b = std::make_shared<Button>();
    b->setContentSize({200, 50});
    b->setAnchorPoint({0, 0});
    list->getItem(6)->addChild(b);  // row 6 lies below the view
    b->addClickEventListener([&](Widget*) { ++clicks; });
    // Row 6 has its top at 400 - 360 = 40, under the view's bottom at 100. The button fills the
    // row, so this tap would click it if rows could be hit outside the view.
    tap(centre(*b));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ListViewTest, ClampedWithoutBounce) {
    Vec2 p = centre(*list->getItem(0));
    drag(p, p - Vec2{0, 100});  // pull down at the top
    EXPECT_EQ(list->getScrollOffset(), (Vec2{0, 0}));
    list->jumpToBottom();
    // The offset ends at content height minus view height, 890.
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, 1190 - 300);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100);
}

TEST_F(ListViewTest, BounceReturnsOnTheClock) {
    list->setBounceEnabled(true);
    Vec2 p = centre(*list->getItem(0));
    drag(p, p - Vec2{0, 100});
    // Only more than 10 of the 100 pulled is asked for, which leaves the amount of resistance
    // open.
    EXPECT_LT(list->getScrollOffset().y, -10);  // pulled past the top
    advance(0.5);
    EXPECT_NEAR(list->getScrollOffset().y, 0, 0.01);
}

TEST_F(ListViewTest, ScrollToItemAndOffset) {
    // Without a duration the offset changes at once: row 5 goes up by 300, from 100 to the view's
    // top at 400.
    list->scrollToItem(5);
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, 5 * 60);
    EXPECT_FLOAT_EQ(list->getItem(5)->getWorldBoundingBox().maxY(), 400);
    // With a duration the move runs on the virtual clock, so it is under way until the 0.6 seconds
    // below have passed its 0.5.
    list->scrollToOffset({0, 30}, 0.5f);
    EXPECT_TRUE(list->isScrolling());
    advance(0.6);
    EXPECT_FALSE(list->isScrolling());
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, 30);
    list->scrollToOffset({0, 100000});
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, 1190 - 300);
}

TEST_F(ListViewTest, RemovingItemsRelaysTheRest) {
    // Keeping the pointer shows that the same widget moves up one place, its top going from 280 to
    // 340.
    auto third = list->getItem(2);
    list->removeItem(1);
    EXPECT_EQ(list->getItems().size(), 19u);
    EXPECT_EQ(list->getItem(1), third);
    EXPECT_FLOAT_EQ(third->getWorldBoundingBox().maxY(), 400 - 60);
    list->removeItem(99);  // out of range: nothing
    EXPECT_EQ(list->getItems().size(), 19u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    tap(centre(*list));
    EXPECT_TRUE(selected.empty());
}

TEST_F(UiTest, HorizontalListLaysOutLeftToRight) {
    auto list = std::make_shared<ListView>();
    list->setDirection(ScrollView::Direction::Horizontal);
    list->setContentSize({300, 100});
    list->setItemsMargin(5);
    for (int i = 0; i < 5; ++i) list->pushBackCustomItem(row("c" + std::to_string(i), {100, 100}));
    scene->addChild(list);
    // Five columns of 100 and four margins of 5. That leaves 220 to scroll, so the drag of 100
    // below stays clear of the end.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 520);
    EXPECT_FLOAT_EQ(list->getItem(1)->getWorldBoundingBox().minX(), 105);
    Vec2 p = centre(*list->getItem(1));
    drag(p, p - Vec2{100, 0});
    EXPECT_NEAR(list->getScrollOffset().x, 100, 0.5);
}

TEST_F(UiTest, LongListReusesRows) {
    auto list = std::make_shared<ListView>();
    list->setContentSize({200, 300});
    list->setPosition(0, 0);
    scene->addChild(list);
    int made = 0;
    // The first function makes a blank row, the second fills it for an index. The second finds the
    // text by the name "label", so both have to use the same name.
    list->setReusableRows(
        10000, {200, 50},
        [&] {
            ++made;
            auto t = std::make_shared<Text>("", "Arial", 16);
            auto p = std::make_shared<Layout>();
            p->setContentSize({200, 50});
            t->setName("label");
            p->addChild(t);
            return std::static_pointer_cast<Widget>(p);
        },
        [](Widget& r, size_t i) { r.findAs<Text>("label")->setString("row " + std::to_string(i)); });
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 500000);
    // Six rows of 50 fill the view of 300; the limit leaves room for a few spare ones.
    EXPECT_LE(list->builtRowCount(), 10u);
    ASSERT_TRUE(list->rowForIndex(0));
    EXPECT_EQ(list->rowForIndex(0)->findAs<Text>("label")->getString(), "row 0");
    list->scrollToItem(5000);
    EXPECT_LE(list->builtRowCount(), 10u);
    auto r = list->rowForIndex(5000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->findAs<Text>("label")->getString(), "row 5000");
    EXPECT_FLOAT_EQ(r->getWorldBoundingBox().maxY(), 300);
    // After the jump row 0 has no widget, and rowForIndex answers null for it.
    EXPECT_EQ(list->rowForIndex(0), nullptr);
    std::vector<long> picked;
    list->addItemEventListener([&](ListView* l, ListView::EventType t) {
        if (t == ListView::EventType::SelectedItemEnd) picked.push_back(l->getCurSelectedIndex());
    });
    tap(centre(*list->rowForIndex(5001)));
    ASSERT_EQ(picked.size(), 1u);
    // The index reported is the row's place among the 10000, not among the few widgets built.
    EXPECT_EQ(picked[0], 5001);
    // `made` counts over the whole test, so the jump to row 5000 has to refill existing rows.
    EXPECT_LE(made, 10);
}

TEST_F(UiTest, ScrollViewFromLayoutScrollsBothWays) {
    auto root = show("ui/Sample.ExportJson");
    auto sv = root->findAs<ScrollView>("chipScroll");
    ASSERT_TRUE(sv);
    EXPECT_EQ(sv->getInnerContainerSize(), (Size{400, 400}));
    EXPECT_TRUE(root->findByName("chip3"));
    Vec2 p = centre(*sv);
    // The signs differ by axis: moving left raises the x offset, moving up raises the y offset.
    drag(p, p + Vec2{-60, 40});
    EXPECT_NEAR(sv->getScrollOffset().x, 60, 0.5);
    EXPECT_NEAR(sv->getScrollOffset().y, 40, 0.5);
}

TEST_F(UiTest, PageViewTurnsPagesByDrag) {
    auto root = show("ui/Sample.ExportJson");
    auto pv = root->findAs<PageView>("pages");
    ASSERT_TRUE(pv);
    ASSERT_EQ(pv->getPageCount(), 2u);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    int turns = 0;
    pv->addPageEventListener([&](PageView*, PageView::EventType) { ++turns; });
    Vec2 p = centre(*pv);
    // A page is 200 wide, so the quarter is 50: 30 falls short of it and the 80 further down
    // passes it.
    drag(p, p - Vec2{30, 0});  // less than a quarter: springs back
    advance(0.5);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns, 0);
    EXPECT_NEAR(pv->getScrollOffset().x, 0, 0.01);
    drag(p, p - Vec2{80, 0});
    advance(0.5);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, 1);
    EXPECT_NEAR(pv->getScrollOffset().x, 200, 0.01);
    drag(p, p - Vec2{80, 0});  // no page after the last
    advance(0.5);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    pv->scrollToPage(0, 0);
    // The count shows two things: the drag past the last page reported no turn, and this call
    // reported its own without the clock moving.
    EXPECT_EQ(turns, 2);
}
