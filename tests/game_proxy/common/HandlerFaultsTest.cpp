// Reply and push handlers on input that used to be misread: banners that never
// left, chip-gift times, mail kinds, purchase quantities, bankruptcy replies and
// worn gifts.
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/command/MainUICommand.h"
#include "app/const/MsgIDConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/social/BroadCastTopLabel.h"
#include "tests/support/RecordingHttpClient.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

// Drives the client from the server's side, by pushes and by HTTP replies, and then reads the
// result from the running scene, the own player's record and the window registry.
class HandlerFaults : public ProxyFixture {
protected:
    // Looks at direct children of the running scene. A cast to another type gives null and adds 0,
    // so nodes that are not banners do not disturb the count.
    size_t bannersShown() const {
        size_t n = 0;
        for (const auto& c : running_->getChildren()) n += std::dynamic_pointer_cast<BroadCastTopLabel>(c) != nullptr;
        return n;
    }
    // Uses the client's own current language as the language of the push. The sender's name Al is
    // the one that later shows in brackets in front of the text.
    void broadcast(const std::string& content) {
        push(R::BROADCAST, {{"lang_code", GlobalVars::instance().serverInfoModel.lang},
                            {"player", {{"player_name", "Al"}}},
                            {"content", content}});
    }
    // Answers an HTTP request as the server would; the reply goes through the API client.
    void answer(const engine::RecordingHttpClient::Request* r, const Value& body) {
        // A fatal assertion leaves this helper alone: the null request is not read on the next
        // line, but the calling test goes on.
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(http_->reply(r->id, body.dump()));
    }
    // Sends a purchase through the command and returns the newest recorded shop/buy request. Its
    // id ties the later reply to the quantity asked for here.
    const engine::RecordingHttpClient::Request* buy(int64_t item, int64_t number) {
        MainUICommand::instance().buyItem({{"item_id", item}, {"buy_type", 1}, {"number", number}});
        return lastPost("shop/buy");
    }
};

TEST_F(HandlerFaults, BroadcastBannerLeavesAfterItsTime) {
    broadcast("first");
    // Puts 10 s between the two banners. After the next 5.5 s the first is 15.5 s old and the
    // second 5.5 s, so one is left; 10 s more bring the second to 15.5 s.
    engine::scheduler().advance(10, 0.5);
    broadcast("second");
    EXPECT_EQ(bannersShown(), 2u);
    engine::scheduler().advance(5.5, 0.5);  // the first one's 15 s are over
    ASSERT_EQ(bannersShown(), 1u);
    engine::scheduler().advance(10, 0.5);
    EXPECT_EQ(bannersShown(), 0u);
    // Many broadcasts leave nothing behind once their time is over.
    // Only a stack of them is on screen at once: each new one takes the oldest's place.
    for (int i = 0; i < 50; ++i) broadcast("spam");
    EXPECT_EQ(bannersShown(), static_cast<size_t>(BroadCastTopLabel::MAX_SHOWN));
    // All fifty were made at the same scheduler time, so 16 s is past the 15 s of each. The check
    // counts every child of the scene, not just banners, so a helper node left behind would show
    // too.
    engine::scheduler().advance(16, 0.5);
    EXPECT_EQ(running_->getChildrenCount(), 0u);
}

TEST_F(HandlerFaults, BannerWithoutAUsableTimeStillLeaves) {
    // Zero, negative, not a number and null: none of them can serve as a display time.
    for (const Value& t : {Value(0), Value(-3), Value("x"), Value()}) {
        SCOPED_TRACE(t.dump());
        BroadCastTopLabel::create(running_.get(), {{"playerName", "a"}, {"label", "b"}, {"roomId", 0}, {"time", t}});
        EXPECT_EQ(bannersShown(), 1u);
        // Waits for the default time plus the slide, which is what a banner with such a value has
        // to fall back on. The last 0.5 is one scheduler step of margin.
        engine::scheduler().advance(BroadCastTopLabel::DEFAULT_TIME + BroadCastTopLabel::SLIDE + 0.5, 0.5);
        EXPECT_EQ(bannersShown(), 0u);
    }
}

