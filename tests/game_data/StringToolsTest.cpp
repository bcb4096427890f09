/*
 * Checks the text, number, date and item id helpers, mostly with tables of input and expected
 * output. Amounts and dates depend on the language stored in GlobalVars, so those tests use a
 * fixture that resets this singleton around the test and switch between "en" and "id_ID" as they
 * go. Date tests also set the engine's clock and zone before building a date and reset the runtime
 * at the end. The other helpers are called without any set-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/info/GlobalVars.h"
#include "app/utils/CheckItemById.h"
#include "app/utils/Date.h"
#include "app/utils/StringTools.h"
#include "engine/base/Scheduler.h"

namespace {

// Resets GlobalVars before and after the test, so a language set by one test does not leak into
// the next.
class AreaTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalVars::resetInstance(); }
    void TearDown() override { GlobalVars::resetInstance(); }
    // The helpers look the language up when called, so one test can switch areas between two
    // checks without building anything again.
    static void useLang(const char* lang) { GlobalVars::instance().serverInfoModel.lang = lang; }
};

// One amount and its text in both areas. The "id_ID" text shows the amount times 10000: 25 becomes
// 250,000 and reads "250K".
struct AmountCase {
    int64_t amount;
    const char* global;
    const char* id;
};

// A unit is used only if it divides the shown amount without a rest. 1500 is no multiple of 1000
// and stays "1,500"; 1439658000 divides by 1000 but not by a million, giving "1,439,658K". In
// "id_ID" the scaling comes first: 999 becomes 9,990,000 and so "9.990K". The sign is kept.
TEST_F(AreaTest, PartNumShortensOnlyWhileExactInBothAreas) {
    const AmountCase cases[] = {
        {0, "0", "0"},
        {999, "999", "9.990K"},
        {1000, "1K", "10M"},
        {1500, "1,500", "15M"},
        {25000, "25K", "250M"},
        {1439658000, "1,439,658K", "14.396.580M"},
        {2000000, "2M", "20B"},
        {999999, "999,999", "9.999.990K"},
        {3000000000LL, "3B", "30T"},
        {25, "25", "250K"},
        {-5000, "-5K", "-50M"},
    };
    for (const auto& c : cases) {
        useLang("en");
        EXPECT_EQ(StringTools::partNum(c.amount), c.global) << c.amount;
        // The text overload has to agree with the number overload.
        EXPECT_EQ(StringTools::partNum(std::to_string(c.amount)), c.global) << c.amount;
        useLang("id_ID");
        EXPECT_EQ(StringTools::partNum(c.amount), c.id) << c.amount;
        EXPECT_EQ(StringTools::partNum(std::to_string(c.amount)), c.id) << c.amount;
    }
}

TEST_F(AreaTest, PartNumOfTrillionsKeepsSeparators) {
    useLang("en");
    EXPECT_EQ(StringTools::partNum(int64_t{5000000000000000}), "5,000T");
    useLang("id_ID");
    // Times 10000 this is 5 * 10^19, beyond the int64_t limit of about 9.22 * 10^18, so a plain
    // 64-bit product would overflow before shortening.
    EXPECT_EQ(StringTools::partNum(int64_t{5000000000000000}), "50.000.000T");
    // Text that is no number reads as zero and does not throw.
    EXPECT_EQ(StringTools::partNum("not a number"), "0");
}

// Unlike partNum, this gives up exactness for length: digits below the unit are cut towards zero,
// so 1999 is "1K" and -1999 is "-1K". T is the largest unit, so 12345678901234567 keeps a
// separator in "12,345T".
TEST_F(AreaTest, NumberShortenDropsDigitsWithoutRounding) {
    useLang("en");
    const std::pair<int64_t, const char*> global[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1500, "1K"},
        {1999, "1K"},
        {999999, "999K"},
        {1999999, "1M"},
        {99999999, "99M"},
        {3000000000LL, "3B"},
        {1234567890123LL, "1T"},
        {12345678901234567LL, "12,345T"},
        {-1999, "-1K"},
    };
    for (auto [v, want] : global) EXPECT_EQ(StringTools::numberShorten(v), want) << v;
    useLang("id_ID");
    // Scaled before shortening: 25 * 10000 = 250,000. Zero stays "0" without a unit.
    EXPECT_EQ(StringTools::numberShorten(25), "250K");
    EXPECT_EQ(StringTools::numberShorten(1000), "10M");
    EXPECT_EQ(StringTools::numberShorten(0), "0");
    EXPECT_EQ(StringTools::numberShorten(99), "990K");
}

// toMoney only groups digits, with commas in "en" and dots in "id_ID". toMoneyID also multiplies
// by 10000, but only in "id_ID": 1234 gives "12.340.000" there, while 5000 stays "5,000" in "en".
TEST_F(AreaTest, ToMoneyAndToMoneyId) {
    useLang("en");
    EXPECT_EQ(StringTools::toMoney(999999), "999,999");
    // A fraction passes through as written; only the whole part is grouped.
    EXPECT_EQ(StringTools::toMoney("0.99"), "0.99");
    EXPECT_EQ(StringTools::toMoney(-5000), "-5,000");
    EXPECT_EQ(StringTools::toMoney(100), "100");
    EXPECT_EQ(StringTools::toMoney("1234567.5"), "1,234,567.5");
    // A date starts with digits but is no number as a whole, so it gives "0" and not "2,016".
    EXPECT_EQ(StringTools::toMoney("2016-03-05"), "0");
    EXPECT_EQ(StringTools::toMoneyID(5000), "5,000");
    EXPECT_EQ(StringTools::toMoneyID("2016-03-05"), "0");
    useLang("id_ID");
    EXPECT_EQ(StringTools::toMoney(999999), "999.999");
    EXPECT_EQ(StringTools::toMoney("2016-03-05"), "0");
    EXPECT_EQ(StringTools::toMoneyID(25), "250.000");
    EXPECT_EQ(StringTools::toMoneyID(0), "0");
    EXPECT_EQ(StringTools::toMoneyID("0"), "0");
    EXPECT_EQ(StringTools::toMoneyID("2016-03-05"), "0");
    EXPECT_EQ(StringTools::toMoneyID(-25), "-250.000");
    EXPECT_EQ(StringTools::toMoneyID(1234), "12.340.000");
}

// Hours appear from 3600 seconds on and do not roll over into days: 604800 / 3600 = 168. Fractions
// are dropped, so 65.9 shows as 65, and negative input shows as zero.
TEST(StringTools, SecondToTimer) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},       {5, "00:05"},        {59, "00:59"},         {65, "01:05"},   {3599, "59:59"},
        {3600, "01:00:00"}, {86400, "24:00:00"}, {604800, "168:00:00"}, {65.9, "01:05"}, {-1, "00:00"},
    };
    for (auto [s, want] : cases) EXPECT_EQ(StringTools::secondToTimer(s), want) << s;
    // 3661 = 3600 + 60 + 1, one of each field.
    EXPECT_EQ(StringTools::secondToTimer("3661"), "01:01:01");
    EXPECT_EQ(StringTools::secondToTimer("junk"), "00:00");
}

// Pads with zeros on the left up to the width. A longer number keeps its leading digits, so 123 at
// width 2 is "12", not "23".
TEST(StringTools, MultiDigit) {
    EXPECT_EQ(StringTools::MultiDigit(123, 2), "12");
    EXPECT_EQ(StringTools::MultiDigit(5, 2), "05");
    EXPECT_EQ(StringTools::MultiDigit(7), "7");
    EXPECT_EQ(StringTools::MultiDigit(42, 2), "42");
    EXPECT_EQ(StringTools::MultiDigit("9", 4), "0009");
}

// The limit counts bytes, not characters. The name is first cut at a space, so "Bob Lee" gives
// "Bob" although its 7 bytes would fit. If what is left exceeds the limit, at most limit - 1 bytes
// stay, moved back to a character boundary, and dots follow. The dots are not counted: "Abcdefgh"
// at 7 gives a 9-byte result.
TEST(StringTools, CutNameNeverSplitsACharacter) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"Alexander Smith", 7, "Alexan..."},
        {"Bob Lee", 7, "Bob"},
        {"Abcdefg", 7, "Abcdefg"},
        {"Abcdefgh", 7, "Abcdef..."},
        {"", 7, ""},
        {"Zoë Kühn", 7, "Zoë"},
        // "José" is 5 bytes, then "Ángel": a cut at 6 bytes would land inside "Á".
        {"JoséÁngel", 7, "José..."},
        // Three-byte characters: six bytes are kept whole, a seventh would split one.
        {"日本語テキスト", 7, "日本..."},
        {"AB", 1, "..."},
    };
    for (auto [name, len, want] : cases) EXPECT_EQ(StringTools::cutName(name, len), want) << name;
}

// n separators give n + 1 pieces, so empty text still gives one empty piece and never an empty
// list. Separators are plain text, which matters for ".", "%%" and "|", special signs in pattern
// languages.
TEST(StringTools, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(StringTools::split("a,,b", ","), (V{"a", "", "b"}));
    EXPECT_EQ(StringTools::split("a,", ","), (V{"a", ""}));
    EXPECT_EQ(StringTools::split("", ","), (V{""}));
    EXPECT_EQ(StringTools::split("1.2.3", "."), (V{"1", "2", "3"}));
    EXPECT_EQ(StringTools::split("a%%b%%", "%%"), (V{"a", "b", ""}));
    EXPECT_EQ(StringTools::split("x|y", "|"), (V{"x", "y"}));
}

// Placeholders are filled from left to right. Those left over stay visible as "%s", and surplus
// arguments are ignored.
TEST(StringTools, PlaceholdersAreFilledLiterally) {
    EXPECT_EQ(StringTools::forEachStrReplace("%s gives %s", {"A", "B"}), "A gives B");
    EXPECT_EQ(StringTools::forEachStrReplace("%s %s %s", {"a", "b"}), "a b %s");
    EXPECT_EQ(StringTools::forEachStrReplace("only %s", {"a", "b", "c"}), "only a");
    EXPECT_EQ(StringTools::forEachStrReplace("", {"a"}), "");
    EXPECT_EQ(StringTools::forEachStrReplace("no args %s", {}), "no args %s");
    EXPECT_EQ(StringTools::forEachStrReplace("%s won", {50}), "50 won");
    EXPECT_EQ(StringTools::forEachStrReplace("%s won", {2.5}), "2.5 won");
    // Player text is inserted as it stands: no format directives, no re-scanning.
    EXPECT_EQ(StringTools::forEachStrReplace("%s off", {"50%"}), "50% off");
    // The first argument brings its own "%s". A second scan over the result would put "B" there
    // instead of at the real second placeholder.
    EXPECT_EQ(StringTools::forEachStrReplace("%s and %s", {"%s%n%d", "B"}), "%s%n%d and B");
}

// The order text lists zero-based argument indexes, one for each placeholder in turn: "1,0" puts B
// first, then A. An empty order keeps the arguments as given.
TEST(StringTools, StrReplaceByOrder) {
    StrEntry e{"%s gives %s", "1,0"};
    EXPECT_EQ(StringTools::strReplaceByOrder(e, {"A", "B"}), "B gives A");
    e.order = "";
    EXPECT_EQ(StringTools::strReplaceByOrder(e, {"A", "B"}), "A gives B");
    // Index 2 is out of range for two arguments and is dropped. The remaining 0 moves up, so A
    // fills the first placeholder and the second stays open.
    e.order = "2,0";
    EXPECT_EQ(StringTools::strReplaceByOrder(e, {"A", "B"}), "A gives %s");
    e.order = "1|0";
    EXPECT_EQ(StringTools::strReplaceByOrder(e, {"A", "B"}, "|"), "B gives A");
    // A piece that is no number is dropped the same way, so B lands in the first placeholder.
    e.order = "x,1";
    EXPECT_EQ(StringTools::strReplaceByOrder(e, {"A", "B"}), "B gives %s");
    EXPECT_EQ(StringTools::strReplaceByOrder(StrEntry{}, {"A"}), "");
}

TEST(Date, FieldsAndTextsInTheDeviceZone) {
    // 2016-03-05 09:07:03 at UTC+7 is 02:07:03 UTC.
    engine::resetRuntime(true, 1700000000.0, 7 * 60);
    Date d(1457143623);
    EXPECT_EQ(d.year(), 2016);
    EXPECT_EQ(d.month(), 3);
    EXPECT_EQ(d.date(), 5);
    EXPECT_EQ(d.day(), 6);  // Saturday
    // Two weekday scales: day() gives 6 for Saturday, counting from Sunday as 0, while wday gives
    // 7, counting from Sunday as 1.
    EXPECT_EQ(d.dateTable.wday, 7);
    EXPECT_EQ(d.hours(), 9);
    EXPECT_EQ(d.DateFullString(), "2016-03-05 09:07:03");
    EXPECT_EQ(d.YearMonthDate(), "2016-03-05");
    EXPECT_EQ(d.HourMinuteSecond(), "09:07:03");
    EXPECT_EQ(Date().timeStamp, 1700000000);
    engine::resetRuntime(false);
}

TEST_F(AreaTest, DatesInTheAreasOrderAndLanguage) {
    // Device zone UTC+7; the moments are local dates, not UTC ones.
    engine::resetRuntime(true, 1700000000.0, 7 * 60);
    struct Case {
        int64_t seconds;
        const char* idDate;
        const char* globalDate;
        const char* idFull;
        const char* globalFull;
    };
    const Case cases[] = {
        // Saturday 2016-03-05 09:07:03 local: single-digit day and month.
        {1457143623, "05/03/2016", "03/05/2016", "Sab, 5 Mar 2016 09:07:03", "Sat, Mar 5 2016 09:07:03"},
        // 2023-11-30 23:59:59 local is still November there (16:59:59 UTC).
        {1701363599, "30/11/2023", "11/30/2023", "Kam, 30 Nov 2023 23:59:59", "Thu, Nov 30 2023 23:59:59"},
        // 2026-12-23 04:31:40 local is 22 December UTC: the local day counts.
        {1797975100, "23/12/2026", "12/23/2026", "Rab, 23 Des 2026 04:31:40", "Wed, Dec 23 2026 04:31:40"},
        // The epoch's first local hour, a Thursday in January.
        {0, "01/01/1970", "01/01/1970", "Kam, 1 Jan 1970 07:00:00", "Thu, Jan 1 1970 07:00:00"},
        // Agustus and Mei differ from English.
        {1691000000, "03/08/2023", "08/03/2023", "Kam, 3 Agu 2023 01:13:20", "Thu, Aug 3 2023 01:13:20"},
        {1684000000, "14/05/2023", "05/14/2023", "Min, 14 Mei 2023 00:46:40", "Sun, May 14 2023 00:46:40"},
    };
    for (const auto& c : cases) {
        // The checks below print no input of their own, so the trace names the failing moment.
        SCOPED_TRACE(c.seconds);
        useLang("id_ID");
        // Order and separator: day/month/year here, month/day/year in "en", both with two digits.
        // The long form leaves the day unpadded and takes its names from the area's language.
        EXPECT_EQ(areaDate(c.seconds), c.idDate);
        EXPECT_EQ(areaDateTime(c.seconds), c.idFull);
        useLang("en");
        EXPECT_EQ(areaDate(c.seconds), c.globalDate);
        EXPECT_EQ(areaDateTime(c.seconds), c.globalFull);
    }
    // Resets the runtime, since the clock and zone set above are not part of what the fixture
    // resets.
    engine::resetRuntime(false);
}

TEST(Date, Cmpt) {
    EXPECT_EQ(cmpt(0), "00");
    EXPECT_EQ(cmpt(7), "07");
    EXPECT_EQ(cmpt(10), "10");
    EXPECT_EQ(cmpt(12), "12");
}

TEST(CheckItemById, Predicates) {
    // The result is a level, not a flag: ids 1000 to 1003 give 1 to 4, and anything outside gives
    // 0.
    EXPECT_EQ(CheckItemById::isVIPCard(1000), 1);
    EXPECT_EQ(CheckItemById::isVIPCard(1003), 4);
    EXPECT_EQ(CheckItemById::isVIPCard(999), 0);
    EXPECT_EQ(CheckItemById::isVIPCard(1004), 0);
    EXPECT_EQ(CheckItemById::isVIPCard("1002"), 3);
    EXPECT_EQ(CheckItemById::isVIPCard(""), 0);

    // Pairs of item id and expected base count; 3001 and 3006 are the neighbours of the accepted
    // range and give 0.
    const std::pair<int, int> hudong[] = {{5010, 1},   {3002, 10}, {3003, 30}, {3004, 50},
                                          {3005, 100}, {3006, 0},  {3001, 0}};
    for (auto [id, uses] : hudong) EXPECT_EQ(CheckItemById::getHudongPropBase(id), uses) << id;

    EXPECT_TRUE(CheckItemById::isTyphon("3010"));
    EXPECT_TRUE(CheckItemById::isTyphon(3010));
    EXPECT_FALSE(CheckItemById::isTyphon(""));
    EXPECT_FALSE(CheckItemById::isTyphon("abc"));
    EXPECT_TRUE(CheckItemById::isReliefCard("3007"));
    EXPECT_FALSE(CheckItemById::isReliefCard(3008));
    EXPECT_TRUE(CheckItemById::isWeekendMatchCard(3024));
    EXPECT_FALSE(CheckItemById::isWeekendMatchCard(3023));
    EXPECT_TRUE(CheckItemById::isPhotoFrame(5019));
    EXPECT_FALSE(CheckItemById::isPhotoFrame(5018));

    // Walks the list the predicate belongs to, so a new entry is covered at once. Ids go in as
    // text here and as numbers for DUANG_LIST.
    for (int64_t id : CheckItemById::GAF_LIST) EXPECT_TRUE(CheckItemById::isGAFSprite(std::to_string(id))) << id;
    EXPECT_FALSE(CheckItemById::isGAFSprite(5005));
    for (int64_t id : CheckItemById::DUANG_LIST) EXPECT_TRUE(CheckItemById::isDuang(id)) << id;
    EXPECT_FALSE(CheckItemById::isDuang(5021));
    EXPECT_FALSE(CheckItemById::isDuang(5028));

    for (int id : {0, 1000, 3010, 5001, 5019, 5022}) EXPECT_FALSE(CheckItemById::isActiveGift(id));

    // Ids from decoded replies: numbers, digit texts, and values that are no id.
    EXPECT_TRUE(CheckItemById::isTyphon(engine::Value(3010)));
    EXPECT_TRUE(CheckItemById::isTyphon(engine::Value("3010")));
    // A double counts as an id only if it is whole: 3010.0 matches, 3010.5 is not cut down to
    // 3010.
    EXPECT_TRUE(CheckItemById::isTyphon(engine::Value(3010.0)));
    EXPECT_FALSE(CheckItemById::isTyphon(engine::Value(3010.5)));
    EXPECT_FALSE(CheckItemById::isTyphon(engine::Value()));
    EXPECT_EQ(CheckItemById::isVIPCard(engine::Value(true)), 0);
}

}  // namespace
