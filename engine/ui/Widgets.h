#pragma once
// The basic widgets: push button, check box, slider, text field, loading bar,
// image view and text. Each keeps the same behaviour headless.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

// Shared by the image-backed widgets: a sprite stretched over the widget.
// Looks that are not shown yet (pressed, disabled, checked) load when first shown.
struct ImageSlot {
    std::string file;
    std::shared_ptr<Sprite> sprite;
    int z = 0;
    std::string loaded;  // the file the sprite holds
};

// Push button: normal, pressed and disabled images (a missing pressed or
// disabled image falls back to the normal one), a title, press and release
// events, a click only on release inside, and an optional scale while held.
// A title too wide for the button is wrapped and, when still too big, shrunk,
// so that it always stays inside the button's face.
class Button : public Widget {
public:
    Button();
    Button(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& f);
    void loadTexturePressed(const std::string& f);
    void loadTextureDisabled(const std::string& f);
    const std::string& getNormalFile() const { return normal_.file; }
    void setScale9Enabled(bool on);
    void setCapInsets(float l, float t, float r, float b);

    void setTitleText(const std::string& t);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& f);
    void setTitleFontSize(float s);
    void setTitleColor(Color3B c);
    Color3B getTitleColor() const;
    std::shared_ptr<Label> getTitleRenderer();
    // Moves the title off the face's centre (a face with an icon on one side
    // centres its caption in the rest); the fitted width keeps clear of the shift.
    void setTitleOffset(Vec2 offset);

    // While held the button is drawn at `pressed`, afterwards at `released`.
    void setPressAndReleaseScale(float pressed, float released = 1.0f);
    void clearPressScale() { pressScaleOn_ = false; }
    // Widget state shown: 0 normal, 1 pressed, 2 disabled (tests).
    int shownState() const { return state_; }

    void setContentSize(Size s) override;

protected:
    void onPressStateChanged() override;
    void onLookChanged() override;
    void refresh();
    void fitTitle();
    void placeSprite(ImageSlot& slot);

    ImageSlot normal_, pressed_, disabled_;
    bool scale9_ = false;
    float caps_[4] = {0, 0, 0, 0};
    std::shared_ptr<Label> title_;
    Vec2 titleOffset_{0, 0};
    float fitBoxW_ = 0;   // the wrap width fitTitle gave the title (0: none)
    std::string fitKey_;  // text, font and sizes of the last fit
    bool pressScaleOn_ = false;
    float pressScale_ = 1.1f, releaseScale_ = 1.0f;
    int state_ = 0;
};
using ButtonPtr = std::shared_ptr<Button>;

// Check box: background, selected background, check mark ("cross") and the
// disabled looks. A tap toggles it and fires the event; setSelected does not.
class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using Callback = std::function<void(CheckBox* sender, EventType type)>;

    CheckBox();
    CheckBox(const std::string& background, const std::string& cross);
    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled);
    void setSelected(bool s);
    bool isSelected() const { return selected_; }
    void addEventListener(Callback cb) { cb_ = std::move(cb); }
    void setContentSize(Size s) override;

protected:
    void onReleasedInside() override;
    void onLookChanged() override;
    void onPressStateChanged() override { onLookChanged(); }
    void refresh();

    ImageSlot bg_, bgSel_, cross_, bgDis_, crossDis_;
    bool selected_ = false;
    Callback cb_;
};
using CheckBoxPtr = std::shared_ptr<CheckBox>;

// Slider from 0 to 100 (percent of its travel), horizontal or vertical. A touch
// on the bar moves the value to the touched place and dragging follows the
// finger. The change event fires whenever the value changes, by touch or by
// setPercent.
class Slider : public Widget {
public:
    enum class Direction { Horizontal, Vertical };
    enum class EventType { PercentChanged, SlideBallDown, SlideBallUp };
    using Callback = std::function<void(Slider* sender, EventType type)>;

    Slider();
    void loadBarTexture(const std::string& f);
    void loadProgressBarTexture(const std::string& f);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    void setDirection(Direction d);
    Direction getDirection() const { return dir_; }
    void setPercent(float p);
    float getPercent() const { return percent_; }
    void setMaxPercent(float m);
    float getMaxPercent() const { return max_; }
    void addEventListener(Callback cb) { cb_ = std::move(cb); }
    // The value a touch at this world point gives.
    float percentAt(Vec2 world) const;

    bool onTouchBegan(const Touch& t) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    void setContentSize(Size s) override;

protected:
    void onLookChanged() override { layoutParts(); }
    void layoutParts();
    void setPercentInternal(float p);
    void emit(EventType t);

