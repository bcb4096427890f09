#pragma once
// Motions shared by the wheels, turntables and the slot machine: turning a node
// to an absolute angle with easing, the one-spin-at-a-time guard, the stepping
// highlight run and the countdown text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/views/activities/EventWndKit.h"
#include "engine/core/Action.h"
#include "engine/core/Node.h"

class Wnd;

namespace wheelkit {

// Where the games stand on their scene: over the lobby's side panel and the
// liveness window they may be opened from, as the event windows do; their
// popups over them.
inline constexpr int kWndZ = eventwnd::kWndZ;
inline constexpr int kPopupZ = eventwnd::kPageZ;

// Tag of the turn on its node, so a new turn can stop the old one.
inline constexpr int kTurnTag = 0x7155;

// Where a turn to `target` (degrees, clockwise) starts and how far it goes: it
// starts from the current angle reduced modulo 360 and covers the difference,
// one full turn less when that exceeds 180 (one more when below -180), so it
// rests on the target modulo 360.
struct Turn {
    float from = 0;
    float by = 0;
    float rest() const { return from + by; }
};
Turn planTurn(float current, float target);
// The angle reduced to [0, 360).
float norm360(float deg);

// Turns `node` to `target` in `seconds` along `curve`, then runs `done`. Any
// earlier turn of the node is stopped where it is.
void turnTo(engine::Node& node, float target, double seconds, engine::ease::Fn curve, std::function<void()> done = {});
bool isTurning(const engine::Node& node);

// One spin at a time: set when a play request goes out, cleared when the
// result has been shown (and when a window of the game is built).
class SpinGuard {
public:
    // True (and the guard is set) when no spin was running.
    bool begin() {
        if (busy_) return false;
        busy_ = true;
        return true;
    }
    void end() { busy_ = false; }
    bool busy() const { return busy_; }

private:
    bool busy_ = false;
};

// A run of steps on the window's one-shot timers: step k (0-based) runs, then
// delays[k] seconds pass before the next; after the last delay `done` runs.
// The run ends with the window however it goes.
void runSteps(Wnd& owner, std::vector<double> delays, std::function<void(size_t)> step,
              std::function<void()> done = {});

// Whole minutes and seconds as two digits each, preceded by the hours when
// there is at least one: "00:00", "05:09", "1:02:05". Below 0 reads as 0.
std::string countdownText(int64_t seconds);

// A repeating one-second tick on the window's timers: `tick` runs each second
// until it returns false.
void everySecond(Wnd& owner, std::function<bool()> tick);

// The period of the temporary activity `key`: its start and end as local
// dates in the strftime form `format`, joined by " - "; none without a record.
std::optional<std::string> activityPeriod(std::string_view key, const char* format);

// Uniform numbers for where a wheel stops: [0, 1), and lo..hi both included.
double random01();
int randomInt(int lo, int hi);

// Places `panel` (anchor set to its middle) so that its box is centred on the
// screen, whatever the scale of the nodes above it.
void centreOnScreen(engine::Node& panel);
// Scales `root` so that all of it shows on the screen (the smaller of the two
// ratios), then centres `panel` inside it on the screen.
void fitAndCentre(engine::Node& root, engine::Node& panel);

}  // namespace wheelkit
