// The script driver's checking and input steps against a headless director on
// the virtual clock: expect / expect-not / wait-for, drags, list rows, and a
// failed step ending the run with a non-zero exit status.
#include <initializer_list>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/RowList.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptDriver.h"
#include "engine/core/Sprite.h"
#include "tests/support/PrivateDataDir.h"

using namespace engine;

namespace {

std::string tmpPath(const std::string& name) { return (processScratchDir() / ("script_driver_" + name)).string(); }

// Rows stacked downwards from the top of a 200 x 100 box; only the first two fit.
class FakeList : public Node, public RowList {
public:
    FakeList() {
        setContentSize({200, 100});
        for (int i = 0; i < 3; ++i) {
            auto r = Node::create();
            r->setContentSize({200, 50});
            r->setPosition(0, 50 - 50.0f * i);
            addChild(r);
            rows.push_back(r);
        }
    }
    size_t rowCount() const override { return rows.size(); }
    NodePtr rowAt(size_t i) const override { return i < rows.size() ? rows[i] : nullptr; }
    std::vector<NodePtr> rows;
};

// A text field as the driver sees one: it takes typed text and backspaces and
// shows its text, or a placeholder when empty.
class FakeField : public Node {
public:
    FakeField() {
        shown_ = Node::create<Label>("", "", 20);
        addChild(shown_);
        sync();
    }
    bool acceptsTextInput() const override { return true; }
    void insertText(std::string_view t) override {
        text += t;
        sync();
    }
    void deleteBackward() override {
        if (text.empty()) return;
        text.pop_back();
        ++backspaces;
        sync();
    }
    void sync() { shown_->setString(text.empty() ? "Kode?" : text); }
    std::string text;
    int backspaces = 0;  // those that took a character

private:
    std::shared_ptr<Label> shown_;
};

struct CheckCase {
    const char* script;
    const char* failure;  // part of the failure, or empty when the script passes
};

class ScriptDriverTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(director().initHeadless(1280, 720));
        scene = Node::create<Scene>();
        auto title = Node::create<Label>("Hello  world", "", 20);
        title->setPosition(100, 600);
        scene->addChild(title, 0, "title");
        // A panel with a label inside: its text is the label's.
        auto box = Node::create();
        box->addChild(Node::create(), 0, "deco");
        box->addChild(Node::create<Label>("OK", "", 20));
        scene->addChild(box, 0, "box");
        auto hidden = Node::create();
        hidden->setVisible(false);
        hidden->addChild(Node::create(), 0, "inner");
        scene->addChild(hidden, 0, "hiddenpanel");
        // Two of one name: the hidden one first, the shown one drawn above it.
        auto oldDup = Node::create<Label>("old", "", 20);
        oldDup->setVisible(false);
        scene->addChild(oldDup, 0, "dup");
        scene->addChild(Node::create<Label>("new", "", 20), 1, "dup");
        scene->addChild(Node::create(), 0, "plain");
        list = Node::create<FakeList>();
        list->setPosition(300, 200);
        scene->addChild(list, 0, "rooms");
        director().runWithScene(scene);
    }
    void TearDown() override {
        director().shutdown();
        CoreTest::TearDown();
    }
    // Loads and runs a script on the virtual clock; the director is fresh for it.
    ScriptDriver& run(const std::string& text) {
        driver = std::make_unique<ScriptDriver>(director());
        EXPECT_TRUE(driver->load(text)) << driver->error();
        driver->runVirtual();
        return *driver;
    }
    // Runs a one-step case: it passes, or fails once with the expected words.
    void checkCase(const CheckCase& c) {
        ScriptDriver& s = run(std::string(c.script) + "\n");
        if (*c.failure == 0) {
            EXPECT_FALSE(s.failed()) << s.failures()[0];
        } else {
            ASSERT_EQ(s.failures().size(), 1u);
            EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
        }
    }
    // Each step is refused when the script loads, naming its line.
    void expectRefusedAtLoad(std::initializer_list<const char*> steps) {
        ScriptDriver parse(director());
        for (const char* bad : steps) {
            SCOPED_TRACE(bad);
            EXPECT_FALSE(parse.load(std::string("wait 0\n") + bad));
            EXPECT_NE(parse.error().find("script line 2:"), std::string::npos) << parse.error();
        }
    }
    // A node of the size at the place, under the parent by the name.
    static NodePtr addBox(Node& parent, const char* name, float w, float h, float x = 0, float y = 0) {
        auto n = Node::create();
        n->setContentSize({w, h});
        n->setPosition(x, y);
        parent.addChild(n, 0, name);
        return n;
    }
    // A strip over 300..500 x 400..450 that clips what it holds.
    std::shared_ptr<ClippingNode> addClippedStrip() {
        auto stencil = Node::create();
        stencil->setContentSize({200, 50});
        auto strip = std::make_shared<ClippingNode>(stencil);
        strip->setPosition(300, 400);
        scene->addChild(strip, 0, "strip");
        return strip;
    }
    // Records where a node's touches went.
    void recordTouches(const NodePtr& n) {
        auto l = TouchListener::create();
        l->onBegan = [this](const Touch& t) {
            log_.push_back(at("began", t.getLocation()));
            return true;
        };
        l->onMoved = [this](const Touch& t) { log_.push_back(at("moved", t.getLocation())); };
        l->onEnded = [this](const Touch& t) { log_.push_back(at("ended", t.getLocation())); };
        n->addTouchListener(l);
    }
    static std::string at(const char* what, Vec2 p) {
        return std::string(what) + " " + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<FakeList> list;
    std::unique_ptr<ScriptDriver> driver;
    std::vector<std::string> log_;
};

