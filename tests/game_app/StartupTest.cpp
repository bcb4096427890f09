/*
 * Follows the start-up from boot values to login scene, then the ways between scenes and out of
 * the application. Most tests go through the update scene and run frames until the login window
 * exists; others call one step on a MyApp of their own, to test it without the rest. What a
 * start-up will find, such as the area, the packaged folder, updated tables or a staged package,
 * has to be in place before it begins. Results are read from the window manager, the search paths,
 * the globals and the files left on disk.
 */
#include <algorithm>

#include "AppFixture.h"
#include "ZipMaker.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/table/TblRow.h"
#include "app/proxy/MainUIProxy.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/UpdateScene.h"
#include "app/utils/Area.h"
#include "common/Alert.h"
#include "engine/base/Log.h"
#include "engine/services/Md5.h"
#include "tests/support/RecordingNativeBridge.h"

using engine::Value;

namespace {

// Lines of the log that start with `prefix`, in order, without it.
std::vector<std::string> stepsOf(const engine::LogCapture& cap, const std::string& prefix) {
    // Keeps the order of the log and matches at the start of a line only, so a step name inside
    // other text is not counted.
    std::vector<std::string> out;
    for (const auto& l : cap.lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

}  // namespace

class StartupTest : public AppFixture {
protected:
    // Starts the process as the entry does: the update scene, then frames.
    void startUp() {
        engine::director().replaceScene(engine::Node::create<UpdateScene>());
        framesToLogin();
    }
};

class StartupAreaTest : public StartupTest, public ::testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Areas, StartupAreaTest, ::testing::Values("id", "global"));

TEST_F(StartupTest, RunsItsStepsInOrderAndEndsInTheLoginScene) {
    engine::DebugLevelScope verbose(2);  // the steps are logged at DEBUG 2
    // The capture and the debug level must both be in place before the start-up; steps logged
    // earlier would be missing from the lists below.
    engine::LogCapture cap;
    startUp();

    // enterLoginScene stands before ClientUpdate in this list, yet the scene's onEnter comes after
    // the updater exists; LoginSceneIsEnteredAfterTheUpdaterStarted pins that down.
    EXPECT_EQ(stepsOf(cap, "run: "),
              (std::vector<std::string>{"setSearchPaths", "resourceInit", "gameStartUpInit", "GameStateInit",
                                        "enterLoginScene", "resourcePreload", "ClientUpdate"}));
    EXPECT_EQ(stepsOf(cap, "gameStartUpInit: "),
              (std::vector<std::string>{"srand", "Lang", "models", "sockets", "OFFLINE_COUNT", "FacebookFeedManager",
                                        "HTTPRequest.init", "URLCallback.init", "MainProxy.init", "MainUIProxy.init",
                                        "SocketCallback.init", "ActivityProxy.init", "TaskProxy.init", "RoomProxy.init",
                                        "openBankruptcy"}));
    // What those steps built: the feed table and every handler's listeners.
    EXPECT_FALSE(FacebookFeedManager::instance().DAILY_AWARD_FEED.type.empty());
    // Asks for this very handler, so another listener on the same event would not satisfy it.
    EXPECT_TRUE(MsgDispatcher::instance().hasEventListener("match/spinandgo/join", &MainUIProxy::onEnterRoom));
    EXPECT_GT(MsgDispatcher::instance().listenerCount(msgEventName(0xfe0f)), 0u);

    auto login = WndManager::instance().get<LoginScene>("loginwnd");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(engine::director().getRunningScene(), login);
    EXPECT_FALSE(login->isUpgrade());
    ASSERT_NE(app, nullptr);
    // First start: the built-in version, recorded; the defaults saved; the
    // tables and texts of the area loaded; nothing requested on the desktop.
    EXPECT_EQ(VERSION, "2.0.0");
    EXPECT_EQ(read(upd() + "clientVersion"), "2.0.0");
    EXPECT_TRUE(engine::FileSystem::exists(tmp + GameData::FILE_NAME));
    EXPECT_GT(TblManager::instance().GetTblLength("CardData"), 2);
    EXPECT_GT(Lang::instance().size(), 100u);
    EXPECT_TRUE(app->clientUpdate()->ended());
    EXPECT_EQ(app->clientUpdate()->endReason(), "desktop");
    EXPECT_TRUE(httpClient->requests().empty());
    EXPECT_TRUE(engine::LayoutLoader::instance().isCached(MyApp::ALERT_LAYOUT));
    // The packaged res/ the update scene added is gone from the front.
    const auto& paths = engine::FileSystem::instance().searchPaths();
    // Stops here if the list is too short, since the lines below index it directly.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], upd() + "id/");
    // The build's rasterised art, found beside the test binary like beside the client.
    EXPECT_EQ(paths[1], std::string(CLIENT_BINARY_DIR) + "/res/");
    EXPECT_EQ(paths[2], packagedRes());
}

// A table in the area's update folder is loaded instead of the packaged one.
TEST_P(StartupAreaTest, UpdatedTableReplacesThePackagedOne) {
    const std::string area = GetParam();
    // The setting has to precede the boot values, and both the start-up: the area selects the
    // update folder and the language of the tables.
    engine::Settings::instance().set("area", area);
    boot::initBootValues("windows");
    const std::string lang = area == std::string("id") ? "id_ID" : "en";
    // Two heading lines and one record, in the packaged table's place and under its file name. It
    // must exist before the start-up, which is when the tables are read.
    write(upd() + area + "/sourcetable/" + lang + "/gametips_UTF8.txt",
          "Id#string\tType#string\tMsg#string\r\nId\tType\tMsg\r\n1\t1\tupdated tip\r\n");
    startUp();
    auto row = TblManager::instance().getTableItemByKey("GametipsData", "1");
    ASSERT_NE(row, nullptr);
    // The column headed Msg is read back under its name with a leading underscore.
    EXPECT_EQ(row->get("_Msg").value_or(""), "updated tip");
    // Two heading lines and one record make 3. More would mean that the packaged table had been
    // merged in and not replaced.
    EXPECT_EQ(TblManager::instance().GetTblLength("GametipsData"), 3);
    // The other tables still come from the packaged files of the area's language.
    EXPECT_GT(TblManager::instance().GetTblLength("CardData"), 2);
    EXPECT_EQ(Lang::instance().parse("global_version").empty(), false);
}

TEST_F(StartupTest, ReplyHandlersReachTheApplication) {
    startUp();
    // A table entry reply: the table scene.
    MainUIProxy::instance().openTutorial();
    // Compares the running scene with the registered window, so a window that was registered but
    // never shown would fail.
    EXPECT_EQ(engine::director().getRunningScene(), WndManager::instance().getWnd("roomwnd"));
    // The offline alert's "log in again": the login scene, not as an upgrade.
    MainUIProxy::instance().offline();
    auto alert = Alert::current();
    ASSERT_NE(alert, nullptr);
    // Calls the button's handler directly in place of a tap. The alert is checked first, because
    // without one there are no parameters to use.
    alert->params().listener2();
    auto login = WndManager::instance().get<LoginScene>("loginwnd");
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isUpgrade());
}

