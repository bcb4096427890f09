/*
 * Checks the event dispatcher: who is called, in which order, and what happens when listeners
 * change the list or publish again while an event is being delivered. The listeners are free
 * functions that append a line to one shared log, so a test compares the whole sequence of calls
 * and not just counts. The fixture replaces the dispatcher and clears the log before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event/MsgDispatcher.h"

namespace {

// Shared by the listeners, since plain functions cannot capture state of a test. SetUp has to
// clear it.
std::vector<std::string> calls;

void first(const SocketEvent& e) { calls.push_back("first:" + e.name); }
void second(const SocketEvent& e) { calls.push_back("second:" + e.name); }
// The target comes back as an untyped pointer and is read as an int, so tests must register the
// address of an int that is still alive at dispatch.
void withTarget(const SocketEvent&, void* target) {
    calls.push_back("target:" + std::to_string(*static_cast<int*>(target)));
}
// Removes its own registration while the dispatcher is still going through the list for this name.
void removesItself(const SocketEvent& e) {
    calls.push_back("self:" + e.name);
    MsgDispatcher::instance().removeEventListener(e.name, &removesItself);
}
void publishesInner(const SocketEvent& e) {
    calls.push_back("outer:" + e.name);
    // Dispatches without data, so inner logs "nodata" even though the outer event carries an
    // object.
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(SocketEvent::ROOM_CONNECTED)));
    calls.push_back("outer-after");
}
void inner(const SocketEvent& e) { calls.push_back(std::string("inner:") + (e.hasData() ? "data" : "nodata")); }
void removesSecond(const SocketEvent&) {
    calls.push_back("removesSecond");
    // The name is fixed, so this works only for a listener registered under "x".
    MsgDispatcher::instance().removeEventListener("x", &second);
}

class EventBus : public ::testing::Test {
protected:
    void SetUp() override {
        MsgDispatcher::resetInstance();
        calls.clear();
    }
    MsgDispatcher& bus() { return MsgDispatcher::instance(); }
};

TEST_F(EventBus, CallsListenersInRegistrationOrderWithTheirTarget) {
    int target = 7;
    bus().addEventListener("player", &second);
    bus().addEventListener("player", &withTarget, &target);
    bus().addEventListener("player", &first);
    bus().dispatchEvent(SocketEvent("player", engine::Value{{"player_id", 1}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"second:player", "target:7", "first:player"}));
}

// A registration is identified by name and function; the target plays no part. The first one wins,
// so "t" keeps &a and the log shows 1, not 2.
TEST_F(EventBus, RegistersAFunctionOncePerNameWhateverItsTarget) {
    int a = 1, b = 2;
    bus().addEventListener("player", &first);
    bus().addEventListener("player", &first);
    bus().addEventListener("player", &first, &a);
    bus().addEventListener("t", &withTarget, &a);
    bus().addEventListener("t", &withTarget, &b);
    EXPECT_EQ(bus().listenerCount("player"), 1u);
    EXPECT_EQ(bus().listenerCount("t"), 1u);
    bus().dispatchEvent(SocketEvent("player"));
    bus().dispatchEvent(SocketEvent("t"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:player", "target:1"}));
    EXPECT_TRUE(hasEventListener("player", &first));
    EXPECT_FALSE(hasEventListener("player", &second));
}

TEST_F(EventBus, SameFunctionUnderTwoNamesRunsForEach) {
    bus().addEventListener("activity/bust", &first);
    bus().addEventListener("activity/bust-reward", &first);
    bus().dispatchEvent(SocketEvent("activity/bust"));
    bus().dispatchEvent(SocketEvent("activity/bust-reward"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:activity/bust", "first:activity/bust-reward"}));
}

// A lambda with captures cannot be compared like a function pointer, so a text id stands in for it
// when checking for duplicates, looking up and removing.
TEST_F(EventBus, NamedHandlersAreIdentifiedByTheirId) {
    int n = 0;
    auto fn = [&n](const SocketEvent&, void*) { ++n; };
    bus().addEventListener("512", "RoomProxy.onTableInfo", fn);
    // Same name and id, so this is ignored; otherwise n would be 2 after one event.
    bus().addEventListener("512", "RoomProxy.onTableInfo", fn);
    EXPECT_TRUE(bus().hasEventListener("512", "RoomProxy.onTableInfo"));
    bus().dispatchEvent(SocketEvent("512"));
    EXPECT_EQ(n, 1);
    bus().removeEventListener("512", "RoomProxy.onTableInfo");
    bus().dispatchEvent(SocketEvent("512"));
    EXPECT_EQ(n, 1);
}

TEST_F(EventBus, UnknownNameDoesNothing) {
    bus().dispatchEvent(SocketEvent("player/equip", engine::Value::object()));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventBus, ListenerRemovingItselfEndsDispatchNormallyAndIsGoneNextTime) {
    bus().addEventListener("player", &first);
    bus().addEventListener("player", &removesItself);
    bus().dispatchEvent(SocketEvent("player"));
    bus().dispatchEvent(SocketEvent("player"));
    // The first event reaches both listeners, the second only the one that stayed.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:player", "self:player", "first:player"}));
    EXPECT_FALSE(hasEventListener("player", &removesItself));
}

// Removal takes effect within the running dispatch: second is skipped, yet first, registered after
// it, still gets its call and is not lost by the shift.
TEST_F(EventBus, ListenerRemovedByAnEarlierOneIsNotCalledInThatDispatch) {
    bus().addEventListener("x", &removesSecond);
    bus().addEventListener("x", &second);
    bus().addEventListener("x", &first);
    bus().dispatchEvent(SocketEvent("x"));
    EXPECT_EQ(calls, (std::vector<std::string>{"removesSecond", "first:x"}));
}

TEST_F(EventBus, RemovingWhatIsNotRegisteredChangesNothing) {
    int t = 1;
    bus().addEventListener("x", &first);
    bus().removeEventListener("nolist", &first);
    bus().removeEventListener("x", &second);
    // Removal does compare the target, unlike registration: first was added without one, so
    // passing &t matches nothing.
    bus().removeEventListener("x", &first, &t);  // target differs
    EXPECT_EQ(bus().listenerCount("x"), 1u);
}

// Dispatch is synchronous, not queued. Both inner listeners finish before publishesInner logs
// "outer-after", and only then does the outer event go on to first.
TEST_F(EventBus, NestedDispatchRunsFullyInsideTheOuterOne) {
    bus().addEventListener("room/enter", &publishesInner);
    bus().addEventListener("room/enter", &first);
    bus().addEventListener(SocketEvent::ROOM_CONNECTED, &inner);
    bus().addEventListener(SocketEvent::ROOM_CONNECTED, &second);
    bus().dispatchEvent(SocketEvent("room/enter", engine::Value::object()));
    EXPECT_EQ(calls, (std::vector<std::string>{"outer:room/enter", "inner:nodata", "second:RoomSocketConnected",
                                               "outer-after", "first:room/enter"}));
}

TEST_F(EventBus, ListenerAddedDuringDispatchWaitsForTheNextEvent) {
    // Static because the lambda must not capture anything, or it could not become a function
    // pointer. It is set to false again below in case the test is run more than once in one
    // process.
    static bool added = false;
    added = false;
    auto adder = [](const SocketEvent&) {
        calls.push_back("adder");
        if (!added) {
            added = true;
            MsgDispatcher::instance().addEventListener("y", &first);
        }
    };
    // The unary plus turns the lambda into a plain function pointer, the form the other listeners
    // are registered in.
    bus().addEventListener("y", +adder);
    bus().dispatchEvent(SocketEvent("y"));
    bus().dispatchEvent(SocketEvent("y"));
    // The first event yields only "adder", although first is already registered when it ends; the
    // second event reaches both.
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "adder", "first:y"}));
}

}  // namespace
