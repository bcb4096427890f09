#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Settings.h"
#include "TempDir.h"

using namespace engine;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("CLIENT_SETTINGS");
        unsetenv("CLIENT_AREA");
        unsetenv("CLIENT_DEBUG");
        Settings::resetInstance();
    }
    void TearDown() override {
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
    FileSystem::writeFile(file, R"({"area":"global","debug":1,"test_token":"file-token","frames":"12",
                                    "api_server":"http://10.0.0.2:9000","custom":"kept"})");
    setenv("CLIENT_SETTINGS", file.c_str(), 1);
    setenv("CLIENT_DEBUG", "2", 1);
    const char* argv[] = {"client", "--test-token=flag-token", "--headless", "--screenshot", "/tmp/s.png",
                          "scene.txt", "--frames=30"};
    Settings& s = Settings::instance();
    EXPECT_TRUE(s.init(7, argv));
    EXPECT_EQ(s.area(), "global");              // file
    EXPECT_EQ(s.debugLevel(), 2);               // env over file
    EXPECT_EQ(s.testToken(), "flag-token");     // flag over file
    EXPECT_TRUE(s.headless());                  // bare flag
    EXPECT_EQ(s.screenshot(), "/tmp/s.png");    // "--key value"
    EXPECT_EQ(s.frames(), 30);                  // flag over the file's text "12"
    EXPECT_EQ(s.apiServer(), "http://10.0.0.2:9000");
    EXPECT_EQ(s.text("custom"), "kept");
    EXPECT_EQ(s.args(), std::vector<std::string>{"scene.txt"});
    EXPECT_EQ(s.savedStateKey(), "qmzv");       // untouched default
}

TEST_F(SettingsTest, SettingsFlagNamesTheFileAndBadFilesKeepDefaults) {
    const std::string file = dir / "s.json";
    FileSystem::writeFile(file, R"({"saved_state_key":"abcd"})");
    std::string flag = "--settings=" + file;
    const char* argv[] = {"client", flag.c_str()};
    EXPECT_TRUE(Settings::instance().init(2, argv));
    EXPECT_EQ(Settings::instance().savedStateKey(), "abcd");

    struct Bad {
        const char* name;
        std::string content;
    };
    for (const Bad& b : {Bad{"not json", "{area: global"}, Bad{"array", "[1,2]"}, Bad{"text", "\"x\""},
                         Bad{"empty", ""}}) {
        Settings::resetInstance();
        FileSystem::writeFile(file, b.content);
        LogCapture logs;
        EXPECT_FALSE(Settings::instance().init(2, argv)) << b.name;
        EXPECT_TRUE(logs.contains("settings file")) << b.name;
        EXPECT_EQ(Settings::instance().area(), "id") << b.name;
    }
    Settings::resetInstance();
    std::string missing = "--settings=" + dir / "missing.json";
    const char* argv2[] = {"client", missing.c_str()};
    LogCapture quiet;
    EXPECT_FALSE(Settings::instance().init(2, argv2));
}

TEST_F(SettingsTest, TypedGettersAreLenientAndAreaIsOneOfTwo) {
    Settings& s = Settings::instance();
    s.set("frames", "abc");
    EXPECT_EQ(s.frames(), 0);
    s.set("headless", "yes");
    EXPECT_TRUE(s.headless());
    s.set("headless", "0");
    EXPECT_FALSE(s.headless());
    s.set("http-connect-timeout", "2.5");
    EXPECT_DOUBLE_EQ(s.httpConnectTimeout(), 2.5);
    s.set("area", "mars");
    EXPECT_EQ(s.area(), "id");
    s.set("area", Value::array());
    EXPECT_EQ(s.area(), "id");
    setenv("CLIENT_AREA", "global", 1);
    const char* argv[] = {"client"};
    s.init(1, argv);
    EXPECT_EQ(s.area(), "global");
}
