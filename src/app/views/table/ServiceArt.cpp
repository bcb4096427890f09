/*
 * Each builder makes one kind of node, names it so that it can be found by name, places it and
 * adds it to the given parent before returning it. The parent then holds the node, and a caller
 * needs to keep the result only to change it later. Within one parent, texts go to layer 3 and
 * buttons, icons and tabs to layer 2, while sprites and frames take the caller's layer, 0 by
 * default, so backgrounds lie beneath the controls.
 */
#include "app/views/table/ServiceArt.h"

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"

using namespace engine;

namespace service_art {

std::shared_ptr<Label> text(Node& parent, const std::string& name, const std::string& s, float size, Vec2 at,
                            Vec2 anchor) {
    auto l = std::make_shared<Label>(s, "Tahoma", size);
    l->setName(name);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent.addChild(l, 3);
    return l;
}

SpritePtr sprite(Node& parent, const std::string& name, const std::string& image, Vec2 at, int z) {
    auto s = std::make_shared<Sprite>(image);
    s->setName(name);
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(at);
    parent.addChild(s, z);
    return s;
}

// The outer 18 units on each side keep their shape and only the middle stretches: a 680 by 440
// panel has a stretched middle of 644 by 404.
SpritePtr frame(Node& parent, const std::string& name, const std::string& image, Size size, Vec2 at, int z) {
    auto f = sprite(parent, name, image, at, z);
    f->setCapInsets(18, 18, 18, 18);
    f->setContentSize(size);
    return f;
}

ButtonPtr button(Node& parent, const std::string& name, const std::string& image, const std::string& down,
                 const std::string& title, Vec2 at, Size size, float press) {
    auto b = std::make_shared<Button>(image, down);
    b->setName(name);
    b->setScale9Enabled(true);
    b->setCapInsets(16, 16, 16, 16);
    b->setContentSize(size);
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(at);
    if (!title.empty()) {
        b->setTitleText(title);
        // The caption's size follows the height: a button 56 high gets 22, one 50 high gets 18.
        // With an empty title no caption is set, and the caller can add its own labels as
        // children.
        b->setTitleFontSize(size.height >= 56 ? 22 : 18);
    }
    b->setPressAndReleaseScale(press);
    parent.addChild(b, 2);
    return b;
}

// There is no pressed image, so the change of scale is what shows a press. The image is fitted
// whole to the size, without the fixed borders that button uses.
ButtonPtr icon(Node& parent, const std::string& name, const std::string& image, const std::string& disabled, Vec2 at,
               Size size, float press) {
    auto b = std::make_shared<Button>(image, "", disabled);
    b->setName(name);
    b->setContentSize(size);
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(at);
    b->setPressAndReleaseScale(press);
    parent.addChild(b, 2);
    return b;
}

// The dim and the root are siblings, so scale and position affect the window but not the dim.
// Children of the root are placed from its lower left corner: a 680 by 440 root centred at 640,
// 360 with scale 1 begins at 300, 140.
NodePtr windowRoot(Node& wnd, uint8_t dimAlpha, const std::string& name, Size size, Vec2 anchor, Vec2 at, float scale) {
    auto dim = std::make_shared<LayerColor>(Color4B{0, 0, 0, dimAlpha});
    dim->setContentSize(director().getWinSize());
    wnd.addChild(dim, 0);
    auto root = std::make_shared<Node>();
    root->setName(name);
    root->setContentSize(size);
    root->setAnchorPoint(anchor);
    root->setPosition(at);
    root->setScale(scale);
    wnd.addChild(root, 1);
    return root;
}

CheckBoxPtr tab(Node& parent, const std::string& name, const std::string& title, Vec2 at, Size size) {
    auto c = std::make_shared<CheckBox>();
    c->loadTextures(TAB_OFF, TAB_ON, "", "", "");
    c->setName(name);
    c->setContentSize(size);
    c->setAnchorPoint({0.5f, 0.5f});
    c->setPosition(at);
    parent.addChild(c, 2);
    // The caption is a child of the box, so its place is measured inside it: 90, 25 for a box of
    // 180 by 50. Which tab is selected is left to the caller.
    if (!title.empty()) text(*c, "title", title, 20, {size.width / 2, size.height / 2});
    return c;
}

}  // namespace service_art
