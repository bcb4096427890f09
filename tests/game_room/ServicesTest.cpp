/*
 * Drives an open room scene with socket pushes and HTTP replies, then checks the room state, seat
 * records, on-screen texts and windows that result. Set-up opens the scene and publishes a table
 * snapshot, so tests start with the own player in seat 1 and player 7 in seat 3 with 2000 chips.
 * Pushes go in through publish() by command number, replies through reply() by request path.
 * Singletons such as GlobalVars and WndManager are shared with the code under test, so several
 * tests set them before acting. Where nothing may happen, mark() sets the starting point and
 * unchanged() judges what came after it.
 */
#include "RoomFixture.h"

#include "app/const/ActivityConst.h"
#include "app/views/tournaments/SecondBuyInWnd.h"
#include "app/views/tournaments/TurnamentRankWnd.h"
#include "app/views/table/RoomActivityPanel.h"
#include "app/views/table/SpinAndGoBox.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"

#include "app/const/RoomConst.h"
#include "app/info/LobbyInfo.h"
#include "app/platform/Notices.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/MsgWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "tests/support/Screen.h"
#include "tests/support/RecordingHttpClient.h"

using engine::Value;

namespace {
// Command numbers for publish(), written in decimal: 512 is the 0x0200 that the smoke test uses
// for the same snapshot.
constexpr uint16_t TABLE_INFO = 512, ROOM_MSG = 279, FACE = 282, SEND_CHIPS = 284, ROOM_FEE = 286, MU_BUYIN = 287,
                   NEW_MU_ROOM = 65033, SELF_EXITED = 65039, SPIN_BONUS = 65044, GUESS_REWARD = 65047, KICK = 65049,
                   LUCKY_BAG = 65050, ACTIVE_ITEM = 65489, ADD_FRIEND = 65490;
}

class ServicesTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Comes before openScene() so that the layout is available while the scene is being built.
        useResources();  // the activity corner's layout
        openScene();
        publish(TABLE_INFO, snapshot());
        // The snapshot itself causes scene calls. Marking after it lets a test use unchanged() for
        // its own messages alone.
        mark();
    }
    void TearDown() override {
        dropResources();
        RoomFixture::TearDown();
    }
};

// One timebox reply with the state and texts it must lead to. The reply's raw time and the stored
// countDown are separate because they can differ: time 300 with chips 0 is stored as countDown 0.
struct ChestCase {
    const char* label;
    Value reply;
    bool canOpen;
    int64_t countDown, chips;
    std::string time, caption;
    bool claimable;
};

namespace {
std::shared_ptr<RoomActivityPanel> chestPanel(const RoomScene& s) {
    // The cast gives null when there is no activity panel or it is of another kind. The helpers
    // below turn that into an empty text or false, so an expectation fails instead of the test
    // crashing.
    return std::dynamic_pointer_cast<RoomActivityPanel>(s.modes().activityPanel());
}
// The chest row's time ("chestTime") or its button's text ("chestButton").
std::string chestText(const RoomScene& s, const char* name) {
    auto panel = chestPanel(s);
    if (!panel) return {};
    // Any name other than "chestTime" falls through to the button's text.
    if (std::string(name) == "chestTime") return panel->rowLabel("chest");
    auto b = panel->rowButton("chest");
    return b ? b->getTitleText() : std::string();
}
// Whether the chest button takes a press once the reward panel is open.
bool chestClaimable(const RoomScene& s) {
    auto panel = chestPanel(s);
    if (!panel) return false;
    // This has a lasting effect: the reward panel is not closed again, so it is open for whatever
    // the test does next.
    panel->setRoomRewardPanelVisible(true);
    auto b = panel->rowButton("chest");
    return b && b->isEnabled();
}
}  // namespace

