#pragma once
// Time sources. The scheduler reads a monotonic clock; the device wall clock is
// separate. Both can be replaced in tests.
#include <chrono>
#include <cstdint>

namespace engine {

// Monotonic seconds since an arbitrary start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class RealClock : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time that moves only when a test (through the scheduler) advances it.
class VirtualClock : public Clock {
public:
    double now() const override { return t_; }
    void set(double t) { t_ = t; }

private:
    double t_ = 0;
};

// The device's wall clock: seconds since the epoch and the local UTC offset.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double epochSeconds() const = 0;
    // Current offset of local time from UTC in minutes (e.g. 330 for +0530).
    virtual int utcOffsetMinutes() const = 0;
};

class SystemWallClock : public WallClock {
public:
    double epochSeconds() const override;
    int utcOffsetMinutes() const override;
};

// A wall clock that follows a monotonic clock from a fixed start (tests).
class FixedWallClock : public WallClock {
public:
    FixedWallClock(const Clock& mono, double epochAtZero, int offsetMinutes = 0)
        : mono_(mono), epoch0_(epochAtZero), offset_(offsetMinutes) {}
    double epochSeconds() const override { return epoch0_ + mono_.now(); }
    int utcOffsetMinutes() const override { return offset_; }
    void setEpoch(double epochNow) { epoch0_ = epochNow - mono_.now(); }
    void setOffset(int minutes) { offset_ = minutes; }

private:
    const Clock& mono_;
    double epoch0_;
    int offset_;
};

}  // namespace engine
