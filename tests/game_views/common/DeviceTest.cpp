// Device functions: time zone with its real minutes, server offset, device
// codes, the phone's dialog and the update prompt on each platform, files.
#include <zip.h>

#include <filesystem>

#include "tests/game_views/WidgetFixture.h"
#include "app/app/MyApp.h"
#include "app/const/SysConst.h"
#include "app/lang/LangConst.h"
#include "common/Alert.h"
#include "tests/support/FakeProcessExit.h"
#include "tests/support/RecordingNativeBridge.h"

using namespace engine;
namespace fs = std::filesystem;

// Checks the device functions on the three platforms by changing the globals PLATFORM,
// CURRENT_AREA and TIME_ZONE. On the desktop their effects are seen in an Alert, in a faked
// process exit or in files under the fixture's temporary folder. For phones a
// RecordingNativeBridge takes the place of the native side: it is installed first, keeps the calls
// with their arguments, gives prepared answers and lets a test run a dialog's callbacks by number.
// Several actions start only after a short delay, so those tests look once before and once after
// advancing the clock.
TEST_F(WidgetTest, TimeZoneKeepsItsMinutes) {
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{330, "+0530"}, {480, "+0800"}, {0, "+0000"},    {-180, "-0300"},
                 {540, "+0900"}, {720, "+1200"}, {-300, "-0500"}, {345, "+0545"}};
    for (const auto& c : cases) {
        // The runtime is set up anew for each case with the offset in minutes. 345 is 5 * 60 + 45
        // and gives "+0545"; for -180 the sign is written first and the hours come from 180.
        resetRuntime(true, 1700000000.0, c.minutes);
        EXPECT_EQ(getTimeZone(), c.text);
    }
}

// The delta is how far the server's clock, at +0800, is ahead of the given zone. For "+0530" that
// is 8 h - 5.5 h = 2.5 h = 9000 s, and for "-0500" it is 8 + 5 = 13 hours. Hours that cannot be
// read, as in "+zz00", count as +0000 and give 8 hours.
TEST_F(WidgetTest, ServerDeltaFromTheTimeZone) {
    struct Case {
        const char* tz;
        int64_t delta;
    } cases[] = {{"+0800", 0},    {"+0700", 3600},     {"-0500", 13 * 3600}, {"-0300", 11 * 3600},
                 {"+0530", 9000}, {"+0000", 8 * 3600}, {"", 8 * 3600},       {"+zz00", 8 * 3600}};
    for (const auto& c : cases) EXPECT_EQ(serverDeltaSec(c.tz), c.delta) << c.tz;
    TIME_ZONE = "+0900";
    // Without an argument the global zone is used. East of the server the delta is negative: 8 - 9
    // = -1 hour.
    EXPECT_EQ(serverDeltaSec(), -3600);
}

// The number is 0, 1 or 2 for windows, android and ios, plus 3 in the global area, so ios and
// global give 2 + 3 = 5. Called without arguments it gives the number of the desktop in the id
// area.
TEST_F(WidgetTest, DeviceNumbers) {
    EXPECT_EQ(getDeviceNumber("android", "id"), 1);
    EXPECT_EQ(getDeviceNumber("android", "global"), 4);
    EXPECT_EQ(getDeviceNumber("ios", "id"), 2);
    EXPECT_EQ(getDeviceNumber("ios", "global"), 5);
    EXPECT_EQ(getDeviceNumber("windows", "id"), 0);
    EXPECT_EQ(getDeviceNumber("windows", "global"), 3);
    EXPECT_EQ(getDeviceNumber(), 0);
}

