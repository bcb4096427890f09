// Every social control that sends a request, pressed twice at once and then
// answered each way a request can end: one request goes out, a success shows
// only on the server's word, anything else is told, and the control is free
// again afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/const/MainUIConst.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/social/FeedbackWnd.h"
#include "app/views/social/FriendDetailWnd.h"
#include "app/views/social/FriendWnd.h"
#include "app/views/social/MailWnd.h"
#include "app/views/social/MsgDetailWnd.h"
#include "app/views/social/NewRankWnd.h"

using engine::Value;

namespace {

// Builds one entry of a "mail" reply. The default params are the list form that fills a mail's
// text; the gift test passes an object instead, since a gift carries its name, content and chips
// by key.
Value mail(int64_t id, int64_t tableId, int status, int64_t time, Value params = Value::array({"Bob", "5"})) {
    return {{"mail_id", id}, {"table_id", tableId},         {"status", status}, {"from_player_id", 9},
            {"time", time},  {"params", std::move(params)}, {"item_id", 0}};
}

// The room decides what the row's button sends in these tests: 2001 puts the friend at a table, so
// a press posts "room/enter"; 0 means no table, so a press posts "player/push".
Value friendRow(int64_t id, const std::string& name, int64_t room) {
    return {{"player_id", id}, {"player_name", name}, {"online", "1"},
            {"lev", 4},        {"chips", 123456},     {"uid", "u" + std::to_string(id)},
            {"room_id", room}};
}

// How a request ends: the body and status of its reply, or a transport failure.
struct Ending {
    // Printed through SCOPED_TRACE, so a failed expectation tells which ending of the loop it
    // belongs to.
    const char* what;
    std::string body;
    long status = 200;
    // Zero means a reply arrives. Any other value makes end() fail the transport and ignore body
    // and status, so the 200 beside such a code has no effect.
    int curl = 0;
};

// Keeps a running lobby scene for the controls and supplies the shared round: count the posts,
// press twice, end the newest request, look at what the player sees, then press again to prove the
// control is free.
class SocialRequests : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        lobbyScene_ = MainScene::create();
        engine::director().replaceScene(lobbyScene_);
        GlobalVars::instance().serverInfoModel.isAnonymous = false;
    }
    // Counts over the whole request log, which keeps growing through a test's rounds. Callers
    // therefore take the count first and compare against it plus one or two.
    size_t postsOf(const std::string& route) const {
        size_t n = 0;
        for (const auto& r : routes()) n += r == route;
        return n;
    }
    // Ends the newest post of the route. A missing post fails the assertion, but ASSERT_NE leaves
    // only this helper: the calling test runs on into its later expectations.
    void end(const std::string& route, const Ending& e) {
        auto* req = lastPost(route);
        ASSERT_NE(req, nullptr);
        if (e.curl) http_->fail(req->id, e.curl);
        else http_->reply(req->id, e.body, e.status);
    }
    // The losses every control meets, with the control's own refusal and its
    // own reply of the wrong shape.
    static std::vector<Ending> endings(std::string refused, std::string malformed) {
        // These four apply to every control, whatever its reply looks like. The last one arrives
        // with status 200, so only parsing the body can reveal the loss.
        std::vector<Ending> out = {
            {"HTTP 500", "oops", 500},
            {"no answer in time", "", 200, HTTPRequest::ERROR_CODE_NO_ANSWER},
            {"no connection", "", 200, HTTPRequest::ERROR_CODE_OFFLINE},
            {"a body that is not JSON", "<html>busy</html>"},
        };
        // An empty argument leaves its case out: endings("", "") yields four endings, a refusal
        // alone five, both together six.
        if (!refused.empty()) out.push_back({"refused", refused});
        if (!malformed.empty()) out.push_back({"not the reply's shape", malformed});
        return out;
    }
    // Empty when no tip is up, so comparing it with an expected text fails cleanly instead of
    // dereferencing null.
    static std::string toast() {
        auto t = lastTip();
        return t ? t->params().text : std::string();
    }
    // Broadcast results are read from this label window, not from the tip that toast() reads. A
    // missing window or label gives an empty string.
    static std::string topLabel() {
        auto w = WndManager::instance().get<Wnd>("roomtoplabel");
        auto l = w ? w->findAs<engine::Label>("text") : nullptr;
        return l ? l->getString() : "";
    }
    static std::string text(std::string_view key) { return Lang::instance().parse(key); }
    std::shared_ptr<MainScene> lobbyScene_;
};

