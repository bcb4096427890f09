/*
 * Checks how a game event becomes a Facebook post. FacebookFeedManager takes a feed kind and call
 * data, finds the table row by type and sub type, and builds the record with its description. Some
 * kinds post at once, while others first show a tip whose button does the posting. The caller's
 * own step runs only after the phone reports success, which the tests play through the bridge's
 * recorded callbacks.
 */
#include "PlatformFixture.h"

#include "app/lang/LangConst.h"
#include "app/table/rows/FeedData.h"
#include "common/DownTip.h"

namespace {

class FeedTest : public PlatformFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because loginAs() fills in the player of an already
        // started game.
        PlatformFixture::SetUp();
        loginAs(10001, "fb-10001");
    }
    // Reads the first positional argument of the newest post, so it suits Android only; iOS posts
    // carry fields instead. With no post it returns a null value, which is why the caller checks
    // is_object() before reading.
    engine::Value lastFeed() {
        auto calls = bridge->callsOf("postFeed");
        if (calls.empty()) return nullptr;
        return engine::Value::parse(calls.back()->args.at(0));
    }
    // Looks only at direct children of the running scene and returns the first tip, or null if
    // there is none.
    std::shared_ptr<TopDownTip> toast() {
        for (const auto& c : engine::director().getRunningScene()->getChildren())
            if (auto t = std::dynamic_pointer_cast<TopDownTip>(c)) return t;
        return nullptr;
    }
};

TEST_F(FeedTest, RecordPerArea) {
    for (const std::string area : {"id", "global"}) {
        SCOPED_TRACE(area);
        start(area, "android");
        loginAs(10001, "fb-10001");
        // Created anew after each start(), since dialog flag and feed style differ by area: "0"
        // and "2" for id, "1" and "0" for global.
        FacebookFeedManager::create();
        // The Sit-N-Go rank row posts without asking; its order puts the name first.
        FacebookFeedManager::instance().call(&FacebookFeedManager::instance().SIT_AND_GO_RANK_FEED,
                                             FeedCallData{std::nullopt, {"3"}, "", {}});
        engine::Value f = lastFeed();
        ASSERT_TRUE(f.is_object());
        EXPECT_EQ(f["isShowDialog"], area == "id" ? "0" : "1");
        EXPECT_EQ(f["feedStyle"], area == "id" ? "2" : "0");
        EXPECT_EQ(f["userId"], "fb-10001");
        EXPECT_EQ(f["type"], "8");
        EXPECT_EQ(f["subType"], "1");
        EXPECT_EQ(f["extraData"], "");
        // The row key is the type and sub type joined by "_", here "8" and "1".
        auto row = TblManager::instance().getRow<FeedData>("8_1");
        ASSERT_TRUE(row);
        EXPECT_EQ(f["name"], row->_Name.str());
        const std::string d = f["description"];
        // The caller passes only "3", yet no placeholder may be left: the player's name is added
        // as a value by the manager.
        EXPECT_EQ(d.find("%s"), std::string::npos);
        EXPECT_LT(d.find("Budi"), d.find("3"));
    }
}

TEST_F(FeedTest, DescriptionFollowsOrderOfValues) {
    FeedData row;
    row._Description.set("%s won %s");
    // Each number picks a value for the next "%s". Value 1 is "Budi" and value 0 is "1.000", so
    // the text reads "Budi won 1.000".
    row._Order.set("1|0");
    FeedKind kind{"2", std::nullopt, {}};
    engine::Value f = FacebookFeedManager::feedRecord(kind, "7", row, {"1.000", "Budi"}, "x#y", "u", "global");
    EXPECT_EQ(f["description"], "Budi won 1.000");
    EXPECT_EQ(f["extraData"], "x#y");
    // There is no value 5, so that entry is skipped without using up a placeholder. Value 0 then
    // lands in the first "%s" and the second stays as it is.
    row._Order.set("5|0");
    f = FacebookFeedManager::feedRecord(kind, "7", row, {"1.000", "Budi"}, "", "u", "global");
    EXPECT_EQ(f["description"], "1.000 won %s");
}

