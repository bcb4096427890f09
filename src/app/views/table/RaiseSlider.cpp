/*
 * Turns a thumb position, a step button or a quick button into a chip amount inside the turn's
 * range. The range is held as a start p_ and a width q_, and the position as a fraction value_
 * from 0 to 1, so an amount is p_ plus that share of q_. setTurn stores the range and puts the
 * thumb at the bottom; open then supplies the big blind and the round state that choose the quick
 * amounts. Thumb changes are reported through onChange_, and quick buttons through raiseFunc_.
 */
#include "app/views/table/RaiseSlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/LayoutLoader.h"

using namespace engine;

std::shared_ptr<RaiseSlider> RaiseSlider::create(Node* parent, std::function<void()> raiseFunc) {
    auto panel = std::make_shared<RaiseSlider>(std::move(raiseFunc));
    if (parent) parent->addChild(panel, PANEL_Z);
    return panel;
}

RaiseSlider::RaiseSlider(std::function<void()> raiseFunc) : raiseFunc_(std::move(raiseFunc)) {
    layout_ = LayoutLoader::instance().load(LAYOUT);
    addChild(layout_);
    // A broken file gives an empty panel: it stands in for the background.
    bg_ = layout_->findByName("RaiseBarBg");
    if (!bg_) bg_ = layout_;
    amount_ = bg_->findAs<Text>("RaiseAmountText");
    for (int i = 0; i < 4; ++i) {
        quick_[i] = bg_->findAs<Button>("RaiseButton" + std::to_string(i + 1));
        const int n = i + 1;
        if (quick_[i]) quick_[i]->addClickEventListener([this, n](Widget*) { pressQuick(n); });
    }
    auto add = bg_->findAs<Button>("AddButton");
    auto minus = bg_->findAs<Button>("MinusButton");
    if (add) add->addClickEventListener([this](Widget*) { setSliderButton(1); });
    if (minus) minus->addClickEventListener([this](Widget*) { setSliderButton(-1); });

    slider_ = std::make_shared<Slider>();
    slider_->setName("RaiseSlider");
    slider_->setDirection(Slider::Direction::Vertical);
    slider_->loadBarTexture("room/sliderbar/slider_track_v.png");
    slider_->loadProgressBarTexture("room/sliderbar/slider_bar_v.png");
    slider_->loadSlidBallTextures("room/sliderbar/slider_bar_button.png");
    // Between the minus and plus buttons, short enough that the knob at either
    // end stays clear of them.
    slider_->setContentSize({24, 240});
    slider_->setAnchorPoint({0.5f, 0.5f});
    slider_->setPosition(36, 200);
    // The layout's buttons place the slider only when they leave a track longer than 40; otherwise
    // the fixed size and place above stand. Buttons at y 50 and 350 give a length of 300 - 88 =
    // 212, centred at 200.
    if (add && minus && add->getPositionY() - minus->getPositionY() > SLIDER_CLEARANCE + 40) {
        const auto lo = minus->getPosition(), hi = add->getPosition();
        slider_->setContentSize({24, hi.y - lo.y - SLIDER_CLEARANCE});
        slider_->setPosition(lo.x, (lo.y + hi.y) / 2);
    }
    slider_->addEventListener([this](Slider*, Slider::EventType t) {
        if (t != Slider::EventType::PercentChanged) return;
        // Only a drag writes value_ here. During setSliderValue the flag is set, so the exact
        // fraction is not replaced by one read back from the slider's percent.
        if (!settingValue_) value_ = std::clamp(slider_->getPercent() / 100.0, 0.0, 1.0);
        if (onChange_) onChange_();
    });
    bg_->addChild(slider_, 2);
}

void RaiseSlider::setPanelScale(float factor) {
    scale_ = factor;
    bg_->setScale(factor);
}

void RaiseSlider::setPos(float x, float y) { bg_->setPosition(x, y); }

void RaiseSlider::setPanelVisible(bool shown) {
    bg_->setVisible(shown);
    if (amount_) amount_->setVisible(shown);
    slider_->setEnabled(shown);
}

bool RaiseSlider::isPanelVisible() const { return bg_->isVisible(); }

double RaiseSlider::getSliderValue() const { return value_; }

void RaiseSlider::setSliderValue(double u) {
    value_ = (u >= 0) ? std::min(u, 1.0) : 0;  // NaN reads as the bottom
    settingValue_ = true;
    const float before = slider_->getPercent();
    slider_->setPercent(static_cast<float>(value_ * 100));
    settingValue_ = false;
    // The thumb did not move (same place): the handler still hears of the change.
    if (before == slider_->getPercent() && onChange_) onChange_();
}

