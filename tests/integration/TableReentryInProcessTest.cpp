// The login finds the player still seated at a full table: the lobby enters it
// again at once and the table is drawn from the server's snapshot alone.
#include <string>

#include "InProcessApp.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/utils/StringTools.h"
#include "engine/core/Label.h"

using engine::Value;
using testserver::SocketKind;

namespace {

class TableReentryInProcessTest : public InProcessApp {
protected:
    static Value scenario() {
        std::string err;
        auto s = testserver::TestServer::loadScenario(
            std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/table-tourney/reentry.json", &err);
        EXPECT_TRUE(s.has_value()) << err;
        return s ? *s : Value::object();
    }
    // The snapshot the scenario's table sends after the table login.
    static Value snapshotSent(const Value& sc) {
        for (const Value& a : sc["table"]["on"]["3"])
            if (engine::val::intOr(a, "id", 0) == 512) return a["body"];
        return Value();
    }
    static std::string labelIn(const engine::NodePtr& n, const char* name) {
        auto l = n ? std::dynamic_pointer_cast<engine::Label>(n->findByName(name)) : nullptr;
        return l ? l->getString() : std::string();
    }
    static bool shown(const engine::NodePtr& n) {
        if (!n) return false;
        for (auto* p = n.get(); p; p = p->getParent())
            if (!p->isVisible()) return false;
        return true;
    }
};

TEST_F(TableReentryInProcessTest, LoginAtAFullTableDrawsItFromTheSnapshot) {
    const Value sc = scenario();
    const Value snap = snapshotSent(sc);
    ASSERT_TRUE(snap.is_object());
    startServer(sc);
    startClient();
    devLogin();
    ASSERT_TRUE(
        runUntil([] { return RoomScene::current() && RoomInfoModel::instance().tableInfo.seatsInfo.size() == 9; }, 30));
    runFor(1);
    auto scene = RoomScene::current();
    ASSERT_TRUE(scene);
    // Entered again without a quick seat and without a second sit-down.
    EXPECT_EQ(requestsOf("room/enter"), 1u);
    EXPECT_FALSE(server->waitForSocket(SocketKind::Table, 264, std::chrono::milliseconds(0)));

    for (const Value& row : snap["players"]) {
        const int seat = static_cast<int>(engine::val::intOr(row, "seat", -1)) + 1;
        SCOPED_TRACE("seat " + std::to_string(seat));
        auto node = scene->seats().seatNode(seat);
        ASSERT_TRUE(node);
        // Every seat is taken: a badge with the snapshot's stack, no sit button.
        EXPECT_FALSE(shown(node->findByName("sit")));
        EXPECT_EQ(labelIn(node, "chips"), StringTools::partNum(engine::val::intOr(row, "chips", 0)));
    }
    // The round bets of the snapshot stand on their seats.
    for (const Value& bet : snap["seat_chips"]) {
        const int seat = static_cast<int>(engine::val::intOr(bet, "seat", -1)) + 1;
        EXPECT_EQ(labelIn(scene->seats().seatNode(seat), "bet"),
                  StringTools::partNum(engine::val::intOr(bet, "chips", 0)))
            << "seat " << seat;
    }
    // The flop and nothing after it.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(shown(scene->findByName("board_" + std::to_string(i))), i <= 3) << "board " << i;
    // Both pots.
    const auto& pools = snap["bet_pools"];
    for (size_t i = 1; i <= pools.size(); ++i) {
        auto pot = scene->findByName("pot_" + std::to_string(i));
        ASSERT_TRUE(pot) << "pot " << i;
        bool found = false;
        const std::string want = StringTools::partNum(pools[i - 1].get<int64_t>());
        std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
            if (auto l = dynamic_cast<const engine::Label*>(&n); l && l->getString() == want) found = true;
            for (auto& c : n.getChildren()) walk(*c);
        };
        walk(*pot);
        EXPECT_TRUE(found) << "pot " << i << " shows " << want;
    }
    EXPECT_FALSE(shown(scene->findByName("pot_3")));
    // The own seat is known and the hand goes on with seat 7 to act.
    EXPECT_EQ(scene->mySeatIndex(), 5);
    EXPECT_EQ(RoomInfoModel::instance().tableInfo.currentPlayer, 7);
}

}  // namespace
