// Scenario parts: a scenario pulls routes from other files and whole folders.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TestServer.h"

namespace {

namespace fs = std::filesystem;

class ScenarioInclude : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("scenario-include-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would mix its parts into this run.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "parts");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // Gives an empty optional and a text in error when the scenario is refused, so callers test
    // the result before reading it.
    std::optional<engine::Value> load(std::string* error) {
        return testserver::TestServer::loadScenario((dir_ / "main.json").string(), error);
    }
    fs::path dir_;
};

TEST_F(ScenarioInclude, PartsMergeRouteByRouteAndFoldersLoadInNameOrder) {
    // The route "mail" stands in three files: 1 here, 2 in a.json and 3 in b.json; the part read
    // last wins.
    write("main.json", R"({"token": "t", "http": {"player": {"reply": 1}, "mail": {"reply": 1}},
                          "include": ["parts/", "extra.json"]})");
    // Written before a.json, so that creation order cannot pass for name order.
    write("parts/b.json", R"({"http": {"mail": {"reply": 3}}})");
    write("parts/a.json", R"({"http": {"rooms": {"reply": 2}, "mail": {"reply": 2}}})");
    // Not JSON: the load would fail if the folder took in this file as a part.
    write("parts/notes.txt", "not a part");
    write("extra.json", R"({"http": {"rank": {"reply": 4}}})");
    std::string error;
    auto v = load(&error);
    ASSERT_TRUE(v) << error;
    const auto& http = (*v)["http"];
    EXPECT_EQ(http["player"]["reply"], 1);  // kept from the main file
    EXPECT_EQ(http["rooms"]["reply"], 2);
    EXPECT_EQ(http["mail"]["reply"], 3);  // b.json comes after a.json
    EXPECT_EQ(http["rank"]["reply"], 4);
    EXPECT_EQ((*v)["token"], "t");
    EXPECT_FALSE(v->contains("include"));
}

TEST_F(ScenarioInclude, BadPartsAreRefusedWithTheirName) {
    struct Case {
        const char* main;
        const char* needle;
    } cases[] = {
        {R"({"include": ["missing.json"]})", "missing.json"},
        {R"({"include": "parts/"})", "is not a list"},
        {R"({"include": ["main.json"]})", "nested deeper"},  // includes itself
    };
    // The error text starts empty for each case, so a message from the case before cannot satisfy
    // the search.
    for (const auto& c : cases) {
        write("main.json", c.main);
        std::string error;
        EXPECT_FALSE(load(&error)) << c.main;
        EXPECT_NE(error.find(c.needle), std::string::npos) << error;
    }
}

}  // namespace

namespace {

TEST_F(ScenarioInclude, AScenarioNestedBeyondTheJsonLimitIsRefused) {
    std::string deep;
    // Closed by as many braces below, so the text is well formed and only its depth gets it
    // refused.
    for (int i = 0; i < 5000; ++i) deep += "{\"a\":";
    deep += "1";
    deep += std::string(5000, '}');
    write("main.json", deep);
    std::string error;
    EXPECT_FALSE(load(&error));
    EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
}

}  // namespace
