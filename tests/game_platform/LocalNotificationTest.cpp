/*
 * Checks the reminders that the game asks the phone to show later. The arithmetic for fire times
 * is tested on plain numbers. The other tests keep a record per player and kind, with a switch, a
 * set mark and a fire time, and then look at which alarm and killAlarm calls reach the bridge.
 * Scheduling goes through this record: the switch decides whether the phone is asked, and the mark
 * keeps an alarm from being armed twice. The login set-up creates the records and cancels what no
 * longer applies.
 */
#include "PlatformFixture.h"

#include "app/proxy/MainProxy.h"
#include "app/table/rows/LocalnotificationData.h"

namespace {

using LN = LocalNotification;

class LocalNotificationTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The id matters for the sums below: 10004 gives a lead time of 540 s.
        loginAs(10004);
    }
    // Ids of the alarms the phone was asked to cancel, in order.
    std::vector<std::string> killedIds() const {
        std::vector<std::string> out;
        for (const auto* c : bridge->callsOf("killAlarm")) out.push_back(c->args.at(0));
        return out;
    }
};

TEST_F(LocalNotificationTest, IdsMatchTheTableRows) {
    const std::vector<int> ids{LN::DAILY_SIGNIN,  LN::TOKEN_WHEEL_FREE,  LN::WEEKEND_MATCH,
                               LN::CAISHEN_EVENT, LN::TOKEN_WHEEL_EVENT, LN::TEST};
    // The numbers are also the row keys in the table, the keys in the saved state and the ids sent
    // to the phone, so renumbering would break saved records.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int id : ids) EXPECT_TRUE(TblManager::instance().getRow<LocalnotificationData>(std::to_string(id))) << id;
}

TEST_F(LocalNotificationTest, LeadTimeFollowsPlayerId) {
    struct Case {
        int64_t pid, delta;
    };
    // The lead time is 300 s plus 60 s times the remainder of the id divided by 5. For 10004 the
    // remainder is 4, which gives 300 + 240 = 540, and 10005 starts again at 300.
    for (Case c : {Case{10000, 300}, Case{10005, 300}, Case{10001, 360}, Case{10002, 420}, Case{10003, 480},
                   Case{10004, 540}, Case{10009, 540}})
        EXPECT_EQ(LN::delta(c.pid), c.delta) << c.pid;
}

TEST_F(LocalNotificationTest, TriggerTimes) {
    // Daily boundary of the sign-in period.
    EXPECT_EQ(LN::dailySigninSeconds(1000, 1000), 0);
    // One hour into the period leaves 82800 s. Whole days fall away, so 40 days and 10 s leave
    // 86390 s, and exactly on the boundary the result is 0, not a full day.
    EXPECT_EQ(LN::dailySigninSeconds(1000, 1000 + 3600), 86400 - 3600);
    EXPECT_EQ(LN::dailySigninSeconds(0, 40 * 86400 + 10), 86400 - 10);
    // The earliest start whose lead time is still ahead.
    EXPECT_EQ(LN::weekendMatchSeconds({5000, 2000, 1200}, 1000, 300), 2000 - 300 - 1000);
    // With a lead of 300 these fire at 900 and 1000. A time equal to now no longer counts as
    // ahead, so there is no result. In the list above, 2000 wins with 700 s to go although it is
    // not first.
    EXPECT_FALSE(LN::weekendMatchSeconds({1200, 1300}, 1000, 300));
    // Fires one day and the lead time before the end: 112300 s from now. For an end at 87000 that
    // moment would be 300, already past at 1000, so nothing is returned.
    EXPECT_EQ(LN::activityEndSeconds(200000, 1000, 300), 200000 - 86400 - 300 - 1000);
    EXPECT_FALSE(LN::activityEndSeconds(87000, 1000, 300));
}

