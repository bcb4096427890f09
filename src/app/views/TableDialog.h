#pragma once
// What the table's layout dialogs share: a modal window over the table with
// its layout, and the dimming layer and placement of that layout.
#include <optional>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Types.h"

namespace table_dialog {

// A modal window at the dialogs' height on `parent`, loading `layout`.
WndParams params(engine::Node* parent, const std::string& layout);

// Dims the screen under the window and places its layout: scaled by `scale`
// (1 when not above 0), aligned at (x, y) by `align` when both are given,
// else centred on the screen.
void dimAndPlace(Wnd& wnd, float scale, std::optional<float> x, std::optional<float> y, engine::Vec2 align);

}  // namespace table_dialog
