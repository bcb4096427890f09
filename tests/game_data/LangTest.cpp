/*
 * Checks the text store, from reading one XML attribute up to the packaged language folders. The
 * LangStore cases write small files into the scratch folder, load them with Lang::create() and
 * look texts up by a key made of file name and code in lower case, so HELLO in Global.xml is
 * global_hello. PackagedTexts does the same with the client's own files for each area, which is
 * set before the load.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/lang/LangXml.h"
#include "app/utils/Area.h"

namespace {

class LangStore : public DataFixture {};

TEST(LangXml, AttributesAtWordBoundaryOnly) {
    std::string_view line = R"(<t border="9" code="A" content="x &amp; y" order="1,0" code="B"/>)";
    EXPECT_EQ(langxml::attr(line, "order"), "1,0");
    // With two code attributes in the line the first one wins, and entities such as &amp; are
    // returned undecoded.
    EXPECT_EQ(langxml::attr(line, "code"), "A");
    EXPECT_EQ(langxml::attr(line, "content"), "x &amp; y");
    // recode ends in code and border ends in order, so a plain substring search would pick the
    // wrong attribute.
    EXPECT_EQ(langxml::attr(R"(<t recode="X" code="Y"/>)", "code"), "Y");
    EXPECT_EQ(langxml::attr(R"(<t border="1,0"/>)", "order"), std::nullopt);
    // An unclosed quote counts as no attribute, while an empty value is returned as an empty
    // string, so the two can be told apart.
    EXPECT_EQ(langxml::attr(R"(<t code="open)", "code"), std::nullopt);
    EXPECT_EQ(langxml::attr(R"(<t content="" code="E"/>)", "content"), "");
}

TEST_F(LangStore, LoadingRules) {
    write("res/lang/id_ID/Global.xml",
          "<?xml version=\"1.0\"?>\n<Global>\r\n"
          "  <text code=\"Hello\" content=\"first\"/>\r\n"
          "  <text code=\"HELLO\" content=\"second\"/>\n"
          "  <text content=\"no code\"/>\n"
          "  <text code=\"NOCONTENT\"/>\n"
          "  <text content=\"%s gives %s\" order=\"1,0\" code=\"GIVE\"/>\n"
          "  <text code=\"PLAIN\" content=\"%s gives %s\"/>\n"
          "  <text code=\"SKIP\" border=\"1\" content=\"%s gives %s\" order=\"2,0\"/>\n"
          "  <text code=\"ENT\" content=\"&lt;b&gt;\"/>\n"
          "  <text code=\"THREE\" content=\"%s-%s-%s\"/>\n"
          "</Global>");
    engine::DebugLevelScope verbose(2);  // the counts are logged at DEBUG 2
    engine::LogCapture log;
    Lang& lang = Lang::create();
    // The count is of lines, not of texts: the XML head, the opening and closing Global tags and
    // nine entries make 12.
    EXPECT_TRUE(log.contains("Global.xml: 12"));
    EXPECT_TRUE(log.contains("Activity.xml: 1"));  // missing file: empty text, one line
    // Hello and HELLO give the same key, and the later line replaces the earlier.
    EXPECT_EQ(lang.parse("global_hello"), "second");
    EXPECT_EQ(lang.parse("global_nocontent"), "");
    // parse() gives an empty string for an unknown key too; entry() shows that a line without
    // content is not stored at all.
    EXPECT_EQ(lang.entry("global_nocontent"), nullptr);
    // The order 1,0 gives the first %s argument 1 and the second argument 0.
    EXPECT_EQ(lang.parse("global_give", {"A", "B"}), "B gives A");
    EXPECT_EQ(lang.parse("global_plain", {"A", "B"}), "A gives B");
    // Index 2 has no argument and is skipped, so argument 0 fills the first %s and the second
    // stays as it is.
    EXPECT_EQ(lang.parse("global_skip", {"A", "B"}), "A gives %s");
    EXPECT_EQ(lang.parse("global_plain"), "%s gives %s");
    EXPECT_EQ(lang.parse("global_plain", {}), "%s gives %s");
    EXPECT_EQ(lang.parse("global_ent"), "&lt;b&gt;");
    EXPECT_EQ(lang.parse("global_three", {"a", "b"}), "a-b-%s");
    // Arguments are put in as plain text; a percent sign inside one is not read as a placeholder.
    EXPECT_EQ(lang.parse("global_plain", {"50%", "%d%n"}), "50% gives %d%n");
    EXPECT_EQ(lang.parse("global_unknown"), "");
    EXPECT_EQ(lang.parseName("NO_SUCH_NAME"), "");
}

TEST_F(LangStore, UpdateFolderCopyWins) {
    write("res/lang/id_ID/Global.xml",
          "<Global>\n<t code=\"CONFIRM\" content=\"packaged\"/>\n<t code=\"CANCEL\" content=\"Batal\"/>\n");
    // The fixture's writable directory is w/, so this is the update folder's copy, while the
    // packaged file is found from the working directory.
    write("w/upd/id/lang/id_ID/Global.xml", "<Global>\n<t code=\"CONFIRM\" content=\"updated\"/>\n");
    Lang& lang = Lang::create();
    EXPECT_EQ(lang.parse(LangConst::GLOBAL_CONFIRM), "updated");
    EXPECT_EQ(lang.parse(LangConst::GLOBAL_CANCEL), "");  // the copy replaces the file whole
    EXPECT_EQ(LANG_XML_PATH, "res/lang/id_ID/");
    EXPECT_EQ(LANG_XML_ANDROID_PATH, "assets/res/lang/id_ID/");
}

TEST(LangConstTable, NamesAndRuntimeLookUp) {
    EXPECT_EQ(LangConst::GLOBAL_CONFIRM, "global_confirm");
    EXPECT_EQ(LangConst::ACTIVITY_ACCOMPLISH, "activity_accomplish_task_try_it_tomorrow");
    // The key is not just the name in lower case (NOT_ENOUGH becomes notenough), so keyOf() has to
    // take it from the table.
    EXPECT_EQ(LangConst::ACTIVITY_NOT_ENOUGH_GAME, "activity_notenough_game");
    EXPECT_EQ(LangConst::ACTIVITY_CANT_GET_NATIONAL_DAY_RECHARGE_REWARD,
              "activity_cannt_get_national_day_recharge_reward");
    EXPECT_EQ(LangConst::keyOf("ROOM_FEE_TXT_MAP_3"), "room_fee_txt_map_3");
    EXPECT_EQ(LangConst::keyOf("ACTIVITY_NOT_ENOUGH_SCORE"), "activity_notenough_score");
    EXPECT_EQ(LangConst::keyOf("ROOM_FEE_TXT_MAP_9"), std::nullopt);
    EXPECT_EQ(LangConst::keyOf(""), std::nullopt);
    EXPECT_TRUE(std::is_sorted(LangConst::ENTRIES.begin(), LangConst::ENTRIES.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

// The client's own texts, from the packaged folder.
class PackagedTexts : public DataFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Must follow the base SetUp, which moves into the scratch folder. The writable directory
        // stays there, so no update copy can hide the packaged texts.
        std::filesystem::current_path(CLIENT_SOURCE_DIR);
    }
};

TEST_P(PackagedTexts, EveryNameResolvesToText) {
    setCurrentArea(GetParam());
    engine::DebugLevelScope verbose(2);  // the counts are logged at DEBUG 2
    engine::LogCapture log;
    Lang& lang = Lang::create();
    for (const auto& e : LangConst::ENTRIES) EXPECT_FALSE(lang.parse(e.key).empty()) << e.name;
    for (std::string_view g : LANG_XML) {
        std::string file = std::string(g) + ".xml: ";
        bool found = false;
        // rfind with position 0 tests whether the line starts with the file name. A missing file
        // logs a line too, so this shows only that loading was tried; the check of the texts above
        // covers the content.
        for (const auto& line : log.lines()) found = found || line.rfind(file, 0) == 0;
        EXPECT_TRUE(found) << g;
    }
    EXPECT_FALSE(lang.parseName("ROOM_FEE_TXT_MAP_0").empty());
}

TEST_P(PackagedTexts, PlaceholdersMatchTheirCallers) {
    setCurrentArea(GetParam());
    Lang& lang = Lang::create();
    auto count = [&](std::string_view key) {
        // Without arguments the text keeps its %s marks, so they can be counted.
        std::string s = lang.parse(key);
        int n = 0;
        for (size_t at = s.find("%s"); at != std::string::npos; at = s.find("%s", at + 2)) ++n;
        return n;
    };
    EXPECT_EQ(count(LangConst::ACTIVITY_LUCKY_PLAYER), 2);
    EXPECT_EQ(count(LangConst::ACTIVITY_SECRETARY_RULE), 3);
    EXPECT_EQ(count(LangConst::ACTIVITY_TOKEN_WHEEL_DESC), 3);
    EXPECT_EQ(count(LangConst::MAIL_PARA0_CONTENT), 2);
    EXPECT_EQ(count(LangConst::RECHARGEGIFT_RECHARGE_GIFT_TITLE), 3);
    EXPECT_EQ(count(LangConst::TOURNAMENT_MU_RESULT_WITH_BONUS_TYPE_1), 3);
    EXPECT_EQ(count(LangConst::SHOP_GIVE_ITEM_TO_PLAYER), 2);
    EXPECT_EQ(count(LangConst::GLOBAL_CONFIRM), 0);
    // Both languages fill the lucky player the same way round.
    std::string s = lang.parse(LangConst::ACTIVITY_LUCKY_PLAYER, {"5K", "Budi"});
    EXPECT_NE(s.find("5K"), std::string::npos);
    // For id, Budi must come before 5K although it is the second argument. For global the bound is
    // npos, so Budi only has to be present.
    EXPECT_LT(s.find("Budi"), std::string(GetParam()) == "id" ? s.find("5K") : std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Areas, PackagedTexts, ::testing::Values("id", "global"));

}  // namespace
