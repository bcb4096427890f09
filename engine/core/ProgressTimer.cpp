/*
 * Draws a chosen share of a sprite, either as a rectangle or as a fan of triangles swept round a
 * midpoint. The shape is first worked out in unit coordinates with y up, by barRect or
 * radialPolygon; draw then scales it to the content size and to the sprite's texture rectangle.
 * The timed action at the end animates the share by calling setPercentage on its target, which
 * marks the frame dirty when the value changes.
 */
#include "engine/core/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"

namespace engine {
namespace {
constexpr double kTwoPi = 6.283185307179586;

// Where the ray from m at angle a (clockwise from up) leaves the unit square.
Vec2 edgePoint(Vec2 m, double a, bool ccw) {
    // Angle zero points up, so sine gives x and cosine y. The ray leaves at the nearest side it
    // heads for: from {0.5, 0.5} at angle 0, t is 0.5 and the point is {0.5, 1}. The thresholds
    // keep a ray parallel to a side from dividing by almost zero.
    double dx = std::sin(a) * (ccw ? -1 : 1), dy = std::cos(a);
    double t = 1e9;
    if (dx > 1e-12) t = std::min(t, (1 - m.x) / dx);
    if (dx < -1e-12) t = std::min(t, -m.x / dx);
    if (dy > 1e-12) t = std::min(t, (1 - m.y) / dy);
    if (dy < -1e-12) t = std::min(t, -m.y / dy);
    return {static_cast<float>(m.x + dx * t), static_cast<float>(m.y + dy * t)};
}
}  // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

ProgressTimer::ProgressTimer(SpritePtr sprite) : ProgressTimer() { setSprite(std::move(sprite)); }

void ProgressTimer::setSprite(SpritePtr s) {
    sprite_ = std::move(s);
    if (sprite_) setContentSize(sprite_->getContentSize());
    markDirty();
}

void ProgressTimer::setPercentage(float p) {
    p = std::clamp(p, 0.0f, 100.0f);
    if (p == percent_) return;
    percent_ = p;
    markDirty();
}

// A change rate of 0 leaves an axis at full length, 1 scales it with the percentage. At 25 percent
// with rate {1, 0} and midpoint {0, 0.5} the result is x 0, y 0, width 0.25, height 1; reversed, x
// becomes 0.75.
Rect ProgressTimer::barRect() const {
    float a = percent_ / 100.0f;
    float ox = (1 - rate_.x) + a * rate_.x;
    float oy = (1 - rate_.y) + a * rate_.y;
    float x0 = mid_.x * (1 - ox), y0 = mid_.y * (1 - oy);
    if (reverse_) {
        x0 = (1 - mid_.x) * (1 - ox);
        y0 = (1 - mid_.y) * (1 - oy);
    }
    return {x0, y0, ox, oy};
}

std::vector<Vec2> ProgressTimer::radialPolygon() const {
    std::vector<Vec2> poly;
    if (percent_ <= 0) return poly;
    Vec2 m{std::clamp(mid_.x, 0.0f, 1.0f), std::clamp(mid_.y, 0.0f, 1.0f)};
    double end = kTwoPi * percent_ / 100.0;
    std::vector<double> angles{0.0};
    for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        double dx = (c.x - m.x) * (reverse_ ? -1 : 1), dy = c.y - m.y;
        double a = std::atan2(dx, dy);
        if (a < 0) a += kTwoPi;
        // Corners inside the sweep become vertices, or the fan would cut them off. Half a turn
        // from the centre gives the centre, {0.5, 1}, {1, 1}, {1, 0} and {0.5, 0}. A corner on the
        // start or end ray is left out, as that ray adds the same point.
        if (a > 1e-9 && a < end - 1e-9) angles.push_back(a);
    }
    angles.push_back(end);
    std::sort(angles.begin(), angles.end());
    poly.push_back(m);
    for (double a : angles) poly.push_back(edgePoint(m, a, reverse_));
    return poly;
}

void ProgressTimer::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!sprite_ || percent_ <= 0) return;
    Size sz = getContentSize();
    TexturePtr tex = sprite_->texture(r);
    Color3B c = sprite_->getColor();
    Color4B mod{c.r, c.g, c.b, static_cast<uint8_t>(unsigned(opacity) * sprite_->getOpacity() / 255)};
    Rect src = sprite_->getTextureRect();
    if (type_ == Type::Bar) {
        Rect b = barRect();
        Rect dst(b.minX() * sz.width, b.minY() * sz.height, b.size.width * sz.width, b.size.height * sz.height);
        if (!tex) {
            r.fillRect(world.concat(Affine{1, 0, 0, 1, dst.minX(), dst.minY()}), dst.size.width, dst.size.height, mod);
            return;
        }
        // Normalised y runs up, texture rows run down.
        Rect s(src.minX() + b.minX() * src.size.width, src.minY() + (1 - b.maxY()) * src.size.height,
               b.size.width * src.size.width, b.size.height * src.size.height);
        r.drawTexture(world, *tex, s, dst, mod);
        return;
    }
    std::vector<Vec2> poly = radialPolygon();
    if (poly.size() < 3) return;
    std::vector<Vec2> pos, uv;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        for (Vec2 p : {poly[0], poly[i], poly[i + 1]}) {
            pos.push_back({p.x * sz.width, p.y * sz.height});
            if (tex)
                uv.push_back({(src.minX() + p.x * src.size.width) / tex->width,
                              (src.minY() + (1 - p.y) * src.size.height) / tex->height});
            else uv.push_back({0, 0});
        }
    r.drawTriangles(world, tex.get(), pos, uv, mod);
}

namespace {
class ProgressFromTo : public Action {
public:
    ProgressFromTo(double d, float from, float to, bool fromCurrent) : from_(from), to_(to), current_(fromCurrent) {
        duration_ = d;
    }
    void start(Node* t) override {
        Action::start(t);
        // Read when the action starts, not when it is made, so progressTo continues from what the
        // target shows by then.
        if (current_)
            if (auto* p = dynamic_cast<ProgressTimer*>(t)) from_ = p->getPercentage();
    }
    void update(double t) override {
        // The last step uses to_ itself, so rounding in the sum cannot leave the target just short
        // of its goal.
        if (auto* p = dynamic_cast<ProgressTimer*>(target_))
            p->setPercentage(t == 1.0 ? to_ : static_cast<float>(from_ + (to_ - from_) * t));
    }
    ActionPtr clone() const override { return std::make_shared<ProgressFromTo>(duration_, from_, to_, current_); }

private:
    float from_, to_;
    bool current_;
};
}  // namespace

ActionPtr progressTo(double d, float p) { return std::make_shared<ProgressFromTo>(d, 0, p, true); }
ActionPtr progressFromTo(double d, float from, float to) {
    return std::make_shared<ProgressFromTo>(d, from, to, false);
}

}  // namespace engine
