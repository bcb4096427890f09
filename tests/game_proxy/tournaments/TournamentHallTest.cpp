// The tournament hall and the chooser against the real reply handlers: the
// requests each tab sends, the rows and cards drawn for each list state, the
// weekend buttons across the start time, and the chooser's choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/RoomConst.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/MatchChooseWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "common/LoadingActionLayer.h"
#include "common/Progress.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {

// Runs the hall against the reply handlers once per area. Each case starts at the same instant and
// with 100000 chips, so a case about a price or a start time sets its own value first.
class Hall : public ProxyFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::string area() const override { return GetParam(); }
    void SetUp() override {
        ProxyFixture::SetUp();
        setNow(THURSDAY_EIGHT_PM);
        self().money = 100000;
    }
    static void advance(double s) { engine::scheduler().advance(s); }
    // Moves the wall clock and the server time together, so the hall sees one time whichever it
    // reads. A failed assertion here leaves only this helper, not the test that called it.
    void setNow(int64_t t) {
        auto* wall = dynamic_cast<engine::FixedWallClock*>(engine::runtime().wall.get());
        ASSERT_NE(wall, nullptr);
        wall->setEpoch(static_cast<double>(t));
        GlobalVars::instance().serverInfoModel.setServerTime(t);
    }
    size_t count(const std::string& route) const {
        size_t n = 0;
        // Compares whole routes, so "match/mu" does not count "match/mu/reg" or "match/mu/join".
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    static std::string text(std::string_view key) { return Lang::instance().parse(key); }
    static std::string textIn(const engine::Node& n, const std::string& name) {
        auto t = n.findAs<engine::Text>(name);
        // The marker keeps a text that was never created apart from one that exists but is empty.
        return t ? t->getString() : "<none>";
    }
    std::shared_ptr<TurnamenListWnd> openHall() { return TurnamenListWnd::create(running_.get()); }
    // Thursday 20:00 on the server's clock: the Saturday match (60) starts two days later.
    static constexpr int64_t THURSDAY_EIGHT_PM = 1700136000;
    // 1700136000 + 172800 = 1700308800. The weekend tests set the clock by offsets from this
    // instant.
    static constexpr int64_t SATURDAY_START = THURSDAY_EIGHT_PM + 2 * 86400;
};

// One table as the server lists it. The number of seats is not sent; it follows from the rule,
// which gives 5 for 601.
Value sitRoom(int id, int onSeat, int playing) {
    return {{"rule_id", 601}, {"room_id", id}, {"on_seat", onSeat}, {"is_playing", playing}};
}

TEST_P(Hall, SitAndGoOpeningAsksAgainWhileTheTabButtonRedrawsFromTheModel) {
    auto hall = openHall();
    // State 0 means no tab has been chosen yet; creating the hall does not choose one.
    EXPECT_EQ(hall->state(), 0);
    EXPECT_EQ(hall->getName(), "TurnamenListWnd");
    hall->showSitAndGoPanel();
    EXPECT_EQ(count("rooms"), 1u);
    EXPECT_EQ(lastPost("rooms")->field("type"), "6");
    EXPECT_TRUE(WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY)));
    // An empty list is not a missing one: no further request.
    reply("rooms", {{"type", 6}, {"list", Value::array()}});
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY)));
    EXPECT_TRUE(hall->sitRows().empty());
    // Leaving the tab and coming back redraws from the stored list, even an empty one, so the
    // count stays at 1. An explicit refresh asks again whatever is stored.
    hall->changeToSpinAndGo();
    hall->changeToSitAndGo();
    EXPECT_EQ(count("rooms"), 1u);
    hall->refresh();
    EXPECT_EQ(count("rooms"), 2u);
}

