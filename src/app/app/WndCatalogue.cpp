/*
 * Keeps window openers sorted by class name in one shared list.
 */
#include "app/app/WndCatalogue.h"

#include <algorithm>

WndCatalogue& WndCatalogue::instance() {
    // Built on first use, so static entries in other source files can register whatever order they
    // are initialised in.
    static WndCatalogue catalogue;
    return catalogue;
}

void WndCatalogue::add(std::string className, Open open) {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), className,
                               [](const Entry& e, const std::string& n) { return e.className < n; });
    // Adding a name again replaces its opener, so names stay unique.
    if (at != entries_.end() && at->className == className) {
        at->open = std::move(open);
        return;
    }
    entries_.insert(at, Entry{std::move(className), std::move(open)});
}

const WndCatalogue::Entry* WndCatalogue::find(const std::string& className) const {
    for (const auto& e : entries_)
        if (e.className == className) return &e;
    return nullptr;
}
