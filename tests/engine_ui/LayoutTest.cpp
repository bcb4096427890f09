// The layout loader: trees from files, look-up by name, the cache, and bad files.
#include <filesystem>
#include <fstream>

#include "engine/services/FileSystem.h"

#include "UiFixture.h"

using namespace engine;

// Takes the layout loader from a file name to a tree of widgets and through the ways that can go
// wrong. load finds a file, parses it or uses the cached document, and build turns the parsed
// value into widgets. They fail differently: load still hands back an empty panel and logs a line,
// while build returns null and fills in the error text. The loader and the file system are single
// shared objects, so what one test sets in them can reach the next.
TEST_F(UiTest, SampleLayoutBuildsEveryNamedNode) {
    auto root = LayoutLoader::instance().load("ui/Sample.ExportJson");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), (Size{1280, 720}));
    struct Want {
        const char* name;
        // A plain function pointer will do, as the checks capture nothing. dynamic_cast also
        // accepts derived classes, so a check means "is a kind of", not the exact type.
        bool (*isType)(Node*);
    };
    const Want wants[] = {
        {"frame", [](Node* n) { return dynamic_cast<ImageView*>(n) != nullptr; }},
        {"title", [](Node* n) { return dynamic_cast<Text*>(n) != nullptr; }},
        {"okButton", [](Node* n) { return dynamic_cast<Button*>(n) != nullptr; }},
        {"offButton", [](Node* n) { return dynamic_cast<Button*>(n) != nullptr; }},
        {"soundBox", [](Node* n) { return dynamic_cast<CheckBox*>(n) != nullptr; }},
        {"vibrateBox", [](Node* n) { return dynamic_cast<CheckBox*>(n) != nullptr; }},
        {"volumeSlider", [](Node* n) { return dynamic_cast<Slider*>(n) != nullptr; }},
        {"loadingBar", [](Node* n) { return dynamic_cast<LoadingBar*>(n) != nullptr; }},
        {"nameField", [](Node* n) { return dynamic_cast<TextField*>(n) != nullptr; }},
        {"pwdField", [](Node* n) { return dynamic_cast<TextField*>(n) != nullptr; }},
        {"roomList", [](Node* n) { return dynamic_cast<ListView*>(n) != nullptr; }},
        {"row3Enter", [](Node* n) { return dynamic_cast<Button*>(n) != nullptr; }},
        {"row8", [](Node* n) { return dynamic_cast<Layout*>(n) != nullptr; }},
        {"chipScroll", [](Node* n) { return dynamic_cast<ScrollView*>(n) != nullptr; }},
        {"chip2", [](Node* n) { return dynamic_cast<ImageView*>(n) != nullptr; }},
        {"pages", [](Node* n) { return dynamic_cast<PageView*>(n) != nullptr; }},
        {"page2Label", [](Node* n) { return dynamic_cast<Text*>(n) != nullptr; }},
        {"hiddenMark", [](Node* n) { return dynamic_cast<Widget*>(n) != nullptr; }},
    };
    for (const Want& w : wants) {
        NodePtr n = root->seekByName(w.name);
        ASSERT_TRUE(n) << w.name;
        EXPECT_TRUE(w.isType(n.get())) << w.name;
    }
    // Fields read from the file.
    auto ok = root->findAs<Button>("okButton");
    EXPECT_EQ(ok->getPosition(), (Vec2{200, 560}));
    EXPECT_EQ(ok->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(root->findByName("hiddenMark")->isVisible());
    EXPECT_FALSE(root->findAs<Button>("offButton")->isEnabled());
    EXPECT_EQ(root->findAs<Text>("title")->getString(), "Every widget");
    EXPECT_EQ(root->findAs<TextField>("nameField")->getMaxLength(), 12);
    EXPECT_EQ(root->findAs<ListView>("roomList")->getItems().size(), 8u);
    EXPECT_FLOAT_EQ(root->findAs<ListView>("roomList")->getItemsMargin(), 6);
    EXPECT_TRUE(root->findAs<ListView>("roomList")->isBounceEnabled());
}

