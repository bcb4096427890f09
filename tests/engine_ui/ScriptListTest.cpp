// The script driver on real widgets: a list row is touched by its index, a drag
// scrolls the list or moves a slider, and a row out of view cannot be touched.
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/ScriptDriver.h"
#include "engine/ui/ScriptClip.h"

using namespace engine;

namespace {

class ScriptListTest : public UiTest {
protected:
    // A failed step quits the director; a fresh one for every test and after it.
    void SetUp() override {
        ASSERT_TRUE(director().initHeadless(1280, 720));
        UiTest::SetUp();
        list = std::make_shared<ListView>();
        list->setContentSize({200, 300});
        list->setPosition(100, 100);
        list->setItemsMargin(10);
        list->addItemEventListener([this](ListView* l, ListView::EventType t) {
            if (t == ListView::EventType::SelectedItemEnd) selected.push_back(l->getCurSelectedIndex());
        });
        scene->addChild(list, 0, "roomlist");
    }
    void TearDown() override {
        UiTest::TearDown();
        if (director().quitRequested()) director().initHeadless(1280, 720);
    }
    ScriptDriver& run(const std::string& text) {
        driver = std::make_unique<ScriptDriver>(director());
        useWidgetClipping(*driver);
        useWidgetValues(*driver);
        EXPECT_TRUE(driver->load(text)) << driver->error();
        driver->runVirtual();
        return *driver;
    }
    static WidgetPtr row(Size s) {
        auto p = std::make_shared<Layout>();
        p->setContentSize(s);
        return p;
    }

    ListViewPtr list;
    std::vector<long> selected;
    std::unique_ptr<ScriptDriver> driver;
};

TEST_F(ScriptListTest, RowsByIndexAndDragsScrollTheList) {
    // Rows of 50 with margins of 10: rows 0 to 4 fit in the 300 high view.
    for (int i = 0; i < 20; ++i) list->pushBackCustomItem(row({200, 50}));
    run("touch roomlist 2\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_EQ(selected, (std::vector<long>{2}));

    // Pulled up by two rows: row 6 is where row 4 was; the drag selects nothing.
    run("drag roomlist 0 120\ntouch roomlist 6\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_NEAR(list->getScrollOffset().y, 120, 0.5);
    EXPECT_EQ(selected, (std::vector<long>{2, 6}));

    // Row 0 is above the view now.
    run("touch roomlist 0\n");
    ASSERT_TRUE(driver->failed());
    EXPECT_NE(driver->failures()[0].find("row 0 is out of view"), std::string::npos) << driver->failures()[0];
    EXPECT_EQ(selected.size(), 2u);

    ASSERT_TRUE(director().initHeadless(1280, 720));
    director().replaceScene(scene);
    run("touch roomlist 20\n");
    ASSERT_TRUE(driver->failed());
    EXPECT_NE(driver->failures()[0].find("no row 20 (20 rows)"), std::string::npos) << driver->failures()[0];
}

TEST_F(ScriptListTest, ReusedRowsAreReachedWhileInView) {
    list->setReusableRows(
        1000, {200, 50},
        [] {
            return row({200, 50});
        },
        [](Widget&, size_t) {});
    run("touch roomlist 3\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_EQ(selected, (std::vector<long>{3}));
    list->scrollToItem(500);
    run("touch roomlist 501\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_EQ(selected, (std::vector<long>{3, 501}));
    run("touch roomlist 3\n");
    ASSERT_TRUE(driver->failed());
    EXPECT_NE(driver->failures()[0].find("row 3 is out of view"), std::string::npos) << driver->failures()[0];
}

TEST_F(ScriptListTest, DragMovesASliderFromItsCentre) {
    WidgetPtr root = show("ui/Sample.ExportJson");
    auto slider = root->findAs<Slider>("volumeSlider");
    ASSERT_TRUE(slider);
    slider->setPercent(10);
    // The bar is 430 wide: a quarter of it to the right of the centre is 75.
    run("drag volumeSlider 107.5 0\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_NEAR(slider->getPercent(), 75, 0.5);
    run("drag volumeSlider -1000 0\n");
    EXPECT_FLOAT_EQ(slider->getPercent(), 0);

    // What a script reads of it: its whole percent.
    slider->setPercent(42.4f);
    run("expect volumeSlider value 42\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    for (const auto& [script, failure] :
         {std::pair{"expect volumeSlider value 40", "node 'volumeSlider': value is '42', not '40'"},
          std::pair{"wait-for volumeSlider 1 value 50", "not shown within 1 s with the value 50"}}) {
        SCOPED_TRACE(script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().replaceScene(scene);
        run(std::string(script) + "\n");
        ASSERT_TRUE(driver->failed());
        EXPECT_NE(driver->failures()[0].find(failure), std::string::npos) << driver->failures()[0];
    }
}

// A touch by name takes a button inside a list only while its row is in the
// list's visible box: the reused rows scrolled below it (where a name's last
// node often sits) are not touched, and a name only they carry fails.
TEST_F(ScriptListTest, ANamedTouchTakesOnlyAButtonInTheListsVisibleBox) {
    std::vector<std::string> pressed;
    list->setPosition(100, 400);  // the rows below the list stay in the window
    for (int i = 0; i < 8; ++i) {
        WidgetPtr r = row({200, 50});
        auto b = std::make_shared<Button>();
        b->setContentSize({60, 40});
        b->setPosition({30, 5});
        const std::string tag = "row" + std::to_string(i);
        b->addClickEventListener([&pressed, tag](Widget*) { pressed.push_back(tag); });
        r->addChild(b, 0, i < 6 ? "rowbtn" : "lastbtn");
        list->pushBackCustomItem(r);
    }
    // Rows 0 to 4 are in the 300 high view; the named button drawn last in view is row 4's.
    run("touch rowbtn\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_EQ(pressed, (std::vector<std::string>{"row4"}));
    run("touch lastbtn\n");
    ASSERT_TRUE(driver->failed());
    EXPECT_NE(driver->failures()[0].find("outside the clipping box of 'roomlist'"), std::string::npos)
        << driver->failures()[0];
    EXPECT_EQ(pressed.size(), 1u);

    // A row's own button by the row's index.
    ASSERT_TRUE(director().initHeadless(1280, 720));
    director().replaceScene(scene);
    run("touch roomlist 1 rowbtn\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_EQ(pressed, (std::vector<std::string>{"row4", "row1"}));
    const std::pair<const char*, const char*> bad[] = {
        {"touch roomlist 6 lastbtn", "row 6 is out of view"},
        {"touch roomlist 1 lastbtn", "row 1 shows no node named 'lastbtn'"},
    };
    for (const auto& [script, failure] : bad) {
        SCOPED_TRACE(script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().replaceScene(scene);
        run(std::string(script) + "\n");
        ASSERT_TRUE(driver->failed());
        EXPECT_NE(driver->failures()[0].find(failure), std::string::npos) << driver->failures()[0];
    }
    EXPECT_EQ(pressed.size(), 2u);
}

}  // namespace
