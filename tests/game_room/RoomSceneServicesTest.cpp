// The table's services as a player sees them: chat bar, bubbles and panel,
// emotes, items in flight, gifts, tips, the dealer menu, the player popup,
// the chest on the virtual clock, notices and the leave confirmation.
#include "RoomFixture.h"

#include "app/const/ActiveItemConst.h"
#include "app/const/RoomConst.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "engine/services/FileSystem.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/DealerFuncLayer.h"
#include "app/views/table/RoomMsgLayer.h"
#include "app/views/table/RoomServiceLayer.h"
#include "app/proxy/MainUIProxy.h"
#include "app/sdk/Animations.h"
#include "app/utils/CheckItemById.h"
#include <ctime>
#include <fstream>
#include <iterator>
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/table/rows/TblRows.h"
#include "engine/ui/Animation.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
// The ids are of two kinds: most are server messages the tests publish, while SEND_ROOM_MSG and
// GIVE_FEE are looked up among the frames the client wrote itself. The stand-up request has no
// name here; its test uses the bare number 266.
constexpr uint16_t TABLE_INFO = 512, ROOM_MSG = 279, FACE = 282, SEND_CHIPS = 284, ROOM_FEE = 286, KICK = 65049,
                   ACTIVE_ITEM = 65489, ADD_FRIEND = 65490, SEND_ROOM_MSG = 278, GIVE_FEE = 285, STANDED_UP = 267;

// Expected texts come from the same language table as the drawn ones, so the tests hold for
// whatever wording is loaded. The weak point is an empty text, which would equal an empty notice;
// SetUp guards against that.
std::string tr(std::string_view k) { return Lang::instance().parse(k); }

// Depth first, the root itself included, and the first node of that name wins. Hidden nodes are
// found too, so finding a node says nothing about whether the player sees it; tests ask
// isVisible() separately. A null root gives null, which lets lookups be chained.
std::shared_ptr<engine::Node> find(const std::shared_ptr<engine::Node>& root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (const auto& c : root->getChildren())
        if (auto f = find(c, name)) return f;
    return nullptr;
}
// Null means either that no node has the name or that the first one found is of another type; the
// search does not go on to a second node of the same name.
template <typename T>
std::shared_ptr<T> findAs(const std::shared_ptr<engine::Node>& root, const std::string& name) {
    return std::dynamic_pointer_cast<T>(find(root, name));
}
// A null node or one that is neither a label nor a button reads as "". A comparison with an empty
// text therefore does not prove that the node exists.
std::string textOf(const std::shared_ptr<engine::Node>& n) {
    if (auto l = std::dynamic_pointer_cast<engine::Label>(n)) return l->getString();
    if (auto b = std::dynamic_pointer_cast<engine::Button>(n)) return b->getTitleText();
    return {};
}
}  // namespace

// Base of the service tests. A test sets the models it needs, calls open() or openFull() to get a
// running scene with a snapshot on it, then publishes server messages or presses widgets and reads
// back nodes, written frames and HTTP posts. Time moves only when run() or the scheduler is
// advanced, so animations and countdowns are checked at chosen moments. Models changed before
// nextCase() are set up anew by it, so a case sets its own values after that call.
class ServicesScene : public RoomFixture {
protected:
    // The other player of the standard snapshot, on client seat 3. openFull() seats other ids, so
    // tests on the full table use idOn() instead.
    static constexpr int64_t OTHER = 7;

    // The base goes first, since what follows writes into the models and resources it prepares.
    // Everything set here is also what nextCase() restores between the cases of a loop.
    void SetUp() override {
        RoomFixture::SetUp();
        // The real texts, so a notice with an empty text cannot pass for the right one;
        // the packaged layouts, so the activity corner has its rows.
        useResources();
        // Stops here when the texts did not load: tr() would then return empty strings and
        // comparisons of notices could pass with nothing drawn.
        ASSERT_FALSE(tr(LangConst::ROOM_BUY_ACTIVE_ITEM).empty());
        // The emote liveness task is done: emotes post at once.
        ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_FACE] = 1;
        // A fixed server time makes the time-based results exact: the recorded time of a chip
        // gift, the wait between two gifts and the time left in the kick alert are all compared
        // with this number.
        GlobalVars::instance().serverInfoModel.setServerTime(1'700'000'000);
        GlobalVars::instance().otherPlayer(OTHER)->playerName = "Budi";
    }
    // Takes down in the reverse order of use: an empty scene replaces the table first, so that the
    // director no longer runs it when its resources and then the base state go.
    void TearDown() override {
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        dropResources();
        RoomFixture::TearDown();
    }
    // A case loop's fresh table and records: the case before has its TearDown
    // first, so that every SetUp has one and no scratch folder is left behind.
    template <typename Cases, typename Case>
    void nextCase(const Cases& cases, const Case& c) {
        // The first case already has the SetUp that the test framework ran. It is recognised by
        // address, so the caller must loop by reference; with a copied case the test would never
        // match and the first case would be torn down as well. TearDown and SetUp are virtual, so
        // a derived class gets its own versions here.
        if (&c == &*std::begin(cases)) return;
        TearDown();
        SetUp();
    }
    // The scene running (its timers and actions play) with the standard snapshot.
    void open(Value extra = Value::object()) {
        // The scene must be the running one before the snapshot arrives, since timers and actions
        // step only there; the short advance lets the director take it over. The argument carries
        // the snapshot fields a test wants different, such as the players.
        engine::director().replaceScene(openScene());
        engine::scheduler().advance(0.05);
        publish(TABLE_INFO, snapshot(std::move(extra)));
    }
    // A full 9-seat table: seat s holds player 100 + s, the own player on seat 1.
    static int64_t idOn(int s) { return s == 1 ? SELF : 100 + s; }
    // Seats count from 0 in the message and from 1 on the client. Seat 4, for example, goes out as
    // seat 3 with player 104 and 4000 chips. Seat 1 is the own player's, with 1000.
    void openFull() {
        Value players = Value::array();
        for (int s = 1; s <= 9; ++s)
            players.push_back({{"seat", s - 1}, {"player_id", idOn(s)}, {"status", 1}, {"chips", 1000 * s}});
        open({{"players", players}});
    }
    // Needed before a test looks at written frames. A failed ASSERT in a helper like this leaves
    // the helper only; the test itself runs on.
    void connect() {
        RoomSocket::instance().connect("h", 9000, true);
        ASSERT_TRUE(RoomSocket::instance().isConnected);
    }
    // Gives the frames of one id in the order written, from the start of the test and not since
    // the last call. A second message is therefore expected as size 2 and read at index 1.
    std::vector<Value> framesOf(uint16_t id) const {
        std::vector<Value> out;
        for (auto& f : framesWritten())
            if (f.first == id) out.push_back(f.second);
        return out;
    }
    // Looked up by key in the window manager, not in the scene tree. Null means no such panel is
    // registered; a closed chat panel is still there, merely hidden.
    std::shared_ptr<RoomMsgPanel> panel() const { return WndManager::instance().get<RoomMsgPanel>(RoomMsgPanel::KEY); }
    // Null once the popup has closed. Unlike the chat panel it is disposed of after use, so tests
    // fetch it again after each badge tap.
    std::shared_ptr<RoomServiceLayer> popup() const {
        return WndManager::instance().get<RoomServiceLayer>(RoomServiceLayer::KEY);
    }
    // An empty seat has this widget as well, so a test can press it there and check that nothing
    // opens.
    void tapBadge(int s) {
        auto badge = findAs<engine::Widget>(seatNode(s), "badge");
        ASSERT_NE(badge, nullptr);
        screen_test::press(*badge);
    }
    // A missing widget fails the test but returns from this helper only, so the lines after a tap
    // must cope with a press that did not happen.
    void tap(const std::shared_ptr<engine::Node>& root, const std::string& name) {
        auto w = findAs<engine::Widget>(root, name);
        ASSERT_NE(w, nullptr) << name;
        screen_test::press(*w);
    }
    std::string bubble(int s) const {
        auto b = seatNode(s) ? seatNode(s)->getChildByName("bubble") : nullptr;
        if (!b || !b->isVisible()) return "<none>";
        return textOf(b->getChildByName("bubbleLabel"));
    }
    // Steps of 0.05 s let timers and actions fire in turn, much as frames would. Tests that need a
    // moment just before an end call the scheduler themselves with a coarser step.
    void run(double seconds) { engine::scheduler().advance(seconds, 0.05); }
    // Null when the scene has no activity corner, which is what the test outside ring games
    // expects.
    std::shared_ptr<engine::Node> activityPanel() const {
        return scene_ ? scene_->getChildByName("RoomActivityPanel") : nullptr;
    }
};

// --- Chat

struct BubbleCase {
    // One chat line: the text sent and what the bubble makes of it. The chat bar is expected to
    // show the text in full in each case.
    const char* label;
    std::string text, shown;
};

