// Activity requests and replies: the form each operation posts, and for each
// reply the records it writes and the window it calls, shows or opens.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/activities/ActivityCenterWnd.h"
#include "app/views/activities/BankruptcyLayer.h"
#include "app/views/activities/LivenessWnd.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/activities/SevendayRewardWnd.h"
#include "app/views/activities/SigninWnd.h"
#include "engine/core/Label.h"

using engine::Value;
#include "app/lang/LangConst.h"
using L = LangConst;

namespace {

// Adds to the shared proxy fixture the resets these tests need and a few readers of what the
// player would see. Most tests hand a body to reply() for a route and then compare the tip, the
// top label, the open windows and the stored records.
class ActivityReplies : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        // The flag is static, and handling an activity list lowers it, so without this line the
        // outcome of a list test would depend on which tests ran before it.
        ActivityProxy::firstActivityList() = true;
    }
    void TearDown() override {
        restoreMethods();
        ProxyFixture::TearDown();
    }
    // Defined further down, because it walks replaced(), which is declared after this class.
    static void restoreMethods();
    // Expected texts come from the language table by key, with args put into the text, so a change
    // of wording does not break these tests but a wrong key or wrong argument does.
    static std::string lang(std::string_view key, const StrArgs& args = {}) {
        return Lang::instance().parse(key, args);
    }
    // Gives the text of the latest tip, or an empty string when there is none. The empty string is
    // what the tables below use for "no toast".
    static std::string tipText() {
        auto t = lastTip();
        return t ? t->params().text : "";
    }
    // Looks the label up through the window manager at each call. A missing window and a missing
    // "text" child both give an empty string, so a comparison with a real text fails instead of
    // dereferencing null.
    static std::string topLabelText() {
        auto w = WndManager::instance().get<Wnd>("roomtoplabel");
        if (!w) return "";
        auto l = w->findAs<engine::Label>("text");
        return l ? l->getString() : "";
    }
    // Asks by the window key of the purchase SDK, so it tells whether the top-up window is
    // registered, not what it shows.
    static bool purchaseOpened() { return WndManager::instance().hasWnd(PurchaseSDK::TOPUP_WND_KEY); }
};

// A window stand-in under a key, recording the methods the replies call.
struct Recorder : Wnd {
    // The key is handed to Wnd; recorder() also registers the object under it, which is how the
    // replies find it.
    explicit Recorder(std::string key) : Wnd(std::move(key)) {}
    // One entry for each call, in call order: the method name and the argument it was given.
    // Filled by the functions that recorder() binds.
    std::vector<std::pair<std::string, Value>> calls;
};
// The real windows' methods a stand-in took over, put back after each test.
std::vector<std::tuple<std::string, std::string, ActivityWndMethods::Fn>>& replaced() {
    static std::vector<std::tuple<std::string, std::string, ActivityWndMethods::Fn>> v;
    return v;
}
void ActivityReplies::restoreMethods() {
    auto& reg = ActivityWndMethods::instance();
    for (auto it = replaced().rbegin(); it != replaced().rend(); ++it) {
        auto& [key, method, fn] = *it;
        // An empty saved function means the method had no binding, so the entry is removed instead
        // of being bound to an empty function.
        if (fn) reg.bind(key, method, fn);
        else reg.unbind(key, method);
    }
    // Emptied so that a later teardown does not put back functions saved for an earlier test.
    replaced().clear();
}
std::shared_ptr<Recorder> recorder(const std::string& key, const std::vector<std::string>& methods) {
    auto r = std::make_shared<Recorder>(key);
    WndManager::instance().setWnd(key, r);
    for (const auto& m : methods) replaced().emplace_back(key, m, ActivityWndMethods::instance().get(key, m));
    for (const auto& m : methods)
        ActivityWndMethods::instance().bind(key, m, [m](engine::Node& n, const Value& a) {
            // The real windows bind these keys too: only a stand-in records.
            if (auto* r = dynamic_cast<Recorder*>(&n)) r->calls.push_back({m, a});
        });
    // The same object the window manager holds, so calls made through the key show up in the
    // test's pointer.
    return r;
}

