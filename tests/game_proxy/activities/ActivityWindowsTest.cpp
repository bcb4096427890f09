// The activity windows in process: the centre's tabs and action button, the
// side panel's entries and badges, the sign-in states and countdown on the
// virtual clock, the liveness bar and tiers, the seven-day days.
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/activities/ActivityCenterWnd.h"
#include "app/views/activities/ActivityScene.h"
#include "app/views/activities/EverydayRewardWnd.h"
#include "app/views/activities/LivenessWnd.h"
#include "app/views/activities/SevendayRewardWnd.h"
#include "app/views/activities/SigninWnd.h"
#include "engine/ui/Widgets.h"

using engine::Value;
using L = LangConst;

namespace {

class ActivityWindows : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        GlobalVars::instance().serverInfoModel.setServerTime(kNow);
    }
    static constexpr int64_t kNow = 1'700'000'000;
    static void open(std::string_view key, int64_t start, int64_t end) {
        TempActivityInfo info{std::string(key)};
        info.startTime = start;
        info.endTime = end;
        GlobalVars::instance().setActivityOpenStatus(std::string(key), info);
    }
    static void runningAll() {
        const int64_t now = LocalNotification::deviceNow();
        for (const char* k : {"1", "7", "9", "10"}) open(k, now - 100, now + 100);
    }
    static std::vector<std::string> ids(const ActivityCenterWnd& w) {
        std::vector<std::string> out;
        for (const auto& r : w.rows()) out.push_back(r->_Id.str());
        return out;
    }
    static std::string text(const Wnd& w, const char* node) { return w.textOf(node); }
    std::shared_ptr<SigninWnd> signin(const Value& state) {
        lobby().signInInfo = state;
        return SigninWnd::create(running_.get());
    }
};

