// The toast: slides down in 0.5 s, leaves after its time (3 s by default), and
// its buttons.
#include "tests/game_views/WidgetFixture.h"
#include "app/command/MainUICommand.h"
#include "app/lang/LangConst.h"
#include "app/net/HTTPRequest.h"
#include "common/DownTip.h"
#include "engine/ui/Widgets.h"
#include "tests/support/RecordingHttpClient.h"

using namespace engine;

// Follows toasts from DOWNTIP::show through their whole life on a stepped clock: where the banner
// rests, what it lets through, and when it leaves the scene. The parameters choose the button: a
// feed gives a share button that runs the callback and ends the toast, while a muid gives a join
// button that sends a request and leaves the toast up. A toast holds one scheduler timer for
// sliding away, and the tests compare the timer count to see that it goes when the toast does.
TEST_F(WidgetTest, ToastSlidesInStaysThreeSecondsAndSlidesAway) {
    auto t = DOWNTIP::show("Saved");
    auto banner = t->banner();
    // The resting height: the banner's drawn height below the top edge and its margin.
    // On the 1280 x 720 screen the 600-wide bar is drawn 760 wide.
    const float scale = 760.0f / banner->getContentSize().width;
    // The banner's position is that of its middle, so half of its drawn height is taken off as
    // well as the margin. The height must be scaled first, as the content size is the unscaled
    // one.
    const float rest = 720 - DOWNTIP::kTopMargin - banner->getContentSize().height * scale / 2;
    EXPECT_FLOAT_EQ(banner->getScale(), scale);
    // At the start the middle of the banner lies on the screen's top edge.
    EXPECT_FLOAT_EQ(banner->getPositionY(), 720);
    EXPECT_EQ(banner->findAs<Text>("label_txt")->getString(), "Saved");
    EXPECT_FALSE(t->button()->isVisible());
    advance(0.25);
    EXPECT_GT(banner->getPositionY(), rest);
    advance(0.3);
    EXPECT_FLOAT_EQ(banner->getPositionY(), rest);
    advance(2.4);  // t = 2.95: still resting
    EXPECT_FLOAT_EQ(banner->getPositionY(), rest);
    EXPECT_TRUE(t->hasTimer());
    advance(0.3);  // t = 3.25: sliding up
    EXPECT_GT(banner->getPositionY(), rest);
    // The toast stays on the scene while it slides up; it is removed only when the slide ends, at
    // about 3.5 s.
    EXPECT_NE(t->getParent(), nullptr);
    advance(0.3);  // t = 3.55: gone
    EXPECT_EQ(t->getParent(), nullptr);
}

TEST_F(WidgetTest, ToastTextStaysOnScreenBelowTheTopEdge) {
    struct Case {
        const char* text;
        int lines;
    };
    // A short text on one line and a long one that has to wrap to two, so that both heights are
    // tried on each screen.
    const Case cases[] = {{"Saved", 1},
                          {"Item ini tidak bisa dipakai sekarang, batas harian sudah tercapai hari ini", 2}};
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        director().resize(w, h);
        // Read again after each resize, since the limits below depend on the size the director
        // really uses.
        const Size win = director().getWinSize();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << c.text);
            auto t = DOWNTIP::show(c.text, 3);
            advance(0.6);  // resting
            auto label = t->banner()->findAs<Text>("label_txt");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getLabel()->lineCount(), c.lines);
            // The lines fit their box, and the box keeps a margin below the screen's top.
            EXPECT_LE(label->getLabel()->getContentSize().height, label->getContentSize().height);
            const Rect box = label->getWorldBoundingBox();
            EXPECT_LE(box.maxY(), win.height - 6);
            EXPECT_GE(box.minY(), t->banner()->getWorldBoundingBox().minY());
            // The whole banner, as drawn, lies on screen and clear of the top edge.
            const Rect bar = t->banner()->getWorldBoundingBox();
            EXPECT_GE(bar.minX(), 0);
            EXPECT_LE(bar.maxX(), win.width);
            EXPECT_GE(bar.minY(), 0);
            // Half a unit is allowed for rounding in the scaled size.
            EXPECT_LE(bar.maxY(), win.height - DOWNTIP::kTopMargin + 0.5f);
            // The other side of the limit: the gap above the banner must stay under twice the
            // margin, so a banner resting too low fails as well.
            EXPECT_GT(bar.maxY(), win.height - 2 * DOWNTIP::kTopMargin);
            // Ends the toast before the next case, so that two never lie on the scene together.
            t->dispose();
        }
    }
}