TEST_F(ScriptDriverTest, NewStepsParseAndMalformedOnesAreRejected) {
    ScriptDriver s(director());
    ASSERT_TRUE(
        s.load("touch rooms 2\ndrag slider -40.5 12\nexpect title text Hello  world \n"
               "expect title\nexpect-not ghost\nwait-for lobby 7.5\nexpect box text\n"));
    const auto& st = s.steps();
    ASSERT_EQ(st.size(), 7u);
    EXPECT_EQ(st[0].row, 2);
    EXPECT_EQ(st[1].arg, "slider");
    EXPECT_FLOAT_EQ(st[1].dx, -40.5f);
    EXPECT_FLOAT_EQ(st[1].dy, 12);
    EXPECT_TRUE(st[2].hasText);
    EXPECT_EQ(st[2].text, "Hello  world ");  // spaces inside and after kept
    EXPECT_FALSE(st[3].hasText);
    EXPECT_EQ(st[5].arg, "lobby");
    EXPECT_DOUBLE_EQ(st[5].seconds, 7.5);
    EXPECT_TRUE(st[6].hasText);
    EXPECT_EQ(st[6].text, "");
    for (const char* bad : {"touch rooms 1 b c",      "touch rooms -1",      "touch rooms first",  "drag slider 10",
                            "drag slider ten 0",      "drag slider 1 2 3",   "drag slider nan 0",  "expect",
                            "expect title txt Hello", "expect-not",          "expect-not a b",     "wait-for lobby",
                            "wait-for lobby -1",      "wait-for lobby soon", "wait-for lobby 1e9", "wait-for 5",
                            "wait-idle hand",         "wait-idle hand soon", "wait-idle 5",        "screenshot"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.load(std::string("wait 0\n") + bad));
        EXPECT_NE(s.error().find("script line 2:"), std::string::npos) << s.error();
        EXPECT_TRUE(s.steps().empty());
    }
}

