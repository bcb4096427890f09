// The mail box, the mail detail and the message window driven through their
// controls, with the replies the server sends and replies it should not send.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/MessageConst.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/MailBox.h"
#include "app/views/social/MailWnd.h"
#include "app/views/social/MsgDetailWnd.h"
#include "app/views/social/MsgWnd.h"
#include "app/lang/LangConst.h"

#include <functional>

using engine::Value;

namespace {

// Table ids of the packaged mail table: 1001 chips (type 2), 1005 friend
// request (1), 1034 system (3), 1036 personal (0), 1048 gift pack (4).
Value mail(int64_t id, int64_t tableId, int status, int64_t time, Value params = Value::array({"Bob", "5"})) {
    // The sender is 9 in each mail, the id that accepting a friend request sends back. Status 0 is
    // unread and 1 read, and the time decides the order within the list. The default parameters
    // are a plain array, while the gift mail needs named ones.
    return {{"mail_id", id}, {"table_id", tableId},         {"status", status}, {"from_player_id", 9},
            {"time", time},  {"params", std::move(params)}, {"item_id", 0}};
}

// A gift mail has its parameters by name. The item text is an id and a count joined by "#", so
// this pack gives two attachments: the chips and two pieces of 3010.
Value giftParams() { return {{"Name", "Hadiah"}, {"Content", "Isi"}, {"Chip", "1000"}, {"Item", "3010#2"}}; }

class MailFlows : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        lobbyScene_ = MainScene::create();
        engine::director().replaceScene(lobbyScene_);
        // The mails are delivered before a window exists, so a box opens on what the model already
        // holds. Five are unread; by falling time they are 6 (500), 2 (300), 4 (200), 1 (100) and
        // 5 (50). Mail 3 is the newest but one, yet already read.
        reply("mail", Value::array({mail(1, 1001, 0, 100), mail(2, 1034, 0, 300), mail(3, 1034, 1, 400),
                                    mail(4, 1048, 0, 200, giftParams()), mail(5, 1005, 0, 50), mail(6, 1036, 0, 500)}));
    }
    // Gives null when the row or the named button is missing. Rows are counted from the top of the
    // open tab, so a row number means another mail after a delete or a tab change.
    engine::ButtonPtr button(MailWnd& w, size_t row, const char* name) {
        auto r = w.rowAt(row);
        return r ? r->findAs<engine::Button>(name) : nullptr;
    }
    engine::CheckBoxPtr tick(MailWnd& w, size_t row) {
        auto r = w.rowAt(row);
        return r ? r->findAs<engine::CheckBox>("mailtick") : nullptr;
    }
    // The sign for new mail counts as shown when it exists as a child of the lobby's mail button;
    // whether it is visible is not asked.
    bool markShown() const { return lobbyScene_->node("mailbtn")->getChildByName("newmailmark") != nullptr; }
    // The ids travel as the text of a list, such as "[1,6]". The word "none" stands for no request
    // at all, so it cannot be mistaken for an empty list.
    std::string lastIds() const {
        auto p = lastPost("mail/del");
        return p ? p->field("mail_ids") : std::string("none");
    }
    size_t postsOf(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    std::shared_ptr<MainScene> lobbyScene_;
};

TEST_F(MailFlows, RecentTabListsEveryUnreadMailNewestFirstThePersonalOneIncluded) {
    auto w = MailWnd::create(lobbyScene_.get());
    EXPECT_EQ(w->getName(), "MailWnd");
    // The box registers under the key "MsgWnd" although its own name is MailWnd. The message
    // window uses the same key, so a lookup by key can find either of the two.
    EXPECT_EQ(WndManager::instance().getWnd("MsgWnd"), w);
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6, 2, 4, 1, 5}));
    // Entry 0 counts the unread mails of all types together, the personal one among them. The
    // higher entries count by type.
    EXPECT_EQ(lobby().msgUnreadList[0], 5);
    // The system mail's button works on the recent tab, not on its own tab.
    EXPECT_TRUE(button(*w, 1, "mailaction")->isEnabled());
    w->selectTab(4);
    // The tab number is the mail type plus one, so tab 4 lists the system mails of type 3. Mail 2
    // stands before mail 3 although it is older (300 against 400): unread mails come first here,
    // and time decides only after that.
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{2, 3}));
    EXPECT_FALSE(button(*w, 0, "mailaction")->isEnabled());
    EXPECT_EQ(lobby().msgUnreadList[3], 1);
    EXPECT_EQ(lobby().msgUnreadList[0], 5);
}

