// The daily login reward reached from the table's activity corner: the window
// the daily-reward row opens, the claim it posts and what the claim's reply
// shows on the table.
#include "RoomFixture.h"

#include <optional>

#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EverydayRewardWnd.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/table/RoomActivityPanel.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
std::string tr(std::string_view key) { return Lang::instance().parse(key); }
}  // namespace

class DailyRewardTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        engine::FileSystem::resetInstance();
        engine::LayoutLoader::resetInstance();
        // The built art too: the buttons take their size from their images.
        resources_.emplace();
        ActivityProxy::resetInstance();
        ActivityProxy::instance().init();
        room().roomType = 2;
        status() = 0;
    }
    void TearDown() override {
        if (scene_) scene_->dispose();
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        resources_.reset();
        engine::FileSystem::resetInstance();
        RoomFixture::TearDown();
    }
    std::optional<table_client::ClientResources> resources_;
    static std::optional<int64_t>& status() {
        return GlobalVars::instance().selfInfo->rewardInfo.claimDailyRewardStatus;
    }
    void open() {
        openScene();
        engine::director().replaceScene(scene_);
    }
    std::shared_ptr<RoomActivityPanel> panel() const {
        return std::dynamic_pointer_cast<RoomActivityPanel>(scene_->modes().activityPanel());
    }
    // The reward panel opened and its daily-reward row pressed, as a player does.
    void pressDailyRow() {
        auto p = panel();
        ASSERT_NE(p, nullptr);
        if (!p->getPanelVisible()) screen_test::press(*p->findAs<engine::Widget>("roomRewardButton"));
        auto row = p->rowButton(std::string(RoomConst::ACTIVITY_DAILY_REWARD));
        ASSERT_TRUE(row && row->isEnabled());
        screen_test::press(*row);
    }
    std::vector<std::shared_ptr<EverydayRewardWnd>> windows() const {
        return screen_test::nodesOf<EverydayRewardWnd>(scene_.get());
    }
    static engine::ButtonPtr button(const EverydayRewardWnd& w, const char* name) {
        return w.layout() ? w.layout()->findAs<engine::Button>(name) : nullptr;
    }
    size_t claimsPosted() const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == "daily/login-reward/get";
        return n;
    }
    std::shared_ptr<RoomTopLabel> topLabel() const {
        return WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY));
    }
};

TEST_F(DailyRewardTest, ClaimButtonIsOfferedOnlyWhileTheRewardCanBeTaken) {
    open();
    const struct {
        std::optional<int64_t> status;
        bool enabled;
    } cases[] = {{std::nullopt, false}, {0, true}, {2, false}, {1, false}};
    for (const auto& c : cases) {
        const std::string what = c.status ? std::to_string(*c.status) : "absent";
        status() = c.status;
        auto w = EverydayRewardWnd::create(scene_.get());
        auto get = button(*w, "funcbtn");
        ASSERT_NE(get, nullptr) << what;
        EXPECT_EQ(get->isEnabled(), c.enabled) << what;
        EXPECT_EQ(get->getTitleText(), tr(LangConst::ACTIVITY_GET_REWARD)) << what;
        EXPECT_EQ(w->textOf("title"), tr(LangConst::ACTIVITY_DAILY_REWARD)) << what;
        // Decided at construction: a later status does not change the open window.
        reply("daily/login-reward/status", {{"status", c.enabled ? 2 : 0}});
        EXPECT_EQ(get->isEnabled(), c.enabled) << what;
        w->dispose();
    }
    EXPECT_TRUE(windows().empty());
}

TEST_F(DailyRewardTest, RowOpensTheWindowByTheStatusAtTheClick) {
    status() = 2;
    open();
    // Built while claimed; the status reply that follows makes it claimable.
    pressDailyRow();
    EXPECT_TRUE(windows().empty());
    reply("daily/login-reward/status", {{"status", 0}});
    pressDailyRow();
    auto shown = windows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getParent(), scene_.get());
    EXPECT_TRUE(shown[0]->isModal());
    EXPECT_TRUE(button(*shown[0], "funcbtn")->isEnabled());
}

TEST_F(DailyRewardTest, ClaimPostsOnceAndClosesAtOnce) {
    open();
    pressDailyRow();
    ASSERT_EQ(windows().size(), 1u);
    auto w = windows()[0];
    screen_test::press(*button(*w, "funcbtn"));
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(claimsPosted(), 1u);
    auto sent = lastPost("daily/login-reward/get");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("token"), "tok");
    EXPECT_EQ(sent->field("key"), "0");
    // Closed before any reply: nothing changed yet.
    EXPECT_EQ(status(), 0);

    // The close button only closes.
    pressDailyRow();
    ASSERT_EQ(windows().size(), 1u);
    screen_test::press(*button(*windows()[0], "closebtn"));
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(claimsPosted(), 1u);
}

TEST_F(DailyRewardTest, SuccessfulClaimTurnsTheRowAndShowsTheNotice) {
    open();
    auto p = panel();
    const std::string row(RoomConst::ACTIVITY_DAILY_REWARD);
    EXPECT_EQ(p->rowButton(row)->getTitleText(), tr(LangConst::GLOBAL_RECEIVE));
    EXPECT_EQ(p->rowLabel(row), StringTools::partNum(RoomActivityPanel::DAILY_REWARD_CHIPS));
    pressDailyRow();
    screen_test::press(*button(*windows()[0], "funcbtn"));
    reply("daily/login-reward/get", {{"result", true}});
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(p->rowButton(row)->getTitleText(), tr(LangConst::GLOBAL_OPEN));
    EXPECT_EQ(p->rowLabel(row), tr(LangConst::GLOBAL_FREE));
    EXPECT_TRUE(p->rowButton(row)->isEnabled());
    auto label = topLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), scene_.get());
    EXPECT_EQ(label->text(), tr(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
    // Claimed: the row no longer leads to the daily window.
    pressDailyRow();
    EXPECT_TRUE(windows().empty());
}

TEST_F(DailyRewardTest, FailedOrFaultyClaimRepliesChangeNothing) {
    open();
    screen_test::press(*panel()->findAs<engine::Widget>("roomRewardButton"));
    mark();
    // A body that is not a record (a list, a bare text) is refused like a false
    // result: the failure is said and nothing else on the table moves.
    const Value replies[] = {Value{{"result", false}}, Value::object(),      Value{{"result", "true"}},
                             Value{{"result", 1}},     Value::array({true}), Value("ok")};
    for (const auto& r : replies) {
        reply("daily/login-reward/get", r);
        EXPECT_EQ(status(), 0) << r.dump();
        auto label = topLabel();
        ASSERT_NE(label, nullptr) << r.dump();
        EXPECT_EQ(label->text(), tr(LangConst::ACTIVITY_REWARD_CLAIM_FAILED)) << r.dump();
        label->dispose();
        EXPECT_TRUE(unchanged()) << r.dump();
    }
    // An absent body is no answer: nothing at all.
    reply("daily/login-reward/get", Value());
    EXPECT_EQ(topLabel(), nullptr);
    EXPECT_TRUE(unchanged());
}

TEST_F(DailyRewardTest, FailedClaimIsOfferedAgainByTheNextWindow) {
    open();
    pressDailyRow();
    screen_test::press(*button(*windows()[0], "funcbtn"));
    reply("daily/login-reward/get", {{"result", false}});
    pressDailyRow();
    auto shown = windows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(button(*shown[0], "funcbtn")->isEnabled());
    screen_test::press(*button(*shown[0], "funcbtn"));
    EXPECT_EQ(claimsPosted(), 2u);
}
