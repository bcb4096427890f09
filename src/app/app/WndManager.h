#pragma once
// The window registry: open windows, layers and running scenes by key. Entries are
// weak, so a disposed window can never be reached through it. One entry
// (`prewnd`) holds a text instead of a window.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Node.h"

class WndManager {
public:
    static WndManager& instance();
    // Tests only: the game never clears the registry as a whole.
    static void resetInstance();

    // Storing under a key that is set replaces the previous entry.
    void setWnd(const std::string& key, const engine::NodePtr& wnd);
    // The live window under the key, or nullptr.
    engine::NodePtr getWnd(const std::string& key) const;
    template <typename T>
    std::shared_ptr<T> get(const std::string& key) const {
        return std::dynamic_pointer_cast<T>(getWnd(key));
    }
    bool hasWnd(const std::string& key) const { return getWnd(key) != nullptr; }
    void removeWnd(const std::string& key);
    // Clears the key only while it still names `wnd` (a replaced scene's late exit
    // must not clear its successor).
    void removeWndIf(const std::string& key, const engine::Node* wnd);

    void setText(const std::string& key, const std::string& text);
    std::string getText(const std::string& key) const;

private:
    std::map<std::string, std::weak_ptr<engine::Node>> wnds_;
    std::map<std::string, std::string> texts_;
};
