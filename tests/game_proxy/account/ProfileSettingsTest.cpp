/*
 * Drives the profile page, the avatar chooser and the settings window on a headless director and
 * checks what they show, send and save. A test usually fills in the own player's data, builds a
 * window on the running scene, lets its animation pass and then taps nodes by position, so the
 * touches take the same way as a player's. Requests stay unanswered until the test feeds a reply,
 * which lets it look at the window before and after. The player's data, the saved record, the open
 * windows and the director are process-wide, so one step's changes are still there for the next.
 * Cases that vary the data or the screen shape dispose of their window and build another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/lang/LangConst.h"
#include "app/sdk/LocalNotification.h"
#include "app/views/account/AvatarSelectWnd.h"
#include "app/views/shop/PackageWnd.h"
#include "app/views/account/SettingWnd.h"
#include "app/views/account/UserInfo.h"
#include "common/Progress.h"
#include "engine/core/Sprite.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

namespace {

// The profile page, the avatar chooser and the settings window on a headless
// screen with the packaged layouts and the built art.
class ProfileScreens : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        // The director is a process-wide object and may still be up from an earlier test, so it is
        // started only when needed.
        if (!engine::director().isInitialized()) {
            // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
            // without a screen.
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        // Needed as well as the start size, because a director that was already running can have
        // any size an earlier test gave it.
        engine::director().resize(1280, 720);
        // Headless start-up drops the scene the fixture put up.
        if (engine::director().getRunningScene() != running_) engine::director().replaceScene(running_);
        auto& fs = engine::FileSystem::instance();
        // Read before the list is replaced below; TearDown puts exactly this list back.
        saved_ = fs.searchPaths();
        // The built resources are listed first and the source tree second; the paths from before
        // are added behind both, so they stay reachable.
        fs.setSearchPaths({std::string(CLIENT_BINARY_DIR) + "/res/", std::string(CLIENT_SOURCE_DIR) + "/res/"});
        for (const auto& p : saved_) fs.addSearchPath(p);
        // Comes after the path change, so the loader used from here on starts without anything
        // kept from before it.
        engine::LayoutLoader::resetInstance();
        // As the login leaves them: a record per alarm, switched on.
        for (int id = 1; id <= 5; ++id) LocalNotification::setInfoById(id);
    }
    void TearDown() override {
        engine::FileSystem::instance().setSearchPaths(saved_);
        // The tests that try several shapes end at 1024 by 768, so the size is put back here.
        engine::director().resize(1280, 720);
        ProxyFixture::TearDown();
    }
    // Taps the middle of a node. Both touches land on the same point, so it can't pass for a drag,
    // and they go through the director, so a window lying on top gets them instead.
    static void tapNode(const engine::Node& n) {
        const engine::Size s = n.getContentSize();
        // The middle is worked out in the node's own coordinates and then converted: a node of 200
        // by 80 gives (100, 40) before its place on the screen is added.
        const engine::Vec2 p = n.convertToWorldSpace({s.width / 2, s.height / 2});
        engine::director().touchBegan(p);
        engine::director().touchEnded(p);
    }
    // Goes 0.05 s beyond the window animation, so a window that is opening or closing has finished
    // before the next touch or picture.
    static void settle() { engine::scheduler().advance(Wnd::kAnimSeconds + 0.05); }
    // The result is null for a name that isn't in the tree; the best-hand test depends on that to
    // show that no row was built.
    static engine::NodePtr node(const engine::Node& root, std::string_view name) { return root.findByName(name); }
    // Writes the running frame for a person to look at.
    void shot(const std::string& name) {
        const std::string dir = std::string(CLIENT_BINARY_DIR) + "/profile-screens/";
        std::filesystem::create_directories(dir);
        // Draws one frame first, so the picture holds the latest state and not the frame before
        // it.
        engine::director().frame(0.016);
        // The size is part of the file name, as in "profile_1024x768.png", so the shapes tried by
        // one test don't overwrite each other.
        EXPECT_TRUE(engine::director().screenshot(dir + name + "_" + std::to_string(pxW_) + "x" + std::to_string(pxH_) +
                                                  ".png"));
    }
    // Counts the requests with exactly this route. A count, unlike a yes or no, shows whether a
    // second tap sent a second request.
    size_t postsOf(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    // Gives the own player values that strain the page: a long name with accents and a star, and
    // amounts of 10^12, which don't fit in 32 bits.
    void richSelf() {
        auto& p = self();
        p.playerName = "Ñandú Ångström Çelik — Pemain Sangat Panjang ★";
        p.userId = "u42";
        p.money = 1'000'000'000'000;
        p.yuanbao = 1'000'000'000'000;
        p.level = 12;
        // The bar is full at 2000, so 500 comes out as 25 percent.
        p.Exp = 500;
        p.winCount = 1;
        p.playCount = 3;
        p.highestMoney = 1'000'000'000'000;
        p.highestWinPool = 250'000'000'000;
        p.bestHand = {12, 0, 22, 51, 25};
    }

    // Keeps the size as well as applying it, because shot builds its file name from the kept
    // numbers.
    void resize(int w, int h) {
        pxW_ = w;
        pxH_ = h;
        engine::director().resize(w, h);
    }

    std::vector<std::string> saved_;
    // Start at the size SetUp gives the director; a resize that bypasses the helper above would
    // leave them behind.
    int pxW_ = 1280, pxH_ = 720;
};

TEST_F(ProfileScreens, ProfilePageShowsTheOwnFigures) {
    richSelf();
    auto page = UserInfo::create(running_.get());
    settle();
    EXPECT_EQ(page->getParent(), running_.get());
    EXPECT_EQ(page->textOf("nameLabel"), self().playerName);
    EXPECT_EQ(page->textOf("idLabel"), "ID:42");
    // The expected text comes from the same formatter, so this checks which value is shown and
    // that it is formatted, not the exact wording. The gold below is compared with plain digits
    // instead.
    EXPECT_EQ(page->textOf("chipsLabel"), StringTools::partNum(int64_t{1'000'000'000'000}));
    EXPECT_EQ(page->textOf("goldLabel"), "1000000000000");
    EXPECT_EQ(page->textOf("levelLabel"), "Lv.12");
    // 1 win in 3 games is 33.333 percent, shown with two decimals.
    EXPECT_EQ(page->textOf("winRateLabel"), "33.33%");
    EXPECT_EQ(page->textOf("maxChipsLabel"), StringTools::partNum(int64_t{1'000'000'000'000}));
    EXPECT_EQ(page->textOf("maxPotLabel"), StringTools::partNum(int64_t{250'000'000'000}));
    EXPECT_EQ(page->textOf("strongboxLabel"), Lang::instance().parse(LangConst::STRONGBOX_STRONGBOX));
    EXPECT_EQ(page->textOf("packageLabel"), Lang::instance().parse(LangConst::GLOBAL_INTERACTIVE_PROP));
    EXPECT_EQ(page->textOf("bestHandTitle"), Lang::instance().parse(LangConst::DETAIL_BEST_HAND));
    ASSERT_NE(page->expBar(), nullptr);
    EXPECT_FLOAT_EQ(page->expBar()->getProgress(), 25.0f);
    auto pen = node(*page, "pen");
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->isVisible());
    // No key: the handlers' calls through "UserInfo" find nothing.
    EXPECT_FALSE(WndManager::instance().hasWnd("UserInfo"));
    shot("profile");
    // The page is built anew after each resize, so every picture shows a layout made for that
    // shape.
    for (auto [w, h] : {std::pair{1600, 720}, std::pair{1024, 768}}) {
        resize(w, h);
        page->dispose();
        page = UserInfo::create(running_.get());
        settle();
        shot("profile");
    }
}

TEST_F(ProfileScreens, BestHandIsDrawnOnlyForFiveCards) {
    struct Case {
        std::vector<int> hand;
        std::vector<std::string> images;
    };
    // Dividing a card number by 13 gives the suit, and the remainder gives the rank counted up
    // from 2. So 22 is 13 + 9, the jack of hearts, and 51 is 39 + 12, the ace of diamonds. An
    // empty image list marks a hand that must not be drawn.
    const std::vector<Case> cases = {
        {{12, 0, 22, 51, 25},
         {"cards/card_spade_a.png", "cards/card_spade_2.png", "cards/card_heart_j.png", "cards/card_diamond_a.png",
          "cards/card_heart_a.png"}},
        {{12, 0, 22, 51}, {}},
        {{}, {}},
        {{1, 2, 3, 4, 5, 6}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand.size());
        self().bestHand = c.hand;
        auto page = UserInfo::create(running_.get());
        auto row = node(*page, "bestHandCards");
        if (c.images.empty()) {
            // Four, six or no cards must leave out the whole row, not just leave it empty.
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            ASSERT_EQ(row->getChildrenCount(), 5u);
            for (size_t i = 0; i < 5; ++i) {
                // The sprites are named from 1, the expected images are indexed from 0. The cast
                // also gives null when the node is there but isn't a sprite.
                auto card = std::dynamic_pointer_cast<engine::Sprite>(node(*row, "bestCard" + std::to_string(i + 1)));
                ASSERT_NE(card, nullptr);
                EXPECT_EQ(card->getFile(), c.images[i]);
                EXPECT_FLOAT_EQ(card->getScale(), 0.7f);
            }
        }
        // Takes this page down before the next hand, so pages don't pile up on the scene.
        page->dispose();
    }
}

TEST_F(ProfileScreens, WinRateAndExperienceBar) {
    struct Case {
        int64_t wins, games, exp;
        std::string rate;
        float percent;
    };
    // The rate is a bare "0" both with no games, where there is nothing to divide by, and with 10
    // games and no win. Experience is measured against 2000: 1000 is 50 percent, and 9000 is held
    // at 100.
    const std::vector<Case> cases = {
        {0, 0, 0, "0", 0},
        {0, 10, 2000, "0", 100},
        {1, 3, 1000, "33.33%", 50},
        {5, 5, 9000, "100.00%", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        self().winCount = c.wins;
        self().playCount = c.games;
        self().Exp = c.exp;
        auto page = UserInfo::create(running_.get());
        EXPECT_EQ(page->textOf("winRateLabel"), c.rate);
        // Read straight after creation, without settling, so the bar must have its value from the
        // start.
        EXPECT_FLOAT_EQ(page->expBar()->getProgress(), c.percent);
        page->dispose();
    }
}

TEST_F(ProfileScreens, ButtonsOfThePage) {
    auto page = UserInfo::create(running_.get());
    settle();
    tapNode(*node(*page, "strongbtn"));
    EXPECT_EQ(postsOf("strongbox"), 1u);
    tapNode(*node(*page, "packbtn"));
    auto pack = WndManager::instance().get<PackageWnd>(std::string(PackageWnd::WND_KEY));
    ASSERT_NE(pack, nullptr);
    // The package window hangs on the page itself, not on the running scene.
    EXPECT_EQ(pack->getParent(), page.get());
    pack->dispose();
    // The package window has to be gone before the tap, or it could take the touch meant for the
    // page's close button.
    settle();
    tapNode(*node(*page, "closebtn"));
    // The test still holds the page, so its parent can be read after the close.
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(ProfileScreens, OnlyAGuestHeadPictureOpensTheChooser) {
    for (bool guest : {false, true}) {
        SCOPED_TRACE(guest);
        GlobalVars::instance().serverInfoModel.isAnonymous = guest;
        auto page = UserInfo::create(running_.get());
        settle();
        tapNode(*page->headPicture());
        // The flag itself is the expected result: a guest gets the chooser, another player gets
        // none.
        EXPECT_EQ(WndManager::instance().hasWnd("AvatarSelectWnd"), guest);
        // Does nothing when no chooser was opened; otherwise the chooser goes before the page that
        // opened it.
        if (auto w = WndManager::instance().get<AvatarSelectWnd>("AvatarSelectWnd")) w->dispose();
        page->dispose();
    }
}

TEST_F(ProfileScreens, ChooserSelectsConfirmsAndFollowsTheReply) {
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    self().profileLink = "3";
    // A counter and not a flag, so a close reported twice would show as 2.
    int closed = 0;
    auto w = AvatarSelectWnd::create(running_.get(), Value::object(), [&] { ++closed; });
    settle();
    EXPECT_EQ(WndManager::instance().get<AvatarSelectWnd>("AvatarSelectWnd"), w);
    // Goes through all eight photos, so it also proves that no other photo carries the mark or the
    // selection. The first number is the photo in use, the second the one picked but perhaps not
    // confirmed.
    auto markedAndSelected = [&](int using_, int selected) {
        for (int i = 1; i <= 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(w->usingMark(i)->isVisible(), i == using_);
            EXPECT_EQ(node(*w->photoItem(i), "selectMc")->isVisible(), i == selected);
        }
    };
    markedAndSelected(3, 3);
    auto confirm = node(*w, "confirmbtn");
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Button>(confirm)->getTitleText(),
              Lang::instance().parse(LangConst::GLOBAL_CONFIRM));
    tapNode(*confirm);
    // The selected photo is the one already in use, so there is nothing to send.
    EXPECT_EQ(postsOf("player/changeprofile"), 0u);

    tapNode(*w->photoItem(5));
    tapNode(*w->photoItem(5));  // touching the selected photo keeps it
    markedAndSelected(3, 5);
    tapNode(*confirm);
    ASSERT_EQ(postsOf("player/changeprofile"), 1u);
    EXPECT_EQ(lastPost("player/changeprofile")->field("profile_id"), "5");
    EXPECT_EQ(lastPost("player/changeprofile")->field("token"), "tok");

    // Failures change nothing; the player may confirm again.
    for (const Value& bad :
         {Value(nullptr), Value::object(), Value{{"is_ok", false}, {"id", 5}}, Value{{"is_ok", 0}, {"id", 5}}}) {
        // Null, an empty object, false and 0 all count as a refusal, even when the reply carries
        // the id that was asked for.
        reply("player/changeprofile", bad);
        EXPECT_EQ(self().profileLink, "3");
        markedAndSelected(3, 5);
    }
    // The selection survived the refusals, so Confirm sends again without a new pick.
    tapNode(*confirm);
    EXPECT_EQ(postsOf("player/changeprofile"), 2u);

    reply("player/changeprofile", {{"is_ok", true}, {"id", 5}});
    // The reply carries the id as the number 5, while the link is kept as the text "5".
    EXPECT_EQ(self().profileLink, "5");
    markedAndSelected(5, 5);
    // Photo 5 is now the one in use, so Confirm is idle again and the count stays at 2.
    tapNode(*confirm);
    EXPECT_EQ(postsOf("player/changeprofile"), 2u);
    shot("avatar");

    tapNode(*node(*w, "cancelbtn"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("AvatarSelectWnd"));
}

TEST_F(ProfileScreens, ChooserWithoutABuiltInPhoto) {
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    // The link counts as a photo only when all of it is a number: "3x" is not read as 3. "12" is a
    // number and is kept as the selection, but it lies outside 1 to 8, so no photo is marked.
    for (const char* link : {"", "http://pic", "12", "3x"}) {
        SCOPED_TRACE(link);
        self().profileLink = link;
        auto w = AvatarSelectWnd::create(running_.get());
        for (int i = 1; i <= 8; ++i) EXPECT_FALSE(w->usingMark(i)->isVisible());
        const int expected = std::string(link) == "12" ? 12 : 0;
        EXPECT_EQ(w->selectIndex(), expected);
        w->dispose();
    }
    // Not a guest: Confirm sends nothing.
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    self().profileLink = "";
    auto w = AvatarSelectWnd::create(running_.get());
    w->selectPhoto(2);
    // Photo 2 differs from the empty link, so only the missing guest flag holds the request back.
    w->confirm();
    EXPECT_EQ(postsOf("player/changeprofile"), 0u);
    // A second chooser opened from the page replaces the first.
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    auto page = UserInfo::create(running_.get());
    page->showAvatarSelectWnd();
    auto second = WndManager::instance().get<AvatarSelectWnd>("AvatarSelectWnd");
    // The first chooser is still held by the test, so the new one can't sit at the same address
    // and pass for it.
    EXPECT_NE(second, w);
    EXPECT_EQ(w->getParent(), nullptr);
}

TEST_F(ProfileScreens, SettingsShowTheirStartingStatesAndTexts) {
    self().playerName = "Ñandú Ångström Çelik — Pemain Sangat Panjang ★";
    auto s = SettingWnd::create(running_.get());
    settle();
    // Like the profile page, this window is not registered under a name, so the tests reach it
    // only through the returned pointer.
    EXPECT_FALSE(WndManager::instance().hasWnd("SettingWnd"));
    EXPECT_TRUE(s->checkBox("getaran")->isSelected());
    EXPECT_TRUE(s->checkBox("suara")->isSelected());
    EXPECT_FLOAT_EQ(s->slider()->getPercent(), 50.0f);
    // The id goes to "nameLabel", the name to "idLabel".
    EXPECT_EQ(s->textOf("nameLabel"), "ID:42");
    EXPECT_EQ(s->textOf("idLabel"), self().playerName);
    auto& lang = Lang::instance();
    // Pairs each node with the key of its text. The two buttons at the end go through the same
    // text lookup as the labels.
    const std::vector<std::pair<const char*, std::string_view>> labels = {
        {"getaranLabel", LangConst::GLOBAL_VIBRATE},
        {"suaraLabel", LangConst::GLOBAL_SOUND},
        {"volumeLabel", LangConst::GLOBAL_SOUND_VALUE},
        {"fungaiLabel", LangConst::GLOBAL_NOTIFICATION},
        {"xLabel", LangConst::PASSWORD_SETTING_LABEL},
        {"yLabel", LangConst::GLOBAL_CODE},
        {"akunLabel", LangConst::GLOBAL_CHANGEACCOUNT},
        {"logoutbtn", LangConst::GLOBAL_LOGOUT},
        {"exitbtn", LangConst::GLOBAL_EXIT},
    };
    for (const auto& [name, key] : labels) {
        SCOPED_TRACE(name);
        // Checked first, because an empty label would otherwise match an empty translation.
        EXPECT_FALSE(lang.parse(key).empty());
        EXPECT_EQ(s->textOf(name), lang.parse(key));
    }
    for (int i = 0; i < 5; ++i) {
        // Table rows are numbered from 1 and the switches from 0, so switch 0 belongs to row "1".
        // In a SWITCHES entry the first name is the check box and the second its label.
        auto row = TblManager::instance().getRow<LocalnotificationData>(std::to_string(i + 1));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(s->textOf(SettingWnd::SWITCHES[i][1]), row->_Name.str());
        EXPECT_TRUE(s->checkBox(SettingWnd::SWITCHES[i][0])->isSelected());
    }
    shot("settings");
    for (auto [w, h] : {std::pair{1600, 720}, std::pair{1024, 768}}) {
        resize(w, h);
        s->dispose();
        s = SettingWnd::create(running_.get());
        settle();
        shot("settings");
    }
}

TEST_F(ProfileScreens, EachNotificationSwitchIsSavedForTheOwnPlayer) {
    for (int i = 0; i < 5; ++i) {
        const int id = i + 1;
        SCOPED_TRACE(SettingWnd::SWITCHES[i][0]);
        auto s = SettingWnd::create(running_.get());
        settle();
        auto box = s->checkBox(SettingWnd::SWITCHES[i][0]);
        tapNode(*box);
        EXPECT_FALSE(box->isSelected());
        EXPECT_FALSE(LocalNotification::checkOpenById(id));
        // The other four must stay on, which catches a switch that writes to the wrong alarm.
        for (int other = 1; other <= 5; ++other) {
            if (other != id) {
                EXPECT_TRUE(LocalNotification::checkOpenById(other));
            }
        }
        // Saved at once: a fresh load reads it back.
        GameData::resetInstance();
        GameData::instance().setUp();
        GameData::instance().load();
        EXPECT_FALSE(LocalNotification::checkOpenById(id));
        s->dispose();
        auto again = SettingWnd::create(running_.get());
        EXPECT_FALSE(again->checkBox(SettingWnd::SWITCHES[i][0])->isSelected());
        // Switches the alarm on again, so the next round starts with all five on, as the check of
        // the others needs.
        tapNode(*again->checkBox(SettingWnd::SWITCHES[i][0]));
        EXPECT_TRUE(LocalNotification::checkOpenById(id));
        again->dispose();
        settle();
    }
    // Another player on the device keeps his own switches.
    auto s = SettingWnd::create(running_.get());
    settle();
    tapNode(*s->checkBox("event3"));
    EXPECT_FALSE(LocalNotification::checkOpenById(3));
    // The switches are kept per player id. The loop below makes records for player 77, which start
    // switched on, and going back to the own id must find alarm 3 still off.
    self().playerId = 77;
    for (int id = 1; id <= 5; ++id) LocalNotification::setInfoById(id);
    EXPECT_TRUE(LocalNotification::checkOpenById(3));
    self().playerId = SELF;
    EXPECT_FALSE(LocalNotification::checkOpenById(3));
}

TEST_F(ProfileScreens, VibrateSwitchIsSavedAndVibratesOnlyWhenTurnedOn) {
    auto* bridge = onAndroid();
    auto s = SettingWnd::create(running_.get());
    settle();
    auto box = s->checkBox("getaran");
    // The switch starts on, so this first tap turns it off, and turning it off must not reach the
    // device.
    tapNode(*box);
    EXPECT_FALSE(engine::val::truthy(GameData::instance().record(), "vibrateOn"));
    EXPECT_TRUE(bridge->callsOf("vibrate").empty());
    GameData::resetInstance();
    GameData::instance().setUp();
    GameData::instance().load();
    EXPECT_FALSE(engine::val::truthy(GameData::instance().record(), "vibrateOn"));
    auto again = SettingWnd::create(running_.get());
    settle();
    EXPECT_FALSE(again->checkBox("getaran")->isSelected());
    // Kept to show that the vibrate switch leaves the sound setting alone.
    const bool soundBefore = GlobalVars::instance().isVolumeOn;
    tapNode(*again->checkBox("getaran"));
    EXPECT_TRUE(engine::val::truthy(GameData::instance().record(), "vibrateOn"));
    // Has to be fatal, since the next line reads the first call.
    ASSERT_EQ(bridge->callsOf("vibrate").size(), 1u);
    EXPECT_EQ(bridge->callsOf("vibrate")[0]->args, std::vector<std::string>{"500"});
    EXPECT_EQ(GlobalVars::instance().isVolumeOn, soundBefore);
}

TEST_F(ProfileScreens, SoundSwitchAndVolumeSlider) {
    auto s = SettingWnd::create(running_.get());
    settle();
    tapNode(*s->checkBox("suara"));
    EXPECT_FALSE(GlobalVars::instance().isVolumeOn);
    // Switching the sound off leaves the volume at 0.5, so switching it on again finds the old
    // level.
    EXPECT_DOUBLE_EQ(GlobalVars::instance().volume, 0.5);
    EXPECT_TRUE(s->checkBox("getaran")->isSelected());
    tapNode(*s->checkBox("suara"));
    EXPECT_TRUE(GlobalVars::instance().isVolumeOn);

    struct Case {
        float x;
        float value;
    };
    // The track runs from x 330 to 760, 430 wide: 545 lies 215 along, which is 50. Places beyond
    // either end are held at 0 or 100.
    for (const Case& c : std::vector<Case>{{330, 0}, {545, 50}, {760, 100}, {100, 0}, {1200, 100}}) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(SettingWnd::slideValueAt(c.x), c.value);
    }
    // A touch on the bar moves the value to the touched place.
    auto bar = s->slider();
    const engine::Size size = bar->getContentSize();
    // A quarter of the way along the bar and half its height, turned into a screen position
    // because slideValueAt takes a screen x.
    const engine::Vec2 left = bar->convertToWorldSpace({size.width * 0.25f, size.height / 2});
    engine::director().touchBegan(left);
    engine::director().touchEnded(left);
    EXPECT_NEAR(bar->getPercent(), SettingWnd::slideValueAt(left.x), 0.5);
    // The slider counts from 0 to 100, the volume from 0 to 1.
    EXPECT_NEAR(GlobalVars::instance().volume, bar->getPercent() / 100.0, 1e-6);
    // Setting the value from code must reach the volume too, not only a touch.
    bar->setPercent(0);
    EXPECT_DOUBLE_EQ(GlobalVars::instance().volume, 0.0);
    bar->setPercent(170);  // never past full volume
    EXPECT_DOUBLE_EQ(GlobalVars::instance().volume, 1.0);
}

TEST_F(ProfileScreens, PasswordButtonAndLogOut) {
    auto s = SettingWnd::create(running_.get());
    settle();
    tapNode(*node(*s, "passwdbtn"));
    // With no login password known, the button leads to the window that sets one; once one is
    // stored, below, it leads to the window that changes it.
    EXPECT_TRUE(WndManager::instance().hasWnd("PasswordSetWnd"));
    EXPECT_FALSE(WndManager::instance().hasWnd("PasswordChangeWnd"));
    // The modal set window covers the settings until it goes.
    WndManager::instance().get<Wnd>("PasswordSetWnd")->dispose();
    engine::scheduler().advance(0.5);
    GlobalVars::instance().serverInfoModel.entrancePwd = "abcdef";
    tapNode(*node(*s, "passwdbtn"));
    EXPECT_TRUE(WndManager::instance().hasWnd("PasswordChangeWnd"));
    GlobalVars::instance().serverInfoModel.entrancePwd.clear();
    // The change window is still open over the first settings window, so the log-out is tapped on
    // a new one made after it.
    auto fresh = SettingWnd::create(running_.get());
    settle();
    // A known id other than 0, so the 0 read after the log-out proves that the record was
    // replaced.
    self().playerId = 42;
    tapNode(*node(*fresh, "logoutbtn"));
    // The log-out makes a fresh own record and clears the run's passwords.
    EXPECT_EQ(GlobalVars::instance().selfInfo->playerId, 0);
}

// The "global" area: its amounts and its English texts.
class ProfileScreensGlobal : public ProfileScreens {
protected:
    std::string area() const override { return "global"; }
};

TEST_F(ProfileScreensGlobal, AmountsAndTextsFollowTheArea) {
    richSelf();
    auto page = UserInfo::create(running_.get());
    settle();
    // The chip labels are expected in the formatter's style for this area, while the gold stays
    // plain digits here as well.
    const std::string chips = StringTools::partNum(int64_t{1'000'000'000'000});
    EXPECT_EQ(page->textOf("chipsLabel"), chips);
    EXPECT_EQ(page->textOf("maxChipsLabel"), chips);
    EXPECT_EQ(page->textOf("goldLabel"), "1000000000000");
    EXPECT_EQ(page->textOf("winRateTitle"), Lang::instance().parse(LangConst::DETAIL_WIN_RATE));
    shot("profile_global");
    // Closed first, so the page is not in the settings picture.
    page->dispose();
    auto s = SettingWnd::create(running_.get());
    settle();
    EXPECT_EQ(s->textOf("getaranLabel"), Lang::instance().parse(LangConst::GLOBAL_VIBRATE));
    EXPECT_EQ(s->textOf("logoutbtn"), Lang::instance().parse(LangConst::GLOBAL_LOGOUT));
    shot("settings_global");
}

}  // namespace
