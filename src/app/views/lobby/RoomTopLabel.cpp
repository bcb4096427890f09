/*
 * Shows a timed notice whose font size follows the byte count of its text and which enters and
 * leaves by the same distance. onOpen reads the parameters, places the layout above its target,
 * adds the label and starts the slide and the timer. shownText asks fontSizeFor whether the text
 * is too long, so the split and the fallback size 16 set in at the same length.
 */
#include "app/views/lobby/RoomTopLabel.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/ui/Widgets.h"

using engine::Value;

WND_CATALOGUE(RoomTopLabel, [](engine::Node* parent) { return RoomTopLabel::create(parent, Value{{"label", "-"}}); });

RoomTopLabel::RoomTopLabel(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 45, 1, false, LAYOUT, {}}),
      params_(params.is_object() ? std::move(params) : Value::object()) {}

std::shared_ptr<RoomTopLabel> RoomTopLabel::create(engine::Node* parent, Value params) {
    auto w = makeWnd<RoomTopLabel>(std::move(params));
    w->attachTo(parent, 45);
    return w;
}

// Integer division makes the steps: 60 bytes give 6 / 6 = 1 and size 18, 83 give 29 / 6 = 4 and
// size 12, 84 give 5 and size 10, which is below 12 and so becomes 0.
int RoomTopLabel::fontSizeFor(size_t n) {
    if (n <= 54) return 20;
    int size = 20 - 2 * static_cast<int>((n - 54) / 6);
    return size < 12 ? 0 : size;
}

std::string RoomTopLabel::shownText(const std::string& text) {
    if (fontSizeFor(text.size()) > 0) return text;
    // Bytes are counted; the cut moves back to the start of a character.
    size_t half = text.size() / 2;
    while (half > 0 && (static_cast<unsigned char>(text[half]) & 0xC0) == 0x80) --half;
    return text.substr(0, half) + "-\n" + text.substr(half);
}

float RoomTopLabel::fontSize() const { return label_ ? label_->getFontSize() : 0; }

void RoomTopLabel::onOpen() {
    setName("RoomTopLabel");
    auto bg = need<engine::Widget>("bg");
    auto root = layout();
    if (!root) return;
    const std::string text = engine::val::textOr(params_, "label");
    const double time = engine::val::numOr(params_, "time", 3);
    auto win = engine::director().getWinSize();
    const float x = static_cast<float>(engine::val::numOr(params_, "x", win.width / 2));
    const float y = static_cast<float>(engine::val::numOr(params_, "y", win.height));
    root->setScale(LAYOUT_SCALE);
    root->setAnchorPoint({0.5f, 1});
    // Height after scaling; both slides move by it, so the second undoes the first.
    const float h = root->getContentSize().height * LAYOUT_SCALE;
    // From one height above its place down into it.
    root->setPosition({x, y + h});
    root->runAction(engine::moveBy(SLIDE, {0, -h}));
    int size = fontSizeFor(text.size());
    label_ = std::make_shared<engine::Label>(shownText(text), "Arial", static_cast<float>(size > 0 ? size : 16));
    label_->setName("text");
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setHorizontalAlignment(engine::TextHAlign::Center);
    auto sz = root->getContentSize();
    label_->setPosition({sz.width / 2, sz.height / 2});
    // Cancels the root's scale of 1.5, so the label is not enlarged along with the layout.
    label_->setScale(1 / LAYOUT_SCALE);
    root->addChild(label_);
    bg->setTouchEnabled(true);
    bg->setSwallowTouches(true);
    bg->addTouchEventListener([this](engine::Widget*, engine::Widget::TouchEventType t) {
        if (t == engine::Widget::TouchEventType::Ended) dispose();
    });
    // The time runs from opening, so the 0.5 s slide-in is part of it. Here disposal waits for the
    // slide up to end, while a touch disposes without it.
    scheduleWndTimer(time, [this, h] {
        if (auto r = layout())
            r->runAction(engine::sequence(
                {engine::easeInOut(engine::moveBy(SLIDE, {0, h})), engine::callFunc([this] { dispose(); })}));
    });
}
