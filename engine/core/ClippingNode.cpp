#include "engine/core/ClippingNode.h"

#include "engine/core/Renderer.h"

namespace engine {
namespace {
Rect subtreeBox(const Node& n, const Affine& world) {
    Size s = n.getContentSize();
    Rect r = world.applyRect({0, 0, s.width, s.height});
    for (auto& c : n.getChildren())
        if (c->isVisible()) r = r.unionWith(subtreeBox(*c, world.concat(c->nodeToParentTransform())));
    return r;
}
}  // namespace

Rect ClippingNode::clipRect() const {
    if (!stencil_) return {};
    return subtreeBox(*stencil_, nodeToWorldTransform().concat(stencil_->nodeToParentTransform()));
}

void ClippingNode::visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (!stencil_ || inverted_) {
        // Without a stencil nothing is drawn; inverted clipping is not narrowed here.
        if (inverted_) Node::visit(r, parentWorld, parentOpacity);
        return;
    }
    Affine world = visitTransform(parentWorld);
    r.pushClip(subtreeBox(*stencil_, world.concat(stencil_->nodeToParentTransform())));
    Node::visit(r, parentWorld, parentOpacity);
    r.popClip();
}

}  // namespace engine
