// Textured triangles drawn into the software frame by the renderer's own loop
// cover what SDL's software renderer covers (differences only where an edge
// crosses a pixel) and show the picture as a copy of it does: no seam where
// the triangles of a fan meet.
#include <SDL.h>

#include <cmath>
#include <random>
#include <vector>

#include "UiFixture.h"

using namespace engine;

namespace {

// Local units that are frame pixels, y down.
Affine pixelSpace(const Renderer& r) {
    const float s = r.scaleFactor();
    return Affine{1 / s, 0, 0, -1 / s, 0, r.designHeight()};
}

float segmentDistance(SDL_FPoint a, SDL_FPoint b, float x, float y) {
    const float dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    float t = len > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len : 0;
    t = std::fmax(0.f, std::fmin(1.f, t));
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

struct TriCase {
    const char* what;
    std::vector<SDL_FPoint> pos;  // frame pixels, three a triangle
    Color4B colour;
    bool clipped;
};

// A fan about `c` through `rim`, as a radial progress draws it.
std::vector<SDL_FPoint> fan(SDL_FPoint c, const std::vector<SDL_FPoint>& rim) {
    std::vector<SDL_FPoint> out;
    for (size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {c, rim[i], rim[i + 1]});
    return out;
}

class TriangleFillTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Renderer& r = director().renderer();
        w_ = r.pixelWidth();
        h_ = r.pixelHeight();
        std::mt19937 rng(11);
        bg_.resize(size_t(w_) * size_t(h_));
        for (auto& p : bg_) p = rng() | 0xff000000u;
        bgs_ = SDL_CreateRGBSurfaceWithFormatFrom(bg_.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(bgs_, nullptr);
        SDL_SetSurfaceBlendMode(bgs_, SDL_BLENDMODE_NONE);
        bgTex_ = r.textureFromSurface(bgs_);
        // A picture of every colour and alpha, some texels opaque, none clear.
        pic_ = SDL_CreateRGBSurfaceWithFormat(0, 96, 80, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(pic_, nullptr);
        auto* px = static_cast<uint32_t*>(pic_->pixels);
        for (int i = 0; i < pic_->w * pic_->h; ++i) {
            uint32_t a = rng() % 3 == 0 ? 255 : 64 + rng() % 192;
            px[i] = (a << 24) | (rng() & 0xffffff);
        }
        picTex_ = r.textureFromSurface(pic_);
        ASSERT_NE(bgTex_, nullptr);
        ASSERT_NE(picTex_, nullptr);
    }
    void TearDown() override {
        bgTex_.reset();
        picTex_.reset();
        if (pic_) SDL_FreeSurface(pic_);
        if (bgs_) SDL_FreeSurface(bgs_);
        UiTest::TearDown();
    }
    // uv of a frame pixel: the picture spread over the box at (200, 100), 96 x 80 texels.
    static SDL_FPoint uvOf(SDL_FPoint p) { return {(p.x - 200) / 96.f, (p.y - 100) / 80.f}; }

    // The frame after the background and the triangles through the renderer.
    std::vector<uint32_t> drawn(const std::vector<SDL_FPoint>& pos, Color4B colour, const SDL_Rect* clip) {
        Renderer& r = director().renderer();
        r.clear({0, 0, 0, 255});
        const float dh = r.designHeight(), s = r.scaleFactor();
        r.drawTexture(Affine::identity(), *bgTex_, Rect(0, 0, float(w_), float(h_)), Rect(0, 0, r.designWidth(), dh),
                      {255, 255, 255, 255});
        if (clip) r.pushClip(Rect(clip->x / s, dh - (clip->y + clip->h) / s, clip->w / s, clip->h / s));
        std::vector<Vec2> lp, uv;
        for (SDL_FPoint p : pos) {
            lp.push_back({p.x, p.y});
            SDL_FPoint t = uvOf(p);
            uv.push_back({t.x, t.y});
        }
        r.drawTriangles(pixelSpace(r), picTex_.get(), lp, uv, colour);
        if (clip) r.popClip();
        return r.readPixels();
    }

    int w_ = 0, h_ = 0;
    std::vector<uint32_t> bg_;
    SDL_Surface* bgs_ = nullptr;
    SDL_Surface* pic_ = nullptr;
    TexturePtr bgTex_, picTex_;
};

TEST_F(TriangleFillTest, TrianglesCoverWhatTheSoftwareRendererCovers) {
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* refPic = SDL_CreateTextureFromSurface(sdl, pic_);
    ASSERT_NE(refPic, nullptr);
    SDL_SetTextureBlendMode(refPic, SDL_BLENDMODE_BLEND);

    const SDL_FPoint c{248, 140};
    const TriCase cases[] = {
        {"a clock's fan at a third",
         fan(c, {{248, 100}, {200, 100}, {200, 180}, {228.5f, 180}}),
         {255, 255, 255, 255},
         false},
        {"tinted and half faded",
         fan(c, {{248, 100}, {296, 100}, {296, 180}, {200, 180}, {200, 120.3f}}),
         {120, 230, 40, 128},
         false},
        {"off whole pixels, wound the other way",
         {{201.3f, 101.7f}, {210.2f, 177.4f}, {290.6f, 130.1f}},
         {255, 255, 255, 255},
         false},
        {"thinner than a pixel", {{220.2f, 110.1f}, {220.6f, 170.3f}, {221.0f, 110.4f}}, {255, 255, 255, 255}, false},
        {"under a clip", fan(c, {{248, 100}, {200, 100}, {200, 180}, {296, 180}}), {200, 200, 255, 230}, true},
    };
    for (const TriCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        SDL_Rect clip{215, 120, 50, 33};
        SDL_BlitSurface(bgs_, nullptr, ref, nullptr);
        SDL_RenderSetClipRect(sdl, tc.clipped ? &clip : nullptr);
        std::vector<SDL_Vertex> v;
        for (SDL_FPoint p : tc.pos) v.push_back({p, {tc.colour.r, tc.colour.g, tc.colour.b, tc.colour.a}, uvOf(p)});
        ASSERT_EQ(SDL_RenderGeometry(sdl, refPic, v.data(), int(v.size()), nullptr, 0), 0);
        SDL_RenderFlush(sdl);

        const std::vector<uint32_t> got = drawn(tc.pos, tc.colour, tc.clipped ? &clip : nullptr);
        ASSERT_EQ(got.size(), bg_.size());
        size_t inside = 0, offEdge = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const uint32_t want =
                    static_cast<uint32_t*>(ref->pixels)[size_t(y) * size_t(ref->pitch / 4) + size_t(x)];
                const uint32_t have = got[size_t(y) * size_t(w_) + size_t(x)];
                const uint32_t under = bg_[size_t(y) * size_t(w_) + size_t(x)];
                // Every texel shows: a pixel is covered when it changed.
                const bool ours = have != under, theirs = want != under;
                inside += ours;
                if (ours == theirs) continue;
                float near = 1e9f;
                for (size_t i = 0; i + 2 < tc.pos.size(); i += 3)
                    for (int k = 0; k < 3; ++k)
                        near = std::fmin(near, segmentDistance(tc.pos[i + size_t(k)], tc.pos[i + size_t(k + 1) % 3],
                                                               float(x) + 0.5f, float(y) + 0.5f));
                if (near > 1.0f && !offEdge++)
                    ADD_FAILURE() << "pixel " << x << "," << y << (ours ? " drawn" : " left") << " away from any edge";
            }
        EXPECT_EQ(offEdge, 0u);
        EXPECT_GT(inside, 0u);  // something was drawn
        if (tc.clipped)
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x)
                    if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) {
                        ASSERT_EQ(got[size_t(y) * size_t(w_) + size_t(x)], bg_[size_t(y) * size_t(w_) + size_t(x)])
                            << x << "," << y << " outside the clip";
                    }
    }
    SDL_DestroyTexture(refPic);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(ref);
}

