#pragma once
// Every window, layer and overlay of the game, by class name, with a way to open
// it with stand-in params. Each window's own file enters it:
//
//     WND_CATALOGUE(ShopWnd, [](engine::Node* parent) { return ShopWnd::create(parent); });
//
// so a test can open them all, and a new window cannot miss that test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class Wnd;

class WndCatalogue {
public:
    // Opens the window on `parent` (the running scene in tests) and returns it.
    using Open = std::function<std::shared_ptr<Wnd>(engine::Node* parent)>;
    struct Entry {
        std::string className;
        Open open;
    };

    static WndCatalogue& instance();
    void add(std::string className, Open open);
    // In class-name order.
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const std::string& className) const;

private:
    std::vector<Entry> entries_;
};

struct WndCatalogueEntry {
    WndCatalogueEntry(const char* className, WndCatalogue::Open open) {
        WndCatalogue::instance().add(className, std::move(open));
    }
};

#define WND_CATALOGUE(ClassName, ...) \
    static const WndCatalogueEntry wndCatalogueEntry_##ClassName { #ClassName, __VA_ARGS__ }