TEST_F(ServicesTest, ChestReplies) {
    const std::string receive = Lang::instance().parse(LangConst::GLOBAL_RECEIVE);
    // The cases run in one scene, so each reply must fully replace the state of the one before,
    // including leaving "DONE" again. A time of 120 seconds reads "02:00" and keeps the chest
    // shut, with the prize as the button's caption. Zero chips outranks the time: 300 seconds
    // still gives "00:00" and "DONE". Numbers sent as text count like numbers.
    const std::vector<ChestCase> cases = {
        {"ripe chest", {{"time", 0}, {"chips", 500}}, true, 0, 500, "00:00", receive, true},
        {"waiting chest",
         {{"time", 120}, {"chips", 500}},
         false,
         120,
         500,
         "02:00",
         "$" + StringTools::partNum(int64_t{500}),
         false},
        {"no chest left", {{"time", 300}, {"chips", 0}}, false, 0, 0, "00:00", "DONE", false},
        {"decimal texts", {{"time", "0"}, {"chips", "800"}}, true, 0, 800, "00:00", receive, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reply("activity/timebox", c.reply);
        // An ASSERT, because the following lines dereference chestInfo.
        ASSERT_TRUE(room().chestInfo);
        EXPECT_EQ(room().chestInfo->canOpen, c.canOpen);
        EXPECT_EQ(room().chestInfo->countDown, c.countDown);
        EXPECT_EQ(room().chestInfo->chips, c.chips);
        EXPECT_EQ(chestText(*scene_, "chestTime"), c.time);
        EXPECT_EQ(chestText(*scene_, "chestButton"), c.caption);
        EXPECT_EQ(chestClaimable(*scene_), c.claimable);
    }
}

TEST_F(ServicesTest, ChestRewardIsTheOldChest) {
    // Puts a chest of 1000 in place, which is the amount the first reward below has to announce.
    reply("activity/timebox", {{"time", 0}, {"chips", 1000}});
    mark();
    auto& L = Lang::instance();
    // Builds the expected message from the chips just won and the chips of the chest that follows.
    // A next value of 0 selects the closing text instead of the one that names another prize.
    auto won = [&](int64_t now, int64_t next) {
        return L.parse(LangConst::ROOM_CONG_GET_CHEST, {StringTools::partNum(now)}) + " , " +
               (next > 0 ? L.parse(LangConst::ROOM_CONTINUE_TO_GET_CHEST, {StringTools::partNum(next)})
                         : L.parse(LangConst::ROOM_CHEST_COMPLETE));
    };
    // The reward reply describes the next chest, not the one just opened. The message therefore
    // says 1000, taken from the chest held until now, while the row starts counting 600 seconds as
    // "10:00" towards 2000.
    reply("activity/timebox-reward", {{"time", 600}, {"chips", 2000}});
    EXPECT_EQ(chestText(*scene_, "chestTime"), "10:00");
    EXPECT_EQ(topLabelText(), won(1000, 2000));
    EXPECT_EQ(room().chestInfo->countDown, 600);
    // The chest of 2000 from the previous reply is now the old one. Zero chips in this reply means
    // none follows, so the button ends as "DONE" and takes no press.
    reply("activity/timebox-reward", {{"time", 0}, {"chips", 0}});
    EXPECT_EQ(topLabelText(), won(2000, 0));
    EXPECT_EQ(chestText(*scene_, "chestButton"), "DONE");
    EXPECT_FALSE(chestClaimable(*scene_));
    // Without any chest before, the reward is 0.
    room().chestInfo.reset();
    reply("activity/timebox-reward", {{"time", 5}, {"chips", 10}});
    EXPECT_EQ(topLabelText(), won(0, 10));
}

TEST_F(ServicesTest, KickOfTheOwnPlayerBansForAnHour) {
    // A fixed server clock makes the end of the ban exact: 1700000000 + 3600 = 1700003600.
    GlobalVars::instance().serverInfoModel.setServerTime(1'700'000'000);
    room().sitTime = 0;
    // The room id arrives as text and still matches the current room. Who kicked whom is recorded
    // for any victim at this table, but sitTime moves only when the victim is the own player.
    publish(KICK, {{"room_id", "31"}, {"player_id", 7}, {"kick_player_id", 9}});
    EXPECT_EQ(room().sitTime, 0);
    EXPECT_EQ(room().serviceType, 9);
    EXPECT_EQ(room().fromPlayer, 7);
    EXPECT_EQ(room().toPlayer, 9);
    EXPECT_EQ(topLabelText(), "");  // another player's kick shows nothing
    publish(KICK, {{"room_id", "31"}, {"player_id", 7}, {"kick_player_id", SELF}});
    EXPECT_EQ(room().sitTime, 1'700'000'000 + 3600);
    EXPECT_EQ(topLabelText(), Lang::instance().parse(LangConst::ROOM_YOU_HAVE_BEEN_KICKED, {"01:00:00"}));
    mark();
    // The same kick for room 32 must be ignored. The mark just above keeps the effects of the
    // accepted kick out of this check.
    publish(KICK, {{"room_id", "32"}, {"player_id", 7}, {"kick_player_id", SELF}});
    EXPECT_TRUE(unchanged());
}

// A chat push and the line it must produce. The field pos is the sender's seat and is 0 when he
// has none; label_ carries the underscore because label already names the case.
struct ChatCase {
    const char* label;
    Value playerId;
    std::string message;
    std::string msg, label_;
    int pos;
};

TEST_F(ServicesTest, ChatLines) {
    // The name in brackets comes from the stored player record, not from the push, so it has to be
    // set first. Player 555 has no stored name and appears as GUEST.
    GlobalVars::instance().otherPlayer(7)->playerName = "Budi";
    // This local hides the fixture's mark() for the rest of the test, so mark() cannot be called
    // plainly in here.
    const std::string mark(RoomConst::MSG_SUFFIX);
    const std::vector<ChatCase> cases = {
        {"known player", 7, "halo" + mark, "halo", "[Budi] halo", 3},
        {"own line", SELF, "hi" + mark, "hi", "[Me] hi", 1},
        {"unknown name", 555, "yo" + mark, "yo", "[GUEST] yo", 0},
        {"two markers keep the part before the first", 7, "a" + mark + "b" + mark, "a", "[Budi] a", 3},
        {"no marker is kept whole", 7, "plain", "plain", "[Budi] plain", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        publish(ROOM_MSG, inRoom({{"player_id", c.playerId}, {"message", c.message}}));
        EXPECT_EQ(room().currentMsg.msg, c.msg);
        EXPECT_EQ(room().currentMsg.label, c.label_);
        EXPECT_EQ(room().currentMsg.pos, c.pos);
        EXPECT_EQ(chatBarText(), c.label_);
    }
}

struct FaceCase {
    int64_t id;
    std::string kind;
    int index;
};

TEST_F(ServicesTest, EmoteIdsDecode) {
    // The thousands pick the set and the rest, less one, is the index counted from 0: 2010 is set
    // "f1" with 10 - 1 = 9, and 3020 is "f2" with 19. 4005 belongs to no known set, yet its index
    // is still decoded as 4.
    for (const auto& c : {FaceCase{1001, "f0", 0}, FaceCase{2010, "f1", 9}, FaceCase{3020, "f2", 19},
                          FaceCase{2007, "f1", 6}, FaceCase{4005, "40", 4}}) {
        SCOPED_TRACE(c.id);
        // The id is sent as text here and as a number in the next test; both forms have to decode.
        // The chips value is the sender's new stack, and it applies even when the emote is
        // unknown.
        publish(FACE, {{"player_id", 7}, {"emotion_id", std::to_string(c.id)}, {"chips", 1990}});
        EXPECT_EQ(room().currentFace.subType, c.kind);
        EXPECT_EQ(room().currentFace.id, c.index);
        EXPECT_EQ(room().currentFace.pos, 3);
        EXPECT_EQ(room().currentFace.playerId, 7);
        EXPECT_EQ(seat(3).money, 1990);
        // A known set plays at the sender's face place; an unknown one shows nothing.
        auto shown = onFaceLayer("emote");
        EXPECT_EQ(shown.size(), c.kind == "40" ? 0u : 1u);
        auto felt = scene_->getChildByName("felt");
        // slotOf() turns the table seat into a screen slot counted from 1, while FACE_POS is
        // indexed from 0, hence the minus one.
        const auto face = RoomConst::FACE_POS.at(static_cast<size_t>(scene_->seats().slotOf(3) - 1));
        for (auto& e : shown) {
            // FACE_POS is relative to the unscaled felt, so the offset is multiplied by the felt's
            // scale before its position is added.
            EXPECT_FLOAT_EQ(e->getPosition().x, felt->getPosition().x + face.x * felt->getScale());
            // Clears the emote so that the next case counts only its own.
            e->removeFromParent(true);
        }
        EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{1990}));
    }
}

TEST_F(ServicesTest, EmoteChangesChipsOnlyOnTheSendersOwnSeat) {
    // No seat: nothing.
    publish(FACE, {{"player_id", 555}, {"emotion_id", 1001}, {"chips", 1}});
    EXPECT_TRUE(unchanged());
    // A seat in the room map whose record is missing: nothing, and no record is made.
    room().playersDic["9"] = 6;
    publish(FACE, {{"player_id", 9}, {"emotion_id", 1001}, {"chips", 1}});
    EXPECT_TRUE(unchanged());
    // count() looks up the seat without inserting it, so the check cannot create the very record
    // it says is absent.
    EXPECT_EQ(table().seatsInfo.count(6), 0u);
    // A stale map entry pointing at another player's seat: his stack stays and no emote plays.
    room().playersDic["9"] = 3;
    publish(FACE, {{"player_id", 9}, {"emotion_id", 1001}, {"chips", 1}});
    // Seat 3 belongs to player 7 and keeps the 2000 from the snapshot, although the map now leads
    // player 9 there.
    EXPECT_EQ(seat(3).money, 2000);
    EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{2000}));
    EXPECT_TRUE(onFaceLayer("emote").empty());
    EXPECT_TRUE(unchanged());
    // The sender's own seat.
    mark();
    publish(FACE, {{"player_id", 7}, {"emotion_id", 1001}, {"chips", 1500}});
    EXPECT_EQ(seat(3).money, 1500);
    EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{1500}));
    EXPECT_EQ(room().currentFace.subType, "f0");
    EXPECT_EQ(onFaceLayer("emote").size(), 1u);
}

