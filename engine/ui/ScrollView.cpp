/*
 * Moves an inner container behind a clipped view, and builds a list and a pager on that movement.
 * The y axis points up, so the container's y runs from minY() (top of the content showing) to 0
 * (bottom showing), while scroll offsets count down from the top. Touches on the view and touches
 * on its child widgets feed the same beginTouch, moveTouch and endTouch steps, which share
 * touchDown_, dragging_ and touchStart_. Each place that moves the container calls onScrolled()
 * and then emits Scrolling, and the list uses that hook to recycle its rows. The list and the
 * pager store plain indexes, so a change to their vectors must be matched by index fixes and a new
 * layout.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Size with the node's scale applied. The absolute value keeps a mirrored node (scale -1) from
// getting a negative width that would pull its neighbours over it.
Size boxOf(const Node& n) {
    Size s = n.getContentSize();
    return {s.width * std::fabs(n.getScaleX()), s.height * std::fabs(n.getScaleY())};
}
}  // namespace

// ---- ScrollView ----

ScrollView::ScrollView() {
    touchEnabled_ = true;
    clip_ = true;
    inner_ = std::make_shared<Layout>();
    inner_->setAnchorPoint({0, 0});
    // Calls Node's addChild by name so that the container becomes a direct child of the view;
    // content goes one level deeper through addItemChild.
    Node::addChild(inner_, 0);
}

void ScrollView::addItemChild(const NodePtr& child, int z) { inner_->addChild(child, z); }

void ScrollView::removeAllItemChildren() { inner_->removeAllChildren(); }

void ScrollView::setContentSize(Size s) {
    // Read before any size changes, because the offset is measured from topY(), which depends on
    // both the view and the container height. Restoring it afterwards keeps the same content at
    // the top-left, as far as the new limits allow.
    Vec2 off = getScrollOffset();
    Layout::setContentSize(s);
    Size is = inner_->getContentSize();
    // The container only grows here, so it stays at least as large as the view.
    inner_->setContentSize({std::max(is.width, s.width), std::max(is.height, s.height)});
    scrollToOffset(off, 0);
}

void ScrollView::setInnerContainerSize(Size s) {
    Vec2 off = getScrollOffset();
    Size v = getContentSize();
    inner_->setContentSize({std::max(s.width, v.width), std::max(s.height, v.height)});
    scrollToOffset(off, 0);
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// Zero when the content fits the view, otherwise negative by the part that does not fit: a 100
// wide view over 300 of content gives -200.
float ScrollView::minX() const { return std::min(0.0f, getContentSize().width - inner_->getContentSize().width); }
float ScrollView::minY() const { return std::min(0.0f, getContentSize().height - inner_->getContentSize().height); }
float ScrollView::topY() const { return minY(); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::setInnerContainerPosition(Vec2 p) {
    p.x = std::clamp(p.x, minX(), 0.0f);
    p.y = std::clamp(p.y, minY(), maxY());
    inner_->setPosition(p);
    // Subclasses update their content before listeners hear Scrolling. Both calls happen even when
    // clamping left the position where it was.
    onScrolled();
    emit(EventType::Scrolling);
}

float ScrollView::getScrolledPercentVertical() const {
    // With a view 100 high over 300 of content, minY() is -200, so a container y of -50 gives 150
    // / 200, or 75 percent. Content that fits has no travel and reports 0, which also avoids a
    // division by zero.
    float range = maxY() - minY();
    if (range <= 0) return 0;
    return (inner_->getPositionY() - minY()) / range * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float range = -minX();
    if (range <= 0) return 0;
    return -inner_->getPositionX() / range * 100.0f;
}

void ScrollView::jumpToTop() { setInnerContainerPosition({inner_->getPositionX(), topY()}); }
void ScrollView::jumpToBottom() { setInnerContainerPosition({inner_->getPositionX(), maxY()}); }
void ScrollView::jumpToLeft() { setInnerContainerPosition({0, inner_->getPositionY()}); }
void ScrollView::jumpToRight() { setInnerContainerPosition({minX(), inner_->getPositionY()}); }

void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0); }

void ScrollView::scrollToTop(float time) { startAutoScroll({inner_->getPositionX(), topY()}, time); }
void ScrollView::scrollToBottom(float time) { startAutoScroll({inner_->getPositionX(), maxY()}, time); }

void ScrollView::scrollToPercentVertical(float percent, float time) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // The inverse of getScrolledPercentVertical: 0 percent lands on minY() and 100 percent on
    // maxY().
    startAutoScroll({inner_->getPositionX(), minY() + (maxY() - minY()) * p}, time);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    startAutoScroll({minX() * p, inner_->getPositionY()}, time);
}

// Turns a top-left, y-down offset into a container position. Going down the content raises the
// container, hence the plus on y and the minus on x. Offsets out of range are clamped in
// startAutoScroll.
void ScrollView::scrollToOffset(Vec2 offset, float time) { startAutoScroll({-offset.x, topY() + offset.y}, time); }

Vec2 ScrollView::getScrollOffset() const { return {-inner_->getPositionX(), inner_->getPositionY() - topY()}; }

void ScrollView::emit(EventType e) {
    if (cb_) cb_(this, e);
}

// Single entry for programmed moves: it clamps the target and drops a running animation before
// starting another, so at most one timer drives the container.
void ScrollView::startAutoScroll(Vec2 target, float time) {
    target.x = std::clamp(target.x, minX(), 0.0f);
    target.y = std::clamp(target.y, minY(), maxY());
    if (autoTimer_) unschedule(autoTimer_);
    autoTimer_ = 0;
    autoScroll_ = false;
    // Without a duration, or while the node is not running, the move is done at once. This path
    // emits Scrolling but no ScrollEnded.
    if (time <= 0 || !isRunning()) {
        setInnerContainerPosition(target);
        return;
    }
    autoScroll_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoTime_ = time;
    autoElapsed_ = 0;
    autoTimer_ = schedule([this](double dt) { stepAutoScroll(dt); }, 0);
}

void ScrollView::stepAutoScroll(double dt) {
    autoElapsed_ += dt;
    double t = std::min(1.0, autoElapsed_ / autoTime_);
    // Fast at first, slow at the end: halfway through the time (t = 0.5), e is 0.75, so three
    // quarters of the way is done.
    double e = 1 - (1 - t) * (1 - t);  // ease out
    Vec2 p = autoFrom_ + (autoTo_ - autoFrom_) * static_cast<float>(e);
    // Lands on the exact target instead of a rounded sum.
    if (t >= 1) p = autoTo_;
    // Set directly rather than through setInnerContainerPosition, whose clamp would make a spring
    // back from beyond an edge jump to the limit on its first step.
    inner_->setPosition(p);
    onScrolled();
    emit(EventType::Scrolling);
    if (t >= 1) {
        // The state is cleared before ScrollEnded goes out, so a listener can start a new scroll
        // from it.
        autoScroll_ = false;
        if (autoTimer_) unschedule(autoTimer_);
        autoTimer_ = 0;
        emit(EventType::ScrollEnded);
    }
}

// Applies one drag step. Movement across a single scroll direction is dropped, and only the drag
// path reports ScrollToTop and ScrollToBottom.
void ScrollView::moveInner(Vec2 delta) {
    if (dir_ == Direction::Vertical) delta.x = 0;
    if (dir_ == Direction::Horizontal) delta.y = 0;
    if (dir_ == Direction::None) return;
    Size v = getContentSize();
    Vec2 cur = inner_->getPosition();
    auto limit = [&](float at, float moved, float lo, float hi, float span) {
        float value = at + moved;
        if (!bounce_) return std::clamp(value, lo, hi);
        // Past the edge the content follows the finger at half speed, up to half the view.
        if ((value > hi && at >= hi) || (value < lo && at <= lo)) value = at + moved / 2;
        return std::clamp(value, lo - span / 2, hi + span / 2);
    };
    Vec2 p{limit(cur.x, delta.x, minX(), 0, v.width), limit(cur.y, delta.y, minY(), maxY(), v.height)};
    Vec2 before = inner_->getPosition();
    inner_->setPosition(p);
    onScrolled();
    emit(EventType::Scrolling);
    if (!bounce_) {
        // Comparing with the position before the step makes the event fire once on arrival, not on
        // each further move against the edge.
        if (delta.y > 0 && p.y >= maxY() && before.y < maxY()) emit(EventType::ScrollToBottom);
        if (delta.y < 0 && p.y <= minY() && before.y > minY()) emit(EventType::ScrollToTop);
    }
}

void ScrollView::releaseDrag() { onDragEnded(); }

// Settles the container after a drag. Within the limits the scroll is over and ScrollEnded goes
// out now; beyond them the bounce events come first, and the animated return sends ScrollEnded
// when it finishes.
void ScrollView::onDragEnded() {
    Vec2 p = inner_->getPosition();
    Vec2 clamped{std::clamp(p.x, minX(), 0.0f), std::clamp(p.y, minY(), maxY())};
    if (clamped == p) {
        emit(EventType::ScrollEnded);
        return;
    }
    if (p.y > maxY()) emit(EventType::BounceBottom);
    if (p.y < minY()) emit(EventType::BounceTop);
    if (p.x > 0) emit(EventType::BounceLeft);
    if (p.x < minX()) emit(EventType::BounceRight);
    startAutoScroll(clamped, 0.3f);
}

void ScrollView::beginTouch(const Touch& t) {
    // A finger put down stops a running scroll where it is. No ScrollEnded is sent for the
    // interrupted animation.
    if (autoTimer_) unschedule(autoTimer_);
    autoTimer_ = 0;
    autoScroll_ = false;
    touchDown_ = true;
    dragging_ = false;
    touchStart_ = t.location;
}

// Turns finger moves into a drag once the travel is long enough. `sender` is the child widget that
// holds the touch, or null when the view itself was touched.
void ScrollView::moveTouch(const Touch& t, Widget* sender) {
    if (!touchDown_) return;
    if (!dragging_) {
        Vec2 d = t.location - touchStart_;
        // Travel counts along the scroll direction only, so a sideways wobble on a vertical list
        // stays a tap.
        float travel = dir_ == Direction::Vertical     ? std::fabs(d.y)
                       : dir_ == Direction::Horizontal ? std::fabs(d.x)
                                                       : std::hypot(d.x, d.y);
        if (dir_ == Direction::None || travel < kDragThreshold) return;
        dragging_ = true;
        // The child gives up its press, so that letting go after a drag does not count as a click
        // on it.
        if (sender) sender->cancelPress();
        else stolen_ = true;  // no click on the view after a drag
        // The first step covers the whole way since touch-down, so the content catches up with the
        // finger. It already includes this event's delta, hence the return before the line that
        // adds getDelta().
        moveInner(t.location - touchStart_);
        return;
    }
    moveInner(t.getDelta());
}

void ScrollView::endTouch(const Touch&) {
    if (!touchDown_) return;
    touchDown_ = false;
    if (dragging_) {
        // Cleared before the release handler runs, so isDragging() is already false for listeners
        // called from it.
        dragging_ = false;
        releaseDrag();
    }
}

bool ScrollView::onTouchBegan(const Touch& t) {
    if (!Widget::onTouchBegan(t)) return false;
    beginTouch(t);
    return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
    if (!pressed_) return;
    moveTouch(t, nullptr);
    Widget::onTouchMoved(t);
}

void ScrollView::onTouchEnded(const Touch& t) {
    // Saved before the base handler runs, so that ending the drag does not depend on what that
    // handler leaves in pressed_.
    bool was = pressed_;
    if (was && dragging_) stolen_ = true;
    Widget::onTouchEnded(t);
    if (was) endTouch(t);
}

// A cancelled touch settles like a lifted finger, so content pulled past an edge still returns.
void ScrollView::onTouchCancelled(const Touch& t) {
    bool was = pressed_;
    Widget::onTouchCancelled(t);
    if (was) endTouch(t);
}

// Touches that began on a child widget arrive here and run through the same steps as touches on
// the view itself.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& t) {
    switch (type) {
        case TouchEventType::Began: beginTouch(t); break;
        case TouchEventType::Moved: moveTouch(t, sender); break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled: endTouch(t); break;
    }
}

// ---- ListView ----

ListView::ListView() = default;

void ListView::pushBackCustomItem(const WidgetPtr& item) { insertCustomItem(item, items_.size()); }

// Adds an item at the index, or at the end when the index is too large. Null items are ignored,
// and so is the call once the list reuses rows, because items_ is then not what is shown.
void ListView::insertCustomItem(const WidgetPtr& item, size_t index) {
    if (!item || reuse_) return;
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<long>(index), item);
    inner_->addChild(item);
    refreshView();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    // This copy keeps the item alive after the erase, for the removal from its parent.
    WidgetPtr item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    item->removeFromParent();
    // The selection follows its item: with 3 selected, removing 1 makes it 2, and removing 3
    // itself clears it.
    if (selected_ == static_cast<long>(index)) selected_ = -1;
    else if (selected_ > static_cast<long>(index)) --selected_;
    refreshView();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    for (auto& it : items_) it->removeFromParent();
    items_.clear();
    selected_ = -1;
    refreshView();
}

WidgetPtr ListView::getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

size_t ListView::getIndex(const Widget* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return i;
    return static_cast<size_t>(-1);
}

void ListView::setItemsMargin(float m) {
    margin_ = m;
    refreshView();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    refreshView();
}

// Sizes the container to the items and places them one after another, keeping the scroll offset.
// With row reuse it only refreshes the window of rows. Directions None and Both are laid out as a
// column.
void ListView::refreshView() {
    if (reuse_) {
        layoutReusable();
        return;
    }
    Vec2 off = getScrollOffset();
    Size v = getContentSize();
    bool vertical = dir_ != Direction::Horizontal;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size b = boxOf(*items_[i]);
        total += vertical ? b.height : b.width;
        // Margins go between items only: three rows of 40 with a margin of 10 make 140, not 150.
        if (i + 1 < items_.size()) total += margin_;
    }
    Size is = vertical ? Size{v.width, std::max(total, v.height)} : Size{std::max(total, v.width), v.height};
    inner_->setContentSize(is);
    // A column is filled downwards from the container's top edge. With the 140 above in a view 100
    // high, the rows' bottom edges are at 100, 50 and 0. A short column still starts at the top,
    // because the container is at least as high as the view.
    float cursor = vertical ? is.height : 0;
    for (auto& item : items_) {
        Size b = boxOf(*item);
        Vec2 a = item->getAnchorPoint();
        float x, y;
        if (vertical) {
            // A gravity meant for the other direction, such as Top in a column, falls through to
            // centred.
            float left = gravity_ == Gravity::Left    ? 0
                         : gravity_ == Gravity::Right ? v.width - b.width
                                                      : (v.width - b.width) / 2;
            // A position refers to the anchor point, so the anchor's share of the box is added to
            // its left and bottom edge.
            x = left + a.x * b.width;
            y = cursor - b.height + a.y * b.height;
            cursor -= b.height + margin_;
        } else {
            float bottom = gravity_ == Gravity::Bottom ? 0
                           : gravity_ == Gravity::Top  ? v.height - b.height
                                                       : (v.height - b.height) / 2;
            x = cursor + a.x * b.width;
            y = bottom + a.y * b.height;
            cursor += b.width + margin_;
        }
        item->setPosition(x, y);
    }
    scrollToOffset(off, 0);
}

void ListView::scrollToItem(size_t index, float time) {
    if (reuse_) {
        if (index >= rowCount_) return;
        float step = (dir_ == Direction::Horizontal ? rowSize_.width : rowSize_.height) + margin_;
        Vec2 off = dir_ == Direction::Horizontal ? Vec2{step * index, 0} : Vec2{0, step * index};
        scrollToOffset(off, time);
        return;
    }
    if (index >= items_.size()) return;
    const auto& item = items_[index];
    Size b = boxOf(*item);
    Vec2 a = item->getAnchorPoint();
    Size is = inner_->getContentSize();
    if (dir_ == Direction::Horizontal) {
        float left = item->getPositionX() - a.x * b.width;
        scrollToOffset({left, 0}, time);
    } else {
        float top = item->getPositionY() - a.y * b.height + b.height;
        // The item's top edge becomes a distance from the content's top. In a view 100 high over
        // 140 of content, a row with its top at 90 asks for 50 but gets 40, the furthest the
        // content can go.
        scrollToOffset({0, is.height - top}, time);
    }
}

// Switches the list to pooled rows and drops its items and any earlier pool. Calling it again
// replaces count, size and callbacks, and starts from the top.
void ListView::setReusableRows(size_t count, Size rowSize, RowFactory make, RowBinder bind) {
    for (auto& it : items_) it->removeFromParent();
    items_.clear();
    for (auto& r : pool_) r->removeFromParent();
    pool_.clear();
    poolIndex_.clear();
    reuse_ = true;
    rowCount_ = count;
    rowSize_ = rowSize;
    make_ = std::move(make);
    bind_ = std::move(bind);
    selected_ = -1;
    Size v = getContentSize();
    bool vertical = dir_ != Direction::Horizontal;
    // The zero case is separate because count is unsigned and count - 1 would wrap to a huge
    // number. For 1000 rows of 50 with a margin of 10 the length is 59990.
    float total = count == 0 ? 0 : (vertical ? rowSize.height : rowSize.width) * count + margin_ * (count - 1);
    inner_->setContentSize(vertical ? Size{v.width, std::max(total, v.height)}
                                    : Size{std::max(total, v.width), v.height});
    // The row fields must be set by now, since this move already runs layoutReusable through
    // onScrolled.
    setInnerContainerPosition({0, topY()});
    layoutReusable();
}

WidgetPtr ListView::rowForIndex(size_t index) const {
    for (size_t i = 0; i < pool_.size(); ++i)
        if (poolIndex_[i] == static_cast<long>(index)) return pool_[i];
    return nullptr;
}

// Keeps pooled widgets on the indexes in and around the view. pool_ and poolIndex_ run in
// parallel: a slot with -1 is hidden and free for another index.
void ListView::layoutReusable() {
    if (!reuse_ || !make_) return;
    bool vertical = dir_ != Direction::Horizontal;
    float step = (vertical ? rowSize_.height : rowSize_.width) + margin_;
    // A step of zero or less would break the divisions below, and with no rows there is nothing to
    // show, so the whole pool is hidden and freed.
    if (step <= 0 || rowCount_ == 0) {
        for (auto& r : pool_) r->setVisible(false);
        std::fill(poolIndex_.begin(), poolIndex_.end(), -1);
        return;
    }
    Size v = getContentSize();
    Vec2 off = getScrollOffset();
    float start = vertical ? off.y : off.x;
    float span = vertical ? v.height : v.width;
    // One spare row is added on each side of the view. With a step of 50, a view of 200 and an
    // offset of 120, first is 2 - 1 = 1 and last is 7 + 1 = 8.
    long first = static_cast<long>(std::floor(start / step)) - 1;
    long last = static_cast<long>(std::ceil((start + span) / step)) + 1;
    first = std::max(0L, first);
    last = std::min(static_cast<long>(rowCount_) - 1, last);
    // Free the rows that left the window.
    for (size_t i = 0; i < pool_.size(); ++i)
        if (poolIndex_[i] < first || poolIndex_[i] > last) {
            poolIndex_[i] = -1;
            pool_[i]->setVisible(false);
        }
    Size is = inner_->getContentSize();
    for (long idx = first; idx <= last; ++idx) {
        // A row already showing this index is neither moved nor bound again, so bind_ runs only
        // when an index enters the window.
        if (rowForIndex(static_cast<size_t>(idx))) continue;
        // The pool's size stands for "no free slot"; a new row is built only when the search below
        // finds none.
        size_t slot = pool_.size();
        for (size_t i = 0; i < pool_.size(); ++i)
            if (poolIndex_[i] < 0) {
                slot = i;
                break;
            }
        if (slot == pool_.size()) {
            WidgetPtr row = make_();
            // A factory that returns null ends this pass and leaves the remaining indexes without
            // a row.
            if (!row) return;
            pool_.push_back(row);
            poolIndex_.push_back(-1);
            inner_->addChild(row);
        }
        WidgetPtr row = pool_[slot];
        poolIndex_[slot] = idx;
        row->setVisible(true);
        Vec2 a = row->getAnchorPoint();
        if (vertical) {
            // Counted down from the container's top: in a container 1000 high with a step of 60,
            // row 2 has its top at 880. rowSize_ is used for the placement, not the widget's own
            // size.
            float top = is.height - step * static_cast<float>(idx);
            row->setPosition((v.width - rowSize_.width) / 2 + a.x * rowSize_.width,
                             top - rowSize_.height + a.y * rowSize_.height);
        } else {
            row->setPosition(step * static_cast<float>(idx) + a.x * rowSize_.width,
                             (v.height - rowSize_.height) / 2 + a.y * rowSize_.height);
        }
        if (bind_) bind_(*row, static_cast<size_t>(idx));
    }
}

void ListView::onScrolled() {
    if (reuse_) layoutReusable();
}

// Climbs from the touched widget to the ancestor directly inside the container, so a button nested
// in a row finds that row's index. Gives size_t(-1) for a widget outside the rows or a free pooled
// row.
size_t ListView::itemIndexFor(Widget* sender) const {
    const Node* n = sender;
    while (n && n->getParent() != inner_.get()) n = n->getParent();
    if (!n) return static_cast<size_t>(-1);
    if (reuse_) {
        for (size_t i = 0; i < pool_.size(); ++i)
            if (pool_[i].get() == n && poolIndex_[i] >= 0) return static_cast<size_t>(poolIndex_[i]);
        return static_cast<size_t>(-1);
    }
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == n) return i;
    return static_cast<size_t>(-1);
}

void ListView::select(size_t index) {
    selected_ = static_cast<long>(index);
    // Holds a reference to the list during the callback, which may drop the last other one.
    auto keep = weak_from_this().lock();
    if (itemCb_) itemCb_(this, EventType::SelectedItemEnd);
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& t) {
    // Read first, because the base call clears dragging_ on Ended and a finished drag would then
    // look like a tap.
    bool wasDragging = dragging_;
    ScrollView::interceptTouchEvent(type, sender, t);
    if (type == TouchEventType::Began) {
        if (itemCb_ && itemIndexFor(sender) != static_cast<size_t>(-1)) itemCb_(this, EventType::SelectedItemStart);
    } else if (type == TouchEventType::Ended && !wasDragging) {
        size_t idx = itemIndexFor(sender);
        // The finger must still be over the widget it pressed; sliding off before lifting selects
        // nothing.
        if (idx != static_cast<size_t>(-1) && sender->hitTestInTree(t.location)) select(idx);
    }
}

void ListView::onTouchEnded(const Touch& t) {
    bool tap = pressed_ && !dragging_;
    ScrollView::onTouchEnded(t);
    if (!tap || !hitTestInTree(t.location)) return;
    // A tap on a row that takes no touches itself.
    auto rows = reuse_ ? pool_ : items_;
    for (auto& row : rows) {
        if (!row->isVisible() || !row->hitTest(t.location)) continue;
        size_t idx = itemIndexFor(row.get());
        if (idx != static_cast<size_t>(-1)) select(idx);
        return;
    }
}

// ---- PageView ----

PageView::PageView() { dir_ = Direction::Horizontal; }

void PageView::addPage(const WidgetPtr& page) { insertPage(page, pages_.size()); }

void PageView::insertPage(const WidgetPtr& page, size_t index) {
    if (!page) return;
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    inner_->addChild(page);
    // The first page becomes current. Later, a page inserted at or before the current one shifts
    // the index so that the same page stays shown: current 1 with an insert at 0 becomes 2.
    if (current_ < 0) current_ = 0;
    else if (static_cast<long>(index) <= current_ && pages_.size() > 1) ++current_;
    layoutPages();
}

void PageView::removePageAtIndex(size_t index) {
    if (index >= pages_.size()) return;
    pages_[index]->removeFromParent();
    pages_.erase(pages_.begin() + static_cast<long>(index));
    // When the current page is removed, the one that takes its place becomes current, or the new
    // last page if it was at the end. Removing an earlier page moves the index down by one.
    if (pages_.empty()) current_ = -1;
    else if (current_ >= static_cast<long>(pages_.size())) current_ = static_cast<long>(pages_.size()) - 1;
    else if (static_cast<long>(index) < current_) --current_;
    layoutPages();
}

void PageView::removeAllPages() {
    for (auto& p : pages_) p->removeFromParent();
    pages_.clear();
    current_ = -1;
    layoutPages();
}

WidgetPtr PageView::getPage(size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }

void PageView::setContentSize(Size s) {
    ScrollView::setContentSize(s);
    // Page positions are multiples of the view width, so a new size needs them placed again and
    // the scroll put back on a page boundary.
    layoutPages();
}

// Gives each page a slot one view wide, centres it there and jumps to the current page, which also
// stops a page turn in progress.
void PageView::layoutPages() {
    Size v = getContentSize();
    inner_->setContentSize({std::max(v.width, v.width * static_cast<float>(pages_.size())), v.height});
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto& p = pages_[i];
        Vec2 a = p->getAnchorPoint();
        Size b = boxOf(*p);
        p->setPosition(v.width * static_cast<float>(i) + (v.width - b.width) / 2 + a.x * b.width,
                       (v.height - b.height) / 2 + a.y * b.height);
    }
    if (current_ >= 0) startAutoScroll({-v.width * static_cast<float>(current_), 0}, 0);
}

void PageView::scrollToPage(size_t index, float time) {
    if (pages_.empty()) return;
    index = std::min(index, pages_.size() - 1);
    long before = current_;
    // Set before the scroll starts, so listeners of Scrolling already read the new index.
    // TurningPage follows once the scroll is started, not when the animation ends, and only if the
    // index changed.
    current_ = static_cast<long>(index);
    startAutoScroll({-getContentSize().width * static_cast<float>(index), 0}, time);
    if (before != current_) {
        auto keep = weak_from_this().lock();
        if (pageCb_) pageCb_(this, EventType::TurningPage);
    }
}

// Replaces the base settling: the container always heads for a page boundary, and one drag turns
// at most one page.
void PageView::onDragEnded() {
    if (pages_.empty()) return;
    float w = getContentSize().width;
    if (w <= 0) return;
    // Distance from the current page's resting place, positive towards later pages. At width 400
    // on page 1, a container x of -520 gives 120, which is over the quarter of 100, so page 2 is
    // chosen.
    float moved = -inner_->getPositionX() - w * static_cast<float>(current_);
    long target = current_;
    if (moved > w / 4) ++target;
    else if (moved < -w / 4) --target;
    target = std::clamp(target, 0L, static_cast<long>(pages_.size()) - 1);
    // Also called when the target is the current page, to slide it back into place; no TurningPage
    // is sent then.
    scrollToPage(static_cast<size_t>(target), 0.3f);
}

}  // namespace engine
