#pragma once
// The event bus: listeners per event name, called synchronously in the order
// they registered. A function is registered at most once per name.
//
// A listener is identified by its function: a plain function pointer (either
// signature below) or, for lambdas and bound members, a caller-chosen handler
// id text. Registering the same identity again under a name does nothing.
//
//   MsgDispatcher::instance().addEventListener("room/enter", &onEnterRoom);
//   MsgDispatcher::instance().addEventListener("512", "RoomProxy.onTableInfo",
//       [](const SocketEvent& e, void*) { ... });
//   MsgDispatcher::instance().dispatchEvent(SocketEvent("512", body));
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/event/SocketEvent.h"

class MsgDispatcher {
public:
    using ListenerFunc = void (*)(const SocketEvent& event, void* target);
    using PlainListenerFunc = void (*)(const SocketEvent& event);
    using Callback = std::function<void(const SocketEvent& event, void* target)>;
    // Identity of a listener: its function pointer or its handler id text.
    using ListenerId = std::variant<ListenerFunc, PlainListenerFunc, std::string>;

    static MsgDispatcher& instance();
    static void resetInstance();

    void addEventListener(std::string_view name, ListenerFunc func, void* target = nullptr);
    void addEventListener(std::string_view name, PlainListenerFunc func, void* target = nullptr);
    void addEventListener(std::string_view name, std::string handlerId, Callback func, void* target = nullptr);

    // Removes the entry whose function and target both match (no target matches
    // an entry registered without one).
    void removeEventListener(std::string_view name, ListenerFunc func, void* target = nullptr);
    void removeEventListener(std::string_view name, PlainListenerFunc func, void* target = nullptr);
    void removeEventListener(std::string_view name, std::string_view handlerId, void* target = nullptr);

    bool hasEventListener(std::string_view name, ListenerFunc func) const;
    bool hasEventListener(std::string_view name, PlainListenerFunc func) const;
    bool hasEventListener(std::string_view name, std::string_view handlerId) const;

    // Calls every listener of the event's name before returning. A listener
    // may publish (the inner event is delivered in full first), register or
    // remove listeners; a listener removed during a dispatch is not called
    // afterwards in it, and one added during a dispatch waits for the next.
    void dispatchEvent(const SocketEvent& event);

    // Listeners currently registered under a name (0 when it has no list).
    size_t listenerCount(std::string_view name) const;

private:
    struct Entry {
        ListenerId id;
        Callback func;
        void* body = nullptr;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    void add(std::string_view name, ListenerId id, Callback func, void* target);
    void remove(std::string_view name, const ListenerId& id, void* target);
    bool has(std::string_view name, const ListenerId& id) const;

    std::map<std::string, List, std::less<>> lists_;
};

// Process-wide form of the registration test.
inline bool hasEventListener(std::string_view name, MsgDispatcher::PlainListenerFunc func) {
    return MsgDispatcher::instance().hasEventListener(name, func);
}
inline bool hasEventListener(std::string_view name, MsgDispatcher::ListenerFunc func) {
    return MsgDispatcher::instance().hasEventListener(name, func);
}