// A whole picture cut into a fan from a point inside (as a full clock is)
// draws as one plain copy of it: every pixel once, none twice along the cuts.
TEST_F(TriangleFillTest, AFanOverTheWholePictureEqualsItsCopy) {
    Renderer& r = director().renderer();
    const std::vector<SDL_FPoint> rim = {{248, 100}, {200, 100}, {200, 180}, {296, 180}, {296, 100}, {248, 100}};
    // The last centre puts the cut to the corner (200, 100) through pixel centres.
    for (SDL_FPoint c : {SDL_FPoint{248, 140}, SDL_FPoint{231.37f, 121.9f}, SDL_FPoint{224.5f, 124.5f}}) {
        SCOPED_TRACE(c.x);
        for (Color4B colour : {Color4B{255, 255, 255, 255}, Color4B{90, 255, 160, 140}}) {
            const std::vector<uint32_t> got = drawn(fan(c, rim), colour, nullptr);
            r.clear({0, 0, 0, 255});
            const float dh = r.designHeight(), s = r.scaleFactor();
            r.drawTexture(Affine::identity(), *bgTex_, Rect(0, 0, float(w_), float(h_)),
                          Rect(0, 0, r.designWidth(), dh), {255, 255, 255, 255});
            Affine at = Affine::identity();
            at.tx = 200 / s;
            at.ty = dh - 180 / s;
            r.drawTexture(at, *picTex_, Rect(0, 0, 96, 80), Rect(0, 0, 96 / s, 80 / s), colour);
            const std::vector<uint32_t> want = r.readPixels();
            ASSERT_EQ(got.size(), want.size());
            size_t wrong = 0;
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i] != want[i] && !wrong++)
                    ADD_FAILURE() << "first at " << i % size_t(w_) << "," << i / size_t(w_);
            EXPECT_EQ(wrong, 0u);
        }
    }
}

}  // namespace
