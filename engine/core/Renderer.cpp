/*
 * Draws rectangles, textures and triangles through SDL, into a software surface or a window's
 * accelerated renderer, and redraws just the parts of a frame that changed. Between
 * beginDamageFrame and endDamageFrame the draw calls are kept as commands with a hash key and a
 * pixel box; the end compares them with the previous frame's, merges the boxes that differ and
 * replays the commands that touch them. present then shows those regions. Masked layers collect
 * their commands the same way, and the composed picture is cached under a hash of them. With the
 * software surface, direct blitters handle the common cases and return false to leave the rest to
 * SDL. Textures hold a weak link to the renderer through alive_, so they may outlive it.
 */
#include "engine/core/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/core/Image.h"
#include "engine/core/ImagePreload.h"
#include "engine/core/Resource.h"

namespace engine {

const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
// openFont turns to this file when the chosen one does not open, and fallbackFont asks for it by
// its full path.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

// One source texel over an opaque frame pixel: the copy's alpha times the texel's,
// its tint, then "over". Shared by the direct blits and the triangle fill.
inline void blendTexel(uint32_t& dst, uint32_t sp, uint32_t ma, bool tint, uint32_t tr, uint32_t tg, uint32_t tb) {
    // The alpha is taken out first because tinting rebuilds sp without its top byte. Adding 128,
    // multiplying by 257 and shifting by 16 divides by 255 with rounding: for 128 times 128 it
    // gives 64.
    uint32_t a = sp >> 24;
    if (ma != 255) a = (a * ma + 128) * 257 >> 16;
    if (a == 0) return;
    if (tint) {
        uint32_t r = (((sp >> 16) & 255) * tr + 128) * 257 >> 16;
        uint32_t g = (((sp >> 8) & 255) * tg + 128) * 257 >> 16;
        uint32_t b = ((sp & 255) * tb + 128) * 257 >> 16;
        sp = (r << 16) | (g << 8) | b;
    }
    if (a == 255) {
        dst = 0xff000000u | (sp & 0xffffff);
        return;
    }
    // Red and blue share one word with a free byte above each, and green is done alone. The two
    // weights add up to 255, so a channel's sum is at most 255 * 255 + 128 = 65153, which fits 16
    // bits and cannot carry into its neighbour.
    uint32_t dp = dst, ia = 255 - a;
    uint32_t rb = (((sp & 0xff00ff) * a + (dp & 0xff00ff) * ia + 0x800080) >> 8) & 0xff00ff;
    uint32_t g = (((sp & 0x00ff00) * a + (dp & 0x00ff00) * ia + 0x008000) >> 8) & 0x00ff00;
    dst = 0xff000000u | rb | g;
}
struct Hash {
    uint64_t h = 1469598103934665603ull;
    // Eight bytes a multiply; the shift brings the high bits down, so every
    // bit of the input reaches every bit of the key.
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            mix(w);
        }
        // The last one to seven bytes are padded with zeros, and their count goes into the top
        // byte, which they cannot reach. Without it, a tail ending in zero bytes would hash like a
        // shorter one.
        if (n) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            mix(w ^ (uint64_t(n) << 56));
        }
    }
    void mix(uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    template <typename T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};
template <typename T>
void setBox(T* out, T x, T y, T w, T h) {
    out[0] = x;
    out[1] = y;
    out[2] = w;
    out[3] = h;
}

// A source rectangle on whole pixels.
SDL_Rect sourcePixels(const Rect& r) {
    // Position and size are rounded separately: a rectangle at x 10.4 with width 20.6 becomes x
    // 10, width 21.
    return {static_cast<int>(std::lround(r.minX())), static_cast<int>(std::lround(r.minY())),
            static_cast<int>(std::lround(r.size.width)), static_cast<int>(std::lround(r.size.height))};
}

// The trace record of one texture copy.
DrawTrace copyTrace(const Texture& t, const SDL_Rect& s, const SDL_FRect& d, int flip, SDL_BlendMode blend, Color4B mod,
                    double angle) {
    DrawTrace tr;
    tr.kind = DrawTrace::Copy;
    tr.tex = &t;
    setBox(tr.src, s.x, s.y, s.w, s.h);
    setBox(tr.dst, d.x, d.y, d.w, d.h);
    tr.angle = angle;
    tr.flip = flip;
    tr.blend = blend;
    tr.colour = mod;
    return tr;
}

// Ids start at 1, because record hashes 0 for a call without a texture. An id is not used again,
// whereas the address of a freed texture may be, so the command keys are built from ids.
uint64_t nextTextureId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Texture::~Texture() {
    // Once the owner has expired, the SDL texture has gone with its renderer and must not be
    // destroyed a second time. The surfaces below do not belong to the renderer and are freed in
    // either case.
    if (tex && !owner.expired()) SDL_DestroyTexture(tex);
    if (pixels) SDL_FreeSurface(pixels);
    for (auto& c : scaled) SDL_FreeSurface(c.pixels);
}

// Picks the font file by name, ignoring case. The folder and a .ttf ending are dropped for the
// comparison with the common names, so "fonts/Arial.ttf" gives "arial" and the Liberation file.
// Other names are looked up only if they end in .ttf or .otf; a bare name such as "Verdana" gets
// the Liberation file too, so the result is never empty.
std::string fontFileFor(const std::string& name) {
    std::string lower;
    for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto base = lower;
    if (auto slash = base.find_last_of('/'); slash != std::string::npos) base = base.substr(slash + 1);
    if (base.size() > 4 && base.ends_with(".ttf")) base.resize(base.size() - 4);
    if (base.empty() || base == "arial" || base == "tahoma" || base == "helvetica" || base == "sans")
        return kLiberationSans;
    if (lower.ends_with(".ttf") || lower.ends_with(".otf")) {
        // The lookup uses the name as given, not the lowercase copy, since file names may depend
        // on case.
        std::string p = defaultResolveResource(name);
        if (p.empty()) p = resolveResource(name);
        if (!p.empty()) return p;
    }
    return kLiberationSans;
}

Renderer::~Renderer() { shutdown(); }

static void initLibs() {
    if (!TTF_WasInit() && TTF_Init() != 0) log("TTF_Init failed: ", TTF_GetError());
    static bool img = false;
    if (!img) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        img = true;
    }
}

// headless_ has to be set before the call below, as resizeHeadless refuses to work without it.
bool Renderer::initHeadless(int w, int h) {
    shutdown();
    initLibs();
    headless_ = true;
    return resizeHeadless(w, h);
}