TEST_F(ServicesTest, ItemsTipsGiftsAndFriendRequests) {
    // Every accepted push overwrites serviceType and serviceValue, so each group of checks has to
    // stand directly after its push. An item sent to player 0 leaves the value at 0; the one sent
    // to the own player carries the sender's id, 7.
    publish(ACTIVE_ITEM, inRoom({{"from_player_id", 7}, {"to_player_id", 0}, {"act_id", 1001}}));
    EXPECT_EQ(room().serviceType, 4);
    EXPECT_EQ(room().serviceValue, 0);
    publish(ACTIVE_ITEM, inRoom({{"from_player_id", 7}, {"to_player_id", SELF}, {"act_id", 1008}}));
    EXPECT_EQ(room().serviceValue, 7);
    EXPECT_EQ(room().toPlayer, SELF);
    EXPECT_EQ(onFaceLayer("active_item").size(), 2u);  // one at the croupier, one at the own seat

    // The chips field is the stack after the fee, not the fee itself, so 990 is stored as it
    // comes. The rand number ends up in serviceValue.
    publish(ROOM_FEE, inRoom({{"player_id", SELF}, {"chips", 990}, {"rand", 17}}));
    EXPECT_EQ(room().serviceType, 6);
    EXPECT_EQ(room().serviceValue, 17);
    EXPECT_EQ(seat(1).money, 990);
    EXPECT_EQ(seatText(1, "chips"), StringTools::partNum(int64_t{990}));
    publish(ROOM_FEE, inRoom({{"player_id", 555}, {"chips", 5}, {"rand", 3}}));  // no seat: no stack

    // Carries the amount and both resulting stacks: 2000 - 100 = 1900 for the giver and 990 + 100
    // = 1090 for the receiver. The 990 comes from the fee push above, so these figures depend on
    // that order.
    publish(SEND_CHIPS, inRoom({{"player_id", 7},
                                {"to_player_id", SELF},
                                {"give_chips", 100},
                                {"player_chips", 1900},
                                {"to_player_chips", 1090}}));
    EXPECT_EQ(room().serviceType, 8);
    EXPECT_EQ(room().serviceValue, 100);
    // The gift's new stacks reach both seat records and badges, and a pile flies.
    EXPECT_EQ(seat(3).money, 1900);
    EXPECT_EQ(seat(1).money, 1090);
    EXPECT_EQ(seatText(1, "chips"), StringTools::partNum(int64_t{1090}));
    EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{1900}));
    EXPECT_EQ(onFaceLayer("gift_chips").size(), 1u);

    publish(ADD_FRIEND, inRoom({{"from_player_id", 7}, {"to_player_id", SELF}}));
    EXPECT_EQ(room().serviceType, 2);
    // Back to 0, so the gift's 100 does not linger in the friend request.
    EXPECT_EQ(room().serviceValue, 0);

    EXPECT_EQ(onFaceLayer("add_friend").size(), 1u);

    // Only an explicit false brings up the message. Success and a reply without is_ok both stay
    // silent.
    reply("room/interactive", {{"is_ok", true}});
    reply("room/interactive", Value::object());
    EXPECT_EQ(topLabelText(), "");
    reply("room/interactive", {{"is_ok", false}});
    EXPECT_EQ(topLabelText(), Lang::instance().parse(LangConst::ROOM_BUY_ACTIVE_ITEM));
}