// Each round loads the mails afresh and opens a new window, so no ending sees the state left by
// the one before. Rows run newest first: mail 2 with time 300 is row 0, mail 1 with time 100 is
// row 1.
TEST_F(SocialRequests, MailReadOneAtATimeAndAFailureMakesItUnreadAgain) {
    for (const auto& e : endings(R"({"error":"no such mail"})", R"({"is_ok":false})")) {
        SCOPED_TRACE(e.what);
        reply("mail", Value::array({mail(1, 1001, 0, 100), mail(2, 1034, 0, 300)}));
        auto w = MailWnd::create(lobbyScene_.get());
        const size_t before = postsOf("mail/read");
        w->tapAction(0);
        w->tapAction(1);  // the other row waits too
        EXPECT_EQ(postsOf("mail/read"), before + 1);
        EXPECT_FALSE(w->rowAt(1)->findAs<engine::Button>("mailaction")->isEnabled());
        end("mail/read", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_FAILED));
        // Unread again, both buttons free.
        EXPECT_EQ(lobby()._msgList[3][0].status, 0);
        // A failed read puts back the status only; neither row has moved or gone.
        EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{2, 1}));
        EXPECT_TRUE(w->rowAt(0)->findAs<engine::Button>("mailaction")->isEnabled());
        w->tapAction(0);
        EXPECT_EQ(postsOf("mail/read"), before + 2);
        // Settles the retry so that no read is still waiting when the window goes and the next
        // round begins.
        http_->reply(lastPost("mail/read")->id, "{}");
        w->dispose();
    }
}

// The row leaves the list as soon as the delete is sent and comes back, at its old place, if the
// request ends in any of the six ways.
TEST_F(SocialRequests, MailDeleteOneAtATimeAndAFailureBringsTheRowsBack) {
    for (const auto& e : endings(R"({"error":"busy"})", R"({"mail_ids":[2]})")) {
        SCOPED_TRACE(e.what);
        reply("mail", Value::array({mail(1, 1001, 0, 100), mail(2, 1034, 0, 300)}));
        auto w = MailWnd::create(lobbyScene_.get());
        const size_t before = postsOf("mail/del");
        w->deleteRow(0);
        // Row 0 is now mail 1, because mail 2 has already left the list. The call must neither
        // send a second request nor take mail 1 away, which the next two checks confirm.
        w->deleteRow(0);
        EXPECT_EQ(postsOf("mail/del"), before + 1);
        EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{1}));
        EXPECT_FALSE(w->rowAt(0)->findAs<engine::Button>("maildelete")->isEnabled());
        end("mail/del", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_FAILED));
        EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{2, 1}));
        EXPECT_TRUE(w->rowAt(0)->findAs<engine::Button>("maildelete")->isEnabled());
        w->deleteRow(0);
        EXPECT_EQ(postsOf("mail/del"), before + 2);
        // The good reply is a JSON string whose text is itself a list, "[2]". That is why the
        // object {"mail_ids":[2]} above counts as the wrong shape.
        http_->reply(lastPost("mail/del")->id, R"("[2]")");
        EXPECT_EQ(w->rowIds(), (std::vector<int64_t>{1}));
        w->dispose();
    }
}

