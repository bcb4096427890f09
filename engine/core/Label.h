#pragma once
// A TrueType text label. "Arial" and "Tahoma" are drawn with Liberation Sans;
// text with glyphs the font lacks falls back to DejaVu Sans.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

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

    // Content size follows the text (or the box); measuring needs no renderer.
    void setContentSize(Size s) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    // Lines after wrapping (tests).
    int lineCount();

private:
    void layout();
    void renderLine();
    void invalidate();

    std::string text_, font_ = "Arial";
    float fontSize_ = 24;
    float boxW_ = 0, boxH_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    bool dirty_ = true;
    bool laidOut_ = false;
    Size textSize_;
    int lines_ = 0;
    float renderedScale_ = 0;
    TexturePtr tex_;
    struct SDL_Surface* surf_ = nullptr;
    bool fallback_ = false;    // drawn with DejaVu Sans for missing glyphs
    bool unrendered_ = false;  // measured, not yet drawn
public:
    bool usesFallbackFont() const { return fallback_; }
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace engine
