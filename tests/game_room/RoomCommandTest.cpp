#include <functional>
#include <map>

#include "RoomFixture.h"

#include "app/const/RoomConst.h"
#include "app/infomodel/ActivityInfoModel.h"

using engine::Value;
using Fields = std::map<std::string, std::string>;

class RoomCommandTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
    }
};

struct FrameCase {
    const char* label;
    std::function<void(RoomCommand&)> call;
    uint16_t id;
    Value body;  // null: no body
};

TEST_F(RoomCommandTest, TableSocketMessages) {
    const std::string mark(RoomConst::MSG_SUFFIX);
    const std::vector<FrameCase> cases = {
        {"client seat 1 is wire seat 0",
         [](auto& c) { c.sitDown(1, 2000, true); },
         0x0108,
         {{"seat", 0}, {"chips", 2000}, {"is_auto_buyin", true}, {"auto_buyin_amount", 2000}}},
        {"quick seat",
         [](auto& c) { c.sitDown(9, 500, false); },
         0x0108,
         {{"seat", 8}, {"chips", 500}, {"is_auto_buyin", false}, {"auto_buyin_amount", 500}}},
        {"sit-and-go buy-in has no auto flag",
         [](auto& c) { c.sitDown(2, 1500, std::nullopt); },
         0x0108,
         {{"seat", 1}, {"chips", 1500}, {"auto_buyin_amount", 1500}}},
        {"stand up", [](auto& c) { c.standUp(); }, 0x010a, nullptr},
        {"fold", [](auto& c) { c.fold(); }, 0x010c, nullptr},
        {"check", [](auto& c) { c.check(); }, 0x010e, nullptr},
        {"call", [](auto& c) { c.call(); }, 0x0110, nullptr},
        {"raise to a total", [](auto& c) { c.raise(600); }, 0x0112, {{"chips", 600}}},
        {"chat gets the marker", [](auto& c) { c.sendRoomMsg("halo"); }, 0x0116, {{"message", "halo" + mark}}},
        {"no second marker", [mark](auto& c) { c.sendRoomMsg("halo" + mark); }, 0x0116, {{"message", "halo" + mark}}},
        {"raise record",
         [](auto& c) {
             c.raise(Value{{"chips", "700"}});
         },
         0x0112,
         {{"chips", 700}}},
        {"tip", [](auto& c) { c.giveFee(); }, 0x011d, nullptr},
        {"re-buy", [](auto& c) { c.muBuyinAgain(); }, 0x0120, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        size_t before = framesWritten().size();
        c.call(RoomCommand::instance());
        auto frames = framesWritten();
        ASSERT_EQ(frames.size(), before + 1);
        EXPECT_EQ(frames.back().first, c.id);
        EXPECT_EQ(frames.back().second, c.body);
    }
}

TEST_F(RoomCommandTest, NothingSentForAnEmptyChatOrASeatOffTheTable) {
    RoomCommand::instance().sendRoomMsg("");
    RoomCommand::instance().sitDown(0, 100, true);
    RoomCommand::instance().sitDown(10, 100, true);  // nine seats
    EXPECT_TRUE(framesWritten().empty());
    RoomSocket::instance().disconnect();
    RoomCommand::instance().fold();  // dropped by the socket
    EXPECT_TRUE(framesWritten().empty());
}

struct PostCase {
    const char* label;
    std::function<void(RoomCommand&)> call;
    const char* route;
    Fields fields;  // besides token
};

TEST_F(RoomCommandTest, HttpRoutes) {
    const std::vector<PostCase> cases = {
        {"exit", [](auto& c) { c.exitRoom(); }, "room/exit", {}},
        {"chest", [](auto& c) { c.loadChest(); }, "activity/timebox", {}},
        {"open chest", [](auto& c) { c.openChest(); }, "activity/timebox-reward", {}},
        {"emote", [](auto& c) { c.sendRoomEmoji(2010); }, "room/emoji", {{"emotion_id", "2010"}}},
        {"item at the croupier",
         [](auto& c) { c.useActiveItem(0, 1008); },
         "room/interactive",
         {{"to_player_id", "0"}, {"act_id", "1008"}}},
        {"give chips", [](auto& c) { c.sendChips(7, 300); }, "room/chips/give", {{"player_id", "7"}, {"chips", "300"}}},
        {"gift time", [](auto& c) { c.getSendChipsTime(); }, "room/chips", {}},
        {"spin prize", [](auto& c) { c.getSpinAndGoBonus(); }, "match/spinandgo/reward", {}},
        {"sit time", [](auto& c) { c.getRoomSitTime(); }, "room/sittime", {{"room_id", "31"}}},
        {"lucky bag", [](auto& c) { c.grabLuckyBag(31); }, "activity/lucky-bag/room-bag", {{"room_id", "31"}}},
        {"emote record",
         [](auto& c) {
             c.sendRoomEmoji(Value{{"emoji", 1005}});
         },
         "room/emoji",
         {{"emotion_id", "1005"}}},
        {"item record",
         [](auto& c) {
             c.useActiveItem(Value{{"to_player_id", 7}, {"act_id", 1003}});
         },
         "room/interactive",
         {{"to_player_id", "7"}, {"act_id", "1003"}}},
        {"gift record",
         [](auto& c) {
             c.sendChips(Value{{"player_id", 7}, {"chips", 50}});
         },
         "room/chips/give",
         {{"player_id", "7"}, {"chips", "50"}}},
        {"lucky bag record",
         [](auto& c) {
             c.grabLuckyBag(Value{{"roomId", 31}});
         },
         "activity/lucky-bag/room-bag",
         {{"room_id", "31"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.call(RoomCommand::instance());
        const auto* last = http_->last();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->url, std::string("http://h:8080/api/v1/") + c.route);
        Fields got(last->fields.begin(), last->fields.end());
        Fields want = c.fields;
        want["token"] = "tok";
        EXPECT_EQ(got, want);
    }
}

TEST_F(RoomCommandTest, EmoteReportsLivenessFirstUntilTheTaskIsDone) {
    ActivityInfoModel::resetInstance();
    RoomCommand::instance().sendRoomEmoji(1001);
    EXPECT_EQ(routes(), (std::vector<std::string>{"liveness/replay", "room/emoji"}));
    // The emote task marked done: only the emote.
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_FACE] = 1;
    http_->clear();
    RoomCommand::instance().sendRoomEmoji(1002);
    EXPECT_EQ(routes(), std::vector<std::string>{"room/emoji"});
}
