#pragma once
// The picture a list's box shows while the list has no rows, so that an empty
// list reads as a finished, empty panel rather than a blank box. It stands in
// the list's parent at the list's centre (scrolling leaves it in place) and
// takes no touches.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace emptylist {

inline constexpr const char* kItems = "images/common/empty_box.png";
inline constexpr const char* kMail = "images/common/empty_mail.png";
inline constexpr const char* kFriends = "images/common/empty_friends.png";

// Adds the mark "emptymark", hidden, beside `list` (which must have a parent).
std::shared_ptr<engine::Sprite> attach(engine::Node& list, const std::string& image);
// Shows the mark while `rows` is 0.
void update(engine::Node* mark, size_t rows);

}  // namespace emptylist
