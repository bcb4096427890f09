// Desktop client entry: options and settings, the error hook, the boot values,
// the director, then the update scene, which hands over to the application object.
#include <iostream>

#include "app/app/Boot.h"
#include "app/platform/HeadImg.h"
#include "app/scenes/UpdateScene.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Director.h"
#include "engine/core/ScriptDriver.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"

int main(int argc, char** argv) {
    // Settings read outside the engine are declared first, so that their flags are known.
    engine::Settings::declare(
        {kAvatarSiteSetting, kAvatarSiteDefault, "site the player pictures are fetched from", false, true});
    engine::Settings& settings = engine::Settings::instance();
    if (!settings.init(argc, argv)) {
        std::cerr << "client: " << settings.error() << "\n";
        return 2;
    }
    if (settings.helpRequested()) {
        std::cout << engine::Settings::helpText();
        return 0;
    }
    engine::AppOptions opts = engine::AppOptions::fromSettings(settings.values());
    if (!opts.error.empty()) {
        std::cerr << "client: " << opts.error << "\n";
        return 2;
    }
    if (opts.debug) engine::setDebugLevel(*opts.debug);
    // The error hook is the engine's guard around every touch, timer, network
    // completion and scene step: it logs the error and its trace between two
    // lines of dashes and the program goes on; nothing is shown to the player.
    if (opts.virtualTime) engine::resetRuntime(true);
    // HTTP completions and queued socket output, once a frame.
    engine::scheduler().scheduleUpdate([](double) { engine::pumpServices(); });

    engine::Director& d = engine::director();
    if (!d.init(opts)) return 1;
    // Requests on the wire are polled: the loop keeps its frames while one is out.
    d.setOutsideWork([] { return engine::http().pendingCount() > 0; });
    if (!opts.script.empty()) {
        auto script = std::make_shared<engine::ScriptDriver>(d);
        if (!script->loadFile(opts.script)) {
            engine::log(script->error());
            return 2;
        }
        script->setOutsideWork([] { return engine::http().pendingCount() > 0; });
        d.setScript(script);
    }
    boot::initBootValues();
    d.runWithScene(engine::Node::create<UpdateScene>());
    int rc = d.mainLoop();
    d.shutdown();
    return rc;
}
