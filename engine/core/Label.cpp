#include "engine/core/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Sprite.h"

namespace engine {
namespace {
// Decodes UTF-8; invalid bytes are skipped.
bool allGlyphsIn(TTF_Font* f, const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            ++i;
            continue;
        }
        if (i + n > s.size()) break;
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        i += n;
        if (cp < 0x20) continue;
        if (!TTF_GlyphIsProvided32(f, cp)) return false;
    }
    return true;
}
float renderScale() {
    Renderer* r = activeRenderer();
    return r && r->ok() ? r->scaleFactor() : 1.0f;
}
}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label::Label(std::string text, std::string font, float size) : Label() {
    text_ = std::move(text);
    font_ = std::move(font);
    fontSize_ = size;
    layout();
}

Label::~Label() {
    if (surf_) SDL_FreeSurface(surf_);
}

void Label::invalidate() {
    dirty_ = true;
    markDirty();
    layout();
}

void Label::setString(std::string text) {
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

namespace {
// What a text needs of a font, found once: whether the fallback font has to
// stand in and the size of the text on one line (w < 0: not measured yet).
// Fonts stay open for the run, so a font's address names it.
struct Measured {
    int fallback = -1;
    int w = -1, h = -1;
};
Measured& measured(TTF_Font* font, const std::string& text) {
    static std::unordered_map<std::string, Measured> known;
    if (known.size() > 8192) known.clear();  // texts of a long session stay bounded
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key += text;
    return known[key];
}
}  // namespace

void Label::layout() {
    laidOut_ = true;
    dirty_ = false;
    unrendered_ = false;
    tex_.reset();
    if (surf_) SDL_FreeSurface(surf_);
    surf_ = nullptr;
    lines_ = 0;
    float scale = renderScale();
    renderedScale_ = scale;
    int px = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    TTF_Font* f = openFont(font_, px);
    fallback_ = false;
    Measured* known = f && !text_.empty() ? &measured(f, text_) : nullptr;
    if (known && known->fallback < 0) known->fallback = !allGlyphsIn(f, text_);
    if (known && known->fallback) {
        if (TTF_Font* fb = openFont(kDejaVuSans, px)) {
            f = fb;
            fallback_ = true;
        }
    }
    Size box{boxW_, boxH_};
    if (!f || text_.empty()) {
        textSize_ = {};
        Node::setContentSize({boxW_, boxH_ > 0 ? boxH_ : (f ? TTF_FontHeight(f) / scale : 0)});
        if (text_.empty()) Node::setContentSize({boxW_, boxH_});
        return;
    }
    TTF_SetFontWrappedAlign(f, hAlign_ == TextHAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                               : hAlign_ == TextHAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                               : TTF_WRAPPED_ALIGN_RIGHT);
    Uint32 wrap = boxW_ > 0 ? static_cast<Uint32>(std::max(1.0f, boxW_ * scale)) : 0;
    // One line is measured without drawing it; its pixels wait for the first draw,
    // so a text changed several times between frames is drawn once.
    int w = 0, h = 0;
    if (wrap == 0 && text_.find('\n') == std::string::npos && known && known->w < 0 &&
        TTF_SizeUTF8(f, text_.c_str(), &w, &h) == 0) {
        known->w = w;
        known->h = h;
    }
    if (wrap == 0 && text_.find('\n') == std::string::npos && known && known->w >= 0) {
        w = known->w;
        h = known->h;
        unrendered_ = true;
        lines_ = 1;
        textSize_ = {w / scale, h / scale};
        Node::setContentSize({boxW_ > 0 ? boxW_ : textSize_.width, boxH_ > 0 ? boxH_ : textSize_.height});
        return;
    }
    surf_ = TTF_RenderUTF8_Blended_Wrapped(f, text_.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!surf_) {
        textSize_ = {};
        Node::setContentSize(box);
        return;
    }
    int lh = std::max(1, TTF_FontLineSkip(f));
    lines_ = std::max(1, (surf_->h + lh / 2) / lh);
    textSize_ = {surf_->w / scale, surf_->h / scale};
    Node::setContentSize({boxW_ > 0 ? boxW_ : textSize_.width, boxH_ > 0 ? boxH_ : textSize_.height});
}

void Label::renderLine() {
    unrendered_ = false;
    int px = std::max(1, static_cast<int>(std::lround(fontSize_ * renderedScale_)));
    TTF_Font* f = fallback_ ? openFont(kDejaVuSans, px) : openFont(font_, px);
    if (!f) return;
    surf_ = TTF_RenderUTF8_Blended_Wrapped(f, text_.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (surf_) textSize_ = {surf_->w / renderedScale_, surf_->h / renderedScale_};
}

int Label::lineCount() {
    if (dirty_) layout();
    return lines_;
}

void Label::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (text_.empty()) return;
    if (dirty_ || std::fabs(renderedScale_ - r.scaleFactor()) > 1e-4f) {
        Renderer* prev = activeRenderer();
        setActiveRenderer(&r);
        layout();
        setActiveRenderer(prev ? prev : &r);
    }
    if (unrendered_) renderLine();
    if (!surf_) return;
    if (!tex_ || !tex_->valid()) tex_ = r.textureFromSurface(surf_);
    if (!tex_) return;
    Size cs = getContentSize();
    float x = 0;
    if (hAlign_ == TextHAlign::Center) x = (cs.width - textSize_.width) / 2;
    else if (hAlign_ == TextHAlign::Right) x = cs.width - textSize_.width;
    float y = cs.height - textSize_.height;  // top
    if (vAlign_ == TextVAlign::Center) y = (cs.height - textSize_.height) / 2;
    else if (vAlign_ == TextVAlign::Bottom) y = 0;
    Color3B c = getColor();
    r.drawTexture(world, *tex_, Rect(0, 0, static_cast<float>(tex_->width), static_cast<float>(tex_->height)),
                  Rect(x, y, textSize_.width, textSize_.height), {c.r, c.g, c.b, opacity});
}

}  // namespace engine
