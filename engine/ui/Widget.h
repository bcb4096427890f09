#pragma once
// The base of every UI widget: enabled and touch-enabled flags, touch events
// (press, move, release, cancel), a click that fires only when the touch is
// released inside, and hand-over of a touch to an enclosing scroll view when the
// finger starts dragging (so a tap on a list row is told apart from a drag).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

class Widget;
using WidgetPtr = std::shared_ptr<Widget>;

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    Widget();
    ~Widget() override;

    // A disabled widget takes no touches (and draws its disabled look, if any).
    virtual void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    // Only touch-enabled widgets claim touches. Buttons, check boxes, sliders,
    // text fields and scroll views are touch-enabled when made.
    void setTouchEnabled(bool e);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool s);
    bool isSwallowTouches() const { return swallow_; }
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback cb) { touchCb_ = std::move(cb); }
    void addClickEventListener(ClickCallback cb) { clickCb_ = std::move(cb); }

    // Point in world space inside this widget and inside every clipping
    // ancestor (a row scrolled out of its list cannot be hit).
    bool hitTestInTree(Vec2 world) const;

    // The touch in progress was taken by a scroll view: no click follows.
    void cancelPress();

    // Engine use: the touch entry points (also used by tests that bypass the
    // dispatcher).
    virtual bool onTouchBegan(const Touch& t);
    virtual void onTouchMoved(const Touch& t);
    virtual void onTouchEnded(const Touch& t);
    virtual void onTouchCancelled(const Touch& t);

    // Called on an enclosing scroll view for every phase of a child's touch.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& t) {}

    void onEnter() override;
    void onCleanup() override;

    // Where the widget was pressed (world) and where the touch is now.
    Vec2 getTouchBeganPosition() const { return beganPos_; }
    Vec2 getTouchMovePosition() const { return movePos_; }
    Vec2 getTouchEndPosition() const { return endPos_; }

protected:
    // Subclasses redraw their pressed / normal / disabled look here.
    virtual void onPressStateChanged() {}
    virtual void onLookChanged() {}
    // After a release inside (before the click callback).
    virtual void onReleasedInside() {}
    void setHighlighted(bool h);
    void fireTouch(TouchEventType type);
    void propagateToScrollParent(TouchEventType type, const Touch& t);
    void attachListener();

    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool pressed_ = false;  // this widget owns the touch in progress
    bool stolen_ = false;   // a scroll view took the touch over
    Vec2 beganPos_, movePos_, endPos_;
    TouchCallback touchCb_;
    ClickCallback clickCb_;
    std::shared_ptr<TouchListener> listener_;
};

// A plain container (the layout files' "Panel"): an optional flat background
// colour or image, and optional clipping of its children.
class Layout : public Widget {
public:
    Layout();
    void setBackGroundColor(Color4B c);
    void setBackGroundColorEnabled(bool on) {
        bgColorOn_ = on;
        markDirty();
    }
    Color4B getBackGroundColor() const { return bgColor_; }
    bool isBackGroundColorEnabled() const { return bgColorOn_; }
    void setBackGroundImage(const std::string& file, bool scale9 = false);
    const std::string& getBackGroundImage() const { return bgImage_; }
    // Nine-slice insets of the background image (turns nine slices on).
    void setBackGroundImageCapInsets(float l, float t, float r, float b);
    void setClippingEnabled(bool on) {
        clip_ = on;
        markDirty();
    }
    bool isClippingEnabled() const { return clip_; }

    void setContentSize(Size s) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    void visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) override;

protected:
    Color4B bgColor_{0, 0, 0, 0};
    bool bgColorOn_ = false;
    bool clip_ = false;
    std::string bgImage_;
    std::shared_ptr<class Sprite> bg_;
};
using LayoutPtr = std::shared_ptr<Layout>;

// Engine use: the smallest finger travel that turns a touch into a drag.
constexpr float kDragThreshold = 10.0f;

}  // namespace engine
