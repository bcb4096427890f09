/*
 * Runs a row of digit reels that spin during a draw and then stop on the prize multiple. setScroll
 * and showMultiple drive it after onOpen has made the labels. Two timers carry the states:
 * spinTimer_ turns the digits and removeTimer_ hides the box some time after a result. An id of 0
 * means that timer isn't running, and both are stopped on dispose because their callbacks use this
 * object.
 */
#include "app/views/table/SpinAndGoBox.h"

#include <string>

#include "app/app/WndCatalogue.h"

WND_CATALOGUE(SpinAndGoBox, [](engine::Node* parent) { return SpinAndGoBox::create(parent); });

SpinAndGoBox::SpinAndGoBox(engine::Node* parent) : Wnd({}, WndParams{parent, 6, 1, false, {}, {}}) {}

std::shared_ptr<SpinAndGoBox> SpinAndGoBox::create(engine::Node* parent) { return makeWnd<SpinAndGoBox>(parent); }

void SpinAndGoBox::onOpen() {
    setName("SpinAndGoBox");
    setContentSize({260, 110});
    auto bg = std::make_shared<engine::Sprite>(BG);
    bg->setName("bg");
    bg->setAnchorPoint({0, 0});
    bg->setContentSize({260, 110});
    addChild(bg);
    light_ = std::make_shared<engine::Sprite>(LIGHT);
    light_->setName("light");
    light_->setPosition({130, 55});
    light_->setVisible(false);
    addChild(light_, 2);
    // The highest digit stands left: reel 1 (units) is the rightmost.
    for (int i = 0; i < NUM; ++i) {
        auto l = std::make_shared<engine::Label>("0", "Tahoma", 48);
        l->setName("num_" + std::to_string(i + 1));
        l->setAnchorPoint({0.5f, 0.5f});
        // Cells are 60 apart from right to left: the units at 220, the tens at 160, the hundreds
        // at 100.
        l->setPosition({220.0f - 60.0f * static_cast<float>(i), 52});
        // Each reel shows one digit in its own cell.
        l->setMaxLineWidth(REEL_W);
        addChild(l, 1);
        reels_[static_cast<size_t>(i)] = l;
    }
    setScroll(SCROLL_KEY_STOP);
}

// A positive key is a result to show, and it is tested first, so the start and stop keys work only
// as long as they are not positive. A key that matches none of the three cases just turns the
// light off.
void SpinAndGoBox::setScroll(int64_t key) {
    light_->setVisible(false);
    if (key > 0) {
        stopSpin();
        showDigits(key);
        light_->setVisible(true);
        // A hide still pending from an earlier result is cancelled, so the new one stays for the
        // full LAST_TIME.
        removeBoxTimer();
        removeTimer_ = scheduleWndTimer(LAST_TIME, [this] {
            // The id is cleared first, as this timer has already fired and must not be cancelled
            // later.
            removeTimer_ = 0;
            setBoxVisible(false);
        });
    } else if (key == SCROLL_KEY_START) {
        // The table shows the box for the draw.
        setVisible(true);
        // A second start while the reels turn keeps the running timer; another one would speed
        // them up and lose the first id.
        if (spinTimer_) return;
        spinTimer_ = schedule(
            [this](double) {
                ++tick_;
                // Reels are offset by 3 so they don't show the same digit: at tick 1 the first
                // three read 1, 4 and 7. At 0.08 seconds a step, a reel goes round in 0.8 seconds.
                for (size_t i = 0; i < reels_.size(); ++i)
                    reels_[i]->setString(std::to_string((tick_ + static_cast<int>(i) * 3) % 10));
            },
            0.08);
    } else if (key == SCROLL_KEY_STOP) {
        stopSpin();
        for (auto& r : reels_) r->setString("0");
    }
}

// Zero and negative multiples get their own path because setScroll treats only positive keys as
// results.
void SpinAndGoBox::showMultiple(int64_t multiple) {
    if (multiple > 0) {
        setScroll(multiple);
        return;
    }
    // A prize below one buy-in: the reels stop on zeros and the box goes as after any result.
    stopSpin();
    showDigits(0);
    removeBoxTimer();
    removeTimer_ = scheduleWndTimer(LAST_TIME, [this] {
        removeTimer_ = 0;
        setBoxVisible(false);
    });
}

void SpinAndGoBox::showDigits(int64_t key) {
    int64_t m = key < 0 ? 0 : key;
    // Peels off digits from the units up: 25 puts 5 on reel 1, 2 on reel 2 and 0 on the rest.
    // Digits beyond the last reel are not shown.
    for (auto& r : reels_) {
        r->setString(std::to_string(m % 10));
        m /= 10;
    }
}

void SpinAndGoBox::removeBoxTimer() {
    if (removeTimer_) engine::scheduler().cancel(removeTimer_);
    removeTimer_ = 0;
}

void SpinAndGoBox::dispose() {
    stopSpin();
    removeBoxTimer();
    Wnd::dispose();
}

void SpinAndGoBox::stopSpin() {
    if (spinTimer_) unschedule(spinTimer_);
    spinTimer_ = 0;
}

// Reels count from 1, the units; a number out of range gives an empty string. The labels exist
// only after onOpen, so it must have run.
std::string SpinAndGoBox::reel(int i) const {
    if (i < 1 || i > NUM) return {};
    return reels_[static_cast<size_t>(i - 1)]->getString();
}
