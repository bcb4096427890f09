/*
 * Implements the stock controls: button, check box, slider, text field, loading bar, image and
 * text. Pictures sit in ImageSlots: loadSlot records the file, ensureSlot makes or reloads the
 * sprite, and fitSlot sizes it. In the button, check box, slider and text field, setters and
 * touches change plain state, and a layout step (refresh or layoutParts) then derives from it what
 * is shown and where. Touches arrive through the Widget base, whose hooks and touch methods the
 * controls override. A control's own callback runs after the state it reports has been stored.
 */
#include "engine/ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// Puts the slot's file into its sprite (made on first use) under `parent`.
void ensureSlot(Node* parent, ImageSlot& slot) {
    // Comparing with loaded makes repeated calls cheap, which matters because refresh and
    // layoutParts come through here on each change. An empty file leaves any existing sprite
    // alone; hiding it is up to the caller.
    if (slot.file.empty() || slot.loaded == slot.file) return;
    if (!slot.sprite) {
        slot.sprite = std::make_shared<Sprite>();
        slot.sprite->setAnchorPoint({0, 0});
        parent->addChild(slot.sprite, slot.z);
    }
    slot.sprite->setTexture(slot.file);
    slot.loaded = slot.file;
}

// Sets the slot's file; a lazy slot loads it only when first shown.
void loadSlot(Node* parent, ImageSlot& slot, const std::string& file, int z, bool lazy = false) {
    slot.file = file;
    slot.z = z;
    // Hides the old picture at once, since a lazy slot may go on holding it; the control's layout
    // step decides later what is visible.
    if (slot.sprite && slot.loaded != file) slot.sprite->setVisible(false);
    if (!lazy) ensureSlot(parent, slot);
}

// The caps are left, top, right and bottom insets; with null the sprite keeps those it has. A lazy
// slot that was never shown has no sprite and is skipped.
void fitSlot(ImageSlot& slot, Size s, bool scale9, const float* caps) {
    if (!slot.sprite) return;
    slot.sprite->setScale9Enabled(scale9);
    if (scale9 && caps) slot.sprite->setCapInsets(caps[0], caps[1], caps[2], caps[3]);
    slot.sprite->setContentSize(s);
    slot.sprite->setPosition(0, 0);
}

// The widget takes the image's size when it has none of its own.
void adoptSize(Widget& w, const ImageSlot& slot) {
    if (!slot.sprite) return;
    Size cs = w.getContentSize();
    // One positive side is enough to count as a size of the widget's own. Without one, a 64 by 32
    // image makes the widget 64 by 32, through the virtual setContentSize, so the control lays
    // itself out again.
    if (cs.width > 0 || cs.height > 0) return;
    Size ts = slot.sprite->getTextureSize();
    if (ts.width > 0) w.setContentSize(ts);
}

}  // namespace

// ---- utf8 ----