TEST_F(ServicesScene, ChatLinesReachBarBubbleAndLog) {
    open();
    const std::string mark(RoomConst::MSG_SUFFIX);
    const std::vector<BubbleCase> cases = {
        {"short", "halo", "halo"},
        {"fifteen bytes stay whole", "abcdefghijklmno", "abcdefghijklmno"},
        {"sixteen bytes are cut", "abcdefghijklmnop", "abcdefghijkl..."},
        // Nine two-byte letters: 18 bytes, cut after six whole letters.
        {"two-byte letters cut whole", "ééééééééé", "éééééé..."},
        // Three-byte letters: 12 bytes hold four of them; none is split.
        {"three-byte letters cut whole", "日本語のテキスト", "日本語の..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The line arrives with the suffix that clients append when sending. Neither the bar nor
        // the bubble may show it, and it must not count towards the length at which the bubble
        // cuts.
        publish(ROOM_MSG, inRoom({{"player_id", OTHER}, {"message", c.text + mark}}));
        EXPECT_EQ(chatBarText(), "[Budi] " + c.text);
        EXPECT_EQ(bubble(3), c.shown);
    }
    // Counted from the last line, whose bubble must be gone by now. The loop itself takes no
    // virtual time, so the five lines follow each other within one moment.
    run(3.1);
    EXPECT_EQ(bubble(3), "<none>");
    // The newest line stands on top of the log, above the welcome and the hint.
    ASSERT_NE(panel(), nullptr);
    // The two opening lines plus five chat lines make 7: the bubbles are gone, but the log keeps
    // its lines.
    EXPECT_EQ(panel()->logSize(), 2 + cases.size());
}

TEST_F(ServicesScene, NoBubbleWithoutTheSendersSeat) {
    open();
    // A spectator, and a stale room-map entry that names a seat another player holds.
    publish(ROOM_MSG, inRoom({{"player_id", 555}, {"message", "yo"}}));
    // The room's map alone must not decide where a bubble goes: the seat's own record has to name
    // the sender too. All nine seats are checked below, so a bubble on the wrong badge is caught
    // wherever it appears.
    room().playersDic["9"] = 3;
    publish(ROOM_MSG, inRoom({{"player_id", 9}, {"message", "hey"}}));
    EXPECT_EQ(chatBarText(), "[GUEST] hey");
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(bubble(s), "<none>") << s;
}

TEST_F(ServicesScene, ChatLogStartsWithWelcomeOverHintAndKeepsThirty) {
    // A name far longer than a badge could hold: the welcome line is compared with the full name,
    // so it must not be shortened on the way.
    GlobalVars::instance().selfInfo->playerName = "Pemain dengan nama yang sangat panjang sekali 1234567890";
    open();
    auto p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isVisible());  // made hidden
    // Entering the table builds none of the panel's content; showing it does.
    EXPECT_EQ(find(p, "chatPanel"), nullptr);
    p->setVisible(true);
    auto log = findAs<engine::ListView>(p, "chatPanel");
    ASSERT_NE(log, nullptr);
    // An ASSERT, because the next checks index into the list.
    ASSERT_EQ(log->getItems().size(), 2u);
    EXPECT_EQ(textOf(find(log->getItems()[0], "line")),
              Lang::instance().parse(LangConst::DIALOG_WELCOME, {GlobalVars::instance().selfInfo->playerName}));
    EXPECT_EQ(textOf(find(log->getItems()[1], "line")), tr(LangConst::DIALOG_MAIN_HINT));
    for (int i = 0; i < 40; ++i)
        publish(ROOM_MSG, inRoom({{"player_id", OTHER}, {"message", "n" + std::to_string(i)}}));
    // The forty lines n0 to n39 overrun the limit of thirty, so the oldest go, the welcome and the
    // hint first. With n39 on top, the bottom one is 39 - 30 + 1 = n10.
    ASSERT_EQ(log->getItems().size(), static_cast<size_t>(RoomConst::MOST_MSG_STORAGE));
    EXPECT_EQ(textOf(find(log->getItems()[0], "line")), "[Budi] n39");
    EXPECT_EQ(textOf(find(log->getItems().back(), "line")), "[Budi] n10");
}

// How many lines come before the panel is first shown and what its log must then hold. An empty
// top is not compared; that is the case without chat lines, where the welcome stands on top.
struct EarlyLinesCase {
    int lines;  // come before the panel is first shown
    size_t kept;
    std::string top, bottom;
};

// Lines that come while the panel was never shown are in its log when it is,
// newest on top and no more than the log keeps.
TEST_F(ServicesScene, ChatLinesBeforeTheFirstShowReachTheLog) {
    const std::string hint = tr(LangConst::DIALOG_MAIN_HINT);
    const std::vector<EarlyLinesCase> cases = {
        {0, 2, "", hint},
        {3, 5, "[Budi] n2", hint},
        {40, static_cast<size_t>(RoomConst::MOST_MSG_STORAGE), "[Budi] n39", "[Budi] n10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        nextCase(cases, c);
        open();
        auto p = panel();
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < c.lines; ++i)
            publish(ROOM_MSG, inRoom({{"player_id", OTHER}, {"message", "n" + std::to_string(i)}}));
        // The count is right although the list has not been built yet, as the next line checks:
        // lines are stored first and turned into rows on the first show. Three lines give 2 + 3 =
        // 5, forty are held to the limit.
        EXPECT_EQ(p->logSize(), c.kept);
        ASSERT_EQ(find(p, "chatPanel"), nullptr);
        // Opens the panel the way a player does, through the button on the chat bar, so the
        // building of the content is tested on that path.
        tap(scene_->getChildByName("RoomMsgLayer"), "faceButton");
        ASSERT_TRUE(p->isVisible());
        auto log = findAs<engine::ListView>(p, "chatPanel");
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->getItems().size(), c.kept);
        if (!c.top.empty()) {
            EXPECT_EQ(textOf(find(log->getItems()[0], "line")), c.top);
        }
        EXPECT_EQ(textOf(find(log->getItems().back(), "line")), c.bottom);
        // Lines after the first show go straight in.
        publish(ROOM_MSG, inRoom({{"player_id", OTHER}, {"message", "later"}}));
        // Also holds for the case whose log was already full: the new line still goes on top.
        EXPECT_EQ(textOf(find(log->getItems()[0], "line")), "[Budi] later");
    }
}

// The limit counts the whole drawn line, sender's name and brackets included. The sender 555 has
// no known name and is drawn as "[GUEST] ", which takes 8 bytes, so a message of six bytes stays
// below the limit and one of ten goes over it.
TEST_F(ServicesScene, ChatBarScrollsOnlyPastSixteenBytes) {
    open();
    auto label = findAs<engine::Label>(scene_, "msgLabel");
    ASSERT_NE(label, nullptr);
    auto start = label->getPosition();
    publish(ROOM_MSG, inRoom({{"player_id", 555}, {"message", "123456"}}));  // "[GUEST] 123456": 14 bytes
    run(1);
    EXPECT_EQ(label->getPosition().x, start.x);
    publish(ROOM_MSG, inRoom({{"player_id", 555}, {"message", "1234567890"}}));  // 18 bytes
    run(1);
    EXPECT_LT(label->getPosition().x, start.x);
    // A pass lasts a quarter second a byte (18 here); then the line starts again from the start.
    run(18 * RoomMsgLayer::SECONDS_PER_BYTE - 1 + 0.1);
    // By now 1 + (4.5 - 1 + 0.1) = 4.6 s have passed since the line came, 0.1 s into its second
    // pass. The label must be a little left of the start, but by less than a quarter of its width;
    // without the restart it would be about a full pass away.
    const float secondPass = label->getPosition().x;
    EXPECT_LT(secondPass, start.x);
    EXPECT_GT(secondPass, start.x - label->getContentSize().width / 4);
    publish(ROOM_MSG, inRoom({{"player_id", 555}, {"message", "1"}}));
    EXPECT_EQ(label->getPosition().x, start.x);  // the next line starts from the start
}

// Text as typed and as it may go out. An empty result is what makes the send button refuse the
// line.
struct TypedCase {
    const char* label;
    std::string typed, sent;  // "" sent: nothing goes out
};

// chatText() needs no panel, so no table is opened. It trims blanks at both ends and drops bytes
// that do not form a whole UTF-8 character: in "caf\xC3" the last byte announces a second one that
// never comes, so "caf" is left.
TEST_F(ServicesScene, TypedLinesAreTrimmedAndWholeCharacters) {
    const std::vector<TypedCase> cases = {
        {"blanks around", "  halo  ", "halo"},
        {"only blanks", "   ", ""},
        {"tabs and newlines", "\t\nhi\n", "hi"},
        {"a cut-off two-byte letter at the end", "caf\xC3", "caf"},
        {"a cut-off three-byte letter at the end", "ok \xE6\x97", "ok"},
        {"a stray continuation byte inside",
         "a\x80"
         "b",
         "ab"},
        {"whole letters stay", "日本 é", "日本 é"},
        {"an over-long form is dropped", "x\xC0\xAFy", "xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RoomMsgPanel::chatText(c.typed), c.sent);
    }
}

// Goes through the send paths of one panel in turn. The pointer stays good throughout because
// sending hides the panel and does not destroy it.
TEST_F(ServicesScene, PanelSendsTypedLinesAndQuickPhrases) {
    open();
    connect();
    auto p = panel();
    p->setVisible(true);
    auto input = findAs<engine::TextField>(p, "input");
    // A blank line is refused with a notice. The panel stays open for another try, and the input
    // is emptied so that the blanks do not stay in front of the next text.
    input->setString("   ");
    tap(p, "sendButton");
    EXPECT_TRUE(framesOf(SEND_ROOM_MSG).empty());
    EXPECT_EQ(topLabelText(), tr(LangConst::DIALOG_HINT_CANT_INPUT_BLANK));
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(input->getString(), "");
    input->setString("  selamat malam  ");
    tap(p, "sendButton");
    // The frame carries the trimmed text with the suffix added after trimming.
    auto sent = framesOf(SEND_ROOM_MSG);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["message"], "selamat malam" + std::string(RoomConst::MSG_SUFFIX));
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->logSize(), 2u);  // nothing is logged until the server passes it back
    // The box takes at most 49 characters.
    input->setString(std::string(60, 'x'));
    // The limit is applied when the text is set, not when it is sent.
    EXPECT_EQ(input->getString().size(), 49u);
    // Quick phrases need no seat and go as typed lines.
    p->setVisible(true);
    tap(p, "chatButton");
    EXPECT_TRUE(find(p, "qrPanel")->isVisible());
    EXPECT_FALSE(find(p, "facePanel")->isVisible());
    tap(p, "qr_1");
    // Both lines sent so far are in the result; the quick phrase is the second one.
    sent = framesOf(SEND_ROOM_MSG);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["message"], tr(LangConst::DIALOG_HELLO) + std::string(RoomConst::MSG_SUFFIX));
    EXPECT_FALSE(p->isVisible());
    // The chat bar opens the panel again, with its area kept.
    tap(scene_->getChildByName("RoomMsgLayer"), "faceButton");
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(find(p, "qrPanel")->isVisible());
}

