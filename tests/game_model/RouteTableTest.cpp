/*
 * Checks the table that ties each API route to its path and reply function, and the way replies
 * are turned into events. kRoutes holds the expected rows as a hand-kept copy, and the RouteTable
 * tests compare it with URLConst through look-ups by constant name and by path. The ReplyDispatch
 * tests then feed replies to URLCallback::callback() and watch which events come out of
 * MsgDispatcher. Both of those are singletons, so the fixture resets them and calls init() before
 * a test body runs. The tests at the end cover the debug echo, its masking and its length limit.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/const/URLConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/URLCallback.h"
#include "engine/base/Log.h"

namespace {

// One expected row. The three texts are plain C strings, so a comparison of two of them must go
// through a string type, or it would compare addresses.
struct Expected {
    // Name of the constant as text, the key for URLConst::findByConstant(). Renaming a constant in
    // the route table therefore means changing this text as well.
    const char* constant;
    // Path without the "/api/v1/" prefix and without a slash at either end.
    const char* path;
    // A row with "" here must have no reply mapping at all: replyFor() has to return null for its
    // path.
    const char* replyFunction;  // "" for none
};

// Every route the API has, as the server spells it, with its reply function.
const Expected kRoutes[] = {
    {"API_METHOD_GET_ACCESS_TOKEN", "access_token", "getAccessToken"},
    {"API_METHOD_GET_SERVER_TIME", "server/time", "getServerTime"},
    {"API_METHOD_MSG_RECONNECT", "msg/reconnect", "msgReconnect"},
    {"API_METHOD_UPDATE_VERSION", "activity/version_spree", "updateVersion"},
    {"API_METHOD_GET_PLAYER", "player", "getPlayer"},
    {"API_METHOD_GET_OTHER_PLAYER", "otherplayer", "getOtherPlayer"},
    {"API_METHOD_CREATE_PLAYER", "player/create", "createPlayer"},
    {"API_METHOD_LOG_USER_OPERATOR", "player/activate", "logUserOperator"},
    {"API_METHOD_EQUIPMENTS", "player/equipment", "equipments"},
    {"API_METHOD_EQUIPMENTS_GROUP", "player/equipment/group", "equipmentsGroup"},
    {"API_METHOD_ANONYMOUS_CHANGE_AVATAR", "player/changeprofile", "onAnonymousChangeAvatar"},
    {"API_METHOD_INVITE_OFFLINE_NOTIFICATION", "player/push", "onInviteOfflineNotification"},
    {"API_METHOD_PLAYER_INIT_ONCE", "player/once-send", "onSplPlayers"},
    {"API_METHOD_GET_ROOM_BY_TYPE", "rooms", "loadRoomList"},
    {"API_METHOD_ENTER_ROOM", "room/enter", "enterRoom"},
    {"API_METHOD_SEARCH_ROOM", "room/search", "searchRoom"},
    {"API_METHOD_EXIT_ROOM", "room/exit", "exitRoom"},
    {"API_METHOD_GET_ROOM_PLAYERS", "room", "getRoomPlayers"},
    {"API_METHOD_ROOM_SIT_TIME", "room/sittime", "getRoomSitTime"},
    {"API_METHOD_ROOM_EMOJI", "room/emoji", "roomEmoji"},
    {"API_METHOD_ROOM_INTERACTIVE", "room/interactive", "roomInteractive"},
    {"API_METHOD_SEND_CHIPS_TIME", "room/chips", "sendChipsTime"},
    {"API_METHOD_SEND_CHIPS", "room/chips/give", "sendChips"},
    {"API_METHOD_LOAD_CHEST", "activity/timebox", "loadChest"},
    {"API_METHOD_OPEN_CHEST", "activity/timebox-reward", "openChest"},
    {"API_METHOD_GRAB_LUCKY_BAG", "activity/lucky-bag/room-bag", "grabLuckyBag"},
    {"API_METHOD_GET_SPIN_AND_GO_LIST", "match/spinandgo", "getSpinngoList"},
    {"API_METHOD_JOIN_SPIN_AND_GO", "match/spinandgo/join", "joinSpinngo"},
    {"API_METHOD_GET_SPIN_AND_GO_BONUS", "match/spinandgo/reward", "getSpinAndGoBonus"},
    {"API_METHOD_GET_MU_LIST", "match/mu", "muList"},
    {"API_METHOD_REG_MU", "match/mu/reg", "regMU"},
    {"API_METHOD_JOIN_MU", "match/mu/join", "joinMU"},
    {"API_METHOD_LATE_JOIN_MU", "match/mu/latejoin", "lateJoinMU"},
    {"API_METHOD_MATCH_MURANK", "match/mu/rank", "rankListMu"},
    {"API_METHOD_MATCH_FINAL_RANK", "match/mu/final-rank", "matchFinalRank"},
    {"API_METHOD_SPIN_AND_SIT_RANK_LIST", "match/spinandsit/rank-list", "spinAndSitRankList"},
    {"API_METHOD_SPIN_AND_SIT_SELF_RANK", "match/spinandsit/self-rank", "spinAndSitSelfRank"},
    {"API_METHOD_GET_MAIL", "mail", "getMailList"},
    {"API_METHOD_DEL_MAIL", "mail/del", "deleteMail"},
    {"API_METHOD_PRIVATE_CHAT", "mail/send", "privateChat"},
    {"API_METHOD_READ_MAIL", "mail/read", "readMail"},
    {"API_METHOD_FETCH_MAIL_GIFT", "mail/open", "fetchMailGift"},
    {"API_METHOD_GET_FRIEND_LIST", "friend/online", "getFriends"},
    {"API_METHOD_GET_BLACK_LIST", "friend/black", ""},
    {"API_METHOD_FRIEND_SEND", "friend/send", "sendFriendRequest"},
    {"API_METHOD_ACCEPT_FRIEND", "friend/accept", "acceptFriend"},
    {"API_METHOD_REJECT_FRIEND", "friend/reject", "rejectFriend"},
    {"API_METHOD_REMOVE_FRIEND", "friend/remove", "onRemoveFriend"},
    {"API_METHOD_GET_RANK_LIST", "rank", "getRankList"},
    {"API_METHOD_GET_ACHIEVEMENT", "achievement", "getAchievement"},
    {"API_METHOD_APPLY_TITLE", "achievement/title", ""},
    {"API_METHOD_ITEM_BROADCAST", "item/broadcast", "itemBroadcast"},
    {"API_METHOD_GM_CHAT_SUBMIT", "support/create", "submitGMChat"},
    {"API_METHOD_LOAD_GM_CHAT", "support", "loadGMChatSuccess"},
    {"API_METHOD_BUY_ITEM", "shop/buy", "buyItem"},
    {"API_METHOD_GIVE_ITEM", "shop/give", "buyItemToOtherPlayer"},
    {"API_METHOD_GET_ITEMS", "player/items", "loadPackage"},
    {"API_METHOD_USE_ITEM", "item/use", "useItem"},
    {"API_METHOD_EQUIP_ITEM", "player/equip", "equipGift"},
    {"API_METHOD_UNEQUIP_ITEM", "player/unequip", "unequipGift"},
    {"API_STRONG_BOX_CHECK", "strongbox", "strongboxCheck"},
    {"API_STRONG_BOX_SET", "strongbox/setpassword", "strongboxSet"},
    {"API_STRONG_BOX_OPEN", "strongbox/open", "strongboxOpen"},
    {"API_STRONG_BOX_GET", "strongbox/get", "strongboxGet"},
    {"API_STRONG_BOX_SAVE", "strongbox/save", "strongboxSave"},
    {"API_PASSWORD_CHECK", "loginpwdcheck", "onEntrancePasswordCheck"},
    {"API_PASSWORD_SET", "setloginpwd", "onEntrancePasswordSet"},
    {"API_PASSWORD_CLEAR", "clearloginpwd", "onEntrancePasswordClear"},
    {"API_PASSWORD_SEND_MAIL", "emailloginpwd", "onEntrancePasswordSendMail"},
    {"API_METHOD_GET_DAILY_TASK", "task", "getDailyTask"},
    {"API_METHOD_GET_DAILY_TASK_REWARD", "task/reward", "getDailyTaskReward"},
    {"API_METHOD_SUBMIT_DAILY_TASK", "task/client", "receiveSubmitDailyTask"},
    {"API_METHOD_LIVENESS_DATA", "liveness", "onLivenessData"},
    {"API_METHOD_LIVENESS_REWARD", "liveness/reward", "onLivenessReward"},
    {"API_METHOD_LIVENESS_REPLAY", "liveness/replay", "onLivenessReplay"},
    {"API_METHOD_LIVENESS_ACTIVITY_WND", "liveness/actcenter", "onLivenessActivityWnd"},
    {"API_METHOD_DAILY_REWARD_STATUS", "daily/login-reward/status", "getDailyRewardStatus"},
    {"API_METHOD_GET_DAILY_REWARD", "daily/login-reward/get", "getDailyReward"},
    {"API_METHOD_NEWBIE_LOGIN_LIST", "activity/7day", "receive7DayList"},
    {"API_METHOD_NEWBIE_LOGIN_DO", "activity/7day/reward", "get7DayReward"},
    {"API_METHOD_SIGN_LIST", "activity/signin/list", "getSigninList"},
    {"API_METHOD_SIGN_DO", "activity/signin/do", "signIn"},
    {"API_METHOD_SIGN_REWARD_WEEK", "activity/signin/reward/week", "getWeeksReward"},
    {"API_METHOD_SIGN_REWARD_DAY", "activity/signin/reward/day", "getDaysReward"},
    {"API_METHOD_NOVICESIGNIN_TYPE", "activity/mobile/novicesignin/type", "choseNoviceSigninType"},
    {"API_METHOD_NOVICESIGNIN_DO", "activity/mobile/novicesignin/do", "doNovicesigninAction"},
    {"API_METHOD_TUTORIAL_COMPLETE", "activity/tutorial", "tutorialComplete"},
    {"API_METHOD_BANKRUPTCY", "activity/bust", "bankruptcy"},
    {"API_METHOD_BANKRUPTCY_REWARD", "activity/bust-reward", "bankruptcyReward"},
    {"API_METHOD_JIHUOMA", "activity/code", "jihuoma"},
    {"API_METHOD_GET_TEMP_ACTIVITY_LIST", "activity/list", "getTempActivityList"},
    {"API_METHOD_SLOT", "activity/playslot", "playSlot"},
    {"API_METHOD_RED_BLACK_CARD", "activity/red-black-card", "getRedBlackCard"},
    {"API_METHOD_TURNTABLE_TIMES", "activity/turntable", "getTurntableTimes"},
    {"API_METHOD_TURNTABLE_PLAY", "activity/turntable/play", "doTurntablePlay"},
    {"API_METHOD_CAISHEN", "activity/recharge/turntable", "caishen"},
    {"API_METHOD_CAISHENSTART", "activity/recharge/turntable/play", "caishenstart"},
    {"API_METHOD_LUCKY_WHEEL_DATA", "activity/tokenturntable", "onTokenWheelData"},
    {"API_METHOD_LUCKY_WHEEL_PLAY", "activity/tokenturntable/play", "onTokenWheelPlay"},
    {"API_METHOD_NOV_PLAY_TURNTABLE", "activity/nov/play-turntable", "playNovTurnTable"},
    {"API_METHOD_NOV_TIMES", "activity/nov/turntable-times", "getNovTimes"},
    {"API_METHOD_SUPERTURNTABLE_PLAY", "activity/superTurnTable/play", "playSuperTurnTable"},
    {"API_METHOD_LOTTERYWORLD", "activity/lotteryworld/play", "getLotteryWorldReward"},
    {"API_MOTHOD_CARDPLAY", "activity/cardplay", "getCardPlayReward"},
    {"API_METHOD_LUCKY_BAG_DATA", "activity/lucky-bag/info", "luckyBagData"},
    {"API_METHOD_LUCKY_BAG_AWARD", "activity/lucky-bag/get", "luckyBagAward"},
    {"API_METHOD_LUCKY_BAG_RANK_LIST", "activity/lucky-bag/rank", "luckyBagRankList"},
    {"API_METHOD_GET_LUCKY_BAG_ROOM_LIST", "activity/lucky-bag/rooms", "getLuckyBagRoomList"},
    {"API_METHOD_LUCKY_BAG_SELF_RECORD", "activity/lucky-bag/record", "luckyBagSelfRecord"},
    {"API_METHOD_LUCKY_BAG_RESET", "activity/lucky-bag/reset", "luckyBagReset"},
    {"API_METHOD_FIRST_RECHARGE", "activity/first-recharge", "firstRechargeState"},
    {"API_METHOD_FIRST_RECHARGE_REWARD", "activity/first-recharge/reward", "firstRechargeReward"},
    {"API_METHOD_RECHARGEGIFT_DATA", "activity/leijirecharge", "onRechargeGiftData"},
    {"API_METHOD_RECHARGEGIFT_REWARD", "activity/leijirecharge/get", "onRechargeGiftReward"},
    {"API_METHOD_RECHARGE_REBATE", "activity/rechargerebate/get", "onRechargeRebate"},
    {"API_METHOD_SECRETARY_DATA", "activity/secretary", "onSecretaryData"},
    {"API_METHOD_SECRETARY_REWARD", "activity/secretary/get", "onSecretaryReward"},
    {"API_METHOD_SECRETARY_UPGRADE", "activity/secretary/upgrade", "onSecretaryUpgrade"},
    {"API_METHOD_TREASURE_BOWL_DATA", "activity/treasurebowl", "onTreasureBowlData"},
    {"API_METHOD_TREASURE_BOWL_REWARD", "activity/treasurebowl/get", "onTreasureBowlReward"},
    {"API_METHOD_TREASURE_BOWL_RANK", "activity/treasurebowl/rank", "onTreasureBowlRank"},
    {"API_METHOD_LFTAR_GAME_DATA", "activity/kzj", "onLftarGameData"},
    {"API_METHOD_LFTAR_GAME_REWARD", "activity/kzj/get", "onLftarGameReward"},
    {"API_METHOD_NATIONAL_FESTIVAL_DATA", "activity/gqj", "onNationalFestivalData"},
    {"API_METHOD_NATIONAL_FESTIVAL_REWARD", "activity/gqj/get", "onNationalFestivalReward"},
    {"API_METHOD_SENIOR", "activity/senior/reward", "getSeniorReward"},
    {"API_METHOD_CHRISTMAS", "activity/mobile/christmas", "getChristmasReward"},
    {"API_METHOD_CHRISTMAS_TOPUP", "activity/christmas/topup", "getChristmasTopupReward"},
    {"API_METHOD_CARDTYPE_REWARD", "activity/mobile/cardtype/reward", "onGetCardTypeReward"},
    {"API_METHOD_GET_50M_REWARD", "activity/mobile/50m/reward", "onGet50MReward"},
    {"API_METHOD_GET_SCORE_LOTTERY_REWARD", "activity/mobile/scorelottery", "onGetScoreLotteryReward"},
    {"API_METHOD_GET_LUCK_CARDTYPE_REWARD", "activity/mobile/luckcardtype", "onGetLuckCardTypeReward"},
    {"API_METHOD_QUESTION", "activity/mobile/question", "onGetQuestionReward"},
    {"API_METHOD_NATIONAL_DAY_HAND_REWARD", "activity/nationalday/hand-reward", "onNationalDayHandReward"},
    {"API_METHOD_NATIONAL_DAY_PLAY_REWARD", "activity/nationalday/play-rewardmobile", "onNationalDayPlayReward"},
    {"API_METHOD_NATIONAL_DAY_RECHARGE_REWARD", "activity/nationalday/recharge-reward", "onNationalDayRechargeReward"},
    {"API_METHOD_ANNIVERSARY2_LANDING_REWARD", "activity/anniversary2/moblielanding", "onAnniversary2LandingReward"},
    {"API_METHOD_ANNIVERSARY2_PLAY_REWARD", "activity/anniversary2/mobilerecharge", "onAnniversary2PlayReward"},
    {"API_METHOD_ANNIVERSARY2_RECHARGE_REWARD", "activity/anniversary2/mobileplayreward",
     "onAnniversary2RechargeReward"},
    {"API_METHOD_TEST_TEST", "test1/test2/test3", "getTestTestTestTest"},
};

// Walks the expected rows and looks each one up in the real table. Together with the two size
// checks this catches a route that was added, dropped or changed on one side only.
TEST(RouteTable, EveryRouteHasItsPathAndReplyFunction) {
    // Adding or removing a route means changing kRoutes and both of these counts, and also the 138
    // that the dispatch tests expect, which is 140 less the two rows without a reply function.
    ASSERT_EQ(std::size(kRoutes), 140u);
    // The loop below goes from kRoutes to the real table, so it would not notice an extra route
    // there. This count does.
    ASSERT_EQ(URLConst::routes().size(), 140u);
    for (const auto& e : kRoutes) {
        // Adds the constant's name to any failure message inside the loop. Without it a failed
        // comparison would not say which of the 140 rows it belongs to.
        SCOPED_TRACE(e.constant);
        const URLRoute* r = URLConst::findByConstant(e.constant);
        // A fatal check, because r is dereferenced just below. It ends the test at the first
        // constant that is not found, so later rows go unchecked until that one is put right.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->path, e.path);
        EXPECT_EQ(r->replyFunction, e.replyFunction);
        // Compares addresses, not contents: the look-up by path must end at the very same record
        // as the look-up by constant name. Two rows with one path would break this for at least
        // one of them.
        EXPECT_EQ(URLConst::findByPath(e.path), r);
    }
}

// Paths serve as look-up keys and as event names, so two routes with one path could not be told
// apart when a reply arrives.
TEST(RouteTable, PathsAreDistinctAndHaveNoSlashAtEitherEnd) {
    std::set<std::string_view> paths;
    for (const auto& r : URLConst::routes()) {
        // insert() returns a pair whose second part is false when the path is already in the set,
        // so a duplicate fails here and the message prints the path.
        EXPECT_TRUE(paths.insert(r.path).second) << r.path;
        // Must come before the two checks below, since front() and back() on an empty text are
        // undefined behaviour. Being fatal, it stops the test before they run.
        ASSERT_FALSE(r.path.empty());
        // The prefix "/api/v1/" already ends in a slash. With "room/enter" it gives
        // "/api/v1/room/enter"; a leading slash in the path would put two in a row.
        EXPECT_NE(r.path.front(), '/');
        EXPECT_NE(r.path.back(), '/');
    }
}

// Reads the C++ constants themselves, where the tests above find routes by the constant's name as
// text. The paths are compared letter for letter, so a spelling that looks odd must stay exactly
// as it stands here and in kRoutes.
TEST(RouteTable, NamedConstantsCarryTheServersSpelling) {
    EXPECT_EQ(URLConst::API_URL_PREFIX, "/api/v1/");
    EXPECT_EQ(URLConst::API_METHOD_ENTER_ROOM, "room/enter");
    EXPECT_EQ(URLConst::API_METHOD_UPDATE_VERSION, "activity/version_spree");
    EXPECT_EQ(URLConst::API_METHOD_OPEN_CHEST, "activity/timebox-reward");
    // Case counts as well: this path has two capitals, while the other paths in this test are all
    // lower case.
    EXPECT_EQ(URLConst::API_METHOD_SUPERTURNTABLE_PLAY, "activity/superTurnTable/play");
    EXPECT_EQ(URLConst::API_METHOD_ANNIVERSARY2_LANDING_REWARD, "activity/anniversary2/moblielanding");
    EXPECT_EQ(URLConst::API_METHOD_ANNIVERSARY2_PLAY_REWARD, "activity/anniversary2/mobilerecharge");
    EXPECT_EQ(URLConst::API_METHOD_ANNIVERSARY2_RECHARGE_REWARD, "activity/anniversary2/mobileplayreward");
    EXPECT_EQ(URLConst::API_MOTHOD_CARDPLAY, "activity/cardplay");
    EXPECT_EQ(URLConst::API_STRONG_BOX_SAVE, "strongbox/save");
    EXPECT_EQ(URLConst::API_PASSWORD_SEND_MAIL, "emailloginpwd");
    // This path and the next differ by a single letter: "room" belongs to GET_ROOM_PLAYERS and
    // "rooms" to GET_ROOM_BY_TYPE. Swapping them would still leave two valid, distinct paths, so
    // the test for duplicates would not notice.
    EXPECT_EQ(URLConst::API_METHOD_GET_ROOM_PLAYERS, "room");
    EXPECT_EQ(URLConst::API_METHOD_GET_ROOM_BY_TYPE, "rooms");
}

// Fixture for the reply side. It gives each test a freshly initialised URLCallback and an empty
// record of the events seen.
class ReplyDispatch : public ::testing::Test {
protected:
    // The order matters: init() has to come after URLCallback's reset, because a new instance maps
    // no routes until it is initialised. The last test of this group shows that state.
    void SetUp() override {
        MsgDispatcher::resetInstance();
        URLCallback::resetInstance();
        URLCallback::instance().init();
        // GoogleTest builds a new fixture object for each test, but seen is static and outlives
        // it. Without the clear, events of one test would turn up in the next one's comparison.
        seen.clear();
        // At level 0 the debug echo is off. The test that expects no log lines for a published
        // reply depends on this.
        engine::setDebugLevel(0);
    }
    // The level is global, not part of the fixture, so a test that raises it must not leave it
    // raised for whatever runs next in the same process.
    void TearDown() override { engine::setDebugLevel(0); }
    // Static because record() is static too: it is registered as a plain function and has no
    // fixture object to write to.
    static inline std::vector<std::string> seen;
    // Turns an event into "name:id". A reply with id 5 published as "player" becomes "player:5",
    // so one text shows both the event name used and which reply it carried.
    static void record(const SocketEvent& e) { seen.push_back(e.name + ":" + engine::val::textOr(e.data, "id")); }
};

// Checks the mapping that init() built, without sending a reply: which paths have an entry, which
// function name it holds and under which event name it will publish.
TEST_F(ReplyDispatch, MapsEveryRouteButTheTwoWithoutAReplyFunction) {
    auto& cb = URLCallback::instance();
    // The 140 routes less "friend/black" and "achievement/title", the two rows of kRoutes with an
    // empty reply function.
    EXPECT_EQ(cb.routeCount(), 138u);
    EXPECT_EQ(cb.replyFor("friend/black"), nullptr);
    EXPECT_EQ(cb.replyFor("achievement/title"), nullptr);
    for (const auto& e : kRoutes) {
        const URLRoute* r = cb.replyFor(e.path);
        // Wrapped in a string_view to test the text for emptiness; the pointer itself is never
        // null, since the rows without a function hold "".
        if (std::string_view(e.replyFunction).empty()) {
            EXPECT_EQ(r, nullptr) << e.path;
        } else {
            // Fatal, as r is dereferenced in the checks that follow.
            ASSERT_NE(r, nullptr) << e.path;
            EXPECT_EQ(r->replyFunction, e.replyFunction);
            // Every reply is published under its own path, except the created player.
            if (std::string_view(e.path) == "player/create") EXPECT_EQ(r->eventName(), "player");
            else EXPECT_EQ(r->eventName(), e.path);
        }
    }
}

// A created player arrives as an ordinary "player" event, so one listener serves both routes. A
// listener on "player/create" hears nothing.
TEST_F(ReplyDispatch, CreatedPlayerIsPublishedAsPlayerOnly) {
    MsgDispatcher::instance().addEventListener("player", &record);
    // Registered to prove the absence: if the reply were also published under its own path, seen
    // would gain a "player/create:5" entry and the comparison below would fail.
    MsgDispatcher::instance().addEventListener("player/create", &record);
    URLCallback::instance().callback("player/create", engine::Value{{"id", 5}});
    URLCallback::instance().callback("player", engine::Value{{"id", 6}});
    // Comparing whole vectors checks number, order and content at once: one event for each of the
    // two replies, in the order they came in.
    EXPECT_EQ(seen, (std::vector<std::string>{"player:5", "player:6"}));
}

// Each of the two routes must publish under its own path with its own data, so that listeners can
// tell them apart.
TEST_F(ReplyDispatch, SharedHandlersReceiveBothRoutes) {
    MsgDispatcher::instance().addEventListener("room/enter", &record);
    MsgDispatcher::instance().addEventListener("match/spinandgo/join", &record);
    // The replies come in the opposite order to the registrations above. The result follows the
    // replies. It is read straight after the calls, so the events must have been delivered before
    // callback() returned.
    URLCallback::instance().callback("match/spinandgo/join", engine::Value{{"id", 1}});
    URLCallback::instance().callback("room/enter", engine::Value{{"id", 2}});
    EXPECT_EQ(seen, (std::vector<std::string>{"match/spinandgo/join:1", "room/enter:2"}));
}

// These routes have a reply function in the table, which is enough for callback() to accept them
// without a log line.
TEST_F(ReplyDispatch, RouteWithoutHandlerIsPublishedQuietly) {
    for (const char* route : {"room/exit", "room/emoji", "room/chips/give", "player/equip", "player/unequip",
                              "player/push", "task/client", "activity/tutorial"}) {
        // Made anew in each pass, so the lines it holds belong to a single route and the failure
        // message names the right one.
        engine::LogCapture logs;
        URLCallback::instance().callback(route, engine::Value::object());
        EXPECT_TRUE(logs.lines().empty()) << route;
    }
}

// Two ways of having no mapping are treated alike: a known route with an empty reply function, and
// a path that the table does not contain. Both are logged with their path.
TEST_F(ReplyDispatch, RouteWithoutReplyFunctionPublishesNothingAndIsLogged) {
    // Without a listener on this path, an empty seen would prove nothing about the first call.
    MsgDispatcher::instance().addEventListener("friend/black", &record);
    engine::LogCapture logs;
    URLCallback::instance().callback("friend/black", engine::Value::object());
    URLCallback::instance().callback("no/such/route", engine::Value::object());
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(logs.contains("friend/black"));
    EXPECT_TRUE(logs.contains("no/such/route"));
}

// With debugging on, a reply leaves one log line: a fixed lead, the reply function's name and the
// reply as text, masked and cut to 2048 bytes. The event must still carry the reply untouched.
TEST_F(ReplyDispatch, DebugEchoNamesTheReplyFunctionMasksTheTokenAndKeepsTheRecordWhole) {
    engine::setDebugLevel(1);
    // Longer than the 2048-byte limit, so that the echo has to be cut.
    std::string big(5000, 'x');
    // The token comes before the long text whether the keys are kept in written or alphabetical
    // order. It would thus lie inside the bytes that are kept, and its absence from the line shows
    // masking, not cutting.
    engine::Value reply{{"access_token", "secret-token"}, {"list", big}};
    engine::Value published;
    MsgDispatcher::instance().addEventListener("friend/online", "test.capture",
                                               [&published](const SocketEvent& e, void*) { published = e.data; });
    engine::LogCapture logs;
    URLCallback::instance().callback("friend/online", reply);
    // Fatal, because the first line is indexed right after. It also pins the echo to one line for
    // each reply.
    ASSERT_EQ(logs.lines().size(), 1u);
    const std::string& line = logs.lines()[0];
    // rfind() with start position 0 can match at the beginning only, so this means "the line
    // starts with".
    EXPECT_EQ(line.rfind("接到了消息--getFriends--", 0), 0u);
    EXPECT_EQ(line.find("secret-token"), std::string::npos);
    // size() counts bytes, not characters, and the Chinese lead takes several bytes a character.
    // The limit covers the reply's text alone; the lead comes on top of it.
    EXPECT_EQ(line.size(), std::string("接到了消息--getFriends--").size() + 2048);
    // The listener gets the real token and all 5000 bytes, so masking and cutting must work on the
    // echo's own text and never on the reply passed on.
    EXPECT_EQ(published, reply);
}

// The limit is an upper bound, not an exact length: when it falls inside a multi-byte character,
// the cut moves back so that the log keeps valid UTF-8.
TEST_F(ReplyDispatch, EchoCutBacksOffToACharacterBoundary) {
    // {"n":" is 6 bytes, then 2041 ASCII bytes: the first two-byte character
    // spans bytes 2047 and 2048, so a cut at 2048 would split it.
    engine::Value reply{{"n", std::string(2041, 'a') + "\xC3\xA9\xC3\xA9"}};
    std::string echo = URLCallback::echoText(reply, 2048);
    // One byte under the limit: 6 + 2041 = 2047. The lone lead byte that would have filled
    // position 2048 is dropped with the rest of its character.
    EXPECT_EQ(echo.size(), 2047u);
    EXPECT_EQ(echo.back(), 'a');
    // ASCII is cut exactly.
    EXPECT_EQ(URLCallback::echoText(engine::Value{{"n", std::string(3000, 'b')}}).size(), 2048u);
}

// SetUp() has already called init(), so the call here is the second one, and the number of mapped
// routes must not change.
TEST_F(ReplyDispatch, InitRunsOnce) {
    auto& cb = URLCallback::instance();
    cb.init();
    EXPECT_EQ(cb.routeCount(), 138u);
    // The reset throws the mapping away, and instance() alone does not rebuild it. Code that
    // resets URLCallback must call init() again before replies can be matched to routes.
    URLCallback::resetInstance();
    EXPECT_EQ(URLCallback::instance().replyFor("player"), nullptr);  // before init
}

}  // namespace
