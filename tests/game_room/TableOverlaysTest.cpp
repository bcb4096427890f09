// The table's middle notice, rule overlays and activity corner, on a running
// table scene with the packaged layouts.
#include "RoomFixture.h"

#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/table/ParlayRule.h"
#include "app/views/table/RoomActivityPanel.h"
#include "app/views/table/RoomMiddleLabel.h"
#include "app/views/table/SimpleRoomRuleLayer.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/Screen.h"

using engine::Value;

// Runs the table as the live scene with the real layout files, so that nodes can be found by name,
// pressed and moved on by the scheduler. Requests and replies still go through the room fixture.
class TableOverlaysTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // The file system is reset before its search path is set, and the layout loader is reset
        // last, so layouts are looked up under this path and not taken from an earlier test.
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setSearchPaths({std::string(CLIENT_SOURCE_DIR) + "/res/"});
        // The instance is fetched on every lookup instead of being captured, so the resolver holds
        // no reference to one that a reset has replaced.
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::LayoutLoader::resetInstance();
        room().roomType = 2;
        // The daily reward starts with status 0, which leaves its button usable while the panel is
        // open. One test sets 1 to see the other state.
        GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus = 0;
    }
    void TearDown() override {
        // The table scene is swapped for an empty one first, while the resolver and the base
        // fixture are still in place for whatever runs as it leaves.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        engine::setResourceResolver(nullptr);
        engine::FileSystem::resetInstance();
        RoomFixture::TearDown();
    }
    // Creating the scene is not enough here: the director must also run it before timers, touches
    // and the back key are tried.
    void open() {
        openScene();
        engine::director().replaceScene(scene_);
    }
    // Looked up from the current scene on each call, so after a new open() it gives that scene's
    // panel. The result is null when the cast fails.
    std::shared_ptr<RoomActivityPanel> panel() const {
        return std::dynamic_pointer_cast<RoomActivityPanel>(scene_->modes().activityPanel());
    }
    // Calls the widget's handlers directly, without the director's choice of target. All three
    // positions are equal, which makes it a tap and not a drag, and the end is sent only if the
    // widget claimed the start.
    static void touchAt(engine::Widget& w, engine::Vec2 p) {
        engine::Touch t;
        t.location = t.startLocation = t.previousLocation = p;
        if (w.onTouchBegan(t)) w.onTouchEnded(t);
    }
    // Answers the chest request; time is the seconds left and chips the reward, where 0 chips
    // means it is already done.
    void chest(int64_t time, int64_t chips) { reply("activity/timebox", {{"time", time}, {"chips", chips}}); }
};

TEST_F(TableOverlaysTest, MiddleNoticeReplacesTheShownOneAndStandsHigherAtSpinAndGo) {
    open();
    auto win = engine::director().getWinSize();
    scene_->modes().showRoomMiddleLabel("one");
    // Shown without closing the first, so exactly one label left proves that the new notice
    // removed the old one.
    scene_->modes().showRoomMiddleLabel("two", 100, 200, 30);
    auto shown = screen_test::nodesOf<RoomMiddleLabel>(scene_.get());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), "two");
    EXPECT_EQ(shown[0]->fontSize(), 30);
    EXPECT_EQ(shown[0]->getType(), 2);
    // In an ordinary room the given y of 200 is used as it stands.
    EXPECT_FLOAT_EQ(shown[0]->getChildByName("bg")->getPosition().y, 200);
    scene_->modes().closeRoomMiddleLabel();
    EXPECT_FALSE(WndManager::instance().hasWnd("roommiddlelabel"));
    // The first table goes before the room type changes, so the second is built for the new type
    // from the start.
    scene_->dispose();

    room().roomType = RoomConst::SpinAndGoRoomType;
    open();
    scene_->modes().showRoomMiddleLabel("waiting", 100, 200);
    auto label = WndManager::instance().get<RoomMiddleLabel>("roommiddlelabel");
    ASSERT_NE(label, nullptr);
    // For this room type the passed y of 200 is ignored and the height follows the window: with a
    // window 640 high it would be 1.65 * 640 / 2 = 528.
    EXPECT_FLOAT_EQ(label->getChildByName("bg")->getPosition().y, 1.65f * win.height / 2);
    EXPECT_EQ(label->getType(), RoomConst::SpinAndGoRoomType);
    // The scene takes its notice with it.
    scene_->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("roommiddlelabel"));
}

