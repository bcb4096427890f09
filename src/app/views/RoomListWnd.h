#pragma once
// The lobby's room list.
// Minimal form: registers its key and records the calls it receives.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/RecordingWnd.h"

class RoomListWnd : public RecordingWnd {
public:
    static constexpr std::string_view WND_KEY = "RoomListWnd";

    explicit RoomListWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RoomListWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Redraws from the stored list, or asks for it when it is missing.
    void handleRoomListData(int64_t listKey);
};
