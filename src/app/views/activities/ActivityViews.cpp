/*
 * Stateless helpers for building activity windows: modal parameters, placing a root so that it
 * fits the window, adding a picture as a child and choosing an item's image path.
 */
#include "app/views/activities/ActivityViews.h"

#include <algorithm>

#include "app/platform/ScreenUtils.h"
#include "engine/core/Director.h"
#include "engine/services/FileSystem.h"

namespace activityviews {

WndParams modalParams(const char* layout) {
    WndParams p;
    p.layout = layout;
    p.modal = true;
    return p;
}

void fitCentre(engine::Node& root, float w, float h) {
    const auto win = engine::director().getWinSize();
    // The 1.0 caps the scale, so a root is shrunk but never enlarged: 1280 x 720 in a 960 x 640
    // window gives ratios of 0.75 and 0.89, and 0.75 is used.
    root.setScale(std::min({1.0f, win.width / w, win.height / h}));
    root.setAnchorPoint({0.5f, 0.5f});
    root.setPosition(screen::centre());
}

std::shared_ptr<engine::Sprite> mark(engine::Node& parent, const std::string& image, float x, float y,
                                     const std::string& name) {
    auto s = std::make_shared<engine::Sprite>(image);
    s->setPosition({x, y});
    if (!name.empty()) s->setName(name);
    parent.addChild(s, 5);
    return s;
}

std::string itemPicture(const std::string& itemId) {
    const std::string prop = "prop/g" + itemId + ".png";
    if (engine::FileSystem::instance().isFileFound(prop)) return prop;
    return "gift/g" + itemId + ".png";
}

}  // namespace activityviews