TEST_F(MailFlows, TabsIgnoreTheSelectedOneAndTapsDuringTheSlide) {
    auto w = MailWnd::create(lobbyScene_.get());
    // A tap on the open tab starts no slide and so leaves the box unlocked.
    w->selectTab(1);
    EXPECT_FALSE(w->locked());
    w->selectTab(3);
    EXPECT_EQ(w->selectType(), 3);
    EXPECT_TRUE(w->locked());
    // This tap falls into the slide and is dropped, not kept for later: the type is still 3 when
    // the slide is over, and tab 4 has to be tapped again.
    w->selectTab(4);
    EXPECT_EQ(w->selectType(), 3);
    engine::scheduler().advance(MailWnd::kSlideSeconds + 0.1, 0.05);
    EXPECT_FALSE(w->locked());
    w->selectTab(4);
    EXPECT_EQ(w->selectType(), 4);
}

TEST_F(MailFlows, ReadingMarksTheMailAndTheReplyTakesItOffTheRecentTab) {
    auto w = MailWnd::create(lobbyScene_.get());
    screen_test::press(*button(*w, 3, "mailaction"));  // the chips mail, id 1
    ASSERT_NE(lastPost("mail/read"), nullptr);
    EXPECT_EQ(lastPost("mail/read")->field("mail_id"), "1");
    EXPECT_FALSE(button(*w, 3, "mailaction")->isEnabled());
    // The model changes at the tap, before the server answers: the chips counter falls to 0 and
    // the mail gets status 1. The row stays, with its button off, until the reply.
    EXPECT_EQ(lobby().msgUnreadList[2], 0);
    EXPECT_EQ(lobby()._msgList[2][0].status, 1);
    // The reply names no mail, so the window and the model have to know from the request which
    // mail was read. The redraw now drops mail 1 from the unread ones, and the mark stays because
    // four others are left.
    reply("mail/read", Value::object());
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6, 2, 4, 5}));
    EXPECT_EQ(lobby().msgUnreadList[0], 4);
    EXPECT_TRUE(markShown());
}

TEST_F(MailFlows, FriendRequestIsAcceptedThenRead) {
    auto w = MailWnd::create(lobbyScene_.get());
    // The fifth row lies below the list's view: the box's own step for its button.
    w->tapAction(4);
    // The routes are copied once so that both searches run over the same container; comparing the
    // two positions is valid only then. The request must be accepted before its mail is marked
    // read.
    auto r = routes();
    auto accept = std::find(r.begin(), r.end(), "friend/accept");
    auto read = std::find(r.begin(), r.end(), "mail/read");
    ASSERT_NE(accept, r.end());
    ASSERT_NE(read, r.end());
    EXPECT_LT(accept, read);
    EXPECT_EQ(lastPost("friend/accept")->field("player_id"), "9");
}

TEST_F(MailFlows, GiftPackOpensTheDetailAndOnlyASuccessfulClaimRemovesIt) {
    auto w = MailWnd::create(lobbyScene_.get());
    // The balance and the number of requests are noted before the tap, because the test has to
    // show that neither opening the pack nor claiming it changes the balance.
    const int64_t chips = self().money;
    const size_t before = routes().size();
    screen_test::press(*button(*w, 2, "mailaction"));
    EXPECT_EQ(routes().size(), before);  // nothing sent, still unread
    auto detail = w->detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getParent(), w.get());
    EXPECT_EQ(WndManager::instance().getWnd("MsgDetailWnd"), detail);
    // Two attachments are expected from the pack: 1000 chips and the item 3010.
    EXPECT_EQ(detail->shown().size(), 2u);
    auto confirm = detail->need<engine::Button>("confirmbtn");
    screen_test::press(*confirm);
    EXPECT_EQ(lastPost("mail/open")->field("mail_id"), "4");
    // The detail waits for the answer with its button off.
    EXPECT_EQ(w->detail(), detail);
    EXPECT_FALSE(confirm->isEnabled());
    const std::string failed = Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    // Three answers count as a refusal: an explicit false, a true without the mail's id, and no
    // content at all. They are sent one after another to the same open detail, so each must leave
    // it fit for the next.
    for (const Value& refused : {Value{{"is_ok", false}, {"mail_id", 4}}, Value{{"is_ok", true}}, Value()}) {
        SCOPED_TRACE(refused.dump());
        reply("mail/open", refused);
        // Refused: the mail and the detail stay, the player is told, the button is free.
        EXPECT_EQ(lobby()._msgList[4].size(), 1u);
        EXPECT_EQ(w->detail(), detail);
        EXPECT_TRUE(confirm->isEnabled());
        ASSERT_NE(lastTip(), nullptr);
        EXPECT_EQ(lastTip()->params().text, failed);
    }
    EXPECT_EQ(self().money, chips);
    // A claim succeeds only with both the flag and the id. Then the mail leaves the model, the
    // detail closes and its key is cleared, and the rows close up around the missing 4.
    reply("mail/open", {{"is_ok", true}, {"mail_id", 4}});
    EXPECT_TRUE(lobby()._msgList[4].empty());
    EXPECT_EQ(w->detail(), nullptr);
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgDetailWnd"));
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6, 2, 1, 5}));
    // The balance moves only by the server's balance push, never by the claim.
    EXPECT_EQ(self().money, chips);
}

