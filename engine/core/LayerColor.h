#pragma once
#include "engine/core/Node.h"

namespace engine {

// A flat coloured rectangle, by default the size of the design screen.
class LayerColor : public Node {
public:
    LayerColor();
    explicit LayerColor(Color4B c);
    LayerColor(Color4B c, float w, float h);
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
};

}  // namespace engine
