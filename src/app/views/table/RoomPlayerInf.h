#pragma once
// The seat badge of one seated player, and the turn clock it runs while the
// player is to act.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/info/PlayerInfo.h"
#include "engine/core/Label.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

class TimerProgress : public engine::Node {
public:
    static constexpr float STEP = 0.5f;      // percent per tick
    static constexpr float WARN_SHARE = 25;  // the last quarter of the turn

    TimerProgress(double secondsLeft, double turnLength, std::function<void()> onDone);
    static std::shared_ptr<TimerProgress> create(double secondsLeft, double turnLength, std::function<void()> onDone);

    // The share left in percent for a clock started with these values, always 0..100.
    static float startShare(double secondsLeft, double turnLength);
    // The ring's colour at share p (clamped to 0..100; NaN reads as 0).
    static engine::Color3B colourAt(float p);
    // Called once when the share first reaches the last quarter.
    void setOnWarning(std::function<void()> fn) { onWarning_ = std::move(fn); }

    float share() const { return p_; }
    // Whole seconds left (rounded up), 0 once the clock has run out.
    int secondsLeft() const;
    double tickSeconds() const { return tick_; }
    std::shared_ptr<engine::ProgressTimer> ring() const { return ring_; }
    void onEnter() override;

private:
    void tick();
    void paint();
    float p_;
    double tick_;
    double turn_ = 0;
    std::shared_ptr<engine::Label> seconds_;
    bool warned_ = false;
    std::function<void()> onDone_, onWarning_;
    std::shared_ptr<engine::ProgressTimer> ring_;
    engine::NodeTimerId timer_ = 0;
};

// The badge is a node: its timers (the bubble, the gift turns) and its clock
// stop with it, and a callback never outlives it.
class RoomPlayerInf : public engine::Node {
public:
    static constexpr size_t SHOW_BUBBLE_MAX_CHAR = 15;
    static constexpr size_t SHOW_BUBBLE_KEEP = 12;
    static constexpr double SHOW_BUBBLE_TIME = 3;
    static constexpr double CHANGE_GIFT_TIME = 120;
    static constexpr float CLOCK_W = 93, CLOCK_H = 125;
    static constexpr float BG_W = 89, BG_H = 121;
    static constexpr float GIFT_RIGHT_X = 90, GIFT_LEFT_X = -35;
    static constexpr float GIFT_SIZE = 40;
    static constexpr float VIP_X = -30, VIP_Y = 33;
    static constexpr float BADGE_SCALE = 1.3f;
    static constexpr float NAME_FONT = 17;   // the name's size, the least an amount is drawn at
    static constexpr float MONEY_ROOM = 74;  // the chip line's width inside its frame
    static constexpr float GIFT_ANIM_SCALE = 0.75f;
    static constexpr int BADGE_Z = 30;

    using TouchFn = std::function<void(RoomPlayerInf&)>;
    RoomPlayerInf(int64_t playerId, TouchFn onTouch, float x, float y, int slot);
    // A badge added to `parent` (none: standing alone until added).
    static std::shared_ptr<RoomPlayerInf> create(engine::Node* parent, int64_t playerId, TouchFn onTouch, float x,
                                                 float y, int slot);

    // The gift button asks its owner (the table opens the shop over itself); a badge
    // without one opens the shop over the running scene.
    void setOnGift(TouchFn fn) { giftFunc_ = std::move(fn); }

    void updatePlayerInf(int64_t playerId);
    void updatePlayerGifts();
    void setMoney(int64_t amount);
    void setStatus(int status);
    int getStatus() const { return status_; }
    void showWinBg(int handType);
    void removeWinBg();
    void setFold();
    void clearFold();
    void displayClock(double secondsLeft, double turnLength);
    void removeClock();
    void showBubble(const std::string& text);
    void removeBubble();
    void showSitDownEffect();
    void rotatePos(float x, float y, int slot);
    int64_t getPlayerId() const { return playerId_; }
    bool isMe() const;
    std::shared_ptr<PlayerInfo> playerInfo() const;
    // The badge's size on the table (its content at its scale).
    engine::Size scaledSize() const;
    // Ask for the scaled size by name.
    engine::Size getContentSize() const = delete;
    static engine::Size contentSize() { return {BG_W * BADGE_SCALE, BG_H * BADGE_SCALE}; }
    // The tutorial and novice tables: the badge does not answer touches.
    void setTouchable(bool on);
    // The badge leaves its seat.
    void dispose();

    // The bubble's text for a chat line: at most 15 bytes, else the first 12
    // whole characters and "...".
    static std::string bubbleText(const std::string& line);
    // Font size of the chips text by its length.
    static float moneyFontSize(size_t chars);
    // The text on the status plate of a status (1..11 from PLAYER_STATE), and its colour.
    static std::string statusText(int status);
    static engine::Color3B statusColour(int status);
    // "$" and the amount as shown.
    std::string moneyText() const;

    engine::NodePtr root() { return shared_from_this(); }
    std::shared_ptr<const engine::Node> root() const { return shared_from_this(); }
    std::shared_ptr<TimerProgress> clock() const { return clock_.lock(); }
    int64_t currentGiftId() const { return currentGiftId_; }
    int loadPhotoStatus() const { return loadPhotoStatus_; }

private:
    void loadPlayerPhoto();
    void showNextGift();
    void placeGift(bool rotated);
    void stopGiftTimer();
    void removeGift();
    void showName(bool name);
    void fitAction();
    static std::string statusImage(int status);

    int64_t playerId_;
    std::string uid_, photoUrl_;
    int loadPhotoStatus_ = 0;
    int status_;
    int64_t chips_ = 0;
    int64_t vipType_ = 0, vipLevel_ = 0;
    int changeTranPos_;
    TouchFn clickFunc_, giftFunc_;
    std::vector<int64_t> giftList_;
    int64_t currentGiftId_ = 0;
    size_t currentGiftPos_ = 0;
    engine::NodeTimerId giftTimer_ = 0, bubbleTimer_ = 0;

    engine::ButtonPtr base_, giftBtn_;
    engine::SpritePtr glow_, photo_, overlay_, bubble_, chipsFrame_, statusFrame_, statusImg_, effect_;
    // The gift shown: a still icon, the faint placeholder or a looping animation.
    engine::NodePtr clockArea_, vip_, gift_;
    std::shared_ptr<engine::Label> bubbleText_, chipsText_, nameText_, dollarText_, actionText_;
    engine::NodePtr chipsLine_;
    std::weak_ptr<TimerProgress> clock_;
};
