// Every window of the catalogue opens at the three screen sizes in both areas
// with every node and text it needs.
#include <string>
#include <tuple>
#include <vector>

#include "WidgetFixture.h"
#include "app/app/Wnd.h"
#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"

using namespace engine;

namespace {

class WndCatalogueTest : public WidgetTest {
protected:
    void useArea(const std::string& area) {
        CURRENT_AREA = area;
        Lang::resetInstance();
        FileSystem::instance().setSearchPaths({std::string(CLIENT_BINARY_DIR) + "/res/", packagedRes(),
                                               packagedRes() + (area == "id" ? "lang/id_ID/" : "lang/en/")});
        for (std::string_view group : LANG_XML) Lang::instance().initXML(std::string(group) + ".xml");
    }
};

TEST_F(WndCatalogueTest, EveryWindowOpensWholeAtEverySizeInBothAreas) {
    // The windows enter themselves from their own files; none entered means
    // the game library lost them at link time.
    ASSERT_FALSE(WndCatalogue::instance().entries().empty());
    const std::vector<std::tuple<int, int>> sizes = {{1280, 720}, {1600, 720}, {1024, 768}};
    for (const std::string area : {"id", "global"}) {
        useArea(area);
        for (auto [w, h] : sizes) {
            director().resize(w, h);
            for (const auto& entry : WndCatalogue::instance().entries()) {
                SCOPED_TRACE(entry.className + " " + area + " " + std::to_string(w) + "x" + std::to_string(h));
                auto scene = std::make_shared<Scene>();
                director().replaceScene(scene);
                auto wnd = entry.open(scene.get());
                ASSERT_NE(wnd, nullptr);
                EXPECT_EQ(wnd->getName(), entry.className);
                EXPECT_FALSE(wnd->broken()) << (wnd->problems().empty() ? "" : wnd->problems().front());
                scheduler().advance(Wnd::kAnimSeconds + 0.05);
                wnd->dispose();
                EXPECT_EQ(errors, 0);
            }
        }
    }
    director().resize(1280, 720);
}

}  // namespace
