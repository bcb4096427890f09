/*
 * Supplies the motion, timing, text and placement helpers that the prize windows share. A turn is
 * a tagged action on the node itself, while step runs and ticks are chains of one-shot window
 * timers, each arming the next. Apart from the random generator nothing is kept here between
 * calls: a run's state lives in the closures of its pending timer or action.
 */
#include "app/utils/Date.h"
#include "app/views/activities/WheelKit.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <utility>

#include "app/app/Wnd.h"
#include "app/info/GlobalVars.h"
#include "app/platform/ScreenUtils.h"

namespace wheelkit {

// fmod keeps the sign of its input, so -90 stays -90 and needs the added round to become 270.
float norm360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    return r;
}

// At most one round is added or removed, so a target of many turns keeps nearly all of them. From
// 270 to 3605 the difference 3335 becomes 2975, resting at 3245, which is 5 modulo 360. From 350
// to 10 it becomes 20 instead of -340.
Turn planTurn(float current, float target) {
    Turn t;
    t.from = norm360(current);
    t.by = target - t.from;
    if (t.by > 180) t.by -= 360;
    if (t.by < -180) t.by += 360;
    return t;
}

void turnTo(engine::Node& node, float target, double seconds, engine::ease::Fn curve, std::function<void()> done) {
    // An interrupted turn never reaches its callback, so a caller that replaces a turn must do
    // that turn's cleanup itself.
    node.stopActionByTag(kTurnTag);
    const Turn t = planTurn(node.getRotation(), target);
    node.setRotation(t.from);
    engine::ActionPtr turn = engine::rotateBy(seconds, t.by);
    if (curve) turn = engine::eased(std::move(turn), std::move(curve));
    auto whole = engine::seq(std::move(turn), engine::callFunc([done = std::move(done)] {
                                 if (done) done();
                             }));
    whole->setTag(kTurnTag);
    node.runAction(whole);
}

bool isTurning(const engine::Node& node) { return node.getActionByTag(kTurnTag) != nullptr; }

namespace {
struct StepRun {
    std::vector<double> delays;
    std::function<void(size_t)> step;
    std::function<void()> done;
};

// Each pending timer shares ownership of the run, which keeps the callbacks alive between steps.
// The owner is a plain pointer and relies on the timers ending with the window. With no delays at
// all, done runs at once.
void nextStep(Wnd* owner, std::shared_ptr<StepRun> run, size_t k) {
    if (k >= run->delays.size()) {
        if (run->done) run->done();
        return;
    }
    run->step(k);
    owner->scheduleWndTimer(run->delays[k], [owner, run, k] { nextStep(owner, run, k + 1); });
}
}  // namespace

void runSteps(Wnd& owner, std::vector<double> delays, std::function<void(size_t)> step, std::function<void()> done) {
    auto run = std::make_shared<StepRun>(StepRun{std::move(delays), std::move(step), std::move(done)});
    nextStep(&owner, std::move(run), 0);
}

// Hours are not wrapped into days: 90000 seconds gives "25:00:00".
std::string countdownText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const long long h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    char buf[48];
    if (h > 0) std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, s);
    return buf;
}

namespace {
// The next timer is armed after the tick has returned true, so false ends the loop. Sharing one
// function object lets the tick keep its own state from second to second.
void tickLoop(Wnd* owner, std::shared_ptr<std::function<bool()>> tick) {
    owner->scheduleWndTimer(1, [owner, tick] {
        if ((*tick)()) tickLoop(owner, tick);
    });
}
}  // namespace

void everySecond(Wnd& owner, std::function<bool()> tick) {
    tickLoop(&owner, std::make_shared<std::function<bool()>>(std::move(tick)));
}

std::optional<std::string> activityPeriod(std::string_view key, const char* format) {
    const auto* rec = GlobalVars::instance().getTempActivityInfoByKey(key);
    if (!rec) return std::nullopt;
    // The format "%x" goes to areaDate instead of strftime. With other formats, a result too long
    // for the buffer makes strftime return 0 and the date comes out empty.
    auto date = [format](int64_t t) {
        std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        char buf[64];
        return std::string_view(format) == "%x" ? areaDate(t)
                                                : std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
    };
    return date(rec->startTime) + " - " + date(rec->endTime);
}

namespace {
std::mt19937& rng() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}
}  // namespace

double random01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng()); }
int randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng()); }

void centreOnScreen(engine::Node& panel) {
    panel.setAnchorPoint({0.5f, 0.5f});
    if (auto* parent = panel.getParent()) panel.setPosition(parent->convertToNodeSpace(screen::centre()));
    else panel.setPosition(screen::centre());
}

// The scaling must come first: the centre is converted into the parent's space, and a later change
// of scale would move the panel off it.
void fitAndCentre(engine::Node& root, engine::Node& panel) {
    screenAdapterH(&root);
    centreOnScreen(panel);
}

}  // namespace wheelkit