TEST_F(ScriptDriverTest, ExpectAndExpectNotCheckShownNodesAndTexts) {
    const CheckCase cases[] = {
        {"expect title", ""},
        {"expect title text Hello  world", ""},
        {"expect title text Hello world", "script line 2: expect title: text is 'Hello  world', not 'Hello world'"},
        {"expect box text OK", ""},
        {"expect deco text OK", "shows no text"},
        {"expect inner", "script line 2: expect inner: node 'inner' is hidden"},
        {"expect hiddenpanel", "is hidden"},
        {"expect nobody", "script line 2: expect nobody: no node named 'nobody'"},
        {"expect dup text new", ""},
        {"expect-not inner", ""},
        {"expect-not nobody", ""},
        {"expect-not title", "script line 2: expect-not title: node 'title' is shown"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        ScriptDriver& s = run(std::string("# check\n") + c.script + "\n");
        if (*c.failure == 0) {
            EXPECT_FALSE(s.failed()) << s.failures()[0];
            EXPECT_FALSE(director().quitRequested());
        } else {
            ASSERT_EQ(s.failures().size(), 1u);
            EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
            EXPECT_TRUE(director().quitRequested());
        }
    }
}

TEST_F(ScriptDriverTest, AFailedStepEndsTheRunThere) {
    const std::string shot = tmpPath("after_failure.png");
    std::filesystem::remove(shot);
    recordTouches(scene->findByName("plain"));
    ScriptDriver& s = run("touch plain\ntouch ghost\ntouch plain\nscreenshot " + shot + "\n");
    ASSERT_EQ(s.failures().size(), 1u);
    EXPECT_NE(s.failures()[0].find("script line 2: touch ghost: no node named 'ghost'"), std::string::npos);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(log_.size(), 2u);  // the first touch only
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(ScriptDriverTest, WaitForWaitsOnTheClockUntilTheNodeShowsAndFailsAfterItsTime) {
    auto late = Node::create();
    late->setVisible(false);
    scene->addChild(late, 0, "late");
    const double start = now();
    scheduler().scheduleOnce(2.0, [late] { late->setVisible(true); });
    recordTouches(scene->findByName("plain"));
    ScriptDriver& ok = run("wait-for late 3\ntouch plain\n");
    EXPECT_FALSE(ok.failed()) << ok.failures()[0];
    const double seenAt = now() - start;
    EXPECT_NEAR(seenAt, 2.0, 1.0 / 30);
    EXPECT_EQ(log_.size(), 2u);

    // Already shown: no time passes.
    run("wait-for late 0\n");
    EXPECT_FALSE(driver->failed());
    EXPECT_NEAR(now() - start, seenAt, 1e-9);

    late->setVisible(false);
    const double before = now();
    ScriptDriver& bad = run("wait 0.5\nwait-for late 1.5\ntouch plain\n");
    ASSERT_EQ(bad.failures().size(), 1u);
    EXPECT_NE(bad.failures()[0].find("script line 2: wait-for late: not shown within 1.5 s"), std::string::npos)
        << bad.failures()[0];
    EXPECT_NEAR(now() - before, 2.0, 1.0 / 30);
    EXPECT_EQ(log_.size(), 2u);  // the touch after it did not run
}

// The mirror of wait-for: a node that goes away on the server's or an
// animation's time is waited for, not guessed at with a pause.
TEST_F(ScriptDriverTest, WaitGoneAndWaitForATextWaitOnTheClockAndFailAfterTheirTime) {
    auto leaving = Node::create();
    scene->addChild(leaving, 0, "leaving");
    const double start = now();
    scheduler().scheduleOnce(1.0, [leaving] { leaving->setVisible(false); });
    ScriptDriver& hidden = run("wait-gone leaving 3\n");
    EXPECT_FALSE(hidden.failed()) << hidden.failures()[0];
    EXPECT_NEAR(now() - start, 1.0, 1.0 / 30);

    leaving->setVisible(true);
    const double again = now();
    scheduler().scheduleOnce(0.5, [leaving] { leaving->removeFromParent(); });
    EXPECT_FALSE(run("wait-gone leaving 2\n").failed());
    EXPECT_NEAR(now() - again, 0.5, 1.0 / 30);

    // With a text: until the node shows that text, not merely until it shows.
    auto label = Node::create<Label>("first", "Arial", 20);
    scene->addChild(label, 0, "label");
    scheduler().scheduleOnce(0.5, [label] { label->setString("second"); });
    const double texted = now();
    EXPECT_FALSE(run("wait-for label 2 text second\n").failed());
    EXPECT_NEAR(now() - texted, 0.5, 1.0 / 30);
    ScriptDriver& wrong = run("wait-for label 1 text third\n");
    ASSERT_EQ(wrong.failures().size(), 1u);
    EXPECT_NE(wrong.failures()[0].find("not shown within 1 s with the text 'third'"), std::string::npos)
        << wrong.failures()[0];
    ASSERT_TRUE(director().initHeadless(1280, 720));  // a failed run ends the frame loop
    director().runWithScene(scene);

    auto stays = Node::create();
    scene->addChild(stays, 0, "stays");
    const double before = now();
    ScriptDriver& bad = run("wait-gone stays 1\n");
    ASSERT_EQ(bad.failures().size(), 1u);
    EXPECT_NE(bad.failures()[0].find("script line 1: wait-gone stays: still shown after 1 s"), std::string::npos)
        << bad.failures()[0];
    EXPECT_NEAR(now() - before, 1.0, 1.0 / 30);
}

// A shot after an action must not catch a flight in its first frame: the step
// holds the script until nothing under the node moves.
TEST_F(ScriptDriverTest, WaitIdleHoldsTheScriptUntilNothingUnderTheNodeMoves) {
    auto layer = Node::create();
    scene->addChild(layer, 0, "layer");
    auto flier = Node::create();
    layer->addChild(flier, 0, "flier");
    auto flierBelow = Node::create();
    flier->addChild(flierBelow);
    recordTouches(scene->findByName("plain"));

    // A grandchild's flight counts as much as the node's own.
    const double start = now();
    flier->runAction(moveBy(0.5, {10, 0}));
    flierBelow->runAction(moveBy(2.0, {100, 0}));
    ScriptDriver& ok = run("wait-idle layer 3\ntouch plain\n");
    EXPECT_FALSE(ok.failed()) << ok.failures()[0];
    EXPECT_NEAR(now() - start, 2.0, 1.0 / 30);
    EXPECT_NEAR(flierBelow->getPosition().x, 100, 1e-3);
    EXPECT_EQ(log_.size(), 2u);

    // Already still: no time passes.
    const double still = now();
    EXPECT_FALSE(run("wait-idle layer 0\n").failed());
    EXPECT_NEAR(now() - still, 0, 1e-9);

    // A misspelt node fails at once rather than passing as still.
    ScriptDriver& typo = run("wait-idle layr 2\n");
    ASSERT_EQ(typo.failures().size(), 1u);
    EXPECT_NE(typo.failures()[0].find("no node named 'layr'"), std::string::npos) << typo.failures()[0];
    ASSERT_TRUE(director().initHeadless(1280, 720));
    director().runWithScene(scene);

    // Moving longer than allowed: the run ends there.
    flier->runAction(moveBy(5.0, {0, 10}));
    const double before = now();
    ScriptDriver& bad = run("wait-idle layer 1.5\ntouch plain\n");
    ASSERT_EQ(bad.failures().size(), 1u);
    EXPECT_NE(bad.failures()[0].find("script line 1: wait-idle layer: still moving after 1.5 s"), std::string::npos)
        << bad.failures()[0];
    EXPECT_NEAR(now() - before, 1.5, 1.0 / 30);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(ScriptDriverTest, DragPressesAtTheCentreMovesInStepsAndReleasesAtTheEnd) {
    auto slider = Node::create();
    slider->setContentSize({200, 40});
    slider->setPosition(400, 300);
    scene->addChild(slider, 0, "slider");
    recordTouches(slider);
    run("drag slider 100 -20\n");
    EXPECT_FALSE(driver->failed());
    ASSERT_GE(log_.size(), 4u);
    EXPECT_EQ(log_.front(), "began 500,320");
    EXPECT_EQ(log_[log_.size() - 2], "moved 600,300");
    EXPECT_EQ(log_.back(), "ended 600,300");
    EXPECT_GT(log_.size(), 5u) << "more than one move";
}

TEST_F(ScriptDriverTest, TouchOfAListRowHitsItsCentreOnlyWhenInView) {
    recordTouches(list->rows[1]);
    run("touch rooms 1\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    // Row 1 spans y 200..250 of the world, x 300..500.
    EXPECT_EQ(log_, (std::vector<std::string>{"began 400,225", "ended 400,225"}));

    const CheckCase cases[] = {
        {"touch rooms 2", "script line 1: touch rooms: row 2 is out of view"},
        {"touch rooms 3", "no row 3 (3 rows)"},
        {"touch plain 0", "node 'plain' is not a list"},
        {"touch nolist 0", "no node named 'nolist'"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        ScriptDriver& s = run(std::string(c.script) + "\n");
        ASSERT_EQ(s.failures().size(), 1u);
        EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
    }
}

TEST_F(ScriptDriverTest, TheFrameLoopExitsNonZeroAfterAFailedStep) {
    struct ExitCase {
        const char* script;
        int exitCode;
    };
    for (const ExitCase& c : {ExitCase{"expect title\nwait 0.2\nquit\n", 0}, ExitCase{"wait 0.2\nexpect nobody\n", 1},
                              ExitCase{"wait-for nobody 0.5\nquit\n", 1}, ExitCase{"expect-not title\nquit\n", 1}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        auto s = std::make_shared<ScriptDriver>(director());
        ASSERT_TRUE(s->load(c.script));
        director().setScript(s);
        EXPECT_EQ(director().mainLoop(), c.exitCode);
        director().setScript(nullptr);
    }
}

// On the virtual clock a wait races ahead of real time; while a request is out
// it keeps to the real frame rate, so a reply that takes 100 ms of real time
// is in before a one-second wait ends, as it would be for a player.
TEST_F(ScriptDriverTest, AWaitKeepsToRealTimeWhileARequestIsOut) {
    auto reply = Node::create();
    reply->setVisible(false);
    scene->addChild(reply, 0, "reply");
    auto s = std::make_shared<ScriptDriver>(director());
    ASSERT_TRUE(s->load("wait 1\nexpect reply\nquit\n"));
    const auto sent = std::chrono::steady_clock::now();
    s->setOutsideWork([&] {
        if (std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(100)) return true;
        reply->setVisible(true);  // the answer is in
        return false;
    });
    director().setScript(s);
    EXPECT_EQ(director().mainLoop(), 0) << (s->failed() ? s->failures()[0] : "");
    director().setScript(nullptr);
}

// A touch reaches only what a finger could: a shown node whose centre is in the
// window and in every clipping box above it. Among nodes of one name it takes
// the topmost one that is in reach.
TEST_F(ScriptDriverTest, TouchTakesOnlyANodeShownAndInReach) {
    // A clipped strip 300..500 x 400..450 with a row inside it and one
    // scrolled below it; the "offscreen" node lies right of the window.
    auto strip = addClippedStrip();
    auto inRow = addBox(*strip, "rowbtn", 200, 50);
    addBox(*strip, "rowbtn", 200, 50, 0, -60);  // drawn last, but scrolled out
    addBox(*strip, "belowonly", 200, 50, 0, -60);
    addBox(*scene, "offscreen", 40, 40, 1300, 100);
    auto hiddenBtn = Node::create();
    hiddenBtn->setContentSize({40, 40});
    hiddenBtn->setVisible(false);
    scene->addChild(hiddenBtn, 0, "hiddenbtn");

    const CheckCase cases[] = {
        {"touch rowbtn", ""},
        {"touch belowonly",
         "script line 1: touch belowonly: its centre 400,365 is outside the clipping box of 'strip'"},
        {"touch offscreen", "its centre 1320,120 is outside the window"},
        {"touch hiddenbtn", "node 'hiddenbtn' is hidden"},
        {"touch inner", "node 'inner' is hidden"},
        {"touch hiddenpanel 0", "node 'hiddenpanel' is hidden"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);  // a fresh director has no listeners
        recordTouches(inRow);
        log_.clear();
        ScriptDriver& s = run(std::string(c.script) + "\n");
        if (*c.failure == 0) {
            EXPECT_FALSE(s.failed()) << s.failures()[0];
            EXPECT_EQ(log_, (std::vector<std::string>{"began 400,425", "ended 400,425"}));
        } else {
            ASSERT_EQ(s.failures().size(), 1u);
            EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
            EXPECT_TRUE(log_.empty());
        }
    }
}

// A row of a list that sits inside a clipping panel: the list's own box holds
// the row, but the panel above it has scrolled it away.
TEST_F(ScriptDriverTest, TouchOfAListRowFailsOutsideAClippingAncestor) {
    auto stencil = Node::create();
    stencil->setContentSize({200, 60});
    stencil->setPosition(0, 50);  // world y 350..410: row 0 in, row 1 out
    auto panel = std::make_shared<ClippingNode>(stencil);
    panel->setPosition(600, 300);
    scene->addChild(panel, 0, "panel");
    auto inner = Node::create<FakeList>();
    panel->addChild(inner, 0, "innerlist");  // rows at y 350, 300, 250 of the world
    recordTouches(inner->rows[0]);
    run("touch innerlist 0\n");
    EXPECT_FALSE(driver->failed()) << driver->failures()[0];
    EXPECT_EQ(log_.size(), 2u);
    ASSERT_TRUE(director().initHeadless(1280, 720));
    director().runWithScene(scene);
    run("touch innerlist 1\n");
    ASSERT_TRUE(driver->failed());
    EXPECT_NE(driver->failures()[0].find("row 1: its centre 700,325 is outside the clipping box of 'panel'"),
              std::string::npos)
        << driver->failures()[0];
}

// A row's own nodes are checked through the list (reused rows elsewhere share
// their names), and a node's image is what its shown sprites draw: a check
// box's tick, a button's look.
TEST_F(ScriptDriverTest, ExpectChecksAListRowsNodesAndTheImagesANodeDraws) {
    for (int i = 0; i < 3; ++i) {
        list->rows[i]->addChild(Node::create<Label>("Room " + std::to_string(i), "", 20), 0, "rowtitle");
        auto tick = Node::create<Sprite>("ui/tick_on.png");
        tick->setVisible(i == 0);
        list->rows[i]->addChild(tick, 0, "tick");
    }
    auto box = Node::create();
    box->addChild(Node::create<Sprite>("res/ui/box_off.png"));
    auto on = Node::create<Sprite>("res/ui/box_on.png");
    on->setVisible(false);
    box->addChild(on);
    scene->addChild(box, 0, "checkbox");

    const CheckCase cases[] = {
        {"expect rooms 0", ""},
        {"expect rooms 0 moving", "row 0 is not moving"},
        {"expect rooms 1 text Room 1", ""},
        {"expect rooms 0 rowtitle text Room 0", ""},
        {"expect rooms 1 rowtitle text Room 0",
         "script line 2: expect rooms: row 1 rowtitle: text is 'Room 1', not 'Room 0'"},
        {"expect rooms 0 tick image tick_on.png", ""},
        {"expect rooms 0 tick image ui/tick_on.png", ""},
        {"expect rooms 0 tick image k_on.png", "row 0 tick draws 'ui/tick_on.png', not 'k_on.png'"},
        {"expect rooms 1 tick", "row 1 shows no node named 'tick'"},
        {"expect rooms 1 tick image tick_on.png", "row 1 shows no node named 'tick'"},
        {"expect rooms 2", "script line 2: expect rooms: row 2 is out of view"},
        {"expect rooms 2 rowtitle text Room 2", "row 2 is out of view"},
        {"expect rooms 3", "no row 3 (3 rows)"},
        {"expect title 0", "node 'title' is not a list"},
        {"expect hiddenpanel 0", "node 'hiddenpanel' is hidden"},
        {"expect checkbox image box_off.png", ""},
        {"expect checkbox image box_on.png", "node 'checkbox' draws 'res/ui/box_off.png', not 'box_on.png'"},
        {"expect box image box_off.png", "node 'box' draws no image"},
        {"expect-not rooms 1 tick", ""},
        {"expect-not rooms 2 tick", ""},
        {"expect-not rooms 2", ""},
        {"expect-not rooms 0", "script line 2: expect-not rooms: row 0 is in view"},
        {"expect-not rooms 3", ""},  // past the last row
        {"expect-not rooms 0 tick", "script line 2: expect-not rooms: row 0 shows a node named 'tick'"},
        {"expect-not rooms 5 tick", "no row 5"},
        {"expect-not checkbox image box_on.png", ""},
        {"expect-not checkbox image box_off.png", "node 'checkbox' draws 'box_off.png'"},
        {"expect-not hiddenpanel image box_on.png", "node 'hiddenpanel' is hidden"},
        {"expect-not nobody image box_on.png", "no node named 'nobody'"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        ScriptDriver& s = run(std::string("# check\n") + c.script + "\n");
        if (*c.failure == 0) {
            EXPECT_FALSE(s.failed()) << s.failures()[0];
        } else {
            ASSERT_EQ(s.failures().size(), 1u);
            EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
        }
    }

    // A row put away (reused) is neither expected nor in view.
    list->rows[1]->setVisible(false);
    for (const CheckCase& c : {CheckCase{"expect rooms 1", "row 1 is hidden"}, CheckCase{"expect-not rooms 1", ""}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        ScriptDriver& s = run(std::string(c.script) + "\n");
        if (*c.failure == 0) {
            EXPECT_FALSE(s.failed()) << s.failures()[0];
        } else {
            ASSERT_TRUE(s.failed());
            EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
        }
    }
    list->rows[1]->setVisible(true);

    ScriptDriver parse(director());
    ASSERT_TRUE(parse.load("expect rooms 2 rowtitle text 12 x\nexpect rooms 0 image a.png\nexpect-not rooms 1 tick\n"));
    const auto& st = parse.steps();
    EXPECT_EQ(st[0].row, 2);
    EXPECT_EQ(st[0].rowNode, "rowtitle");
    EXPECT_EQ(st[0].text, "12 x");
    EXPECT_EQ(st[1].rowNode, "");
    EXPECT_EQ(st[1].image, "a.png");
    EXPECT_EQ(st[2].rowNode, "tick");
    for (const char* bad : {"expect rooms -1", "expect title image", "expect title image a b", "expect rooms 0 b txt x",
                            "expect rooms 0 b c", "expect-not rooms 0 b c", "expect-not rooms x tick",
                            "expect-not rooms -1 tick", "expect-not checkbox image", "expect-not checkbox pic a.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse.load(std::string("wait 0\n") + bad));
        EXPECT_NE(parse.error().find("script line 2:"), std::string::npos) << parse.error();
    }
}

// A press that starts a slide: `expect NODE moving` holds while an action runs
// on the node or under it, and not once it has ended.
TEST_F(ScriptDriverTest, ExpectMovingHoldsOnlyWhileAnActionRunsUnderTheNode) {
    auto panel = Node::create();
    auto inner = Node::create();
    panel->addChild(inner, 0, "inner");
    scene->addChild(panel, 0, "panel");
    for (const CheckCase& c :
         {CheckCase{"expect panel moving", ""}, CheckCase{"expect inner moving", ""},
          CheckCase{"expect title moving", "script line 1: expect title: node 'title' is not moving"},
          CheckCase{"wait 2\nexpect panel moving", "script line 2: expect panel: node 'panel' is not moving"}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        inner->stopAllActions();
        inner->runAction(moveTo(1.0, {100, 0}));
        checkCase(c);
    }
    expectRefusedAtLoad({"expect panel moving fast", "wait-for panel 2 moving", "expect-not panel moving"});
}

// Cards slid along a strip: `in-view` reads whether a node's centre is in the
// window and every clipping box above it, as a touch needs.
TEST_F(ScriptDriverTest, InViewReadsWhetherANodeIsInTheWindowAndItsClippingBoxes) {
    auto strip = addClippedStrip();
    addBox(*strip, "card1", 40, 40);
    addBox(*strip, "card2", 40, 40, 250, 0);
    addBox(*scene, "offscreen", 40, 40, 1300, 100);
    const CheckCase cases[] = {
        {"expect card1 in-view", ""},
        {"expect title in-view", ""},
        {"expect card2 in-view",
         "script line 1: expect card2: node 'card2': its centre 570,420 is outside the clipping box"},
        {"expect offscreen in-view", "node 'offscreen': its centre 1320,120 is outside the window"},
        {"expect inner in-view", "node 'inner' is hidden"},
        {"expect-not card2 in-view", ""},
        {"expect-not offscreen in-view", ""},
        {"expect-not inner in-view", ""},
        {"expect-not nobody in-view", ""},
        {"expect-not card1 in-view", "script line 1: expect-not card1: node 'card1' is in view"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        checkCase(c);
    }
    expectRefusedAtLoad({"expect card1 in-view now", "expect-not card1 in-view now", "wait-for card1 2 in-view"});
}

// A control whose value shows only by where its parts stand is read through
// the value hook the widget library gives; without one nothing has a value.
TEST_F(ScriptDriverTest, ExpectValueReadsWhatTheValueHookGives) {
    auto dial = Node::create();
    scene->addChild(dial, 0, "dial");
    const CheckCase cases[] = {
        {"expect dial value 7", ""},
        {"expect dial value 8", "script line 1: expect dial: node 'dial': value is '7', not '8'"},
        {"expect title value 7", "node 'title' shows no value"},
        {"wait-for dial 1 value 9", "not shown within 1 s with the value 9 (node 'dial': value is '7', not '9')"},
    };
    for (bool hooked : {true, false}) {
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(std::string(c.script) + (hooked ? "" : " (no hook)"));
            ASSERT_TRUE(director().initHeadless(1280, 720));
            director().runWithScene(scene);
            driver = std::make_unique<ScriptDriver>(director());
            if (hooked)
                driver->setValueOf([](const Node& n, std::string& v) {
                    if (n.getName() != "dial") return false;
                    v = "7";
                    return true;
                });
            ASSERT_TRUE(driver->load(std::string(c.script) + "\n")) << driver->error();
            driver->runVirtual();
            if (hooked && *c.failure == 0) {
                EXPECT_FALSE(driver->failed()) << driver->failures()[0];
            } else {
                ASSERT_EQ(driver->failures().size(), 1u);
                EXPECT_NE(driver->failures()[0].find(hooked ? c.failure : "shows no value"), std::string::npos)
                    << driver->failures()[0];
            }
        }
    }
    expectRefusedAtLoad({"expect dial value", "expect dial value 1 2", "wait-for dial 2 value"});
}

// A reply that rebuilds a list changes what its rows show: wait-for waits for a
// row's node (or image) as it waits for a node.
TEST_F(ScriptDriverTest, WaitForARowsNodeOrAnImageWaitsUntilItHolds) {
    auto title = Node::create<Label>("Budi", "", 20);
    list->rows[0]->addChild(title, 0, "rowtitle");
    auto mark = Node::create<Sprite>("ui/off.png");
    scene->addChild(mark, 0, "mark");
    struct WaitCase {
        const char* script;
        const char* failure;  // empty: holds after half a second
    };
    for (const WaitCase& c :
         {WaitCase{"wait-for rooms 0 rowtitle 2 text Siti", ""}, WaitCase{"wait-for rooms 1 2", ""},
          WaitCase{"wait-for mark 2 image on.png", ""},
          WaitCase{"wait-for rooms 0 rowtitle 1 text Andi",
                   "script line 1: wait-for rooms: not shown within 1 s with the text 'Andi' (row 0 rowtitle: text is "
                   "'Siti', not 'Andi')"},
          WaitCase{"wait-for rooms 2 1", "not shown within 1 s (row 2 is out of view)"},
          WaitCase{"wait-for mark 1 image gone.png", "not shown within 1 s drawing 'gone.png'"}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        title->setString("Budi");
        list->rows[1]->setVisible(false);
        mark->setTexture("ui/off.png");
        scheduler().scheduleOnce(0.5, [&] {
            title->setString("Siti");
            list->rows[1]->setVisible(true);
            mark->setTexture("ui/on.png");
        });
        const double start = now();
        ScriptDriver& s = run(std::string(c.script) + "\n");
        if (*c.failure == 0) {
            EXPECT_FALSE(s.failed()) << s.failures()[0];
            EXPECT_NEAR(now() - start, 0.5, 1.0 / 30);
        } else {
            ASSERT_EQ(s.failures().size(), 1u);
            EXPECT_NE(s.failures()[0].find(c.failure), std::string::npos) << s.failures()[0];
        }
    }
    ScriptDriver parse(director());
    ASSERT_TRUE(parse.load("wait-for rooms 2 rowtitle 5 text 7 up\nwait-for rooms 2 5\nwait-for label 5 text 3\n"));
    const auto& st = parse.steps();
    EXPECT_EQ(st[0].row, 2);
    EXPECT_EQ(st[0].rowNode, "rowtitle");
    EXPECT_DOUBLE_EQ(st[0].seconds, 5);
    EXPECT_EQ(st[0].text, "7 up");
    EXPECT_EQ(st[1].row, 2);
    EXPECT_EQ(st[1].rowNode, "");
    EXPECT_DOUBLE_EQ(st[1].seconds, 5);
    EXPECT_EQ(st[2].row, -1);
    EXPECT_EQ(st[2].text, "3");
    for (const char* bad : {"wait-for rooms 2 rowtitle", "wait-for rooms 2 rowtitle soon", "wait-for rooms 2 5 txt a",
                            "wait-for mark 2 image", "wait-for rooms -1 5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse.load(std::string("wait 0\n") + bad));
        EXPECT_NE(parse.error().find("script line 2:"), std::string::npos) << parse.error();
    }
}

// In a list that clips its rows (told through the clip-box hook, as the
// client's list views are), a named touch takes the button of a row in view,
// never that of a row scrolled out, and fails when only such a row has it.
TEST_F(ScriptDriverTest, ANamedTouchNeverReachesARowScrolledOutOfAClippingList) {
    for (int i = 0; i < 3; ++i) {
        auto b = Node::create();
        b->setContentSize({40, 40});
        b->setPosition(150, 5);
        list->rows[i]->addChild(b, 0, "joinbtn");
    }
    auto far = Node::create();
    far->setContentSize({40, 40});
    list->rows[2]->addChild(far, 0, "lastbtn");  // only the scrolled-out row has one
    const CheckCase cases[] = {
        {"touch joinbtn", ""},
        {"touch rooms 1 joinbtn", ""},
        {"touch rooms 2 joinbtn", "script line 1: touch rooms: row 2 is out of view"},
        {"touch lastbtn", "script line 1: touch lastbtn: its centre 320,170 is outside the clipping box of 'rooms'"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        recordTouches(list->rows[1]->getChildByName("joinbtn"));
        log_.clear();
        driver = std::make_unique<ScriptDriver>(director());
        driver->setClipBoxOf([](const Node& n, Rect& box) {
            if (!dynamic_cast<const FakeList*>(&n)) return false;
            box = n.getWorldBoundingBox();
            return true;
        });
        ASSERT_TRUE(driver->load(std::string(c.script) + "\n")) << driver->error();
        driver->runVirtual();
        if (*c.failure == 0) {
            EXPECT_FALSE(driver->failed()) << driver->failures()[0];
            // Row 1's button: world 450..490 x 205..245.
            EXPECT_EQ(log_, (std::vector<std::string>{"began 470,225", "ended 470,225"}));
        } else {
            ASSERT_EQ(driver->failures().size(), 1u);
            EXPECT_NE(driver->failures()[0].find(c.failure), std::string::npos) << driver->failures()[0];
            EXPECT_TRUE(log_.empty());
        }
    }
}

// The requests a touch sends are told to the driver as the client's HTTP
// client does; expect-sent counts those of a route since its last check and
// looks at the last one's fields.
TEST_F(ScriptDriverTest, ExpectSentCountsTheRequestsOfARouteSinceItsLastCheck) {
    auto send = Node::create();
    send->setContentSize({40, 40});
    send->setPosition(600, 600);
    scene->addChild(send, 0, "send");
    int sends = 0;
    auto listen = [&] {
        auto l = TouchListener::create();
        l->onBegan = [](const Touch&) { return true; };
        l->onEnded = [&](const Touch&) {
            ++sends;
            driver->noteSent("http://127.0.0.1:9/api/mail/read?x=1",
                             {{"mail_id", std::to_string(sends)}, {"uid", "7"}});
            driver->noteSent("http://127.0.0.1:9/api/mail/readall", {});
        };
        send->addTouchListener(l);
    };

    const CheckCase cases[] = {
        {"expect-sent mail/read 0", ""},
        {"touch send\nexpect-sent mail/read 1\nexpect-sent readall 1", ""},
        {"touch send\ntouch send\nexpect-sent /mail/read/ 2 mail_id=2 uid=7", ""},
        {"touch send\nexpect-sent mail/read 1\ntouch send\nexpect-sent mail/read 1 mail_id=2", ""},
        {"touch send\nexpect-sent mail 1", "script line 2: expect-sent mail: sent 0 requests, not 1"},
        {"touch send\nexpect-sent ail/read 1", "sent 0 requests, not 1"},
        {"touch send\ntouch send\nexpect-sent mail/read 1", "sent 2 requests, not 1"},
        {"touch send\nexpect-sent mail/read 1\nexpect-sent mail/read 1",
         "script line 3: expect-sent mail/read: sent 0"},
        {"touch send\nexpect-sent mail/read 1 mail_id=2", "field 'mail_id' was '1', not '2'"},
        {"touch send\nexpect-sent mail/read 1 friend=3", "the last one carried no field 'friend'"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);  // a fresh director has no listeners
        listen();
        sends = 0;
        checkCase(c);
    }
    ScriptDriver parse(director());
    ASSERT_TRUE(parse.load("expect-sent mail/del 1 ids=[3] note=\nclear name\n"));
    EXPECT_EQ(parse.steps()[0].arg, "mail/del");
    EXPECT_EQ(parse.steps()[0].count, 1);
    EXPECT_EQ(parse.steps()[0].fields, (ScriptDriver::Fields{{"ids", "[3]"}, {"note", ""}}));
    for (const char* bad : {"expect-sent", "expect-sent mail/del", "expect-sent mail/del two",
                            "expect-sent mail/del -1", "expect-sent mail/del 1 ids", "expect-sent mail/del 1 =3",
                            "expect-sent mail/del 0 ids=3", "expect-sent / 1", "clear", "clear a b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse.load(std::string("wait 0\n") + bad));
        EXPECT_NE(parse.error().find("script line 2:"), std::string::npos) << parse.error();
    }
}

// A field that holds text is emptied before the typed text goes in, a
// backspace at a time, so the field shows what the script typed.
TEST_F(ScriptDriverTest, TypeReplacesTheTextAFieldHoldsAndClearEmptiesIt) {
    auto field = Node::create<FakeField>();
    scene->addChild(field, 0, "code");
    struct TypeCase {
        const char* before;
        const char* script;
        const char* after;
        int backspaces;
    };
    for (const TypeCase& c :
         {TypeCase{"", "type code PACK", "PACK", 0}, TypeCase{"WRONG", "type code PACK", "PACK", 5},
          TypeCase{"WRONG", "clear code", "", 5}, TypeCase{"AB", "type code two words ", "two words ", 2},
          TypeCase{"AB", "type code X\ntype code Y", "Y", 3}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(director().initHeadless(1280, 720));
        director().runWithScene(scene);
        field->text = c.before;
        field->sync();
        field->backspaces = 0;
        ScriptDriver& s = run(std::string(c.script) + "\n");
        EXPECT_FALSE(s.failed()) << s.failures()[0];
        EXPECT_EQ(field->text, c.after);
        EXPECT_EQ(field->backspaces, c.backspaces);
    }
}

}  // namespace
