// What a real start-up leaves behind: records sized from the static tables, and
// files written only when their content changes.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "AppFixture.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/proxy/ActivityProxy.h"
#include "app/scenes/UpdateScene.h"
#include "tests/support/RecordingHttpClient.h"

namespace {

namespace fs = std::filesystem;

// Starts the application through the update scene and can do so twice on one writable directory.
// Tests written with TEST_P run once per area; the one written with TEST_F runs once and must not
// call GetParam().
class StartupStateTest : public AppFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void startUp() {
        ActivityProxy::resetInstance();  // its listeners go with the bus of the last test
        engine::director().replaceScene(engine::Node::create<UpdateScene>());
        framesToLogin();
    }
    // A new process on the same writable directory.
    void restart() {
        // Repeats the order of the fixture's SetUp but keeps tmp, so the files of the first start
        // are what the second one finds.
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        engine::scheduler().advance(0.02);
        auto h = std::make_unique<engine::RecordingHttpClient>();
        // The earlier recording client is destroyed when it is replaced, so the pointer has to be
        // renewed with it.
        httpClient = h.get();
        engine::setHttp(std::move(h));
        resetApplicationState(tmp, packagedRes());
        ClientUpdateWaiting();
        LOADED_PACKAGES.clear();
        boot::initBootValues("windows");
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        startUp();
    }
    // The table length includes two heading lines: a length of 3 means one record. A table that is
    // missing or shorter gives 0 instead of a negative count.
    static int rows(const char* table) { return std::max(0, TblManager::instance().GetTblLength(table) - 2); }
};

INSTANTIATE_TEST_SUITE_P(Areas, StartupStateTest, ::testing::Values("id", "global"));

TEST_P(StartupStateTest, ActivityRecordsAreSizedFromTheTables) {
    engine::Settings::instance().set("area", GetParam());
    // SetUp already set the boot values for the default area, so they have to be set again before
    // the start-up loads tables by area.
    boot::initBootValues("windows");
    ASSERT_EQ(CURRENT_AREA, GetParam());
    startUp();
    ASSERT_NE(WndManager::instance().getWnd("loginwnd"), nullptr);
    auto& m = ActivityInfoModel::instance();
    // Without these checks an empty table would let the comparisons below pass as 0 against 0.
    ASSERT_GT(rows("LivenessData"), 0);
    ASSERT_GT(rows("RechargegiftData"), 0);
    ASSERT_GT(rows("TokenwheelData"), 0);
    EXPECT_EQ(m.livenessInfo.taskNum, rows("LivenessData"));
    EXPECT_EQ(m.livenessInfo.taskList.size(), static_cast<size_t>(rows("LivenessData")));
    EXPECT_EQ(m.rechargeGiftInfo.giftNum, rows("RechargegiftData"));
    EXPECT_EQ(m.rechargeGiftInfo.info.size(), static_cast<size_t>(rows("RechargegiftData")));
    EXPECT_EQ(m.tokenWheelInfo.rewardNum, rows("TokenwheelData"));
    EXPECT_FALSE(m.tokenWheelInfo.wheelPos.empty());
    // A liveness reply keeps the progress of every task.
    MsgDispatcher::instance().dispatchEvent(
        SocketEvent("liveness", engine::Value{{"liveness", {{"1", 1}, {"2", "1"}}}}));
    // The message gave task 1 as a number and task 2 as text; both have to end up as the number 1.
    EXPECT_EQ(m.livenessInfo.taskList.at(1), 1);
    EXPECT_EQ(m.livenessInfo.taskList.at(2), 1);
}

TEST_F(StartupStateTest, UnchangedVersionAndSavedStateAreNotRewritten) {
    startUp();
    const std::string version = upd() + "clientVersion";
    const std::string saved = tmp + GameData::FILE_NAME;
    ASSERT_EQ(read(version), "2.0.0");
    ASSERT_TRUE(fs::exists(saved));
    const std::string savedBytes = read(saved);
    // A day back is far beyond the resolution of file times, so a rewrite during the restart
    // cannot go unnoticed.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(version, old);
    fs::last_write_time(saved, old);

    restart();
    ASSERT_NE(WndManager::instance().getWnd("loginwnd"), nullptr);
    EXPECT_EQ(fs::last_write_time(version), old);
    EXPECT_EQ(fs::last_write_time(saved), old);
    // Equal bytes alone would not prove the point, since a rewrite could produce them again; the
    // times above do that.
    EXPECT_EQ(read(saved), savedBytes);

    // A changed record is written.
    GameData::instance()["vibrateOn"] = false;
    // Nothing is reset here: the record loaded by the restart is changed in place, and this save
    // has to see that it differs from the file.
    EXPECT_TRUE(GameData::instance().save());
    EXPECT_NE(fs::last_write_time(saved), old);
    // A removed file is written again even when the record is unchanged.
    fs::remove(saved);
    // The record has not changed since the last save, so comparing contents in memory is not
    // enough; the save also has to notice that the file is gone.
    EXPECT_TRUE(GameData::instance().save());
    EXPECT_TRUE(fs::exists(saved));
}

}  // namespace
