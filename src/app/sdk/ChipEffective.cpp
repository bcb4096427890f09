/*
 * Plays a bet as chips that drop onto stacks and then fly to a point while a money count goes up.
 * splitChips() turns the amount into chips per colour, and build() gives each chip a stack and a
 * resting place. From there actions drive it: drop() starts one chip after another, the last
 * landing calls fly(), and flights end in arrive(). state_ goes from Dropping to Flying to Ended,
 * and these steps check it, so late callbacks do nothing. After a flight, dispose() is left to the
 * caller.
 */
#include "app/sdk/ChipEffective.h"

#include <algorithm>

#include "app/info/GlobalVars.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

namespace chipfx {

// Odd bands use one colour, even ones mix two neighbours: band 3 gives colour 2 alone, band 4
// gives CHIP_LOW_BASE chips of colour 2 and the rest in colour 3. Division drops remainders, so
// the chips may add up to less than the amount. Below 1 the total stays 0.
Split splitChips(int64_t amount) {
    Split s;
    if (amount >= 1) {
        // The cap makes the search below stop on a real band. Bounds are inclusive: an amount
        // equal to one stays in its band.
        const int64_t a = std::min(amount, CHIP_BOUND.back());
        size_t band = 0;
        while (band < CHIP_BOUND.size() && CHIP_BOUND[band] < a) ++band;
        const int b = static_cast<int>(band) + 1;  // 1-based band
        if (b % 2 == 1) {
            const int colour = b / 2 + 1;
            s.counts[colour] = a / CHIP_MAP[colour];
        } else {
            const int colour = b / 2;
            s.counts[colour] = CHIP_LOW_BASE;
            s.counts[colour + 1] = (a - CHIP_LOW_BASE * CHIP_MAP[colour]) / CHIP_MAP[colour + 1];
        }
        for (int c = 1; c <= 6; ++c) s.total += s.counts[c];
    }
    s.stacks = stackCount(s.total);
    return s;
}

int stackCount(int64_t total) {
    for (size_t i = 0; i < CHIP_STACK_BOUND.size(); ++i)
        if (total <= CHIP_STACK_BOUND[i]) return static_cast<int>(i) + 1;
    return static_cast<int>(CHIP_STACK_BOUND.size());
}

// The entries follow the stack order that deltaY() and dropWeight() share, so the three tables
// have to change together.
const std::vector<float>& deltaX(int n) {
    static const std::vector<std::vector<float>> t{
        {0}, {0, 78}, {0, 78, 39}, {0, 78, 39, 117}, {0, 78, 156, 39, 117}, {0, 78, 156, 39, 117, 195}};
    return t[std::clamp(n, 1, 6) - 1];
}

const std::vector<float>& deltaY(int n) {
    static const std::vector<std::vector<float>> t{
        {0}, {0, 0}, {0, 0, -28}, {0, 0, -28, -28}, {0, 0, 0, -28, -28}, {0, 0, 0, -28, -28, -28}};
    return t[std::clamp(n, 1, 6) - 1];
}

// Relative odds: with three stacks, weights 2, 2, 3 give the third a chance of 3 in 7.
const std::vector<int>& dropWeight(int n) {
    static const std::vector<std::vector<int>> t{{1},          {1, 1},          {2, 2, 3},
                                                 {2, 3, 3, 2}, {2, 4, 2, 3, 3}, {2, 4, 4, 3, 3, 2}};
    return t[std::clamp(n, 1, 6) - 1];
}

// Needs ascending distances, so that equal ones stand together and share a time: 4, 4, 9 give the
// base plus 1, 1 and 2 deltas.
std::vector<double> flyDurations(const std::vector<double>& sorted) {
    std::vector<double> out;
    out.reserve(sorted.size());
    double prev = 0;
    int steps = 0;
    for (double d : sorted) {
        if (d != prev) ++steps;
        prev = d;
        out.push_back(FLY_DURATION_BASE + steps * FLY_DURATION_DELTA);
    }
    return out;
}

// Follows the timing of drop(): the waits run one after another but the falls overlap, so just the
// last fall adds its DROP_DURATION.
double dropEndTime(const std::vector<double>& waits) {
    if (waits.empty()) return 0;
    double t = 0;
    for (double w : waits) t += w;
    return t + DROP_DURATION;
}

}  // namespace chipfx

// ---- EffectChip ----

