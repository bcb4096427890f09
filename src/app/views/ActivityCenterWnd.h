#pragma once
// The activity centre.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class ActivityCenterWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "ActivityCenterWnd";

    explicit ActivityCenterWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<ActivityCenterWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Opens the entry's page; it stays the one shown.
    void handClick(int entryId);
    int shownEntry() const { return shownEntry_; }

private:
    int shownEntry_ = 0;
};