namespace utf8 {
size_t length(std::string_view s) {
    size_t n = 0;
    // UTF-8 continuation bytes start with the bits 10, so counting all other bytes counts
    // characters: the two bytes C3 A9 add 1, not 2.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// Returns the first n characters, cutting just before the lead byte of the next one so that no
// character is split. For the bytes 61 C3 A9 62 and n = 2, the cut falls at index 3 and keeps
// three bytes. A shorter string comes back whole.
std::string prefix(std::string_view s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) return std::string(s.substr(0, i));
            ++count;
        }
    }
    return std::string(s);
}
// Removes one whole character: continuation bytes go first, and the loop stops once a lead or
// plain byte has been dropped. An empty string stays empty.
void popBack(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace utf8

// ---- Button ----

Button::Button() {
    // Set directly, because weak_from_this is still empty in a constructor and no listener could
    // be bound; onEnter attaches it later.
    touchEnabled_ = true;
    title_ = std::make_shared<Label>();
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setHorizontalAlignment(TextHAlign::Center);
    title_->setFontSize(14);
    addChild(title_, 10);
}

// The delegated constructor has to run first: it makes title_, which the refresh calls inside
// loadTextures use.
Button::Button(const std::string& normal, const std::string& pressed, const std::string& disabled) : Button() {
    loadTextures(normal, pressed, disabled);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    // The normal image loads at once because its size may become the button's. The other two are
    // lazy and wait until refresh first needs to show them.
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& f) {
    loadSlot(this, normal_, f, -3);
    adoptSize(*this, normal_);
    refresh();
}
void Button::loadTexturePressed(const std::string& f) {
    loadSlot(this, pressed_, f, -2, true);
    refresh();
}
void Button::loadTextureDisabled(const std::string& f) {
    loadSlot(this, disabled_, f, -1, true);
    refresh();
}

void Button::setScale9Enabled(bool on) {
    scale9_ = on;
    refresh();
}

void Button::setCapInsets(float l, float t, float r, float b) {
    caps_[0] = l, caps_[1] = t, caps_[2] = r, caps_[3] = b;
    // fitSlot applies insets only in nine-slice mode, so setting them turns that mode on.
    scale9_ = true;
    refresh();
}

void Button::setTitleText(const std::string& t) {
    title_->setString(t);
    fitTitle();
    markDirty();
}
std::string Button::getTitleText() const { return title_->getString(); }
void Button::setTitleFontName(const std::string& f) {
    title_->setFontName(f);
    fitTitle();
}
void Button::setTitleFontSize(float s) {
    title_->setFontSize(s);
    fitTitle();
}
void Button::setTitleColor(Color3B c) { title_->setColor(c); }
Color3B Button::getTitleColor() const { return title_->getColor(); }
std::shared_ptr<Label> Button::getTitleRenderer() { return title_; }

void Button::setPressAndReleaseScale(float pressed, float released) {
    pressScaleOn_ = true;
    pressScale_ = pressed;
    releaseScale_ = released;
}

void Button::setContentSize(Size s) {
    Widget::setContentSize(s);
    refresh();
}

void Button::onPressStateChanged() {
    // This replaces the node's scale outright: a scale set elsewhere is lost at the first press
    // unless it is also given as the released scale.
    if (pressScaleOn_) setScale(highlighted_ ? pressScale_ : releaseScale_);
    refresh();
}

void Button::onLookChanged() { refresh(); }

void Button::refresh() {
    Size s = getContentSize();
    // Disabled wins over highlighted. The press is read from highlighted_ because pressed_ in this
    // class is an image slot that hides the base's flag of the same name.
    state_ = !enabled_ ? 2 : highlighted_ ? 1 : 0;
    ImageSlot* shown = &normal_;
    // A state without an image of its own falls back to the normal picture, so a button with one
    // image still works in all three states.
    if (state_ == 1 && !pressed_.file.empty()) shown = &pressed_;
    if (state_ == 2 && !disabled_.file.empty()) shown = &disabled_;
    ensureSlot(this, *shown);
    fitSlot(normal_, s, scale9_, caps_);
    fitSlot(pressed_, s, scale9_, caps_);
    fitSlot(disabled_, s, scale9_, caps_);
    // All three are set on each pass, so the picture of the previous state goes off when another
    // comes on.
    for (ImageSlot* slot : {&normal_, &pressed_, &disabled_})
        if (slot->sprite) slot->sprite->setVisible(slot == shown && !slot->file.empty());
    // Without a disabled image a disabled button is drawn darker.
    if (normal_.sprite) normal_.sprite->setBrightness(state_ == 2 && disabled_.file.empty() ? 0.6f : 1.0f);
    title_->setPosition(s.width / 2 + titleOffset_.x, s.height / 2 + titleOffset_.y);
    fitTitle();
    markDirty();
}

void Button::setTitleOffset(Vec2 offset) {
    titleOffset_ = offset;
    // The offset narrows the room for the title but is not part of the fit key, so the key must be
    // cleared to force a new fit.
    fitKey_.clear();
    refresh();
}

// Finds a scale, and if needed a wrap width, that puts the title inside the button's face. It
// tries the text on one line at full size, then one line shrunk to no less than 0.8, then wrapped
// lines at falling scales. An empty title or a button without a size is left as it is.
void Button::fitTitle() {
    // A wrap box set on the title from outside is the caller's layout: keep it.
    if (title_->getDimensions().width != fitBoxW_) return;
    const Size s = getContentSize();
    if (title_->getString().empty() || s.width <= 0 || s.height <= 0) return;
    // refresh runs on each press and release, so the text is laid out again only when its string,
    // font, font size or the button's size has changed.
    std::string key = title_->getString() + '\n' + title_->getFontName() + '\n' +
                      std::to_string(title_->getFontSize()) + 'x' + std::to_string(s.width) + 'x' +
                      std::to_string(s.height);
    if (key == fitKey_) return;
    fitKey_ = std::move(key);
    // The face inside the rounded ends and the rim.
    const float padX = std::max(6.0f, s.width * 0.08f), padY = std::max(3.0f, s.height * 0.08f);
    // The offset counts on both sides because the title stays centred on the shifted point. A 100
    // by 40 button without offset has pads of 8 and 3.2, which leaves 84 by 33.6.
    const float availW = std::max(1.0f, s.width - 2 * (padX + std::abs(titleOffset_.x))),
                availH = std::max(1.0f, s.height - 2 * padY);
    auto measure = [this](float wrap) {
        // Recording the width lets the check at the top of fitTitle tell this method's own wrap
        // box from one set by outside code.
        fitBoxW_ = wrap;
        title_->setDimensions(wrap, 0);
        title_->lineCount();  // lays the text out
        return title_->getContentSize();
    };
    Size one = measure(0);
    if (one.width <= availW && one.height <= availH) {
        title_->setScale(1);
        return;
    }
    // A little too wide: one line, a little smaller. Else the lines wrapped to
    // the face's width, at the largest scale whose lines fit its height.
    const float oneLine = std::min(availW / one.width, availH / one.height);
    if (oneLine >= 0.8f) {
        title_->setScale(oneLine);
        return;
    }
    constexpr float kSteps[] = {1.0f, 0.92f, 0.85f, 0.78f, 0.7f, 0.62f, 0.55f, 0.5f};
    Size wrapped;
    for (float k : kSteps) {
        // Wrapping happens before scaling, so the width is divided by k: at 0.78 the lines may be
        // 84 / 0.78 = 107.7 wide and still cover 84 on screen. Two lines with a total height of 40
        // fail at 0.85 (34 > 33.6) and fit at 0.78 (31.2).
        wrapped = measure(availW / k);
        if (wrapped.height * k <= availH) {
            title_->setScale(k);
            return;
        }
    }
    // Nothing fits (a very long caption): shrunk until it is inside all the same.
    title_->setScale(std::min(kSteps[std::size(kSteps) - 1], availH / std::max(1.0f, wrapped.height)));
}

// ---- CheckBox ----

CheckBox::CheckBox() { touchEnabled_ = true; }

CheckBox::CheckBox(const std::string& background, const std::string& cross) : CheckBox() {
    loadTextures(background, "", cross, "", "");
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    // The background loads at once to give the box its size; the rest wait until shown. The rising
    // orders put both crosses above all three backgrounds.
    loadSlot(this, bg_, background, -5);
    loadSlot(this, bgSel_, backgroundSelected, -4, true);
    loadSlot(this, bgDis_, backgroundDisabled, -3, true);
    loadSlot(this, cross_, cross, -2, true);
    loadSlot(this, crossDis_, crossDisabled, -1, true);
    adoptSize(*this, bg_);
    refresh();
}

void CheckBox::setSelected(bool s) {
    // Code that sets the state does not trigger cb_; only a touch does. A callback may therefore
    // call this without setting itself off again.
    if (selected_ == s) return;
    selected_ = s;
    refresh();
}

void CheckBox::setContentSize(Size s) {
    Widget::setContentSize(s);
    refresh();
}

void CheckBox::onReleasedInside() {
    // Widget calls this before its Ended and click callbacks, so those already read the toggled
    // state. The look is refreshed before cb_ runs for the same reason.
    selected_ = !selected_;
    refresh();
    // Holds the box alive in case the callback drops its last owner.
    auto keep = weak_from_this().lock();
    if (cb_) cb_(this, selected_ ? EventType::Selected : EventType::Unselected);
}

void CheckBox::onLookChanged() { refresh(); }

void CheckBox::refresh() {
    Size s = getContentSize();
    bool dis = !enabled_;
    auto show = [this, s](ImageSlot& slot, bool on) {
        // Only a picture that is about to show gets loaded; one that is off is just hidden.
        if (on) ensureSlot(this, slot);
        fitSlot(slot, s, false, nullptr);
        if (slot.sprite) slot.sprite->setVisible(on && !slot.file.empty() && slot.loaded == slot.file);
    };
    // A press previews the selected background. A disabled box never uses it: it shows the
    // disabled background, or the plain one if there is none.
    bool selBg = (highlighted_ || selected_) && !bgSel_.file.empty() && !dis;
    bool disBg = dis && !bgDis_.file.empty();
    show(bg_, !selBg && !disBg);
    show(bgSel_, selBg);
    show(bgDis_, disBg);
    // Without a disabled cross, a selected box that is disabled keeps the normal cross, so its
    // state stays visible.
    bool disCross = dis && !crossDis_.file.empty();
    show(cross_, selected_ && !disCross);
    show(crossDis_, selected_ && disCross);
    markDirty();
}

// ---- Slider ----

Slider::Slider() { touchEnabled_ = true; }

void Slider::loadBarTexture(const std::string& f) {
    loadSlot(this, bar_, f, -3);
    adoptSize(*this, bar_);
    layoutParts();
}
void Slider::loadProgressBarTexture(const std::string& f) {
    loadSlot(this, progress_, f, -2);
    layoutParts();
}
void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    // Positive orders keep the ball above the bar (-3) and the progress image (-2).
    loadSlot(this, ball_, normal, 1);
    loadSlot(this, ballPressed_, pressed, 2, true);
    loadSlot(this, ballDisabled_, disabled, 3, true);
    layoutParts();
}

