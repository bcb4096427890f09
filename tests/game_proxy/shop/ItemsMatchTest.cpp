/*
 * Feeds hand-written server replies and pushes into the running client, then checks what they
 * leave in the shared player, lobby and room state and in the open windows. A case usually
 * prepares state or a window, hands in a reply by its route name, and reads the models and widgets
 * back. Items covers goods, the strong box, passwords and the avatar. Match covers tournaments: it
 * runs once per area, poses as a phone, and keeps the device and server clocks on one time, so
 * that reminder times can be worked out exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "tests/support/Screen.h"
#include "tests/game_proxy/ProxyFixture.h"
#include "app/command/MainUICommand.h"
#include "app/const/MsgIDConst.h"
#include "app/const/RoomConst.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/utils/StringTools.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/shop/PackageWnd.h"
#include "app/views/account/PasswordChangeWnd.h"
#include "app/views/account/PasswordSetWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/views/account/StrongBoxCreateWnd.h"
#include "app/views/account/StrongBoxEntranceWnd.h"
#include "app/views/account/StrongBoxMainWnd.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "app/app/Boot.h"
#include "app/sdk/LocalNotification.h"
#include "engine/base/Clock.h"
#include "tests/support/RecordingNativeBridge.h"

using engine::Value;
using R = ReceiveMsgIDConst;

namespace {

// Adds nothing to the fixture, so these cases run once, in the area the fixture itself gives,
// unlike Match below.
class Items : public ProxyFixture {};

// The count is the sum of "num" over the 3010 records, whether the fields come as numbers or as
// text: 2 + "3" = 5. The nine 5019 are left out.
TEST_F(Items, BackpackCountsLoudspeakersOfTheOwnPlayerOnly) {
    auto wnd = PackageWnd::create();
    Value items = {
        {{"item_id", 3010}, {"num", 2}}, {{"item_id", "3010"}, {"num", "3"}}, {{"item_id", 5019}, {"num", 9}}};
    // The list belongs to player 7, so neither the count nor the window may take it, although the
    // window is open.
    reply("player/items", {{"player_id", 7}, {"items", items}});
    EXPECT_EQ(self().typhonCnt, 0);
    EXPECT_EQ(wnd->tab(), 0);  // not redrawn for another player
    reply("player/items", {{"player_id", SELF}, {"items", items}});
    EXPECT_EQ(self().typhonCnt, 5);
    // The whole reply is stored, including the record the tab leaves out. The items are given in
    // id order, so sorting the stored list does not make it differ from the reply.
    EXPECT_EQ(lobby()._packageInfo, items);
    // The props tab, by item id: the photo frame is no prop.
    EXPECT_EQ(wnd->tab(), 1);
    // Two records of one item stay two rows; they are added up only in the loudspeaker count. The
    // second row keeps its id as text.
    ASSERT_EQ(wnd->rows().size(), 2u);
    EXPECT_EQ(wnd->rows()[1]["item_id"], "3010");
    // An empty list is a full answer too: it sets the count back from 5 to 0 and clears the rows.
    reply("player/items", {{"player_id", SELF}, {"items", Value::array()}});
    EXPECT_EQ(self().typhonCnt, 0);
    EXPECT_TRUE(wnd->rows().empty());
}

// The reply carries only the item id, so the quantity has to come from the request it answers: 2 +
// 10 = 12, then 12 + 4 = 16.
TEST_F(Items, BuyingLoudspeakersAddsTheQuantityBought) {
    auto box = BroadCastInputLayer::create();
    self().typhonCnt = 2;
    MainUICommand::instance().buyItem({{"item_id", 3010}, {"buy_type", 1}, {"number", 10}});
    // Taken straight after the call, because last() points to the second request once that is
    // posted.
    const auto ten = http_->last()->id;
    MainUICommand::instance().buyItem({{"item_id", 3010}, {"buy_type", 1}, {"number", 4}});
    const auto four = http_->last()->id;
    // The replies come back through the API client, each to its own request.
    ASSERT_TRUE(http_->reply(ten, R"({"item_id":3010})"));
    EXPECT_EQ(self().typhonCnt, 12);
    ASSERT_TRUE(http_->reply(four, R"({"item_id":3010})"));
    EXPECT_EQ(self().typhonCnt, 16);
    // A reply with no request of this run behind it counts one.
    reply("shop/buy", {{"item_id", 3010}});
    EXPECT_EQ(self().typhonCnt, 17);
    const std::string countText = Lang::instance().parse(LangConst::GLOBAL_TYPHON_COUNT) + ": ";
    auto line = box->findAs<engine::Text>("typhonCount");
    ASSERT_NE(line, nullptr);
    // The box was created before any of the buying, so reading 17 here means that the replies
    // refresh a box that is already open.
    EXPECT_EQ(line->getString(), countText + "17");
    reply("shop/buy", {{"item_id", 3010}});
    EXPECT_EQ(self().typhonCnt, 18);
    EXPECT_EQ(line->getString(), countText + "18");
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::SHOP_BUY_SUCCESS));
    EXPECT_EQ(lastTip()->params().time, 5);
    // A reply about giving the same item away leaves the player's own count at 18.
    reply("shop/give", {{"item_id", 3010}});
    EXPECT_EQ(self().typhonCnt, 18);
}

// A failed purchase comes back with the item id negated: -3010 is looked up as 3010 to find the
// name for the tip.
TEST_F(Items, FailedBuyNamesTheItemOrShowsNothing) {
    reply("shop/buy", {{"item_id", -3010}});
    const std::string name = TblManager::instance().getRow<ItemData>("3010")->_Name.str();
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::SHOP_BUY_FAILED, {name}));
    // Neither an id without an item row nor a null reply can name an item, so no second tip may
    // appear.
    reply("shop/buy", {{"item_id", -999999}});
    reply("shop/buy", nullptr);
    EXPECT_EQ(tips().size(), 1u);
}

// Of the six entries two remain. 5019, 5022 and 999999 are filtered out, and 2001 is kept once
// although it comes as a number and again as text.
TEST_F(Items, ShownGiftsSkipFramesAnimatedAndUnknownItems) {
    auto other = GlobalVars::instance().otherPlayer(7);
    reply("player/equipment", {{"player_id", 7}, {"items", {5019, 5022, 999999, 2001, "2001", 2002}}});
    EXPECT_EQ(other->giftIds, (std::vector<int64_t>{2001, 2002}));
    // The filter drops certain kinds rather than asking for gifts: the loudspeaker 3010 passes it.
    reply("player/equipment", {{"player_id", SELF}, {"items", {5019, 3010}}});
    EXPECT_EQ(self().giftIds, (std::vector<int64_t>{3010}));
    room().seatNumber = 9;
    other->playerName = "Budi";
    auto scene = RoomScene::create();
    // Player 7 is put on seat 2 both in the player map and in the seat record. No seat message is
    // played here, so the redraw is asked for by hand.
    room().playersDic["7"] = 2;
    RoomInfoModel::instance().tableInfo.seatsInfo[2].playerId = 7;
    scene->updateSinglePlayer(2);
    // Looks the node up at each use, so that the checks after the group reply do not rest on a
    // node from before the redraw.
    auto gift = [&] { return scene->seats().seatNode(2)->findAs<engine::Sprite>("gift"); };
    ASSERT_NE(gift(), nullptr);
    // Two gifts are worn, 2001 and 2002; the badge shows the first.
    EXPECT_EQ(gift()->getFile(), "gift/g2001s.png");
    // Each record is handled by itself. Player 7's only item is filtered out, which empties the
    // list, and player 8, whom the client does not hold, gets no entry.
    reply("player/equipment/group",
          Value::array({{{"player_id", 7}, {"items", {5022}}}, {{"player_id", 8}, {"items", {2001}}}}));
    EXPECT_TRUE(other->giftIds.empty());
    EXPECT_EQ(GlobalVars::instance().otherPlayerInfo.count("8"), 0u);
    // The seat's badge takes the new list: no gift worn, the faint placeholder.
    auto name = scene->seats().seatNode(2)->findAs<engine::Label>("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Budi");
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->getFile(), "default_icon_s.png");
}

// Each reply leads to the next window: no password yet opens the create window, a password set
// opens the entrance, and a correct password opens the box with its chips.
TEST_F(Items, StrongBoxFlow) {
    reply("strongbox", {{"is_set", false}});
    auto create = WndManager::instance().get<StrongBoxCreateWnd>("StrongBoxCreateWnd");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->getParent(), running_.get());
    reply("strongbox/setpassword", {{"is_ok", true}});
    EXPECT_FALSE(WndManager::instance().hasWnd("StrongBoxCreateWnd"));
    auto entrance = WndManager::instance().get<StrongBoxEntranceWnd>("StrongBoxEntranceWnd");
    ASSERT_NE(entrance, nullptr);
    // Filled in so that the refusal below has a stored password to clear.
    GlobalVars::instance().serverInfoModel.strongBoxPwd = "123456";
    reply("strongbox/open", {{"is_ok", false}});
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::STRONGBOX_WRONG_PWD));
    EXPECT_TRUE(GlobalVars::instance().serverInfoModel.strongBoxPwd.empty());
    // One refusal is enough to start the lock. Its state is static and so does not go away with
    // the window; it is reset before the flow goes on.
    EXPECT_GT(StrongBoxEntranceWnd::lockSecondsLeft(), 0);
    StrongBoxEntranceWnd::resetTryLock();
    reply("strongbox/open", {{"is_ok", true}, {"chips", 500}});
    EXPECT_FALSE(WndManager::instance().hasWnd("StrongBoxEntranceWnd"));
    auto box = WndManager::instance().get<StrongBoxMainWnd>("StrongBoxMainWnd");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->inBoxChips(), 500);
    // Replies for moves never asked for change nothing.
    reply("strongbox/get", {{"is_ok", true}, {"chips", "300"}});
    reply("strongbox/save", {{"is_ok", false}, {"chips", 1}});
    // "chips" is the new total in the box, not the amount moved: 500 becomes 300, also when sent
    // as text. The refused save's 1 is not taken over.
    EXPECT_EQ(box->inBoxChips(), 300);
}

// With no change window open, a refusal is treated like a wrong password at the entrance: the
// stored one is cleared and the same tip shown.
TEST_F(Items, FailedBoxPasswordSetOutsideTheChangeWindowForgetsThePassword) {
    GlobalVars::instance().serverInfoModel.strongBoxPwd = "abc";
    reply("strongbox/setpassword", {{"is_ok", false}});
    EXPECT_TRUE(GlobalVars::instance().serverInfoModel.strongBoxPwd.empty());
    ASSERT_NE(lastTip(), nullptr);
    EXPECT_EQ(lastTip()->params().text, Lang::instance().parse(LangConst::STRONGBOX_WRONG_PWD));
}

TEST_F(Items, LoginPasswordRepliesGoToTheirWindows) {
    auto set = PasswordSetWnd::create(running_.get());
    set->field("inputField")->setString("abcdef");
    set->field("confirmField")->setString("abcdef");
    set->confirm();
    // The set window must ignore the answer to the other route; only "setloginpwd" closes it.
    reply("clearloginpwd", {{"is_ok", true}});
    EXPECT_TRUE(WndManager::instance().hasWnd("PasswordSetWnd"));
    reply("setloginpwd", {{"is_ok", true}});
    EXPECT_FALSE(WndManager::instance().hasWnd("PasswordSetWnd"));
    // The reply says only that it worked, so the stored password is the one typed into the window.
    EXPECT_EQ(GlobalVars::instance().serverInfoModel.entrancePwd, "abcdef");
    auto change = PasswordChangeWnd::create(running_.get());
    change->field("oldPwdField")->setString("abcdef");
    // Switches the window from changing the password to removing it. The empty password at the end
    // proves something only because the first half stored "abcdef", so the two halves must keep
    // their order.
    change->setClear(true);
    change->confirm();
    reply("clearloginpwd", {{"is_ok", true}});
    EXPECT_FALSE(WndManager::instance().hasWnd("PasswordChangeWnd"));
    EXPECT_TRUE(GlobalVars::instance().serverInfoModel.entrancePwd.empty());
}

// The reply's number is stored as text and picks the picture file: id 4 gives "4" and
// anonymous_4.png, on a lobby that is already open.
TEST_F(Items, GuestAvatarChoice) {
    self().userId = "u42";
    GlobalVars::instance().setPlayerIdByUserId(Value("u42"), SELF);
    auto lobbyScene = MainScene::create();
    reply("player/changeprofile", {{"is_ok", true}, {"id", 4}});
    EXPECT_EQ(self().profileLink, "4");
    EXPECT_EQ(lobbyScene->avatar()->getFile(), "AnonymousPhoto/anonymous_4.png");
}

// ---- Tournaments

class Match : public ProxyFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::string area() const override { return GetParam(); }
    void SetUp() override {
        ProxyFixture::SetUp();
        now = static_cast<int64_t>(engine::runtime().wall->epochSeconds());
        // Both clocks start equal, so times worked out from now hold for the device and for the
        // server.
        GlobalVars::instance().serverInfoModel.setServerTime(now);
        // On a phone, so the reminders reach the native side.
        auto b = std::make_unique<engine::RecordingNativeBridge>();
        // The pointer has to be taken before the move, which leaves b empty.
        bridge = b.get();
        engine::setNativeBridge(std::move(b));
        PLATFORM = "android";
    }
    // The platform name and the bridge are global and would carry over into later tests. The
    // fixture's own clean-up comes last.
    void TearDown() override {
        PLATFORM = "windows";
        engine::setNativeBridge(nullptr);
        ProxyFixture::TearDown();
    }
    // The alarms the phone was asked to raise: {id, seconds}, in order.
    std::vector<std::pair<int64_t, int64_t>> alarms() const {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto* c : bridge->callsOf("alarm")) {
            // The request is a JSON text with both numbers as strings, hence stoll. "sec" counts
            // from the moment of the call; it is not a time of day.
            auto req = Value::parse(c->args.at(0));
            out.emplace_back(std::stoll(req["id"].get<std::string>()), std::stoll(req["sec"].get<std::string>()));
        }
        return out;
    }
    // Not owned: SetUp gives the object to the engine, and the pointer must not be used once
    // TearDown has taken the bridge away.
    engine::RecordingNativeBridge* bridge = nullptr;
    // Device and server clocks both at `t`.
    void setNow(int64_t t) {
        // Works only while the runtime has a fixed clock. A failed ASSERT leaves just this helper,
        // so the calling test would go on with the old time.
        auto* wall = dynamic_cast<engine::FixedWallClock*>(engine::runtime().wall.get());
        ASSERT_NE(wall, nullptr);
        wall->setEpoch(static_cast<double>(t));
        now = t;
        GlobalVars::instance().serverInfoModel.setServerTime(now);
    }
    static constexpr int64_t DAY = 86400;
    // Thursday 2023-11-16, 20:00 on the server's clock (UTC+8): the Saturday match
    // (60) starts 2 days later, the Sunday match (61) 3 days later, both at 20:00.
    static constexpr int64_t THURSDAY_EIGHT_PM = 1700136000;
    // Epoch seconds. Changed only together with the server time, in SetUp and setNow; expected
    // reminder times are counted from it.
    int64_t now = 0;
};

// These three values fit 300 seconds for player 10 and 60 more for each id above: player 12 gets
// 300 + 2 * 60 = 420. The cases below use player 12 and therefore subtract 420.
TEST_P(Match, ReminderLeadTime) {
    EXPECT_EQ(LocalNotification::delta(12), 420);
    EXPECT_EQ(LocalNotification::delta(10), 300);
    EXPECT_EQ(LocalNotification::delta(14), 540);
}

TEST_P(Match, WeekendListFillsTheMapAndSetsTheReminderOnce) {
    setNow(THURSDAY_EIGHT_PM);
    self().playerId = 12;
    // Reminder 3 needs a saved record before the list arrives; without one nothing is armed. The
    // player id is set first too, since the lead time depends on it.
    LocalNotification::setInfoById(3);
    auto hall = TurnamenListWnd::create();
    // Ids and counts come as numbers or as text; the map's keys are numbers either way.
    Value list = {{{"id", 60}, {"is_join", true}, {"status", "0"}, {"player_num", "8"}},
                  {{"id", "61"}, {"is_join", false}, {"status", 1}, {"player_num", 2}}};
    reply("match/mu", list);
    auto& dic = lobby().weekendMatchInfoDic;
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_TRUE(dic.at(60)->isReg);
    EXPECT_EQ(dic.at(60)->regCnt, 8);
    EXPECT_EQ(dic.at(60)->status, "0");
    EXPECT_FALSE(dic.at(61)->isReg);
    // Both cards are filled; the hall keeps the tab it shows.
    EXPECT_EQ(hall->shownTab(), TurnamenListWnd::Tab::None);
    EXPECT_NE(hall->weekendCard(1)->getChildByName("dewa1txt5"), nullptr);
    EXPECT_NE(hall->weekendCard(2)->getChildByName("dewa2txt5"), nullptr);

    // Starts in 2 and 3 days: the earlier one, 7 minutes (player 12) before it.
    auto saved = LocalNotification::getInfoById(3);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isSet);
    // 2 * 86400 - 420 = 172380 seconds from now. The record keeps the absolute time, while the
    // alarm gets the seconds left.
    EXPECT_EQ(saved->time, now + 2 * DAY - 420);
    using Alarms = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(alarms(), (Alarms{{3, 2 * DAY - 420}}));

    // A second list moves nothing while the reminder is still ahead.
    reply("match/mu", list);
    EXPECT_EQ(alarms().size(), 1u);
    // Once its time has passed the reminder counts as not set: the next one is armed.
    LocalNotification::setValuesByKeys(3, now - 1, std::nullopt);
    reply("match/mu", list);
    EXPECT_EQ(alarms().size(), 2u);
}

TEST_P(Match, ReminderSkipsATournamentStartingWithinItsLeadTime) {
    // Saturday 19:56: the Saturday match starts in 4 minutes, so the Sunday one is used.
    setNow(THURSDAY_EIGHT_PM + 2 * DAY - 240);
    self().playerId = 12;
    LocalNotification::setInfoById(3);
    reply("match/mu", {{{"id", 60}, {"player_num", 1}}, {{"id", 61}, {"player_num", 1}}});
    auto saved = LocalNotification::getInfoById(3);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isSet);
    // The Saturday reminder would have been due at 240 - 420, three minutes ago. The Sunday match
    // starts 240 + 86400 seconds from now, which puts its reminder 86220 seconds ahead.
    EXPECT_EQ(saved->time, now + 240 + DAY - 420);
    ASSERT_EQ(alarms().size(), 1u);
    EXPECT_EQ(alarms().back().second, 240 + DAY - 420);
}

TEST_P(Match, ReminderNeedsASavedRecordWithItsSwitchOn) {
    // The first list comes before any record is saved, the second after its flags are turned off;
    // neither may raise an alarm.
    reply("match/mu", {{{"id", 60}, {"player_num", 1}}});
    LocalNotification::setValuesByKeys(3, 0, false, false);
    reply("match/mu", {{{"id", 60}, {"player_num", 1}}});
    EXPECT_TRUE(alarms().empty());
}

TEST_P(Match, CountdownReachesTheTableOrShowsTheJoinToast) {
    auto lobbyScene = MainScene::create();
    auto mine = std::make_shared<MURoomInfo>(60);
    // Match 60 is the one at the player's table: its countdown goes into that record as seconds, 4
    // * 60 = 240, and shows no toast.
    room().muRoomInfo = mine;
    push(R::RECEIVE_MU_COUNT_DOWN, {{"mu_id", 60}, {"minute", 4}});
    EXPECT_EQ(mine->countSec, 240);
    EXPECT_TRUE(tips().empty());
    lobby().weekendMatchInfoDic[61] = std::make_shared<MURoomInfo>(61);
    auto hall = TurnamenListWnd::create();
    // Match 61 is known only from the weekend map, so its record is updated and the toast appears.
    // The record holds 180 seconds, the toast text the 3 minutes.
    push(R::RECEIVE_MU_COUNT_DOWN, {{"mu_id", "61"}, {"minute", "3"}});
    EXPECT_EQ(lobby().weekendMatchInfoDic.at(61)->countSec, 180);
    ASSERT_EQ(tips().size(), 1u);
    const DownTipParams& tip = lastTip()->params();
    auto& lang = Lang::instance();
    EXPECT_EQ(tip.text,
              lang.parse(LangConst::LOBBY_MU_START_ALERT, {lang.parse(LangConst::TOURNAMENT_WEEKENDTURNAMENT), 3}));
    EXPECT_EQ(tip.time, 15);
    EXPECT_EQ(tip.muid, 61);
    // It is shown on the lobby.
    EXPECT_EQ(lastTip()->getParent(), lobbyScene.get());
    EXPECT_NE(hall->weekendCard(2)->getChildByName("dewa2txt1"), nullptr);
    // Id 0 is neither the table's match nor in the map, so no second toast comes.
    push(R::RECEIVE_MU_COUNT_DOWN, {{"mu_id", 0}, {"minute", 3}});
    EXPECT_EQ(tips().size(), 1u);
}

TEST_P(Match, RegistrationResultUpdatesTheRecordAndReopensTheWeekendTab) {
    lobby().weekendMatchInfoDic[60] = std::make_shared<MURoomInfo>(60);
    auto hall = TurnamenListWnd::create();
    reply("match/mu/reg", {{"id", 60}, {"is_join", 1}, {"status", "0"}, {"player_num", "9"}});
    EXPECT_EQ(hall->shownTab(), TurnamenListWnd::Tab::Weekend);
    // The map stays empty until the newly requested list arrives, so a record must not be taken
    // for granted in between.
    EXPECT_TRUE(lobby().weekendMatchInfoDic.empty());
    ASSERT_NE(lastPost("match/mu"), nullptr);  // the hall asks again
    EXPECT_EQ(lastPost("match/mu")->field("type"), "4");
}

TEST_P(Match, JoiningEntersFromTheLobbyOrChangesRooms) {
    // A reply without a room id can only lead to the notice; there is no room to enter.
    reply("match/mu/join", Value::object());
    EXPECT_FALSE(WndManager::instance().hasWnd("roomtoplabel"));  // no lobby, no notice
    auto lobbyScene = MainScene::create();
    reply("match/mu/join", Value::object());
    EXPECT_TRUE(WndManager::instance().hasWnd("roomtoplabel"));
    reply("match/mu/join", {{"room_id", 90}, {"rule_id", 701}});
    EXPECT_EQ(room().roomId, 90);
    EXPECT_TRUE(tableSceneRunning());
    // Set by hand, because no reply to entering room 90 is played here.
    self().inRoomId = 90;
    // With the table open the player leaves it first ("room/exit"); the next
    // room is entered once the server confirms the exit.
    reply("match/mu/latejoin", {{"room_id", 91}, {"rule_id", 701}});
    EXPECT_NE(lastPost("room/exit"), nullptr);
    // This holds for room 90 as well: its table was opened without a "room/enter" post up to this
    // point. Room 91 waits in changeRoom.
    EXPECT_EQ(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lobby().changeRoom, 91);
    // Back in the lobby there is no table to leave: the entry is posted at once.
    app_->enterMainScene();
    ASSERT_EQ(RoomScene::current(), nullptr);
    // The same reply as above now takes the other path, because no table is open.
    reply("match/mu/latejoin", {{"room_id", 91}, {"rule_id", 701}});
    ASSERT_NE(lastPost("room/enter"), nullptr);
    EXPECT_EQ(lastPost("room/enter")->field("room_id"), "91");
}

TEST_P(Match, SpinAndGoListKeepsRowsWithATableRow) {
    auto hall = TurnamenListWnd::create();
    reply("match/spinandgo", {{{"rule_id", 9001}, {"num", 3}}, {{"rule_id", 9077}, {"num", 1}}});
    const Value& list = lobby()._roomListDic.at(RoomConst::SpinAndGoRoomType);
    // One place per card; the unknown kind takes none.
    ASSERT_EQ(list.size(), size_t{TurnamenListWnd::kCards});
    // The table's key is the rule id without its 9000, so rule 9001 reads row "1". The largest
    // prize comes from the first reward column and the smallest from the eighth.
    auto spin = TblManager::instance().getRow<SpinandgoData>("1");
    EXPECT_EQ(list[0]["info"]["R_Buy"], spin->_R_Buy.intOr(-1));
    EXPECT_EQ(list[0]["info"]["spinAndGoInfo"]["maxBonus"], spin->_Reward_1.intOr(-1));
    EXPECT_EQ(list[0]["info"]["spinAndGoInfo"]["minBonus"], spin->_Reward_8.intOr(-1));
    // The list keeps its full length, with null for a card without a kind; readers must check for
    // null before using a place.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_TRUE(list[i].is_null()) << i;
    EXPECT_NE(hall->card(1)->getChildByName("sng50txt1"), nullptr);
}

// A kind the client has no table row for, first in the list, and the kinds out
// of the cards' order: every card shows and joins the kind of its own buy-in.
TEST_P(Match, SpinAndGoCardsShowAndJoinTheKindOfTheirOwnBuyIn) {
    auto hall = TurnamenListWnd::create();
    hall->changeToSpinAndGo();
    // 2^40 chips, so that a lack of money is not what decides the joins at the end.
    self().money = int64_t{1} << 40;
    // An unknown kind, an id that is no number and a bare 5 stand between the good records. Each
    // is passed over without losing those after it: 9001 comes last and still gets its card.
    reply("match/spinandgo", {{{"rule_id", 9077}, {"num", 9}},
                              {{"rule_id", 9003}, {"num", 3}},
                              {{"rule_id", "bad"}, {"num", 4}},
                              5,
                              {{"rule_id", 9001}, {"num", 1}}});
    const Value& list = lobby()._roomListDic.at(RoomConst::SpinAndGoRoomType);
    ASSERT_EQ(list.size(), size_t{TurnamenListWnd::kCards});
    for (int card = 1; card <= TurnamenListWnd::kCards; ++card) {
        SCOPED_TRACE(card);
        const Value& rec = list[static_cast<size_t>(card - 1)];
        const int64_t want = card == 1 ? 9001 : card == 3 ? 9003 : 0;
        if (want == 0) {
            EXPECT_TRUE(rec.is_null());
            continue;
        }
        EXPECT_EQ(rec["rule_id"], want);
        // 9003 % 9000 = 3, so the third card is compared with row "3".
        auto row = TblManager::instance().getRow<SpinandgoData>(std::to_string(want % 9000));
        ASSERT_NE(row, nullptr);
        // The shipped table and the card agree on the buy-in.
        EXPECT_EQ(row->_R_Buy.intOr(-1), TurnamenListWnd::kCardBuyIns[static_cast<size_t>(card - 1)]);
    }
    // The range reads with a blank after the currency word.
    auto range = hall->card(3)->findAs<engine::Text>("sng100txt1");
    ASSERT_NE(range, nullptr);
    // rfind with start 0 can match only at the very beginning, so a result of 0 means that the
    // text starts with the word and a blank.
    EXPECT_EQ(range->getString().rfind(Lang::instance().parse(LangConst::GLOBAL_CHIP) + " ", 0), 0u);
    // An empty card's place does nothing; a filled one joins its own kind.
    hall->tapCard(2);
    EXPECT_EQ(lastPost("match/spinandgo/join"), nullptr);
    hall->tapCard(3);
    ASSERT_NE(lastPost("match/spinandgo/join"), nullptr);
    // The post carries the kind stored at the card's place. 9003 was the second record sent but
    // belongs to the third card.
    EXPECT_EQ(lastPost("match/spinandgo/join")->field("rule_id"), "9003");
}

// The player leaves a running sit-and-go; the place and prize the server sends
// during the exit show in the lobby once the table has gone.
TEST_P(Match, AResultSentDuringTheExitShowsInTheLobby) {
    app_->enterMainScene();
    room().ruleId = 601;
    auto table = RoomScene::create();
    engine::director().replaceScene(table);
    // Starts the exit only: the table stays on screen, marked as closing, until the server
    // confirms. The result is pushed in this gap.
    table->closeScene(false);
    ASSERT_TRUE(table->isClosing());
    push(R::RECEIVE_SELF_RANK, {{"rank", 3}, {"chips", 3000}, {"rule_id", 601}});
    EXPECT_TRUE(screen_test::nodesOf<SelfRankLayer>(table.get()).empty()) << "not on the closing table";
    engine::scheduler().advance(1);
    EXPECT_TRUE(screen_test::nodesOf<SelfRankLayer>(table.get()).empty());
    // The exit is confirmed: the lobby comes.
    app_->enterMainScene();
    // The test's own pointer would keep the old table alive, so it is dropped before checking that
    // no table is left.
    table.reset();
    ASSERT_EQ(RoomScene::current(), nullptr);
    engine::scheduler().advance(0.5);
    auto lobbyScene = MainScene::current();
    ASSERT_NE(lobbyScene, nullptr);
    auto layers = screen_test::nodesOf<SelfRankLayer>(lobbyScene.get());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->chip(), 3000);
    EXPECT_EQ(layers[0]->params()["buttonNum"], 1);
    // Points are looked up by rule id and rank, here "601_3". Without such a row the text shows
    // "0".
    auto points = TblManager::instance().getRow<PointsData>("601_3");
    const std::string pts = points ? points->_Points.str() : "0";
    EXPECT_EQ(layers[0]->params()["textLabel"],
              Lang::instance().parse(LangConst::TOURNAMENT_MU_RESULT_WITH_BONUS_TYPE_1,
                                     {3, StringTools::partNum(int64_t{3000}), pts}));
    // Shown once.
    engine::scheduler().advance(1);
    EXPECT_EQ(screen_test::nodesOf<SelfRankLayer>(lobbyScene.get()).size(), 1u);
}

TEST_P(Match, FinalResultTextsAndButtons) {
    auto lobbyScene = MainScene::create();
    // Without chips the text names only the rank; the other results here add the prize and the
    // points.
    push(R::RECEIVE_SELF_RANK, {{"rank", 4}, {"chips", 0}, {"rule_id", 601}});
    auto layers = screen_test::nodesOf<SelfRankLayer>(lobbyScene.get());
    ASSERT_EQ(layers.size(), 1u);
    auto layer = layers[0];
    EXPECT_EQ(layer->getParent(), lobbyScene.get());
    auto& lang = Lang::instance();
    EXPECT_EQ(layer->params()["textLabel"], lang.parse(LangConst::TOURNAMENT_RESULT_NO_BONUS, {4}));
    EXPECT_EQ(layer->params()["buttonNum"], 1);

    auto table = RoomScene::create();
    // The lobby scene still exists, but with a table open the result goes to the table.
    push(R::RECEIVE_SELF_RANK, {{"rank", 1}, {"chips", 5000}, {"rule_id", 601}});
    auto atTable = screen_test::lastOf<SelfRankLayer>(table.get());
    ASSERT_NE(atTable, nullptr);
    auto points = TblManager::instance().getRow<PointsData>("601_1");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(atTable->params()["textLabel"],
              lang.parse(LangConst::TOURNAMENT_MU_RESULT_WITH_BONUS_TYPE_1,
                         {1, StringTools::partNum(int64_t{5000}), points->_Points.str()}));
    // Two buttons at the table, one in the lobby. Pressing the first one here closes the table.
    EXPECT_EQ(atTable->params()["buttonNum"], 2);
    atTable->pressFirst();
    // The table closes: the waiting layer covers it.
    auto waiting = table->getChildByName("waiting_layer");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
}

// The "type" field decides where a reply is stored, not the route: 6 goes to the sit-and-go data
// and 9 to spin-and-go. The empty list of type 5 must not replace the one stored for type 6, whose
// size stays 1.
TEST_P(Match, TournamentRankListsByType) {
    reply("match/spinandsit/rank-list", {{"type", 6}, {"rank_list", {{{"uid", 1}}}}});
    reply("match/spinandsit/self-rank", {{"type", 9}, {"self_player", {{"now_rank", 3}}}});
    reply("match/spinandsit/rank-list", {{"type", 5}, {"rank_list", Value::array()}});
    EXPECT_EQ(lobby().sitngoRankData["rank_list"].size(), 1u);
    EXPECT_EQ(lobby().spinAndGoRankData["self_player"]["now_rank"], 3);
}

// Runs every Match case twice, once per area, with the same expectations in both.
INSTANTIATE_TEST_SUITE_P(Areas, Match, ::testing::Values("id", "global"));

}  // namespace
