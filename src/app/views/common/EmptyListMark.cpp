/*
 * Places an empty-list picture as the list's sibling and toggles it from the row count.
 */
#include "app/views/common/EmptyListMark.h"

namespace emptylist {

std::shared_ptr<engine::Sprite> attach(engine::Node& list, const std::string& image) {
    auto mark = std::make_shared<engine::Sprite>(image);
    mark->setName("emptymark");
    const engine::Size s = list.getContentSize();
    const engine::Vec2 a = list.getAnchorPoint();
    // Moves from the list's anchor to its centre: anchor x 0 and width 400 add 200.
    mark->setPosition(list.getPositionX() + (0.5f - a.x) * s.width, list.getPositionY() + (0.5f - a.y) * s.height);
    mark->setVisible(false);
    if (auto* parent = list.getParent()) parent->addChild(mark, list.getLocalZOrder() - 1);
    return mark;
}

void update(engine::Node* mark, size_t rows) {
    if (mark) mark->setVisible(rows == 0);
}

}  // namespace emptylist
