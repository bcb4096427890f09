#include "app/views/BroadCastTopLabel.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

BroadCastTopLabel::BroadCastTopLabel(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT, std::move(params), false) {}

std::shared_ptr<BroadCastTopLabel> BroadCastTopLabel::create(engine::Node* parent, Value params) {
    double time = engine::val::numOr(params, "time", DEFAULT_TIME);
    if (!(time > 0)) time = DEFAULT_TIME;
    auto w = makeWnd<BroadCastTopLabel>(std::move(params));
    w->attachTo(parent);
    // The timer dies with the node, so a banner removed earlier leaves nothing behind.
    BroadCastTopLabel* self = w.get();
    w->scheduleOnce([self] { self->dispose(); }, time);
    return w;
}
