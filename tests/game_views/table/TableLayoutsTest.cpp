// The layout files of the buy-in dialog, the stand-up dialog and the raise
// panel: the nodes the views and the screen scripts find in them, where the
// dialogs land on each screen size, and what the views do without their file.
#include <string>
#include <vector>

#include "tests/game_views/WidgetFixture.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/LangConst.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/RaiseSlider.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {
// Checks the three table layout files against the code that uses them. The first test loads each
// file and looks up its nodes by name, with isKind confirming by cast that each node is the widget
// class expected. The second opens both dialogs at three screen sizes and measures their boxes,
// and the third makes the file lookup fail and drives the same views without a layout.
// LayoutLoader, the room model and the player's own record are shared singletons, so each test
// sets the values it needs before it builds a window.
enum class Kind { Text, Button, Slider, CheckBox, Image };

// A cast also accepts classes derived from the one asked for, and a null node gives false for
// every kind.
bool isKind(const NodePtr& n, Kind k) {
    switch (k) {
        case Kind::Text: return std::dynamic_pointer_cast<engine::Text>(n) != nullptr;
        case Kind::Button: return std::dynamic_pointer_cast<engine::Button>(n) != nullptr;
        case Kind::Slider: return std::dynamic_pointer_cast<engine::Slider>(n) != nullptr;
        case Kind::CheckBox: return std::dynamic_pointer_cast<engine::CheckBox>(n) != nullptr;
        case Kind::Image: return std::dynamic_pointer_cast<engine::ImageView>(n) != nullptr;
    }
    // Reached only by a value outside the enum; it keeps a return on every path.
    return false;
}

struct NodeOf {
    const char* name;
    Kind kind;
};

struct LayoutCase {
    const char* file;
    std::vector<NodeOf> nodes;
};
}  // namespace

class TableLayoutsTest : public WidgetTest {};