TEST_P(Hall, SitAndGoRowsForEachTableState) {
    auto hall = openHall();
    hall->showSitAndGoPanel();
    // Rule 601 seats 5.
    reply("rooms", {{"type", 6}, {"list", {sitRoom(11, 0, 0), sitRoom(12, 3, 0), sitRoom(13, 5, 1)}}});
    ASSERT_EQ(hall->sitRows().size(), 3u);
    struct Case {
        int64_t roomId;
        std::string_view status;
        const char* seats;
        bool marker;
        float fill;
    };
    // The fill is seated players over seats in percent, so 3 of 5 gives 60. The marker appears
    // only strictly between empty and full.
    const Case cases[] = {
        {11, LangConst::LOBBY_SNG_WAITING, "0/5", false, 0},   // empty: no marker
        {12, LangConst::LOBBY_SNG_WAITING, "3/5", true, 60},   // filling: marker at the fill's end
        {13, LangConst::LOBBY_SNG_GAMING, "5/5", false, 100},  // full and running
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roomId);
        // Looks the table up by its id, so the test does not depend on the order in which the hall
        // sorts its rows.
        auto found = std::find_if(hall->sitRows().begin(), hall->sitRows().end(),
                                  [&](const Value& r) { return r.value("room_id", int64_t{0}) == c.roomId; });
        ASSERT_NE(found, hall->sitRows().end());
        const Value& r = *found;
        EXPECT_EQ(TurnamenListWnd::columnText(r, 2), text(c.status));
        EXPECT_EQ(TurnamenListWnd::columnText(r, 5), c.seats);
        // The reply carried "on_seat" only; "onplay" and "sit_num" are on the row because the
        // reply handling put them there, and the bar is built from those two.
        auto bar = TurnamenListWnd::makeRoomProcess(r.value("onplay", 0), r.value("sit_num", 0));
        EXPECT_FLOAT_EQ(bar->getProgress(), c.fill);
        auto mark = bar->getChildByName("process3");
        EXPECT_EQ(mark != nullptr, c.marker);
        if (mark) {
            // The marker sits where the fill ends: 9 + 194 * 3 / 5 = 125.4.
            EXPECT_FLOAT_EQ(mark->getPositionX(), 9 + 194 * 3.0f / 5.0f);
        }
        EXPECT_EQ(textIn(*bar, "processtxt"), c.seats);
    }
    // Puts "12/" in front of the column's own tail, so only the first three characters are really
    // checked and the rest may be anything.
    EXPECT_EQ(TurnamenListWnd::columnText(hall->sitRows()[0], 1),
              "12/" + std::string(TurnamenListWnd::columnText(hall->sitRows()[0], 1).substr(3)));
    // Neither amount is in the reply, which names only the rule, the room, the seated players and
    // whether play is on.
    EXPECT_EQ(TurnamenListWnd::columnText(hall->sitRows()[0], 3), StringTools::numberShorten(int64_t{1000}));
    EXPECT_EQ(TurnamenListWnd::columnText(hall->sitRows()[0], 4), StringTools::numberShorten(int64_t{100}));
    // The list draws the rows in view.
    EXPECT_GT(screen_test::nodesOf<engine::Widget>(hall->sitList().get()).size(), 3u);
}

TEST_P(Hall, EachHeaderKeepsItsOwnSortDirection) {
    auto hall = openHall();
    hall->touchHeader(2);  // nothing cached: nothing happens
    EXPECT_FALSE(hall->ascending(2));
    hall->showSitAndGoPanel();
    reply("rooms", {{"type", 6}, {"list", {sitRoom(11, 1, 1), sitRoom(12, 2, 0), sitRoom(13, 3, 1)}}});
    // Reads the lobby's stored list rather than the hall's rows, because a header touch reorders
    // that list itself.
    auto ids = [&] {
        std::vector<int64_t> out;
        for (const auto& r : lobby()._roomListDic.at(6)) out.push_back(r.value("room_id", int64_t{0}));
        return out;
    };
    hall->touchHeader(2);  // waiting tables first
    // Rooms 11 and 13 are both running and tie in this column, so only the place of room 12 is
    // checked: first when ascending, last when descending.
    EXPECT_EQ(ids().front(), 12);
    hall->touchHeader(2);  // running ones first
    EXPECT_EQ(ids().back(), 12);
    hall->touchHeader(1);
    EXPECT_EQ(ids(), (std::vector<int64_t>{11, 12, 13}));
    // Touching another column in between must not reset column 1: its next touch is still its
    // second and turns it to descending. Column 5, touched once, stays ascending.
    hall->touchHeader(5);
    hall->touchHeader(1);  // its second touch: descending
    EXPECT_EQ(ids(), (std::vector<int64_t>{13, 12, 11}));
    EXPECT_FALSE(hall->ascending(1));
    EXPECT_TRUE(hall->ascending(5));
}

