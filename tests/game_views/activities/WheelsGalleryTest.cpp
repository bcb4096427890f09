// The wheels, turntables, slot machine and Lftar game drawn headless into
// <build>/wheels/ at the three screen sizes, at rest and mid-motion, to be
// looked at; none may miss an image.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game_views/WidgetFixture.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/net/HTTPRequest.h"
#include "app/platform/ScreenUtils.h"
#include "app/table/InitTbl.h"
#include "app/table/TblManager.h"
#include "app/utils/Area.h"
#include "app/views/activities/BigWheelWnd.h"
#include "app/views/activities/LftarGameWnd.h"
#include "app/views/activities/SlotWnd.h"
#include "app/views/activities/TokenWheelRewardWnd.h"
#include "app/views/activities/TokenWheelWnd.h"
#include "app/views/activities/TurnTableLayers.h"
#include "app/views/activities/WheelWnd.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "tests/support/RecordingHttpClient.h"

using namespace engine;

namespace {
// Plays each wheel-like game with made-up server replies and takes pictures at chosen moments of
// its motion. One test repeats the whole round at three screen sizes, giving each game a new scene
// so that nothing of the one before is left in view. Model data is set before a window is created,
// replies are handed straight to its handlers, and advance() moves the clock to the moment wanted.
// Missing images are collected from the log and reported in TearDown.
class WheelsGallery : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The recording client goes in before HTTPRequest is reset and initialised, so requests
        // made by the games meet it and not a real connection.
        setHttp(std::make_unique<RecordingHttpClient>());
        HTTPRequest::resetInstance();
        HTTPRequest::instance().init();
        // The tables are read from the source tree.
        oldCwd_ = std::filesystem::current_path();
        // The working directory belongs to the whole process, so the old one is kept and TearDown
        // puts it back for later tests.
        std::filesystem::current_path(CLIENT_SOURCE_DIR);
        setCurrentArea("id");
        TblManager::resetInstance();
        InitTbl::init();
        ActivityInfoModel::resetInstance();
        LobbyInfoModel::resetInstance();
        setLogSink([this](std::string_view line) {
            if (line.find("image not found") != std::string_view::npos) missing.emplace_back(line);
        });
    }
    void TearDown() override {
        // Removed first, because the sink writes into a member of this fixture.
        setLogSink(nullptr);
        for (const auto& m : missing) ADD_FAILURE() << m;
        WidgetTest::TearDown();
        std::filesystem::current_path(oldCwd_);
    }
    // The window size is read here for the background, so any resize must come before this call.
    // The short advance at the end lets the director carry out the scene change before a game is
    // added.
    void freshScene() {
        scene = std::make_shared<Scene>();
        auto bg = std::make_shared<Sprite>("images/common/scene_bg.png");
        bg->setAnchorPoint({0, 0});
        bg->setContentSize(director().getWinSize());
        scene->addChild(bg, -10);
        director().replaceScene(scene);
        advance(0.02);
    }
    void shot(const std::string& name) {
        const std::string dir = std::string(CLIENT_BINARY_DIR) + "/wheels/";
        std::filesystem::create_directories(dir);
        const std::string path = dir + name + "-" + size_ + ".png";
        // A frame of zero length draws the current state without moving the clock, so a turning
        // wheel is caught exactly where advance() left it.
        director().frame(0);
        ASSERT_TRUE(director().screenshot(path)) << path;
    }
    std::vector<std::string> missing;
    // Becomes part of the file name, as in "lucky-1280x720.png", so the three rounds do not
    // overwrite each other's pictures.
    std::string size_;
    std::filesystem::path oldCwd_;
};

