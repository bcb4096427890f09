// Room kinds at the table, the spin-and-go prize, the weekend countdown and
// rank, the simple room's rules, feeds after wins, and leaving the table by
// each way out with everything the scene started released.
#include <optional>

#include "RoomFixture.h"
#include "tests/game_model/ModelFixture.h"  // LooseRow

#include "app/app/GameData.h"
#include "app/const/ActivityConst.h"
#include "app/const/RoomConst.h"
#include "app/info/LobbyInfo.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/table/TblManager.h"
#include "app/table/TblRow.h"
#include "app/utils/StringTools.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "app/views/activities/TreasureBowlWnd.h"
#include "app/views/tournaments/TurnamentRankWnd.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/RoomActivityPanel.h"
#include "app/views/table/RoomServiceLayer.h"
#include "app/views/table/RoomMiddleLabel.h"
#include "app/views/table/SpinAndGoBox.h"
#include "tests/support/Screen.h"
#include "engine/core/Touch.h"
#include "engine/ui/Animation.h"

using engine::Value;

namespace {
// The ids on this line are given to publish(), as messages reaching the client from the server.
// Some tests pass further message ids as bare numbers where they use them.
constexpr uint16_t TABLE_INFO = 512, NEXT_TURN = 515, SELF_EXITED = 65039, SPIN_BONUS = 65044, LUCKY_BAG = 65050;
// This id goes the other way: framesOf() looks for it among the frames the client has written, so
// a count of 1 means the client asked for a seat once, not that it got one.
constexpr uint16_t SIT_DOWN = 0x0108;

// Saturday 2024-01-06, 00:00 on the server's UTC+8 clock.
constexpr int64_t kSaturday = 1704499200 - 8 * 3600;
}  // namespace

// One row of the room kind table. The defaults describe a plain room with the ordinary background
// and dealer, so a row names only what sets its kind apart, and a flag left out is still checked,
// as false.
struct KindCase {
    const char* name;
    int64_t roomId = 0, ruleId = 0;
    int type = 0, subType = 0;
    bool simple = false;
    int64_t spl = 0;
    int64_t muId = 0;  // 0: none
    bool tutorial = false, novice = false, sitngo = false, spin = false, weekend = false;
    const char* bg = "room/bg.jpg";
    const char* dealer = "room/dealer.png";
    // Names in this list must be found and visible, while names in the next one must not be in the
    // scene at all; a hidden node fails both lists.
    std::vector<const char*> shown = {};  // nodes the kind adds
    std::vector<const char*> absent;      // nodes it must not have
};

// Fixture for the room kinds. A test fills room() first, through kind() and direct assignments,
// then calls open(), and after that reads or presses nodes by name; the counters at the end look
// at what the client has sent over the socket and over HTTP.
class RoomSceneModesTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Marks the simple room's rules as already seen, so that their window does not open by
        // itself over a table under test. The test about that window sets the flag back to false.
        GameData::instance().record()["hasShowSimpleRoomRule"] = true;
    }
    void TearDown() override {
        // tournamentRow() puts its table into this shared manager; resetting it keeps one test's
        // tournament times out of the next.
        TblManager::resetInstance();
        RoomFixture::TearDown();
    }
    // The scene runs, as in the client: its own timers tick.
    void open() {
        // This has to run first, because it fills scene_, which the next line hands to the
        // director.
        openScene();
        engine::director().replaceScene(scene_);
    }
    // Opens the table's menu, which the leave, change and stand-up steps do before they press a
    // button in it. The cast result is dereferenced unchecked, so a missing menu button crashes
    // the test instead of failing it with a message.
    void openMenu() {
        screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("closeBtnSet")));
    }
    // Call this before open(): it changes only the room model, and the tests rely on the scene
    // being built from that model.
    void kind(int type, int subType = 1) {
        room().roomType = type;
        room().subType = subType;
    }
    // Gives null both when there is no scene and when the scene has no such node, so a null here
    // does not tell the two apart.
    std::shared_ptr<engine::Node> node(const char* name) const { return scene_ ? scene_->findByName(name) : nullptr; }
    // Walks from the node up through its parents, since a node whose own flag is visible still
    // cannot be seen under a hidden parent. A missing node counts as not shown.
    bool shown(const char* name) const {
        auto n = node(name);
        if (!n) return false;
        for (auto* p = n.get(); p; p = p->getParent())
            if (!p->isVisible()) return false;
        return true;
    }
    // Tries a label first, then a button's title. A missing node or one of another type gives an
    // empty string, so comparing with an empty text would prove nothing about the node.
    std::string text(const char* name) const {
        auto n = node(name);
        if (auto l = std::dynamic_pointer_cast<engine::Label>(n)) return l->getString();
        if (auto b = std::dynamic_pointer_cast<engine::Button>(n)) return b->getTitleText();
        return {};
    }
    // The assertion ends only this helper, not the calling test: after a missing node the test is
    // marked failed but runs on, so later failures may merely follow from the press that did not
    // happen.
    void pressNode(const char* name) {
        auto w = std::dynamic_pointer_cast<engine::Widget>(node(name));
        ASSERT_NE(w, nullptr) << name;
        screen_test::press(*w);
    }
    // Builds a table of three CRLF-ended or final lines with tab-separated cells: the marks, with
    // "key" over the first column, then the column names, then one row. The text must be stored
    // before Create(), which is given the same name. The id has to match the MURoomInfo the test
    // puts in the room.
    void tournamentRow(const std::string& mu, const std::string& time, const std::string& open) {
        std::string t = "key\t\t\r\nid\tTime\tOpen\r\n" + mu + "\t" + time + "\t" + open;
        TblManager::instance().setTblStr("TournamentData", t);
        TblManager::instance().Create([] { return std::make_unique<LooseRow>("TournamentData"); }, "TournamentData",
                                      "TournamentData");
    }
    // Tests that count written frames connect before they open the scene and act, so that a seat
    // request has a connection to go out on.
    void connect() {
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
    }
    // Counts over the whole list of written frames, not since the last call; a comparison that is
    // true adds 1.
    int framesOf(uint16_t id) const {
        int n = 0;
        for (auto& f : framesWritten()) n += f.first == id;
        return n;
    }
    // Matches the route exactly and counts from the start of the recorded list, so a test that
    // acts several times has to compare with an earlier count or expect the running total.
    int posts(const std::string& route) const {
        int n = 0;
        for (auto& r : routes()) n += r == route;
        return n;
    }
};

