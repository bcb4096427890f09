// The final ranking of a sit-and-go table: which place goes into which slot,
// the prizes of the large rows, the record requests, and the names and
// avatars filled in from player records.
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/table/TblManager.h"
#include "app/table/rows/PointsData.h"
#include "app/utils/StringTools.h"
#include "app/views/tournaments/SitngoResultWnd.h"
#include "tests/support/Screen.h"

namespace {

using engine::Value;

// Rule 601 pays three places; rule 603 only the first, with a huge prize.
constexpr const char* POINTS =
    "Id#string\tR_Id#string\tRank#string\tPoints#string\tChips#string\r\n"
    "Id\tR_Id\tRank\tPoints\tChips\r\n"
    "601_1\t601\t1\t30\t5000\r\n601_2\t601\t2\t20\t3000\r\n601_3\t601\t3\t10\t1000\r\n"
    "603_1\t603\t1\t90\t1000000000000\r\n";

class SitngoResultWndTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        TblManager::instance().setTblStr("points", POINTS);
        TblManager::instance().Create<PointsData>("points");
        engine::LayoutLoader::resetInstance();
        res_ = std::make_unique<table_client::ClientResources>();
        room().ruleId = 601;
        parent_ = std::make_shared<engine::Scene>();
        http_->clear();
    }
    void TearDown() override {
        if (wnd_) wnd_->dispose();
        wnd_.reset();
        parent_.reset();
        res_.reset();
        TblManager::resetInstance();
        engine::LayoutLoader::resetInstance();
        RoomFixture::TearDown();
    }
    SitngoResultWnd& build(const std::vector<int64_t>& ids) {
        SitngoResultParams p;
        p.parent = parent_.get();
        p.x = 640;
        p.y = 360;
        for (int64_t id : ids) p.players.push_back(id);
        wnd_ = makeWnd<SitngoResultWnd>(std::move(p));
        return *wnd_;
    }
    std::shared_ptr<engine::Node> slot(int s) const { return wnd_->layout()->findByName("rank_" + std::to_string(s)); }
    std::string textIn(int s, const char* name) const {
        auto l = std::dynamic_pointer_cast<engine::Label>(slot(s)->findByName(name));
        return l ? l->getString() : std::string("<none>");
    }
    // "1" for a shown slot, "0" for a hidden one, slots 1 to 9.
    std::string shownSlots() const {
        std::string out;
        for (int s = 1; s <= SitngoResultWnd::SLOTS; ++s) out += slot(s)->isVisible() ? '1' : '0';
        return out;
    }
    // The player ids asked for, in order ("player" for the own one).
    std::vector<int64_t> asked() const {
        std::vector<int64_t> out;
        for (const auto& r : http_->requests())
            if (r.url.ends_with("/otherplayer") || r.url.ends_with("/player"))
                out.push_back(std::stoll(r.field("player_id")));
        return out;
    }
    static std::shared_ptr<PlayerInfo> other(int64_t id, const std::string& name, const std::string& link = "") {
        auto rec = GlobalVars::instance().otherPlayer(id);
        rec->playerName = name;
        rec->userId = "u" + std::to_string(id);
        if (!link.empty()) rec->profileLink = link;
        GlobalVars::instance().userIdToPlayerIdDic[rec->userId] = id;
        return rec;
    }
    static bool hasPicture(const engine::Node& slotNode) {
        auto photo = slotNode.findByName("photo");
        return photo && photo->getChildByName(kHeadImgChildName);
    }
    static void advance(double s) { engine::scheduler().advance(s, 0.05); }
    std::string windowTree() const {
        std::string out;
        dumpTree(*wnd_, "", out);
        return out;
    }

    std::unique_ptr<table_client::ClientResources> res_;
    std::shared_ptr<engine::Scene> parent_;
    std::shared_ptr<SitngoResultWnd> wnd_;
};

struct LayoutCase {
    const char* label;
    int ids;
    int map;
    const char* shown;  // slots 1..9
    // Place shown in each slot 4..9 ("" when hidden).
    std::vector<std::string> boxPlaces;
    // Places whose player is asked for, in order.
    std::vector<int64_t> askedPlaces;
    bool shifted;
};

