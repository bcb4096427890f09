// The real client with a script whose step fails: the run stops at that step,
// logs its line and exits with status 1, so a screen test cannot pass on a
// broken script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../integration/ClientProcess.h"
#include "TestServer.h"

namespace {

// One script step that must fail, with the log text that proves it failed for the expected reason
// and not for another.
struct FailCase {
    const char* name;
    const char* step;    // line 3 of the script
    const char* logged;  // what the client logs for it
};

// Gives each test its own started server and temporary directory, so runs share no state. It takes
// no parameter, which lets the plain passing test use it beside the parameterised ones.
class ClientScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(itest::clientPath())) << "build the client first";
        std::string err;
        auto s = testserver::TestServer::loadScenario(std::string(CLIENT_SOURCE_DIR) + "/tests/scenarios/desktop.json",
                                                      &err);
        ASSERT_TRUE(s) << err;
        server = std::make_unique<testserver::TestServer>(std::move(*s));
        ASSERT_TRUE(server->start());
        dir = itest::makeTempDir("script_failure");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp stopped early, and then the server may still
        // be null.
        if (server) server->stop();
        std::error_code ec;
        // A failed test keeps its directory for inspection. A SetUp that failed before dir was set
        // counts as a failure too, so remove_all is not reached with an empty path.
        if (!HasFailure()) std::filesystem::remove_all(dir, ec);
    }
    // Needs the started server, since the port is read from it.
    std::string api() const { return "--api-server=http://127.0.0.1:" + std::to_string(server->ports().http); }

    std::unique_ptr<testserver::TestServer> server;
    std::string dir;
};

class ScriptFailureTest : public ClientScriptTest, public ::testing::WithParamInterface<FailCase> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// The name field becomes the test's suffix, as in
// Steps/ScriptFailureTest.ExitsNonZeroWithTheStepsLine/UnknownNodeTouched, so names must be unique
// and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Steps, ScriptFailureTest,
                         ::testing::Values(FailCase{"UnknownNodeTouched", "touch nosuchbutton",
                                                    "script line 3: touch nosuchbutton: no node named"},
                                           FailCase{"ExpectOfAMissingNode", "expect nosuchbutton",
                                                    "script line 3: expect nosuchbutton: no node named"},
                                           FailCase{"ExpectOfAWrongText", "expect LOGIN text LOGOUT",
                                                    "script line 3: expect LOGIN: text is 'LOGIN'"},
                                           FailCase{"ExpectNotOfAShownNode", "expect-not namebox",
                                                    "script line 3: expect-not namebox: node 'namebox' is shown"},
                                           FailCase{"WaitForThatTimesOut", "wait-for lobbywnd 2",
                                                    "script line 3: wait-for lobbywnd: not shown within 2 s"}),
                         [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

TEST_P(ScriptFailureTest, ExitsNonZeroWithTheStepsLine) {
    const std::string after = dir + "after.png";
    const std::string script = std::string("wait-for LOGIN 10\nexpect LOGIN text LOGIN\n") + GetParam().step +
                               "\nscreenshot " + after + "\nquit\n";
    itest::ClientRun run = itest::runClient(dir, script, {api()}, std::chrono::seconds(60));
    ASSERT_FALSE(run.timedOut) << run.log;
    EXPECT_EQ(run.exitCode, 1) << run.log;
    EXPECT_TRUE(run.has(GetParam().logged)) << run.log;
    // The steps after the failed one did not run.
    EXPECT_FALSE(std::filesystem::exists(after));
}

// The counterpart to the failing cases: the same two opening lines and a step that holds end with
// 0, so status 1 there comes from the step.
TEST_F(ClientScriptTest, APassingScriptExitsZero) {
    const std::string script = "wait-for LOGIN 10\nexpect LOGIN text LOGIN\nexpect-not lobbywnd\nquit\n";
    itest::ClientRun run = itest::runClient(dir, script, {api()}, std::chrono::seconds(60));
    ASSERT_FALSE(run.timedOut) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

}  // namespace