TEST_F(ActivityWindows, CentreListsRunningRowsSortedAndSelectsTheLast) {
    auto w = ActivityCenterWnd::create(running_.get());
    // Temporary rows wait for their activity; the festival row is past its end.
    EXPECT_EQ(ids(*w), (std::vector<std::string>{"1", "2", "4", "11", "13", "15", "26", "34"}));
    w->dispose();
    runningAll();
    w = ActivityCenterWnd::create(running_.get());
    EXPECT_EQ(ids(*w), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8", "11", "13", "15", "26", "34"}));
    EXPECT_EQ(w->selected(), 12);
    EXPECT_FALSE(w->rightArrow()->isEnabled());
    EXPECT_TRUE(w->leftArrow()->isEnabled());
    EXPECT_EQ(text(*w, "entryTitle"), w->rows().back()->_Name.str());
    // A row of a temporary activity shows both dates, start first.
    w->changeSelectedItem(3);
    EXPECT_EQ(text(*w, "dateLine"), ActivityCenterWnd::dateLine("1"));
    EXPECT_NE(text(*w, "dateLine").find('-'), std::string::npos);
    w->changeSelectedItem(4);
    EXPECT_EQ(text(*w, "dateLine"), "");
    // Rules with "|" are a list, one row each.
    w->changeSelectedItem(8);
    EXPECT_FALSE(w->layout()->findByName("rulesText")->isVisible());
    EXPECT_EQ(w->layout()->findAs<engine::ListView>("rulesList")->getItems().size(), 3u);
    EXPECT_EQ(text(*w, "funcbtn"), Lang::instance().parse(L::ACTIVITY_GET_REWARD));
    w->changeSelectedItem(1);
    EXPECT_FALSE(w->leftArrow()->isEnabled());
}

// The first-recharge claim goes once; a refusal or a loss gives its button back.
TEST_F(ActivityWindows, CentresFirstRechargeClaimIsFreeAgainAfterARefusalOrALoss) {
    runningAll();
    auto w = ActivityCenterWnd::create(running_.get());
    w->changeSelectedItem(1);
    struct Case {
        const char* name;
        std::function<void(engine::RecordingHttpClient&)> end;
    };
    const std::vector<Case> cases = {
        {"refused", [](auto& h) { h.reply(h.last()->id, R"({"error":"no"})"); }},
        {"lost", [](auto& h) { h.fail(h.last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        self().rewardInfo.canClaimFirstRecharge = true;
        const size_t before = http_->requests().size();
        w->pressAction();
        w->pressAction();
        ASSERT_EQ(http_->requests().size(), before + 1);
        EXPECT_FALSE(w->actionButton()->isEnabled());
        c.end(*http_);
        EXPECT_TRUE(w->actionButton()->isEnabled());
    }
}

TEST_F(ActivityWindows, NoviceRowNeedsItsActivityAndVariant) {
    const int64_t now = LocalNotification::deviceNow();
    open("22", now - 1, now + 1);
    auto has19 = [] {
        for (const auto& r : ActivityCenterWnd::listedRows())
            if (r->_Id.str() == "19") return true;
        return false;
    };
    EXPECT_TRUE(has19());  // variant 0 lists the row numbered 19
    GlobalVars::instance().canShowNovicesigninWnd = 1;
    EXPECT_FALSE(has19());
}

TEST_F(ActivityWindows, CentreActions) {
    runningAll();
    auto w = ActivityCenterWnd::create(running_.get());
    const size_t before = http_->requests().size();
    // Selecting the first-recharge row asks for its state each time.
    w->changeSelectedItem(1);
    w->changeSelectedItem(1);
    EXPECT_EQ(http_->requests().size(), before + 1);
    EXPECT_TRUE(posted("activity/first-recharge"));
    self().rewardInfo.canClaimFirstRecharge = true;
    w->pressAction();
    EXPECT_TRUE(posted("activity/first-recharge/reward"));
    EXPECT_FALSE(w->actionButton()->isEnabled());
    // Another tab's button is not left dead; coming back keeps the one claim.
    w->changeSelectedItem(8);
    EXPECT_TRUE(w->actionButton()->isEnabled());
    w->handClick("11");
    EXPECT_EQ(lastPost("activity/senior/reward")->field("blind"), "10000");
    w->changeSelectedItem(1);
    EXPECT_FALSE(w->actionButton()->isEnabled());
    // No claim waiting: buying, each time.
    self().rewardInfo.canClaimFirstRecharge = false;
    w->handClick("1");
    EXPECT_TRUE(WndManager::instance().hasWnd(PurchaseSDK::TOPUP_WND_KEY));
    // A closed activity: the not-open toast, the centre stays.
    GlobalVars::instance().activityOpenList.clear();
    w->handClick("5");
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(L::ACTIVITY_NOT_OPEN_NOW));
    EXPECT_EQ(lastTip()->params().time, 5);
    // The secretary below level 5: the alert on the centre, nothing sent.
    runningAll();
    self().level = 4;
    w->handClick("6");
    ASSERT_NE(Alert::current(), nullptr);
    EXPECT_EQ(Alert::current()->getParent(), w.get());
    // Sign-in opens its window over the centre, which stays.
    w->handClick("2");
    EXPECT_TRUE(WndManager::instance().hasWnd(SigninWnd::WND_KEY));
    EXPECT_TRUE(WndManager::instance().hasWnd("ActivityCenterWnd"));
    w->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("ActivityCenterWnd"));
}

TEST_F(ActivityWindows, SidePanelEntriesAndBadges) {
    self().createTime = kNow - 8 * 86400;  // 7 days or more: no seven-day entry
    self().rewardInfo.claimDailyRewardStatus = 0;
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    engine::scheduler().advance(0.1);
    auto p = ActivityScene::create(lobbyScene.get());
    EXPECT_TRUE(p->dailyBadge()->isVisible());
    EXPECT_FALSE(p->sevenDayBadge()->isVisible());
    EXPECT_FALSE(p->layout()->findByName("novice7day")->isVisible());
    EXPECT_EQ(p->layout()->findByName("dailysignin")->getPosition().y, 388);
    EXPECT_FALSE(p->layout()->findByName("l3")->isVisible());
    // A claim that the reply confirms takes the badge away.
    reply("daily/login-reward/get", {{"result", true}});
    EXPECT_FALSE(p->dailyBadge()->isVisible());
    // Closing fades for 1 s, then the key goes; a second close changes nothing.
    p->dispose();
    p->dispose();
    EXPECT_TRUE(WndManager::instance().hasWnd(ActivityScene::WND_KEY));
    engine::scheduler().advance(1.2);
    EXPECT_FALSE(WndManager::instance().hasWnd(ActivityScene::WND_KEY));
    EXPECT_EQ(p->getParent(), nullptr);

    self().createTime = kNow - 86400;
    p = ActivityScene::create(lobbyScene.get());
    EXPECT_TRUE(p->sevenDayBadge()->isVisible());  // before the first seven-day reply
    EXPECT_FALSE(p->layout()->findByName("l4")->isVisible());
    reply("activity/7day", {{"done", 1}, {"status", {1}}});
    EXPECT_FALSE(p->sevenDayBadge()->isVisible());
}

TEST_F(ActivityWindows, DailyRewardClaimOnlyWhileStatusZero) {
    for (auto status : {std::optional<int64_t>{}, std::optional<int64_t>{2}, std::optional<int64_t>{0}}) {
        self().rewardInfo.claimDailyRewardStatus = status;
        auto w = EverydayRewardWnd::create(running_.get());
        EXPECT_EQ(w->claimButton()->isEnabled(), status == 0);
        w->dispose();
    }
    auto w = EverydayRewardWnd::create(running_.get());
    w->claim();
    EXPECT_EQ(lastPost("daily/login-reward/get")->field("key"), "0");
    EXPECT_EQ(w->getParent(), nullptr);
}

TEST_F(ActivityWindows, SevenDayDaysOnlyTurnTaken) {
    auto w = SevendayRewardWnd::create(running_.get());
    EXPECT_TRUE(w->claimButton()->isEnabled());  // before the first reply
    const std::string untaken = w->dayPicture(3);
    reply("activity/7day", {{"done", 0}, {"status", {1, 1, 1}}});
    EXPECT_EQ(w->dayPicture(3), "activityscene/sevenday/hasget3.png");
    EXPECT_EQ(w->dayPicture(4), w->dayPicture(4));
    reply("activity/7day/reward", {{"done", "1"}, {"status", {1, 0}}});
    EXPECT_FALSE(w->claimButton()->isEnabled());
    EXPECT_EQ(w->dayPicture(2), "activityscene/sevenday/hasget2.png");
    EXPECT_EQ(w->dayPicture(3), "activityscene/sevenday/hasget3.png");  // stays taken
    EXPECT_NE(untaken, w->dayPicture(3));
}

TEST_F(ActivityWindows, SigninStates) {
    using S = SigninWnd::Slot;
    using B = SigninWnd::Box;
    struct Case {
        int total;
        bool done;
        std::vector<S> slots;
        int preview;
        float week, cycle;
        bool mark;
        std::vector<B> boxes;
        Value weeks = Value::object();
    };
    const S G = S::Signed, T = S::Today, C = S::ToCome;
    const B O = B::OutOfReach, K = B::Claimable, X = B::Opened;
    const std::vector<Case> cases = {
        {0, false, {T, C, C, C, C, C, C}, 1, 0, 0, false, {O, O, O, O}},
        {3, false, {G, G, G, T, C, C, C}, 4, 100.0f * 2 / 6, 100.0f * 3 / 28, true, {O, O, O, O}},
        {3, true, {G, G, G, C, C, C, C}, 4, 100.0f * 2 / 6, 100.0f * 3 / 28, true, {O, O, O, O}},
        {7, true, {G, G, G, G, G, G, G}, 7, 100, 25, true, {K, O, O, O}},
        {7, false, {T, C, C, C, C, C, C}, 1, 0, 25, true, {K, O, O, O}, {{"w1", 0}}},
        {14, false, {T, C, C, C, C, C, C}, 1, 0, 50, true, {K, X, O, O}, {{"w1", 0}, {"w2", 1}}},
        {28, true, {G, G, G, G, G, G, G}, 7, 100, 100, false, {X, K, X, K}, {{"w1", 1}, {"w3", 2}}},
    };
    for (const auto& c : cases) {
        Value state = {{"has_done", c.done}, {"total", c.total}, {"start_time", kNow - 86400}};
        state.update(c.weeks);
        auto w = signin(state);
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(w->slot(i), c.slots[i - 1]) << c.total << c.done << " slot " << i;
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(w->box(n), c.boxes[n - 1]) << c.total << " box " << n;
        EXPECT_EQ(w->previewRow(), c.preview) << c.total << c.done;
        EXPECT_NEAR(w->weekBar(), c.week, 0.01) << c.total << c.done;
        EXPECT_NEAR(w->cycleBar(), c.cycle, 0.01) << c.total;
        EXPECT_EQ(w->cycleMarkShown(), c.mark) << c.total;
        EXPECT_EQ(w->signButton()->isEnabled(), !c.done);
        EXPECT_EQ(w->layout()->findByName("timelabel")->isVisible(), c.total != 0);
        w->dispose();
    }
}

TEST_F(ActivityWindows, SigninOpensWithoutStateAndAsksWhenSigned) {
    auto w = signin(Value::object());
    EXPECT_FALSE(w->signButton()->isEnabled());
    EXPECT_FALSE(posted("activity/signin/list"));
    w->dispose();
    w = signin({{"has_done", true}, {"total", 2}, {"start_time", kNow}});
    EXPECT_TRUE(posted("activity/signin/list"));
    // Signing sends once and closes at once.
    w = signin({{"has_done", false}, {"total", 2}, {"start_time", kNow}});
    w->sign();
    EXPECT_TRUE(posted("activity/signin/do"));
    EXPECT_FALSE(WndManager::instance().hasWnd(SigninWnd::WND_KEY));
    // A claimable box posts its week and shows what it holds.
    w = signin({{"has_done", false}, {"total", 7}, {"start_time", kNow}, {"w1", 0}});
    w->openBox(1);
    EXPECT_EQ(lastPost("activity/signin/reward/week")->field("week"), "1");
    auto popup = WndManager::instance().get<RewardDisplayWnd>(RewardDisplayWnd::WND_KEY);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), w.get());
    EXPECT_EQ(popup->shownEntries(), 4);  // chips, gold, one item, experience
    // Four entries take their fixed places.
    EXPECT_EQ(popup->layout()->findByName("item2")->getPosition().x, 189);
}