TEST_F(ServicesTest, RoomPlayersReply) {
    // Numbers and texts are mixed on purpose of coverage: uid 12345 must be stored as text, chips
    // "5000" as a number. Where a row has both last_ip and ip, the expected address is the one in
    // ip.
    Value rows = Value::array({
        {{"player_id", 7},
         {"uid", 12345},
         {"player_name", "Budi"},
         {"pic", "http://p/7.png"},
         {"chips", "5000"},
         {"gold", 3},
         {"win_times", "4"},
         {"play_times", 10},
         {"lev", 2},
         {"last_ip", "1.1.1.1"},
         {"ip", "2.2.2.2"},
         {"room_id", "31"}},
        {{"player_id", SELF}, {"uid", "me"}, {"player_name", "Me2"}, {"chips", 800}, {"gold", 1}, {"room_id", 31}},
    });
    // The reply is for room 32, yet the player records are still updated from its rows. Only the
    // redraw depends on the room, which is why the same rows are sent again for room 31.
    reply("room", {{"room_id", 32}, {"players", rows}});
    auto other = GlobalVars::instance().otherPlayerInfo.at("7");
    EXPECT_EQ(other->userId, "12345");
    EXPECT_EQ(other->playerName, "Budi");
    EXPECT_EQ(other->photoUrl, "http://p/7.png");
    EXPECT_EQ(other->money, 5000);
    EXPECT_EQ(other->winCount, 4);
    EXPECT_EQ(other->IP, "2.2.2.2");
    EXPECT_EQ(other->inRoomId, 31);
    EXPECT_FALSE(other->isSelf);
    // The own player's row updates selfInfo.
    EXPECT_EQ(GlobalVars::instance().selfInfo->playerName, "Me2");
    EXPECT_TRUE(unchanged());  // another room: no redraw
    reply("room", {{"room_id", 31}, {"players", rows}});
    EXPECT_EQ(seatText(3, "name"), "Budi");
}

