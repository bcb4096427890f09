/*
 * Turns UTF-8 text into lines of shaped runs and paints them onto a surface. layout splits the
 * text at newlines, and Layouter::analyse gives each character a font, a bidi level and a script.
 * Lines are then chosen as index spans, so they can be trimmed or cut cheaply; pieces cuts each
 * final span into runs and reorder puts those in visual order. render replays the runs using their
 * stored widths. Opened fallback fonts and measured widths stay in static caches, and direction
 * and script are settings on the shared font, so setShaping has to come before each measuring or
 * drawing.
 */
#include "engine/core/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "engine/core/Renderer.h"

namespace engine::text {
namespace {

const char* const kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kEmojiFont = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

// A fallback file at a size, opened once for the run (nullptr when missing).
TTF_Font* openFile(const std::string& file, int px) {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    auto key = std::make_pair(file, px);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    // A failed open is stored as nullptr too, so a missing file is tried once per size. A failed
    // TTF_Init returns earlier and is not stored.
    cache[key] = f;
    return f;
}

// Reads bytes [from, to) as UTF-8 code points. Malformed input raises no error; the bytes that
// cannot be read are left out of the result.
std::vector<uint32_t> decode(const std::string& s, size_t from, size_t to) {
    std::vector<uint32_t> out;
    out.reserve(to - from);
    size_t i = from;
    while (i < to) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            ++i;  // a stray byte is dropped
            continue;
        }
        // A sequence cut off by the end of the range ends the decoding, and its bytes are dropped.
        if (i + n > to) break;
        bool ok = true;
        // Each continuation byte adds six bits: E4 B8 AD starts as 4, becomes 0x138 and ends as
        // 0x4E2D.
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Surrogates and values above 0x10FFFF are not characters. Stepping one byte, not n, still
        // finds a valid character that begins inside the bad sequence.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++i;
            continue;
        }
        i += n;
        if (cp == '\t') cp = ' ';
        // Control characters go, carriage return among them, so a "\r\n" line end leaves just the
        // break that layout finds.
        if (cp < 0x20 || cp == 0x7f) continue;
        out.push_back(cp);
    }
    return out;
}

// The reverse of decode: writes one code point as one to four bytes, so that pieces can hand its
// runs to SDL_ttf as UTF-8.
void append(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// A cheap filter over the right-to-left blocks and the direction marks. analyse runs the bidi
// algorithm only when some character passes; otherwise all levels stay 0.
bool mayBeRtl(uint32_t cp) {
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF) ||
           (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF) || cp == 0x200F || cp == 0x202B ||
           cp == 0x202E || cp == 0x2067;
}

// Ideographs, kana and hangul: a line may break between any two.
bool breaksAround(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

bool isSpace(uint32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A); }

// Joins a glyph to whatever font drew the one before it.
bool isJoiner(uint32_t cp) {
    // Zero-width joiners, variation selectors, skin tones and combining marks. Drawn by another
    // font than their base character, they could not combine with it in shaping.
    return cp == 0x200D || cp == 0x200C || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0x0300 && cp <= 0x036F);
}

// The ISO 15924 tag HarfBuzz shapes a run as; nullptr for characters of every script.
const char* scriptOf(uint32_t cp) {
    // Digits, punctuation, spaces and symbols belong to no single script. analyse fills them in
    // from their neighbours, so "abc 123" stays one run instead of being split at each change.
    if (cp < 0x41 || (cp >= 0x5B && cp <= 0x60) || (cp >= 0x7B && cp <= 0xBF) || isSpace(cp) || isJoiner(cp) ||
        (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0xFF01 && cp <= 0xFF20))
        return nullptr;
    if (cp < 0x0370) return "Latn";
    if (cp < 0x0400) return "Grek";
    if (cp < 0x0530) return "Cyrl";
    if (cp < 0x0590) return "Armn";
    if (cp < 0x0600) return "Hebr";
    if (cp < 0x0700 || (cp >= 0x0750 && cp < 0x0780) || (cp >= 0x08A0 && cp < 0x0900) ||
        (cp >= 0xFB50 && cp < 0xFE00) || (cp >= 0xFE70 && cp < 0xFF00))
        return "Arab";
    if (cp >= 0x0900 && cp < 0x0980) return "Deva";
    if (cp >= 0x0E00 && cp < 0x0E80) return "Thai";
    if (cp >= 0x1E00 && cp < 0x1F00) return "Latn";
    if (cp >= 0x3040 && cp < 0x30A0) return "Hira";
    if (cp >= 0x30A0 && cp < 0x3100) return "Kana";
    if ((cp >= 0xAC00 && cp < 0xD7B0) || (cp >= 0x1100 && cp < 0x1200)) return "Hang";
    // Has to come after the kana and hangul tests, because breaksAround matches those characters
    // as well.
    if (breaksAround(cp)) return "Hani";
    return "Zyyy";
}

