#pragma once
// A TrueType text label. "Arial" and "Tahoma" are drawn with Liberation Sans;
// glyphs the font lacks come from fallback fonts (DejaVu Sans, a CJK and an
// emoji font), every script shaped and ordered (see TextLayout). With a box the
// text wraps at word boundaries by its drawn width and lines beyond the box's
// height end with "..."; a one-line label given a width ends with "..." past it.
// The pixels are rasterised at the size the label is drawn at; a label shrunk
// by its own scale below a legible size is drawn at that size, ended with "...".
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/TextLayout.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
public:
    Label();
    Label(std::string text, std::string font, float size);
    ~Label() override;

    void setString(std::string text);
    const std::string& getString() const { return text_; }
    void setFontName(std::string font);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Text colour is the node colour (setColor); these are aliases.
    void setTextColor(Color4B c);
    // Wrap box: width 0 means one line per "\n" with no wrapping; height 0 fits.
    void setDimensions(float width, float height);
    Size getDimensions() const { return {boxW_, boxH_}; }
    void setWidth(float w) { setDimensions(w, boxH_); }
    void setHorizontalAlignment(TextHAlign a);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign a);
    // One line no wider than `w` (0: any width): a longer text ends with "...".
    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return maxLineW_; }
    // Some of the text is left out for "..." (at the layout size).
    bool isTruncated();
    // The smallest size (design units, as drawn) a shrunk label is drawn at.
    static constexpr float kLegibleFloor = 11;

    // Content size follows the text (or the box); measuring needs no renderer.
    void setContentSize(Size s) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    // Lines after wrapping (tests).
    int lineCount();

    // Where the laid-out text is drawn, in the label's own units.
    Rect textRect();
    // Pixel size of the font the texture was last rasterised at (tests).
    int rasterPixelSize() const { return rasterPx_; }
    bool rasterFloored() const { return rasterFloored_; }

private:
    void layout();
    void invalidate();
    void freeRaster();

    std::string text_, font_ = "Arial";
    float fontSize_ = 24;
    float boxW_ = 0, boxH_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    bool dirty_ = true;
    bool laidOut_ = false;
    Size textSize_;
    int lines_ = 0;
    float maxLineW_ = 0;
    float renderedScale_ = 0;
    std::shared_ptr<const text::Laid> laid_;  // at the layout size
    TexturePtr tex_;
    struct SDL_Surface* surf_ = nullptr;
    Size rasterSize_;   // the texture's size in local units
    int rasterPx_ = 0;  // font pixels of the texture (0: none yet)
    bool rasterFloored_ = false;
    int pendingPx_ = 0;  // a drawn size seen once, rasterised when seen again
    bool pendingFloored_ = false;
    bool fallback_ = false;  // some glyphs come from a fallback font
public:
    bool usesFallbackFont() const { return fallback_; }
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace engine
