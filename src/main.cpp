// Desktop client entry: options and settings, the error hook, the boot values,
// the director, then the update scene, which hands over to the application object.
#include <iostream>

#include "app/app/Boot.h"
#include "app/scenes/UpdateScene.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Director.h"
#include "engine/core/ScriptDriver.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"

int main(int argc, char** argv) {
    engine::AppOptions opts = engine::AppOptions::parse(argc, argv);
    if (opts.help || !opts.error.empty()) {
        if (!opts.error.empty()) std::cerr << opts.error << "\n";
        std::cerr << engine::AppOptions::usage() << "\n";
        return opts.help ? 0 : 2;
    }
    engine::Settings::instance().init(argc, argv);
    if (opts.debug) engine::setDebugLevel(*opts.debug);
    // The error hook is the engine's guard around every touch, timer, network
    // completion and scene step: it logs the error and its trace between two
    // lines of dashes and the program goes on; nothing is shown to the player.
    if (opts.virtualTime) engine::resetRuntime(true);
    // HTTP completions and queued socket output, once a frame.
    engine::scheduler().scheduleUpdate([](double) { engine::pumpServices(); });

    engine::Director& d = engine::director();
    if (!d.init(opts)) return 1;
    if (!opts.script.empty()) {
        auto script = std::make_shared<engine::ScriptDriver>(d);
        if (!script->loadFile(opts.script)) {
            engine::log(script->error());
            return 2;
        }
        d.setScript(script);
    }
    boot::initBootValues();
    d.runWithScene(engine::Node::create<UpdateScene>());
    int rc = d.mainLoop();
    d.shutdown();
    return rc;
}