TEST_F(StartupTest, LoginSceneIsEnteredAfterTheUpdaterStarted) {
    // A scene that does nothing but report the moment it is entered, so the state at that moment
    // can be examined.
    struct Probe : engine::Scene {
        std::function<void()> entered;
        void onEnter() override { entered(); }
    };
    MyApp a;
    bool entered = false;
    // Replaces the login scene for this MyApp, so run() enters the probe where the real scene
    // would be.
    a.registerScene("LoginScene", [&](const Value&) -> engine::ScenePtr {
        auto p = std::make_shared<Probe>();
        p->entered = [&] {
            // Set before the assertion, which would leave the function on failure. That keeps
            // apart a scene entered too early from one never entered.
            entered = true;
            ASSERT_NE(a.clientUpdate(), nullptr);
            EXPECT_TRUE(GameData::instance().has("vibrateOn"));
        };
        return p;
    });
    a.run();
    // Checked straight after run(), with no frame in between: the scene must have been entered by
    // the time run() returns.
    EXPECT_TRUE(entered);
}

TEST_F(StartupTest, StartUpInitRegistersEveryReplyHandler) {
    // Called by itself, without a scene or a MyApp, so the listeners found below come from this
    // step and not from a later one.
    gameStartUpInit();
    auto& bus = MsgDispatcher::instance();
    EXPECT_TRUE(bus.hasEventListener("match/spinandgo/join", &MainUIProxy::onEnterRoom));
    EXPECT_GT(bus.listenerCount(msgEventName(0xfe0f)), 0u);  // the table's own exit
    EXPECT_TRUE(SocketCallback::instance().isInitialized());
    EXPECT_FALSE(openBankruptcy);
}

