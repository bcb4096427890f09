/*
 * Lays text out through the text module and draws it from a cached raster. Setters that affect the
 * layout run it at once, so the content size is current before any draw. Drawing lays out again if
 * the renderer's scale has changed, derives a font pixel size from the world transform, rasterises
 * a surface once that size has settled, and uploads it as a texture. Layouts and surfaces are
 * measured in pixels and divided by a scale to get the label's local units.
 */
#include "engine/core/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Sprite.h"

namespace engine {
namespace {
float renderScale() {
    Renderer* r = activeRenderer();
    return r && r->ok() ? r->scaleFactor() : 1.0f;
}

// Laid texts by what they depend on: labels made again and again (rows,
// counters) lay the same text out once.
std::shared_ptr<const text::Laid> laidOut(const std::string& s, const std::string& font, int px, const text::Box& box) {
    static std::unordered_map<std::string, std::shared_ptr<const text::Laid>> known;
    // Clearing drops only the map's references; labels still holding a layout keep it alive.
    if (known.size() > 4096) known.clear();  // texts of a long session stay bounded
    // The key is the font name, a zero byte that ends it, six raw ints of fixed length, then the
    // text. Every input of the layout must be in here, or two different layouts would share an
    // entry.
    std::string key = font;
    key += '\0';
    for (int v : {px, box.width, box.height, box.wrap ? 1 : 0, box.ellipsis ? 1 : 0, box.align}) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    key += s;
    auto& slot = known[key];
    if (!slot) slot = text::layout(s, font, px, box);
    return slot;
}
int alignOf(TextHAlign a) { return a == TextHAlign::Left ? 0 : a == TextHAlign::Center ? 1 : 2; }
}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label::Label(std::string text, std::string font, float size) : Label() {
    text_ = std::move(text);
    font_ = std::move(font);
    fontSize_ = size;
    layout();
}

Label::~Label() { freeRaster(); }

// With rasterPx_ back at 0 the next draw rasterises at once instead of waiting for a size to
// repeat.
void Label::freeRaster() {
    tex_.reset();
    if (surf_) SDL_FreeSurface(surf_);
    surf_ = nullptr;
    rasterPx_ = 0;
    rasterFloored_ = false;
    pendingPx_ = 0;
}

void Label::setMaxLineWidth(float w) {
    w = std::max(0.0f, w);
    if (w == maxLineW_) return;
    maxLineW_ = w;
    invalidate();
}

bool Label::isTruncated() {
    if (dirty_) layout();
    return laid_ && laid_->truncated;
}

void Label::invalidate() {
    dirty_ = true;
    markDirty();
    layout();
}

void Label::setString(std::string text) {
    // The laidOut_ test lets a default-made label, never laid out so far, run its first layout
    // even when it is given an empty string.
    if (text == text_ && laidOut_) return;
    text_ = std::move(text);
    invalidate();
}
void Label::setFontName(std::string font) {
    font_ = std::move(font);
    invalidate();
}
void Label::setFontSize(float size) {
    fontSize_ = size;
    invalidate();
}
void Label::setTextColor(Color4B c) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}
void Label::setDimensions(float w, float h) {
    boxW_ = std::max(0.0f, w);
    boxH_ = std::max(0.0f, h);
    invalidate();
}
void Label::setHorizontalAlignment(TextHAlign a) {
    hAlign_ = a;
    invalidate();
}
// Only moves the finished raster inside the content box, so no new layout is needed.
void Label::setVerticalAlignment(TextVAlign a) {
    vAlign_ = a;
    markDirty();
}

void Label::setContentSize(Size s) {
    // A size set from outside becomes the wrap box.
    if (laidOut_ && !(s == getContentSize())) {
        boxW_ = s.width;
        boxH_ = s.height;
        invalidate();
        return;
    }
    Node::setContentSize(s);
}

void Label::layout() {
    laidOut_ = true;
    dirty_ = false;
    freeRaster();
    lines_ = 0;
    laid_.reset();
    float scale = renderScale();
    renderedScale_ = scale;
    // Font pixels for the current scale, at least 1: size 24 at scale 1.5 gives 36.
    int px = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    fallback_ = false;
    TTF_Font* f = openFont(font_, px);
    if (!f || text_.empty()) {
        textSize_ = {};
        Node::setContentSize({boxW_, boxH_ > 0 ? boxH_ : (f && !text_.empty() ? TTF_FontHeight(f) / scale : 0)});
        return;
    }
    text::Box box;
    box.wrap = boxW_ > 0;
    // The small addition keeps a product such as 299.999 from flooring to 299. With no box and a
    // maximum line width of 200 at scale 1.5, the width is 300 and wrap stays off.
    box.width = static_cast<int>(std::floor((boxW_ > 0 ? boxW_ : maxLineW_) * scale + 0.01f));
    // A label with no limit passes width 0, so a very narrow limit must not round down to it.
    if ((boxW_ > 0 || maxLineW_ > 0) && box.width < 1) box.width = 1;
    box.height = boxH_ > 0 ? std::max(1, static_cast<int>(std::floor(boxH_ * scale + 0.01f))) : 0;
    box.align = alignOf(hAlign_);
    laid_ = laidOut(text_, font_, px, box);
    fallback_ = laid_->usedFallback;
    lines_ = static_cast<int>(laid_->lines.size());
    textSize_ = {laid_->width / scale, laid_->height / scale};
    Node::setContentSize({boxW_ > 0 ? boxW_ : textSize_.width, boxH_ > 0 ? boxH_ : textSize_.height});
}

