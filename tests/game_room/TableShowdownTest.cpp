// What a full table shows at the showdown, at the three screen sizes: the
// opponents' cards beside their badges, readable and clear of every badge and
// gift slot; no chip stack writing its own amount beside the plates and pots.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SizedTableFixture.h"
#include "TableView.h"
#include "engine/core/Director.h"

class TableShowdownTest : public SizedTableFixture {
protected:
    // Nine players play to the river; everyone shows, seat 2 takes the pot.
    void handToTheSettle() {
        std::vector<Player> ps;
        for (int s = 1; s <= 9; ++s) ps.push_back({s, s == 5 ? SELF : 100 + s, 5000000});
        seatPlayers(ps);
        round(1, 2, 3, 1, {{2, 50}, {3, 100}});
        holeCards(0, 13);
        run(3);
        for (int s : {4, 5, 6, 7, 8, 9, 1, 2}) bet(CALLED, s == 5 ? SELF : 100 + s, 100);
        run(1);
        pools(1, {900});
        round(4, 2, 3, 1, {}, {12, 25, 38, 51, 11});
        run(2);
        std::vector<Result> rs;
        for (int s = 1; s <= 9; ++s)
            rs.push_back(
                {s == 5 ? SELF : 100 + s, {s == 2 ? 900 : 0}, {s == 5 ? 0 : 14 + 2 * s, s == 5 ? 13 : 15 + 2 * s}});
        settle(rs, {12, 25, 38, 51, 11});
    }
    std::shared_ptr<engine::Node> cardFace(int seat, int k) const {
        auto c = hand("shown_" + std::to_string(seat) + "_" + std::to_string(k));
        return c ? c->getChildByName("cardFace") : nullptr;
    }
};

TEST_F(TableShowdownTest, TheOpponentsCardsLieBesideTheirBadgesReadableAtEverySize) {
    for (auto size : SIZES) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        openAt(size);
        handToTheSettle();
        run(0.6);
        const auto win = engine::director().getWinSize();
        // Design units to pixels.
        const float px = static_cast<float>(size.first) / win.width;
        std::vector<std::pair<std::string, engine::Rect>> blockers;
        for (int s = 1; s <= 9; ++s)
            for (const char* part : {"playerBg", "giftButton", "chipsFrame", "statusFrame"})
                if (auto n = seatNode(s)->findByName(part); n && table_view::shown(n))
                    blockers.emplace_back("seat " + std::to_string(s) + " " + part, n->getWorldBoundingBox());
        // The table's own corners: the activity button and its timer, the
        // hand-type button, the dealer button.
        for (const char* part : {"roomRewardButton", "roomRewardTime", "cardTypeButton", "dealer_point"}) {
            auto n = scene_->findByName(part);
            ASSERT_NE(n, nullptr) << part;
            if (table_view::shown(n)) blockers.emplace_back(part, n->getWorldBoundingBox());
        }
        std::vector<std::pair<int, engine::Rect>> cards;
        for (int s = 1; s <= 9; ++s) {
            if (s == 5) continue;  // the player's own cards stay where they were dealt
            auto c1 = cardFace(s, 1), c2 = cardFace(s, 2);
            ASSERT_NE(c1, nullptr) << s;
            ASSERT_NE(c2, nullptr) << s;
            ASSERT_TRUE(c1->isVisible() && c2->isVisible()) << s;
            const auto b1 = c1->getWorldBoundingBox(), b2 = c2->getWorldBoundingBox();
            for (const auto& b : {b1, b2}) {
                EXPECT_GE(b.size.height * px, 50)
                    << "seat " << s << ": a shown card " << b.size.height * px << " pixels tall";
                EXPECT_TRUE(b.minX() >= 0 && b.maxX() <= win.width && b.minY() >= 0 && b.maxY() <= win.height)
                    << "seat " << s << " card off the screen " << where(b);
                for (const auto& [name, r] : blockers)
                    EXPECT_FALSE(b.intersects(r)) << "seat " << s << " card " << where(b) << " on " << name;
            }
            // The second card leaves the first one's corner readable.
            const float uncovered = std::abs(b2.midX() - b1.midX());
            EXPECT_GE(uncovered, b1.size.width * 0.5f) << "seat " << s;
            cards.emplace_back(s, b1.unionWith(b2));
        }
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j)
                EXPECT_FALSE(cards[i].second.intersects(cards[j].second))
                    << "seat " << cards[i].first << " cards on seat " << cards[j].first << "'s";
    }
}

// From the river's end through the payout, a stack before a seated player
// never writes its own amount: the plate or the pot does.
TEST_F(TableShowdownTest, NoChipStackWritesItsOwnAmountThroughTheShowdown) {
    seatPlayers({{5, SELF, 5000}, {2, 7, 5000}, {8, 8, 300}});
    round(1, 2, 5, 8, {{2, 50}, {5, 100}});
    holeCards(0, 13);
    run(3);
    bet(CALLED, 8, 100);
    bet(CALLED, 7, 100);
    run(1);
    pools(1, {300});
    round(4, 2, 5, 8, {}, {12, 25, 38, 51, 11});
    run(1);
    bet(RAISED, 7, 1000);
    bet(CALLED, 8, 200);  // all in, short
    bet(CALLED, SELF, 1000);
    pools(4, {900, 1600});
    settle({{7, {0, 1600}, {40, 41}}, {8, {900, 0}, {44, 45}}, {SELF, {0, 0}, {}}}, {12, 25, 38, 51, 11});
    std::string shown;
    for (int step = 0; step < 200; ++step) {
        run(0.05);
        for (const auto& c : scene_->hand().layer()->getChildren()) {
            const auto& name = c->getName();
            if (name.rfind("pot_", 0) == 0 || !c->isVisible()) continue;
            auto l = c->getChildByName("chipLabel");
            if (l && table_view::shown(l)) shown += name + " at " + std::to_string(step) + "; ";
        }
    }
    EXPECT_EQ(shown, "");
}
