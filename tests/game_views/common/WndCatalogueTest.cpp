// Every window of the catalogue opens at the three screen sizes in both areas
// with every node and text it needs.
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/game_views/LayoutCheck.h"
#include "tests/game_views/WidgetFixture.h"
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

// Windows whose layout check still finds a fault, each with its first
// finding; an entry goes when its window is mended.
const std::map<std::string, std::string> kStillFailing = {};

TEST_F(WndCatalogueTest, EveryWindowKeepsItsTextsInsideAndItsControlsClear) {
    const std::vector<std::tuple<int, int>> sizes = {{1280, 720}, {1600, 720}, {1024, 768}};
    std::map<std::string, std::vector<std::string>> findings;
    // The windows that show the player's own name draw the long one themselves.
    GlobalVars::instance().selfInfo->playerName = layoutcheck::kLongName;
    for (const std::string area : {"id", "global"}) {
        useArea(area);
        const auto texts = layoutcheck::longestTexts(packagedRes() + "lang", area == "id" ? "id_ID" : "en");
        for (auto [w, h] : sizes) {
            director().resize(w, h);
            const std::string where = area + " " + std::to_string(w) + "x" + std::to_string(h) + ": ";
            for (const auto& entry : WndCatalogue::instance().entries()) {
                auto scene = std::make_shared<Scene>();
                director().replaceScene(scene);
                auto wnd = entry.open(scene.get());
                ASSERT_NE(wnd, nullptr);
                scheduler().advance(Wnd::kAnimSeconds + 0.05);
                // A strip that slides in is checked where it comes to rest;
                // endless motions (lights, wheels) stop the wait at its cap.
                for (double t = 0; t < 0.6 && layoutcheck::moving(*wnd); t += 1.0 / 30) scheduler().advance(1.0 / 30);
                layoutcheck::fillLongest(*wnd, texts);
                // Drawn twice: labels take the size they are drawn at.
                director().drawScene();
                director().drawScene();
                for (auto& f : layoutcheck::check(*wnd)) findings[entry.className].push_back(where + f);
                wnd->dispose();
            }
        }
    }
    director().resize(1280, 720);
    std::set<std::string> mended;
    for (const auto& entry : WndCatalogue::instance().entries()) {
        const auto& found = findings[entry.className];
        const bool listed = kStillFailing.count(entry.className) > 0;
        if (!found.empty() && !listed) {
            std::string all;
            for (const auto& f : found) all += "\n  " + f;
            ADD_FAILURE() << entry.className << ":" << all;
        }
        if (found.empty() && listed) mended.insert(entry.className);
        if (!found.empty() && std::getenv("LAYOUT_CHECK_REPORT"))
            std::cout << "    {\"" << entry.className << "\", \"" << found.front() << "\"}, // " << found.size()
                      << "\n";
    }
    // A listed window that passes now is mended: its entry can go.
    for (const auto& m : mended) std::cout << "layout check: " << m << " passes now\n";
}

}  // namespace