EffectChip::EffectChip(int index, float finalX, float finalY, float scale)
    : index_(index), finalX_(finalX), finalY_(finalY) {
    sprite_ = std::make_shared<engine::Sprite>("chips/effect_chip_" + std::to_string(index) + ".png");
    addChild(sprite_);
    setScale(scale);
}

std::shared_ptr<EffectChip> EffectChip::create(int index, float finalX, float finalY, float scale) {
    return std::make_shared<EffectChip>(index, finalX, finalY, scale);
}

// Runs on the sprite, apart from the move actions on the chip itself.
void EffectChip::fadeOutWithDelay(double duration, double delay) {
    if (sprite_) sprite_->runAction(engine::seq(engine::delayTime(delay), engine::fadeOut(duration)));
}

void EffectChip::dispose() {
    if (sprite_) {
        sprite_->stopAllActions();
        sprite_->removeFromParent(true);
        sprite_.reset();
    }
    stopAllActions();
    if (getParent()) removeFromParent(true);
}

// ---- ChipEffective ----

std::mt19937& ChipEffective::random() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

ChipEffective::ChipEffective(ChipEffectiveParams params)
    : engine::LayerColor(engine::Color4B{0, 0, 0, 128}), params_(std::move(params)) {}

std::shared_ptr<ChipEffective> ChipEffective::create(ChipEffectiveParams params) {
    auto fx = std::make_shared<ChipEffective>(std::move(params));
    engine::Node* parent = fx->params_.parent;
    if (!parent) parent = engine::director().getRunningScene().get();
    fx->setScale(fx->params_.scale);
    fx->setPosition(0, 0);
    if (parent) parent->addChild(fx);
    fx->build();
    return fx;
}

// Has to come before the last chip lands, when fly() reads the point; build() sets the default.
void ChipEffective::setFlyEnd(float x, float y) { flyEndPoint_ = {x, y}; }

void ChipEffective::build() {
    const engine::Size win = engine::director().getWinSize();
    bet_ = params_.bet;
    split_ = chipfx::splitChips(bet_);
    base_ = {params_.x.value_or(win.width / 2), params_.y.value_or(win.height / 2)};
    flyEndPoint_ = {50.f, win.height - 50.f};
    auto self = GlobalVars::instance().selfInfo;
    lastMoney_ = self ? self->money : 0;

    if (split_.total == 0) {
        // Nothing to drop: no darkening, no loop sound; ends on the next frame
        // so the caller can still set its end function.
        setVisible(false);
        scheduleOnce([this] { endEmpty(); }, 0);
        return;
    }

    const int n = split_.stacks;
    const auto& dx = chipfx::deltaX(n);
    const auto& dy = chipfx::deltaY(n);
    const auto& w = chipfx::dropWeight(n);
    std::discrete_distribution<int> pick(w.begin(), w.end());
    std::uniform_int_distribution<int> jitter(-1, 1);
    // Chips already on each stack: the third one rests 2 * HEIGHT above the stack's base.
    std::vector<int> onStack(n, 0);
    for (int colour = 1; colour <= 6; ++colour) {
        for (int64_t k = 0; k < split_.counts[colour]; ++k) {
            const int s = pick(random());
            const float x = base_.x + dx[s] + static_cast<float>(jitter(random()));
            const float y = base_.y + dy[s] + chipfx::HEIGHT * static_cast<float>(onStack[s]++);
            auto chip = EffectChip::create(colour, x, y);
            chip->setVisible(false);
            chips_.push_back(chip);
            stackOf_.push_back(s);
        }
    }
    const float top = win.height;
    // Children go in stack by stack, while chips_ keeps the drop order by colour; stackOf_ runs
    // parallel to chips_.
    for (int s = 0; s < n; ++s)
        for (size_t i = 0; i < chips_.size(); ++i)
            if (stackOf_[i] == s) {
                chips_[i]->setPosition(chips_[i]->getFinalX(), top);
                addChild(chips_[i]);
            }
    drop(0);
    SoundManager::instance().playSound(SoundConst::CHIPEFFECTIVE_LOOP, true);
}

