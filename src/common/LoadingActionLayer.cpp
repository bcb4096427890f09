/*
 * Shows a background, a still ring and a turning wheel, and takes itself down when the turn ends.
 * The constructor settles the run time, onOpen builds the sprites and starts the wheel, and the
 * last step of the wheel's action calls remove. Closing early through removeCurrent or dispose
 * reaches the same remove, so the turn is stopped either way.
 */
#include "common/LoadingActionLayer.h"

#include "app/app/WndCatalogue.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

WND_CATALOGUE(LoadingActionLayer, [](engine::Node* parent) { return LoadingActionLayer::show(1, parent); });

LoadingActionLayer::LoadingActionLayer(double seconds)
    : Wnd(std::string(WND_KEY)), seconds_(seconds > 0 ? seconds : kDefaultSeconds) {}

std::shared_ptr<LoadingActionLayer> LoadingActionLayer::create(double seconds) {
    return makeWnd<LoadingActionLayer>(seconds);
}

std::shared_ptr<LoadingActionLayer> LoadingActionLayer::show(double seconds, engine::Node* parent) {
    auto l = create(seconds);
    l->attachTo(parent ? parent : engine::director().getRunningScene().get(), 1050);
    return l;
}

void LoadingActionLayer::removeCurrent() {
    if (auto l = WndManager::instance().get<LoadingActionLayer>(std::string(WND_KEY))) l->remove();
}

void LoadingActionLayer::onOpen() {
    setName(name());
    auto bg = std::make_shared<engine::Sprite>("common/mainBg.jpg");
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    addChild(bg);
    auto ring = std::make_shared<engine::Sprite>("loading/loading1.png");
    ring->setAnchorPoint({0.5f, 0.5f});
    ring->setPosition(screen::centre());
    addChild(ring);
    wheel_ = std::make_shared<engine::Sprite>("loading/loading2.png");
    wheel_->setAnchorPoint({0.5f, 0.5f});
    wheel_->setPosition(screen::centre());
    addChild(wheel_);
    std::weak_ptr<LoadingActionLayer> self = std::static_pointer_cast<LoadingActionLayer>(shared_from_this());
    // The angle grows with the time, so the speed stays the same: 5 s turns by 5000, 1 s by 1000.
    // The callback holds the layer weakly and does nothing once it is gone.
    wheel_->runAction(
        engine::seq(engine::rotateBy(seconds_, static_cast<float>(seconds_ * 1000)), engine::callFunc([self] {
                        if (auto l = self.lock()) l->remove();
                    })));
}

void LoadingActionLayer::remove() {
    if (wheel_) wheel_->stopAllActions();
    // Qualified on purpose: dispose is overridden to call remove, so a plain dispose() here would
    // recurse without end.
    Wnd::dispose();
}
