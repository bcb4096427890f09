// The avatar cache against a loopback HTTP server: a fresh file is used as it
// is, seven days renew it, failures blacklist, hostile ids and bodies stay
// harmless.
#include <httplib.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "tests/game_views/WidgetFixture.h"
#include "app/platform/HeadImg.h"
#include "engine/core/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Real pictures: an avatar reaches the cache only when it decodes.
std::string encodedPicture(int w, int h, bool jpeg) {
    // An opaque single-colour surface is enough, as the tests compare encoded bytes and sizes, not
    // what the picture shows.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff336699);
    // The process id keeps test programs running side by side from sharing a file. Height is not
    // part of the name, so two pictures of the same width and type would use the same file.
    const fs::path file = fs::temp_directory_path() / ("avatar_test_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(w) + (jpeg ? ".jpg" : ".png"));
    if (jpeg) IMG_SaveJPG(s, file.c_str(), 80);
    else IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return data;
}
const std::string& pngBody() {
    // Encoded once, on first use. Initialisation of a local static is thread-safe, which matters
    // because both the server's threads and the test thread call this.
    static const std::string body = encodedPicture(8, 8, false);
    return body;
}
const std::string& jpegBody() {
    static const std::string body = encodedPicture(8, 8, true);
    return body;
}
// A valid PNG header announcing w x h pixels, followed by no real image data.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    // The explicit length keeps the zero bytes, which would otherwise end the string: 8 signature
    // bytes, 4 for the chunk length and 4 for the chunk type make 16.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores sizes with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
    for (uint32_t v : {w, h})
        for (int sh = 24; sh >= 0; sh -= 8) b.push_back(char((v >> sh) & 0xff));
    // Bit depth 8, colour type 6 (RGBA) and three zero method bytes complete the header fields.
    // The filler then stands where the checksum and the image data belong, so the size can be read
    // but the picture cannot be decoded.
    b += std::string("\x08\x06\0\0\0", 5) + std::string(100000, '\x55');
    return b;
}

// A small avatar site on its own thread.
class AvatarSite {
public:
    AvatarSite() {
        // Handlers run on the server's threads while the test reads the counters, so every access
        // to the recorded data takes m_.
        svr_.Get("/get_profile", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string uid = req.get_param_value("uid");
            std::lock_guard<std::mutex> g(m_);
            ++hits_["profile:" + uid];
            uids_.push_back(uid);
            fieldParam_ = req.get_param_value("field");
            // Any user id that starts with "missing" gets a 404; the hit has already been counted
            // by then.
            if (uid.rfind("missing", 0) == 0) {
                res.status = 404;
                return;
            }
            res.set_content(pngBody(), "image/png");
        });
        // The group captures what follows "picture.", so a request for picture.7 is counted as
        // "ai:7".
        svr_.Get(R"(/assets/img/head/picture\.(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(m_);
            ++hits_["ai:" + std::string(req.matches[1])];
            res.set_content(pngBody(), "image/png");
        });
        svr_.Get(R"(/img/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string kind = req.matches[1];
            {
                // The lock covers only the counter, so building the body below does not hold up a
                // test that reads the hits.
                std::lock_guard<std::mutex> g(m_);
                ++hits_["img:" + kind];
            }
            if (kind == "png") res.set_content(pngBody(), "image/png");
            if (kind == "jpeg") res.set_content(jpegBody(), "image/jpeg");
            // A complete PNG with text after its end; the test expects it to be kept.
            if (kind == "pnghtml") res.set_content(pngBody() + "<html>", "image/png");
            if (kind == "html") res.set_content("<html><body>Not found</body></html>", "text/html");
            if (kind == "gif") res.set_content("GIF89a....", "image/gif");
            if (kind == "text") res.set_content("#!/bin/sh\nrm -rf /\n", "text/plain");
            if (kind == "empty") res.set_content("", "image/png");
            if (kind == "error") res.status = 500;
            if (kind == "huge") res.set_content(pngHeaderOnly(30000, 30000), "image/png");
            if (kind == "wide") res.set_content(encodedPicture(1100, 4, false), "image/png");
            if (kind == "corrupt") res.set_content(pngHeaderOnly(8, 8), "image/png");
            // The PNG at the front is valid, so the 3 MiB of padding makes only the size wrong.
            if (kind == "oversized") res.set_content(pngBody() + std::string(3 * 1024 * 1024, '\0'), "image/png");
        });
        // Binding before the thread starts means the port is known, and base() is usable, as soon
        // as the constructor returns.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AvatarSite() {
        // Stopping makes listen_after_bind return; without it the join would wait forever.
        svr_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int hits(const std::string& key) {
        std::lock_guard<std::mutex> g(m_);
        // Asking for an unknown key adds an entry with 0, which leaves total() unchanged.
        return hits_[key];
    }
    int total() {
        std::lock_guard<std::mutex> g(m_);
        int n = 0;
        for (auto& [k, v] : hits_) n += v;
        return n;
    }
    std::vector<std::string> uids() {
        std::lock_guard<std::mutex> g(m_);
        return uids_;
    }
    std::string fieldParam() {
        std::lock_guard<std::mutex> g(m_);
        return fieldParam_;
    }

