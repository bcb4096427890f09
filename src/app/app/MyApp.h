#pragma once
// The application object: start-up from the tables to the login scene, the
// scene switches by name, log-out and close. One per process, reached as `app`.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "engine/core/Scene.h"

class ClientUpdate;

class MyApp {
public:
    // Builds a scene from the switch's argument list (its entries in order).
    using SceneFactory = std::function<engine::ScenePtr(const engine::Value& args)>;

    static constexpr const char* ALERT_LAYOUT = "Views/Alert.ExportJson";

    // Becomes the process-wide `app`.
    MyApp();
    ~MyApp();
    MyApp(const MyApp&) = delete;
    MyApp& operator=(const MyApp&) = delete;

    // The start-up sequence: search paths, tables, gameStartUpInit, saved state,
    // login scene, alert preload, background updater. The login scene is entered
    // (its entry steps run) after the sequence has ended.
    void run();

    // Builds the scene registered under `name` with `args` and runs it at once
    // (the old scene goes with all its children). False for an unknown name.
    bool enterScene(const std::string& name, const engine::Value& args = engine::Value::array());
    void registerScene(const std::string& name, SceneFactory factory);

    // params: [isUpgrade] or empty.
    void enterLoginScene(const engine::Value& params = engine::Value::array());
    void enterMainScene();
    void enterRoomScene();
    void gameLogOut(bool isUpgrade = false);
    void closeGame();
    // The guest upgrade's events (the offer's confirm, the phone's answer):
    // the app starts the binding and follows its end. Once per bus.
    static void listenToGuestUpgrade();

    // Start-up steps.
    void setSearchPaths();
    void resourceInit();
    void GameStateInit();
    void resourcePreload();

    ClientUpdate* clientUpdate() const { return updater_.get(); }

    // The packaged resources folder (ends in "/"): the "res_dir" setting, else
    // res/ beside the executable or its parent folder, else res/ under the
    // working directory.
    static std::string packagedResDir();
    // The build's resource folder of rasterised art (ends in "/"): res/ beside
    // the executable or its parent folder that is not the packaged folder; ""
    // when there is none (every image then draws as a flat box).
    static std::string builtResDir();
    // Points the engine's image, layout, animation and sound loaders at the file
    // system's search paths (mounted archives included).
    static void installResourceResolver();

private:
    std::map<std::string, SceneFactory> scenes_;
    // While run is under way a switch only builds the scene; it is entered
    // once run has ended.
    bool inRun_ = false;
    engine::ScenePtr pending_;
    std::unique_ptr<ClientUpdate> updater_;
};

// The process-wide application object (null before MyApp is built).
extern MyApp* app;

// Set when a chip balance falls below the bankruptcy line; consumed by the next
// bankruptcy-status reply.
extern bool openBankruptcy;

// The application entry: builds the process-wide MyApp and runs it (once; a
// second call returns the running one).
MyApp& startApplication();
// Drops the process-wide MyApp (tests).
void resetApplication();

// Creates the models, the text store, both sockets and the reply handlers.
void gameStartUpInit();
