#pragma once
// The friend list (tab 1 social-network friends, 2 game friends).
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <cstdint>
#include <memory>
#include <vector>
#include <string_view>

#include "app/views/PanelWnd.h"

class FriendWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "FriendWnd";

    explicit FriendWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<FriendWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Rebuilds the rows: one per id with a record in otherPlayerInfo, in order.
    // `tab` names the list the ids belong to.
    void handleData(const engine::Value& ids, int tab);
    const std::vector<int64_t>& rowIds() const { return rowIds_; }
    int tab() const { return tab_; }

private:
    std::vector<int64_t> rowIds_;
    int tab_ = 0;
};
