// Every state of the table's views drawn headless into <build>/table-views/ to
// be looked at: the 52 faces and the back, each chip, a seat in each state with
// its clock, both dialogs, the raise panel at its ends and middle, and a full
// nine-seat table. None may miss an image.
#include <filesystem>

#include "tests/game_views/WidgetFixture.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/room/TableConst.h"
#include "app/utils/StringTools.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/Card.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/RaiseSlider.h"
#include "app/views/table/RoomPlayerInf.h"
#include "engine/base/Log.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {
// Draws the table's cards, chips, seats, dialogs and raise panel into PNG files on the virtual
// clock. Each test builds its views on the fixture's scene, advances the clock to the moment
// wanted and calls shot, which fails if the file cannot be written or is suspiciously small. SetUp
// puts a background behind everything and a sink on the log; TearDown reports every image the log
// said was not found. Player records go into the shared otherPlayerInfo map, where seats look them
// up by id.
class TableGalleryTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        engine::setLogSink([this](std::string_view line) {
            if (line.find("image not found") != std::string_view::npos) missing.emplace_back(line);
        });
        auto bg = std::make_shared<Sprite>("images/common/scene_bg.png");
        bg->setName("galleryBg");
        bg->setAnchorPoint({0, 0});
        bg->setContentSize(director().getWinSize());
        // Order -10 keeps the background behind whatever the tests add, and captions at 90 stay in
        // front.
        scene->addChild(bg, -10);
    }
    void TearDown() override {
        // The sink points into this fixture, so it is removed before the fixture is torn down.
        engine::setLogSink(nullptr);
        for (const auto& m : missing) ADD_FAILURE() << m;
        WidgetTest::TearDown();
    }
    void caption(const std::string& s, float x, float y, float size = 18) {
        auto l = std::make_shared<Label>(s, "Arial", size);
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition(x, y);
        scene->addChild(l, 90);
    }
    void shot(const std::string& name) {
        const std::string dir = std::string(CLIENT_BINARY_DIR) + "/table-views/";
        std::filesystem::create_directories(dir);
        const std::string path = dir + name + ".png";
        ASSERT_TRUE(director().screenshot(path)) << path;
        // A picture with little drawn on it compresses to a very small file, so the size catches a
        // screenshot that was written but is nearly empty.
        EXPECT_GT(std::filesystem::file_size(path), 8000u) << path;
    }
    // Any level above zero makes the type 1, and level 0 leaves both at 0. A second call with the
    // same id replaces the record in the map.
    std::shared_ptr<PlayerInfo> player(int64_t id, const std::string& name, int64_t vip = 0) {
        auto p = std::make_shared<PlayerInfo>(id);
        p->playerName = name;
        p->vipType = vip ? 1 : 0;
        p->vipLevel = vip;
        GlobalVars::instance().otherPlayerInfo[std::to_string(id)] = p;
        return p;
    }
    std::vector<std::string> missing;
};
}  // namespace

TEST_F(TableGalleryTest, CardFacesBackAndLooks) {
    std::vector<std::shared_ptr<Card>> cards;
    for (int code = 0; code < 52; ++code) {
        auto c = Card::create(scene.get(), CardInfo(code));
        // Thirteen cards to a row, one suit per row: code 25 is column 12 of row 1 and lands at x
        // 1140, y 520.
        const int col = code % 13, row = code / 13;
        c->setPos(60 + 90.f * col, 640 - 120.f * row, true, true);
        cards.push_back(std::move(c));
    }
    auto back = Card::create(scene.get(), CardInfo(0));
    // The last two arguments are shown and face up, so this card is visible with its back to the
    // viewer.
    back->setPos(60, 140, true, false);
    caption("back", 60, 70);
    auto greyed = Card::create(scene.get(), CardInfo(25));
    greyed->setPos(240, 140, true, true);
    greyed->fold();
    caption("fold / notNeed", 240, 70);
    auto best = Card::create(scene.get(), CardInfo(51), CardConst::COMM_CARD_SCALE);
    best->setPos(420, 140, true, true);
    best->showBorder();
    caption("best five", 420, 70);
    auto tilt = Card::create(scene.get(), CardInfo(10));
    tilt->setPos(600, 120, true, true);
    tilt->setCardAnchor({0.1f, 0});
    tilt->setCardRotation(-12);
    auto tilt2 = Card::create(scene.get(), CardInfo(11));
    tilt2->setPos(640, 120, true, true);
    tilt2->setCardAnchor({0.1f, 0});
    tilt2->setCardRotation(12);
    caption("hole cards", 650, 70);
    auto flip = Card::create(scene.get(), CardInfo(38));
    flip->setPos(820, 140, true, false);
    flip->flipCard();
    // With the 0.05 s before the shot, the flip is 0.15 s old when drawn, still in the middle of
    // its turn.
    advance(0.1);
    caption("flip half way", 820, 70);
    auto small = std::make_shared<CardBack>();
    small->setScale(CardConst::CARD_BACK_SCALE);
    small->setPosition(960, 140);
    scene->addChild(small);
    caption("CardBack 0.3", 960, 70);
    advance(0.05);
    shot("cards");
}

