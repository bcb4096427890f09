/*
 * Exercises the saved game record: defaults on a first start, values kept over a restart, refusal
 * of damaged files and a save that cannot succeed. GameStateInit is the way in; it uses the file
 * if that loads and otherwise falls back to the defaults and writes them. Because the record is a
 * singleton, a test has to reset the instance before it can tell what is on disk from what is
 * still in memory.
 */
#include "AppFixture.h"
#include "engine/services/SavedStore.h"

using engine::Value;

class GameDataTest : public AppFixture {
protected:
    std::string file() const { return tmp + GameData::FILE_NAME; }
    // What a fresh process finds on disk.
    std::optional<Value> reload() {
        // Dropping the instance discards the record in memory, so whatever comes back was read
        // from the file. Without a value the file was missing or refused.
        GameData::resetInstance();
        GameData::instance().setUp();
        if (!GameData::instance().load()) return std::nullopt;
        return GameData::instance().record();
    }
};

TEST_F(GameDataTest, FirstStartWritesTheDefaults) {
    ASSERT_FALSE(engine::FileSystem::exists(file()));
    MyApp a;
    a.GameStateInit();
    ASSERT_TRUE(engine::FileSystem::exists(file()));
    auto v = reload();
    ASSERT_TRUE(v);
    // The record is compared as a whole, so adding or dropping a default key has to be matched
    // here.
    const Value want = {{"baseArea", "id"},
                        {"currentArea", "id"},
                        {"localNotification", Value::object()},
                        {"newFunctionOpenList", Value::object()},
                        {"photoBlacklist", Value::object()},
                        {"hasShowSimpleRoomRule", false},
                        {"playerPhotoDic", Value::object()},
                        {"inviteOfflineNotificationDic", Value::object()},
                        {"vibrateOn", true},
                        {"lastPlayer", "0"},
                        {"currentPlayer", "0"}};
    EXPECT_EQ(*v, want);
    // Empty maps stay maps on disk, never lists.
    EXPECT_TRUE((*v)["localNotification"].is_object());
    // The file is not plain JSON.
    EXPECT_EQ(read(file()).find("vibrateOn"), std::string::npos);
}

TEST_F(GameDataTest, KeptValuesSurviveAndOnlyCurrentAreaFollowsTheRun) {
    MyApp a;
    a.GameStateInit();
    GameData& gd = GameData::instance();
    gd["vibrateOn"] = false;
    // The nested maps are created by indexing. The keys are text even where they look like
    // numbers, and must come back that way.
    gd["localNotification"]["1001"]["3"] = Value{{"id", 3}, {"time", 100}, {"isSet", true}, {"isOpen", false}};
    // An empty map below the top level has to survive the trip through the file as a map too.
    gd["localNotification"]["1002"] = Value::object();
    ASSERT_TRUE(gd.save());

    engine::Settings::instance().set("area", "global");
    boot::initBootValues("windows");
    // Without this reset GameStateInit would work on the record still in memory and the file would
    // not be tested.
    GameData::resetInstance();
    a.GameStateInit();
    const Value& r = GameData::instance().record();
    EXPECT_EQ(r["baseArea"], "id");
    EXPECT_EQ(r["currentArea"], "global");
    EXPECT_EQ(r["vibrateOn"], false);
    EXPECT_EQ(r["localNotification"]["1001"]["3"]["isOpen"], false);
    EXPECT_TRUE(r["localNotification"]["1002"].is_object());
}

// Files the store must refuse: each is treated as missing, and the next start
// replaces it with the defaults.
TEST_F(GameDataTest, UnusableFilesAreReplacedByDefaults) {
    struct Case {
        const char* what;
        // Leaves an unusable file at the path. The first three cases save a proper record with an
        // extra loginType first, so a file that was accepted after all would show itself by that
        // key.
        std::function<void(const std::string& path)> spoil;
    };
    const std::vector<Case> cases = {
        {"another cipher key",
         [](const std::string&) {
             // The key changes before the reset, so the new instance writes with it. It is put
             // back afterwards, and the file then no longer fits the key in use.
             engine::Settings::instance().set("saved_state_key", "abcd");
             GameData::resetInstance();
             GameData::instance()["loginType"] = "LoginTypeFacebook";
             GameData::instance().save();
             engine::Settings::instance().set("saved_state_key", "qmzv");
         }},
        {"another integrity key",
         [](const std::string&) {
             engine::Settings::instance().set("saved_state_integrity_key", "zzzz");
             GameData::resetInstance();
             GameData::instance()["loginType"] = "LoginTypeFacebook";
             GameData::instance().save();
             engine::Settings::instance().set("saved_state_integrity_key", "w7rk");
         }},
        {"a changed byte",
         [](const std::string& p) {
             GameData::resetInstance();
             GameData::instance()["loginType"] = "LoginTypeFacebook";
             GameData::instance().save();
             std::string d = engine::FileSystem::readPath(p).value();
             // Flips one bit of the last byte; the length stays the same, so the size cannot give
             // the change away.
             d.back() = char(d.back() ^ 0x20);
             engine::FileSystem::writeFile(p, d);
         }},
        {"garbage", [](const std::string& p) { engine::FileSystem::writeFile(p, "not a saved state"); }},
        {"an empty file", [](const std::string& p) { engine::FileSystem::writeFile(p, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::FileSystem::removeFile(file());
        c.spoil(file());
        // The spoiling step can leave loginType in memory. Without a reset the check below would
        // see that instead of the file's effect.
        GameData::resetInstance();
        MyApp a;
        a.GameStateInit();
        EXPECT_FALSE(GameData::instance().has("loginType"));
        EXPECT_EQ(GameData::instance().record()["vibrateOn"], true);
        // Reads the file once more: defaults in memory would not prove that they were also
        // written.
        auto v = reload();
        ASSERT_TRUE(v) << "the unusable file was replaced";
        EXPECT_FALSE(v->contains("loginType"));
    }
}

TEST_F(GameDataTest, AFailedSaveIsReportedAndKeepsTheRecord) {
    MyApp a;
    a.GameStateInit();
    GameData& gd = GameData::instance();
    gd["hasShowSimpleRoomRule"] = true;
    // Something in the way of the file: the save fails and nothing is lost in memory.
    engine::FileSystem::removeFile(file());
    // A directory that is not empty now stands at the file's path, so it can neither be opened for
    // writing nor replaced by a rename.
    std::filesystem::create_directories(file() + "/blocked");
    EXPECT_FALSE(gd.save());
    EXPECT_EQ(gd.record()["hasShowSimpleRoomRule"], true);
    EXPECT_TRUE(engine::FileSystem::isDirectory(file()));
}
