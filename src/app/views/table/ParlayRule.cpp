/*
 * Builds a picture button that flips a centred rule picture between shown and hidden. onOpen
 * creates both as children of the layer, and the picture's own visible flag is the one record of
 * the state, so clicks and setRuleVisible can be mixed freely.
 */
#include "app/views/table/ParlayRule.h"

#include "app/app/WndCatalogue.h"
#include "engine/core/Director.h"

WND_CATALOGUE(ParlayRule, [](engine::Node* parent) { return ParlayRule::create(parent, 100, 100); });

ParlayRule::ParlayRule(engine::Node* parent, float x, float y)
    : Wnd({}, WndParams{parent, 12, 1, false, {}, {}}), x_(x), y_(y) {}

std::shared_ptr<ParlayRule> ParlayRule::create(engine::Node* parent, float x, float y) {
    return makeWnd<ParlayRule>(parent, x, y);
}

void ParlayRule::onOpen() {
    setName("ParlayRule");
    auto win = engine::director().getWinSize();
    panel_ = std::make_shared<engine::Sprite>(PANEL);
    panel_->setName("parlayrulepanel");
    panel_->setContentSize({520, 300});
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setPosition({win.width / 2, win.height / 2 + 20});
    addChild(panel_);
    button_ = std::make_shared<engine::Button>(BUTTON, BUTTON_DOWN);
    button_->setName("parlayRuleButton");
    button_->setContentSize({64, 64});
    button_->setPosition({x_, y_});
    onClick(button_, &ParlayRule::toggleRule);
    addChild(button_);
}

void ParlayRule::setRuleVisible(bool shown) {
    if (panel_) panel_->setVisible(shown);
}
// Reads false until onOpen has built the panel; setRuleVisible does nothing before then.
bool ParlayRule::isRuleVisible() const { return panel_ && panel_->isVisible(); }
