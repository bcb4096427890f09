// The event windows drawn headless into <build>/event-views/ to be looked at,
// with the figures of a busy run: long names, large amounts, full lists. None
// may miss an image.
#include <filesystem>

#include "tests/game_views/WidgetFixture.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/platform/ScreenUtils.h"
#include "app/table/InitTbl.h"
#include "app/views/activities/LuckyBagWnd.h"
#include "app/views/activities/NationalFestivalWnd.h"
#include "app/views/social/NoteInput.h"
#include "app/views/activities/QuestionWnd.h"
#include "app/views/activities/SecretaryWnd.h"
#include "app/views/activities/TreasureBowlWnd.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {

// Draws event windows from model data filled in by hand and saves a picture of each state worth
// looking at. A test usually fills ActivityInfoModel first, creates the window, checks that it is
// not broken, then drives it through its public methods with a shot() after each step. From SetUp
// on, a log sink collects the lines that report a missing image, and TearDown turns each one into
// a test failure. A window can therefore fail its test through the log alone.
class EventGalleryTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        InitTbl::init();
        // The tests write into this singleton, so each one starts from a new instance and sees no
        // figures left by another.
        ActivityInfoModel::resetInstance();
        // The sink captures this, so it must not outlive the fixture; TearDown removes it.
        engine::setLogSink([this](std::string_view line) {
            if (line.find("image not found") != std::string_view::npos) missing.emplace_back(line);
        });
        auto bg = std::make_shared<engine::Sprite>("common/mainBg.jpg");
        bg->setAnchorPoint({0, 0});
        bg->setContentSize(engine::director().getWinSize());
        // The low z-order keeps the background behind the windows added to the scene later.
        scene->addChild(bg, -10);
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        for (const auto& m : missing) ADD_FAILURE() << m;
        WidgetTest::TearDown();
    }
    // Half a second passes in steps of 1/60 s before the picture, so opening movements can play. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void shot(const std::string& name) {
        engine::scheduler().advance(0.5, 1.0 / 60.0);
        const std::string dir = std::string(CLIENT_BINARY_DIR) + "/event-views/";
        std::filesystem::create_directories(dir);
        const std::string path = dir + name + ".png";
        ASSERT_TRUE(engine::director().screenshot(path)) << path;
    }
    // Builds n ranking rows whose amounts fall from the top, stored under the key the window in
    // question reads. Row index 2 gets 900000000000 - 2 * 1234567 = 899997530866. Index 1 carries
    // the overlong name, so a list needs at least two rows to show how it is handled.
    static Value named(int n, const char* key) {
        Value list = Value::array();
        for (int i = 0; i < n; ++i)
            list.push_back(Value{{"player_name", i == 1 ? "Citra Kirana Dewi Lestari Permatasari Wulandari"
                                                        : "Pemain " + std::to_string(i + 1)},
                                 {key, int64_t{900000000000} - i * 1234567}});
        return list;
    }
    Value scaled() const { return Value{{"scale", getScaleH()}}; }
    std::vector<std::string> missing;
};

TEST_F(EventGalleryTest, TreasureBowl) {
    auto& b = ActivityInfoModel::instance().treasureBowlInfo;
    b.selfRank = 4;
    b.totalChip = 123456789000;
    b.currentChip = 5000;
    Value page = Value::object();
    page["page"] = 0;
    const Value rows = named(10, "chips");
    // A page is an object, not an array: its rows sit under the string keys "0" to "9", beside the
    // "page" number.
    for (int k = 0; k < 10; ++k) page[std::to_string(k)] = rows[static_cast<size_t>(k)];
    b.rankList["0"] = page;
    auto w = TreasureBowlWnd::create(scene.get(), scaled());
    EXPECT_FALSE(w->broken());
    shot("treasurebowl");
}

TEST_F(EventGalleryTest, Secretary) {
    auto& s = ActivityInfoModel::instance().secretaryInfo;
    s.total = 2;
    s.canGet = true;
    s.lastSave = 1500;
    s.todaySave = 3000;
    s.rankList = named(6, "chips");
    GlobalVars::instance().selfInfo->playerName = "Pemain Acara";
    auto w = SecretaryWnd::create(scene.get(), scaled());
    EXPECT_FALSE(w->broken());
    shot("secretary-days");
    // The same window is reused, so the second picture also shows the result of switching tabs.
    w->selectTab(SecretaryWnd::PAGE_2);
    shot("secretary-rules");
}

TEST_F(EventGalleryTest, LuckyBag) {
    auto& l = ActivityInfoModel::instance().luckyBagInfo;
    l.rankList = named(30, "bag_chips");
    l.selfRank = 12;
    l.selfChip = 35000000;
    l.selfBag = 7;
    l.bagList[0].playTimes = 37;
    l.bagList[0].award = {1, 0, 0, 0, 0, 0};
    l.bagList[0].feed = {0, 0, 0, 0, 0, 0};
    GlobalVars::instance().serverInfoModel.isAnonymous = false;
    auto ad = LuckyBagAdWnd::create(scene.get());
    shot("luckybag-advert");
    // The main window is opened through the advert and then fetched from the window registry by
    // its key, which checks that path as well.
    ad->openBag();
    auto w = WndManager::instance().get<LuckyBagWnd>(std::string(LuckyBagWnd::WND_KEY));
    // Must be an ASSERT, because the lines below dereference w.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->broken());
    // The model was filled by hand, so the receive methods are called directly to make the window
    // take up the data.
    w->receiveRankList();
    shot("luckybag-rank");
    w->setRankShown(false);
    w->receiveData();
    shot("luckybag-bags");
    w->openRecord();
    // The records arrive after the record window has opened; receiveSelfRecord() on the next line
    // then makes it show them. The second row has a twelve-digit amount to test the width.
    l.recordList = Value::parse(R"([{"time":1766880000,"chips":20000},{"time":1766966400,"chips":500000000000}])");
    WndManager::instance().get<LuckyBagRecordWnd>(std::string(LuckyBagRecordWnd::WND_KEY))->receiveSelfRecord();
    shot("luckybag-record");
}

TEST_F(EventGalleryTest, NationalFestival) {
    auto w = NationalFestivalWnd::create(scene.get(), scaled());
    EXPECT_FALSE(w->broken());
    shot("festival");
    w->toggleHint();
    shot("festival-hint");
    // The second toggle hides the hint again, so that it does not appear in the popup picture.
    w->toggleHint();
    // Set before the popup opens, so that the figure is there when the popup is built.
    ActivityInfoModel::instance().nationalFestivalInfo.count = 49;
    w->openPlayPopup();
    shot("festival-popup");
}

TEST_F(EventGalleryTest, Questionnaire) {
    auto w = QuestionWnd::create();
    w->attachTo(scene.get(), 600);
    EXPECT_FALSE(w->broken());
    shot("question-intro");
    w->start();
    w->selectAnswer(3);
    shot("question-1");
    // Answers the current question and moves on, QUESTION_NUM - 1 times. Starting from the first
    // question, this ends on the last one, which is left open for the note. The first pass
    // replaces answer 3, chosen for the picture, with answer 1.
    for (int n = 1; n < QuestionWnd::QUESTION_NUM; ++n) {
        w->selectAnswer(1);
        w->next();
    }
    w->selectAnswer(2);
    w->note()->append(
        "Permainannya seru sekali, tapi meja tinggi terlalu cepat penuh. Tolong tambah meja "
        "untuk pemain baru dan acara mingguan dengan hadiah chip yang lebih besar!");
    shot("question-10");
}

}  // namespace
