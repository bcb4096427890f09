#pragma once
// Base of the game's windows and layers: a node that stores itself in WndManager
// under its key when built and clears the key however it goes (dispose, or cleanup
// together with its parent or scene).
#include <memory>
#include <string>
#include <utility>

#include "app/app/WndManager.h"
#include "engine/core/Node.h"

class Wnd : public engine::Node {
public:
    explicit Wnd(std::string key = {}) : key_(std::move(key)) {}

    const std::string& wndKey() const { return key_; }
    // Stores this window under its key (no-op for a window without a key).
    void registerKey();
    // Clears the key (while it names this window) and removes the window.
    virtual void dispose();
    void onCleanup() override;

private:
    std::string key_;
};

// Builds a window and registers its key at once, as the game expects of a
// window's constructor.
template <typename T, typename... A>
std::shared_ptr<T> makeWnd(A&&... args) {
    auto w = std::make_shared<T>(std::forward<A>(args)...);
    w->registerKey();
    return w;
}
