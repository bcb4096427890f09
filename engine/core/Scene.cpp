/*
 * Sizes each new scene to the director's current window size.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() { setContentSize(director().getWinSize()); }

}  // namespace engine