TEST_F(ServicesTest, TournamentRanks) {
    // 60 is the tournament id that the replies' mu_id is compared with.
    auto mu = std::make_shared<MURoomInfo>(60);
    room().muRoomInfo = mu;
    // A weekend table, with its rank list open.
    scene_->dispose();
    openScene();
    scene_->modes().showMURank();
    auto rankTip = [&] {
        return std::dynamic_pointer_cast<engine::Button>(scene_->findByName("rankTip"))->getTitleText();
    };
    auto rankList = [] { return WndManager::instance().get<TurnamentRankWnd>("TurnamentRankWnd"); };
    Value rows = Value::array();
    // 25 rows are more than the 20 that are kept, so the cut shows in both the stored list and the
    // window.
    for (int i = 0; i < 25; ++i) rows.push_back({{"player_name", "p" + std::to_string(i)}, {"chips", 100 - i}});
    // A reply for tournament 61 must leave the list of tournament 60 empty.
    reply("match/mu/rank", {{"mu_id", "61"}, {"self_rank", 3}, {"all", 40}, {"rank_list", rows}});
    EXPECT_TRUE(mu->rankList.empty());
    reply("match/mu/rank", {{"mu_id", "60"}, {"self_rank", 3}, {"all", 40}, {"rank_list", rows}});
    EXPECT_EQ(mu->rankList.size(), 20u);
    EXPECT_EQ(mu->rankList[0]["player_name"], "p0");
    EXPECT_EQ(mu->selfRank, 3);
    EXPECT_EQ(mu->leftCnt, 40);
    // The tip reads own rank over the number left, from self_rank 3 and all 40.
    EXPECT_EQ(rankTip(), "3/40");
    ASSERT_NE(rankList(), nullptr);
    EXPECT_EQ(rankList()->rowCount(), 20u);
    // With no tournament info, even a reply with the former id must change nothing.
    room().muRoomInfo.reset();
    mark();
    reply("match/mu/rank", {{"mu_id", 60}, {"rank_list", rows}});
    EXPECT_TRUE(unchanged());
}

