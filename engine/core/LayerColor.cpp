/*
 * Draws one filled rectangle over the node's content size, using the node's current colour and the
 * opacity passed to draw, so later changes of colour or size take effect without extra state here.
 */
#include "engine/core/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

LayerColor::LayerColor() : LayerColor(Color4B{0, 0, 0, 0}) {}

LayerColor::LayerColor(Color4B c) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
    setContentSize(director().getWinSize());
}

LayerColor::LayerColor(Color4B c, float w, float h) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
    setContentSize({w, h});
}

void LayerColor::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    Size s = getContentSize();
    Color3B c = getColor();
    r.fillRect(world, s.width, s.height, {c.r, c.g, c.b, opacity});
}

}  // namespace engine
