// The pots of a hand, one to nine of them, on a wide, a standard and a narrow
// screen, in both areas and with amounts up to ten digits: every pot's chips and
// amount lie clear of the board's cards and of every other pot, and every amount
// is written whole in one style.
#include <string>
#include <vector>

#include "HandFixture.h"
#include "app/utils/Area.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"

namespace {
// The shown parts of a pot: its chips and its amount.
std::vector<engine::Rect> partsOf(const engine::Node& n) {
    std::vector<engine::Rect> out;
    if (!n.isVisible()) return out;
    for (const auto& c : n.getChildren()) {
        if (!c->isVisible()) continue;
        const auto box = c->getWorldBoundingBox();
        if (box.size.width > 0 && box.size.height > 0) out.push_back(box);
    }
    return out;
}

bool overlaps(const std::vector<engine::Rect>& a, const std::vector<engine::Rect>& b) {
    for (const auto& x : a)
        for (const auto& y : b)
            if (x.intersects(y)) return true;
    return false;
}
}  // namespace

class PotPlacementTest : public HandFixture {};

struct PotAmounts {
    const char* label;
    const char* area;
    // The amount of pot p (1-based).
    int64_t (*of)(int p);
};

TEST_F(PotPlacementTest, PotsLieOffTheBoardAndApartInOneStyleAtEveryCountAndScreenSize) {
    const std::vector<PotAmounts> cases = {
        {"mixed lengths", "id", [](int p) -> int64_t { return p % 2 ? 1888888888 : 25000 * p; }},
        {"ten digits", "id", [](int) -> int64_t { return 9999999999; }},
        {"ten digits", "global", [](int p) -> int64_t { return 9999999999 - p; }},
    };
    for (const auto& c : cases) {
        for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
            for (int count = 1; count <= 9; ++count) {
                SCOPED_TRACE(std::string(c.label) + " (" + c.area + "), " + std::to_string(w) + "x" +
                             std::to_string(h) + ", " + std::to_string(count) + " pots");
                setCurrentArea(c.area);
                engine::director().resize(w, h);
                if (scene_) scene_->dispose();
                engine::director().replaceScene(openScene());
                run(0.05);
                std::vector<Player> ps;
                for (int s = 1; s <= 9; ++s) ps.push_back({s, s == 5 ? SELF : 100 + s, 9000000000});
                seatPlayers(ps);
                round(1, 2, 3, 1, {{2, 50}, {3, 100}});
                holeCards(0, 13);
                run(1.5);
                // Amounts of different lengths, so the labels differ in width.
                std::vector<int64_t> amounts;
                for (int p = 1; p <= count; ++p) amounts.push_back(c.of(p));
                pools(1, amounts);
                round(2, 2, 3, 1, {}, {12, 25, 38, 51, 11});
                run(3);
                std::vector<std::vector<engine::Rect>> pots;
                std::vector<std::shared_ptr<engine::Label>> labels;
                for (int p = 1; p <= count; ++p) {
                    auto pot = hand("pot_" + std::to_string(p));
                    ASSERT_NE(pot, nullptr) << p;
                    pots.push_back(partsOf(*pot));
                    if (auto l = pot->findAs<engine::Label>("chipLabel")) labels.push_back(l);
                }
                std::vector<engine::Rect> board;
                for (int b = 1; b <= 5; ++b)
                    if (auto card = hand("board_" + std::to_string(b))) board.push_back(card->getWorldBoundingBox());
                for (size_t i = 0; i < pots.size(); ++i) {
                    EXPECT_FALSE(overlaps(pots[i], board)) << "pot " << i + 1 << " on the board";
                    for (size_t j = i + 1; j < pots.size(); ++j)
                        EXPECT_FALSE(overlaps(pots[i], pots[j])) << "pot " << i + 1 << " on pot " << j + 1;
                }
                ASSERT_EQ(labels.size(), pots.size());
                for (size_t i = 0; i < labels.size(); ++i)
                    EXPECT_EQ(labels[i]->getString(), StringTools::partNum(amounts[i])) << "pot " << i + 1;
                for (const auto& l : labels) {
                    EXPECT_EQ(l->getFontSize(), labels.front()->getFontSize());
                    EXPECT_EQ(l->getScale(), labels.front()->getScale());
                    EXPECT_EQ(l->getColor(), labels.front()->getColor());
                }
            }
        }
    }
    setCurrentArea("id");
    engine::director().resize(1280, 720);
}