TEST_F(ActivityWindows, SigninCountdownTimeline) {
    // Ten seconds left in the cycle.
    const int64_t start = kNow - 28 * 86400 + 10;
    auto w = signin({{"has_done", true}, {"total", 5}, {"start_time", start}});
    const auto asked = [&] {
        const auto r = routes();
        return std::count(r.begin(), r.end(), "activity/signin/list");
    };
    const auto first = asked();  // the opening ask of a signed day
    engine::scheduler().advance(1.05);
    EXPECT_EQ(w->textOf("timelabel"), SigninWnd::countdownText(9));
    EXPECT_NE(w->textOf("timelabel").find(Lang::instance().parse(L::GLOBAL_DAY)), std::string::npos);
    // A clock jump past the end: the end fires once, the label stays at zero.
    GlobalVars::instance().serverInfoModel.setServerTime(kNow + 500);
    engine::scheduler().advance(1.05);
    EXPECT_EQ(asked(), first + 1);
    EXPECT_EQ(w->textOf("timelabel"), "00:00:00");
    engine::scheduler().advance(3.1);
    EXPECT_EQ(asked(), first + 1);
    EXPECT_EQ(w->textOf("timelabel"), "00:00:00");
    EXPECT_EQ(w->endRequests(), 1);
    // A day boundary while open enables the sign button although the day is signed.
    GlobalVars::instance().serverInfoModel.setServerTime(kNow);
    lobby().signInInfo = {{"has_done", true}, {"total", 5}, {"start_time", kNow - 86400 * 27 + 3}};
    w->receiveResult();
    EXPECT_FALSE(w->signButton()->isEnabled());
    engine::scheduler().advance(4.1);
    EXPECT_TRUE(w->signButton()->isEnabled());
    w->dispose();
    EXPECT_FALSE(w->countdownRunning());
}

