// The desktop scenario's hand played by the local test game server on a real
// table socket into RoomProxy.
#if __has_include("TestServer.h")
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Label.h"
#include "app/scenes/room/TableParts.h"
#include "tests/support/TableSocketFixture.h"

using engine::Value;

namespace {

// The scenario's waits, shortened so the hand plays in a few seconds.
void scaleDelays(Value& v, double factor) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "delay" && it.value().is_number()) it.value() = it.value().get<double>() * factor;
            else scaleDelays(it.value(), factor);
        }
    } else if (v.is_array()) {
        for (auto& e : v) scaleDelays(e, factor);
    }
}

// The first snapshot is drawn: the waiting layer is gone.
bool tableDrawn(const RoomScene& scene) {
    auto w = scene.getChildByName("waiting_layer");
    return w && !w->isVisible();
}

// The turn clock runs on the seat's badge.
bool clockOn(const RoomScene& scene, int seat) {
    auto n = scene.seats().seatNode(seat);
    auto l = n ? std::dynamic_pointer_cast<engine::Label>(n->findByName("clock")) : nullptr;
    return l && !l->getString().empty();
}

}  // namespace

class TableServerTest : public TableSocketFixture {
protected:
    void SetUp() override {
        TableSocketFixture::SetUp();
        std::string error;
        auto scenario = testserver::TestServer::loadScenario(
            std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/desktop.json", &error);
        ASSERT_TRUE(scenario) << error;
        scaleDelays(*scenario, 0.1);
        signIn(engine::val::textOr(*scenario, "token"), 10001);
        startServer(std::move(*scenario));
        if (HasFatalFailure()) return;
        // The scenario's room 2001 of rule 201 (9 seats, 50/100).
        enteredRoom(2001, 201, 9, 50);
        scene_ = RoomScene::create();
    }
};

TEST_F(TableServerTest, DesktopHandEndsWithTheScenarioStacksAndPots) {
    connectTable();

    // LOGIN brings ENTERED_ROOM and the snapshot.
    ASSERT_TRUE(pumpUntil([&] { return tableDrawn(*scene_); }));
    ASSERT_EQ(table().seatsInfo.size(), 2u);
    EXPECT_EQ(table().seatsInfo.at(1).playerId, 20001);
    EXPECT_EQ(table().seatsInfo.at(3).money, 5000);
    EXPECT_EQ(table().playingState, 0);
    EXPECT_EQ(table().raiseBet, 100);

    // Sit at client seat 2 with 2000; the server deals a hand and gives us the turn.
    RoomCommand::instance().sitDown(2, 2000, true);
    ASSERT_TRUE(pumpUntil([&] { return table().currentPlayer == 2 && clockOn(*scene_, 2); }));
    EXPECT_EQ(table().seatsInfo.at(2).money, 2000);
    EXPECT_EQ(table().seatsInfo.at(2).bet, 0);
    EXPECT_EQ(table().seatsInfo.at(1).bet, 50);
    EXPECT_EQ(table().seatsInfo.at(3).bet, 100);
    ASSERT_EQ(table().holeCards.size(), 2u);

    // Call; the scripted hand runs to the settlement. The table is read as each
    // message left it (the next hand may follow at once on a slow machine).
    std::optional<TableInfo> settled, waiting;
    MsgDispatcher::instance().addEventListener("517", "test.settled",
                                               [&](const SocketEvent&, void*) { settled = table(); });
    MsgDispatcher::instance().addEventListener("513", "test.waiting",
                                               [&](const SocketEvent&, void*) { waiting = table(); });
    RoomCommand::instance().call();
    ASSERT_TRUE(pumpUntil([&] { return settled.has_value(); }));
    const auto& t = *settled;
    EXPECT_EQ(t.playingState, 6);
    EXPECT_EQ(t.commCards.size(), 5u);
    EXPECT_EQ(t.seatsInfo.at(2).money, 2200);
    EXPECT_EQ(t.seatsInfo.at(2).winAmount, 300);
    EXPECT_EQ(t.seatsInfo.at(1).money, 4900);
    EXPECT_EQ(t.seatsInfo.at(3).money, 4900);
    ASSERT_EQ(t.betPools.size(), 1u);
    EXPECT_EQ(t.betPools[0].amount, 300);
    EXPECT_EQ(t.betPools[0].players, std::vector<int>{2});
    ASSERT_EQ(t.seatsInfo.at(2).privCards.size(), 2u);
    EXPECT_EQ(t.seatsInfo.at(2).privCards[0].value, 12);

    // GAME_WAIT puts the table back to waiting.
    ASSERT_TRUE(pumpUntil([&] { return waiting.has_value(); }));
    EXPECT_EQ(waiting->playingState, 0);
    EXPECT_EQ(waiting->seatsInfo.at(2).status, 0);

    // What the server received from us: LOGIN with the token, SIT_DOWN at wire seat 1, CALL.
    std::vector<uint16_t> ids;
    Value sit;
    for (const auto& m : server_->socketMessages()) {
        if (m.socket != testserver::SocketKind::Table) continue;
        ids.push_back(m.id);
        if (m.id == 0x0108) sit = m.body;
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{0x0003, 0x0108, 0x0110}));
    EXPECT_EQ(sit["seat"], 1);
    EXPECT_EQ(sit["chips"], 2000);
    EXPECT_TRUE(server_->errors().empty()) << Value(server_->errors()).dump();
}
#endif
