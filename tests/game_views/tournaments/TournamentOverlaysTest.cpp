// The tournament overlays on their own: the prize box's draw on the virtual
// clock and the result popup's face, buttons and callbacks.
#include <gtest/gtest.h>

#include "tests/game_views/WidgetFixture.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/views/tournaments/TurnamentRankWnd.h"
#include "engine/core/Label.h"
#include "engine/ui/Animation.h"
#include "tests/support/Screen.h"
#include "app/views/table/SpinAndGoBox.h"

using engine::Value;

namespace {

// The fixture adds only a reader for the prize box's reels; the scene and the virtual clock moved
// by advance() come from WidgetTest.
class Overlays : public WidgetTest {
protected:
    // Reel 4 is the thousands and reel 1 the units, so the list reads like the printed number: 12
    // gives 0, 0, 1, 2.
    static std::vector<std::string> reels(const SpinAndGoBox& b) {
        return {b.reel(4), b.reel(3), b.reel(2), b.reel(1)};
    }
};

// Each case runs a new box through a whole draw: idle zeros, spin, result, hide. The box is
// disposed at the end of the round so that no hide or reel state reaches the next case.
TEST_F(Overlays, PrizeBoxResultsShowTheLastFourDigitsAndHideLater) {
    struct Case {
        int64_t key;
        std::vector<std::string> shown;  // thousands first
    };
    // Only the key modulo 10000 reaches the reels: 98765 shows 8765, and 10000 shows four zeros
    // yet still counts as a lit result.
    const Case cases[] = {{12, {"0", "0", "1", "2"}},
                          {10000, {"0", "0", "0", "0"}},
                          {1000, {"1", "0", "0", "0"}},
                          {98765, {"8", "7", "6", "5"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto box = SpinAndGoBox::create(scene.get());
        EXPECT_EQ(reels(*box), (std::vector<std::string>{"0", "0", "0", "0"}));
        EXPECT_FALSE(box->lit());
        box->setScroll(SpinAndGoBox::SCROLL_KEY_START);
        EXPECT_TRUE(box->spinning());
        // The spin lasts longer than the hide delay, so the visibility check below also proves
        // that the delay runs from the result and not from the start of the spin.
        advance(3);
        box->setScroll(c.key);
        EXPECT_FALSE(box->spinning());
        EXPECT_TRUE(box->lit());
        EXPECT_EQ(reels(*box), c.shown);
        // The two steps bracket the delay: still visible 1.9 s after the result, hidden by 2.1 s.
        advance(1.9);
        EXPECT_TRUE(box->isVisible());
        advance(0.2);
        EXPECT_FALSE(box->isVisible());
        // Shown again, it keeps the last result.
        box->setBoxVisible(true);
        EXPECT_EQ(reels(*box), c.shown);
        box->dispose();
    }
}

TEST_F(Overlays, ASecondResultRestartsTheHideAndDisposeCancelsIt) {
    auto box = SpinAndGoBox::create(scene.get());
    box->setScroll(5);
    advance(1.5);
    // The second result comes 1.5 s into the first one's delay. At 3.0 s the first hide would be
    // overdue, but only 1.5 s have passed since the second, so the box must still show; at 3.6 s,
    // 2.1 s after the second, it is gone.
    box->setScroll(7);
    advance(1.5);
    EXPECT_TRUE(box->isVisible());
    advance(0.6);
    EXPECT_FALSE(box->isVisible());
    box->setBoxVisible(true);
    // This result leaves a hide waiting, and dispose follows before any time passes, so
    // hidePending() can be false only if dispose cancelled it.
    box->setScroll(3);
    box->dispose();
    EXPECT_FALSE(box->hidePending());
    EXPECT_EQ(box->getParent(), nullptr);
    advance(3);  // nothing touches the removed box
}

TEST_F(Overlays, ADrawOfZeroShowsZerosAndEndsTheDraw) {
    auto box = SpinAndGoBox::create(scene.get());
    box->setScroll(SpinAndGoBox::SCROLL_KEY_START);
    // Hidden during the spin, the reels go on and show again with the box.
    box->setBoxVisible(false);
    advance(0.5);
    EXPECT_TRUE(box->spinning());
    box->setBoxVisible(true);
    // A drawn zero has to go through showMultiple, since setScroll takes the key 0 as a start. It
    // ends the spin and hides after the usual delay, but unlike the other results it leaves the
    // box unlit.
    box->showMultiple(0);
    EXPECT_FALSE(box->spinning());
    EXPECT_FALSE(box->lit());
    EXPECT_EQ(reels(*box), (std::vector<std::string>{"0", "0", "0", "0"}));
    advance(2.1);
    EXPECT_FALSE(box->isVisible());
    // A key of 0 itself is the start of a spin, and starts no hide.
    box->setBoxVisible(true);
    box->setScroll(0);
    EXPECT_TRUE(box->spinning());
    EXPECT_FALSE(box->hidePending());
    // The stop key ends a spin without giving a result.
    box->setScroll(SpinAndGoBox::SCROLL_KEY_STOP);
    EXPECT_FALSE(box->spinning());
    box->dispose();
}

// Each case opens a popup, checks what the params became, then closes it with a button and counts
// the callbacks. The second button shows only in the case that passes a buttonNum of 2.
TEST_F(Overlays, ResultPopupFaceButtonsAndCallbacks) {
    struct Case {
        Value params;
        int64_t chip;
        const char* face;
        bool second;
    };
    const Case cases[] = {
        {{{"textLabel", "won"}, {"chip", 500}, {"buttonNum", 2}, {"noButtonLabel", "watch"}}, 500, "4", true},
        {{{"textLabel", "lost"}, {"chip", 0}}, 0, "0", false},
        {{{"textLabel", "no amount"}}, 0, "0", false},  // an absent amount counts 0
        {{{"textLabel", "bad amount"}, {"chip", "x"}}, 0, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::val::textOr(c.params, "textLabel"));
        // The callbacks hold these counters by reference, so they are declared before the layer
        // and start again at 0 for each case.
        int yes = 0, no = 0;
        auto layer = SelfRankLayer::create(
            scene.get(), c.params, [&] { ++yes; }, [&] { ++no; });
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getName(), "SelfRankLayer");
        EXPECT_FALSE(layer->broken());
        EXPECT_EQ(layer->chip(), c.chip);
        EXPECT_EQ(layer->faceId(), c.face);
        auto noButton = layer->findAs<engine::Button>("noButton");
        auto yesButton = layer->findAs<engine::Button>("yesButton");
        EXPECT_EQ(noButton->isVisible(), c.second);
        EXPECT_EQ(layer->textOf("yesButton"), text(LangConst::GLOBAL_CONFIRM));
        if (c.second) {
            EXPECT_EQ(layer->textOf("noButton"), "watch");
            // The second button runs its own callback only, and the press also takes the popup off
            // the scene.
            layer->pressSecond();
            EXPECT_EQ(no, 1);
            EXPECT_EQ(yes, 0);
        } else {
            layer->pressSecond();  // hidden: nothing
            EXPECT_EQ(layer->getParent(), scene.get());
            layer->pressFirst();
            EXPECT_EQ(yes, 1);
        }
        // Whichever button was pressed, the popup must have left its parent.
        EXPECT_EQ(layer->getParent(), nullptr);
    }
    // Without a parent no popup is made, and the caller gets null.
    EXPECT_EQ(SelfRankLayer::create(nullptr, {{"chip", 1}}), nullptr);
}

TEST_F(Overlays, ResultPopupFaceStandsClearOfThePanelTopAndTheMessage) {
    // The faces' animations from the packaged resources, wherever the test starts.
    engine::Settings::instance().set("res_dir", packagedRes());
    // The old instance is dropped after res_dir is set, so that init() loads the faces from the
    // packaged directory and not from whatever an earlier test left.
    ArmatureManager::resetInstance();
    ArmatureManager::instance().init();
    for (int64_t chip : {250000, 0}) {
        SCOPED_TRACE(chip);
        auto layer = SelfRankLayer::create(scene.get(), {{"textLabel", "Kamu menang 250K chip!"}, {"chip", chip}});
        ASSERT_NE(layer, nullptr);
        auto bg = layer->findByName("bg");
        auto face = std::dynamic_pointer_cast<engine::Armature>(layer->findByName("face"));
        ASSERT_NE(face, nullptr);
        // The face must be a direct child of the panel, because the checks below compare its
        // position with the panel's own size.
        ASSERT_EQ(face->getParent(), bg.get());
        const engine::Node* body = face->getBone("body");
        ASSERT_TRUE(body && !body->getChildren().empty());
        // The drawn height is the body image's height times the face's scale.
        const float h = body->getChildren().front()->getContentSize().height * face->getScaleY();
        EXPECT_GE(h, 90.0f);  // drawn large, not at the seat emotes' size
        // Y grows upward and the position is the face's middle, so half the height is added for
        // the top edge. With a height of 100, a gap of 30 puts the middle 80 below the panel's
        // top.
        const float top = face->getPositionY() + h / 2;
        EXPECT_FLOAT_EQ(bg->getContentSize().height - top, 30.0f);
        EXPECT_FLOAT_EQ(face->getPositionX(), bg->getContentSize().width / 2);
        // A one-line message stays below the face.
        auto message = std::dynamic_pointer_cast<engine::Label>(layer->findByName("textLabel"));
        ASSERT_NE(message, nullptr);
        // One font size above the message's position stands for the top of its single line, which
        // must lie under the face's bottom edge.
        EXPECT_LT(message->getPositionY() + message->getFontSize(), face->getPositionY() - h / 2);
        layer->dispose();
    }
    ArmatureManager::resetInstance();
}

TEST_F(Overlays, FinalRankingShowsNinePlacesAtMostAndOnlyThoseItHas) {
    // The map: 1 below nine ids, 2 from nine on (more ids keep the last map).
    EXPECT_EQ(SitngoResultWnd::rankMapFor(0), 1);
    EXPECT_EQ(SitngoResultWnd::rankMapFor(8), 1);
    EXPECT_EQ(SitngoResultWnd::rankMapFor(9), 2);
    EXPECT_EQ(SitngoResultWnd::rankMapFor(12), 2);
    // Slots count from 1, so 0 means no slot: here for a map other than 1 and 2, and for a tenth
    // place.
    EXPECT_EQ(SitngoResultWnd::slotOf(3, 1), 0);
    EXPECT_EQ(SitngoResultWnd::slotOf(2, 10), 0);
    struct Case {
        int ids;
        std::vector<int> shown;  // slots
    };
    // Below nine ids the slots are not filled in a row: three ids take 1, 2 and 5, and six leave
    // 3, 4 and 9 hidden. Twelve ids fill the nine slots and the rest are dropped.
    const Case cases[] = {{12, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {3, {1, 2, 5}}, {6, {1, 2, 5, 6, 7, 8}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        SitngoResultParams p;
        p.parent = scene.get();
        for (int i = 0; i < c.ids; ++i) p.players.push_back(1000 + i);
        auto w = makeWnd<SitngoResultWnd>(std::move(p));
        std::vector<int> shown;
        // Slots are visited in rising order, so the list compares directly with the expected one.
        // Only which slots show is checked, not who stands in them.
        for (int s = 1; s <= SitngoResultWnd::SLOTS; ++s) {
            auto slot = w->layout()->findByName("rank_" + std::to_string(s));
            ASSERT_NE(slot, nullptr);
            if (slot->isVisible()) shown.push_back(s);
        }
        EXPECT_EQ(shown, c.shown);
        w->dispose();
    }
}

TEST_F(Overlays, RankListShowsTwentyRowsWithMedalsOnTheFirstThree) {
    std::vector<Value> rows;
    // More rows than the list keeps, with long names beyond ASCII, so that both the cut to 20 and
    // the text handling are exercised.
    for (int i = 0; i < 35; ++i)
        rows.push_back({{"player_name", "Pemain Dengan Nama Sangat Panjang Ünïcødé ♠♥♦♣ #" + std::to_string(i)},
                        {"chips", 1234567 - i},
                        {"uid", "u" + std::to_string(i)},
                        {"pic", ""}});
    auto wnd = TurnamentRankWnd::create(scene.get(), rows);
    EXPECT_FALSE(wnd->broken());
    EXPECT_EQ(wnd->rowCount(), 20u);
    auto items = screen_test::nodesOf<engine::Widget>(wnd->list().get());
    std::vector<std::shared_ptr<engine::Node>> medals, places;
    // The widgets are gathered in row order, which the index checks below rely on: medals[0] to
    // medals[2] belong to the first three rows, and places[19] to the last.
    for (const auto& w : items) {
        if (w->getName() == "medal") medals.push_back(w);
        if (w->getName() == "Label_2") places.push_back(w);
    }
    ASSERT_EQ(places.size(), 20u);
    // Every row owns a medal node; from the fourth on it is merely hidden.
    ASSERT_EQ(medals.size(), 20u);
    for (size_t i = 0; i < medals.size(); ++i) EXPECT_EQ(medals[i]->isVisible(), i < 3) << i;
    EXPECT_EQ(std::static_pointer_cast<engine::Text>(places[19])->getString(), "Rank 20");
    auto chip = wnd->list()->findAs<engine::Text>("chip");
    ASSERT_NE(chip, nullptr);
    // The first chip label found belongs to the top row, whose amount is 1234567 - 0, shown in the
    // shortened form.
    EXPECT_EQ(chip->getString(), StringTools::numberShorten(int64_t{1234567}));
    // A second opening keeps the one window.
    EXPECT_EQ(TurnamentRankWnd::create(scene.get(), {}), wnd);
    // An empty list clears the rows but leaves the window open; it takes dispose to remove it from
    // WndManager.
    wnd->handleData({});
    EXPECT_EQ(wnd->rowCount(), 0u);
    wnd->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("TurnamentRankWnd"));
}

}  // namespace
