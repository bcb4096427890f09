// Desktop client entry: options, the director and the first scene. The start-up
// issue replaces the placeholder scene with the real start-up road.
#include <iostream>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/LayerColor.h"
#include "engine/core/ScriptDriver.h"

namespace {
engine::ScenePtr placeholderScene() {
    auto scene = engine::Node::create<engine::Scene>();
    engine::Size s = engine::director().getWinSize();
    scene->addChild(engine::Node::create<engine::LayerColor>(engine::Color4B{12, 84, 48, 255}), 0, "background");
    auto title = engine::Node::create<engine::Label>("Texas Hold'em Poker", "Arial", 64);
    title->setPosition(s.width / 2, s.height / 2);
    scene->addChild(title, 1, "title");
    return scene;
}
}  // namespace

int main(int argc, char** argv) {
    engine::AppOptions opts = engine::AppOptions::parse(argc, argv);
    if (opts.help || !opts.error.empty()) {
        if (!opts.error.empty()) std::cerr << opts.error << "\n";
        std::cerr << engine::AppOptions::usage() << "\n";
        return opts.help ? 0 : 2;
    }
    if (opts.virtualTime) engine::resetRuntime(true);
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
    d.runWithScene(placeholderScene());
    int rc = d.mainLoop();
    d.shutdown();
    return rc;
}
