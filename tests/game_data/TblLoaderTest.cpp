/*
 * Pins down how table text becomes rows: line ends, the two header lines, keys, defaults, logged
 * complaints, and which copy of a file is read. Most tests hand raw text to the fixture's load,
 * which stores it under a file name, creates the table from it and returns the table found by
 * class name. Two tests write real files and run InitTbl::init to cover area folders and the
 * update folder. The last one feeds pseudo-random bytes to CsvTbl and Lang.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "app/lang/Lang.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/table/TblText.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/Area.h"

namespace {

class TblLoader : public DataFixture {
protected:
    // Builds one table the way the loader does: prepared text, then Create.
    template <typename Row>
    const CsvTbl* load(const std::string& file, const std::string& raw) {
        // The text must be stored before Create, which finds it by the same file name. The
        // finished table is then looked up by the row's CLASS_NAME, a different key.
        TblManager::instance().setTblStr(file, std::string(tbltext::prepare(raw)));
        TblManager::instance().Create<Row>(file);
        return TblManager::instance().table(Row::CLASS_NAME);
    }
    // The first line carries hints, the second the titles that are matched to fields, so data
    // starts at the third line.
    static constexpr const char* kFaceHead = "id#string\tTip#string\r\nId\tTip\r\n";
};

TEST_F(TblLoader, LineEndsAreCrLfOnly) {
    // LF-only file: one piece, nothing kept.
    auto* t = load<FaceData>("face", "id#string\tTip#string\nId\tTip\n1001\tsmile\n");
    EXPECT_EQ(t->getCount(), 0);
    EXPECT_TRUE(t->getDatas().empty());
    EXPECT_EQ(TblManager::instance().GetTblLength("FaceData"), 0);
}

TEST_F(TblLoader, HeaderOnlyTableHasLengthTwo) {
    auto* t = load<FaceData>("face", kFaceHead);
    EXPECT_EQ(t->getCount(), 2);
    // A created table without rows gives an empty map, whereas an unknown class gives null.
    ASSERT_NE(TblManager::instance().GetTblAllData("FaceData"), nullptr);
    EXPECT_TRUE(TblManager::instance().GetTblAllData("FaceData")->empty());
}

TEST_F(TblLoader, LastLineWithoutCrLfIsLost) {
    load<FaceData>("face", std::string(kFaceHead) + "1001\tsmile\r\n1002\tcry");
    auto& m = TblManager::instance();
    EXPECT_NE(m.getTableItemByKey("FaceData", "1001"), nullptr);
    EXPECT_EQ(m.getTableItemByKey("FaceData", "1002"), nullptr);
    // Two header lines plus the one finished row; 1002 has no CR LF after it and is not counted.
    EXPECT_EQ(m.GetTblLength("FaceData"), 3);
}

// Keys are compared as text and never turned into numbers, so "7" and "07" are two rows and "007"
// finds neither.
TEST_F(TblLoader, KeysAreTextAndEmptyLinesSkipped) {
    load<FaceData>("face", std::string(kFaceHead) + "7\tseven\r\n\r\n07\tzero seven\r\n \t\r\n");
    auto& m = TblManager::instance();
    EXPECT_EQ(m.getRow<FaceData>("7")->_Tip.str(), "seven");
    EXPECT_EQ(m.getRow<FaceData>("07")->_Tip.str(), "zero seven");
    // A line of a blank is a row (key " "); the empty line is not.
    EXPECT_EQ(m.GetTblLength("FaceData"), 5);
    EXPECT_NE(m.getTableItemByKey("FaceData", " "), nullptr);
    EXPECT_EQ(m.getTableItemByKey("FaceData", "007"), nullptr);
}

TEST_F(TblLoader, RepeatedKeyLastWinsAndIsLogged) {
    engine::LogCapture log;
    // The two lines with only a tab have an empty first cell, so both carry the key "".
    load<FaceData>("face", std::string(kFaceHead) + "12\tfirst\r\n12\tsecond\r\n\t\r\n\t\r\n");
    EXPECT_EQ(TblManager::instance().getRow<FaceData>("12")->_Tip.str(), "second");
    EXPECT_TRUE(log.contains("face id: 12重复"));
    EXPECT_TRUE(log.contains("face最後一行 應該不是空數據"));
    // A repeated key keeps a single place in the key list, here for "12" as well as for "".
    EXPECT_EQ(TblManager::instance().table("FaceData")->keys(), (std::vector<std::string>{"12", ""}));
}

// An empty cell and an absent cell differ. Row 1 ends with a tab, so chips has a cell holding
// empty text that replaces the default. Row 2 stops after limit1, so chips is never assigned and
// keeps the number 0.
TEST_F(TblLoader, ShortRowsKeepDefaults) {
    load<RechargegiftData>("rechargegift",
                           "id#string\tlimit1#int\tlimit2#int\titem#string\tchips#int\r\n"
                           "id\tlimit1\tlimit2\titem\tchips\r\n"
                           "1\t0\t\t3010#1\t\r\n"
                           "2\t100\r\n");
    auto& m = TblManager::instance();
    auto r1 = m.getRow<RechargegiftData>("1");
    auto r2 = m.getRow<RechargegiftData>("2");
    ASSERT_TRUE(r1 && r2);
    EXPECT_FALSE(r1->_chips.isNumber());  // an empty cell is empty text
    EXPECT_EQ(r1->_chips.str(), "");
    EXPECT_EQ(r1->_limit2.str(), "");
    EXPECT_TRUE(r2->_chips.isNumber());  // no cell: the class default 0
    EXPECT_EQ(r2->_chips.str(), "0");
    EXPECT_EQ(r2->_limit1.str(), "100");
    EXPECT_TRUE(r2->_item.empty());
    // Access by name sees the default too, given as text.
    EXPECT_EQ(r2->get("_chips"), "0");
}

TEST_F(TblLoader, UndeclaredColumnIsLoggedAndKept) {
    engine::LogCapture log;
    load<FaceData>("face", "a#string\tb#string\tc#string\r\nId\tTip\tMood\r\n1001\tsmile\thappy\r\n");
    EXPECT_TRUE(log.contains("face没有字段:Mood"));
    auto row = TblManager::instance().getTableItemByKey("FaceData", "1001");
    ASSERT_NE(row, nullptr);
    // Fields are named by an underscore plus the title, so the title Mood is read as "_Mood"
    // although FaceData does not declare it.
    EXPECT_EQ(row->get("_Mood"), "happy");
    EXPECT_EQ(row->get("_Nothing"), std::nullopt);
}

TEST_F(TblLoader, OneLineAndWideRowsAreSafe) {
    engine::LogCapture log;
    auto* t = load<FaceData>("face", "only a hint\r\n");
    // The only line is taken as the hint line; with no title line there is nothing to match cells
    // to.
    EXPECT_EQ(t->getCount(), 1);
    EXPECT_TRUE(log.contains("tbl: face no title list"));
    // Needed because a second Create for the same class keeps the first table, so the text below
    // would be ignored.
    TblManager::resetInstance();
    // Four cells under two titles: the surplus must not disturb the cells that do have a title.
    load<FaceData>("face", std::string(kFaceHead) + "1\tx\textra\tmore\r\n");
    EXPECT_EQ(TblManager::instance().getRow<FaceData>("1")->_Tip.str(), "x");
}

TEST_F(TblLoader, UnknownClassGivesNothing) {
    auto& m = TblManager::instance();
    EXPECT_EQ(m.getTableItemByKey("NoSuchData", "1"), nullptr);
    EXPECT_EQ(m.GetTblAllData("NoSuchData"), nullptr);
    EXPECT_EQ(m.GetTblLength("NoSuchData"), 0);
}

// Create does not replace a table that already exists. Loading new content needs a reset of
// TblManager first.
TEST_F(TblLoader, CreateTwiceKeepsTheFirstTable) {
    load<FaceData>("face", std::string(kFaceHead) + "1\tfirst\r\n");
    load<FaceData>("face", std::string(kFaceHead) + "1\tsecond\r\n");
    EXPECT_EQ(TblManager::instance().getRow<FaceData>("1")->_Tip.str(), "first");
}

TEST_F(TblLoader, UpdateFolderCopyReplacesPackagedFileWhole) {
    const std::string head = "Id#string\tName#string\r\nId\tName\r\n";
    write("res/sourcetable/id_ID/item_UTF8.txt", head + "3010\tLoudspeaker\r\n3007\tRelief\r\n");
    write("res/sourcetable/id_ID/face_UTF8.txt", std::string(kFaceHead) + "1001\tsmile\r\n");
    // The update copy lacks 3010 and 3007. As the files are not merged, both ids are gone after
    // loading, and the length is 2 + 1 = 3.
    write("w/upd/id/sourcetable/id_ID/item_UTF8.txt", head + "3024\tWeekend card\r\n");
    engine::DebugLevelScope verbose(2);  // the counts are logged at DEBUG 2
    engine::LogCapture log;
    InitTbl::init();
    auto& m = TblManager::instance();
    EXPECT_NE(m.getTableItemByKey("ItemData", "3024"), nullptr);
    EXPECT_EQ(m.getTableItemByKey("ItemData", "3010"), nullptr);
    EXPECT_EQ(m.GetTblLength("ItemData"), 3);
    EXPECT_NE(m.getTableItemByKey("FaceData", "1001"), nullptr);
    // Missing files: empty tables, registered all the same.
    ASSERT_NE(m.GetTblAllData("QuestionData"), nullptr);
    EXPECT_TRUE(m.GetTblAllData("QuestionData")->empty());
    EXPECT_EQ(m.GetTblLength("QuestionData"), 0);
    // The logged number counts pieces between line ends: three finished lines plus the empty piece
    // behind the last CR LF make 4. An absent file is empty text, which is one piece.
    EXPECT_TRUE(log.contains("item: 4"));
    EXPECT_TRUE(log.contains("question: 1"));
    EXPECT_EQ(TABLE_PATH, "res/sourcetable/id_ID/");
    EXPECT_EQ(TABLE_UPD_PATH, root_ + "/w/upd/id/sourcetable/id_ID/");
}

TEST_F(TblLoader, GlobalAreaReadsEnglishFolder) {
    // The area has to be chosen before init, as the table paths follow from it.
    setCurrentArea("global");
    write("res/sourcetable/en/face_UTF8.txt", std::string(kFaceHead) + "1001\tsmile\r\n");
    // Same key with another text, so the result shows which folder was read.
    write("res/sourcetable/id_ID/face_UTF8.txt", std::string(kFaceHead) + "1001\tsenyum\r\n");
    InitTbl::init();
    EXPECT_EQ(TblManager::instance().getRow<FaceData>("1001")->_Tip.str(), "smile");
    EXPECT_EQ(TABLE_ANDROID_PATH, "assets/res/sourcetable/en/");
}

}  // namespace

namespace {

// Damaged files (a broken download, a truncated update) never crash the loaders.
TEST(DamagedFiles, ArbitraryBytesAreSafe) {
    engine::LogCapture quiet;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 32 bits, which is well defined and part of how the sequence is
    // made.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // Mostly bytes that mean something to the parsers: line ends, tabs, quotes, a zero byte. C3
    // and A9 form one UTF-8 character together and are broken when apart. A braced list adds no
    // terminator, so sizeof is the number of choices.
    const char alphabet[] = {'\r', '\n', '\t', '"', '=', '%', 's', 'c', 'o', 'd', 'e', '#', '\0', '\xC3', '\xA9', 'x'};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        size_t len = next() % 200;
        for (size_t i = 0; i < len; ++i) bytes.push_back(alphabet[next() % sizeof(alphabet)]);
        CsvTbl t;
        t.init([] { return std::make_unique<RechargegiftData>(); }, "rechargegift", tbltext::prepare(bytes));
        for (const auto& [key, row] : t.getDatas()) EXPECT_NE(row, nullptr);
        Lang lang;
        lang.loadText("Global", bytes);
        // Cuts the bytes at the first quote so that the content cannot close early. Without a
        // quote, find gives npos and substr takes everything. This way damaged content also gets
        // into a well-formed entry.
        lang.loadText("Global", "code=\"K\" content=\"" + bytes.substr(0, bytes.find('"')) + "\"");
        EXPECT_NO_THROW(lang.parse("global_k", {"a", "b"}));
    }
}

}  // namespace