TEST_F(WidgetTest, ToastLetsTouchesPassBelow) {
    int clicks = 0;
    auto under = std::make_shared<Button>("images/common/btn_green.png");
    under->setPosition(640, 700);
    under->addClickEventListener([&](Widget*) { ++clicks; });
    // The button is added before the toast, so the toast's layer lies above it and could swallow
    // its touches.
    scene->addChild(under);
    DOWNTIP::show("Hello");
    advance(0.1);
    tap({200, 300});
    tap(*under);  // under the banner's layer but not under the banner
    // The expected count comes from the button's own hit test: 1 if the point (640, 700) lies on
    // it, otherwise 0.
    EXPECT_EQ(clicks, under->hitTest({640, 700}) ? 1 : 0);
}

TEST_F(WidgetTest, ToastShareButtonRunsOnceAndRemovesTheToast) {
    int shared = 0;
    DownTipParams p;
    p.text = "Share your win";
    p.time = 10;
    p.feed = "win";
    p.callBack = [&] { ++shared; };
    // Other timers may be running already, so the toast's timer is measured against this count.
    const size_t timers = scheduler().timerCount();
    auto t = DOWNTIP::show(p);
    EXPECT_EQ(scheduler().timerCount(), timers + 1);
    ASSERT_TRUE(t->button()->isVisible());
    EXPECT_EQ(t->buttonLabel()->getString(), text(LangConst::GLOBAL_FEED));
    advance(0.6);
    tap(*t->button());
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(t->getParent(), nullptr);
    EXPECT_EQ(scheduler().timerCount(), timers);
    // Goes past the toast's 10 seconds: the cancelled timer must not bring the callback back or
    // remove the toast a second time.
    advance(11);
    EXPECT_EQ(shared, 1);
}

TEST_F(WidgetTest, ToastJoinButtonSendsEachPress) {
    auto rec = std::make_unique<RecordingHttpClient>();
    auto* http = rec.get();
    setHttp(std::move(rec));
    // The request object is made anew after the recorder is installed, so that it works with the
    // recorder and not with an earlier client.
    HTTPRequest::resetInstance();
    HTTPRequest::instance().init();
    DownTipParams p;
    p.text = "The weekend match starts";
    p.time = 15;
    p.muid = 77;
    auto t = DOWNTIP::show(p);
    ASSERT_TRUE(t->button()->isVisible());
    EXPECT_EQ(t->buttonLabel()->getString(), text(LangConst::TOURNAMENT_ENTER_MU_NOW));
    advance(0.6);
    // Counted from here, so requests sent during the set-up do not matter.
    const size_t before = http->requests().size();
    tap(*t->button());
    tap(*t->button());
    // The button is not locked after the first press; two presses give two requests.
    EXPECT_EQ(http->requests().size(), before + 2);
    EXPECT_EQ(http->last()->field("mu_id"), "77");
    EXPECT_NE(t->getParent(), nullptr);
}

TEST_F(WidgetTest, ToastLeavingEarlyCancelsItsSlideAway) {
    const size_t timers = scheduler().timerCount();
    auto t = DOWNTIP::show("Bye");
    EXPECT_EQ(scheduler().timerCount(), timers + 1);
    // The toast is still held by t, so it is leaving the scene, not being destroyed, that must
    // cancel the timer. The check comes after 0.02 s, long before the 3 seconds would have ended
    // it anyway.
    director().replaceScene(std::make_shared<Scene>());
    advance(0.02);
    EXPECT_EQ(scheduler().timerCount(), timers);
}
