#pragma once
// Drawing in design units over an SDL renderer: flat and textured quads under an
// affine transform, clip rectangles, and caches of textures and fonts. Headless
// mode draws into an off-screen surface that can be written as a PNG.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_FRect;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace engine {

struct Texture {
    SDL_Texture* tex = nullptr;
    int width = 0, height = 0;
    bool opaque = false;            // no transparent pixel: drawn without blending when not faded
    SDL_Surface* pixels = nullptr;  // headless: ARGB copy for the direct blitter
    // Headless: copies of `pixels` scaled to the sizes they were last drawn at,
    // so a steady frame scales nothing. Newest first, a few at most.
    struct Scaled {
        int sx, sy, sw, sh, w, h;
        SDL_Surface* pixels;
    };
    mutable std::vector<Scaled> scaled;
    uint64_t id = 0;           // never reused: a redrawn frame tells textures apart by it
    std::weak_ptr<int> owner;  // expires when the renderer (and its textures) go
    bool valid() const { return tex && !owner.expired(); }
    ~Texture();
};
using TexturePtr = std::shared_ptr<Texture>;

// One call of a frame as SDL gets it: a fill, a copy of a texture's source
// rectangle (rotated by `angle` degrees about its centre when not 0) or
// triangles. Benchmarks replay a frame's calls on a bare SDL renderer.
struct DrawTrace {
    enum Kind : uint8_t { Fill, Copy, Geometry } kind = Fill;
    const Texture* tex = nullptr;  // Copy, Geometry (may be null)
    int src[4] = {0, 0, 0, 0};
    float dst[4] = {0, 0, 0, 0};
    double angle = 0;
    int flip = 0;   // SDL_RendererFlip
    int blend = 0;  // SDL_BlendMode
    Color4B colour{255, 255, 255, 255};
    std::vector<float> vertices;  // Geometry: x, y, u, v per vertex
    bool clipOn = false;
    int clip[4] = {0, 0, 0, 0};
};

