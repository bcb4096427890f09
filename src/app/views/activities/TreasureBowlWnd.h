#pragma once
// The treasure bowl: its period, rules and bonus, the own standing (rank, total,
// chips waiting) and the rank list in pages of ten, with a play button that
// leads to a table. The server keeps every figure; the window shows the model.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class TreasureBowlWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "TreasureBowlWnd";
    static constexpr const char* LAYOUT = "Activity/TreasureBowlWnd/TreasureBowlWnd.json";
    static constexpr const char* ROW_LAYOUT = "Activity/TreasureBowlWnd/TreasureBowlRankItem.json";
    static constexpr int RANK_BASE = 10;
    static constexpr int TOTAL_PAGE = 10;
    static constexpr int64_t BONUS = 1000000;
    static constexpr int RULE_NUM = 4;

    // params: "scale" (default 1), "x", "y".
    explicit TreasureBowlWnd(engine::Value params);
    static std::shared_ptr<TreasureBowlWnd> create(engine::Node* parent,
                                                   engine::Value params = engine::Value::object());

    void receiveSelfRank();
    void receiveRankList(int page = 0);
    void setPage(int value);
    int getPage() const { return page_; }

    void pageUp();
    void pageDown();
    void play();

    engine::ButtonPtr upButton() const { return up_; }
    engine::ButtonPtr downButton() const { return down_; }
    engine::ButtonPtr playButton() const { return play_; }
    engine::WidgetPtr row(int k) const { return rows_.at(static_cast<size_t>(k - 1)).node; }  // 1..10

protected:
    void onOpen() override;

private:
    engine::Value params_;
    float scale_;
    int page_ = 0;
    engine::ButtonPtr up_, down_, play_;
    struct RankRow {
        engine::WidgetPtr node;
        std::shared_ptr<engine::Text> rank, name, chip;
    };
    std::array<RankRow, RANK_BASE> rows_;
};
