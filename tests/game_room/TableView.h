#pragma once
// What the player sees of the table, read through the scene's stable node
// names only: a node counts as shown when it and its ancestors are visible
// and, for a label, when it has a text.
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/lang/Lang.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Screen.h"

namespace table_view {

inline bool shown(const std::shared_ptr<engine::Node>& n) {
    if (!n || !n->isVisibleInTree()) return false;
    if (auto l = std::dynamic_pointer_cast<engine::Label>(n)) return !l->getString().empty();
    return true;
}

// The text the player reads on a node: its own (a label) or its first label's; "" when not shown.
inline std::string textOf(const std::shared_ptr<engine::Node>& n) {
    if (!n || !n->isVisibleInTree()) return "";
    if (auto l = std::dynamic_pointer_cast<engine::Label>(n)) return l->getString();
    if (auto b = std::dynamic_pointer_cast<engine::Button>(n); b && !b->getTitleText().empty())
        return b->getTitleText();
    for (const auto& k : n->getChildren())
        if (auto l = std::dynamic_pointer_cast<engine::Label>(k); l && l->isVisible()) return l->getString();
    return "";
}

// A control by name anywhere inside one of the scene's boxes (a dialog keeps its buttons on its panel).
inline std::shared_ptr<engine::Node> find(const RoomScene& scene, const std::string& box, const std::string& name) {
    auto b = scene.getChildByName(box);
    return b ? b->findByName(name) : nullptr;
}

// A part of a seat ("sit", "name", "chips", "action", "bet", "clock"), found
// anywhere below the seat node: its texts live inside the badge.
inline std::shared_ptr<engine::Node> seatPart(const RoomScene& scene, int seat, const std::string& part) {
    auto s = scene.seats().seatNode(seat);
    return s ? s->findByName(part) : nullptr;
}
inline std::string seatShows(const RoomScene& scene, int seat, const std::string& part) {
    return textOf(seatPart(scene, seat, part));
}

// A control the player can press: shown and enabled.
inline bool usable(const std::shared_ptr<engine::Node>& n) {
    auto w = std::dynamic_pointer_cast<engine::Widget>(n);
    return w && w->isVisibleInTree() && w->isEnabled();
}
inline bool actionUsable(const RoomScene& scene, const std::string& name) {
    return usable(find(scene, "opButtons", name));
}
inline bool preActionUsable(const RoomScene& scene, const std::string& name) {
    return usable(find(scene, "checkButtons", name));
}

// A tap as the player gives it; false when the control could not be pressed.
inline bool tap(const std::shared_ptr<engine::Node>& n) {
    auto w = std::dynamic_pointer_cast<engine::Widget>(n);
    if (!usable(w)) return false;
    screen_test::press(*w);
    return true;
}

// Where a node is drawn on the screen.
inline engine::Vec2 onScreen(const std::shared_ptr<engine::Node>& n) {
    if (!n || !n->getParent()) return n ? n->getPosition() : engine::Vec2{};
    return n->getParent()->convertToWorldSpace(n->getPosition());
}

inline float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The table's texts of the "id" area, so that labels read as the player reads them.
inline void loadTableTexts() {
    for (const char* group : {"Global", "Room"}) {
        std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/res/lang/id_ID/" + group + ".xml", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        Lang::instance().loadText(group, ss.str());
    }
}

// What the player sees of a subtree: every shown node by path, with its text.
inline void shownTree(const engine::Node& n, const std::string& path, std::string& out) {
    if (!n.isVisible()) return;
    out += path;
    if (auto l = dynamic_cast<const engine::Label*>(&n)) out += " '" + l->getString() + "'";
    if (auto w = dynamic_cast<const engine::Widget*>(&n); w && !w->isEnabled()) out += " disabled";
    out += "\n";
    for (const auto& c : n.getChildren()) shownTree(*c, path + "/" + c->getName(), out);
}

}  // namespace table_view
