#pragma once
// The weekend tournament's rank list at the table: the rows known so far, best
// first (ten shown), on a modal panel with a close button. Registered as
// `TurnamentRankWnd`.
#include <memory>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"

class TurnamentRankWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "TurnamentRankWnd";
    static constexpr size_t SHOWN_ROWS = 10;

    explicit TurnamentRankWnd(engine::Node* parent, std::vector<engine::Value> rows);
    static std::shared_ptr<TurnamentRankWnd> create(engine::Node* parent, std::vector<engine::Value> rows);

    // Redraws the list from new rows.
    void refresh(std::vector<engine::Value> rows);
    size_t rowCount() const { return rows_.size(); }

protected:
    void onOpen() override;

private:
    std::vector<engine::Value> rows_;
    std::shared_ptr<engine::Node> list_;
};
