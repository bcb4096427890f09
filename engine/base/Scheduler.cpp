#include "engine/base/Scheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Guard.h"

namespace engine {

TimerId Scheduler::scheduleOnce(double delay, std::function<void()> fn) {
    TimerId id = next_++;
    timers_[id] = Timer{clock_.now() + std::max(0.0, delay), 0.0, std::move(fn)};
    return id;
}

TimerId Scheduler::scheduleRepeat(double interval, std::function<void()> fn) {
    TimerId id = next_++;
    double iv = std::max(interval, 1e-6);
    timers_[id] = Timer{clock_.now() + iv, iv, std::move(fn)};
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
    updaters_.clear();
}

void Scheduler::fireDue(double upTo) {
    // One timer at a time, so callbacks that add or cancel timers are honoured.
    for (;;) {
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= upTo + 1e-9 && (best == timers_.end() || it->second.due < best->second.due))
                best = it;
        if (best == timers_.end()) return;
        TimerId id = best->first;
        std::function<void()> fn = best->second.fn;  // copy: the callback may cancel itself
        if (best->second.interval > 0)
            best->second.due += best->second.interval;
        else
            timers_.erase(best);
        guarded("timer", fn);
        (void)id;
    }
}

void Scheduler::runUpdaters(double dt) {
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

void Scheduler::advance(double seconds, double step) {
    auto* vc = dynamic_cast<VirtualClock*>(&clock_);
    if (!vc) throw std::logic_error("advance needs a virtual clock");
    double end = vc->now() + std::max(0.0, seconds);
    if (step <= 0) step = seconds;
    while (vc->now() < end - 1e-12) {
        double target = std::min(end, vc->now() + step);
        // Fire timers at their own due times inside this step.
        for (;;) {
            double nextDue = target + 1;
            for (auto& [id, t] : timers_) nextDue = std::min(nextDue, t.due);
            if (nextDue > target + 1e-9) break;
            if (nextDue > vc->now()) vc->set(nextDue);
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
