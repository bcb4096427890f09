// Sit-and-go and multi-table tournament windows at the table: the sign-up
// dialog of a free seat, the players-needed notice, and the offer to buy in again.
#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/table/rows/PointsData.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/SecondBuyInWnd.h"
#include "app/views/tournaments/SitngoBuyPopWnd.h"
#include "app/views/shop/TopupWnd.h"
#include "app/views/table/RoomMiddleLabel.h"
#include "common/DownTip.h"
#include "tests/support/Screen.h"

namespace {

using engine::Value;

// The tests publish TABLE_INFO, MU_CAN_BUYIN_AGAIN and SPIN_BONUS to the scene as the server's
// messages; SIT_DOWN and MU_BUYIN_AGAIN are looked for among the frames the client wrote.
constexpr uint16_t SIT_DOWN = 264, TABLE_INFO = 512, MU_CAN_BUYIN_AGAIN = 287, MU_BUYIN_AGAIN = 288, SPIN_BONUS = 65044;
// Signing up needs both together, 1100 chips, yet the sit-down frame carries only BUY.
constexpr int64_t BUY = 1000, FEE = 100;

// For keys without arguments; texts with a number or a word to fill in call parse directly with
// their list.
std::string tr(std::string_view key) { return Lang::instance().parse(key); }

// Tests change room() between SetUp and open(), so that the scene is built for the room type under
// test, and only then publish table messages. The windows are looked up anew through the window
// manager after each step, since a pointer kept by a test outlives the closing of its window.
class RoomSceneTourneyTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Rule 601 pays three places, rule 602 only two.
        TblManager::instance().setTblStr(
            "points",
            "Id#string\tR_Id#string\tRank#string\tPoints#string\tChips#string\r\n"
            "Id\tR_Id\tRank\tPoints\tChips\r\n"
            "601_1\t601\t1\t30\t5000\r\n601_2\t601\t2\t20\t3000\r\n601_3\t601\t3\t10\t1000\r\n"
            "602_1\t602\t1\t30\t1000000000000\r\n602_2\t602\t2\t20\t6000\r\n");
        // Has to follow setTblStr, which supplies the rows under the same name.
        TblManager::instance().Create<PointsData>("points");
        // The windows are told apart by their texts.
        for (const char* group : {"Room", "Global", "Tournament", "Lobby", "Shop"}) {
            std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/res/lang/id_ID/" + group + ".xml");
            std::stringstream xml;
            xml << in.rdbuf();
            Lang::instance().loadText(group, xml.str());
        }
        // The packaged layouts and animations.
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setSearchPaths({std::string(CLIENT_SOURCE_DIR) + "/res/"});
        // The resolver asks for the file system at each call, so it uses the search path set just
        // above. TearDown removes the resolver before it resets the file system.
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::LayoutLoader::resetInstance();
        engine::Settings::instance().set("res_dir", std::string(CLIENT_SOURCE_DIR) + "/res/");
        ArmatureManager::resetInstance();
        ArmatureManager::instance().init();
        auto& r = room();
        r.roomType = RoomConst::SitngoRoomType;
        r.subType = RoomConst::SitngoRoomSubType;
        r.roomName = "Meja Uji";
        r.ruleId = 601;
        r.R_Buy = BUY;
        r.R_Fee = FEE;
        enterRoom(6);
        // Written once more after enterRoom, so that each test starts from rule 601 whatever
        // entering the room leaves in this field.
        room().ruleId = 601;
    }
    // Some tests also call this by hand between their cases, so together with SetUp it must leave
    // a state from which a new case can start. The base class goes last, the reverse of SetUp.
    void TearDown() override {
        TblManager::resetInstance();
        // An empty scene takes over before the animations and the file system are reset, so the
        // director no longer runs the table scene while they go.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        ArmatureManager::resetInstance();
        engine::Settings::instance().set("res_dir", "");
        engine::setResourceResolver(nullptr);
        engine::FileSystem::resetInstance();
        RoomFixture::TearDown();
    }
    // The scene runs, as in the client: its own timers and animations tick.
    void open() {
        // The room type and subtype must be set by now. openScene leaves the new scene in scene_,
        // and handing that to the director is what lets the countdown tests move it on through the
        // scheduler.
        openScene();
        engine::director().replaceScene(scene_);
        RoomSocket::instance().connect("h", 9000, true);
    }
    // Seats 1 and 3 of six taken by others; the own player watches.
    void twoOfSix(bool running = false) {
        // Seats on the wire count from 0, so 0 and 2 are the scene's seats 1 and 3, which leaves
        // 2, 4, 5 and 6 free. The rule id is sent as the room has it now, so the snapshot keeps
        // the rule a test chose.
        publish(TABLE_INFO,
                inRoom(snapshot({{"players", Value::array({
                                                 {{"seat", 0}, {"player_id", 7}, {"status", 0}, {"chips", 1000}},
                                                 {{"seat", 2}, {"player_id", 8}, {"status", 0}, {"chips", 1000}},
                                             })},
                                 {"is_tournament_ongoing", running},
                                 {"rule_id", room().ruleId}})));
    }
    // Takes the scene's seat number, from 1. Null when there is no such seat or it has no button
    // named "sit"; a button that is merely hidden is still returned.
    std::shared_ptr<engine::Button> sitOf(int s) const {
        auto n = seatNode(s);
        return n ? std::dynamic_pointer_cast<engine::Button>(n->findByName("sit")) : nullptr;
    }
    // Null once the dialog is closed, so the same call checks both opening and closing.
    static std::shared_ptr<SitngoBuyPopWnd> signUp() {
        return WndManager::instance().get<SitngoBuyPopWnd>(SitngoBuyPopWnd::KEY);
    }
    // Compared with a pointer kept from before, it tells whether the very same offer is still open
    // or another has taken its place.
    static std::shared_ptr<SecondBuyInWnd> offer() {
        return WndManager::instance().get<SecondBuyInWnd>(SecondBuyInWnd::KEY);
    }
    // Gives a label's string or a button's title. A missing node or one of another kind gives an
    // empty string, so a match with a non-empty text also proves that the node is there.
    static std::string textIn(const engine::Node& root, const char* name) {
        auto n = root.findByName(name);
        if (auto l = std::dynamic_pointer_cast<engine::Label>(n)) return l->getString();
        if (auto b = std::dynamic_pointer_cast<engine::Button>(n)) return b->getTitleText();
        return {};
    }
    // The assertion leaves only this helper, not the calling test: with a missing widget the test
    // is marked failed but runs on without the press.
    static void pressIn(const engine::Node& root, const char* name) {
        auto w = std::dynamic_pointer_cast<engine::Widget>(root.findByName(name));
        ASSERT_NE(w, nullptr) << name;
        screen_test::press(*w);
    }
    // Keeps the order of writing, so the size tells how often a message was sent and the first
    // entry is the earliest.
    std::vector<std::pair<uint16_t, Value>> framesOf(uint16_t id) const {
        std::vector<std::pair<uint16_t, Value>> out;
        for (auto& f : framesWritten())
            if (f.first == id) out.push_back(f);
        return out;
    }
    // Empty both when no notice window is open and when its text is empty; the tests treat the two
    // alike.
    static std::string middleNotice() {
        auto w = WndManager::instance().get<RoomMiddleLabel>(std::string(RoomMiddleLabel::WND_KEY));
        return w ? w->text() : std::string();
    }
    // Searches the direct children only, so it finds a toast attached to the window itself and not
    // one placed on the scene. Null when there is none.
    static std::shared_ptr<TopDownTip> toastOf(const engine::Node& w) {
        for (auto& ch : w.getChildren())
            if (auto t = std::dynamic_pointer_cast<TopDownTip>(ch)) return t;
        return nullptr;
    }
    // The top-up window is what a press opens in place of sitting down when the chips fall short.
    static std::shared_ptr<TopupWnd> topup() {
        return WndManager::instance().get<TopupWnd>(PurchaseSDK::TOPUP_WND_KEY);
    }
};