    ImageSlot bar_, progress_, ball_, ballPressed_, ballDisabled_;
    Direction dir_ = Direction::Horizontal;
    float percent_ = 0, max_ = 100;
    Callback cb_;
};
using SliderPtr = std::shared_ptr<Slider>;

// Single-line text input: placeholder, max length (in characters), password
// mask "*", insert / delete events, focus gained and lost, editable flag.
// A tap focuses it; typed text arrives through the director (SDL text input).
class TextField : public Widget {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using Callback = std::function<void(TextField* sender, EventType type)>;

    TextField();
    TextField(const std::string& placeholder, const std::string& font, float size);

    void setString(const std::string& text);  // trimmed to the max length, no event
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& p);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(Color3B c);
    void setTextColor(Color3B c);
    void setFontName(const std::string& f);
    void setFontSize(float s);
    void setMaxLengthEnabled(bool on);
    bool isMaxLengthEnabled() const { return maxLenOn_; }
    void setMaxLength(int n);  // also enables the limit
    int getMaxLength() const { return maxLen_; }
    void setPasswordEnabled(bool on);
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& s);
    void setEditable(bool on);
    bool isEditable() const { return editable_; }
    void setTextHorizontalAlignment(TextHAlign a);
    // Characters (UTF-8 code points) in the text.
    size_t getStringLength() const;
    // What is drawn: the text, its mask, or the placeholder.
    std::string displayedText() const;
    void addEventListener(Callback cb) { cb_ = std::move(cb); }

    // Focus: attach / detach the keyboard (through the director).
    void attachWithIME();
    void detachWithIME();
    bool hasFocus() const { return focused_; }

    // Text input hooks of the node.
    bool acceptsTextInput() const override { return editable_ && enabled_; }
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void setInputFocus(bool focused) override;

    void setContentSize(Size s) override;
    void onExit() override;

protected:
    void onReleasedInside() override;
    void refresh();
    void emit(EventType t);

    std::string text_, placeholder_, mask_ = "*";
    std::shared_ptr<Label> label_;
    Color3B textColor_ = Color3B::white(), placeholderColor_{160, 160, 160};
    bool maxLenOn_ = false;
    int maxLen_ = 0;
    bool password_ = false;
    bool editable_ = true;
    bool focused_ = false;
    Callback cb_;
};
using TextFieldPtr = std::shared_ptr<TextField>;

// A bar image shown from one side up to a percentage.
class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };  // Left: fills from the left edge
    LoadingBar();
    explicit LoadingBar(const std::string& file, float percent = 0);
    void loadTexture(const std::string& f);
    const std::string& getFile() const { return file_; }
    void setPercent(float p);
    float getPercent() const { return percent_; }
    void setDirection(Direction d);
    Direction getDirection() const { return dir_; }
    void setContentSize(Size s) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

protected:
    std::string file_;
    TexturePtr tex_;
    bool loadTried_ = false;
    float percent_ = 0;
    Direction dir_ = Direction::Left;
};
using LoadingBarPtr = std::shared_ptr<LoadingBar>;

// An image (missing: a flat box of its size), optionally nine-sliced.
class ImageView : public Widget {
public:
    ImageView();
    explicit ImageView(const std::string& file);
    void loadTexture(const std::string& f);
    const std::string& getFile() const { return image_.file; }
    void setScale9Enabled(bool on);
    void setCapInsets(float l, float t, float r, float b);
    std::shared_ptr<Sprite> getRenderer() const { return image_.sprite; }
    void setContentSize(Size s) override;
    void setColor(Color3B c) override;

protected:
    ImageSlot image_;
};
using ImageViewPtr = std::shared_ptr<ImageView>;

// A text label as a widget (touchable when asked, like every widget).
class Text : public Widget {
public:
    Text();
    Text(const std::string& text, const std::string& font, float size);
    void setString(const std::string& t);
    const std::string& getString() const;
    void setFontName(const std::string& f);
    void setFontSize(float s);
    float getFontSize() const;
    void setTextColor(Color3B c);
    void setTextAreaSize(Size s);  // wrap box; (0, 0) fits the text
    void setTextHorizontalAlignment(TextHAlign a);
    void setTextVerticalAlignment(TextVAlign a);
    std::shared_ptr<Label> getLabel() const { return label_; }
    void setContentSize(Size s) override;

protected:
    void fit();
    std::shared_ptr<Label> label_;
    bool fixedBox_ = false;
};
using TextPtr = std::shared_ptr<Text>;

// UTF-8 helpers shared by the text widgets.
namespace utf8 {
size_t length(std::string_view s);
// The first n code points.
std::string prefix(std::string_view s, size_t n);
// Removes the last code point.
void popBack(std::string& s);
}  // namespace utf8

}  // namespace engine
