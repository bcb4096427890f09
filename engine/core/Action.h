#pragma once
// Actions bound to a node: timed changes of position, scale, rotation, opacity
// and colour, instant steps, composites and easing. They advance with the node's
// frames and end exactly on their end values.
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Binds to the target and takes start values from it.
    virtual void start(Node* target);
    // Advances by dt seconds.
    virtual void step(double dt);
    // t in [0, 1] of the whole duration (may overshoot with back easing).
    virtual void update(double t) {}
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return done_; }
    double getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Node* getTarget() const { return target_; }
    // A fresh copy that has not started (used by repeats and reuse).
    virtual std::shared_ptr<Action> clone() const = 0;

protected:
    Node* target_ = nullptr;
    double duration_ = 0;
    double elapsed_ = 0;
    bool done_ = false;
    int tag_ = -1;
};
using ActionPtr = std::shared_ptr<Action>;

// ---- easing curves: functions of t in [0, 1] with f(0) = 0 and f(1) = 1 ----
namespace ease {
using Fn = std::function<double(double)>;
Fn linear();
Fn in(double rate = 2);   // t^rate
Fn out(double rate = 2);  // t^(1/rate)
Fn inOut(double rate = 2);
Fn exponentialIn();
Fn exponentialOut();
Fn exponentialInOut();
Fn sineIn();
Fn sineOut();
Fn sineInOut();
Fn backIn();   // pulls back first
Fn backOut();  // overshoots, then settles
Fn backInOut();
}  // namespace ease

// Wraps any timed action with an easing curve.
ActionPtr eased(ActionPtr inner, ease::Fn curve);
inline ActionPtr easeIn(ActionPtr a, double rate = 2) { return eased(std::move(a), ease::in(rate)); }
inline ActionPtr easeOut(ActionPtr a, double rate = 2) { return eased(std::move(a), ease::out(rate)); }
inline ActionPtr easeInOut(ActionPtr a, double rate = 2) { return eased(std::move(a), ease::inOut(rate)); }
inline ActionPtr easeExponentialIn(ActionPtr a) { return eased(std::move(a), ease::exponentialIn()); }
inline ActionPtr easeExponentialOut(ActionPtr a) { return eased(std::move(a), ease::exponentialOut()); }
inline ActionPtr easeExponentialInOut(ActionPtr a) { return eased(std::move(a), ease::exponentialInOut()); }
inline ActionPtr easeSineIn(ActionPtr a) { return eased(std::move(a), ease::sineIn()); }
inline ActionPtr easeSineOut(ActionPtr a) { return eased(std::move(a), ease::sineOut()); }
inline ActionPtr easeSineInOut(ActionPtr a) { return eased(std::move(a), ease::sineInOut()); }
inline ActionPtr easeBackIn(ActionPtr a) { return eased(std::move(a), ease::backIn()); }
inline ActionPtr easeBackOut(ActionPtr a) { return eased(std::move(a), ease::backOut()); }
inline ActionPtr easeBackInOut(ActionPtr a) { return eased(std::move(a), ease::backInOut()); }

// ---- timed actions ----
ActionPtr moveTo(double duration, Vec2 to);
ActionPtr moveBy(double duration, Vec2 delta);
ActionPtr scaleTo(double duration, float s);
ActionPtr scaleTo(double duration, float sx, float sy);
ActionPtr scaleBy(double duration, float s);
ActionPtr scaleBy(double duration, float sx, float sy);
ActionPtr rotateTo(double duration, float deg);
ActionPtr rotateBy(double duration, float deg);
ActionPtr fadeIn(double duration);   // to 255
ActionPtr fadeOut(double duration);  // to 0
ActionPtr fadeTo(double duration, uint8_t opacity);
ActionPtr tintTo(double duration, Color3B c);
ActionPtr tintBy(double duration, int dr, int dg, int db);
ActionPtr delayTime(double duration);

// ---- instant actions ----
// The function runs inside the error boundary.
ActionPtr callFunc(std::function<void()> fn);
ActionPtr show();
ActionPtr hide();
ActionPtr toggleVisibility();
ActionPtr place(Vec2 p);
ActionPtr removeSelf(bool cleanup = true);

// ---- composites ----
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
ActionPtr repeat(ActionPtr action, unsigned times);
ActionPtr repeatForever(ActionPtr action);

template <typename... A>
ActionPtr seq(A... a) {
    return sequence(std::vector<ActionPtr>{std::move(a)...});
}
template <typename... A>
ActionPtr together(A... a) {
    return spawn(std::vector<ActionPtr>{std::move(a)...});
}

// Engine use: the per-frame stepping of every node with actions or timers.
// Registered with the runtime's scheduler as one updater.
void ensureFrameDriver();
// Nodes currently registered for frames (benchmarks, tests).
size_t frameNodeCount();

}  // namespace engine