private:
    httplib::Server svr_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::map<std::string, int> hits_;
    std::vector<std::string> uids_;
    std::string fieldParam_;
};

// Records what a callback delivered. The call count tells "not answered yet" (0 calls) from
// "answered without a picture" (1 call and no path), which look the same in path alone.
struct Answer {
    int calls = 0;
    std::optional<std::string> path;
    Value value;
};

}  // namespace

class AvatarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The base SetUp does not install an HTTP client. Its TearDown removes this one, while the
        // site is still running.
        setHttp(makeCurlHttpClient());
        Settings::instance().set(kAvatarSiteSetting, site.base());
    }
    HeadImgCallback into(Answer& a) {
        // The callback keeps a reference, so the Answer must outlive the request; a test that
        // leaves early can still have one open.
        return [&a](const std::optional<std::string>& p, const Value& v) {
            ++a.calls;
            a.path = p;
            a.value = v;
        };
    }
    // Runs frames until `a` has an answer or the site has no more to say.
    void settle(const Answer& a, double seconds = 3) {
        // The limit is real time, because the server answers in real time; advance moves only the
        // virtual clock. On a timeout the loop just ends, and the caller's check of calls reports
        // it.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (a.calls == 0 && std::chrono::steady_clock::now() < until) {
            // Both steps are needed: pump handles the HTTP client's progress, and advance runs
            // whatever was scheduled from it.
            http().pump();
            advance(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Waits for every request to finish, then for the answer step.
    void drain() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Unlike settle, this does not stop at the first answer, so a late or unwanted request
        // would show up in the counters afterwards.
        while (http().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            http().pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        advance(0.2);
    }
    void knownPlayer(const std::string& userId, std::optional<std::string> link) {
        // Static, so player ids keep rising across tests in one run: 101, 102 and so on, without a
        // repeat.
        static int64_t next = 100;
        auto p = GlobalVars::instance().otherPlayer(++next);
        p->userId = userId;
        p->profileLink = std::move(link);
        // Without this link from user id to player id, the profile link set above could not be
        // found by user id.
        GlobalVars::instance().setPlayerIdByUserId(Value(userId), next);
    }
    void moveWallClock(double seconds) {
        auto* wall = dynamic_cast<FixedWallClock*>(runtime().wall.get());
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on with the
        // clock unmoved.
        ASSERT_TRUE(wall);
        wall->setEpoch(wall->epochSeconds() + seconds);
    }
    // The parent must be exactly the cache directory, so a file in a subfolder of it fails as well
    // as one outside.
    static bool insideCache(const std::string& path) { return fs::path(path).parent_path() == fs::path(headImgDir()); }

    // As a member it is constructed before SetUp, which needs its address, and destroyed after
    // TearDown.
    AvatarSite site;
};

TEST_F(AvatarTest, AFreshFileIsUsedWithoutAskingAgain) {
    Answer first;
    // The last argument is handed back untouched to the callback, so a caller can tell which row
    // an answer belongs to.
    getHeadImg("12345", into(first), std::nullopt, Value("row 3"));
    EXPECT_EQ(first.calls, 0);  // the download answers later
    settle(first);
    ASSERT_EQ(first.calls, 1);
    ASSERT_TRUE(first.path);
    EXPECT_EQ(first.value, Value("row 3"));
    EXPECT_TRUE(insideCache(*first.path));
    EXPECT_EQ(FileSystem::readPath(*first.path).value_or(""), pngBody());
    EXPECT_EQ(site.hits("profile:12345"), 1);
    EXPECT_EQ(site.fieldParam(), "avatar");
    const Value rec = GameData::instance()["playerPhotoDic"]["12345"];
    EXPECT_EQ(rec["photoName"], getPlayerPhotoNameByUserId("12345"));
    EXPECT_EQ(rec["link"], profilePictureUrl("12345"));
    // The saved state was written with the record.
    GameData::resetInstance();
    // The state in memory was dropped, so the record found after load() must have come from disk.
    GameData::instance().setUp();
    ASSERT_TRUE(GameData::instance().load());
    EXPECT_EQ(GameData::instance()["playerPhotoDic"]["12345"]["photoName"], rec["photoName"]);

    Answer second;
    getHeadImg("12345", into(second));
    EXPECT_EQ(second.calls, 1);  // at once
    EXPECT_EQ(second.path, first.path);
    // Gives a wrongly started request time to reach the site before the count is checked.
    drain();
    EXPECT_EQ(site.hits("profile:12345"), 1);
}

TEST_F(AvatarTest, SevenDaysRenewThePicture) {
    Answer a;
    getHeadImg("777", into(a));
    settle(a);
    ASSERT_TRUE(a.path);
    moveWallClock(PHOTO_REFRESH_SECONDS);  // exactly seven days: still fresh
    Answer b;
    getHeadImg("777", into(b));
    EXPECT_EQ(b.path, a.path);
    // One second past the limit makes the picture stale, so the limit itself still counts as
    // fresh.
    moveWallClock(1);
    Answer c;
    getHeadImg("777", into(c));
    // The stale file is not handed out in the meantime; the caller waits for the new download.
    EXPECT_EQ(c.calls, 0);
    EXPECT_FALSE(fs::exists(*a.path));  // the old picture is deleted first
    settle(c);
    ASSERT_TRUE(c.path);
    EXPECT_NE(*c.path, *a.path);
    EXPECT_TRUE(fs::exists(*c.path));
    EXPECT_EQ(site.hits("profile:777"), 2);
}

TEST_F(AvatarTest, DeletedPictureIsFetchedAgainUnderANewName) {
    Answer a;
    getHeadImg("55", into(a));
    settle(a);
    ASSERT_TRUE(a.path);
    deleteHeadImgByUserId("55");
    EXPECT_FALSE(fs::exists(*a.path));
    // Deleting keeps the record but sets its time to 0, which makes the freshness check fail.
    EXPECT_EQ(GameData::instance()["playerPhotoDic"]["55"]["time"], 0);
    EXPECT_FALSE(checkPlayerPhotoTimeByUserId("55"));
    moveWallClock(1);
    Answer b;
    getHeadImg("55", into(b));
    settle(b);
    ASSERT_TRUE(b.path);
    EXPECT_NE(*b.path, *a.path);
    EXPECT_EQ(site.hits("profile:55"), 2);
}

TEST_F(AvatarTest, FailedDownloadBlacklistsForTheRun) {
    Answer a;
    getHeadImg("missing1", into(a));
    settle(a);
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.path);
    EXPECT_EQ(GlobalVars::instance().photoBlacklist.count("missing1"), 1u);
    // Through the blacklist: no path at once, no request.
    Answer b;
    getHeadImgWithBlacklist("missing1", into(b), std::nullopt, Value(9));
    // No frame has run since the call, so the answer came from within it.
    EXPECT_EQ(b.calls, 1);
    EXPECT_FALSE(b.path);
    EXPECT_EQ(b.value, Value(9));
    drain();
    EXPECT_EQ(site.hits("profile:missing1"), 1);
    // getHeadImg tries again.
    Answer c;
    // Being on the blacklist does not stop this function: the hit count goes from 1 to 2.
    getHeadImg("missing1", into(c));
    settle(c);
    EXPECT_EQ(site.hits("profile:missing1"), 2);
    // A 500 from a player's own link fails the same way.
    knownPlayer("p500", site.base() + "/img/error");
    Answer d;
    getHeadImg("p500", into(d));
    settle(d);
    EXPECT_EQ(d.calls, 1);
    EXPECT_FALSE(d.path);
    EXPECT_EQ(GlobalVars::instance().photoBlacklist.count("p500"), 1u);
}