void Slider::setDirection(Direction d) {
    dir_ = d;
    layoutParts();
}

void Slider::setMaxPercent(float m) {
    // The floor of 1 keeps the division by max_ in layoutParts away from zero. Lowering the
    // maximum also pulls the value in: at 80, a new maximum of 50 sets 50 and emits
    // PercentChanged.
    max_ = std::max(1.0f, m);
    setPercent(percent_);
}

void Slider::setPercent(float p) { setPercentInternal(p); }

void Slider::setPercentInternal(float p) {
    // NaN would pass through clamp and never compare equal, so it is replaced first. Infinity also
    // becomes 0, not the maximum.
    if (!std::isfinite(p)) p = 0;
    p = std::clamp(p, 0.0f, max_);
    // An unchanged value emits nothing, so a callback that sets the same percent again does not
    // recurse.
    if (p == percent_) return;
    percent_ = p;
    layoutParts();
    emit(EventType::PercentChanged);
}

void Slider::emit(EventType t) {
    // The callback may remove the slider; this reference keeps it alive until the call returns.
    auto keep = weak_from_this().lock();
    if (cb_) cb_(this, t);
}

// Maps a world point to a value along the slider's axis, clamped at both ends. On a horizontal
// slider 200 wide with a maximum of 100, local x = 50 gives 25 and x = -10 gives 0. A slider
// without length gives 0.
float Slider::percentAt(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    Size s = getContentSize();
    float frac = 0;
    if (dir_ == Direction::Horizontal) frac = s.width > 0 ? local.x / s.width : 0;
    else frac = s.height > 0 ? local.y / s.height : 0;
    return std::clamp(frac, 0.0f, 1.0f) * max_;
}

