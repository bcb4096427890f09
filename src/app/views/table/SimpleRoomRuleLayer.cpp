/*
 * Shows a picture over a dimmed screen and closes on a touch that began off the picture or on the
 * back key. onOpen builds both nodes and registers the back key listener, whose id is kept in
 * backKey_. Either way out ends in dispose, which removes the listener before the base class
 * closes the window.
 */
#include "app/views/table/SimpleRoomRuleLayer.h"

#include "app/app/WndCatalogue.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widget.h"

WND_CATALOGUE(SimpleRoomRuleLayer, [](engine::Node* parent) { return SimpleRoomRuleLayer::create(parent); });

SimpleRoomRuleLayer::SimpleRoomRuleLayer(engine::Node* parent, float scale)
    : Wnd(std::string(WND_KEY), WndParams{parent, 60, 1, false, {}, {}}), scale_(scale) {}

std::shared_ptr<SimpleRoomRuleLayer> SimpleRoomRuleLayer::create(engine::Node* parent, float scale) {
    return makeWnd<SimpleRoomRuleLayer>(parent, scale);
}

void SimpleRoomRuleLayer::onOpen() {
    setName("SimpleRoomRuleLayer");
    auto win = engine::director().getWinSize();
    // The dim takes every touch; one that began outside the picture closes the layer.
    auto dim = std::make_shared<engine::Layout>();
    dim->setName("dim");
    dim->setContentSize(win);
    dim->setBackGroundColor({0, 0, 0, 128});
    dim->setBackGroundColorEnabled(true);
    dim->setTouchEnabled(true);
    dim->setSwallowTouches(true);
    addChild(dim);
    auto pic = std::make_shared<engine::Sprite>(PICTURE);
    pic->setName("simpleroomrule");
    pic->setContentSize({PICTURE_W, PICTURE_H});
    pic->setAnchorPoint({0.5f, 0.5f});
    pic->setScale(scale_);
    pic->setPosition({win.width / 2, win.height / 2});
    // Added after the dim, so the picture is drawn over it.
    addChild(pic);
    const engine::Vec2 c{win.width / 2, win.height / 2};
    // Half the picture's size on screen, scale included: 380 by 230 at scale 1, 190 by 115 at
    // scale 0.5. It must match the size and scale set on the picture above, or the touch test no
    // longer fits what is seen.
    const float hw = PICTURE_W * scale_ / 2, hh = PICTURE_H * scale_ / 2;
    dim->addTouchEventListener([this, c, hw, hh](engine::Widget* w, engine::Widget::TouchEventType t) {
        // The decision falls when the touch ends or is cancelled, but it goes by where the touch
        // began. Dragging from the picture to the dim therefore doesn't close the layer.
        if (t != engine::Widget::TouchEventType::Ended && t != engine::Widget::TouchEventType::Canceled) return;
        auto p = w->getTouchBeganPosition();
        bool inside = p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
        if (!inside) dispose();
    });
    // The callback holds a bare this, so the listener must be removed before the layer goes.
    backKey_ = engine::director().addBackKeyListener(
        [this] {
            engine::director().stopBackPropagation();
            dispose();
        },
        this);
}

void SimpleRoomRuleLayer::dispose() {
    // An id of 0 means no listener, so a second dispose, or one before opening, skips the removal.
    if (backKey_) engine::director().removeBackKeyListener(backKey_);
    backKey_ = 0;
    Wnd::dispose();
}