TEST_F(TableGalleryTest, ChipsAndPiles) {
    std::vector<std::shared_ptr<Chip>> chips;
    // Chip kinds count from 1 while the Bets array counts from 0, hence the i - 1.
    for (size_t i = 1; i <= ChipsConst::BET_KINDS; ++i) {
        auto c = std::make_shared<Chip>(i);
        // Nine chips to a row: chip 10 starts the second row at x 100, y 530.
        const size_t col = (i - 1) % 9, row = (i - 1) / 9;
        c->setScale(1);
        c->setPosition(100 + 120.f * static_cast<float>(col), 640 - 110.f * static_cast<float>(row));
        scene->addChild(c);
        caption(StringTools::partNum(ChipsConst::Bets[i - 1]), 100 + 120.f * static_cast<float>(col),
                600 - 110.f * static_cast<float>(row), 16);
    }
    std::vector<std::shared_ptr<ChipSet>> sets;
    const std::pair<int64_t, int> piles[] = {{1234, 3}, {999, 5}, {123456789, -1}, {1000000000000, 0}};
    float x = 200;
    for (auto [amount, type] : piles) {
        // Only the pile of type 0 is given a plate image; the others pass an empty file name.
        auto s = ChipSet::create(scene.get(), type == 0 ? "images/common/tip_bar.png" : "");
        s->setBet(amount, type, x, 180);
        sets.push_back(std::move(s));
        caption("type " + std::to_string(type), x, 130, 16);
        x += 280;
    }
    advance(0.05);
    shot("chips");
}

TEST_F(TableGalleryTest, SeatBadgeStatesAndClock) {
    GlobalVars::instance().selfInfo->playerId = 1;
    GlobalVars::instance().selfInfo->playerName = "Saya";
    std::vector<std::shared_ptr<RoomPlayerInf>> badges;
    struct State {
        const char* what;
        int status;
        // -2 means no win display. -1 is a plain win, and 0 or more is a hand type, such as 6 for
        // the full house.
        int win;
    } states[] = {{"waiting", 8, -2}, {"fold", 1, -2},   {"check", 2, -2},       {"call", 3, -2},
                  {"raise", 4, -2},   {"all-in", 5, -2}, {"small blind", 6, -2}, {"big blind", 7, -2},
                  {"acting", 10, -2}, {"win", 11, -1},   {"full house", 8, 6},   {"own seat", 9, -2}};
    for (size_t i = 0; i < std::size(states); ++i) {
        // The last of the twelve seats takes id 1, the player's own id set above; the others run
        // from 100 to 110.
        const int64_t id = i + 1 == std::size(states) ? 1 : 100 + static_cast<int64_t>(i);
        player(id, i == 3 ? "Nama yang sangat panjang sekali untuk satu kursi meja" : "Pemain " + std::to_string(i),
               i % 4 == 1 ? 3 : 0);
        // Six seats to a row: seat index 7 stands at x 285, y 220.
        const float x = 110 + 175.f * static_cast<float>(i % 6), y = i < 6 ? 520.f : 220.f;
        auto b = RoomPlayerInf::create(scene.get(), id, nullptr, x, y, static_cast<int>(i % 9) + 1);
        b->updatePlayerInf(id);
        // Index 5 gets a very large stack to try the label's room; the others rise by 12500, up to
        // 150000 for the last.
        b->setMoney(i == 5 ? 1000000000000 : 12500 * static_cast<int64_t>(i + 1));
        b->setStatus(states[i].status);
        if (states[i].win >= -1) b->showWinBg(states[i].win);
        if (states[i].status == 10) b->displayClock(15, 15);
        // The own seat starts with 3 of its 15 seconds left, so the first picture shows a clock
        // near its end beside the full one.
        if (i == 11) b->displayClock(3, 15);
        if (i == 2) b->showBubble("Halo semua, selamat bermain!");
        caption(states[i].what, x, y - 110, 16);
        badges.push_back(std::move(b));
    }
    advance(0.05);
    shot("seats");
    // By the second picture the acting seat has about 5 of its 15 seconds left, and the 3 second
    // clock has run out.
    for (int k = 0; k < 200; ++k) advance(0.05);  // ten seconds of the acting seat's turn
    shot("seats_clock_late");
}

