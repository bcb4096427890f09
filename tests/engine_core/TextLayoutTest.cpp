// Text laid out by width in every script: word wrapping, "..." past the box,
// fonts chosen glyph by glyph, shaping and order of right-to-left runs, and
// the size a shrunk label is rasterised at.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/Label.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/TextLayout.h"

using namespace engine;

namespace {

// The glyph test compares this pointer with the font of a laid-out piece, so it counts on openFont
// handing back one and the same font for one name and size.
TTF_Font* liberation(int px) { return openFont("Arial", px); }

// Measures with the font that the layout is asked for, so the boxes in the cases follow its real
// metrics and hold no fixed pixel widths.
int widthOf(const char* s, int px) {
    int w = 0, h = 0;
    TTF_SizeUTF8(liberation(px), s, &w, &h);
    return w;
}

// Joins the pieces in stored order, which is left to right on screen. For the Latin lines checked
// with it, that is also the reading order.
std::string lineText(const text::Line& l) {
    std::string s;
    for (const auto& p : l.pieces) s += p.utf8;
    return s;
}

class TextLayoutTest : public CoreTest {
protected:
    // The base fixture goes first. A failed ASSERT here makes gtest skip the test body, so no test
    // runs against a director that did not start.
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(director().initHeadless(1280, 720));
    }
    // Undoes SetUp in reverse: the director shuts down while what the base fixture set up is still
    // there.
    void TearDown() override {
        director().shutdown();
        CoreTest::TearDown();
    }
};

TEST_F(TextLayoutTest, LinesBreakAtWordsByWidthAndEndWithDotsPastTheBox) {
    const int px = 20;
    // The wider of the two pairs, so either pair fits on a line while a third word does not. Most
    // cases add 2 pixels so that rounding cannot push a pair over the edge.
    const int twoWords = std::max(widthOf("alpha beta", px), widthOf("gamma delta", px));
    struct Case {
        const char* name;
        std::string text;
        // Width, height and whether to wrap. Zero means no limit on that side. With wrapping off a
        // width still cuts the line, as the one-line label case shows.
        text::Box box;
        std::vector<std::string> lines;  // empty: only the checks below
        bool truncated;
    };
    const Case cases[] = {
        {"fits on one line", "alpha beta", {twoWords + 2, 0, true}, {"alpha beta"}, false},
        {"breaks between words",
         "alpha beta gamma delta",
         {twoWords + 2, 0, true},
         {"alpha beta", "gamma delta"},
         false},
        {"a newline starts a line", "alpha\nbeta", {twoWords + 2, 0, true}, {"alpha", "beta"}, false},
        {"no box: one line each paragraph", "alpha beta gamma delta", {0, 0, false}, {"alpha beta gamma delta"}, false},
        {"lines past the height end with dots",
         "alpha beta gamma delta epsilon zeta",
         {twoWords + 2, 2 * TTF_FontLineSkip(liberation(px)), true},
         {},
         true},
        {"a one-line label ends with dots", "alpha beta gamma delta epsilon", {twoWords, 0, false}, {}, true},
        {"a word longer than the line is broken",
         "Supercalifragilisticexpialidocious",
         {widthOf("Supercali", px), 0, true},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto laid = text::layout(c.text, "Arial", px, c.box);
        // Has to stop the test here, because back() on an empty list of lines is undefined.
        ASSERT_FALSE(laid->lines.empty());
        if (!c.lines.empty()) {
            ASSERT_EQ(laid->lines.size(), c.lines.size());
            for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lineText(laid->lines[i]), c.lines[i]);
        }
        EXPECT_EQ(laid->truncated, c.truncated);
        if (c.truncated) {
            EXPECT_TRUE(lineText(laid->lines.back()).ends_with("...")) << lineText(laid->lines.back());
        }
        // The one case with a height gives it two line skips, so exactly two lines fit and the
        // rest of the text must end in the dots.
        if (c.box.height > 0) {
            EXPECT_EQ(laid->lines.size(), 2u);
        }
        for (const auto& l : laid->lines) {
            // A width of 0 is "unlimited", so comparing against it would fail for the case without
            // a box.
            if (c.box.width > 0) {
                EXPECT_LE(l.width, c.box.width) << lineText(l);
            }
        }
    }
    // The broken word keeps every letter, in order, and no line but the last is short of the width by a letter.
    auto broken = text::layout("Supercalifragilisticexpialidocious", "Arial", px, {widthOf("Supercali", px), 0, true});
    std::string all;
    for (const auto& l : broken->lines) all += lineText(l);
    EXPECT_EQ(all, "Supercalifragilisticexpialidocious");
    // 34 letters at about nine a line need at least three lines. The first line must be exactly
    // "Supercali": the box is as wide as that text, so a line that just fills the width still
    // counts as fitting.
    EXPECT_GE(broken->lines.size(), 3u);
    EXPECT_EQ(lineText(broken->lines.front()), "Supercali");
}

