// Widgets driven by name through the director's touch and text input, as a
// screen test would.
#include <vector>

#include "UiFixture.h"

using namespace engine;

namespace {
// Counts the clicks and records the touch events of a widget. The listeners keep a pointer to this
// object, so it has to stay where it is, uncopied, for as long as the widget can fire.
struct Clicks {
    int clicks = 0;
    std::vector<Widget::TouchEventType> events;
    void watch(Widget& w) {
        w.addClickEventListener([this](Widget*) { ++clicks; });
        w.addTouchEventListener([this](Widget*, Widget::TouchEventType t) { events.push_back(t); });
    }
};
}  // namespace

// Works on two buttons of the sample layout: `ok`, which is enabled and watched from the start,
// and `off`, which the layout loads as disabled.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = show("ui/Sample.ExportJson");
        ok = root->findAs<Button>("okButton");
        off = root->findAs<Button>("offButton");
        ASSERT_TRUE(ok && off);
        seen.watch(*ok);
    }
    WidgetPtr root;
    ButtonPtr ok, off;
    Clicks seen;
};

TEST_F(ButtonTest, TapInsideClicksOnceWithPressAndRelease) {
    tap(*ok);
    EXPECT_EQ(seen.clicks, 1);
    // A tap sends no move, so exactly two events are expected.
    ASSERT_EQ(seen.events.size(), 2u);
    EXPECT_EQ(seen.events[0], Widget::TouchEventType::Began);
    EXPECT_EQ(seen.events[1], Widget::TouchEventType::Ended);
    EXPECT_FALSE(ok->isHighlighted());
}

TEST_F(ButtonTest, ReleasedOutsideDoesNotClick) {
    Vec2 inside = centre(*ok);
    director().touchBegan(inside);
    EXPECT_TRUE(ok->isHighlighted());
    EXPECT_EQ(ok->shownState(), 1);
    // The button is 200 wide, so 300 from its centre is 200 beyond its edge. It still follows the
    // touch there, which is why the release reaches it as Canceled and not as Ended.
    director().touchMoved(inside + Vec2{300, 0});
    EXPECT_FALSE(ok->isHighlighted());  // shows released while the finger is off it
    director().touchEnded(inside + Vec2{300, 0});
    EXPECT_EQ(seen.clicks, 0);
    EXPECT_EQ(seen.events.back(), Widget::TouchEventType::Canceled);
}

// The look shown is the sprite of the state's image (the pressed one loads on first press).
TEST_F(ButtonTest, ShowsThePressedImageWhileHeld) {
    // Looks through the button's children and returns the file of the last visible sprite, so it
    // sees what is on screen and not what the button says its state is.
    auto shownFile = [&] {
        std::string f;
        for (auto& c : ok->getChildren())
            if (auto* sp = dynamic_cast<Sprite*>(c.get()); sp && sp->isVisible()) f = sp->getFile();
        return f;
    };
    EXPECT_EQ(shownFile(), "ui/button_normal.png");
    director().touchBegan(centre(*ok));
    EXPECT_EQ(shownFile(), "ui/button_pressed.png");
    director().touchEnded(centre(*ok));
    EXPECT_EQ(shownFile(), "ui/button_normal.png");
    // Disabling swaps the image at once, with no touch needed.
    ok->setEnabled(false);
    EXPECT_EQ(shownFile(), "ui/button_disabled.png");
}

TEST_F(ButtonTest, MovedOffAndBackStillClicks) {
    Vec2 inside = centre(*ok);
    director().touchBegan(inside);
    director().touchMoved(inside + Vec2{300, 0});
    // Leaving the button does not end the press: only where the finger is at the release decides
    // about the click.
    director().touchMoved(inside);
    director().touchEnded(inside);
    EXPECT_EQ(seen.clicks, 1);
}

