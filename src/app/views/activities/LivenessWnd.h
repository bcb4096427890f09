#pragma once
// The daily liveness window: the day's tasks with their progress and points,
// the points bar, the reward tiers the server's total unlocks (each with a
// claim button), the own avatar and the lucky-player line. A task row takes
// the player where that task is done and closes the window.
#include <memory>
#include <vector>

#include "app/app/Wnd.h"
#include "common/Progress.h"
#include "engine/ui/ScrollView.h"

class LivenessWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "livenesswnd";
    static constexpr const char* LAYOUT = "activityscene/liveness/liveness.json";
    static constexpr int64_t LUCKY_BONUS = 2000000;

    LivenessWnd();
    // Built on `parent`; asks for the day's data.
    static std::shared_ptr<LivenessWnd> create(engine::Node* parent);

    // Everything from the liveness record.
    void handleData();
    // The action of a task row (by task id), then closes.
    void taskAction(int taskId);
    void claimTier(int tier);
    // A lost claim: says so and redraws the tiers from the stored record.
    void claimFailed();

    // What it shows (tests).
    float barPercent() const { return bar_ ? bar_->getProgress() : 0; }
    bool barMarkShown() const;
    int64_t points() const { return points_; }
    size_t tierCount() const { return tiers_.size(); }
    engine::Button* tierButton(int tier) const;
    engine::Node* tierThreshold(int tier) const;
    engine::ListView* taskList() const { return list_.get(); }

protected:
    void onOpen() override;

private:
    struct Tier {
        int64_t threshold = 0;
        engine::ButtonPtr button;
        engine::NodePtr label;
        engine::Size size;
    };
    void claimed(Tier& t);
    void buildTier(int i);
    void fillTasks();

    std::shared_ptr<engine::ListView> list_;
    std::shared_ptr<Progress> bar_;
    engine::NodePtr barMark_;
    std::vector<Tier> tiers_;
    std::vector<int> rowTasks_;
    int64_t points_ = 0;
};