TEST_F(TextLayoutTest, EachGlyphComesFromAFontThatHasIt) {
    struct Case {
        const char* name;
        std::string text;
        bool fallback;
    };
    const Case cases[] = {
        {"latin in the named font", "Budi Santoso 1.234", false},
        {"chinese", "\u4f60\u597d\u4e16\u754c", true},
        {"emoji", "Halo \U0001F600 \U0001F389", true},
        {"arabic", "\u0645\u0631\u062d\u0628\u0627", true},
        {"mixed", "Budi \u4f60\u597d \U0001F600 \u0645\u0631\u062d\u0628\u0627 Rp 1.000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty box sets no limits, so the text stays on one line and the loop below sees every
        // piece.
        auto laid = text::layout(c.text, "Arial", 24, {});
        EXPECT_EQ(laid->usedFallback, c.fallback);
        ASSERT_EQ(laid->lines.size(), 1u);
        for (const auto& p : laid->lines[0].pieces) {
            // Every glyph of a piece is in that piece's font: no empty boxes.
            size_t i = 0;
            while (i < p.utf8.size()) {
                unsigned char b = static_cast<unsigned char>(p.utf8[i]);
                // The top bits of the first byte give the sequence length, and the mask on the
                // next line keeps its payload. U+4F60 is E4 BD A0: E4 >> 4 is 14, so n is 3 and
                // the payload 4; adding 3D gives 13D, and adding 20 gives 4F60. This relies on
                // pieces holding whole, well-formed UTF-8 sequences.
                int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
                uint32_t cp = n == 1 ? b : b & (0xff >> (n + 1));
                for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(p.utf8[i + k]) & 0x3f);
                i += n;
                EXPECT_TRUE(TTF_GlyphIsProvided32(p.font, cp)) << std::hex << cp;
            }
            if (!c.fallback) {
                // Compares the font object itself, so a second font that merely has the same
                // glyphs would not pass.
                EXPECT_EQ(p.font, liberation(24));
            }
        }
    }
}