// Opens one table per kind and compares the mode flags, the three picture paths and the nodes in
// the scene with the row. The same room model serves each round, so a field that matters to a kind
// has to be written again in the loop.
TEST_F(RoomSceneModesTest, EachRoomKindShowsWhatItAdds) {
    // With no activity listed as running, the nodes found come from the room kind and not from an
    // activity.
    GlobalVars::instance().activityOpenList.clear();
    // Some rows differ in one respect that decides the kind. Tutorial and novice share type 0 and
    // subtype 3, but the tutorial has room and rule 0, and it counts as novice too. The simple and
    // pre-bet rows share type 5, but only the first sets isSimpleRoom, so one gets the rule button
    // and the other the ParlayRule nodes. Of the two type 7 rows, the one with muId 60 is the
    // weekend match, while 75 keeps the plain background and has no rank button.
    const std::vector<KindCase> cases = {
        {.name = "tutorial",
         .subType = 3,
         .tutorial = true,
         .novice = true,
         .absent = {"RoomActivityPanel", "SpinAndGoBox", "rankTip", "simpleRoomRuleBtn", "room_bg", "ParlayRule"}},
        {.name = "novice",
         .roomId = 11,
         .ruleId = 1,
         .subType = 3,
         .novice = true,
         .absent = {"RoomActivityPanel", "SpinAndGoBox", "rankTip", "simpleRoomRuleBtn", "room_bg"}},
        {.name = "ring",
         .roomId = 31,
         .ruleId = 201,
         .type = 2,
         .subType = 1,
         .shown = {"RoomActivityPanel"},
         .absent = {"SpinAndGoBox", "rankTip", "simpleRoomRuleBtn", "room_bg", "ParlayRule"}},
        {.name = "simple",
         .roomId = 31,
         .ruleId = 501,
         .type = 5,
         .subType = 1,
         .simple = true,
         .spl = 4,
         .shown = {"RoomActivityPanel", "simpleRoomRuleBtn"},
         .absent = {"SpinAndGoBox", "rankTip", "ParlayRule"}},
        {.name = "pre-bet",
         .roomId = 31,
         .ruleId = 503,
         .type = 5,
         .subType = 1,
         .spl = 5,
         .shown = {"RoomActivityPanel", "ParlayRule", "parlayrulepanel"},
         .absent = {"simpleRoomRuleBtn", "SpinAndGoBox"}},
        {.name = "sit-and-go",
         .roomId = 31,
         .ruleId = 601,
         .type = 6,
         .subType = 2,
         .sitngo = true,
         .bg = "room/bg_weekend.jpg",
         .dealer = "room/sitngoDealer.png",
         .shown = {"room_bg"},
         .absent = {"RoomActivityPanel", "SpinAndGoBox", "rankTip"}},
        {.name = "spin-and-go",
         .roomId = 31,
         .ruleId = 9001,
         .type = 9,
         .subType = 2,
         .spin = true,
         .bg = "room/bg_weekend.jpg",
         .shown = {"room_bg", "SpinAndGoBox", "spinAndGoBonusLabel"},
         .absent = {"RoomActivityPanel", "rankTip"}},
        {.name = "weekend",
         .roomId = 31,
         .ruleId = 701,
         .type = 7,
         .subType = 2,
         .muId = 60,
         .weekend = true,
         .bg = "room/bg_weekend.jpg",
         .dealer = "room/sitngoDealer.png",
         .shown = {"room_bg", "rankTip"},
         .absent = {"RoomActivityPanel", "SpinAndGoBox"}},
        {.name = "other tournament",
         .roomId = 31,
         .ruleId = 702,
         .type = 7,
         .subType = 2,
         .muId = 75,
         .absent = {"RoomActivityPanel", "rankTip", "room_bg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room().roomId = c.roomId;
        room().ruleId = c.ruleId;
        kind(c.type, c.subType);
        room().isSimpleRoom = c.simple;
        room().spl = c.spl;
        room().R_Buy = 1000;
        // Rows without a muId set this to null, which also drops the tournament left by an earlier
        // round.
        room().muRoomInfo = c.muId ? std::make_shared<MURoomInfo>(c.muId) : nullptr;
        // A count below zero leaves no seconds to run down, so the weekend row is about its nodes
        // and not about the countdown label.
        if (room().muRoomInfo) room().muRoomInfo->countSec = -1;
        open();
        EXPECT_EQ(scene_->modes().isTutorialRoom(), c.tutorial);
        EXPECT_EQ(scene_->modes().isNoviceRoom(), c.novice);
        EXPECT_EQ(scene_->modes().isSitngo(), c.sitngo);
        EXPECT_EQ(scene_->modes().isSpinAndGo(), c.spin);
        EXPECT_EQ(scene_->modes().isWeekendMatch(), c.weekend);
        EXPECT_EQ(scene_->modes().isSimpleRoom(), c.simple);
        EXPECT_EQ(scene_->modes().getBgPath(), c.bg);
        EXPECT_EQ(scene_->modes().getDealerPath(), c.dealer);
        // The table picture has no column of its own because it follows the background: bg.jpg
        // goes with table.png, and the weekend background with table_weekend.png.
        EXPECT_EQ(scene_->modes().getTable(),
                  std::string(c.bg) == "room/bg.jpg" ? "room/table.png" : "room/table_weekend.png");
        for (auto n : c.shown) EXPECT_TRUE(shown(n)) << n;
        // Checks for null instead of invisible: the kind must not have created the node in the
        // first place.
        for (auto n : c.absent) EXPECT_EQ(node(n), nullptr) << n;
        // The next round opens a scene of its own, so this one has to be taken down first.
        scene_->dispose();
    }
}

// The same room is opened twice, first with neither activity running and then with both, so the
// difference between the two scenes comes from the activity list alone.
TEST_F(RoomSceneModesTest, ActivityExtrasOnlyWhileTheirActivityRuns) {
    kind(RoomConst::SeniorRoomType);
    open();
    EXPECT_EQ(node("luckyBag"), nullptr);
    EXPECT_EQ(node("treasurebowl"), nullptr);
    // Without the animations the calls that play them do nothing.
    scene_->showLuckyBag(7);
    scene_->modes().playTreasurebowl();
    // The bag offered a moment ago found no icon to show it, and it must not stay on offer unseen.
    EXPECT_FALSE(scene_->modes().luckyBagAction());
    scene_->dispose();

    // The entries are changed only after the first scene is gone; the extras are expected in the
    // scene opened afterwards.
    auto& running = GlobalVars::instance().activityOpenList;
    // Indexing creates the entry if there is none, and status 1 is what counts as running here.
    running[std::string(ActivityConst::ACTIVITY_LUCKY_BAG)].status = 1;
    running[std::string(ActivityConst::ACTIVITY_TREASURE_BOWL)].status = 1;
    open();
    ASSERT_TRUE(shown("luckyBag"));
    EXPECT_TRUE(shown("treasurebowl"));
    // A bag dropped at the table: the tap grabs it once, then the icon rests.
    publish(LUCKY_BAG, {{"player_id", 7}});
    // The flag means that a bag is waiting to be grabbed; it decides whether a tap on the icon
    // sends a request or opens the window.
    EXPECT_TRUE(scene_->modes().luckyBagAction());
    pressNode("luckyBag");
    EXPECT_EQ(posts("activity/lucky-bag/room-bag"), 1);
    EXPECT_EQ(lastPost("activity/lucky-bag/room-bag")->field("room_id"), std::to_string(ROOM));
    // No reply has been given yet, so it is the tap itself that takes the offer away. That is what
    // stops a quick second tap from asking for the same bag again.
    EXPECT_FALSE(scene_->modes().luckyBagAction());
    pressNode("luckyBag");
    EXPECT_EQ(posts("activity/lucky-bag/room-bag"), 1);
    // With no bag on offer the tap opens the bag window over the table.
    auto bagWnd = WndManager::instance().get<Wnd>("luckybagwnd");
    ASSERT_NE(bagWnd, nullptr);
    EXPECT_EQ(bagWnd->getParent(), scene_.get());
}

// The bowl's emblem is its frame animation held on the first frame: a win
// plays it through once and it comes back to rest on that frame, still shown.
TEST_F(RoomSceneModesTest, TheTreasureBowlPlaysOnceAndRestsOnItsFirstFrame) {
    // The animation and its frames as the client finds them, wherever the test starts.
    table_client::ClientResources resources;
    kind(RoomConst::SeniorRoomType);
    GlobalVars::instance().activityOpenList[std::string(ActivityConst::ACTIVITY_TREASURE_BOWL)].status = 1;
    open();
    auto bowl = std::dynamic_pointer_cast<engine::FrameAnimation>(node("treasurebowl"));
    ASSERT_NE(bowl, nullptr);
    // With a single frame the checks below for a frame beyond the first could not be met, so the
    // resource is checked before the playing is.
    ASSERT_GT(bowl->getTotalFrameCount(), 1u);
    EXPECT_FALSE(bowl->isPlaying());
    // Frames count from 1, so index 1 is the first frame and not the second.
    EXPECT_EQ(bowl->getCurrentFrameIndex(), 1u);
    // The second round shows that an animation which has come to rest can be started again and
    // does not stay stuck on its end.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        scene_->modes().playTreasurebowl();
        // Half the duration lands in the middle of the play, where it must be running and past the
        // first frame.
        engine::scheduler().advance(bowl->getDuration() / 2, 0.02);
        EXPECT_TRUE(bowl->isPlaying());
        EXPECT_GT(bowl->getCurrentFrameIndex(), 1u);
        // Together with the half above, this goes one and a half durations plus a second from the
        // start, so an animation that looped would still be playing here.
        engine::scheduler().advance(bowl->getDuration() + 1, 0.02);
        EXPECT_FALSE(bowl->isPlaying());
        EXPECT_EQ(bowl->getCurrentFrameIndex(), 1u);
        EXPECT_TRUE(shown("treasurebowl"));
    }
}

// The bowl's emblem opens the bowl over the table; its play button sits a
// standing player down and is disabled for a seated one.
TEST_F(RoomSceneModesTest, TreasureBowlEmblemOpensTheBowlWhosePlayButtonFollowsTheSeat) {
    kind(RoomConst::SeniorRoomType);
    GlobalVars::instance().activityOpenList[std::string(ActivityConst::ACTIVITY_TREASURE_BOWL)].status = 1;
    // The buy-in range together with the level and money below lets the player take a seat;
    // otherwise the press on the play button could be turned down for a reason this test is not
    // about.
    room().minBuy = 400;
    room().maxBuy = 2000;
    GlobalVars::instance().selfInfo->level = 8;  // senior seats ask for level 8
    GlobalVars::instance().selfInfo->money = 100000;
    enterRoom(5);
    connect();
    open();
    // Sends a real touch, began and ended, through the dispatcher at a point inside the emblem,
    // instead of pressing the node directly. A layer lying over the table can therefore take the
    // tap, which is why the snapshot has to come first. The result is null if no bowl window
    // opened.
    auto tapBowl = [this] {
        const engine::Vec2 at = node("treasurebowl")->convertToWorldSpace({48, 40});
        engine::touchDispatcher().dispatch(engine::TouchPhase::Began, at, scene_.get());
        engine::touchDispatcher().dispatch(engine::TouchPhase::Ended, at, scene_.get());
        return WndManager::instance().get<TreasureBowlWnd>(std::string(TreasureBowlWnd::WND_KEY));
    };
    // The snapshot lifts the waiting layer; the player stands.
    publish(TABLE_INFO,
            snapshot({{"players", Value::array({{{"seat", 2}, {"player_id", 7}, {"status", 1}, {"chips", 2000}}})}}));
    // Index 0 means standing, as own seats count from 1. The snapshot seats only player 7.
    ASSERT_EQ(scene_->mySeatIndex(), 0);
    auto bowl = tapBowl();
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(bowl->getParent(), scene_.get());
    EXPECT_EQ(posts("activity/treasurebowl"), 1);
    ASSERT_TRUE(bowl->playButton()->isEnabled());
    screen_test::press(*bowl->playButton());
    // Pressing play closes the bowl and sends one seat request. The player still stands at this
    // point, and the seat comes only with the next snapshot.
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(TreasureBowlWnd::WND_KEY)));
    EXPECT_EQ(framesOf(SIT_DOWN), 1);
    // Seated: the bowl opens again, its play button disabled.
    publish(TABLE_INFO, snapshot());
    ASSERT_GT(scene_->mySeatIndex(), 0);
    bowl = tapBowl();
    ASSERT_NE(bowl, nullptr);
    EXPECT_FALSE(bowl->playButton()->isEnabled());
}

