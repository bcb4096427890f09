/*
 * Makes the looping loading animation and the login stars, and plays a star once with a callback
 * at its end. A star is either an armature or a plain image, and playStarOnce tells the two apart
 * by a cast, so callers treat both alike.
 */
#include "app/scenes/LoginArt.h"

#include <string>

#include "app/sdk/Animations.h"
#include "engine/core/Action.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Animation.h"

namespace loginart {

void initBeforeLogin() { ArmatureManager::instance().initBeforeLogin(); }

engine::NodePtr createLoadingAnimation() {
    const std::string name = GAFConst::nameOf("login_loading");
    // An empty name from the table falls back to a fixed one.
    auto a = engine::FrameAnimation::create(GAFConst::fileOf(name.empty() ? "loading_donghua" : name));
    if (!a) return nullptr;
    a->setLooped(true);
    a->start();
    return a;
}

engine::NodePtr createStar() {
    ArmatureParams p;
    p.armatureType = ArmatureManager::OTHER;
    p.id = ArmatureManager::OTHER_LOGINSTAR;
    p.isLoop = false;
    if (auto arm = ArmatureManager::instance().createArmature(p)) return arm;
    // Without the armature the star is its plain image.
    auto s = std::make_shared<engine::Sprite>(kStar);
    s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

void playStarOnce(const engine::NodePtr& star, std::function<void()> ended) {
    if (!star) return;
    if (auto arm = std::dynamic_pointer_cast<engine::Armature>(star)) {
        // Set before the play starts, so the end can't be missed; movement events other than
        // Complete are ignored.
        arm->getAnimation()->setMovementEventCallFunc(
            [ended](engine::Armature*, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::Complete && ended) ended();
            });
        arm->getAnimation()->playWithIndex(0, -1, 0);
        return;
    }
    // Half a second in and half a second out; opacity starts at 0, or the image would flash before
    // fading in.
    const double half = kPlainStarTime / 2;
    star->setOpacity(0);
    star->runAction(engine::seq(engine::fadeIn(half), engine::fadeOut(half), engine::callFunc([ended] {
                                    if (ended) ended();
                                })));
}

}  // namespace loginart
