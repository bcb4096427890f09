#pragma once
// The friend list (tab 1 social-network friends, 2 game friends).
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class FriendWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "FriendWnd";

    explicit FriendWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<FriendWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void handleData(const engine::Value& ids, int tab);
};