TEST_F(ServicesTest, TournamentPushes) {
    // A spin-and-go table while the lucky-bag activity runs.
    GlobalVars::instance().activityOpenList[std::string(ActivityConst::ACTIVITY_LUCKY_BAG)].status = 1;
    room().roomType = RoomConst::SpinAndGoRoomType;
    room().R_Buy = 100;
    scene_->dispose();
    openScene();
    engine::director().replaceScene(scene_);  // its timers tick
    // A push without content comes first and must not prevent the next one from making its offer
    // of 3000.
    publish(MU_BUYIN, Value());
    publish(MU_BUYIN, {{"chips", 3000}});
    publish(LUCKY_BAG, {{"player_id", 7}});
    publish(SPIN_BONUS, inRoom({{"reward_chips", 900}}));
    publish(SPIN_BONUS, {{"room_id", 1}, {"reward_chips", 900}});
    reply("match/spinandgo/reward", inRoom({{"reward_chips", 800}}));
    // The offer to buy in again names the pushed price.
    auto offer = WndManager::instance().get<SecondBuyInWnd>(SecondBuyInWnd::KEY);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->textOf("desc"),
              Lang::instance().parse(LangConst::TOURNAMENT_BUYIN_AGAIN_AMOUNT, {StringTools::partNum(int64_t{3000})}));
    EXPECT_TRUE(scene_->modes().luckyBagAction());
    // The pushed prize, then the reply's; the other room's push is dropped.
    EXPECT_EQ(scene_->modes().bonus(), 800);
    auto line = std::dynamic_pointer_cast<engine::Label>(scene_->findByName("spinAndGoBonusLabel"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(),
              Lang::instance().parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(int64_t{800})}));
    auto box = std::dynamic_pointer_cast<SpinAndGoBox>(scene_->findByName("SpinAndGoBox"));
    ASSERT_NE(box, nullptr);
    // The box must already be spinning before any time has passed, so this check has to precede
    // the clock's advance.
    EXPECT_TRUE(box->spinning());
    // Moves the scheduler on so the reel can settle. It shows the 900 that started the spin,
    // although the later reply changed the bonus to 800, which would have given 8.
    engine::scheduler().advance(3.1, 0.05);
    EXPECT_EQ(box->reel(1), "9");  // 900 / 100
}

TEST_F(ServicesTest, NewTournamentRoomWithoutTheSceneEntersAtOnce) {
    // With no table to close there is nothing to wait for, so the request for room 77 goes out
    // during the push and changeRoom ends at -1, meaning no move is pending.
    scene_->dispose();
    publish(NEW_MU_ROOM, {{"room_id", "77"}});
    ASSERT_NE(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "77");
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, -1);
}

TEST_F(ServicesTest, NewTournamentRoomWithTheSceneClosesTheTable) {
    publish(NEW_MU_ROOM, {{"room_id", 77}});
    EXPECT_EQ(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lastPost("room/exit"), nullptr);  // a dispatch closes without "room/exit"
    // Room 77 is parked here until the exit is confirmed. No request to enter may go out before
    // that.
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, 77);
    auto waiting = scene_->getChildByName("waiting_layer");
    ASSERT_TRUE(waiting && waiting->isVisible());
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Label>(waiting->getChildByName("text"))->getString(),
              Lang::instance().parse(LangConst::GLOBAL_CHANGE_ROOM));
    // SELF_EXITED_ROOM then leads into the new room.
    publish(SELF_EXITED, Value());
    // The parked number is used once and then reset to -1, so a later exit does not lead to room
    // 77 again.
    ASSERT_NE(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "77");
    EXPECT_TRUE(room().isQuickStart);
    EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, -1);
}

