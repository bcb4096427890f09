// The layout check itself on small windows made here: what a page and a dialog
// count as a text's box.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/game_views/LayoutCheck.h"
#include "tests/game_views/WidgetFixture.h"

using namespace engine;

namespace {

class LayoutCheckTest : public WidgetTest {
protected:
    std::shared_ptr<Node> wnd = std::make_shared<Node>();

    void SetUp() override {
        WidgetTest::SetUp();
        scene->addChild(wnd);
    }
    std::shared_ptr<Sprite> picture(Node& parent, float x, float y, float w, float h) {
        auto s = std::make_shared<Sprite>();
        s->setAnchorPoint({0, 0});
        s->setPosition({x, y});
        s->setContentSize({w, h});
        parent.addChild(s);
        return s;
    }
    std::shared_ptr<Label> text(Node& parent, const std::string& s, float x, float y) {
        auto l = std::make_shared<Label>(s, "Arial", 24);
        l->setName("probe");
        l->setAnchorPoint({0, 0});
        l->setPosition({x, y});
        parent.addChild(l);
        return l;
    }
    std::vector<std::string> findings() {
        director().drawScene();
        return layoutcheck::check(*wnd);
    }
};

bool has(const std::vector<std::string>& found, const std::string& start) {
    for (const auto& f : found)
        if (f.rfind(start, 0) == 0) return true;
    return false;
}

TEST_F(LayoutCheckTest, APageHoldsItsTextsToTheirSectionsAndTheScreen) {
    struct Case {
        const char* what;
        float x, y;           // where the text starts
        const char* finding;  // the finding it gives, "" for none
    };
    // A page: a backdrop over the whole screen, a section box of 500 x 300 at
    // (100, 100); the texts are about 110 x 28.
    const std::vector<Case> cases = {
        {"inside the section", 150, 200, ""},
        {"between the sections, on the page", 700, 600, ""},
        {"mostly in the section, past its right edge", 520, 200, "text leaves its box"},
        {"off the screen", 1250, 600, "text off the screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wnd->removeAllChildren();
        picture(*wnd, 0, 0, 1280, 720);
        picture(*wnd, 100, 100, 500, 300);
        text(*wnd, "Pengaturan", c.x, c.y);
        const auto found = findings();
        if (*c.finding) EXPECT_TRUE(has(found, c.finding)) << (found.empty() ? "no finding" : found.front());
        else EXPECT_TRUE(found.empty()) << found.front();
    }
}

TEST_F(LayoutCheckTest, ADialogHoldsEveryTextToItsPanel) {
    // No backdrop: the largest picture is the panel, and a text beside it is
    // outside, however free the screen is there.
    picture(*wnd, 300, 150, 600, 400);
    text(*wnd, "Pengaturan", 950, 300);
    EXPECT_TRUE(has(findings(), "text outside its panel"));
}

TEST_F(LayoutCheckTest, NameLabelsAreFilledWithALongName) {
    // A list row of 200 on a page: its name label, empty until a record comes,
    // gets the long name; only one held to its row's width passes.
    for (float room : {0.0f, 180.0f}) {
        SCOPED_TRACE(room);
        wnd->removeAllChildren();
        picture(*wnd, 0, 0, 1280, 720);
        auto row = picture(*wnd, 100, 100, 200, 40);
        auto name = std::make_shared<Text>("", "Arial", 24);
        name->setName("playerName");
        name->setAnchorPoint({0, 0});
        name->setPosition({10, 5});
        if (room > 0) name->getLabel()->setMaxLineWidth(room);
        row->addChild(name);
        layoutcheck::fillLongest(*wnd);
        EXPECT_EQ(name->getString(), layoutcheck::kLongName);
        const auto found = findings();
        if (room > 0) EXPECT_TRUE(found.empty()) << found.front();
        else EXPECT_TRUE(has(found, "text leaves its box"));
    }
}

TEST_F(LayoutCheckTest, LanguageTextsAreFilledWithTheLongestTextOfTheirKey) {
    // Two languages of one group; each area's caption becomes the longest text
    // its key has in either, a caption two keys share takes the longer of
    // theirs, and a text with arguments stays as it is.
    const auto dir = std::filesystem::temp_directory_path() / ("layoutcheck-lang-" + std::to_string(::getpid()));
    const auto write = [&](const std::string& folder, const std::string& body) {
        std::filesystem::create_directories(dir / folder);
        std::ofstream(dir / folder / "Global.xml") << "<?xml version=\"1.0\"?>\n<Global>\n" << body << "</Global>\n";
    };
    write("aa",
          "  <text code=\"CLOSE\" content=\"Tutup\"/>\n  <text code=\"SET\" content=\"Pengaturan suara\"/>\n"
          "  <text code=\"YES\" content=\"Ya\"/>\n  <text code=\"SURE\" content=\"Ya\"/>\n"
          "  <text code=\"GIFT\" content=\"Hadiah %s\"/>\n");
    write("bb",
          "  <text code=\"CLOSE\" content=\"Close this window\"/>\n  <text code=\"SET\" content=\"Sound\"/>\n"
          "  <text code=\"YES\" content=\"Yes\"/>\n  <text code=\"SURE\" content=\"Yes, surely\"/>\n"
          "  <text code=\"GIFT\" content=\"A very long gift text %s\"/>\n");
    struct Case {
        const char* area;
        const char* shown;
        const char* filled;
    };
    const std::vector<Case> cases = {
        {"aa", "Tutup", "Close this window"}, {"aa", "Pengaturan suara", "Pengaturan suara"},
        {"bb", "Sound", "Pengaturan suara"},  {"aa", "Ya", "Yes, surely"},
        {"aa", "Hadiah %s", "Hadiah %s"},     {"bb", "Not a language text", "Not a language text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.shown);
        const auto texts = layoutcheck::longestTexts(dir.string(), c.area);
        wnd->removeAllChildren();
        auto label = text(*wnd, c.shown, 10, 10);
        auto field = std::make_shared<Text>(c.shown, "Arial", 24);
        wnd->addChild(field);
        auto button = std::make_shared<Button>();
        button->setTitleText(c.shown);
        wnd->addChild(button);
        layoutcheck::fillLongest(*wnd, texts);
        EXPECT_EQ(label->getString(), c.filled);
        EXPECT_EQ(field->getString(), c.filled);
        EXPECT_EQ(button->getTitleText(), c.filled);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