// One press on an emote button. The name gives set and place, both from 0, and the id sent counts
// both from 1: button_f1_2 is the third of the second set, 2003, and button_f2_19 is 3020.
struct EmoteCase {
    const char* label;
    bool seated;
    int64_t vip;
    int subType;
    const char* button;
    int64_t sent;  // 0: nothing sent
    // Empty when no notice is expected, either because the emote went out or because the button is
    // disabled and does not react at all.
    std::string_view notice;
};

TEST_F(ServicesScene, EmoteButtons) {
    const std::vector<EmoteCase> cases = {
        {"first normal emote", true, 0, 1, "button_f0_0", 1001, {}},
        {"third VIP emote for a VIP", true, 1, 1, "button_f1_2", 2003, {}},
        {"last of the third page", true, 0, 1, "button_f2_19", 3020, {}},
        {"not seated", false, 0, 1, "button_f0_0", 0, LangConst::DIALOG_SIT_DOWN_BEFORE_USE_FACE},
        {"normal emote at a tournament without VIP", true, 0, 2, "button_f0_3", 0,
         LangConst::DIALOG_CANT_USE_FACE_IN_TOURNAMENT},
        {"normal emote at a tournament with VIP", true, 1, 2, "button_f0_3", 1004, {}},
        {"third page at a tournament is disabled", true, 1, 2, "button_f2_0", 0, {}},
        {"VIP page without VIP is disabled", true, 0, 1, "button_f1_0", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        nextCase(cases, c);
        // The room and the VIP state are set after nextCase(), which would reset them, and before
        // open(), so that the panel is made with them.
        room().subType = c.subType;
        GlobalVars::instance().selfInfo->vipType = c.vip;
        Value players = Value::array({{{"seat", 2}, {"player_id", OTHER}, {"status", 1}, {"chips", 2000}}});
        // Without this entry the own player only watches; the other player is at the table in both
        // situations.
        if (c.seated) players.push_back({{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", 1000}});
        open({{"players", players}});
        auto p = panel();
        ASSERT_NE(p, nullptr);
        p->setVisible(true);
        // Skips the 7 letters of "button_" and takes the set, so "button_f1_2" gives "f1". The
        // first set is shown from the start; the other two need a press on their tab.
        std::string set = std::string(c.button).substr(7, 2);
        if (set != "f0") tap(p, "checkBox_" + set);
        ASSERT_TRUE(find(p, set + "Panel")->isVisible());
        // Each place shows its own face, drawn by the art step.
        auto shown = findAs<engine::Button>(p, c.button);
        ASSERT_NE(shown, nullptr);
        const std::string face = "room/RoomMsgPanel/face_" + std::string(c.button).substr(7) + ".png";
        EXPECT_EQ(shown->getNormalFile(), face);
        EXPECT_TRUE(std::filesystem::exists(std::string(CLIENT_BINARY_DIR) + "/res/" + face)) << face;
        tap(p, c.button);
        auto* post = lastPost("room/emoji");
        if (c.sent) {
            ASSERT_NE(post, nullptr);
            EXPECT_EQ(post->field("emotion_id"), std::to_string(c.sent));
            EXPECT_FALSE(p->isVisible());
        } else {
            // A refused emote leaves the panel open, whether a notice explains it or the button is
            // disabled.
            EXPECT_EQ(post, nullptr);
            EXPECT_TRUE(p->isVisible());
        }
        // Comparing with "" in the other cases also proves that no notice came up where none
        // belongs.
        EXPECT_EQ(topLabelText(), c.notice.empty() ? "" : tr(c.notice));
    }
}

// While the daily task is open, an emote first reports it and posts itself afterwards. Once the
// task is marked done, the next emote posts at once, which makes three requests in all: report,
// emote, emote.
TEST_F(ServicesScene, EmoteReportsTheLivenessTaskFirstUntilItIsDone) {
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_FACE] = 0;
    // The emote id may come inside an object, as here, or as a plain number, as in the second call
    // below; both must reach the same request.
    RoomCommand::instance().sendRoomEmoji(Value{{"emoji", 1002}});
    auto r = routes();
    ASSERT_GE(r.size(), 1u);
    EXPECT_EQ(r[0], "liveness/replay");
    // Requests go one at a time: the emote follows the report's answer.
    if (r.size() == 1) http_->reply(http_->requests()[0].id, "{}");
    r = routes();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], "room/emoji");
    EXPECT_EQ(lastPost("room/emoji")->field("emotion_id"), "1002");
    EXPECT_EQ(lastPost("room/emoji")->field("token"), "tok");
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_FACE] = 1;
    // Requests wait for the answer to the one before, so without this reply the third would stay
    // in the queue.
    http_->reply(http_->requests()[1].id, "{}");
    RoomCommand::instance().sendRoomEmoji(1003);
    r = routes();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2], "room/emoji");
}

// An emote message carries the sender's new stack as well. Two emotes of different kinds may play
// at one seat together, and the badge shows the chips of the later message, 1980.
TEST_F(ServicesScene, EmotesPlayAtTheSendersSeatAndGo) {
    open();
    publish(FACE, {{"player_id", OTHER}, {"emotion_id", 1001}, {"chips", 1990}});  // skeletal kind
    publish(FACE, {{"player_id", OTHER}, {"emotion_id", 3005}, {"chips", 1980}});  // frame kind
    auto shown = onFaceLayer("emote");
    ASSERT_EQ(shown.size(), 2u);
    // At the slot's face place from the felt's centre, not on the badge.
    auto felt = scene_->getChildByName("felt");
    // The table of face places is indexed by display slot and not by seat number, counting from 0
    // where slots count from 1. Its entries are offsets from the felt's centre and grow with the
    // felt's scale.
    const auto face = RoomConst::FACE_POS.at(static_cast<size_t>(scene_->seats().slotOf(3) - 1));
    const auto want = felt->getPosition() + engine::Vec2{face.x, face.y} * felt->getScale();
    for (auto& e : shown) {
        EXPECT_FLOAT_EQ(e->getPosition().x, want.x);
        EXPECT_FLOAT_EQ(e->getPosition().y, want.y);
        // Would fail if emotes were placed on the badge: the expected point must really lie at
        // another height.
        EXPECT_NE(e->getPosition().y, scene_->seats().seatPoint(3).y);
    }
    EXPECT_EQ(seatText(3, "chips"), StringTools::partNum(int64_t{1980}));
    run(4);
    EXPECT_TRUE(onFaceLayer("emote").empty());
    // Out of range in its set, or of no set: nothing.
    for (int64_t id : {1019, 2011, 3021, 1000, 4001, 99}) {
        // Places count from 1, so 1000 is no emote either, although it lies in the thousand of the
        // first set.
        publish(FACE, {{"player_id", OTHER}, {"emotion_id", id}, {"chips", 1}});
        EXPECT_TRUE(onFaceLayer("emote").empty()) << id;
    }
}

// --- Items, gifts, friend requests and tips

TEST_F(ServicesScene, ItemsFlyBetweenEverySeatPair) {
    // Goes through all 9 * 8 = 72 ordered pairs, since each pair has its own start and end point.
    openFull();
    const auto& items = ActiveItemConst::ActiveItemShowList;
    int k = 0;
    for (int from = 1; from <= 9; ++from)
        for (int to = 1; to <= 9; ++to) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // Takes the drawn items in rotation, so that each one is thrown many times without
            // multiplying the pairs by the items.
            int item = items[static_cast<size_t>(k++) % items.size()];
            publish(ACTIVE_ITEM, inRoom({{"from_player_id", idOn(from)},
                                         {"to_player_id", idOn(to)},
                                         {"act_id", ActiveItemConst::actIdOf(item)}}));
            auto flying = onFaceLayer("active_item");
            // Exactly one also shows that the item of the pair before has gone.
            ASSERT_EQ(flying.size(), 1u);
            EXPECT_EQ(flying[0]->getPosition().x, scene_->seats().seatPoint(from).x);
            EXPECT_EQ(flying[0]->getPosition().y, scene_->seats().seatPoint(from).y);
            run(0.5);
            // Half way through, the item must have left its start; one equal coordinate is
            // allowed, as two seats may share a row or a column.
            EXPECT_NE(flying[0]->getPosition().x == scene_->seats().seatPoint(from).x &&
                          flying[0]->getPosition().y == scene_->seats().seatPoint(from).y,
                      true);
            // It ends on the seat it was thrown at, as one at the croupier ends on the croupier.
            engine::scheduler().advance(0.499, 0.333);
            // Checked at 0.5 + 0.499 = 0.999 s, just before the flight ends, because the node is
            // removed soon after it lands. The tolerance of 2 covers the last thousandth of the
            // way.
            EXPECT_NEAR(flying[0]->getPosition().x, scene_->seats().seatPoint(to).x, 2);
            EXPECT_NEAR(flying[0]->getPosition().y, scene_->seats().seatPoint(to).y, 2);
            // At 1.1 s the item must be off the layer, which leaves it empty for the next pair.
            run(0.101);
            EXPECT_TRUE(onFaceLayer("active_item").empty());
        }
}

// Both ids are plain Values because the server may send them as numbers or as texts. The receiver
// 0 stands for the croupier.
struct ItemCase {
    const char* label;
    Value from, to;
    int64_t actId;
    bool drawn;
};