// The value of changeRoom decides where an exit leads: -1 to the lobby, 0 to a quick seat (room
// "0", type "2"), and a positive number to that room with type "1". Where roomId is null, type is
// not read.
struct ExitCase {
    const char* label;
    int64_t changeRoom;
    const char* roomId;  // "room/enter" room, nullptr: none
    const char* type;
    int lobbyEntries;
};

TEST_F(ServicesTest, SelfExitedRoom) {
    const std::vector<ExitCase> cases = {
        {"quick seat elsewhere", 0, "0", "2", 0},
        {"back to the lobby", -1, nullptr, nullptr, 1},
        {"tournament table", 55, "55", "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        http_ = nullptr;
        auto rec = std::make_unique<engine::RecordingHttpClient>();
        // http_ only observes the client, so the pointer is taken before ownership moves to the
        // engine. A new client for each case keeps lastPost() from finding a request of the case
        // before.
        http_ = rec.get();
        engine::setHttp(std::move(rec));
        // A plain scene replaces whatever the previous case left running, so a lobby found below
        // was opened by this case's push.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        // The socket must really be connected first, otherwise the later check that the exit
        // closed it would prove nothing.
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
        auto& self = *GlobalVars::instance().selfInfo;
        // The room, rule and tournament info get values first so that their clearing can be seen.
        self.inRoomId = ROOM;
        self.inRuleId = RULE;
        room().muRoomInfo = std::make_shared<MURoomInfo>(60);
        LobbyInfoModel::instance().lobbyInfo.changeRoom = c.changeRoom;
        publish(SELF_EXITED, Value());
        EXPECT_EQ(self.inRoomId, 0);
        EXPECT_EQ(self.inRuleId, 0);
        EXPECT_FALSE(RoomSocket::instance().isConnected);
        EXPECT_FALSE(room().muRoomInfo);
        EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, -1);
        // Back to the lobby: it is the running scene.
        auto lobby = MainScene::current();
        EXPECT_EQ(lobby != nullptr, c.lobbyEntries == 1);
        if (lobby) {
            EXPECT_EQ(engine::director().getRunningScene(), lobby);
        }
        auto* enter = lastPost("room/enter");
        if (c.roomId) {
            ASSERT_NE(enter, nullptr);
            EXPECT_EQ(enter->field("room_id"), c.roomId);
            EXPECT_EQ(enter->field("type"), c.type);
        } else {
            EXPECT_EQ(enter, nullptr);
        }
    }
}

TEST_F(ServicesTest, LuckyBagAndGuessRewardGoToTheirWindows) {
    auto running = engine::director().getRunningScene();
    // A reply without content opens nothing, while a bag with zero chips does open. Three replies
    // therefore give two windows, in the order of the replies.
    reply("activity/lucky-bag/room-bag", Value());
    reply("activity/lucky-bag/room-bag", {{"chips", "0"}});
    reply("activity/lucky-bag/room-bag", {{"chips", 20}});
    auto bags = screen_test::nodesOf<SelfRankLayer>(running.get());
    ASSERT_EQ(bags.size(), 2u);
    EXPECT_EQ(bags[0]->params()["chip"], 0);
    EXPECT_EQ(bags[1]->params()["chip"], 20);
    auto prompt = [] { return WndManager::instance().get<LeftBottomPopLayer>("leftbottompopwnd"); };
    // Neither a rate of 2 nor an empty push may open the prompt. A rate of -1 does, even when it
    // is sent as text.
    publish(GUESS_REWARD, {{"rate", 2}, {"chips", 5}});
    publish(GUESS_REWARD, Value());
    EXPECT_EQ(prompt(), nullptr);
    publish(GUESS_REWARD, {{"rate", "-1"}, {"chips", 5}});
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getParent(), running.get());
    EXPECT_EQ(prompt()->params().time, 15);
    EXPECT_EQ(prompt()->params().photoPath, "NationalFestivalWnd/nfw_a7_icon.png");
    // Its button opens the mail window at the gift tab (5, counted from 1).
    ASSERT_TRUE(prompt()->params().yesCallBack);
    prompt()->params().yesCallBack();
    auto mail = WndManager::instance().get<MsgWnd>("MsgWnd");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->selectedTab(), 5);
    // The bag, prompt and mail windows belong to the running scene or the window manager, so the
    // table has seen no change since set-up.
    EXPECT_TRUE(unchanged());
}
