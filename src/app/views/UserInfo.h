#pragma once
// The own profile page. It never registers under `UserInfo`, so the handlers'
// calls through that key find nothing.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class UserInfo : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "";

    explicit UserInfo(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<UserInfo> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    void handleData();
    void updatePhoto();
};
