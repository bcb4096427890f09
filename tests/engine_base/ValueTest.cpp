// The dynamic value's object container and allocator: objects must read like a
// map keyed by text however their members arrive.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Value.h"

using engine::Value;

namespace {

std::vector<std::string> keysOf(const Value& v) {
    std::vector<std::string> keys;
    for (const auto& [k, _] : v.items()) keys.push_back(k);
    return keys;
}

}  // namespace

TEST(ValueObject, MembersIterateAndDumpInKeyOrderWhateverTheInsertionOrder) {
    Value v = Value::object();
    for (const char* k : {"m", "b", "zz", "a", "B", "", "ab", "z"}) v[k] = k;
    EXPECT_EQ(keysOf(v), (std::vector<std::string>{"", "B", "a", "ab", "b", "m", "z", "zz"}));
    EXPECT_EQ(Value::parse(R"({"b":1,"a":2,"c":{"y":1,"x":2}})").dump(), R"({"a":2,"b":1,"c":{"x":2,"y":1}})");
    // Bytes above 0x7F sort after ASCII, as a byte-wise text order has them.
    Value u = Value::object();
    u["\xC3\xA9"] = 1;
    u["z"] = 2;
    EXPECT_EQ(keysOf(u).front(), "z");
}

TEST(ValueObject, LookupInsertEraseAndDuplicates) {
    Value v = Value::parse(R"({"k":1,"a":2,"k":3})");  // the last of a repeated key wins
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v["k"], 3);
    EXPECT_TRUE(v.contains("a"));
    EXPECT_FALSE(v.contains("b"));
    EXPECT_EQ(v.count("k"), 1u);
    EXPECT_EQ(v.value("missing", 7), 7);
    EXPECT_THROW(v.at("missing"), Value::out_of_range);

    auto [it, added] = v.emplace("a", 99);
    EXPECT_FALSE(added);  // emplace keeps a present value
    EXPECT_EQ(it.value(), 2);
    EXPECT_EQ(v.erase("a"), 1u);
    EXPECT_EQ(v.erase("a"), 0u);
    v.erase(v.find("k"));
    EXPECT_TRUE(v.empty());

    v.update(Value{{"x", 1}, {"c", 2}});
    v.update(Value{{"x", 5}});
    EXPECT_EQ(v, (Value{{"c", 2}, {"x", 5}}));
}

TEST(ValueObject, EqualityAndOrderDoNotDependOnInsertionOrder) {
    Value a = Value::object(), b = Value::object();
    a["x"] = 1;
    a["y"] = 2;
    b["y"] = 2;
    b["x"] = 1;
    EXPECT_EQ(a, b);
    b["y"] = 3;
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    EXPECT_LT((Value{{"a", 9}}), (Value{{"b", 0}}));
}

TEST(ValueObject, ConvertsToAndFromStandardMaps) {
    std::map<std::string, int> m{{"b", 2}, {"a", 1}};
    Value v = m;
    EXPECT_EQ(v.dump(), R"({"a":1,"b":2})");
    EXPECT_EQ((v.get<std::map<std::string, int>>()), m);
    std::string_view key = "b";
    EXPECT_EQ(v[key], 2);  // text views look up without a copy of the key
}

TEST(ValueObject, ReferencesTakenAfterTheLastInsertStayGood) {
    // Members live in one vector: look a member up again after adding to its object.
    Value v = Value::object();
    for (int i = 0; i < 100; ++i) v[std::to_string(i)] = Value::array({i});
    Value& fifty = v["50"];
    fifty.push_back(1);  // growing a member does not move its siblings
    EXPECT_EQ(v["50"], Value::array({50, 1}));
    EXPECT_EQ(v["99"][0], 99);
}

TEST(ValuePool, ValuesMadeAndDroppedOnDifferentThreadsStayIntact) {
    // Values built on one thread and dropped on another, as the test servers do.
    std::vector<Value> made;
    std::thread maker([&] {
        for (int i = 0; i < 2000; ++i) made.push_back(Value{{"i", i}, {"s", std::string(40, 'x')}});
    });
    maker.join();
    std::thread dropper([&] { made.clear(); });
    dropper.join();
    // The dropping thread has ended: its blocks went to the shared lists.
    std::vector<Value> again;
    for (int i = 0; i < 2000; ++i) again.push_back(Value{{"i", i}, {"s", std::string(40, 'y')}});
    for (int i = 0; i < 2000; i += 500) EXPECT_EQ(again[size_t(i)]["i"], i);

    // Sizes beyond the pooled ones and empty requests go through as well.
    void* big = engine::pool::allocate(engine::pool::kMaxPooled + 1);
    void* none = engine::pool::allocate(0);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(none, nullptr);
    engine::pool::deallocate(big, engine::pool::kMaxPooled + 1);
    engine::pool::deallocate(none, 0);
}

TEST(ParseJson, DepthLimitCountsArraysAndObjectsOutsideTexts) {
    auto nest = [](int n, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < n; ++i) s += open;
        s += "1";
        for (int i = 0; i < n; ++i) s += close;
        return s;
    };
    struct Case {
        std::string text;
        bool parses;
    } cases[] = {
        {nest(64, "[", "]"), true},
        {nest(65, "[", "]"), false},
        {nest(32, "{\"a\":[", "]}"), true},   // 64 levels
        {nest(33, "{\"a\":[", "]}"), false},  // 66 levels
        {nest(100000, "[", "]"), false},
        {"[\"" + std::string(1000, '[') + "\"]", true},      // brackets inside a text
        {"[\"\\\"" + std::string(1000, '{') + "\"]", true},  // after an escaped quote
        {"{\"a\":", false},                                  // not JSON at all
    };
    for (const auto& c : cases) {
        engine::Value v = engine::val::parseJson(c.text);
        EXPECT_EQ(!v.is_discarded(), c.parses) << c.text.substr(0, 40);
    }
    // The limit is the caller's to choose.
    EXPECT_FALSE(engine::val::parseJson(nest(100, "[", "]"), engine::val::kMaxFileJsonDepth).is_discarded());
    EXPECT_EQ(engine::val::jsonDepth(nest(10, "[", "]"), 64), 10);
}