TEST_P(Hall, ARowTapEntersTheTableAndClosesTheHallAtOnce) {
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    // Opened through the lobby scene and fetched from the window manager, so the test also covers
    // the hall being registered under its name.
    lobbyScene->openSitAndGoPage();
    auto hall = WndManager::instance().get<TurnamenListWnd>("TurnamenListWnd");
    ASSERT_NE(hall, nullptr);
    reply("rooms", {{"type", 6}, {"list", {sitRoom(11, 1, 0)}}});
    hall->chooseRow(0);
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "11");
    // No reply to the enter request has been given, so the hall closes on sending it, not on the
    // answer. It also leaves "sitandgownd" as the previous window.
    EXPECT_EQ(hall->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("TurnamenListWnd"));
    EXPECT_EQ(WndManager::instance().getText("prewnd"), "sitandgownd");
    // The test still holds the closed hall, so the call is possible; it must not send a second
    // enter request.
    hall->chooseRow(0);
    EXPECT_EQ(count("room/enter"), 1u);
}

TEST_P(Hall, SpinAndGoCardsJoinWithEnoughChipsOnly) {
    auto hall = openHall();
    hall->showSpinAndGoPanel();
    EXPECT_EQ(count("match/spinandgo"), 1u);
    hall->tapCard(1);  // no list yet
    EXPECT_FALSE(posted("match/spinandgo/join"));
    reply("match/spinandgo", {{{"rule_id", 9001}, {"num", 2}}, {{"rule_id", 9002}, {"num", 1}}});
    // Twice 5,000 is 10,000 and 1,000 times 5,000 is 5,000,000, the two ends of the range shown.
    auto card = hall->card(1);
    // The 50M kind: prizes of 2 to 1,000 times its 5,000, the currency word apart.
    EXPECT_EQ(textIn(*card, "sng50txt1"), text(LangConst::GLOBAL_CHIP) + " " + StringTools::partNum(int64_t{10000}) +
                                              "-" + StringTools::partNum(int64_t{5000000}));
    EXPECT_EQ(textIn(*card, "sng50txt4"), text(LangConst::GLOBAL_CANSAIRENSHU) + ":2");
    EXPECT_EQ(hall->card(3)->getChildByName("sng100txt1"), nullptr);  // no record: left as it is
    hall->tapCard(3);
    EXPECT_FALSE(posted("match/spinandgo/join"));
    // One chip short gives a tip and no request, while exactly 8000 is enough, so the comparison
    // includes the price itself.
    self().money = 7999;  // kind 2 costs 8000
    hall->tapCard(2);
    EXPECT_FALSE(posted("match/spinandgo/join"));
    ASSERT_NE(lastTip(), nullptr);
    self().money = 8000;
    const std::string pre = WndManager::instance().getText("prewnd");
    hall->tapCard(2);
    EXPECT_EQ(lastPost("match/spinandgo/join")->field("rule_id"), "9002");
    EXPECT_EQ(hall->getParent(), nullptr);
    // Unlike a tap on a Sit and Go row, joining here leaves the stored previous window as it was.
    EXPECT_EQ(WndManager::instance().getText("prewnd"), pre);
}

