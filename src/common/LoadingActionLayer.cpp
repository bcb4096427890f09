#include "common/LoadingActionLayer.h"

#include "app/platform/ScreenUtils.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

LoadingActionLayer::LoadingActionLayer(double seconds)
    : Wnd(std::string(WND_KEY)), seconds_(seconds > 0 ? seconds : kDefaultSeconds) {}

std::shared_ptr<LoadingActionLayer> LoadingActionLayer::create(double seconds) {
    auto l = makeWnd<LoadingActionLayer>(seconds);
    l->build();
    return l;
}

std::shared_ptr<LoadingActionLayer> LoadingActionLayer::show(double seconds, engine::Node* parent) {
    auto l = create(seconds);
    if (!parent) parent = engine::director().getRunningScene().get();
    if (parent) parent->addChild(l, 1050);
    return l;
}

void LoadingActionLayer::removeCurrent() {
    if (auto l = WndManager::instance().get<LoadingActionLayer>(std::string(WND_KEY))) l->remove();
}

void LoadingActionLayer::build() {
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
    wheel_->runAction(engine::seq(engine::rotateBy(seconds_, static_cast<float>(seconds_ * 1000)),
                                  engine::callFunc([self] {
                                      if (auto l = self.lock()) l->remove();
                                  })));
}

void LoadingActionLayer::remove() {
    if (wheel_) wheel_->stopAllActions();
    Wnd::dispose();
}
