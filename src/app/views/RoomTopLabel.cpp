#include "app/views/RoomTopLabel.h"

#include <string>
#include <utility>

using engine::Value;

RoomTopLabel::RoomTopLabel(Value params) : RecordingWnd(std::string(WND_KEY), std::move(params)) {}

std::shared_ptr<RoomTopLabel> RoomTopLabel::create(engine::Node* parent, Value params) {
    auto w = makeWnd<RoomTopLabel>(std::move(params));
    w->attachTo(parent);
    return w;
}