// Unlike a delete, a claim changes nothing before the answer: mail and detail window stay until
// the server confirms, so a lost claim can simply be tried again.
TEST_F(SocialRequests, AGiftClaimOneAtATimeAndARefusalKeepsTheMail) {
    const Value gift = {{"Name", "Hadiah"}, {"Content", "Isi"}, {"Chip", "1000"}};
    // The second body says is_ok but names no mail, and must still be told as a failure: success
    // needs both the flag and the mail_id.
    for (const auto& e : endings(R"({"is_ok":false,"mail_id":4})", R"({"is_ok":true})")) {
        SCOPED_TRACE(e.what);
        reply("mail", Value::array({mail(4, 1048, 0, 200, gift)}));
        auto w = MailWnd::create(lobbyScene_.get());
        w->tapAction(0);
        auto detail = w->detail();
        ASSERT_NE(detail, nullptr);
        auto confirm = detail->need<engine::Button>("confirmbtn");
        const size_t before = postsOf("mail/open");
        detail->takeReward();
        detail->takeReward();
        EXPECT_EQ(postsOf("mail/open"), before + 1);
        end("mail/open", e);
        EXPECT_EQ(toast(), text(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
        EXPECT_EQ(lobby()._msgList[4].size(), 1u);
        // The very same window must still be open, not a new one, as the confirm button taken from
        // it before the claim is pressed again below.
        EXPECT_EQ(w->detail(), detail);
        EXPECT_TRUE(confirm->isEnabled());
        screen_test::press(*confirm);
        EXPECT_EQ(postsOf("mail/open"), before + 2);
        http_->reply(lastPost("mail/open")->id, R"({"is_ok":true,"mail_id":4})");
        EXPECT_TRUE(lobby()._msgList[4].empty());
        EXPECT_EQ(w->detail(), nullptr);
        w->dispose();
    }
}

// The two kinds of request are locked apart: a push and a trace are out together, and each loss
// frees its own row's button.
TEST_F(SocialRequests, FriendTraceAndPushOneAtATimeAndALossFreesTheButton) {
    auto w = FriendWnd::create(lobbyScene_.get());
    reply("rank", {{"player_type", 3},
                   {"rank_type", 2},
                   {"result", Value::array({friendRow(21, "Sari", 2001), friendRow(22, "Joko", 0)})}});
    auto button = [&](size_t row) { return w->rowAt(row)->findAs<engine::Button>("friendbtn"); };
    // Bound once before the loop and read again after each ending, so it has to refer to the live
    // counts and not to a snapshot.
    const Value& counts = GameData::instance()["inviteOfflineNotificationDic"];
    // Only the four common losses are run here; a push or trace has no refusal of its own in this
    // test.
    for (const auto& e : endings("", "")) {
        SCOPED_TRACE(e.what);
        // Row 1 Joko (no table: the push), row 2 Sari (at a table: the trace).
        const size_t pushes = postsOf("player/push"), traces = postsOf("room/enter");
        screen_test::press(*button(1));
        screen_test::press(*button(1));
        screen_test::press(*button(2));
        screen_test::press(*button(2));
        EXPECT_EQ(postsOf("player/push"), pushes + 1);
        EXPECT_EQ(postsOf("room/enter"), traces + 1);
        EXPECT_FALSE(button(1)->isEnabled());
        end("player/push", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_FAILED));
        // The push that did not go out is not counted.
        EXPECT_EQ(counts[std::to_string(SELF)]["22"]["times"], 0);
        EXPECT_TRUE(button(1)->isEnabled());
        end("room/enter", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
        EXPECT_TRUE(button(2)->isEnabled());
        EXPECT_EQ(engine::director().getRunningScene(), lobbyScene_);
    }
    // A press of a row's button is the button's alone: no card opens.
    EXPECT_FALSE(WndManager::instance().hasWnd("FriendDetailWnd"));
    // Pressing the row outside its button does open the card, which shows that the check above
    // held because the button kept its presses to itself.
    screen_test::press(*w->rowAt(1));
    EXPECT_TRUE(WndManager::instance().hasWnd("FriendDetailWnd"));
}

// The lock spans the rows: after player 7's button is pressed, player 8's sends nothing until the
// first request has ended.
TEST_F(SocialRequests, AFriendshipRequestOneAtATimeAndARefusalFreesItsButton) {
    auto w = NewRankWnd::create(lobbyScene_.get());
    reply("rank", {{"player_type", 1},
                   {"rank_type", 1},
                   {"result", Value::array({{{"player_id", 7}, {"player_name", "A"}, {"uid", "u7"}, {"chips", 5}},
                                            {{"player_id", 8}, {"player_name", "B"}, {"uid", "u8"}, {"chips", 4}}})}});
    auto button = [&](size_t row) { return w->list()->rowForIndex(row)->findAs<engine::Button>("rankrowbtn"); };
    for (const auto& e : endings(R"({"result":"FULL"})", "")) {
        SCOPED_TRACE(e.what);
        const size_t before = postsOf("friend/send");
        screen_test::press(*button(0));
        screen_test::press(*button(1));
        EXPECT_EQ(postsOf("friend/send"), before + 1);
        end("friend/send", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_FAILED));
        EXPECT_TRUE(button(0)->isEnabled());
    }
    screen_test::press(*button(0));
    http_->reply(lastPost("friend/send")->id, R"({"result":"OK"})");
    EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_SUCCESS));
    // After a success the button stays off, whereas each failure in the loop turned it on again.
    EXPECT_FALSE(button(0)->isEnabled());
}

