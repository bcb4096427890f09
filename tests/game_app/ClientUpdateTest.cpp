/*
 * Exercises the updater that compares the applied list with the server's, downloads what is
 * missing and moves it into place. Version comparison is tested alone, then whole runs against a
 * recording client whose replies the test hands in, then runs against a loopback server with real
 * transfers. The global fileList holds the applied list, while the upd/ folder holds lists and
 * files, with the suffix .upd on what is staged but not yet in place. The boot values must be set
 * before a run, since the platform decides the list's name and whether anything is requested at
 * all.
 */
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "AppFixture.h"
#include "app/app/ClientUpdate.h"

using engine::Value;

// In these cases the leftmost differing part decides: 2.10.9 is older than 2.11.3 because 10 < 11,
// although 9 > 3. 2.11.10 is newer than 2.11.9 because 10 > 9 as numbers, while as text it would
// sort lower. A rise in the old version's last part is a small update and a rise further left a
// large one, so a lone 7 over 5 is small.
TEST(ClientUpdateCompare, PartsCompareAsNumbers) {
    struct Case {
        const char* newVer;
        const char* oldVer;
        const char* want;
    };
    const Case cases[] = {
        {"2.11.5", "2.11.3", "SmallUpdate"},
        {"2.12.0", "2.11.3", "LargeUpdate"},
        {"2.11.3", "2.11.3", "NoNeed"},
        {"2.11.10", "2.11.9", "SmallUpdate"},
        {"2.12.0", "2.11.9", "LargeUpdate"},
        {"2.11.2", "2.11.3", "NoNeed"},
        {"2.10.9", "2.11.3", "NoNeed"},
        {"3.0.0", "2.11.3", "LargeUpdate"},
        {"7", "5", "SmallUpdate"},
        {"5", "5", "NoNeed"},
        {"2.11.4.1", "2.11.3", "SmallUpdate"},
        {"", "2.11.3", "NoNeed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientUpdate::compareVersion(c.newVer, c.oldVer), c.want) << c.newVer << " vs " << c.oldVer;
}

class ClientUpdateTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The base chose Windows, where the updater asks the server for nothing, so the platform
        // is switched before any test body runs.
        boot::initBootValues("android");
        // Sets the applied list directly in memory, so a run has 2.11.3 to compare with although
        // no list file is on disk.
        fileList = Value{{"ver", "2.11.3"}, {"stage", Value::array()}, {"remove", Value::array()}};
    }
};

TEST_F(ClientUpdateTest, DesktopMakesNoRequestAtAll) {
    // Undoes the Android choice of SetUp; the applied list stays set, so the platform alone
    // accounts for the missing requests.
    boot::initBootValues("windows");
    ClientUpdate u;
    u.run();
    EXPECT_TRUE(u.ended());
    EXPECT_TRUE(httpClient->requests().empty());
}

TEST_F(ClientUpdateTest, ReportsTheVersionAndStopsWhenNoSmallUpdate) {
    LOCAL_CODE = "dev1";
    GAME_ID = "g1";
    VERSION = "2.11.3";
    for (const char* ver : {"2.11.3", "2.12.0", "2.11.2"}) {
        SCOPED_TRACE(ver);
        httpClient->clear();
        ClientUpdate u;
        u.run();
        // Both requests leave within run(), before any reply: the version report first, then the
        // list. The list request does not wait for the report to be answered.
        ASSERT_EQ(httpClient->requests().size(), 2u);
        const auto& report = httpClient->requests()[0];
        EXPECT_EQ(report.url, "https://127.0.0.1:8443/home_api/update_game_version");
        EXPECT_EQ(report.field("device_id"), "dev1");
        EXPECT_EQ(report.field("game_id"), "g1");
        EXPECT_EQ(report.field("game_version"), "2.11.3");
        const auto& list = httpClient->requests()[1];
        EXPECT_EQ(list.url, "https://127.0.0.1:8443/id_id/flist_android");
        EXPECT_DOUBLE_EQ(list.options.totalTimeout, 10);
        // The stage names a file that is not on disk. If the run went past the version check it
        // would have to request it, which the later count of 2 would show.
        Value body{
            {"ver", ver}, {"SvnVersion", "15100"}, {"stage", Value::array({Value{{"name", "x.zip"}, {"code", "00"}}})}};
        // The reply is handled inside this call, so the end can be checked without running a
        // frame.
        httpClient->reply(list.id, body.dump());
        EXPECT_TRUE(u.ended());
        EXPECT_EQ(u.endReason(), std::string(ver) == "2.12.0" ? "LargeUpdate" : "NoNeed");
        EXPECT_EQ(httpClient->requests().size(), 2u) << "nothing downloaded";
        // The server's list is kept beside the current one, without effect.
        EXPECT_EQ(Value::parse(read(upd() + "flist_android.upd"))["ver"], ver);
        EXPECT_FALSE(engine::FileSystem::exists(upd() + "flist_android"));
    }
}