TEST_F(ButtonTest, DisabledNeverFires) {
    Clicks offSeen;
    offSeen.watch(*off);
    // State 2 is the disabled look, as 1 is the pressed one.
    EXPECT_EQ(off->shownState(), 2);
    tap(*off);
    EXPECT_EQ(offSeen.clicks, 0);
    EXPECT_TRUE(offSeen.events.empty());
    // Disabled in the middle of a press: the release does not click either.
    director().touchBegan(centre(*ok));
    ok->setEnabled(false);
    director().touchEnded(centre(*ok));
    EXPECT_EQ(seen.clicks, 0);
    // The interrupted press must leave nothing behind: after enabling, one tap gives exactly one
    // click.
    ok->setEnabled(true);
    tap(*ok);
    EXPECT_EQ(seen.clicks, 1);
}

TEST_F(ButtonTest, HiddenButtonIgnoresTaps) {
    ok->setVisible(false);
    tap(*ok);
    EXPECT_EQ(seen.clicks, 0);
}

TEST_F(ButtonTest, PressScaleWhileHeld) {
    ok->setPressAndReleaseScale(1.1f, 1.0f);
    director().touchBegan(centre(*ok));
    // The scale follows the press itself, with no clock step in between, and the change of size
    // must not cost the click.
    EXPECT_FLOAT_EQ(ok->getScale(), 1.1f);
    director().touchEnded(centre(*ok));
    EXPECT_FLOAT_EQ(ok->getScale(), 1.0f);
    EXPECT_EQ(seen.clicks, 1);
}

TEST_F(ButtonTest, TitleFromLayout) {
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_EQ(ok->getContentSize(), (Size{200, 64}));
}

TEST_F(UiTest, ButtonTitlesStayInsideTheirButton) {
    // The alert's buttons are 180 x 60 with a size 22 caption; both areas' texts.
    struct Case {
        const char* text;
        float w, h, fontSize;
    };
    for (Case c :
         {Case{"Silakan masuk lagi.", 180, 60, 22}, Case{"Please log in again.", 180, 60, 22},
          Case{"Batal", 180, 60, 22}, Case{"Kirim undangan ke semua teman Facebook sekarang juga", 180, 60, 22},
          Case{"MASUK", 84, 30, 18}}) {
        SCOPED_TRACE(c.text);
        // The caption is set either before or after the size and font. Both orders must end in a
        // title that fits, so each of these setters has to lead to a new fit.
        for (bool textFirst : {true, false}) {
            // The image does not exist, so the size comes from setContentSize alone. The fixture
            // fails on any reported error, so a missing image must not count as one.
            Button b("none/missing.png");
            if (textFirst) b.setTitleText(c.text);
            b.setContentSize({c.w, c.h});
            b.setTitleFontName("Tahoma");
            b.setTitleFontSize(c.fontSize);
            if (!textFirst) b.setTitleText(c.text);
            auto t = b.getTitleRenderer();
            const Size cs = t->getContentSize();
            // An empty title would meet the limits below without proving anything.
            ASSERT_GT(cs.width, 0);
            EXPECT_LE(cs.width * t->getScale(), c.w);
            EXPECT_LE(cs.height * t->getScale(), c.h);
            // Centred on the button.
            EXPECT_FLOAT_EQ(t->getPositionX(), c.w / 2);
            EXPECT_FLOAT_EQ(t->getPositionY(), c.h / 2);
        }
    }
}

