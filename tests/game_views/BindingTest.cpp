// The handlers' UI hooks reach the widgets once bound.
#include "WidgetFixture.h"
#include "app/platform/ScreenUtils.h"
#include "app/proxy/UiHooks.h"
#include "common/Alert.h"
#include "common/CommonWidgets.h"
#include "common/DownTip.h"

using namespace engine;

// Calls the ui:: functions and then inspects the widgets they put on the scene. SetUp runs the
// base fixture first, so the hooks are bound after the singletons and the scene have been renewed,
// and it clears old hooks before binding. TearDown clears them again before the base fixture
// replaces the scene. The tests step the virtual clock and tap real buttons, so the callbacks run
// through the widgets' own touch handling.
class BindingTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        resetUiHooks();
        bindCommonWidgets();
    }
    void TearDown() override {
        resetUiHooks();
        WidgetTest::TearDown();
    }
    template <typename T>
    std::vector<std::shared_ptr<T>> onScene() const {
        std::vector<std::shared_ptr<T>> out;
        // Looks only at direct children of the scene and keeps their order, so back() on the
        // result is the last matching child.
        for (auto& c : scene->getChildren())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(t);
        return out;
    }
};

TEST_F(BindingTest, HandlerAlertOpensTheAlertAndReportsItsEnd) {
    int right = 0, closed = 0;
    AlertSpec req;
    req.text = "Network error";
    req.leftLabel = "Cancel";
    req.rightLabel = "Login again";
    req.onRight = [&] { ++right; };
    req.onClosed = [&] { ++closed; };
    ui::alert(req);
    auto a = Alert::current();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getParent(), scene.get());
    EXPECT_EQ(a->textLabel()->getString(), "Network error");
    advance(0.6);
    tap(*a->buttonR());
    EXPECT_EQ(right, 1);
    EXPECT_EQ(closed, 1);
    ui::alert(req);
    // Closing from code also has to run onClosed: closed goes from 1 to 2 without a button being
    // tapped.
    ui::closeAlert();
    EXPECT_FALSE(Alert::current());
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(uiCalls().empty());
}

TEST_F(BindingTest, ToastNoticeDialogAndScale) {
    ui::downTip("Saved", 5, 0, nullptr);
    auto tips = onScene<TopDownTip>();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_DOUBLE_EQ(tips[0]->params().time, 5);
    EXPECT_FALSE(tips[0]->button()->isVisible());
    // The third argument is 9 here and 0 in the call above; the button is expected to show only
    // for the 9.
    ui::downTip("Match starts", 15, 9, nullptr);
    EXPECT_TRUE(onScene<TopDownTip>().back()->button()->isVisible());

    ui::leftBottomPop(Value{{"label", "Budi accepted"}, {"title", "Friends"}, {"time", 5}, {"scale", 1}});
    auto pop = WndManager::instance().get<LeftBottomPopLayer>("leftbottompopwnd");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->getParent(), scene.get());
    EXPECT_EQ(pop->titleLabel()->getString(), "Friends");
    EXPECT_EQ(pop->messageLabel()->getString(), "Budi accepted");
    EXPECT_TRUE(pop->hasTimer());

    int yes = 0;
    ui::systemAlert("Ban", "Your account is frozen", "OK", "Cancel", [&] { ++yes; }, nullptr);
    auto a = Alert::current();
    ASSERT_TRUE(a);
    advance(0.6);
    tap(*a->buttonL());
    EXPECT_EQ(yes, 1);

    EXPECT_NEAR(ui::scaleH(), getScaleH(), 1e-6);
    EXPECT_TRUE(uiCalls().empty());
}
