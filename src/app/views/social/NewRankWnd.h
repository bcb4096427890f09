#pragma once
// The leaderboards: five boards (all players, game friends, Facebook friends,
// Sit-N-Go, Spin-N-Go), each row with its rank (a medal for the first three),
// circular avatar, name, chips and one board-specific element; the tournament
// boards are headed by the player's own line with a share button.
#include <array>
#include <set>
#include <vector>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class NewRankWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "NewRankWnd";
    static constexpr int kTabs = 5;
    static constexpr double kSlideSeconds = 0.3;

    explicit NewRankWnd(engine::Node* parent = nullptr);
    static std::shared_ptr<NewRankWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object());

    // Redraws the list with a board's rows; `channel` is the board (1..5).
    void handleData(const engine::Value& rows, int channel);
    void selectTab(int tab);
    // The own line's rank text: `now_rank` when present, not 0 and at most 99, else ">99".
    static std::string ownRankText(const engine::Value& self);
    // The picture of a rank's plate or medal.
    static std::string rankImage(size_t rank);

    const engine::Value& rows() const { return rows_; }
    int channel() const { return channel_; }
    int preSelect() const { return preSelect_; }
    bool locked() const { return lock_; }
    // A friendship request refused or lost: its button is free again.
    void friendRequestFailed();
    // A trace lost on the way: its button is free again.
    void traceLost();
    bool hasOwnLine() const { return ownLine_; }
    engine::ListViewPtr list() const { return list_; }

protected:
    void onOpen() override;

private:
    struct Entry {
        engine::Value data;
        size_t rank = 0;  // 0: the own line
    };
    static engine::WidgetPtr makeRowShell();
    void bindRow(engine::Widget& item, size_t index);
    void fillRow(engine::Widget& item, const engine::Value& row, size_t rank, size_t index);
    void fillOwnLine(engine::Widget& item, const engine::Value& self, size_t index);
    void sendRequest(int tab);
    void rebindShown();

    std::vector<Entry> entries_;
    std::set<size_t> spent_;  // rows whose button was used
    size_t asking_ = 0;       // the row whose friendship request is out
    size_t tracing_ = 0;      // the row whose trace is out

    engine::Value rows_ = engine::Value::array();
    int channel_ = 0;
    int preSelect_ = 1;
    bool lock_ = false;
    bool ownLine_ = false;
    engine::ListViewPtr list_;
    std::array<engine::TextPtr, kTabs> captions_{};
    std::array<engine::ImageViewPtr, kTabs> tabAreas_{};
    engine::ImageViewPtr marker_;
};
