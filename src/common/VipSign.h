/*
 * Wraps one sprite, picked by type and level, in a node of its own. The picture is chosen in the
 * constructor, so another level takes a new badge.
 */
#pragma once
// The VIP badge: one sprite "vip/v<type>_<level>.png" at the node's origin.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Sprite.h"

class VipSign : public engine::Node {
public:
    VipSign(int64_t vipType, int64_t vipLevel);
    static std::shared_ptr<VipSign> create(int64_t vipType, int64_t vipLevel) {
        return std::make_shared<VipSign>(vipType, vipLevel);
    }
    // Puts both numbers into the name as given, without a range check.
    static std::string imageFor(int64_t vipType, int64_t vipLevel);
    std::shared_ptr<engine::Sprite> sprite() const { return sprite_; }

private:
    std::shared_ptr<engine::Sprite> sprite_;
};
