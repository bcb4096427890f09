// The test server keeps a login password set during its run: the next login
// is asked for it, and only it opens the gate, changes or clears it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "TestServer.h"

namespace {

using engine::Value;
using testserver::TestServer;

// The scenario as the desktop one writes these routes: every set, clear and
// check answered the same, whatever was set before.
Value scenario() {
    return Value::parse(R"({
      "http": {
        "player": {"reply": {"player_id": 7, "hasloginpwd": false}},
        "loginpwdcheck": {"reply": {"status": false}},
        "setloginpwd": {"reply": {"is_ok": true}, "by": "old_password",
                        "cases": {"salah123": {"reply": {"is_ok": false}}}},
        "clearloginpwd": {"reply": {"is_ok": true}}
      }
    })");
}

class LoginPasswordMemory : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<TestServer>(scenario());
        ASSERT_TRUE(server_->start());
    }
    Value post(const std::string& route, const httplib::Params& form) {
        httplib::Client cli("127.0.0.1", server_->ports().http);
        cli.set_read_timeout(3, 0);
        auto res = cli.Post(("/api/v1/" + route).c_str(), form);
        if (!res || res->status != 200) return Value::object();
        return Value::parse(res->body);
    }
    bool hasPwd(const std::string& token) {
        return post("player", {{"token", token}, {"player_id", "7"}}).value("hasloginpwd", false);
    }
    bool gate(const std::string& token, const std::string& pwd) {
        return post("loginpwdcheck", {{"token", token}, {"password", pwd}}).value("status", false);
    }
    bool set(const std::string& token, const std::string& oldPwd, const std::string& newPwd) {
        return post("setloginpwd", {{"token", token}, {"old_password", oldPwd}, {"new_password", newPwd}})
            .value("is_ok", false);
    }
    bool clear(const std::string& token, const std::string& oldPwd) {
        return post("clearloginpwd", {{"token", token}, {"old_password", oldPwd}}).value("is_ok", false);
    }
    std::unique_ptr<TestServer> server_;
};

TEST_F(LoginPasswordMemory, ASetPasswordGuardsTheNextLogin) {
    EXPECT_FALSE(hasPwd("tk"));
    // A set the scenario refuses teaches nothing.
    EXPECT_FALSE(set("tk", "salah123", "masuk123"));
    EXPECT_FALSE(hasPwd("tk"));
    ASSERT_TRUE(set("tk", "", "masuk123"));
    EXPECT_TRUE(hasPwd("tk"));
    EXPECT_FALSE(gate("tk", ""));
    EXPECT_FALSE(gate("tk", "masuk124"));
    EXPECT_TRUE(gate("tk", "masuk123"));
    // Another account is not touched.
    EXPECT_FALSE(hasPwd("other"));
    EXPECT_FALSE(gate("other", "masuk123"));
}

TEST_F(LoginPasswordMemory, ChangeAndClearNeedTheKeptPassword) {
    ASSERT_TRUE(set("tk", "", "masuk123"));
    // The scenario would take any old password but "salah123": the kept one decides now.
    EXPECT_FALSE(set("tk", "lain1234", "baru1234"));
    EXPECT_TRUE(gate("tk", "masuk123"));
    EXPECT_TRUE(set("tk", "masuk123", "baru1234"));
    EXPECT_FALSE(gate("tk", "masuk123"));
    EXPECT_TRUE(gate("tk", "baru1234"));
    EXPECT_FALSE(clear("tk", "masuk123"));
    EXPECT_TRUE(hasPwd("tk"));
    EXPECT_TRUE(clear("tk", "baru1234"));
    EXPECT_FALSE(hasPwd("tk"));
    // Cleared: a first password again, with no old one.
    EXPECT_FALSE(set("tk", "baru1234", "lagi1234"));
    EXPECT_TRUE(set("tk", "", "lagi1234"));
    EXPECT_TRUE(gate("tk", "lagi1234"));
}

}  // namespace
