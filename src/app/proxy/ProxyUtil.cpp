/*
 * Gives the reply handlers a scene node to attach windows to and the localised text for a key,
 * looked up afresh on each call so no stale scene is kept.
 */
#include "app/proxy/ProxyUtil.h"

#include "app/lang/Lang.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "engine/core/Director.h"

namespace proxyutil {

engine::Node* runningScene() { return engine::director().getRunningScene().get(); }

engine::Node* tableOrLobby() {
    if (auto room = RoomScene::current()) return room.get();
    if (auto lobby = MainScene::current()) return lobby.get();
    return nullptr;
}

std::string text(std::string_view key) { return Lang::instance().parse(key); }

}  // namespace proxyutil
