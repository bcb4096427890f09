#pragma once
// The achievement window.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

#include "app/views/common/PanelWnd.h"

class AchievementWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "AchievementWnd";

    explicit AchievementWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<AchievementWnd> create(engine::Node* parent = nullptr,
                                                  engine::Value params = engine::Value::object());

    // Redraws from the lobby's achievement list: ids in it show as reached.
    void handleData();
    bool isAchieved(int64_t id) const { return achieved_.count(id) > 0; }

private:
    std::set<int64_t> achieved_;
};
