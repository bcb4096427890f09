/*
 * Picks a route's next reply under a lock, as requests share the counters; the result refers into
 * `entry`, not a copy.
 */
#include "ReplyCycle.h"

const engine::Value& ReplyCycle::pick(const std::string& route, const engine::Value& entry) {
    const engine::Value* cycle = engine::val::field(entry, "cycle");
    if (!cycle || !cycle->is_array() || cycle->empty()) return entry;
    std::lock_guard<std::mutex> lock(mu_);
    size_t& n = next_[route];
    const engine::Value& chosen = (*cycle)[n % cycle->size()];
    ++n;
    return chosen;
}