TEST_F(LocalNotificationTest, AlarmNeedsRecordAndSwitch) {
    // No record exists yet, and that counts as switched off.
    EXPECT_FALSE(LN::checkOpenById(LN::WEEKEND_MATCH));
    EXPECT_FALSE(LN::alarm(60, LN::WEEKEND_MATCH));
    // Makes a record with the switch off, which blocks the alarm just as a missing one does.
    LN::setValuesByKeys(LN::WEEKEND_MATCH, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(LN::alarm(60, LN::WEEKEND_MATCH));
    EXPECT_TRUE(bridge->callsOf("alarm").empty());

    LN::setValuesByKeys(LN::WEEKEND_MATCH, std::nullopt, std::nullopt, true);
    EXPECT_TRUE(LN::alarm(60, LN::WEEKEND_MATCH));
    auto calls = bridge->callsOf("alarm");
    ASSERT_EQ(calls.size(), 1u);
    auto row = TblManager::instance().getRow<LocalnotificationData>("3");
    // Seconds and id travel as strings, and the texts come from the table row with the same id.
    EXPECT_EQ(engine::Value::parse(calls[0]->args.at(0)), (engine::Value{{"sec", "60"},
                                                                         {"ticker", row->_Ticker.str()},
                                                                         {"title", row->_Title.str()},
                                                                         {"msg", row->_Msg.str()},
                                                                         {"id", "3"}}));
}

TEST_F(LocalNotificationTest, MissingRecordIsCreatedOpen) {
    // The switch is not given here; a record created this way starts out open.
    LN::setValuesByKeys(LN::TEST, 123, true);
    auto info = LN::getInfoById(LN::TEST);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isOpen);
    EXPECT_TRUE(info->isSet);
    EXPECT_EQ(LN::getTriggerTimeById(LN::TEST), 123);
    // Kept per player in the saved state.
    EXPECT_TRUE(GameData::instance().record()["localNotification"]["10004"]["6"]["isSet"].get<bool>());
    // Records belong to a player, so after another login the same kind has no record, and its fire
    // time reads 0.
    loginAs(10005);
    EXPECT_FALSE(LN::getInfoById(LN::TEST));
    EXPECT_EQ(LN::getTriggerTimeById(LN::TEST), 0);
}

TEST_F(LocalNotificationTest, DesktopKeepsFireTimeWithoutPhone) {
    start("global", "windows");
    loginAs(10000);
    const int64_t now = LN::deviceNow();
    // An alarm needs an open record, so one is made first.
    LN::setInfoById(LN::TOKEN_WHEEL_FREE);
    EXPECT_TRUE(LN::schedule(LN::TOKEN_WHEEL_FREE, 3600));
    EXPECT_TRUE(bridge->calls().empty());
    // What is stored is a point in device time, not the delay, so it can later be compared with
    // the clock.
    EXPECT_EQ(LN::getTriggerTimeById(LN::TOKEN_WHEEL_FREE), now + 3600);
    EXPECT_TRUE(LN::checkSetById(LN::TOKEN_WHEEL_FREE));
}

TEST_F(LocalNotificationTest, SwitchedOffKindIsNeverPassedOnWhateverCallersMarked) {
    LN::setValuesByKeys(LN::CAISHEN_EVENT, std::nullopt, std::nullopt, false);
    LN::scheduleActivityEnd(LN::CAISHEN_EVENT, true, 1'000'000, 1000);
    // The mark tells only that a caller has dealt with the event, not that the phone holds an
    // alarm.
    EXPECT_TRUE(LN::checkSetById(LN::CAISHEN_EVENT));  // the caller's mark
    EXPECT_TRUE(bridge->callsOf("alarm").empty());
}

TEST_F(LocalNotificationTest, ActivityAlarmWithLeadTimeAndCancelOnClose) {
    LN::setInfoById(LN::TOKEN_WHEEL_EVENT);
    LN::scheduleActivityEnd(LN::TOKEN_WHEEL_EVENT, true, 200000, 1000);
    auto calls = bridge->callsOf("alarm");
    ASSERT_EQ(calls.size(), 1u);
    // Comes to 112060 s: the end less one day, the 540 s lead for this player and the current
    // time.
    EXPECT_EQ(engine::Value::parse(calls[0]->args.at(0))["sec"], std::to_string(200000 - 86400 - 540 - 1000));
    // Marked set: a second list reply schedules nothing more.
    LN::scheduleActivityEnd(LN::TOKEN_WHEEL_EVENT, true, 200000, 1000);
    EXPECT_EQ(bridge->callsOf("alarm").size(), 1u);
    // Closing the event cancels the alarm by id and takes the mark away, which otherwise would
    // block arming it again.
    LN::scheduleActivityEnd(LN::TOKEN_WHEEL_EVENT, false, 200000, 1000);
    EXPECT_EQ(bridge->callsOf("killAlarm").at(0)->args, (std::vector<std::string>{"5"}));
    EXPECT_FALSE(LN::checkSetById(LN::TOKEN_WHEEL_EVENT));
}

