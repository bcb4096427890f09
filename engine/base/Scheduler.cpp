/*
 * Runs one-shot and repeating timers and per-step updaters against a clock. Timers live in a map
 * by id, while a heap orders their due times; a heap entry counts only if its generation matches
 * the map's, so cancelling leaves the heap alone and nextDue drops stale entries later. tick
 * follows the clock and advance moves a virtual one, and both fire due timers before updaters.
 * resetRuntime replaces the shared clock, wall clock and scheduler together.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/base/Guard.h"

namespace engine {
namespace {
// std heap functions build a max-heap: "later" sorts first, so the top is the earliest.
struct Later {
    template <typename D>
    bool operator()(const D& a, const D& b) const {
        // Equal due times fire in order of creation, as ids only grow.
        return a.due != b.due ? a.due > b.due : a.id > b.id;
    }
};
}  // namespace

void Scheduler::push(const Due& d) {
    heap_.push_back(d);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    // Cancelled timers leave stale entries; rebuild when they dominate.
    if (heap_.size() > 64 && heap_.size() > 2 * timers_.size()) {
        // With 65 entries, 32 live timers trigger this and 33 do not. The new heap holds one entry
        // per timer in the map.
        heap_.clear();
        for (auto& [id, t] : timers_) heap_.push_back({t.due, id, t.gen});
        std::make_heap(heap_.begin(), heap_.end(), Later{});
    }
}

double Scheduler::nextDue() {
    while (!heap_.empty()) {
        const Due& top = heap_.front();
        auto it = timers_.find(top.id);
        if (it != timers_.end() && it->second.gen == top.gen) return top.due;
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        heap_.pop_back();
    }
    return std::numeric_limits<double>::infinity();
}

TimerId Scheduler::scheduleOnce(double delay, std::function<void()> fn) {
    TimerId id = next_++;
    double due = clock_.now() + std::max(0.0, delay);
    timers_[id] = Timer{due, 0.0, 0, std::make_shared<std::function<void()>>(std::move(fn))};
    // The map entry comes first, because a rebuild in push keeps only timers found there.
    push({due, id, 0});
    return id;
}

TimerId Scheduler::scheduleRepeat(double interval, std::function<void()> fn) {
    TimerId id = next_++;
    // An interval of zero would mark a one-shot timer in fireDue, so it is kept above zero.
    double iv = std::max(interval, 1e-6);
    double due = clock_.now() + iv;
    timers_[id] = Timer{due, iv, 0, std::make_shared<std::function<void()>>(std::move(fn))};
    push({due, id, 0});
    return id;
}

TimerId Scheduler::scheduleUpdate(std::function<void(double)> fn) {
    TimerId id = next_++;
    updaters_[id] = std::move(fn);
    return id;
}

void Scheduler::cancel(TimerId id) {
    timers_.erase(id);
    updaters_.erase(id);
}

bool Scheduler::isScheduled(TimerId id) const { return timers_.count(id) || updaters_.count(id); }

void Scheduler::cancelAll() {
    timers_.clear();
    heap_.clear();
    updaters_.clear();
}

void Scheduler::fireDue(double upTo) {
    // One timer at a time, so callbacks that add or cancel timers are honoured.
    for (;;) {
        double due = nextDue();
        if (!(due <= upTo + 1e-9)) return;
        TimerId id = heap_.front().id;
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        heap_.pop_back();
        auto it = timers_.find(id);
        Timer& t = it->second;
        auto fn = t.fn;  // shared: the callback may cancel itself
        if (t.interval > 0) {
            // Counts from the old due time, not from now: with an interval of 0.1 first due at
            // 0.1, one tick at 0.35 fires it three times. Rearming before the call lets the
            // callback cancel its own timer.
            t.due += t.interval;
            ++t.gen;
            push({t.due, id, t.gen});
        } else {
            timers_.erase(it);
        }
        guarded("timer", *fn);
    }
}

void Scheduler::runUpdaters(double dt) {
    // Works from a copy of the ids, since a callback may add or cancel updaters: cancelled ones
    // are skipped and new ones wait for the next run.
    std::vector<TimerId> ids;
    ids.reserve(updaters_.size());
    for (auto& [id, _] : updaters_) ids.push_back(id);
    for (TimerId id : ids) {
        auto it = updaters_.find(id);
        if (it == updaters_.end()) continue;
        auto fn = it->second;
        guarded("update", [&] { fn(dt); });
    }
}

void Scheduler::tick() {
    double now = clock_.now();
    double dt = std::max(0.0, now - last_);
    last_ = now;
    fireDue(now);
    runUpdaters(dt);
}

double Scheduler::secondsToNextTimer() { return std::max(0.0, nextDue() - clock_.now()); }

// Limits the next dt after a pause: with last_ at 10, the clock at 15 and a frame of 0.5, last_
// becomes 14.5.
void Scheduler::resumeAfterIdle(double frame) { last_ = std::max(last_, clock_.now() - frame); }

void Scheduler::advance(double seconds, double step) {
    auto* vc = dynamic_cast<VirtualClock*>(&clock_);
    if (!vc) throw std::logic_error("advance needs a virtual clock");
    double end = vc->now() + std::max(0.0, seconds);
    if (step <= 0) step = seconds;
    while (vc->now() < end - 1e-12) {
        double target = std::min(end, vc->now() + step);
        // Fire timers at their own due times inside this step.
        for (;;) {
            double next = nextDue();
            if (!(next <= target + 1e-9)) break;
            // The callback then reads its timer's due time as now, and timers it starts count from
            // there. An overdue timer does not move the clock back.
            if (next > vc->now()) vc->set(next);
            fireDue(vc->now());
        }
        vc->set(target);
        double dt = target - last_;
        last_ = target;
        runUpdaters(std::max(0.0, dt));
    }
}

Runtime& runtime() {
    static Runtime r = [] {
        Runtime x;
        x.clock = std::make_unique<RealClock>();
        x.wall = std::make_unique<SystemWallClock>();
        x.scheduler = std::make_unique<Scheduler>(*x.clock);
        return x;
    }();
    return r;
}

void resetRuntime(bool virtualTime, double epoch, int offsetMinutes) {
    Runtime& r = runtime();
    // The scheduler goes before the clock it reads, and its pending timers go with it.
    r.scheduler.reset();
    if (virtualTime) {
        auto vc = std::make_unique<VirtualClock>();
        r.virtualClock = vc.get();
        r.wall = std::make_unique<FixedWallClock>(*vc, epoch, offsetMinutes);
        r.clock = std::move(vc);
    } else {
        r.virtualClock = nullptr;
        r.clock = std::make_unique<RealClock>();
        r.wall = std::make_unique<SystemWallClock>();
    }
    r.scheduler = std::make_unique<Scheduler>(*r.clock);
}

}  // namespace engine
