/*
 * Draws a background sprite with a bar-type timer centred on it as a child, and clamps each
 * percentage before the timer gets it.
 */
#include "common/Progress.h"

#include <algorithm>

Progress::Progress(const std::string& background, const std::string& fill) : engine::Sprite(background) {
    bar_ = std::make_shared<engine::ProgressTimer>(std::make_shared<engine::Sprite>(fill));
    bar_->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x 0 pins the left edge and rate {1, 0} changes the width alone.
    bar_->setMidpoint({0, 0.5f});
    bar_->setBarChangeRate({1, 0});
    bar_->setAnchorPoint({0.5f, 0.5f});
    const engine::Size s = getContentSize();
    bar_->setPosition(s.width / 2, s.height / 2);
    addChild(bar_);
    setProgress(20);
}

void Progress::setProgress(float percent) { bar_->setPercentage(std::clamp(percent, 0.0f, 100.0f)); }

float Progress::getProgress() const { return bar_->getPercentage(); }