TEST_F(WheelsGallery, EveryWheelAtRestAndInMotion) {
    GlobalVars::instance().selfInfo->money = 100000;
    GlobalVars::instance().selfInfo->yuanbao = 1234;
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {1600, 720}, {1024, 768}}) {
        // Comes before any scene or window is built, since the background and the "scale"
        // parameters are worked out from the current size.
        director().resize(w, h);
        size_ = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));

        freshScene();
        LobbyInfoModel::instance().lobbyInfo.wheelInInfo = Value{{"res_times", 7}};
        auto lucky = WheelWnd::create(scene.get());
        lucky->handleData();
        advance(0.3);
        shot("lucky");
        // The first handleData() call, without arguments, shows the wheel at rest; this one passes
        // a result and sets it turning.
        lucky->handleData(Value{{"id", 3}});
        advance(2.5);
        shot("lucky-turning");
        lucky->toggleHelp();
        advance(3);
        shot("lucky-help");

        freshScene();
        ActivityInfoModel::instance().tokenWheelInfo.freeTimeLeft = 3725;
        auto token = TokenWheelWnd::create(scene.get(), Value{{"scale", getScaleH()}});
        advance(0.3);
        shot("token");
        token->updateSelectLabels(2);
        token->toggleLevels();
        shot("token-levels");
        // Closes the level list again, so it does not cover the turning wheel.
        token->toggleLevels();
        // The winning place is read from the model, so it must be there before receiveAndPlay().
        ActivityInfoModel::instance().tokenWheelInfo.rewardPos = 13;
        token->receiveAndPlay();
        advance(2);
        shot("token-turning");
        // Together with the 2 s above, the win picture is taken 4.3 s after the start.
        advance(2.3);
        shot("token-win");
        // The reward popup would hide the next picture. It is looked up by key and may be absent,
        // hence the check.
        if (auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY))
            popup->dispose();
        token->updateSelectLabels(3);
        token->start();
        advance(0.3);
        shot("token-short");

        freshScene();
        auto big = BigWheelWnd::create(scene.get());
        big->receiveCaishen(Value{{"res_times", 3}});
        advance(0.3);
        shot("caishen");
        big->startCaishen();
        // Stands in for the server's answer to startCaishen(): one try fewer than the 3 given
        // before, and the prize to stop at.
        big->receiveStartCaishen(Value{{"res_times", 2}, {"reward_id", 5}});
        advance(1.2);
        shot("caishen-running");
        // 400 steps of 0.01 s make 4 s, so the prize picture comes 5.2 s after the reply.
        for (int i = 0; i < 400; ++i) advance(0.01);
        shot("caishen-prize");

        freshScene();
        auto nov = NovTurnTableLayer::create(scene.get());
        nov->handleData(2);
        advance(0.3);
        shot("topup");
        nov->start();
        nov->startTurntable(Value{{"reward_id", 3}, {"times", 1}});
        advance(7);
        shot("topup-prize");

        freshScene();
        auto sup = SuperTurnTableLayer::create(scene.get());
        advance(0.3);
        shot("super");
        sup->startPlay();
        // The reward is named only once the lights are running, as it would be when a reply comes
        // in after the start.
        sup->selectReward(8);
        for (int i = 0; i < 100; ++i) advance(0.01);
        shot("super-running");
        // Another 3 s after the first 1 s, 4 s in all.
        for (int i = 0; i < 300; ++i) advance(0.01);
        shot("super-prize");

        freshScene();
        auto slot = SlotWnd::create(scene.get());
        advance(0.3);
        shot("slot");
        slot->startSlot();
        // Three different cards and no chips make this the losing result shown in the last slot
        // picture.
        slot->handleData(Value{{"card", {1, 7, 4}}, {"chips", 0}});
        advance(1.5);
        shot("slot-spinning");
        advance(3);
        shot("slot-loss");

        freshScene();
        ActivityInfoModel::instance().lftarGameInfo.playCount = 157;
        ActivityInfoModel::instance().lftarGameInfo.setReward(0);
        LftarGameWnd::create(scene.get(), Value{{"scale", getScaleH()}});
        advance(0.3);
        shot("lftar");
    }
    // The director is shared between tests, so the usual size is restored for those that follow.
    director().resize(1280, 720);
}
}  // namespace