TEST_F(SocialRequests, ALeaderboardTraceOneAtATimeAndALossFreesItsButton) {
    auto w = NewRankWnd::create(lobbyScene_.get());
    // The friends' tables, then the friends' board: Sari at a table, Joko at none.
    reply("rank", {{"player_type", 2},
                   {"rank_type", 2},
                   {"result", Value::array({friendRow(21, "Sari", 2001), friendRow(22, "Joko", 0)})}});
    reply("rank", {{"player_type", 2},
                   {"rank_type", 1},
                   {"result", Value::array({friendRow(21, "Sari", 2001), friendRow(22, "Joko", 0)})}});
    // The button's action depends on the channel, so the test stops here if the second reply did
    // not bring up the friends' board. Rows then follow the reply: Sari is 0, Joko 1.
    ASSERT_EQ(w->channel(), MainUIConst::RANK_CHANNEL_FRIENDS);
    auto button = [&](size_t row) { return w->list()->rowForIndex(row)->findAs<engine::Button>("rankrowbtn"); };
    for (const auto& e : endings("", "")) {
        SCOPED_TRACE(e.what);
        const size_t before = postsOf("room/enter");
        screen_test::press(*button(0));
        screen_test::press(*button(0));
        // Joko's button takes no press while Sari's trace is out.
        screen_test::press(*button(1));
        EXPECT_EQ(postsOf("room/enter"), before + 1);
        EXPECT_FALSE(button(0)->isEnabled());
        // Only the pressed row's button is turned off while the trace is out; the other one keeps
        // its enabled look.
        EXPECT_TRUE(button(1)->isEnabled());
        end("room/enter", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
        EXPECT_TRUE(button(0)->isEnabled());
        EXPECT_EQ(engine::director().getRunningScene(), lobbyScene_);
    }
    // With nothing out, a second trace may go.
    screen_test::press(*button(0));
    // Counted from the start of the test: one trace for each of the four endings plus this one
    // makes five, so none of the blocked presses slipped through.
    EXPECT_EQ(postsOf("room/enter"), 1u + endings("", "").size());
}

// The item count is spent on the server's word alone. It stays 2 through all six endings and drops
// to 1 with the one success, which also closes the box.
TEST_F(SocialRequests, ABroadcastOneAtATimeAndAFailureKeepsTheBoxAndItsText) {
    self().typhonCnt = 2;
    auto box = BroadCastInputLayer::create(lobbyScene_.get());
    box->field()->setString("halo semua");
    auto send = box->need<engine::Button>("inputButton");
    for (const auto& e : endings(R"({"is_ok":false})", "[1]")) {
        SCOPED_TRACE(e.what);
        // Removes the label left by the previous round; otherwise topLabel() could read the old
        // failure text and pass without a new one being shown.
        if (auto w = WndManager::instance().get<Wnd>("roomtoplabel")) w->dispose();
        const size_t before = postsOf("item/broadcast");
        screen_test::press(*send);
        screen_test::press(*send);
        EXPECT_EQ(postsOf("item/broadcast"), before + 1);
        end("item/broadcast", e);
        EXPECT_EQ(topLabel(), text(LangConst::GLOBAL_BROADCAST_FAILED));
        EXPECT_EQ(self().typhonCnt, 2);
        EXPECT_EQ(box->getParent(), lobbyScene_.get());
        EXPECT_EQ(box->field()->getString(), "halo semua");
        EXPECT_TRUE(send->isEnabled());
    }
    screen_test::press(*send);
    http_->reply(lastPost("item/broadcast")->id, R"({"is_ok":true})");
    EXPECT_EQ(self().typhonCnt, 1);
    EXPECT_EQ(box->getParent(), nullptr);
}

// The written note has to survive every failure so the player need not type it again; only is_ok
// true detaches the form. The bare 5 is valid JSON but no object, so it counts as a failure.
TEST_F(SocialRequests, ASupportNoteOneAtATimeAndAFailureKeepsTheForm) {
    auto form = FeedbackWnd::create(lobbyScene_.get());
    form->note()->append("Chip saya hilang");
    auto send = form->need<engine::Button>("sendbtn");
    for (const auto& e : endings(R"({"is_ok":false})", "5")) {
        SCOPED_TRACE(e.what);
        const size_t before = postsOf("support/create");
        screen_test::press(*send);
        screen_test::press(*send);
        EXPECT_EQ(postsOf("support/create"), before + 1);
        end("support/create", e);
        EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_FAILED));
        EXPECT_EQ(form->getParent(), lobbyScene_.get());
        EXPECT_EQ(form->note()->text(), "Chip saya hilang");
        EXPECT_TRUE(send->isEnabled());
    }
    screen_test::press(*send);
    http_->reply(lastPost("support/create")->id, R"({"is_ok":true})");
    EXPECT_EQ(toast(), text(LangConst::GLOBAL_SEND_SUCCESS));
    EXPECT_EQ(form->getParent(), nullptr);
}

}  // namespace
