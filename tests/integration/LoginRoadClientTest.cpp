// The real client, headless, against the local test game server with the
// desktop scenario: a name typed into the name box and "LOGIN" pressed lead
// through the whole login road into the lobby.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClientProcess.h"
#include "tests/support/ClientStart.h"

using engine::Value;
using testserver::SocketKind;
using testserver::TestServer;

namespace {

// A scenario that cannot be loaded is recorded as a failure and replaced by an empty object.
// EXPECT_ is used because an ASSERT_ macro can only leave a function that returns void.
Value desktopScenario() {
    std::string err;
    auto s = itest::loadSourceScenario("tests/scenarios/desktop.json", &err);
    EXPECT_TRUE(s.has_value()) << err;
    return s ? *s : Value::object();
}

// Each named field of a posted form as wanted.
void expectFields(const std::map<std::string, std::string>& form,
                  std::initializer_list<std::pair<const char*, std::string>> want) {
    // A missing field is compared as "(absent)", so the failure names the field instead of at()
    // throwing. Only the wanted fields are looked at; a form with further fields still passes.
    for (const auto& [name, value] : want) {
        auto it = form.find(name);
        EXPECT_EQ(it == form.end() ? std::string("(absent)") : it->second, value) << name;
    }
}

// The client runs as a process of its own, driven by a text script, so a test can judge it only
// from outside: by the requests and socket messages the server recorded, by the client's log, and
// by the screenshot files in dir. Each test gets its own directory and starts a server only if it
// needs one.
class LoginRoadClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(std::filesystem::exists(itest::clientPath())) << "build the client first";
        dir = itest::makeTempDir("login_road");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // Null when a test starts no server or SetUp failed before the body ran.
        if (server) server->stop();
        if (!HasFailure()) {
            // The error_code overload keeps a failed removal from throwing out of TearDown. An
            // empty dir never gets here, because SetUp has already counted it as a failure.
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        } else {
            std::cerr << "kept " << dir << " (client.log, screenshots)\n";
        }
    }
    void startServer(Value scenario) {
        server = itest::startServer(std::move(scenario));
        ASSERT_NE(server, nullptr);
    }
    // The port is known only once the server runs, so startServer() has to come before this.
    std::string api() const { return itest::apiServerArg(server->ports().http); }

    // The route must match in full: "player" does not pick up "player/create" or "player/items".
    // It reads through `server`, so a test without a server must not call it.
    std::vector<testserver::HttpRecord> requestsOf(const std::string& route) const {
        std::vector<testserver::HttpRecord> out;
        for (auto& r : server->httpRequests())
            if (r.route == route) out.push_back(r);
        return out;
    }

    // File names are appended without a separator, so the screenshot paths rely on this ending in
    // one.
    std::string dir;
    std::unique_ptr<TestServer> server;
};