bool Slider::onTouchBegan(const Touch& t) {
    // The base decides whether the touch is taken and sets the highlight, so layoutParts can then
    // show the pressed ball. SlideBallDown goes out before the value jumps to the finger, so it
    // comes ahead of any PercentChanged.
    if (!Widget::onTouchBegan(t)) return false;
    layoutParts();
    emit(EventType::SlideBallDown);
    setPercentInternal(percentAt(t.location));
    return true;
}

void Slider::onTouchMoved(const Touch& t) {
    if (!pressed_) return;
    // Updated before the base runs, so a touch callback for Moved reads the new percent.
    setPercentInternal(percentAt(t.location));
    Widget::onTouchMoved(t);
}

void Slider::onTouchEnded(const Touch& t) {
    // The base clears pressed_, so its value is saved first; otherwise SlideBallUp could not tell
    // a real release from a touch this slider never owned.
    bool was = pressed_;
    Widget::onTouchEnded(t);
    layoutParts();
    if (was) emit(EventType::SlideBallUp);
}

void Slider::setContentSize(Size s) {
    Widget::setContentSize(s);
    layoutParts();
}

void Slider::layoutParts() {
    Size s = getContentSize();
    fitSlot(bar_, s, true, nullptr);
    float frac = percent_ / max_;
    if (progress_.sprite) {
        // The progress image is resized, not cut, and nine slices keep its ends from being
        // squeezed. At zero it is hidden, since it would have no length.
        progress_.sprite->setScale9Enabled(true);
        progress_.sprite->setPosition(0, 0);
        if (dir_ == Direction::Horizontal) progress_.sprite->setContentSize({s.width * frac, s.height});
        else progress_.sprite->setContentSize({s.width, s.height * frac});
        progress_.sprite->setVisible(!progress_.file.empty() && frac > 0);
    }
    // The ball's centre runs from one end to the other, so at 0 and at the maximum half of it
    // reaches past the bar.
    Vec2 ballPos =
        dir_ == Direction::Horizontal ? Vec2{s.width * frac, s.height / 2} : Vec2{s.width / 2, s.height * frac};
    bool dis = !enabled_;
    ImageSlot* shown = &ball_;
    if (highlighted_ && !ballPressed_.file.empty()) shown = &ballPressed_;
    // Tested last, so the disabled ball wins over the pressed one.
    if (dis && !ballDisabled_.file.empty()) shown = &ballDisabled_;
    ensureSlot(this, *shown);
    for (ImageSlot* b : {&ball_, &ballPressed_, &ballDisabled_}) {
        if (!b->sprite) continue;
        b->sprite->setAnchorPoint({0.5f, 0.5f});
        b->sprite->setPosition(ballPos);
        b->sprite->setVisible(b == shown && !b->file.empty() && b->loaded == b->file);
    }
    markDirty();
}