// Two of the cases are drawn on purpose: they show that the receiver 0 and ids sent as texts are
// accepted, so the refusals around them are not simply a handler that draws nothing.
TEST_F(ServicesScene, ItemsThatAreNotDrawn) {
    openFull();
    const std::vector<ItemCase> cases = {
        {"a spectator throws at a player", 555, idOn(3), 1001, false},
        {"a player throws at a spectator", idOn(3), 555, 1001, false},
        {"an item outside the drawn list", idOn(3), idOn(4), 1007, false},
        {"a negative item", idOn(3), idOn(4), 1000, false},
        {"a seated player at the croupier", idOn(3), 0, 1005, true},
        {"a spectator at the croupier", 555, 0, 1001, false},
        {"ids as texts", std::to_string(idOn(2)), std::to_string(idOn(5)), 1003, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        publish(ACTIVE_ITEM, inRoom({{"from_player_id", c.from}, {"to_player_id", c.to}, {"act_id", c.actId}}));
        EXPECT_EQ(onFaceLayer("active_item").size(), c.drawn ? 1u : 0u);
        // Longer than the 1.1 s after which a thrown item is gone, so a drawn case leaves nothing
        // for the next one to count.
        run(1.2);
    }
}

TEST_F(ServicesScene, ItemAtTheCroupierLandsOnTheCroupier) {
    openFull();
    publish(ACTIVE_ITEM, inRoom({{"from_player_id", idOn(4)}, {"to_player_id", 0}, {"act_id", 1008}}));
    auto flying = onFaceLayer("active_item");
    ASSERT_EQ(flying.size(), 1u);
    // Three steps of 0.333 s end just before the landing, while the item is still on the layer.
    engine::scheduler().advance(0.999, 0.333);
    EXPECT_NEAR(flying[0]->getPosition().x, scene_->services().dealerPosition().x, 2);
    EXPECT_NEAR(flying[0]->getPosition().y, scene_->services().dealerPosition().y, 2);
}

TEST_F(ServicesScene, TwoFriendRequestsFromOneSeatLeaveOnePicture) {
    openFull();
    publish(ADD_FRIEND, inRoom({{"from_player_id", idOn(2)}, {"to_player_id", idOn(5)}}));
    run(0.5);
    publish(ADD_FRIEND, inRoom({{"from_player_id", idOn(2)}, {"to_player_id", idOn(6)}}));
    auto pics = onFaceLayer("add_friend");
    ASSERT_EQ(pics.size(), 1u);
    // The one left is at its start, the sender's seat, so it belongs to the second request: the
    // first had already flown for half a second and was replaced.
    EXPECT_EQ(pics[0]->getPosition().x, scene_->seats().seatPoint(2).x);
    // Another sender's request flies beside it; a spectator's does not.
    publish(ADD_FRIEND, inRoom({{"from_player_id", idOn(3)}, {"to_player_id", idOn(6)}}));
    publish(ADD_FRIEND, inRoom({{"from_player_id", 555}, {"to_player_id", idOn(6)}}));
    // The pictures of seats 2 and 3. One picture per sender is the limit, not one per table.
    EXPECT_EQ(onFaceLayer("add_friend").size(), 2u);
    run(2.1);
    EXPECT_TRUE(onFaceLayer("add_friend").empty());
}

// A badge's gift slot asks the table, which opens the shop over itself.
TEST_F(ServicesScene, BadgeGiftSlotOpensTheShopOverTheTable) {
    room().subType = RoomConst::GameRoomSubType;
    openFull();
    auto badge = seatNode(4) ? seatNode(4)->getChildByName("roomPlayerInf") : nullptr;
    ASSERT_NE(badge, nullptr);
    // Makes sure that the shop found after the press was opened by it.
    EXPECT_EQ(WndManager::instance().getWnd(std::string(ShopWnd::WND_KEY)), nullptr);
    tap(badge, "giftButton");
    auto shop = WndManager::instance().getWnd(std::string(ShopWnd::WND_KEY));
    ASSERT_NE(shop, nullptr);
    // The shop has to hang on the table's scene, so that the table stays in place beneath it.
    EXPECT_EQ(shop->getParent(), scene_.get());
}

// The message carries both new stacks, and the records take them over at once; the flying pile is
// only a picture and changes nothing when it lands. The receiver's stack comes as a text here and
// must be read as a number, and the giver's 0 is a valid stack, not a missing one.
TEST_F(ServicesScene, ChipGiftMovesStacksAtOnceAndThePileLands) {
    openFull();
    GlobalVars::instance().selfInfo->lastGiveChipsTime = 0;
    publish(SEND_CHIPS, inRoom({{"player_id", SELF},
                                {"to_player_id", idOn(4)},
                                {"give_chips", 1500},
                                {"player_chips", 0},
                                {"to_player_chips", "4001500"}}));
    EXPECT_EQ(seat(1).money, 0);
    EXPECT_EQ(seat(4).money, 4'001'500);
    // Too long to read exact on the badge: the short form.
    EXPECT_EQ(seatText(4, "chips"), StringTools::numberShorten(int64_t{4'001'500}));
    EXPECT_EQ(topLabelText(), tr(LangConst::SHOP_GIVE_SUCCESS));
    // The fixed server time from SetUp. The player popup measures the wait until the next gift
    // from this value.
    EXPECT_EQ(GlobalVars::instance().selfInfo->lastGiveChipsTime, 1'700'000'000);
    ASSERT_EQ(onFaceLayer("gift_chips").size(), 1u);
    run(1.45);
    // The pile is still there 1.45 s after the message and must be gone by 3.45 s.
    EXPECT_EQ(onFaceLayer("gift_chips").size(), 1u);
    run(2);
    EXPECT_TRUE(onFaceLayer("gift_chips").empty());
    // Another player's gift: no notice, no give time.
    GlobalVars::instance().selfInfo->lastGiveChipsTime = 5;
    publish(SEND_CHIPS, inRoom({{"player_id", idOn(2)},
                                {"to_player_id", idOn(3)},
                                {"give_chips", 10},
                                {"player_chips", 1990},
                                {"to_player_chips", 3010}}));
    // The marker 5 set above is untouched: the give time belongs to the own gifts.
    EXPECT_EQ(GlobalVars::instance().selfInfo->lastGiveChipsTime, 5);
    EXPECT_EQ(seat(2).money, 1990);
    EXPECT_EQ(seat(3).money, 3010);
}

// The number the server sends and the thanks it selects. The five texts repeat, so the number is
// taken modulo 5: 6 gives 1, 12 gives 2 and 1003 gives 3. A plain remainder of -1 would be -1 in
// C++, outside the texts; it has to wrap round to 4.
struct TipCase {
    int64_t rand;
    std::string_view key;
};

TEST_F(ServicesScene, TipThanksNeedTheOwnCardsOnTheTable) {
    openFull();
    const std::vector<TipCase> cases = {{0, LangConst::ROOM_FEE_TXT_MAP_0},
                                        {6, LangConst::ROOM_FEE_TXT_MAP_1},
                                        {12, LangConst::ROOM_FEE_TXT_MAP_2},
                                        {1003, LangConst::ROOM_FEE_TXT_MAP_3},
                                        {-1, LangConst::ROOM_FEE_TXT_MAP_4}};
    // Sitting the hand out: no thanks.
    publish(ROOM_FEE, inRoom({{"player_id", idOn(3)}, {"chips", 2950}, {"rand", 1}}));
    EXPECT_EQ(topLabelText(), "");
    // The tipper's stack is updated even though no thanks are shown: the own cards matter for the
    // notice alone.
    EXPECT_EQ(seat(3).money, 2950);
    // Two hole cards mark the own player as dealt in, and from here on the same message brings up
    // the thanks.
    table().holeCards.resize(2);
    GlobalVars::instance().otherPlayer(idOn(3))->playerName = "Sari";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rand);
        publish(ROOM_FEE, inRoom({{"player_id", idOn(3)}, {"chips", 2900}, {"rand", c.rand}}));
        EXPECT_EQ(topLabelText(), "Sari, " + tr(c.key));
    }
}

// --- Dealer menu

struct FeeCase {
    // One state of the hand and what the tip button shows for it. Amount and enabled state are
    // separate: with 299 chips or in a sit-and-go the amount of 300 is still written, but the
    // button is off. An empty amount means that no tip applies at all.
    const char* label;
    int state;
    bool dealt;
    int64_t won, stack;
    int roomType, subType;
    std::string amount;
    bool tipEnabled;
};

