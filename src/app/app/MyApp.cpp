/*
 * Drives the application from start-up to log-out: it orders the search paths, loads tables,
 * builds models, sockets and reply handlers, restores the saved state and switches scenes through
 * factories kept by name. Resource names are resolved against the file system's search paths, so
 * files in the update folders win over packaged ones. The order in run() matters, since each step
 * relies on what earlier ones set up. A scene asked for during run() is only built there and shown
 * at its end.
 */
#include "app/app/MyApp.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>

#include "app/app/Boot.h"
#include "app/app/ClientUpdate.h"
#include "app/app/GameData.h"
#include "app/app/UpdateApply.h"
#include "app/event/SocketCallback.h"
#include "app/event/URLCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/net/HTTPRequest.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/ActivityProxy.h"
#include "app/proxy/MainProxy.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/RoomProxy.h"
#include "app/proxy/TaskProxy.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/event/MsgDispatcher.h"
#include "app/platform/DeviceFunctions.h"
#include "app/sdk/FacebookSDK.h"
#include "app/table/InitTbl.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Md5.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Settings.h"
#include "engine/services/Zip.h"
#include "engine/ui/LayoutLoader.h"

using engine::FileSystem;
using engine::Value;

MyApp* app = nullptr;
bool openBankruptcy = false;

namespace {

std::string withSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s.push_back('/');
    return s;
}

// A name ending in ".zip" counts even when nothing is there yet. Otherwise an existing plain file
// on the search path is taken for an archive whatever its extension, since a loose folder would be
// a directory.
bool isArchive(const std::string& p) {
    return (p.size() > 4 && p.compare(p.size() - 4, 4, ".zip") == 0) ||
           (FileSystem::exists(p) && !FileSystem::isDirectory(p));
}

// Images, layouts, animations and sounds follow the file system's search paths.
// An entry of a mounted archive is copied out once into a cache folder, since the
// engine's loaders open files by path.
struct MountedResolver {
    std::string cacheDir;
    // Each archive's listing is read once and kept as long as this resolver, so an archive
    // replaced on disk is not noticed until a new resolver is installed.
    std::map<std::string, std::set<std::string>> entries;  // by archive
    // Names found, with the search path they were found under. An earlier path
    // is asked again each time (a file may be put there while the client runs);
    // the later ones are not, so that a packaged image costs a stat or two.
    struct Found {
        std::string path;
        // Position in foundUnder; foundEarlier() checks just the positions below it.
        size_t index;
    };
    std::unordered_map<std::string, Found> found;
    std::vector<std::string> foundUnder;
    std::unordered_map<std::string, bool> archives;  // by existing search path

    // Turns a resource name into a path that can be opened. Absolute names are used as they are if
    // they exist; one under the packaged folder is otherwise retried by its relative part, so with
    // "/g/res/" the name "/g/res/ui/a.png" is looked up as "ui/a.png". That part is relative, so
    // the call recurses once at most. Relative names go through the search paths in order and fall
    // back to the engine's own lookup.
    std::string operator()(const std::string& name) {
        if (name.empty()) return {};
        if (FileSystem::isAbsolute(name)) {
            if (FileSystem::exists(name)) return name;
            // Loaders that build paths under the packaged folder (armature atlases)
            // find the rasterised art by the same relative name.
            const std::string res = MyApp::packagedResDir();
            // The length test also refuses the folder itself, which would leave an empty relative
            // name.
            if (name.size() <= res.size() || name.compare(0, res.size(), res) != 0) return {};
            const std::string rel = name.substr(res.size());
            return UpdateApply::isSafeName(rel) ? (*this)(rel) : std::string();
        }
        if (!UpdateApply::isSafeName(name)) return engine::defaultResolveResource(name);
        const auto& paths = FileSystem::instance().searchPaths();
        // Stored indexes are positions in the old path list, so a change in the list makes all of
        // them meaningless.
        if (paths != foundUnder) {
            found.clear();
            foundUnder = paths;
        }
        // A hit at index 2 is reused after looking at paths 0 and 1 only. The stored path itself
        // is not tested again.
        if (auto it = found.find(name); it != found.end() && !foundEarlier(name, it->second.index))
            return it->second.path;
        for (size_t i = 0; i < paths.size(); ++i) {
            std::string path = lookIn(paths[i], name);
            if (path.empty()) continue;
            found[name] = Found{path, i};
            return path;
        }
        // An entry reaches this point when an earlier path seemed to have the name but the search
        // found nothing usable. Misses are not stored, so a file that appears later is found.
        found.erase(name);
        return engine::defaultResolveResource(name);
    }