// Follows one prize along its timeline: the reels turn for three seconds with the lobby button
// locked, then rest on the multiple of the buy-in, and about two seconds later the box hides.
TEST_F(RoomSceneModesTest, SpinAndGoPrizeOfTenBuyInsSpinsThenStopsOnItsDigits) {
    kind(RoomConst::SpinAndGoRoomType, 2);
    room().R_Buy = 1000;
    open();
    auto& L = Lang::instance();
    // Until the prize is known the label shows the buy-in itself with "(?)" behind it. The mark
    // goes as soon as the prize message arrives, before the reels have stopped.
    EXPECT_EQ(text("spinAndGoBonusLabel"),
              L.parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(int64_t{1000})}) + "(?)");
    auto box = std::dynamic_pointer_cast<SpinAndGoBox>(node("SpinAndGoBox"));
    ASSERT_NE(box, nullptr);
    auto lobby = std::dynamic_pointer_cast<engine::Button>(node("exitButton"));
    publish(SPIN_BONUS, inRoom({{"reward_chips", 10000}}));
    EXPECT_TRUE(box->spinning());
    EXPECT_FALSE(lobby->isEnabled());
    EXPECT_EQ(text("spinAndGoBonusLabel"),
              L.parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(int64_t{10000})}));
    // The two advances stand on either side of the three seconds: 2.9 is still spinning, and 2.9 +
    // 0.2 = 3.1 has stopped.
    engine::scheduler().advance(2.9, 0.05);
    EXPECT_TRUE(box->spinning());
    EXPECT_FALSE(lobby->isEnabled());
    engine::scheduler().advance(0.2, 0.05);
    EXPECT_FALSE(box->spinning());
    EXPECT_TRUE(lobby->isEnabled());
    // The reels show the multiple, 10000 / 1000 = 10, with the lowest digit on reel 1: 0 ones, 1
    // ten, then zeros. Read from reel 4 down to reel 1 that is 0010.
    EXPECT_EQ((std::vector<std::string>{box->reel(1), box->reel(2), box->reel(3), box->reel(4)}),
              (std::vector<std::string>{"0", "1", "0", "0"}));
    EXPECT_TRUE(box->isVisible());
    // At 3.1 + 2.1 = 5.2 seconds the result has been on view for its two seconds and the box is
    // gone.
    engine::scheduler().advance(2.1, 0.05);
    EXPECT_FALSE(box->isVisible());
    // Known prize: no more asking on the next rounds.
    scene_->modes().getSpinAndGoBonus();
    EXPECT_EQ(posts("match/spinandgo/reward"), 0);
}

