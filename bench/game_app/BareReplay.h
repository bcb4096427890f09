/*
 * Turns a recorded list of draw calls into SDL calls that can be repeated with no preparation left
 * to do. build() makes the target surface, its renderer and one texture per textured call, and
 * must return true before draw() is used. draw() then clears the target and walks the prepared
 * calls in recorded order, so later ones land on top. The textures belong to the object and go
 * with it.
 */
#pragma once
// The floor a drawn frame is measured against: the frame's calls, as the
// renderer handed them to SDL, replayed on a bare SDL software renderer over a
// surface of its own, with every texture made beforehand at the size it is
// drawn (so nothing is scaled while drawing).
#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/Renderer.h"

class BareReplay {
public:
    ~BareReplay() {
        // Textures go first, because destroying the renderer would free them too; the surface goes
        // last, since the renderer draws into it.
        for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (frame_) SDL_FreeSurface(frame_);
    }
    // False when a call's pixels are missing or SDL fails.
    bool build(const std::vector<engine::DrawTrace>& trace, int w, int h) {
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = frame_ ? SDL_CreateSoftwareRenderer(frame_) : nullptr;
        if (!sdl_) return false;
        for (const engine::DrawTrace& t : trace) {
            // The call is copied, so the trace vector need not outlive build().
            Call c{t, nullptr, {}};
            if (t.kind != engine::DrawTrace::Fill && t.tex) {
                if (!t.tex->pixels) return false;
                c.tex = t.kind == engine::DrawTrace::Copy ? atDrawnSize(t) : whole(*t.tex);
                if (!c.tex) return false;
                SDL_SetTextureBlendMode(c.tex, static_cast<SDL_BlendMode>(t.blend));
                SDL_SetTextureColorMod(c.tex, t.colour.r, t.colour.g, t.colour.b);
                SDL_SetTextureAlphaMod(c.tex, t.colour.a);
            }
            // Four floats make a vertex: x, y, then the texture coordinates. An incomplete group
            // at the end is dropped: 10 floats give two vertices.
            if (t.kind == engine::DrawTrace::Geometry)
                for (size_t i = 0; i + 3 < t.vertices.size(); i += 4)
                    c.vertices.push_back(SDL_Vertex{{t.vertices[i], t.vertices[i + 1]},
                                                    {t.colour.r, t.colour.g, t.colour.b, t.colour.a},
                                                    {t.vertices[i + 2], t.vertices[i + 3]}});
            calls_.push_back(std::move(c));
        }
        return true;
    }
    void draw() {
        SDL_RenderSetClipRect(sdl_, nullptr);
        // Set anew each time, as a fill in the previous draw() leaves its own colour behind.
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        for (const Call& c : calls_) {
            const engine::DrawTrace& t = c.t;
            SDL_Rect clip{t.clip[0], t.clip[1], t.clip[2], t.clip[3]};
            // Null turns clipping off, so one call's clip never reaches the next.
            SDL_RenderSetClipRect(sdl_, t.clipOn ? &clip : nullptr);
            SDL_FRect d{t.dst[0], t.dst[1], t.dst[2], t.dst[3]};
            switch (t.kind) {
                case engine::DrawTrace::Fill:
                    SDL_SetRenderDrawBlendMode(sdl_, static_cast<SDL_BlendMode>(t.blend));
                    SDL_SetRenderDrawColor(sdl_, t.colour.r, t.colour.g, t.colour.b, t.colour.a);
                    SDL_RenderFillRectF(sdl_, &d);
                    break;
                case engine::DrawTrace::Copy:
                    if (t.angle != 0 || t.flip != SDL_FLIP_NONE) {
                        SDL_RenderCopyExF(sdl_, c.tex, nullptr, &d, t.angle, nullptr,
                                          static_cast<SDL_RendererFlip>(t.flip));
                    } else {
                        // Rounded just as atDrawnSize() rounds, so a width of 99.6 meets a texture
                        // 100 wide and is copied pixel for pixel.
                        SDL_Rect at{int(std::lround(d.x)), int(std::lround(d.y)), int(std::lround(d.w)),
                                    int(std::lround(d.h))};
                        SDL_RenderCopy(sdl_, c.tex, nullptr, &at);
                    }
                    break;
                case engine::DrawTrace::Geometry:
                    SDL_RenderGeometry(sdl_, c.tex, c.vertices.data(), int(c.vertices.size()), nullptr, 0);
                    break;
            }
        }
    }
    size_t calls() const { return calls_.size(); }

private:
    struct Call {
        engine::DrawTrace t;
        SDL_Texture* tex;
        std::vector<SDL_Vertex> vertices;
    };
    // Takes over the surface and frees it even when no texture results. Null in gives null out,
    // which makes build() fail.
    SDL_Texture* keep(SDL_Surface* s) {
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(sdl_, s) : nullptr;
        if (s) SDL_FreeSurface(s);
        if (t) owned_.push_back(t);
        return t;
    }
    // Geometry's texture coordinates span the full image, so it isn't cut or scaled. The duplicate
    // is what keep() frees, leaving the engine's pixels alone.
    SDL_Texture* whole(const engine::Texture& tex) { return keep(SDL_DuplicateSurface(tex.pixels)); }
    // The source rectangle scaled, nearest pixel as the renderer does, to the drawn size.
    SDL_Texture* atDrawnSize(const engine::DrawTrace& t) {
        // At least 1, since SDL refuses an empty texture: a width of 0.3 rounds to 0 and becomes
        // 1.
        const int w = std::max(1, int(std::lround(t.dst[2]))), h = std::max(1, int(std::lround(t.dst[3])));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect from{t.src[0], t.src[1], t.src[2], t.src[3]};
        // SDL_SoftStretch fails when the two pixel formats differ, and build() then fails as well.
        if (s && SDL_SoftStretch(t.tex->pixels, &from, s, nullptr) != 0) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        return keep(s);
    }
    SDL_Surface* frame_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::vector<Call> calls_;
    std::vector<SDL_Texture*> owned_;
};