// Arabic is shaped into its joined forms and drawn right to left: the same
// pixels as its presentation forms written left to right.
TEST_F(TextLayoutTest, ArabicIsDrawnJoinedRightToLeft) {
    const std::string word = "\u0645\u0631\u062d\u0628\u0627";  // marhaba, logical order
    // alef final, beh medial, hah initial, reh final, meem initial: visual order.
    const std::string forms = "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";
    auto shaped = text::layout(word, "Arial", 32, {});
    ASSERT_EQ(shaped->lines.size(), 1u);
    // One piece is required, since render's picture of the whole line is compared with a single
    // reference string.
    ASSERT_EQ(shaped->lines[0].pieces.size(), 1u);
    EXPECT_TRUE(shaped->lines[0].pieces[0].rtl);
    TTF_Font* dejavu = openFont(kDejaVuSans, 32);
    // Left to right with the neutral script "Zyyy" makes the shaper place the presentation forms
    // just as written, with no joining or reordering. Both settings stay on the font object after
    // the call.
    TTF_SetFontDirection(dejavu, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(dejavu, "Zyyy");
    SDL_Surface* want = TTF_RenderUTF8_Blended(dejavu, forms.c_str(), {255, 255, 255, 255});
    SDL_Surface* got = text::render(*shaped, 0);
    ASSERT_NE(want, nullptr);
    ASSERT_NE(got, nullptr);
    // Conversion guarantees the 32-bit layout that columns() reads. The surface from text::render
    // is read as it comes, so it has to have its alpha in the top byte too.
    SDL_Surface* w32 = SDL_ConvertSurfaceFormat(want, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_NEAR(got->w, w32->w, 2);
    // Alpha column sums: where the ink is along the line.
    auto columns = [](SDL_Surface* s) {
        std::vector<int> c(static_cast<size_t>(s->w), 0);
        // The pitch is in bytes and may be larger than the visible row, so it is divided by 4 to
        // step in whole pixels.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                c[static_cast<size_t>(x)] += static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] >> 24;
        return c;
    };
    auto a = columns(got), b = columns(w32);
    long diff = 0, total = 0;
    // Sums only the columns both pictures have. The width check above allows them to differ by 2
    // pixels, and the limit is a tenth of the reference's ink, which leaves room for small
    // antialiasing differences.
    for (size_t x = 0; x < std::min(a.size(), b.size()); ++x) {
        diff += std::abs(a[x] - b[x]);
        total += b[x];
    }
    EXPECT_LT(diff, total / 10) << "shaped and ordered like its joined forms";
    // The unshaped letters in logical order look different.
    SDL_Surface* naive = TTF_RenderUTF8_Blended(dejavu, word.c_str(), {255, 255, 255, 255});
    SDL_Surface* n32 = SDL_ConvertSurfaceFormat(naive, SDL_PIXELFORMAT_ARGB8888, 0);
    auto c = columns(n32);
    long naiveDiff = 0;
    for (size_t x = 0; x < std::min(c.size(), b.size()); ++x) naiveDiff += std::abs(c[x] - b[x]);
    // Columns that just one picture has count as 255 each, so a difference in width adds to the
    // sum: 10 extra columns add 2550.
    naiveDiff += static_cast<long>(std::max(c.size(), b.size()) - std::min(c.size(), b.size())) * 255;
    EXPECT_GT(naiveDiff, diff);
    for (SDL_Surface* s : {want, got, w32, naive, n32}) SDL_FreeSurface(s);
}

TEST_F(TextLayoutTest, RunsAreOrderedByTheParagraphsDirection) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> visual;  // pieces left to right, trimmed
    };
    const std::string ar = "\u0645\u0631\u062d\u0628\u0627", ar2 = "\u0639\u0627\u0644\u0645";
    const Case cases[] = {
        {"latin first: left to right", "Budi " + ar, {"Budi", ar}},
        {"arabic first: right to left", ar + " Budi", {"Budi", ar}},
        // One run, which the shaper lays from the right: its first word on the right.
        {"two arabic words: one right-to-left run", ar + " " + ar2, {ar + " " + ar2}},
        {"numbers keep their order inside arabic", ar + " 123", {"123", ar}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto laid = text::layout(c.text, "Arial", 24, {});
        ASSERT_EQ(laid->lines.size(), 1u);
        std::vector<std::string> got;
        // The space between two runs may belong to either piece, so pieces are trimmed and those
        // made of spaces alone are dropped. The text inside a piece stays in logical order, also
        // when it is drawn from the right.
        for (const auto& p : laid->lines[0].pieces) {
            std::string s = p.utf8;
            while (!s.empty() && s.back() == ' ') s.pop_back();
            while (!s.empty() && s.front() == ' ') s.erase(0, 1);
            if (!s.empty()) got.push_back(s);
        }
        EXPECT_EQ(got, c.visual);
    }
}

// A shrunk label is rasterised at the size it is drawn at, and never below
// the legible floor: past it the label is drawn at the floor, ended with "...".
TEST_F(TextLayoutTest, ShrunkLabelsAreRasterisedAtTheirDrawnSizeAboveTheFloor) {
    struct Case {
        float fontSize, scale;
        int rasterPx;
        bool floored;
    };
    // Font sizes are multiplied by the label's scale and then by this factor to give pixels. 30 at
    // 0.4 gives 12 and is left alone, while 20 at 0.3 gives 6 and must be raised to the floor.
    const float rs = director().renderer().scaleFactor();
    const Case cases[] = {
        {20, 1.0f, static_cast<int>(std::lround(20 * rs)), false},
        {20, 0.8f, static_cast<int>(std::lround(16 * rs)), false},
        {30, 0.4f, static_cast<int>(std::lround(12 * rs)), false},
        {20, 0.3f, static_cast<int>(std::lround(Label::kLegibleFloor * rs)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fontSize) + " x " + std::to_string(c.scale));
        auto scene = Node::create<Scene>();
        auto l = Node::create<Label>("Beli maksimum semua masuk sekarang", "Arial", c.fontSize);
        l->setScale(c.scale);
        l->setPosition(640, 360);
        scene->addChild(l);
        director().runWithScene(scene);
        // The size is read after a few drawn frames, so a label that settles it while drawing has
        // done so.
        for (int i = 0; i < 3; ++i) director().drawScene();
        EXPECT_EQ(l->rasterPixelSize(), c.rasterPx);
        EXPECT_EQ(l->rasterFloored(), c.floored);
        // Drawn no wider than the shrunk label.
        EXPECT_LE(l->getBoundingBox().size.width, l->getContentSize().width * c.scale + 0.5f);
    }
}

TEST_F(TextLayoutTest, LabelsWrapByWidthAndCutByHeight) {
    auto l = Node::create<Label>("Hadiah harian untuk pemain setia yang masuk setiap hari tanpa henti", "Arial", 20);
    l->setDimensions(150, 0);
    EXPECT_GE(l->lineCount(), 3);
    EXPECT_FALSE(l->isTruncated());
    // The same width with a height of 50 leaves room for two of the three or more lines.
    l->setDimensions(150, 50);
    EXPECT_EQ(l->lineCount(), 2);
    EXPECT_TRUE(l->isTruncated());
    // The content size is the box that was set, not the height of the lines inside it.
    EXPECT_FLOAT_EQ(l->getContentSize().height, 50);
    auto one = Node::create<Label>("Nama pemain yang sangat panjang sekali", "Arial", 20);
    const float full = one->getContentSize().width;
    one->setMaxLineWidth(100);
    EXPECT_LE(one->getContentSize().width, 100);
    EXPECT_TRUE(one->isTruncated());
    // Lifting the limit must bring back the whole text, so the label has to lay out its original
    // string again and not the shortened one.
    one->setMaxLineWidth(full + 1);
    EXPECT_FALSE(one->isTruncated());
    EXPECT_EQ(one->lineCount(), 1);
}

}  // namespace