TEST_F(WidgetTest, UpdatePromptOnTheDesktopRunsTheStepOnEitherButton) {
    // The two passes cover both buttons and both areas: Later with "id", then OK with "global".
    for (bool later : {true, false}) {
        CURRENT_AREA = later ? "id" : "global";
        int steps = 0;
        askToUpdateClient([&] { ++steps; });
        auto a = Alert::current();
        ASSERT_TRUE(a);
        // Only searches for the message inside the text, because the desktop alert puts title and
        // message into one label.
        EXPECT_NE(a->textLabel()->getString().find(std::string(SysConst::BIG_CHANGE_LABEL_ANDROID.of(CURRENT_AREA))),
                  std::string::npos);
        EXPECT_EQ(a->buttonL()->getTitleText(), "Later");
        EXPECT_EQ(a->buttonR()->getTitleText(), "OK");
        advance(0.6);
        tap(later ? *a->buttonL() : *a->buttonR());
        EXPECT_EQ(steps, 1);
        EXPECT_FALSE(Alert::current());
    }
}

TEST_F(WidgetTest, UpdatePromptOnAPhoneUsesTheSystemDialog) {
    for (const char* area : {"id", "global"}) {
        // Each pass installs a new recorder, so the sizes checked below count from zero.
        auto rec = std::make_unique<RecordingNativeBridge>();
        auto* bridge = rec.get();
        setNativeBridge(std::move(rec));
        PLATFORM = "android";
        CURRENT_AREA = area;
        int steps = 0;
        askToUpdateClient([&] { ++steps; });
        auto calls = bridge->callsOf("showAlert");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]->args,
                  (std::vector<std::string>{"System Alert", std::string(SysConst::BIG_CHANGE_LABEL_ANDROID.of(area)),
                                            "Later", "OK"}));
        // The first number picks the recorded dialog, the second its callback: 0 belongs to
        // "Later" and 1 to "OK". Both run the step, as on the desktop.
        bridge->invokeCallback(0, 0, "");
        EXPECT_EQ(steps, 1);
        bridge->invokeCallback(0, 1, "");
        EXPECT_EQ(steps, 2);
        auto urls = bridge->callsOf("openUrl");
        // Both answers have been given by now, yet the store page was opened once, not twice.
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0]->args[0], SysConst::APP_URL_ANDROID.of(area));
    }
}

TEST_F(WidgetTest, SystemAlertWithOneLabelShowsOneButton) {
    int yes = 0, no = 0;
    // The arguments are title, message, the two labels and the two handlers in the same order.
    // Title and message are joined by a line break, and without a second label the right button is
    // hidden.
    SystemAlert(
        "Hint", "Really?", "OK", "", [&] { ++yes; }, [&] { ++no; });
    auto a = Alert::current();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->textLabel()->getString(), "Hint\nReally?");
    EXPECT_FALSE(a->buttonR()->isVisible());
    advance(0.6);
    tap(*a->buttonL());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    // The close button counts as the other button.
    SystemAlert(
        "", "Quit?", "Yes", "No", [&] { ++yes; }, [&] { ++no; });
    advance(0.6);
    // Closing the window is still an answer: a caller waiting for one of its handlers gets the
    // second one.
    tap(*Alert::current()->closeButton());
    EXPECT_EQ(no, 1);
}

TEST_F(WidgetTest, ShortcutOfferCreatesItLaterOnAndroid) {
    auto rec = std::make_unique<RecordingNativeBridge>();
    auto* bridge = rec.get();
    setNativeBridge(std::move(rec));
    PLATFORM = "android";
    createShortCut();
    auto calls = bridge->callsOf("showAlert");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->args[0], text(LangConst::GLOBAL_HINT));
    EXPECT_EQ(calls[0]->args[2], text(LangConst::GLOBAL_CANCEL));
    bridge->invokeCallback(0, 1, "");
    // Accepting does not create the shortcut at once; the call comes later from a timer, within
    // the 0.35 s advanced below.
    EXPECT_TRUE(bridge->callsOf("createShortCut").empty());
    advance(0.35);
    EXPECT_EQ(bridge->callsOf("createShortCut").size(), 1u);
}