TEST_F(FeedTest, AskingRowPostsOnlyWhenTheButtonIsPressed) {
    FacebookFeedManager::create();
    int after = 0;
    FacebookFeedManager::instance().call(&FacebookFeedManager::instance().DAILY_AWARD_FEED,
                                         FeedCallData{std::nullopt, {}, "", [&] { ++after; }});
    EXPECT_TRUE(bridge->callsOf("postFeed").empty());
    auto tip = toast();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->params().time, 10);
    EXPECT_EQ(tip->params().text, FacebookFeedManager::instance().DAILY_AWARD_FEED.texts.at(0));
    ASSERT_TRUE(tip->params().callBack);
    tip->params().callBack();
    ASSERT_EQ(bridge->callsOf("postFeed").size(), 1u);
    // Pressing the button only sends the post. The step waits for the phone's answer, because the
    // player can still cancel there.
    EXPECT_EQ(after, 0);
    // The phone reports the post: the caller's step runs once.
    const size_t idx = bridge->calls().size() - 1;
    // The post is the newest recorded call, so its index is the last one.
    ASSERT_TRUE(bridge->invokeCallback(idx, 0, "success"));
    EXPECT_EQ(after, 1);
}

TEST_F(FeedTest, CancelledPostRunsNoCallBack) {
    FacebookFeedManager::create();
    int after = 0;
    FacebookFeedManager::instance().call(&FacebookFeedManager::instance().TOKEN_WHEEL,
                                         FeedCallData{std::nullopt, {"500"}, "", [&] { ++after; }});
    ASSERT_EQ(bridge->callsOf("postFeed").size(), 1u);
    // This kind posts without asking. Any callback text would reach the game, but "cancel" must
    // not count as a post.
    ASSERT_TRUE(bridge->invokeCallback(bridge->calls().size() - 1, 0, "cancel"));
    EXPECT_EQ(after, 0);
}

TEST_F(FeedTest, GuestOrMissingKindOrRowPostsNothing) {
    FacebookFeedManager::create();
    FacebookFeedManager::instance().call(nullptr);
    // There is no row for sub type 99, so the request ends without a post or a tip.
    FacebookFeedManager::instance().call(&FacebookFeedManager::instance().CARD_TYPE_FEED,
                                         FeedCallData{std::string("99"), {}, "", {}});
    GlobalVars::instance().serverInfoModel.isAnonymous = true;
    // The same kind posts at once for a player with an account, so here the guest flag alone stops
    // it.
    FacebookFeedManager::instance().call(&FacebookFeedManager::instance().TOKEN_WHEEL);
    EXPECT_TRUE(bridge->callsOf("postFeed").empty());
    EXPECT_FALSE(toast());
}

TEST_F(FeedTest, AskTextByKindAndSubType) {
    auto& m = FacebookFeedManager::create();
    FeedData row;
    row._Name.set("Row name");
    const std::string royal = Lang::instance().parse(LangConst::CARD_ROYAL_FLUSH);
    // Sub type 7 has a text of its own, with the card name put in. Sub type 8 and the lucky bag
    // have none and fall back to the name in the row.
    const std::string seven = FacebookFeedManager::askText(m.CARD_TYPE_FEED, "7", row);
    EXPECT_NE(seven.find(royal), std::string::npos);
    EXPECT_EQ(FacebookFeedManager::askText(m.LUCKY_BAG, "3", row), "Row name");
    EXPECT_EQ(FacebookFeedManager::askText(m.CARD_TYPE_FEED, "8", row), "Row name");
    EXPECT_EQ(FacebookFeedManager::subTypeOf(m.CARD_TYPE_FEED, std::nullopt), "1");
    // Without a given sub type the kind supplies its own default, which need not be "1"; a given
    // one wins.
    EXPECT_EQ(FacebookFeedManager::subTypeOf(m.SPIN_AND_GO_RANK_FEED, std::nullopt), "4");
    EXPECT_EQ(FacebookFeedManager::subTypeOf(m.SPIN_AND_GO_RANK_FEED, std::string("2")), "2");
}

TEST_F(FeedTest, IosPostsTheRecordAsFields) {
    start("id", "ios");
    loginAs(10001, "fb-10001");
    FacebookFeedManager::create();
    FacebookFeedManager::instance().call(&FacebookFeedManager::instance().SECRETARY,
                                         FeedCallData{std::nullopt, {"1.000"}, "", {}});
    auto calls = bridge->callsOf("postFeed");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0]->named);
    EXPECT_EQ(calls[0]->fields["feedStyle"], "2");
    // On iOS the reply comes through a callback named "listener" and not by position.
    EXPECT_EQ(calls[0]->namedCallbacks.count("listener"), 1u);
}

}  // namespace