// A buy-in of 0 gives nothing to divide the prize by. The prize is still stored and shown on the
// label, but the reels must not start and the lobby button must not be locked, as no spin would
// end to free it.
TEST_F(RoomSceneModesTest, SpinAndGoWithoutABuyInShowsThePrizeWithoutAMultiple) {
    kind(RoomConst::SpinAndGoRoomType, 2);
    room().R_Buy = 0;
    open();
    auto box = std::dynamic_pointer_cast<SpinAndGoBox>(node("SpinAndGoBox"));
    ASSERT_NE(box, nullptr);
    publish(SPIN_BONUS, inRoom({{"reward_chips", 5000}}));
    EXPECT_FALSE(box->spinning());
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Button>(node("exitButton"))->isEnabled());
    EXPECT_EQ(scene_->modes().bonus(), 5000);
    EXPECT_EQ(text("spinAndGoBonusLabel"),
              Lang::instance().parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(int64_t{5000})}));
    // Six seconds is longer than a whole spin and its display together, so a late start would show
    // on the reel.
    engine::scheduler().advance(6, 0.1);
    EXPECT_EQ(box->reel(1), "0");
}

// Covers asking for the prize by request: each call posts while the prize is unknown and stops
// once it is known. The last part is about a second prize arriving during a spin.
TEST_F(RoomSceneModesTest, SpinAndGoAsksForThePrizeWhileUnknownAndHidesTheBoxInTheGame) {
    kind(RoomConst::SpinAndGoRoomType, 2);
    room().R_Buy = 1000;
    open();
    scene_->modes().getSpinAndGoBonus();
    EXPECT_EQ(posts("match/spinandgo/reward"), 1);
    EXPECT_TRUE(shown("SpinAndGoBox"));
    // Once the tournament is running the box hides, yet the prize is still asked for as long as it
    // is unknown.
    table().tournamentState = true;
    scene_->modes().getSpinAndGoBonus();
    EXPECT_EQ(posts("match/spinandgo/reward"), 2);
    EXPECT_FALSE(shown("SpinAndGoBox"));
    // A reply that is not a number leaves the prize unknown; a text number is read.
    reply("match/spinandgo/reward", inRoom({{"reward_chips", "lots"}}));
    // A prize of 0 stands for unknown, so the unreadable reply leaves the scene free to ask again.
    EXPECT_EQ(scene_->modes().bonus(), 0);
    reply("match/spinandgo/reward", inRoom({{"reward_chips", "3000"}}));
    EXPECT_EQ(scene_->modes().bonus(), 3000);
    scene_->modes().getSpinAndGoBonus();
    EXPECT_EQ(posts("match/spinandgo/reward"), 2);
    // A new prize while the reels turn restarts the three seconds.
    publish(SPIN_BONUS, inRoom({{"reward_chips", 2000}}));
    // From the first message, the second comes at 2 seconds and the check for spinning at 4. The
    // first spin would have ended at 3, while the restarted one runs until 5, so at 5.1 it has
    // stopped.
    engine::scheduler().advance(2, 0.05);
    publish(SPIN_BONUS, inRoom({{"reward_chips", 4000}}));
    engine::scheduler().advance(2, 0.05);
    auto box = std::dynamic_pointer_cast<SpinAndGoBox>(node("SpinAndGoBox"));
    EXPECT_TRUE(box->spinning());
    engine::scheduler().advance(1.1, 0.05);
    // 4000 / 1000 = 4 lands on the ones reel; a 2 here would be the prize that was replaced.
    EXPECT_EQ(box->reel(1), "4");
}

TEST_F(RoomSceneModesTest, WeekendCountdownFromNinetySecondsBeforeTheStart) {
    tournamentRow("60", "20:00", "8");
    auto& server = GlobalVars::instance().serverInfoModel;
    // The row says 20:00, so the start is twenty hours after Saturday's midnight on the server's
    // clock. Setting the server's time 90 seconds earlier agrees with the countSec of 90 below.
    const int64_t start = kSaturday + 20 * 3600;
    server.setServerTime(start - 90);
    kind(7, 2);
    auto mu = std::make_shared<MURoomInfo>(60);
    mu->countSec = 90;
    room().muRoomInfo = mu;
    open();
    // Looks the label up anew at each use, because the countdown removes it at the end and a kept
    // pointer would hide that.
    auto middle = [] { return WndManager::instance().get<RoomMiddleLabel>("roommiddlelabel"); };
    auto& L = Lang::instance();
    EXPECT_EQ(mu->startTimeWillStart(), start);
    engine::scheduler().advance(1.05, 0.05);
    // 90 has gone to 88 after 1.05 seconds: one count fell within the second, and the other cannot
    // have waited a full one. 88 seconds read as 01:28.
    EXPECT_EQ(mu->countSec, 88);
    ASSERT_NE(middle(), nullptr);
    EXPECT_EQ(middle()->text(), L.parse(LangConst::TOURNAMENT_MU_COUNT_DOWN, {"01:28"}));
    EXPECT_EQ(middle()->fontSize(), 18);
    EXPECT_EQ(middle()->getType(), 7);
    // 88 more seconds bring the count from 88 to 0. Zero is still shown as 00:00, and only the
    // count after it takes the label away.
    engine::scheduler().advance(88.0, 0.5);
    ASSERT_NE(middle(), nullptr);
    EXPECT_EQ(middle()->text(), L.parse(LangConst::TOURNAMENT_MU_COUNT_DOWN, {"00:00"}));
    engine::scheduler().advance(1.0, 0.5);
    EXPECT_EQ(middle(), nullptr);
    // The countdown has stopped: nothing comes back.
    engine::scheduler().advance(5.0, 0.5);
    EXPECT_EQ(middle(), nullptr);
}

// Here the start is 300 seconds off, so after two seconds almost five minutes are left. The label
// can then go only because the game has begun, not because the count ran out.
TEST_F(RoomSceneModesTest, WeekendCountdownEndsWhenTheGameBegins) {
    tournamentRow("60", "20:00", "8");
    GlobalVars::instance().serverInfoModel.setServerTime(kSaturday + 20 * 3600 - 300);
    kind(7, 2);
    auto mu = std::make_shared<MURoomInfo>(60);
    mu->countSec = 300;
    room().muRoomInfo = mu;
    open();
    engine::scheduler().advance(2.0, 0.5);
    ASSERT_TRUE(WndManager::instance().hasWnd("roommiddlelabel"));
    table().tournamentState = true;
    engine::scheduler().advance(1.0, 0.5);
    EXPECT_FALSE(WndManager::instance().hasWnd("roommiddlelabel"));
}

