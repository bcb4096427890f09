#pragma once
// The Sit-N-Go result window.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/views/PanelWnd.h"

class SitngoResultWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "sitngoresultwnd";

    explicit SitngoResultWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<SitngoResultWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Redraws the listed player's short name from the player's record.
    void receivePlayerInfo(int64_t playerId);
    // The name shown for a player, "" before its record came.
    std::string shownName(int64_t playerId) const;

private:
    std::map<int64_t, std::string> names_;
};
