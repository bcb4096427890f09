#include "common/WaitingLayer.h"

#include "app/platform/ScreenUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

WaitingLayer::WaitingLayer(WaitingParams params) : Wnd(std::string(WND_KEY)), params_(std::move(params)) {}

std::shared_ptr<WaitingLayer> WaitingLayer::create(WaitingParams params) {
    auto w = makeWnd<WaitingLayer>(std::move(params));
    w->build();
    return w;
}

void WaitingLayer::build() {
    setContentSize(engine::director().getWinSize());
    auto swallow = engine::TouchListener::create();
    swallow->setSwallowTouches(true);
    swallow->onBegan = [](const engine::Touch&) { return true; };
    addTouchListener(swallow);

    bgFile_ = params_.type == "login" ? "login1/newbg.jpg" : "login1/loginbg.png";
    auto bg = std::make_shared<engine::Sprite>(bgFile_);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    addChild(bg);

    auto logo = std::make_shared<engine::Sprite>("loading/logo.png");
    logo->setAnchorPoint({0.5f, 0.5f});
    logo->setPosition(screen::centreX(), screen::centreY() + 90);
    addChild(logo);

    label_ = std::make_shared<engine::Label>(params_.text, "Arial", 24);
    label_->setColor(engine::Color3B::white());
    label_->setHorizontalAlignment(engine::TextHAlign::Center);
    label_->setAnchorPoint({0, 0.5f});
    label_->setPosition(screen::centreX() - label_->getContentSize().width / 2, screen::centreY());
    addChild(label_);

    close_ = std::make_shared<engine::Button>("loading/close.png");
    close_->setPosition(screen::centreX() + screen::width() / 4, screen::centreY());
    setButtonPressAndReleaseScale(close_.get(), 1.1f, 1.0f);
    std::weak_ptr<WaitingLayer> self = std::static_pointer_cast<WaitingLayer>(shared_from_this());
    close_->addClickEventListener([self](engine::Widget*) {
        auto w = self.lock();
        if (!w) return;
        if (w->params_.listener) w->params_.listener();
        w->dispose();
    });
    addChild(close_);
}
