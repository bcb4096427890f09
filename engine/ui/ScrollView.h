#pragma once
// Scrolling containers: a scroll view over an inner container, a list view of
// items laid out in a row or column (with row reuse for long lists) and a page
// view of whole-screen pages. A finger travel beyond kDragThreshold makes a
// drag; anything shorter is a tap on whatever was under the finger.
#include <functional>
#include <vector>

#include "engine/core/RowList.h"
#include "engine/ui/Widget.h"

namespace engine {

class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        Scrolling,
        ScrollToTop,
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        BounceTop,
        BounceBottom,
        BounceLeft,
        BounceRight,
        ScrollEnded
    };
    using Callback = std::function<void(ScrollView* sender, EventType type)>;

    ScrollView();

    void setDirection(Direction d) { dir_ = d; }
    Direction getDirection() const { return dir_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_.get(); }
    // Children added through these go into the inner container.
    void addItemChild(const NodePtr& child, int z = 0);
    void removeAllItemChildren();

    // Offset of the inner container's origin from the view's origin (x <= 0 and
    // y between the bottom and top limits). The top is shown at the start.
    Vec2 getInnerContainerPosition() const;
    void setInnerContainerPosition(Vec2 p);  // clamped to the limits
    // Scroll position as 0..100 of the travel (0: top / left).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Animated (time 0: at once) on the node's clock.
    void scrollToTop(float time);
    void scrollToBottom(float time);
    void scrollToPercentVertical(float percent, float time);
    void scrollToPercentHorizontal(float percent, float time);
    // Scrolls so that the inner container point `offset` (from the top-left of
    // the content, x right, y down) comes to the view's top-left.
    void scrollToOffset(Vec2 offset, float time = 0);
    Vec2 getScrollOffset() const;
    bool isScrolling() const { return autoScroll_; }
    bool isDragging() const { return dragging_; }

    void addEventListener(Callback cb) { cb_ = std::move(cb); }

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void onTouchCancelled(const Touch& t) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& t) override;
    void setContentSize(Size s) override;

protected:
    // Limits of the inner container's position.
    float minX() const;
    float minY() const;
    float maxY() const { return 0; }
    float topY() const;  // position showing the top of the content
    void moveInner(Vec2 delta);
    void startAutoScroll(Vec2 target, float time);
    void stepAutoScroll(double dt);
    void releaseDrag();
    void emit(EventType e);
    virtual void onScrolled() {}
    virtual void onDragEnded();
    void beginTouch(const Touch& t);
    void moveTouch(const Touch& t, Widget* sender);
    void endTouch(const Touch& t);

    std::shared_ptr<Layout> inner_;
    Direction dir_ = Direction::Vertical;
    bool bounce_ = false;
    bool dragging_ = false;
    bool touchDown_ = false;
    Vec2 touchStart_;
    bool autoScroll_ = false;
    Vec2 autoFrom_, autoTo_;
    double autoTime_ = 0, autoElapsed_ = 0;
    NodeTimerId autoTimer_ = 0;
    Callback cb_;
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

// Items laid out top to bottom (vertical) or left to right (horizontal) with a
// margin between them. A tap on an item (not a drag) selects it.
class ListView : public ScrollView, public RowList {
public:
    enum class EventType { SelectedItemStart, SelectedItemEnd };
    using ItemCallback = std::function<void(ListView* sender, EventType type)>;
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

    ListView();
    void pushBackCustomItem(const WidgetPtr& item);
    void insertCustomItem(const WidgetPtr& item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<WidgetPtr>& getItems() const { return items_; }
    WidgetPtr getItem(size_t index) const;
    size_t getIndex(const Widget* item) const;  // npos when not an item
    void setItemsMargin(float m);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    // Lays the items out again (also done after every change).
    void refreshView();
    // Scrolls so that the item is at the top (left) of the view.
    void scrollToItem(size_t index, float time = 0);
    // Index of the item last tapped, or -1.
    long getCurSelectedIndex() const { return selected_; }
    void addItemEventListener(ItemCallback cb) { itemCb_ = std::move(cb); }

    // Row reuse: a list of `count` rows of one size, of which only the rows in
    // view (plus one either side) exist. `make` builds a row; `bind` fills a row
    // with the data of an index whenever it comes into view.
    using RowFactory = std::function<WidgetPtr()>;
    using RowBinder = std::function<void(Widget& row, size_t index)>;
    void setReusableRows(size_t count, Size rowSize, RowFactory make, RowBinder bind);
    bool isReusingRows() const { return reuse_; }
    size_t getRowCount() const { return rowCount_; }
    // Rows built so far (tests: stays small for a long list).
    size_t builtRowCount() const { return pool_.size(); }
    // The row widget showing this index, or null when it is not in view.
    WidgetPtr rowForIndex(size_t index) const;
    size_t rowCount() const override { return reuse_ ? rowCount_ : items_.size(); }
    NodePtr rowAt(size_t index) const override { return reuse_ ? rowForIndex(index) : getItem(index); }

    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& t) override;
    void onTouchEnded(const Touch& t) override;

protected:
    void onScrolled() override;
    void layoutReusable();
    void select(size_t index);
    size_t itemIndexFor(Widget* sender) const;

    std::vector<WidgetPtr> items_;
    float margin_ = 0;
    Gravity gravity_ = Gravity::CenterHorizontal;
    long selected_ = -1;
    ItemCallback itemCb_;
    bool reuse_ = false;
    size_t rowCount_ = 0;
    Size rowSize_;
    RowFactory make_;
    RowBinder bind_;
    std::vector<WidgetPtr> pool_;
    std::vector<long> poolIndex_;  // index shown by each pooled row, -1 free
    bool tapOnSelf_ = false;
};
using ListViewPtr = std::shared_ptr<ListView>;

// Pages side by side, one shown at a time; a drag past a quarter of the width
// (or a quick flick) turns the page. The page-turn event fires on every change.
class PageView : public ScrollView {
public:
    enum class EventType { TurningPage };
    using PageCallback = std::function<void(PageView* sender, EventType type)>;

    PageView();
    void addPage(const WidgetPtr& page);
    void insertPage(const WidgetPtr& page, size_t index);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    size_t getPageCount() const { return pages_.size(); }
    WidgetPtr getPage(size_t index) const;
    long getCurrentPageIndex() const { return current_; }
    // Turns to the page (animated over 0.3 s unless time is 0).
    void scrollToPage(size_t index, float time = 0.3f);
    void setCurrentPageIndex(size_t index) { scrollToPage(index, 0); }
    void addPageEventListener(PageCallback cb) { pageCb_ = std::move(cb); }
    void setContentSize(Size s) override;

protected:
    void onDragEnded() override;
    void layoutPages();

    std::vector<WidgetPtr> pages_;
    long current_ = -1;
    PageCallback pageCb_;
};
using PageViewPtr = std::shared_ptr<PageView>;

}  // namespace engine
