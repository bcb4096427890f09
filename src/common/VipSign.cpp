/*
 * Builds the badge's image path, type 1 and level 2 giving "vip/v1_2.png", and adds its sprite.
 */
#include "common/VipSign.h"

std::string VipSign::imageFor(int64_t vipType, int64_t vipLevel) {
    return "vip/v" + std::to_string(vipType) + "_" + std::to_string(vipLevel) + ".png";
}

VipSign::VipSign(int64_t vipType, int64_t vipLevel) {
    sprite_ = std::make_shared<engine::Sprite>(imageFor(vipType, vipLevel));
    addChild(sprite_);
}