namespace {
// A DRM render node: without one, GL would run on the processor.
bool gpuPresent() {
    std::error_code ec;
    // With the error code, a missing folder gives an empty walk instead of an exception, and the
    // answer is then false.
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// GL drawn by the processor (Mesa's llvmpipe or softpipe) costs more than SDL's
// own software drawing.
bool onSoftwareRasteriser(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    // A renderer that reports itself as software needs no look at GL. For the others the name
    // decides: the prefix "opengl" also covers "opengles" and "opengles2", and other backends are
    // taken as accelerated.
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    std::string_view name = info.name ? info.name : "";
    if (!name.starts_with("opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned);
    // The function is looked up at run time, so nothing here links to GL. It reads the current
    // context, which is why a renderer must already have been created.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!text) return false;
    std::string lower;
    for (const unsigned char* c = text; *c; ++c) lower += static_cast<char>(std::tolower(*c));
    return lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos ||
           lower.find("swrast") != std::string::npos || lower.find("software") != std::string::npos;
}
}  // namespace

// Tries an accelerated renderer first unless software is asked for or, with Auto, no render node
// is found. Auto also gives up a GL renderer that runs on the processor; an explicit request for
// acceleration keeps it. What is left falls through to a surface in memory that present copies to
// the window.
bool Renderer::initWindow(SDL_Window* window, RenderBackend want) {
    shutdown();
    initLibs();
    headless_ = false;
    window_ = window;
    if (want == RenderBackend::Auto && !gpuPresent()) want = RenderBackend::Software;
    if (want != RenderBackend::Software) {
        sdl_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (sdl_ && want == RenderBackend::Auto && onSoftwareRasteriser(sdl_)) {
            SDL_DestroyRenderer(sdl_);
            sdl_ = nullptr;
        }
        if (!sdl_) debugLog(1, "accelerated renderer unavailable, drawing in software: ", SDL_GetError());
    }
    if (sdl_) {
        SDL_RendererInfo info{};
        // Render targets are what keepFrame needs to hold a frame between presents, so the support
        // is noted once here.
        targets_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
        alive_ = std::make_shared<int>(0);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_GetRendererOutputSize(sdl_, &pw_, &ph_);
        return true;
    }
    // The window's surface of its own, not one SDL would put on a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The hint above must be set before this first request for the window's surface, because SDL
    // reads it when it creates that surface.
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws) {
        log("renderer failed: ", SDL_GetError());
        return false;
    }
    // The window's format where it is one the blitters write, so showing is a copy.
    const uint32_t f = ws->format->format;
    return initSurface(ws->w, ws->h, f == SDL_PIXELFORMAT_RGB888 ? f : uint32_t(SDL_PIXELFORMAT_ARGB8888));
}

bool Renderer::resizeWindow(int& w, int& h) {
    // The current size is stored first, so the caller has usable values even when false is
    // returned.
    w = pw_;
    h = ph_;
    if (!sdl_ || headless_) return false;
    if (surface_) {
        SDL_Surface* ws = SDL_GetWindowSurface(window_);
        if (!ws) return false;
        w = ws->w;
        h = ws->h;
        presentAll_ = true;
        return initSurface(w, h, surface_->format->format);
    }
    // With a render target set, SDL reports the size of that texture instead of the window's. The
    // target is therefore taken off for the question and put back afterwards. pw_ and ph_ stay as
    // they are on this path; setViewport stores new ones.
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_SetRenderTarget(sdl_, target);
    presentAll_ = true;
    lastValid_ = false;
    return true;
}

std::string Renderer::backendName() const {
    if (!sdl_) return "none";
    if (headless_) return "headless";
    if (surface_) return "software";
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(sdl_, &info) == 0 && info.name ? info.name : "?";
}

bool Renderer::resizeHeadless(int w, int h) {
    if (!headless_) return false;
    return initSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
}

// Makes the frame surface and the SDL software renderer that draws into it. The size is raised to
// at least 1 by 1. The same size and format keep the present surface, and with it every loaded
// texture; anything else replaces both the surface and the renderer.
bool Renderer::initSurface(int w, int h, uint32_t format) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (sdl_ && surface_ && surface_->w == w && surface_->h == h && surface_->format->format == format) return true;
    // A new surface needs a new software renderer; textures of the old one expire
    // and their owners load them again.
    textures_.clear();
    composed_.clear();
    masked_.clear();
    // The caches are emptied while alive_ still exists, so textures held by them alone destroy
    // their SDL textures. After this reset, those held elsewhere see an expired owner and leave
    // theirs to SDL_DestroyRenderer.
    alive_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!surface_) {
        log("frame surface failed: ", SDL_GetError());
        return false;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        log("software renderer failed: ", SDL_GetError());
        return false;
    }
    alive_ = std::make_shared<int>(0);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    pw_ = w;
    ph_ = h;
    // The new surface holds none of the previous picture, so the next tracked frame is drawn whole
    // and shown whole.
    lastValid_ = false;
    presentAll_ = true;
    return true;
}

// Runs before each init and from the destructor, so it has to work on a renderer that was never
// set up. The kept frame is released while sdl_ still exists, and the renderer is destroyed before
// the surface it draws into.
void Renderer::shutdown() {
    textures_.clear();
    composed_.clear();
    masked_.clear();
    missing_.clear();
    releaseFrame();
    alive_.reset();  // every texture of this renderer goes with it
    if (sdl_) SDL_DestroyRenderer(sdl_);
    sdl_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    window_ = nullptr;
    targets_ = false;
    shown_.clear();
    presentAll_ = true;
    clips_.clear();
}

void Renderer::releaseFrame() {
    if (!frame_) return;
    // The frame must not be the render target at the moment it is destroyed.
    if (sdl_) SDL_SetRenderTarget(sdl_, nullptr);
    SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    lastValid_ = false;
}

// Keeps a window-sized target texture as the place where frames are drawn. A window's back buffer
// need not hold its old picture after a present, so redrawing just some regions needs a frame that
// lasts. Software and headless frames already have this in surface_.
void Renderer::keepFrame() {
    if (!sdl_ || surface_ || headless_) return;
    if (!damageOn_ || !targets_) {
        releaseFrame();
        return;
    }
    int w = 0, h = 0;
    if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h);
    // A frame of the right size stays in use with its pixels; after a change of size it is made
    // anew.
    if (frame_ && w == pw_ && h == ph_) return;
    releaseFrame();
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw_, ph_);
    if (!frame_ || SDL_SetRenderTarget(sdl_, frame_) != 0) {
        debugLog(1, "no kept frame, drawing whole frames: ", SDL_GetError());
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = nullptr;
        // Turning this off keeps later frames from trying again; from then on drawing goes
        // straight to the window.
        targets_ = false;
    }
    lastValid_ = false;
    presentAll_ = true;
}

void Renderer::setViewport(int pixelW, int pixelH, float designW, float designH) {
    pw_ = pixelW;
    ph_ = pixelH;
    dw_ = designW;
    dh_ = designH;
    // Pixels per design unit, taken from the width alone: 1280 pixels over 640 units give 2. A
    // width of zero or less falls back to 1.
    scale_ = designW > 0 ? pixelW / designW : 1;
    lastValid_ = false;
    // While a layer is open, the cull size is the layer's own, and endLayer will restore the saved
    // one.
    if (layers_.empty()) {
        cullW_ = pixelW;
        cullH_ = pixelH;
    }
}

// Starts an untracked frame. Layers and masks left open by the last one are dropped first, so
// their offsets, clips and render target cannot leak into this one.
void Renderer::clear(Color4B c) {
    if (!sdl_) return;
    keepFrame();
    while (!layers_.empty()) SDL_FreeSurface(endLayer());
    masked_.clear();
    newFrame();
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(sdl_);
    drawCalls_ = 0;
    lastValid_ = false;
    presentAll_ = true;
}

void Renderer::newFrame() {
    ++frameNo_;
    // Drops the composed layers that neither of the last two frames used. One stamped in frame 7
    // survives the start of frame 8, where it may be used again, and goes at the start of frame 9.
    for (auto it = composed_.begin(); it != composed_.end();)
        it = it->second.frame + 1 < frameNo_ ? composed_.erase(it) : std::next(it);
}

// Shows what was drawn since the last call and returns whether the window was updated. Without a
// full redraw or changed regions it does nothing. When the window's surface cannot be had, the
// pending regions stay listed for the next attempt.
bool Renderer::present() {
    if (!sdl_ || headless_) {
        shown_.clear();
        presentAll_ = false;
        return false;
    }
    if (!presentAll_ && shown_.empty()) return false;
    if (surface_) {
        SDL_Surface* ws = SDL_GetWindowSurface(window_);
        if (!ws) return false;
        // Plain copying, without which SDL would blend the frame with the window's old pixels by
        // its alpha.
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        if (presentAll_ || ws->w != surface_->w || ws->h != surface_->h) {
            SDL_BlitSurface(surface_, nullptr, ws, nullptr);
            SDL_UpdateWindowSurface(window_);
        } else {
            std::vector<SDL_Rect> rects;
            rects.reserve(shown_.size());
            for (const auto& d : shown_) {
                // SDL writes the clipped rectangle back into the destination argument, so that one
                // is a copy and the list for the update is filled from d.
                SDL_Rect from{d[0], d[1], d[2], d[3]}, to = from;
                SDL_BlitSurface(surface_, &from, ws, &to);
                rects.push_back({d[0], d[1], d[2], d[3]});
            }
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        }
    } else if (frame_) {
        // The kept frame onto the window, then back to drawing into it.
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
        SDL_SetRenderTarget(sdl_, frame_);
        // The window was drawn without a clip, so the current one is set again for the kept frame.
        applyClip();
    } else {
        SDL_RenderPresent(sdl_);
    }
    shown_.clear();
    presentAll_ = false;
    return true;
}

void Renderer::fillRect(const Affine& m, float w, float h, Color4B c) {
    if (!sdl_ || c.a == 0 || w <= 0 || h <= 0) return;
    // While calls are being collected, nothing is drawn: the call is stored with its matrix and
    // its four corners, from which record finds the pixels it may touch. The size travels in src,
    // where replay reads it.
    if (recordingNow()) {
        Cmd k;
        k.kind = Cmd::Fill;
        k.m = m;
        k.src = Rect(0, 0, w, h);
        k.c = c;
        record(std::move(k), {{0, 0}, {w, 0}, {w, h}, {0, h}});
        return;
    }
    ++drawCalls_;
    // No rotation or skew: two opposite corners describe the rectangle. Negative scales swap them,
    // hence the minimum and the absolute differences. Other matrices go through two triangles
    // below.
    if (m.b == 0 && m.c == 0) {
        Vec2 p0 = toPixels(m.apply({0, 0})), p1 = toPixels(m.apply({w, h}));
        SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        if (r.x >= cullW_ || r.y >= cullH_ || r.x + r.w <= 0 || r.y + r.h <= 0) return;
        if (trace_) {
            DrawTrace t;
            t.kind = DrawTrace::Fill;
            setBox(t.dst, r.x, r.y, r.w, r.h);
            t.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            t.colour = c;
            traceCall(std::move(t));
        }
        // blendFill also returns true when the clip hides the whole rectangle, so true means there
        // is nothing left to do.
        if (c.a != 255 && blendFill(r, c)) return;
        // An opaque colour replaces the pixels without reading them. The blend mode is put back
        // afterwards because other drawing relies on it.
        SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(sdl_, &r);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        return;
    }
    std::vector<Vec2> pos{{0, 0}, {w, 0}, {w, h}, {0, 0}, {w, h}, {0, h}};
    std::vector<Vec2> uv(6);
    drawTriangles(m, nullptr, pos, uv, c);
}