// What draws a window's frames. Software: the frame is drawn into a surface of
// ours (the direct blitters apply) and copied to the window's own surface, with
// no GL; accelerated: SDL's renderer, the frame kept in a target texture. Auto
// takes the software one where no GPU would do the work.
enum class RenderBackend { Auto, Software, Accelerated };

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Off-screen target of w x h pixels (software renderer over a surface).
    bool initHeadless(int w, int h);
    // Renderer for a window; an accelerated one falls back to software.
    bool initWindow(SDL_Window* window, RenderBackend want = RenderBackend::Auto);
    // The window's pixel size changed: the kept frame (and with the software
    // backend the surface and its textures) follows. Pixels of the window out.
    bool resizeWindow(int& pixelW, int& pixelH);
    // The backend in use: "software", "headless" or SDL's renderer name.
    std::string backendName() const;
    bool softwareSurface() const { return surface_ != nullptr; }
    void shutdown();
    bool ok() const { return sdl_ != nullptr; }
    SDL_Renderer* sdl() const { return sdl_; }

    // Physical pixel size and the design size mapped onto it (full width shown).
    void setViewport(int pixelW, int pixelH, float designW, float designH);
    int pixelWidth() const { return pw_; }
    int pixelHeight() const { return ph_; }
    float designWidth() const { return dw_; }
    float designHeight() const { return dh_; }
    float scaleFactor() const { return scale_; }  // pixels per design unit
    // Off-screen surfaces resize with the viewport.
    bool resizeHeadless(int w, int h);

    void clear(Color4B c);
    // Shows on the window what changed since the last present (all of it after a
    // whole frame or exposed()); false when nothing changed and nothing was shown.
    bool present();
    // The window's content was lost (exposed): the next present shows all.
    void exposed() { presentAll_ = true; }

    // A quad of w x h (local units, from the local origin) under `world`.
    void fillRect(const Affine& world, float w, float h, Color4B c);
    // Texture sub-rectangle (pixels, y down) into the local rectangle dst (y up).
    void drawTexture(const Affine& world, const Texture& t, const Rect& srcPx, const Rect& dstLocal, Color4B mod,
                     bool additive = false);
    // Triangles: positions in local units, uv normalised (0..1, v down).
    void drawTriangles(const Affine& world, const Texture* t, const std::vector<Vec2>& pos, const std::vector<Vec2>& uv,
                       Color4B mod);

    // Clipping in world design units; nested clips intersect.
    void pushClip(const Rect& world);
    void popClip();

    // Cached by resolved path; nullptr when missing or unreadable (logged once).
    TexturePtr loadTexture(const std::string& name);
    bool hasTexture(const std::string& path) const { return textures_.contains(path); }  // by resolved path
    TexturePtr textureFromSurface(SDL_Surface* s);                                       // takes no ownership
    // Font by name ("Arial" and "Tahoma" map to Liberation Sans) at a pixel size.
    TTF_Font* font(const std::string& name, int pixelSize);
    TTF_Font* fallbackFont(int pixelSize);

    // Masked layers: what is drawn between beginMasked and endMasked (the
    // content, then after beginMask the stencil) is recorded, not drawn. endMasked
    // composes it into a texture covering the frame pixels x, y, w, h (`compose`
    // gets the content's and the stencil's ARGB pixels, the stencil's null when
    // none was drawn, and edits the content's; `params` holds all else it reads)
    // and draws that as one call. The texture is kept while the same calls and
    // params come again, so a steady layer is composed once and a changed frame
    // redraws only its box.
    using Compose = std::function<void(SDL_Surface* content, const SDL_Surface* stencil)>;
    bool beginMasked(int x, int y, int w, int h);
    void beginMask();
    void endMasked(std::span<const int> params, const Compose& compose);
    // Layers composed since the renderer started (tests, benchmarks).
    uint64_t layersComposed() const { return layersComposed_; }
    // World design rectangle to frame pixels (x, y, w, h), clipped to the frame.
    bool pixelRect(const Rect& world, int& x, int& y, int& w, int& h) const;

    // The current frame's ARGB pixels, row by row (tests).
    std::vector<uint32_t> readPixels();
    // Reads back the current frame and writes it as PNG.
    bool savePNG(const std::string& path);

    // Calls drawn into the frame go to `trace` as well while it is set (benchmarks).
    void setTrace(std::function<void(const DrawTrace&)> trace) { trace_ = std::move(trace); }

    // Draw calls issued since the last clear (tests, benchmarks).
    size_t drawCalls() const { return drawCalls_; }

    // Redraw of changed regions only: between beginDamageFrame and endDamageFrame
    // the draw calls are recorded, then drawn only where they differ from the last
    // such frame (everything under a changed call is drawn again). A first frame
    // or too many regions draw the whole frame. The frame is kept between frames:
    // the off-screen or software surface, or a target texture on a window.
    void setDamageTracking(bool on);
    bool damageTracking() const { return damageOn_ && sdl_ && (surface_ || targets_); }
    void beginDamageFrame(Color4B clearColor);
    void endDamageFrame();
    void invalidateFrame() { lastValid_ = false; }  // the next frame draws whole
    // Pixels drawn again by the last frame (all of them after a full redraw).
    int64_t lastRedrawnPixels() const { return redrawnPx_; }
    bool lastFrameWasFull() const { return lastFull_; }