    // Answers from existence alone, so a directory of that name counts here though lookIn()
    // rejects it. The cost is just a repeated full search.
    bool foundEarlier(const std::string& name, size_t index) {
        for (size_t i = 0; i < index && i < foundUnder.size(); ++i) {
            const std::string& p = foundUnder[i];
            if (archive(p)) {
                if (entriesOf(p).count(name)) return true;
            } else if (FileSystem::exists(withSlash(p) + name)) {
                return true;
            }
        }
        return false;
    }

    bool archive(const std::string& p) {
        if (auto it = archives.find(p); it != archives.end()) return it->second;
        const bool is = isArchive(p);
        // The answer is stored only for a path that exists, because a missing one may later be
        // created as either a folder or a file.
        if (FileSystem::exists(p)) archives.emplace(p, is);
        return is;
    }

    // The returned reference stays valid when other archives are added, as std::map does not move
    // its elements.
    const std::set<std::string>& entriesOf(const std::string& p) {
        auto it = entries.find(p);
        if (it == entries.end()) {
            auto names = engine::zipEntryNames(p);
            it = entries.emplace(p, std::set<std::string>(names.begin(), names.end())).first;
        }
        return it->second;
    }

    std::string lookIn(const std::string& p, const std::string& name) {
        if (archive(p)) {
            if (!entriesOf(p).count(name)) return {};
            // The digest of the archive's path gives each archive its own cache folder, so
            // "ui/a.png" from two packages does not collide.
            const std::string out = cacheDir + engine::md5Hex(p) + "/" + name;
            // An earlier copy is reused without comparing it to the archive; setSearchPaths()
            // empties the cache so that copies do not outlive a start.
            if (FileSystem::exists(out)) return out;
            auto data = engine::readZipEntry(p, name);
            if (!data) return {};
            // Entry names may contain folders, which must exist before the file is written. The
            // cut keeps everything up to the last slash.
            FileSystem::makeDirs(out.substr(0, out.find_last_of('/') + 1));
            return FileSystem::writeFile(out, *data) ? out : std::string();
        }
        const std::string full = withSlash(p) + name;
        return FileSystem::exists(full) && !FileSystem::isDirectory(full) ? full : std::string();
    }
};

// Reads the Linux link to the running program. Where it cannot be read the result is empty, and
// callers then leave out the places beside the executable.
std::string exeDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : withSlash(p.parent_path().string());
}

// Table or text folders mark the packaged resources; a res/ folder with neither may be the build's
// rasterised art, which builtResDir() looks for.
bool looksLikeRes(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p / "sourcetable", ec) || std::filesystem::is_directory(p / "lang", ec);
}

void step(const char* where, const char* name) { engine::debugLog(2, where, ": ", name); }

}  // namespace

MyApp::MyApp() {
    app = this;
    registerScene("LoginScene", [](const Value& args) -> engine::ScenePtr {
        // A switch without arguments passes an empty array, which means no upgrade.
        bool upgrade = args.is_array() && !args.empty() && engine::val::truthy(args[0]);
        return LoginScene::create(upgrade);
    });
    registerScene("MainScene", [](const Value&) -> engine::ScenePtr { return MainScene::create(); });
    registerScene("RoomScene", [](const Value&) -> engine::ScenePtr { return RoomScene::create(); });
}

MyApp::~MyApp() {
    // A newer MyApp may have taken over the global pointer, and destroying the older one must not
    // clear it.
    if (app == this) app = nullptr;
}

std::string MyApp::packagedResDir() {
    const std::string setting = engine::Settings::instance().text("res_dir");
    if (!setting.empty()) return withSlash(setting);
    std::vector<std::filesystem::path> candidates;
    if (std::string d = exeDir(); !d.empty()) {
        candidates.emplace_back(std::filesystem::path(d) / "res");
        candidates.emplace_back(std::filesystem::path(d) / ".." / "res");
    }
    std::error_code ec;
    candidates.emplace_back(std::filesystem::current_path(ec) / "res");
    for (const auto& c : candidates)
        if (looksLikeRes(c)) return withSlash(std::filesystem::weakly_canonical(c, ec).string());
    // Nothing matched, so the plain relative folder is returned untested; callers get a usable
    // string but not a promise that it exists.
    return "res/";
}

