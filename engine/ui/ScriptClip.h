#pragma once
// The widget library's clipping for the script driver: a panel with clipping on
// shows its children only inside its own box, so a touch outside it would not
// reach them.
#include "engine/core/ScriptDriver.h"
#include "engine/ui/Widget.h"

namespace engine {

inline bool widgetClipBox(const Node& n, Rect& world) {
    auto* panel = dynamic_cast<const Layout*>(&n);
    if (!panel || !panel->isClippingEnabled()) return false;
    world = panel->getWorldBoundingBox();
    return true;
}

inline void useWidgetClipping(ScriptDriver& driver) { driver.setClipBoxOf(widgetClipBox); }

}  // namespace engine
