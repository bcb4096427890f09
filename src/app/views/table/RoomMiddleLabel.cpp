#include "app/views/table/RoomMiddleLabel.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "engine/core/Director.h"

// Opened as the table opens it: in the middle of the screen.
WND_CATALOGUE(RoomMiddleLabel, [](engine::Node* parent) {
    const engine::Size win = engine::director().getWinSize();
    return RoomMiddleLabel::create({.label = "-", .x = win.width / 2, .y = win.height / 2, .parent = parent});
});

RoomMiddleLabel::RoomMiddleLabel(RoomMiddleLabelParams p)
    : Wnd(std::string(WND_KEY), WndParams{p.parent, 40, 1, false, {}, {}}),
      p_(std::move(p)),
      type_(p_.labelType),
      fontSize_(p_.fontSize) {}

std::shared_ptr<RoomMiddleLabel> RoomMiddleLabel::create(RoomMiddleLabelParams p) {
    return makeWnd<RoomMiddleLabel>(std::move(p));
}

void RoomMiddleLabel::onOpen() {
    setName("RoomMiddleLabel");
    auto bg = std::make_shared<engine::ImageView>(BG);
    bg->setName("bg");
    bg->setContentSize({PLATE_W, 64});
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setOpacity(128);
    bg->setScale(p_.scale);
    bg->setPosition({p_.x, p_.y});
    // The plate keeps the touches that land on it.
    bg->setTouchEnabled(true);
    bg->setSwallowTouches(true);
    addChild(bg);
    label_ = std::make_shared<engine::Label>(p_.label, "Tahoma", static_cast<float>(fontSize_));
    label_->setName("text");
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setScale(p_.scale);
    // One line within the plate: a longer notice ends with "...".
    label_->setMaxLineWidth(PLATE_W - 2 * MARGIN);
    // Beside the plate, not in it: the text stays opaque over the half-transparent plate.
    label_->setPosition({p_.x, p_.y});
    addChild(label_);
}