// The settings stay on the font until the next call, and the same font serves runs of either
// direction, so no caller can rely on what was set earlier.
void setShaping(TTF_Font* f, bool rtl, const char* script) {
    TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, script);
}

// Width of a shaped run, measured once (fonts stay open for the run, so a
// font's address names it).
int measure(TTF_Font* f, bool rtl, const char* script, const std::string& s) {
    static std::unordered_map<std::string, int> known;
    // Bounds the cache by dropping it whole. Widths are returned by value, so callers hold nothing
    // that this could invalidate.
    if (known.size() > 16384) known.clear();
    std::string key(reinterpret_cast<const char*>(&f), sizeof f);
    key += rtl ? 'R' : 'L';
    // Exactly four characters are read, so script must be a full tag and not null. With the
    // pointer and direction also of fixed length, two different runs cannot build the same key.
    key.append(script, 4);
    key += s;
    auto [it, fresh] = known.try_emplace(std::move(key), 0);
    if (fresh) {
        setShaping(f, rtl, script);
        int w = 0, h = 0;
        // A run that cannot be measured counts as zero wide, and that result is cached too.
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) w = 0;
        it->second = w;
    }
    return it->second;
}

// Parallel arrays in logical order: index i means the same character in cps, font, level and
// script, so all four must keep one length.
struct Paragraph {
    std::vector<uint32_t> cps;
    std::vector<int> font;  // index into the font list
    std::vector<FriBidiLevel> level;
    std::vector<const char*> script;
    int baseLevel = 0;
};

class Layouter {
public:
    Layouter(const std::string& fontName, int px) {
        // The named font takes slot 0 even when it is null, so ok() has to be checked before
        // analyse uses the list. Fallbacks are added only when they open.
        fonts_.push_back(openFont(fontName, px));
        for (const auto& f : fallbackFontFiles())
            if (TTF_Font* t = openFile(f, px)) fonts_.push_back(t);
    }
    bool ok() const { return fonts_[0] != nullptr; }
    TTF_Font* primary() const { return fonts_[0]; }

