#pragma once
#include "engine/core/Node.h"

namespace engine {

// The root of a screen: as large as the design size.
class Scene : public Node {
public:
    Scene();
};
using ScenePtr = std::shared_ptr<Scene>;

}  // namespace engine
