/*
 * Turns raw touches into highlight changes, touch events and clicks, and draws plain panels with a
 * background and clipping. A listener attached on entering the scene calls the four onTouch
 * methods, which share pressed_ (the widget owns the touch) and stolen_ (a scroll view took it).
 * Each phase is also passed to the nearest enclosing scroll view, which can call cancelPress to
 * turn the coming click into a cancel. Hit tests take clipping ancestors into account, so what a
 * Layout cuts off cannot be pressed.
 */
#include "engine/ui/Widget.h"

#include "engine/core/ClippingNode.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace engine {

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() = default;

void Widget::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Clearing pressed_ makes the widget ignore the rest of a touch in progress: neither a click
    // nor a Canceled event follows.
    if (!e) {
        highlighted_ = false;
        pressed_ = false;
    }
    onLookChanged();
    markDirty();
}

void Widget::setTouchEnabled(bool e) {
    touchEnabled_ = e;
    // Outside a running scene nothing is attached yet; onEnter does it later. Once made, the
    // listener is kept and only switched on or off.
    if (e && isRunning()) attachListener();
    if (listener_) listener_->setEnabled(e);
}

void Widget::setSwallowTouches(bool s) {
    swallow_ = s;
    if (listener_) listener_->setSwallowTouches(s);
}

void Widget::attachListener() {
    if (listener_ || !touchEnabled_) return;
    auto l = TouchListener::create();
    l->setSwallowTouches(swallow_);
    // The widget owns the listener, so a strong pointer inside these callbacks would form a cycle
    // and keep both alive.
    std::weak_ptr<Node> weak = weak_from_this();
    auto self = [weak]() -> Widget* {
        auto n = weak.lock();
        return n ? static_cast<Widget*>(n.get()) : nullptr;
    };
    l->onBegan = [self](const Touch& t) {
        Widget* w = self();
        return w && w->onTouchBegan(t);
    };
    l->onMoved = [self](const Touch& t) {
        if (Widget* w = self()) w->onTouchMoved(t);
    };
    l->onEnded = [self](const Touch& t) {
        if (Widget* w = self()) w->onTouchEnded(t);
    };
    l->onCancelled = [self](const Touch& t) {
        if (Widget* w = self()) w->onTouchCancelled(t);
    };
    listener_ = l;
    addTouchListener(l);
}

void Widget::onEnter() { attachListener(); }

void Widget::onCleanup() {
    // The node dropped its listeners; a later re-entry attaches a new one.
    listener_.reset();
    pressed_ = highlighted_ = false;
}

bool Widget::hitTestInTree(Vec2 world) const {
    if (!hitTest(world)) return false;
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* lay = dynamic_cast<Layout*>(p)) {
            if (lay->isClippingEnabled() && !lay->hitTest(world)) return false;
        } else if (auto* clip = dynamic_cast<ClippingNode*>(p)) {
            // An inverted clip is skipped, so it does not block the touch.
            if (!clip->isInverted() && !clip->clipRect().contains(world)) return false;
        }
    }
    return true;
}

void Widget::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    onPressStateChanged();
    markDirty();
}

void Widget::fireTouch(TouchEventType type) {
    if (touchCb_) touchCb_(this, type);
}

void Widget::propagateToScrollParent(TouchEventType type, const Touch& t) {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* sv = dynamic_cast<ScrollView*>(p)) {
            // Only the nearest scroll view is told; the walk stops here.
            sv->interceptTouchEvent(type, this, t);
            return;
        }
    }
}

void Widget::cancelPress() {
    if (!pressed_) return;
    // pressed_ stays true, so later phases still arrive; onTouchEnded then sees stolen_ and sends
    // Canceled in place of a click.
    stolen_ = true;
    setHighlighted(false);
}

