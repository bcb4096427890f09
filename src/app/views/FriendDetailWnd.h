#pragma once
// The player detail card.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class FriendDetailWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "FriendDetailWnd";

    explicit FriendDetailWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<FriendDetailWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Refills the card ("chipLabel", "playerLevel", "playerID", "playerWinRate")
    // from the record of the player it shows (params `playerId`); without a
    // record nothing changes.
    void handleData();
};
