#pragma once
// What the activity event windows share: their layout drawn for 854 x 480,
// centred on the screen at the window's scale; the quick seat of their play
// buttons; activity periods as local short dates.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Value.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Widgets.h"

namespace eventwnd {

// Above everything a table draws; the pages a window opens stand over it.
inline constexpr int kWndZ = 600;
inline constexpr int kPageZ = 650;

// Writes `full` into the label, cut at a character with "..." when it is wider
// than `maxWidth` (the label's own units).
void setFittedText(engine::Text& label, const std::string& full, float maxWidth);
// The same for a text node found under `parent` by name; nothing without one.
void setFittedText(const engine::Node& parent, std::string_view name, const std::string& full, float maxWidth);

// The scale a window was opened with ("scale", default 1).
float scaleOf(const engine::Value& params);
// Centres the layout on the screen (or at "x", "y" of params) at `scale`.
void placeLayout(const engine::WidgetPtr& layout, const engine::Value& params, float scale);
// The play buttons' quick seat, run after the window closed: in the lobby its
// quick seat; at a table where the player has no seat, the table's sit-down.
void quickSeat();
// "start - end", each the device's short local date; "" without a period.
std::string periodText(int64_t start, int64_t end);
// The period of a temporary activity from the last activity list, or "".
std::string activityPeriod(const std::string& activityKey);

}  // namespace eventwnd