// Runs each operation once and checks that it posts exactly one request, on its route, with the
// session token and the listed fields. Fields that a row does not list are not checked.
TEST_F(ActivityReplies, EveryOperationPostsItsRouteAndForm) {
    auto& c = ActivityCommand::instance();
    // The call is stored as a function so that it runs inside the loop, between the two counts of
    // requests.
    struct Case {
        std::function<void()> call;
        std::string route;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // Form values are compared as text: week 3 must arrive as "3" and blind 50000 as "50000".
    const std::vector<Case> cases = {
        {[&] {
             c.getDailyReward({{"key", "0"}});
         },
         "daily/login-reward/get",
         {{"key", "0"}}},
        {[&] { c.get7DayReward(); }, "activity/7day/reward", {}},
        {[&] { c.getBankruptcy(); }, "activity/bust-reward", {}},
        {[&] {
             // The bets travel as one field holding JSON text. In that text amount stands ahead of
             // type, although the rows are written here with type first, so the comparison depends
             // on the serialiser's key order.
             c.redblackCardBet(Value::array({{{"type", 0}, {"amount", 100}}, {{"type", 5}, {"amount", 200}}}));
         },
         "activity/red-black-card",
         {{"bets", R"([{"amount":100,"type":0},{"amount":200,"type":5}])"}}},
        {[&] {
             c.getWeeksReward({{"week", 3}});
         },
         "activity/signin/reward/week",
         {{"week", "3"}}},
        {[&] {
             c.jihuoma({{"code", "ABC 12"}});
         },
         "activity/code",
         {{"code", "ABC 12"}}},
        {[&] {
             c.luckyBagRankList({{"start", 0}, {"count", 30}});
         },
         "activity/lucky-bag/rank",
         {{"start", "0"}, {"count", "30"}}},
        {[&] {
             c.luckyBagAward({{"type", 2}, {"index", 5}});
         },
         "activity/lucky-bag/get",
         {{"type", "2"}, {"index", "5"}}},
        {[&] {
             // The caller's rewardId is renamed on the way: the form field is reward_id.
             c.getLivenessReward({{"rewardId", 2}});
         },
         "liveness/reward",
         {{"reward_id", "2"}}},
        {[&] {
             c.playTokenWheel({{"type", 10}});
         },
         "activity/tokenturntable/play",
         {{"type", "10"}}},
        {[&] {
             c.getRechargegiftReward({{"type", "3"}});
         },
         "activity/leijirecharge/get",
         {{"type", "3"}}},
        {[&] {
             c.getLftarGameReward({{"type", 2}});
         },
         "activity/kzj/get",
         {{"type", "2"}}},
        {[&] { c.getTreasureBowlRank(); }, "activity/treasurebowl/rank", {{"page", "0"}}},
        {[&] {
             // A given page replaces the default; the row above calls without arguments and must
             // post page 0.
             c.getTreasureBowlRank({{"page", 2}});
         },
         "activity/treasurebowl/rank",
         {{"page", "2"}}},
        {[&] { c.tryGetSenior(50000); }, "activity/senior/reward", {{"blind", "50000"}}},
        {[&] { c.tryGetChristmasReward(1); }, "activity/mobile/christmas", {{"type", "1"}}},
        {[&] { c.doNovicesigninAction(0); }, "activity/mobile/novicesignin/do", {{"type", "0"}}},
        {[&] { c.onGetScoreLotteryReward(2); }, "activity/mobile/scorelottery", {{"type", "2"}}},
        {[&] { c.onGetAnniversary2PlayReward(); }, "activity/anniversary2/mobilerecharge", {}},
        {[&] { c.onGetAnniversary2RechargeReward(); }, "activity/anniversary2/mobileplayreward", {}},
        {[&] {
             // The first nine elements are the answers and are joined with a bar. The tenth is an
             // object whose "addtion" text becomes the feedback field, here empty.
             c.onGetQuestionReward(Value::array({2, 1, 4, 3, 1, 1, 2, 2, 3, {{"addtion", ""}}}));
         },
         "activity/mobile/question",
         {{"result", "2|1|4|3|1|1|2|2|3"}, {"feedback", ""}}},
        {[&] {
             c.onGetQuestionReward(Value::array({1, 1, 1, 1, 1, 1, 1, 1, 1, {{"addtion", "more tables"}}}));
         },
         "activity/mobile/question",
         {{"result", "1|1|1|1|1|1|1|1|1"}, {"feedback", "more tables"}}},
    };
    for (const auto& k : cases) {
        // Comparing the count before and after catches an operation that posts nothing as well as
        // one that posts twice, which a lookup of the last post alone would miss.
        const size_t before = http_->requests().size();
        k.call();
        ASSERT_EQ(http_->requests().size(), before + 1) << k.route;
        const auto* r = lastPost(k.route);
        // Has to stop the test on null, since the next lines read fields through this pointer.
        ASSERT_NE(r, nullptr) << k.route;
        EXPECT_EQ(r->field("token"), "tok") << k.route;
        for (const auto& [name, value] : k.fields) EXPECT_EQ(r->field(name), value) << k.route << " " << name;
    }
}

// An answered liveness mark is remembered and its request is not sent again until a new liveness
// record reports the task as open. What counts is the answer, not the sending, so two calls before
// the answer both post.
TEST_F(ActivityReplies, LivenessMarksStopTheirRequestsUntilNewData) {
    auto& c = ActivityCommand::instance();
    c.livenessFace();
    c.livenessFace();  // before the answer: both go
    reply("liveness/replay", true);
    c.livenessFace();
    c.livenessActivityWnd();
    reply("liveness/actcenter", Value::object());
    c.livenessActivityWnd();
    // Up to here livenessFace was called three times, twice before the answer, which gives two
    // posts. livenessActivityWnd was called once before and once after its answer, which gives
    // one.
    const auto r = routes();
    EXPECT_EQ(std::count(r.begin(), r.end(), "liveness/replay"), 2);
    EXPECT_EQ(std::count(r.begin(), r.end(), "liveness/actcenter"), 1);
    // New data that reports the emote task as 0 lets the next emote post again.
    reply("liveness", {{"liveness", {{"6", 0}}}});
    // Task "6" came back as 0, so this call posts and the total goes from two to three.
    c.livenessFace();
    const auto after = routes();
    EXPECT_EQ(std::count(after.begin(), after.end(), "liveness/replay"), 3);
}

// Feeds each claim reply into a fresh fixture and checks the toast and whether the purchase window
// opened. Rows that expect neither matter as much as the others: they hold that an unclear answer
// stays silent.
TEST_F(ActivityReplies, OneOffClaimsShowExactlyTheirOutcome) {
    struct Case {
        std::string route;
        Value body;
        std::string toast;  // "" : no toast
        // Left out in rows that must not open the purchase window; the loop checks the false value
        // as well.
        bool purchase = false;
    };
    // The second number of a "not enough" text is worked out, not sent: 12 lottery plays say 18
    // more and 29 card plays say 1 more, both adding up to 30, while 20 Christmas plays say 40
    // more, adding up to 60. The type of a value matters too: for the National Day hand reward 0
    // is a success and false is a refusal, and the anniversary landing takes true but refuses 1.
    const std::vector<Case> cases = {
        {"activity/senior/reward", {{"is_ok", true}}, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/senior/reward",
         {{"is_ok", false}, {"times", 3}, {"diff", 7}},
         lang(L::ACTIVITY_SENIOR_DIFF, {"3", "7"})},
        {"activity/senior/reward", {{"is_ok", 1}}, ""},
        {"activity/senior/reward", {{"times", 3}}, ""},
        {"activity/lotteryworld/play",
         {{"reward", -1}, {"times", "12"}},
         lang(L::ACTIVITY_LOTTERY_NOTENOUGH, {"12", "18"})},
        {"activity/lotteryworld/play", {{"reward", 3}}, lang(L::ACTIVITY_LOTTERY_REWARD, {"Ruby"})},
        {"activity/cardplay", {{"reward_id", 7}}, lang(L::ACTIVITY_CARDPLAY_REWARD, {"Diamond"})},
        {"activity/cardplay", {{"reward_id", -1}, {"times", 29}}, lang(L::ACTIVITY_LOTTERY_NOTENOUGH, {"29", "1"})},
        {"activity/mobile/christmas",
         {{"reward_id", -1}, {"type", 1}, {"times", 20}},
         lang(L::ACTIVITY_HAT_NOTENOUGH, {"20", "40"})},
        {"activity/mobile/christmas",
         {{"reward_id", -1}, {"type", 0}, {"times", 20}},
         lang(L::ACTIVITY_SOCK_NOTENOUGH, {"20", "40"})},
        {"activity/mobile/christmas",
         {{"reward_id", 3}, {"type", 0}},
         lang(L::ACTIVITY_CARDPLAY_REWARD, {"Kartu Merah"})},
        {"activity/mobile/christmas", {{"reward_id", 4}, {"type", 1}}, lang(L::ACTIVITY_CARDPLAY_REWARD, {"Chips 5B"})},
        {"activity/christmas/topup", {{"status", 1}}, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/christmas/topup", {{"status", 0}}, "", true},
        {"activity/mobile/novicesignin/do", {{"sum", "0"}}, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/mobile/novicesignin/do", {{"sum", "-1"}}, lang(L::ACTIVITY_NOVICESIGNIN)},
        {"activity/mobile/cardtype/reward", {{"is_ok", "true"}}, lang(L::ACTIVITY_CARDTYPE)},
        {"activity/mobile/50m/reward", {{"is_ok", false}, {"times", 400}}, lang(L::ACTIVITY_ACCOMPLISH)},
        {"activity/mobile/50m/reward",
         {{"is_ok", false}, {"times", 399}, {"lack", 1}},
         lang(L::ACTIVITY_NOT_ENOUGH_GAME, {"399", "1"})},
        {"activity/mobile/scorelottery",
         {{"is_ok", false}, {"score", 40}, {"lack", 60}},
         lang(L::ACTIVITY_NOT_ENOUGH_SCORE, {"40", "60"})},
        {"activity/mobile/luckcardtype", 0, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/mobile/luckcardtype", -1, lang(L::ACTIVITY_CANT_GET_LUCK_CARDTYPE_REWARD)},
        {"activity/mobile/question", {{"is_ok", false}}, lang(L::ACTIVITY_QUESTION_DONE)},
        {"activity/nationalday/hand-reward", 0, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/nationalday/hand-reward", false, lang(L::ACTIVITY_CANT_GET_NATIONAL_DAY_HAND_REWARD)},
        // An empty body says nothing: never a success.
        {"activity/nationalday/hand-reward", Value::object(), lang(L::ACTIVITY_CANT_GET_NATIONAL_DAY_HAND_REWARD)},
        {"activity/nationalday/play-rewardmobile", Value::array({1}), lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/nationalday/recharge-reward", {{"succeed", 0}}, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/nationalday/recharge-reward",
         {{"succeed", false}},
         lang(L::ACTIVITY_CANT_GET_NATIONAL_DAY_RECHARGE_REWARD)},
        {"activity/nationalday/recharge-reward", Value::object(),
         lang(L::ACTIVITY_CANT_GET_NATIONAL_DAY_RECHARGE_REWARD)},
        {"activity/anniversary2/moblielanding", true, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/anniversary2/moblielanding", 1, lang(L::ACTIVITY_CANT_GET_ANNIVERSARY2_LANDING_REWARD)},
        {"activity/anniversary2/mobilerecharge", "true", lang(L::ACTIVITY_CANT_GET_ANNIVERSARY2_PLAY_REWARD)},
        {"activity/anniversary2/mobileplayreward", false, lang(L::ACTIVITY_CANT_GET_ANNIVERSARY2_RECHARGE_REWARD)},
        {"activity/rechargerebate/get", true, lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
        {"activity/rechargerebate/get", false, "", true},
    };
    for (const auto& k : cases) {
        // Each case starts from a fresh fixture, so a toast or purchase window left by one row
        // cannot satisfy the next.
        SetUp();
        reply(k.route, k.body);
        EXPECT_EQ(tipText(), k.toast) << k.route << " " << k.body.dump();
        EXPECT_EQ(purchaseOpened(), k.purchase) << k.route << " " << k.body.dump();
        if (!k.toast.empty()) {
            // The text comparison sees just the latest tip; this count also rules out a second
            // toast shown before it.
            EXPECT_EQ(tips().size(), 1u) << k.route;
        }
        TearDown();
    }
    // The loop ends on a teardown, and the test framework will run its own after the body, so the
    // fixture is set up once more to give that one something to take down.
    SetUp();
}

// The result may come as a number or as text, and both forms must lead to the same message: 0 is a
// wrong code, -1 a code already used. Result 1 names the pack from its table row, and 999 gets the
// plain success text.
TEST_F(ActivityReplies, GiftCodeOutcomes) {
    const auto* pack = TblManager::instance().getRow<SpreeData>("1").get();
    // The table below reads the pack's name, so a missing row has to end the test here.
    ASSERT_NE(pack, nullptr);
    const std::vector<std::pair<Value, std::string>> cases = {
        {0, lang(L::ACTIVITY_WRONG_CODE)},
        {"0", lang(L::ACTIVITY_WRONG_CODE)},
        {"-1", lang(L::ACTIVITY_REPETI_CODE)},
        {-1, lang(L::ACTIVITY_REPETI_CODE)},
        {1, lang(L::ACTIVITY_GONGXI) + " : " + pack->_Name.str()},
        {"999", lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS)},
    };
    for (const auto& [result, text] : cases) {
        reply("activity/code", {{"result", result}});
        EXPECT_EQ(tipText(), text) << result.dump();
    }
    // No result at all is no success.
    reply("activity/code", Value::object());
    // The case before left the success text as the latest tip, so this text can come only from the
    // empty reply.
    EXPECT_EQ(tipText(), lang(L::ACTIVITY_WRONG_CODE));
}

// A recharge-gift claim: the failure text on every refusal, the success text
// only with new claim states; a refusal keeps the stored states.
TEST_F(ActivityReplies, RechargeGiftClaimTellsItsOwnOutcome) {
    // Not read again, but it keeps a lobby in being for the top label that the loop reads.
    auto lobbyScene = MainScene::create();
    struct Case {
        Value body;
        bool ok;
    };
    // A success here needs the new claim states in reward_info; chips alone or a bare true is
    // refused. An is_ok of false wins even when the claim states come with it, and a missing is_ok
    // does not harm a complete reply.
    const std::vector<Case> cases = {
        {{{"chips", 500000}, {"token", 0}, {"reward_info", 5}}, true},
        {{{"is_ok", true}, {"chips", 500000}, {"token", 0}, {"reward_info", 5}}, true},
        {{{"is_ok", false}}, false},
        {{{"is_ok", false}, {"chips", 500000}, {"reward_info", 5}}, false},
        {Value::object(), false},
        {{{"chips", 500000}}, false},
        {true, false},
        {Value(), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.body.dump());
        auto& info = ActivityInfoModel::instance().rechargeGiftInfo;
        // Put back to 1 for each case, because the good replies carry 5. Without the reset the
        // second good reply would find 5 already stored and the check for a change would fail.
        info.setRewardInfo(1);
        // A copy, while info is a reference to the live record, so the two can be compared after
        // the reply.
        const auto before = info.info;
        reply("activity/leijirecharge/get", k.body);
        EXPECT_EQ(topLabelText(), lang(k.ok ? L::ACTIVITY_REWARD_CLAIM_SUCCESS : L::RECHARGEGIFT_CLAIM_FAILED));
        if (k.ok) EXPECT_NE(info.info, before);
        else EXPECT_EQ(info.info, before);
    }
}

// Follows the relief from a claim reply, through the popup opened by a status reply, to a press of
// its button after the amount has changed.
TEST_F(ActivityReplies, BankruptcyReliefAndItsPopup) {
    auto lobbyScene = MainScene::create();
    // An amount other than zero, so that the claim reply can be seen to clear it.
    self().bankruptcyAmount = 5000;
    reply("activity/bust-reward", {{"is_bust", 0}, {"chips", 0}});
    EXPECT_EQ(topLabelText(), lang(L::ACTIVITY_REWARD_CLAIM_SUCCESS));
    EXPECT_EQ(self().bankruptcyAmount, 0);
    EXPECT_FALSE(WndManager::instance().hasWnd("bankruptcywnd"));  // no status request waited
    // The status answer to a balance drop opens the popup once.
    openBankruptcyFlag() = true;
    reply("activity/bust", {{"is_bust", 1}, {"chips", 300}});
    auto popup = WndManager::instance().get<BankruptcyLayer>("bankruptcywnd");
    ASSERT_NE(popup, nullptr);
    // The popup must hang on the lobby scene, not merely be registered under its key.
    EXPECT_EQ(popup->getParent(), lobbyScene.get());
    EXPECT_TRUE(popup->offersClaim());
    EXPECT_FALSE(openBankruptcyFlag());
    // The press follows the state of now.
    self().bankruptcyAmount = 0;
    popup->pressButton();
    EXPECT_FALSE(posted("activity/bust-reward"));
    EXPECT_TRUE(purchaseOpened());
    EXPECT_FALSE(WndManager::instance().hasWnd("bankruptcywnd"));
}

TEST_F(ActivityReplies, DailyLoopsWriteTheirRecords) {
    // Seven days: a short status list changes only the days it names.
    reply("activity/7day", {{"today", 3}, {"done", "1"}, {"status", {1, "1", 0}}});
    // A reference to the lobby's record. Numbers and text both count: done "1" becomes true, and
    // the status list 1, "1", 0 becomes true, true, false.
    const auto& info = lobby()._newbieLoginInfo;
    EXPECT_EQ(info["done"], true);
    EXPECT_EQ(info["state"], Value::array({true, true, false}));
    // Liveness: absent keys are 0.
    reply("liveness", {{"lucky_player", "Budi"}, {"liveness", {{"liveness", 55}, {"2", 4}, {"status1", 1}}}});
    const auto& l = ActivityInfoModel::instance().livenessInfo;
    // The inner "liveness" key is the total, the bare numbers are tasks, and status1 is the claim
    // state of the first reward.
    EXPECT_EQ(l.totalValue, 55);
    EXPECT_EQ(l.taskList.at(2), 4);
    // Task 3 was not in the reply. The lookup with at() also requires that the entry exists with
    // 0, since a missing one would throw.
    EXPECT_EQ(l.taskList.at(3), 0);
    EXPECT_EQ(l.rewardList.at(1), 1);
    EXPECT_EQ(l.rewardList.at(3), 0);
    EXPECT_EQ(l.luckyPlayer, "Budi");
    // No liveness window was open: the answer opens one, which asks again.
    EXPECT_TRUE(WndManager::instance().hasWnd(LivenessWnd::WND_KEY));
    EXPECT_TRUE(posted("liveness"));
    // Daily reward: only the JSON true is a claim.
    self().rewardInfo.claimDailyRewardStatus = 0;
    for (const Value& refused : {Value(1), Value("true"), Value(false)}) {
        reply("daily/login-reward/get", {{"result", refused}});
        EXPECT_EQ(self().rewardInfo.claimDailyRewardStatus, 0) << refused.dump();
    }
}

TEST_F(ActivityReplies, SigninListArmsTheAlarmAtTheNextDayOfTheCycle) {
    auto& g = GlobalVars::instance();
    // Starts from trigger time 0, which is long past. A time still ahead would be kept by the
    // reply, as the last step of this test shows, and the first check would then see an old value.
    LocalNotification::setValuesByKeys(LocalNotification::DAILY_SIGNIN, 0, false, true);
    // Two clocks are in play: start_time is given in server time, while the alarm is set and
    // compared in device time.
    const int64_t server = g.serverInfoModel.getServerTime();
    const int64_t now = LocalNotification::deviceNow();
    // A start a whole number of days back: the alarm is due at once.
    reply("activity/signin/list", {{"has_done", true}, {"total", 2}, {"start_time", server - 2 * 86400}});
    EXPECT_EQ(LocalNotification::getTriggerTimeById(LocalNotification::DAILY_SIGNIN), now);
    EXPECT_TRUE(LocalNotification::checkSetById(LocalNotification::DAILY_SIGNIN));
    EXPECT_EQ(lobby().signInInfo["total"], 2);
    // A later list with the alarm still ahead leaves it.
    reply("activity/signin/list", {{"has_done", true}, {"start_time", server - 100}});
    EXPECT_EQ(LocalNotification::getTriggerTimeById(LocalNotification::DAILY_SIGNIN), now);
}

// The window opens only when a lobby exists, today is not signed and no sign-in window is open
// yet. The steps change one condition at a time.
TEST_F(ActivityReplies, SigninListOpensTheWindowOnTheLobbyWhileTodayIsNotSigned) {
    reply("activity/signin/list", {{"total", 1}});  // no lobby: only the record
    EXPECT_FALSE(WndManager::instance().hasWnd(SigninWnd::WND_KEY));
    auto lobbyScene = MainScene::create();
    reply("activity/signin/list", {{"has_done", true}, {"total", 1}});
    EXPECT_FALSE(WndManager::instance().hasWnd(SigninWnd::WND_KEY));
    reply("activity/signin/list", {{"total", 1}});  // has_done absent counts as false
    auto w = WndManager::instance().get<SigninWnd>(SigninWnd::WND_KEY);
    ASSERT_NE(w, nullptr);
    // The lobby keeps its own pointer to the window, and it must be the registered one.
    EXPECT_EQ(lobbyScene->signinWnd, w);
    // With a window open the next list refreshes it and opens no second one.
    reply("activity/signin/do", {{"has_done", true}, {"total", 2}});
    EXPECT_EQ(WndManager::instance().get<SigninWnd>(SigninWnd::WND_KEY), w);
    EXPECT_EQ(w->slot(2), SigninWnd::Slot::Signed);
    EXPECT_EQ(topLabelText(), lang(L::SIGNIN_SIGNSUC));
}

// Covers two effects of a list: which activities count as open, and the centre window that only
// the first list brings up on a lobby.
TEST_F(ActivityReplies, FirstActivityListOpensTheCentreOnceAndSetsOpenStates) {
    const int64_t now = LocalNotification::deviceNow();
    // Here time decides and status does not: activity 1 has status 0 but is inside its period,
    // activity 10 has status 1 but begins 10 seconds from now.
    const Value list =
        Value::array({{{"activity_id", 1}, {"start_time", now - 10}, {"end_time", now}, {"status", 0}},
                      {{"activity_id", 10}, {"start_time", now + 10}, {"end_time", now + 20}, {"status", 1}}});
    reply("activity/list", list);  // no lobby: the first list passes without the centre
    EXPECT_FALSE(WndManager::instance().hasWnd("ActivityCenterWnd"));
    EXPECT_TRUE(GlobalVars::instance().isActivityOpen("1"));  // the end itself counts
    EXPECT_FALSE(GlobalVars::instance().isActivityOpen("10"));
    // The list handled without a lobby has used up the first-list flag, so it is raised again to
    // try the same list with a lobby.
    ActivityProxy::firstActivityList() = true;
    auto lobbyScene = MainScene::create();
    reply("activity/list", list);
    EXPECT_TRUE(WndManager::instance().hasWnd("ActivityCenterWnd"));
    // Closed before the next list, so that a centre found afterwards could only have been opened
    // by that list.
    WndManager::instance().get<Wnd>("ActivityCenterWnd")->dispose();
    reply("activity/list", list);
    EXPECT_FALSE(WndManager::instance().hasWnd("ActivityCenterWnd"));
}

TEST_F(ActivityReplies, EventAlarmsOneDayAndAPlayerSpreadBeforeTheEnd) {
    self().playerId = 12;  // (5 + 12 mod 5) minutes: 420 s
    using LN = LocalNotification;
    // Starts with trigger time 0, so the time checked below can come only from the list reply.
    LN::setValuesByKeys(LN::CAISHEN_EVENT, 0, false, true);
    const int64_t now = LN::deviceNow();
    // Three days are 259200 seconds. Taking off one day and the player's 420 seconds leaves the
    // alarm at now + 172380.
    const int64_t end = now + 3 * 86400;
    reply("activity/list", Value::array({{{"activity_id", 1}, {"start_time", now - 1}, {"end_time", end}}}));
    EXPECT_TRUE(LN::checkSetById(LN::CAISHEN_EVENT));
    EXPECT_EQ(LN::getTriggerTimeById(LN::CAISHEN_EVENT), end - 86400 - 420);
    // The same activity, now starting 5 seconds from now: an event that has not begun must take
    // back the alarm set by the reply before.
    reply("activity/list", Value::array({{{"activity_id", 1}, {"start_time", now + 5}, {"end_time", end}}}));
    EXPECT_FALSE(LN::checkSetById(LN::CAISHEN_EVENT));
}

TEST_F(ActivityReplies, RepliesCallTheirWindowsByKeyWithCheckedIndices) {
    auto bag = recorder("luckybagwnd", {"receiveData", "receiveReward", "receiveRankList"});
    auto wheel = recorder("WheelWnd", {"handleData"});
    auto superT = recorder("superTurnTableWnd", {"selectReward"});
    auto bowl = recorder("TreasureBowlWnd", {"receiveSelfRank", "receiveRankList"});
    auto secretary = recorder("SecretaryWnd", {"setUpgrade", "handleData", "receiveReward"});
    auto lftar = recorder("LftarGameWnd", {"handleData", "receiveReward"});
    // The server counts levels from 0 and the window from 1, so type 2 must arrive as level 3.
    reply("activity/lucky-bag/info", {{"type", 2}, {"status", 5}});
    reply("activity/lucky-bag/info", {{"type", 7}});  // out of range: dropped
    // Type 0 and index 5 become level 1 and bag 6, the last bag. Index 6 in the next reply is past
    // the end and must not reach the window.
    reply("activity/lucky-bag/get", {{"chips", 1500}, {"type", 0}, {"index", 5}});
    reply("activity/lucky-bag/get", {{"chips", 1500}, {"type", 0}, {"index", 6}});
    // Four replies but two calls: type 7 and index 6 were dropped. It must stop the test on a
    // mismatch, since the next lines index into the list.
    ASSERT_EQ(bag->calls.size(), 2u);
    EXPECT_EQ(bag->calls[0].second["level"], 3);
    EXPECT_EQ(bag->calls[1].second, (Value{{"level", 1}, {"bag", 6}}));
    reply("activity/turntable/play", {{"res_times", 1}, {"id", 3}});
    // A sector off the wheel still reaches the window, which refuses it and frees its spin.
    reply("activity/turntable/play", {{"res_times", 0}, {"id", 9}});
    ASSERT_EQ(wheel->calls.size(), 2u);
    EXPECT_EQ(wheel->calls[0].second["id"], 3);
    EXPECT_EQ(wheel->calls[1].second["id"], 9);
    // The record is written even for the sector that the window refuses: res_times is 0, from the
    // second reply.
    EXPECT_EQ((*lobby().wheelInInfo)["res_times"], 0);
    // Rewards sit one place further back on a ring of 16, so id 1 wraps round to 16 and id 2
    // becomes 1. Id 17 is off the ring and is passed on as 0.
    reply("activity/superTurnTable/play", {{"reward_id", 1}});
    reply("activity/superTurnTable/play", {{"reward_id", 2}});
    reply("activity/superTurnTable/play", {{"reward_id", 17}});
    ASSERT_EQ(superT->calls.size(), 3u);
    EXPECT_EQ(superT->calls[0].second, 16);
    EXPECT_EQ(superT->calls[1].second, 1);
    EXPECT_EQ(superT->calls[2].second, 0);  // refused by the layer
    // A reply without a rank gives 0, meaning no rank. A reported rank of 0 is first place and is
    // stored as 1, as the alert test below checks.
    reply("activity/treasurebowl", Value::object());
    EXPECT_EQ(ActivityInfoModel::instance().treasureBowlInfo.selfRank, 0);
    // The rows of a page sit under number keys beside "page". The window is handed the page
    // number, not the rows.
    reply("activity/treasurebowl/rank", {{"page", 2}, {"0", {{"player_name", "A"}, {"chips", 5}}}});
    EXPECT_EQ(bowl->calls.back(), (std::pair<std::string, Value>{"receiveRankList", 2}));
    // The refusal must still reach the window, as false, while the stored total stays at 0.
    reply("activity/secretary/get", {{"is_ok", false}});
    EXPECT_EQ(secretary->calls.back().second, false);
    EXPECT_EQ(ActivityInfoModel::instance().secretaryInfo.total, 0);
    // A refused Lftar claim keeps the record; the window only redraws to free its button.
    ActivityInfoModel::instance().lftarGameInfo.playCount = 7;
    // The refused reply brings a count of 40; the stored 7 must survive it.
    reply("activity/kzj/get", {{"is_ok", false}, {"count", 40}});
    EXPECT_EQ(ActivityInfoModel::instance().lftarGameInfo.playCount, 7);
    ASSERT_EQ(lftar->calls.size(), 1u);
    EXPECT_EQ(lftar->calls[0].first, "handleData");
    EXPECT_EQ(tipText(), lang(L::ACTIVITY_REWARD_CLAIM_FAILED));
    // A window that is gone is not called.
    bag->dispose();
    reply("activity/lucky-bag/reset", {{"type", 1}});
    EXPECT_EQ(bag->calls.size(), 2u);
}

// Without a lobby the reply still writes the rank but shows no alert; the same reply with a lobby
// shows it.
TEST_F(ActivityReplies, TreasureBowlAlertOnlyInTheLobby) {
    reply("activity/treasurebowl", {{"rank", 0}, {"chips", 1500}});
    EXPECT_EQ(Alert::current(), nullptr);
    EXPECT_EQ(ActivityInfoModel::instance().treasureBowlInfo.selfRank, 1);
    auto lobbyScene = MainScene::create();
    reply("activity/treasurebowl", {{"rank", 0}, {"chips", 1500}});
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    // The chips go into the text in the game's short or grouped form from partNum, not as the raw
    // number.
    EXPECT_EQ(alert->textLabel()->getString(), lang(L::ACTIVITY_TREASURE_GET_CHIPS, {StringTools::partNum(1500)}));
}

// The festival's claim takes only the exact yes; the bowl's collect is done by
// any answer that reports no error and no chips still waiting. Otherwise the
// record stays as it was and the claim is said to have failed.
TEST_F(ActivityReplies, BowlCollectAndFestivalClaimSucceedOnlyOnTheirSuccess) {
    struct Case {
        const char* name;
        Value body;
        bool bowlOk, festivalOk;
    };
    // Each body goes to both claims, so the rows show where the two rules part: the number 1, the
    // text "true" and an empty bowl satisfy the collect but not the festival.
    const std::vector<Case> cases = {
        {"yes", {{"is_ok", true}}, true, true},
        {"no", {{"is_ok", false}}, false, false},
        {"number", {{"is_ok", 1}}, true, false},
        {"text", {{"is_ok", "true"}}, true, false},
        {"chips still waiting", {{"chips", 5000}}, false, false},
        {"the bowl left empty", {{"chips", 0}}, true, false},
        {"an error", {{"error", "not now"}}, false, false},
        {"a zero result", {{"result", 0}}, false, false},
    };
    auto bowl = recorder("TreasureBowlWnd", {"receiveSelfRank"});
    auto fest = recorder("NationalFestivalWnd", {"handleData"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& b = ActivityInfoModel::instance().treasureBowlInfo;
        auto& f = ActivityInfoModel::instance().nationalFestivalInfo;
        // Both records start in their unclaimed state, so a success can be seen: the bowl goes
        // from 5000 to 0 and the festival reward from 0 to 1.
        b.currentChip = 5000;
        f.reward = 0;
        bowl->calls.clear();
        reply("activity/treasurebowl/get", c.body);
        EXPECT_EQ(b.currentChip, c.bowlOk ? 0 : 5000);
        EXPECT_EQ(bowl->calls.size(), c.bowlOk ? 1u : 0u);
        // Has to be read before the festival reply, which shows a tip of its own.
        EXPECT_EQ(tipText(), lang(c.bowlOk ? L::ACTIVITY_REWARD_CLAIM_SUCCESS : L::ACTIVITY_REWARD_CLAIM_FAILED));
        fest->calls.clear();
        reply("activity/gqj/get", c.body);
        EXPECT_EQ(f.reward, c.festivalOk ? 1 : 0);
        // Unlike the bowl window, the festival window is called on either outcome.
        EXPECT_EQ(fest->calls.size(), 1u);
        EXPECT_EQ(tipText(), lang(c.festivalOk ? L::ACTIVITY_REWARD_CLAIM_SUCCESS : L::ACTIVITY_REWARD_CLAIM_FAILED));
    }
}

// Claims whose window closes on the press: a success text only when the reply
// shows the claim done; a reply that is not the record keeps the stored one;
// a loss is said as a failure.
TEST_F(ActivityReplies, ClaimsOfClosedWindowsSaySuccessOnlyWhenTheReplyShowsIt) {
    auto lobbyScene = MainScene::create();  // the top label stands on the lobby
    // Despite its name this is a day not yet signed: has_done is false. Refused and lost sign-ins
    // must leave exactly this state behind.
    const Value signedState = {{"has_done", false}, {"total", 3}, {"start_time", 100}};
    struct Case {
        const char* name;
        // Sends a real request, so the answer or the loss passes through the handlers attached to
        // that request, which a bare reply body could not show for a loss.
        std::function<void()> send;
        std::string body;  // "" for a loss
        std::string_view said;
        // Runs after the text check and looks at the stored record, for the message and the record
        // can go wrong apart from each other.
        std::function<void()> check;
    };
    auto& c = ActivityCommand::instance();
    // A reply that parses is not yet a success. Sign-in needs has_done true, and the first
    // recharge needs is_reward "1": with is_recharge "1" and is_reward "0" the reward is still
    // waiting, so the claim has failed and can be made again.
    const std::vector<Case> cases = {
        {"sign-in refused", [&] { c.signIn(); }, R"({"error":"already signed"})", L::ACTIVITY_REWARD_CLAIM_FAILED,
         [&] { EXPECT_EQ(lobby().signInInfo, signedState); }},
        {"sign-in not done", [&] { c.signIn(); }, R"({"has_done":false,"total":3})", L::ACTIVITY_REWARD_CLAIM_FAILED,
         [] {}},
        {"sign-in done", [&] { c.signIn(); }, R"({"has_done":true,"total":4,"start_time":100})", L::SIGNIN_SIGNSUC,
         [&] { EXPECT_EQ(lobby().signInInfo["total"], 4); }},
        {"sign-in lost", [&] { c.signIn(); }, "", L::ACTIVITY_REWARD_CLAIM_FAILED,
         [&] { EXPECT_EQ(lobby().signInInfo, signedState); }},
        {"daily reward refused",
         [&] {
             c.getDailyReward({{"key", "0"}});
         },
         R"({"result":false})", L::ACTIVITY_REWARD_CLAIM_FAILED,
         [&] { EXPECT_EQ(self().rewardInfo.claimDailyRewardStatus, 0); }},
        {"daily reward lost",
         [&] {
             c.getDailyReward({{"key", "0"}});
         },
         "", L::ACTIVITY_REWARD_CLAIM_FAILED, [&] { EXPECT_EQ(self().rewardInfo.claimDailyRewardStatus, 0); }},
        {"first recharge refused", [&] { c.getFirstRechargeReward(); }, R"({"error":"none"})",
         L::ACTIVITY_REWARD_CLAIM_FAILED, [&] { EXPECT_TRUE(self().rewardInfo.canClaimFirstRecharge); }},
        {"first recharge still waiting", [&] { c.getFirstRechargeReward(); }, R"({"is_recharge":"1","is_reward":"0"})",
         L::ACTIVITY_REWARD_CLAIM_FAILED, [&] { EXPECT_TRUE(self().rewardInfo.canClaimFirstRecharge); }},
        {"first recharge taken", [&] { c.getFirstRechargeReward(); }, R"({"is_recharge":"1","is_reward":"1"})",
         L::ACTIVITY_REWARD_CLAIM_SUCCESS, [&] { EXPECT_FALSE(self().rewardInfo.canClaimFirstRecharge); }},
        {"first recharge lost", [&] { c.getFirstRechargeReward(); }, "", L::ACTIVITY_REWARD_CLAIM_FAILED,
         [&] { EXPECT_TRUE(self().rewardInfo.canClaimFirstRecharge); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // All the records are put back before each case, since the successful ones change them: a
        // sign-in raises the total to 4, and a taken first recharge clears canClaimFirstRecharge.
        lobby().signInInfo = signedState;
        self().rewardInfo.claimDailyRewardStatus = 0;
        self().rewardInfo.isFirstRecharge = true;
        self().rewardInfo.canClaimFirstRecharge = true;
        k.send();
        // An empty body stands for a request that got no answer and takes the failure path; the
        // others are answered under the id of the request just sent.
        if (k.body.empty()) http_->fail(http_->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER);
        else http_->reply(http_->last()->id, k.body);
        EXPECT_EQ(topLabelText(), lang(k.said));
        k.check();
    }
}

// After a refused sign-in the window opens on the stored state as before:
// the countdown runs and the button follows today's state.
TEST_F(ActivityReplies, ARefusedSigninLeavesTheWindowWorking) {
    // Three days are signed and today is not, so day 4 is the one the window must offer. The error
    // reply has no such fields and may not overwrite these.
    lobby().signInInfo = {{"has_done", false}, {"total", 3}, {"start_time", 100}};
    reply("activity/signin/do", {{"error", "already signed"}});
    auto w = SigninWnd::create(running_.get());
    EXPECT_TRUE(w->countdownRunning());
    EXPECT_TRUE(w->signButton()->isEnabled());
    EXPECT_EQ(w->slot(4), SigninWnd::Slot::Today);
}

// A weekly box: one claim at a time; the box is opened only when the reply has
// it taken, else the popup goes, the failure is said and the box can be tried again.
TEST_F(ActivityReplies, AWeeklyBoxIsOpenedOnlyWhenTheReplyHasItTaken) {
    auto lobbyScene = MainScene::create();  // the top label stands on the lobby
    // Seven days are signed and w1 is 0, which makes the first weekly box claimable.
    const Value state = {{"has_done", true}, {"total", 7}, {"start_time", 100}, {"w1", 0}};
    struct Case {
        const char* name;
        // Ends the pending request in its own way. It looks up the last request when it is run, so
        // it must be called after the box has been pressed.
        std::function<void(engine::RecordingHttpClient&)> end;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"still closed", [&](auto& h) { h.reply(h.last()->id, state.dump()); }, false},
        {"an error", [](auto& h) { h.reply(h.last()->id, R"({"error":"no"})"); }, false},
        {"lost", [](auto& h) { h.reply(h.last()->id, "", 500); }, false},
        {"opened",
         [&](auto& h) {
             // A copy, so the shared starting state keeps w1 at 0 for the loop's reset.
             Value done = state;
             done["w1"] = 1;
             h.reply(h.last()->id, done.dump());
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lobby().signInInfo = state;
        auto w = SigninWnd::create(running_.get());
        // Counted after the window is created, so that only requests from the presses are
        // measured.
        const size_t before = http_->requests().size();
        w->openBox(1);
        // The second press comes while the first claim is unanswered and must send nothing.
        w->openBox(1);
        ASSERT_EQ(http_->requests().size(), before + 1);
        c.end(*http_);
        EXPECT_EQ(topLabelText(), lang(c.opened ? L::SIGNIN_REWARDSUC : L::ACTIVITY_REWARD_CLAIM_FAILED));
        EXPECT_EQ(w->box(1), c.opened ? SigninWnd::Box::Opened : SigninWnd::Box::Claimable);
        // The reward popup may stay up only for a box that was really opened; after the other
        // endings it has to be gone.
        EXPECT_EQ(WndManager::instance().hasWnd(RewardDisplayWnd::WND_KEY), c.opened);
        // A press must post again after each ending, success or failure, which shows that none of
        // them leaves the claim locked. This request stays unanswered; the next case works on its
        // own newer one.
        w->openBox(1);  // free again
        EXPECT_EQ(http_->requests().size(), before + 2);
        w->dispose();
    }
}

// A tier claim answered without the liveness record, or with the tier still
// open, or lost, keeps the window as it was and gives the button back.
TEST_F(ActivityReplies, ALivenessClaimKeepsTheWindowUnlessTheReplyHasTheTierTaken) {
    // A total of 500 with status1 at 0 makes the first tier claimable, so its button starts
    // enabled.
    const Value record = {{"lucky_player", "Budi"}, {"liveness", {{"liveness", 500}, {"2", 4}, {"status1", 0}}}};
    struct Case {
        const char* name;
        std::string body;  // "" for a loss
        bool taken;
    };
    // The same record with just the first tier marked as taken, so the button is the one thing a
    // success changes.
    Value taken = record;
    taken["liveness"]["status1"] = 1;
    // The first row names another lucky player but has no liveness record; the name must not slip
    // into the stored data either.
    const std::vector<Case> cases = {
        {"no record", R"({"lucky_player":"Other"})", false},
        {"tier still open", record.dump(), false},
        {"an error", R"({"error":"no"})", false},
        {"lost", "", false},
        {"taken", taken.dump(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no liveness window open, this reply opens one. That is why each case disposes its
        // window at the end.
        reply("liveness", record);
        auto w = WndManager::instance().get<LivenessWnd>(LivenessWnd::WND_KEY);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->tierButton(1)->isEnabled());
        // Must come after the window has opened, because opening it sends a liveness request of
        // its own that would spoil the count.
        const size_t before = http_->requests().size();
        w->claimTier(1);
        w->claimTier(1);
        EXPECT_EQ(http_->requests().size(), before + 1);
        if (c.body.empty()) http_->fail(http_->last()->id, HTTPRequest::ERROR_CODE_NO_ANSWER);
        else http_->reply(http_->last()->id, c.body);
        const auto& info = ActivityInfoModel::instance().livenessInfo;
        // These values hold in the successful case too, since its reply carries the same total,
        // task and player.
        EXPECT_EQ(info.totalValue, 500);
        EXPECT_EQ(info.taskList.at(2), 4);
        EXPECT_EQ(info.luckyPlayer, "Budi");
        EXPECT_EQ(w->tierButton(1)->isEnabled(), !c.taken);
        if (!c.taken) {
            EXPECT_EQ(tipText(), lang(L::ACTIVITY_REWARD_CLAIM_FAILED));
        }
        w->dispose();
    }
}

// The seven-day claim: one at a time; a refusal or a loss says so and frees the button.
TEST_F(ActivityReplies, SevenDayClaimIsSentOnceAndARefusalFreesIt) {
    auto lobbyScene = MainScene::create();  // the top label stands on the lobby
    struct Case {
        const char* name;
        std::string body;  // "" for a loss
        bool ok;
    };
    // An answer without an error is not enough: done 0 means that the day was not taken, so the
    // button has to come back.
    const std::vector<Case> cases = {
        {"refused", R"({"error":"not today"})", false},
        {"not taken", R"({"done":0,"status":[1,0]})", false},
        {"lost", "", false},
        {"taken", R"({"done":1,"status":[1,1]})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case to two days with the second still to be claimed, as the successful
        // reply marks both.
        lobby()._newbieLoginInfo = Value{{"done", false}, {"state", Value::array({true, false})}};
        auto w = SevendayRewardWnd::create(running_.get());
        const size_t before = http_->requests().size();
        for (int i = 0; i < 3; ++i) w->receive();
        ASSERT_EQ(http_->requests().size(), before + 1);
        // While the request is pending the button stays disabled, whichever way the case will end.
        EXPECT_FALSE(w->claimButton()->isEnabled());
        if (c.body.empty()) http_->fail(http_->last()->id, HTTPRequest::ERROR_CODE_OFFLINE);
        else http_->reply(http_->last()->id, c.body);
        EXPECT_EQ(w->claimButton()->isEnabled(), !c.ok);
        if (!c.ok) {
            EXPECT_EQ(topLabelText(), lang(L::ACTIVITY_REWARD_CLAIM_FAILED));
        }
        // The list must keep its two days after every ending; an error reply without a status may
        // not empty it.
        EXPECT_EQ(lobby()._newbieLoginInfo["state"].size(), 2u);
        w->dispose();
    }
}

// One row that is not an activity is dropped alone: the others and every step
// after them (the lucky-bag rooms, the centre, the save, the first-list flag) go on.
TEST_F(ActivityReplies, ABadRowOfTheActivityListIsDroppedAlone) {
    const int64_t now = LocalNotification::deviceNow();
    auto lobbyScene = MainScene::create();
    // Forgets the requests made so far, so that the lucky-bag rooms request found below must come
    // from the list reply.
    http_->clear();
    // A number, a text, an array and an object without an activity id come first and the one good
    // row last, so activity 2 opens only if all four bad rows were passed over.
    reply("activity/list", Value::array({1,
                                         "x",
                                         Value::array(),
                                         {{"status", 1}},
                                         {{"activity_id", 2}, {"start_time", now - 10}, {"end_time", now + 10}}}));
    EXPECT_TRUE(GlobalVars::instance().isActivityOpen("2"));
    EXPECT_TRUE(posted("activity/lucky-bag/rooms"));
    EXPECT_TRUE(WndManager::instance().hasWnd("ActivityCenterWnd"));
    EXPECT_FALSE(ActivityProxy::firstActivityList());
}

// A Lftar reply without its claim flags leaves the stored ones: no prize given back.
TEST_F(ActivityReplies, LftarReplyWithoutItsFlagsKeepsTheClaims) {
    auto& info = ActivityInfoModel::instance().lftarGameInfo;
    // A reward of 1 marks the first prize as claimed and the second as not, which gives the later
    // checks one flag of each kind.
    reply("activity/kzj", {{"count", 150}, {"reward", 1}});
    ASSERT_TRUE(info.isRewardClaimed[0]);
    ASSERT_FALSE(info.isRewardClaimed[1]);
    // The count moves on to 160 although the reward field is missing, so a partial reply updates
    // what it brings and keeps the rest.
    reply("activity/kzj", {{"count", 160}});
    EXPECT_EQ(info.playCount, 160);
    EXPECT_TRUE(info.isRewardClaimed[0]);
    // An accepted claim without the reward field may neither clear the first flag nor set the
    // second by guesswork.
    reply("activity/kzj/get", {{"is_ok", true}, {"count", 170}});
    EXPECT_TRUE(info.isRewardClaimed[0]);
    EXPECT_FALSE(info.isRewardClaimed[1]);
}

}  // namespace