TEST_F(RoomSceneModesTest, WeekendRankButtonShowsOwnRankAndOpensTheList) {
    kind(7, 2);
    auto mu = std::make_shared<MURoomInfo>(60);
    mu->countSec = -1;
    room().muRoomInfo = mu;
    open();
    // With no ranking received, both numbers are 0 and the button still has a text.
    EXPECT_EQ(text("rankTip"), "0/0");
    Value rows = Value::array();
    // 25 rows are more than the list shows, which makes the cut to 20 visible below.
    for (int i = 0; i < 25; ++i) rows.push_back({{"player_name", "p" + std::to_string(i)}, {"chips", 100 - i}});
    // The id comes as text here and as a number in the later reply; both have to be recognised as
    // this table's event.
    reply("match/mu/rank", {{"mu_id", "60"}, {"self_rank", 3}, {"all", 40}, {"rank_list", rows}});
    EXPECT_EQ(text("rankTip"), "3/40");
    pressNode("rankTip");
    ASSERT_NE(lastPost("match/mu/rank"), nullptr);
    EXPECT_EQ(lastPost("match/mu/rank")->field("mu_id"), "60");
    auto list = WndManager::instance().get<TurnamentRankWnd>("TurnamentRankWnd");
    ASSERT_NE(list, nullptr);
    // The press has sent a new request but no reply to it has come, so these are rows of the
    // earlier ranking, cut from 25 to 20.
    EXPECT_EQ(list->rowCount(), 20u);
    // A reply that arrives while the window is open refreshes the window and the button together.
    reply("match/mu/rank", {{"mu_id", 60}, {"self_rank", 1}, {"all", 2}, {"rank_list", Value::array({rows[0]})}});
    EXPECT_EQ(list->rowCount(), 1u);
    EXPECT_EQ(text("rankTip"), "1/2");
    // The other weekend event's ranking is not this table's.
    reply("match/mu/rank", {{"mu_id", 61}, {"self_rank", 9}, {"all", 99}, {"rank_list", rows}});
    EXPECT_EQ(list->rowCount(), 1u);
    EXPECT_EQ(text("rankTip"), "1/2");
}

TEST_F(RoomSceneModesTest, SimpleRoomRulesOpenByThemselvesOncePerDevice) {
    // Undoes what SetUp() set, so this table is the first simple room on the device.
    GameData::instance().record()["hasShowSimpleRoomRule"] = false;
    kind(5);
    room().isSimpleRoom = true;
    open();
    EXPECT_TRUE(WndManager::instance().hasWnd("simpleroomrulewnd"));
    // The flag is set as soon as the rules open, without waiting for the player to close them.
    EXPECT_TRUE(engine::val::truthy(GameData::instance().record(), "hasShowSimpleRoomRule"));
    // The window has to be removed by hand before the table is reopened, or the check after that
    // would find this one and not a new one.
    WndManager::instance().getWnd("simpleroomrulewnd")->removeFromParent(true);
    scene_->dispose();
    open();
    EXPECT_FALSE(WndManager::instance().hasWnd("simpleroomrulewnd"));
    // The button does not look at the flag: rules already seen still open on request.
    pressNode("simpleRoomRuleBtn");
    EXPECT_TRUE(WndManager::instance().hasWnd("simpleroomrulewnd"));
}

TEST_F(RoomSceneModesTest, SimpleRoomPreflopBetsBecomeBigBlinds) {
    kind(5);
    room().isSimpleRoom = true;
    open();
    publish(TABLE_INFO,
            snapshot({{"seat_chips", Value::array({{{"seat", 0}, {"chips", 50}}, {{"seat", 2}, {"chips", 100}}})}}));
    // Set after the snapshot, so that these are the values setBlindChips() finds. The raise of 20
    // lies below the big blind of 100 and has to be lifted to it.
    table().raiseBet = 20;
    table().bigBlindBet = 100;
    scene_->modes().setBlindChips();
    // Messages count seats from 0 and seat() from 1, so message seats 0 and 2 are seats 1 and 3
    // here. Seat 1 has bet only 50 and is marked as a big blind all the same.
    EXPECT_EQ(seat(1).lastAction, RoomConst::PLAYER_BIGBLIND);
    EXPECT_EQ(seat(3).lastAction, RoomConst::PLAYER_BIGBLIND);
    EXPECT_EQ(table().raiseBet, 100);
}

TEST_F(RoomSceneModesTest, NovicePlayerSitsAtTheOneSeatWithTheMostBuyIn) {
    kind(RoomConst::NoviceRoomType, 3);
    room().maxBuy = 1000;
    enterRoom(5);
    connect();
    open();
    scene_->onEnter();
    // A novice may take only the standard position, so the sit button has to be hidden at each of
    // the other seats.
    for (int s = 1; s <= 5; ++s) {
        auto sit = std::dynamic_pointer_cast<engine::Button>(seatNode(s)->getChildByName("sit"));
        EXPECT_EQ(sit->isVisible(), s == scene_->seats().stdPos()) << s;
    }
    auto sit = std::dynamic_pointer_cast<engine::Button>(seatNode(scene_->seats().stdPos())->getChildByName("sit"));
    screen_test::press(*sit);
    // The novice is not asked how much to bring: the press sends the request straight away with
    // the room's largest buy-in.
    EXPECT_EQ(scene_->getChildByName("buyin_dialog"), nullptr);
    // Asserted before the loop below, whose checks would not run at all if no such frame had been
    // written.
    ASSERT_EQ(framesOf(SIT_DOWN), 1);
    for (auto& [id, body] : framesWritten())
        if (id == SIT_DOWN) {
            // The message counts seats from 0, hence one less than the position in the scene.
            EXPECT_EQ(body["seat"], scene_->seats().stdPos() - 1);
            EXPECT_EQ(body["chips"], 1000);
            EXPECT_EQ(body["auto_buyin_amount"], 1000);
            EXPECT_EQ(body["is_auto_buyin"], true);
        }
}

TEST_F(RoomSceneModesTest, SitngoResultOpensTheRankingWindow) {
    kind(RoomConst::SitngoRoomType, 2);
    open();
    // The order of the ids is the ranking, first place first, and the window has to keep it.
    publish(519, {{"players", {7, SELF}}});
    auto w = WndManager::instance().get<SitngoResultWnd>("sitngoresultwnd");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->players(), Value::array({7, SELF}));
    EXPECT_EQ(w->getParent(), scene_.get());
}

// The handler reads the ranking: an entry that is no player id keeps its place empty.
TEST_F(RoomSceneModesTest, SitngoResultOfABadReplyKeepsThePlacesItCanRead) {
    kind(RoomConst::SitngoRoomType, 2);
    open();
    publish(519, {{"players", {7, "x", Value::object(), SELF}}});
    auto w = WndManager::instance().get<SitngoResultWnd>("sitngoresultwnd");
    ASSERT_NE(w, nullptr);
    // The two unreadable entries become 0 instead of being dropped. Dropping them would move the
    // own player from fourth place to second.
    EXPECT_EQ(w->players(), Value::array({7, 0, 0, SELF}));
    // Only the two readable ids get an entry by player; the empty places have none.
    EXPECT_EQ(w->playersDic().size(), 2u);
}