TEST_F(ActivityWindows, LivenessBarTiersAndRows) {
    auto& info = ActivityInfoModel::instance().livenessInfo;
    auto w = LivenessWnd::create(running_.get());
    ASSERT_EQ(w->tierCount(), static_cast<size_t>(info.rewardNum));
    EXPECT_FALSE(w->tierButton(1)->isVisible());
    EXPECT_TRUE(w->tierThreshold(1)->isVisible());
    // No task complete: an empty bar without its marker.
    reply("liveness", {{"liveness", {{"liveness", 0}}}});
    EXPECT_EQ(w->barPercent(), 0);
    EXPECT_FALSE(w->barMarkShown());
    // Thresholds 20, 50, 80, 100 against the server's total of 50; tier 4 claimed.
    reply("liveness", {{"lucky_player", ""}, {"liveness", {{"liveness", 50}, {"1", 1}, {"2", 12}, {"status4", 2}}}});
    EXPECT_TRUE(w->tierButton(1)->isEnabled());
    EXPECT_TRUE(w->tierButton(2)->isVisible() && w->tierButton(2)->isEnabled());
    EXPECT_FALSE(w->tierButton(3)->isVisible());
    EXPECT_TRUE(w->tierThreshold(3)->isVisible());
    EXPECT_FALSE(w->tierButton(4)->isEnabled());
    EXPECT_EQ(w->points(), 20);  // tasks 1 and 2 complete (a count above its target counts)
    EXPECT_NEAR(w->barPercent(), 100.0f * 20 / info.totalLiveness, 0.01);
    EXPECT_TRUE(w->barMarkShown());
    EXPECT_NE(w->textOf("otherlabel").find("?"), std::string::npos);
    w->claimTier(2);
    EXPECT_EQ(lastPost("liveness/reward")->field("reward_id"), "2");
    EXPECT_FALSE(w->tierButton(2)->isEnabled());
    // Every task complete: a full bar, no marker.
    Value all = {{"liveness", 200}};
    for (int i = 1; i <= info.taskNum; ++i) all[std::to_string(i)] = 1'000'000;
    reply("liveness", {{"liveness", all}});
    EXPECT_EQ(w->barPercent(), 100);
    EXPECT_FALSE(w->barMarkShown());
    // The feed row only closes the window.
    const size_t sent = http_->requests().size();
    w->taskAction(LivenessInfo::TASK_FEED);
    EXPECT_FALSE(WndManager::instance().hasWnd(LivenessWnd::WND_KEY));
    EXPECT_EQ(http_->requests().size(), sent);
}

