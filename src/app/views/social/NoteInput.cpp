#include "app/views/social/NoteInput.h"

#include <utility>

#include "app/utils/Utf8.h"

namespace {
// A byte offset moved back to the start of its character.
size_t charStart(std::string_view s, size_t at) { return utf8Prefix(s, std::min(at, s.size())).size(); }
}  // namespace

std::vector<std::string> NoteInput::layout(std::string_view text, size_t lineBytes, size_t displayLines) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t k = 0; k <= displayLines; ++k) {
        std::string_view rest = text.substr(std::min(at, text.size()));
        std::string_view piece = k == displayLines ? rest : utf8Prefix(rest, lineBytes);
        // A first character wider than the line still goes whole.
        if (piece.empty() && !rest.empty() && k < displayLines) {
            size_t n = 1;
            while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
            piece = rest.substr(0, n);
        }
        out.emplace_back(piece);
        at += piece.size();
    }
    return out;
}

NoteInput::NoteInput(Params p) : p_(std::move(p)) {
    setName("NoteInput");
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
    lines_ = layout(text_, p_.lineBytes, p_.displayLines);
    syncing_ = true;
    first_->setString(lines_.front());
    for (auto& f : covers_) f->setString("");
    syncing_ = false;
    for (size_t k = 0; k < shown_.size(); ++k) shown_[k]->setString(lines_[k + 1]);
}
