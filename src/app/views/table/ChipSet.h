#pragma once
// One chip of one denomination, and an amount drawn as a pile of at most eight
// chips with the amount written beside it. The pile is a node: its chips, label
// and plate are its children (placed in its parent's space) and go with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

class Chip : public engine::Sprite {
public:
    static constexpr float SIZE = 54;
    explicit Chip(size_t index);  // denomination index 1..27
    size_t index() const { return index_; }
    static engine::Size getContentSizeStatic() { return {SIZE, SIZE}; }
    static engine::Size getScaleSize();

private:
    size_t index_;
};

class ChipSet : public engine::Node {
public:
    static constexpr int CHIP_Z = 20;  // the parent's z of a pile added by create

    explicit ChipSet(std::string plateImage = {});
    // A pile added to `parent` (none: standing alone until added).
    static std::shared_ptr<ChipSet> create(engine::Node* parent, std::string plateImage = {}, int z = CHIP_Z - 2);

    // Denomination indexes (1..27) of the pile for an amount, bottom chip first.
    static std::vector<size_t> pileFor(int64_t amount);

    // The pile's size against the standard one (chips, their step and the
    // amount alike); set before the bet.
    void setSize(float factor) { size_ = factor > 0 ? factor : 1; }
    float size() const { return size_; }
    void setBet(int64_t amount, int type, float x, float y);
    void updateBet(int64_t amount);
    int64_t getBet() const { return bet_; }
    int chipType() const { return type_; }
    // Moves the pile's base (its children); the node itself stays where it was added.
    void moveBase(float x, float y, std::optional<int> type = {});
    // The node stays at its parent's origin: moveBase moves the pile.
    void setPosition(float, float) = delete;
    engine::Vec2 getPosition() const = delete;
    void moveTo(float x, float y, double duration, std::function<void()> onComplete = {},
                std::function<void()> onStart = {}, double delay = 0, std::optional<bool> labelMode = {},
                bool hideOnArrival = false);
    // The pile leaves its parent.
    void dispose();
    // Off where the amount already stands beside the stack on the table.
    void setLabelShown(bool shown);

    const std::vector<std::shared_ptr<Chip>>& chips() const { return chips_; }
    std::shared_ptr<engine::Label> label() const { return label_; }
    engine::SpritePtr plate() const { return plate_; }
    engine::Vec2 base() const { return {cx_, cy_}; }

private:
    void buildPile();
    void placeLabel();
    std::string plateImage_;
    std::vector<std::shared_ptr<Chip>> chips_;
    int64_t bet_ = 0;
    int type_ = 0;
    float cx_ = 0, cy_ = 0;
    bool labelShown_ = true;
    float size_ = 1;
    std::shared_ptr<engine::Label> label_;
    engine::SpritePtr plate_;
};
