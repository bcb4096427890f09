// A translucent fill blended into the frame straight must leave the very pixels
// SDL's software renderer leaves.
#include <SDL.h>

#include <random>

#include "UiFixture.h"
#include "engine/core/LayerColor.h"

using namespace engine;

namespace {

// Compares translucent fills drawn by the engine's renderer with the same fills drawn by SDL's
// software renderer, pixel for pixel. Both start each case from one random opaque background, and
// the rectangles are given in pixels from the top left. The engine takes design units with y
// pointing up, so they are scaled and flipped on the way in.
struct FillCase {
    const char* what;
    SDL_FRect rect;
    Color4B colour;
    bool clipped;
};

TEST_F(UiTest, TranslucentFillsEqualTheSoftwareRenderers) {
    Renderer& r = director().renderer();
    const int w = r.pixelWidth(), h = r.pixelHeight();
    // A background of every colour; frames are opaque.
    std::mt19937 rng(7);
    std::vector<uint32_t> bg(size_t(w) * size_t(h));
    for (auto& p : bg) p = rng() | 0xff000000u;
    // SDL borrows the vector's memory here and copies nothing, so bg must outlive bgs and keep its
    // size.
    SDL_Surface* bgs = SDL_CreateRGBSurfaceWithFormatFrom(bg.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(bgs, nullptr);
    SDL_SetSurfaceBlendMode(bgs, SDL_BLENDMODE_NONE);
    auto bgTex = r.textureFromSurface(bgs);
    ASSERT_NE(bgTex, nullptr);
    // The reference: a software renderer of SDL's own over a copy of the background.
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(sdl, nullptr);

    const FillCase cases[] = {
        {"the modal dim over the whole screen", {0, 0, float(w), float(h)}, {0, 0, 0, 160}, false},
        {"a coloured half-opaque panel off whole pixels", {100.6f, 50.2f, 300.7f, 120.9f}, {200, 90, 30, 128}, false},
        {"nearly clear", {10, 10, 50, 50}, {255, 255, 255, 1}, false},
        {"nearly opaque", {10, 10, 50, 50}, {255, 17, 255, 254}, false},
        {"thinner than a pixel", {500.3f, 400.5f, 0.4f, 0.2f}, {0, 255, 0, 77}, false},
        {"past the edges", {-40.5f, -20, 200, 100}, {30, 60, 90, 200}, false},
        {"under a clip", {0, 0, float(w), float(h)}, {0, 0, 0, 100}, true},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the clean background back; without it the fills of earlier cases would add up in
        // the reference.
        SDL_BlitSurface(bgs, nullptr, ref, nullptr);
        SDL_Rect clip{300, 200, 333, 111};
        SDL_RenderSetClipRect(sdl, c.clipped ? &clip : nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(sdl, &c.rect);

        // The same through the renderer: pixels map one to one at the design size.
        r.clear({0, 0, 0, 255});
        const Affine id = Affine::identity();
        const float dh = r.designHeight();
        r.drawTexture(id, *bgTex, Rect(0, 0, float(w), float(h)), Rect(0, 0, r.designWidth(), dh),
                      {255, 255, 255, 255});
        const float s = r.scaleFactor();
        if (c.clipped) r.pushClip(Rect(300 / s, dh - (200 + 111) / s, 333 / s, 111 / s));
        Affine at = id;
        at.tx = c.rect.x / s;
        // The origin is the rectangle's bottom edge: at scale 1 on a frame 720 high, y 50.2 and
        // height 120.9 give 720 - 171.1 = 548.9.
        at.ty = dh - (c.rect.y + c.rect.h) / s;
        r.fillRect(at, c.rect.w / s, c.rect.h / s, c.colour);
        if (c.clipped) r.popClip();
        std::vector<uint32_t> got = r.readPixels();
        ASSERT_EQ(got.size(), bg.size());
        size_t wrong = 0, first = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The pitch is in bytes and may include padding, while the pixels read back are
                // packed at w to a row.
                const uint32_t want =
                    static_cast<uint32_t*>(ref->pixels)[size_t(y) * size_t(ref->pitch / 4) + size_t(x)];
                // The counter rises on each mismatch, but only the first one, when it is still 0,
                // stores its index.
                if (got[size_t(y) * size_t(w) + size_t(x)] != want && !wrong++)
                    first = size_t(y) * size_t(w) + size_t(x);
            }
        EXPECT_EQ(wrong, 0u) << "first at " << first % size_t(w) << "," << first / size_t(w);
    }
    // The renderer draws into ref, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(bgs);
}

}  // namespace