TEST_F(SitngoResultWndTest, PlacesGoToTheSlotsOfTheirRankMap) {
    const std::vector<LayoutCase> cases = {
        {"nine ids", 9, 2, "111111111", {"4", "5", "6", "7", "8", "9"}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
        {"six ids", 6, 1, "110011110", {"", "3", "4", "5", "6", ""}, {1, 2, 3, 4, 5, 6}, true},
        {"three ids", 3, 1, "110010000", {"", "3", "", "", "", ""}, {1, 2, 3}, true},
        // Place 7 is asked for but has no slot; place 8 is not asked for.
        {"eight ids", 8, 1, "110011110", {"", "3", "4", "5", "6", ""}, {1, 2, 3, 4, 5, 6, 7}, true},
        {"one id", 1, 1, "100000000", {"", "", "", "", "", ""}, {1}, true},
        // A table seats nine: ids past the ninth are left out.
        {"ten ids", 10, 2, "111111111", {"4", "5", "6", "7", "8", "9"}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
    };
    int64_t base = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        http_->clear();
        // Players of their own per case: a player still being asked for is not asked twice.
        base += 100;
        std::vector<int64_t> ids;
        for (int i = 1; i <= c.ids; ++i) ids.push_back(base + i);
        std::vector<int64_t> askedIds;
        for (int64_t place : c.askedPlaces) askedIds.push_back(base + place);
        // The layout's own places, before any shift.
        const float y1 =
            engine::LayoutLoader::instance().load(SitngoResultWnd::LAYOUT)->findByName("rank_1")->getPositionY();
        const float y2 =
            engine::LayoutLoader::instance().load(SitngoResultWnd::LAYOUT)->findByName("rank_2")->getPositionY();
        auto& w = build(ids);
        EXPECT_EQ(w.rankMap(), c.map);
        EXPECT_EQ(shownSlots(), c.shown);
        for (int s = 4; s <= 9; ++s) {
            const std::string& want = c.boxPlaces[static_cast<size_t>(s - 4)];
            EXPECT_EQ(textIn(s, "place"), want.empty() ? "<none>" : want) << "slot " << s;
            if (!want.empty()) {
                EXPECT_EQ(textIn(s, "name"), "...") << "slot " << s;
            }
        }
        EXPECT_EQ(asked(), askedIds);
        EXPECT_EQ(slot(1)->getPositionY(), y1 - (c.shifted ? SitngoResultWnd::ROW1_SHIFT : 0));
        EXPECT_EQ(slot(2)->getPositionY(), y2 - (c.shifted ? SitngoResultWnd::ROW2_SHIFT : 0));
        // Every place listed up to the first without a slot is in the table of places.
        EXPECT_EQ(w.playersDic().size(), askedIds.size());
        EXPECT_EQ(w.playersDic().at(std::to_string(base + 1)), 1);
        wnd_->dispose();
    }
}

TEST_F(SitngoResultWndTest, AnEntryThatIsNoIdKeepsItsPlaceUnasked) {
    SitngoResultParams p;
    p.parent = parent_.get();
    p.players = Value::array({101, "x", 0, "104", nullptr});
    wnd_ = makeWnd<SitngoResultWnd>(std::move(p));
    EXPECT_EQ(shownSlots(), "110011100");
    EXPECT_EQ(textIn(5, "place"), "3");
    EXPECT_EQ(textIn(6, "place"), "4");
    EXPECT_EQ(textIn(5, "name"), "...");
    EXPECT_EQ(asked(), (std::vector<int64_t>{101, 104}));
    EXPECT_EQ(wnd_->playersDic().at("104"), 4);
}

TEST_F(SitngoResultWndTest, LargeRowsShowThePrizeOfThePlaceNotOfTheSlot) {
    build({101, 102, 103, 104, 105, 106, 107, 108, 109});
    const std::string chip = Lang::instance().parse(LangConst::GLOBAL_CHIP) + ": ";
    const std::string points = Lang::instance().parse(LangConst::GLOBAL_JIFEN) + ": ";
    const char* chips[] = {"5000", "3000", "1000"};
    const char* pts[] = {"+30", "+20", "+10"};
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(textIn(s, "name"), "...");
        EXPECT_EQ(textIn(s, "chipTitle"), chip);
        EXPECT_EQ(textIn(s, "chips"), "$" + StringTools::partNum(std::string_view(chips[s - 1])));
        EXPECT_EQ(textIn(s, "pointsTitle"), points);
        EXPECT_EQ(textIn(s, "points"), pts[s - 1]);
    }
    // Small boxes carry no prize.
    EXPECT_EQ(textIn(4, "chips"), "<none>");
    auto title = std::dynamic_pointer_cast<engine::Label>(wnd_->findByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Ranking Poin Babak Kualifikasi");
}

TEST_F(SitngoResultWndTest, APlaceWithoutAPrizeRowShowsNothingWon) {
    room().ruleId = 603;
    build({101, 102, 103});
    EXPECT_EQ(textIn(1, "chips"), "$" + StringTools::partNum(int64_t{1000000000000}));
    EXPECT_EQ(textIn(1, "points"), "+90");
    EXPECT_EQ(textIn(2, "chips"), "$0");
    EXPECT_EQ(textIn(2, "points"), "+0");
    // The huge prize stays inside its row.
    auto prize = slot(1)->findByName("prize");
    auto pts = prize->findByName("points");
    const float right = prize->getPositionX() + prize->getScale() * (pts->getPositionX() + pts->getContentSize().width);
    EXPECT_LE(right, slot(1)->getContentSize().width);
}

TEST_F(SitngoResultWndTest, OwnPlaceIsFilledAtOnceOthersWhenTheirRecordComes) {
    auto& me = *GlobalVars::instance().selfInfo;
    me.playerName = "Andi Wijaya";
    me.userId = "u42";
    me.profileLink = "3";
    GlobalVars::instance().userIdToPlayerIdDic["u42"] = SELF;
    other(102, "Budi", "5");
    auto& w = build({SELF, 102, 103});
    EXPECT_EQ(textIn(1, "name"), "Andi");
    EXPECT_TRUE(hasPicture(*slot(1)));
    // A record already kept is used without waiting.
    EXPECT_EQ(textIn(2, "name"), "Budi");
    EXPECT_TRUE(hasPicture(*slot(2)));
    EXPECT_EQ(textIn(5, "name"), "...");
    EXPECT_FALSE(hasPicture(*slot(5)));
    EXPECT_EQ(asked(), (std::vector<int64_t>{SELF, 102, 103}));
    EXPECT_EQ(http_->requests().front().url, "http://h:8080/api/v1/player");

    // A reply for a player not listed, or listed without a slot, changes nothing.
    other(500, "Zed", "2");
    const std::string before = windowTree();
    w.receivePlayerInfo(500);
    EXPECT_EQ(windowTree(), before);
    other(103, "Cici Lestari", "4");
    w.receivePlayerInfo(103);
    EXPECT_EQ(textIn(5, "name"), "Cici");
    EXPECT_TRUE(hasPicture(*slot(5)));
}

TEST_F(SitngoResultWndTest, ThePlayerPastTheShownPlacesStaysOut) {
    std::vector<int64_t> ids = {101, 102, 103, 104, 105, 106, 107, 108};
    auto& w = build(ids);
    other(107, "Gita", "1");
    const std::string before = windowTree();
    w.receivePlayerInfo(107);
    EXPECT_EQ(windowTree(), before);
}

TEST_F(SitngoResultWndTest, NamesAreShortenedToTheirFirstWord) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"Budi Santoso", "Budi"},
        {"Abcdefgh", "Abcdefgh"},
        {"Christopher Lee", "Christo..."},
        {"", ""},
        // Cut by bytes, never through a character.
        {"ÀÁÂÃÄÅÆ", "ÀÁÂ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other(102, c.name);
        auto& w = build({101, 102, 103, 104, 105, 106, 107, 108, 109});
        w.receivePlayerInfo(102);
        EXPECT_EQ(textIn(2, "name"), c.shown);
        wnd_->dispose();
    }
}

