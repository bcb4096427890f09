#include "app/scenes/UpdateScene.h"

#include "app/app/MyApp.h"
#include "app/app/UpdateApply.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/services/FileSystem.h"

UpdateScene::UpdateScene() {
    setName("UpdateScene");
    // The built art (the background) and the packaged files, until MyApp sets the full order.
    if (std::string art = MyApp::builtResDir(); !art.empty()) engine::FileSystem::instance().addSearchPath(art);
    engine::FileSystem::instance().addSearchPath(MyApp::packagedResDir());
    MyApp::installResourceResolver();
    engine::Size win = engine::director().getWinSize();
    auto bg = engine::Node::create<engine::Sprite>(BACKGROUND);
    float h = bg->getContentSize().height;
    if (h > 0) imageScale_ = win.height / h;
    bg->setScale(imageScale_);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0, "background");
}

void UpdateScene::onEnter() {
    UpdateApply::Prepared p = UpdateApply::prepare();
    if (!p.available) {
        // No update directory: the packaged files only, at once.
        scheduleOnce([] { startApplication(); }, 0);
        return;
    }
    list_ = std::move(p.list);
    engine::Size win = engine::director().getWinSize();
    opening_ = engine::FrameAnimation::create(OPENING);
    opening_->setLooped(false);
    opening_->setScale(imageScale_);
    opening_->setPosition(win.width / 2, win.height / 2 + 50);
    opening_->setAnimationFinishedCallback([this](engine::FrameAnimation*) { applyAndStart(); });
    addChild(opening_, 1, "opening");
    // Started on the next tick, so that an animation that ends at once does not
    // switch scenes while this one is still entering.
    scheduleOnce([this] { opening_->start(); }, 0);
}

void UpdateScene::applyAndStart() {
    if (applied_) return;
    applied_ = true;
    UpdateApply::apply(list_);
    startApplication();
}
