// The own player stands up at each moment of a hand the robots play on: the
// deal, a bet's flight, the sweep into the pot and the payout. Whatever is left
// on the hand layer then belongs to the hand still shown: no card back at the
// croupier or on the empty seat, no stack without its amount, every flight
// landed or gone.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HandFixture.h"

namespace {
constexpr uint16_t STANDED_UP = 267;
constexpr int64_t A = 7, B = 8;  // the robots on seats 3 and 7
constexpr int OWN = 5;
// Card codes: suit = code div 13, rank = code mod 13 from the deuce.
constexpr int SA = 12, HA = 25, C3 = 27, C4 = 28, S2 = 0, S3 = 1, CA = 38, S7 = 5, H9 = 20, C6 = 30, D10 = 47;
const std::vector<int> BOARD = {CA, S7, H9, C6, D10};

bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }
int seatOf(const std::string& name) { return std::stoi(name.substr(name.find_last_of('_') + 1)); }
}  // namespace

class RoomSceneStandUpTest : public HandFixture {
protected:
    // The hand as the table server plays it, step by step; `standAfter` steps
    // in, the player stands up `wait` seconds into what that step starts.
    void play(int standAfter, double wait) {
        seatPlayers({{OWN, SELF, 1000}, {3, A, 2000}, {7, B, 3000}});
        const std::vector<std::function<void()>> steps = {
            // 0: the blinds fly (own big blind), the deal starts.
            [&] {
                round(1, 3, OWN, 3, {{3, 50}, {OWN, 100}});
                holeCards(SA, HA);
                turn(B);
            },
            // 1: the robots call: their bets fly to the bet spots.
            [&] {
                run(2);
                bet(CALLED, B, 100);
                bet(CALLED, A, 100);
            },
            // 2: the flop sweeps the bets into the pot.
            [&] {
                run(1);
                pools(2, {300});
                round(2, 3, OWN, 3, {}, {BOARD[0], BOARD[1], BOARD[2]});
            },
            // 3: turn and river, then the settle: the pot goes to robot A.
            [&] {
                run(1);
                round(2, 3, OWN, 3, {}, {BOARD[0], BOARD[1], BOARD[2], BOARD[3]});
                run(0.5);
                round(2, 3, OWN, 3, {}, BOARD);
                run(0.5);
                std::vector<Result> r = {{A, {300}, {C3, C4}}, {B, {0}, {S2, S3}}};
                if (!stood_) r.push_back({SELF, {0}, {SA, HA}});
                settle(r, BOARD);
            },
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i]();
            if (static_cast<int>(i) == standAfter) {
                run(wait);
                standUp();
            }
        }
        run(8);  // the payout lands
    }

    // A new table scene, the player about to sit down again.
    void resetScene() {
        if (scene_) scene_->dispose();
        engine::director().replaceScene(openScene());
        run(0.05);
        stood_ = revealed_ = false;
    }

    void standUp() {
        revealed_ = hand("shown_3_1") != nullptr;  // the settle's reveal came before
        publish(STANDED_UP, inRoom({{"player_id", SELF}}));
        stood_ = true;
        std::erase_if(players_, [](const Player& p) { return p.pid == SELF; });
    }

    static bool inFlight(const engine::Node& n) {
        if (n.getNumberOfRunningActions() > 0) return true;
        for (const auto& c : n.getChildren())
            if (inFlight(*c)) return true;
        return false;
    }
    engine::Vec2 seatCentre(int s) const {
        auto n = seatNode(s);
        const auto cs = n->getContentSize();
        return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
    }

    // What on the hand layer does not belong to the hand still shown; "" when all does.
    std::string strays() const {
        std::string out;
        auto layer = scene_->hand().layer();
        for (const auto& c : layer->getChildren()) {
            const std::string& name = c->getName();
            if (name == "hand_timer") continue;
            if (inFlight(*c)) {
                out += name + " still moving; ";
                continue;
            }
            if (startsWith(name, "cardBack_")) {
                if (!c->isVisible()) continue;
                const int s = std::stoi(name.substr(9, name.find('_', 9) - 9));
                const auto at = c->getParent()->convertToWorldSpace(c->getPosition());
                const auto home = seatCentre(s);
                if (s == OWN || std::hypot(at.x - home.x, at.y - home.y) > 120 * seatNode(s)->getScale())
                    out += name + " away from a seat in the hand; ";
                else if (hand("shown_" + std::to_string(s) + "_1")) out += name + " beside the seat's shown cards; ";
            } else if (startsWith(name, "hole_") || startsWith(name, "board_") || startsWith(name, "shown_")) {
                if (startsWith(name, "hole_") && !revealed_) out += name + " after the stand-up; ";
                // A card at rest lies face up: a back here is a turn that never ended.
                else if (face(name) == "back") out += name + " face down; ";
            } else if (startsWith(name, "bet_") || startsWith(name, "win_share_") || startsWith(name, "pot_")) {
                bool chips = false;
                for (const auto& k : c->getChildren()) chips = chips || (k->getName() == "chip" && k->isVisible());
                if (!chips) continue;
                auto label = c->getChildByName("chipLabel");
                const bool written = label && label->isVisible();
                auto plate =
                    startsWith(name, "bet_stack_") ? seatNode(seatOf(name))->getChildByName("betPlate") : nullptr;
                if (!written && !(plate && plate->isVisible())) out += name + " without its amount; ";
            } else {
                out += name + " unknown; ";
            }
        }
        return out;
    }

    bool stood_ = false, revealed_ = false;
};