TEST_F(UiTest, LayoutIsParsedOnceAndEachLoadIsAFreshTree) {
    auto& loader = LayoutLoader::instance();
    // Holds only if no earlier test has left the sample in the shared loader's cache.
    EXPECT_FALSE(loader.isCached("ui/Sample.ExportJson"));
    EXPECT_TRUE(loader.preload("ui/Sample.ExportJson"));
    EXPECT_TRUE(loader.isCached("ui/Sample.ExportJson"));
    auto a = loader.load("ui/Sample.ExportJson");
    auto b = loader.load("ui/Sample.ExportJson");
    EXPECT_NE(a, b);
    EXPECT_NE(a->findByName("okButton"), b->findByName("okButton"));
    // One preload and two loads share a single parsed document, though the trees made from it have
    // no nodes in common.
    EXPECT_EQ(loader.cacheSize(), 1u);
}

TEST_F(UiTest, BadLayoutFilesGiveAnEmptyPanelAndOneLogLine) {
    const char* files[] = {"ui/Broken.ExportJson", "ui/NotLayout.json", "Views/Missing.ExportJson"};
    for (const char* f : files) {
        // Made anew for each file, so the count below covers that file's load alone.
        LogCapture logs;
        auto p = LayoutLoader::instance().load(f);
        ASSERT_TRUE(p) << f;
        EXPECT_EQ(p->getChildrenCount(), 0u) << f;
        EXPECT_EQ(p->getContentSize(), director().getWinSize()) << f;
        ASSERT_EQ(logs.lines().size(), 1u) << f;
        EXPECT_NE(logs.lines()[0].find(f), std::string::npos) << logs.lines()[0];
        // A failure is not remembered, so a later load tries the file again instead of getting an
        // empty panel from the cache.
        EXPECT_FALSE(LayoutLoader::instance().isCached(f));
    }
    // preload has no panel to hand back and reports the bad file by its result.
    EXPECT_FALSE(LayoutLoader::instance().preload("ui/Broken.ExportJson"));
}

TEST_F(UiTest, WrongFieldTypesAreSkippedNotFatal) {
    // Well-formed JSON whose fields have the wrong type, length or range. A bad field must cost
    // only itself: the text given as position leaves the button at (0, 0), the opacity of 999 ends
    // as 255, and the siblings after it are still built.
    Value doc = Value::parse(R"({"root": {"type": "Panel", "name": "r", "size": [100, 50], "children": [
        {"type": "Button", "name": "b", "position": "far", "size": [1], "scale": "big", "opacity": 999,
         "color": "#zzzzzz", "text": 5, "options": {"pressScale": "x", "capInsets": [1, 2]}},
        {"type": "Gadget", "name": "g"},
        {"type": "Text", "name": "t", "tag": 7, "scale": [2, 3], "rotation": 45}
    ]}})");
    std::string err;
    auto root = LayoutLoader::instance().build(doc, &err);
    ASSERT_TRUE(root) << err;
    auto b = root->findAs<Button>("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(b->getOpacity(), 255);
    ASSERT_TRUE(root->findByName("g"));  // unknown type: a panel
    auto t = root->findByName("t");
    EXPECT_EQ(t->getTag(), 7);
    EXPECT_FLOAT_EQ(t->getScaleY(), 3);
    EXPECT_FLOAT_EQ(t->getRotation(), 45);
    // A document that is not an object has no root to build from, so this is an error and not a
    // skipped field.
    EXPECT_EQ(LayoutLoader::instance().build(Value::parse("[1, 2]"), &err), nullptr);
    EXPECT_FALSE(err.empty());
}