TEST_F(ClientUpdateTest, GlobalAreaUsesItsOwnServerPath) {
    // The area has to be stored before the boot values are set again, because the server path is
    // derived from them.
    engine::Settings::instance().set("area", "global");
    boot::initBootValues("ios");
    ClientUpdate u;
    u.run();
    ASSERT_EQ(httpClient->requests().size(), 2u);
    EXPECT_EQ(httpClient->requests()[1].url, "https://127.0.0.1:8443/en/flist_ios");
}

TEST_F(ClientUpdateTest, NoAppliedListOrUnparsableServerListStops) {
    {
        ClientUpdate u;
        u.run();
        // This text is valid JSON, and 2.11.9 would be a small update over 2.11.3. It is the
        // content of the stage entry that gets the list refused: its name climbs out of the update
        // folder and it has no code.
        httpClient->reply(httpClient->last()->id, R"({"ver":"2.11.9","stage":[{"name":"../x"}]})");
        EXPECT_EQ(u.endReason(), "unparsable list");
    }
    // Null means that no list was ever applied, so the server's version has nothing to be compared
    // with, even when its list is well formed.
    fileList = nullptr;
    {
        ClientUpdate u;
        u.run();
        httpClient->reply(httpClient->last()->id, R"({"ver":"2.11.9"})");
        EXPECT_EQ(u.endReason(), "no applied list");
    }
}

