// The novice room's five scripted hands: the test server's novice table (two
// robots that check or call, the person's cards by the script) played into the
// real table scene with its novice guide, over a loopback table socket. The
// player checks or calls, so every hand ends in a showdown that the guide's
// board compares.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "TestServer.h"
#include "tests/support/TableSocketFixture.h"
#include "app/app/WndManager.h"
#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/info/GlobalVars.h"
#include "app/info/PlayerInfo.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/RoomProxy.h"
#include "app/room/TableConst.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/views/table/Card.h"
#include "app/views/table/NoviceCardTypeBoard.h"
#include "app/views/table/NoviceRoomLayer.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "app/lang/Lang.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Services.h"
#include "engine/services/TcpSocket.h"
#include "tests/support/FreshTransport.h"
#include "tests/support/RecordingHttpClient.h"
#include "tests/support/Screen.h"

using engine::Value;
using namespace std::chrono_literals;

namespace {
constexpr int64_t kSelf = 10001;
constexpr int64_t kRoom = 9003;
const char* const kToken = "tk-novice";

Value noviceScenario() {
    return Value{{"token", kToken},
                 {"http_default", {{"reply", Value::object()}}},
                 {"live",
                  {{"seed", 5},
                   {"robot_delay", Value::array({0.005, 0.02})},
                   // Longer than the table's payout, whose end counts the hand.
                   {"settle_seconds", 4.5},
                   {"wait_seconds", 0.05},
                   {"turn_seconds", 15},
                   {"players", Value::array({{{"token", kToken}, {"player_id", kSelf}, {"chips", 100000}}})},
                   {"rooms", Value::array({{{"room_id", kRoom},
                                            {"rule_id", RoomConst::NoviceRoomRuleId},
                                            {"seats", 9},
                                            {"small_blind", 5},
                                            {"min_buyin", 200},
                                            {"max_buyin", 1000},
                                            {"robots", 2},
                                            {"novice", true}}})}}}};
}

// What one settle left on the guide's board.
struct Seen {
    std::vector<int> hole;  // the player's
    std::array<std::string, 3> types;
    int markedRow = 0;
};
}  // namespace

class NoviceRoomClientTest : public TableSocketFixture {
protected:
    void SetUp() override {
        TableSocketFixture::SetUp();
        signIn(kToken, kSelf);
        GlobalVars::instance().selfInfo->playerName = "Pemain";
        // The board's layout and the hand-type names.
        const std::string res = std::string(CLIENT_SOURCE_DIR) + "/res/";
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setSearchPaths({std::string(CLIENT_BINARY_DIR) + "/res/", res});
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::LayoutLoader::resetInstance();
        Lang::resetInstance();
        engine::FileSystem::instance().addSearchPath(res + "lang/id_ID/");
        Lang::create();
        startServer(noviceScenario());
    }

    void TearDown() override {
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        engine::setResourceResolver(nullptr);
        engine::FileSystem::resetInstance();
        TableSocketFixture::TearDown();
    }
};

