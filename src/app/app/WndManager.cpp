/*
 * Maps keys to windows through weak pointers, and separately to texts, in one replaceable
 * instance. Storing a null window clears its key, and lookups of unknown keys give null or an
 * empty text.
 */
#include "app/app/WndManager.h"

namespace {
std::unique_ptr<WndManager>& slot() {
    static std::unique_ptr<WndManager> p = std::make_unique<WndManager>();
    return p;
}
}  // namespace

WndManager& WndManager::instance() { return *slot(); }
void WndManager::resetInstance() { slot() = std::make_unique<WndManager>(); }

void WndManager::setWnd(const std::string& key, const engine::NodePtr& wnd) {
    if (!wnd) {
        wnds_.erase(key);
        return;
    }
    wnds_[key] = wnd;
}

engine::NodePtr WndManager::getWnd(const std::string& key) const {
    auto it = wnds_.find(key);
    return it == wnds_.end() ? nullptr : it->second.lock();
}

void WndManager::removeWnd(const std::string& key) { wnds_.erase(key); }

void WndManager::removeWndIf(const std::string& key, const engine::Node* wnd) {
    auto it = wnds_.find(key);
    if (it == wnds_.end()) return;
    auto cur = it->second.lock();
    // An entry whose window is already gone is erased whoever asks. A live one goes only when it
    // is wnd itself, so a window closing late leaves its replacement registered.
    if (!cur || cur.get() == wnd) wnds_.erase(it);
}

void WndManager::setText(const std::string& key, const std::string& text) { texts_[key] = text; }

std::string WndManager::getText(const std::string& key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? std::string() : it->second;
}