// A face with an icon on its left centres the caption in the rest: the title
// moves by the offset and, however long, keeps inside the face on both sides.
TEST_F(UiTest, AnOffsetTitleStaysInsideTheFaceBesideItsIcon) {
    for (const char* text : {"RUANG", "MAIN SEKARANG", "TURNAMEN MINGGUAN DAN HARIAN SEKARANG"}) {
        SCOPED_TRACE(text);
        Button b("none/missing.png");
        b.setContentSize({380, 104});
        b.setTitleFontSize(27);
        b.setTitleText(text);
        b.setTitleOffset({24, 0});
        auto t = b.getTitleRenderer();
        EXPECT_FLOAT_EQ(t->getPositionX(), 190 + 24);
        EXPECT_FLOAT_EQ(t->getPositionY(), 52);
        // Half the width as drawn, scale included. With the centre at 214 the right edge is the
        // tighter limit: it allows a half width of 166, which leaves the left side at 48 or more.
        const float half = t->getContentSize().width * t->getScale() / 2;
        EXPECT_GE(t->getPositionX() - half, 24.0f);  // clear of the icon's side by the offset
        EXPECT_LE(t->getPositionX() + half, 380.0f);
        // A later resize keeps the offset.
        b.setContentSize({300, 80});
        EXPECT_FLOAT_EQ(t->getPositionX(), 150 + 24);
    }
}

// One button goes through all the captions, so each fit has to start again from full size and a
// single line and not from the result of the caption before.
TEST_F(UiTest, AButtonTitleThatFitsKeepsItsSizeAndOneLine) {
    Button b("none/missing.png");
    b.setContentSize({180, 60});
    b.setTitleFontSize(22);
    b.setTitleText("OK");
    EXPECT_FLOAT_EQ(b.getTitleRenderer()->getScale(), 1.0f);
    EXPECT_EQ(b.getTitleRenderer()->lineCount(), 1);
    // A little too wide: one line, a little smaller.
    b.setTitleText("Silakan masuk lagi.");
    EXPECT_EQ(b.getTitleRenderer()->lineCount(), 1);
    EXPECT_LT(b.getTitleRenderer()->getScale(), 1.0f);
    EXPECT_GE(b.getTitleRenderer()->getScale(), 0.8f);
    // Far too wide: wrapped rather than shrunk to nothing.
    b.setTitleText("Kirim undangan ke semua teman");
    EXPECT_GE(b.getTitleRenderer()->lineCount(), 2);
    EXPECT_GE(b.getTitleRenderer()->getScale(), 0.7f);
    // Back to a short caption: one line at full size again.
    b.setTitleText("OK");
    EXPECT_FLOAT_EQ(b.getTitleRenderer()->getScale(), 1.0f);
    EXPECT_EQ(b.getTitleRenderer()->lineCount(), 1);
}

TEST_F(ButtonTest, ClickHandlerMayRemoveTheButton) {
    // The handler takes the button out of the tree while its own tap is still being delivered, and
    // the delivery has to finish without trouble.
    ok->addClickEventListener([&](Widget* w) { w->removeFromParent(); });
    tap(*ok);
    EXPECT_EQ(root->findByName("okButton"), nullptr);
}

TEST_F(UiTest, CheckBoxTogglesOnTapOnly) {
    auto root = show("ui/Sample.ExportJson");
    auto box = root->findAs<CheckBox>("vibrateBox");
    ASSERT_TRUE(box);
    std::vector<CheckBox::EventType> events;
    box->addEventListener([&](CheckBox*, CheckBox::EventType t) { events.push_back(t); });
    EXPECT_FALSE(box->isSelected());
    tap(*box);
    EXPECT_TRUE(box->isSelected());
    tap(*box);
    EXPECT_FALSE(box->isSelected());
    // The state changes a third time here, yet the event count below stays at the two taps.
    box->setSelected(true);  // in code: no event
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], CheckBox::EventType::Selected);
    EXPECT_EQ(events[1], CheckBox::EventType::Unselected);
    EXPECT_TRUE(root->findAs<CheckBox>("soundBox")->isSelected());
}

// Collects the value at each PercentChanged event, so the tests can check how often the slider
// reports as well as what.
class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = show("ui/Sample.ExportJson");
        slider = root->findAs<Slider>("volumeSlider");
        ASSERT_TRUE(slider);
        slider->addEventListener([this](Slider* s, Slider::EventType t) {
            if (t == Slider::EventType::PercentChanged) values.push_back(s->getPercent());
        });
    }
    WidgetPtr root;
    SliderPtr slider;
    std::vector<float> values;
};

