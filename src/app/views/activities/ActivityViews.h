#pragma once
// Small steps the activity windows share.
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace activityviews {
// A modal window with its layout.
WndParams modalParams(const char* layout);
// Centres a layout root drawn for `w` x `h`, shrunk so that all of it shows.
void fitCentre(engine::Node& root, float w = 1280, float h = 720);
// A picture on `parent` at (x, y) of the parent's space, named `name`.
std::shared_ptr<engine::Sprite> mark(engine::Node& parent, const std::string& image, float x, float y,
                                     const std::string& name = "");
// The picture of an item: the props picture when the file exists, else the gift one.
std::string itemPicture(const std::string& itemId);
}  // namespace activityviews