TEST_F(MailFlows, DeleteOneRemovesTheRowAtOnceAndTheMailOnTheReply) {
    auto w = MailWnd::create(lobbyScene_.get());
    screen_test::press(*button(*w, 0, "maildelete"));
    EXPECT_EQ(lastIds(), "[6]");
    // The row disappears at the tap, but the model still has five mails on the recent list until
    // the server confirms. The reply then takes mail 6 out of the model, and the rows stay as they
    // were.
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{2, 4, 1, 5}));
    EXPECT_EQ(lobby()._msgList[0].size(), 5u);
    reply("mail/del", "[6]");
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{2, 4, 1, 5}));
    EXPECT_EQ(lobby().msgUnreadList[0], 4);
}

TEST_F(MailFlows, TickedRowsAreDeletedInTickOrder) {
    auto w = MailWnd::create(lobbyScene_.get());
    // Rows 3, 2 and 0 are mails 1, 4 and 6. The second tap on row 2 takes 4 out again, so 1 and 6
    // remain in the order they were ticked, not in the order of the rows.
    screen_test::press(*tick(*w, 3));
    screen_test::press(*tick(*w, 2));
    screen_test::press(*tick(*w, 0));
    screen_test::press(*tick(*w, 2));  // unticked again
    EXPECT_EQ(w->selection(), (std::vector<int64_t>{1, 6}));
    screen_test::press(*w->need<engine::Button>("deletebtn1"));
    EXPECT_EQ(lastIds(), "[1,6]");
    // Refused: the rows stay as the model holds them, none ticked.
    http_->reply(lastPost("mail/del")->id, R"({"error":"busy"})");
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6, 2, 4, 1, 5}));
    EXPECT_TRUE(w->selection().empty());
    // Select all, untick one: the others are sent.
    screen_test::press(*w->need<engine::CheckBox>("selectall"));
    EXPECT_TRUE(w->hasSelectAll());
    screen_test::press(*tick(*w, 1));
    screen_test::press(*w->need<engine::Button>("deletebtn1"));
    // Selecting all follows the order of the rows. Row 1 is mail 2, so the remaining ids are 6, 4,
    // 1 and 5.
    EXPECT_EQ(lastIds(), "[6,4,1,5]");
    screen_test::press(*w->need<engine::CheckBox>("selectall"));
    EXPECT_TRUE(w->selection().empty());
}

