// The list shop, the VIP card page and the buy-or-give dialog, which no lobby
// control opens yet, drawn at the three screen sizes in both areas into
// <build>/shop-views/; an image the art step did not make fails the test.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/game_views/WidgetFixture.h"
#include "app/app/Boot.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/table/InitTbl.h"
#include "app/utils/Area.h"
#include "app/table/TblManager.h"
#include "app/views/shop/NewShopWnd.h"
#include "app/views/shop/PresentWnd.h"
#include "app/views/shop/ShopVIPWnd.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// Draws the shop windows in each state and saves one PNG per state, area and screen size. While a
// test runs, SetUp's log sink collects every line that reports an image not found, and TearDown
// turns each into a failure, so one run names them all. The test calls useArea before it builds
// that area's windows, because the language files, search paths and item tables all change with
// the area. Each window is then created, drawn through shot and disposed in turn.
class ShopGalleryTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        engine::setLogSink([this](std::string_view line) {
            // The sink is handed a view of the line, so the text is copied into a string that
            // lasts until TearDown.
            if (line.find("image not found") != std::string_view::npos) missing.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken off before the object goes away.
        engine::setLogSink(nullptr);
        for (const auto& m : missing) ADD_FAILURE() << m;
        WidgetTest::TearDown();
    }
    void useArea(const std::string& area) {
        setCurrentArea(area);
        Lang::resetInstance();
        // For "id" the last path is lang/id_ID/; "global" falls to lang/en/.
        FileSystem::instance().setSearchPaths({std::string(CLIENT_BINARY_DIR) + "/res/", packagedRes(),
                                               packagedRes() + (area == "id" ? "lang/id_ID/" : "lang/en/")});
        for (std::string_view group : LANG_XML) Lang::instance().initXML(std::string(group) + ".xml");
        // Rebuilt after the paths and strings are switched, so the tables are filled with the new
        // area already in force.
        TblManager::resetInstance();
        InitTbl::init();
    }
    void shot(const std::string& name) {
        scheduler().advance(0.3);
        const std::string dir = std::string(CLIENT_BINARY_DIR) + "/shop-views/";
        std::filesystem::create_directories(dir);
        const std::string path = dir + name + ".png";
        // A failed ASSERT in a helper leaves only the helper; the test goes on to the next
        // picture.
        ASSERT_TRUE(director().screenshot(path)) << path;
    }
    std::vector<std::string> missing;
};

TEST_F(ShopGalleryTest, ListShopVipPageAndDialog) {
    const std::vector<std::tuple<int, int, std::string>> sizes = {
        {1280, 720, ""}, {1600, 720, "-wide"}, {1024, 768, "-narrow"}};
    for (const std::string area : {"id", "global"}) {
        useArea(area);
        auto& self = *GlobalVars::instance().selfInfo;
        self.playerId = 42;
        self.playerName = "Pemain Uji";
        self.money = 9000;
        self.yuanbao = 120;
        self.canBuySpree = {true, false, true};
        LobbyInfoModel::instance().lobbyInfo.setFriends(
            Value::array({{{"player_id", 77}, {"player_name", "Siti Rahayu Kusumawardhani"}, {"uid", "u77"}},
                          {{"player_id", 78}, {"player_name", "Budi"}, {"uid", "u78"}}}),
            false);
        // Six pictures for each pair of area and size, 36 in all; the tag gives names such as
        // list-shop-props-id-wide.png.
        for (const auto& [w, h, suffix] : sizes) {
            director().resize(w, h);
            const std::string tag = area + suffix;
            auto s = std::make_shared<Scene>();
            director().replaceScene(s);
            auto shop = NewShopWnd::create(s.get());
            // The message is evaluated only on failure, so front() is not called on an empty
            // problem list.
            EXPECT_FALSE(shop->broken()) << shop->problems().front();
            shot("list-shop-props-" + tag);
            shop->dispose();
            shop = NewShopWnd::create(s.get(), {{"index", 2}});
            shot("list-shop-gifts-" + tag);
            shop->dispose();
            shop = NewShopWnd::create(s.get(), {{"index", 3}});
            shot("list-shop-packs-" + tag);
            // The page and the dialog are opened on the third shop window, which therefore stays
            // open until the end of the round.
            auto vip = ShopVIPWnd::create(shop.get(), {{"vipType", 3}});
            EXPECT_FALSE(vip->broken()) << vip->problems().front();
            shot("vip-page-" + tag);
            vip->dispose();
            auto dialog = PresentWnd::create(shop.get(), {{"itemId", 2004}, {"channel", 2}});
            EXPECT_FALSE(dialog->broken()) << dialog->problems().front();
            dialog->changeQuantity(1);
            shot("present-buy-" + tag);
            // Player 77 is one of the two friends put into the lobby model above.
            dialog->selectPlayer(77);
            dialog->findByName("friendList")->setVisible(true);
            shot("present-give-" + tag);
            shop->dispose();
        }
    }
    // Screen size and area are shared by the whole process, so the values later tests expect are
    // put back.
    director().resize(1280, 720);
    setCurrentArea("id");
}

}  // namespace