TEST_F(NoviceRoomClientTest, FiveScriptedHandsEndWithTheBoardsHandTypesAndTheReturn) {
    // The novice entry (type 3, no room) names the novice table.
    Value enter = post("room/enter", {{"room_id", "0"}, {"type", "3"}, {"password", ""}});
    ASSERT_EQ(engine::val::intOr(enter, "room_id", 0), kRoom);
    ASSERT_EQ(engine::val::intOr(enter, "rule_id", 0), RoomConst::NoviceRoomRuleId);
    auto& r = RoomInfoModel::instance().roomInfo;
    r.roomId = kRoom;
    r.ruleId = RoomConst::NoviceRoomRuleId;
    r.roomType = RoomConst::NoviceRoomType;
    r.subType = RoomConst::NoviceRoomSubType;
    r.seatNumber = 9;
    r.smallBlindBet = 5;
    r.bigBlindBet = 10;
    r.maxBuy = 1000;
    scene_ = RoomScene::create();
    engine::director().replaceScene(scene_);
    auto guide = NoviceRoomLayer::of(*scene_);
    ASSERT_NE(guide, nullptr);
    RoomSocket::instance().connect("127.0.0.1", static_cast<int>(engine::val::intOr(enter, "port", 0)), true);

    // The robots take seats 6 and 7; the guide offers only the bottom seat.
    ASSERT_TRUE(pumpUntil([&] {
        auto& s = table().seatsInfo;
        return s.count(6) && s.count(7) && s.at(6).playerId != 0 && s.at(7).playerId != 0;
    }));
    for (int s = 1; s <= 9; ++s)
        EXPECT_EQ(scene_->seats().seatNode(s)->findByName("sit")->isVisible(), s == 5) << "seat " << s;
    // The players of the room, as the lobby's request brings them.
    MsgDispatcher::instance().dispatchEvent(SocketEvent("room", post("room", {{"room_id", std::to_string(kRoom)}})));
    for (int s : {6, 7})
        ASSERT_TRUE(GlobalVars::instance().otherPlayerInfo.count(std::to_string(table().seatsInfo.at(s).playerId)));

    std::vector<Seen> seen;
    bool myTurn = false;
    MsgDispatcher::instance().addEventListener("515", "test.turn", [&](const SocketEvent& e, void*) {
        if (engine::val::intOr(e.data, "player_id", 0) == kSelf) myTurn = true;
    });
    // Registered after the handlers: the board of this settle is drawn.
    MsgDispatcher::instance().addEventListener("517", "test.settle", [&](const SocketEvent&, void*) {
        Seen s;
        for (const auto& c : table().holeCards) s.hole.push_back(c.value);
        auto board = guide->board();
        if (board) {
            for (int row = 1; row <= 3; ++row) {
                auto node = board->layout()->findByName(NoviceCardTypeBoard::ROWS[static_cast<size_t>(row)]);
                auto type = node ? std::dynamic_pointer_cast<engine::Label>(node->getChildByName("type")) : nullptr;
                s.types[static_cast<size_t>(row - 1)] = type ? type->getString() : "";
                const auto& cards = board->cardsOf(row);
                if (!cards.empty() && cards.front()->hasBorder()) s.markedRow = row;
            }
        }
        seen.push_back(s);
    });

    // The bottom sit button buys in at the room's maximum.
    screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->seats().seatNode(5)->findByName("sit")));
    ASSERT_TRUE(pumpUntil([&] { return scene_->mySeatIndex() == 5; }, 5s));
    EXPECT_EQ(table().seatsInfo.at(5).money, 1000);

    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (seen.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        if (!pumpUntil([&] { return myTurn || seen.size() >= 5; }, 30s)) break;
        if (!myTurn) continue;
        myTurn = false;
        int64_t maxBet = 0;
        for (auto& [s, info] : table().seatsInfo) maxBet = std::max(maxBet, info.bet);
        if (table().seatsInfo.at(5).bet >= maxBet) RoomCommand::instance().check();
        else RoomCommand::instance().call();
    }
    ASSERT_EQ(seen.size(), 5u);

    // The script's hands, told by the player's first card, with the hand types
    // of the three rows and the winner's row.
    const auto& names = CardConst::CARD_TYPE_NAME;
    ASSERT_EQ(names.size(), 10u);
    ASSERT_FALSE(names[0].empty());
    struct Expect {
        int first;
        int player, seat6, seat7;  // hand types
        int winnerRow;
    };
    const Expect want[] = {
        {12, 3, 0, 0, 1},  // three aces win
        {11, 1, 3, 0, 2},  // seat 6's three nines
        {5, 4, 1, 1, 1},   // the straight to the jack
        {9, 6, 2, 7, 3},   // seat 7's four fours beat the full house
        {48, 8, 1, 3, 1},  // the straight flush
    };
    for (size_t h = 0; h < 5; ++h) {
        SCOPED_TRACE("hand " + std::to_string(h + 1));
        ASSERT_EQ(seen[h].hole.size(), 2u);
        EXPECT_EQ(seen[h].hole[0], want[h].first);
        EXPECT_EQ(seen[h].types[0], names[static_cast<size_t>(want[h].player)]);
        EXPECT_EQ(seen[h].types[1], names[static_cast<size_t>(want[h].seat6)]);
        EXPECT_EQ(seen[h].types[2], names[static_cast<size_t>(want[h].seat7)]);
        EXPECT_EQ(seen[h].markedRow, want[h].winnerRow);
    }
    // The hands were numbered 1 to 5 and the fifth payout starts the return.
    ASSERT_TRUE(pumpUntil([&] { return guide->isReturnPending(); }, 10s));
    const auto exitPosted = [&] {
        for (const auto& q : http_->requests())
            if (q.url.find("room/exit") != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(exitPosted());
    EXPECT_TRUE(pumpUntil(exitPosted, 10s)) << "the table closes by itself after the fifth hand";
    EXPECT_TRUE(server_->errors().empty()) << Value(server_->errors()).dump();
}
