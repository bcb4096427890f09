#include "app/event/RequestLoss.h"

#include <memory>

#include "app/app/Wnd.h"
#include "app/app/WndManager.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketEvent.h"
#include "engine/base/Log.h"

// Entries come from static initialisers of the windows' files and live for the
// process, as the window catalogue does: a test's reset of the bus keeps them.
RequestLoss& RequestLoss::instance() {
    static RequestLoss r;
    return r;
}

void RequestLoss::bind(std::string route, std::string key, Fn fn) {
    for (auto& e : entries_)
        if (e.route == route && e.key == key) {
            e.fn = std::move(fn);
            return;
        }
    entries_.push_back({std::move(route), std::move(key), std::move(fn)});
}

bool RequestLoss::has(std::string_view route, std::string_view key) const {
    for (const auto& e : entries_)
        if (e.route == route && e.key == key) return true;
    return false;
}

int RequestLoss::lost(std::string_view route, std::string_view why, bool unreachable) {
    engine::log("request lost: ", route, " (", why, ")");
    // Which windows waited on it, before the marks are cleared.
    std::vector<std::shared_ptr<Wnd>> waiting = Wnd::waitingOn(route);
    Wnd::settle(route);

    struct Call {
        std::shared_ptr<Wnd> wnd;
        const Fn* fn;
    };
    std::vector<Call> calls;
    std::vector<Call> open;
    for (const auto& e : entries_) {
        if (e.route != route) continue;
        auto w = std::dynamic_pointer_cast<Wnd>(WndManager::instance().getWnd(e.key));
        if (!w) continue;
        Call c{w, &e.fn};
        open.push_back(c);
        for (const auto& p : waiting)
            if (p == w) calls.push_back(c);
    }
    if (calls.empty()) calls = std::move(open);
    for (const auto& c : calls) (*c.fn)(*c.wnd);

    MsgDispatcher::instance().dispatchEvent(SocketEvent(
        std::string(SocketEvent::HTTP_REQUEST_LOST),
        engine::Value{{"route", std::string(route)}, {"why", std::string(why)}, {"unreachable", unreachable}}));
    return int(calls.size());
}