    // Picks fonts first, then scripts, then levels. Fonts are tried in list order, so the named
    // font generally wins where it has the glyph; joiners and script-neutral characters may stay
    // with the font before them.
    Paragraph analyse(std::vector<uint32_t> cps) {
        Paragraph p;
        p.cps = std::move(cps);
        const size_t n = p.cps.size();
        p.font.assign(n, 0);
        p.level.assign(n, 0);
        p.script.assign(n, nullptr);
        int prev = -1;
        for (size_t i = 0; i < n; ++i) {
            uint32_t cp = p.cps[i];
            int f = -1;
            // A space or digit after a Chinese word stays in the CJK font if that has the glyph,
            // which avoids cutting the run and switching font for one character.
            if (prev >= 0 && (isJoiner(cp) || (scriptOf(cp) == nullptr && TTF_GlyphIsProvided32(fonts_[prev], cp))))
                f = prev;
            for (size_t k = 0; f < 0 && k < fonts_.size(); ++k)
                if (TTF_GlyphIsProvided32(fonts_[k], cp)) f = static_cast<int>(k);
            // No font has the glyph: staying with the previous font at least avoids another break
            // in the run.
            if (f < 0) f = prev >= 0 ? prev : 0;
            if (f > 0) usedFallback = true;
            p.font[i] = prev = f;
            p.script[i] = scriptOf(cp);
        }
        // Characters of every script take the script of the run around them.
        const char* last = nullptr;
        for (size_t i = 0; i < n; ++i) {
            if (p.script[i]) last = p.script[i];
            else if (last) p.script[i] = last;
        }
        // The forward pass leaves gaps only at the start, as with the bracket in "(abc", and this
        // backward pass fills them from what follows. Text with no script at all, such as "123",
        // becomes "Zyyy". No entry is null afterwards, which measure depends on.
        last = "Zyyy";
        for (size_t i = n; i-- > 0;) {
            if (p.script[i]) last = p.script[i];
            else p.script[i] = last;
        }
        if (std::any_of(p.cps.begin(), p.cps.end(), mayBeRtl)) {
            std::vector<FriBidiCharType> types(n);
            std::vector<FriBidiBracketType> brackets(n);
            fribidi_get_bidi_types(p.cps.data(), static_cast<FriBidiStrIndex>(n), types.data());
            fribidi_get_bracket_types(p.cps.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
            // A neutral start lets the first strongly directed character decide the paragraph's
            // direction, which fribidi writes back into dir.
            FriBidiParType dir = FRIBIDI_PAR_ON;
            // Zero means failure; the text is then laid out at level 0, left to right.
            if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                                    &dir, p.level.data()) == 0)
                std::fill(p.level.begin(), p.level.end(), 0);
            p.baseLevel = FRIBIDI_IS_RTL(dir) ? 1 : 0;
        }
        return p;
    }

    // Pieces of [a, b) in logical order, each of one font, level and script.
    std::vector<Piece> pieces(const Paragraph& p, size_t a, size_t b) {
        std::vector<Piece> out;
        for (size_t i = a; i < b;) {
            size_t j = i + 1;
            while (j < b && p.font[j] == p.font[i] && p.level[j] == p.level[i] && p.script[j] == p.script[i]) ++j;
            Piece pc;
            for (size_t k = i; k < j; ++k) append(pc.utf8, p.cps[k]);
            pc.font = fonts_[p.font[i]];
            pc.level = p.level[i];
            // In the bidi algorithm odd levels run right to left and even ones left to right.
            pc.rtl = (p.level[i] & 1) != 0;
            pc.script = p.script[i];
            // The run is measured whole, since shaping and kerning can make it differ from the sum
            // of its characters.
            pc.width = measure(pc.font, pc.rtl, pc.script, pc.utf8);
            out.push_back(std::move(pc));
            i = j;
        }
        return out;
    }
    int width(const Paragraph& p, size_t a, size_t b) {
        int w = 0;
        for (const auto& pc : pieces(p, a, b)) w += pc.width;
        return w;
    }

    bool usedFallback = false;

private:
    std::vector<TTF_Font*> fonts_;
};

// Visual order of a line's pieces: runs of rising level reversed, highest first.
void reorder(std::vector<Piece>& v) {
    // With no odd level, minOdd stays at 1000 and the loop below does not run, so left-to-right
    // lines keep their order.
    int maxLevel = 0, minOdd = 1000;
    for (const auto& p : v) {
        maxLevel = std::max(maxLevel, p.level);
        if (p.level & 1) minOdd = std::min(minOdd, p.level);
    }
    for (int lev = maxLevel; lev >= minOdd && lev > 0; --lev) {
        for (size_t i = 0; i < v.size();) {
            if (v[i].level < lev) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < v.size() && v[j].level >= lev) ++j;
            // Levels 0 1 2 1 0 for A B C D E: level 2 turns C alone, level 1 turns B C D, giving A
            // D C B E. Only whole pieces move; the characters inside a right-to-left piece are
            // ordered by shaping.
            std::reverse(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(j));
            i = j;
        }
    }
}