TEST_P(Hall, SpinAndGoCardTextsKeepInsideTheirCardsWithTwelveDigitCounts) {
    auto hall = openHall();
    hall->showSpinAndGoPanel();
    // Only the first card gets the twelve-digit count; the second has a short one, so the margins
    // are checked for both kinds of text.
    reply("match/spinandgo", {{{"rule_id", 9001}, {"num", 888888888888LL}}, {{"rule_id", 9002}, {"num", 2}}});
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        auto card = hall->card(i);
        const engine::Rect box = card->getWorldBoundingBox();
        int texts = 0;
        for (const auto& c : card->getChildren()) {
            auto t = std::dynamic_pointer_cast<engine::Text>(c);
            if (!t || !t->isVisible() || t->getString().empty()) continue;
            ++texts;
            const engine::Rect r = t->getWorldBoundingBox();
            SCOPED_TRACE(t->getString());
            // A margin on both sides, never edge to edge.
            EXPECT_GE(r.minX(), box.minX() + 4);
            EXPECT_LE(r.maxX(), box.maxX() - 4);
        }
        // Hidden and empty texts are skipped above, so this makes sure the loop did measure
        // something on each card.
        EXPECT_GE(texts, 3);
    }
    // The count that cannot be drawn whole ends with "..." after its label.
    const std::string count = textIn(*hall->card(1), "sng50txt4");
    // A reverse search from position 0 can match only at the start, so this asks whether the label
    // and its colon survived the cut.
    EXPECT_EQ(count.rfind(text(LangConst::GLOBAL_CANSAIRENSHU) + ":", 0), 0u) << count;
}

TEST_P(Hall, TheCardRowSnapsBackIntoItsRange) {
    struct Case {
        float firstX;
        float restX;
    };
    // First card at 200: back to 160; last card at 1020 (first at -480): to 1120; first at 0: stays.
    const Case cases[] = {{200, 160}, {-480, -380}, {0, 0}, {160, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstX);
        auto hall = openHall();
        hall->changeToSpinAndGo();
        const float d = c.firstX - hall->card(1)->getPositionX();
        // All six cards move by the same amount, as in a drag, which keeps their spacing.
        for (int i = 1; i <= 6; ++i) hall->card(i)->setPositionX(hall->card(i)->getPositionX() + d);
        hall->checkSpinAndGoBtnPosIsLegal();
        advance(0.2);
        // Overshoot by a fifth, then back.
        if (c.firstX != c.restX) {
            // From 200 the row first goes to 160 - 40 * 0.2 = 152, and from -480 to -380 + 100 *
            // 0.2 = -360, before it settles.
            EXPECT_NEAR(hall->card(1)->getPositionX(), c.restX + (c.restX - c.firstX) * 0.2f, 1);
        }
        advance(0.35);
        EXPECT_NEAR(hall->card(1)->getPositionX(), c.restX, 0.01);
        EXPECT_NEAR(hall->card(6)->getPositionX() - hall->card(1)->getPositionX(), 1500, 0.01);
        // Names the base class to close through its own dispose, so the next case starts with a
        // fresh hall.
        hall->Wnd::dispose();
    }
}

TEST_P(Hall, TheWeekendTabAsksOncePerOpening) {
    auto hall = openHall();
    hall->showWeekendMatchPanel();
    EXPECT_EQ(count("match/mu"), 1u);
    EXPECT_EQ(lastPost("match/mu")->field("type"), "4");
    // A list with only one event fills that card and does not ask again and again.
    reply("match/mu", {{{"id", 60}, {"is_join", false}, {"status", "0"}, {"player_num", 3}}});
    // Event 61 is missing from both replies. If a missing event caused a request, each such reply
    // would bring on another, so the count must stay at 1 while card 1 takes the newer number.
    reply("match/mu", {{{"id", 60}, {"is_join", false}, {"status", "0"}, {"player_num", 4}}});
    EXPECT_EQ(count("match/mu"), 1u);
    EXPECT_EQ(textIn(*hall->weekendCard(1), "dewa1txt5"), "4");
    EXPECT_EQ(hall->weekendCard(2)->getChildByName("dewa2txt1"), nullptr);
    // Coming back to this tab asks again, unlike Sit and Go, which redraws from its stored list.
    hall->changeToSitAndGo();
    hall->changeToDewaJudi();
    EXPECT_EQ(count("match/mu"), 2u);
    hall->refresh();
    EXPECT_EQ(count("match/mu"), 3u);
}

