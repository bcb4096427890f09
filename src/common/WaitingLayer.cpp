/*
 * Covers the screen with a background, a logo, a text and a close button. The constructor stores
 * the parameters, and onOpen reads them to pick the background and build the widgets. A press on
 * the button goes to close, which runs the caller's listener and then disposes of the window.
 */
#include "common/WaitingLayer.h"

#include "app/app/WndCatalogue.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

WND_CATALOGUE(WaitingLayer, [](engine::Node* parent) {
    auto w = WaitingLayer::create({});
    w->attachTo(parent);
    return w;
});

namespace {
WndParams waitingParams() {
    WndParams p;
    p.modal = true;
    return p;
}
}  // namespace

WaitingLayer::WaitingLayer(WaitingParams params)
    : Wnd(std::string(WND_KEY), waitingParams()), params_(std::move(params)) {
    setName("WaitingLayer");
}

std::shared_ptr<WaitingLayer> WaitingLayer::create(WaitingParams params) {
    return makeWnd<WaitingLayer>(std::move(params));
}

void WaitingLayer::onOpen() {
    // Any type other than "login", an empty one included, takes the second picture.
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
    // Centred by hand from the left-middle anchor: a text 200 wide starts 100 left of the centre.
    // The width is measured once, so a longer text set later would grow to the right.
    label_->setPosition(screen::centreX() - label_->getContentSize().width / 2, screen::centreY());
    addChild(label_);

    close_ = std::make_shared<engine::Button>("loading/close.png");
    close_->setPosition(screen::centreX() + screen::width() / 4, screen::centreY());
    setButtonPressAndReleaseScale(close_.get(), 1.1f, 1.0f);
    onClick(close_, &WaitingLayer::close);
    addChild(close_);
}

void WaitingLayer::close() {
    // Keeps the window alive to the end of this method, even if the listener or dispose drops the
    // last other reference.
    auto keep = shared_from_this();
    if (params_.listener) params_.listener();
    dispose();
}
