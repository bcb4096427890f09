#pragma once
// The weekend tournament's rank list at the table: up to twenty rows, best
// first, each with its place, medal (places 1 to 3), avatar, name and chips.
// Registered as `TurnamentRankWnd`; every rank reply refills it (handleData).
#include <memory>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class TurnamentRankWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "TurnamentRankWnd";
    static constexpr const char* LAYOUT = "room/buypopwnd/TurnamentRankWnd.ExportJson";
    static constexpr const char* ITEM_LAYOUT = "room/buypopwnd/turnamentRankItem.ExportJson";
    static constexpr size_t SHOWN_ROWS = 20;

    explicit TurnamentRankWnd(engine::Node* parent, std::vector<engine::Value> rows);
    // The open one when a rank window is registered already: never a second.
    static std::shared_ptr<TurnamentRankWnd> create(engine::Node* parent, std::vector<engine::Value> rows);

    // Rebuilds the list (at most SHOWN_ROWS rows) and takes any spinner down.
    void handleData(std::vector<engine::Value> rows);
    void refresh(std::vector<engine::Value> rows) { handleData(std::move(rows)); }
    size_t rowCount() const { return rows_.size(); }
    engine::ListViewPtr list() const { return list_; }

protected:
    void onOpen() override;

private:
    std::vector<engine::Value> rows_;
    engine::ListViewPtr list_;
};
