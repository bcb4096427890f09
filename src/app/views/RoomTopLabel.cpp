/*
 * Builds the top notice on the shared panel as a non-modal window and attaches it to the parent it
 * is given.
 */
#include "app/views/RoomTopLabel.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

RoomTopLabel::RoomTopLabel(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT, std::move(params), false) {}

std::shared_ptr<RoomTopLabel> RoomTopLabel::create(engine::Node* parent, Value params) {
    auto w = makeWnd<RoomTopLabel>(std::move(params));
    w->attachTo(parent);
    return w;
}
