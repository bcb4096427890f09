// The support desk: the note input's layout and edits, the form's kinds and
// sending, the answers' rows.
#include <gtest/gtest.h>

#include "ProxyFixture.h"
#include "engine/core/Label.h"
#include "app/lang/LangConst.h"
#include "app/views/social/FeedbackReviewWnd.h"
#include "app/views/social/FeedbackWnd.h"
#include "app/views/social/NoteInput.h"

using engine::Value;

namespace {

// Joins without a separator, so equality with the source text shows that no byte was lost, doubled
// or moved.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l;
    return out;
}

// The call asks for one first line and 6 more, so 7 sizes come back, with unused lines empty. For
// 400 bytes, six lines of 53 hold 318 and the last takes the other 82, although that is wider than
// 53.
TEST(NoteLayout, LinesOfFixedBytesTheLastTakingTheRest) {
    struct Case {
        size_t bytes;
        std::vector<size_t> sizes;  // first line, then lines 1..6
    };
    for (const Case& c : {Case{0, {0, 0, 0, 0, 0, 0, 0}}, Case{53, {53, 0, 0, 0, 0, 0, 0}},
                          Case{54, {53, 1, 0, 0, 0, 0, 0}}, Case{400, {53, 53, 53, 53, 53, 53, 82}}}) {
        SCOPED_TRACE(c.bytes);
        std::string text;
        // Cycling through 26 letters makes lines of 53 bytes start with different letters, so
        // swapped lines would show in the joined text.
        for (size_t i = 0; i < c.bytes; ++i) text += static_cast<char>('a' + i % 26);
        auto lines = NoteInput::layout(text, 53, 6);
        std::vector<size_t> sizes;
        for (const auto& l : lines) sizes.push_back(l.size());
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(joined(lines), text);
    }
}

