/*
 * Delivers socket events to the listeners registered under the event's name, in the order they
 * were added. The overloads reduce function pointers and named handlers to one ListenerId plus a
 * Callback, and add, remove and has do the work on lists_. Dispatch walks a copy of the list, with
 * a removed flag on the shared entries, so listeners may register or unregister while an event is
 * being delivered.
 */
#include "app/event/MsgDispatcher.h"

#include <algorithm>

namespace {
std::unique_ptr<MsgDispatcher>& slot() {
    static std::unique_ptr<MsgDispatcher> s;
    return s;
}
}  // namespace

MsgDispatcher& MsgDispatcher::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<MsgDispatcher>();
    return *s;
}

// Puts a fresh dispatcher in place at once; all registrations are lost and references taken
// earlier dangle.
void MsgDispatcher::resetInstance() { slot() = std::make_unique<MsgDispatcher>(); }

// A repeated id is ignored and the first target stays. Adding f with target A and then with B
// leaves only A, so a later remove with B finds nothing.
void MsgDispatcher::add(std::string_view name, ListenerId id, Callback func, void* target) {
    auto it = lists_.find(name);
    if (it == lists_.end()) it = lists_.emplace(std::string(name), List{}).first;
    List& list = it->second;
    // Once per name, whatever the target.
    for (const auto& e : list)
        if (e->id == id) return;
    // Shared ownership lets a running dispatch and the list see the same removed flag.
    auto entry = std::make_shared<Entry>();
    entry->id = std::move(id);
    entry->func = std::move(func);
    entry->body = target;
    list.push_back(std::move(entry));
}

// Both id and target must match the registration; otherwise nothing happens.
void MsgDispatcher::remove(std::string_view name, const ListenerId& id, void* target) {
    auto it = lists_.find(name);
    if (it == lists_.end()) return;
    List& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const std::shared_ptr<Entry>& e) { return e->id == id && e->body == target; });
    if (pos == list.end()) return;
    (*pos)->removed = true;  // a dispatch holding a snapshot skips it from now on
    list.erase(pos);
}

// Ignores the target, unlike remove, so true does not mean that a remove with a given target will
// succeed.
bool MsgDispatcher::has(std::string_view name, const ListenerId& id) const {
    auto it = lists_.find(name);
    if (it == lists_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->id == id; });
}

void MsgDispatcher::addEventListener(std::string_view name, ListenerFunc func, void* target) {
    // An empty function is dropped here, since calling an empty Callback would throw during
    // dispatch.
    if (!func) return;
    add(name, ListenerId{func}, Callback(func), target);
}

void MsgDispatcher::addEventListener(std::string_view name, PlainListenerFunc func, void* target) {
    if (!func) return;
    // The wrapper discards the target, but the id keeps the raw function pointer, because
    // std::function objects can't be compared with each other.
    add(
        name, ListenerId{func}, [func](const SocketEvent& e, void*) { func(e); }, target);
}

void MsgDispatcher::addEventListener(std::string_view name, std::string handlerId, Callback func, void* target) {
    if (!func) return;
    add(name, ListenerId{std::move(handlerId)}, std::move(func), target);
}

void MsgDispatcher::removeEventListener(std::string_view name, ListenerFunc func, void* target) {
    remove(name, ListenerId{func}, target);
}
void MsgDispatcher::removeEventListener(std::string_view name, PlainListenerFunc func, void* target) {
    remove(name, ListenerId{func}, target);
}
void MsgDispatcher::removeEventListener(std::string_view name, std::string_view handlerId, void* target) {
    remove(name, ListenerId{std::string(handlerId)}, target);
}

bool MsgDispatcher::hasEventListener(std::string_view name, ListenerFunc func) const {
    return has(name, ListenerId{func});
}
bool MsgDispatcher::hasEventListener(std::string_view name, PlainListenerFunc func) const {
    return has(name, ListenerId{func});
}
bool MsgDispatcher::hasEventListener(std::string_view name, std::string_view handlerId) const {
    return has(name, ListenerId{std::string(handlerId)});
}

void MsgDispatcher::dispatchEvent(const SocketEvent& event) {
    auto it = lists_.find(event.name);
    if (it == lists_.end()) return;
    // A snapshot: listeners may change the list (or publish) while we walk it.
    List snapshot = it->second;
    // A listener added during this loop first hears the next event. One removed by an earlier
    // listener is skipped, and the snapshot keeps its entry alive until the loop ends.
    for (const auto& entry : snapshot) {
        if (entry->removed) continue;
        entry->func(event, entry->body);
    }
}

// A name whose listeners were all removed keeps an empty list, so it counts 0 just like an unknown
// name.
size_t MsgDispatcher::listenerCount(std::string_view name) const {
    auto it = lists_.find(name);
    return it == lists_.end() ? 0 : it->second.size();
}
