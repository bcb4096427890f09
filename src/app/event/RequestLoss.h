#pragma once
// Requests whose reply never came, routed to the window that waits for them.
//
// A window's control marks its route pending when it sends (Wnd::beginRequest),
// so a second press sends nothing. The route's reply frees the window
// (URLCallback clears the mark before it publishes); a loss frees it too and
// runs the failure handler the window entered from its own file, beside its
// reply methods:
//
//     REQUEST_LOST(SlotWnd, "slotwnd", URLConst::API_SLOT_PLAY,
//                  [](SlotWnd& w) { w.playFailed(); });
//
// A loss is a request that ended without a usable reply: no answer in its
// time, an HTTP error or status, a body that is not JSON (the net layer), or a
// reply that is not the reply's shape (its handler calls requestLost). The
// handlers of the windows that had the route pending run; when none had it
// pending (the request was sent on the window's behalf), every open window
// bound to the route is told. The loss is then published on the bus as
// SocketEvent::HTTP_REQUEST_LOST for whoever else waits (the login road).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Wnd;

class RequestLoss {
public:
    using Fn = std::function<void(Wnd&)>;

    static RequestLoss& instance();

    // Enters the failure handler of the window under `key` for `route`.
    void bind(std::string route, std::string key, Fn fn);
    bool has(std::string_view route, std::string_view key) const;

    // Frees the windows waiting on `route`, runs their handlers and publishes
    // the loss. `unreachable`: the server could not be reached at all.
    // Returns how many handlers ran.
    int lost(std::string_view route, std::string_view why, bool unreachable = false);

private:
    struct Entry {
        std::string route;
        std::string key;
        Fn fn;
    };
    std::vector<Entry> entries_;
};

// A reply of `route` that is not the reply's shape: handled as its loss.
inline int requestLost(std::string_view route, std::string_view why) {
    return RequestLoss::instance().lost(route, why, false);
}

template <typename W>
struct RequestLossEntry {
    RequestLossEntry(const char* key, std::string_view route, std::function<void(W&)> fn) {
        RequestLoss::instance().bind(std::string(route), key, [fn](Wnd& n) {
            if (auto* w = dynamic_cast<W*>(&n)) fn(*w);
        });
    }
};
#define REQUEST_LOST_CAT2(a, b) a##b
#define REQUEST_LOST_CAT(a, b) REQUEST_LOST_CAT2(a, b)
#define REQUEST_LOST(Class, key, route, ...) \
    static const RequestLossEntry<Class> REQUEST_LOST_CAT(requestLost_##Class##_, __LINE__) { key, route, __VA_ARGS__ }
