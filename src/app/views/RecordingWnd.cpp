/*
 * Appends recorded calls to one list in order of arrival and answers queries by scanning it, so
 * repeated names stay separate entries.
 */
#include "app/views/RecordingWnd.h"

#include <utility>

using engine::Value;

RecordingWnd::RecordingWnd(std::string key, std::string_view titleKey, Value params, bool modal)
    : PanelWnd(std::move(key), titleKey, std::move(params), modal) {}

std::vector<std::string> RecordingWnd::callNames() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_) out.push_back(c.name);
    return out;
}

Value RecordingWnd::lastArgs(const std::string& name) const {
    // Searches from the newest entry back: after a(1), b(5), a(2), asking for "a" gives the
    // arguments of a(2).
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return it->args;
    return nullptr;
}

size_t RecordingWnd::count(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : calls_) n += c.name == name;
    return n;
}

void RecordingWnd::dispose() {
    record("dispose");
    Wnd::dispose();
}

void RecordingWnd::record(std::string name, Value args) { calls_.push_back({std::move(name), std::move(args)}); }
