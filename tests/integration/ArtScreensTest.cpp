// The screens of the start-up road drawn with the built art, in both areas and
// at the screen sizes fitting allows: the
// login scene, the loading screen, the offline alert, a toast with its button,
// the waiting screen and the spinner. Each is written as a PNG into the build
// folder (art-screens/) to be looked at, and none may miss an image.
#include <filesystem>
#include <ostream>

#include "InProcessApp.h"
#include "app/lang/LangConst.h"
#include "app/scenes/LoadingLayer.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "common/LoadingActionLayer.h"
#include "common/WaitingLayer.h"
#include "engine/core/Label.h"

namespace {

struct ArtCase {
    const char* area;
    int width, height;
};
void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.area << "_" << c.width << "x" << c.height; }

class ArtScreensTest : public InProcessApp, public ::testing::WithParamInterface<ArtCase> {
protected:
    void SetUp() override {
        InProcessApp::SetUp();
        engine::director().resize(GetParam().width, GetParam().height);
        engine::Settings::instance().set(engine::settings_key::kArea, GetParam().area);
        boot::initBootValues("windows");  // the area is read at boot
        startServer(std::nullopt);
        startClient();
    }
    void TearDown() override {
        InProcessApp::TearDown();
        engine::director().resize(1280, 720);
    }
    // Writes the running scene as art-screens/<area>_<size>_<name>.png; a scene with
    // its images drawn does not compress to a few KB (the flat spinner backdrop
    // is the plainest).
    void shot(const std::string& name) {
        const std::string dir = std::string(CLIENT_BINARY_DIR) + "/art-screens/";
        std::filesystem::create_directories(dir);
        const ArtCase& c = GetParam();
        const std::string path =
            dir + c.area + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + name + ".png";
        ASSERT_TRUE(engine::director().screenshot(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 8000u) << path;
    }
    void expectNoMissingImage() {
        for (const Line& l : log) EXPECT_EQ(l.text.find("image not found"), std::string::npos) << l.text;
    }
    // The caption's drawn box lies inside its button.
    static void expectCaptionInside(const engine::ButtonPtr& b) {
        ASSERT_TRUE(b);
        auto t = b->getTitleRenderer();
        const engine::Size bs = b->getContentSize(), ts = t->getContentSize();
        SCOPED_TRACE(t->getString());
        EXPECT_LE(ts.width * t->getScale(), bs.width);
        EXPECT_LE(ts.height * t->getScale(), bs.height);
    }
};

TEST_P(ArtScreensTest, StartUpScreensUseOnlyBuiltArt) {
    auto scene = LoginScene::current();
    runFor(0.2);
    shot("login");

    LoadingLayerParams lp;
    lp.time = 4;
    auto loading = LoadingLayer::create(lp);
    scene->addChild(loading, 1000);
    runFor(2.5);
    shot("loading");
    loading->dispose();

    // The offline alert: the longest captions of the start-up road.
    AlertParams ap;
    ap.text = langText(LangConst::GLOBAL_NETWORK_CONNECT_ERROR);
    ap.btntext1 = langText(LangConst::GLOBAL_CANCEL);
    ap.btntext2 = langText(LangConst::GLOBAL_CONFIRM);
    auto alert = Alert::show(ap, scene.get());
    runFor(0.6);
    expectCaptionInside(alert->buttonL());
    expectCaptionInside(alert->buttonR());
    shot("alert");
    alert->closeWnd();

    DownTipParams tp;
    tp.text = langText(LangConst::LOBBY_NO_ROOM_CAN_ENTER);
    tp.muid = 7;
    auto tip = TopDownTip::show(tp, scene.get());
    runFor(0.7);
    expectCaptionInside(tip->button());
    shot("toast");
    tip->removeFromParent(true);

    for (const char* type : {"login", "room"}) {
        WaitingParams wp;
        wp.type = type;
        wp.text = langText(LangConst::LOBBY_SNG_WAITING);
        auto waiting = WaitingLayer::create(wp);
        scene->addChild(waiting, 1000);
        runFor(0.1);
        shot(std::string("waiting_") + type);
        waiting->removeFromParent(true);
    }

    auto spinner = LoadingActionLayer::show(3, scene.get());
    runFor(0.4);
    shot("spinner");
    expectNoMissingImage();
}

// Both areas at the design size; the wider and the narrower screens that screen
// fitting allows.
INSTANTIATE_TEST_SUITE_P(AreasAndSizes, ArtScreensTest,
                         ::testing::Values(ArtCase{"id", 1280, 720}, ArtCase{"global", 1280, 720},
                                           ArtCase{"id", 1600, 720}, ArtCase{"id", 1024, 768}));

}  // namespace