TEST_F(AvatarTest, HostileUserIdsNeverBecomePaths) {
    const std::vector<std::string> ids = {"../../../escape", "a/b/c",         "1&field=evil#x", "..",
                                          "%2e%2e%2f",       "id with space", "x\ny",           std::string(300, 'z')};
    for (const auto& id : ids) {
        Answer a;
        getHeadImg(id, into(a));
        settle(a);
        ASSERT_TRUE(a.path) << id;
        EXPECT_TRUE(insideCache(*a.path)) << id;
        const std::string name = fs::path(*a.path).filename().string();
        // Only letters, digits and underscores may remain, so no separator, dot or percent sign
        // from the id reaches the file name. The 300-character id must also come out at 60
        // characters or fewer.
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        })) << name;
        EXPECT_LE(name.size(), 60u);
    }
    // The site saw each id exactly as it is: encoded in the query, decoded back.
    EXPECT_EQ(site.uids(), ids);
    EXPECT_EQ(site.fieldParam(), "avatar");
    // The places where "../../../escape" might land if the id were used as a path.
    EXPECT_FALSE(fs::exists(tmp + "escape"));
    EXPECT_FALSE(fs::exists(tmp + "res/escape"));
}

TEST_F(AvatarTest, TamperedCacheNameIsNeverUsed) {
    fs::create_directories(headImgDir());
    FileSystem::writeFile(tmp + "res/victim", "keep me");
    // The time is current, so the record would pass on age alone; only the name can make the check
    // below fail.
    GameData::instance()["playerPhotoDic"]["42"] =
        Value{{"photoName", "../victim"}, {"link", ""}, {"time", static_cast<int64_t>(runtime().wall->epochSeconds())}};
    EXPECT_FALSE(checkPlayerPhotoTimeByUserId("42"));
    Answer a;
    getHeadImg("42", into(a));
    settle(a);
    ASSERT_TRUE(a.path);
    EXPECT_TRUE(insideCache(*a.path));
    // The file named by the record must be neither overwritten nor deleted when the picture is
    // fetched again.
    EXPECT_EQ(FileSystem::readPath(tmp + "res/victim").value_or(""), "keep me");
}

