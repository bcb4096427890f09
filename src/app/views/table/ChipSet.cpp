/*
 * Turns an amount into a short stack of chip sprites with the figure written beside it, and can
 * fly that stack across the table. setBet makes the label and plate and stacks the first chips;
 * updateBet restacks for a new amount and keeps both. pileFor picks the chips, buildPile makes
 * them and placeLabel sets the text against the base in cx_ and cy_. setSize has to come before
 * setBet, because the label's font size is fixed when it is made.
 */
#include "app/views/table/ChipSet.h"

#include <utility>

#include "app/room/TableConst.h"
#include "app/utils/StringTools.h"
#include "engine/core/Action.h"

using namespace engine;

namespace {
constexpr float kHalf = Chip::SIZE * ChipsConst::Scale / 2;  // 16.2
constexpr int kChipZ = ChipSet::CHIP_Z;
}  // namespace

// Indexes count from 1 but the pictures from 0; an index of 0 takes the first picture instead of
// wrapping round to a huge size_t.
Chip::Chip(size_t index) : Sprite(ChipsConst::chipImage(index >= 1 ? index - 1 : 0)), index_(index) {
    setName("chip");
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({SIZE, SIZE});
    setScale(ChipsConst::Scale);
}

Size Chip::getScaleSize() { return {SIZE * ChipsConst::Scale, SIZE * ChipsConst::Scale}; }

ChipSet::ChipSet(std::string plateImage) : plateImage_(std::move(plateImage)) { setName("chipSet"); }

std::shared_ptr<ChipSet> ChipSet::create(Node* parent, std::string plateImage, int z) {
    auto set = std::make_shared<ChipSet>(std::move(plateImage));
    if (parent) parent->addChild(set, z);
    return set;
}

std::vector<size_t> ChipSet::pileFor(int64_t amount) {
    // Largest denominations first, at most eight chips.
    std::vector<size_t> taken;
    int64_t rest = amount;
    // Each denomination takes as many chips as fit and passes the remainder down. Zero or a
    // negative amount does not enter the loop and gives an empty pile.
    for (size_t i = ChipsConst::BET_KINDS; i-- > 0 && rest > 0;) {
        const int64_t d = ChipsConst::Bets[i];
        if (rest < d) continue;
        int64_t n = rest / d;
        rest %= d;
        const int64_t room = ChipsConst::MostChipSetHeight - static_cast<int64_t>(taken.size());
        // Cut to the free places before any chip is added, so a huge amount cannot run the loop
        // for long. With six chips taken and n at 5, two more go on and the rest of the amount is
        // not drawn.
        if (n >= room) n = room;
        for (int64_t k = 0; k < n; ++k) taken.push_back(i + 1);
        if (static_cast<int>(taken.size()) >= ChipsConst::MostChipSetHeight) break;
    }
    return {taken.rbegin(), taken.rend()};  // smallest at the bottom
}

void ChipSet::buildPile() {
    for (auto& c : chips_) {
        // Drops a flight still under way, along with the callbacks it had yet to make.
        c->stopAllActions();
        c->removeFromParent(true);
    }
    chips_.clear();
    int k = 0;
    for (size_t idx : pileFor(bet_)) {
        auto c = std::make_shared<Chip>(idx);
        c->setScale(ChipsConst::Scale * size_);
        c->setPosition(cx_, cy_ + ChipsConst::CHIP_DELTA_POS.y * size_ * static_cast<float>(k));
        addChild(c, kChipZ + k);
        chips_.push_back(c);
        ++k;
    }
}

void ChipSet::placeLabel() {
    const bool left = ChipsConst::labelOnLeft(type_);
    if (label_) {
        label_->setAnchorPoint({left ? 1.0f : 0.0f, 0.5f});
        const float off = (kHalf + 6) * size_;
        label_->setPosition(left ? cx_ - off : cx_ + off, cy_);
    }
    if (plate_) {
        const float off = (kHalf + 8) * size_;
        // The plate starts on the other side of the chips from the label and runs under both. At
        // size 1 with the label on the right it begins at cx_ - 24.2 and, being 50 wider than the
        // text, ends 3.6 past the text's outer edge.
        plate_->setAnchorPoint({left ? 1.0f : 0.0f, 0.5f});
        plate_->setPosition(left ? cx_ + off : cx_ - off, cy_);
    }
}

