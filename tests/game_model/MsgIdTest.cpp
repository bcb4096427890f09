/*
 * Checks the message id tables and the path from a received id to its listeners. SocketCallback
 * turns a known id into an event named by that id in decimal, and MsgDispatcher hands the event to
 * whoever listens under that name; nothing gets through before init(). The table kReceived is the
 * expected list, used both to check the entries and to send each id through the dispatcher.
 * Dispatch tests gather what arrives in one static vector, which SetUp empties while it resets
 * both singletons.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/const/MsgIDConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"

namespace {

// One expected message. The id and its event name are written out separately, so the conversion is
// checked against a literal: 0x0105 must become "261", in decimal and without leading zeros.
struct Id {
    const char* name;
    uint16_t id;
    const char* eventName;
};

// A message added to ReceiveMsgIDConst needs a row here, and the count of 47 in the tests below
// has to rise with it. Ids need not be consecutive.
const Id kReceived[] = {
    {"RECEIVE_ERROR", 0x0002, "2"},
    {"LOGIN_SUCCESS", 0x0004, "4"},
    {"RECEIVE_KEEP_ALIVE", 0x0008, "8"},
    {"ENTERED_ROOM", 0x0105, "261"},
    {"EXITED_ROOM", 0x0107, "263"},
    {"SAT_DOWN", 0x0109, "265"},
    {"STANDED_UP", 0x010b, "267"},
    {"FOLDED", 0x010d, "269"},
    {"CHECKED", 0x010f, "271"},
    {"CALLED", 0x0111, "273"},
    {"RAISED", 0x0113, "275"},
    {"PRIVATE_CARDS", 0x0115, "277"},
    {"RECEIVE_ROOM_MSG", 0x0117, "279"},
    {"RECEIVE_FACE", 0x011a, "282"},
    {"RECEIVE_SEND_CHIPS", 0x011c, "284"},
    {"RECEIVE_ROOM_FEE", 0x011e, "286"},
    {"MU_CAN_BUYIN_AGAIN", 0x011f, "287"},
    {"PLAY_DEPOSIT_COUNT", 0x0121, "289"},
    {"TABLE_INFO", 0x0200, "512"},
    {"GAME_WAIT", 0x0201, "513"},
    {"GAME_NEXT_BET_ROUND", 0x0202, "514"},
    {"GAME_NEXT_TURN", 0x0203, "515"},
    {"GAME_SHOW_DOWN", 0x0204, "516"},
    {"GAME_SETTLE", 0x0205, "517"},
    {"BET_POOLS", 0x0206, "518"},
    {"RECEIVE_SITNGOROOM_RESULT", 0x0207, "519"},
    {"RECEIVE_OFFLINE_MESSAGE", 0xfe00, "65024"},
    {"RECEIVE_INVITE", 0xfe01, "65025"},
    {"RECEIVE_MONEY_BALANCE", 0xfe02, "65026"},
    {"RECEIVE_YUANBAO_BALANCE", 0xfe03, "65027"},
    {"RECEIVE_LEVEL_UP", 0xfe04, "65028"},
    {"RECEIVE_EXP_CHANGE", 0xfe05, "65029"},
    {"RECEIVE_SELF_RANK", 0xfe06, "65030"},
    {"RECEIVE_FRIEND_ACCEPTED", 0xfe07, "65031"},
    {"RECEIVE_NEW_MU_ROOM", 0xfe09, "65033"},
    {"CAN_CLAIM_GUEST_REWARD", 0xfe0b, "65035"},
    {"BROADCAST", 0xfe0c, "65036"},
    {"SELF_EXITED_ROOM", 0xfe0f, "65039"},
    {"RECEIVE_MU_COUNT_DOWN", 0xfe10, "65040"},
    {"PUSH_REWARD", 0xfe12, "65042"},
    {"SPIN_AND_GO_BONUS", 0xfe14, "65044"},
    {"RECEIVE_BANNED", 0xfe16, "65046"},
    {"RECEIVE_GUESS_POKER_REWARD", 0xfe17, "65047"},
    {"RECEIVE_KICK_SOMEONE", 0xfe19, "65049"},
    {"RECEIVE_IN_ROOM_LUCKY_BAG", 0xfe1a, "65050"},
    {"RECEIVE_ACTIVE_ITEM", 0xffd1, "65489"},
    {"RECEIVE_BROADCAST_ADD_FRIEND", 0xffd2, "65490"},
};

TEST(MsgIds, ReceivedTableHasEveryIdWithItsDecimalEventName) {
    ASSERT_EQ(std::size(kReceived), 47u);
    // With equal sizes and every expected name found below, the real table can hold no entry that
    // is absent from kReceived.
    ASSERT_EQ(ReceiveMsgIDConst::entries().size(), 47u);
    for (const auto& e : kReceived) {
        SCOPED_TRACE(e.name);
        const MsgIdEntry* m = ReceiveMsgIDConst::findByName(e.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->id, e.id);
        // Each entry must also carry the name of a listener; only one of these names is checked
        // literally, further down.
        EXPECT_FALSE(m->listener.empty());
        EXPECT_EQ(msgEventName(e.id), e.eventName);
    }
    // The constants are checked apart from the entries, since code may use either and both must
    // give the same number.
    EXPECT_EQ(ReceiveMsgIDConst::TABLE_INFO, 0x0200);
    EXPECT_EQ(ReceiveMsgIDConst::BROADCAST, 0xfe0c);
    EXPECT_EQ(ReceiveMsgIDConst::findByName("RECEIVE_FRIEND_ACCEPTED")->listener, "onFriendAcceptSuccess");
}

// A reply has the id of its request plus one: LOGIN is 0x0003 and LOGIN_SUCCESS is 0x0004.
// Renumbering one side of a pair breaks this rule.
TEST(MsgIds, SentIdsAnsweredByTheIdOneAbove) {
    ASSERT_EQ(SendMsgIDConst::entries().size(), 11u);
    EXPECT_EQ(SendMsgIDConst::LOGIN, 0x0003);
    EXPECT_EQ(SendMsgIDConst::SEND_MSG_KEEP_ALIVE, 0x0007);
    EXPECT_EQ(SendMsgIDConst::MU_BUYIN_AGAIN, 0x0120);
    const std::pair<const char*, const char*> answered[] = {{"LOGIN", "LOGIN_SUCCESS"},
                                                            {"SEND_MSG_KEEP_ALIVE", "RECEIVE_KEEP_ALIVE"},
                                                            {"SIT_DOWN", "SAT_DOWN"},
                                                            {"STAND_UP", "STANDED_UP"},
                                                            {"FOLD", "FOLDED"},
                                                            {"CHECK", "CHECKED"},
                                                            {"CALL", "CALLED"},
                                                            {"RAISE", "RAISED"},
                                                            {"SEND_ROOM_MSG", "RECEIVE_ROOM_MSG"},
                                                            {"GIVE_FEE", "RECEIVE_ROOM_FEE"}};
    for (auto [sent, received] : answered) {
        SCOPED_TRACE(sent);
        ASSERT_NE(SendMsgIDConst::findByName(sent), nullptr);
        EXPECT_EQ(SendMsgIDConst::findByName(sent)->id + 1, ReceiveMsgIDConst::findByName(received)->id);
    }
    // This pair is looked up by number instead of by name: 0x0120 + 1 is 0x0121.
    EXPECT_EQ(ReceiveMsgIDConst::find(SendMsgIDConst::MU_BUYIN_AGAIN + 1)->name, "PLAY_DEPOSIT_COUNT");
}

// Both singletons are reset before each test, so neither listeners nor an earlier init() carry
// over.
class SocketDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        MsgDispatcher::resetInstance();
        SocketCallback::resetInstance();
        seen.clear();
    }
    // Static because record is registered as a plain function and has no test object to write to.
    // It therefore outlives a single test and has to be cleared in SetUp.
    static inline std::vector<std::string> seen;
    // Writes an event as its name, a colon and the dumped data, or "none" when it carries no data,
    // so that tests can compare whole strings.
    static void record(const SocketEvent& e) { seen.push_back(e.name + (e.hasData() ? ":" + e.data.dump() : ":none")); }
};

TEST_F(SocketDispatch, PublishesUnderTheDecimalIdOnlyAfterInit) {
    // 512 is 0x0200 in decimal.
    MsgDispatcher::instance().addEventListener("512", &record);
    SocketCallback::instance().callback(0x0200, engine::Value{{"a", 1}});
    EXPECT_TRUE(seen.empty());  // before init
    SocketCallback::instance().init();
    // A second init() must not make a frame arrive twice; the single entry expected below shows
    // this. It also shows that the frame sent before init() is dropped and not kept for later.
    SocketCallback::instance().init();
    SocketCallback::instance().callback(0x0200, engine::Value{{"a", 1}});
    EXPECT_EQ(seen, (std::vector<std::string>{"512:{\"a\":1}"}));
}

TEST_F(SocketDispatch, UnknownIdsAreDroppedAndLaterFramesStillArrive) {
    SocketCallback::instance().init();
    // "1" and "65034" are the names that 0x0001 and 0xfe0a would have if they were published, so a
    // wrongly accepted id would be recorded.
    MsgDispatcher::instance().addEventListener("1", &record);
    MsgDispatcher::instance().addEventListener("4", &record);
    MsgDispatcher::instance().addEventListener("65034", &record);
    SocketCallback::instance().callback(0x0001, engine::Value::object());
    SocketCallback::instance().callback(0xfe0a, engine::Value::object());  // a gap
    // A null value still publishes the event, only without data, hence "4:none". It comes last to
    // show that the two dropped ids do not block later frames.
    SocketCallback::instance().callback(0x0004, engine::Value());
    EXPECT_EQ(seen, (std::vector<std::string>{"4:none"}));
}

TEST_F(SocketDispatch, BroadcastIsPublishedOncePerFrame) {
    SocketCallback::instance().init();
    MsgDispatcher::instance().addEventListener("65036", &record);
    SocketCallback::instance().callback(0xfe0c, engine::Value{{"m", "hi"}});
    EXPECT_EQ(seen.size(), 1u);
}

// The two frames sent here go out as "512" and "65031", so listeners registered under hexadecimal
// spellings hear nothing, with or without the prefix or leading zeros.
TEST_F(SocketDispatch, HexadecimalNamesNeverReceive) {
    SocketCallback::instance().init();
    for (const char* name : {"0x0200", "200", "0200", "0xfe07", "fe07"})
        MsgDispatcher::instance().addEventListener(name, &record);
    SocketCallback::instance().callback(0x0200, engine::Value::object());
    SocketCallback::instance().callback(0xfe07, engine::Value::object());
    EXPECT_TRUE(seen.empty());
}

TEST_F(SocketDispatch, EveryListedIdReachesItsEventName) {
    SocketCallback::instance().init();
    for (const auto& e : kReceived) MsgDispatcher::instance().addEventListener(e.eventName, &record);
    // Frames go out in table order, so the event at position i belongs to row i of kReceived.
    for (const auto& e : kReceived) SocketCallback::instance().callback(e.id, engine::Value());
    // Stops the test on a wrong count, as the loop below uses positions in seen to index
    // kReceived.
    ASSERT_EQ(seen.size(), 47u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], std::string(kReceived[i].eventName) + ":none");
}

// publish takes an entry's name and sends under that entry's decimal id: RECEIVE_FRIEND_ACCEPTED
// is 0xfe07 and arrives as "65031". The unknown name adds no event here.
TEST_F(SocketDispatch, PublishingEntriesByName) {
    MsgDispatcher::instance().addEventListener("65031", &record);
    SocketCallback::instance().publish("RECEIVE_FRIEND_ACCEPTED", engine::Value{{"player_id", 9}});
    SocketCallback::instance().publish("NOT_A_MESSAGE", engine::Value::object());
    EXPECT_EQ(seen, (std::vector<std::string>{"65031:{\"player_id\":9}"}));
}

}  // namespace
