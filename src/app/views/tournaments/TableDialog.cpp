/*
 * Supplies a dialog's window parameters, then its dimming and placement, and its labels.
 * `dimAndPlace` needs the window's layout to be loaded already, so it belongs after opening rather
 * than in construction.
 */
#include "app/views/tournaments/TableDialog.h"

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/ui/Widget.h"

namespace table_dialog {

WndParams params(engine::Node* parent, const std::string& layout) {
    WndParams w;
    w.parent = parent;
    w.zOrder = 100;
    w.modal = true;
    w.layout = layout;
    return w;
}

void dimAndPlace(Wnd& wnd, float scale, std::optional<float> x, std::optional<float> y, engine::Vec2 align) {
    auto win = engine::director().getWinSize();
    wnd.addDim(96);
    auto root = wnd.layout();
    // The dimming layer is already added here; only the placement is skipped without a layout.
    if (!root) return;
    root->setScale(scale > 0 ? scale : 1);
    // One coordinate alone counts as none: the layout is centred and `align` is ignored.
    if (x && y) {
        root->setAnchorPoint(align);
        root->setPosition({*x, *y});
    } else {
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition({win.width / 2, win.height / 2});
    }
}

std::shared_ptr<engine::Label> addLabel(engine::Node& parent, const std::string& name, const std::string& text,
                                        float size, engine::Vec2 at, engine::Vec2 anchor) {
    auto l = std::make_shared<engine::Label>(text, "Tahoma", size);
    l->setName(name);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent.addChild(l, 2);
    return l;
}

}  // namespace table_dialog