TEST(NoteLayout, ACharacterAcrossTheLineEndMovesWholeToTheNextLine) {
    for (const std::string ch : {"\xC3\xA9", "\xE4\xBD\xA0", "\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(ch.size());
        // The character starts at byte 52 and needs 2, 3 or 4 bytes, so it would run past the
        // limit of 53. The first line therefore ends one byte short, at 52.
        const std::string text = std::string(52, 'x') + ch + "tail";
        auto lines = NoteInput::layout(text, 53, 6);
        EXPECT_EQ(lines[0], std::string(52, 'x'));
        EXPECT_EQ(lines[1], ch + "tail");
        EXPECT_EQ(joined(lines), text);
        // Width 50 (the questionnaire) lays out the same way.
        EXPECT_EQ(joined(NoteInput::layout(text, 50, 6)), text);
    }
}

class NoteEdits : public ProxyFixture {
protected:
    // The default limit is far above what the editing tests type, so it plays no part unless a
    // test passes its own.
    std::shared_ptr<NoteInput> note(size_t maxChars = 1000) {
        NoteInput::Params p;
        p.maxChars = maxChars;
        return NoteInput::create(p);
    }
};

TEST_F(NoteEdits, InsertAndDeleteAtStartMiddleAndEndEditTheOneText) {
    auto n = note();
    n->append("hello world");
    n->insert(0, ">");
    // Positions are byte offsets into the text as it stands now: after the ">" went in, 6 is the
    // place just behind "hello".
    n->insert(6, ",");
    n->insert(n->text().size(), "!");
    EXPECT_EQ(n->text(), ">hello, world!");
    n->erase(0, 1);
    // With the ">" gone the comma sits at 5, and the deletion after it takes the "!" from the end.
    n->erase(5, 1);
    n->deleteBackward();
    EXPECT_EQ(n->text(), "hello world");
    // The first line and the display lines are laid out from it after each edit.
    n->setText(std::string(60, 'a'));
    EXPECT_EQ(n->firstLine()->getString(), std::string(53, 'a'));
    EXPECT_EQ(n->displayLines()[0]->getString(), std::string(7, 'a'));
    // 50 bytes now fit on the first line, so the display line must be emptied and not keep its old
    // 7.
    n->erase(0, 10);
    EXPECT_EQ(n->firstLine()->getString(), std::string(50, 'a'));
    EXPECT_EQ(n->displayLines()[0]->getString(), "");
}

TEST_F(NoteEdits, MultiByteCharactersAreNeverCutInHalf) {
    auto n = note();
    const std::string e = "\xC3\xA9", han = "\xE4\xBD\xA0", smile = "\xF0\x9F\x98\x80";
    // Byte offsets here: the first character takes 0 to 1, the Han character 2 to 4 and the smile
    // 5 to 8.
    n->append(e + han + smile);
    n->insert(2, "x");  // inside the Han character: goes before it... at its start
    EXPECT_EQ(n->text(), e + "x" + han + smile);
    // The "x" moved the Han character to bytes 3 to 5, so 4 points into its middle and its three
    // bytes go together.
    n->erase(4, 1);  // inside the Han character: the whole character goes
    EXPECT_EQ(n->text(), e + "x" + smile);
    n->deleteBackward();
    EXPECT_EQ(n->text(), e + "x");
}

TEST_F(NoteEdits, TheLimitCountsCharacters) {
    auto n = note(10);
    n->append(std::string(8, 'a'));
    // Two of the three characters fit beside the 8 letters; the third is dropped whole. The result
    // has 10 characters but 14 bytes, so a limit counted in bytes would fail here.
    n->append("\xE4\xBD\xA0\xE4\xBD\xA0\xE4\xBD\xA0");
    EXPECT_EQ(n->text(), std::string(8, 'a') + "\xE4\xBD\xA0\xE4\xBD\xA0");
    n->append("b");
    EXPECT_EQ(engine::utf8::length(n->text()), 10u);
}

TEST_F(NoteEdits, TypingIntoTheFieldsEditsTheNote) {
    auto n = note();
    n->firstLine()->insertText(std::string(50, 'a'));
    // The note grows to 56 bytes: the first field keeps 53, ending in "bcd", and "efg" flows on to
    // the next line.
    n->firstLine()->insertText("bcdefg");
    EXPECT_EQ(n->text(), std::string(50, 'a') + "bcdefg");
    EXPECT_EQ(n->firstLine()->getString(), std::string(50, 'a') + "bcd");
    EXPECT_EQ(n->displayLines()[0]->getString(), "efg");
    // Typing in a field over the area goes to the end of the same note.
    n->coverFields()[3]->insertText("XY");
    EXPECT_EQ(n->text(), std::string(50, 'a') + "bcdefgXY");
    // Deleting in the first field removes the last character of the whole note, the "Y", and not
    // the end of that field's own line.
    n->firstLine()->deleteBackward();
    EXPECT_EQ(n->text(), std::string(50, 'a') + "bcdefgX");
}

class SupportDesk : public ProxyFixture {};

TEST_F(SupportDesk, SendsTheKindAndTheNoteExactlyAsTyped) {
    auto form = FeedbackWnd::create(running_.get());
    EXPECT_EQ(form->getName(), "FeedbackWnd");
    EXPECT_FALSE(form->broken());
    // The Han character lies across the first line's end at 53 bytes, so this shows that the line
    // breaks of the layout do not get into the message sent.
    const std::string typed = std::string(52, 'x') + "\xE4\xBD\xA0" + std::string(350, 'y');
    form->note()->append(typed);
    form->send();
    ASSERT_TRUE(posted("support/create"));
    // No box was ticked, so kind 1 is the one a new form starts with.
    EXPECT_EQ(lastPost("support/create")->field("type"), "1");
    EXPECT_EQ(lastPost("support/create")->field("msg"), typed);
    // The form closes on the server's word.
    EXPECT_EQ(form->getParent(), running_.get());
    // Answers the recorded request by its id, so the closing is driven by the reply to this very
    // post.
    http_->reply(lastPost("support/create")->id, R"({"is_ok":true})");
    EXPECT_EQ(form->getParent(), nullptr);

    auto again = FeedbackWnd::create(running_.get());
    screen_test::press(*again->need<engine::CheckBox>("reporttick3"));
    screen_test::press(*again->need<engine::CheckBox>("reporttick3"));  // ticked again, not off
    EXPECT_EQ(again->kind(), 3);
    // The kinds exclude one another: ticking 2 replaces 3.
    screen_test::press(*again->need<engine::CheckBox>("reporttick2"));
    EXPECT_EQ(again->kind(), 2);
    screen_test::press(*again->need<engine::Button>("sendbtn"));
    EXPECT_EQ(lastPost("support/create")->field("type"), "2");
    // An empty note is still sent, with an empty message.
    EXPECT_EQ(lastPost("support/create")->field("msg"), "");
}

TEST_F(SupportDesk, ReviewAsksOnceAndAddsARowPerTicket) {
    auto form = FeedbackWnd::create(running_.get());
    screen_test::press(*form->need<engine::Button>("reviewbtn"));
    auto review = WndManager::instance().get<FeedbackReviewWnd>("FeedbackReviewWnd");
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getName(), "FeedbackReviewWnd");
    EXPECT_TRUE(posted("support"));
    // Opening the review closes the form it was opened from.
    EXPECT_EQ(form->getParent(), nullptr);
    reply("support", Value::array());
    EXPECT_TRUE(review->list()->getItems().empty());
    // Four entries give three rows, as the plain string is skipped. The flag is_done comes both as
    // a number and as text, and the last ticket has no "msg", which must still give a row.
    reply("support", Value::array({{{"created_time", 1}, {"msg", std::string(130, 'm')}, {"is_done", 0}},
                                   {{"created_time", 2}, {"msg", "hi"}, {"is_done", "0"}, {"replied_msg", "ok"}},
                                   {{"created_time", 3}, {"is_done", "1"}, {"replied_msg", "sudah"}},
                                   Value("junk")}));
    ASSERT_EQ(review->list()->getItems().size(), 3u);
    // At least the counted height (110 + 2 lines of 27 for 130 bytes), and
    // never shorter than the text as drawn: rows do not overlap.
    for (size_t i = 0; i < 3; ++i) {
        const auto row = review->list()->getItem(i);
        engine::Label drawn(row->findAs<engine::Text>("reviewtext")->getString(), "Tahoma", 22);
        // Wraps at a width of 680 with the height left open, so the label's height is what the
        // text needs when drawn.
        drawn.setDimensions(680, 0);
        EXPECT_GE(row->getContentSize().height, drawn.getContentSize().height) << i;
        EXPECT_GE(row->getContentSize().height, i == 0 ? 164.0f : 110.0f) << i;
        if (i > 0) {
            const auto above = review->list()->getItem(i - 1);
            // The y axis points up, so the bottom of the row above must not lie below the top of
            // this one; half a unit allows for rounding.
            EXPECT_GE(above->getWorldBoundingBox().minY() + 0.5f, row->getWorldBoundingBox().maxY()) << i;
        }
    }
    const std::string waiting = Lang::instance().parse(LangConst::GM_WAIT_FOR_REPLY);
    auto text = [&](size_t i) { return review->list()->getItem(i)->findAs<engine::Text>("reviewtext")->getString(); };
    // Ticket 2 carries a reply but is_done is "0", so the row shows the waiting text and leaves
    // the "ok" out. Ticket 3 is done and shows its reply.
    EXPECT_NE(text(1).find(waiting), std::string::npos);
    EXPECT_EQ(text(1).find("ok\n"), std::string::npos);
    EXPECT_NE(text(2).find("sudah\n"), std::string::npos);
    EXPECT_NE(text(2).find(std::string(85, '-')), std::string::npos);
    // Closed, later replies reach nothing.
    screen_test::press(*review->need<engine::Button>("CloseButton"));
    EXPECT_FALSE(WndManager::instance().hasWnd("FeedbackReviewWnd"));
    // There is no check after this: the dispatch has to return without touching the closed window.
    reply("support", Value::array({{{"msg", "x"}}}));
}

TEST_F(SupportDesk, TheReviewLeadsBackToTheForm) {
    auto review = FeedbackReviewWnd::create(running_.get());
    // The way back swaps the windows: the form opens on the same scene and the review closes.
    screen_test::press(*review->need<engine::Button>("CheckButton"));
    EXPECT_NE(screen_test::lastOf<FeedbackWnd>(running_.get()), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("FeedbackReviewWnd"));
}

}  // namespace
