#pragma once
// The backpack (tab 1 props, 2 gifts).
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class PackageWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "PackageWnd";

    explicit PackageWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<PackageWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Rebuilds the list of `tab` from the lobby's package records, by item id.
    void handleData(int tab);
    int tab() const { return tab_; }
    const engine::Value& rows() const { return rows_; }

private:
    int tab_ = 0;
    engine::Value rows_ = engine::Value::array();
};
