#include "engine/core/ClippingNode.h"

#include "engine/core/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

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
    if (!stencil_) return;  // nothing to show through
    Affine world = visitTransform(parentWorld);
    Affine stencilWorld = world.concat(stencil_->nodeToParentTransform());
    Rect box = subtreeBox(*stencil_, stencilWorld);
    const bool alphaTest = alphaThreshold_ < 1.0f;
    if (!alphaTest && !inverted_) {
        // Without an alpha test the stencil is its whole rectangle.
        r.pushClip(box);
        Node::visit(r, parentWorld, parentOpacity);
        r.popClip();
        return;
    }
    // Per pixel: the children and the stencil go into a layer that keeps the
    // children's pixels where the stencil is (or is not, inverted). The renderer
    // composes it again only when what is drawn into it changes.
    int x, y, w, h;
    bool ok = inverted_ ? r.pixelRect(Rect(-1e6f, -1e6f, 2e6f, 2e6f), x, y, w, h) : r.pixelRect(box, x, y, w, h);
    if (!ok || !r.beginMasked(x, y, w, h)) return;
    Node::visit(r, parentWorld, parentOpacity);
    if (alphaTest) {
        r.beginMask();
        stencil_->visit(r, world, 255);
    }
    int bx = 0, by = 0, bw = 0, bh = 0;
    const bool inBox = r.pixelRect(box, bx, by, bw, bh);
    const uint32_t limit = static_cast<uint32_t>(std::max(0.0f, alphaThreshold_) * 255.0f);
    const bool inverted = inverted_;
    // Everything the composition reads besides the drawn pixels.
    const int params[] = {int(limit), inverted, inBox, bx, by, bw, bh};
    r.endMasked(params, [=](SDL_Surface* content, const SDL_Surface* mask) {
        for (int py = 0; py < content->h; ++py) {
            auto* c =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(content->pixels) + ptrdiff_t(py) * content->pitch);
            const uint32_t* m = mask ? reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask->pixels) +
                                                                         ptrdiff_t(py) * mask->pitch)
                                     : nullptr;
            for (int px = 0; px < content->w; ++px) {
                bool inside;
                if (m) inside = (m[px] >> 24) > limit;
                else inside = inBox && x + px >= bx && x + px < bx + bw && y + py >= by && y + py < by + bh;
                if (inside == inverted) c[px] = 0;
            }
        }
    });
}

}  // namespace engine
