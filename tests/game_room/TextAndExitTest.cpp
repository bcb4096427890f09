// Texts the table handlers build carry amounts in the area's form.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "RoomFixture.h"

#include "app/const/MessageConst.h"
#include "app/lang/Lang.h"
#include "app/platform/Notices.h"
#include "app/scenes/MainScene.h"
#include "app/views/social/MsgWnd.h"
#include "app/views/lobby/RoomListWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/views/tournaments/TurnamenListWnd.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/services/FileSystem.h"
#include "engine/ui/LayoutLoader.h"
#include "app/lang/LangConst.h"
#include "tests/support/Screen.h"

using engine::Value;

namespace {
// A path that cannot be opened gives "" and raises no error, so a caller that depends on the text
// has to check for empty. Binary mode keeps the bytes as stored.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// One area's row: lang goes into the server info, folder picks the directory under res/lang, and
// won and lost are the full texts expected for 25 and 0 chips.
struct AreaCase {
    const char* lang;
    const char* folder;
    const char* won;
    const char* lost;
};

class TextAndExitTest : public RoomFixture {};

TEST_F(TextAndExitTest, LuckyBagTextsPerArea) {
    // The same 25 chips read differently: the id_ID text shows them times 10,000, as 250K, the en
    // text as plain 25.
    for (const auto& c : {AreaCase{"id_ID", "id_ID", "Kamu menang 250K chip!", "Belum ada hadiah kali ini."},
                          AreaCase{"en", "en", "You won 25 chips!", "No prize this time."}}) {
        SCOPED_TRACE(c.lang);
        // Starts the row with a new Lang, so that texts loaded for the previous area cannot answer
        // for this one.
        Lang::resetInstance();
        std::string xml = readFile(std::string(CLIENT_SOURCE_DIR) + "/res/lang/" + c.folder + "/Activity.xml");
        // Stops here on an unreadable file; otherwise it would show up later as a puzzling text
        // mismatch.
        ASSERT_FALSE(xml.empty());
        Lang::instance().loadText("Activity", xml);
        GlobalVars::instance().serverInfoModel.lang = c.lang;
        // A new running scene per row keeps the previous row's layers out of the search below.
        auto running = std::make_shared<engine::Scene>();
        engine::director().replaceScene(running);
        reply("activity/lucky-bag/room-bag", {{"chips", 25}});
        reply("activity/lucky-bag/room-bag", {{"chips", 0}});
        std::vector<std::string> texts;
        for (const auto& layer : screen_test::nodesOf<SelfRankLayer>(running.get()))
            texts.push_back(engine::val::textOr(layer->params(), "textLabel"));
        // Comparing whole vectors also checks that two replies made exactly two layers, the win
        // before the loss.
        EXPECT_EQ(texts, (std::vector<std::string>{c.won, c.lost}));
    }
    // The last row leaves English texts loaded; later tests must not inherit them.
    Lang::resetInstance();
}

// The own exit arriving on the table socket itself: the socket is shut from
// inside its own read and stays shut.
TEST_F(TextAndExitTest, SelfExitFromInsideTheTableSocketsOwnDispatch) {
    openScene();
    RoomSocket::instance().connect("h", 9000, true);
    ASSERT_TRUE(RoomSocket::instance().isConnected);
    auto frame = [](uint16_t id, const Value& body) { return engine::frame::encode(id, engine::amf3::encode(body)); };
    // 0xfe0f is 65039, the id the lobby test below hands to publish(). Here it arrives as an
    // encoded frame through the connection, so the handler runs while the socket is still reading.
    net_.last()->pushData(frame(0xfe0f, Value::object()));
    engine::scheduler().advance(0.2, 0.05);
    EXPECT_FALSE(RoomSocket::instance().isConnected);
    EXPECT_NE(MainScene::current(), nullptr);
    engine::scheduler().advance(6, 0.1);  // no automatic reconnection after it
    EXPECT_FALSE(RoomSocket::instance().isConnected);
}

// Without bound hooks the handlers open the common windows on the running scene.
class DefaultWindowsTest : public TextAndExitTest {
protected:
    void SetUp() override {
        TextAndExitTest::SetUp();
        // The director can already be initialised by an earlier test, so it is set up just once.
        if (!engine::director().isInitialized()) {
            ASSERT_TRUE(engine::director().initHeadless(1280, 720));
        }
        engine::FileSystem::resetInstance();
        engine::FileSystem::instance().setSearchPaths({std::string(CLIENT_SOURCE_DIR) + "/res/"});
        // The resolver asks for the FileSystem instance at every lookup and holds no reference to
        // one, so it stays valid when the instance is reset.
        engine::setResourceResolver(
            [](const std::string& name) { return engine::FileSystem::instance().fullPathForFilename(name); });
        engine::LayoutLoader::resetInstance();
        running_ = std::make_shared<engine::Scene>();
        engine::director().replaceScene(running_);
        Lang::resetInstance();
        for (const char* group : {"NationalFestival", "Global", "Activity"}) {
            std::string xml = readFile(std::string(CLIENT_SOURCE_DIR) + "/res/lang/id_ID/" + group + ".xml");
            Lang::instance().loadText(group, xml);
        }
        GlobalVars::instance().serverInfoModel.lang = "id_ID";
    }
    // Undoes SetUp before the base class cleans up. The empty scene takes over and the clock ticks
    // once while resources can still be resolved; the resolver and the file system go after that.
    void TearDown() override {
        Lang::resetInstance();
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        engine::scheduler().advance(0.02);
        engine::setResourceResolver(nullptr);
        engine::FileSystem::resetInstance();
        TextAndExitTest::TearDown();
    }
    // Looks at direct children only and returns the first that is a T or derived from it, or null
    // when there is none.
    template <typename T>
    std::shared_ptr<T> childOfScene() const {
        for (const auto& c : running_->getChildren())
            if (auto w = std::dynamic_pointer_cast<T>(c)) return w;
        return nullptr;
    }
    // Also held by the fixture, so the scene outlives its replacement in the director until the
    // fixture is destroyed.
    std::shared_ptr<engine::Scene> running_;
};

TEST_F(DefaultWindowsTest, GuessRewardPanelOpensTheMailAtTheGiftTab) {
    publish(65047, {{"rate", -1}, {"chips", 25}});
    auto panel = WndManager::instance().get<LeftBottomPopLayer>("leftbottompopwnd");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), running_.get());
    EXPECT_TRUE(panel->hasTimer());
    ASSERT_NE(panel->messageLabel(), nullptr);
    EXPECT_NE(panel->messageLabel()->getString().find("250K"), std::string::npos) << panel->messageLabel()->getString();
    // The button's place is read after this wait, so the tap aims at where the panel stands by
    // then.
    engine::scheduler().advance(0.6);
    engine::Size sz = panel->yesButton()->getContentSize();
    // The centre is taken in the button's own coordinates, then converted: a 100 by 40 button
    // gives (50, 20) before conversion.
    engine::Vec2 p = panel->yesButton()->convertToWorldSpace({sz.width / 2, sz.height / 2});
    engine::director().touchBegan(p);
    engine::director().touchEnded(p);
    auto mail = WndManager::instance().get<MsgWnd>("MsgWnd");
    ASSERT_NE(mail, nullptr);
    // The tab number is one above the message type's constant.
    EXPECT_EQ(mail->selectedTab(), MessageConst::MSG_TYPE_GIFT_PACK + 1);
    // WndManager is shared between tests, so the window is closed here and not left under its key.
    mail->dispose();
}