std::string MyApp::builtResDir() {
    const std::string d = exeDir();
    if (d.empty()) return {};
    std::error_code ec;
    // Both sides are made canonical before the comparison, so "bin/../res/" and "res/" are
    // recognised as the same folder.
    const std::string packaged = withSlash(std::filesystem::weakly_canonical(packagedResDir(), ec).string());
    for (const auto& c : {std::filesystem::path(d) / "res", std::filesystem::path(d) / ".." / "res"}) {
        // Skips a folder that is missing or holds tables or texts, since that one is a packaged
        // folder and not the art.
        if (!std::filesystem::is_directory(c, ec) || looksLikeRes(c)) continue;
        const std::string canon = withSlash(std::filesystem::weakly_canonical(c, ec).string());
        if (ec || canon == packaged) continue;
        return canon;
    }
    return {};
}

void MyApp::registerScene(const std::string& name, SceneFactory factory) { scenes_[name] = std::move(factory); }

bool MyApp::enterScene(const std::string& name, const Value& args) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        engine::log("no scene named ", name);
        return false;
    }
    engine::ScenePtr scene = it->second(args);
    // A factory that yields no scene leaves the current one running.
    if (!scene) return false;
    // During run() the scene waits here, and a second switch before the end replaces the first.
    if (inRun_) pending_ = std::move(scene);
    else engine::director().replaceScene(scene);
    return true;
}

// Builds the list from scratch, highest priority first: the engine's root, the area's update
// folder, loaded packages, built art, packaged resources. LOADED_PACKAGES is read at this moment,
// so UpdateApply::apply() has to run earlier for its packages to be mounted.
void MyApp::setSearchPaths() {
    auto& fs = FileSystem::instance();
    const std::string res = packagedResDir();
    const std::string art = builtResDir();
    std::vector<std::string> paths;
    // The engine's own root stays first; the folders the update scene added go.
    if (!fs.searchPaths().empty() && withSlash(fs.searchPaths().front()) != res &&
        withSlash(fs.searchPaths().front()) != art)
        paths.push_back(fs.searchPaths().front());
    paths.push_back(boot::areaUpdateDir());
    // Staged packages take the place of the packaged files.
    for (const std::string& pkg : LOADED_PACKAGES) paths.push_back(pkg);
    if (!art.empty()) paths.push_back(art);
    paths.push_back(res);
    fs.setSearchPaths(paths);

    // Entries copied out of the archives of an earlier start may be stale.
    FileSystem::removeTree(boot::updateDir() + ".mounted/");
    installResourceResolver();
}

// Installing a new resolver also discards the found names and archive listings the old one had
// gathered.
void MyApp::installResourceResolver() {
    MountedResolver resolver;
    resolver.cacheDir = boot::updateDir() + ".mounted/";
    engine::setResourceResolver(resolver);
}

void MyApp::resourceInit() {
    // The table and text folders under the packaged res/, right after the
    // area's update folders, so that an updated table wins over the packaged one.
    auto& fs = FileSystem::instance();
    const std::string res = packagedResDir();
    const std::string lang = currentLanguage();
    const std::string upd = boot::areaUpdateDir();
    // In both pairs the update folder comes before the packaged one. InitTbl::init() follows the
    // loop, so the folders are searchable by the time the tables load.
    for (const std::string& p : {upd + "sourcetable/" + lang + "/", res + "sourcetable/" + lang + "/",
                                 upd + "lang/" + lang + "/", res + "lang/" + lang + "/"})
        fs.addSearchPath(p);
    InitTbl::init();
}

void MyApp::GameStateInit() {
    GameData& gd = GameData::instance();
    gd.setUp(GameData::FILE_NAME);
    if (!gd.load()) engine::log("GameData: no usable saved state, starting afresh");
    gd.fillDefaults();
    // Writes only if the defaults changed something or the file was missing or unusable, because
    // save() skips an unchanged record.
    gd.save();
}

void MyApp::resourcePreload() { engine::LayoutLoader::instance().preload(ALERT_LAYOUT); }

void MyApp::run() {
    // From here to the end of the sequence enterScene() only stores its scene, so the login scene
    // does not start before the later steps are done.
    inRun_ = true;
    step("run", "setSearchPaths");
    setSearchPaths();
    step("run", "resourceInit");
    resourceInit();
    step("run", "gameStartUpInit");
    gameStartUpInit();
    step("run", "GameStateInit");
    GameStateInit();
    step("run", "enterLoginScene");
    enterLoginScene();
    step("run", "resourcePreload");
    resourcePreload();
    step("run", "ClientUpdate");
    // Held as a member because destroying the updater drops a download still under way, and
    // downloads go on after run() returns.
    updater_ = std::make_unique<ClientUpdate>();
    updater_->run();
    // Cleared before the waiting scene is shown, so a switch made while that scene enters takes
    // effect directly instead of being left in pending_.
    inRun_ = false;
    if (auto scene = std::move(pending_)) engine::director().replaceScene(scene);
}

void MyApp::enterLoginScene(const Value& params) { enterScene("LoginScene", params); }

