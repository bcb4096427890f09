#include "app/views/table/RoomMiddleLabel.h"

#include <utility>

#include "app/app/WndCatalogue.h"

WND_CATALOGUE(RoomMiddleLabel,
              [](engine::Node* parent) { return RoomMiddleLabel::create({.label = "-", .parent = parent}); });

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
    bg->setContentSize({560, 64});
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
    // Beside the plate, not in it: the text stays opaque over the half-transparent plate.
    label_->setPosition({p_.x, p_.y});
    addChild(label_);
}
