#pragma once
// The lobby's activity side panel: daily reward, daily sign-in, liveness and,
// for a new account, the seven-day reward, each opening its window on the
// panel's parent scene while the panel stays open. Two entries carry a badge
// while their reward can be taken. Closes with a 1 s fade.
#include <memory>

#include "app/app/Wnd.h"
#include "engine/core/Sprite.h"

class ActivityScene : public Wnd {
public:
    static constexpr const char* WND_KEY = "ActivityScene";
    static constexpr const char* LAYOUT = "activityscene/activityscene.json";
    static constexpr const char* BADGE = "activityscene/canrewardtip.png";
    static constexpr double FADE_SECONDS = 1;

    explicit ActivityScene(engine::Node* parentScene);
    // Built on `parentScene` (the lobby), which also holds the windows it opens.
    static std::shared_ptr<ActivityScene> create(engine::Node* parentScene);

    // Both badges from the own player's reward state.
    void updateRewardTips();
    // Shows the seven-day entry, or hides it and closes the others up.
    void setSevenDayEnable(bool enable);
    // Fades out, then goes; further calls during the fade do nothing more.
    void dispose() override;

    bool closing() const { return closing_; }
    engine::Sprite* dailyBadge() const { return dailyBadge_.get(); }
    engine::Sprite* sevenDayBadge() const { return sevenBadge_.get(); }

protected:
    void onOpen() override;

private:
    void openDaily();
    void openSignin();
    void openLiveness();
    void openSevenDay();

    engine::Node* scene_ = nullptr;
    bool sevenDay_ = true;
    bool closing_ = false;
    engine::NodePtr bg_;
    engine::ButtonPtr close_, daily_, signin_, liveness_, seven_;
    std::shared_ptr<engine::Sprite> dailyBadge_, sevenBadge_;
};
