/*
 * Draws an image node through the renderer, either as one quad or as nine slices, and loads its
 * texture when it is first needed. setTexture records the path and learns the size at once, from
 * the texture when a renderer is active and otherwise from the file. draw goes through texture,
 * which lends its renderer to ensureLoaded by way of the file-wide g_renderer pointer. A failed
 * load is remembered in loadTried_, so a missing image is not looked up again on every frame;
 * setTexture clears that mark.
 */
#include "engine/core/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Image.h"
#include "engine/core/Resource.h"

namespace engine {
namespace {
Renderer* g_renderer = nullptr;
}
Renderer* activeRenderer() { return g_renderer; }
void setActiveRenderer(Renderer* r) { g_renderer = r; }

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::Sprite(const std::string& file) : Sprite() { setTexture(file); }

bool Sprite::setTexture(const std::string& file) {
    file_ = file;
    tex_.reset();
    loadTried_ = false;
    explicitRect_ = false;
    texSize_ = {};
    markDirty();
    if (file.empty()) return false;
    if (g_renderer && g_renderer->ok()) {
        ensureLoaded();
    } else {
        // No renderer yet: learn the size from the file alone.
        // Kept per path for the run, as the renderer keeps its textures.
        static std::unordered_map<std::string, Size> known;
        std::string path = resolveResource(file);
        if (auto it = known.find(path); !path.empty() && it != known.end()) {
            texSize_ = it->second;
        } else if (!path.empty()) {
            // A failed read is not stored, so a later setTexture with the same path tries the file
            // again.
            if (auto size = image::fileSize(path, image::kMaxPackagedSide)) {
                texSize_ = {static_cast<float>(size->width), static_cast<float>(size->height)};
                known.emplace(path, texSize_);
            }
        }
    }
    if (tex_) texSize_ = {static_cast<float>(tex_->width), static_cast<float>(tex_->height)};
    // On failure the source rectangle and content size stay as they were, but file_ is already the
    // new path, so draw can still try to load it.
    if (texSize_.width <= 0) return false;
    srcRect_ = Rect(0, 0, texSize_.width, texSize_.height);
    // A nine-slice node that already has a width keeps its size when its image is swapped.
    if (!scale9_ || getContentSize().width <= 0) setContentSize(texSize_);
    return true;
}

void Sprite::ensureLoaded() {
    Renderer* r = g_renderer;
    // Clearing loadTried_ along with the stale texture lets this same call load it again.
    if (tex_ && !tex_->valid()) {
        tex_.reset();
        loadTried_ = false;
    }
    if (tex_ || loadTried_ || !r || !r->ok() || file_.empty()) return;
    loadTried_ = true;
    tex_ = r->loadTexture(file_);
    if (tex_ && !explicitRect_)
        srcRect_ = Rect(0, 0, static_cast<float>(tex_->width), static_cast<float>(tex_->height));
}

TexturePtr Sprite::texture(Renderer& r) {
    Renderer* prev = g_renderer;
    g_renderer = &r;
    ensureLoaded();
    // When no renderer was active before, r stays the active one, so later setTexture calls load
    // through it.
    g_renderer = prev ? prev : &r;
    return tex_;
}

Size Sprite::getTextureSize() const {
    if (tex_) return {static_cast<float>(tex_->width), static_cast<float>(tex_->height)};
    return texSize_;
}

void Sprite::setTextureRect(const Rect& px) {
    srcRect_ = px;
    // Keeps a later load from resetting the rectangle to the whole image; the next setTexture
    // clears it.
    explicitRect_ = true;
    setContentSize(px.size);
}

void Sprite::setCapInsets(float l, float t, float r, float b) {
    capL_ = std::max(0.0f, l);
    capT_ = std::max(0.0f, t);
    capR_ = std::max(0.0f, r);
    capB_ = std::max(0.0f, b);
    scale9_ = true;
    markDirty();
}

void Sprite::setScale9Enabled(bool on) {
    scale9_ = on;
    markDirty();
}

void Sprite::setBrightness(float b) {
    brightness_ = std::clamp(b, 0.0f, 2.0f);
    markDirty();
}
void Sprite::setFlippedX(bool f) {
    flipX_ = f;
    markDirty();
}
void Sprite::setFlippedY(bool f) {
    flipY_ = f;
    markDirty();
}

void Sprite::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    Size sz = getContentSize();
    if (sz.width <= 0 || sz.height <= 0) return;
    texture(r);
    Color3B c = getColor();
    // Only darkening happens in the tint: brightness 0.5 turns a channel of 200 into 100. Anything
    // above 1 is left to the second pass below.
    float dim = std::min(1.0f, brightness_);
    Color4B mod{static_cast<uint8_t>(c.r * dim), static_cast<uint8_t>(c.g * dim), static_cast<uint8_t>(c.b * dim),
                opacity};
    if (!tex_) {
        // A missing image never stops the game: a flat box of the node's size.
        if (!file_.empty())
            r.fillRect(world, sz.width, sz.height,
                       {static_cast<uint8_t>(mod.r * 150 / 255), static_cast<uint8_t>(mod.g * 150 / 255),
                        static_cast<uint8_t>(mod.b * 150 / 255), opacity});
        return;
    }
    auto pass = [&](Color4B m, bool additive) {
        if (!scale9_) {
            // A flip starts at the far edge with a negative size: 100 wide and flipped runs from
            // 100 back to 0.
            Rect dst(flipX_ ? sz.width : 0, flipY_ ? sz.height : 0, flipX_ ? -sz.width : sz.width,
                     flipY_ ? -sz.height : sz.height);
            r.drawTexture(world, *tex_, srcRect_, dst, m, additive);
            return;
        }
        const Rect& s = srcRect_;
        // The left inset is served first and the right gets what remains: insets of 30 and 30 on a
        // 40 wide source give 30 and 10.
        float L = std::min(capL_, s.size.width), R = std::min(capR_, s.size.width - L);
        float T = std::min(capT_, s.size.height), B = std::min(capB_, s.size.height - T);
        // Corners shrink together when the node is smaller than them.
        float kx = (L + R) > sz.width && L + R > 0 ? sz.width / (L + R) : 1;
        // With T and B both 20 in a node 30 high, ky is 0.75: each corner is 15 high and the
        // middle row, left with no height, is skipped.
        float ky = (T + B) > sz.height && T + B > 0 ? sz.height / (T + B) : 1;
        float sx[4] = {s.minX(), s.minX() + L, s.maxX() - R, s.maxX()};
        float dx[4] = {0, L * kx, sz.width - R * kx, sz.width};
        // Source rows run top down, destination rows bottom up.
        float sy[4] = {s.minY(), s.minY() + T, s.maxY() - B, s.maxY()};
        float dy[4] = {sz.height, sz.height - T * ky, B * ky, 0};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
                // dy falls as the row grows, so the lower edge of a row is dy[row + 1].
                Rect dst(dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
                if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0)
                    continue;
                r.drawTexture(world, *tex_, src, dst, m, additive);
            }
    };
    pass(mod, false);
    if (brightness_ > 1.0f) {
        // The excess over 1 becomes the alpha of an added white pass: brightness 1.5 at opacity
        // 200 gives 100.
        uint8_t a = static_cast<uint8_t>(std::min(255.0f, (brightness_ - 1.0f) * opacity));
        pass({255, 255, 255, a}, true);
    }
}

}  // namespace engine