// ---- TextField ----

TextField::TextField() {
    touchEnabled_ = true;
    label_ = std::make_shared<Label>();
    label_->setAnchorPoint({0, 0.5f});
    label_->setFontSize(20);
    addChild(label_);
    refresh();
}

TextField::TextField(const std::string& placeholder, const std::string& font, float size) : TextField() {
    placeholder_ = placeholder;
    label_->setFontName(font);
    label_->setFontSize(size);
    refresh();
}

void TextField::setString(const std::string& text) {
    // The limit counts characters, not bytes. Setting text from code emits no event, unlike
    // typing.
    text_ = maxLenOn_ ? utf8::prefix(text, static_cast<size_t>(maxLen_)) : text;
    refresh();
}

void TextField::setPlaceHolder(const std::string& p) {
    placeholder_ = p;
    refresh();
}

void TextField::setPlaceHolderColor(Color3B c) {
    placeholderColor_ = c;
    refresh();
}

void TextField::setTextColor(Color3B c) {
    textColor_ = c;
    refresh();
}

void TextField::setFontName(const std::string& f) { label_->setFontName(f); }
void TextField::setFontSize(float s) { label_->setFontSize(s); }

void TextField::setMaxLengthEnabled(bool on) {
    maxLenOn_ = on;
    // Setting the text again cuts what is already there to the limit.
    if (on) setString(text_);
}

void TextField::setMaxLength(int n) {
    maxLen_ = std::max(0, n);
    setMaxLengthEnabled(true);
}

void TextField::setPasswordEnabled(bool on) {
    password_ = on;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& s) {
    // An empty mask would make a password field look blank, so a star takes its place.
    mask_ = s.empty() ? "*" : s;
    refresh();
}

void TextField::setEditable(bool on) {
    editable_ = on;
    // A field that can no longer be edited must not go on holding the text focus.
    if (!on) detachWithIME();
}

void TextField::setTextHorizontalAlignment(TextHAlign a) {
    label_->setHorizontalAlignment(a);
    refresh();
}

size_t TextField::getStringLength() const { return utf8::length(text_); }

std::string TextField::displayedText() const {
    // The placeholder is shown unmasked even in a password field. Otherwise the mask is repeated
    // once per character, so two accented letters of two bytes each show as two masks, not four.
    if (text_.empty()) return placeholder_;
    if (!password_) return text_;
    std::string out;
    size_t n = utf8::length(text_);
    for (size_t i = 0; i < n; ++i) out += mask_;
    return out;
}

void TextField::emit(EventType t) {
    auto keep = weak_from_this().lock();
    if (cb_) cb_(this, t);
}

void TextField::attachWithIME() {
    if (!acceptsTextInput()) return;
    // Focus is claimed from the director only when another field, or none, holds it. The focused_
    // checks here and in detachWithIME keep each attach or detach event to one per real change.
    if (director().getTextFocus().get() != this)
        if (auto self = weak_from_this().lock()) director().setTextFocus(self);
    if (!focused_) setInputFocus(true);
}

void TextField::detachWithIME() {
    if (director().getTextFocus().get() == this) director().setTextFocus(nullptr);
    if (focused_) setInputFocus(false);
}