// The end of the longest start of [a, b) no wider than `room`.
size_t longestFitting(Layouter& lt, const Paragraph& p, size_t a, size_t b, int room) {
    if (lt.width(p, a, b) <= room) return b;
    // The whole range is known not to fit, so hi starts one short of it. The result is a, an empty
    // span, when not even the first character fits.
    size_t lo = a, hi = b - 1;
    while (lo < hi) {
        // Rounds up so that lo = mid makes progress: with lo 3 and hi 4, rounding down would give
        // 3 again without end.
        size_t mid = (lo + hi + 1) / 2;
        if (lt.width(p, a, mid) <= room) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// Characters [a, b) of paras[para], as indices into its cps.
struct Span {
    size_t para, a, b;
};

}  // namespace

const std::vector<std::string>& fallbackFontFiles() {
    // The order is a preference: where two of these files have a glyph, analyse takes the earlier
    // one.
    static const std::vector<std::string> files = {kDejaVuSans, kCjkFont, kEmojiFont};
    return files;
}

std::shared_ptr<const Laid> layout(const std::string& text, const std::string& fontName, int px, const Box& box) {
    auto out = std::make_shared<Laid>();
    Layouter lt(fontName, px);
    // Without the named font nothing is laid out, even if fallbacks opened: the result has no
    // lines and zero metrics.
    if (!lt.ok()) return out;
    TTF_Font* f0 = lt.primary();
    out->lineSkip = std::max(1, TTF_FontLineSkip(f0));
    out->ascent = TTF_FontAscent(f0);
    const int fontH = std::max(1, TTF_FontHeight(f0));
    // Comes after the metrics, so empty text still reports its line skip and ascent.
    if (text.empty()) return out;

    std::vector<Paragraph> paras;
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        // Splitting comes before decoding because decode drops newlines as control characters. A
        // newline at the end adds an empty paragraph: "a\n" gives two.
        paras.push_back(lt.analyse(decode(text, start, end)));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    // Lines as spans of paragraphs, broken at word boundaries by width.
    std::vector<Span> spans;
    for (size_t pi = 0; pi < paras.size(); ++pi) {
        const Paragraph& p = paras[pi];
        const size_t n = p.cps.size();
        if (!box.wrap || box.width <= 0) {
            // The span may be wider than the box; the cutting loop further down deals with that.
            spans.push_back({pi, 0, n});
            continue;
        }
        // Words: a word ends after its spaces, and around each ideograph.
        std::vector<std::pair<size_t, size_t>> words;
        // The words cover the paragraph without gaps: "ab  cd" gives [0, 4) and [4, 6). Spaces at
        // the very start form a word of their own.
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            if (!breaksAround(p.cps[i]))
                while (j < n && !isSpace(p.cps[j - 1]) && !breaksAround(p.cps[j])) ++j;
            while (j < n && isSpace(p.cps[j])) ++j;
            words.emplace_back(i, j);
            i = j;
        }
        auto trimmed = [&](size_t a, size_t b) {
            while (b > a && isSpace(p.cps[b - 1])) --b;
            return b;
        };
        // A line's width is the sum of its words' (each measured once).
        size_t lineA = 0, lineB = 0;
        int lineW = 0;  // with the spaces after its last word
        bool open = false;
        for (auto [a, b] : words) {
            const size_t bt = trimmed(a, b);
            const int inkW = lt.width(p, a, bt);
            const int fullW = bt == b ? inkW : inkW + lt.width(p, bt, b);
            // Trailing spaces do not count towards the fit, only towards what follows. In a box of
            // 100 with lineW 60, a word of 38 plus a space of 5 fits at 98; lineW becomes 103, so
            // the next visible word starts a new line.
            if (open && lineW + inkW <= box.width) {
                lineB = b;
                lineW += fullW;
                continue;
            }
            if (open) spans.push_back({pi, lineA, lineB});
            // A word longer than the line is broken where the line is full.
            int w = inkW;
            while (w > box.width && bt - a > 1) {
                // lo starts at a + 1, so each line takes at least one character and the loop ends
                // even in a box narrower than a glyph.
                size_t lo = a + 1, hi = bt - 1;
                while (lo < hi) {
                    size_t mid = (lo + hi + 1) / 2;
                    if (lt.width(p, a, mid) <= box.width) lo = mid;
                    else hi = mid - 1;
                }
                spans.push_back({pi, a, lo});
                a = lo;
                // The rest is measured afresh, as shaping may give it another width than the
                // difference.
                w = lt.width(p, a, bt);
            }
            lineA = a;
            lineB = b;
            lineW = bt == b ? w : w + lt.width(p, bt, b);
            open = true;
        }
        // Closes the last line. An empty paragraph has no words and gets an empty span, which
        // keeps the blank line.
        spans.push_back({pi, open ? lineA : 0, open ? lineB : 0});
    }

    size_t maxLines = spans.size();
    if (box.height > 0) {
        // At least one line is kept, however low the box. The last line needs only 85% of the font
        // height: with skip and font height 20 and a box of 57, the third line needs 40 + 17 = 57
        // and still fits.
        size_t fit = 1;
        while (fit < spans.size() && static_cast<float>(fit) * out->lineSkip + 0.85f * fontH <= box.height + 0.5f)
            ++fit;
        maxLines = std::min(maxLines, fit);
    }
    const std::string dots = "...";
    const int dotsW = measure(f0, false, "Latn", dots);
    for (size_t li = 0; li < maxLines; ++li) {
        const Span& s = spans[li];
        const Paragraph& p = paras[s.para];
        size_t b = s.b;
        while (b > s.a && isSpace(p.cps[b - 1]) && box.wrap) --b;
        // True only for the last line shown when further lines are left out.
        const bool cutBelow = li + 1 == maxLines && maxLines < spans.size();
        const bool tooWide = box.width > 0 && lt.width(p, s.a, b) > box.width;
        bool addDots = false;
        if ((cutBelow || tooWide) && box.ellipsis) {
            addDots = true;
            const int room = box.width > 0 ? box.width - dotsW : 1 << 30;
            // A short last line fits the room and comes back whole, so the dots follow its full
            // text.
            b = longestFitting(lt, p, s.a, b, room);
            while (b > s.a && isSpace(p.cps[b - 1])) --b;
        } else if (tooWide) {
            // Cut without a mark: as much as the width holds.
            b = longestFitting(lt, p, s.a, b, box.width);
        }
        Line line;
        line.pieces = lt.pieces(p, s.a, b);
        if (addDots) {
            Piece d;
            d.utf8 = dots;
            d.font = f0;
            // The dots take the paragraph's own level, so in a right-to-left paragraph reorder
            // moves them to the left, where reading ends. They must be added before that call.
            d.level = p.baseLevel;
            d.rtl = false;
            d.script = "Latn";
            d.width = dotsW;
            line.pieces.push_back(std::move(d));
            out->truncated = true;
        }
        if (cutBelow || tooWide) out->truncated = true;
        reorder(line.pieces);
        for (const auto& pc : line.pieces) line.width += pc.width;
        out->width = std::max(out->width, line.width);
        out->lines.push_back(std::move(line));
    }
    out->usedFallback = lt.usedFallback;
    // Every line but the last takes a full line skip: three lines with skip 22 and font height 20
    // are 64 high.
    out->height = static_cast<int>(out->lines.size() - 1) * out->lineSkip + fontH;
    // A text of blank lines still gets a surface, as render returns nullptr for zero width.
    if (out->width == 0 && !out->lines.empty()) out->width = 1;
    return out;
}