TEST_F(TableOverlaysTest, SimpleRoomRulesCloseOnATouchOutsideOrTheBackKey) {
    open();
    auto win = engine::director().getWinSize();
    auto layer = SimpleRoomRuleLayer::create(scene_.get());
    auto dim = std::dynamic_pointer_cast<engine::Widget>(layer->getChildByName("dim"));
    ASSERT_NE(dim, nullptr);
    // Both touches go to the same full-screen widget, so the layer has to tell inside from outside
    // by position. This one, 100 right of and above the centre, must leave it open.
    touchAt(*dim, {win.width / 2 + 100, win.height / 2 + 100});  // on the picture
    EXPECT_TRUE(WndManager::instance().hasWnd("simpleroomrulewnd"));
    touchAt(*dim, {20, 20});
    EXPECT_FALSE(WndManager::instance().hasWnd("simpleroomrulewnd"));
    // The back key closes the rules only, not the table.
    SimpleRoomRuleLayer::create(scene_.get());
    engine::director().pressBack();
    EXPECT_FALSE(WndManager::instance().hasWnd("simpleroomrulewnd"));
    // No exit request and an unchanged current scene show that the key press was used up by the
    // rules.
    EXPECT_EQ(lastPost("room/exit"), nullptr);
    EXPECT_EQ(RoomScene::current(), scene_);
}

TEST_F(TableOverlaysTest, PreBetRuleShownAtTheStartAndToggledByItsButton) {
    // Set before open(), because the rule is expected to be up as soon as the table is.
    room().spl = RoomConst::ROOM_SPL_TYPE_PRE_BET;
    open();
    auto rule = screen_test::lastOf<ParlayRule>(scene_.get());
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->isRuleVisible());
    auto btn = std::dynamic_pointer_cast<engine::Widget>(rule->getChildByName("parlayRuleButton"));
    // Two presses, hide then show, leave the rule visible again, so the table touch below has
    // something to hide.
    screen_test::press(*btn);
    EXPECT_FALSE(rule->isRuleVisible());
    screen_test::press(*btn);
    EXPECT_TRUE(rule->isRuleVisible());
    // A touch on the table outside every control hides it.
    screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->getChildByName("tableTouch")));
    EXPECT_FALSE(rule->isRuleVisible());
}

// One chest reply, the seat state it meets and what the panel must show afterwards.
struct ChestRowCase {
    const char* name;
    int64_t time, chips;
    bool seated;
    const char* label;   // row and reward-button label
    // A string and not a plain pointer, since some of the texts are put together at run time.
    std::string button;  // the chest button's text
    bool enabled;        // with the panel open
    bool timer;
};

TEST_F(TableOverlaysTest, ChestRowByTheChestReply) {
    open();
    ASSERT_NE(panel(), nullptr);
    // The snapshot seats the player in seat 1, which the counting case needs.
    publish(512, snapshot());
    const std::string receive = Lang::instance().parse(LangConst::GLOBAL_RECEIVE);
    const std::vector<ChestRowCase> cases = {
        {"ready", 0, 500, true, "00:00", receive, true, false},
        {"done whatever the time", 300, 0, true, "00:00", "DONE", false, false},
        {"counting while seated", 125, 500, true, "02:05", "$" + StringTools::partNum(int64_t{500}), false, true},
        {"counting while standing", 125, 500, false, "02:05", "$" + StringTools::partNum(int64_t{500}), false, false},
    };
    // Row buttons are disabled while the panel is closed, so it must be open for the enabled
    // column to mean anything.
    panel()->setRoomRewardPanelVisible(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing seats the player again within the loop, so the standing case has to come last.
        if (!c.seated) table().seatsInfo.erase(1);
        // Sent after the seat change, because whether the player sits decides if this reply starts
        // the timer. A time of 125 reads 02:05, and chips of 0 give 00:00 whatever the time.
        chest(c.time, c.chips);
        EXPECT_EQ(panel()->rowLabel("chest"), c.label);
        EXPECT_EQ(panel()->rewardButtonLabel(), c.label);
        EXPECT_EQ(panel()->rowButton("chest")->getTitleText(), c.button);
        EXPECT_EQ(panel()->rowButton("chest")->isEnabled(), c.enabled);
        EXPECT_EQ(panel()->chestTimerRunning(), c.timer);
    }
}

