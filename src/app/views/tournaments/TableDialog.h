#pragma once
// What the table's layout dialogs share: a modal window over the table with
// its layout, and the dimming layer and placement of that layout.
#include <memory>
#include <optional>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Types.h"

namespace engine {
class Label;
}

namespace table_dialog {

// A modal window at the dialogs' height on `parent`, loading `layout`.
WndParams params(engine::Node* parent, const std::string& layout);

// Dims the screen under the window and places its layout: scaled by `scale`
// (1 when not above 0), aligned at (x, y) by `align` when both are given,
// else centred on the screen.
void dimAndPlace(Wnd& wnd, float scale, std::optional<float> x, std::optional<float> y, engine::Vec2 align);

// A "Tahoma" label of the dialogs, named `name`, at `at` of `parent` by `anchor`.
std::shared_ptr<engine::Label> addLabel(engine::Node& parent, const std::string& name, const std::string& text,
                                        float size, engine::Vec2 at, engine::Vec2 anchor = {0.5f, 0.5f});

}  // namespace table_dialog
