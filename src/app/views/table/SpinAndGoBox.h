#pragma once
// The spin-and-go prize box: four reels of digits (units on reel 1).
// setScroll(SCROLL_KEY_START) spins them, setScroll(SCROLL_KEY_STOP) puts them
// at rest, a positive key stops them on its last four digits, lights the box
// and hides it LAST_TIME later. dispose() stops the spinning and the hide.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

class SpinAndGoBox : public Wnd {
public:
    static constexpr const char* BG = "room/spinAndGoBox.png";
    static constexpr const char* LIGHT = "room/spinAndGoLight.png";
    static constexpr int NUM = 4;
    static constexpr float REEL_W = 56;  // a reel's cell, under the 60 between reels
    static constexpr int64_t SCROLL_KEY_START = 0;
    static constexpr int64_t SCROLL_KEY_STOP = -1;
    static constexpr double LAST_TIME = 2;
    static constexpr double HIDE_AFTER = LAST_TIME;

    explicit SpinAndGoBox(engine::Node* parent);
    static std::shared_ptr<SpinAndGoBox> create(engine::Node* parent);

    void setScroll(int64_t key);
    // The end of a draw: the multiple on the reels; a multiple of 0 (a prize
    // under one buy-in) shows "0000" and ends the draw as any result does.
    void showMultiple(int64_t multiple);
    void setBoxVisible(bool value) { setVisible(value); }
    void removeBoxTimer();
    void dispose() override;

    bool spinning() const { return spinTimer_ != 0; }
    bool lit() const { return light_ && light_->isVisible(); }
    bool hidePending() const { return removeTimer_ != 0; }
    // The digit a reel (1..4, units first) shows.
    std::string reel(int i) const;

protected:
    void onOpen() override;

private:
    void stopSpin();
    void showDigits(int64_t key);
    std::array<std::shared_ptr<engine::Label>, NUM> reels_{};
    std::shared_ptr<engine::Sprite> light_;
    int tick_ = 0;
    uint64_t spinTimer_ = 0;
    engine::TimerId removeTimer_ = 0;
};