TEST_P(Hall, WeekendButtonsAcrossTheStartTime) {
    auto hall = openHall();
    hall->changeToDewaJudi();
    // Event 60 fills card 1 and varies in status and registration. Event 61 fills card 2 and stays
    // open and unregistered, to show that the cards are judged separately.
    auto list = [](const Value& status60, bool reg60) {
        return Value{{{"id", 60}, {"is_join", reg60}, {"status", status60}, {"player_num", 8}},
                     {{"id", 61}, {"is_join", false}, {"status", "0"}, {"player_num", 2}}};
    };
    // Registered, 301 s before the start, no countdown: join shown but disabled.
    setNow(SATURDAY_START - 301);
    reply("match/mu", list("0", true));
    EXPECT_FALSE(hall->regButton(1)->isVisible());
    EXPECT_FALSE(hall->joinButton(1)->isEnabled());
    EXPECT_EQ(textIn(*hall->weekendCard(1), "btntxt1"), text(LangConst::LOBBY_HAS_REGED));
    EXPECT_TRUE(hall->regButton(2)->isVisible());
    EXPECT_TRUE(hall->regButton(2)->isEnabled());
    EXPECT_EQ(textIn(*hall->weekendCard(2), "btntxt2"), text(LangConst::LOBBY_MU_REG));
    // Two seconds later the next fill opens the join window.
    setNow(SATURDAY_START - 299);
    // Fills the cards again from the list already received, so only the clock has changed: 299 s
    // left is inside the 300 s window and 301 s was not.
    hall->handleDewaJudiData();
    EXPECT_TRUE(hall->joinButton(1)->isEnabled());
    EXPECT_TRUE(hall->joinButton(1)->isVisible());
    hall->join(1);
    EXPECT_EQ(lastPost("match/mu/join")->field("mu_id"), "60");
    // Under way: no join, register disabled.
    setNow(SATURDAY_START + 5);
    // With status "1" the join button is gone even for a registered player, and the register
    // button serves only to show that the event is under way.
    reply("match/mu", list("1", true));
    EXPECT_FALSE(hall->joinButton(1)->isVisible());
    EXPECT_FALSE(hall->regButton(1)->isEnabled());
    EXPECT_EQ(textIn(*hall->weekendCard(1), "btntxt1"), text(LangConst::LOBBY_UNDER_GOING));
}

TEST_P(Hall, ACountdownOfFourMinutesOpensTheJoinWindowAndFiveDoesNot) {
    // The first argument is the countdown and the second the seconds left to the start; either one
    // under 300 is enough. In the third call the countdown of 301 would keep the window shut, but
    // 299 s to the start opens it.
    EXPECT_FALSE(TurnamenListWnd::inJoinWindow(300, 1000));
    EXPECT_TRUE(TurnamenListWnd::inJoinWindow(240, 1000));
    EXPECT_TRUE(TurnamenListWnd::inJoinWindow(301, 299));
    EXPECT_EQ(TurnamenListWnd::startText(0).empty(), false);
}

TEST_P(Hall, AStartShowsEachNumberWithoutLeadingZeros) {
    struct Case {
        int month, day, hour, minute;
        const char* shown;
    };
    const Case cases[] = {{6, 7, 20, 5, "6-7 20:5"},
                          {12, 25, 12, 0, "12-25 12:0"},
                          {1, 1, 9, 30, "1-1 9:30"},
                          {3, 14, 23, 59, "3-14 23:59"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The stamp is built from local time, with months counted from 0 and years from 1900. The
        // -1 lets mktime work out daylight saving, so the expected text does not depend on the
        // machine's zone.
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = c.month - 1;
        tm.tm_mday = c.day;
        tm.tm_hour = c.hour;
        tm.tm_min = c.minute;
        tm.tm_isdst = -1;
        EXPECT_EQ(TurnamenListWnd::startText(static_cast<int64_t>(std::mktime(&tm))), c.shown);
    }
}

TEST_P(Hall, RegisteringNeedsTwentyFiveThousandChips) {
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    auto hall = TurnamenListWnd::create(lobbyScene.get());
    hall->changeToDewaJudi();
    reply("match/mu", {{{"id", 60}, {"is_join", false}, {"status", "0"}, {"player_num", 1}},
                       {{"id", 61}, {"is_join", false}, {"status", "0"}, {"player_num", 1}}});
    self().money = 24999;
    hall->register_(1);
    EXPECT_FALSE(posted("match/mu/reg"));
    ASSERT_NE(lastTip(), nullptr);
    // The tip names what is lacking: the word for chips is put into the general "not enough" text.
    EXPECT_EQ(lastTip()->params().text,
              Lang::instance().parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {text(LangConst::GLOBAL_CHIP)}));
    self().money = 25000;
    hall->register_(1);
    EXPECT_EQ(lastPost("match/mu/reg")->field("mu_id"), "60");
    // The button is disabled and the loading layer shown as soon as the request goes out, before
    // its reply, which keeps a second tap from registering twice.
    EXPECT_FALSE(hall->regButton(1)->isEnabled());
    EXPECT_TRUE(WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY)));
    // The reply drops both events and asks again.
    const size_t before = count("match/mu");
    reply("match/mu/reg", {{"id", 60}, {"is_join", 1}, {"status", "0"}, {"player_num", 2}});
    EXPECT_EQ(count("match/mu"), before + 1);
}