// Draws part of a texture by the cheapest way that fits. Upright copies go to the direct blitters
// or SDL's plain copy, rotated ones without skew to SDL's rotated copy, and skewed ones to two
// triangles. src is in texture pixels with y down, dst in the node's units with y up.
void Renderer::drawTexture(const Affine& m, const Texture& t, const Rect& src, const Rect& dst, Color4B mod,
                           bool additive) {
    if (!sdl_ || !t.valid() || mod.a == 0 || src.size.width <= 0 || src.size.height <= 0) return;
    if (recordingNow()) {
        Cmd k;
        k.kind = Cmd::Tex;
        k.m = m;
        k.src = src;
        k.dst = dst;
        k.c = mod;
        k.additive = additive;
        k.tex = &t;
        record(
            std::move(k),
            {{dst.minX(), dst.minY()}, {dst.maxX(), dst.minY()}, {dst.maxX(), dst.maxY()}, {dst.minX(), dst.maxY()}});
        return;
    }
    ++drawCalls_;
    if (m.b == 0 && m.c == 0) {
        Vec2 p0 = toPixels(m.apply({dst.minX(), dst.minY()})), p1 = toPixels(m.apply({dst.maxX(), dst.maxY()}));
        int flip = SDL_FLIP_NONE;
        // p1 is the corner with the larger x and y of dst, so it normally lies right of p0 and
        // above it. A mirrored matrix or a negative dst size reverses that, and the copy is
        // flipped to match.
        if (p1.x < p0.x) flip |= SDL_FLIP_HORIZONTAL;
        if (p1.y > p0.y) flip |= SDL_FLIP_VERTICAL;  // y grows down in pixels
        // Edges on whole pixels, each rounded once: pieces that meet (the nine
        // parts of a stretched frame) share their edge, with no seam between.
        const float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        const float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        SDL_FRect d{x0, y0, x1 - x0, y1 - y0};
        if (d.w <= 0 || d.h <= 0) return;
        if (d.x >= cullW_ || d.y >= cullH_ || d.x + d.w <= 0 || d.y + d.h <= 0) return;  // off screen
        const SDL_Rect s = sourcePixels(src);
        const SDL_BlendMode blend = additive                   ? SDL_BLENDMODE_ADD
                                    : t.opaque && mod.a == 255 ? SDL_BLENDMODE_NONE
                                                               : SDL_BLENDMODE_BLEND;
        if (trace_) traceCall(copyTrace(t, s, d, flip, blend, mod, 0));
        // The blitters neither add nor flip, and they need the texture's pixels in memory. Equal
        // sizes are copied directly; a stretched copy goes through scaledCopy, and if either
        // cannot do it the SDL copy below takes over.
        if (!additive && flip == SDL_FLIP_NONE && t.pixels) {
            const int dx = static_cast<int>(std::lround(d.x)), dy = static_cast<int>(std::lround(d.y));
            if (std::fabs(d.w - s.w) < 0.5f && std::fabs(d.h - s.h) < 0.5f) {
                if (blitDirect(t, s.x, s.y, s.w, s.h, dx, dy, mod)) return;
            } else if (surface_ && layers_.empty()) {
                const int w = static_cast<int>(std::lround(d.w)), h = static_cast<int>(std::lround(d.h));
                if (SDL_Surface* copy = scaledCopy(t, s.x, s.y, s.w, s.h, w, h);
                    copy && blitSurface(copy, t.opaque, 0, 0, w, h, dx, dy, mod))
                    return;
            }
        }
        SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(t.tex, mod.a);
        SDL_SetTextureBlendMode(t.tex, blend);
        if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(sdl_, t.tex, &s, &d);
        else SDL_RenderCopyExF(sdl_, t.tex, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Rotation and scale without skew: SDL's rotated copy is several times faster
    // than textured triangles on the software renderer.
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    // The columns of the matrix are at right angles when their dot product is nearly zero,
    // measured against their lengths. Only then is the picture still a rectangle that one angle
    // and two scales can describe.
    if (sx > 0 && sy > 0 && std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * sx * sy) {
        float det = m.a * m.d - m.b * m.c;
        Vec2 c = toPixels(m.apply({dst.midX(), dst.midY()}));
        float W = std::fabs(dst.size.width) * sx * scale_, H = std::fabs(dst.size.height) * sy * scale_;
        // Half the sum of the sides is at least half the diagonal, so the circle covers the
        // picture at any angle without a square root. For 30 by 40 it is 35, and half the diagonal
        // is 25.
        float R = (W + H) / 2;
        if (c.x - R >= cullW_ || c.y - R >= cullH_ || c.x + R <= 0 || c.y + R <= 0) return;
        int flip = SDL_FLIP_NONE;
        if (dst.size.width < 0) flip |= SDL_FLIP_HORIZONTAL;
        // A negative determinant means the matrix mirrors. The angle below follows the x axis, so
        // the mirroring is left to the vertical flip, and a negative height cancels it.
        if ((dst.size.height < 0) != (det < 0)) flip |= SDL_FLIP_VERTICAL;
        // SDL turns clockwise with y down, while the matrix has y up, hence the minus. A clockwise
        // quarter turn has a = 0 and b = -1, which gives 90.
        double angle = std::atan2(-m.b, m.a) * 180.0 / 3.14159265358979323846;
        SDL_FRect d{c.x - W / 2, c.y - H / 2, W, H};
        const SDL_Rect sr = sourcePixels(src);
        const SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(t.tex, mod.a);
        SDL_SetTextureBlendMode(t.tex, blend);
        if (trace_) traceCall(copyTrace(t, sr, d, flip, blend, mod, angle));
        SDL_RenderCopyExF(sdl_, t.tex, &sr, &d, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    float u0 = src.minX() / t.width, u1 = src.maxX() / t.width;
    float v0 = src.minY() / t.height, v1 = src.maxY() / t.height;
    // dst is y-up: its bottom edge shows the source's bottom row (v1).
    std::vector<Vec2> pos{{dst.minX(), dst.minY()}, {dst.maxX(), dst.minY()}, {dst.maxX(), dst.maxY()},
                          {dst.minX(), dst.minY()}, {dst.maxX(), dst.maxY()}, {dst.minX(), dst.maxY()}};
    std::vector<Vec2> uv{{u0, v1}, {u1, v1}, {u1, v0}, {u0, v1}, {u1, v0}, {u0, v0}};
    // drawTriangles has no argument for additive blending, so it reads this flag, which must be
    // cleared right after. Its own Cmd does not store the flag either; that is no loss, since a
    // collected call has returned above with additive kept.
    triAdditive_ = additive;
    drawTriangles(m, &t, pos, uv, mod);
    triAdditive_ = false;
    // drawTriangles has counted the call as well, so one count is taken back.
    --drawCalls_;
}

namespace {
// Integer division rounding down and up, for a positive divisor.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Plain division rounds toward zero, which would be wrong for negative sums: -7 over 4 has to give
// -2 rounded down and -1 rounded up.
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// Textured triangles blended straight into the frame surface, as the copies of
// blitSurface are: SDL's software geometry draws each triangle through a
// surface of its own the size of its bounds, several times the cost. Corners
// are taken on a 1/256 pixel grid so the edge sums are exact: a pixel centre
// on an edge two triangles share is drawn by one of them only. False (nothing
// drawn) for what it does not draw: a colour that varies over a triangle.
bool fillTriangles(SDL_Surface* frame, const SDL_Rect& clip, const SDL_Surface* src, const std::vector<SDL_Vertex>& v) {
    if (v.size() % 3 != 0 || src->w <= 0 || src->h <= 0) return false;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        for (int k = 1; k < 3; ++k) {
            const SDL_Color a = v[i].color, b = v[i + size_t(k)].color;
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
        }
    constexpr float kSub = 256;
    constexpr float kLimit = 1 << 20;  // corners far off the frame: left to SDL
    // Written as a negation so that a corner that is not a number fails as well. Within the limit,
    // grid coordinates stay below 2^28 and their differences below 2^29, so the products in the
    // area stay below 2^58 and fit 64 bits.
    for (const SDL_Vertex& x : v)
        if (!(std::fabs(x.position.x) < kLimit && std::fabs(x.position.y) < kLimit)) return false;
    auto* dbase = static_cast<uint8_t*>(frame->pixels);
    auto* sbase = static_cast<const uint8_t*>(src->pixels);
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const SDL_Vertex* tri[3] = {&v[i], &v[i + 1], &v[i + 2]};
        int64_t X[3], Y[3];
        for (int k = 0; k < 3; ++k) {
            X[k] = std::lround(tri[k]->position.x * kSub);
            Y[k] = std::lround(tri[k]->position.y * kSub);
        }
        // Twice the signed area in grid units. Zero means the corners lie on one line and there is
        // nothing to fill.
        int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
        if (area == 0) continue;
        // Swapping two corners makes the area positive, so the inside is where the edge sums are
        // positive. The vertices are swapped along with the coordinates to keep their texture
        // positions.
        if (area < 0) {
            std::swap(tri[1], tri[2]);
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
            area = -area;
        }
        const int x0 = std::max<int>(clip.x, int(std::floor(std::min({X[0], X[1], X[2]}) / kSub)));
        const int x1 = std::min<int>(clip.x + clip.w, int(std::ceil(std::max({X[0], X[1], X[2]}) / kSub)));
        const int y0 = std::max<int>(clip.y, int(std::floor(std::min({Y[0], Y[1], Y[2]}) / kSub)));
        const int y1 = std::min<int>(clip.y + clip.h, int(std::ceil(std::max({Y[0], Y[1], Y[2]}) / kSub)));
        if (x0 >= x1 || y0 >= y1) continue;
        // Edge k runs from corner k+1 to k+2, facing corner k: its sum at a point
        // is the point's weight of corner k times the area.
        int64_t ax[3], ay[3], dx[3], dy[3];
        bool owns[3];
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            ax[k] = X[a];
            ay[k] = Y[a];
            dx[k] = X[b] - X[a];
            dy[k] = Y[b] - Y[a];
            // Of the two triangles on an edge (which run it opposite ways) one owns it.
            owns[k] = dy[k] > 0 || (dy[k] == 0 && dx[k] < 0);
        }
        const SDL_Color col = tri[0]->color;
        const uint32_t ma = col.a;
        const bool tint = col.r != 255 || col.g != 255 || col.b != 255;
        const double inv = 1.0 / double(area);
        const double us = src->w * inv, vs = src->h * inv;
        for (int y = y0; y < y1; ++y) {
            // Pixel centres lie half a pixel in, which is 128 on the 1/256 grid.
            const int64_t py = int64_t(y) * 256 + 128, px0 = int64_t(x0) * 256 + 128;
            int64_t e[3];
            // The row's span: where each sum is positive, or nought on an owned edge.
            int64_t lo = x0, hi = x1;
            for (int k = 0; k < 3; ++k) {
                e[k] = dx[k] * (py - ay[k]) - dy[k] * (px0 - ax[k]);
                const int64_t step = -dy[k] * 256;  // the sum's change a pixel to the right
                // A level edge has the same sum along the whole row, so the row is either
                // untouched by it or ruled out.
                if (step == 0) {
                    if (e[k] < 0 || (e[k] == 0 && !owns[k])) hi = lo;
                } else if (step > 0) {
                    // e + step * n >= 0 (> 0 when not owned)
                    const int64_t need = owns[k] ? -e[k] : -e[k] + 1;
                    lo = std::max(lo, x0 + ceilDiv(need, step));
                } else {
                    // e - |step| * n >= 0 (> 0 when not owned)
                    const int64_t room = owns[k] ? e[k] : e[k] - 1;
                    hi = std::min(hi, x0 + floorDiv(room, -step) + 1);
                }
            }
            if (lo >= hi) continue;
            // The sums were taken at x0 and are moved on to the first pixel of the span.
            for (int k = 0; k < 3; ++k) e[k] -= dy[k] * 256 * (lo - x0);
            auto* d = reinterpret_cast<uint32_t*>(dbase + ptrdiff_t(y) * frame->pitch);
            for (int x = int(lo); x < int(hi); ++x, e[0] -= dy[0] * 256, e[1] -= dy[1] * 256, e[2] -= dy[2] * 256) {
                const double w0 = double(e[0]), w1 = double(e[1]), w2 = double(e[2]);
                // The three sums add up to the area. Multiplying by the texture width over the
                // area, as us does, turns the weighted coordinates into a texel column, and vs
                // does the same for the row.
                const double u = w0 * tri[0]->tex_coord.x + w1 * tri[1]->tex_coord.x + w2 * tri[2]->tex_coord.x;
                const double tv = w0 * tri[0]->tex_coord.y + w1 * tri[1]->tex_coord.y + w2 * tri[2]->tex_coord.y;
                // Coordinates of exactly 1, or slightly out of range through rounding, would read
                // past the texture, so they are held to its border texels.
                const int sx = std::clamp(int(std::floor(u * us)), 0, src->w - 1);
                const int sy = std::clamp(int(std::floor(tv * vs)), 0, src->h - 1);
                const uint32_t sp = reinterpret_cast<const uint32_t*>(sbase + ptrdiff_t(sy) * src->pitch)[sx];
                blendTexel(d[x], sp, ma, tint, col.r, col.g, col.b);
            }
        }
    }
    return true;
}
}  // namespace

void Renderer::drawTriangles(const Affine& m, const Texture* t, const std::vector<Vec2>& pos,
                             const std::vector<Vec2>& uv, Color4B c) {
    if (!sdl_ || pos.empty()) return;
    if (recordingNow()) {
        Cmd k;
        k.kind = Cmd::Tri;
        k.m = m;
        k.c = c;
        // An invalid texture is stored as null, so a replay draws plain coloured triangles, as the
        // direct path does too.
        k.tex = t && t->valid() ? t : nullptr;
        k.pos = pos;
        k.uv = uv;
        record(std::move(k), pos);
        return;
    }
    ++drawCalls_;
    std::vector<SDL_Vertex> v(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        Vec2 p = toPixels(m.apply(pos[i]));
        v[i].position = {p.x, p.y};
        v[i].color = {c.r, c.g, c.b, c.a};
        // Corners without a texture coordinate get 0, 0, so uv may be shorter than pos.
        v[i].tex_coord = i < uv.size() ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0};
    }
    SDL_Texture* tex = nullptr;
    if (t && t->valid()) {
        tex = t->tex;
        // Set on every call: a frame redrawn in parts must not inherit a mode
        // left by a call it skipped.
        SDL_SetTextureBlendMode(tex, triAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // The colour is already in the vertices. A tint or alpha left on the texture by
        // drawTexture would be multiplied in as well.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    if (trace_) {
        DrawTrace tr;
        tr.kind = DrawTrace::Geometry;
        tr.tex = tex ? t : nullptr;
        tr.blend = triAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        tr.colour = c;
        for (const SDL_Vertex& x : v)
            tr.vertices.insert(tr.vertices.end(), {x.position.x, x.position.y, x.tex_coord.x, x.tex_coord.y});
        traceCall(std::move(tr));
    }
    // The direct fill writes to surface_, so it is ruled out inside a layer, where drawing goes to
    // another target.
    if (tex && !triAdditive_ && surface_ && layers_.empty() && t->pixels) {
        SDL_Rect clip{0, 0, pw_, ph_}, cr;
        SDL_RenderGetClipRect(sdl_, &cr);
        if (SDL_RenderIsClipEnabled(sdl_) && !SDL_IntersectRect(&clip, &cr, &clip)) return;
        if (fillTriangles(surface_, clip, t->pixels, v)) return;
    }
    SDL_RenderGeometry(sdl_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

// Blends a translucent rectangle straight into the frame surface. False means it cannot, because
// there is no surface or a layer is open, and SDL must draw it; true also covers a rectangle that
// lies outside the clip.
bool Renderer::blendFill(const SDL_FRect& r, Color4B c) {
    if (!surface_ || !layers_.empty()) return false;
    // The rectangle and the sums as the software renderer makes them, two
    // channels a multiply: a full-screen dim costs a fraction of the generic loop.
    SDL_Rect d{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
               std::max(static_cast<int>(r.h), 1)};
    // The rectangle above has at least one pixel each way, so a fill thinner than a pixel still
    // shows. It is then cut to the surface and the clip, which keeps the loops below inside the
    // memory of the surface.
    SDL_Rect clip{0, 0, surface_->w, surface_->h};
    if (SDL_RenderIsClipEnabled(sdl_)) {
        SDL_Rect cr;
        SDL_RenderGetClipRect(sdl_, &cr);
        if (!SDL_IntersectRect(&clip, &cr, &clip)) return true;
    }
    if (!SDL_IntersectRect(&d, &clip, &d)) return true;
    const uint32_t a = c.a, ia = 255 - a;
    // Premultiplied colour: red and blue, then alpha and green, each pair in one word.
    const uint32_t rb = (c.r * a / 255) << 16 | (c.b * a / 255), ag = a << 16 | (c.g * a / 255);
    // x / 255 for x up to 255 * 255, in both 16-bit halves at once.
    auto div255 = [](uint32_t t) { return ((t + 0x00010001u + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; };
    auto* base = static_cast<uint8_t*>(surface_->pixels);
#if defined(__SSE2__)
    // Four pixels at a time, a channel a 16-bit lane: the same sums.
    const __m128i inv = _mm_set1_epi16(static_cast<short>(ia)), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i add = _mm_set_epi16(short(a), short(c.r * a / 255), short(c.g * a / 255), short(c.b * a / 255),
                                      short(a), short(c.r * a / 255), short(c.g * a / 255), short(c.b * a / 255));
    auto blend8 = [&](__m128i px) {  // two pixels, a channel a lane
        __m128i t = _mm_mullo_epi16(px, inv);
        // Divides each lane by 255 without a division. For 255 * 255 = 65025 it adds 1 and 254,
        // and 65280 shifted by 8 is 255; the sum still fits the 16-bit lane.
        t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(t, add);
    };
#endif
    for (int y = d.y; y < d.y + d.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + ptrdiff_t(y) * surface_->pitch) + d.x;
        int x = 0;
#if defined(__SSE2__)
        // Groups of four pixels, loaded and stored without any need for alignment. The up to three
        // left over go through the plain loop below.
        for (; x + 4 <= d.w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = blend8(_mm_unpacklo_epi8(p, zero)), hi = blend8(_mm_unpackhi_epi8(p, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < d.w; ++x) {
            const uint32_t p = row[x];
            // The old pixel contributes at most 255 - a and the premultiplied colour at most a, so
            // a channel cannot pass 255 or spill into the next. The shift by 8 puts alpha and
            // green back in their places.
            row[x] = (div255((p & 0x00ff00ffu) * ia) + rb) | (div255(((p >> 8) & 0x00ff00ffu) * ia) + ag) << 8;
        }
    }
    return true;
}

// Returns part of a texture stretched to w by h, from a short list kept on the texture. The
// surface belongs to that list: the caller must not free it, and a later call may drop it. Null
// means the caller has to scale by other means.
SDL_Surface* Renderer::scaledCopy(const Texture& t, int sx, int sy, int sw, int sh, int w, int h) {
    const SDL_Rect src{sx, sy, sw, sh};
    // Past this many pixels a copy costs more memory than the scaling it saves.
    constexpr int64_t kMaxPixels = 1 << 20;
    constexpr size_t kKept = 3;
    // The limit is 1048576 pixels: 1024 by 1024 is still kept, 1200 by 900 is not. The product is
    // taken in 64 bits so that it cannot overflow.
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels) return nullptr;
    auto& list = t.scaled;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        if (c.sx == src.x && c.sy == src.y && c.sw == src.w && c.sh == src.h && c.w == w && c.h == h) {
            // A hit moves to the front and the others keep their order, so the list runs from the
            // latest used to the oldest.
            if (i) std::rotate(list.begin(), list.begin() + ptrdiff_t(i), list.begin() + ptrdiff_t(i) + 1);
            return list.front().pixels;
        }
    }
    SDL_Rect from = src;
    // A source reaching outside the texture is refused here rather than cut, because cutting would
    // change the scale.
    if (from.x < 0 || from.y < 0 || from.x + from.w > t.pixels->w || from.y + from.h > t.pixels->h) return nullptr;
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, t.pixels->format->format);
    if (!copy) return nullptr;
    // Nearest pixel, as the software renderer scales a texture.
    if (SDL_SoftStretch(t.pixels, &from, copy, nullptr) != 0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    // The list is full, so the copy unused for longest goes. This waits until the new one has
    // succeeded, so a failure costs no kept copy.
    if (list.size() >= kKept) {
        SDL_FreeSurface(list.back().pixels);
        list.pop_back();
    }
    list.insert(list.begin(), Texture::Scaled{src.x, src.y, src.w, src.h, w, h, copy});
    return copy;
}

bool Renderer::blitDirect(const Texture& t, int sx, int sy, int w, int h, int dx, int dy, Color4B mod) {
    return t.pixels && blitSurface(t.pixels, t.opaque, sx, sy, w, h, dx, dy, mod);
}

// Copies pixels one to one into the frame surface, with tint and alpha. True means finished, even
// if nothing was visible; false means no surface, no source or an open layer, and the caller must
// draw it otherwise. Both sides are read as 32-bit pixels with alpha in the top byte.
bool Renderer::blitSurface(SDL_Surface* src, bool opaque, int sx, int sy, int w, int h, int dx, int dy, Color4B mod) {
    if (!surface_ || !src || !layers_.empty()) return false;
    SDL_Rect clip{0, 0, pw_, ph_};
    SDL_Rect cr;
    SDL_RenderGetClipRect(sdl_, &cr);
    if (SDL_RenderIsClipEnabled(sdl_) && !SDL_IntersectRect(&clip, &cr, &clip)) return true;
    // Source rectangle clipped to the texture, then the destination to the clip.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, src->w - sx);
    h = std::min(h, src->h - sy);
    // What lies left of the clip or above it is skipped in the source as well, so the picture is
    // cut, not shifted.
    if (dx < clip.x) {
        sx += clip.x - dx;
        w -= clip.x - dx;
        dx = clip.x;
    }
    if (dy < clip.y) {
        sy += clip.y - dy;
        h -= clip.y - dy;
        dy = clip.y;
    }
    w = std::min(w, clip.x + clip.w - dx);
    h = std::min(h, clip.y + clip.h - dy);
    // This test has to follow all the cutting: a rectangle wholly outside ends with a size of zero
    // or less, and a negative width would turn into a huge length in the memcpy.
    if (w <= 0 || h <= 0) return true;
    const bool tint = mod.r != 255 || mod.g != 255 || mod.b != 255;
    const uint32_t ma = mod.a;
    auto* dbase = static_cast<uint8_t*>(surface_->pixels);
    auto* sbase = static_cast<const uint8_t*>(src->pixels);
    if (opaque && !tint && ma == 255) {
        // Nothing to blend: whole rows at a time.
        for (int y = 0; y < h; ++y)
            std::memcpy(dbase + ptrdiff_t(dy + y) * surface_->pitch + ptrdiff_t(dx) * 4,
                        sbase + ptrdiff_t(sy + y) * src->pitch + ptrdiff_t(sx) * 4, size_t(w) * 4);
        return true;
    }
    for (int y = 0; y < h; ++y) {
        // Offsets in a wide type: rows times pitch passes INT_MAX on large surfaces.
        auto* d = reinterpret_cast<uint32_t*>(dbase + ptrdiff_t(dy + y) * surface_->pitch) + dx;
        auto* s = reinterpret_cast<const uint32_t*>(sbase + ptrdiff_t(sy + y) * src->pitch) + sx;
        for (int x = 0; x < w; ++x) {
            blendTexel(d[x], s[x], ma, tint, mod.r, mod.g, mod.b);
        }
    }
    return true;
}

// Finds the whole pixels that cover a world rectangle, rounding outward, and returns false if none
// is on the drawing area. World y runs up, so the top left comes from the largest y. The cut is
// made relative to the open layer; adding offX_ and offY_ gives frame pixels.
bool Renderer::pixelRect(const Rect& world, int& x, int& y, int& w, int& h) const {
    Vec2 tl = toPixels({world.minX(), world.maxY()}), br = toPixels({world.maxX(), world.minY()});
    int x0 = std::max(0, static_cast<int>(std::floor(tl.x))), y0 = std::max(0, static_cast<int>(std::floor(tl.y)));
    int x1 = std::min(cullW_, static_cast<int>(std::ceil(br.x))),
        y1 = std::min(cullH_, static_cast<int>(std::ceil(br.y)));
    x = x0 + static_cast<int>(offX_);
    y = y0 + static_cast<int>(offY_);
    w = x1 - x0;
    h = y1 - y0;
    return w > 0 && h > 0;
}

// Redirects drawing into a transparent texture that stands for the rectangle x, y, w, h of the
// frame. The old target, offset, cull size and clips are saved, and endLayer must follow to
// restore them. On failure nothing is changed.
bool Renderer::beginLayer(int x, int y, int w, int h) {
    if (!sdl_ || w <= 0 || h <= 0) return false;
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return false;
    Layer l{t, SDL_GetRenderTarget(sdl_), offX_, offY_, cullW_, cullH_, clips_};
    if (SDL_SetRenderTarget(sdl_, t) != 0) {
        SDL_DestroyTexture(t);
        return false;
    }
    layers_.push_back(std::move(l));
    offX_ = static_cast<float>(x);
    offY_ = static_cast<float>(y);
    cullW_ = w;
    cullH_ = h;
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    // Starts from alpha 0, so pixels the layer does not draw stay see-through.
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    return true;
}

// Ends the innermost layer and returns its pixels as a surface the caller must free. The result is
// null if no layer is open or reading fails, but an open layer is closed and its state restored in
// either case.
SDL_Surface* Renderer::endLayer() {
    if (layers_.empty()) return nullptr;
    Layer l = std::move(layers_.back());
    layers_.pop_back();
    // cullW_ and cullH_ still hold the layer's size here, and the layer is still the render
    // target. Both change below, so the pixels have to be read first.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cullW_, cullH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    SDL_SetRenderTarget(sdl_, l.previous);
    SDL_DestroyTexture(l.target);
    offX_ = l.offX;
    offY_ = l.offY;
    cullW_ = l.cullW;
    cullH_ = l.cullH;
    clips_ = std::move(l.clips);
    // Comes after the offsets are restored, because the clip's pixel position is worked out from
    // the renderer's current state.
    applyClip();
    return s;
}

// Draws a list of collected calls into a layer and returns its pixels, which the caller must free,
// or null.
SDL_Surface* Renderer::drawOffscreen(const std::vector<Cmd>& cmds, int x, int y, int w, int h) {
    if (!beginLayer(x, y, w, h)) return nullptr;
    const bool was = replaying_;
    // Marks the calls as replays, since a frame may still be recording here and they have to be
    // drawn now, not collected again. The old value is put back because the caller may be
    // replaying itself.
    replaying_ = true;
    for (const Cmd& k : cmds) {
        if (k.clipOn) {
            // Clips were recorded in frame pixels; the layer starts at x, y.
            SDL_Rect c{k.clip[0] - x, k.clip[1] - y, k.clip[2], k.clip[3]};
            SDL_RenderSetClipRect(sdl_, &c);
        } else {
            SDL_RenderSetClipRect(sdl_, nullptr);
        }
        replay(k);
    }
    replaying_ = was;
    return endLayer();
}

// Opens a masked layer: calls collected from here on go to its content list, and to its stencil
// list after beginMask. endMasked closes it. The current clips move into the entry and come back
// at the end. Entries form a stack, so layers can be nested.
bool Renderer::beginMasked(int x, int y, int w, int h) {
    if (!sdl_ || w <= 0 || h <= 0) return false;
    masked_.push_back(Masked{x, y, w, h, {}, {}, false, std::move(clips_)});
    clips_.clear();  // the layer's content is clipped only when the layer is put down
    applyClip();
    return true;
}

void Renderer::beginMask() {
    if (masked_.empty()) return;
    masked_.back().inStencil = true;
    clips_.clear();
    applyClip();
}

// Closes the innermost masked layer and draws its composed picture. The picture is cached under a
// hash of the parameters, the rectangle and the collected calls. A hit skips compose, so params
// must hold every setting compose depends on.
void Renderer::endMasked(std::span<const int> params, const Compose& compose) {
    if (masked_.empty()) return;
    Masked m = std::move(masked_.back());
    masked_.pop_back();
    Hash h;
    h.add(params.size());
    for (int p : params) h.add(p);
    h.add(m.x);
    h.add(m.y);
    h.add(m.w);
    h.add(m.h);
    h.add(m.inStencil);
    // The number of content calls marks where the stencil's begin. Without it, moving a call from
    // the end of one list to the start of the other would give the same key.
    h.add(m.content.size());
    for (const Cmd& k : m.content) h.add(k.key);
    for (const Cmd& k : m.stencil) h.add(k.key);
    TexturePtr tex;
    if (auto it = composed_.find(h.h); it != composed_.end() && it->second.tex->valid()) {
        tex = it->second.tex;
        // The new stamp carries the entry over the next frame's sweep in newFrame.
        it->second.frame = frameNo_;
    } else if (SDL_Surface* content = drawOffscreen(m.content, m.x, m.y, m.w, m.h)) {
        SDL_Surface* stencil = m.inStencil ? drawOffscreen(m.stencil, m.x, m.y, m.w, m.h) : nullptr;
        // The picture is made from content after this call, so compose has to write its result
        // there. The stencil is null when beginMask was not called or the drawing of it failed.
        if (compose) compose(content, stencil);
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, content);
        if (stencil) SDL_FreeSurface(stencil);
        // With the software surface the pixels stay with the texture, which then frees them.
        // Otherwise the texture has its own copy and the surface is freed here.
        if (!t || !surface_) {
            SDL_FreeSurface(content);
            content = nullptr;
        }
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            tex = std::make_shared<Texture>();
            tex->tex = t;
            tex->pixels = content;  // software: kept for replays of the frame's calls
            tex->width = m.w;
            tex->height = m.h;
            tex->id = nextTextureId();
            tex->owner = alive_;
            composed_[h.h] = ComposedEntry{tex, frameNo_};
            ++layersComposed_;
        }
    }
    // The outer clips return before the picture is drawn or recorded, so they cut the finished
    // layer as a whole.
    clips_ = std::move(m.clips);
    applyClip();
    if (!tex) return;
    Cmd k;
    k.kind = Cmd::Composed;
    // A plain pointer is enough: composed_ holds the texture, and its stamp keeps it there beyond
    // the end of this frame, when the calls are replayed.
    k.tex = tex.get();
    k.dst = Rect(float(m.x), float(m.y), float(m.w), float(m.h));
    if (recordingNow()) record(std::move(k), {});
    else drawComposed(k);
}

void Renderer::traceCall(DrawTrace t) {
    // Only what lands on the frame: a layer's calls are in its composed texture.
    if (!layers_.empty()) return;
    t.clipOn = SDL_RenderIsClipEnabled(sdl_);
    if (t.clipOn) {
        SDL_Rect c;
        SDL_RenderGetClipRect(sdl_, &c);
        setBox(t.clip, c.x, c.y, c.w, c.h);
    }
    trace_(t);
}

void Renderer::drawComposed(const Cmd& k) {
    if (!k.tex || !k.tex->valid()) return;
    ++drawCalls_;
    SDL_Texture* t = k.tex->tex;
    // The tint is reset, as the picture already has its final colours.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The rectangle is in frame pixels. Inside another layer, that layer's origin is taken off to
    // get its own pixels.
    SDL_Rect d{int(k.dst.minX()) - static_cast<int>(offX_), int(k.dst.minY()) - static_cast<int>(offY_), k.tex->width,
               k.tex->height};
    if (trace_) {
        DrawTrace tr;
        tr.kind = DrawTrace::Copy;
        tr.tex = k.tex;
        tr.src[2] = k.tex->width;
        tr.src[3] = k.tex->height;
        setBox(tr.dst, float(d.x), float(d.y), float(d.w), float(d.h));
        tr.blend = SDL_BLENDMODE_BLEND;
        traceCall(std::move(tr));
    }
    SDL_RenderCopy(sdl_, t, nullptr, &d);
}

// Each clip is cut by the one below it before it is stored, so the last entry alone is the clip in
// force. A clip from 80 to 150 inside one from 0 to 100 becomes 80 to 100; two that do not meet
// leave a size of zero, not a negative one.
void Renderer::pushClip(const Rect& world) {
    Rect r = world;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        float x0 = std::max(r.minX(), top.minX()), y0 = std::max(r.minY(), top.minY());
        float x1 = std::min(r.maxX(), top.maxX()), y1 = std::min(r.maxY(), top.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

// An extra call on an empty stack does no harm; it leaves drawing unclipped.
void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (!sdl_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const Rect& r = clips_.back();
    // World y runs up and pixels run down, so the top left corner is at the largest y. Position is
    // rounded down and size up, in pixels.
    Vec2 tl = toPixels({r.minX(), r.maxY()});
    SDL_Rect c{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
               static_cast<int>(std::ceil(r.size.width * scale_)), static_cast<int>(std::ceil(r.size.height * scale_))};
    if (c.w <= 0 || c.h <= 0) {
        // An empty clip: SDL treats a zero rectangle as no clip, so clip off screen.
        c = SDL_Rect{-10, -10, 1, 1};
    }
    SDL_RenderSetClipRect(sdl_, &c);
}

namespace {
// An ARGB texture of the software renderer filled with `s`, and its pixels
// as a surface over the same memory (SDL's software textures are surfaces
// that a lock hands out and an unlock leaves in place): the direct blitters
// read the very pixels SDL draws from, with no second copy of the image.
SDL_Texture* softwareTexture(SDL_Renderer* sdl, const SDL_Surface* s, SDL_Surface** pixels) {
    *pixels = nullptr;
    // Streaming access is what allows the lock below.
    SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (!tex) return nullptr;
    void* at = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &at, &pitch) != 0 || !at) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    // Row by row, since the texture's pitch may differ from the surface's.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(static_cast<uint8_t*>(at) + ptrdiff_t(y) * pitch,
                    static_cast<const uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch, size_t(s->w) * 4);
    SDL_UnlockTexture(tex);
    *pixels = SDL_CreateRGBSurfaceWithFormatFrom(at, s->w, s->h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    // The surface only borrows the texture's memory, so it must not be read once the texture is
    // destroyed. If it cannot be made, the texture is given up as well, and the caller gets both
    // or neither.
    if (!*pixels) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// A texture of the renderer from `src`; with the software frame it keeps ARGB
// pixels for the direct blitters.
TexturePtr makeTexture(SDL_Renderer* sdl, bool software, const std::shared_ptr<int>& alive, SDL_Surface* src) {
    // The frame's own format blits several times faster than a converting one.
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? src
                         : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return nullptr;
    bool opaque = true;
    // Formats without alpha or a palette are opaque by nature and skip the scan. For the others a
    // single pixel below full alpha settles it. The result lets drawTexture and blitSurface copy
    // without blending.
    if (SDL_ISPIXELFORMAT_ALPHA(src->format->format) || src->format->palette) {
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && opaque; ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] >> 24) != 0xff) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(s);
    }
    SDL_Surface* pixels = nullptr;
    SDL_LockSurface(s);
    SDL_Texture* tex = software ? softwareTexture(sdl, s, &pixels) : SDL_CreateTextureFromSurface(sdl, s);
    SDL_UnlockSurface(s);
    const int w = s->w, h = s->h;
    // Frees the converted surface alone; src stays the caller's.
    if (s != src) SDL_FreeSurface(s);
    if (!tex) return nullptr;
    auto t = std::make_shared<Texture>();
    t->id = nextTextureId();
    t->pixels = pixels;
    t->tex = tex;
    t->width = w;
    t->height = h;
    t->opaque = opaque;
    t->owner = alive;
    return t;
}
}  // namespace

// The pixels are copied, so the caller keeps src and may free it right after the call.
TexturePtr Renderer::textureFromSurface(SDL_Surface* src) {
    if (!sdl_ || !src) return nullptr;
    return makeTexture(sdl_, surface_ != nullptr, alive_, src);
}

// Returns the texture of an image file, loading it at the first request. Null means no renderer,
// an empty name, or a file that is missing or unreadable. A failure is logged once per name or
// path, but the next call tries again.
TexturePtr Renderer::loadTexture(const std::string& name) {
    if (!sdl_ || name.empty()) return nullptr;
    std::string path = resolveResource(name);
    if (path.empty()) {
        if (!missing_[name]) {
            missing_[name] = true;
            log("image not found: ", name);
        }
        return nullptr;
    }
    // The cache goes by resolved path, so two names that lead to the same file share one texture.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string why;
    // Pixels decoded ahead by the worker when the screen asked for them; else now.
    SDL_Surface* s = image::Preloader::instance().take(path);
    if (!s) s = image::load(path, image::kMaxPackagedSide, &why);
    if (!s) {
        if (!missing_[path]) {
            missing_[path] = true;
            log("image unreadable: ", path, ": ", why);
        }
        return nullptr;
    }
    TexturePtr t = textureFromSurface(s);
    // The surface is released whether it came from the preloader or was decoded here, since the
    // texture holds its own copy.
    SDL_FreeSurface(s);
    if (t) textures_[path] = t;
    return t;
}

// Opens a font at a pixel size held to 1 to 512, and caches it by file and size. The cache keeps
// the fonts open, so callers must not close them. Names that lead to the same file share one
// TTF_Font, and with it any style set on it.
TTF_Font* openFont(const std::string& name, int px) {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    px = std::clamp(px, 1, 512);
    std::string file = fontFileFor(name);
    auto key = std::make_pair(file, px);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) log("TTF_Init failed: ", TTF_GetError());
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f && file != kDejaVuSans) f = TTF_OpenFont(kDejaVuSans, px);
    if (!f) log("font unavailable: ", name, ": ", TTF_GetError());
    // A failure is cached as null too, so it is logged once and the file is not tried again.
    cache[key] = f;
    return f;
}

