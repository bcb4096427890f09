#pragma once
// The chip shower: the screen darkens, chips fall into up to six stacks around a
// base point, then fly one by one (the nearest first) to where the chip count is
// shown. The caller raises its count as chips arrive and gets the final count
// from the end function; it disposes the effect, as a rule from there.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/LayerColor.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

namespace chipfx {

// Value of a chip of each colour (index = colour, 1..6).
inline constexpr std::array<int64_t, 7> CHIP_MAP{0, 1, 100, 10'000, 1'000'000, 100'000'000, 10'000'000'000};
inline constexpr std::array<int64_t, 11> CHIP_BOUND{
    199,         9'999,         19'999,         999'999,         1'999'999,        99'999'999,
    199'999'999, 9'999'999'999, 19'999'999'999, 999'999'999'999, 1'999'999'999'999};
inline constexpr int64_t CHIP_LOW_BASE = 200;
inline constexpr std::array<int64_t, 6> CHIP_STACK_BOUND{0, 10, 100, 200, 250, 300};
inline constexpr float HEIGHT = 8;
inline constexpr double DROP_DELAY_DELTA = 0.01;
inline constexpr double DROP_DURATION = 0.5;
inline constexpr double FLY_DURATION_BASE = 0.5;
inline constexpr double FLY_DURATION_DELTA = 0.01;

struct Split {
    std::array<int64_t, 7> counts{};  // chips of each colour (index 1..6)
    int64_t total = 0;
    int stacks = 1;
};

// The chips an amount makes (amounts above the last bound count as that bound).
Split splitChips(int64_t amount);
// Stacks for a chip count (0 gives 1, 1..10 give 2, ... 251..300 give 6).
int stackCount(int64_t total);
// Offsets and weights of the stacks for n stacks (1..6).
const std::vector<float>& deltaX(int n);
const std::vector<float>& deltaY(int n);
const std::vector<int>& dropWeight(int n);
// Flight durations for chips sorted by squared distance from the end point
// (nearest first): 0.5 s, plus 0.01 s at each change of distance (the first
// chip counts as a change unless it sits on the end point).
std::vector<double> flyDurations(const std::vector<double>& sortedSquaredDistances);
// When the last chip lands, from the waits drawn for each chip before its fall.
double dropEndTime(const std::vector<double>& waits);

}  // namespace chipfx

class EffectChip : public engine::Node {
public:
    EffectChip(int index, float finalX, float finalY, float scale = 1);
    static std::shared_ptr<EffectChip> create(int index, float finalX, float finalY, float scale = 1);

    int getIndex() const { return index_; }
    float getFinalX() const { return finalX_; }
    float getFinalY() const { return finalY_; }
    engine::Sprite* sprite() const { return sprite_.get(); }
    void fadeOutWithDelay(double duration, double delay);
    void dispose();

private:
    int index_;
    float finalX_, finalY_;
    std::shared_ptr<engine::Sprite> sprite_;
};

struct ChipEffectiveParams {
    int64_t bet = 0;
    engine::Node* parent = nullptr;  // the running scene when null
    float scale = 1;
    std::optional<float> x, y;       // the base point; the screen centre by default
    std::function<void()> callBack;  // run by dispose
};

class ChipEffective : public engine::LayerColor {
public:
    enum class State { Dropping, Flying, Ended, Disposed };

    using CountFn = std::function<void(int64_t count)>;

    // Builds the layer, adds it to the parent and starts at once.
    static std::shared_ptr<ChipEffective> create(ChipEffectiveParams params);
    explicit ChipEffective(ChipEffectiveParams params);

    void setFlyEnd(float x, float y);
    void setFlyToFunc(CountFn fn) { flyTo_ = std::move(fn); }
    void setFlyEndFunc(CountFn fn) { flyEnd_ = std::move(fn); }
    void dispose();

    // The amount as given (the end value adds it whole).
    int64_t bet() const { return bet_; }
    int64_t lastMoney() const { return lastMoney_; }
    const chipfx::Split& split() const { return split_; }
    const std::vector<std::shared_ptr<EffectChip>>& chips() const { return chips_; }
    // The stack (0-based) of each chip, in the order made.
    const std::vector<int>& stackOf() const { return stackOf_; }
    State state() const { return state_; }

    // Random draws (stack, jitter, waits) come from this engine (tests seed it).
    static std::mt19937& random();

private:
    void build();
    void drop(size_t index);
    void landed(size_t index);
    void fly();
    void arrive(size_t sortedIndex);
    void endEmpty();

    ChipEffectiveParams params_;
    int64_t bet_ = 0;
    int64_t lastMoney_ = 0;
    chipfx::Split split_;
    engine::Vec2 base_;
    engine::Vec2 flyEndPoint_;
    CountFn flyTo_, flyEnd_;
    std::vector<std::shared_ptr<EffectChip>> chips_;  // in the order made
    std::vector<int> stackOf_;
    std::vector<size_t> flyOrder_;
    int64_t running_ = 0;
    size_t landedCount_ = 0;
    State state_ = State::Dropping;
};
