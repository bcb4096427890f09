// A full table of ten-digit amounts at the three screen sizes and in both
// areas: every seat's bet plate, its amount and its chips stay clear of the
// other seats' plates and chips, of every badge, of the pots and of the board,
// and every amount is written whole at a size that can be read.
#include <string>
#include <utility>
#include <vector>

#include "SizedTableFixture.h"
#include "TableView.h"
#include "app/utils/Area.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"

namespace {
// A named box on the screen.
struct Part {
    std::string name;
    engine::Rect box;
    int seat = 0;  // the seat it belongs to, 0 for the table's own
};

// The union of a stack's shown chips.
engine::Rect chipsOf(const engine::Node& stack) {
    engine::Rect out{};
    bool any = false;
    for (const auto& c : stack.getChildren()) {
        if (c->getName() != "chip" || !c->isVisible()) continue;
        const auto b = c->getWorldBoundingBox();
        out = any ? out.unionWith(b) : b;
        any = true;
    }
    return out;
}
}  // namespace

class TableClearanceTest : public SizedTableFixture {
protected:
    void TearDown() override {
        setCurrentArea("id");
        SizedTableFixture::TearDown();
    }
    // Nine players: the pre-flop, a flop with three pots, and every seat's
    // ten-digit bet of the flop lying before it.
    void fullTableOfBets() {
        std::vector<Player> ps;
        for (int s = 1; s <= 9; ++s) ps.push_back({s, s == 5 ? SELF : 100 + s, 99999999999});
        seatPlayers(ps);
        round(1, 2, 3, 1, {{2, 50}, {3, 100}});
        holeCards(0, 13);
        turn(104);
        run(8);  // dealt
        pools(1, {9999999999, 9999999998, 9999999997});
        round(2, 2, 3, 1, {}, {12, 25, 38});
        run(3);
        // The widest amounts of each length the areas write.
        const int64_t bets[] = {8888888888, 9999999999, 888888888,  9999999999, 8888888888,
                                999999999,  9999999999, 8888888888, 9999999999};
        for (int s = 1; s <= 9; ++s) bet(RAISED, s == 5 ? SELF : 100 + s, bets[s - 1]);
        run(2);
    }
    std::vector<Part> parts() const {
        std::vector<Part> out;
        for (int s = 1; s <= 9; ++s) {
            auto seat = seatNode(s);
            if (!seat) continue;
            for (const char* part : {"playerBg", "statusFrame", "chipsFrame"})
                if (auto bg = seat->findByName(part); bg && table_view::shown(bg))
                    out.push_back({"badge", bg->getWorldBoundingBox(), s});
            if (auto plate = seat->findByName("betPlate"); plate && table_view::shown(plate))
                out.push_back({"plate", plate->getWorldBoundingBox(), s});
            if (auto st = hand("bet_stack_" + std::to_string(s)); st && st->isVisible())
                out.push_back({"chips", chipsOf(*st), s});
        }
        for (int p = 1; p <= 9; ++p)
            if (auto pot = hand("pot_" + std::to_string(p))) {
                out.push_back({"pot " + std::to_string(p) + " chips", chipsOf(*pot)});
                if (auto l = pot->getChildByName("chipLabel"); l && table_view::shown(l))
                    out.push_back({"pot " + std::to_string(p) + " amount", l->getWorldBoundingBox()});
            }
        for (int b = 1; b <= 5; ++b)
            if (auto card = hand("board_" + std::to_string(b))) out.push_back({"board", card->getWorldBoundingBox()});
        for (int s = 1; s <= 9; ++s)
            for (int k = 1; k <= 2; ++k)
                if (auto b = hand("cardBack_" + std::to_string(s) + "_" + std::to_string(k)); b && b->isVisible())
                    out.push_back({"card back", b->getWorldBoundingBox(), s});
        if (auto d = scene_->getChildByName("dealer_point"); d && d->isVisible())
            out.push_back({"dealer button", d->getWorldBoundingBox()});
        return out;
    }
};

