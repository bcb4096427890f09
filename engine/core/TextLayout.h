#pragma once
// Lays a UTF-8 text out in pixels: paragraphs ordered by the bidirectional
// algorithm, each run shaped by the font that has its glyphs (the named font,
// then DejaVu Sans, a CJK font and an emoji font), lines broken at word
// boundaries by their drawn width (a word longer than a line is broken), and
// "..." where the text is longer than its box. The result keeps its pieces so
// that it is drawn later without shaping again.
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::text {

struct Box {
    int width = 0;         // pixels a line may take; 0: no limit
    int height = 0;        // pixels the lines may take; 0: no limit
    bool wrap = false;     // break lines at `width` (else one line per paragraph)
    bool ellipsis = true;  // a line cut at `width` or the lines cut at `height` end with "..."
    int align = 0;         // 0 left, 1 centre, 2 right (lines within the widest)
};

struct Piece {
    std::string utf8;
    TTF_Font* font = nullptr;
    bool rtl = false;
    const char* script = "Zyyy";
    int level = 0;
    int width = 0;
};

struct Line {
    std::vector<Piece> pieces;  // in visual order, left to right
    int width = 0;
};

struct Laid {
    std::vector<Line> lines;
    int width = 0, height = 0;  // pixels
    int lineSkip = 0, ascent = 0;
    bool truncated = false;     // "..." stands for some of the text
    bool usedFallback = false;  // a font other than the named one draws some of it
};

// Lays `text` out with the font `font` at `px` pixels. Empty text lays out
// to no lines.
std::shared_ptr<const Laid> layout(const std::string& text, const std::string& font, int px, const Box& box);
// The laid text as a white ARGB surface (caller frees); nullptr when empty.
SDL_Surface* render(const Laid& laid, int align);

// The fonts that stand in for glyphs the named font lacks, in order of choice.
const std::vector<std::string>& fallbackFontFiles();

}  // namespace engine::text