void ChipSet::setBet(int64_t amount, int type, float x, float y) {
    type_ = type;
    bet_ = amount;
    // A zero bet records just the type and the amount; the base stays as it was and no nodes are
    // made.
    if (amount == 0) return;
    cx_ = x;
    cy_ = y;
    label_ = std::make_shared<Label>(StringTools::partNum(amount), "Arial", 18 * size_);
    label_->setName("chipLabel");
    if (!plateImage_.empty()) {
        plate_ = std::make_shared<Sprite>(plateImage_);
        plate_->setName("chipBg");
        plate_->setCapInsets(10, 6, 10, 6);
        plate_->setScale9Enabled(true);
        const Size ls = label_->getContentSize();
        plate_->setContentSize({ls.width + 50, ls.height + 8});
        addChild(plate_, kChipZ - 2);
    }
    addChild(label_, kChipZ - 1);
    buildPile();
    placeLabel();
    label_->setVisible(amount > 0 && labelShown_);
}

void ChipSet::updateBet(int64_t amount) {
    bet_ = amount;
    buildPile();
    placeLabel();
    if (label_) {
        label_->setString(StringTools::partNum(amount));
        label_->setVisible(amount > 0 && labelShown_);
    }
    if (plate_ && label_) {
        // Measured after the new text is set, so that the plate fits the new width.
        const Size ls = label_->getContentSize();
        plate_->setContentSize({ls.width + 50, ls.height + 8});
    }
}

void ChipSet::moveBase(float x, float y, std::optional<int> type) {
    const float dx = x - cx_, dy = y - cy_;
    cx_ = x;
    cy_ = y;
    for (auto& c : chips_) c->setPosition(c->getPositionX() + dx, c->getPositionY() + dy);
    const bool sameType = type && *type == type_;
    if (type && *type != type_) type_ = *type;
    if (!sameType) placeLabel();
}

void ChipSet::moveTo(float x, float y, double duration, std::function<void()> onComplete, std::function<void()> onStart,
                     double delay, std::optional<bool> labelMode, bool hideOnArrival) {
    // With no chips neither onStart nor onComplete is called, so a caller must not depend on them
    // for an empty pile.
    if (chips_.empty()) return;
    if (labelMode && !*labelMode && label_) label_->setVisible(false);
    const size_t n = chips_.size();
    std::weak_ptr<Label> label = label_;
    for (size_t m = 0; m < n; ++m) {  // m-th from the top
        auto chip = chips_[n - 1 - m];
        std::vector<ActionPtr> steps;
        // The top chip leaves first and lands lowest, so the pile arrives turned over. Three chips
        // with no delay and a duration of 0.5 leave at 0, 0.1 and 0.2, and onComplete runs at
        // about 0.7.
        steps.push_back(delayTime(delay + 0.1 * static_cast<double>(m)));
        if (m == 0) {
            const bool hideLabel = labelMode && *labelMode;
            steps.push_back(callFunc([label, hideLabel, onStart] {
                if (hideLabel)
                    if (auto l = label.lock()) l->setVisible(false);
                if (onStart) onStart();
            }));
        }
        steps.push_back(
            easeOut(engine::moveTo(duration, {x, y + ChipsConst::CHIP_DELTA_POS.y * size_ * static_cast<float>(m)})));
        // The chip holds its running action, so a strong pointer in the callback would make the
        // two keep each other alive.
        std::weak_ptr<Chip> weak = chip;
        const bool last = m + 1 == n;
        steps.push_back(callFunc([weak, hideOnArrival, last, onComplete] {
            auto c = weak.lock();
            if (!c) return;
            c->setLocalZOrder(kChipZ + 200);
            if (hideOnArrival) c->setVisible(false);
            if (last && onComplete) onComplete();
        }));
        chip->runAction(sequence(std::move(steps)));
    }
}

void ChipSet::setLabelShown(bool shown) {
    labelShown_ = shown;
    if (label_) label_->setVisible(shown && bet_ > 0);
}

void ChipSet::dispose() { removeFromParent(true); }