TEST_F(WidgetTest, PhoneFactsAndTheirDefaults) {
    // Without a phone the functions fall back to fixed values: no game id, the area "id" and not a
    // first start.
    EXPECT_EQ(getGameId(), "");
    EXPECT_EQ(getBaseArea(), "id");
    EXPECT_FALSE(isFirstStart());
    auto rec = std::make_unique<RecordingNativeBridge>();
    // Answers are set before the bridge is handed over. answer serves the plain calls, answerNamed
    // the calls that return named fields.
    rec->answer("getArea", "global");
    rec->answer("isFirstStart", "1");
    rec->answerNamed("getGameId", Value{{"gameId", "77"}});
    auto* bridge = rec.get();
    setNativeBridge(std::move(rec));
    PLATFORM = "android";
    EXPECT_EQ(getBaseArea(), "global");
    EXPECT_TRUE(isFirstStart());
    // The last log entry is still the one for the area, although isFirstStart ran after it.
    EXPECT_EQ(bridge->callsOf("showLuaLog").back()->args, (std::vector<std::string>{"global", "AREA"}));
    PLATFORM = "ios";
    EXPECT_EQ(getGameId(), "77");
    // The prepared "1" is still there, but on iOS the first start is always reported as false.
    EXPECT_FALSE(isFirstStart());
}

TEST_F(WidgetTest, CloseGameEndsTheDesktopProcess) {
    // Must be installed before closeGame, which would otherwise end the test program itself.
    auto exits = FakeProcessExit::install();
    closeGame();
    EXPECT_EQ(exits->exits, 1);
    EXPECT_EQ(exits->lastCode, 0);
    PLATFORM = "ios";
    closeGame();
    // On iOS the process is left running, so the count stays at 1.
    EXPECT_EQ(exits->exits, 1);
}

TEST_F(WidgetTest, RmdirIsTrueOnlyWhenTheTreeIsGone) {
    const std::string root = tmp + "upd/id/";
    fs::create_directories(root + "a/b");
    FileSystem::writeFile(root + "a/b/c.txt", "x");
    FileSystem::writeFile(root + "top.txt", "y");
    EXPECT_TRUE(rmdir(root));
    EXPECT_FALSE(fs::exists(root));
    // Only the named folder goes; its parent stays.
    EXPECT_TRUE(fs::exists(tmp + "upd"));
    EXPECT_TRUE(rmdir(tmp + "nothing/"));  // nothing there: nothing to delete
    // An empty path is refused, unlike a missing folder, which counts as deleted. It is passed as
    // a std::string because a plain literal could pick the C library's rmdir(const char*) where
    // that is declared.
    EXPECT_FALSE(rmdir(std::string()));
    EXPECT_TRUE(exists(tmp + "upd"));
    EXPECT_FALSE(exists(tmp + "upd/id"));
}

namespace {
// Writes a new archive with the given names and contents, replacing an existing file. A failed
// ASSERT here leaves only this helper and not the calling test.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    for (const auto& [name, data] : entries) {
        // The last argument 0 means libzip neither copies nor frees the data. It reads the strings
        // when the archive is closed, so the entries must live until then.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written to disk only here; before this call there is no finished file to
    // unpack.
    ASSERT_EQ(zip_close(z), 0);
}
}  // namespace

TEST_F(WidgetTest, UnzipReportsSuccessOrFailure) {
    const std::string dir = tmp + "upd/";
    fs::create_directories(dir);
    const std::string a = "hello", b = "world";
    makeZip(dir + "good.zip", {{"res/a.txt", a}, {"b.txt", b}});
    // An older file of the same name is put there first, to show that unpacking overwrites it. The
    // folder res does not exist yet and has to be created.
    FileSystem::writeFile(dir + "b.txt", "old");
    EXPECT_TRUE(unzipFile(dir, "good.zip"));
    EXPECT_EQ(FileSystem::readPath(dir + "res/a.txt").value_or(""), "hello");
    EXPECT_EQ(FileSystem::readPath(dir + "b.txt").value_or(""), "world");
    FileSystem::writeFile(dir + "broken.zip", "not a zip at all");
    EXPECT_FALSE(unzipFile(dir, "broken.zip"));
    EXPECT_FALSE(unzipFile(dir, "missing.zip"));
    const std::string evil = "x";
    // This name climbs one level out of the target folder and would land in tmp. The whole call
    // reports failure and no file appears there.
    makeZip(dir + "evil.zip", {{"../escaped.txt", evil}});
    EXPECT_FALSE(unzipFile(dir, "evil.zip"));
    EXPECT_FALSE(fs::exists(tmp + "escaped.txt"));
}