void MyApp::enterMainScene() { enterScene("MainScene"); }

void MyApp::enterRoomScene() { enterScene("RoomScene"); }

// Ends the session before starting the next: connections close first, then the player and the
// models are replaced by fresh ones, and the login scene comes last so that it sees the cleared
// state.
void MyApp::gameLogOut(bool isUpgrade) {
    FacebookSDK::instance().logout();
    MsgSocket::instance().disconnect();
    RoomSocket::instance().disconnect();
    HTTPRequest::instance().OFFLINE_COUNT = 0;
    GlobalVars& gv = GlobalVars::instance();
    gv.selfInfo = std::make_shared<PlayerInfo>(0);
    ActivityInfoModel::resetInstance();
    RoomInfoModel::resetInstance();
    LobbyInfoModel::resetInstance();
    GameData& gd = GameData::instance();
    // Only the login keys leave the saved record; settings such as vibrateOn survive the log-out.
    // The save makes sure the next start does not find the old login.
    gd.remove("loginType");
    gd.remove("loginData");
    gd.save();
    gv.resetOnLogOut();
    enterLoginScene(Value::array({isUpgrade}));
}

// Does nothing on a platform other than these two.
void MyApp::closeGame() {
    if (PLATFORM == "android") {
        engine::nativeBridge().callStatic("AppActivity", "closeGame");
    } else if (PLATFORM == "windows") {
        engine::director().quit();
    }
}

namespace {
std::unique_ptr<MyApp>& appSlot() {
    static std::unique_ptr<MyApp> p;
    return p;
}
}  // namespace

// The slot is filled before run() starts, so a call made during start-up gets the same object and
// does not run the sequence again.
MyApp& startApplication() {
    auto& p = appSlot();
    if (!p) {
        p = std::make_unique<MyApp>();
        p->run();
    }
    return *p;
}

void resetApplication() { appSlot().reset(); }

// Runs after the tables are loaded and before the saved state is read. Models, sockets and the
// request object are prepared before the handlers that are registered for their replies.
void gameStartUpInit() {
    step("gameStartUpInit", "srand");
    std::srand(static_cast<unsigned>(engine::runtime().wall->epochSeconds()));
    step("gameStartUpInit", "Lang");
    Lang::create();
    // The records size themselves from the tables loaded before this step.
    step("gameStartUpInit", "models");
    RoomInfoModel::resetInstance();
    LobbyInfoModel::resetInstance();
    ActivityInfoModel::resetInstance();
    step("gameStartUpInit", "sockets");
    MsgSocket::resetInstance();
    RoomSocket::resetInstance();
    step("gameStartUpInit", "OFFLINE_COUNT");
    HTTPRequest::instance().OFFLINE_COUNT = 0;
    step("gameStartUpInit", "FacebookFeedManager");
    FacebookFeedManager::create();
    step("gameStartUpInit", "HTTPRequest.init");
    HTTPRequest::instance().init();
    step("gameStartUpInit", "URLCallback.init");
    URLCallback::instance().init();
    step("gameStartUpInit", "MainProxy.init");
    MainProxy::instance().init();
    step("gameStartUpInit", "MainUIProxy.init");
    MainUIProxy::instance().init();
    step("gameStartUpInit", "SocketCallback.init");
    SocketCallback::instance().init();
    step("gameStartUpInit", "ActivityProxy.init");
    ActivityProxy::instance().init();
    step("gameStartUpInit", "TaskProxy.init");
    TaskProxy::instance().init();
    step("gameStartUpInit", "RoomProxy.init");
    RoomProxy::instance().init();
    MyApp::listenToGuestUpgrade();
    step("gameStartUpInit", "openBankruptcy");
    openBankruptcy = false;
}

// The callbacks look at the global pointer when an event arrives instead of capturing an object,
// so they do nothing once the application is gone. A failed upgrade logs out and reopens the login
// scene with its upgrade flag set; a finished one goes to the main scene.
void MyApp::listenToGuestUpgrade() {
    auto& bus = MsgDispatcher::instance();
    bus.addEventListener(UPGRADE_ASKED, "app.upgradeAsked",
                         [](const SocketEvent&, void*) { FacebookSDK::instance().anonymousUpgrade(); });
    bus.addEventListener(FacebookSDK::UPGRADE_FAILED, "app.upgradeFailed", [](const SocketEvent&, void*) {
        if (app) app->gameLogOut(true);
    });
    bus.addEventListener(FacebookSDK::UPGRADE_DONE, "app.upgradeDone", [](const SocketEvent&, void*) {
        if (app) app->enterMainScene();
    });
}