TTF_Font* Renderer::font(const std::string& name, int px) { return openFont(name, px); }

TTF_Font* Renderer::fallbackFont(int px) { return font(kDejaVuSans, px); }

// ---- redrawing changed regions ----

namespace {
bool meets(const int* a, const int* b) {
    // The comparisons are strict, so boxes that merely touch do not meet: one spanning 0 to 10 and
    // one starting at 10 stay apart. An empty box meets nothing.
    return a[2] > 0 && b[2] > 0 && a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}
}  // namespace

void Renderer::setDamageTracking(bool on) {
    damageOn_ = on;
    // The previous frame's list may not match what is on the target after a switch, so the next
    // frame is drawn whole.
    lastValid_ = false;
}

// Starts a frame whose calls are collected for endDamageFrame. Without tracking it clears the
// target and the calls draw at once, and the whole frame counts as redrawn.
void Renderer::beginDamageFrame(Color4B c) {
    keepFrame();
    if (!damageTracking() || !sdl_) {
        clear(c);
        lastFull_ = true;
        redrawnPx_ = int64_t(pw_) * ph_;
        return;
    }
    while (!layers_.empty()) SDL_FreeSurface(endLayer());
    masked_.clear();
    newFrame();
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    drawCalls_ = 0;
    // The background is not among the calls, so a new clear colour would go unnoticed by the
    // comparison and has to force a whole redraw.
    if (c.r != clearColor_.r || c.g != clearColor_.g || c.b != clearColor_.b || c.a != clearColor_.a)
        lastValid_ = false;
    clearColor_ = c;
    cmds_.clear();
    recording_ = true;
}