TEST_F(TableOverlaysTest, ChestCountsDownWhileSeatedAndStandsStillStanding) {
    open();
    publish(512, snapshot());
    chest(125, 500);
    // Just over one second in steps of 0.05 gives a single tick, from 125 to 124, with a small
    // margin for rounding in the summed steps.
    engine::scheduler().advance(1.05, 0.05);
    EXPECT_EQ(panel()->rowLabel("chest"), "02:04");
    // The remaining 124 seconds take the count to zero, where the chest turns ready and its timer
    // stops by itself.
    engine::scheduler().advance(124, 0.5);
    EXPECT_EQ(panel()->rowLabel("chest"), "00:00");
    EXPECT_EQ(panel()->rowButton("chest")->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_RECEIVE));
    EXPECT_TRUE(room().chestInfo->canOpen);
    EXPECT_FALSE(panel()->chestTimerRunning());
    // Standing: the time left stays as it is.
    table().seatsInfo.erase(1);
    // The reply comes after the seat is gone, so 90 seconds must still read 01:30 five seconds
    // later.
    chest(90, 500);
    engine::scheduler().advance(5, 0.5);
    EXPECT_EQ(panel()->rowLabel("chest"), "01:30");
    // The ready chest's button opens it.
    chest(0, 500);
    // The ready chest can be pressed only with the panel open.
    panel()->setRoomRewardPanelVisible(true);
    screen_test::press(*panel()->rowButton("chest"));
    EXPECT_NE(lastPost("activity/timebox-reward"), nullptr);
    // Gone with the table: the timer does not outlive it.
    publish(512, snapshot());
    chest(60, 500);
    EXPECT_TRUE(panel()->chestTimerRunning());
    // The pointer keeps the panel alive past the scene, so its timer can still be asked about
    // after dispose().
    auto p = panel();
    scene_->dispose();
    EXPECT_FALSE(p->chestTimerRunning());
}

TEST_F(TableOverlaysTest, RewardPanelEnablesOnlyWhileOpen) {
    open();
    auto p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->getPanelVisible());
    // These are the labels before any chest reply has arrived.
    EXPECT_EQ(p->rowLabel("chest"), "1:59:59");
    EXPECT_EQ(p->rowLabel("recharge"), "HOT");
    EXPECT_EQ(p->rowLabel("dailyReward"), StringTools::partNum(RoomActivityPanel::DAILY_REWARD_CHIPS));
    for (auto row : {"chest", "dailyReward", "recharge"}) EXPECT_FALSE(p->rowButton(row)->isEnabled()) << row;
    screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(p->findByName("roomRewardButton")));
    EXPECT_TRUE(p->getPanelVisible());
    // Opening the panel does not enable the chest: without a reply there is nothing ready to
    // collect.
    EXPECT_FALSE(p->rowButton("chest")->isEnabled());
    EXPECT_TRUE(p->rowButton("dailyReward")->isEnabled());
    EXPECT_TRUE(p->rowButton("recharge")->isEnabled());
    screen_test::press(*std::dynamic_pointer_cast<engine::Widget>(scene_->getChildByName("tableTouch")));
    EXPECT_FALSE(p->getPanelVisible());
    // Without an argument the call flips the panel, so two calls open and close it again.
    p->setRoomRewardPanelVisible();
    EXPECT_TRUE(p->getPanelVisible());
    p->setRoomRewardPanelVisible();
    EXPECT_FALSE(p->getPanelVisible());
    for (auto row : {"chest", "dailyReward", "recharge"}) EXPECT_FALSE(p->rowButton(row)->isEnabled()) << row;
    // The daily reward claimed: the open text and the free label.
    GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus = 1;
    // The claim status is only read when the scene is told to refresh, so it has to be set before
    // this call.
    scene_->updateDailyReward();
    EXPECT_EQ(p->rowButton("dailyReward")->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_OPEN));
    EXPECT_EQ(p->rowLabel("dailyReward"), Lang::instance().parse(LangConst::GLOBAL_FREE));
}

