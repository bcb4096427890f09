#pragma once
// The ring-game table's activity corner: the reward button, which always shows
// the timed chest's countdown, and the reward panel it opens and closes, with
// the rows chest, dailyReward and recharge. The chest timer ticks once a
// second while the own player is seated and the chest counts down.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

class RoomActivityPanel : public Wnd {
public:
    static constexpr const char* LAYOUT = "room/activity/ActivityPanel.json";
    static constexpr int64_t DAILY_REWARD_CHIPS = 1500;

    RoomActivityPanel(engine::Node* parent, float x, float y, float scale);
    static std::shared_ptr<RoomActivityPanel> create(engine::Node* parent, float x, float y, float scale = 1);

    // Sets up the row named by `name` ("chest", "dailyReward", "recharge").
    void pushRoomReward(const std::string& name);
    // The chest row only: `cd` seconds left, `mySeatIndex` the own seat (0 standing).
    void updateChest(const std::string& name, int64_t cd, int mySeatIndex);
    void stopChestTimer();
    // Where the timer reads the own seat each second; without it, the seat it started with.
    void setSeatSource(std::function<int()> seat) { seatNow_ = std::move(seat); }
    bool chestTimerRunning() const { return chestTimer_ != 0; }
    void updateDailyReward();
    bool getPanelVisible() const;
    // No argument: the other state.
    void setRoomRewardPanelVisible(std::optional<bool> shown = std::nullopt);
    void dispose() override;

    // "1:02:05", "00:59", "10:00:00".
    static std::string timeText(int64_t seconds);

    engine::ButtonPtr rowButton(const std::string& name) const;
    std::string rowLabel(const std::string& name) const;
    std::string rewardButtonLabel() const { return cdLabel_ ? cdLabel_->getString() : std::string(); }

protected:
    void onOpen() override;

private:
    struct Row {
        engine::ButtonPtr button;
        engine::TextPtr label;
        bool buttonEnabled = false;
    };
    void setRowEnabled(Row& row, bool on);
    void setRowText(const std::string& row, const char* part, const std::string& text);
    void clickDailyReward();

    float x_ = 0, y_ = 0;
    std::map<std::string, Row> rows_;
    engine::ButtonPtr rewardButton_;
    engine::WidgetPtr panel_;
    std::shared_ptr<engine::Label> cdLabel_;
    uint64_t chestTimer_ = 0;
    int timerSeat_ = 0;
    std::function<int()> seatNow_;
};