TEST_F(SliderTest, DragReportsValuesAlongTheWay) {
    // The bar spans x = 215 .. 645 on screen.
    drag(at(*slider, 0.25f, 0.5f), at(*slider, 0.75f, 0.5f), 5);
    ASSERT_GE(values.size(), 2u);
    EXPECT_NEAR(values.front(), 25, 0.01);
    EXPECT_NEAR(values.back(), 75, 0.01);
    // Strictly rising also means that no value comes twice: the release at 75, where the last move
    // already was, must not report again.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
    EXPECT_NEAR(slider->getPercent(), 75, 0.01);
}

TEST_F(SliderTest, TouchOutsideTheSpanClampsToTheEnds) {
    Vec2 left = at(*slider, 0.0f, 0.5f);
    // The finger ends 200 beyond the bar. The slider keeps following it there and holds the value
    // at the end of its range.
    drag(at(*slider, 0.5f, 0.5f), left - Vec2{200, 0});
    EXPECT_FLOAT_EQ(slider->getPercent(), 0);
    drag(at(*slider, 0.5f, 0.5f), at(*slider, 1.0f, 0.5f) + Vec2{200, 0});
    EXPECT_FLOAT_EQ(slider->getPercent(), 100);
}

// Unlike a check box, a slider reports changes made in code. The second 40 changes nothing and
// stays silent, while 250 and -5 are reported as the clamped 100 and 0, which makes four events
// out of five calls.
TEST_F(SliderTest, SetInCodeFiresOnlyOnChange) {
    slider->setPercent(40);
    slider->setPercent(40);
    slider->setPercent(49.5f);
    slider->setPercent(250);  // clamped
    slider->setPercent(-5);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_FLOAT_EQ(values[0], 40);
    EXPECT_FLOAT_EQ(values[1], 49.5f);
    EXPECT_FLOAT_EQ(values[2], 100);
    EXPECT_FLOAT_EQ(values[3], 0);
}

TEST_F(SliderTest, DisabledSliderIgnoresTouches) {
    slider->setEnabled(false);
    drag(at(*slider, 0.2f, 0.5f), at(*slider, 0.8f, 0.5f));
    EXPECT_TRUE(values.empty());
}

TEST_F(UiTest, VerticalSliderFollowsY) {
    auto s = std::make_shared<Slider>();
    s->setDirection(Slider::Direction::Vertical);
    s->setContentSize({20, 200});
    s->setPosition(100, 300);
    scene->addChild(s);
    // The bar is 200 high and counts from its bottom, so a touch 60 above the bottom gives 30
    // percent.
    tap(at(*s, 0.5f, 0.3f));
    EXPECT_NEAR(s->getPercent(), 30, 0.01);
}

// Listens to `field` only; what happens to the password field never shows up in `events`.
class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = show("ui/Sample.ExportJson");
        field = root->findAs<TextField>("nameField");
        ASSERT_TRUE(field);
        field->addEventListener([this](TextField*, TextField::EventType t) { events.push_back(t); });
    }
    WidgetPtr root;
    TextFieldPtr field;
    std::vector<TextField::EventType> events;
};

TEST_F(TextFieldTest, TapFocusesAndTypingHonoursMaxLength) {
    // An empty field shows its placeholder.
    EXPECT_EQ(field->displayedText(), "Your name");
    tap(*field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(director().getTextFocus().get(), field.get());
    director().typeText("Budi ");
    // Five characters are in and the limit is 12, so the first seven of this text are taken and
    // the rest is dropped. The whole call gives one InsertText event, not one for each character.
    director().typeText("Santoso Wijaya");
    EXPECT_EQ(field->getString(), "Budi Santoso");  // 12 characters
    director().typeText("x");                       // full: no change, no event
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], TextField::EventType::AttachWithIME);
    EXPECT_EQ(events[1], TextField::EventType::InsertText);
    EXPECT_EQ(events[2], TextField::EventType::InsertText);
}