void TextField::setInputFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    emit(focused ? EventType::AttachWithIME : EventType::DetachWithIME);
}

// Adds typed text at the end, dropping control characters and cutting at the length limit. The
// input "ab", Enter, "cd" adds "abcd" and then ends the input, because Enter is acted on only
// after the text is stored.
void TextField::insertText(std::string_view text) {
    if (!acceptsTextInput() || text.empty()) return;
    // One line: a typed Enter ends the input instead of going into the text.
    std::string clean;
    bool enter = false;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            enter = true;
            continue;
        }
        // The cast matters: where char is signed, the bytes of a multi-byte character are negative
        // and would be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        clean += c;
    }
    if (!clean.empty()) {
        std::string next = text_ + clean;
        if (maxLenOn_ && utf8::length(next) > static_cast<size_t>(maxLen_))
            next = utf8::prefix(next, static_cast<size_t>(maxLen_));
        // In a full field the cut gives back the old text, and then no InsertText is sent. With a
        // limit of 5, "abcd" plus "xyz" becomes "abcdx" and does send it.
        if (next != text_) {
            text_ = std::move(next);
            refresh();
            emit(EventType::InsertText);
        }
    }
    if (enter) detachWithIME();
}

void TextField::deleteBackward() {
    if (!acceptsTextInput() || text_.empty()) return;
    // Removes a whole character, so the text never ends in half of one.
    utf8::popBack(text_);
    refresh();
    emit(EventType::DeleteBackward);
}

void TextField::setContentSize(Size s) {
    Widget::setContentSize(s);
    refresh();
}

// A field leaving the scene gives up the focus, so the director does not keep it as the target for
// typing.
void TextField::onExit() { detachWithIME(); }

void TextField::onReleasedInside() { attachWithIME(); }

void TextField::refresh() {
    Size s = getContentSize();
    label_->setString(displayedText());
    label_->setColor(text_.empty() ? placeholderColor_ : textColor_);
    float x = 0;
    if (label_->getHorizontalAlignment() == TextHAlign::Center) {
        // The anchor moves with the alignment: centred text grows both ways from the middle, and
        // right-aligned text grows leftwards from the right edge.
        label_->setAnchorPoint({0.5f, 0.5f});
        x = s.width / 2;
    } else if (label_->getHorizontalAlignment() == TextHAlign::Right) {
        label_->setAnchorPoint({1, 0.5f});
        x = s.width;
    } else {
        label_->setAnchorPoint({0, 0.5f});
    }
    label_->setPosition(x, s.height / 2);
    markDirty();
}

// ---- LoadingBar ----

LoadingBar::LoadingBar() = default;

LoadingBar::LoadingBar(const std::string& file, float percent) {
    loadTexture(file);
    setPercent(percent);
}

void LoadingBar::loadTexture(const std::string& f) {
    file_ = f;
    tex_.reset();
    loadTried_ = false;
    // Without an active renderer the load is put off to the first draw. loadTried_ records an
    // attempt even if it failed, so a missing file is not tried again each frame.
    if (Renderer* r = activeRenderer()) {
        tex_ = f.empty() ? nullptr : r->loadTexture(f);
        loadTried_ = true;
        Size cs = getContentSize();
        if (tex_ && cs.width <= 0 && cs.height <= 0)
            Node::setContentSize({static_cast<float>(tex_->width), static_cast<float>(tex_->height)});
    }
    markDirty();
}

void LoadingBar::setPercent(float p) {
    // clamp would let NaN through, and draw would then compute a meaningless width.
    if (!std::isfinite(p)) p = 0;
    percent_ = std::clamp(p, 0.0f, 100.0f);
    markDirty();
}

void LoadingBar::setDirection(Direction d) {
    dir_ = d;
    markDirty();
}

void LoadingBar::setContentSize(Size s) {
    Widget::setContentSize(s);
    markDirty();
}

