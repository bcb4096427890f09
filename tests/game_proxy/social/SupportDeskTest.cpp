// The support desk: the note input's layout and edits, the form's kinds and
// sending, the answers' rows.
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "engine/core/Label.h"
#include "app/lang/LangConst.h"
#include "app/views/social/FeedbackReviewWnd.h"
#include "app/views/social/FeedbackWnd.h"
#include "app/views/social/NoteInput.h"

using engine::Value;

namespace {

// Glues the pieces together with no separator, so comparing the result with the source text shows
// that a layout neither lost nor added a byte, spaces at the breaks included.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l;
    return out;
}

// A ruler of fixed advances: 10 px a one-byte character, 20 px any other.
float ruler(std::string_view s) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Continuation bytes (10xxxxxx) add no width, so a character is charged once, on its lead
        // byte: the three bytes E4 BD A0 measure 20 px, not 60.
        if ((c & 0xC0) == 0x80) continue;
        w += c < 0x80 ? 10 : 20;
    }
    return w;
}

TEST(NoteLayout, LinesWrapByDrawnWidthAtSpacesTheLastTakingTheRest) {
    const std::string han = "\xE4\xBD\xA0";
    std::string wide;
    for (int i = 0; i < 53; ++i) wide += han;
    const std::string five = han + han + han + han + han;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // first line, then lines 1..6
    };
    // At 100 px a line holds ten one-byte or five wide characters. In "aaaa bbbb cccc" the tenth
    // character is the second space, so the break falls after it and "cccc" moves down. The 53
    // wide characters fill six lines of five, and the other 23 stay on the seventh; substr takes
    // bytes, hence 30 * 3.
    const Case cases[] = {
        {"empty", "", {"", "", "", "", "", "", ""}},
        {"one line", "abc def", {"abc def", "", "", "", "", "", ""}},
        {"a line's width exactly", "aaaa bbbbb", {"aaaa bbbbb", "", "", "", "", "", ""}},
        {"breaks after the space", "aaaa bbbb cccc", {"aaaa bbbb ", "cccc", "", "", "", "", ""}},
        {"a trailing space hangs past the edge", "aaaaaaaaaa bb", {"aaaaaaaaaa ", "bb", "", "", "", "", ""}},
        {"a long word is broken",
         std::string(25, 'w') + " x",
         {std::string(10, 'w'), std::string(10, 'w'), "wwwww x", "", "", "", ""}},
        // 53 wide characters: five to a line, the rest on the last one.
        {"wide characters", wide, {five, five, five, five, five, five, wide.substr(30 * 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 6 counts the lines below the first, so the result has seven entries. Unused lines
        // come back as empty strings, not left out.
        auto lines = NoteInput::layout(c.text, ruler, 100, 6);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(joined(lines), c.text);
        // The last line is left out of the width check because it takes whatever remains: the 23
        // wide characters there measure 460 px.
        for (size_t k = 0; k + 1 < lines.size(); ++k) {
            // Spaces at a break may hang past the edge, so they are stripped before measuring:
            // "aaaaaaaaaa " is 110 px with its space and 100 without.
            std::string drawn = lines[k];
            while (!drawn.empty() && drawn.back() == ' ') drawn.pop_back();
            EXPECT_LE(ruler(drawn), 100) << k;
        }
    }
}

// Covers characters of two, three and four bytes. Nine "x" use 90 px, and the 20 px character does
// not fit in the 10 left, so it must move down with all its bytes instead of being split to fill
// the gap.
TEST(NoteLayout, ACharacterWiderThanTheLineStillGoesWhole) {
    for (const std::string ch : {"\xC3\xA9", "\xE4\xBD\xA0", "\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(ch.size());
        const std::string text = std::string(9, 'x') + ch + "tail";
        auto lines = NoteInput::layout(text, ruler, 100, 6);
        EXPECT_EQ(lines[0], std::string(9, 'x'));
        EXPECT_EQ(lines[1], ch + "tail");
        // A line narrower than one character takes one character each.
        auto narrow = NoteInput::layout(ch + ch, ruler, 5, 6);
        // The 5 px line cannot hold a 20 px character, yet each line must still take one;
        // otherwise the text would never move on from the first line.
        EXPECT_EQ(narrow[0], ch);
        EXPECT_EQ(narrow[1], ch);
        EXPECT_EQ(joined(narrow), ch + ch);
    }
}

// Width of a line as the note draws it.
float drawnWidth(const std::string& s) { return engine::Label(s, "Arial", 24).getContentSize().width; }

class NoteEdits : public ProxyFixture {
protected:
    // The default of 1000 characters is far above what these tests type, so the limit matters only
    // where a test passes a smaller one.
    std::shared_ptr<NoteInput> note(size_t maxChars = 1000) {
        NoteInput::Params p;
        p.maxChars = maxChars;
        return NoteInput::create(p);
    }
};

TEST_F(NoteEdits, InsertAndDeleteAtStartMiddleAndEndEditTheOneText) {
    auto n = note();
    n->append("hello world");
    // Each position refers to the text as the previous edit left it. After ">" goes in, "hello"
    // fills 1 to 5, so 6 is the space and the comma lands before it. The erasures below undo the
    // three inserts in turn.
    n->insert(0, ">");
    n->insert(6, ",");
    n->insert(n->text().size(), "!");
    EXPECT_EQ(n->text(), ">hello, world!");
    n->erase(0, 1);
    n->erase(5, 1);
    n->deleteBackward();
    EXPECT_EQ(n->text(), "hello world");
    // The first line and the display lines are laid out from it after each edit:
    // a word wider than the line is broken where the line is full.
    n->setText(std::string(60, 'a'));
    const std::string first = n->firstLine()->getString();
    EXPECT_GT(first.size(), 10u);
    EXPECT_LT(first.size(), 60u);
    // Together these two bounds show the line is exactly full: what it holds fits in 700 px, and
    // one more "a" would not.
    EXPECT_LE(drawnWidth(first), 700);
    EXPECT_GT(drawnWidth(first + "a"), 700);
    EXPECT_EQ(first + n->displayLines()[0]->getString(), std::string(60, 'a'));
    // Leaves just as many letters as the first line held, so that line must stay the same while
    // the line below is emptied rather than keeping its old text.
    n->erase(0, 60 - first.size());
    EXPECT_EQ(n->firstLine()->getString(), first);
    EXPECT_EQ(n->displayLines()[0]->getString(), "");
}

TEST_F(NoteEdits, MultiByteCharactersAreNeverCutInHalf) {
    auto n = note();
    const std::string e = "\xC3\xA9", han = "\xE4\xBD\xA0", smile = "\xF0\x9F\x98\x80";
    n->append(e + han + smile);
    // Positions are byte offsets. The first character takes bytes 0 and 1 and the Han one 2 to 4,
    // so "x" lands between them and pushes the Han character to 3 to 5. Offset 4 in the erase
    // below is then its middle byte, and all three bytes go.
    n->insert(2, "x");  // inside the Han character: goes before it... at its start
    EXPECT_EQ(n->text(), e + "x" + han + smile);
    n->erase(4, 1);  // inside the Han character: the whole character goes
    EXPECT_EQ(n->text(), e + "x" + smile);
    n->deleteBackward();
    EXPECT_EQ(n->text(), e + "x");
}

TEST_F(NoteEdits, TheLimitCountsCharacters) {
    auto n = note(10);
    n->append(std::string(8, 'a'));
    // Two of the three characters fit after the eight letters, so the insert is cut at the limit
    // instead of being refused whole. The result is 10 characters but 14 bytes, which a limit on
    // bytes would not allow.
    n->append("\xE4\xBD\xA0\xE4\xBD\xA0\xE4\xBD\xA0");
    EXPECT_EQ(n->text(), std::string(8, 'a') + "\xE4\xBD\xA0\xE4\xBD\xA0");
    n->append("b");
    EXPECT_EQ(engine::utf8::length(n->text()), 10u);
}

TEST_F(NoteEdits, TypingIntoTheFieldsEditsTheNote) {
    auto n = note();
    const std::string words = "kata kata kata kata kata kata kata kata kata kata kata kata kata kata kata kata";
    n->firstLine()->insertText(words);
    // A field shows only its own line of the note, so typed text has to be added to the end of the
    // whole note, not to the string the field displays.
    n->firstLine()->insertText(" bcdefg");
    EXPECT_EQ(n->text(), words + " bcdefg");
    // The first line ends at a space; the rest of the words go below it.
    const std::string first = n->firstLine()->getString();
    EXPECT_EQ(first.back(), ' ');
    // The space at the break may hang past the 700 px edge, hence the allowance of one space.
    EXPECT_LE(drawnWidth(first), 700 + drawnWidth(" "));
    EXPECT_EQ(first + n->displayLines()[0]->getString(), words + " bcdefg");
    // Typing in a field over the area goes to the end of the same note.
    n->coverFields()[3]->insertText("XY");
    EXPECT_EQ(n->text(), words + " bcdefgXY");
    // Deleting from the first field removes the "Y" at the end of the note, although that letter
    // is drawn on a lower line.
    n->firstLine()->deleteBackward();
    EXPECT_EQ(n->text(), words + " bcdefgX");
}

class SupportDesk : public ProxyFixture {};

TEST_F(SupportDesk, SendsTheKindAndTheNoteExactlyAsTyped) {
    auto form = FeedbackWnd::create(running_.get());
    EXPECT_EQ(form->getName(), "FeedbackWnd");
    EXPECT_FALSE(form->broken());
    // 403 characters in 405 bytes, long enough to wrap. The posted message must equal it byte for
    // byte, with no line breaks or spaces added by the layout. Type "1" is what goes out when no
    // box has been pressed.
    const std::string typed = std::string(52, 'x') + "\xE4\xBD\xA0" + std::string(350, 'y');
    form->note()->append(typed);
    form->send();
    ASSERT_TRUE(posted("support/create"));
    EXPECT_EQ(lastPost("support/create")->field("type"), "1");
    EXPECT_EQ(lastPost("support/create")->field("msg"), typed);
    // The form closes on the server's word.
    EXPECT_EQ(form->getParent(), running_.get());
    http_->reply(lastPost("support/create")->id, R"({"is_ok":true})");
    EXPECT_EQ(form->getParent(), nullptr);

    auto again = FeedbackWnd::create(running_.get());
    // The boxes act as a single choice: pressing the chosen one again keeps it, and pressing
    // another replaces it.
    screen_test::press(*again->need<engine::CheckBox>("reporttick3"));
    screen_test::press(*again->need<engine::CheckBox>("reporttick3"));  // ticked again, not off
    EXPECT_EQ(again->kind(), 3);
    screen_test::press(*again->need<engine::CheckBox>("reporttick2"));
    EXPECT_EQ(again->kind(), 2);
    screen_test::press(*again->need<engine::Button>("sendbtn"));
    EXPECT_EQ(lastPost("support/create")->field("type"), "2");
    // An empty note does not hold the request back.
    EXPECT_EQ(lastPost("support/create")->field("msg"), "");
}

TEST_F(SupportDesk, ALongNoteIsDrawnInsideTheFrameAndSentWhole) {
    std::string wide;
    for (int i = 0; i < 53; ++i) wide += "\xE4\xBD\xA0";
    std::string words;
    for (int i = 0; i < 60; ++i) words += "panjang ";
    // 53 of the widest letters fill more than the frame's width on one line.
    const std::string broad(53, 'W');
    // The sizes are 53, 159, 480 and 639 bytes. Only the last two exceed wide.size(), which is why
    // the truncation check below compares against it.
    for (const std::string& typed : {broad, wide, words, wide + words}) {
        SCOPED_TRACE(typed.size());
        auto form = FeedbackWnd::create(running_.get());
        form->note()->append(typed);
        const engine::Rect frame = form->need<engine::ImageView>("topframe")->getWorldBoundingBox();
        std::vector<std::shared_ptr<engine::Node>> lines{form->note()->firstLine()};
        for (const auto& t : form->note()->displayLines()) lines.push_back(t);
        for (size_t k = 0; k < lines.size(); ++k) {
            // A Text is measured by its label, the part actually drawn, and skipped when empty. A
            // line that is not a Text is measured by its own box.
            const auto* text = dynamic_cast<engine::Text*>(lines[k].get());
            const engine::Rect box = text ? text->getLabel()->getWorldBoundingBox() : lines[k]->getWorldBoundingBox();
            if (text && text->getString().empty()) continue;
            EXPECT_GE(box.minX(), frame.minX()) << k;
            EXPECT_LE(box.maxX(), frame.maxX()) << k;
            EXPECT_GE(box.minY(), frame.minY()) << k;
            EXPECT_LE(box.maxY(), frame.maxY()) << k;
        }
        // What does not fit ends the last line with "...".
        EXPECT_EQ(form->note()->displayLines().back()->getLabel()->isTruncated(), typed.size() > wide.size());
        EXPECT_NE(form->note()->displayLines()[0]->getString(), "") << "a broad first line wraps";
        form->send();
        // The cut with "..." touches only the drawing; the whole note is still sent.
        EXPECT_EQ(lastPost("support/create")->field("msg"), typed);
        form->dispose();
    }
}

TEST_F(SupportDesk, ReviewAsksOnceAndAddsARowPerTicket) {
    auto form = FeedbackWnd::create(running_.get());
    screen_test::press(*form->need<engine::Button>("reviewbtn"));
    auto review = WndManager::instance().get<FeedbackReviewWnd>("FeedbackReviewWnd");
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getName(), "FeedbackReviewWnd");
    EXPECT_TRUE(posted("support"));
    EXPECT_EQ(form->getParent(), nullptr);
    reply("support", Value::array());
    EXPECT_TRUE(review->list()->getItems().empty());
    // Four entries give three rows, since the one that is not an object is skipped. The flag comes
    // both as a number and as a string, and the third entry has no "msg", so the row builder must
    // accept all of these.
    reply("support", Value::array({{{"created_time", 1}, {"msg", std::string(130, 'm')}, {"is_done", 0}},
                                   {{"created_time", 2}, {"msg", "hi"}, {"is_done", "0"}, {"replied_msg", "ok"}},
                                   {{"created_time", 3}, {"is_done", "1"}, {"replied_msg", "sudah"}},
                                   Value("junk")}));
    ASSERT_EQ(review->list()->getItems().size(), 3u);
    // At least the counted height (110 + 2 lines of 27 for 130 bytes), and
    // never shorter than the text as drawn: rows do not overlap.
    for (size_t i = 0; i < 3; ++i) {
        const auto row = review->list()->getItem(i);
        // Lays the row's string out again at 680 px wide with the height left open, giving the
        // height the text really needs. The check means something only while font, size and width
        // match those of the row.
        engine::Label drawn(row->findAs<engine::Text>("reviewtext")->getString(), "Tahoma", 22);
        drawn.setDimensions(680, 0);
        EXPECT_GE(row->getContentSize().height, drawn.getContentSize().height) << i;
        EXPECT_GE(row->getContentSize().height, i == 0 ? 164.0f : 110.0f) << i;
        if (i > 0) {
            const auto above = review->list()->getItem(i - 1);
            // Y grows upwards, so the bottom of the row above must not be below the top of this
            // one; half a pixel is allowed for rounding.
            EXPECT_GE(above->getWorldBoundingBox().minY() + 0.5f, row->getWorldBoundingBox().maxY()) << i;
        }
    }
    const std::string waiting = Lang::instance().parse(LangConst::GM_WAIT_FOR_REPLY);
    auto text = [&](size_t i) { return review->list()->getItem(i)->findAs<engine::Text>("reviewtext")->getString(); };
    // The string "0" counts as unanswered: the row shows the waiting text and withholds its "ok"
    // even though a reply is present. The answered row shows the reply and a rule of 85 dashes.
    EXPECT_NE(text(1).find(waiting), std::string::npos);
    EXPECT_EQ(text(1).find("ok\n"), std::string::npos);
    EXPECT_NE(text(2).find("sudah\n"), std::string::npos);
    EXPECT_NE(text(2).find(std::string(85, '-')), std::string::npos);
    // Closed, later replies reach nothing.
    screen_test::press(*review->need<engine::Button>("CloseButton"));
    EXPECT_FALSE(WndManager::instance().hasWnd("FeedbackReviewWnd"));
    // There is nothing to compare here: the step passes if handling a reply with the window gone
    // does no harm.
    reply("support", Value::array({{{"msg", "x"}}}));
}

TEST_F(SupportDesk, TheReviewLeadsBackToTheForm) {
    // The way back, starting from a review opened on its own: the button must put up a form and
    // also take the review out of the window manager.
    auto review = FeedbackReviewWnd::create(running_.get());
    screen_test::press(*review->need<engine::Button>("CheckButton"));
    EXPECT_NE(screen_test::lastOf<FeedbackWnd>(running_.get()), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("FeedbackReviewWnd"));
}

}  // namespace
