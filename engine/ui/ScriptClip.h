#pragma once
// The widget library's clipping for the script driver: a panel with clipping on
// shows its children only inside its own box, so a touch outside it would not
// reach them. And the values its controls show by their parts' places: a
// slider's percent, whole.
#include <cmath>
#include <string>

#include "engine/core/ScriptDriver.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Widgets.h"

namespace engine {

inline bool widgetClipBox(const Node& n, Rect& world) {
    auto* panel = dynamic_cast<const Layout*>(&n);
    if (!panel || !panel->isClippingEnabled()) return false;
    world = panel->getWorldBoundingBox();
    return true;
}

inline void useWidgetClipping(ScriptDriver& driver) { driver.setClipBoxOf(widgetClipBox); }

inline bool widgetValue(const Node& n, std::string& out) {
    auto* slider = dynamic_cast<const Slider*>(&n);
    if (!slider) return false;
    out = std::to_string(std::lround(slider->getPercent()));
    return true;
}

inline void useWidgetValues(ScriptDriver& driver) { driver.setValueOf(widgetValue); }

}  // namespace engine