// Feeds: won hands in a row, hand types, ten big blinds, once per table.
TEST_F(RoomSceneModesTest, FeedsAfterWinsOncePerTable) {
    kind(2);
    open();
    publish(TABLE_INFO, snapshot());
    // Only the own seat still in: hand types do not count.
    seat(3).lastAction = RoomConst::PLAYER_FOLD;
    struct Win {
        int type;
        int64_t chips;
        const char* used;  // the allowance spent, "" for none
    };
    // The rows are one unbroken streak. Wins 1 and 2 spend nothing, the third spends "win3", the
    // fourth nothing and the fifth "win5". The sixth brings 5000 chips and spends "decaBB"; the
    // seventh is as large but finds that allowance used up.
    const std::vector<Win> wins = {{1, 50, ""},     {0, 50, ""},         {1, 50, "win3"}, {1, 50, ""},
                                   {0, 50, "win5"}, {1, 5000, "decaBB"}, {1, 5000, ""}};
    for (const auto& w : wins) {
        SCOPED_TRACE(scene_->modes().winStreak() + 1);
        // Read before the win is counted, so the check below sees the change made by this win
        // alone. Rows that expect nothing have no allowance to look up.
        const int before = w.used[0] ? scene_->modes().feedsLeft(w.used) : 0;
        scene_->modes().cardFeed(w.type, w.chips);
        if (w.used[0]) {
            EXPECT_EQ(scene_->modes().feedsLeft(w.used), before - 1);
        }
    }
    // The rows marked as spending nothing are covered here: each of these allowances starts at 1,
    // so a second feed would have taken it below 0.
    EXPECT_EQ(scene_->modes().feedsLeft("win3"), 0);
    EXPECT_EQ(scene_->modes().feedsLeft("win5"), 0);
    EXPECT_EQ(scene_->modes().feedsLeft("decaBB"), 0);
    // A later streak offers neither again.
    scene_->modes().resetWinStreak();
    // Five more wins pass the third and the fifth again. The streak is counted as before even
    // though its feeds are spent.
    for (int i = 0; i < 5; ++i) scene_->modes().cardFeed(0, 50);
    EXPECT_EQ(scene_->modes().winStreak(), 5);
    // A flush against another player: once; the second offers nothing, not even a streak feed.
    seat(3).lastAction = RoomConst::PLAYER_CALL;
    scene_->modes().resetWinStreak();
    scene_->modes().cardFeed(5, 50);
    // Allowances for hand types are kept under the type's number as text, each on its own: type 5
    // is spent here while type 6 still has its one at the end.
    EXPECT_EQ(scene_->modes().feedsLeft("5"), 0);
    scene_->modes().cardFeed(5, 50);
    scene_->modes().cardFeed(5, 50);  // the third win in a row is still a flush
    EXPECT_EQ(scene_->modes().feedsLeft("5"), 0);
    EXPECT_EQ(scene_->modes().feedsLeft("6"), 1);
    // A new table starts afresh.
    scene_->dispose();
    open();
    EXPECT_EQ(scene_->modes().winStreak(), 0);
    EXPECT_EQ(scene_->modes().feedsLeft("win3"), 1);
    EXPECT_EQ(scene_->modes().feedsLeft("5"), 1);
}

// The wins used here would earn feeds at a ring table: a flush, a million chips and three in a
// row. In these rooms the streak itself stays at 0, so the win is turned away before anything is
// counted.
TEST_F(RoomSceneModesTest, NoFeedsInTournamentsNoviceOrTutorial) {
    for (int type : {RoomConst::NoviceRoomType, RoomConst::SitngoRoomType, RoomConst::SpinAndGoRoomType, 7}) {
        SCOPED_TRACE(type);
        // The novice type goes with subtype 3, the tournament types with 2, as in the table of
        // room kinds.
        kind(type, type == 0 ? 3 : 2);
        open();
        for (int i = 0; i < 3; ++i) scene_->modes().cardFeed(5, 1'000'000);
        EXPECT_EQ(scene_->modes().winStreak(), 0);
        EXPECT_EQ(scene_->modes().feedsLeft("win3"), 1);
        scene_->dispose();
    }
}

TEST_F(RoomSceneModesTest, IsTablePlaying) {
    kind(2);
    open();
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> seats;  // seat, status
        bool tournament;
        bool playing;
    };
    // The table plays when a tournament is running, when two players are seated even if both wait,
    // or when a single player has status 1. One waiting player alone is not enough.
    const std::vector<Case> cases = {
        {"empty", {}, false, false},
        {"one waiting", {{1, 0}}, false, false},
        {"one playing", {{1, 1}}, false, true},
        {"two waiting", {{1, 0}, {3, 0}}, false, true},
        {"tournament", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are written straight into the table model, so the seats of the row before
        // have to be cleared or they would be counted again.
        table().seatsInfo.clear();
        table().tournamentState = c.tournament;
        for (auto [s, status] : c.seats) {
            auto& rec = table().seatsInfo[s];
            rec.seatIndex = s;
            rec.playerId = 100 + s;
            rec.status = status;
            rec.money = 500;
        }
        EXPECT_EQ(scene_->modes().isTablePlaying(), c.playing);
    }
}

// ---- Leaving

struct LeaveCase {
    const char* name;
    const char* how;    // "lobby", "back", "change", "moved", "dispatch"
    const char* state;  // "waiting", "own turn", "buy-in open", "stand-up pending", "seated alone"
    bool asks;          // seated at a playing table: the player is asked first
    std::string_view text;
    int64_t changeRoomAfter;  // what SELF_EXITED_ROOM finds
};

// Fixture for leaving. Unlike open(), it lets the application build the table, so that the change
// of scene, the socket and the lobby afterwards are the client's own. enterRunning() comes first,
// then setUpState(), which needs the scene to receive its messages.
class LeaveTableTest : public RoomSceneModesTest {
protected:
    // The language files are read: the questions show their own texts.
    void SetUp() override {
        RoomSceneModesTest::SetUp();
        useResources();
        GameData::instance().record()["hasShowSimpleRoomRule"] = true;
    }
    void TearDown() override {
        // The base class goes first and the resources after it, so they are still there while the
        // scene is taken down.
        RoomSceneModesTest::TearDown();
        dropResources();
    }
    // The real scene, run by the application as the client does.
    void enterRunning() {
        kind(2);
        enterRoom(9);
        connect();
        // The application creates the scene and makes it the running one; scene_ is then only
        // pointed at it, so that the helpers of the base class work on the same table.
        app_->enterRoomScene();
        scene_ = RoomScene::current();
        ASSERT_NE(scene_, nullptr);
        ASSERT_EQ(engine::director().getRunningScene(), scene_);
    }
    // Brings the own player into the named state. Apart from "seated alone", each state starts
    // from the same playing table with the own player seated, and "waiting" is that table with
    // nothing added.
    void setUpState(const std::string& state) {
        GlobalVars::instance().serverInfoModel.setServerTime(1'700'000'000);
        if (state == "seated alone") {
            // Seated, waiting for a second player: the table is not playing.
            publish(TABLE_INFO,
                    snapshot({{"period", 0},
                              {"players",
                               Value::array({{{"seat", 0}, {"player_id", SELF}, {"status", 0}, {"chips", 1000}}})}}));
            return;
        }
        publish(TABLE_INFO, snapshot({{"period", 1}, {"count_down", 15}}));
        if (state == "waiting") return;
        if (state == "own turn") {
            // A pre-action armed and the turn alert counting.
            publish(NEXT_TURN, inRoom({{"player_id", 7}, {"count_down", 15}}));
            // The pre-action box is used while player 7 is to act; then the turn passes to the own
            // player, so both the armed action and the turn alert are live when the table is left.
            auto box = scene_->getChildByName("checkButtons");
            if (auto b = std::dynamic_pointer_cast<engine::Widget>(box->getChildByName("checkOrFold")))
                screen_test::press(*b);
            publish(NEXT_TURN, inRoom({{"player_id", SELF}, {"count_down", 15}}));
        } else if (state == "buy-in open") {
            // Stood up with the buy-in of an empty seat open.
            publish(267, inRoom({{"player_id", SELF}, {"seat", 0}}));
            // The message above has freed the own seat, so the sit button of an empty seat can be
            // pressed and opens the buy-in dialog.
            auto sit = std::dynamic_pointer_cast<engine::Widget>(seatNode(5)->getChildByName("sit"));
            screen_test::press(*sit);
            ASSERT_NE(scene_->getChildByName("buyin_dialog"), nullptr);
        } else if (state == "stand-up pending") {
            // The question opened by the stand-up button is left unanswered, so the attempt to
            // leave meets a window that is already open.
            openMenu();
            auto panel = scene_->getChildByName("panel");
            screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(panel->getChildByName("standButton")));
        }
    }
    bool waitingShown() const {
        auto w = scene_->getChildByName("waiting_layer");
        return w && w->isVisible();
    }
};