TEST_F(LoginRoadClientTest, TypedNameAndLoginLeadIntoTheLobby) {
    startServer(desktopScenario());
    // 75 s after the touch: keep-alives at the login success and every 30 s, so
    // three of them (two at 40 s spacing, four at 20 s).
    const std::string script =
        "wait-for LOGIN 10\n"
        "screenshot " +
        dir +
        "login.png\n"
        "type namebox id_IDtest_budi\n"
        "touch LOGIN\n"
        "wait 0.05\n"
        "screenshot " +
        dir +
        "loading.png\n"
        "wait 75\n"
        "screenshot " +
        dir +
        "lobby.png\n"
        "quit\n";
    // The script ends in "quit" and the run comes back with its exit code and log, so the server's
    // records read below cover the whole session.
    itest::ClientRun run = itest::runClient(dir, script, {api()});
    ASSERT_FALSE(run.timedOut) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;

    // access_token with the form of the desktop test login.
    auto tokens = requestsOf("access_token");
    // Fatal, because tokens[0] is read next.
    ASSERT_EQ(tokens.size(), 1u) << run.log;
    const auto& f = tokens[0].form;
    // The typed name is expected twice, as sid and as player_name.
    expectFields(f, {{"is_anonymous", "1"},
                     {"sid", "id_IDtest_budi"},
                     {"player_name", "id_IDtest_budi"},
                     {"token", "vexul"},
                     {"device", "0"}});
    ASSERT_TRUE(f.count("time"));
    // A lower bound only: it catches a zero or a time counted from the client's start, without
    // tying the test to the moment it runs.
    EXPECT_GT(std::stoll(f.at("time")), 1600000000);

    auto players = requestsOf("player");
    ASSERT_EQ(players.size(), 1u);
    // The id and token are the ones handed out by the access_token reply; form values are text, so
    // the number is compared as "10001".
    expectFields(players[0].form, {{"player_id", "10001"}, {"token", "tk-desktop-10001"}});
    EXPECT_TRUE(requestsOf("player/create").empty());

    // The order the client sent them in.
    const std::vector<std::string> road = {"access_token",
                                           "player",
                                           "server/time",
                                           "daily/login-reward/status",
                                           "friend/online",
                                           "player/items",
                                           "activity/first-recharge",
                                           "rank",
                                           "mail",
                                           "activity/version_spree"};
    // Taken from the client's run rather than the server's records, since arrival order need not
    // be sending order. Routes not listed in `road` are dropped, while a listed route sent twice
    // stays in and breaks the comparison, so this also checks that each was sent just once.
    std::vector<std::string> sent = itest::postedRoutes(run);
    std::vector<std::string> onRoad;
    for (auto& r : sent)
        if (std::find(road.begin(), road.end(), r) != road.end()) onRoad.push_back(r);
    EXPECT_EQ(onRoad, road) << run.log;
    auto rank = requestsOf("rank");
    ASSERT_EQ(rank.size(), 1u);
    expectFields(rank[0].form, {{"player_type", "2"}, {"rank_type", "1"}});
    EXPECT_EQ(requestsOf("player/items").at(0).form.at("player_id"), "10001");
    // No login password: no gate request.
    EXPECT_TRUE(requestsOf("loginpwdcheck").empty());
    auto version = requestsOf("activity/version_spree");
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].form.at("version"), "15100");

    // The message socket: LOGIN with the token first, then keep-alives.
    std::vector<testserver::SocketRecord> msg;
    for (auto& m : server->socketMessages())
        if (m.socket == SocketKind::Msg) msg.push_back(m);
    ASSERT_FALSE(msg.empty()) << run.log;
    EXPECT_EQ(msg[0].id, 3);
    EXPECT_EQ(engine::val::textOr(msg[0].body, "token"), "tk-desktop-10001");
    // Every later message must carry the number of the first one's connection; a reconnect during
    // the 75 s would show up here even if the keep-alive count still came out right.
    const int connection = msg[0].connection;
    size_t keepAlives = 0;
    for (auto& m : msg) {
        EXPECT_EQ(m.connection, connection) << "one message connection only";
        if (m.id == 7) ++keepAlives;
    }
    EXPECT_EQ(keepAlives, 3u) << run.log;
    // gtest evaluates the streamed part only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();

    EXPECT_TRUE(run.has("login road: lobby entered (running scene lobbywnd, lobbywnd registered)")) << run.log;
    for (const char* shot : {"login.png", "loading.png", "lobby.png"})
        EXPECT_TRUE(std::filesystem::exists(dir + shot)) << shot;
    // Kept for a look by eye.
    std::error_code ec;
    // Copied out of dir because TearDown deletes it after a pass. The error code is ignored: a
    // failed copy does not fail the test.
    std::filesystem::copy_file(dir + "login.png", std::string(CLIENT_BINARY_DIR) + "/login_scene.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::copy_file(dir + "loading.png", std::string(CLIENT_BINARY_DIR) + "/loading_screen.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// A new account in each area: the device code and the language differ.
struct AreaCase {
    // Passed to the client as --area=, and also the name shown for the case; device and lang are
    // the values expected in the posted forms.
    const char* area;
    const char* device;
    const char* lang;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of AreaCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.area; }
class NewAccountTest : public LoginRoadClientTest, public ::testing::WithParamInterface<AreaCase> {};
INSTANTIATE_TEST_SUITE_P(Areas, NewAccountTest,
                         ::testing::Values(AreaCase{"id", "0", "id_ID"}, AreaCase{"global", "3", "en"}));

TEST_P(NewAccountTest, IsCreatedAndGoesOnLikeAPlayerReply) {
    Value s = desktopScenario();
    // An id of 0 sends the client to player/create instead of player. The rest of the reply is
    // left alone, which is why the create form below still carries the scenario's token.
    s["http"]["access_token"]["reply"]["player_id"] = 0;
    startServer(std::move(s));
    const std::string script =
        "wait-for LOGIN 10\ntype namebox id_IDtest_neu\ntouch LOGIN\nwait-for matchbtn 20\nwait 1\nquit\n";
    itest::ClientRun run = itest::runClient(dir, script, {api(), std::string("--area=") + GetParam().area});
    ASSERT_FALSE(run.timedOut) << run.log;
    auto tokens = requestsOf("access_token");
    ASSERT_EQ(tokens.size(), 1u) << run.log;
    EXPECT_EQ(tokens[0].form.at("device"), GetParam().device);
    auto creates = requestsOf("player/create");
    ASSERT_EQ(creates.size(), 1u) << run.log;
    expectFields(creates[0].form, {{"player_name", "id_IDtest_neu"},
                                   {"gender", "m"},
                                   {"is_anonymous", "1"},
                                   {"device", GetParam().device},
                                   {"lang", GetParam().lang},
                                   {"token", "tk-desktop-10001"}});
    // The reply to player/create takes the place of the player reply, so the road goes on to
    // server/time without asking for the player.
    EXPECT_TRUE(requestsOf("player").empty());
    EXPECT_EQ(requestsOf("server/time").size(), 1u);
    EXPECT_TRUE(run.has("login road: lobby entered (running scene lobbywnd, lobbywnd registered)")) << run.log;
}

// Saves a picture from the temporary directory before TearDown removes it. A missing source passes
// silently, so the callers check that the file exists first.
void keepShot(const std::string& from, const char* name) {
    std::error_code ec;
    std::filesystem::copy_file(from, std::string(CLIENT_BINARY_DIR) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

TEST_F(LoginRoadClientTest, RefusedMessageSocketAsksForTheAddressOnceAndStops) {
    const int dead = unusedLoopbackPort();
    Value s = desktopScenario();
    // Both replies name the same dead port. The answer to msg/reconnect therefore brings nothing
    // new, and the client has to stop after asking once.
    s["http"]["player"]["reply"]["msg_port"] = dead;
    s["http"]["msg/reconnect"]["reply"]["msg_port"] = dead;
    startServer(std::move(s));
    // The client gives up on the socket about 10 s after the player reply: the picture at 8 s
    // falls before that, the one at 28 s after it.
    const std::string script = "wait-for LOGIN 10\ntouch LOGIN\nwait 8\nscreenshot " + dir +
                               "before.png\nwait 20\nscreenshot " + dir + "offline.png\nquit\n";
    itest::ClientRun run = itest::runClient(dir, script, {api()});
    ASSERT_FALSE(run.timedOut) << run.log;
    EXPECT_EQ(requestsOf("msg/reconnect").size(), 1u) << run.log;
    EXPECT_TRUE(server->socketMessages().empty());
    // The road itself went on into the lobby; the alert comes on top of it.
    EXPECT_TRUE(run.has("login road: lobby entered")) << run.log;
    EXPECT_TRUE(std::filesystem::exists(dir + "offline.png"));
    keepShot(dir + "offline.png", "offline_msg_refused.png");
}

TEST_F(LoginRoadClientTest, ApiDownCountsEachFailedLoginUpToTheOfflineAlert) {
    startServer(desktopScenario());
    const std::string deadApi = itest::apiServerArg(unusedLoopbackPort());
    std::string script = "wait-for LOGIN 10\n";
    // Rounds 1 to 5 cancel their alert to get LOGIN back; round 6 leaves its alert up for the
    // screenshot.
    for (int i = 1; i <= 6; ++i) {
        script += "touch LOGIN\nwait 0.5\n";
        // Each failed login ends in the network alert; its cancel gives LOGIN back.
        if (i < 6) script += "expect-not LoadingLayer\ntouch buttonL\nwait 0.2\n";
    }
    script += "screenshot " + dir + "offline.png\nquit\n";
    itest::ClientRun run = itest::runClient(dir, script, {deadApi});
    ASSERT_FALSE(run.timedOut) << run.log;
    size_t failures = 0;
    // Both texts must stand on one line, so a failure of some other route is not counted as a
    // failed login.
    for (auto& l : run.lines())
        if (l.find("http error 7 (") != std::string::npos && l.find("access_token") != std::string::npos) ++failures;
    EXPECT_EQ(failures, 6u) << run.log;
    EXPECT_FALSE(run.has("no node named")) << run.log;
    EXPECT_TRUE(std::filesystem::exists(dir + "offline.png"));
    keepShot(dir + "offline.png", "offline_api_down.png");
}

TEST_F(LoginRoadClientTest, WrongApiAddressLeavesTheLoginSceneReadyForAnotherTry) {
    // No server is started here, so `server` stays null and the checks rest on the log and the
    // screenshot alone.
    const std::string deadApi = itest::apiServerArg(unusedLoopbackPort());
    // The second LOGIN shows that the first failure left nothing behind: the loading screen must
    // appear again and end in a new alert.
    const std::string script =
        "wait-for LOGIN 10\ntouch LOGIN\nwait-for Alert 5\nexpect-not LoadingLayer\n"
        "expect alertText text Tidak bisa terhubung ke server. Periksa jaringanmu.\n"
        "screenshot " +
        dir +
        "failed.png\ntouch buttonL\nexpect-not Alert\nexpect loginwnd\n"
        "touch LOGIN\nexpect LoadingLayer\nwait-for Alert 5\nexpect-not LoadingLayer\nquit\n";
    itest::ClientRun run = itest::runClient(dir, script, {deadApi});
    ASSERT_FALSE(run.timedOut) << run.log;
    // The expect steps are judged inside the client, so the test learns of a failed one only
    // through the log.
    EXPECT_FALSE(run.has("script line")) << run.log;
    EXPECT_TRUE(run.has("login road: access_token: http error 7")) << run.log;
    EXPECT_TRUE(std::filesystem::exists(dir + "failed.png"));
}

}  // namespace