Rect Label::textRect() {
    if (dirty_) layout();
    const Size cs = getContentSize();
    // Once a raster exists its size is used, since text rasterised at another font size can
    // measure differently from the layout.
    const Size ts = rasterPx_ > 0 && surf_ ? rasterSize_ : textSize_;
    float x = 0;
    if (hAlign_ == TextHAlign::Center) x = (cs.width - ts.width) / 2;
    else if (hAlign_ == TextHAlign::Right) x = cs.width - ts.width;
    float y = cs.height - ts.height;
    if (vAlign_ == TextVAlign::Center) y = (cs.height - ts.height) / 2;
    else if (vAlign_ == TextVAlign::Bottom) y = 0;
    return Rect(x, y, ts.width, ts.height);
}

int Label::lineCount() {
    if (dirty_) layout();
    return lines_;
}

void Label::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (text_.empty()) return;
    if (dirty_ || std::fabs(renderedScale_ - r.scaleFactor()) > 1e-4f) {
        Renderer* prev = activeRenderer();
        // The layout reads its scale from the active renderer, so the one drawing is made active
        // for the call.
        setActiveRenderer(&r);
        layout();
        setActiveRenderer(prev ? prev : &r);
    }
    if (!laid_ || laid_->lines.empty()) return;
    // The size the text is drawn at: design units per local unit, then pixels.
    const float ws = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const float rs = renderedScale_;
    // Text shrunk to almost nothing is skipped, which also keeps the later division by k away from
    // zero.
    if (ws < 1e-3f) return;
    const float own = std::min(std::fabs(getScaleX()), std::fabs(getScaleY()));
    // Both conditions must hold: the label's own scale is below 1 and the drawn size is under the
    // floor. Size 20 at a world scale of 0.5 draws at 10, below 11, so with a render scale of 2
    // the raster uses 22 pixels. A small font at own scale 1 is left as it is.
    const bool floored = own < 0.999f && fontSize_ * ws < kLegibleFloor;
    const int layoutPx = std::max(1, static_cast<int>(std::lround(fontSize_ * rs)));
    int want = floored ? static_cast<int>(std::lround(kLegibleFloor * rs))
                       : std::clamp(static_cast<int>(std::lround(fontSize_ * ws * rs)), 1, 512);
    bool redo = false;
    if (rasterPx_ == 0) {
        // First drawn at the layout size unless it is shrunk below the floor;
        // a size held over two draws (an animation done) is rasterised then.
        if (!floored) want = layoutPx;
        redo = true;
    } else if (want != rasterPx_ || floored != rasterFloored_) {
        // A new size is only noted on the first draw and rasterised when the next draw asks for it
        // again. During a scale animation wanting 36, 37, then 38 pixels the old texture is
        // stretched, and marking dirty asks for the draw that settles it.
        if (want == pendingPx_ && floored == pendingFloored_) {
            redo = true;
        } else {
            pendingPx_ = want;
            pendingFloored_ = floored;
            markDirty();
        }
    }
    if (redo) {
        pendingPx_ = 0;
        std::shared_ptr<const text::Laid> laid = laid_;
        const float k = ws * rs;  // pixels per local unit
        // At the plain layout size the existing layout is reused; any other size needs line breaks
        // computed for its own pixels.
        if (floored || want != layoutPx) {
            text::Box box;
            box.align = alignOf(hAlign_);
            if (floored) {
                // Into the room the shrunk text takes, at the floor size.
                const Size cs = getContentSize();
                box.wrap = boxW_ > 0;
                box.width = std::max(
                    1, static_cast<int>(std::floor(
                           (boxW_ > 0 ? boxW_ : std::min(textSize_.width, cs.width > 0 ? cs.width : textSize_.width)) *
                           k)));
                box.height =
                    std::max(1, static_cast<int>(std::floor((boxH_ > 0 ? boxH_ : textSize_.height) * k + 0.5f)));
            } else {
                box.wrap = boxW_ > 0;
                box.width = boxW_ > 0 || maxLineW_ > 0
                                ? std::max(1, static_cast<int>(std::floor((boxW_ > 0 ? boxW_ : maxLineW_) * k + 0.01f)))
                                : 0;
                box.height = boxH_ > 0 ? std::max(1, static_cast<int>(std::floor(boxH_ * k + 0.01f))) : 0;
            }
            laid = laidOut(text_, font_, want, box);
        }
        tex_.reset();
        if (surf_) SDL_FreeSurface(surf_);
        surf_ = text::render(*laid, alignOf(hAlign_));
        rasterPx_ = want;
        rasterFloored_ = floored;
        // Converts surface pixels back to local units. A raster at the layout size was laid out
        // with rs, any other with k. Size 20 at render scale 1 and world scale 2 is rasterised at
        // 40, so a surface 200 pixels wide is 100 units.
        const float unit = want == layoutPx && !floored ? rs : k;
        if (surf_) rasterSize_ = {surf_->w / unit, surf_->h / unit};
    }
    if (!surf_) return;
    // The surface is kept after the upload, so a texture that is no longer valid is made again
    // without rasterising.
    if (!tex_ || !tex_->valid()) tex_ = r.textureFromSurface(surf_);
    if (!tex_) return;
    Size cs = getContentSize();
    const Size ts = rasterSize_;
    float x = 0;
    if (hAlign_ == TextHAlign::Center) x = (cs.width - ts.width) / 2;
    else if (hAlign_ == TextHAlign::Right) x = cs.width - ts.width;
    float y = cs.height - ts.height;  // top
    if (vAlign_ == TextVAlign::Center) y = (cs.height - ts.height) / 2;
    else if (vAlign_ == TextVAlign::Bottom) y = 0;
    Color3B c = getColor();
    r.drawTexture(world, *tex_, Rect(0, 0, static_cast<float>(tex_->width), static_cast<float>(tex_->height)),
                  Rect(x, y, ts.width, ts.height), {c.r, c.g, c.b, opacity});
}

}  // namespace engine
