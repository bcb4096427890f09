#pragma once
// A player's picture clipped to a circle ("friend/head2.png" as stencil and
// base) under the ring "friend/head1.png"; the default picture shows until the
// avatar arrives. Avatars are asked for only for ids of plain digits and
// letters, so no path or address characters reach a file name or a request.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class CircleAvatar : public engine::Node {
public:
    static constexpr const char* BASE = "friend/head2.png";
    static constexpr const char* RING = "friend/head1.png";
    static constexpr const char* DEFAULT_PHOTO = "playerInit.png";

    // `size`: the circle's diameter.
    explicit CircleAvatar(float size = 86);
    static std::shared_ptr<CircleAvatar> create(float size = 86) { return std::make_shared<CircleAvatar>(size); }

    // Shows the default picture, then the avatar when one comes; with the
    // blacklist, a user whose download failed earlier gets none.
    void load(const std::string& userId, bool useBlacklist = false);
    static bool plainId(std::string_view userId);
    const std::string& shownPhoto() const { return shown_; }

private:
    void show(const std::string& path);
    float size_;
    std::shared_ptr<engine::Sprite> photo_;
    std::string shown_;
    std::string asked_;
};