TEST_F(UiTest, DeepNestingIsRefused) {
    std::string text = "{\"root\":";
    // Each round opens an object and its children array, and the second loop closes both. The text
    // is therefore valid JSON, and it is build, not the parser, that refuses it.
    for (int i = 0; i < 100; ++i) text += "{\"name\":\"n\",\"children\":[";
    text += "{}";
    for (int i = 0; i < 100; ++i) text += "]}";
    text += "}";
    std::string err;
    EXPECT_EQ(LayoutLoader::instance().build(Value::parse(text), &err), nullptr);
    EXPECT_NE(err.find("deep"), std::string::npos);
}

TEST_F(UiTest, ResolverDecidesWhereFilesComeFrom) {
    std::string asked;
    LayoutLoader::instance().setResolver([&](const std::string& name) {
        asked = name;
        return uiDataDir() + "ui/Sample.ExportJson";
    });
    // The resolver receives the name just as it was passed to load, and the path it returns is the
    // one opened: okButton comes from the sample, not from the file asked for.
    auto root = LayoutLoader::instance().load("login1/Login_1.ExportJson");
    EXPECT_EQ(asked, "login1/Login_1.ExportJson");
    EXPECT_TRUE(root->findByName("okButton"));
}

// A file cut off anywhere, or with bytes flipped, never stops the loader.
TEST_F(UiTest, DamagedSampleNeverCrashes) {
    std::ifstream in(uiDataDir() + "ui/Sample.ExportJson");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A sample that could not be opened would give an empty text, and both loops would pass
    // without doing anything.
    ASSERT_GT(text.size(), 1000u);
    size_t built = 0;
    for (size_t cut = 0; cut < text.size(); cut += 37) {
        // With false as the last argument a syntax error gives a discarded value instead of an
        // exception. Such texts never reach build and are passed over.
        Value doc = Value::parse(text.substr(0, cut), nullptr, false);
        if (doc.is_discarded()) continue;
        if (LayoutLoader::instance().build(doc)) ++built;
    }
    for (size_t at = 0; at < text.size(); at += 53) {
        std::string bad = text;
        // The new byte differs from the old one whatever that was. A changed quote or bracket
        // mostly breaks the syntax, but a letter inside a string, as in ok[utton, leaves a
        // document that still parses and reaches build.
        bad[at] = bad[at] == '[' ? '{' : (bad[at] == '"' ? '1' : '[');
        Value doc = Value::parse(bad, nullptr, false);
        if (doc.is_discarded()) continue;
        if (auto w = LayoutLoader::instance().build(doc)) {
            scene->addChild(w);
            // A tap in the middle of the screen sends a touch through the oddly built widgets too.
            // The tree is removed afterwards so that the next one is tapped alone.
            tap({640, 360});
            w->removeFromParent();
            ++built;
        }
    }
    // Shows that some damaged texts did get through the parser, without which build would not have
    // been tried at all.
    EXPECT_GT(built, 0u);
}

// The file system's search paths are asked first: a copy in the update folder
// wins over the packaged one.
TEST_F(UiTest, FileSystemSearchPathsComeFirst) {
    namespace fs = std::filesystem;
    std::string upd = std::string(CLIENT_BINARY_DIR) + "/ui_test_upd/";
    fs::create_directories(upd + "ui");
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before load reads it.
    std::ofstream(upd + "ui/Sample.ExportJson")
        << R"({"root": {"type": "Panel", "name": "root", "children": [{"type": "Button", "name": "updated"}]}})";
    FileSystem::instance().setSearchPaths({upd});
    auto root = LayoutLoader::instance().load("ui/Sample.ExportJson");
    // The search paths are shared with the other tests, so they are cleared before their folder is
    // deleted. The tree is already built and no longer needs the file.
    FileSystem::instance().setSearchPaths({});
    fs::remove_all(upd);
    EXPECT_TRUE(root->findByName("updated"));
    // The packaged file has this button and the update does not, so the copy replaces the original
    // and is not merged with it.
    EXPECT_FALSE(root->findByName("okButton"));
}