TEST_F(RoomSceneStandUpTest, NothingStraysAfterTheOwnStandUpAtAnyMomentOfTheHand) {
    struct Moment {
        const char* label;
        int after;
        double wait;
    };
    const std::vector<Moment> moments = {
        {"the deal, the own first back flying", 0, 0.3},
        {"the deal, the own second back flying", 0, 0.9},
        {"the own big blind flying", 0, 0.05},
        {"the robots' calls flying", 1, 0.05},
        {"the sweep under way", 2, 0.2},
        {"the board laid, before the settle", 2, 0.9},
        {"the showdown, before the payout", 3, 0.5},
        {"the payout, the share waiting at the pot", 3, 1.5},
        {"the payout, the share flying", 3, 2.2},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.label);
        resetScene();
        play(m.after, m.wait);
        EXPECT_EQ(scene_->mySeatIndex(), 0);
        EXPECT_EQ(strays(), "");
        EXPECT_FALSE(backShown(OWN, 1) || backShown(OWN, 2));
        // Nothing of the hand waits for a flight that will never land: the next hand starts clean.
        publish(GAME_WAIT, inRoom(engine::Value::object()));
        round(1, 7, 3, 7, {{7, 50}, {3, 100}});
        turn(A);
        run(3);
        EXPECT_EQ(strays(), "");
        for (int s : {3, 7}) EXPECT_TRUE(backShown(s, 1) && backShown(s, 2)) << s;
    }
}

// The stand-up mid-deal used to leave the own back that was flying at the
// croupier, shown, and the deal went on giving the empty seat its second card.
TEST_F(RoomSceneStandUpTest, TheDealPassesTheEmptySeatBy) {
    play(0, 0.3);
    auto layer = scene_->hand().layer();
    for (int k = 1; k <= 2; ++k) {
        auto b = layer->getChildByName("cardBack_" + std::to_string(OWN) + "_" + std::to_string(k));
        EXPECT_TRUE(!b || !b->isVisible()) << k;
    }
    EXPECT_EQ(hand("hole_1"), nullptr);
    EXPECT_EQ(hand("hole_2"), nullptr);
}

// The own bet stays in the hand after its player left: it writes its own
// amount, since the seat's plate went with him, and is swept with the others.
TEST_F(RoomSceneStandUpTest, TheBetOfTheEmptySeatWritesItsAmountUntilTheSweep) {
    seatPlayers({{OWN, SELF, 1000}, {3, A, 2000}, {7, B, 3000}});
    round(1, 3, OWN, 3, {{3, 50}, {OWN, 100}});
    run(0.05);
    standUp();
    run(1);
    auto st = hand("bet_stack_" + std::to_string(OWN));
    ASSERT_NE(st, nullptr);
    auto label = std::dynamic_pointer_cast<engine::Label>(st->getChildByName("chipLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), amount(100));
    EXPECT_FALSE(seatNode(OWN)->getChildByName("betPlate")->isVisible());
    bet(CALLED, B, 100);
    bet(CALLED, A, 100);
    run(0.5);
    pools(2, {300});
    round(2, 3, OWN, 3, {}, {BOARD[0], BOARD[1], BOARD[2]});
    run(2);
    EXPECT_EQ(hand("bet_stack_" + std::to_string(OWN)), nullptr);
    EXPECT_EQ(stack("pot_1"), amount(300));
}

// All in before the deal is over: the settle's reveal ends the deal, so no back
// comes to lie beside the cards shown, nor flies on from the croupier.
TEST_F(RoomSceneStandUpTest, TheShowdownDuringTheDealEndsTheDeal) {
    seatPlayers({{OWN, SELF, 1000}, {3, A, 2000}, {7, B, 3000}});
    round(1, 3, OWN, 3, {{3, 50}, {OWN, 100}});
    holeCards(SA, HA);
    turn(B);
    run(0.3);
    standUp();
    settle({{A, {150}, {C3, C4}}, {B, {0}, {S2, S3}}}, BOARD);
    run(8);
    EXPECT_EQ(strays(), "");
    for (int s : {3, 7}) EXPECT_FALSE(backShown(s, 1) || backShown(s, 2)) << s;
    EXPECT_EQ(face("shown_3_1"), img(C3));
}
