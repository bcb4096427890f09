/*
 * Loads the tables that ship in the source tree, once for area "id" and once for "global", and
 * checks them against the rows and values the client looks up. The fixture points the working
 * directory at the source tree and sets the area; InitTbl::init then fills the TblManager
 * singleton, which the checks query by class name and text key. Loader messages count as results
 * too: a few of them fail the run. The last test reads the same data through cells, key lists,
 * Lang and GlobalVars.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "app/table/InitTbl.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/Area.h"

namespace {

class PackagedTables : public DataFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Table paths such as res/sourcetable/id_ID/ are relative, so they resolve only from this
        // directory.
        std::filesystem::current_path(CLIENT_SOURCE_DIR);
        // Must run before InitTbl::init, which picks the folder by area: "id" reads id_ID,
        // "global" reads en.
        setCurrentArea(GetParam());
    }
};

TEST_P(PackagedTables, EveryFileParsesWithItsClass) {
    // Has to exist before init, because it gathers what the loader logs meanwhile.
    engine::LogCapture log;
    InitTbl::init();
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("没有字段"), std::string::npos) << line;
        EXPECT_EQ(line.find("重复"), std::string::npos) << line;
        EXPECT_EQ(line.find("no title list"), std::string::npos) << line;
        EXPECT_EQ(line.find("more cells"), std::string::npos) << line;
    }
    auto& m = TblManager::instance();
    for (const auto& t : InitTbl::tables()) {
        EXPECT_GT(m.GetTblLength(t.className), 2) << t.className;
        const CsvTbl* tbl = m.table(t.className);
        ASSERT_NE(tbl, nullptr) << t.className;
        // The count includes the two header lines, the data map does not: 6 keyed rows give a
        // count of 8. A counted line without an entry of its own breaks the equality.
        EXPECT_EQ(tbl->getDatas().size() + 2, static_cast<size_t>(tbl->getCount())) << t.className;
    }
}

TEST_P(PackagedTables, RowsTheClientNeeds) {
    InitTbl::init();
    auto& m = TblManager::instance();
    // Tables read as "1" to "n".
    for (const char* cls : {"CaishenData", "CaishenrechargeData", "LivenessData", "LivenessrewardData",
                            "LocalnotificationData", "RechargegiftData", "TokenwheelData"}) {
        // Takes off the two header lines, so n is the highest key a gapless "1" to "n" table
        // should hold.
        int n = m.GetTblLength(cls) - 2;
        for (int i = 1; i <= n; ++i) EXPECT_NE(m.getTableItemByKey(cls, std::to_string(i)), nullptr) << cls << i;
    }
    for (int i = 1; i <= 26; ++i) EXPECT_FALSE(m.getRow<GametipsData>(std::to_string(i))->_Msg.empty()) << i;
    for (int i = 1; i <= 25; ++i) EXPECT_FALSE(m.getRow<SoundData>(std::to_string(i))->_name.empty()) << i;
    EXPECT_EQ(m.GetTblLength("LocalnotificationData"), 8);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(m.getRow<LocalnotificationData>(std::to_string(i))->_Open, "1") << i;

    // Room rules: every room type, a quick room, the weekend matches.
    std::set<std::string> types;
    bool quick = false;
    for (const auto& [key, row] : *m.GetTblAllData("RoomlistruleData")) {
        // The cast is unchecked at run time, so the row class has to match the table name given
        // above.
        auto r = std::static_pointer_cast<const RoomlistruleData>(row);
        types.insert(r->_R_Type.str());
        quick = quick || r->_R_Spl == "4";
    }
    EXPECT_EQ(types, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "9"}));
    EXPECT_TRUE(quick);
    for (const char* mu : {"60", "61"}) {
        auto t = m.getRow<TournamentData>(mu);
        // Stops the test here, as the next lines dereference the row.
        ASSERT_TRUE(t) << mu;
        EXPECT_EQ(t->_M_Type, "4");
        EXPECT_NE(m.getTableItemByKey("RoomlistruleData", t->_R_Id.str()), nullptr);
    }
    for (const auto& [key, row] : *m.GetTblAllData("SpinandgoData")) {
        auto s = std::static_pointer_cast<const SpinandgoData>(row);
        // The fallbacks 0 and -1 differ, so two unreadable cells cannot pass as equal. For
        // example, rule id 9003 belongs to row id 3.
        EXPECT_EQ(s->_R_Id.intOr(0) % 9000, s->_ID.intOr(-1));
        EXPECT_NE(m.getTableItemByKey("RoomlistruleData", s->_R_Id.str()), nullptr);
    }
    for (const char* id : {"1000", "1003", "3002", "3005", "3007", "3010", "3024", "5010", "5019", "5022", "4058"})
        EXPECT_NE(m.getTableItemByKey("ItemData", id), nullptr) << id;
    for (const char* id : {"1005", "1034", "1035", "1036", "1048"})
        EXPECT_NE(m.getTableItemByKey("MailData", id), nullptr) << id;
    EXPECT_NE(m.getRow<CardData>("3007"), nullptr);
    for (int lvl = 1; lvl <= 4; ++lvl) EXPECT_NE(m.getRow<VipData>(std::to_string(lvl)), nullptr);
    EXPECT_TRUE(m.getRow<VipData>("1")->_ItemId == "1000");
    EXPECT_NE(m.getRow<FeedData>("2_7"), nullptr);
    EXPECT_NE(m.getRow<ProductlistData>("Pack1"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Areas, PackagedTables, ::testing::Values("id", "global"));

}  // namespace

#include "app/lang/Lang.h"

namespace {

TEST_F(DataFixture, CellsRowCountsKeysAndTextsOfThePackagedData) {
    std::filesystem::current_path(CLIENT_SOURCE_DIR);
    InitTbl::init();
    Lang::create();
    const TblManager& env = TblManager::instance();
    EXPECT_EQ(env.cell("TournamentData", "60", "_M_Type"), "4");
    // An unknown column and, below, an unknown key both give nullopt, not an empty text.
    EXPECT_EQ(env.cell("TournamentData", "60", "_Nope"), std::nullopt);
    EXPECT_EQ(env.cell("TournamentData", "999", "_M_Type"), std::nullopt);
    // Header lines are left out here: 6, where GetTblLength gives 8 for the same table.
    EXPECT_EQ(env.dataRowCount("LocalnotificationData"), 6);
    EXPECT_EQ(env.dataRowCount("NoSuchData"), 0);
    auto keys = env.keys("ProductlistData");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "Pack1");
    EXPECT_EQ(Lang::instance().parseName("GLOBAL_NONE"), "Tidak ada");
    EXPECT_EQ(Lang::instance().parseName("NO_SUCH_NAME"), "");
    GlobalVars::instance().setPurchaseList();
    EXPECT_FALSE(GlobalVars::instance().purchaseList[0].empty());
    EXPECT_FALSE(GlobalVars::instance().purchaseList[1].empty());
}

}  // namespace