TEST_F(LeaveTableTest, EveryWayOutInEveryHandStateLeavesNothingBehind) {
    // Leaving is asked about only for a player seated at a playing table, so not when standing
    // with the buy-in open, nor when alone at the table. A move to another tournament table is not
    // asked about either. The last column is the room to go to: -1 for the lobby, 0 for a quick
    // seat, 77 for that room.
    const std::vector<LeaveCase> cases = {
        {"lobby button", "lobby", "waiting", true, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"lobby button in a hand", "lobby", "own turn", true, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"back key", "back", "own turn", true, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"back key, buy-in open", "back", "buy-in open", false, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"lobby, stand-up pending", "lobby", "stand-up pending", true, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"lobby, seated alone", "lobby", "seated alone", false, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"back key, seated alone", "back", "seated alone", false, LangConst::GLOBAL_EXIT_ROOM, -1},
        {"change seat while standing", "change", "buy-in open", false, LangConst::GLOBAL_CHANGE_ROOM, 0},
        {"tournament table ready", "moved", "own turn", false, LangConst::GLOBAL_CHANGE_ROOM, 77},
        {"server moves the player", "dispatch", "own turn", false, LangConst::GLOBAL_CHANGE_ROOM, 77},
        {"server moves the player, stand-up open", "dispatch", "stand-up pending", false, LangConst::GLOBAL_CHANGE_ROOM,
         77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination lives in a shared model, and -1 is its state with no change of room
        // pending; each case has to start from there.
        LobbyInfoModel::instance().lobbyInfo.changeRoom = -1;
        // Names the window to open again in the lobby; the cases that end there check that the
        // room list is back.
        WndManager::instance().setText("prewnd", "roomlistwnd");
        enterRunning();
        setUpState(c.state);
        // Later checks compare with this count, so only the requests made by this case's way out
        // matter.
        const int exitsBefore = posts("room/exit");
        const std::string how = c.how;
        // A function and not a single step, because a case that asks goes through the same way out
        // several times: for cancel, for the close button and for yes.
        auto leave = [&] {
            if (how == "lobby") {
                openMenu();
                screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("exitButton")));
            } else if (how == "back") {
                engine::director().pressBack();
            } else if (how == "change") {
                openMenu();
                screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("changeButton")));
            } else if (how == "moved") {
                // The flag decides who ends the stay: with false the client posts the exit itself,
                // while with true the server is already moving the player and the client posts
                // none.
                MainUICommand::instance().changeMURoom(77, false);
            } else {
                MainUICommand::instance().changeMURoom(77, true);
            }
        };
        leave();
        if (c.asks) {
            const std::string quit = Lang::instance().parse(LangConst::ROOM_CONFIRM_QUIT);
            if (std::string(c.state) == "stand-up pending") {
                // The stand-up question is open: no second question, no leaving.
                ASSERT_NE(question(), nullptr);
                // The open question is still the one about standing up, so the attempt to leave
                // has neither replaced nor answered it.
                EXPECT_NE(question()->text(), quit);
                EXPECT_EQ(posts("room/exit"), exitsBefore);
                answer("noButton");
                leave();
            }
            // Asked, and nothing has left yet.
            ASSERT_NE(question(), nullptr);
            EXPECT_EQ(question()->text(), quit);
            auto shown = std::dynamic_pointer_cast<engine::Text>(question()->findByName("textLabel"));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getString(), quit);
            auto yes = std::dynamic_pointer_cast<engine::Button>(question()->findByName("yesButton"));
            auto no = std::dynamic_pointer_cast<engine::Button>(question()->findByName("noButton"));
            ASSERT_TRUE(yes && no);
            EXPECT_EQ(yes->getTitleText(), Lang::instance().parse(LangConst::ROOM_STAND_UP));
            EXPECT_EQ(no->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_CANCEL));
            EXPECT_EQ(posts("room/exit"), exitsBefore);
            EXPECT_FALSE(waitingShown());
            // The back key while asked opens no second question and leaves nothing.
            auto* asked = question().get();
            engine::director().pressBack();
            EXPECT_EQ(question().get(), asked);
            EXPECT_EQ(posts("room/exit"), exitsBefore);
            // Cancel and the close button only close: the table stays as it was.
            answer("noButton");
            EXPECT_EQ(question(), nullptr);
            leave();
            answer("closeButton");
            EXPECT_EQ(question(), nullptr);
            EXPECT_EQ(posts("room/exit"), exitsBefore);
            EXPECT_FALSE(waitingShown());
            EXPECT_EQ(RoomScene::current(), scene_);
            EXPECT_EQ(engine::director().getRunningScene(), scene_);
            // Asked once more, and this time the answer is yes.
            leave();
            answer("yesButton");
        }
        // Whatever was open can no longer be answered.
        EXPECT_EQ(question(), nullptr);
        EXPECT_FALSE(WndManager::instance().hasWnd(StandUpWnd::KEY));
        // One exit is posted however often the player was asked before, and none when the server
        // itself moves the player.
        EXPECT_EQ(posts("room/exit") - exitsBefore, how == "dispatch" ? 0 : 1);
        auto waiting = scene_->getChildByName("waiting_layer");
        ASSERT_TRUE(waiting && waiting->isVisible());
        EXPECT_EQ(std::dynamic_pointer_cast<engine::Label>(waiting->getChildByName("text"))->getString(),
                  Lang::instance().parse(c.text));
        EXPECT_EQ(scene_->getChildByName("buyin_dialog"), nullptr);
        // The destination is noted before the server confirms, because the confirmation carries no
        // room and the client reads it from here.
        EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, c.changeRoomAfter);

        // Late messages while the exit is pending send nothing.
        const size_t framesBefore = framesWritten().size();
        publish(NEXT_TURN, inRoom({{"player_id", SELF}, {"count_down", 15}}));
        // 20 seconds run past the 15 of the turn just announced. An armed pre-action or a turn
        // timer still alive would write a frame in that time, and each such frame is reported with
        // its id.
        engine::scheduler().advance(20, 0.5);
        auto frames = framesWritten();
        for (size_t i = framesBefore; i < frames.size(); ++i) ADD_FAILURE() << "sent " << frames[i].first;

        // The server confirms: the scene goes with everything it started.
        const size_t postsBefore = http_->requests().size();
        // scene_ still holds the scene, so this pointer stays good for the comparisons below, up
        // to the reset.
        auto* old = scene_.get();
        publish(SELF_EXITED, Value());
        EXPECT_FALSE(RoomSocket::instance().isConnected);
        if (c.changeRoomAfter < 0) {
            auto lobby = MainScene::current();
            ASSERT_NE(lobby, nullptr);
            EXPECT_EQ(engine::director().getRunningScene(), lobby);
            auto list = WndManager::instance().get<RoomListWnd>(std::string(RoomListWnd::WND_KEY));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->getParent(), lobby.get());
            list->dispose();
            EXPECT_EQ(RoomScene::current(), nullptr);
        } else {
            // A quick seat or the next room; its reply builds the next table.
            ASSERT_NE(lastPost("room/enter"), nullptr);
            EXPECT_EQ(lastPost("room/enter")->field("room_id"), std::to_string(c.changeRoomAfter));
            // The destination is used up by the request; left in place, it would send the player
            // off again at the next exit.
            EXPECT_EQ(LobbyInfoModel::instance().lobbyInfo.changeRoom, -1);
            app_->enterRoomScene();
            ASSERT_NE(RoomScene::current(), nullptr);
            EXPECT_NE(RoomScene::current().get(), old);
        }
        EXPECT_FALSE(old->isRunning());
        for (const char* k :
             {"roommiddlelabel", "roomtoplabel", "simpleroomrulewnd", "TurnamentRankWnd", "standupwnd", "waitingwnd"})
            EXPECT_FALSE(WndManager::instance().hasWnd(k)) << k;
        // Lets go of the old scene before time runs on, so the test itself does not keep it alive.
        // The 30 seconds give any timer it left behind the chance to fire.
        scene_.reset();
        const size_t postsAtExit = http_->requests().size();
        engine::scheduler().advance(30, 0.5);
        // Nothing the old table armed fires after it: no request of its own.
        for (size_t i = postsAtExit; i < http_->requests().size(); ++i) {
            // The requests are told apart by address and not merely counted, since the lobby or
            // the next table is running now and may send its own.
            const auto& url = http_->requests()[i].url;
            EXPECT_EQ(url.find("room/exit"), std::string::npos) << url;
            EXPECT_EQ(url.find("timebox"), std::string::npos) << url;
            EXPECT_EQ(url.find("spinandgo"), std::string::npos) << url;
        }
        // Back in the lobby nothing asks for a table; a quick seat or the next room asks once.
        size_t enters = 0;
        // Counts from the confirmation up to the end of the move, which leaves out the requests
        // made before the confirmation.
        for (size_t i = postsBefore; i < postsAtExit; ++i)
            enters += http_->requests()[i].url.find("room/enter") != std::string::npos ? 1 : 0;
        EXPECT_EQ(enters, c.changeRoomAfter < 0 ? 0u : 1u);
        // An empty scene takes the place of the lobby or the next table, and the recorded requests
        // are cleared, so the next case does not start among the leftovers of this one.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        http_->clear();
    }
}