TEST_F(WidgetTest, AndroidUnzipReportsTheNativeAnswer) {
    auto rec = std::make_unique<RecordingNativeBridge>();
    auto* bridge = rec.get();
    setNativeBridge(std::move(rec));
    PLATFORM = "android";
    // With no answer from the phone the result is false, and the log shows it as "null". Only the
    // answer decides; the desktop's own unpacking is not used.
    EXPECT_FALSE(unzipFile("/data/upd/", "r.zip"));  // no answer
    EXPECT_EQ(bridge->callsOf("showLuaLog").back()->args, (std::vector<std::string>{"r.zip: null", "UNZIP_RES"}));
    bridge->answer("unzip", "true");
    EXPECT_TRUE(unzipFile("/data/upd/", "r.zip"));
    EXPECT_EQ(bridge->callsOf("unzip").back()->args, (std::vector<std::string>{"/data/upd/", "r.zip"}));
}

TEST_F(WidgetTest, PhoneOperationsPerPlatform) {
    auto rec = std::make_unique<RecordingNativeBridge>();
    auto* bridge = rec.get();
    setNativeBridge(std::move(rec));
    OpenUrl("https://example.org");  // the desktop opens nothing
    vibrate(500);
    regMsgSocketDelegate();
    // All three calls above leave no trace on the desktop, even with a bridge installed.
    EXPECT_TRUE(bridge->calls().empty());
    PLATFORM = "android";
    OpenUrl("https://example.org");
    vibrate(500);
    regMsgSocketDelegate();
    EXPECT_EQ(bridge->callsOf("openUrl").at(0)->args, std::vector<std::string>{"https://example.org"});
    // Numbers reach the phone as text, so 500 is recorded as "500".
    EXPECT_EQ(bridge->callsOf("vibrate").at(0)->args, std::vector<std::string>{"500"});
    EXPECT_EQ(bridge->callsOf("regMsgSocketDelegate").at(0)->args, std::vector<std::string>{"checkMsgSocketReconnect"});
    PLATFORM = "ios";
    OpenUrl("https://example.org");
    // iOS has its own method name here and takes the address as a named field, not as a plain
    // argument.
    EXPECT_EQ(bridge->callsOf("openUrlForLua").at(0)->fields, (Value{{"url", "https://example.org"}}));
}

TEST_F(WidgetTest, GuestUpgradeOfferStartsTheBindingLater) {
    // On iOS the offer is our own alert and the binding goes to the phone.
    PLATFORM = "ios";
    auto rec = std::make_unique<engine::RecordingNativeBridge>();
    auto* bridge = rec.get();
    engine::setNativeBridge(std::move(rec));
    auto upgrades = [&] { return bridge->callsOf("anonymousUpgrade").size(); };
    // Has to run before the offer is accepted, or nobody would start the binding.
    MyApp::listenToGuestUpgrade();  // the app starts the binding the offer asks for
    askToUpgrade();
    // The offer is delayed too: no alert right after the call, but one 0.15 s later.
    EXPECT_FALSE(Alert::current());
    advance(0.15);
    auto a = Alert::current();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->buttonL()->getTitleText(), text(LangConst::GLOBAL_CANCEL));
    EXPECT_EQ(a->buttonR()->getTitleText(), text(LangConst::LOBBY_UPGRADE));
    advance(0.6);
    tap(*a->buttonR());
    EXPECT_FALSE(Alert::current());
    // The alert is already closed, but the binding waits for its own short delay and starts during
    // the next 0.15 s.
    EXPECT_EQ(upgrades(), 0u);
    advance(0.15);
    EXPECT_EQ(upgrades(), 1u);
}