// --- The sign-up dialog

struct SignUpCase {
    const char* label;
    // The player's money when the dialog is built; it decides the button's title and the hint.
    int64_t chipsAtBuild;
    // The player's money when the button is pressed; it alone decides between sitting down and the
    // top-up window.
    int64_t chipsAtPress;
    std::string_view buttonKey;
    std::string_view hintKey;
    bool sits;
};

// The first two cases pin the limit: 1100 chips are enough, 1099 are not. The last two change the
// money while the dialog is open, to tell apart what is decided at building and what at the press.
TEST_F(RoomSceneTourneyTest, SignUpSitsForTheEntryPriceOnlyWhenPriceAndFeeAreCovered) {
    const std::vector<SignUpCase> cases = {
        {"exactly price and fee", BUY + FEE, BUY + FEE, LangConst::ROOM_BUYIN, LangConst::TOURNAMENT_SNG_HINT_NEED_HOST,
         true},
        {"one chip short", BUY + FEE - 1, BUY + FEE - 1, LangConst::GLOBAL_RECHARGE_RIGHT_NOW,
         LangConst::TOURNAMENT_SNG_NOT_ENOUGH_CHIPS_CANT_SIT, false},
        // The chips of the press decide; the label chosen at building stays.
        {"short at building, enough at the press", BUY, BUY + FEE, LangConst::GLOBAL_RECHARGE_RIGHT_NOW,
         LangConst::TOURNAMENT_SNG_NOT_ENOUGH_CHIPS_CANT_SIT, true},
        {"enough at building, short at the press", BUY + FEE, BUY, LangConst::ROOM_BUYIN,
         LangConst::TOURNAMENT_SNG_HINT_NEED_HOST, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The framework runs SetUp once per test, so every case after the first rebuilds the
        // fixture itself; otherwise windows and written frames of the case before would be counted
        // too. Comparing addresses works because c refers to the element in the vector.
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        open();
        twoOfSix();
        // Must come before the press on the seat, which builds the dialog and fixes its texts.
        GlobalVars::instance().selfInfo->money = c.chipsAtBuild;
        ASSERT_NE(sitOf(2), nullptr);
        screen_test::press(*sitOf(2));
        auto dlg = signUp();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->getParent(), scene_.get());
        EXPECT_EQ(textIn(*dlg, "button"), tr(c.buttonKey));
        EXPECT_EQ(textIn(*dlg, "hintLabel"), tr(c.hintKey));
        EXPECT_EQ(textIn(*dlg, "title"), "Meja Uji " + tr(LangConst::LOBBY_SITNGO_ROOM));
        GlobalVars::instance().selfInfo->money = c.chipsAtPress;
        pressIn(*dlg, "button");
        // The dialog closes whichever way the press goes. The window manager must have forgotten
        // it and, as the next line checks, its node must have left the scene.
        EXPECT_EQ(signUp(), nullptr);
        EXPECT_EQ(scene_->findByName(SitngoBuyPopWnd::KEY), nullptr);
        auto sent = framesOf(SIT_DOWN);
        if (c.sits) {
            ASSERT_EQ(sent.size(), 1u);
            // Seat 2 is wire seat 1; the fee is not brought to the table, and no re-buy flag.
            EXPECT_EQ(sent[0].second, Value({{"seat", 1}, {"chips", BUY}, {"auto_buyin_amount", BUY}}));
            EXPECT_EQ(topup(), nullptr);
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_NE(topup(), nullptr);
        }
    }
}

