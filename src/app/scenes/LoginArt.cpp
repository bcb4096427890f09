#include "app/scenes/LoginArt.h"

#include <string>

#include "engine/core/Resource.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Animation.h"

namespace loginart {

void initBeforeLogin() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& mgr = engine::ArmatureDataManager::instance();
    if (mgr.isRegistered(kStarArmature)) return;
    // The packaged desktop copy; an updated one sits in the same place under the
    // update folder, which the search paths look at first.
    const std::string name = std::string(kStarArmature);
    for (const std::string& dir : {std::string("anim/windows/other/"), std::string("anim/other/"),
                                   std::string("armature/other/")}) {
        const std::string file = dir + name + "/" + name + ".ExportJson";
        if (!engine::resolveResource(file).empty()) {
            mgr.addArmatureFileInfo(file);
            return;
        }
    }
}

engine::NodePtr createLoadingAnimation() {
    auto a = engine::FrameAnimation::create(kLoadingGaf);
    if (!a) return nullptr;
    a->setLooped(true);
    a->start();
    return a;
}

engine::NodePtr createStar() {
    if (auto arm = engine::Armature::create(kStarArmature)) return arm;
    auto s = std::make_shared<engine::Sprite>(kStar);
    s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

void playStarOnce(const engine::NodePtr& star) {
    if (auto arm = std::dynamic_pointer_cast<engine::Armature>(star)) arm->getAnimation()->playWithIndex(0, -1, 0);
}

}  // namespace loginart