TEST_F(SitngoResultWndTest, ClosingClearsTheKeyAndEndsTheWindow) {
    build({101, 102});
    EXPECT_EQ(WndManager::instance().getWnd(std::string(SitngoResultWnd::WND_KEY)), wnd_);
    EXPECT_EQ(wnd_->getParent(), parent_.get());
    EXPECT_TRUE(wnd_->isModal());
    auto close = std::dynamic_pointer_cast<engine::Widget>(wnd_->findByName("closeButton"));
    ASSERT_NE(close, nullptr);
    advance(Wnd::kAnimSeconds + 0.05);
    screen_test::press(*close);
    EXPECT_EQ(wnd_->getParent(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(SitngoResultWnd::WND_KEY)));
    // Taken away with its parent: the key goes too.
    build({101});
    parent_->removeAllChildren();
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(SitngoResultWnd::WND_KEY)));
}

TEST_F(SitngoResultWndTest, AnAvatarThatComesAfterTheWindowWentIsDropped) {
    const auto body = engine::FileSystem::readPath(std::string(CLIENT_BINARY_DIR) + "/res/playerInit.png");
    ASSERT_TRUE(body && !body->empty());
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst);
        GlobalVars::instance().otherPlayerInfo.clear();
        other(102, "Budi " + std::to_string(closeFirst));
        GlobalVars::instance().otherPlayer(102)->userId = closeFirst ? "u7702" : "u7701";
        GlobalVars::instance().userIdToPlayerIdDic[closeFirst ? "u7702" : "u7701"] = 102;
        http_->clear();
        build({101, 102});
        const engine::RecordingHttpClient::Request* get = nullptr;
        for (const auto& r : http_->requests())
            if (r.method != engine::RecordingHttpClient::Method::PostForm) get = &r;
        ASSERT_NE(get, nullptr);
        auto box = slot(2);
        if (closeFirst) wnd_->dispose();
        http_->reply(get->id, *body);
        advance(0.5);
        EXPECT_EQ(hasPicture(*box), !closeFirst);
        if (!closeFirst) wnd_->dispose();
    }
}

}  // namespace
