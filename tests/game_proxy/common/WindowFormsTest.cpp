/*
 * Opens windows of the lobby, shop, mail, tournaments and strongbox on the proxy fixture and
 * checks what they leave behind: requests, registry keys, callbacks and shared player or lobby
 * state. State that a window reads while it is built is set before its create call. Windows are
 * held in local pointers while replies come in, because they have to be alive to react.
 */
#include <gtest/gtest.h>

#include "tests/game_proxy/ProxyFixture.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/MsgWnd.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/account/StrongBoxChangeWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "app/views/shop/RechargeGiftWnd.h"
#include "app/views/shop/ShopItems.h"

using engine::Value;

namespace {

class WindowForms : public ProxyFixture {};

TEST_F(WindowForms, LobbyBuiltWithATableStillHeldPostsItsEntryAndMarksMail) {
    // The table and the mail flag have to be set before create, since the lobby reads both while
    // it is built.
    self().inRoomId = 31;
    GameData::instance()["hasNewMsg"] = true;
    auto scene = MainScene::create();
    EXPECT_EQ(MainScene::current(), scene);
    ASSERT_NE(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "31");
    EXPECT_TRUE((scene->node("mailbtn")->getChildByName("newmailmark") != nullptr));
    scene->getNewMsg();
    EXPECT_TRUE((scene->node("mailbtn")->getChildByName("newmailmark") != nullptr));
    scene.reset();
    EXPECT_FALSE(WndManager::instance().hasWnd("lobbywnd"));
}

TEST_F(WindowForms, KeysAreClearedOnDisposeAndCallbacksRun) {
    int closed = 0;
    auto gift = RechargeGiftWnd::create(running_.get(), Value::object(), [&] { ++closed; });
    EXPECT_TRUE(WndManager::instance().hasWnd("RechargeGiftWnd"));
    gift->dispose();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(WndManager::instance().hasWnd("RechargeGiftWnd"));
    // Closing after topUp does not run the callback, so the count stays at the 1 from the first
    // window.
    auto topped = RechargeGiftWnd::create(running_.get(), Value::object(), [&] { ++closed; });
    topped->topUp();
    topped->dispose();
    EXPECT_EQ(closed, 1);
}

TEST_F(WindowForms, ShopSwitchesOffABoughtRewardPack) {
    // The value is a bit mask with pack 1 in the lowest bit: 5 is binary 101, so packs 1 and 3 are
    // open and 2 is not. Buying pack 3 leaves true, false, false.
    reply("player", {{"player_id", SELF}, {"canbuyspree", 5}});
    EXPECT_TRUE(shop::canBuySpree(1));
    EXPECT_FALSE(shop::canBuySpree(2));
    shop::spreeBuySent(3, 6004);
    EXPECT_EQ(self().canBuySpree, (std::vector<bool>{true, false, false}));
    shop::spreeBuySent(9, 6004);  // no such pack
}

TEST_F(WindowForms, MessagesWindowSharesTheMailBoxKey) {
    auto w = MsgWnd::create();
    lobby().msgUnreadList[0] = 5;
    reply("mail/read", Value::object());
    // The recent tab was rebuilt from the (empty) mail lists.
    EXPECT_EQ(lobby().msgUnreadList[0], 0);
}

TEST_F(WindowForms, ListsNotHeldAreAskedFor) {
    auto list = RoomListWnd::create();
    list->handleRoomListData(4);
    ASSERT_NE(lastPost("rooms"), nullptr);
    EXPECT_EQ(lastPost("rooms")->field("type"), "4");
    auto hall = TurnamenListWnd::create();
    hall->handleSpinAndGoData();
    hall->changeToSitAndGo();
    EXPECT_TRUE(posted("match/spinandgo"));
    EXPECT_EQ(lastPost("rooms")->field("type"), "6");
    http_->clear();
    // An empty list counts as held: the key is present, so nothing is asked for.
    lobby()._roomListDic[4] = Value::array();
    list->handleRoomListData(4);
    EXPECT_TRUE(http_->requests().empty());
}

TEST_F(WindowForms, BoxPasswordChangedLeadsToTheUnlockWindow) {
    auto change = StrongBoxChangeWnd::create(running_.get());
    // A refused change keeps the window open; the accepted one closes it and opens the unlock
    // window.
    reply("strongbox/setpassword", {{"is_ok", false}});
    EXPECT_TRUE(WndManager::instance().hasWnd("StrongBoxChangeWnd"));
    reply("strongbox/setpassword", {{"is_ok", true}});
    EXPECT_FALSE(WndManager::instance().hasWnd("StrongBoxChangeWnd"));
    EXPECT_TRUE(WndManager::instance().hasWnd("StrongBoxEntranceWnd"));
}

}  // namespace
