/*
 * Checks which push reports go out through the CWManager bridge call and what they carry.
 * pushDelegate reads the message that opened the client and reports it, checkLogUserOperator
 * reports the later activation, and registerAtLogin stores and reports the registration id. The
 * tests read the recorded calls back and parse their JSON bodies, since the platform decides both
 * the shape of a call and whether there is one.
 */
#include "PlatformFixture.h"

#include "app/command/MainUICommand.h"
#include "app/sdk/CWManager.h"
#include "tests/support/RecordingNativeBridge.h"

namespace {

class PushTest : public PlatformFixture {
protected:
    // The login and the registration id come after the base SetUp, whose reset would wipe them.
    // VERSION is not touched by start, so it is set here for the report body.
    void SetUp() override {
        PlatformFixture::SetUp();
        loginAs(10001, "fb-10001");
        GlobalVars::instance().pushRegId = "reg-1";
        VERSION = "1.5.0";
    }
    std::vector<const engine::RecordingNativeBridge::Call*> reports() { return bridge->callsOf("CWManager"); }
};

TEST_F(PushTest, OpeningPushIsReportedUnderItsMessageId) {
    // The number 55 must come out as the text "55" in the body, and the field other must not
    // appear there.
    bridge->answer("getPushExtraMsg", R"({"mid":"7001","push_id":55,"other":1})");
    pushDelegate();
    ASSERT_EQ(bridge->callsOf("getPushExtraMsg").at(0)->args, (std::vector<std::string>{"pushDelegate"}));
    auto r = reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->args.at(0), "7001");
    engine::Value body = engine::Value::parse(r[0]->args.at(1));
    EXPECT_EQ(
        body,
        (engine::Value{
            {"reg_id", "reg-1"}, {"uid", "fb-10001"}, {"push_id", "55"}, {"operation", "1"}, {"version", "1.5.0"}}));
    EXPECT_TRUE(pushDelegateSet());
    ASSERT_TRUE(GlobalVars::instance().pushExtraMsg);
}

TEST_F(PushTest, ExtraMessageWithoutPushIdOrNotJsonSendsNothing) {
    // Valid JSON with a mid but no push_id: not enough for a report.
    bridge->answer("getPushExtraMsg", R"({"mid":"7001"})");
    pushDelegate();
    bridge->answer("getPushExtraMsg", "not json");
    pushDelegate();
    EXPECT_FALSE(GlobalVars::instance().pushExtraMsg);
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(pushDelegateSet());
}

TEST_F(PushTest, ActivationIsReportedOnceByTheActivityCheck) {
    // The mid is a number here and a string in the opening test; both must be sent as "7001".
    GlobalVars::instance().pushExtraMsg = engine::Value{{"mid", 7001}, {"push_id", "55"}};
    GlobalVars::instance().selfInfo->logUserOp = true;
    MainUICommand::instance().checkLogUserOperator();
    // The repeated check must add nothing, so one report is expected for two calls.
    MainUICommand::instance().checkLogUserOperator();
    auto r = reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->args.at(0), "7001");
    // Operation "2" marks the activation, where the opening push sends "1".
    EXPECT_EQ(engine::Value::parse(r[0]->args.at(1))["operation"], "2");
}

TEST_F(PushTest, RegistrationReportedOnAndroidOnly) {
    bridge->answer("appPushRegId", "reg-xyz");
    CWManager::registerAtLogin();
    EXPECT_EQ(GlobalVars::instance().pushRegId, "reg-xyz");
    auto r = reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->args.at(0), std::to_string(CWManager::REG_PUSH_MID));
    // Pins the literal as well, so changing the constant alone fails the test.
    EXPECT_EQ(r[0]->args.at(0), "65494");
    EXPECT_EQ(engine::Value::parse(r[0]->args.at(1)), (engine::Value{{"reg_id", "reg-xyz"}, {"uid", "fb-10001"}}));

    start("id", "ios");
    loginAs(1, "u1");
    // On ios the id comes back as a named answer under regId, not as a plain return value as on
    // android.
    bridge->answerNamed("appPushRegId", engine::Value{{"regId", "ios-reg"}});
    CWManager::registerAtLogin();
    EXPECT_EQ(GlobalVars::instance().pushRegId, "ios-reg");
    EXPECT_TRUE(reports().empty());
}

TEST_F(PushTest, DesktopHasNoRegistrationAndSendsNothing) {
    start("id", "windows");
    loginAs(1, "u1");
    bridge->answer("appPushRegId", "reg-xyz");
    CWManager::registerAtLogin();
    pushDelegate();
    EXPECT_EQ(GlobalVars::instance().pushRegId, "");
    // Stricter than checking the reports: on windows the bridge is not even asked for an id or a
    // message.
    EXPECT_TRUE(bridge->calls().empty());
}

TEST_F(PushTest, IosReportUsesNamedFields) {
    start("id", "ios");
    loginAs(1, "u1");
    // Both numbers, 9 and 3, must arrive as text.
    CWManager::pushToServer(int64_t{9}, engine::Value(3), CWManager::ACTIVATE);
    auto r = reports();
    ASSERT_EQ(r.size(), 1u);
    // On ios the mid and the JSON body travel as the fields mid and paramStr, where android has
    // them as arguments 0 and 1.
    EXPECT_EQ(r[0]->fields["mid"], "9");
    EXPECT_EQ(engine::Value::parse(r[0]->fields["paramStr"].get<std::string>())["push_id"], "3");
}

}  // namespace
