#pragma once
// The daily sign-in of the 28-day cycle: seven week slots, the week and cycle
// bars, four weekly boxes, the reward preview and the countdown to the end of
// the cycle. Shows the state the server last sent (signInInfo of the lobby).
// RewardDisplayWnd shows what a weekly box holds when the player opens it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app/Wnd.h"
#include "common/Progress.h"

class SigninWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "SigninWnd";
    static constexpr const char* LAYOUT = "activityscene/dailysignin/dailysignin.json";
    static constexpr int64_t DAY = 86400;
    static constexpr int64_t CYCLE_DAYS = 28;

    explicit SigninWnd(int index = 0);
    static std::shared_ptr<SigninWnd> create(engine::Node* parent, int index = 0);
    // Slides the window up from one screen height below in 0.2 s.
    static void slideIn(SigninWnd& w);
    std::string getName() const { return WND_KEY; }

    // Everything from signInInfo; restarts the countdown.
    void receiveResult();
    // The preview of SigninData row id (1..7).
    void dislayRewards(int id);
    // One countdown step (the 1 s timer calls it).
    void tick();
    void sign();
    void openBox(int week);
    // A lost box claim: the popup goes and the failure is said.
    void boxFailed();
    void dispose() override;

    // What it shows (tests).
    enum class Slot { ToCome, Today, Signed };
    Slot slot(int i) const { return slots_[static_cast<size_t>(i - 1)]; }
    enum class Box { OutOfReach, Claimable, Opened };
    Box box(int n) const { return boxes_[static_cast<size_t>(n - 1)]; }
    int previewRow() const { return preview_; }
    float weekBar() const { return weekBar_ ? weekBar_->getProgress() : 0; }
    float cycleBar() const { return cycleBar_ ? cycleBar_->getProgress() : 0; }
    bool cycleMarkShown() const { return cycleMark_ != nullptr; }
    engine::Button* signButton() const { return signBtn_.get(); }
    bool countdownRunning() const { return timer_ != 0; }
    int endRequests() const { return endRequests_; }

    // (start_time, server time) the seconds left in the cycle.
    static int64_t secondsLeft(int64_t startTime, int64_t serverNow) {
        return startTime + CYCLE_DAYS * DAY - serverNow;
    }
    // The countdown text for R seconds left ("" before the day word is known).
    static std::string countdownText(int64_t r);

protected:
    void onOpen() override;

private:
    void stopCountdown();
    void clearBoxMarks(int n);

    engine::ButtonPtr signBtn_, close_;
    std::shared_ptr<Progress> weekBar_, cycleBar_;
    engine::NodePtr cycleMark_, rewardFlag_;
    std::vector<engine::NodePtr> boxMarks_[4];
    Slot slots_[7]{};
    Box boxes_[4]{};
    int preview_ = 0;
    engine::NodeTimerId timer_ = 0;
    int64_t dayMark_ = 0;
    bool ended_ = false;
    int endRequests_ = 0;
};

class RewardDisplayWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "RewardDisplayWnd";
    static constexpr const char* LAYOUT = "activityscene/dailysignin/reward/dailysigninreward.json";

    explicit RewardDisplayWnd(int id);
    static std::shared_ptr<RewardDisplayWnd> create(engine::Node* parent, int id);
    std::string getName() const { return WND_KEY; }
    void initData(int id);
    int shownEntries() const { return entries_; }

protected:
    void onOpen() override;

private:
    int id_ = 0;
    int entries_ = 0;
};