// A file present in both the area's update folder and the packaged resources is
// read from the update folder, for either area; another area's folder is ignored.
class SearchPathTest : public StartupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SearchPathTest, UpdateFolderOfTheAreaComesBeforePackagedResources) {
    const std::string area = GetParam();
    const std::string other = area == std::string("id") ? "global" : "id";
    engine::Settings::instance().set("area", area);
    boot::initBootValues("windows");
    ASSERT_EQ(CURRENT_AREA, area);
    const std::string pkg = tmp + "pkg/";
    // Moves the packaged folder into the temporary directory, where the test can decide which
    // files it holds.
    engine::Settings::instance().set("res_dir", pkg);
    write(pkg + "views/probe.txt", "packaged");
    write(pkg + "views/only.txt", "packaged only");
    write(upd() + area + "/views/probe.txt", "updated");
    // Gives only.txt a second version in the other area's folder. Reading the packaged text below
    // shows that this folder is not searched.
    write(upd() + other + "/views/only.txt", "other area");

    // A path that was there before must stay in front: setSearchPaths adds to the list and does
    // not replace it.
    engine::FileSystem::instance().setSearchPaths({"/engine-root/"});
    MyApp a;
    a.setSearchPaths();
    auto& fs = engine::FileSystem::instance();
    const std::string art = MyApp::builtResDir();
    EXPECT_EQ(art, std::string(CLIENT_BINARY_DIR) + "/res/");
    // The order is the rule itself, as the first folder that has a file wins: existing paths, the
    // area's updates, the built art, the packaged files.
    EXPECT_EQ(fs.searchPaths(), (std::vector<std::string>{"/engine-root/", upd() + area + "/", art, pkg}));
    EXPECT_EQ(fs.readFile("views/probe.txt").value_or(""), "updated");
    EXPECT_EQ(fs.readFile("views/only.txt").value_or(""), "packaged only");
    // Images, layouts and sounds follow the same order.
    EXPECT_EQ(engine::resolveResource("views/probe.txt"), upd() + area + "/views/probe.txt");
    EXPECT_EQ(engine::resolveResource("views/only.txt"), pkg + "views/only.txt");
    // Built art wins over the packaged folder, and an update over the built art.
    write(pkg + "login1/loginbg.png", "packaged");
    // The test writes no such file to the built folder, so this needs the art to have been built
    // beforehand.
    EXPECT_EQ(engine::resolveResource("login1/loginbg.png"), art + "login1/loginbg.png");
    write(upd() + area + "/login1/loginbg.png", "updated");
    EXPECT_EQ(engine::resolveResource("login1/loginbg.png"), upd() + area + "/login1/loginbg.png");
    // A loader's path under the packaged folder (an armature's atlas) finds the
    // built image by its relative name; a path elsewhere that is missing stays missing.
    const std::string atlas = "animation/other/other_loginstar/other_loginstar0.png";
    // Nothing was written at this path under the packaged folder. Its prefix is taken off and the
    // rest is looked up, which leads to the built image.
    EXPECT_EQ(engine::resolveResource(pkg + atlas), art + atlas);
    // The empty string is the answer for a file found nowhere.
    EXPECT_EQ(engine::resolveResource(pkg + "no/such.png"), "");
    // The same relative name exists in the built art, but this path does not lie under the
    // packaged folder, so nothing is taken off and no substitute is found.
    EXPECT_EQ(engine::resolveResource(tmp + "elsewhere/" + atlas), "");
}

INSTANTIATE_TEST_SUITE_P(Areas, SearchPathTest, ::testing::Values("id", "global"));