TEST_F(ServicesScene, DealerMenuTipAmounts) {
    const std::vector<FeeCase> cases = {
        {"won hand", RoomConst::STATE_SETTLE, true, 500, 1000, 2, 1, "$" + StringTools::partNum(int64_t{300}), true},
        {"lost hand in a quick room", RoomConst::STATE_SETTLE, true, 0, 1000, RoomConst::QuickRoomType, 1,
         "$" + StringTools::partNum(int64_t{100}), true},
        {"lost hand elsewhere", RoomConst::STATE_SETTLE, true, 0, 1000, 2, 1, "$" + StringTools::partNum(int64_t{50}),
         true},
        {"during the hand", 2, true, 0, 1000, 2, 1, "", false},
        {"not dealt in", RoomConst::STATE_SETTLE, false, 0, 1000, 2, 1, "", false},
        {"too few chips", RoomConst::STATE_SETTLE, true, 500, 299, 2, 1, "$" + StringTools::partNum(int64_t{300}),
         false},
        {"a tournament sub type", RoomConst::STATE_SETTLE, true, 500, 1000, 2, 2, "", false},
        {"sit-and-go", RoomConst::STATE_SETTLE, true, 500, 1000, RoomConst::SitngoRoomType, 1,
         "$" + StringTools::partNum(int64_t{300}), false},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The models are changed directly under the open table; nothing is drawn from them until
        // the press on the croupier below, which works the tip out anew.
        room().roomType = c.roomType;
        room().subType = c.subType;
        table().playingState = c.state;
        table().smallBlindBet = 50;
        // Dealt in means two cards, of which the values do not matter; assigning none empties the
        // hand left by the case before.
        table().holeCards.assign(c.dealt ? 2 : 0, CardInfo{});
        seat(1).winAmount = c.won;
        seat(1).money = c.stack;
        tap(scene_, "dealer");
        auto menu = findAs<DealerFuncLayer>(scene_, "DealerFuncLayer");
        ASSERT_NE(menu, nullptr);
        // The menu is still open from the case before. A second press on the croupier refreshes it
        // and does not close it.
        EXPECT_TRUE(menu->isVisible());
        // With the small blind of 50 a winner's tip is 300, a loser's 100 in a quick room and 50
        // elsewhere.
        EXPECT_EQ(textOf(find(menu, "feeLabel")), c.amount);
        EXPECT_EQ(findAs<engine::Button>(menu, "giveFeeButton")->isEnabled(), c.tipEnabled);
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(findAs<engine::Button>(menu, "item_" + std::to_string(i))->isEnabled());
    }
}

TEST_F(ServicesScene, DealerMenuSendsTipsAndItemsAndHides) {
    open();
    connect();
    table().playingState = RoomConst::STATE_SETTLE;
    table().smallBlindBet = 50;
    table().holeCards.assign(2, CardInfo{});
    tap(scene_, "dealer");
    // One pointer serves the whole test, since each choice hides the menu and the next press on
    // the croupier shows the same one.
    auto menu = findAs<DealerFuncLayer>(scene_, "DealerFuncLayer");
    tap(menu, "giveFeeButton");
    EXPECT_EQ(framesOf(GIVE_FEE).size(), 1u);
    EXPECT_FALSE(menu->isVisible());
    // The server's answer: the tip flies from the own seat to the croupier.
    publish(ROOM_FEE, inRoom({{"player_id", SELF}, {"chips", 950}, {"rand", 2}}));
    // The press itself only sends the request. Chips fly and the stack drops when the server's
    // answer arrives.
    EXPECT_EQ(onFaceLayer("fee_chips").size(), 1u);
    EXPECT_EQ(seatText(1, "chips"), StringTools::partNum(int64_t{950}));
    // The menu's six buttons in order. The last one jumps to 1008, so the act id cannot be worked
    // out from the button number.
    const int64_t acts[] = {1001, 1002, 1003, 1004, 1005, 1008};
    for (int i = 1; i <= 6; ++i) {
        tap(scene_, "dealer");
        ASSERT_TRUE(menu->isVisible());
        tap(menu, "item_" + std::to_string(i));
        auto* post = lastPost("room/interactive");
        ASSERT_NE(post, nullptr);
        // 0 addresses the croupier; the player popup sends a player's id in the same field.
        EXPECT_EQ(post->field("to_player_id"), "0");
        EXPECT_EQ(post->field("act_id"), std::to_string(acts[i - 1]));
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(ServicesScene, DealerItemsNeedASeat) {
    // The own player is not among the players and so only watches.
    open({{"players", Value::array({{{"seat", 2}, {"player_id", OTHER}, {"status", 1}, {"chips", 2000}}})}});
    tap(scene_, "dealer");
    auto menu = findAs<DealerFuncLayer>(scene_, "DealerFuncLayer");
    ASSERT_NE(menu, nullptr);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(findAs<engine::Button>(menu, "item_" + std::to_string(i))->isEnabled());
    EXPECT_FALSE(findAs<engine::Button>(menu, "giveFeeButton")->isEnabled());
    // A touch elsewhere on the table closes it.
    engine::touchDispatcher().dispatch(engine::TouchPhase::Began, {5, 300}, scene_.get());
    engine::touchDispatcher().dispatch(engine::TouchPhase::Ended, {5, 300}, scene_.get());
    EXPECT_FALSE(menu->isVisible());
}

// --- Player popup

struct GiveCase {
    // The own situation and the gift the popup then offers. The slider starts at half the maximum,
    // rounded down: 2000 gives 1000, 301 gives 150 and 1 gives 0, which is no gift and switches
    // the button off.
    const char* label;
    bool seated;
    int64_t stack;
    int64_t lastGiveAgo;  // seconds since the own last gift
    int64_t start, max;
    bool giveEnabled;
};

TEST_F(ServicesScene, PlayerPopupGiveLimits) {
    const std::vector<GiveCase> cases = {
        {"5000 on the seat", true, 5000, 100000, 1000, 2000, true},
        {"301 on the seat", true, 301, 100000, 150, 301, true},
        {"gave 100 s ago", true, 5000, 100, 1000, 2000, false},
        {"not seated", false, 0, 100000, 0, 0, false},
        {"one chip: half of it is nothing", true, 1, 100000, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        nextCase(cases, c);
        // Relative to the fixed server time: a gift 100 s ago still blocks the next one, one
        // 100000 s ago does not.
        GlobalVars::instance().selfInfo->lastGiveChipsTime = 1'700'000'000 - c.lastGiveAgo;
        Value players = Value::array({{{"seat", 2}, {"player_id", OTHER}, {"status", 1}, {"chips", 2000}}});
        if (c.seated) players.push_back({{"seat", 0}, {"player_id", SELF}, {"status", 1}, {"chips", c.stack}});
        open({{"players", players}});
        tapBadge(3);
        auto p = popup();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getPlayerId(), OTHER);
        EXPECT_EQ(p->currentGive(), c.start);
        EXPECT_EQ(p->maxGive(), c.max);
        auto give = findAs<engine::Button>(p, "giveChipsButton");
        EXPECT_EQ(give->isEnabled(), c.giveEnabled);
        EXPECT_EQ(textOf(find(give, "giveAmount")), StringTools::partNum(c.start));
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(findAs<engine::Button>(p, "activeItem_" + std::to_string(i))->isEnabled(), c.seated);
        // Left out for a watcher and for a single chip, where there is no range worth moving the
        // slider over.
        if (c.seated && c.max > 1) {
            p->setGivePercent(100);
            EXPECT_EQ(p->currentGive(), c.max);
            p->setGivePercent(0);
            EXPECT_EQ(p->currentGive(), 0);
            EXPECT_FALSE(give->isEnabled());  // nothing to give
            p->setGivePercent(100);
            // Back at the maximum the amount is no longer the obstacle, so the wait since the last
            // gift decides again.
            EXPECT_EQ(give->isEnabled(), c.giveEnabled);
        }
    }
}

// Each action sends its request and closes the popup, so the popup has to be opened again for the
// next one.
TEST_F(ServicesScene, PlayerPopupSendsAndCloses) {
    open();
    GlobalVars::instance().selfInfo->lastGiveChipsTime = 0;
    tapBadge(3);
    ASSERT_NE(popup(), nullptr);
    ASSERT_NE(lastPost("otherplayer"), nullptr);  // fresh data asked for
    tap(popup(), "giveChipsButton");
    auto* give = lastPost("room/chips/give");
    ASSERT_NE(give, nullptr);
    // The ids and amounts are compared as texts because that is how the request's fields are read
    // back. The slider was not touched, so its starting amount goes out.
    EXPECT_EQ(give->field("player_id"), "7");
    EXPECT_EQ(give->field("chips"), "500");
    EXPECT_EQ(popup(), nullptr);
    // Seven items here against six in the dealer menu: 1006 can be thrown at a player only. 1007
    // is in neither list.
    const int64_t acts[] = {1001, 1002, 1003, 1004, 1005, 1006, 1008};
    for (int i = 1; i <= 7; ++i) {
        tapBadge(3);
        tap(popup(), "activeItem_" + std::to_string(i));
        EXPECT_EQ(popup(), nullptr);
        auto* post = lastPost("room/interactive");
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->field("to_player_id"), "7");
        EXPECT_EQ(post->field("act_id"), std::to_string(acts[i - 1]));
    }
    // Friend request for a non-friend.
    tapBadge(3);
    auto p = popup();
    EXPECT_TRUE(find(p, "addFriendButton")->isVisible());
    EXPECT_FALSE(find(p, "privChatButton")->isVisible());
    tap(p, "addFriendButton");
    auto* f = lastPost("friend/send");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->field("player_id"), "7");
    EXPECT_EQ(f->field("msg"), tr(LangConst::ROOM_LET_US_MAKE_FRIEND));
    // The local pointer still holds the popup object, but the window manager no longer knows it,
    // which is what closed means here.
    EXPECT_EQ(popup(), nullptr);
}

