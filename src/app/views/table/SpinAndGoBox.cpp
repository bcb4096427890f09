#include "app/views/table/SpinAndGoBox.h"

#include <algorithm>
#include <string>

#include "app/app/WndCatalogue.h"
#include "engine/core/Sprite.h"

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
    // The highest digit stands left: reel 1 (units) is the rightmost.
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_shared<engine::Label>("0", "Tahoma", 48);
        l->setName("reel_" + std::to_string(i + 1));
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition({220.0f - 60.0f * static_cast<float>(i), 52});
        addChild(l);
        reels_[static_cast<size_t>(i)] = l;
    }
}

void SpinAndGoBox::setScroll(int from) {
    setVisible(true);
    from_ = std::max(0, from);
    if (spinTimer_) return;
    spinTimer_ = schedule(
        [this](double) {
            ++tick_;
            for (size_t i = static_cast<size_t>(from_); i < reels_.size(); ++i)
                if (reels_[i]) reels_[i]->setString(std::to_string((tick_ + static_cast<int>(i) * 3) % 10));
        },
        0.08);
}

void SpinAndGoBox::stopSpin() {
    if (spinTimer_) unschedule(spinTimer_);
    spinTimer_ = 0;
}

void SpinAndGoBox::showMultiple(int64_t multiple) {
    stopSpin();
    int64_t m = multiple < 0 ? 0 : multiple;
    for (auto& r : reels_) {
        if (r) r->setString(std::to_string(m % 10));
        m /= 10;
    }
    scheduleWndTimer(HIDE_AFTER, [this] { setVisible(false); });
}

std::string SpinAndGoBox::reel(int i) const {
    if (i < 1 || i > 4 || !reels_[static_cast<size_t>(i - 1)]) return {};
    return reels_[static_cast<size_t>(i - 1)]->getString();
}