SDL_Surface* render(const Laid& laid, int align) {
    if (laid.lines.empty() || laid.width <= 0 || laid.height <= 0) return nullptr;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, laid.width, laid.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    SDL_FillRect(dst, nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < laid.lines.size(); ++li) {
        const Line& line = laid.lines[li];
        // Lines are placed within the widest one, not within the box: 60 in 100 starts at 20 when
        // centred.
        int x = align == 1 ? (laid.width - line.width) / 2 : align == 2 ? laid.width - line.width : 0;
        const int top = static_cast<int>(li) * laid.lineSkip;
        for (const Piece& pc : line.pieces) {
            if (pc.utf8.empty()) continue;
            // The font may last have been set for another run, and the glyphs must be shaped as
            // they were when measured.
            setShaping(pc.font, pc.rtl, pc.script);
            SDL_Surface* s = TTF_RenderUTF8_Blended(pc.font, pc.utf8.c_str(), white);
            if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(s);
                s = c;
            }
            // A run that could not be drawn is skipped, yet x still moves by its width, so later
            // runs keep their place.
            if (s) {
                // Fonts of other heights share the line's baseline.
                const int y0 = top + laid.ascent - TTF_FontAscent(pc.font);
                SDL_LockSurface(s);
                for (int y = 0; y < s->h; ++y) {
                    const int dy = y0 + y;
                    // A fallback font can be taller than the named one that set the surface
                    // height, so rows outside are clipped.
                    if (dy < 0 || dy >= dst->h) continue;
                    const auto* src =
                        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                    // Rows are stepped by pitch in bytes, since a surface may pad them beyond its
                    // width.
                    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
                    for (int xx = 0; xx < s->w; ++xx) {
                        const int dx = x + xx;
                        if (dx < 0 || dx >= dst->w) continue;
                        const uint32_t sp = src[xx];
                        const uint32_t sa = sp >> 24;
                        if (sa == 0) continue;
                        const uint32_t dp = row[dx];
                        const uint32_t da = dp >> 24;
                        // An empty target or an opaque source needs no blending.
                        if (da == 0 || sa == 255) {
                            row[dx] = sp;
                            continue;
                        }
                        // Source over destination, straight alpha.
                        const uint32_t oa = sa + da * (255 - sa) / 255;
                        auto mix = [&](int shift) {
                            const uint32_t sc = (sp >> shift) & 255, dc = (dp >> shift) & 255;
                            return ((sc * sa + dc * da * (255 - sa) / 255) / std::max(1u, oa)) & 255;
                        };
                        row[dx] = (oa << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
                    }
                }
                SDL_UnlockSurface(s);
                SDL_FreeSurface(s);
            }
            x += pc.width;
        }
    }
    return dst;
}

}  // namespace engine::text