TEST_F(TextFieldTest, DeleteBackwardRemovesWholeCharacters) {
    tap(*field);
    // The last character takes two bytes in UTF-8. The length must still be 3, and one delete must
    // remove both bytes, or half a character would stay in the string.
    director().typeText("ab\xC3\xA9");  // "abé"
    EXPECT_EQ(field->getStringLength(), 3u);
    director().deleteBackward();
    EXPECT_EQ(field->getString(), "ab");
    director().deleteBackward();
    director().deleteBackward();
    director().deleteBackward();  // empty: nothing, no event
    EXPECT_EQ(field->getString(), "");
    // Four deletes follow the typing, but the last finds the field empty, so three events remain.
    EXPECT_EQ(std::count(events.begin(), events.end(), TextField::EventType::DeleteBackward), 3);
    EXPECT_EQ(field->displayedText(), "Your name");
}

TEST_F(TextFieldTest, MaxLengthCountsCharactersNotBytes) {
    field->setMaxLength(3);
    tap(*field);
    // Four characters of two bytes each: the first three, six bytes, are kept. A limit in bytes
    // would cut inside the second one.
    director().typeText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field->getString(), "\xC3\xA9\xC3\xA9\xC3\xA9");
    // The limit holds for text set in code too.
    field->setString("abcdef");
    EXPECT_EQ(field->getString(), "abc");
}

TEST_F(TextFieldTest, PasswordIsMasked) {
    auto pwd = root->findAs<TextField>("pwdField");
    ASSERT_TRUE(pwd);
    EXPECT_TRUE(pwd->isPasswordEnabled());
    EXPECT_EQ(pwd->getString(), "secret");
    EXPECT_EQ(pwd->displayedText(), "******");
    tap(*pwd);
    // Six characters are there already, so only two of the five fit. The mask grows with them, one
    // star for each character, while getString keeps the real text.
    director().typeText("12345");  // max 8
    EXPECT_EQ(pwd->getString(), "secret12");
    EXPECT_EQ(pwd->displayedText(), "********");
}

TEST_F(TextFieldTest, FocusMovesAndEnterEndsInput) {
    auto pwd = root->findAs<TextField>("pwdField");
    tap(*field);
    tap(*pwd);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(pwd->hasFocus());
    // `field` is told about losing the focus when the other field takes it.
    EXPECT_EQ(events.back(), TextField::EventType::DetachWithIME);
    // A line break is not entered as text: it ends the input and leaves the director with no
    // focused field.
    director().typeText("\n");
    EXPECT_FALSE(pwd->hasFocus());
    EXPECT_EQ(director().getTextFocus(), nullptr);
}

TEST_F(TextFieldTest, NotEditableTakesNoText) {
    field->setEditable(false);
    // The tap gives no focus to a field that is not editable, so the typed text has nowhere to go.
    tap(*field);
    director().typeText("abc");
    EXPECT_EQ(field->getString(), "");
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(TextFieldTest, LosesFocusWhenRemoved) {
    tap(*field);
    // Removal from the tree has to release the director's text focus too, or typing would still
    // reach a field that is no longer on screen.
    field->removeFromParent();
    EXPECT_FALSE(field->hasFocus());
    director().typeText("abc");
    EXPECT_EQ(field->getString(), "");
}

TEST_F(UiTest, LoadingBarClampsPercent) {
    auto root = show("ui/Sample.ExportJson");
    auto bar = root->findAs<LoadingBar>("loadingBar");
    ASSERT_TRUE(bar);
    // The starting value comes from the layout; values set later are held between 0 and 100.
    EXPECT_FLOAT_EQ(bar->getPercent(), 65);
    bar->setPercent(140);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    bar->setPercent(-1);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
}
