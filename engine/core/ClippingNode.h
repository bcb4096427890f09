#pragma once
// Draws its children only where the stencil is. With the alpha threshold at 1
// (no alpha test) the stencil's area is its world bounding box with its
// children; below 1 only stencil pixels with more alpha than the threshold count.
#include "engine/core/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    ClippingNode() = default;
    explicit ClippingNode(NodePtr stencil) : stencil_(std::move(stencil)) {}
    void setStencil(NodePtr s) {
        stencil_ = std::move(s);
        markDirty();
    }
    NodePtr getStencil() const { return stencil_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    // Inverted: children are drawn only outside the stencil.
    void setInverted(bool inv) { inverted_ = inv; }
    bool isInverted() const { return inverted_; }
    // The clip area in world space for the current transforms.
    Rect clipRect() const;

    void visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) override;

private:
    NodePtr stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