// Against a real HTTP server on loopback: the list and the files come over the wire.
class ClientUpdateLoopbackTest : public ClientUpdateTest {
protected:
    void SetUp() override {
        ClientUpdateTest::SetUp();
        engine::setHttp(nullptr);  // the libcurl client
        // The pattern captures everything behind /id_id/, slashes included, so id/views/d.png
        // arrives as one name and is looked up as one key.
        server_.Get(R"(/id_id/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads the same members, hence
            // the lock here and in the helpers.
            std::lock_guard<std::mutex> lock(mu_);
            const std::string name = req.matches[1];
            // Recorded before the lookup, so a request answered with 404 counts as fetched too.
            fetched_.push_back(name);
            auto it = files_.find(name);
            if (it == files_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        server_.Post("/home_api/update_game_version", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mu_);
            // Starting from an empty map leaves just the fields of the latest report, with nothing
            // carried over from an earlier run.
            report_ = {};
            for (auto& [k, v] : req.params) report_[k] = v;
            res.set_content("{}", "application/json");
        });
        // Connections close after one request, so none sits idle on a server thread when stop() is
        // called.
        server_.set_keep_alive_max_count(1);
        // The system picks a free port here, before the thread starts, so the base address below
        // can be built without waiting for the server.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        // Both addresses must point at the loopback server before a run; otherwise the run would
        // go to the default ones seen in the tests above.
        engine::Settings::instance().set("update_server_id", base + "/id_id/");
        engine::Settings::instance().set("version_report_url", base + "/home_api/update_game_version");
        LOCAL_CODE = "dev7";
        GAME_ID = "poker";
    }
    void TearDown() override {
        // The handlers use members of this object, so the server has to stop and its thread be
        // joined before anything is torn down. Destroying a thread that is still joinable would
        // also end the process.
        server_.stop();
        if (thread_.joinable()) thread_.join();
        AppFixture::TearDown();
    }
    void serve(const std::string& name, const std::string& data) {
        std::lock_guard<std::mutex> lock(mu_);
        files_[name] = data;
    }
    std::vector<std::string> fetched() {
        std::lock_guard<std::mutex> lock(mu_);
        return fetched_;
    }
    bool runToEnd(ClientUpdate& u) {
        u.run();
        // One deadline of 10 real seconds covers both loops. The virtual clock is no help here,
        // because the transfers happen in real time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!u.ended() && std::chrono::steady_clock::now() < until) {
            // Transfers make progress through pump(), which nobody else calls here as no frames
            // are run.
            engine::http().pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The version report may still be under way.
        while (engine::http().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            engine::http().pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Tells whether the update ended, not whether the report got through; a report still
        // pending at the deadline does not make this false.
        return u.ended();
    }
    static Value entry(const std::string& name, const std::string& data, const char* act = "zip") {
        // The code is computed from the data passed in, so serving other data under the same name
        // produces a digest mismatch.
        return Value{{"name", name}, {"code", UpdateApply::contentDigest(data)}, {"act", act}};
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::map<std::string, std::string> files_;
    // Grows over all runs of a test, so a second run's requests follow those of the first.
    std::vector<std::string> fetched_;
    std::map<std::string, std::string> report_;
};

TEST_F(ClientUpdateLoopbackTest, SmallUpdateStagesWhatIsMissingAndMovesItIntoPlace) {
    // a: already in place; b: staged by an earlier run; c and d: to download.
    write(upd() + "a.zip", "AAA");
    // The content matches the code in the list below, which is what lets the staged copy be used
    // without a download.
    write(upd() + "b.zip.upd", "BBB");
    write(upd() + "flist_android", R"({"ver":"2.11.3","SvnVersion":"15100"})");
    const Value list{{"ver", "2.11.5"},
                     {"SvnVersion", "15100"},
                     {"stage", Value::array({entry("a.zip", "AAA"), entry("b.zip", "BBB"), entry("c.zip", "CCC"),
                                             entry("id/views/d.png", std::string("\x0a\xff", 2), "")})},
                     {"remove", Value::array()}};
    serve("flist_android", list.dump());
    serve("c.zip", "CCC");
    // A line feed and a byte that is not valid UTF-8 show that file contents pass through
    // unchanged, on the wire and on disk.
    serve("id/views/d.png", std::string("\x0a\xff", 2));

    ClientUpdate u;
    ASSERT_TRUE(runToEnd(u));
    EXPECT_EQ(u.endReason(), "done");
    // The list comes first, then the missing files in list order. a.zip and b.zip do not appear,
    // because their contents already match their codes.
    EXPECT_EQ(fetched(), (std::vector<std::string>{"flist_android", "c.zip", "id/views/d.png"}));
    {
        std::lock_guard<std::mutex> lock(mu_);
        EXPECT_EQ(report_, (std::map<std::string, std::string>{
                               {"device_id", "dev7"}, {"game_id", "poker"}, {"game_version", VERSION}}));
    }
    EXPECT_EQ(Value::parse(read(upd() + "flist_android")), list);
    EXPECT_EQ(fileList["ver"], "2.11.5");
    EXPECT_FALSE(engine::FileSystem::exists(upd() + "flist_android.upd"));
    EXPECT_EQ(read(upd() + "a.zip"), "AAA");
    EXPECT_EQ(read(upd() + "b.zip"), "BBB");
    EXPECT_EQ(read(upd() + "c.zip"), "CCC");
    EXPECT_EQ(read(upd() + "id/views/d.png"), std::string("\x0a\xff", 2));
    for (const char* staged : {"b.zip.upd", "c.zip.upd", "id/views/d.png.upd"})
        EXPECT_FALSE(engine::FileSystem::exists(upd() + staged)) << staged;

    // The next start applies it: every staged file passes.
    boot::initBootValues("android");
    // The boot values were set anew just before, which takes VERSION back to the built-in one. The
    // 2.11.5 checked below can therefore come only from the list that is now on disk.
    auto p = UpdateApply::prepare();
    ASSERT_TRUE(p.fromFile);
    EXPECT_TRUE(UpdateApply::apply(p.list).passed);
    EXPECT_EQ(VERSION, "2.11.5");
}

TEST_F(ClientUpdateLoopbackTest, WrongDigestStopsWithEarlierFilesStaged) {
    const Value list{{"ver", "2.11.4"},
                     {"SvnVersion", "15100"},
                     {"stage", Value::array({entry("b.zip", "BBB"), entry("c.zip", "CCC"), entry("e.zip", "EEE")})}};
    serve("flist_android", list.dump());
    serve("b.zip", "BBB");
    // The list holds the digest of CCC, so this file arrives completely but fails the check.
    serve("c.zip", "tampered");
    serve("e.zip", "EEE");
    write(upd() + "flist_android", R"({"ver":"2.11.3","SvnVersion":"15100"})");

    ClientUpdate u;
    ASSERT_TRUE(runToEnd(u));
    EXPECT_EQ(u.endReason(), "digest failed");
    // Files are handled one after another: e.zip is missing because the run stopped at c.zip.
    EXPECT_EQ(fetched(), (std::vector<std::string>{"flist_android", "b.zip", "c.zip"}));
    EXPECT_EQ(read(upd() + "b.zip.upd"), "BBB");
    // b.zip passed but keeps its staged name: files move into place only after the whole stage has
    // arrived.
    EXPECT_FALSE(engine::FileSystem::exists(upd() + "b.zip"));
    EXPECT_EQ(Value::parse(read(upd() + "flist_android"))["ver"], "2.11.3") << "current list unchanged";
    EXPECT_EQ(fileList["ver"], "2.11.3");

    // A later run reuses the good staged file and fetches the bad one again.
    serve("c.zip", "CCC");
    // The applied version is still 2.11.3, so 2.11.4 counts as a small update again and the run
    // repeats from the list download.
    ClientUpdate again;
    ASSERT_TRUE(runToEnd(again));
    EXPECT_EQ(again.endReason(), "done");
    EXPECT_EQ(fetched(),
              (std::vector<std::string>{"flist_android", "b.zip", "c.zip", "flist_android", "c.zip", "e.zip"}));
    EXPECT_EQ(read(upd() + "c.zip"), "CCC");
    EXPECT_EQ(read(upd() + "b.zip"), "BBB");
}

TEST_F(ClientUpdateLoopbackTest, NotFoundEndsTheRunWithoutChanges) {
    // The list itself is missing.
    {
        ClientUpdate u;
        ASSERT_TRUE(runToEnd(u));
        EXPECT_EQ(u.endReason(), "download failed");
        // The body of the 404 answer must not be stored as if it were a list.
        EXPECT_FALSE(engine::FileSystem::exists(upd() + "flist_android.upd"));
    }
    // A file of the list is missing.
    serve("flist_android", Value{{"ver", "2.11.4"}, {"stage", Value::array({entry("gone.zip", "G")})}}.dump());
    {
        ClientUpdate u;
        ASSERT_TRUE(runToEnd(u));
        EXPECT_EQ(u.endReason(), "download failed");
        EXPECT_FALSE(engine::FileSystem::exists(upd() + "gone.zip.upd"));
        EXPECT_FALSE(engine::FileSystem::exists(upd() + "gone.zip"));
        // The folder had no list at the start, and none may appear: a list put in place without
        // its files would claim a version that is not there.
        EXPECT_FALSE(engine::FileSystem::exists(upd() + "flist_android"));
    }
}
