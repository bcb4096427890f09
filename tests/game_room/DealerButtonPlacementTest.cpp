// The dealer button at every seat of a full nine-seat table, on a wide, a
// standard and a narrow screen: it lies on no bet with its chips and amount, no
// badge, no pot with its amount and no board card.
#include <string>
#include <vector>

#include "HandFixture.h"
#include "engine/core/Director.h"

namespace {
// Everything the node draws: its own box and its shown descendants' boxes.
void drawnBoxes(const engine::Node& n, std::vector<engine::Rect>& out) {
    // A hidden node ends the walk for its whole subtree, since its children are not drawn even
    // when their own flag says visible.
    if (!n.isVisible()) return;
    const auto box = n.getWorldBoundingBox();
    // Containers without a size add no box, but their children are still visited.
    if (box.size.width > 0 && box.size.height > 0) out.push_back(box);
    for (const auto& c : n.getChildren()) drawnBoxes(*c, out);
}

// Returns an empty text when nothing overlaps, otherwise the position and size of the first box
// hit and of the mark. A null node also gives an empty text, so a caller that needs the node to
// exist must check that itself.
std::string overlapWith(const engine::Rect& mark, const std::string& what, const std::shared_ptr<engine::Node>& n) {
    if (!n) return "";
    std::vector<engine::Rect> boxes;
    drawnBoxes(*n, boxes);
    for (const auto& b : boxes)
        if (b.intersects(mark))
            return what + " (" + std::to_string(static_cast<int>(b.minX())) + "," +
                   std::to_string(static_cast<int>(b.minY())) + " " + std::to_string(static_cast<int>(b.size.width)) +
                   "x" + std::to_string(static_cast<int>(b.size.height)) + " mark " +
                   std::to_string(static_cast<int>(mark.minX())) + "," + std::to_string(static_cast<int>(mark.minY())) +
                   ")";
    return "";
}
}  // namespace

class DealerButtonPlacementTest : public HandFixture {
protected:
    engine::Rect mark() const { return scene_->getChildByName("dealer_point")->getWorldBoundingBox(); }
    // Seat backgrounds and bet plates are checked on every call; the names add the hand's items
    // that matter at that moment. The first hit is returned.
    std::string onWhat(const std::vector<std::string>& names) const {
        const auto m = mark();
        for (int s = 1; s <= 9; ++s) {
            auto n = seatNode(s);
            if (!n) continue;
            for (const char* part : {"playerBg", "betPlate"}) {
                auto hit = overlapWith(m, "seat " + std::to_string(s) + " " + part, n->findByName(part));
                if (!hit.empty()) return hit;
            }
        }
        for (const auto& name : names) {
            auto hit = overlapWith(m, name, hand(name));
            if (!hit.empty()) return hit;
        }
        return "";
    }
};

TEST_F(DealerButtonPlacementTest, TheButtonLiesOnNothingTheHandDrawsAtEverySeatAndScreenSize) {
    std::vector<std::string> stacks, pots, board;
    for (int s = 1; s <= 9; ++s) stacks.push_back("bet_stack_" + std::to_string(s));
    for (int p = 1; p <= 9; ++p) pots.push_back("pot_" + std::to_string(p));
    for (int b = 1; b <= 5; ++b) board.push_back("board_" + std::to_string(b));
    // Pots and board are checked apart from the bet stacks because they are examined after the
    // bets have been gathered.
    std::vector<std::string> potsAndBoard = pots;
    potsAndBoard.insert(potsAndBoard.end(), board.begin(), board.end());
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        for (int dealer = 1; dealer <= 9; ++dealer) {
            const std::string where =
                std::to_string(w) + "x" + std::to_string(h) + ", dealer at seat " + std::to_string(dealer);
            SCOPED_TRACE(where);
            // The resize comes before the scene is opened so that the scene is laid out for the
            // new screen.
            engine::director().resize(w, h);
            if (scene_) scene_->dispose();
            engine::director().replaceScene(openScene());
            run(0.05);
            // Long amounts: bets of twelve digits (their labels are fitted), pots of seven.
            std::vector<Player> ps;
            for (int s = 1; s <= 9; ++s) ps.push_back({s, s == 5 ? SELF : 100 + s, 9000000000000});
            seatPlayers(ps);
            // The blinds wrap round the table: dealer 8 gives small blind 9 and big blind 1,
            // dealer 9 gives 1 and 2.
            const int sb = dealer % 9 + 1, bb = sb % 9 + 1;
            round(1, sb, bb, dealer, {{sb, 50}, {bb, 100}});
            holeCards(0, 13);
            run(1.5);
            for (int s = 1; s <= 9; ++s)
                if (s != sb && s != bb) bet(CALLED, bySeat(s)->pid, 888888888888);
            bet(CALLED, bySeat(sb)->pid, 888888888888);
            bet(CALLED, bySeat(bb)->pid, 888888888888);
            // Lets the chips come to rest before their boxes are measured.
            run(1.5);
            EXPECT_EQ(onWhat(stacks), "");
            // Fills all nine pots, and the next line deals five board cards at once, so the button
            // faces the fullest centre.
            pools(1, std::vector<int64_t>(9, 1888888));
            round(2, sb, bb, dealer, {}, {12, 25, 38, 51, 11});
            run(3);
            // A missing pot would count as no overlap, so the last one must be present for the
            // next check to mean anything.
            ASSERT_NE(hand("pot_9"), nullptr);
            EXPECT_EQ(onWhat(potsAndBoard), "");
        }
    }
    // The director is shared, so the standard size is put back for the tests that follow.
    engine::director().resize(1280, 720);
}
