#include "app/views/social/NoteInput.h"

#include <algorithm>
#include <utility>

#include "app/utils/Utf8.h"
#include "engine/core/Label.h"

namespace {
// A byte offset moved back to the start of its character.
size_t charStart(std::string_view s, size_t at) { return utf8Prefix(s, std::min(at, s.size())).size(); }
}  // namespace

std::vector<std::string> NoteInput::layout(std::string_view text, const Measure& measure, float width,
                                           size_t displayLines) {
    auto charEnd = [&](size_t at) {
        size_t n = at + 1;
        while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
        return n;
    };
    // Trailing spaces hang past the line's end: they are not drawn at its edge.
    auto fits = [&](size_t from, size_t to) {
        size_t end = to;
        while (end > from && text[end - 1] == ' ') --end;
        return measure(text.substr(from, end - from)) <= width;
    };
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t k = 0; k < displayLines && at < text.size(); ++k) {
        size_t end = at;
        // Whole words (each with the spaces after it) while they fit.
        while (end < text.size()) {
            size_t next = end;
            while (next < text.size() && text[next] != ' ') next = charEnd(next);
            while (next < text.size() && text[next] == ' ') ++next;
            if (!fits(at, next)) break;
            end = next;
        }
        if (end == at) {
            // A word wider than the line: as many characters as fit, at least one.
            end = charEnd(at);
            while (end < text.size() && text[end] != ' ' && fits(at, charEnd(end))) end = charEnd(end);
        }
        out.emplace_back(text.substr(at, end - at));
        at = end;
    }
    out.resize(displayLines + 1);
    out.back() = std::string(text.substr(std::min(at, text.size())));
    return out;
}

NoteInput::NoteInput(Params p) : p_(std::move(p)) {
    setName("NoteInput");
    ruler_ = std::make_shared<engine::Label>("", "Arial", p_.fontSize);
    auto makeField = [&](const std::string& placeholder) {
        auto f = std::make_shared<engine::TextField>(placeholder, "Arial", p_.fontSize);
        f->setMaxLength(static_cast<int>(p_.maxChars));
        f->setTextHorizontalAlignment(engine::TextHAlign::Left);
        f->setAnchorPoint({0, 0.5f});
        f->setContentSize({p_.width, p_.fontSize + 6});
        return f;
    };
    first_ = makeField(p_.placeholder);
    first_->setName("noteline0");
    first_->setPosition({0, 0});
    addChild(first_, 2);
    listen(first_, false);
    for (size_t k = 1; k <= p_.displayLines; ++k) {
        auto t = std::make_shared<engine::Text>("", "Arial", p_.fontSize);
        t->setName("noteline" + std::to_string(k));
        t->setAnchorPoint({0, 0.5f});
        t->setPosition({0, -p_.lineGap * static_cast<float>(k)});
        // The last line holds what is left: past the frame it ends with "...".
        if (k == p_.displayLines) t->getLabel()->setMaxLineWidth(p_.width);
        addChild(t, 1);
        shown_.push_back(t);
    }
    for (size_t k = 0; k < p_.coverFields; ++k) {
        auto f = makeField(std::string(88, ' '));
        f->setName("notecover" + std::to_string(k + 1));
        f->setOpacity(0);
        f->setPosition({0, -p_.coverGap * static_cast<float>(k + 1)});
        addChild(f, 3);
        covers_.push_back(f);
        listen(f, true);
    }
    relayout();
}

std::shared_ptr<NoteInput> NoteInput::create(Params p) { return std::make_shared<NoteInput>(std::move(p)); }

void NoteInput::listen(const engine::TextFieldPtr& field, bool cover) {
    engine::TextField* raw = field.get();
    field->addEventListener([this, raw, cover](engine::TextField*, engine::TextField::EventType e) {
        if (syncing_) return;
        if (e == engine::TextField::EventType::InsertText) {
            // The field shows its piece of the note; what it holds beyond that was typed.
            const std::string& now = raw->getString();
            const std::string& was = raw == first_.get() ? lines_.front() : std::string();
            const std::string typed = now.compare(0, was.size(), was) == 0 ? now.substr(was.size()) : now;
            // A field over the area gives way once typing starts; it keeps the keyboard.
            if (cover) raw->setOpacity(0), raw->setVisible(false);
            append(typed);
        } else if (e == engine::TextField::EventType::DeleteBackward) {
            deleteBackward();
        }
    });
}

void NoteInput::insert(size_t at, std::string_view piece) {
    at = charStart(text_, at);
    const size_t room = p_.maxChars > engine::utf8::length(text_) ? p_.maxChars - engine::utf8::length(text_) : 0;
    const std::string kept = engine::utf8::prefix(piece, room);
    text_.insert(at, kept);
    relayout();
}

void NoteInput::erase(size_t at, size_t bytes) {
    at = charStart(text_, at);
    if (at >= text_.size()) return;
    size_t end = std::min(text_.size(), at + bytes);
    // The end moves on to the next character start, so no character is left half.
    while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
    text_.erase(at, end - at);
    relayout();
}

void NoteInput::deleteBackward() {
    if (text_.empty()) return;
    const size_t last = charStart(text_, text_.size() - 1);
    erase(last, text_.size() - last);
}

void NoteInput::setText(std::string_view text) {
    text_ = engine::utf8::prefix(text, p_.maxChars);
    relayout();
}

void NoteInput::relayout() {
    const auto measure = [this](std::string_view piece) {
        ruler_->setString(std::string(piece));
        return ruler_->getContentSize().width;
    };
    lines_ = layout(text_, measure, p_.width, p_.displayLines);
    syncing_ = true;
    first_->setString(lines_.front());
    for (auto& f : covers_) f->setString("");
    syncing_ = false;
    for (size_t k = 0; k < shown_.size(); ++k) shown_[k]->setString(lines_[k + 1]);
}
