#include "app/views/BroadCastTopLabel.h"

#include "app/lang/LangConst.h"
#include "engine/core/Director.h"

#include <string>
#include <utility>

using engine::Value;

BroadCastTopLabel::BroadCastTopLabel(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT, std::move(params), false) {}

std::shared_ptr<BroadCastTopLabel> BroadCastTopLabel::create(engine::Node* parent, Value params) {
    // A banner with nothing to say opens nothing: an empty panel would only cover the screen.
    const std::string text = engine::val::textOr(params, "label");
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
    double time = engine::val::numOr(params, "time", DEFAULT_TIME);
    if (!(time > 0)) time = DEFAULT_TIME;
    auto w = makeWnd<BroadCastTopLabel>(std::move(params));
    auto line = w->label("label");
    line->setString(text);
    line->setFontSize(24);
    line->setTextAreaSize({engine::director().getWinSize().width * 0.6f, 0});
    line->setAnchorPoint({0.5f, 0.5f});
    line->setPosition({engine::director().getWinSize().width / 2, engine::director().getWinSize().height / 2});
    w->attachTo(parent);
    // The timer dies with the node, so a banner removed earlier leaves nothing behind.
    BroadCastTopLabel* self = w.get();
    w->scheduleOnce([self] { self->dispose(); }, time);
    return w;
}