TEST(RoomTopLabelText, FontSizeByBytes) {
    // The pairs sit on both sides of the limits: 59 bytes still get 20 and 60 get 18, 83 get 12
    // and 84 get 0. A size of 0 means the text is too long for one line and is split.
    for (auto [n, size] : {std::pair<size_t, int>{0, 20},
                           {54, 20},
                           {59, 20},
                           {60, 18},
                           {65, 18},
                           {66, 16},
                           {72, 14},
                           {78, 12},
                           {83, 12},
                           {84, 0},
                           {200, 0}})
        EXPECT_EQ(RoomTopLabel::fontSizeFor(n), size) << n;
    // At 84 bytes the text is cut in half, 42 and 42, with a hyphen and a line break between the
    // halves.
    const std::string a(84, 'a');
    EXPECT_EQ(RoomTopLabel::shownText(a), std::string(42, 'a') + "-\n" + std::string(42, 'a'));
    EXPECT_EQ(RoomTopLabel::shownText("short"), "short");
    // A character of several bytes at the middle is kept whole.
    std::string u = std::string(41, 'a') + "\xC3\xA9" + std::string(41, 'b');  // 84 bytes, é at 41..42
    // The middle, byte 42, is the second byte of the two-byte character. The cut moves back to 41,
    // so the character opens the second line whole.
    EXPECT_EQ(RoomTopLabel::shownText(u), std::string(41, 'a') + "-\n\xC3\xA9" + std::string(41, 'b'));
}

TEST_F(TableOverlaysTest, TopNoticeSlidesInStaysAndGoesOrEndsOnATouch) {
    open();
    auto win = engine::director().getWinSize();
    auto first =
        RoomTopLabel::create(scene_.get(), {{"label", "one"}, {"time", 5}, {"x", win.width / 2}, {"y", win.height}});
    auto root = first->layout();
    ASSERT_NE(root, nullptr);
    // The layout is drawn scaled, so its real height is needed: the notice starts exactly that far
    // above its resting place at the top edge.
    const float h = root->getContentSize().height * RoomTopLabel::LAYOUT_SCALE;
    EXPECT_FLOAT_EQ(root->getPosition().y, win.height + h);
    EXPECT_EQ(first->fontSize(), 20);
    engine::scheduler().advance(0.6, 0.05);
    EXPECT_NEAR(root->getPosition().y, win.height, 0.5);
    engine::scheduler().advance(4.5, 0.05);  // 5.1 s: sliding out
    EXPECT_TRUE(WndManager::instance().hasWnd("roomtoplabel"));
    EXPECT_GT(root->getPosition().y, win.height);
    engine::scheduler().advance(0.5, 0.05);  // 5.6 s: gone
    EXPECT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));
    // The test still holds the label, so a null parent shows that it has left the scene and not
    // merely been hidden.
    EXPECT_EQ(first->getParent(), nullptr);
    // A touch on it ends it and stays on it.
    auto second = RoomTopLabel::create(scene_.get(), {{"label", std::string(90, 'x')}});
    // At 90 bytes the size table gives 0, and the split text is then drawn at 16.
    EXPECT_EQ(second->fontSize(), 16);
    auto bg = std::dynamic_pointer_cast<engine::Widget>(second->layout()->findByName("bg"));
    // The notice is given time to slide in first, so the press lands on it at rest.
    engine::scheduler().advance(0.6, 0.05);
    screen_test::press(*bg);
    EXPECT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));
    // It goes with the table, its timer with it.
    auto third = RoomTopLabel::create(scene_.get(), {{"label", "three"}});
    scene_->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));
    // The pointer held here outlives the scene, which lets the test see that no timer is left
    // behind on the label.
    EXPECT_EQ(third->wndTimerCount(), 0u);
}