TEST_F(StartupTest, StagedLoadPackageIsMountedAheadOfPackagedResources) {
    const std::string pkg = tmp + "pkg/";
    engine::Settings::instance().set("res_dir", pkg);
    write(pkg + "views/probe.txt", "packaged");
    write(pkg + "views/keep.txt", "packaged keep");
    // The package holds probe.txt alone, so keep.txt shows that files it lacks still come from the
    // packaged folder.
    makeZip(upd() + "code.pkg", {{"views/probe.txt", "from package"}});
    // Taken from the bytes on disk, because the package has to match its code in the list to be
    // accepted.
    const std::string code = UpdateApply::contentDigest(read(upd() + "code.pkg"));
    // The version is above the built-in 2.0.0, so VERSION shows below whether this list was
    // applied. The act "load" is what has the file mounted as a package.
    Value list{{"ver", "2.0.3"},
               {"SvnVersion", "15100"},
               {"stage", Value::array({Value{{"name", "code.pkg"}, {"code", code}, {"act", "load"}}})}};
    // The list's name depends on the platform and was set by the boot values in SetUp. The file
    // must be there before the start-up looks for it.
    write(upd() + LIST_FILENAME, list.dump());

    startUp();

    auto& fs = engine::FileSystem::instance();
    EXPECT_EQ(VERSION, "2.0.3");
    EXPECT_EQ(LOADED_PACKAGES, std::vector<std::string>{upd() + "code.pkg"});
    EXPECT_EQ(fs.readFile("views/probe.txt").value_or(""), "from package");
    EXPECT_EQ(fs.readFile("views/keep.txt").value_or(""), "packaged keep");
    // The result must be a path that can be read as an ordinary file, although the content came
    // out of a zip; read() opens it without the search paths.
    std::string resolved = engine::resolveResource("views/probe.txt");
    EXPECT_EQ(read(resolved), "from package");
}

TEST_F(StartupTest, SceneSwitchesByNameReplaceTheRunningScene) {
    MyApp a;
    a.enterMainScene();
    auto lobby = WndManager::instance().getWnd("lobbywnd");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(engine::director().getRunningScene(), lobby);
    a.enterRoomScene();
    EXPECT_NE(WndManager::instance().getWnd("roomwnd"), nullptr);
    EXPECT_EQ(engine::director().getRunningScene(), WndManager::instance().getWnd("roomwnd"));
    // Leaving a scene also takes its window out of the manager, so a later lookup cannot return a
    // scene that is no longer shown.
    EXPECT_FALSE(WndManager::instance().hasWnd("lobbywnd"));
    // The first argument reaches the login scene as its upgrade flag; the offline alert in the
    // test above leads to a scene without it.
    a.enterLoginScene(Value::array({true}));
    auto login = WndManager::instance().get<LoginScene>("loginwnd");
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isUpgrade());
    EXPECT_FALSE(WndManager::instance().hasWnd("roomwnd"));
    // An unknown name is reported by the return value and leaves the running scene as it was.
    EXPECT_FALSE(a.enterScene("NoSuchScene"));
    EXPECT_EQ(engine::director().getRunningScene(), login);
}

TEST_F(StartupTest, LogOutForgetsOnlyTheSavedLoginAndShowsTheLoginScene) {
    startUp();
    GameData& gd = GameData::instance();
    // The record mixes the two keys that logging out removes with others that must outlive it.
    // Saving first puts them all on disk, so their absence later is the work of the log-out.
    gd["loginType"] = "LoginTypeAnonymous";
    gd["loginData"] = Value{{"sid", "s"}, {"token", "t"}};
    gd["upgradeComplete"] = true;
    gd["tutorialComplete"] = 1;
    gd["playerPhotoDic"]["77"] = Value{{"photoName", "77_1"}, {"link", "http://x"}, {"time", 5}};
    ASSERT_TRUE(gd.save());
    // The token is kept by the log-out while the anonymous flag is cleared, so both start with
    // values that differ from a fresh state.
    GlobalVars::instance().accessToken = "tok";
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    auto oldSelf = GlobalVars::instance().selfInfo;
    // Starts away from 0, so that the reset can be seen.
    HTTPRequest::instance().OFFLINE_COUNT = 4;
    auto oldLobby = &LobbyInfoModel::instance();
    app->enterMainScene();

    // On Android the social sign-out goes to the phone.
    PLATFORM = "android";
    auto bridge = std::make_unique<engine::RecordingNativeBridge>();
    // setNativeBridge takes ownership; this pointer stays good until the bridge is replaced in
    // TearDown.
    auto* rec = bridge.get();
    engine::setNativeBridge(std::move(bridge));
    // The platform is switched around this call only. The start-up ran as Windows, and the boot
    // values are not set again, so area and version stay the same.
    app->gameLogOut(true);
    PLATFORM = "windows";

    EXPECT_EQ(rec->callsOf("logout").size(), 1u);
    EXPECT_EQ(HTTPRequest::instance().OFFLINE_COUNT, 0);
    EXPECT_NE(GlobalVars::instance().selfInfo, oldSelf);
    EXPECT_NE(&LobbyInfoModel::instance(), oldLobby);
    EXPECT_FALSE(GlobalVars::instance().serverInfoModel.isAnonymous);
    EXPECT_EQ(GlobalVars::instance().accessToken, "tok");
    auto login = WndManager::instance().get<LoginScene>("loginwnd");
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isUpgrade());
    EXPECT_FALSE(WndManager::instance().hasWnd("lobbywnd"));

    // What is on disk: the two login keys gone, the rest kept.
    GameData::resetInstance();
    GameData::instance().setUp();
    ASSERT_TRUE(GameData::instance().load());
    const GameData& back = GameData::instance();
    EXPECT_FALSE(back.has("loginType"));
    EXPECT_FALSE(back.has("loginData"));
    EXPECT_TRUE(back.has("upgradeComplete"));
    EXPECT_TRUE(back.has("tutorialComplete"));
    EXPECT_EQ(back.record()["playerPhotoDic"]["77"]["photoName"], "77_1");
    EXPECT_EQ(back.record()["vibrateOn"], true);
}

