#pragma once
// What a player sees and does, for tests: nodes of a kind on the running scene,
// and a tap on a widget through its own touch handlers.
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/ui/Widget.h"

namespace screen_test {

// Every node of type T under `root` (the running scene when null), in tree order.
template <typename T>
std::vector<std::shared_ptr<T>> nodesOf(const engine::Node* root = nullptr) {
    std::vector<std::shared_ptr<T>> out;
    if (!root) root = engine::director().getRunningScene().get();
    if (!root) return out;
    std::vector<const engine::Node*> stack{root};
    while (!stack.empty()) {
        const engine::Node* n = stack.back();
        stack.pop_back();
        const auto& kids = n->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
        for (const auto& k : kids)
            if (auto t = std::dynamic_pointer_cast<T>(k)) out.push_back(t);
    }
    return out;
}

// The last added node of type T on the running scene, null when there is none.
template <typename T>
std::shared_ptr<T> lastOf(const engine::Node* root = nullptr) {
    auto all = nodesOf<T>(root);
    return all.empty() ? nullptr : all.back();
}

// A press and release at the widget's centre.
inline void press(engine::Widget& w) {
    engine::Size s = w.getContentSize();
    engine::Touch t;
    t.location = t.startLocation = t.previousLocation = w.convertToWorldSpace({s.width / 2, s.height / 2});
    if (w.onTouchBegan(t)) w.onTouchEnded(t);
}

}  // namespace screen_test