void LoadingBar::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!loadTried_) {
        loadTried_ = true;
        if (!file_.empty()) tex_ = r.loadTexture(file_);
    }
    Size s = getContentSize();
    float frac = percent_ / 100.0f;
    if (frac <= 0 || s.width <= 0) return;
    float w = s.width * frac;
    // Left fills from the left edge; otherwise the bar is pushed over to end at the right edge.
    float x = dir_ == Direction::Left ? 0 : s.width - w;
    Color3B c = getColor();
    Color4B mod{c.r, c.g, c.b, opacity};
    if (!tex_) {
        // Missing image: a flat bar.
        Affine a = world.concat(Affine{1, 0, 0, 1, x, 0});
        // White gives 76, 204, 76, a green bar; another widget colour shifts the tint.
        r.fillRect(a, w, s.height,
                   Color4B{static_cast<uint8_t>(c.r * 0.3), static_cast<uint8_t>(c.g * 0.8),
                           static_cast<uint8_t>(c.b * 0.3), opacity});
        return;
    }
    // The shown part of the image is cut, not squeezed.
    float tw = static_cast<float>(tex_->width);
    // Bar and image are cut by the same fraction. At 25 percent, a bar 200 wide with an image 80
    // wide draws 20 image units into 50; when filling from the right it takes them from 60 and
    // puts them at 150.
    float srcW = tw * frac;
    float srcX = dir_ == Direction::Left ? 0 : tw - srcW;
    r.drawTexture(world, *tex_, Rect(srcX, 0, srcW, static_cast<float>(tex_->height)), Rect(x, 0, w, s.height), mod);
}

// ---- ImageView ----

ImageView::ImageView() = default;

ImageView::ImageView(const std::string& file) { loadTexture(file); }

void ImageView::loadTexture(const std::string& f) {
    loadSlot(this, image_, f, -1);
    if (image_.sprite) image_.sprite->setVisible(true);
    adoptSize(*this, image_);
    if (image_.sprite) image_.sprite->setContentSize(getContentSize());
    markDirty();
}

void ImageView::setScale9Enabled(bool on) {
    if (image_.sprite) image_.sprite->setScale9Enabled(on);
}

void ImageView::setCapInsets(float l, float t, float r, float b) {
    // The insets are not kept without a sprite, so load an image first.
    if (!image_.sprite) return;
    image_.sprite->setCapInsets(l, t, r, b);
    image_.sprite->setScale9Enabled(true);
}

void ImageView::setContentSize(Size s) {
    Widget::setContentSize(s);
    // The sprite is a child with its own size, so it has to be resized along with the widget.
    if (image_.sprite) image_.sprite->setContentSize(s);
}

void ImageView::setColor(Color3B c) {
    Widget::setColor(c);
    if (image_.sprite) image_.sprite->setColor(c);
}

// ---- Text ----

Text::Text() {
    label_ = std::make_shared<Label>();
    label_->setAnchorPoint({0, 0});
    addChild(label_);
    // Gives the still empty text a size of zero.
    fit();
}

Text::Text(const std::string& text, const std::string& font, float size) : Text() {
    label_->setFontName(font);
    label_->setFontSize(size);
    setString(text);
}

void Text::setString(const std::string& t) {
    label_->setString(t);
    fit();
}
const std::string& Text::getString() const { return label_->getString(); }
void Text::setFontName(const std::string& f) {
    label_->setFontName(f);
    fit();
}
void Text::setFontSize(float s) {
    label_->setFontSize(s);
    fit();
}
float Text::getFontSize() const { return label_->getFontSize(); }
void Text::setTextColor(Color3B c) { label_->setColor(c); }

void Text::setTextAreaSize(Size s) {
    // One positive side makes a fixed box; a size of zero on both sides returns the widget to
    // following its text.
    fixedBox_ = s.width > 0 || s.height > 0;
    label_->setDimensions(s.width, s.height);
    fit();
}

void Text::setTextHorizontalAlignment(TextHAlign a) { label_->setHorizontalAlignment(a); }
void Text::setTextVerticalAlignment(TextVAlign a) { label_->setVerticalAlignment(a); }

void Text::setContentSize(Size s) {
    // The box of a text is its wrap box.
    fixedBox_ = s.width > 0 || s.height > 0;
    label_->setDimensions(s.width, s.height);
    fit();
}

// Makes the widget as large as its laid-out label, so it has to run after each change to the text,
// font or box. It calls the base's setContentSize by name, because the override in this class
// calls fit and would recurse without end.
void Text::fit() {
    // Measuring lays the text out; an empty text needs none (a wrap box is its size).
    if (label_->getString().empty() && !fixedBox_) {
        Widget::setContentSize({});
        return;
    }
    Size ls = label_->getContentSize();
    Widget::setContentSize(ls);
    label_->setPosition(0, 0);
    markDirty();
}

}  // namespace engine
