/*
 * Runs the lobby scene against recorded requests and a scheduler that the tests move by hand. A
 * test sets the player's state, calls enter() to build the scene and make it the running one, taps
 * buttons by their node names and advances time. It then checks the posted requests, the window
 * registry and the nodes on screen. The order matters: the lobby reads state such as the held
 * table and the mail flag while it is built, and fades, slides and the chip shower move only when
 * run() is called.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/views/activities/LuckyBagWnd.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/Animations.h"
#include "app/sdk/ChipEffective.h"
#include "app/utils/StringTools.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/account/SettingWnd.h"
#include "app/views/activities/SlotWnd.h"
#include "app/views/activities/WheelWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "common/LoadingActionLayer.h"
#include "engine/ui/Widgets.h"

using engine::Value;

namespace {

// The amount a chip label shows: partNum read back (grouping marks, the unit
// letter, and the "id" area's display factor of 10000).
int64_t digits(const std::string& text) {
    // Characters other than digits and the four unit letters are skipped, so "12,345" gives 12345
    // and "3K" gives 3000. The text must hold a whole number, because a decimal point would be
    // skipped as well.
    int64_t v = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') v = v * 10 + (ch - '0');
        if (ch == 'K') v *= 1'000;
        if (ch == 'M') v *= 1'000'000;
        if (ch == 'B') v *= 1'000'000'000;
        if (ch == 'T') v *= 1'000'000'000'000;
    }
    // The division undoes the display factor, so the result can be compared with the player's
    // money in either area.
    return StringTools::isIdArea() ? v / 10'000 : v;
}

// Owns the lobby under test and starts each test with a player who has an account and level 10,
// above the level the games ask for. Tests that need a guest or a lower level change that before
// they call enter().
class Lobby : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        // Starts with no armature group marked as loaded, so a group found set later was loaded by
        // this test's lobby.
        ArmatureManager::resetInstance();
        self().userId = "u42";
        self().money = 12'345;
        self().level = 10;
        GlobalVars::instance().serverInfoModel.isAnonymous = false;
    }
    void TearDown() override {
        // Releases the lobby while the base fixture is still set up, the reverse of the order in
        // SetUp.
        lobby_.reset();
        ProxyFixture::TearDown();
    }
    // A lobby on screen, as enterMainScene leaves it.
    std::shared_ptr<MainScene> enter() {
        lobby_ = MainScene::create();
        // Replaces the scene of an earlier call too, so tests can call enter() once per case and
        // get a new lobby each time.
        engine::director().replaceScene(lobby_);
        return lobby_;
    }
    // The reference is good only as long as the lobby holds the node, so it must not be kept
    // across another enter().
    engine::Widget& widget(const char* name) const {
        auto w = std::dynamic_pointer_cast<engine::Widget>(lobby_->node(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    void tap(const char* name) const { screen_test::press(widget(name)); }
    // Moves time in steps of 1/120 s, fine enough to look between two fades of a bar.
    static void run(double seconds) { engine::scheduler().advance(seconds, 1.0 / 120.0); }
    // Counts by name over all children, because a lookup by name would not tell one mark from two.
    int mailMarks() const {
        int n = 0;
        for (const auto& c : lobby_->node("mailbtn")->getChildren()) n += c->getName() == "newmailmark";
        return n;
    }
    std::shared_ptr<MainScene> lobby_;
};

TEST_F(Lobby, ConstructionShowsThePlayerRegistersAndAsksForTheActivityLists) {
    // Long enough that a shortened form would differ. Construction shows it in full, while
    // setName() later puts in the short form.
    self().playerName = "Budi Santoso Wijaya Kusuma Putra Pratama Nugroho";
    auto lobby = enter();
    EXPECT_EQ(MainScene::current(), lobby);
    EXPECT_EQ(lobby->nameLabel()->getString(), self().playerName);  // in full
    EXPECT_EQ(lobby->chipLabel()->getString(), StringTools::partNum(int64_t{12'345}));
    EXPECT_EQ(lobby->avatar()->getFile(), MainScene::AVATAR_PLACEHOLDER);
    EXPECT_NE(lobby->avatar()->getParent()->getName(), "");  // inside the circular clip
    EXPECT_EQ(mailMarks(), 0);
    // Collects the routes that begin with activity/ in the order they were posted, so the
    // comparison below fixes the order of the three requests as well as their presence.
    std::vector<std::string> activity;
    for (const auto& r : routes())
        if (r.rfind("activity/", 0) == 0) activity.push_back(r);
    EXPECT_EQ(activity, (std::vector<std::string>{"activity/list", "activity/signin/list", "activity/7day"}));
    EXPECT_FALSE(posted("room/enter"));
    // Enter loads the armature groups once.
    EXPECT_TRUE(ArmatureManager::instance().isKindSet(ArmatureManager::FACE));
    // Every control of the layout is there, the show toggles hidden.
    for (const char* n : {"mulaibtn",          "normalbtn",    "matchbtn",    "gamesun",   "lotterybtn",  "redblackbtn",
                          "wheelbtn",          "lefthidebtn",  "activitybtn", "friendbtn", "rankbtn",     "shopobtn",
                          "activityCenterBtn", "righthidebtn", "settingbtn",  "reportbtn", "tutorialbtn", "mailbtn",
                          "selfinfobtn",       "topupbtn",     "nametxt",     "moneytxt",  "Image_17"})
        EXPECT_NE(lobby->node(n), nullptr) << n;
    EXPECT_FALSE(lobby->node("lefthideexbtn")->isVisible());
    EXPECT_FALSE(lobby->node("righthideexbtn")->isVisible());
}

TEST_F(Lobby, AStillHeldTableIsEnteredAgainWithTypeOne) {
    struct Case {
        int64_t roomId;
        bool posts;
    };
    for (const Case c : {Case{0, false}, Case{31, true}}) {
        // Forgets the requests of the previous round, so one found below belongs to this lobby.
        http_->clear();
        self().inRoomId = c.roomId;
        enter();
        const auto* req = lastPost("room/enter");
        // The comparison works both ways: with no held table there must be no request, and with
        // table 31 there must be one. Only the second case has fields to check.
        ASSERT_EQ(req != nullptr, c.posts) << c.roomId;
        if (!req) continue;
        EXPECT_EQ(req->field("room_id"), "31");
        EXPECT_EQ(req->field("type"), "1");
        EXPECT_EQ(req->field("password"), "");
        // No table for it: the toast, and the lobby stays.
        reply("room/enter", {{"room_id", 0}});
        // A room_id of 0 in the reply means that no table was found.
        ASSERT_NE(lastTip(), nullptr);
        EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::LOBBY_NO_ROOM_CAN_ENTER));
        EXPECT_EQ(MainScene::current(), lobby_);
    }
}

TEST_F(Lobby, NewMailMarkIsOneAtMostAndDoesNotTouchTheFlag) {
    GameData::instance()["hasNewMsg"] = true;
    auto lobby = enter();
    EXPECT_EQ(mailMarks(), 1);
    // The mark is already there from construction; asking again must not add a second one.
    lobby->getNewMsg();
    EXPECT_EQ(mailMarks(), 1);
    lobby->removeNewMsgFlag();
    EXPECT_EQ(mailMarks(), 0);
    lobby->removeNewMsgFlag();
    EXPECT_EQ(mailMarks(), 0);
    // Removing the mark changes the screen alone. The flag stays set, so a lobby built afterwards
    // would show the mark again.
    EXPECT_TRUE(engine::val::truthy(GameData::instance().record(), "hasNewMsg"));
}

TEST_F(Lobby, QuickStartShowsTheSpinnerSetsThePageAndAsksForAnyTable) {
    enter();
    // Starts from another page name, so that the change to mainwnd is seen to come from the tap.
    WndManager::instance().setText("prewnd", "roomlistwnd");
    tap("mulaibtn");
    auto spinner = WndManager::instance().get<LoadingActionLayer>(std::string(LoadingActionLayer::WND_KEY));
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getParent(), lobby_.get());
    EXPECT_EQ(WndManager::instance().getText("prewnd"), "mainwnd");
    const auto* req = lastPost("room/enter");
    ASSERT_NE(req, nullptr);
    // Room 0 with type 2 asks for any table, whereas going back to a held table sends its id with
    // type 1.
    EXPECT_EQ(req->field("room_id"), "0");
    EXPECT_EQ(req->field("type"), "2");
    EXPECT_EQ(req->field("password"), "");
    // No table found: toast and the spinner goes at once.
    reply("room/enter", {{"room_id", 0}});
    // No time has been run since the reply, so it is the reply that removes the spinner and not
    // the spinner's own time limit.
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY)));
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::LOBBY_NO_ROOM_CAN_ENTER));
    EXPECT_DOUBLE_EQ(lastTip()->params().time, MainScene::TOAST_TIME);
}

TEST_F(Lobby, QuickStartWithoutReplyLeavesTheLobbyAfterTheSpinnersTime) {
    enter();
    tap("mulaibtn");
    // With no reply at all the spinner ends by its own time; the extra 0.1 s puts the check safely
    // behind that moment.
    run(LoadingActionLayer::kDefaultSeconds + 0.1);
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY)));
    EXPECT_EQ(MainScene::current(), lobby_);
}

TEST_F(Lobby, GamesNeedLevelFiveElseTheAlertOffersAPlainQuickStart) {
    struct Case {
        const char* button;
        int64_t level;
        std::string_view alertKey;  // empty: the game opens
    };
    // Levels 4 and 5 lie on either side of the limit, so each button is tried once refused and
    // once admitted.
    const Case cases[] = {
        {"lotterybtn", 5, {}},
        {"lotterybtn", 4, LangConst::ACTIVITY_SLOT_LEVEL_5_CAN_PLAY},
        {"redblackbtn", 4, LangConst::REDBLACKCARD_LEVEL_5_CAN_PLAY},
        {"redblackbtn", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " level " + std::to_string(c.level));
        self().level = c.level;
        enter();
        // Comes after enter(), so that a room/enter found below was posted by the alert's button.
        http_->clear();
        WndManager::instance().setText("prewnd", "roomlistwnd");
        tap(c.button);
        auto alert = Alert::current();
        // An admitted tap must raise no alert. For the slot game its window must also be a child
        // of this lobby.
        if (c.alertKey.empty()) {
            EXPECT_EQ(alert, nullptr);
            if (std::string(c.button) == "lotterybtn") {
                auto slotWnd = WndManager::instance().getWnd(std::string(SlotWnd::WND_KEY));
                ASSERT_NE(slotWnd, nullptr);
                EXPECT_EQ(slotWnd->getParent(), lobby_.get());
            }
            continue;
        }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->textLabel()->getString(), Lang::instance().parse(c.alertKey));
        EXPECT_EQ(alert->buttonL()->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_CANCEL));
        EXPECT_EQ(alert->buttonR()->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_FAST_BEGIN));
        // The alert's right button also asks for any table, but without what the lobby's own
        // button adds: no spinner appears and the remembered page stays roomlistwnd.
        screen_test::press(*alert->buttonR());
        const auto* req = lastPost("room/enter");
        ASSERT_NE(req, nullptr);
        EXPECT_EQ(req->field("type"), "2");
        EXPECT_FALSE(WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY)));
        EXPECT_EQ(WndManager::instance().getText("prewnd"), "roomlistwnd");
    }
}

TEST_F(Lobby, AGuestTappingTheWheelIsOfferedTheAccountBinding) {
    // Set before the lobby is built. The guest gets one alert about the account and no wheel
    // window.
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    enter();
    tap("wheelbtn");
    run(0.2);
    auto alerts = screen_test::nodesOf<Alert>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0]->textLabel()->getString().find(Lang::instance().parse(LangConst::LOBBY_ANONYMOUS_UPGRADE)),
              std::string::npos);

    EXPECT_FALSE(WndManager::instance().hasWnd(WheelWnd::WND_KEY));

    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    // A new lobby replaces the one that carried the alert, so the empty alert list below speaks
    // for this tap.
    enter();
    tap("wheelbtn");
    run(0.2);
    EXPECT_TRUE(screen_test::nodesOf<Alert>().empty());
    // A player with an account gets the wheel, which asks for its spins.
    auto wheel = WndManager::instance().get<WheelWnd>(WheelWnd::WND_KEY);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getParent(), lobby_.get());
    EXPECT_NE(lastPost("activity/turntable"), nullptr);
}

// The bar fades one button per HIDE_TIME_SPAN; the other toggle waits for the last.
TEST_F(Lobby, BarsFadeInCascadeAndTheOtherToggleWaitsForTheLastFade) {
    struct Case {
        const char* hide;
        const char* show;
        std::vector<const char*> order;  // fade-out order
    };
    // Each order is the fade-out order and is read backwards for the way in. With 0.2 s per button
    // the right bar takes 0.8 s for its four and the left bar 1 s for its five.
    const Case cases[] = {
        {"righthidebtn", "righthideexbtn", {"mailbtn", "tutorialbtn", "reportbtn", "settingbtn"}},
        {"lefthidebtn", "lefthideexbtn", {"activityCenterBtn", "shopobtn", "rankbtn", "friendbtn", "activitybtn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hide);
        enter();
        // The second round starts from what the first left behind, so a button that did not come
        // back fully would be noticed.
        for (int cycle = 0; cycle < 2; ++cycle) {
            tap(c.hide);
            EXPECT_FALSE(widget(c.hide).isVisible());
            EXPECT_TRUE(widget(c.show).isVisible());
            EXPECT_FALSE(widget(c.show).isEnabled());
            // Button i is gone 0.2 * (i + 1) s after the touch, the next ones still full.
            for (size_t i = 0; i < c.order.size(); ++i) {
                // The 1 ms is added once and then carried along, so the checks fall at 0.201 s,
                // 0.401 s and so on, just behind the end of each fade.
                run(MainScene::HIDE_TIME_SPAN + (i == 0 ? 0.001 : 0));
                EXPECT_EQ(widget(c.order[i]).getOpacity(), 0) << c.order[i];
                if (i + 1 < c.order.size()) {
                    // The next fade may already have begun in that extra millisecond, so a few
                    // steps below 255 are allowed.
                    EXPECT_GE(widget(c.order[i + 1]).getOpacity(), 250) << c.order[i + 1];
                    EXPECT_FALSE(widget(c.show).isEnabled());
                }
                EXPECT_TRUE(widget(c.order[i]).isEnabled());  // faded, still a button
            }
            EXPECT_TRUE(widget(c.show).isEnabled());
            // Back in: the last one out comes first.
            tap(c.show);
            EXPECT_FALSE(widget(c.show).isVisible());
            EXPECT_FALSE(widget(c.hide).isEnabled());
            for (size_t k = 0; k < c.order.size(); ++k) {
                // Runs through the order from its end: with four buttons, k = 0 gives i = 3, so
                // settingbtn comes back first and mailbtn last.
                const size_t i = c.order.size() - 1 - k;
                run(MainScene::HIDE_TIME_SPAN + (k == 0 ? 0.001 : 0));
                EXPECT_EQ(widget(c.order[i]).getOpacity(), 255) << c.order[i];
                if (i > 0) {
                    // The same tolerance at the other end: the next button to return may already
                    // have left 0 by a little.
                    EXPECT_LE(widget(c.order[i - 1]).getOpacity(), 5) << c.order[i - 1];
                }
            }
            EXPECT_TRUE(widget(c.hide).isEnabled());
            EXPECT_TRUE(widget(c.hide).isVisible());
        }
    }
}

TEST_F(Lobby, GamesClusterCollapsesOntoTheToggleAndAMidMoveTouchReverses) {
    enter();
    // The toggle's position is where the three games end up, and the wheel's own position is kept
    // to check the way back.
    const auto sun = lobby_->node("gamesun")->getPosition();
    const auto home = widget("wheelbtn").getPosition();
    tap("gamesun");
    EXPECT_FALSE(lobby_->gamesShown());
    run(MainScene::GAMES_MOVE_TIME + 0.01);
    for (const char* n : {"lotterybtn", "redblackbtn", "wheelbtn"}) {
        EXPECT_NEAR(widget(n).getPositionX(), sun.x, 0.01) << n;
        EXPECT_NEAR(widget(n).getPositionY(), sun.y, 0.01) << n;
        // At the toggle's position the buttons are also scaled to nothing, so they vanish behind
        // it and do not pile up on it.
        EXPECT_NEAR(widget(n).getScaleX(), 0, 0.001) << n;
    }
    tap("gamesun");
    // Stops partway through the return. The next tap turns the cluster round from where it is, and
    // a full move time afterwards it must be collapsed again.
    run(0.25);
    tap("gamesun");  // reverses at once
    EXPECT_FALSE(lobby_->gamesShown());
    run(MainScene::GAMES_MOVE_TIME + 0.01);
    EXPECT_NEAR(widget("wheelbtn").getScaleX(), 0, 0.001);
    tap("gamesun");
    run(MainScene::GAMES_MOVE_TIME + 0.01);
    EXPECT_TRUE(lobby_->gamesShown());
    // After a reversed move the wheel must still find its first position and full size, not some
    // place it was caught in.
    EXPECT_NEAR(widget("wheelbtn").getPositionX(), home.x, 0.01);
    EXPECT_NEAR(widget("wheelbtn").getScaleX(), 1, 0.001);
}

// A pushed reward is already in the own money: the label counts up to it and stops there.
TEST_F(Lobby, ChipShowerCountsUpToTheOwnMoneyAndNeverPastIt) {
    struct Case {
        int64_t money, reward;
    };
    // An everyday reward, one that makes up all but 1 of a very large balance, and a small one.
    // The middle case starts the label at 1, where an overflow or a rounding error would show
    // most.
    for (const Case c : {Case{10'000, 3'000}, Case{1'000'000'000'000, 999'999'999'999}, Case{50, 11}}) {
        SCOPED_TRACE(c.reward);
        self().money = c.money;
        // A fixed seed makes the shower's random choices the same in each run.
        ChipEffective::random().seed(7);
        enter();
        // Sets the label back to the amount before the reward, as the money already includes it:
        // 10,000 - 3,000 starts at 7,000.
        lobby_->setChips(c.money - c.reward);
        lobby_->showChipEffective(c.reward);
        ASSERT_NE(lobby_->chipShower(), nullptr);
        int64_t shown = c.money - c.reward;
        // At most 2000 steps of 0.01 s, which is 20 s. A shower that did not end would leave the
        // loop here and fail the null check behind it.
        for (int step = 0; step < 2000 && lobby_->chipShower(); ++step) {
            run(0.01);
            const std::string text = lobby_->chipLabel()->getString();
            // Checked at each step, since an overshoot that is corrected at the end would not be
            // seen in the final text.
            EXPECT_LE(digits(text), c.money) << text;
            shown = digits(text);
        }
        EXPECT_EQ(lobby_->chipShower(), nullptr);
        EXPECT_EQ(shown, c.money);
        EXPECT_EQ(lobby_->chipLabel()->getString(), StringTools::partNum(c.money));
        // The chip icon must be back at its normal size, and no shower node may stay in the lobby.
        EXPECT_FLOAT_EQ(lobby_->node("Image_17")->getScaleX(), 1);
        EXPECT_TRUE(screen_test::nodesOf<ChipEffective>(lobby_.get()).empty());
    }
}

TEST_F(Lobby, ChipShowerDefaultsToElevenAndANewOneReplacesTheRunningOne) {
    enter();
    lobby_->showChipEffective();
    // Holds the first shower itself, so that it can still be asked for its parent after the second
    // one has pushed it out.
    auto first = screen_test::lastOf<ChipEffective>(lobby_.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), lobby_->chipShower());
    EXPECT_EQ(first->bet(), MainScene::DEFAULT_SHOWER);
    lobby_->showChipEffective(500);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(lobby_->chipShower()->bet(), 500);
    EXPECT_EQ(screen_test::nodesOf<ChipEffective>(lobby_.get()).size(), 1u);
    // It flies to the middle of the chip amount's box.
    auto money = lobby_->node("moneytxt");
    const auto box = money->getContentSize();
    // The label's position is in its parent's space, so it goes through world space into the
    // lobby's. Half the box width is added to get from its left edge to its middle; the check then
    // asks that this point lies in the upper half of the screen.
    const auto mid = lobby_->convertToNodeSpace(
        money->getParent()->convertToWorldSpace({money->getPositionX() + box.width / 2, money->getPositionY()}));
    EXPECT_GT(mid.y, screen::height() / 2);
}

TEST_F(Lobby, ReturnToPreLayerReopensThePageOfTheLastEntry) {
    struct Case {
        const char* prewnd;  // "" unset
        bool roomList, hall;
    };
    for (const Case c : {Case{"", false, false}, Case{"mainwnd", false, false}, Case{"roomlistwnd", true, false},
                         Case{"sitandgownd", false, true}}) {
        SCOPED_TRACE(c.prewnd);
        // Clears the registry for each case, so a window opened by the previous one cannot be
        // taken for a result.
        WndManager::resetInstance();
        // For the first case the key is left out altogether and not set to an empty text.
        if (*c.prewnd) WndManager::instance().setText("prewnd", c.prewnd);
        enter();
        lobby_->returnToPreLayer();
        auto list = WndManager::instance().getWnd(std::string(RoomListWnd::WND_KEY));
        auto hall = WndManager::instance().get<TurnamenListWnd>(std::string(TurnamenListWnd::WND_KEY));
        // Both windows are checked in each case, so opening the wrong page fails as well as
        // opening none.
        EXPECT_EQ(list != nullptr, c.roomList);
        EXPECT_EQ(hall != nullptr, c.hall);
        if (list) {
            EXPECT_EQ(list->getParent(), lobby_.get());
            EXPECT_FLOAT_EQ(list->getPositionX(), 0);  // at once, no slide
        }
        if (hall) {
            EXPECT_EQ(hall->getParent(), lobby_.get());
            EXPECT_EQ(hall->shownTab(), TurnamenListWnd::Tab::SitAndGo);
        }
    }
}

TEST_F(Lobby, RoomsButtonSlidesTheListInFromTheRightEdge) {
    enter();
    tap("normalbtn");
    auto list = WndManager::instance().getWnd(std::string(RoomListWnd::WND_KEY));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getParent(), lobby_.get());
    // Halfway through the slide the list must still be right of its final place. The last 0.02 s
    // are a little over two steps of margin.
    run(MainScene::SLIDE_TIME / 2);
    EXPECT_GT(list->getPositionX(), 0);
    run(MainScene::SLIDE_TIME / 2 + 0.02);
    EXPECT_NEAR(list->getPositionX(), 0, 0.01);
}

TEST_F(Lobby, TournamentPagesUseTheHallOnScreenOrBuildANewOne) {
    enter();
    // A hall left registered by an earlier scene is not on screen.
    auto stale = TurnamenListWnd::create();
    // The stale hall is registered but has no parent in this lobby. Going by the registry alone
    // would show the page in a window that nobody sees, so a new hall has to be built.
    lobby_->openSpinAndGoPage();
    auto hall = WndManager::instance().get<TurnamenListWnd>(std::string(TurnamenListWnd::WND_KEY));
    ASSERT_NE(hall, nullptr);
    EXPECT_NE(hall, stale);
    EXPECT_EQ(hall->getParent(), lobby_.get());
    using Tab = TurnamenListWnd::Tab;
    EXPECT_EQ(hall->shownTab(), Tab::None);  // the page shows after the slide
    run(MainScene::HALL_SLIDE_TIME + 0.02);
    EXPECT_EQ(hall->shownTab(), Tab::SpinAndGo);
    // The one on screen serves the next page at once; no second hall.
    lobby_->openWeekendMatchPage();
    // Checked without running any time: a hall already in place changes its tab at once, while a
    // new one waits for its slide.
    EXPECT_EQ(hall->shownTab(), Tab::Weekend);
    lobby_->openSitAndGoPage();
    EXPECT_EQ(hall->shownTab(), Tab::SitAndGo);
    EXPECT_EQ(screen_test::nodesOf<TurnamenListWnd>(lobby_.get()).size(), 1u);
}

TEST_F(Lobby, TournamentPagesDropTheirTabsCachedListAndAskAgain) {
    enter();
    // Key 6 holds the Sit-and-Go list and key 9 the Spin-and-Go list. Key 1 belongs to neither
    // page and has to survive both.
    for (int64_t k : {1, 6, 9}) lobby()._roomListDic[k] = Value::array({Value{{"room_id", 7}}});
    http_->clear();
    // The Sit-and-Go page shows at once, without the stale list.
    lobby_->openSitAndGoPage();
    EXPECT_FALSE(lobby()._roomListDic.count(6));
    // Dropping the list leads to a new request: with key 6 gone the hall does not hold the list
    // and asks for type 6.
    ASSERT_NE(lastPost("rooms"), nullptr);
    EXPECT_EQ(lastPost("rooms")->field("type"), "6");
    EXPECT_TRUE(lobby()._roomListDic.count(9));
    EXPECT_TRUE(lobby()._roomListDic.count(1));
    // The same hall serves the Spin-and-Go page: its list goes and is asked for.
    lobby_->openSpinAndGoPage();
    EXPECT_FALSE(lobby()._roomListDic.count(9));
    EXPECT_TRUE(posted("match/spinandgo"));
    EXPECT_TRUE(lobby()._roomListDic.count(1));
    // A fresh hall drops the Spin-and-Go list only once its slide has ended.
    WndManager::instance().get<TurnamenListWnd>(std::string(TurnamenListWnd::WND_KEY))->dispose();
    run(0.3);
    // Puts a list back under key 9 to see when it goes: it must still be there right after the
    // call and be gone once the slide is over.
    lobby()._roomListDic[9] = Value::array();
    http_->clear();
    lobby_->openSpinAndGoPage();
    EXPECT_TRUE(lobby()._roomListDic.count(9));
    run(MainScene::HALL_SLIDE_TIME + 0.02);
    EXPECT_FALSE(lobby()._roomListDic.count(9));
    EXPECT_TRUE(posted("match/spinandgo"));
}

TEST_F(Lobby, LuckyBagAdvertOnceAndNoOpsChangeNothing) {
    enter();
    // The function returns a reference to a flag that outlives a single test, so it is set back
    // here and does not depend on which tests ran earlier.
    LuckyBagAdWnd::shownThisRun() = false;
    lobby_->openLuckyBagAdWnd();
    EXPECT_TRUE(LuckyBagAdWnd::shownThisRun());
    // Kept for the run only, never in the saved state.
    EXPECT_FALSE(GameData::instance().record().contains("luckyBagAdOpened"));
    // Counted after the advert call, so the comparison covers just the four calls that follow.
    const auto kids = lobby_->getChildren().size();
    lobby_->openRechargeGiftWnd();
    lobby_->updateActivityPageView();
    lobby_->updateRewardBtn();
    lobby_->updateRechargeGiftBtn();
    EXPECT_EQ(lobby_->getChildren().size(), kids);
}

TEST_F(Lobby, SetNameShowsTheShortNameAndAnOldLobbysExitKeepsTheNewOne) {
    self().playerName = "Budi Santoso Wijaya Kusuma Putra Pratama";
    auto old = enter();
    old->setName();
    EXPECT_EQ(old->nameLabel()->getString(), self().getShortName2());
    // A guest bound from the lobby: the new lobby is built before the old one exits.
    auto fresh = MainScene::create();
    EXPECT_EQ(MainScene::current(), fresh);
    engine::director().replaceScene(fresh);
    EXPECT_EQ(MainScene::current(), fresh);
    // Leaving the lobby for another scene clears the key.
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    EXPECT_FALSE(WndManager::instance().hasWnd("lobbywnd"));
}

TEST_F(Lobby, WindowsOpenOnTheLobby) {
    struct Case {
        const char* button;
        const char* key;
    };
    for (const Case c : {Case{"mailbtn", "MsgWnd"}, Case{"friendbtn", "FriendWnd"}, Case{"rankbtn", "NewRankWnd"},
                         Case{"shopobtn", "ShopWnd"}, Case{"activityCenterBtn", "ActivityCenterWnd"}}) {
        SCOPED_TRACE(c.button);
        // Each button gets a lobby of its own, so the parent check cannot be met by a window of
        // the previous case.
        enter();
        tap(c.button);
        auto w = WndManager::instance().getWnd(c.key);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getParent(), lobby_.get());
    }
    // The settings window registers no key: it is found on the lobby itself.
    enter();
    tap("settingbtn");
    EXPECT_EQ(screen_test::nodesOf<SettingWnd>(lobby_.get()).size(), 1u);
}

// The big entry buttons draw their captions in the area's language.
class LobbyAreas : public Lobby, public ::testing::WithParamInterface<const char*> {
protected:
    // Makes the parameter the fixture's area, so the lobby is built once with each of the two
    // languages.
    std::string area() const override { return GetParam(); }
};

TEST_P(LobbyAreas, BigButtonCaptionsFollowTheArea) {
    enter();
    const bool idArea = std::string(GetParam()) == "id";
    struct Case {
        const char* button;
        const char* id;
        const char* global;
    };
    // Each case holds both captions, and the parameter decides which one the button has to show.
    for (const Case c : {Case{"mulaibtn", "MAIN SEKARANG", "PLAY NOW"}, Case{"normalbtn", "RUANG", "ROOMS"},
                         Case{"matchbtn", "TURNAMEN", "TOURNAMENTS"}}) {
        SCOPED_TRACE(c.button);
        auto b = std::dynamic_pointer_cast<engine::Button>(lobby_->node(c.button));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getTitleText(), idArea ? c.id : c.global);
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, LobbyAreas, ::testing::Values("id", "global"));

}  // namespace