// After a rebuild (a delete's answer, a tab change) no row is ticked, so the
// select-all box is not ticked either, and its next tap selects all again.
TEST_F(MailFlows, SelectAllIsUntickedWheneverTheRowsAreRebuilt) {
    auto w = MailWnd::create(lobbyScene_.get());
    auto selectAll = w->need<engine::CheckBox>("selectall");
    struct Case {
        const char* what;
        std::function<void()> rebuild;
    };
    const Case cases[] = {
        {"a delete's answer", [&] { reply("mail/del", "[1]"); }},
        {"a tab change",
         [&] {
             // The slide of an earlier change must be over, since a tap during it would be dropped
             // and nothing rebuilt. The next line then picks whichever of tabs 1 and 4 is not
             // open, so a real change takes place.
             engine::scheduler().advance(MailWnd::kSlideSeconds + 0.1, 0.05);
             w->selectTab(w->selectType() == 1 ? 4 : 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen_test::press(*selectAll);
        ASSERT_TRUE(w->hasSelectAll());
        c.rebuild();
        EXPECT_FALSE(w->hasSelectAll());
        EXPECT_FALSE(selectAll->isSelected());
        EXPECT_TRUE(w->selection().empty());
        // One tap has to select everything again. Had the box kept its old state, this tap would
        // clear instead, and the selection would not match the rows.
        screen_test::press(*selectAll);
        EXPECT_EQ(w->selection(), w->rowIds());
        // Takes the ticks off again so that the next case starts from an unticked box.
        screen_test::press(*selectAll);
    }
}

TEST_F(MailFlows, ATabChangeDropsTheTicks) {
    auto w = MailWnd::create(lobbyScene_.get());
    screen_test::press(*tick(*w, 0));
    screen_test::press(*tick(*w, 1));
    w->selectTab(2);
    // Counted after the tab change. The tab's rows have no ticks, so the delete button must send
    // nothing, not the two mails ticked on the former tab.
    const size_t before = postsOf("mail/del");
    screen_test::press(*w->need<engine::Button>("deletebtn1"));
    EXPECT_EQ(postsOf("mail/del"), before);
}

TEST_F(MailFlows, DeleteRepliesOfAnyOtherShapeDeleteNothing) {
    auto w = MailWnd::create(lobbyScene_.get());
    // A copy of the counters, taken before the replies, so that each later comparison is with the
    // untouched state.
    const auto counts = lobby().msgUnreadList;
    // One wrong element spoils the whole list: in [1, "x"] the valid 1 is not deleted either.
    // Cut-off text, an object, a bare number, true and 1.5 are refused as well.
    for (const Value& bad : {Value("[1, 2"), Value("{\"1\": 2}"), Value("[1, \"x\"]"), Value("[true]"), Value("[1.5]"),
                             Value(5), Value::object(), Value("\"[1\""), Value("")}) {
        SCOPED_TRACE(bad.dump());
        reply("mail/del", bad);
        EXPECT_EQ(lobby()._msgList[2].size(), 1u);
        EXPECT_EQ(lobby().msgUnreadList, counts);
    }
    // The text of the list, encoded once more, and a decoded list both delete.
    reply("mail/del", Value("\"[1, \\\"2\\\"]\""));
    EXPECT_TRUE(lobby()._msgList[2].empty());
    EXPECT_EQ(lobby()._msgList[3].size(), 1u);
    reply("mail/del", Value::array({3}));
    EXPECT_TRUE(lobby()._msgList[3].empty());
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6, 4, 5}));
}

TEST_F(MailFlows, ThePersonalMailIsCountedReadAndDeletedLikeTheOthers) {
    auto w = MailWnd::create(lobbyScene_.get());
    // With the other four unread mails gone, the total of 1 comes from the personal mail alone,
    // and it is enough to keep the mark on the lobby.
    reply("mail/del", "[1, 2, 4, 5]");
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6}));
    EXPECT_EQ(lobby().msgUnreadList[0], 1);
    EXPECT_TRUE(markShown());
    reply("mail/del", "[6]");
    EXPECT_TRUE(w->rowIds().empty());
    EXPECT_EQ(lobby().msgUnreadList[0], 0);
    EXPECT_FALSE(markShown());
    EXPECT_FALSE(hasNewMsg());
}

TEST_F(MailFlows, LastUnreadMailReadTakesTheMarkAway) {
    // The delete arrives while no box is open, so the model handles it by itself. The box then
    // opens with mail 6 as its single row.
    reply("mail/del", "[1, 2, 4, 5]");
    auto w = MailWnd::create(lobbyScene_.get());
    EXPECT_TRUE(markShown());
    screen_test::press(*button(*w, 0, "mailaction"));
    reply("mail/read", Value::object());
    EXPECT_FALSE(markShown());
    EXPECT_FALSE(hasNewMsg());
    // Read, it stays on the recent tab: the personal mail has no tab of its own.
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{6}));
}

TEST_F(MailFlows, LongLabelsGetTheSmallFont) {
    // The system template "%s%s" is its two parameters.
    reply("mail", Value::array({mail(1, 1035, 0, 2, {std::string(15, 'a'), std::string(15, 'b')}),
                                mail(2, 1035, 0, 1, {std::string(16, 'a'), std::string(15, 'b')})}));
    auto w = MailWnd::create(lobbyScene_.get());
    ASSERT_EQ(lobby()._msgList[0][0].label->size(), 30u);
    EXPECT_EQ(w->rowAt(0)->findAs<engine::Text>("mailtitle")->getFontSize(), 33);
    EXPECT_EQ(w->rowAt(1)->findAs<engine::Text>("mailtitle")->getFontSize(), 19);
}

