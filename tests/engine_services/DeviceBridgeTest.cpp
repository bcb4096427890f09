/*
 * Tests the device facts, the native bridge and the HTTP pump, which are reached through
 * process-wide objects. The bridge and HTTP tests move a recording fake into a setter and keep a
 * raw pointer to it, to script answers and trigger callbacks. The calls themselves go through the
 * global accessors nativeBridge() and http(), as in other code. State that was replaced is put
 * back at the end of a test, so that it doesn't leak into the next one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/services/Device.h"
#include "engine/services/FileSystem.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Services.h"
#include "TempDir.h"
#include "tests/support/RecordingHttpClient.h"
#include "tests/support/RecordingNativeBridge.h"

using namespace engine;

TEST(Device, TimeZoneTextFromTheCurrentOffset) {
    EXPECT_EQ(device::timeZoneText(330), "+0530");
    EXPECT_EQ(device::timeZoneText(480), "+0800");
    EXPECT_EQ(device::timeZoneText(0), "+0000");
    EXPECT_EQ(device::timeZoneText(-300), "-0500");
    // 570 minutes are 9 * 60 + 30; the sign is written once, in front, and the minutes carry none.
    EXPECT_EQ(device::timeZoneText(-570), "-0930");
    EXPECT_EQ(device::timeZoneText(840), "+1400");
    resetRuntime(true, 1700000000.0, 345);
    EXPECT_EQ(device::timeZoneText(), "+0545");
    resetRuntime(true, 1700000000.0, -180);
    EXPECT_EQ(device::timeZoneText(), "-0300");
    resetRuntime(true);
}

TEST(Device, FactsOfTheDesktopBuild) {
    EXPECT_EQ(device::platformName(), "windows");
    EXPECT_FALSE(device::model().empty());
    EXPECT_FALSE(device::locale().empty());
}

TEST(Device, DeviceIdIsRandomAndPersisted) {
    TempDir dir;
    FileSystem::resetInstance();
    FileSystem::instance().setWritablePath(dir.path);
    EXPECT_EQ(device::writablePath(), dir.path);
    std::string id = device::deviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(device::deviceId(), id);
    EXPECT_EQ(FileSystem::readPath(dir / "device_id").value_or(""), id);
    // A damaged file gets a new id.
    FileSystem::writeFile(dir / "device_id", "not an id");
    // deviceId must look at the file again here, as an id kept only in memory would hide the
    // damage.
    std::string other = device::deviceId();
    EXPECT_EQ(other.size(), 32u);
    EXPECT_NE(other, id);
    EXPECT_EQ(device::deviceId(), other);
    FileSystem::resetInstance();
}

TEST(NativeBridge, DesktopAnswersNothingSoCallersKeepDefaults) {
    setNativeBridge(nullptr);
    // With nullptr set, nativeBridge() still returns a bridge that can be called.
    EXPECT_FALSE(nativeBridge().callStatic("org/app/AppActivity", "getArea").has_value());
    bool called = false;
    EXPECT_FALSE(nativeBridge()
                     .callStaticNamed("AppController", "fbLogin", Value::object(),
                                      {{"listener", [&](const std::string&) { called = true; }}})
                     .has_value());
    EXPECT_FALSE(called);
}

TEST(NativeBridge, RecordingFakeScriptsAnswersAndRunsCallbacksGuarded) {
    auto fake = std::make_unique<RecordingNativeBridge>();
    RecordingNativeBridge* rec = fake.get();
    setNativeBridge(std::move(fake));
    rec->answer("getArea", "global");
    rec->answerNamed("getBaseArea", Value{{"area", "id"}});
    EXPECT_EQ(nativeBridge().callStatic("A", "getArea").value_or(""), "global");
    EXPECT_EQ(nativeBridge().callStaticNamed("C", "getBaseArea").value_or(Value())["area"], "id");
    EXPECT_FALSE(nativeBridge().callStatic("A", "getGameId").has_value());
    std::string got;
    nativeBridge().callStatic("A", "fbLogin", {"x"}, {[&](const std::string& r) { got = r; }});
    nativeBridge().callStaticNamed("C", "doPurchase", Value{{"type", 1}},
                                   {{"listener", [](const std::string&) { throw std::runtime_error("bad"); }}});
    // Calls without an answer are recorded too: getArea is 0, getBaseArea 1, getGameId 2, fbLogin
    // 3 and doPurchase 4. The indexes below rely on this order.
    ASSERT_EQ(rec->calls().size(), 5u);
    EXPECT_EQ(rec->callsOf("fbLogin").size(), 1u);
    EXPECT_EQ(rec->calls()[3].args, std::vector<std::string>{"x"});
    EXPECT_TRUE(rec->invokeCallback(3, 0, "sid_token_1"));
    EXPECT_EQ(got, "sid_token_1");
    EXPECT_FALSE(rec->invokeCallback(3, 1, "no such callback"));
    LogCapture logs;
    // True means that the callback was found and run; what it throws is logged and doesn't reach
    // the caller.
    EXPECT_TRUE(rec->invokeNamedCallback(4, "listener", "success"));
    EXPECT_TRUE(logs.contains("ERROR: bad"));
    EXPECT_FALSE(rec->invokeNamedCallback(4, "other", ""));
    // The fake was given a lambda that refers to the local got, so it's replaced before the test
    // ends. rec must not be used afterwards.
    setNativeBridge(nullptr);
}

TEST(Services, PumpRunsHttpCompletions) {
    auto fake = std::make_unique<RecordingHttpClient>();
    RecordingHttpClient* rec = fake.get();
    setHttp(std::move(fake));
    int done = 0;
    auto id = http().get("http://h/", [&](const HttpResult&) { ++done; });
    rec->completeLater(id, HttpResult{});
    pumpServices();
    EXPECT_EQ(done, 1);
    setHttp(nullptr);
}