// The own popup reads the account record, not the seat: the chips line shows the account's money,
// far more than any stack at this table. Giving to oneself is switched off, button and slider
// both.
TEST_F(ServicesScene, OwnPopupAndTabs) {
    auto& self = *GlobalVars::instance().selfInfo;
    self.level = 12;
    self.money = 1'000'000'000'000;
    self.winCount = 3;
    self.playCount = 4;
    open();
    tapBadge(1);
    auto p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isMe());
    EXPECT_FALSE(find(p, "addFriendButton")->isVisible());
    EXPECT_FALSE(findAs<engine::Button>(p, "giveChipsButton")->isEnabled());
    EXPECT_FALSE(findAs<engine::Slider>(p, "giveChipsSlider")->isEnabled());
    EXPECT_TRUE(findAs<engine::Button>(p, "activeItem_1")->isEnabled());  // the own seat is a target too
    EXPECT_EQ(textOf(find(p, "infoLine_1")), "Lv.12   Me");
    EXPECT_EQ(textOf(find(p, "infoLine_2")), "ID: 42");
    EXPECT_EQ(textOf(find(p, "infoLine_3")), tr(LangConst::GLOBAL_CHIP) + ": $" + StringTools::partNum(self.money));
    EXPECT_TRUE(find(p, "playerInfoPanel")->isVisible());
    EXPECT_FALSE(find(p, "satisticPanel")->isVisible());
    // The two tabs exclude each other: showing one panel hides the other.
    tap(p, "satisticChannel");
    EXPECT_FALSE(find(p, "playerInfoPanel")->isVisible());
    EXPECT_TRUE(find(p, "satisticPanel")->isVisible());
    EXPECT_EQ(textOf(find(p, "line_2")),
              tr(LangConst::DETAIL_WIN_TIMES) + "/" + tr(LangConst::DETAIL_PLAY_TIMES) + ": 3/4");
    EXPECT_EQ(textOf(find(p, "line_3")), tr(LangConst::DETAIL_WIN_RATE) + ": " + self.winRate());
    tap(p, "playerInfoChannel");
    EXPECT_TRUE(find(p, "playerInfoPanel")->isVisible());
    tap(p, "closeButton");
    EXPECT_EQ(popup(), nullptr);
    // An empty seat opens nothing.
    tapBadge(5);
    EXPECT_EQ(popup(), nullptr);
}

// The join date in the area's order of day and month; none for an account time never given.
TEST_F(ServicesScene, PopupJoinDateInTheAreasFormat) {
    // An area, an account time and the date format expected for them. Zero and negative times
    // count as never given.
    struct Case {
        const char* lang;
        int64_t created;
        const char* format;  // "" for no date
    };
    const Case cases[] = {{"id_ID", 1'700'000'000, "%d/%m/%Y %H:%M"},
                          {"en", 1'700'000'000, "%m/%d/%Y %H:%M"},
                          {"id_ID", 0, ""},
                          {"en", 0, ""},
                          {"id_ID", -5, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.created));
        nextCase(cases, c);
        // Area and account time have to be in place before the table and the popup are drawn, and
        // after nextCase(), which starts from fresh records.
        GlobalVars::instance().serverInfoModel.lang = c.lang;
        GlobalVars::instance().otherPlayer(OTHER)->createTime = c.created;
        open();
        tapBadge(3);
        auto p = popup();
        ASSERT_NE(p, nullptr);
        tap(p, "satisticChannel");
        // Without a date the title stands alone, without the colon.
        std::string want = tr(LangConst::DETAIL_ADD_GAME_TIME);
        if (*c.format) {
            std::time_t t = static_cast<std::time_t>(c.created);
            std::tm tm{};
            // The expected text is made in the local time zone, so the test gives the same verdict
            // wherever it runs, as long as the popup uses local time too.
            localtime_r(&t, &tm);
            char buf[64];
            want += ": " + std::string(buf, std::strftime(buf, sizeof buf, c.format, &tm));
        }
        EXPECT_EQ(textOf(find(p, "line_1")), want);
    }
}

TEST_F(ServicesScene, LongNamesAreCutAtCharacterBoundaries) {
    // Nine groups of 4 letters and 8 dashes take 9 * 6 + 8 = 62 bytes, since each Ñ and ñ has two.
    // With so many of them a cut by bytes alone could easily fall inside a letter.
    GlobalVars::instance().otherPlayer(OTHER)->playerName = "Ñoño-Ñoño-Ñoño-Ñoño-Ñoño-Ñoño-Ñoño-Ñoño-Ñoño";
    open();
    tapBadge(3);
    std::string line = textOf(find(popup(), "infoLine_1"));
    // The limit for the name includes the three dots; the level in front is not part of it.
    EXPECT_LE(line.size(), std::string("Lv.0   ").size() + RoomServiceLayer::NAME_BYTES);
    EXPECT_EQ(line.substr(line.size() - 3), "...");
    // Whole characters only: every byte sequence stays valid.
    EXPECT_EQ(RoomMsgPanel::chatText(line), line);
}

// --- The chest

TEST_F(ServicesScene, ChestCountsDownWhileSeatedAndIsClaimedOnce) {
    open();
    ASSERT_NE(lastPost("activity/timebox"), nullptr);  // asked for on the snapshot
    auto panel = activityPanel();
    ASSERT_NE(panel, nullptr);
    tap(panel, "roomRewardButton");  // the rows answer only while the panel is open
    auto time = findAs<engine::Text>(panel, "chestLabel");
    auto corner = findAs<engine::Label>(panel, "roomRewardTime");
    auto button = findAs<engine::Button>(panel, "chestButton");
    ASSERT_TRUE(time && corner && button);
    reply("activity/timebox", {{"time", 3}, {"chips", 500}});
    EXPECT_EQ(time->getString(), "00:03");
    EXPECT_EQ(corner->getString(), "00:03");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getTitleText(), "$" + StringTools::partNum(int64_t{500}));
    // Slightly more than a second, so that exactly one tick has passed whatever the rounding of
    // the steps.
    run(1.02);
    EXPECT_EQ(time->getString(), "00:02");
    run(2.1);
    // After 3.12 s the countdown has reached zero and stays there. The chest is then open to
    // claim, and the button changes from the amount to the word for receiving.
    EXPECT_EQ(time->getString(), "00:00");
    EXPECT_EQ(corner->getString(), "00:00");
    EXPECT_TRUE(room().chestInfo->canOpen);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getTitleText(), tr(LangConst::GLOBAL_RECEIVE));
    screen_test::press(*button);
    ASSERT_NE(lastPost("activity/timebox-reward"), nullptr);
    // An answer without time and without chips means that no further chest follows, so the button
    // says so and is off for good.
    reply("activity/timebox-reward", {{"time", 0}, {"chips", 0}});
    EXPECT_EQ(button->getTitleText(), "DONE");
    EXPECT_FALSE(button->isEnabled());
    // A search and not a comparison, because the notice may hold more than this text.
    EXPECT_NE(topLabelText().find(tr(LangConst::ROOM_CHEST_COMPLETE)), std::string::npos);
}

TEST_F(ServicesScene, ChestWaitsWhileStanding) {
    Value players = Value::array({{{"seat", 2}, {"player_id", OTHER}, {"status", 1}, {"chips", 2000}}});
    open({{"players", players}});
    reply("activity/timebox", {{"time", 3661}, {"chips", 500}});
    auto time = findAs<engine::Text>(activityPanel(), "chestLabel");
    ASSERT_NE(time, nullptr);
    // 3661 s are 1 h, 1 min and 1 s. From an hour on the hours are written in front; below that
    // the form is minutes and seconds, as in "00:03".
    EXPECT_EQ(time->getString(), "1:01:01");
    run(3);
    EXPECT_EQ(time->getString(), "1:01:01");
    // The record itself has stood still, not just its label: the chest counts only while the own
    // player sits.
    EXPECT_EQ(room().chestInfo->countDown, 3661);
}

TEST_F(ServicesScene, NoChestOutsideRingGames) {
    room().subType = 2;
    open();
    EXPECT_EQ(activityPanel(), nullptr);
    EXPECT_EQ(lastPost("activity/timebox"), nullptr);
    reply("activity/timebox", {{"time", 3}, {"chips", 500}});  // nothing to draw it on; no crash
}

// --- Notices and confirmations

TEST_F(ServicesScene, TopNoticeIsSingleAndGoesAway) {
    open();
    scene_->showRoomTopLabel("one");
    scene_->showRoomTopLabel("two", 1);
    int notices = 0;
    // Counts the nodes by name, so a first notice left underneath the second would be found even
    // if it could not be seen.
    for (auto& c : scene_->getChildren()) notices += c->getName() == "RoomTopLabel";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(topLabelText(), "two");
    // Up for its second, then slides out.
    run(1.2);
    EXPECT_EQ(topLabelText(), "two");
    // At 1.7 s the one-second notice has finished sliding out and its node is gone.
    run(0.5);
    EXPECT_EQ(topLabelText(), "");
    scene_->showRoomTopLabel("tap me", 10);
    // A press closes the notice long before its ten seconds are over.
    tap(scene_->getChildByName("RoomTopLabel"), "bg");
    EXPECT_EQ(topLabelText(), "");
}

TEST_F(ServicesScene, MiddleNoticeIsSingle) {
    open();
    scene_->modes().showRoomMiddleLabel("a");
    scene_->modes().showRoomMiddleLabel("b", 100, 200, 30);
    int n = 0;
    for (auto& c : scene_->getChildren()) n += c->getName() == "RoomMiddleLabel";
    EXPECT_EQ(n, 1);
    auto m = scene_->getChildByName("RoomMiddleLabel");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(find(m, "bg")->getPosition().x, 100);
    EXPECT_EQ(textOf(find(m, "text")), "b");
    // In this room type the notice has a fixed height at 1.65 times half the window, and the 200
    // passed in is not used.
    room().roomType = RoomConst::SpinAndGoRoomType;
    scene_->modes().showRoomMiddleLabel("c", 100, 200);
    auto win = engine::director().getWinSize();
    m = scene_->getChildByName("RoomMiddleLabel");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(find(m, "bg")->getPosition().y, 1.65f * win.height / 2);
    scene_->modes().closeRoomMiddleLabel();
    EXPECT_EQ(scene_->getChildByName("RoomMiddleLabel"), nullptr);
}

TEST_F(ServicesScene, StandUpConfirmationIsSingleAndRunsItsAction) {
    open();
    int runs = 0;
    // An empty text stands for the default question, whether the player wants a rest.
    scene_->seats().showStandUpWnd("", [&] { ++runs; });
    auto first = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), tr(LangConst::ROOM_HAVE_A_REST) + "?");
    // Asking again while the question is open gives back the same window. The two actions add
    // different numbers, so the count would tell which of them had run.
    scene_->seats().showStandUpWnd("again", [&] { runs += 10; });
    EXPECT_EQ(WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY), first);
    tap(first, "noButton");
    // Answering no closes the window without running anything.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY), nullptr);
    scene_->seats().showStandUpWnd("Leave?", [&] { ++runs; });
    auto w = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
    EXPECT_EQ(w->text(), "Leave?");
    tap(w, "yesButton");
    EXPECT_EQ(runs, 1);
}