TEST_F(TableGalleryTest, BuyInAndStandUpDialogs) {
    RoomInfoModel::instance().roomInfo.minBuy = 1000;
    RoomInfoModel::instance().roomInfo.maxBuy = 20000;
    GlobalVars::instance().selfInfo->money = 1000000000000;
    BuyPopParams p;
    p.parent = scene.get();
    auto w = makeWnd<BuyPopWnd>(p);
    advance(0.3);
    shot("buyin");
    w->dispose();
    // 350 is below the minimum of 1000, so the same parameters now open the recharge state.
    GlobalVars::instance().selfInfo->money = 350;
    w = makeWnd<BuyPopWnd>(p);
    advance(0.3);
    shot("buyin_recharge");
    w->dispose();
    StandUpParams s;
    auto st = makeWnd<StandUpWnd>(s);
    scene->addChild(st);
    advance(0.3);
    shot("standup");
}

TEST_F(TableGalleryTest, RaisePanelAtMinMidMax) {
    auto panel = RaiseSlider::create(scene.get(), [] {});
    panel->setPos(1100, 330);
    // Captures the raw pointer: a shared one held by the panel's own callback would keep the panel
    // alive for good.
    panel->onSliderValueChanged(
        [p = panel.get()] { p->setString("$" + StringTools::partNum(p->getSliderBarValue())); });
    panel->setTurn(200, 10000, 100);
    panel->open(100, true, true);
    panel->setString("$" + StringTools::partNum(panel->getSliderBarValue()));
    for (auto [name, u] : {std::pair{"raise_min", 0.0}, {"raise_mid", 0.5}, {"raise_max", 1.0}}) {
        // The value is a share of the range, so 0 stands at the minimum of 200 and 1 at the
        // maximum of 10000.
        panel->setSliderValue(u);
        advance(0.05);
        shot(name);
    }
    // Not the first round but still the first raise, which is the case where the quick buttons are
    // labelled in parts of the pot.
    panel->open(100, false, true);
    advance(0.05);
    shot("raise_pot_labels");
}

TEST_F(TableGalleryTest, DialogsAtTheOtherScreenSizes) {
    RoomInfoModel::instance().roomInfo.minBuy = 1000;
    RoomInfoModel::instance().roomInfo.maxBuy = 20000;
    GlobalVars::instance().selfInfo->money = 1000000000000;
    for (auto [w, h] : {std::pair{1600, 720}, {1024, 768}}) {
        director().resize(w, h);
        // The background was sized in SetUp for the starting screen, so it has to follow every
        // resize or leave an edge bare.
        scene->findByName("galleryBg")->setContentSize(director().getWinSize());
        BuyPopParams p;
        p.parent = scene.get();
        auto buy = makeWnd<BuyPopWnd>(p);
        advance(0.3);
        shot("buyin_" + std::to_string(w) + "x" + std::to_string(h));
        buy->dispose();
        auto st = makeWnd<StandUpWnd>(StandUpParams{});
        scene->addChild(st);
        advance(0.3);
        shot("standup_" + std::to_string(w) + "x" + std::to_string(h));
        // Closed here so that the next size does not draw over the old dialog.
        st->dispose();
    }
}