int64_t RaiseSlider::getSliderBarValue() const {
    // The top is returned as whole numbers, with no rounding through double. Below it the share is
    // floored: p_ 40, q_ 1000 and a fraction of 0.06 give 60 + 40 = 100.
    if (value_ >= 1) return p_ + q_;
    const double q = static_cast<double>(q_);
    // Steps of one big blind add up in floating point: a hair under a whole chip is that chip.
    const double eps = std::max(1e-7, q * 1e-12);
    return std::min(static_cast<int64_t>(std::floor(value_ * q + eps)), q_) + p_;
}

void RaiseSlider::setString(const std::string& text) {
    if (amount_) amount_->setString(text);
}

void RaiseSlider::initThumb(int64_t p, int64_t q, int64_t lipat) {
    p_ = p;
    q_ = std::max<int64_t>(q, 0);
    lipat_ = lipat;
    // Comes after the range is stored, because it fires onChange_, whose handler may ask for the
    // amount.
    setSliderValue(0);
}

void RaiseSlider::setIsRoundFirstRaise(bool b) {
    isRoundFirstRaise_ = b;
    setButtonLabels();
}

void RaiseSlider::setButtonLabels() {
    static const char* labels[3][3] = {
        {"5BB", "4BB", "3BB"}, {"1POT", "2/3 pot", "1/2 pot"}, {"5 Lipat", "4 Lipat", "3 Lipat"}};
    // The same number picks the row of labels here and the formula in quickAmount, so the two must
    // stay in step. Column i belongs to quick button i + 2, as button 1 is the all-in one.
    buttonType_ = !isRoundFirstRaise_ ? 3 : (isFirstRound_ ? 1 : 2);
    for (int i = 0; i < 3; ++i)
        if (quick_[i + 1]) quick_[i + 1]->setTitleText(labels[buttonType_ - 1][i]);
    if (quick_[0]) quick_[0]->setTitleText("ALL-in");
}

int64_t RaiseSlider::quickAmount(int n, int type, int64_t p, int64_t q, int64_t lipat, int64_t betPool,
                                 int64_t bigBlind) {
    // The width is floored at 0 so that top is never below p, which the clamp at the end requires.
    // With p 200, q 800, type 2 and a pool of 900, buttons 2 to 4 give 900, 600 and 450; a pool of
    // 300 makes button 4 150, lifted to 200.
    const int64_t top = p + std::max<int64_t>(q, 0);
    if (n <= 1) return top;
    int64_t v = 0;
    const int64_t mult = n == 2 ? 5 : (n == 3 ? 4 : 3);
    switch (type) {
        case 1: v = mult * bigBlind; break;
        case 2: v = n == 2 ? betPool : (n == 3 ? 2 * betPool / 3 : betPool / 2); break;
        default: v = mult * lipat; break;
    }
    // A quick amount is a legal raise: never below the minimum raise, never above the most.
    return std::clamp(v, p, top);
}

int64_t RaiseSlider::getRaiseChip() const {
    return quickAmount(button_, buttonType_, p_, q_, lipat_, betPool_, bigBlindBet_);
}

void RaiseSlider::pressQuick(int n) {
    // Stored before the callback, so that getRaiseChip called from raiseFunc_ answers for the
    // button just pressed.
    button_ = n;
    if (raiseFunc_) raiseFunc_();
}

void RaiseSlider::setSliderButton(int direction) {
    // A range of one amount has no width to divide by, so the step buttons do nothing there.
    // Otherwise a big blind of 20 over a width of 1000 moves the fraction by 0.02.
    if (bigBlindBet_ <= 0 || q_ <= 0) return;
    const double u = getSliderValue() + direction * static_cast<double>(bigBlindBet_) / static_cast<double>(q_);
    setSliderValue(std::clamp(u, 0.0, 1.0));
}

void RaiseSlider::setTurn(int64_t minRaise, int64_t maxRaise, int64_t highestBet) {
    if (minRaise < maxRaise) {
        initThumb(minRaise, maxRaise - minRaise, highestBet);
    } else {
        initThumb(maxRaise, 0, highestBet);
    }
}

void RaiseSlider::open(int64_t bigBlind, bool firstRound, bool roundFirstRaise) {
    setbigBlindBet(bigBlind);
    // Must precede setIsRoundFirstRaise, which redraws the labels from both flags; this setter
    // alone redraws nothing.
    setIsFirstRound(firstRound);
    setIsRoundFirstRaise(roundFirstRaise);
    setPanelVisible(true);
}

bool RaiseSlider::canRaise(int64_t maxRaise, int64_t callAmount, int64_t highestBet) {
    return maxRaise > 0 && maxRaise > callAmount && maxRaise > highestBet;
}