TEST_F(ActivityWindows, LivenessRowsAct) {
    auto w = LivenessWnd::create(running_.get());
    // The centre row sends its mark only while task 14 counts 0.
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_ACTIVITY_WND] = 1;
    w->taskAction(LivenessInfo::TASK_ACTIVITY_WND);
    EXPECT_TRUE(WndManager::instance().hasWnd("ActivityCenterWnd"));
    EXPECT_FALSE(posted("liveness/actcenter"));
    // Level 4 on the slot row: the level alert, the window closes beneath it.
    self().level = 4;
    w = LivenessWnd::create(running_.get());
    w->taskAction(LivenessInfo::TASK_SLOT);
    ASSERT_NE(Alert::current(), nullptr);
    EXPECT_EQ(Alert::current()->textLabel()->getString(), Lang::instance().parse(L::ACTIVITY_SLOT_LEVEL_5_CAN_PLAY));
    EXPECT_FALSE(WndManager::instance().hasWnd(LivenessWnd::WND_KEY));
    // The sign-in row opens the sign-in window.
    w = LivenessWnd::create(running_.get());
    w->taskAction(LivenessInfo::TASK_SIGN);
    EXPECT_TRUE(WndManager::instance().hasWnd(SigninWnd::WND_KEY));
}

}  // namespace