// The third amount is the player's own money, not a sum of price and fee, hence the odd number
// that fits neither.
TEST_F(RoomSceneTourneyTest, SignUpSummaryShowsPriceFeeChipsAndBlind) {
    open();
    twoOfSix();
    GlobalVars::instance().selfInfo->money = 1234567;
    screen_test::press(*sitOf(2));
    auto dlg = signUp();
    ASSERT_NE(dlg, nullptr);
    auto amount = [](int64_t v) { return ": $" + StringTools::partNum(v); };
    EXPECT_EQ(textIn(*dlg, "costLabel"),
              tr(LangConst::TOURNAMENT_SITNGO_HOST) + amount(BUY) + "     " + tr(LangConst::TOURNAMENT_SITNGO_FEE) +
                  amount(FEE) + "     " + tr(LangConst::TOURNAMENT_SITNGO_TOTAL_CHIP) + amount(1234567) + "\n" +
                  tr(LangConst::GLOBAL_SMALL_BLIND) + amount(50) + "     " + tr(LangConst::TOURNAMENT_BLIND_UPDATE));
    // The close button only closes.
    pressIn(*dlg, "closeButton");
    EXPECT_EQ(signUp(), nullptr);
    EXPECT_TRUE(framesOf(SIT_DOWN).empty());
    EXPECT_EQ(topup(), nullptr);
}