// The names are the contract between layout and code: a node renamed or given another widget type
// in a file fails here with the file and node named.
TEST_F(TableLayoutsTest, EachLayoutHasTheNodesItsViewFinds) {
    const std::vector<LayoutCase> cases = {
        {BuyPopWnd::LAYOUT,
         {{"storageLabel", Kind::Text},
          {"minBuy", Kind::Text},
          {"maxBuy", Kind::Text},
          {"buyMoney", Kind::Text},
          {"slider", Kind::Slider},
          {"arrow", Kind::Image},
          {"minimumButton", Kind::Button},
          {"maximumButton", Kind::Button},
          {"autoBuyCheckBox", Kind::CheckBox},
          {"autoBuyLabel", Kind::Text},
          {"needChipLabel", Kind::Text},
          {"yesButton", Kind::Button},
          {"closeButton", Kind::Button}}},
        {StandUpWnd::LAYOUT,
         {{"textLabel", Kind::Text},
          {"yesButton", Kind::Button},
          {"noButton", Kind::Button},
          {"closeButton", Kind::Button}}},
        {RaiseSlider::LAYOUT,
         {{"RaiseBarBg", Kind::Image},
          {"RaiseAmountText", Kind::Text},
          {"RaiseButton1", Kind::Button},
          {"RaiseButton2", Kind::Button},
          {"RaiseButton3", Kind::Button},
          {"RaiseButton4", Kind::Button},
          {"AddButton", Kind::Button},
          {"MinusButton", Kind::Button}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(LayoutLoader::instance().preload(c.file));
        auto root = LayoutLoader::instance().load(c.file);
        for (const auto& n : c.nodes) {
            auto found = root->findByName(n.name);
            // ASSERT ends the test at the first missing node, so later nodes and files are not
            // reported until that one is mended.
            ASSERT_NE(found, nullptr) << n.name;
            EXPECT_TRUE(isKind(found, n.kind)) << n.name;
        }
    }
    // The stand-up question wraps in its box; the buy-in slider runs across.
    auto standUp = LayoutLoader::instance().load(StandUpWnd::LAYOUT);
    EXPECT_EQ(standUp->findByName("textLabel")->getContentSize().width, 300);
    EXPECT_EQ(standUp->findByName("textLabel")->getContentSize().height, 120);
    auto buy = LayoutLoader::instance().load(BuyPopWnd::LAYOUT);
    EXPECT_EQ(buy->findAs<engine::Slider>("slider")->getDirection(), engine::Slider::Direction::Horizontal);
    // The arrow follows the slider from the bar's left end, 5.28 units per step.
    EXPECT_EQ(buy->findByName("slider")->getPositionX(), 65);
    // The slider runs from 0 to 100, so 100 steps of 5.28 units make 528, and the arrow ends at 65
    // + 528 = 593. A layout with another width would part the arrow from the thumb.
    EXPECT_EQ(buy->findByName("slider")->getContentSize().width, 528);
}

TEST_F(TableLayoutsTest, DialogsSitWholeInTheMiddleOfEveryScreen) {
    RoomInfoModel::instance().roomInfo.minBuy = 1000;
    RoomInfoModel::instance().roomInfo.maxBuy = 20000;
    // Far above the minimum buy-in, so the dialog opens in its normal state and not the recharge
    // one.
    GlobalVars::instance().selfInfo->money = 1000000000000;
    for (auto [w, h] : {std::pair{1280, 720}, {1600, 720}, {1024, 768}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        director().resize(w, h);
        const Size win = director().getWinSize();
        BuyPopParams bp;
        bp.parent = scene.get();
        std::vector<std::shared_ptr<Wnd>> dialogs{makeWnd<BuyPopWnd>(bp)};
        // The buy-in dialog gets its parent through its parameters, while the stand-up dialog is
        // added to the scene by the caller.
        auto st = makeWnd<StandUpWnd>(StandUpParams{});
        scene->addChild(st);
        dialogs.push_back(st);
        advance(0.3);  // past the opening pop
        for (const auto& d : dialogs) {
            ASSERT_NE(d->layout(), nullptr);
            // The box is measured in world units and compared with the window size read after the
            // resize, so both use the same scale.
            const Rect box = d->layout()->getWorldBoundingBox();
            EXPECT_GE(box.minX(), 0);
            EXPECT_GE(box.minY(), 0);
            EXPECT_LE(box.maxX(), win.width);
            EXPECT_LE(box.maxY(), win.height);
            EXPECT_NEAR(box.midX(), win.width / 2, 1);
            EXPECT_NEAR(box.midY(), win.height / 2, 1);
            // Both dialogs are closed before the next size, so each round measures windows built
            // for its own screen.
            d->dispose();
        }
    }
}

TEST_F(TableLayoutsTest, WithoutTheirFilesTheViewsOpenEmptyAndStillClose) {
    // A broken install: no layout file is found.
    LayoutLoader::instance().setResolver([](const std::string&) { return std::string(); });
    RoomInfoModel::instance().roomInfo.minBuy = 100;
    RoomInfoModel::instance().roomInfo.maxBuy = 2000;
    GlobalVars::instance().selfInfo->money = 10000;
    int results = 0;
    BuyPopParams bp;
    bp.parent = scene.get();
    bp.callBack = [&](const BuyPopParams::Result&) { ++results; };
    auto buy = makeWnd<BuyPopWnd>(bp);
    // With no slider or label nodes to write to, these calls must still return normally.
    buy->setSliderValue(100);
    buy->updateMoneyLabel();
    EXPECT_EQ(buy->findByName("yesButton"), nullptr);
    buy->dispose();
    EXPECT_FALSE(WndManager::instance().getWnd(BuyPopWnd::KEY));
    // Closing by dispose is not a confirmation, so the callback has not run.
    EXPECT_EQ(results, 0);

    auto st = makeWnd<StandUpWnd>(StandUpParams{});
    scene->addChild(st);
    EXPECT_EQ(st->text(), text(LangConst::ROOM_HAVE_A_REST) + "?");
    st->dispose();
    EXPECT_FALSE(WndManager::instance().getWnd(StandUpWnd::KEY));

    auto panel = RaiseSlider::create(scene.get(), [] {});
    // A range of 200 to 1200; open then gives the big blind of 100, which is the size of one step,
    // so one step up from 200 is 300.
    panel->setTurn(200, 1200, 0);
    panel->open(100, true, true);
    panel->setString("$200");
    panel->setSliderButton(1);
    EXPECT_EQ(panel->getSliderBarValue(), 300);  // its own slider still steps
    panel->pressQuick(1);
    // Quick button 1 is the all-in, the top of the range.
    EXPECT_EQ(panel->getRaiseChip(), 1200);
    panel->setPanelVisible(false);
    EXPECT_FALSE(panel->isPanelVisible());
    // The panel's node leaves the scene as well, so a search by its name finds nothing.
    panel->removeFromParent();
    EXPECT_EQ(scene->findByName("RaiseSlider"), nullptr);
}