bool Widget::onTouchBegan(const Touch& t) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTestInTree(t.location)) return false;
    pressed_ = true;
    // Reset before the scroll view hears of the touch, or a cancelPress made during Began would be
    // wiped out.
    stolen_ = false;
    beganPos_ = movePos_ = t.location;
    setHighlighted(true);
    propagateToScrollParent(TouchEventType::Began, t);
    // The callback may disable or remove the widget; this frame's state stays.
    auto keep = weak_from_this().lock();
    fireTouch(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(const Touch& t) {
    if (!pressed_) return;
    movePos_ = t.location;
    propagateToScrollParent(TouchEventType::Moved, t);
    // The highlight goes off when the finger leaves and returns when it comes back, unless the
    // touch was stolen.
    if (!stolen_) setHighlighted(enabled_ && hitTestInTree(t.location));
    auto keep = weak_from_this().lock();
    fireTouch(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Touch& t) {
    if (!pressed_) return;
    // With pressed_ already false, a cancelPress from the scroll view during Ended does nothing.
    pressed_ = false;
    endPos_ = t.location;
    auto keep = weak_from_this().lock();
    propagateToScrollParent(TouchEventType::Ended, t);
    bool inside = !stolen_ && enabled_ && hitTestInTree(t.location);
    setHighlighted(false);
    if (inside) {
        // The subclass updates its state first, so the touch and click callbacks see the new
        // value, such as a toggled check box.
        onReleasedInside();
        fireTouch(TouchEventType::Ended);
        if (clickCb_) clickCb_(this);
    } else {
        fireTouch(TouchEventType::Canceled);
    }
    stolen_ = false;
}

void Widget::onTouchCancelled(const Touch& t) {
    if (!pressed_) return;
    pressed_ = false;
    auto keep = weak_from_this().lock();
    propagateToScrollParent(TouchEventType::Canceled, t);
    setHighlighted(false);
    fireTouch(TouchEventType::Canceled);
    stolen_ = false;
}

// ---- Layout ----

Layout::Layout() { setAnchorPoint({0, 0}); }

void Layout::setBackGroundColor(Color4B c) {
    bgColor_ = c;
    bgColorOn_ = true;
    markDirty();
}

void Layout::setBackGroundImage(const std::string& file, bool scale9) {
    bgImage_ = file;
    if (file.empty()) {
        if (bg_) bg_->removeFromParent();
        bg_.reset();
        return;
    }
    if (!bg_) {
        bg_ = std::make_shared<Sprite>();
        bg_->setAnchorPoint({0, 0});
        // The very low order keeps the background behind the panel's other children.
        addChild(bg_, -1000);
    }
    bg_->setTexture(file);
    bg_->setScale9Enabled(scale9);
    bg_->setContentSize(getContentSize());
}

void Layout::setBackGroundImageCapInsets(float l, float t, float r, float b) {
    // Insets are not stored without an image, so set the image first.
    if (!bg_) return;
    bg_->setCapInsets(l, t, r, b);
    bg_->setContentSize(getContentSize());
}

void Layout::setContentSize(Size s) {
    Node::setContentSize(s);
    if (bg_) bg_->setContentSize(s);
}

void Layout::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!bgColorOn_ || bgColor_.a == 0) return;
    Color4B c = bgColor_;
    // The product is computed as int, so it cannot overflow: alpha 128 at opacity 128 gives 16384
    // / 255 = 64.
    c.a = static_cast<uint8_t>(c.a * opacity / 255);
    r.fillRect(world, getContentSize().width, getContentSize().height, c);
}

void Layout::visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) {
    if (!clip_ || !isVisible()) {
        Node::visit(r, parentWorld, parentOpacity);
        return;
    }
    Affine world = visitTransform(parentWorld);
    Size s = getContentSize();
    r.pushClip(world.applyRect(Rect(0, 0, s.width, s.height)));
    // Node::visit gets the parent's transform, as in the unclipped case; world serves only for the
    // clip rectangle.
    Node::visit(r, parentWorld, parentOpacity);
    r.popClip();
}

}  // namespace engine
