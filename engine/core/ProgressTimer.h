#pragma once
// Shows part of a sprite: a bar growing from a midpoint, or a radial sweep
// clockwise from twelve o'clock.
#include "engine/core/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };
    ProgressTimer();
    explicit ProgressTimer(SpritePtr sprite);
    void setSprite(SpritePtr s);
    SpritePtr getSprite() const { return sprite_; }
    void setType(Type t) {
        type_ = t;
        markDirty();
    }
    Type getType() const { return type_; }
    // 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percent_; }
    // Bar: where the bar grows from (0..1 each) and along which axes.
    void setMidpoint(Vec2 m) {
        mid_ = m;
        markDirty();
    }
    Vec2 getMidpoint() const { return mid_; }
    void setBarChangeRate(Vec2 r) {
        rate_ = r;
        markDirty();
    }
    Vec2 getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool r) {
        reverse_ = r;
        markDirty();
    }

    // Bar type: the shown part of the sprite in normalised coordinates (y up).
    Rect barRect() const;
    // Radial type: polygon of the shown part in normalised coordinates.
    std::vector<Vec2> radialPolygon() const;

    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

private:
    SpritePtr sprite_;
    Type type_ = Type::Radial;
    float percent_ = 0;
    Vec2 mid_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

// Timed change of a progress timer's percentage.
std::shared_ptr<class Action> progressTo(double duration, float percent);
std::shared_ptr<class Action> progressFromTo(double duration, float from, float to);

}  // namespace engine