TEST_F(ServicesScene, KickAlertOffersTheLobby) {
    open();
    // The seat is barred until 125 s after the fixed server time, which the alert writes as 02:05.
    room().sitTime = 1'700'000'000 + 125;
    scene_->services().showKickUpAlert();
    auto w = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text(), Lang::instance().parse(LangConst::ROOM_YOU_HAVE_BEEN_KICKED, {"02:05"}));
    EXPECT_EQ(textOf(find(w, "yesButton")), tr(LangConst::ROOM_RETURN_LOBBY));
    // The alert reuses the stand-up window with another label on its yes button; here a yes leaves
    // the room.
    tap(w, "yesButton");
    EXPECT_NE(lastPost("room/exit"), nullptr);
}

TEST_F(ServicesScene, FirstFreeSeat) {
    open();
    // Seats 1 and 3 are taken in the standard snapshot, so the lowest free one is 2. A full table
    // gives 0, which is no seat.
    EXPECT_EQ(scene_->services().getCanSeatIndex(), 2);
    openFull();
    EXPECT_EQ(scene_->services().getCanSeatIndex(), 0);
}

// --- Malformed service messages

struct BadCase {
    // A message that must be dropped whole. Part of its fields may well be valid, as in the gift
    // with a negative stack, where the receiver's new stack of 1 must not be taken over either.
    const char* label;
    uint16_t id;
    Value body;
};

TEST_F(ServicesScene, MalformedServiceMessagesDrawNothingAndKeepStacks) {
    openFull();
    const std::vector<BadCase> cases = {
        {"item without ids", ACTIVE_ITEM, inRoom(Value::object())},
        {"item with array ids", ACTIVE_ITEM,
         inRoom({{"from_player_id", Value::array()}, {"to_player_id", idOn(2)}, {"act_id", 1001}})},
        {"item with a text act", ACTIVE_ITEM,
         inRoom({{"from_player_id", idOn(3)}, {"to_player_id", idOn(2)}, {"act_id", "bomb"}})},
        {"item of another room",
         ACTIVE_ITEM,
         {{"room_id", 99}, {"from_player_id", idOn(3)}, {"to_player_id", idOn(2)}, {"act_id", 1001}}},
        {"gift with a text amount", SEND_CHIPS,
         inRoom({{"player_id", idOn(2)}, {"to_player_id", idOn(3)}, {"player_chips", "lots"}})},
        {"gift with a negative stack", SEND_CHIPS,
         inRoom({{"player_id", idOn(2)}, {"to_player_id", idOn(3)}, {"player_chips", -5}, {"to_player_chips", 1}})},
        {"gift from a spectator", SEND_CHIPS,
         inRoom({{"player_id", 555},
                 {"to_player_id", idOn(3)},
                 {"give_chips", 5},
                 {"player_chips", 1},
                 {"to_player_chips", 1}})},
        {"friend request without a receiver", ADD_FRIEND, inRoom({{"from_player_id", idOn(2)}})},
        {"emote without a player", FACE, {{"emotion_id", 1001}}},
        {"emote with an object id", FACE, {{"player_id", idOn(2)}, {"emotion_id", Value::object()}}},
        {"emote with a huge id", FACE, {{"player_id", idOn(2)}, {"emotion_id", "99999999999999999999"}}},
        {"tip without a player", ROOM_FEE, inRoom({{"rand", 3}})},
        {"kick without ids", KICK, inRoom(Value::object())},
        {"chat without text", ROOM_MSG, inRoom({{"player_id", idOn(2)}})},
        {"null body", ACTIVE_ITEM, Value()},
        {"array body", SEND_CHIPS, Value::array({1, 2})},
    };
    // Taken once before the loop. All cases run on the same table, so a stack changed by one
    // message keeps failing in the cases after it; the first failing label is the one to look at.
    std::vector<int64_t> stacks;
    for (int s = 1; s <= 9; ++s) stacks.push_back(seat(s).money);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        publish(c.id, c.body);
        EXPECT_TRUE(onFaceLayer("active_item").empty());
        EXPECT_TRUE(onFaceLayer("gift_chips").empty());
        EXPECT_TRUE(onFaceLayer("add_friend").empty());
        EXPECT_TRUE(onFaceLayer("emote").empty());
        for (int s = 1; s <= 9; ++s) EXPECT_EQ(seat(s).money, stacks[static_cast<size_t>(s - 1)]) << s;
    }
}

TEST_F(ServicesScene, StandButtonAsksBeforeStandingUp) {
    open();
    connect();
    // The stand button lies in the side panel, which has to be opened first.
    tap(scene_, "closeBtnSet");
    tap(scene_->getChildByName("panel"), "standButton");
    auto w = WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(framesOf(266).empty());  // nothing sent before the answer
    tap(w, "yesButton");
    EXPECT_EQ(framesOf(266).size(), 1u);
    EXPECT_EQ(WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY), nullptr);
}

// A chat panel stays registered in the window manager under its key, so the next table could pick
// up the old one. The second open() must therefore end with none, while chat bar and bubbles go on
// working.
TEST_F(ServicesScene, NoviceRoomHasTheBarButNoPanel) {
    open();
    ASSERT_NE(panel(), nullptr);
    // The next table is a novice room: the old table's panel must not answer for it.
    room().roomType = RoomConst::NoviceRoomType;
    room().subType = RoomConst::NoviceRoomSubType;
    open();
    EXPECT_EQ(panel(), nullptr);
    tap(scene_->getChildByName("RoomMsgLayer"), "faceButton");  // opens nothing
    publish(ROOM_MSG, inRoom({{"player_id", OTHER}, {"message", "hai"}}));
    EXPECT_EQ(chatBarText(), "[Budi] hai");
    EXPECT_EQ(bubble(3), "hai");
    // Neither the popup nor the dealer menu.
    tapBadge(3);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(findAs<engine::Button>(scene_, "dealer")->isEnabled());
}

TEST_F(ServicesScene, ChestStopsWhenThePlayerStandsUp) {
    open();
    reply("activity/timebox", {{"time", 10}, {"chips", 500}});
    run(2.02);
    // 10 less the two whole seconds that passed; the countdown goes on from here only if the
    // player sits.
    EXPECT_EQ(room().chestInfo->countDown, 8);
    // Stood up: the record keeps the player id without chips.
    seat(1).status = RoomConst::PLAYER_STATE_STANDUP;
    seat(1).money = 0;
    // Confirms that the seat no longer counts as the own one although it still holds the own id:
    // status and chips decide as well.
    ASSERT_EQ(scene_->mySeatIndex(), 0);
    run(3);
    EXPECT_EQ(room().chestInfo->countDown, 8);
    auto time = findAs<engine::Text>(activityPanel(), "chestLabel");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getString(), "00:08");
}

// What the player touches is the drawn badge on top: it must open the popup too.
TEST_F(ServicesScene, DrawnBadgeOpensThePopup) {
    open();
    auto bg = findAs<engine::Widget>(seatNode(3), "playerBg");
    ASSERT_NE(bg, nullptr);
    screen_test::press(*bg);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getParent(), scene_.get());
    EXPECT_NE(lastPost("otherplayer"), nullptr);  // fresh data asked for
    // Closed by hand, so that the check below speaks about the empty seat and not about this
    // popup.
    popup()->dispose();
    // An empty seat has no badge to press; the popup stays closed for it.
    scene_->services().openPlayerPopup(5);
    EXPECT_EQ(popup(), nullptr);
}

// The popup was opened from a bare record at level 0. When the room's reply refills that record,
// the open popup must redraw its lines without being closed and opened again.
TEST_F(ServicesScene, OpenPopupFollowsTheRefreshedRecord) {
    open();
    tapBadge(3);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(textOf(find(popup(), "infoLine_1")), "Lv.0   Budi");
    Value rows = Value::array({{{"player_id", OTHER},
                                {"player_name", "Budi Santoso"},
                                {"chips", 7777},
                                {"lev", 9},
                                {"win_times", 2},
                                {"play_times", 8},
                                {"room_id", ROOM}}});
    reply("room", {{"room_id", ROOM}, {"players", rows}});
    EXPECT_EQ(textOf(find(popup(), "infoLine_1")), "Lv.9   Budi Santoso");
    EXPECT_EQ(textOf(find(popup(), "infoLine_3")),
              tr(LangConst::GLOBAL_CHIP) + ": $" + StringTools::partNum(int64_t{7777}));
    EXPECT_EQ(textOf(find(popup(), "line_2")),
              tr(LangConst::DETAIL_WIN_TIMES) + "/" + tr(LangConst::DETAIL_PLAY_TIMES) + ": 2/8");
}

// --- Worn gifts and the popup refreshed by the player reply (the real reply handlers on the bus)