TEST_F(TableClearanceTest, BetsStayClearOfEachOtherTheBadgesAndThePotsAtEverySizeAndArea) {
    for (const char* area : {"id", "global"}) {
        for (auto size : SIZES) {
            SCOPED_TRACE(std::string(area) + " " + std::to_string(size.first) + "x" + std::to_string(size.second));
            setCurrentArea(area);
            openAt(size);
            fullTableOfBets();
            const auto all = parts();
            int plates = 0, backs = 0;
            for (const auto& a : all) backs += a.name == "card back";
            EXPECT_EQ(backs, 16);  // dealt: every opponent's pair beside his badge
            for (const auto& a : all) {
                if (a.name != "plate" && a.name != "chips") continue;
                plates += a.name == "plate";
                for (const auto& b : all) {
                    if (&a == &b) continue;
                    // A seat's chips stand on its own plate.
                    if (a.seat == b.seat && (b.name == "plate" || b.name == "chips")) continue;
                    EXPECT_FALSE(a.box.intersects(b.box))
                        << "seat " << a.seat << " " << a.name << " " << where(a.box) << " on " << b.name << " "
                        << (b.seat ? std::to_string(b.seat) : "") << " " << where(b.box);
                }
            }
            EXPECT_EQ(plates, 9);
            // The pots keep off every seat's badge, bet and cards.
            for (const auto& a : all) {
                if (a.name.rfind("pot ", 0) != 0) continue;
                for (const auto& b : all) {
                    if (!b.seat) continue;
                    EXPECT_FALSE(a.box.intersects(b.box)) << a.name << " " << where(a.box) << " on seat " << b.seat
                                                          << " " << b.name << " " << where(b.box);
                }
            }
            // Every amount whole, inside its plate, drawn no smaller than text is read.
            for (int s = 1; s <= 9; ++s) {
                auto seat = seatNode(s);
                auto plate = seat->findByName("betPlate");
                auto text = std::dynamic_pointer_cast<engine::Label>(plate->getChildByName("bet"));
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->getString(), StringTools::partNum(table().seatsInfo[s].bet)) << s;
                const auto tb = text->getWorldBoundingBox(), pb = plate->getWorldBoundingBox();
                EXPECT_TRUE(pb.contains({tb.minX(), tb.midY()}) && pb.contains({tb.maxX(), tb.midY()}))
                    << "seat " << s << " amount " << where(tb) << " out of its plate " << where(pb);
                const float drawn = text->getFontSize() * tb.size.height / text->getContentSize().height;
                EXPECT_GE(drawn, engine::Label::kLegibleFloor) << "seat " << s << " amount drawn at " << drawn;
            }
        }
    }
}

// An amount too long to read at the plate's length is written in its short
// form, as the badges write a stack; one that can be read stays exact.
TEST_F(TableClearanceTest, ABetTooLongToReadOnItsPlateTakesItsShortForm) {
    struct Case {
        std::pair<int, int> size;
        int64_t bet;
        bool exact;
    };
    const Case cases[] = {
        {{1280, 720}, 999999999999, true},
        {{1600, 720}, 9999999999, true},
        {{1600, 720}, 999999999999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.first) + "x" + std::to_string(c.size.second) + " " + std::to_string(c.bet));
        openAt(c.size);
        seatPlayers({{5, SELF, 9999999999999}, {1, 7, 9999999999999}});
        round(1, 1, 5, 5, {{1, 50}, {5, 100}});
        turn(7);
        run(3);
        bet(RAISED, 7, c.bet);
        run(1);
        auto plate = seatNode(1)->findByName("betPlate");
        ASSERT_TRUE(plate && table_view::shown(plate));
        auto text = std::dynamic_pointer_cast<engine::Label>(plate->getChildByName("bet"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), c.exact ? StringTools::partNum(c.bet) : StringTools::numberShorten(c.bet));
        const auto tb = text->getWorldBoundingBox(), pb = plate->getWorldBoundingBox();
        EXPECT_TRUE(pb.contains({tb.minX(), tb.midY()}) && pb.contains({tb.maxX(), tb.midY()}));
        EXPECT_GE(text->getFontSize() * tb.size.height / text->getContentSize().height, engine::Label::kLegibleFloor);
    }
}
