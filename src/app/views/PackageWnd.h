#pragma once
// The backpack (tab 1 props, 2 gifts).
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class PackageWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "PackageWnd";

    explicit PackageWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<PackageWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void handleData(int tab);
};
