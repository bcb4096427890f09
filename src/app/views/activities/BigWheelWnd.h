#pragma once
// The god-of-wealth wheel: spins earned by recharging and sharing, spent on a
// ring of prizes (chips, tokens or items). The server picks the prize; the
// window runs a highlight round the ring to it and shows it enlarged.
#include <memory>
#include <string>
#include <vector>

#include "app/app/Wnd.h"
#include "app/views/activities/WheelKit.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class BigWheelWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "bigwheelwnd";
    static constexpr const char* LAYOUT = "Activity/BigWheelWnd/BigWheelWnd.ExportJson";
    static constexpr double ROLL_TIME = 0.001;
    static constexpr double ROLL_TIME_SLOW = 0.05;
    static constexpr int ROLL_ROUND = 6;
    static constexpr int ROLL_SLOW_INDEX = 16;
    static constexpr double ROLL_SLOW_AC = 0.02;

    BigWheelWnd();
    static std::shared_ptr<BigWheelWnd> create(engine::Node* parent);

    void receiveCaishen(const engine::Value& body);
    void receiveStartCaishen(const engine::Value& body);
    void showReward();
    void setFlashInVisible();
    void updateLeftTimes(int64_t t);
    void clearItems();
    void startCaishen();
    void share();
    // A spin that brought no prize (lost, or a prize the ring lacks): the
    // failure text, the wheel free again.
    void spinFailed();
    // A rise of the chips while the wheel runs: the lobby shows it once the
    // wheel has stopped on its prize.
    void showMoneyChange(int64_t chips) { heldChips_ = chips; }
    bool spinning() const { return spinGuard().busy(); }
    void dispose() override;

    // Steps of a run from prize p to prize r on a ring of n.
    static int stepCount(int n, int p, int r) { return ROLL_ROUND * n - p + r; }
    // The wait after a step with t steps still to go (t included).
    static double stepDelay(int t) {
        return t >= ROLL_SLOW_INDEX ? ROLL_TIME : ROLL_TIME_SLOW + (ROLL_SLOW_INDEX - t) * ROLL_SLOW_AC;
    }
    static wheelkit::SpinGuard& spinGuard();

    int ringSize() const { return static_cast<int>(items_.size()); }
    // The highlighted ring item (1..n), 0 when none.
    int highlighted() const;
    int64_t leftTimes() const { return leftTimes_; }
    const std::string& rewardID() const { return rewardID_; }

protected:
    void onOpen() override;

private:
    struct Prize {
        std::string picture;
        std::string amount;
    };
    static Prize prizeOf(int row);
    void initReward();
    void initRulePanel();
    void releaseChips();
    void highlight(int item);
    void stepTo(int item);
    std::shared_ptr<engine::Node> pictureOf(int row, float scale, bool overlay) const;

    int64_t leftTimes_ = 0;
    int64_t heldChips_ = 0;
    std::string rewardID_ = "1";
    std::vector<std::shared_ptr<engine::Node>> items_;
    std::shared_ptr<engine::Node> bg_, flashPanel_, flash_, shown_;
    engine::ButtonPtr close_, start_, share_, again_, ok_;
    std::shared_ptr<engine::Text> leftLabel_;
};