class ServicesReplies : public ServicesScene {
protected:
    // The search path has to be known before the tables are read, and the tables before the first
    // reply, as a gift without a row is not worn. The check on item 2002 stops here if the table
    // stayed empty, since the tests would otherwise fail for the wrong reason.
    void SetUp() override {
        ServicesScene::SetUp();
        // The item table: only gifts with a row are worn.
        TblManager::resetInstance();
        engine::FileSystem::instance().addSearchPath(std::string(CLIENT_SOURCE_DIR) + "/res/sourcetable/id_ID/");
        InitTbl::init();
        ASSERT_NE(TblManager::instance().getRow<ItemData>("2002"), nullptr);
        MainUIProxy::resetInstance();
        MainUIProxy::instance().init();
    }
    // The proxy goes first, so that no reply handler is left while the tables and then the scene
    // are taken away.
    void TearDown() override {
        MainUIProxy::resetInstance();
        TblManager::resetInstance();
        ServicesScene::TearDown();
    }
    // What a seat's gift slot holds: a still icon's file, "placeholder", or the looping animation's file.
    std::string giftOn(int s) const {
        auto g = find(seatNode(s), "gift");
        if (!g) return "<none>";
        if (auto a = std::dynamic_pointer_cast<engine::FrameAnimation>(g))
            return a->getFile() + (a->isLooped() && a->isPlaying() ? " looping" : " still");
        auto sp = std::dynamic_pointer_cast<engine::Sprite>(g);
        if (!sp) return "<other>";
        // File and opacity together mark the placeholder; the same icon at full strength is
        // reported by its file name.
        return sp->getFile() == "default_icon_s.png" && sp->getOpacity() == 96 ? "placeholder" : sp->getFile();
    }
};

TEST_F(ServicesReplies, EquipmentRepliesDressTheSeatedBadges) {
    open();
    EXPECT_EQ(giftOn(1), "placeholder");
    EXPECT_EQ(giftOn(3), "placeholder");
    publish(ROOM_MSG, inRoom({{"player_id", OTHER}, {"message", "halo"}}));
    ASSERT_EQ(bubble(3), "halo");
    // The group reply: photo frame, animated item, an id the item table lacks and a repeat are not worn;
    // a player without a record is skipped.
    reply("player/equipment/group",
          Value::array({{{"player_id", OTHER}, {"items", Value::array({5019, 2002, 5022, 99999, 4052, 2002})}},
                        {{"player_id", 555}, {"items", Value::array({2001})}}}));
    // Of 5019, 2002, 5022, 99999, 4052 and 2002 again, just the first 2002 and 4052 are left, in
    // the order they came. That order is also the order in which the badge shows them.
    EXPECT_EQ(GlobalVars::instance().otherPlayer(OTHER)->giftIds, (std::vector<int64_t>{2002, 4052}));
    EXPECT_EQ(giftOn(3), "gift/g2002s.png");
    EXPECT_EQ(bubble(3), "halo");  // only the gift slot changed
    EXPECT_EQ(giftOn(1), "placeholder");
    run(120);
    // A badge with several gifts shows each for 120 s and then starts over: the still one, the
    // animated one, and the still one again at 240 s.
    EXPECT_EQ(giftOn(3), "gaf/g4052.gaf looping");
    run(120);
    EXPECT_EQ(giftOn(3), "gift/g2002s.png");
    // The own reply dresses the own badge; the other one keeps its turn.
    reply("player/equipment", {{"player_id", SELF}, {"items", Value::array({2003})}});
    EXPECT_EQ(giftOn(1), "gift/g2003s.png");
    // The reply for one player must not redraw the other's badge or restart its turns.
    EXPECT_EQ(giftOn(3), "gift/g2002s.png");
    // Unequipped: the faint placeholder, and no more turns.
    reply("player/equipment", {{"player_id", OTHER}, {"items", Value::array()}});
    EXPECT_EQ(giftOn(3), "placeholder");
    // Two full turns without change: the timer that switched the gifts has stopped along with
    // them.
    run(240);
    EXPECT_EQ(giftOn(3), "placeholder");
}

TEST_F(ServicesReplies, StandingUpEndsTheBadgesGiftTurns) {
    open();
    reply("player/equipment", {{"player_id", OTHER}, {"items", Value::array({2001, 2002})}});
    ASSERT_EQ(giftOn(3), "gift/g2001s.png");
    // The turns are the badge's own timers: they end when the badge is gone.
    std::weak_ptr<engine::Node> badge = find(seatNode(3), "roomPlayerInf");
    ASSERT_FALSE(badge.expired());
    publish(STANDED_UP, inRoom({{"player_id", OTHER}}));
    EXPECT_EQ(giftOn(3), "<none>");
    EXPECT_TRUE(badge.expired());
    // Long enough for two turns. A timer that outlived its badge would run into the freed node
    // here.
    run(240);
    // A later equipment reply for the gone player draws nothing.
    reply("player/equipment", {{"player_id", OTHER}, {"items", Value::array({2003})}});
    EXPECT_EQ(giftOn(3), "<none>");
}

// A reply that arrives while the popup for the other player is open, and whether the popup may
// take it over. It must be about him, come from this room, and find him still on a seat.
struct PopupReplyCase {
    const char* label;
    const char* route;
    int64_t replyFor;
    bool inThisRoom;
    bool stoodUp;  // he left the seat with the popup open
    bool refreshed;
};

TEST_F(ServicesReplies, PlayerReplyRefreshesThePopupOpenForHim) {
    const std::vector<PopupReplyCase> cases = {
        {"his reply", "otherplayer", OTHER, true, false, true},
        {"his reply from another room", "otherplayer", OTHER, false, false, false},
        {"his reply after he stood up: the table has no seat to refresh", "otherplayer", OTHER, true, true, false},
        {"another seated player's reply", "player", SELF, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        nextCase(cases, c);
        open();
        tapBadge(3);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(textOf(find(popup(), "infoLine_1")), "Lv.0   Budi");
        if (c.stoodUp) publish(STANDED_UP, inRoom({{"player_id", OTHER}}));
        // Standing up leaves the popup open, so there is something the late reply could wrongly
        // refresh.
        ASSERT_NE(popup(), nullptr);
        reply(c.route, {{"player_id", c.replyFor},
                        {"player_name", "Budi Santoso Wijaya"},
                        {"lev", 12},
                        {"chips", int64_t{1'000'000'000'000}},
                        {"win_times", 3},
                        {"play_times", 12},
                        {"max_chips", 5000},
                        {"max_pot", 900},
                        {"room_id", c.inThisRoom ? ROOM : ROOM + 1}});
        const std::string line1 = textOf(find(popup(), "infoLine_1"));
        const std::string chips = textOf(find(popup(), "infoLine_3"));
        const std::string wins = textOf(find(popup(), "line_2"));
        const std::string rate = textOf(find(popup(), "line_3"));
        if (c.refreshed) {
            EXPECT_EQ(line1, "Lv.12   Budi Santoso Wijaya");
            EXPECT_EQ(chips, tr(LangConst::GLOBAL_CHIP) + ": $" + StringTools::partNum(int64_t{1'000'000'000'000}));
            EXPECT_EQ(wins, tr(LangConst::DETAIL_WIN_TIMES) + "/" + tr(LangConst::DETAIL_PLAY_TIMES) + ": 3/12");
            // 3 wins in 12 games are 25 percent, always written with two decimals.
            EXPECT_EQ(rate, tr(LangConst::DETAIL_WIN_RATE) + ": 25.00%");
            EXPECT_EQ(textOf(find(popup(), "line_4")),
                      tr(LangConst::DETAIL_MAX_CHIPS) + ": " + StringTools::partNum(int64_t{5000}));
            // The badge shows the new name as well.
            EXPECT_EQ(seatText(3, "name"), GlobalVars::instance().otherPlayer(OTHER)->getShortName());
        } else {
            // The record still has no games, so the old line reads 0/0. Level and name are
            // compared in one line, which catches a partial refresh.
            EXPECT_EQ(line1, "Lv.0   Budi");
            EXPECT_EQ(wins, tr(LangConst::DETAIL_WIN_TIMES) + "/" + tr(LangConst::DETAIL_PLAY_TIMES) + ": 0/0");
        }
    }
}

// A gift a player can wear shows as itself: its own animation frames or its still icon, all made by the art step.
TEST_F(ServicesReplies, EveryWearableGiftHasItsOwnPicture) {
    const std::string built = std::string(CLIENT_BINARY_DIR) + "/res/";
    // Counts the gifts that were really looked at, since a loop over an empty table would pass
    // without testing anything.
    int checked = 0;
    for (const auto& key : TblManager::instance().keys(ItemData::CLASS_NAME)) {
        // Leaves out rows that are not of type 2, and photo frames and the items isDuang() picks,
        // which do not sit in the gift slot as a picture of their own.
        auto row = TblManager::instance().getRow<ItemData>(key);
        if (!row || row->_Type.str() != "2" || CheckItemById::isPhotoFrame(key) || CheckItemById::isDuang(key))
            continue;
        SCOPED_TRACE("item " + key);
        ++checked;
        // A gift counts as animated only if it is of that kind and an animation is registered
        // under "g" plus its id; otherwise its still icon is what must exist.
        if (CheckItemById::isGAFSprite(key) && GAFConst::has("g" + key)) {
            const std::string gaf =
                std::string(CLIENT_SOURCE_DIR) + "/res/" + GAFConst::fileOf(GAFConst::nameOf("g" + key));
            std::ifstream in(gaf);
            ASSERT_TRUE(in) << gaf;
            // The animation file is JSON from the source tree that lists its frames by file name.
            // The frames themselves are looked for in the build tree, where the art step puts
            // them.
            const Value doc = engine::val::parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
            ASSERT_TRUE(doc.contains("frames") && doc["frames"].is_array() && !doc["frames"].empty());
            for (const auto& f : doc["frames"]) {
                const std::string frame = f.get<std::string>();
                EXPECT_EQ(frame.find("pulse_"), std::string::npos) << frame << ": a stand-in, not the gift";
                EXPECT_TRUE(std::filesystem::exists(built + "gaf/" + frame)) << frame;
            }
        } else {
            EXPECT_TRUE(std::filesystem::exists(built + "gift/g" + key + "s.png"));
        }
    }
    EXPECT_GT(checked, 0);  // the item table was read
}
