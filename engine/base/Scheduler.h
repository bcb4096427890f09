#pragma once
// Global timers and per-frame updaters on the one thread. Timers survive scene
// switches; callbacks may schedule, cancel or re-enter freely.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Clock.h"

namespace engine {

using TimerId = uint64_t;  // 0 is never a live timer

class Scheduler {
public:
    explicit Scheduler(Clock& clock) : clock_(clock), last_(clock.now()) {}

    // Fires once after `delay` seconds.
    TimerId scheduleOnce(double delay, std::function<void()> fn);
    // Fires every `interval` seconds (first after one interval) until cancelled.
    TimerId scheduleRepeat(double interval, std::function<void()> fn);
    // Called every tick with the elapsed seconds, in registration order.
    TimerId scheduleUpdate(std::function<void(double dt)> fn);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    void cancelAll();
    size_t timerCount() const { return timers_.size(); }

    // Real-time frame: fires every timer due by the clock's now, in due order
    // (ties in creation order), then runs the updaters with the elapsed time.
    void tick();

    // Virtual time (the clock must be a VirtualClock): moves time forward by
    // `seconds` in steps of at most `step`, firing timers at their due times.
    void advance(double seconds, double step = 1.0 / 60.0);

    double now() const { return clock_.now(); }
    Clock& clock() { return clock_; }
    // Seconds until the earliest timer is due (0 when overdue, +inf with none).
    double secondsToNextTimer();
    // After the loop slept with nothing to step: the next tick's updaters get one
    // frame of time, not the whole sleep (an action begun on waking starts afresh).
    void resumeAfterIdle(double frame);

private:
    struct Timer {
        double due;
        double interval;  // 0 for one-shot
        uint64_t gen;     // bumped when rescheduled; older heap entries are stale
        std::shared_ptr<std::function<void()>> fn;
    };
    // Min-heap entry by (due, id): ties fire in creation order.
    struct Due {
        double due;
        TimerId id;
        uint64_t gen;
    };
    void fireDue(double upTo);
    void runUpdaters(double dt);
    void push(const Due& d);
    // Drops stale entries from the top; the earliest live due time or +inf.
    double nextDue();

    Clock& clock_;
    double last_;
    TimerId next_ = 1;
    std::unordered_map<TimerId, Timer> timers_;
    std::vector<Due> heap_;
    std::map<TimerId, std::function<void(double)>> updaters_;
};

// The process-wide clocks and scheduler; a test rebuilds them with a virtual clock.
struct Runtime {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<WallClock> wall;
    std::unique_ptr<Scheduler> scheduler;
    VirtualClock* virtualClock = nullptr;  // set when the clock is virtual
};

Runtime& runtime();
// Replaces the runtime: a virtual clock (tests, headless scripts) or the real one.
// A virtual runtime's wall clock starts at `epoch` with the given UTC offset.
void resetRuntime(bool virtualTime, double epoch = 1700000000.0, int offsetMinutes = 0);
inline Scheduler& scheduler() { return *runtime().scheduler; }

}  // namespace engine