// A broadcast with nothing to say used to open an empty "system" panel over the table.
TEST_F(HandlerFaults, EmptyBroadcastOpensNothingAndABannerShowsItsText) {
    // Blank text, a bare url= part and a mix of both: once the link is cut off and blanks are
    // ignored, nothing is left to show.
    for (const char* content : {"", "   ", "url=http://x", " \n url=http://x"}) {
        SCOPED_TRACE(content);
        broadcast(content);
        EXPECT_EQ(bannersShown(), 0u);
    }
    for (const Value& label : {Value(""), Value(" \t"), Value()}) {
        SCOPED_TRACE(label.dump());
        // A label that is blank or null makes create return null and adds nothing to the scene, so
        // a caller has to expect a null banner.
        EXPECT_EQ(BroadCastTopLabel::create(running_.get(), {{"label", label}, {"time", 15}}), nullptr);
        EXPECT_EQ(bannersShown(), 0u);
    }
    broadcast("see you url=http://x");
    ASSERT_EQ(bannersShown(), 1u);
    std::shared_ptr<engine::Text> line;
    for (const auto& c : running_->getChildren())
        if (auto b = std::dynamic_pointer_cast<BroadCastTopLabel>(c)) line = b->labelText();
    ASSERT_NE(line, nullptr);
    // The url= part is cut away but the blank before it stays, hence the space at the end of the
    // expected text.
    EXPECT_EQ(line->getString(), "[Al] see you ");
}

