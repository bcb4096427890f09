// Where the table's own controls lie at the three screen sizes: the hand-type
// button beside the chat bar, the raise panel beside the seats, and nothing of
// the table drawn over a dimmed window.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SizedTableFixture.h"
#include "app/app/Wnd.h"
#include "app/views/table/RaiseSlider.h"
#include "app/views/table/RoomMsgLayer.h"
#include "engine/core/Director.h"

namespace {
std::string sizeName(std::pair<int, int> s) { return std::to_string(s.first) + "x" + std::to_string(s.second); }

bool shownOnScreen(const engine::Node& n) {
    for (const engine::Node* p = &n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}
}  // namespace

class TableLayoutTest : public SizedTableFixture {
protected:
    engine::Rect box(const char* name) const {
        auto n = scene_->findByName(name);
        return n ? n->getWorldBoundingBox() : engine::Rect{};
    }
    // The scene's children that draw after `over`, by draw order.
    std::vector<std::shared_ptr<engine::Node>> drawnAbove(const engine::Node& over) const {
        std::vector<std::shared_ptr<engine::Node>> out;
        bool after = false;
        for (const auto& c : scene_->getChildren()) {
            if (after && c->isVisible()) out.push_back(c);
            if (c.get() == &over) after = true;
        }
        return out;
    }
    // A dim over the table: a modal window or the waiting layer, or something the table draws.
    static bool isDim(const engine::Node& n) {
        auto w = dynamic_cast<const Wnd*>(&n);
        return (w && w->isModal()) || n.getName() == "waiting_layer";
    }
};

// The hand-type button stands at the bottom left above the chat bar: the bar's
// face button and its line are uncovered, and a press on the face opens the chat.
TEST_F(TableLayoutTest, TheHandTypeButtonStandsClearOfTheChatBar) {
    for (auto size : SIZES) {
        SCOPED_TRACE(sizeName(size));
        openAt(size);
        publish(TABLE_INFO, snapshot());
        run(0.1);
        const auto button = box("cardTypeButton");
        ASSERT_GT(button.size.width, 0);
        EXPECT_NEAR(button.minX(), 5, 1);
        EXPECT_NEAR(button.minY(), 58, 1);
        EXPECT_FALSE(button.intersects(box("faceButton")));
        EXPECT_FALSE(button.intersects(box("inputBg")));
        // The open panel stays on the screen.
        const auto win = engine::director().getWinSize();
        auto layer = scene_->hand().cardTypeLayer();
        layer->setPanelVisible(true);
        const auto panel = box("cardTypePanel");
        EXPECT_LE(panel.maxY(), win.height + 0.5f);
        EXPECT_GE(panel.minY(), 0);
        layer->setPanelVisible(false);

        auto face = scene_->findByName("faceButton");
        ASSERT_NE(face, nullptr);
        const auto at = face->getWorldBoundingBox();
        engine::director().touchBegan(engine::Vec2{at.midX(), at.midY()});
        engine::director().touchEnded(engine::Vec2{at.midX(), at.midY()});
        run(0.1);
        auto chat = scene_->findByName("RoomMsgPanel");
        ASSERT_NE(chat, nullptr);
        EXPECT_TRUE(shownOnScreen(*chat));
        EXPECT_FALSE(layer->isPanelVisible());
    }
}

// With the waiting layer or the chat panel up, nothing of the table draws over it.
TEST_F(TableLayoutTest, NothingOfTheTableDrawsOverADim) {
    publish(TABLE_INFO, snapshot());
    run(0.1);
    scene_->leaving().showWaitingLayer("");
    auto waiting = scene_->getChildByName("waiting_layer");
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(waiting->isVisible());
    for (const auto& n : drawnAbove(*waiting)) EXPECT_TRUE(isDim(*n)) << n->getName() << " over the waiting layer";
    scene_->removeWaitingWnd();
    run(0.1);

    auto chat = scene_->getChildByName("RoomMsgPanel");
    ASSERT_NE(chat, nullptr);
    chat->setVisible(true);
    for (const auto& n : drawnAbove(*chat)) EXPECT_TRUE(isDim(*n)) << n->getName() << " over the chat panel";
}

// The raise panel at a full table: clear of every badge, stack, gift icon and
// card back and of the activity corner, and its minus and plus buttons clear
// of the slider's knob at both ends.
TEST_F(TableLayoutTest, TheRaisePanelLiesClearOfTheSeats) {
    for (auto size : SIZES) {
        SCOPED_TRACE(sizeName(size));
        openAt(size);
        std::vector<Player> ps;
        for (int s = 1; s <= 9; ++s) ps.push_back({s, s == 5 ? SELF : 100 + s, 4990000000});
        seatPlayers(ps);
        round(1, 2, 3, 1, {{2, 50}, {3, 100}});
        holeCards(0, 13);
        run(3);
        // Coming back mid-hand lays every seat's card backs on their spots at once.
        engine::Value rows = engine::Value::array();
        for (const auto& p : ps)
            rows.push_back(
                {{"seat", p.seat - 1}, {"player_id", p.pid}, {"status", 1}, {"chips", p.chips}, {"last_action", 0}});
        publishTable(std::move(rows), 2, 1, 1);
        run(0.5);
        turn(SELF);
        run(0.5);
        auto raise = control("opButtons", "raiseButton");
        ASSERT_NE(raise, nullptr);
        screen_test::press(*raise);
        run(0.5);
        auto* bar = scene_->turn().raiseBar();
        ASSERT_TRUE(bar->isPanelVisible());
        const auto panel = box("RaiseBarBg");
        ASSERT_GT(panel.size.width, 0);
        for (int s = 1; s <= 9; ++s) {
            auto seat = seatNode(s);
            ASSERT_NE(seat, nullptr);
            for (const char* part : {"playerBg", "chips", "giftButton"}) {
                auto n = seat->findByName(part);
                ASSERT_NE(n, nullptr) << s << " " << part;
                if (!shownOnScreen(*n)) continue;
                EXPECT_FALSE(panel.intersects(n->getWorldBoundingBox())) << "seat " << s << " " << part;
            }
            if (s == 5) continue;  // the player's own cards lie face up in the badge
            for (int k = 1; k <= 2; ++k) {
                const auto name = "cardBack_" + std::to_string(s) + "_" + std::to_string(k);
                auto back = scene_->findByName(name);
                ASSERT_NE(back, nullptr) << name;
                ASSERT_TRUE(shownOnScreen(*back)) << name;
                // Dealt: beside its badge, not still at the deck.
                const auto b = back->getWorldBoundingBox(), badge = seat->findByName("playerBg")->getWorldBoundingBox();
                ASSERT_LT(std::abs(b.midX() - badge.midX()), badge.size.width) << name;
                EXPECT_FALSE(panel.intersects(back->getWorldBoundingBox())) << name;
            }
        }
        // Clear of the activity corner's button and its timer, and under the room's bar.
        for (const char* part : {"roomRewardButton", "roomRewardTime", "infoBar"}) {
            auto n = scene_->findByName(part);
            ASSERT_NE(n, nullptr) << part;
            EXPECT_FALSE(panel.intersects(n->getWorldBoundingBox())) << part;
        }
        auto knob = [&] {
            auto slider = scene_->findByName("RaiseSlider");
            engine::Rect r{};
            for (const auto& c : slider->getChildren())
                if (c->isVisible() && c->getContentSize().width < slider->getContentSize().width * 3 &&
                    c->getContentSize().height < slider->getContentSize().height / 2)
                    r = c->getWorldBoundingBox();
            return r;
        };
        bar->setSliderValue(0);
        ASSERT_GT(knob().size.width, 0);
        EXPECT_FALSE(knob().intersects(box("MinusButton")));
        bar->setSliderValue(1);
        EXPECT_FALSE(knob().intersects(box("AddButton")));
    }
}

// The flop turns over as the player's turn begins: Check shows once the cards
// have landed, not while they still turn.
TEST_F(TableLayoutTest, TheTurnsControlsWaitForTheBoardsCards) {
    seatPlayers({{1, SELF, 5000}, {3, 7, 5000}});
    round(1, 1, 3, 3, {{1, 50}, {3, 100}});
    holeCards(0, 13);
    run(3);
    round(2, 1, 3, 3, {}, {12, 25, 38});
    turn(SELF);
    auto check = control("opButtons", "checkButton");
    ASSERT_NE(check, nullptr);
    ASSERT_NE(hand("board_3"), nullptr);
    EXPECT_FALSE(shownOnScreen(*check)) << "Check before the flop has turned over";
    run(0.6);
    EXPECT_TRUE(shownOnScreen(*check));
    EXPECT_TRUE(check->isEnabled());
}