TEST_F(MailFlows, ClosingTheBoxTakesAnOpenDetailAndBothKeys) {
    auto w = MailWnd::create(lobbyScene_.get());
    screen_test::press(*button(*w, 2, "mailaction"));
    ASSERT_NE(w->detail(), nullptr);
    screen_test::press(*w->need<engine::Button>("closebtn"));
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgWnd"));
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgDetailWnd"));
    // Left with its scene, the box clears its key too.
    auto again = MailWnd::create(lobbyScene_.get());
    screen_test::press(*button(*again, 2, "mailaction"));
    // Here the close button is not used; the whole scene goes. The clock then moves on a little
    // before the keys are checked, as the scene change may take effect only with the next step.
    engine::director().replaceScene(std::make_shared<engine::Scene>());
    engine::scheduler().advance(0.1);
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgWnd"));
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgDetailWnd"));
}

// Each tab names its own kind of mail, and the panel with its close button
// lies whole on the screen at every size.
class MailBoxScreens : public MailFlows, public ::testing::WithParamInterface<std::string> {
protected:
    // The test's parameter picks the area for the fixture, so the whole test runs once for "id"
    // and once for "global".
    std::string area() const override { return GetParam(); }
};

TEST_P(MailBoxScreens, EachTabNamesItsMailAndTheBoxFitsTheScreen) {
    const std::vector<std::pair<int, int>> sizes = {{1280, 720}, {1600, 720}, {1024, 768}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::director().resize(width, height);
        // Created after the resize, so that the box lays itself out for the new size.
        auto w = MailWnd::create(lobbyScene_.get());
        // The opening animation has to be over before corners are measured, otherwise the
        // positions would be those of a panel still moving.
        engine::scheduler().advance(Wnd::kAnimSeconds + 0.1, 0.05);
        std::set<std::string> titles;
        for (int i = 1; i <= 5; ++i) {
            auto t = w->findAs<engine::Text>("typetitle" + std::to_string(i));
            ASSERT_NE(t, nullptr);
            EXPECT_FALSE(t->getString().empty());
            EXPECT_EQ(t->getString().find("gamesetting"), std::string::npos);
            titles.insert(t->getString());
        }
        // The set drops repeated titles, so five entries mean that no two tabs share a name.
        EXPECT_EQ(titles.size(), 5u);
        const engine::Size win = engine::director().getWinSize();
        for (const char* name : {"mailbg", "closebtn"}) {
            SCOPED_TRACE(name);
            auto n = w->findByName(name);
            ASSERT_NE(n, nullptr);
            const engine::Size s = n->getContentSize();
            // The two opposite corners are turned into screen positions, which takes in the scale
            // and place of all parents. The checks allow half a unit beyond the edge for rounding.
            const engine::Vec2 lo = n->convertToWorldSpace({0, 0}), hi = n->convertToWorldSpace({s.width, s.height});
            EXPECT_GE(lo.x, -0.5f);
            EXPECT_GE(lo.y, -0.5f);
            EXPECT_LE(hi.x, win.width + 0.5f);
            EXPECT_LE(hi.y, win.height + 0.5f);
        }
        w->dispose();
    }
    // The director is shared between tests, so the usual size is put back for those that follow.
    engine::director().resize(1280, 720);
}

INSTANTIATE_TEST_SUITE_P(BothAreas, MailBoxScreens, ::testing::Values("id", "global"));

// ---- attachments

