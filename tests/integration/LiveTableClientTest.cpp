// The client's table layer (RoomSocket, RoomProxy, RoomCommand, the table
// model) plays hands against a live table of the test server over a real
// loopback socket. The table screen's betting buttons are not drawn yet, so the
// test decides from the client's own model and sends through RoomCommand, as
// the buttons will.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>

#include "LiveTables.h"
#include "app/const/RoomConst.h"
#include "tests/support/TableSocketFixture.h"

using engine::Value;
using namespace std::chrono_literals;

namespace {

constexpr int64_t kSelf = 10001;
constexpr int64_t kRoom = 3001;
constexpr int64_t kRule = 101;
constexpr int64_t kStartChips = 100000;
const char* const kToken = "tk-live";

Value liveScenario(int seats, int robots) {
    return Value{{"token", kToken},
                 {"http_default", {{"reply", Value::object()}}},
                 {"live",
                  {{"seed", 11},
                   {"robot_delay", Value::array({0.005, 0.02})},
                   {"settle_seconds", 0.02},
                   {"wait_seconds", 0.02},
                   {"turn_seconds", 15},
                   {"players", Value::array({{{"token", kToken}, {"player_id", kSelf}, {"chips", kStartChips}}})},
                   {"rooms", Value::array({{{"room_id", kRoom},
                                            {"rule_id", kRule},
                                            {"seats", seats},
                                            {"small_blind", 10},
                                            {"min_buyin", 400},
                                            {"max_buyin", 2000},
                                            {"robots", robots}}})}}}};
}

}  // namespace

class LiveTableClientTest : public TableSocketFixture {
protected:
    void SetUp() override {
        TableSocketFixture::SetUp();
        signIn(kToken, kSelf);
    }

    // Registered before the handlers, so it sees the stack a stand-up ends with.
    void beforeHandlers() override {
        MsgDispatcher::instance().addEventListener("267", "test.stoodUp", [this](const SocketEvent& e, void*) {
            if (engine::val::intOr(e.data, "player_id", 0) != kSelf) return;
            const auto& seats = table().seatsInfo;
            auto it = seats.find(mySeat_);
            stoodWith_ = it != seats.end() ? it->second.money : -1;
        });
    }

    void start(int seats, int robots) {
        startServer(liveScenario(seats, robots));
        enteredRoom(kRoom, kRule, seats, 10);
        scene_ = RoomScene::create();
    }

    int freeClientSeat() const {
        const int n = RoomInfoModel::instance().roomInfo.seatNumber;
        for (int s = 1; s <= n; ++s) {
            auto it = table().seatsInfo.find(s);
            if (it == table().seatsInfo.end() || it->second.playerId == 0) return s;
        }
        return 0;
    }

    int mySeat_ = 0;
    int64_t stoodWith_ = -1;
};

