/*
 * Builds a round player picture from a base disc, a photo clipped to that disc and a ring on top.
 * load() shows the default photo at once and swaps in the player's own when the lookup delivers a
 * path.
 */
#include "app/views/common/CircleAvatar.h"

#include <algorithm>

#include "app/platform/HeadImg.h"
#include "engine/core/ClippingNode.h"

CircleAvatar::CircleAvatar(float size) : size_(size) {
    setName("avatar");
    setContentSize({size, size});
    setAnchorPoint({0.5f, 0.5f});
    auto base = std::make_shared<engine::Sprite>(BASE);
    base->setPosition({size / 2, size / 2});
    // The art is scaled against a size of 90, so an avatar of 45 draws it at half scale.
    base->setScale(size / 90);
    addChild(base, 0);
    auto stencil = std::make_shared<engine::Sprite>(BASE);
    stencil->setScale(size / 90);
    auto clip = std::make_shared<engine::ClippingNode>(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition({size / 2, size / 2});
    addChild(clip, 1);
    photo_ = std::make_shared<engine::Sprite>(DEFAULT_PHOTO);
    photo_->setName("avatarPhoto");
    clip->addChild(photo_);
    show(DEFAULT_PHOTO);
    auto ring = std::make_shared<engine::Sprite>(RING);
    ring->setPosition({size / 2, size / 2});
    ring->setScale(size / 90);
    addChild(ring, 2);
}

// Accepts 1 to 64 ASCII letters and digits; dots, slashes, blanks and accented letters are
// refused.
bool CircleAvatar::plainId(std::string_view userId) {
    return !userId.empty() && userId.size() <= 64 && std::all_of(userId.begin(), userId.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

void CircleAvatar::show(const std::string& path) {
    photo_->setTexture(path);
    const auto s = photo_->getContentSize();
    const float longest = std::max(s.width, s.height);
    // Fits the longer side: at size 90 a 200 by 100 photo gets scale 0.45 and shows as 90 by 45.
    photo_->setScale(longest > 0 ? size_ / longest : 1);
    shown_ = path;
}

void CircleAvatar::load(const std::string& userId, bool useBlacklist) {
    show(DEFAULT_PHOTO);
    // Set before the id check, so even a refused id makes replies to earlier loads stale.
    asked_ = userId;
    if (!plainId(userId)) return;
    // The avatar may be gone when the reply comes, so the callback holds it weakly.
    std::weak_ptr<Node> weak = weak_from_this();
    auto done = [weak, userId](const std::optional<std::string>& path, const engine::Value&) {
        auto self = std::static_pointer_cast<CircleAvatar>(weak.lock());
        // A later load for another player wins.
        if (!self || !path || self->asked_ != userId) return;
        self->show(*path);
    };
    if (useBlacklist) getHeadImgWithBlacklist(userId, done);
    else getHeadImg(userId, done);
}