TEST_F(LeaveTableTest, WaitingLayerLeavesForTheLobbyWithoutTheServer) {
    enterRunning();
    publish(TABLE_INFO, snapshot());
    openMenu();
    screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->findByName("exitButton")));
    // Seated in a hand: asked first.
    answer("yesButton");
    // Fetched while scene_ still points at the table, and held here so that the button can be
    // pressed after scene_ has been let go.
    auto back =
        std::dynamic_pointer_cast<engine::Widget>(scene_->getChildByName("waiting_layer")->getChildByName("back"));
    auto* old = scene_.get();
    scene_.reset();
    screen_test::press(*back);
    // The first exit was posted on the answer yes, the second by this button. No confirmation has
    // been published, so closing the socket and setting the room to 0 are done by the client on
    // its own.
    EXPECT_EQ(posts("room/exit"), 2);
    EXPECT_FALSE(RoomSocket::instance().isConnected);
    EXPECT_EQ(GlobalVars::instance().selfInfo->inRoomId, 0);
    EXPECT_NE(MainScene::current(), nullptr);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(RoomScene::current(), nullptr);
}

// Room 0 and rule 0 with subtype 3 make the tutorial. There is no stay at a server's table to end,
// so the back key neither asks nor posts an exit, and the tutorial's window goes along with the
// scene.
TEST_F(LeaveTableTest, TheTutorialsBackKeyGoesStraightToTheLobby) {
    room().roomId = 0;
    room().ruleId = 0;
    kind(0, 3);
    app_->enterRoomScene();
    ASSERT_NE(RoomScene::current(), nullptr);
    ASSERT_NE(WndManager::instance().getWnd("tutorialWnd"), nullptr);
    engine::director().pressBack();
    EXPECT_EQ(posts("room/exit"), 0);
    EXPECT_NE(MainScene::current(), nullptr);
    EXPECT_EQ(RoomScene::current(), nullptr);
    EXPECT_EQ(WndManager::instance().getWnd("tutorialWnd"), nullptr);
}

// An open popup takes the back key before the table does. Without that order one press would put
// the question about leaving on top of the popup.
TEST_F(LeaveTableTest, TheBackKeyWithAPlayerPopupOpenClosesOnlyThePopup) {
    enterRunning();
    setUpState("waiting");
    scene_->services().openPlayerPopup(3);
    ASSERT_NE(WndManager::instance().getWnd(RoomServiceLayer::KEY), nullptr);
    engine::director().pressBack();
    EXPECT_EQ(WndManager::instance().getWnd(RoomServiceLayer::KEY), nullptr);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(posts("room/exit"), 0);
    EXPECT_FALSE(waitingShown());
    // The next press is the table's own again: seated in a hand, it asks.
    engine::director().pressBack();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->text(), Lang::instance().parse(LangConst::ROOM_CONFIRM_QUIT));
    EXPECT_EQ(posts("room/exit"), 0);
}

// ---- Activity corner

TEST_F(RoomSceneModesTest, ActivityPanelTimeText) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so 1:02:05 with the hour unpadded. Below
    // an hour the hour part is left out, as in 02:05 for 125, and a time already past reads as
    // 00:00 instead of a negative one.
    for (auto [s, t] : {std::pair<int64_t, const char*>{3725, "1:02:05"},
                        {59, "00:59"},
                        {36000, "10:00:00"},
                        {0, "00:00"},
                        {-3, "00:00"},
                        {125, "02:05"}})
        EXPECT_EQ(RoomActivityPanel::timeText(s), t) << s;
}