TEST_F(AvatarTest, BodiesAreKeptOnlyWhenTheyAreImages) {
    // Expected outcome for each body. The html row is the odd one: no callback, no path and no
    // blacklist entry, while the other rejected bodies answer without a path and blacklist the
    // user.
    struct Case {
        const char* kind;
        bool answered;  // the callback runs
        bool path;      // with a path
        bool blacklist;
    } cases[] = {
        {"png", true, true, false},
        {"jpeg", true, true, false},
        {"pnghtml", true, true, false},
        {"html", false, false, false},
        {"gif", true, false, true},
        {"text", true, false, true},
        {"empty", true, false, true},
        // A header announcing 30000x30000 pixels, a picture wider than 1024, one
        // whose data does not decode, and a body above "avatar_max_bytes".
        {"huge", true, false, true},
        {"wide", true, false, true},
        {"corrupt", true, false, true},
        {"oversized", true, false, true},
    };
    for (const auto& c : cases) {
        const std::string uid = std::string("b_") + c.kind;
        knownPlayer(uid, site.base() + "/img/" + c.kind);
        Answer a;
        getHeadImg(uid, into(a));
        // The html case never answers, so it waits 0.3 s instead of using up the full 3 s.
        settle(a, c.answered ? 3 : 0.3);
        drain();
        EXPECT_EQ(site.hits(std::string("img:") + c.kind), 1) << c.kind;
        // Checked after drain, so a second callback for the same request would be caught too.
        EXPECT_EQ(a.calls, c.answered ? 1 : 0) << c.kind;
        EXPECT_EQ(a.path.has_value(), c.path) << c.kind;
        EXPECT_EQ(fs::exists(headImgPath(uid)), c.path) << c.kind;
        EXPECT_EQ(GlobalVars::instance().photoBlacklist.count(uid) == 1, c.blacklist) << c.kind;
    }
    // No temporary files are left behind.
    for (auto& e : fs::directory_iterator(headImgDir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(AvatarTest, OnlyHttpLinksAreFetched) {
    for (const char* link : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "9", "javascript:alert(1)"}) {
        // The link is hashed into a short number, so the user id itself holds no special
        // characters and only the link is under test.
        const std::string uid = std::string("l_") + std::to_string(std::hash<std::string>{}(link) % 100000);
        knownPlayer(uid, link);
        Answer a;
        getHeadImg(uid, into(a));
        settle(a);
        EXPECT_EQ(a.calls, 1) << link;
        EXPECT_FALSE(a.path) << link;
        EXPECT_FALSE(fs::exists(headImgPath(uid))) << link;
    }
    drain();
    // No handler of the site ran for any of the links, so they were turned down without a download
    // from it.
    EXPECT_EQ(site.total(), 0);
}

TEST_F(AvatarTest, BuiltInGuestAndComputerPictures) {
    // A profile link that is a bare digit selects a bundled picture; "3" gives anonymous_3.png,
    // and the answer comes at once.
    knownPlayer("guest3", std::string("3"));
    Answer g;
    getHeadImg("guest3", into(g));
    EXPECT_EQ(g.calls, 1);
    EXPECT_EQ(g.path, std::string("AnonymousPhoto/anonymous_3.png"));
    Answer none;
    getHeadImg("ai007", into(none));  // a computer player without a picture name: no answer
    drain();
    EXPECT_EQ(none.calls, 0);
    Answer ai;
    // The picture name goes into the address after "picture.", which the site counts as "ai:7".
    getHeadImg("ai007", into(ai), std::string("7"));
    settle(ai);
    EXPECT_TRUE(ai.path);
    EXPECT_EQ(site.hits("ai:7"), 1);
    // 8 is still accepted, while 9 and the two-digit 10 are not.
    EXPECT_TRUE(isAnonymousInitPhoto("8"));
    EXPECT_FALSE(isAnonymousInitPhoto("9"));
    EXPECT_FALSE(isAnonymousInitPhoto("10"));
}

TEST_F(AvatarTest, TwoRequestsForOneUserBothAnswerWithTheSameFile) {
    Answer a, b;
    getHeadImg("twice", into(a));
    // Started before the first has answered. The two are not merged, so the site is expected to
    // see 2 requests, yet both answers must name one file.
    getHeadImg("twice", into(b));
    settle(a);
    // Returns at once if b was already answered while waiting for a.
    settle(b);
    ASSERT_TRUE(a.path);
    EXPECT_EQ(b.path, a.path);
    EXPECT_EQ(site.hits("profile:twice"), 2);
    EXPECT_EQ(FileSystem::readPath(*a.path).value_or(""), pngBody());
}

TEST_F(WidgetTest, SetImgReplacesThePreviousPicture) {
    auto frame = std::make_shared<Sprite>("images/common/photo_frame.png");
    // The frame is scaled by 2 so that its content size and its size on screen differ, and mixing
    // them up would show.
    frame->setScale(2);
    scene->addChild(frame);
    // Taken before setImg, which may change the frame's content size and scale as long as their
    // product stays the same.
    const Size onScreen{frame->getContentSize().width * 2, frame->getContentSize().height * 2};
    setImg("images/common/badge.png", frame);
    setImg("images/common/tab_on.png", frame);
    int pictures = 0;
    // Each comparison adds 0 or 1, so this counts the children that carry the picture's name; a
    // second setImg that only added would give 2.
    for (auto& c : frame->getChildren()) pictures += c->getName() == kHeadImgChildName;
    EXPECT_EQ(pictures, 1);
    auto pic = std::dynamic_pointer_cast<Sprite>(frame->getChildByName(kHeadImgChildName));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->getFile(), "images/common/tab_on.png");
    // The frame keeps its size on the screen and the picture fills it.
    EXPECT_NEAR(frame->getContentSize().width * frame->getScaleX(), onScreen.width, 0.01);
    // The picture is a child of the frame, so its scaled width is compared in the frame's own
    // units, without the frame's scale.
    EXPECT_NEAR(pic->getContentSize().width * pic->getScaleX(), frame->getContentSize().width, 0.01);
    // A missing frame must be accepted; the test passes if this call simply returns.
    setImg("x.png", nullptr);
}