void ChipEffective::drop(size_t index) {
    if (index >= chips_.size() || state_ != State::Dropping) return;
    auto chip = chips_[index];
    chip->setVisible(true);
    std::bernoulli_distribution coin(0.5);
    const double wait = coin(random()) ? chipfx::DROP_DELAY_DELTA : 0.0;
    const bool last = index + 1 == chips_.size();
    // The next chip starts once this one's wait is over, not when it lands. The callbacks hold a
    // bare this, so dispose() has to stop them.
    chip->runAction(engine::seq(
        engine::delayTime(wait), engine::callFunc([this, index, last] {
            if (last) SoundManager::instance().playSound(SoundConst::CHIPEFFECTIVE_END);
            else drop(index + 1);
        }),
        engine::easeExponentialIn(engine::moveTo(chipfx::DROP_DURATION, {chip->getFinalX(), chip->getFinalY()})),
        engine::callFunc([this, index] { landed(index); })));
}

void ChipEffective::landed(size_t index) {
    ++landedCount_;
    // The last chip starts last and all falls take equally long, so its landing ends the drop.
    if (index + 1 == chips_.size()) fly();
}

void ChipEffective::fly() {
    if (state_ != State::Dropping) return;
    state_ = State::Flying;
    SoundManager::instance().stopSound(SoundConst::CHIPEFFECTIVE_LOOP);
    std::vector<double> dist(chips_.size());
    for (size_t i = 0; i < chips_.size(); ++i) {
        const double ddx = chips_[i]->getFinalX() - flyEndPoint_.x, ddy = chips_[i]->getFinalY() - flyEndPoint_.y;
        dist[i] = ddx * ddx + ddy * ddy;
    }
    flyOrder_.resize(chips_.size());
    for (size_t i = 0; i < flyOrder_.size(); ++i) flyOrder_[i] = i;
    // Nearest first, ties in drop order. The end of flyOrder_ thus has the longest flight, which
    // arrive() takes as the finish.
    std::stable_sort(flyOrder_.begin(), flyOrder_.end(), [&](size_t a, size_t b) { return dist[a] < dist[b]; });
    std::vector<double> sorted;
    sorted.reserve(flyOrder_.size());
    for (size_t i : flyOrder_) sorted.push_back(dist[i]);
    const std::vector<double> durations = chipfx::flyDurations(sorted);
    running_ = lastMoney_;
    for (size_t k = 0; k < flyOrder_.size(); ++k) {
        auto& chip = chips_[flyOrder_[k]];
        const double d = durations[k];
        chip->stopAllActions();
        chip->runAction(engine::seq(engine::easeExponentialIn(engine::moveTo(d, flyEndPoint_)),
                                    engine::callFunc([this, k] { arrive(k); })));
        // With d = 0.4 the fade starts at 0.3 and arrive() hides the chip at 0.4, a quarter of the
        // way through the fade.
        chip->fadeOutWithDelay(d, 0.75 * d);
    }
}

void ChipEffective::arrive(size_t k) {
    if (state_ != State::Flying) return;
    auto& chip = chips_[flyOrder_[k]];
    chip->setVisible(false);
    running_ += chipfx::CHIP_MAP[chip->getIndex()];
    if (k + 1 == flyOrder_.size()) {
        state_ = State::Ended;
        // The exact sum replaces the running one, since splitChips() caps large amounts and drops
        // remainders.
        if (flyEnd_) flyEnd_(lastMoney_ + bet_);
    } else if (flyTo_) {
        flyTo_(running_);
    }
    // No member is used after the end function, which may have disposed the effect.
    SoundManager::instance().playSound(SoundConst::CHIPEFFECTIVE_HIT);
}

void ChipEffective::endEmpty() {
    if (state_ != State::Dropping) return;
    state_ = State::Ended;
    // The end function gets the unchanged balance, and disposing is then left to the caller.
    if (flyEnd_) {
        flyEnd_(lastMoney_);
        return;
    }
    // No one to end it: it goes by itself.
    dispose();
}

void ChipEffective::dispose() {
    if (state_ == State::Disposed) return;
    // Set first, so that a dispose() made from the callback returns at once.
    state_ = State::Disposed;
    auto& sm = SoundManager::instance();
    sm.stopSound(SoundConst::CHIPEFFECTIVE_LOOP);
    sm.stopSound(SoundConst::CHIPEFFECTIVE_END);
    sm.stopSound(SoundConst::CHIPEFFECTIVE_HIT);
    // Stops the chip actions that call back into this object; unscheduleAll() does the same for a
    // waiting endEmpty().
    for (auto& chip : chips_) chip->dispose();
    chips_.clear();
    unscheduleAll();
    stopAllActions();
    auto callBack = params_.callBack;
    // Keep this alive while it leaves its parent.
    engine::NodePtr keep = shared_from_this();
    if (callBack) callBack();
    if (getParent()) removeFromParent(true);
}
