/*
 * Checks how Settings merges its sources and what it refuses. Values start from built-in defaults,
 * then the settings file, environment variables and command-line flags are laid over them, in that
 * order. init() does the merging and returns false with the reason in error(), while the typed
 * getters read the result. Settings is a singleton and the environment belongs to the whole
 * process, so the tests reset the instance between rounds and remove the variables they set.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Settings.h"
#include "TempDir.h"

using namespace engine;

class SettingsTest : public ::testing::Test {
protected:
    // Variables from the developer's shell would override the defaults and the file, so they are
    // removed before the first init().
    void SetUp() override {
        unsetenv("CLIENT_SETTINGS");
        unsetenv("CLIENT_AREA");
        unsetenv("CLIENT_DEBUG");
        unsetenv("CLIENT_API_SERVER");
        Settings::resetInstance();
    }
    void TearDown() override {
        // The log's debug level is kept outside Settings, so resetting the instance would not
        // bring it back to 0 for the next test.
        setDebugLevel(0);
        unsetenv("CLIENT_SETTINGS");
        unsetenv("CLIENT_AREA");
        unsetenv("CLIENT_DEBUG");
        Settings::resetInstance();
    }
    TempDir dir;
};

TEST_F(SettingsTest, DocumentedDefaults) {
    Settings& s = Settings::instance();
    EXPECT_EQ(s.savedStateKey(), "qmzv");
    EXPECT_EQ(s.savedStateIntegrityKey().size(), 4u);
    EXPECT_EQ(s.testToken(), "vexul");
    EXPECT_EQ(s.area(), "id");
    EXPECT_EQ(s.debugLevel(), 0);
    EXPECT_FALSE(s.headless());
    EXPECT_EQ(s.frames(), 0);
    EXPECT_EQ(s.screenshot(), "");
    EXPECT_EQ(s.script(), "");
    EXPECT_EQ(s.writableDir(), "");
    EXPECT_DOUBLE_EQ(s.httpConnectTimeout(), 10.0);
    EXPECT_FALSE(s.apiServer().empty());
    EXPECT_NE(s.updateServer("id"), s.updateServer("global"));
    EXPECT_NE(s.versionReportUrl().find("home_api/update_game_version"), std::string::npos);
}

TEST_F(SettingsTest, FileThenEnvironmentThenFlagsOverride) {
    const std::string file = dir / "settings.json";
    // "frames" is given as text on purpose: a flag replaces it further down, and text that holds a
    // whole number must not make init() fail.
    FileSystem::writeFile(file, R"({"area":"global","debug":1,"test_token":"file-token","frames":"12",
                                    "api_server":"http://10.0.0.2:9000","custom":"kept"})");
    setenv("CLIENT_SETTINGS", file.c_str(), 1);
    setenv("CLIENT_DEBUG", "2", 1);
    // Covers each form of argument: "--key=value", a bare yes/no flag, "--key value" in two
    // arguments, and a plain argument, which ends up in args(). The program name counts towards
    // the 7 passed to init().
    const char* argv[] = {
        "client", "--test-token=flag-token", "--headless", "--screenshot", "/tmp/s.png", "scene.txt", "--frames=30"};
    Settings& s = Settings::instance();
    EXPECT_TRUE(s.init(7, argv));
    EXPECT_EQ(s.area(), "global");            // file
    EXPECT_EQ(s.debugLevel(), 2);             // env over file
    EXPECT_EQ(s.testToken(), "flag-token");   // flag over file
    EXPECT_TRUE(s.headless());                // bare flag
    EXPECT_EQ(s.screenshot(), "/tmp/s.png");  // "--key value"
    EXPECT_EQ(s.frames(), 30);                // flag over the file's text "12"
    EXPECT_EQ(s.apiServer(), "http://10.0.0.2:9000");
    EXPECT_EQ(s.text("custom"), "kept");
    EXPECT_EQ(s.args(), std::vector<std::string>{"scene.txt"});
    EXPECT_EQ(s.savedStateKey(), "qmzv");  // untouched default
}

TEST_F(SettingsTest, SettingsFlagNamesTheFileAndBadFilesStopTheStart) {
    const std::string file = dir / "s.json";
    FileSystem::writeFile(file, R"({"saved_state_key":"abcd"})");
    // Kept in a named string because argv holds only a pointer to its characters, and the same
    // argv is reused for every bad file below.
    std::string flag = "--settings=" + file;
    const char* argv[] = {"client", flag.c_str()};
    EXPECT_TRUE(Settings::instance().init(2, argv));
    EXPECT_EQ(Settings::instance().savedStateKey(), "abcd");

    struct Bad {
        const char* name;
        std::string content;
        std::string error;  // expected in error() after the file name
    };
    for (const Bad& b :
         {Bad{"not json", "{\n  \"area\": \"global\",\n  area: 1\n}", ": not valid JSON at line 3, column 3"},
          Bad{"unclosed", "{\"area\": \"global\"", ": not valid JSON at line 1, column 18"},
          Bad{"array", "[1,2]", " is not a JSON object"}, Bad{"text", "\"x\"", " is not a JSON object"},
          Bad{"empty", "", ": not valid JSON at line 1, column 1"}}) {
        Settings::resetInstance();
        FileSystem::writeFile(file, b.content);
        EXPECT_FALSE(Settings::instance().init(2, argv)) << b.name;
        EXPECT_NE(Settings::instance().error().find("settings file " + file + b.error), std::string::npos)
            << b.name << ": " << Settings::instance().error();
        // A refused file must leave no trace: the first two contents name another area before they
        // break off, yet the default still applies.
        EXPECT_EQ(Settings::instance().area(), "id") << b.name;
    }
    Settings::resetInstance();
    // The / binds tighter than the +, so the path is built first and the flag text is put in front
    // of it.
    std::string missing = "--settings=" + dir / "missing.json";
    const char* argv2[] = {"client", missing.c_str()};
    EXPECT_FALSE(Settings::instance().init(2, argv2));
    EXPECT_NE(Settings::instance().error().find("missing.json does not exist"), std::string::npos);
}

TEST_F(SettingsTest, UnknownFlagsStopWithTheClosestKnownKey) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    // A near miss gets a suggestion, while "--bogus" and "-x" are expected to be named as unknown.
    // The last two cases need a value and find none: one stands at the end, the other is followed
    // by a flag, which must not be swallowed as its value.
    for (const Case& c :
         {Case{{"--bogus"}, "unknown option --bogus"},
          Case{{"--headles"}, "unknown option --headles (closest known key: --headless)"},
          Case{{"--api-sever=http://10.0.0.1"}, "unknown option --api-sever (closest known key: --api-server)"},
          Case{{"--headless", "--scren", "x.png"}, "closest known key: --screenshot"},
          Case{{"-x"}, "unknown option -x"}, Case{{"--frames"}, "--frames needs a value"},
          Case{{"--script", "--headless"}, "--script needs a value"}}) {
        Settings::resetInstance();
        std::vector<const char*> argv = {"client"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_FALSE(Settings::instance().init(int(argv.size()), argv.data())) << c.args[0];
        // Searches for a part of the message, which lets a case name only the piece it cares
        // about, as the "--scren" one does.
        EXPECT_NE(Settings::instance().error().find(c.error), std::string::npos)
            << c.args[0] << ": " << Settings::instance().error();
    }
    // A yes/no flag never takes the next argument as its value.
    Settings::resetInstance();
    // "scene.txt" follows a yes/no flag and must land in args(), whereas "--frames" does take the
    // "3" after it. The dashes in "--debug-fps" become the underscore of the key debug_fps.
    const char* argv[] = {"client", "--headless", "scene.txt", "--debug-fps", "--frames", "3"};
    ASSERT_TRUE(Settings::instance().init(6, argv)) << Settings::instance().error();
    EXPECT_TRUE(Settings::instance().headless());
    EXPECT_TRUE(Settings::instance().flag("debug_fps"));
    EXPECT_EQ(Settings::instance().frames(), 3);
    EXPECT_EQ(Settings::instance().args(), std::vector<std::string>{"scene.txt"});
}

TEST_F(SettingsTest, EverySourceReachesTheEngineSwitchesAndIsTypeChecked) {
    const std::string file = dir / "s.json";
    FileSystem::writeFile(file, R"({"headless": true, "frames": 30, "debug_mem": "yes", "typo_key": 1})");
    setenv("CLIENT_SETTINGS", file.c_str(), 1);
    // A variable's name is the key in upper case after CLIENT_, so this one sets "screenshot".
    setenv("CLIENT_SCREENSHOT", "x.png", 1);
    const char* argv[] = {"client"};
    LogCapture logs;
    ASSERT_TRUE(Settings::instance().init(1, argv)) << Settings::instance().error();
    // Removed by hand because the fixture does not clear this variable. The values are unaffected,
    // as init() has already read them.
    unsetenv("CLIENT_SCREENSHOT");
    const Value& v = Settings::instance().values();
    EXPECT_EQ(v["headless"], true);
    EXPECT_EQ(v["frames"], 30);
    // The text passes the yes/no check but is stored as written, not turned into true.
    EXPECT_EQ(v["debug_mem"], "yes");
    EXPECT_EQ(v["screenshot"], "x.png");
    EXPECT_TRUE(logs.contains("unknown key \"typo_key\""));  // kept, with a warning

    struct Bad {
        const char* var;
        const char* value;
        const char* error;
    };
    // Without the file, each round below has the one bad variable as its only source besides the
    // defaults.
    unsetenv("CLIENT_SETTINGS");
    for (const Bad& b : {Bad{"CLIENT_HEADLESS", "maybe", "setting headless must be true or false, not 'maybe'"},
                         Bad{"CLIENT_FRAMES", "lots", "setting frames must be a whole number, not 'lots'"},
                         Bad{"CLIENT_DEBUG", "1.5", "setting debug must be a whole number"},
                         Bad{"CLIENT_HTTP_TIMEOUT", "soon", "setting http_timeout must be a number"}}) {
        Settings::resetInstance();
        setenv(b.var, b.value, 1);
        EXPECT_FALSE(Settings::instance().init(1, argv)) << b.var;
        // Cleared before the message is checked, so the next round does not fail on this variable
        // instead of its own.
        unsetenv(b.var);
        EXPECT_NE(Settings::instance().error().find(b.error), std::string::npos)
            << b.var << ": " << Settings::instance().error();
    }
}

TEST_F(SettingsTest, AnAddressWithoutASchemeIsNamedByItsSetting) {
    const char* argv[] = {"client", "--api-server=127.0.0.1:8080"};
    LogCapture logs;
    EXPECT_TRUE(Settings::instance().init(2, argv));
    // Unlike a value of the wrong type, a bad address does not stop the start; it gives exactly
    // one line in the log, naming the setting.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("setting api_server is '127.0.0.1:8080': only http and https URLs are accepted"),
              std::string::npos)
        << logs.lines()[0];
    Settings::resetInstance();
    const char* good[] = {"client", "--api-server=HTTPS://10.0.0.1:8080"};
    // Drops the warning from the first part, so the empty log below speaks for the second address
    // alone. Its upper-case scheme must be accepted.
    logs.clear();
    EXPECT_TRUE(Settings::instance().init(2, good));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(SettingsTest, HelpListsEverySettingWithItsDefaultButNoSecrets) {
    // Adds a key at run time, which from then on is treated like a built-in one in the help text,
    // as a flag and for its default.
    Settings::declare({"game_only_key", "abc", "a key the game reads"});
    const std::string help = Settings::helpText();
    for (const auto& s : Settings::knownSettings()) {
        std::string flag = "--" + s.key;
        // Keys are written with underscores and flags with dashes, so game_only_key is looked up
        // as --game-only-key.
        for (auto& c : flag) c = c == '_' ? '-' : c;
        // The two spaces on either side make this match a whole flag: a search for "--debug" alone
        // could stop at "--debug-fps".
        auto at = help.find("  " + flag + "  ");
        ASSERT_NE(at, std::string::npos) << s.key;
        // Cuts the text from the flag up to the next line indented by six spaces, so "default" has
        // to stand in this setting's own entry and not in a later one.
        std::string entry = help.substr(at, help.find("\n      ", at) - at);
        EXPECT_NE(entry.find("default "), std::string::npos) << s.key;
        EXPECT_FALSE(s.meaning.empty()) << s.key;
        EXPECT_NE(help.find(s.meaning), std::string::npos) << s.key;
    }
    EXPECT_NE(help.find("--frames  (CLIENT_FRAMES)  default 0"), std::string::npos);
    EXPECT_NE(help.find("--game-only-key  (CLIENT_GAME_ONLY_KEY)  default \"abc\""), std::string::npos);
    // The defaults of the key and token settings must not be printed, although the loop above
    // still requires the word "default" in their entries.
    EXPECT_EQ(help.find("qmzv"), std::string::npos);
    EXPECT_EQ(help.find("vexul"), std::string::npos);
    // A declared key is a known flag, with its default.
    const char* argv[] = {"client", "--game-only-key=x", "--help"};
    // Asking for help does not stop init(): the other flags are still applied and helpRequested()
    // only reports the wish.
    EXPECT_TRUE(Settings::instance().init(3, argv));
    EXPECT_EQ(Settings::instance().text("game_only_key"), "x");
    EXPECT_TRUE(Settings::instance().helpRequested());
    Settings::resetInstance();
    // The declaration outlives the instance: after a reset the value given by flag is gone, but
    // the declared default is back.
    EXPECT_EQ(Settings::instance().text("game_only_key"), "abc");
}

TEST_F(SettingsTest, TypedGettersAreLenientAndAreaIsOneOfTwo) {
    Settings& s = Settings::instance();
    // set() takes a value that init() would refuse, so the getter has to cope with it and falls
    // back to 0.
    s.set("frames", "abc");
    EXPECT_EQ(s.frames(), 0);
    s.set("headless", "yes");
    EXPECT_TRUE(s.headless());
    s.set("headless", "0");
    EXPECT_FALSE(s.headless());
    // set() accepts the spelling with dashes as well, and the getter reads the number out of the
    // text.
    s.set("http-connect-timeout", "2.5");
    EXPECT_DOUBLE_EQ(s.httpConnectTimeout(), 2.5);
    // An unknown area, or a value that is not even text, reads as "id", so callers see one of the
    // two known areas whatever was stored.
    s.set("area", "mars");
    EXPECT_EQ(s.area(), "id");
    s.set("area", Value::array());
    EXPECT_EQ(s.area(), "id");
    setenv("CLIENT_AREA", "global", 1);
    const char* argv[] = {"client"};
    // The environment is laid over what set() left behind, so the array stored above gives way to
    // "global".
    s.init(1, argv);
    EXPECT_EQ(s.area(), "global");
}