TEST_F(StartupTest, CloseGoesThroughThePhoneOnAndroidOnly) {
    auto bridge = std::make_unique<engine::RecordingNativeBridge>();
    auto* rec = bridge.get();
    engine::setNativeBridge(std::move(bridge));
    MyApp a;
    PLATFORM = "ios";
    // With the bridge already in place, an empty call list means that the platform held the call
    // back and not that there was no phone to ask.
    a.closeGame();
    EXPECT_TRUE(rec->callsOf("closeGame").empty());
    PLATFORM = "android";
    a.closeGame();
    EXPECT_EQ(rec->callsOf("closeGame").size(), 1u);
}

// The boot values by platform and area.
TEST_F(StartupTest, BootValuesComeFromThePhoneWithDefaultsOffThePhone) {
    auto bridge = std::make_unique<engine::RecordingNativeBridge>();
    auto* rec = bridge.get();
    engine::setNativeBridge(std::move(bridge));

    // The bridge has no answers yet, so area, version and font are the defaults, with 2.11.0 as
    // the Android version for the area id.
    boot::initBootValues("android");
    EXPECT_EQ(BASE_AREA, "id");
    EXPECT_EQ(VERSION, "2.11.0");
    EXPECT_EQ(FONT_NAME, "Tahoma");
    EXPECT_EQ(LIST_FILENAME, "flist_android");
    EXPECT_EQ(SVN_VERSION, "15100");

    rec->answer("getArea", "global");
    rec->answer("getGameId", "g7");
    rec->answer("getLocalCode", "dev9");
    boot::initBootValues("android");
    EXPECT_EQ(BASE_AREA, "global");
    EXPECT_EQ(CURRENT_AREA, "global");
    EXPECT_EQ(currentArea(), "global");
    // The built-in version depends on platform and area together: Android has 2.11.0 for id and
    // 1.10.0 for global, iOS has 1.0.0 for global, and Windows 2.0.0.
    EXPECT_EQ(VERSION, "1.10.0");
    EXPECT_EQ(FONT_NAME, "Arial");
    EXPECT_EQ(GAME_ID, "g7");
    EXPECT_EQ(LOCAL_CODE, "dev9");
    EXPECT_EQ(SVN_VERSION, "15100");
    EXPECT_EQ(PLATFORM, "android");

    rec->answerNamed("getBaseArea", Value{{"area", "global"}});
    boot::initBootValues("ios");
    EXPECT_EQ(CURRENT_AREA, "global");
    EXPECT_EQ(VERSION, "1.0.0");

    // An area the application does not know must not become the current one; it falls back to id.
    rec->answer("getArea", "xx");
    boot::initBootValues("android");
    EXPECT_EQ(CURRENT_AREA, "id");

    // The bridge stays connected and has calls on record already, so the count must stay the same,
    // not be zero.
    size_t calls = rec->calls().size();
    boot::initBootValues("windows");
    EXPECT_EQ(rec->calls().size(), calls);
    EXPECT_EQ(CURRENT_AREA, "id");
    EXPECT_EQ(VERSION, "2.0.0");
    EXPECT_EQ(GAME_ID, "");
    // On the desktop the area comes from the settings, without asking the phone; the setting
    // counts from the next time the boot values are set.
    engine::Settings::instance().set("area", "global");
    boot::initBootValues("windows");
    EXPECT_EQ(CURRENT_AREA, "global");
    EXPECT_EQ(TIME_ZONE.size(), 5u);
}
