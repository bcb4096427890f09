#pragma once
// The lobby made the running scene from the model with its layout cached,
// headless, answers to its requests recorded and never sent.
#include <filesystem>
#include <memory>

#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/scenes/MainScene.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/services/FileSystem.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/RecordingHttpClient.h"

// False when there is no headless director.
inline bool openLobby() {
    std::filesystem::current_path(CLIENT_SOURCE_DIR);
    engine::Director& d = engine::director();
    if (!d.isInitialized() && !d.initHeadless(1280, 720)) return false;
    // The virtual clock its frames step, whatever ran before in the binary.
    if (!engine::runtime().virtualClock) engine::resetRuntime(true);
    engine::ensureFrameDriver();
    // Whole frames: the figure is a full redraw, not only the changed regions.
    d.renderer().setDamageTracking(false);
    engine::setLogSink([](std::string_view) {});
    engine::setHttp(std::make_unique<engine::RecordingHttpClient>());
    setCurrentArea("id");
    engine::FileSystem::instance().setSearchPaths({});
    TblManager::resetInstance();
    InitTbl::init();
    Lang::create();
    auto& self = *GlobalVars::instance().selfInfo;
    self.playerName = "Pemain Uji";
    self.money = 123'456'789;
    self.userId = "u1";
    engine::LayoutLoader::instance().preload(MainScene::LAYOUT);
    // The first scene also warms the image cache, as the login road does.
    d.replaceScene(MainScene::create());
    d.frame(1.0 / 60.0);
    return true;
}

inline void closeLobby() {
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    engine::director().frame(1.0 / 60.0);
    engine::setHttp(nullptr);
    engine::setLogSink({});
}