TEST(MailAttachments, ListsChipsGoldPackAndItemsInOrder) {
    using A = std::vector<MsgDetailWnd::Attachment>;
    // An amount of "0", an empty one, a negative one or one that is no number adds nothing. Items
    // are separated by "|". In the second case the entry 9 has no count, and neither it nor 2001#3
    // after it is listed.
    EXPECT_EQ(MsgDetailWnd::attachments({{"Chip", "0"}, {"Gold", ""}, {"Item", "3010#2|5001#1"}}),
              (A{{"3010", "2"}, {"5001", "1"}}));
    EXPECT_EQ(MsgDetailWnd::attachments({{"Chip", "x"}, {"Gold", "-4"}, {"Item", "3010#2|5001#1|9|2001#3"}}),
              (A{{"3010", "2"}, {"5001", "1"}}));
    // Gold is listed under the name "Token", with its amount still as text.
    EXPECT_EQ(MsgDetailWnd::attachments({{"Gold", "7"}}), (A{{"Token", "7"}}));
    EXPECT_TRUE(MsgDetailWnd::attachments(Value::object()).empty());
    EXPECT_TRUE(MsgDetailWnd::attachments(Value::array()).empty());
}

// ---- message window

class MessageWindow : public MailFlows {};

TEST_F(MessageWindow, OpensOnTheGiftTabWithBadgesAndTheDetailOverIt) {
    // The index chooses the tab to open on. As in the mail box it is the type plus one, so 5 is
    // the gift packs and shows mail 4.
    auto w = MsgWnd::create(lobbyScene_.get(), {{"index", 5}});
    EXPECT_EQ(w->getName(), "MsgWnd");
    EXPECT_EQ(WndManager::instance().getWnd("MsgWnd"), w);
    EXPECT_EQ(w->selectedTab(), 5);
    EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{4}));
    auto badge = w->need<engine::CheckBox>("mc_btn_5")->findByName("pt");
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->findAs<engine::Text>("ptLabel")->getString(), "1");
    auto chipsBadge = w->need<engine::CheckBox>("mc_btn_3")->findByName("pt");
    EXPECT_TRUE(chipsBadge->isVisible());
    // Mail 1 was the only unread chips mail, so its delete brings that tab's count to zero and the
    // badge must hide although another tab is open.
    reply("mail/del", "[1]");
    EXPECT_FALSE(chipsBadge->isVisible());
    screen_test::press(*w->list()->getItem(0)->findAs<engine::Button>("funcbtn"));
    ASSERT_NE(w->detail(), nullptr);
    EXPECT_EQ(w->detail()->mail().mailId, 4);
    // Disposing of the window must close the detail over it too, or the detail's key would outlive
    // its parent.
    w->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgDetailWnd"));
}

TEST_F(MessageWindow, TickingEveryRowTicksSelectAllAndAnEmptyTabSendsNothing) {
    auto w = MsgWnd::create(lobbyScene_.get(), {{"index", 4}});
    ASSERT_EQ(w->rowIds().size(), 2u);
    auto selectAll = w->need<engine::CheckBox>("selectAllCheckBox");
    // Ticking the two rows one by one must tick the select-all box without a tap on it, and
    // unticking one of them must clear it again.
    for (size_t i = 0; i < 2; ++i)
        screen_test::press(*w->list()->getItem(i)->findAs<engine::CheckBox>("selectCheckBox"));
    EXPECT_TRUE(selectAll->isSelected());
    screen_test::press(*w->list()->getItem(0)->findAs<engine::CheckBox>("selectCheckBox"));
    EXPECT_FALSE(selectAll->isSelected());
    // Item 0 is mail 2, the unread one, which stands first. With its tick removed just 3 is left,
    // held as text in this set.
    EXPECT_EQ(w->prepareDelDic(), (std::set<std::string>{"3"}));
    reply("mail/del", "[2, 3]");
    EXPECT_TRUE(w->rowIds().empty());
    // An empty tab still has a list item, the one that says there are no messages. The number of
    // list items is therefore not the number of mails; the row ids are.
    EXPECT_NE(w->list()->getItem(0)->findByName("nomsg"), nullptr);
    const size_t before = postsOf("mail/del");
    // With no mails there is nothing to select, so the box must not stay ticked, and the delete
    // button must not send an empty list.
    screen_test::press(*selectAll);
    screen_test::press(*w->need<engine::Button>("deleteSelectedBtn"));
    EXPECT_EQ(postsOf("mail/del"), before);
    EXPECT_FALSE(selectAll->isSelected());
}

TEST_F(MessageWindow, CloseRunsTheCallbackAndClearsTheKey) {
    int closed = 0;
    auto w = MsgWnd::create(lobbyScene_.get(), Value::object(), [&] { ++closed; });
    screen_test::press(*w->findAs<engine::Button>("msgclose"));
    // The callback runs once for the close button, and the key is free again for the next window.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(WndManager::instance().hasWnd("MsgWnd"));
}

}  // namespace