// The login road's notification setup (the weekend reminder itself is armed by
// the weekend list reply, tested with the tournament handlers).
TEST_F(LocalNotificationTest, LoginCreatesRecordsAndCancelsByPlayer) {
    // A new proxy starts without the waiting flag, so the flag seen later comes from this set-up
    // run.
    MainProxy::resetInstance();
    GameData& gd = GameData::instance();
    // The last and the current player are the same, so nothing is cancelled while every switch is
    // on.
    gd["lastPlayer"] = "10004";
    gd["currentPlayer"] = "10004";
    // Without a server clock the weekend list waits for it.
    MainProxy::setupLocalNotification();
    for (int id = 1; id <= 6; ++id) EXPECT_TRUE(LN::checkOpenById(id)) << id;
    EXPECT_TRUE(killedIds().empty());
    EXPECT_TRUE(MainProxy::instance()._waitTimeForMatch);

    // The second run needs a new proxy again, or the flag from the first run would still be set.
    // Now only the two kinds that are switched off are cancelled.
    MainProxy::resetInstance();
    LN::setValuesByKeys(LN::DAILY_SIGNIN, std::nullopt, std::nullopt, false);
    LN::setValuesByKeys(LN::WEEKEND_MATCH, std::nullopt, std::nullopt, false);
    MainProxy::setupLocalNotification();
    EXPECT_FALSE(MainProxy::instance()._waitTimeForMatch);  // the reminder is off: no list wanted
    EXPECT_EQ(killedIds(), (std::vector<std::string>{"1", "3"}));

    // Empties the recorded calls so that only the next run is counted.
    bridge->clear();
    gd["lastPlayer"] = "20000";  // another player was the last one here
    MainProxy::setupLocalNotification();
    // After a change of player all six are cancelled, once each, including 1 and 3, which are also
    // switched off.
    EXPECT_EQ(killedIds(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(LocalNotificationTest, IosAlarmUsesFields) {
    start("id", "ios");
    loginAs(10004);
    LN::setInfoById(LN::DAILY_SIGNIN);
    LN::scheduleDailySignin(0, 86400 * 3 + 100);
    auto calls = bridge->callsOf("alarm");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->fields["id"], "1");
    // Three whole days fall away and 100 s of the fourth have passed, which leaves 86300 s.
    EXPECT_EQ(calls[0]->fields["sec"], std::to_string(86400 - 100));
    // Set and still ahead: not re-armed.
    LN::scheduleDailySignin(0, 86400 * 3 + 200);
    EXPECT_EQ(bridge->callsOf("alarm").size(), 1u);
}

TEST_F(LocalNotificationTest, WeekendReminderRecordAndAlarmAsTheHandlerSetsThem) {
    LN::setValuesByKeys(LN::WEEKEND_MATCH, 55, true, true);
    EXPECT_EQ(LN::getTriggerTimeById(LN::WEEKEND_MATCH), 55);
    ASSERT_TRUE(LN::getInfoById(LN::WEEKEND_MATCH));
    EXPECT_TRUE(LN::getInfoById(LN::WEEKEND_MATCH)->isSet);
    // The record is already marked as set, yet the alarm still goes out: alarm() looks at the
    // switch and not at the mark, so avoiding repeats is up to the caller.
    LN::alarm(30, LN::WEEKEND_MATCH);
    EXPECT_EQ(bridge->callsOf("alarm").size(), 1u);
}

}  // namespace