// Works out the pixel box and the key of a call and stores it. The box must cover everything the
// call may draw, because pixels outside it are not refreshed when the call changes.
void Renderer::record(Cmd k, const std::vector<Vec2>& corners) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // A composed layer is already placed in frame pixels and has no corners to transform.
    if (k.kind == Cmd::Composed) {
        x0 = k.dst.minX();
        y0 = k.dst.minY();
        x1 = k.dst.maxX();
        y1 = k.dst.maxY();
    }
    for (Vec2 p : corners) {
        Vec2 q = toPixels(k.m.apply(p));
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    // A margin for rounding of edges and rotated copies.
    int bx0 = std::max(0, int(std::floor(x0)) - 2), by0 = std::max(0, int(std::floor(y0)) - 2);
    int bx1 = std::min(pw_, int(std::ceil(x1)) + 2), by1 = std::min(ph_, int(std::ceil(y1)) + 2);
    SDL_Rect cr{0, 0, 0, 0};
    k.clipOn = SDL_RenderIsClipEnabled(sdl_);
    if (k.clipOn) {
        SDL_RenderGetClipRect(sdl_, &cr);
        k.clip[0] = cr.x;
        k.clip[1] = cr.y;
        k.clip[2] = cr.w;
        k.clip[3] = cr.h;
        bx0 = std::max(bx0, cr.x);
        by0 = std::max(by0, cr.y);
        bx1 = std::min(bx1, cr.x + cr.w);
        by1 = std::min(by1, cr.y + cr.h);
    }
    // A call wholly off the frame or the clip keeps its box empty: it damages nothing and is not
    // replayed. It is stored all the same, which keeps the list of keys complete.
    if (bx1 > bx0 && by1 > by0) {
        k.box[0] = bx0;
        k.box[1] = by0;
        k.box[2] = bx1 - bx0;
        k.box[3] = by1 - by0;
    }
    Hash h;
    h.add(k.kind);
    h.add(k.m);
    h.add(k.src);
    h.add(k.dst);
    h.add(k.c);
    h.add(k.additive);
    // The id stands for the texture's pixels, so changed pixels need a texture with a new id to be
    // noticed. The clip and box are in the key as well, so a call that is merely clipped
    // differently counts as changed.
    h.add(k.tex ? k.tex->id : uint64_t(0));
    h.add(k.clipOn);
    h.add(k.clip);
    h.add(k.box);
    for (Vec2 p : k.pos) h.add(p);
    for (Vec2 p : k.uv) h.add(p);
    k.key = h.h;
    keep(std::move(k));
}

