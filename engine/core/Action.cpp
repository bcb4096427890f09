/*
 * Turns frame time into node changes: step() converts elapsed seconds to a fraction of the
 * duration, and update() maps that fraction to a property value, a callback or updates of child
 * actions. start() has to come first, as it binds target_ and is where the timed changes read
 * their start values. Composites drive their children through start() and update() with fractions
 * they work out themselves, so a child's own elapsed_ stays at 0; RepeatForever instead steps its
 * child. stop() clears target_, and the composite loops test it between children so that a
 * callback which stops the action also ends the loop.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Guard.h"
#include "engine/core/Node.h"

namespace engine {
namespace {
// Slack for rounding in summed frame times: ten steps of 0.1 add up to just under 1.0 and still
// count as a full second.
constexpr double kEps = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// Exact end value at t == 1, whatever the rounding on the way.
float lerp(float a, float b, double t) { return t == 1.0 ? b : static_cast<float>(a + (b - a) * t); }
// Rounds to the nearest step and clamps, since a relative tint may aim outside 0..255 and back
// easing passes t outside 0..1. From 200 to 300, t = 0.5 gives 250 and t = 0.75 gives 275, stored
// as 255.
uint8_t lerpByte(int a, int b, double t) {
    if (t == 1.0) return static_cast<uint8_t>(std::clamp(b, 0, 255));
    double v = a + (b - a) * t;
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}
}  // namespace

// Resets the run state as well as binding, so the same object can run again; Repeat and
// RepeatForever rely on this for each new pass.
void Action::start(Node* target) {
    target_ = target;
    elapsed_ = 0;
    done_ = false;
}

void Action::step(double dt) {
    if (done_ || !target_) return;
    elapsed_ += dt;
    double t;
    // A zero duration ends on the first step, whatever dt is, and never reaches the division
    // below.
    if (duration_ <= 0 || elapsed_ >= duration_ - kEps) {
        t = 1.0;
        // Set before update(), so a callback run from there already sees isDone() as true, and a
        // start() it makes is not overwritten afterwards.
        done_ = true;
    } else {
        t = elapsed_ / duration_;
    }
    update(t);
}

// ---- easing ----
namespace ease {
namespace {
// Pins both ends, because some curves miss them: exponentialIn computes about -0.00002 at 0 and
// 0.999 at 1. The exact 1.0 matters, since lerp() and lerpByte() return the end value itself only
// for t == 1.0.
Fn exact(std::function<double(double)> f) {
    return [f = std::move(f)](double t) { return t >= 1.0 ? 1.0 : (t <= 0.0 ? 0.0 : f(t)); };
}
}  // namespace
Fn linear() {
    return [](double t) { return t; };
}
Fn in(double rate) {
    return exact([rate](double t) { return std::pow(t, rate); });
}
Fn out(double rate) {
    return exact([rate](double t) { return std::pow(t, 1.0 / rate); });
}
// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t =
// 0.75 gives 1 - 0.125 = 0.875.
Fn inOut(double rate) {
    return exact([rate](double t) {
        t *= 2;
        return t < 1 ? 0.5 * std::pow(t, rate) : 1.0 - 0.5 * std::pow(2 - t, rate);
    });
}
Fn exponentialIn() {
    return exact([](double t) { return std::pow(2.0, 10 * (t - 1)) - 0.001; });
}
// The formula alone stops at 1 - 1/1024 as t nears 1; exact() closes that gap on the last update.
Fn exponentialOut() {
    return exact([](double t) { return 1.0 - std::pow(2.0, -10 * t); });
}
Fn exponentialInOut() {
    return exact([](double t) {
        t *= 2;
        return t < 1 ? 0.5 * std::pow(2.0, 10 * (t - 1)) : 0.5 * (2.0 - std::pow(2.0, -10 * (t - 1)));
    });
}
Fn sineIn() {
    return exact([](double t) { return 1.0 - std::cos(t * kPi / 2); });
}
Fn sineOut() {
    return exact([](double t) { return std::sin(t * kPi / 2); });
}
Fn sineInOut() {
    return exact([](double t) { return -0.5 * (std::cos(kPi * t) - 1); });
}
// Goes below 0 before rising: t = 0.5 gives about -0.088, so a move first backs away from its
// goal.
Fn backIn() {
    return exact([](double t) {
        const double o = 1.70158;
        return t * t * ((o + 1) * t - o);
    });
}
// The mirror of backIn: t = 0.5 gives about 1.088, already past the goal, and the curve then
// returns to 1.
Fn backOut() {
    return exact([](double t) {
        const double o = 1.70158;
        t -= 1;
        return t * t * ((o + 1) * t + o) + 1;
    });
}
Fn backInOut() {
    return exact([](double t) {
        // The larger constant makes up for each half being divided by 2; the dip is still about
        // -0.1 at t = 0.25.
        const double o = 1.70158 * 1.525;
        t *= 2;
        if (t < 1) return t * t * ((o + 1) * t - o) / 2;
        t -= 2;
        return t * t * ((o + 1) * t + o) / 2 + 1;
    });
}
}  // namespace ease

namespace {

// Takes over the inner action's duration, so step() yields the plain fraction and the curve bends
// it before the inner update(). A null inner action gives a duration of 0 and ends on the first
// step without effect; an empty curve passes t through.
class Eased : public Action {
public:
    Eased(ActionPtr inner, ease::Fn f) : inner_(std::move(inner)), f_(std::move(f)) {
        duration_ = inner_ ? inner_->getDuration() : 0;
    }
    void start(Node* t) override {
        Action::start(t);
        if (inner_) inner_->start(t);
    }
    void update(double t) override {
        if (inner_) inner_->update(f_ ? f_(t) : t);
    }
    void stop() override {
        if (inner_) inner_->stop();
        Action::stop();
    }
    // The inner action is cloned too, because it holds its own target and start values; two
    // wrappers sharing one would overwrite each other's run.
    ActionPtr clone() const override { return std::make_shared<Eased>(inner_ ? inner_->clone() : nullptr, f_); }

private:
    ActionPtr inner_;
    ease::Fn f_;
};

// In relative mode to_ is an offset and the end is worked out anew at each start(). Repeating a
// move by 10 from x = 0 therefore ends at 10, then 20, while an absolute move stays put after its
// first pass.
class MoveTo : public Action {
public:
    MoveTo(double d, Vec2 to, bool relative) : to_(to), relative_(relative) { duration_ = d; }
    void start(Node* t) override {
        Action::start(t);
        // Read here and not in the constructor, so a move inside a sequence begins where the step
        // before it left the node.
        from_ = t->getPosition();
        end_ = relative_ ? from_ + to_ : to_;
    }
    void update(double t) override { target_->setPosition(lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t)); }
    ActionPtr clone() const override { return std::make_shared<MoveTo>(duration_, to_, relative_); }

private:
    Vec2 to_, from_, end_;
    bool relative_;
};

// Relative mode multiplies the scale found at start(): a factor of 2 on a node at 1.5 ends at 3.
class ScaleTo : public Action {
public:
    ScaleTo(double d, float sx, float sy, bool relative) : sx_(sx), sy_(sy), relative_(relative) { duration_ = d; }
    void start(Node* t) override {
        Action::start(t);
        fx_ = t->getScaleX();
        fy_ = t->getScaleY();
        ex_ = relative_ ? fx_ * sx_ : sx_;
        ey_ = relative_ ? fy_ * sy_ : sy_;
    }
    void update(double t) override { target_->setScale(lerp(fx_, ex_, t), lerp(fy_, ey_, t)); }
    ActionPtr clone() const override { return std::make_shared<ScaleTo>(duration_, sx_, sy_, relative_); }

private:
    float sx_, sy_, fx_ = 1, fy_ = 1, ex_ = 1, ey_ = 1;
    bool relative_;
};

// Relative mode turns by the full amount given, so 720 is two whole turns; absolute mode never
// turns more than half a circle.
class RotateTo : public Action {
public:
    RotateTo(double d, float deg, bool relative) : deg_(deg), relative_(relative) { duration_ = d; }
    void start(Node* t) override {
        Action::start(t);
        from_ = t->getRotation();
        if (relative_) {
            end_ = from_ + deg_;
        } else {
            // The shorter way round, ending on the given angle.
            float diff = std::fmod(deg_ - from_, 360.0f);
            // Example: from 350 to 10 the remainder is -340, which becomes 20. from_ is then
            // rewritten to -10, so the node turns 20 degrees forward and ends on exactly 10; -10
            // and 350 look the same.
            if (diff > 180) diff -= 360;
            if (diff < -180) diff += 360;
            from_ = deg_ - diff;
            end_ = deg_;
        }
    }
    void update(double t) override { target_->setRotation(lerp(from_, end_, t)); }
    ActionPtr clone() const override { return std::make_shared<RotateTo>(duration_, deg_, relative_); }

private:
    float deg_, from_ = 0, end_ = 0;
    bool relative_;
};

class FadeTo : public Action {
public:
    FadeTo(double d, uint8_t to) : to_(to) { duration_ = d; }
    void start(Node* t) override {
        Action::start(t);
        from_ = t->getOpacity();
    }
    void update(double t) override { target_->setOpacity(lerpByte(from_, to_, t)); }
    ActionPtr clone() const override { return std::make_shared<FadeTo>(duration_, to_); }

private:
    uint8_t to_, from_ = 255;
};

// The end channels are kept as plain ints, unclamped, so a delta can point past 0 or 255.
// lerpByte() clamps on the way, which means such a channel reaches its limit before the action
// ends.
class TintTo : public Action {
public:
    TintTo(double d, int r, int g, int b, bool relative) : r_(r), g_(g), b_(b), relative_(relative) { duration_ = d; }
    void start(Node* t) override {
        Action::start(t);
        from_ = t->getColor();
        if (relative_) end_ = {from_.r + r_, from_.g + g_, from_.b + b_};
        else end_ = {r_, g_, b_};
    }
    void update(double t) override {
        target_->setColor(
            {lerpByte(from_.r, end_[0], t), lerpByte(from_.g, end_[1], t), lerpByte(from_.b, end_[2], t)});
    }
    ActionPtr clone() const override { return std::make_shared<TintTo>(duration_, r_, g_, b_, relative_); }

private:
    int r_, g_, b_;
    bool relative_;
    Color3B from_;
    std::array<int, 3> end_{};
};

// Keeps the inherited empty update(); its duration alone holds back the later steps of a sequence.
class Delay : public Action {
public:
    explicit Delay(double d) { duration_ = d; }
    ActionPtr clone() const override { return std::make_shared<Delay>(duration_); }
};

// Instant: runs once when its time comes.
class Instant : public Action {
public:
    // where is kept as a bare pointer, so the text must outlive the action and its clones; the
    // factories below pass string literals.
    explicit Instant(std::function<void(Node*)> fn, const char* where) : fn_(std::move(fn)), where_(where) {}
    void start(Node* t) override {
        Action::start(t);
        fired_ = false;
    }
    void update(double t) override {
        if (fired_ || t < 1.0 - kEps) return;
        // Set before the call, so an update() made from inside fn_ cannot run it twice. start()
        // clears it again, which lets a repeat fire once per pass.
        fired_ = true;
        Node* target = target_;
        guarded(where_, [&] { fn_(target); });
    }
    ActionPtr clone() const override { return std::make_shared<Instant>(fn_, where_); }

private:
    std::function<void(Node*)> fn_;
    const char* where_;
    bool fired_ = false;
};

class CallFunc : public Action {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void start(Node* t) override {
        Action::start(t);
        fired_ = false;
    }
    void update(double t) override {
        if (fired_ || t < 1.0 - kEps) return;
        fired_ = true;
        // An empty function is allowed and simply does nothing.
        if (fn_) guarded("action callback", fn_);
    }
    ActionPtr clone() const override { return std::make_shared<CallFunc>(fn_); }

private:
    std::function<void()> fn_;
    bool fired_ = false;
};

// Plays its steps one after another, each at a fixed offset. With steps of 1, 0 and 2 seconds the
// offsets are 0, 1 and 1 and the total is 3. At t = 0.5 (1.5 s) one update() can finish the first,
// run the second and give the third (1.5 - 1) / 2 = 0.25.
class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> list) {
        items_.reserve(list.size());
        for (auto& a : list)
            if (a) {
                // The duration has to be read before the move below leaves a null. Null entries
                // are dropped, so callers may pass optional steps.
                double d = a->getDuration();
                items_.push_back({std::move(a), duration_});
                duration_ += d;
            }
    }
    // Does not start any step yet: each is started when its turn comes, so that it reads the
    // values its predecessors left on the node.
    void start(Node* t) override {
        Action::start(t);
        cur_ = 0;
        curStarted_ = false;
    }
    void update(double t) override {
        double local = t * duration_;
        while (cur_ < items_.size() && target_) {
            Item& it = items_[cur_];
            Action& a = *it.action;
            if (!curStarted_) {
                a.start(target_);
                curStarted_ = true;
            }
            double d = a.getDuration();
            // At t >= 1 the remaining steps are all finished regardless of rounding in the
            // offsets, so none is skipped after a long frame.
            if (t >= 1.0 || local >= it.start + d - kEps) {
                a.update(1.0);
                ++cur_;
                curStarted_ = false;
                continue;
            }
            // Back easing can make local negative, so a step of zero length may get here; 1.0 runs
            // it without dividing by zero.
            a.update(d > 0 ? (local - it.start) / d : 1.0);
            break;
        }
    }
    void stop() override {
        // Only the current step can be under way: earlier ones are finished and later ones have
        // not been started in this run.
        if (cur_ < items_.size() && curStarted_) items_[cur_].action->stop();
        Action::stop();
    }
    ActionPtr clone() const override {
        std::vector<ActionPtr> c;
        for (auto& it : items_) c.push_back(it.action->clone());
        return std::make_shared<Sequence>(std::move(c));
    }

private:
    struct Item {
        ActionPtr action;
        double start;  // offset in the sequence
    };
    std::vector<Item> items_;  // one block: the steps and their offsets together
    uint32_t cur_ = 0;
    bool curStarted_ = false;
};

// Runs its children side by side and lasts as long as the longest. With durations 1 and 4 at t =
// 0.5, local is 2: the first child gets 1.0 and is marked finished, the second gets 0.5.
class Spawn : public Action {
public:
    explicit Spawn(std::vector<ActionPtr> list) {
        for (auto& a : list)
            if (a) {
                duration_ = std::max(duration_, a->getDuration());
                items_.push_back(std::move(a));
            }
    }
    void start(Node* t) override {
        Action::start(t);
        finished_.assign(items_.size(), false);
        // All children read their start values at the same moment, so two relative moves do not
        // add up: both set the position, and the later write in a frame wins.
        for (auto& a : items_) a->start(t);
    }
    void update(double t) override {
        double local = t * duration_;
        for (size_t i = 0; i < items_.size() && target_; ++i) {
            // A finished child gets no more updates, so it stops writing its end value over
            // changes made by others.
            if (finished_[i]) continue;
            double d = items_[i]->getDuration();
            double ct = (t >= 1.0 || d <= 0 || local >= d - kEps) ? 1.0 : local / d;
            items_[i]->update(ct);
            if (ct >= 1.0) finished_[i] = true;
        }
    }
    void stop() override {
        for (auto& a : items_) a->stop();
        Action::stop();
    }
    ActionPtr clone() const override {
        std::vector<ActionPtr> c;
        for (auto& a : items_) c.push_back(a->clone());
        return std::make_shared<Spawn>(std::move(c));
    }

private:
    std::vector<ActionPtr> items_;
    std::vector<bool> finished_;
};

// Restarts one inner action n times. With n = 3 and a 2 s action, 5 s gives t = 5/6 and total =
// 2.5: two passes are finished with update(1.0) and the third gets 0.5.
class Repeat : public Action {
public:
    Repeat(ActionPtr inner, unsigned n) : inner_(std::move(inner)), n_(n) {
        duration_ = inner_ ? inner_->getDuration() * n : 0;
    }
    void start(Node* t) override {
        Action::start(t);
        count_ = 0;
        if (inner_ && n_ > 0) inner_->start(t);
    }
    void update(double t) override {
        if (!inner_) return;
        // Counted in passes, not seconds, so it also works for an instant inner action: the
        // duration is 0, t is 1 at once, and all n passes run in a single update.
        double total = t * n_;
        while (count_ < n_ && target_) {
            if (t >= 1.0 || total >= count_ + 1 - kEps) {
                inner_->update(1.0);
                ++count_;
                // Starting again makes the inner action read fresh start values. It is skipped
                // after the last pass, and also when a callback has stopped this action.
                if (count_ < n_ && target_) inner_->start(target_);
                continue;
            }
            inner_->update(total - count_);
            break;
        }
    }
    void stop() override {
        if (inner_) inner_->stop();
        Action::stop();
    }
    ActionPtr clone() const override { return std::make_shared<Repeat>(inner_ ? inner_->clone() : nullptr, n_); }

private:
    ActionPtr inner_;
    unsigned n_;
    unsigned count_ = 0;
};

// Has no end to measure a fraction against, so it steps the inner action by seconds and reports
// itself as never done; stop() is what ends it. duration_ is the length of one pass.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {
        duration_ = inner_ ? inner_->getDuration() : 0;
    }
    void start(Node* t) override {
        Action::start(t);
        if (inner_) inner_->start(t);
    }
    void step(double dt) override {
        if (!inner_ || !target_) return;
        elapsed_ += dt;
        inner_->step(dt);
        // One restart per frame at most, carrying the time left over.
        if (inner_->isDone() && target_) {
            // Must be read before start() resets the elapsed time. With a 1 s action at 0.95 and
            // dt = 0.1, over is 0.05 and the new pass begins there, keeping loops in time.
            double over = inner_->getElapsed() - inner_->getDuration();
            inner_->start(target_);
            // A zero-length inner action is only restarted here and runs on the next frame, so it
            // fires once a frame.
            if (over > 0 && inner_->getDuration() > 0) inner_->step(over);
        }
    }
    bool isDone() const override { return false; }
    void stop() override {
        if (inner_) inner_->stop();
        Action::stop();
    }
    ActionPtr clone() const override { return std::make_shared<RepeatForever>(inner_ ? inner_->clone() : nullptr); }

private:
    ActionPtr inner_;
};

}  // namespace

ActionPtr eased(ActionPtr inner, ease::Fn curve) { return std::make_shared<Eased>(std::move(inner), std::move(curve)); }

ActionPtr moveTo(double d, Vec2 to) { return std::make_shared<MoveTo>(d, to, false); }
ActionPtr moveBy(double d, Vec2 delta) { return std::make_shared<MoveTo>(d, delta, true); }
ActionPtr scaleTo(double d, float s) { return std::make_shared<ScaleTo>(d, s, s, false); }
ActionPtr scaleTo(double d, float sx, float sy) { return std::make_shared<ScaleTo>(d, sx, sy, false); }
ActionPtr scaleBy(double d, float s) { return std::make_shared<ScaleTo>(d, s, s, true); }
ActionPtr scaleBy(double d, float sx, float sy) { return std::make_shared<ScaleTo>(d, sx, sy, true); }
ActionPtr rotateTo(double d, float deg) { return std::make_shared<RotateTo>(d, deg, false); }
ActionPtr rotateBy(double d, float deg) { return std::make_shared<RotateTo>(d, deg, true); }
// Fades from the opacity found at start(), not from 0, so a node that is already opaque shows no
// change.
ActionPtr fadeIn(double d) { return std::make_shared<FadeTo>(d, 255); }
ActionPtr fadeOut(double d) { return std::make_shared<FadeTo>(d, 0); }
ActionPtr fadeTo(double d, uint8_t o) { return std::make_shared<FadeTo>(d, o); }
ActionPtr tintTo(double d, Color3B c) { return std::make_shared<TintTo>(d, c.r, c.g, c.b, false); }
ActionPtr tintBy(double d, int dr, int dg, int db) { return std::make_shared<TintTo>(d, dr, dg, db, true); }
ActionPtr delayTime(double d) { return std::make_shared<Delay>(d); }

ActionPtr callFunc(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
ActionPtr show() {
    return std::make_shared<Instant>([](Node* n) { n->setVisible(true); }, "action");
}
ActionPtr hide() {
    return std::make_shared<Instant>([](Node* n) { n->setVisible(false); }, "action");
}
// Visibility is read when the action fires, so repeating it alternates between shown and hidden.
ActionPtr toggleVisibility() {
    return std::make_shared<Instant>([](Node* n) { n->setVisible(!n->isVisible()); }, "action");
}
ActionPtr place(Vec2 p) {
    return std::make_shared<Instant>([p](Node* n) { n->setPosition(p); }, "action");
}
ActionPtr removeSelf(bool cleanup) {
    return std::make_shared<Instant>([cleanup](Node* n) { n->removeFromParent(cleanup); }, "action");
}

// The composites hold the actions they are given without cloning them. One object passed twice
// shares a single run state, so pass a clone() for the second use.
ActionPtr sequence(std::vector<ActionPtr> actions) { return std::make_shared<Sequence>(std::move(actions)); }
ActionPtr spawn(std::vector<ActionPtr> actions) { return std::make_shared<Spawn>(std::move(actions)); }
ActionPtr repeat(ActionPtr a, unsigned times) { return std::make_shared<Repeat>(std::move(a), times); }
ActionPtr repeatForever(ActionPtr a) { return std::make_shared<RepeatForever>(std::move(a)); }

}  // namespace engine