TEST_F(DefaultWindowsTest, LuckyBagResultLayer) {
    reply("activity/lucky-bag/room-bag", {{"chips", 25}});
    auto layer = childOfScene<SelfRankLayer>();
    ASSERT_NE(layer, nullptr);
    // The parameter keeps the raw 25; the area's form is applied to the text alone.
    EXPECT_EQ(layer->params()["chip"], 25);
    EXPECT_EQ(layer->params()["textLabel"], "Kamu menang 250K chip!");
    // The award as drawn: its text, one confirm button, no tournament title.
    EXPECT_FALSE(layer->broken());
    auto message = layer->findAs<engine::Label>("textLabel");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Kamu menang 250K chip!");
    auto yes = layer->findAs<engine::Button>("yesButton");
    auto no = layer->findAs<engine::Button>("noButton");
    ASSERT_TRUE(yes && no);
    EXPECT_TRUE(yes->isVisible());
    EXPECT_EQ(yes->getTitleText(), Lang::instance().parse(LangConst::GLOBAL_CONFIRM));
    // The second button must exist in the layout but stay hidden.
    EXPECT_FALSE(no->isVisible());
    EXPECT_EQ(layer->textOf("title"), "");
    std::weak_ptr<SelfRankLayer> weak = layer;
    // Drops the test's own reference, so that closing can destroy the layer; yes keeps the button
    // alive for the press.
    layer.reset();
    screen_test::press(*yes);
    // Closed means destroyed or, if something still holds the layer, detached from its parent.
    EXPECT_TRUE(weak.expired() || !weak.lock()->getParent());
}

TEST_F(DefaultWindowsTest, OwnExitReturnsToTheLobbyPageThePlayerCameFrom) {
    // The player came to the table from the room list: the new lobby shows it.
    WndManager::instance().setText("prewnd", "roomlistwnd");
    LobbyInfoModel::instance().lobbyInfo.changeRoom = -1;
    publish(65039, Value());
    auto lobby = MainScene::current();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(engine::director().getRunningScene(), lobby);
    auto list = WndManager::instance().get<RoomListWnd>(std::string(RoomListWnd::WND_KEY));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getParent(), lobby.get());
    // Closed before the next exit, so that the check at the end cannot find this old list.
    list->dispose();

    // From a Sit-and-Go room: the tournament hall on its Sit-and-Go panel.
    WndManager::instance().setText("prewnd", "sitandgownd");
    LobbyInfoModel::instance().lobbyInfo.changeRoom = -1;
    publish(65039, Value());
    // Fetched again, because the hall must hang on the lobby that is current after this second
    // exit.
    lobby = MainScene::current();
    ASSERT_NE(lobby, nullptr);
    auto hall = WndManager::instance().get<TurnamenListWnd>(std::string(TurnamenListWnd::WND_KEY));
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->getParent(), lobby.get());
    EXPECT_EQ(hall->shownTab(), TurnamenListWnd::Tab::SitAndGo);

    // From the quick start: the lobby alone.
    hall->dispose();
    WndManager::instance().setText("prewnd", "mainwnd");
    publish(65039, Value());
    // Both windows were disposed above, so either one found here would have been opened by this
    // last exit.
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(RoomListWnd::WND_KEY)));
    EXPECT_FALSE(WndManager::instance().hasWnd(std::string(TurnamenListWnd::WND_KEY)));
}