// Calls go to the innermost open masked layer, to its content or stencil as the case may be, and
// to the frame's own list when none is open.
void Renderer::keep(Cmd k) {
    if (masked_.empty()) cmds_.push_back(std::move(k));
    else if (masked_.back().inStencil) masked_.back().stencil.push_back(std::move(k));
    else masked_.back().content.push_back(std::move(k));
}

void Renderer::replay(const Cmd& k) {
    switch (k.kind) {
        case Cmd::Fill: fillRect(k.m, k.src.size.width, k.src.size.height, k.c); break;
        case Cmd::Tex: drawTexture(k.m, *k.tex, k.src, k.dst, k.c, k.additive); break;
        case Cmd::Tri: drawTriangles(k.m, k.tex, k.pos, k.uv, k.c); break;
        case Cmd::Composed: drawComposed(k); break;
    }
}

// Finds what changed since the previous frame, redraws those regions and remembers this frame's
// calls for the next comparison. Without a usable previous frame the whole frame is one region.
void Renderer::endDamageFrame() {
    masked_.clear();  // a layer left open draws nothing
    if (!recording_) {
        // Not tracked.
        cmds_.clear();
        lastValid_ = false;
        lastFull_ = true;
        redrawnPx_ = int64_t(pw_) * ph_;
        return;
    }
    // Must be off before the replays below, or the draw functions would collect the calls again
    // instead of drawing them.
    recording_ = false;
    std::vector<std::array<int, 4>> damage;
    auto damageBox = [&](const int* b) {
        if (b[2] > 0) damage.push_back({b[0], b[1], b[2], b[3]});
    };
    bool full = !lastValid_;
    if (!full) {
        // Calls kept in the same order draw the same pixels; every other one, old
        // or new, damages the pixels it touches.
        // Each call takes the first old one of its key after the last taken. The
        // next old call in order is that one whenever its key agrees, so a steady
        // frame needs no table; the table (old calls of a key chained in order)
        // is built at the first call that is not next, in buffers kept between
        // frames.
        static thread_local std::vector<uint64_t> slotKey;
        static thread_local std::vector<int> slotAt, next;
        static thread_local std::vector<char> oldMatched;
        const int n = int(last_.size());
        oldMatched.assign(size_t(n), 0);
        size_t mask = 0;
        bool table = false;
        auto slotOf = [&](uint64_t key) {
            // Free slots end a search, so there must always be one; the table has at least twice
            // as many slots as old calls. The mask works as a remainder because the size is a
            // power of two.
            size_t i = size_t(key ^ (key >> 31)) & mask;
            while (slotAt[i] != -2 && slotKey[i] != key) i = (i + 1) & mask;
            return i;
        };
        auto build = [&] {
            // For 20 old calls the size grows from 16 to 32 and then to 64, the first that is at
            // least 40.
            size_t cap = 16;
            while (cap < size_t(n) * 2) cap *= 2;
            mask = cap - 1;
            slotKey.assign(cap, 0);
            slotAt.assign(cap, -2);  // -2: a free slot; -1: no old call left
            next.assign(size_t(n), -1);
            // Walking backwards puts the earliest old call of a key at the head of its chain, with
            // the later ones behind it in order.
            for (int i = n - 1; i >= 0; --i) {
                const size_t at = slotOf(last_[size_t(i)].key);
                slotKey[at] = last_[size_t(i)].key;
                next[size_t(i)] = slotAt[at] == -2 ? -1 : slotAt[at];
                slotAt[at] = i;
            }
            table = true;
        };
        // Matches must move forward through the old list, because calls that swap places may cover
        // each other differently. With old calls A, B, C and new ones A, C, B, A and C match; B
        // lies before C in the old list, so both its old and new boxes are damaged.
        int lastMatch = -1;
        for (const Cmd& k : cmds_) {
            int found = -1;
            if (lastMatch + 1 < n && last_[size_t(lastMatch + 1)].key == k.key) {
                found = lastMatch + 1;
            } else if (n > 0) {
                if (!table) build();
                const size_t at = slotOf(k.key);
                int i = slotAt[at];
                while (i >= 0 && i <= lastMatch) i = next[size_t(i)];
                if (i >= 0) {
                    found = i;
                    // The chain's head moves past the call just taken, so a repeated key matches a
                    // different old call next time.
                    slotAt[at] = next[size_t(i)];
                } else if (slotAt[at] != -2) {
                    // The slot is marked used up but not free, since a free one would cut short
                    // the search for other keys stored beyond it.
                    slotAt[at] = -1;
                }
            }
            if (found >= 0) {
                lastMatch = found;
                oldMatched[size_t(found)] = 1;
            } else {
                damageBox(k.box);
            }
        }
        // Old calls without a partner have vanished, moved or changed, and the pixels they covered
        // must be drawn again.
        for (size_t i = 0; i < last_.size(); ++i)
            if (!oldMatched[i]) damageBox(last_[i].box);
        // Overlapping regions merge; many regions or most of the frame draw whole.
        for (bool again = true; again;) {
            again = false;
            for (size_t i = 0; i < damage.size() && !again; ++i)
                for (size_t j = i + 1; j < damage.size(); ++j) {
                    auto& a = damage[i];
                    auto& b = damage[j];
                    if (!meets(a.data(), b.data())) continue;
                    int x0 = std::min(a[0], b[0]), y0 = std::min(a[1], b[1]);
                    int x1 = std::max(a[0] + a[2], b[0] + b[2]), y1 = std::max(a[1] + a[3], b[1] + b[3]);
                    // Two regions become the box around both. It may now reach regions already
                    // passed, so the search starts over until none meet, and no pixel is left in
                    // two regions.
                    a = {x0, y0, x1 - x0, y1 - y0};
                    damage.erase(damage.begin() + ptrdiff_t(j));
                    again = true;
                    break;
                }
        }
        constexpr size_t kMaxRegions = 16;
        int64_t area = 0;
        for (auto& d : damage) area += int64_t(d[2]) * d[3];
        // At 1280 by 720 there are 921600 pixels, so more than 460800 damaged ones draw the whole
        // frame.
        if (damage.size() > kMaxRegions || area * 2 > int64_t(pw_) * ph_) full = true;
    }
    if (full) damage.assign(1, {0, 0, pw_, ph_});
    if (full) presentAll_ = true;
    else shown_.insert(shown_.end(), damage.begin(), damage.end());
    // Each region is filled with the clear colour, then the calls that touch it are replayed in
    // their order, clipped to it. That covers unchanged calls as well, since they may lie under or
    // over the changed ones.
    redrawnPx_ = 0;
    for (auto& d : damage) {
        redrawnPx_ += int64_t(d[2]) * d[3];
        SDL_Rect r{d[0], d[1], d[2], d[3]};
        SDL_RenderSetClipRect(sdl_, nullptr);
        // The background must replace the old pixels, alpha included, rather than blend with them.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderFillRect(sdl_, &r);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        for (const Cmd& k : cmds_) {
            if (!meets(k.box, d.data())) continue;
            SDL_Rect c = r;
            if (k.clipOn) {
                SDL_Rect kc{k.clip[0], k.clip[1], k.clip[2], k.clip[3]};
                // The call's own clip and the region have nothing in common, so the call is
                // skipped.
                if (!SDL_IntersectRect(&kc, &r, &c)) continue;
            }
            SDL_RenderSetClipRect(sdl_, &c);
            replay(k);
        }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    applyClip();
    lastFull_ = full;
    lastValid_ = true;
    last_.clear();
    last_.reserve(cmds_.size());
    // Keys and boxes are enough for the next comparison. The commands themselves are dropped, as
    // their texture pointers may not be valid by then.
    for (const Cmd& k : cmds_) last_.push_back({k.key, {k.box[0], k.box[1], k.box[2], k.box[3]}});
    cmds_.clear();
}

// Returns the frame as ARGB words, row by row from the top, pw_ to a row. It is empty if there is
// no renderer or reading fails.
std::vector<uint32_t> Renderer::readPixels() {
    std::vector<uint32_t> out;
    if (!sdl_ || pw_ <= 0 || ph_ <= 0) return out;
    out.resize(size_t(pw_) * size_t(ph_));
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), pw_ * 4) != 0) out.clear();
    return out;
}

bool Renderer::savePNG(const std::string& path) {
    if (!sdl_ || pw_ <= 0 || ph_ <= 0) return false;
    int w = pw_, h = ph_;
    // Without a surface or kept frame the pixels come from the window itself, so its real output
    // size is asked for.
    if (!surface_ && !frame_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // The file is written only if the pixels could be read, and both failures end in the same log
    // line.
    bool ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("screenshot failed: ", path, ": ", SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
