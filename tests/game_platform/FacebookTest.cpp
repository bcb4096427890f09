/*
 * Checks the exchange with the phone's Facebook code: login text, guest upgrade, invitations and
 * logout. A test prepares answers on the bridge, calls FacebookSDK, and then reads the recorded
 * calls, the server record in GlobalVars and the saved state in GameData. Login text is parsed
 * into LoginParams, which then fill both records. The platform given to start() decides the form
 * of a call: Android gets positional arguments under its own names, iOS gets named fields, and the
 * desktop gets no call.
 */
#include "PlatformFixture.h"

#include "common/DownTip.h"

namespace {

// The wanted values stand in the order of the fields in the text: sid, token, guest flag, uid, ip,
// port, name.
struct LoginCase {
    std::string text;
    LoginParams want;
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LoginTextTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginTextTest, FieldsAndGuestName) {
    const LoginCase& c = GetParam();
    LoginParams p = FacebookSDK::parseLoginText(c.text);
    EXPECT_EQ(p.sid, c.want.sid);
    EXPECT_EQ(p.token, c.want.token);
    EXPECT_EQ(p.isAnonymous, c.want.isAnonymous);
    EXPECT_EQ(p.uid, c.want.uid);
    EXPECT_EQ(p.ip, c.want.ip);
    EXPECT_EQ(p.port, c.want.port);
    EXPECT_EQ(p.playerName, c.want.playerName);
}

// The text is cut at the first six "_" only and the rest is the name, so an "_" inside an earlier
// field would shift everything after it. A name that is empty or contains "anonymous" in lower
// case is replaced by GUEST and up to four characters of the sid, so "ab" gives GUESTab.
// "Anonymous" with a capital stays. The last case has an empty guest flag and is renamed too:
// there the empty name decides, not the flag.
INSTANTIATE_TEST_SUITE_P(
    Phone, LoginTextTest,
    ::testing::Values(
        LoginCase{"abcdef_tok_0_uid9_http://h_8080_Budi", {"abcdef", "tok", "0", "uid9", "http://h", "8080", "Budi"}},
        // A guest with no address, port or name: the name is GUEST and the id's first four.
        LoginCase{"abcdef_tok_1_uid9___", {"abcdef", "tok", "1", "uid9", "", "", "GUESTabcd"}},
        // The name keeps its "_" instead of being cut into the next field.
        LoginCase{"abcdef_tok_0_uid9_ip_80_Big_Boss_99", {"abcdef", "tok", "0", "uid9", "ip", "80", "Big_Boss_99"}},
        LoginCase{"abcdef_tok_1_uid9_ip_80_xanonymousx", {"abcdef", "tok", "1", "uid9", "ip", "80", "GUESTabcd"}},
        LoginCase{"abcdef_tok_1_uid9_ip_80_Anonymous", {"abcdef", "tok", "1", "uid9", "ip", "80", "Anonymous"}},
        // Fewer fields than seven: the missing ones stay empty.
        LoginCase{"ab_tok", {"ab", "tok", "", "", "", "", "GUESTab"}}));

// There must be exactly three parts between "=" signs. The first may be empty, as in "=x=True",
// but two or four parts fail even when the last one is true.
TEST(UpgradeResult, ThreePartsEndingInTrueInAnyCase) {
    EXPECT_TRUE(FacebookSDK::isUpgradeSuccess("a=b=TRUE"));
    EXPECT_TRUE(FacebookSDK::isUpgradeSuccess("a=b=true"));
    EXPECT_TRUE(FacebookSDK::isUpgradeSuccess("=x=True"));
    EXPECT_FALSE(FacebookSDK::isUpgradeSuccess("a=true"));
    EXPECT_FALSE(FacebookSDK::isUpgradeSuccess("a=b=c=true"));
    EXPECT_FALSE(FacebookSDK::isUpgradeSuccess("a=b=false"));
    EXPECT_FALSE(FacebookSDK::isUpgradeSuccess(""));
}

class FacebookTest : public PlatformFixture {};

TEST_F(FacebookTest, AndroidLoginTextFillsServerRecordAndSavedState) {
    auto& server = GlobalVars::instance().serverInfoModel;
    // The login text below has an empty address and port, so these values must survive; only
    // fields that carry something may replace them.
    server.ip = "http://api.example";
    server.port = "80";
    server.isAnonymous = false;
    bridge->answer("fbLoginParamsCallBack", "abcdef_tok_1_uid9___");

    LoginParams p = FacebookSDK::instance().getLoginParams();

    EXPECT_EQ(p.playerName, "GUESTabcd");
    EXPECT_TRUE(server.isAnonymous);
    EXPECT_EQ(server.ip, "http://api.example");
    EXPECT_EQ(server.port, "80");
    EXPECT_EQ(server.sid, "abcdef");
    ASSERT_TRUE(server.login);
    // The server record gets the made-up guest name, since the text itself has none.
    EXPECT_EQ(*server.login, "GUESTabcd");
    const engine::Value* saved = GameData::instance().get("loginData");
    ASSERT_NE(saved, nullptr);
    // What is saved is the parsed record with its final name, not the raw text.
    EXPECT_EQ((*saved)["token"], "tok");
    EXPECT_EQ((*saved)["playerName"], "GUESTabcd");
    ASSERT_EQ(bridge->callsOf("fbLoginParamsCallBack").size(), 1u);
    EXPECT_EQ(bridge->calls()[0].className, kNativeAndroidClass);
}

TEST_F(FacebookTest, IosLoginTextComesInParamsField) {
    start("id", "ios");
    // The answer is given after start(), so that it is set for the platform now in use. iOS
    // replies with a record whose "params" field holds the same "_" text.
    bridge->answerNamed("loginParamsCallback", engine::Value{{"params", "s1s2s3_tk_0_u_http://x_81_Rina"}});
    LoginParams p = FacebookSDK::instance().getLoginParams();
    EXPECT_EQ(p.playerName, "Rina");
    auto& server = GlobalVars::instance().serverInfoModel;
    EXPECT_FALSE(server.isAnonymous);
    EXPECT_EQ(server.ip, "http://x");
    EXPECT_EQ(server.port, "81");
    ASSERT_EQ(bridge->calls().size(), 1u);
    EXPECT_TRUE(bridge->calls()[0].named);
}

TEST_F(FacebookTest, DesktopCallsNothingAndReturnsEmpty) {
    start("id", "windows");
    // An answer is ready on purpose: the empty result then shows that the desktop does not ask,
    // and not merely that nothing was there.
    bridge->answer("fbLoginParamsCallBack", "abcdef_tok_1_uid9___");
    EXPECT_TRUE(FacebookSDK::instance().getLoginParams().empty());
    FacebookSDK::instance().login([](const std::string&) {});
    FacebookSDK::instance().postFeed("{}", [](const std::string&) {});
    EXPECT_TRUE(bridge->calls().empty());
    EXPECT_FALSE(GameData::instance().has("loginData"));
}

TEST_F(FacebookTest, NoLoginTextChangesNothing) {
    auto& server = GlobalVars::instance().serverInfoModel;
    // No answer is prepared in this test. Empty login text must not overwrite the record of an
    // earlier login.
    server.sid = "keep";
    EXPECT_TRUE(FacebookSDK::instance().getLoginParams().empty());
    EXPECT_EQ(server.sid, "keep");
    EXPECT_FALSE(GameData::instance().has("loginData"));
}

TEST_F(FacebookTest, GuestTurnedFacebookAccountMarksUpgradeComplete) {
    // Two things are needed for the mark: the saved login type is guest, and the new login has
    // guest flag 0. The first text has flag 1 and leaves no mark, the second has flag 0 and sets
    // it.
    GameData::instance()["loginType"] = FacebookSDK::LOGIN_TYPE_ANONYMOUS;
    FacebookSDK::instance().storageLoginParams(FacebookSDK::parseLoginText("abcd_t_1_u_i_p_n"));
    EXPECT_FALSE(GameData::instance().has("upgradeComplete"));
    FacebookSDK::instance().storageLoginParams(FacebookSDK::parseLoginText("abcd_t_0_u_i_p_n"));
    EXPECT_TRUE(engine::val::truthy(GameData::instance().record(), "upgradeComplete"));
}

TEST_F(FacebookTest, UpgradeRemembersGuestAndFinishesOnSuccess) {
    loginAs(77, "guest-77", true);
    FacebookSDK::instance().anonymousUpgrade();
    EXPECT_EQ(FacebookSDK::instance().upgradeUserId(), "guest-77");
    EXPECT_EQ(FacebookSDK::instance().upgradePlayerId(), 77);
    auto calls = bridge->callsOf("anonymousUpgrade");
    ASSERT_EQ(calls.size(), 1u);
    // Must be set before the upgrade reply is delivered: a successful reply makes the game read
    // the login text again, and the new player name and guest flag come from that.
    bridge->answer("fbLoginParamsCallBack", "abcdef_tok_0_uid9_ip_80_Budi Santoso");
    // The first number is the position in the list of recorded calls, so the upgrade has to be the
    // first call made.
    ASSERT_TRUE(bridge->invokeCallback(0, 0, "uid=pid=TRUE"));

    EXPECT_TRUE(engine::val::truthy(GameData::instance().record(), "upgradeComplete"));
    // The remembered guest is dropped once the reply has been handled, so it cannot carry over
    // into a later upgrade.
    EXPECT_EQ(FacebookSDK::instance().upgradeUserId(), "");
    EXPECT_EQ(FacebookSDK::instance().upgradePlayerId(), 0);
    EXPECT_EQ(GlobalVars::instance().selfInfo->playerName, "Budi Santoso");
    EXPECT_FALSE(GlobalVars::instance().serverInfoModel.isAnonymous);
}

TEST_F(FacebookTest, FailedUpgradeDoesNotMarkComplete) {
    loginAs(77, "guest-77", true);
    FacebookSDK::instance().anonymousUpgrade();
    // Two parts instead of three count as failure even though the last is "true". The remembered
    // guest is forgotten in this case as well.
    ASSERT_TRUE(bridge->invokeCallback(0, 0, "uid=true"));
    EXPECT_FALSE(GameData::instance().has("upgradeComplete"));
    EXPECT_EQ(FacebookSDK::instance().upgradeUserId(), "");
}

TEST_F(FacebookTest, InviteGoesInPhoneOrderWithOwnUserId) {
    loginAs(5, "fb-5");
    FacebookSDK::instance().inviteFriends(FacebookSDK::INVITE_ONE, "hi", FacebookSDK::INVITE_FRIEND_GIVE_CHIPS, {},
                                          "fb-9");
    FacebookSDK::instance().inviteFriends(FacebookSDK::INVITE_ALL, "hello", "");
    auto calls = bridge->callsOf("inviteFriends");
    ASSERT_EQ(calls.size(), 2u);
    // The phone takes the kind, the text, the user id and then the purpose, while the game's
    // method takes the purpose before the id. When no id is given, the player's own, here fb-5, is
    // filled in.
    EXPECT_EQ(calls[0]->args, (std::vector<std::string>{"3", "hi", "fb-9", "friendship"}));
    EXPECT_EQ(calls[1]->args, (std::vector<std::string>{"0", "hello", "fb-5", ""}));
}

TEST_F(FacebookTest, GuestInviteAsksToBindInstead) {
    loginAs(5, "g-5", true);
    FacebookSDK::instance().inviteFriends(FacebookSDK::INVITE_ALL, "hello", "");
    // A guest's invitation must not reach the phone at all.
    EXPECT_TRUE(bridge->callsOf("inviteFriends").empty());
}

TEST_F(FacebookTest, NewPlayerFlagOnlyOnAndroid) {
    FacebookSDK::instance().isNewPlayer("1");
    FacebookSDK::instance().isNewPlayer();
    auto calls = bridge->callsOf("getRequests");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]->args[0], "1");
    // Called without an argument, the flag goes out as "0".
    EXPECT_EQ(calls[1]->args[0], "0");
    // Starting again also empties the list of recorded calls, so the check below sees only what
    // iOS does.
    start("id", "ios");
    FacebookSDK::instance().isNewPlayer("1");
    EXPECT_TRUE(bridge->calls().empty());
}

TEST_F(FacebookTest, LogoutNamesPerPhone) {
    FacebookSDK::instance().logout();
    EXPECT_EQ(bridge->callsOf("logout").size(), 1u);
    // The same method uses another native name on iOS, so a rename on one phone does not carry
    // over to the other.
    start("id", "ios");
    FacebookSDK::instance().logout();
    EXPECT_EQ(bridge->callsOf("fbLogout").size(), 1u);
}

}  // namespace