TEST_F(HandlerFaults, ChipGiftGapCountsFromTheServersLastGift) {
    reply("room/chips", {{"now_time", 10'000}, {"prev_time", 9'900}});
    EXPECT_EQ(self().lastGiveChipsTime, 9'900);
    EXPECT_FALSE(self().canGiveChips());  // 100 s of 180
    // 10,080 - 9,900 is 180, so a gap of exactly 180 s is already enough. The previous time comes
    // as a string here and has to be read as the same number.
    reply("room/chips", {{"now_time", 10'080}, {"prev_time", "9900"}});
    EXPECT_TRUE(self().canGiveChips());
    // A reply without the previous gift says there was none: the time reads as 0.
    reply("room/chips", {{"now_time", 10'000}});
    EXPECT_EQ(self().lastGiveChipsTime, 0);
    EXPECT_TRUE(self().canGiveChips());
}

TEST_F(HandlerFaults, BankruptcyReplyWithoutChipsClaimsNothing) {
    // The lobby is not handed to the director, so this pointer keeps it alive until the test ends.
    auto lobbyScene = MainScene::create();
    reply("activity/bust", {{"is_bust", 1}, {"chips", 300}});
    ASSERT_EQ(self().bankruptcyAmount, 300);
    ASSERT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));
    // Without a chips field the reply is not taken as a claim: the 300 from the earlier reply stay
    // on offer and no label opens.
    reply("activity/bust-reward", {{"is_bust", 1}});
    EXPECT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));
    EXPECT_EQ(self().bankruptcyAmount, 300);
    EXPECT_TRUE(self().canClaimBankruptcy());
    // A reply that says 0 is the claim.
    reply("activity/bust-reward", {{"is_bust", 1}, {"chips", 0}});
    EXPECT_TRUE(WndManager::instance().hasWnd("roomtoplabel"));
    EXPECT_EQ(self().bankruptcyAmount, 0);
}

TEST_F(HandlerFaults, WornGiftIsTheFirstShownOne) {
    // Fetched before the reply arrives, so the check also shows that the reply updates this same
    // record instead of replacing it.
    auto other = GlobalVars::instance().otherPlayer(7);
    // 5019 is passed over, 2002 is the first item that counts as a shown gift, and 2001 after it
    // no longer matters.
    reply("player/equipment", {{"player_id", 7}, {"items", {5019, 2002, 2001}}});
    EXPECT_EQ(other->giftId, "2002");
    reply("player/equipment", {{"player_id", SELF}, {"items", {3010}}});
    EXPECT_EQ(self().giftId, "3010");
    // An empty list is a real answer: it clears the 3010 set just before.
    reply("player/equipment", {{"player_id", SELF}, {"items", Value::array()}});
    EXPECT_EQ(self().giftId, "");
}

// ---- Loudspeakers bought: each reply counts the quantity of its own request.

TEST_F(HandlerFaults, FailedPurchaseLendsNoQuantityToTheNextOne) {
    // The input window stays open through the test, so that its count label can be seen to follow
    // each reply.
    auto box = BroadCastInputLayer::create();
    // The reply carries the negated item id and adds nothing. If the 10 were remembered outside
    // its own request, the following purchase of 1 could be counted as 10.
    auto* failed = buy(3010, 10);
    answer(failed, {{"item_id", -3010}});
    EXPECT_EQ(self().typhonCnt, 0);
    const std::string countText = Lang::instance().parse(LangConst::GLOBAL_TYPHON_COUNT) + ": ";
    auto line = box->findAs<engine::Text>("typhonCount");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), countText + "0");
    answer(buy(3010, 1), {{"item_id", 3010}});
    EXPECT_EQ(self().typhonCnt, 1);
    EXPECT_EQ(line->getString(), countText + "1");
}

TEST_F(HandlerFaults, UnansweredPurchaseLendsNoQuantityToTheNextOne) {
    for (int code : {7, 28}) {
        SCOPED_TRACE(code);
        // The own player is the same in both rounds, so the count has to start from 0 again.
        self().typhonCnt = 0;
        auto* lost = buy(3010, 10);
        // Failing the first attempt may not end the purchase. The loop below fails the newest
        // request as long as it is still open, so no retry is pending when the next purchase is
        // made.
        ASSERT_TRUE(http_->fail(lost->id, code));
        // A time-out is sent again up to three times; all of them fail.
        for (int i = 0; i < 3; ++i)
            if (auto* again = http_->last(); again && !again->done) http_->fail(again->id, code);
        answer(buy(3010, 1), {{"item_id", 3010}});
        EXPECT_EQ(self().typhonCnt, 1);
    }
}

TEST_F(HandlerFaults, RepliesOutOfOrderCountTheirOwnQuantities) {
    // Both purchases are open at once, so a single remembered quantity would be overwritten by the
    // 4. Answering the second first gives 4, and the first then adds its own 10 for 14.
    const auto tenId = buy(3010, 10)->id;
    const auto fourId = buy(3010, 4)->id;
    ASSERT_TRUE(http_->reply(fourId, Value{{"item_id", 3010}}.dump()));
    EXPECT_EQ(self().typhonCnt, 4);
    ASSERT_TRUE(http_->reply(tenId, Value{{"item_id", 3010}}.dump()));
    EXPECT_EQ(self().typhonCnt, 14);
}

// ---- Mail kinds of the packaged tables, in both areas.

class MailKinds : public HandlerFaults, public ::testing::WithParamInterface<const char*> {
protected:
    // Hands the test parameter to the base fixture as its area, so each test of this class runs
    // once for "id" and once for "global".
    std::string area() const override { return GetParam(); }
    // Builds one mail as the server sends it. The item stays 0 for kinds that take their text from
    // the params.
    static Value mail(int64_t id, int64_t tableId, Value params, int64_t item = 0) {
        return {{"mail_id", id}, {"table_id", tableId},         {"status", 0},    {"from_player_id", 9},
                {"time", 0},     {"params", std::move(params)}, {"item_id", item}};
    }
};

TEST_P(MailKinds, PersonalMailOfTypeZeroIsFiled) {
    reply("mail", Value::array({mail(3, 1036, {"Bob", "hi"})}));
    ASSERT_EQ(lobby()._msgList[0].size(), 1u);
    EXPECT_EQ(lobby()._msgList[0][0].mailId, 3);
    EXPECT_EQ(lobby()._msgList[0][0].label.value_or(""), "Bob: hi");
    EXPECT_EQ(lobby().msgUnreadList[0], 1);
    EXPECT_TRUE(hasNewMsg());
}

TEST_P(MailKinds, ItemAndGiftPackMailsHaveTheirRows) {
    // The expected names are read from the loaded tables, not written out, so the same test holds
    // for both areas.
    const std::string item = TblManager::instance().getRow<ItemData>("3010")->_Name.str();
    const auto packs = TblManager::instance().GetTblAllData("SpreeData");
    ASSERT_TRUE(packs && !packs->empty());
    const std::string packId = packs->begin()->first;
    const std::string pack = TblManager::instance().getRow<SpreeData>(packId)->_Name.str();

    struct Case {
        int64_t tableId;
        Value params;
        int64_t item;
        int type;
        std::string shows;  // a part of the label
    };
    // The first three kinds get their name from item_id and have no params; the last has no item
    // and names the pack by its id in the params.
    const Case cases[] = {
        {1002, Value::array(), 3010, 3, item},
        {1003, Value::array(), 3010, 3, item},
        {1004, Value::array(), 3010, 3, item},
        {1038, Value::array({packId}), 0, 4, pack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tableId);
        // Empties all five lists, so the size of 1 below can come from this push alone.
        for (int t = 0; t <= 4; ++t) lobby()._msgList[t].clear();
        ASSERT_TRUE(TblManager::instance().getRow<MailData>(std::to_string(c.tableId)));
        // The table id doubles as the mail id, which gives each case a mail id of its own.
        push(R::RECEIVE_OFFLINE_MESSAGE, mail(c.tableId, c.tableId, c.params, c.item));
        ASSERT_EQ(lobby()._msgList[c.type].size(), 1u);
        const MsgInfo& m = lobby()._msgList[c.type][0];
        EXPECT_EQ(m.msgType, c.type);
        const std::string label = m.label.value_or("");
        EXPECT_NE(label.find(c.shows), std::string::npos) << label;
        // A placeholder still in the label would mean that a parameter was not filled in.
        EXPECT_EQ(label.find("%s"), std::string::npos) << label;
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, MailKinds, ::testing::Values("id", "global"));

}  // namespace