TEST_P(Hall, HelpAndRefreshDoNothingBeforeATabIsChosen) {
    auto hall = openHall();
    hall->showHelp();
    hall->refresh();
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(hall->rulePanel(n)->isVisible());
    // Also shows that opening the hall sends nothing by itself; requests begin once a tab is
    // chosen.
    EXPECT_TRUE(routes().empty());
    hall->changeToSpinAndGo();
    hall->showHelp();
    EXPECT_TRUE(hall->rulePanel(2)->isVisible());
    // The first and last prizes, 80B and 160M, differ 500 times, the same as the 1,000 and 2 times
    // range on the cards.
    hall->chooseRuleSelector(2);
    EXPECT_EQ(textIn(*hall, "h1"), "80B");
    EXPECT_EQ(textIn(*hall, "h8"), "160M");
    EXPECT_EQ(textIn(*hall, "p8"), "74.38%");
    // The panel stays across tab changes.
    hall->changeToSitAndGo();
    EXPECT_TRUE(hall->rulePanel(2)->isVisible());
}

TEST_P(Hall, ChooserChoicesOpenTheHallAndIgnoreTouchesWhileClosing) {
    auto lobbyScene = MainScene::create();
    engine::director().replaceScene(lobbyScene);
    self().money = 1234567;
    auto chooser = MatchChooseWnd::create(lobbyScene.get());
    EXPECT_EQ(chooser->getName(), "MatchChooseWnd");
    EXPECT_EQ(textIn(*chooser, "chiplabel"), StringTools::partNum(int64_t{1234567}));
    EXPECT_EQ(textIn(*chooser, "namelabel"), "Me");
    // The choice opens the hall at once, while the chooser stays on the scene until its closing
    // delay has run. That gap is why a second choice has to be ignored.
    chooser->dispose(MatchChooseWnd::SITNGO);
    auto hall = WndManager::instance().get<TurnamenListWnd>("TurnamenListWnd");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->state(), TurnamenListWnd::SIT_AND_GO);
    chooser->dispose(MatchChooseWnd::SPINNGO);  // closing: ignored
    EXPECT_EQ(hall->state(), TurnamenListWnd::SIT_AND_GO);
    EXPECT_EQ(chooser->getParent(), lobbyScene.get());
    advance(0.2);
    EXPECT_EQ(chooser->getParent(), nullptr);

    // Close: stays still for 0.15 s, then goes; nothing opens.
    hall->Wnd::dispose();
    auto again = MatchChooseWnd::create(lobbyScene.get());
    again->dispose();
    EXPECT_FLOAT_EQ(again->getPositionX(), 0);
    // 0.1 s is still inside the 0.15 s wait; the second step brings the total to 0.2 s, past it.
    advance(0.1);
    EXPECT_EQ(again->getParent(), lobbyScene.get());
    advance(0.1);
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("TurnamenListWnd"));
}

// Every test of the suite runs twice, once for each area name, which the fixture's area() hands
// on.
INSTANTIATE_TEST_SUITE_P(Areas, Hall, ::testing::Values("id", "global"));

}  // namespace