private:
    void applyClip();
    // Accelerated window with damage tracking: draws go to frame_, kept between frames.
    void keepFrame();
    bool initSurface(int w, int h, uint32_t format);
    void releaseFrame();
    // Headless fast path: unscaled, unrotated copy straight into the frame surface.
    bool blitDirect(const Texture& t, int sx, int sy, int w, int h, int dx, int dy, Color4B mod);
    // Headless: a translucent axis-aligned fill blended straight into the frame.
    bool blendFill(const SDL_FRect& r, Color4B c);
    bool blitSurface(SDL_Surface* src, bool opaque, int sx, int sy, int w, int h, int dx, int dy, Color4B mod);
    // The texture's pixels of the source rectangle scaled to w x h, made once per size.
    SDL_Surface* scaledCopy(const Texture& t, int sx, int sy, int sw, int sh, int w, int h);
    Vec2 toPixels(Vec2 design) const { return {design.x * scale_ - offX_, (dh_ - design.y) * scale_ - offY_}; }
    struct Layer {
        SDL_Texture* target;
        SDL_Texture* previous;
        float offX, offY;
        int cullW, cullH;
        std::vector<Rect> clips;
    };
    struct Cmd {
        // Composed: a masked layer's texture put unscaled at box.
        enum Kind : uint8_t { Fill, Tex, Tri, Composed } kind = Fill;
        Affine m;
        Rect src, dst;
        Color4B c;
        bool additive = false;
        const Texture* tex = nullptr;
        std::vector<Vec2> pos, uv;
        bool clipOn = false;
        int clip[4] = {0, 0, 0, 0};
        int box[4] = {0, 0, 0, 0};  // pixels touched: x, y, w, h (w 0: none)
        uint64_t key = 0;
    };
    struct Drawn {
        uint64_t key;
        int box[4];
    };
    void record(Cmd c, const std::vector<Vec2>& corners);
    void keep(Cmd k);  // into the open masked layer, else the damage frame
    bool recordingNow() const { return (recording_ || !masked_.empty()) && !replaying_; }
    void replay(const Cmd& c);
    // Draws `cmds` into a transparent layer at frame pixels x, y, w, h; the caller frees the pixels.
    SDL_Surface* drawOffscreen(const std::vector<Cmd>& cmds, int x, int y, int w, int h);
    bool beginLayer(int x, int y, int w, int h);
    SDL_Surface* endLayer();
    void drawComposed(const Cmd& k);
    void newFrame();  // composed layers unused for a frame are let go
    struct Masked {
        int x, y, w, h;
        std::vector<Cmd> content, stencil;
        bool inStencil = false;
        std::vector<Rect> clips;  // the clips outside, back after the layer
    };
    std::vector<Masked> masked_;
    struct ComposedEntry {
        TexturePtr tex;
        uint64_t frame;
    };
    std::unordered_map<uint64_t, ComposedEntry> composed_;
    uint64_t frameNo_ = 0, layersComposed_ = 0;
    bool replaying_ = false;
    std::function<void(const DrawTrace&)> trace_;
    void traceCall(DrawTrace t);
    bool triAdditive_ = false;  // drawTexture's triangles add instead of blending
    bool damageOn_ = false, recording_ = false, lastValid_ = false, lastFull_ = true;
    Color4B clearColor_{0, 0, 0, 255};
    std::vector<Cmd> cmds_;
    std::vector<Drawn> last_;
    int64_t redrawnPx_ = 0;
    std::vector<Layer> layers_;
    float offX_ = 0, offY_ = 0;
    int cullW_ = 0, cullH_ = 0;  // size of the current drawing target

    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the frame drawn by the software path (headless or window)
    SDL_Window* window_ = nullptr;
    SDL_Texture* frame_ = nullptr;           // accelerated window: the kept frame
    bool targets_ = false;                   // accelerated renderer with target textures
    std::vector<std::array<int, 4>> shown_;  // regions changed since the last present
    bool presentAll_ = true;
    std::shared_ptr<int> alive_;
    bool headless_ = false;
    int pw_ = 0, ph_ = 0;
    float dw_ = 0, dh_ = 0, scale_ = 1;
    std::vector<Rect> clips_;
    std::map<std::string, TexturePtr> textures_;  // by resolved path, kept for reuse
    std::map<std::string, bool> missing_;
    size_t drawCalls_ = 0;
};

// Font by name from a process-wide cache (no renderer needed); nullptr when
// neither the font nor DejaVu Sans opens.
TTF_Font* openFont(const std::string& name, int pixelSize);
// Path of the TrueType file for a font name.
std::string fontFileFor(const std::string& name);
extern const char* const kLiberationSans;
extern const char* const kDejaVuSans;

}  // namespace engine