// Builds the dialog directly, without a scene or a seat press; the places come from the points
// table by the room's rule id.
TEST_F(RoomSceneTourneyTest, PrizeRowsFollowTheRulesPlaces) {
    struct Case {
        const char* label;
        // Rule 999 has no row in the points table, which makes the case without places.
        int64_t rule;
        std::vector<std::string> chips;  // per shown row
        bool shifted;
    };
    // The first prize of rule 602 is beyond the 32-bit range, so a chip count cut to 32 bits on
    // its way to the label would show here.
    const std::vector<Case> cases = {
        {"three places",
         601,
         {"$" + StringTools::partNum(int64_t{5000}), "$" + StringTools::partNum(int64_t{3000}),
          "$" + StringTools::partNum(int64_t{1000})},
         false},
        {"two places move down",
         602,
         {"$" + StringTools::partNum(int64_t{1000000000000}), "$" + StringTools::partNum(int64_t{6000})},
         true},
        {"no places", 999, {}, true},
    };
    // Where the layout puts the rows before any move.
    std::vector<float> home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        room().ruleId = c.rule;
        SitngoBuyPopParams p;
        auto dlg = makeWnd<SitngoBuyPopWnd>(std::move(p));
        // Taken once, from the first case. That one must stay a case with three places, as its
        // rows are expected unmoved and all later shifts are measured from them.
        if (home.empty())
            for (int i = 1; i <= 3; ++i)
                home.push_back(dlg->layout()->findByName("rank_" + std::to_string(i))->getPositionY());
        for (int i = 1; i <= 3; ++i) {
            auto row = dlg->layout()->findByName("rank_" + std::to_string(i));
            ASSERT_NE(row, nullptr);
            // There is one expected text per place, so rows beyond the list must be hidden; their
            // texts are then not looked at.
            const bool shown = i <= static_cast<int>(c.chips.size());
            EXPECT_EQ(row->isVisible(), shown) << "row " << i;
            if (!shown) continue;
            EXPECT_EQ(textIn(*row, "rank"), "Rank " + std::to_string(i));
            EXPECT_EQ(textIn(*row, "chipTitle"), tr(LangConst::GLOBAL_CHIP) + ": ");
            EXPECT_EQ(textIn(*row, "chips"), c.chips[i - 1]);
            EXPECT_EQ(textIn(*row, "pointsTitle"), tr(LangConst::GLOBAL_JIFEN) + ": ");
            // Matches the table for both rules: 30 points for rank 1, 20 for rank 2 and 10 for
            // rank 3.
            EXPECT_EQ(textIn(*row, "points"), "+" + std::to_string(40 - 10 * i));
        }
        // Rows 1 and 2 move by their own distances whenever fewer than three places are paid, even
        // with no places, when all rows are hidden. Row 3 stays put in every case.
        const float shift1 = c.shifted ? SitngoBuyPopWnd::ROW1_SHIFT : 0,
                    shift2 = c.shifted ? SitngoBuyPopWnd::ROW2_SHIFT : 0;
        EXPECT_FLOAT_EQ(dlg->layout()->findByName("rank_1")->getPositionY(), home[0] - shift1);
        EXPECT_FLOAT_EQ(dlg->layout()->findByName("rank_2")->getPositionY(), home[1] - shift2);
        EXPECT_FLOAT_EQ(dlg->layout()->findByName("rank_3")->getPositionY(), home[2]);
        dlg->dispose();
    }
}