TEST_F(LiveTableClientTest, ClientPlaysTwentyHandsAndTheChipsAddUp) {
    start(6, 3);
    const int64_t total = server_->live()->totalChips();

    // The lobby's road into the room: the entry names the table socket.
    Value enter = post("room/enter", {{"room_id", std::to_string(kRoom)}, {"type", "1"}, {"password", ""}});
    ASSERT_EQ(engine::val::intOr(enter, "room_id", 0), kRoom);
    ASSERT_EQ(engine::val::intOr(enter, "rule_id", 0), kRule);
    RoomSocket::instance().connect("127.0.0.1", static_cast<int>(engine::val::intOr(enter, "port", 0)), true);

    bool infoSeen = false;
    MsgDispatcher::instance().addEventListener("512", "test.info", [&](const SocketEvent&, void*) { infoSeen = true; });
    ASSERT_TRUE(pumpUntil([&] { return infoSeen; }));
    // The robots sit as soon as the table opens.
    ASSERT_TRUE(pumpUntil([&] {
        int seated = 0;
        for (auto& [s, info] : table().seatsInfo) seated += info.playerId != 0;
        return seated >= 3;
    }));

    int hands = 0, myTurns = 0, turnsWithCards = 0;
    bool myTurn = false;
    int64_t buyIns = 0;
    MsgDispatcher::instance().addEventListener("515", "test.turn", [&](const SocketEvent& e, void*) {
        if (engine::val::intOr(e.data, "player_id", 0) == kSelf) myTurn = true;
    });
    MsgDispatcher::instance().addEventListener("517", "test.settle", [&](const SocketEvent&, void*) {
        auto it = table().seatsInfo.find(mySeat_);
        if (mySeat_ > 0 && it != table().seatsInfo.end() && it->second.playerId == kSelf) ++hands;
    });

    auto seated = [&] {
        auto it = table().seatsInfo.find(mySeat_);
        return mySeat_ > 0 && it != table().seatsInfo.end() && it->second.playerId == kSelf;
    };
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (hands < 20 && std::chrono::steady_clock::now() < deadline) {
        if (!seated() && stoodWith_ < 0) {
            // Sit down (again after a bust) with the room's maximum.
            mySeat_ = freeClientSeat();
            ASSERT_GT(mySeat_, 0);
            RoomCommand::instance().sitDown(mySeat_, 2000, false);
            buyIns += 2000;
            ASSERT_TRUE(pumpUntil(seated, 5s));
        }
        stoodWith_ = -1;
        ASSERT_TRUE(pumpUntil([&] { return myTurn || hands >= 20 || !seated(); }, 30s)) << "no turn came";
        if (!myTurn) continue;
        myTurn = false;
        ++myTurns;
        const TableInfo& t = table();
        if (t.holeCards.size() == 2) ++turnsWithCards;
        int64_t maxBet = 0;
        // A folded seat's bet of an earlier street stays in its record: it counts for nothing.
        for (auto& [s, info] : t.seatsInfo)
            if (info.lastAction != RoomConst::PLAYER_FOLD) maxBet = std::max(maxBet, info.bet);
        const SeatsInfo& me = t.seatsInfo.at(mySeat_);
        const int64_t bb = t.bigBlindBet;
        // Every third turn opens or raises an unraised pot; otherwise check or call.
        if (myTurns % 3 == 0 && (maxBet == 0 || maxBet == bb) && me.money + me.bet > 3 * bb) {
            RoomCommand::instance().raise(maxBet == 0 ? 2 * bb : 3 * bb);
        } else if (me.bet >= maxBet) {
            RoomCommand::instance().check();
        } else {
            RoomCommand::instance().call();
        }
    }
    ASSERT_GE(hands, 20);
    EXPECT_EQ(turnsWithCards, myTurns) << "the hole cards were there at every turn";
    EXPECT_EQ(server_->live()->totalChips(), total);

    // The room list and the balance follow the table.
    Value rooms = post("rooms", {{"type", "1"}});
    ASSERT_EQ(rooms["list"].size(), 1u);
    EXPECT_EQ(rooms["list"][0]["room_id"], kRoom);
    // The robots and the player (a busted robot may be between hands).
    EXPECT_GE(rooms["list"][0]["on_seat"].get<int>(), 2);
    EXPECT_LE(rooms["list"][0]["on_seat"].get<int>(), 4);

    // Stand up: the stack goes back to the player's record.
    int64_t balance = -1;
    MsgDispatcher::instance().addEventListener("65026", "test.balance", [&](const SocketEvent& e, void*) {
        balance = engine::val::intOr(e.data, "chips", -1);
    });
    stoodWith_ = -1;
    RoomCommand::instance().standUp();
    ASSERT_TRUE(pumpUntil([&] { return stoodWith_ >= 0; }, 5s));
    EXPECT_EQ(server_->live()->chipsOf(kSelf), kStartChips - buyIns + stoodWith_);
    EXPECT_EQ(server_->live()->totalChips(), total);
    EXPECT_EQ(engine::val::intOr(post("player", {{"player_id", std::to_string(kSelf)}}), "chips", 0),
              kStartChips - buyIns + stoodWith_);
    // The server pushes the new balance, so the lobby the player returns to shows the chips held.
    EXPECT_TRUE(pumpUntil([&] { return balance == kStartChips - buyIns + stoodWith_; }, 5s)) << balance;

    // Leaving ends the visit with SELF_EXITED_ROOM.
    bool exited = false;
    MsgDispatcher::instance().addEventListener("65039", "test.exit", [&](const SocketEvent&, void*) { exited = true; });
    post("room/exit", {});
    EXPECT_TRUE(pumpUntil([&] { return exited; }, 5s));
    EXPECT_TRUE(server_->errors().empty()) << Value(server_->errors()).dump();
}

TEST_F(LiveTableClientTest, ReconnectInTheMiddleOfAHandRestoresTheTable) {
    start(3, 2);
    Value enter = post("room/enter", {{"room_id", std::to_string(kRoom)}, {"type", "1"}, {"password", ""}});
    const int port = static_cast<int>(engine::val::intOr(enter, "port", 0));
    RoomSocket::instance().connect("127.0.0.1", port, true);
    int infos = 0;
    MsgDispatcher::instance().addEventListener("512", "test.info", [&](const SocketEvent&, void*) { ++infos; });
    ASSERT_TRUE(pumpUntil([&] { return infos == 1; }));
    mySeat_ = freeClientSeat();
    ASSERT_GT(mySeat_, 0);
    RoomCommand::instance().sitDown(mySeat_, 2000, false);
    bool myTurn = false;
    MsgDispatcher::instance().addEventListener("515", "test.turn", [&](const SocketEvent& e, void*) {
        if (engine::val::intOr(e.data, "player_id", 0) == kSelf) myTurn = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return myTurn; }));
    const auto cards = table().holeCards;
    ASSERT_EQ(cards.size(), 2u);

    // The connection drops on his turn; a new one gets the table as it stands.
    RoomSocket::instance().disconnect();
    table().holeCards.clear();
    RoomSocket::instance().connect("127.0.0.1", port, true);
    ASSERT_TRUE(pumpUntil([&] { return infos == 2; }));
    const TableInfo& t = table();
    EXPECT_GE(t.playingState, 1);
    EXPECT_EQ(t.currentPlayer, mySeat_);
    ASSERT_EQ(t.holeCards.size(), 2u);
    EXPECT_EQ(t.holeCards[0].value, cards[0].value);
    EXPECT_EQ(t.seatsInfo.at(mySeat_).playerId, kSelf);
    EXPECT_GT(t.countDown, 0);
    // And he can act on it.
    myTurn = false;
    int acted = 0;
    for (const char* id : {"269", "271", "273"})
        MsgDispatcher::instance().addEventListener(id, std::string("test.acted") + id,
                                                   [&](const SocketEvent& e, void*) {
                                                       if (engine::val::intOr(e.data, "player_id", 0) == kSelf) ++acted;
                                                   });
    RoomCommand::instance().fold();
    EXPECT_TRUE(pumpUntil([&] { return acted > 0; }, 5s));
    EXPECT_TRUE(server_->errors().empty()) << Value(server_->errors()).dump();
}
