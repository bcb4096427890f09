#pragma once
// A multi-line note made of single-line pieces: a first line that is itself an
// input field, display lines below it and transparent input fields over the
// area, so a tap anywhere starts typing. One backing text holds the note:
// every insertion and deletion edits it, the lines are laid out again from it
// after each edit, and text() gives it back exactly as typed.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Widgets.h"

class NoteInput : public engine::Node {
public:
    struct Params {
        size_t displayLines = 6;  // lines below the first; the last takes the rest
        size_t coverFields = 9;   // transparent fields over the area
        size_t maxChars = 1000;   // characters the note holds
        std::string placeholder;  // of the first line
        float width = 700;        // of the area
        float fontSize = 24;
        float lineGap = 25;   // between display lines
        float coverGap = 20;  // between the transparent fields
    };

    // Drawn width of a piece of text.
    using Measure = std::function<float(std::string_view)>;
    // The lines of `text`: the first line and `displayLines` more, each no wider
    // than `width` as drawn (the last one takes the rest). Lines break after a
    // space; a word wider than a line is broken between characters, never
    // inside one. Joined they give `text` back.
    static std::vector<std::string> layout(std::string_view text, const Measure& measure, float width,
                                           size_t displayLines);

    explicit NoteInput(Params p);
    static std::shared_ptr<NoteInput> create(Params p);

    const std::string& text() const { return text_; }
    // Edits of the backing text (byte offsets, moved back to a character
    // start); the length limit counts characters.
    void insert(size_t at, std::string_view piece);
    void erase(size_t at, size_t bytes);
    // Typing at the end, as the fields report it.
    void append(std::string_view piece) { insert(text_.size(), piece); }
    void deleteBackward();
    void setText(std::string_view text);

    const std::vector<std::string>& lines() const { return lines_; }
    engine::TextFieldPtr firstLine() const { return first_; }
    const std::vector<engine::TextFieldPtr>& coverFields() const { return covers_; }
    const std::vector<std::shared_ptr<engine::Text>>& displayLines() const { return shown_; }

private:
    void relayout();
    void listen(const engine::TextFieldPtr& field, bool cover);

    Params p_;
    // Measures pieces in the lines' font.
    std::shared_ptr<engine::Label> ruler_;
    std::string text_;
    std::vector<std::string> lines_;
    engine::TextFieldPtr first_;
    std::vector<engine::TextFieldPtr> covers_;
    std::vector<std::shared_ptr<engine::Text>> shown_;
    bool syncing_ = false;
};