// The counterpart to the sign-up tests: the same press on the same free seat, with only the room
// type and subtype changed, must lead to the other dialog.
TEST_F(RoomSceneTourneyTest, RingGameSitStillOpensItsOwnBuyInDialog) {
    room().roomType = RoomConst::PrimaryRoomType;
    room().subType = RoomConst::GameRoomSubType;
    open();
    twoOfSix();
    GlobalVars::instance().selfInfo->money = 100000;
    screen_test::press(*sitOf(2));
    EXPECT_EQ(signUp(), nullptr);
    EXPECT_NE(scene_->findByName("buyin_dialog"), nullptr);
}

// --- The players-needed notice

TEST_F(RoomSceneTourneyTest, FreeSeatsAreCountedUntilTheTournamentRuns) {
    struct Case {
        const char* label;
        int roomType;
        bool running;
        std::string notice;
        std::vector<int> sitsOffered;
    };
    // Written out in full instead of parsed from its key, so the loaded translation is checked as
    // well; 6 seats less 2 taken gives 4.
    const std::string need4 = "Menunggu 4 pemain lagi";
    const std::vector<Case> cases = {
        {"sit-and-go, 2 of 6 taken", RoomConst::SitngoRoomType, false, need4, {2, 4, 5, 6}},
        {"sit-and-go running", RoomConst::SitngoRoomType, true, "", {}},
        {"spin-and-go, 2 of 6 taken", RoomConst::SpinAndGoRoomType, false, need4, {2, 4, 5, 6}},
        {"ring game has no notice", RoomConst::PrimaryRoomType, false, "", {2, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        room().roomType = c.roomType;
        // Spin-and-go shares the sit-and-go subtype here; only the ring game has its own.
        room().subType =
            c.roomType == RoomConst::PrimaryRoomType ? RoomConst::GameRoomSubType : RoomConst::SitngoRoomSubType;
        open();
        twoOfSix(c.running);
        EXPECT_EQ(middleNotice(), c.notice);
        for (int s = 1; s <= 6; ++s) {
            const bool offered = std::find(c.sitsOffered.begin(), c.sitsOffered.end(), s) != c.sitsOffered.end();
            // The button must exist on every seat, taken or not: a seat that is not offered has it
            // hidden and disabled, not removed.
            ASSERT_NE(sitOf(s), nullptr);
            EXPECT_EQ(sitOf(s)->isVisible(), offered) << "seat " << s;
            EXPECT_EQ(sitOf(s)->isEnabled(), offered) << "seat " << s;
        }
    }
}

TEST_F(RoomSceneTourneyTest, NoticeGoesWhenTheTableFillsAndWhenTheGameStarts) {
    open();
    twoOfSix();
    EXPECT_EQ(middleNotice(), "Menunggu 4 pemain lagi");
    // Every seat taken: the old notice is removed and none replaces it.
    Value full = Value::array();
    // Wire seats 0 to 5 with player ids 7 to 12.
    for (int s = 0; s < 6; ++s) full.push_back({{"seat", s}, {"player_id", 7 + s}, {"status", 0}, {"chips", 1000}});
    publish(TABLE_INFO, inRoom(snapshot({{"players", full}, {"rule_id", room().ruleId}})));
    EXPECT_EQ(middleNotice(), "");
    // Brings the notice back first, so that its absence after the next snapshot is due to the
    // running tournament and not left over from the full table.
    twoOfSix();
    EXPECT_EQ(middleNotice(), Lang::instance().parse(LangConst::TOURNAMENT_NEED_PLAYER, {"4"}));
    twoOfSix(true);
    EXPECT_EQ(middleNotice(), "");
}

TEST_F(RoomSceneTourneyTest, SpinAndGoPrizeGoesBackToUnknownWhileSeatsAreFree) {
    room().roomType = RoomConst::SpinAndGoRoomType;
    // This price is the figure expected in front of "(?)" once the prize is unknown again.
    room().R_Buy = 100;
    open();
    twoOfSix();
    publish(SPIN_BONUS, inRoom({{"reward_chips", 900}}));
    // The prize of 900 has arrived, but four seats are still free, so this refresh must put the
    // bonus back to 0 and the line back to its unknown form.
    scene_->buttonUsage();
    EXPECT_EQ(scene_->modes().bonus(), 0);
    auto line = std::dynamic_pointer_cast<engine::Label>(scene_->findByName("spinAndGoBonusLabel"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(
        line->getString(),
        Lang::instance().parse(LangConst::TOURNAMENT_SPIN_AND_GO_BONUS, {StringTools::partNum(int64_t{100})}) + "(?)");
}

// --- The offer to buy in again

TEST_F(RoomSceneTourneyTest, BuyInAgainSendsOnlyWithTheChipsForIt) {
    struct Case {
        const char* label;
        // The player's own chips, set against an offer that costs 3000; the price itself is
        // enough, no chip more is needed.
        int64_t own;
        bool sends;
    };
    const std::vector<Case> cases = {
        {"exactly the price", 3000, true},
        {"one chip short", 2999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        room().roomType = RoomConst::MURoomType;
        open();
        GlobalVars::instance().selfInfo->money = c.own;
        publish(MU_CAN_BUYIN_AGAIN, inRoom({{"chips", 3000}}));
        auto w = offer();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getParent(), scene_.get());
        EXPECT_EQ(w->textOf("desc"), Lang::instance().parse(LangConst::TOURNAMENT_BUYIN_AGAIN_AMOUNT,
                                                            {StringTools::partNum(int64_t{3000})}));
        EXPECT_EQ(textIn(*w, "noButton"), tr(LangConst::GLOBAL_CANCEL));
        EXPECT_EQ(textIn(*w, "yesButton"), tr(LangConst::ROOM_BUYIN));
        pressIn(*w, "yesButton");
        auto sent = framesOf(MU_BUYIN_AGAIN);
        EXPECT_EQ(sent.size(), c.sends ? 1u : 0u);
        if (c.sends) {
            // The frame has no body: neither the price nor the player is sent along.
            EXPECT_TRUE(sent[0].second.is_null());
            EXPECT_EQ(offer(), nullptr);
            // The pointer held here keeps the window alive after closing, so it can still be asked
            // whether it left the scene.
            EXPECT_EQ(w->getParent(), nullptr);
        } else {
            // The toast stands on the offer, which stays open.
            EXPECT_EQ(offer(), w);
            auto toast = toastOf(*w);
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->params().text,
                      Lang::instance().parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {tr(LangConst::GLOBAL_CHIP)}));
        }
    }
}

// The failed press comes first on purpose: neither the toast nor the refusal may stop the
// countdown or keep the offer open.
TEST_F(RoomSceneTourneyTest, BuyInAgainLapsesWithTheCountdownAndSendsNothing) {
    room().roomType = RoomConst::MURoomType;
    open();
    GlobalVars::instance().selfInfo->money = 10;
    publish(MU_CAN_BUYIN_AGAIN, inRoom({{"chips", 3000}}));
    auto w = offer();
    ASSERT_NE(w, nullptr);
    auto countdown = std::dynamic_pointer_cast<engine::Armature>(w->findByName("countdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->getAnimation()->isPlaying());
    pressIn(*w, "yesButton");  // short: the toast
    ASSERT_NE(toastOf(*w), nullptr);
    // One second in, the offer must still stand; the ten seconds that follow have to cover the
    // rest of the animation.
    engine::scheduler().advance(1, 0.05);
    EXPECT_EQ(offer(), w);
    // The countdown runs its length and takes the offer and its toast with it.
    engine::scheduler().advance(10, 0.05);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(w->getParent(), nullptr);
    // The toast went with it.
    for (engine::Node* n = toastOf(*w).get(); n; n = n->getParent())
        EXPECT_NE(n, static_cast<engine::Node*>(scene_.get()));
    EXPECT_TRUE(framesOf(MU_BUYIN_AGAIN).empty());
}

// Guards against a countdown that closes whatever offer is open under the key instead of its own.
TEST_F(RoomSceneTourneyTest, CancelClosesTheOfferAndItsCountdownCanNoLongerAct) {
    room().roomType = RoomConst::MURoomType;
    open();
    publish(MU_CAN_BUYIN_AGAIN, inRoom({{"chips", 3000}}));
    auto first = offer();
    ASSERT_NE(first, nullptr);
    auto countdown = std::dynamic_pointer_cast<engine::Armature>(first->findByName("countdown"));
    ASSERT_NE(countdown, nullptr);
    pressIn(*first, "noButton");
    EXPECT_EQ(offer(), nullptr);
    // Checked on the pointer taken before the press, as the closed window can no longer be reached
    // through the manager.
    EXPECT_FALSE(countdown->getAnimation()->isPlaying());
    // A second offer opens afresh; the first one's end cannot close it.
    publish(MU_CAN_BUYIN_AGAIN, inRoom({{"chips", 3000}}));
    auto second = offer();
    ASSERT_NE(second, nullptr);
    // Long enough for leftovers of the first offer to act, yet short of the second one's own end,
    // since that offer must still be there.
    engine::scheduler().advance(5, 0.05);
    EXPECT_EQ(offer(), second);
    EXPECT_TRUE(framesOf(MU_BUYIN_AGAIN).empty());
}

// Without the animation there is no countdown node whose end could close the offer, so a fixed
// time has to do it.
TEST_F(RoomSceneTourneyTest, BuyInAgainWithoutItsAnimationStillLapses) {
    ArmatureManager::resetInstance();  // no animation kinds known
    room().roomType = RoomConst::MURoomType;
    open();
    publish(MU_CAN_BUYIN_AGAIN, inRoom({{"chips", 3000}}));
    auto w = offer();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findByName("countdown"), nullptr);
    // Stops half a second before the fallback time; the further second then ends half a second
    // past it, so the closing is pinned to within that span.
    engine::scheduler().advance(SecondBuyInWnd::FALLBACK_SECONDS - 0.5, 0.05);
    EXPECT_EQ(offer(), w);
    engine::scheduler().advance(1, 0.05);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_TRUE(framesOf(MU_BUYIN_AGAIN).empty());
}

}  // namespace

namespace {

// The weekend background of tournament tables lies behind the felt and the seats.
TEST_F(RoomSceneTourneyTest, TournamentBackgroundStaysBehindTheTable) {
    // The fixture is not rebuilt between the two types; only the room type changes, and each round
    // opens its own scene.
    for (int type : {RoomConst::SitngoRoomType, RoomConst::SpinAndGoRoomType}) {
        SCOPED_TRACE(type);
        room().roomType = type;
        open();
        auto bg = scene_->getChildByName("room_bg");
        auto felt = scene_->getChildByName("felt");
        ASSERT_NE(bg, nullptr);
        ASSERT_NE(felt, nullptr);
        EXPECT_LT(bg->getLocalZOrder(), felt->getLocalZOrder());
        for (int s = 1; s <= 6; ++s) {
            auto seat = seatNode(s);
            ASSERT_NE(seat, nullptr);
            // Compares the node that holds the seat, not the seat itself, because a local z-order
            // ranks a node only among its siblings.
            EXPECT_LT(bg->getLocalZOrder(), seat->getParent()->getLocalZOrder()) << "seat " << s;
        }
        // Ends this round's scene before the next open() builds another in its place.
        scene_->dispose();
    }
}

}  // namespace
