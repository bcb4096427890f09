#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/Amf3.h"

using engine::Value;
namespace amf3 = engine::amf3;

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(char(c));
    return s;
}

std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

Value decodeOk(const std::string& in) {
    auto r = amf3::decode(in);
    EXPECT_TRUE(r.ok) << hex(in) << ": " << r.error;
    return r.value;
}

}  // namespace

struct EncodeCase {
    const char* name;
    Value value;
    std::string expected;
};

TEST(Amf3, EncodesKnownValuesByteExact) {
    std::vector<EncodeCase> cases = {
        {"null", nullptr, bytes({0x01})},
        {"false", false, bytes({0x02})},
        {"true", true, bytes({0x03})},
        {"zero", 0, bytes({0x04, 0x00})},
        {"127", 127, bytes({0x04, 0x7F})},
        {"128", 128, bytes({0x04, 0x81, 0x00})},
        {"16383", 16383, bytes({0x04, 0xFF, 0x7F})},
        {"16384", 16384, bytes({0x04, 0x81, 0x80, 0x00})},
        {"2^21-1", 2097151, bytes({0x04, 0xFF, 0xFF, 0x7F})},
        {"2^21", 2097152, bytes({0x04, 0x80, 0xC0, 0x80, 0x00})},
        {"int max", 268435455, bytes({0x04, 0xBF, 0xFF, 0xFF, 0xFF})},
        {"-1", -1, bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"int min", -268435456, bytes({0x04, 0xC0, 0x80, 0x80, 0x00})},
        {"2^28 as double", 268435456, bytes({0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0})},
        {"below int min as double", -268435457,
         bytes({0x05, 0xC1, 0xB0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00})},
        {"unsigned big", Value(uint64_t(1) << 40), bytes({0x05, 0x42, 0x70, 0, 0, 0, 0, 0, 0})},
        {"0.5", 0.5, bytes({0x05, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0})},
        {"whole double stays double", 2.0, bytes({0x05, 0x40, 0x00, 0, 0, 0, 0, 0, 0})},
        {"empty string", "", bytes({0x06, 0x01})},
        {"abc", "abc", bytes({0x06, 0x07, 0x61, 0x62, 0x63})},
        {"empty array", Value::array(), bytes({0x09, 0x01, 0x01})},
        {"string reference", Value::array({"a", "a"}), bytes({0x09, 0x05, 0x01, 0x06, 0x03, 0x61, 0x06, 0x00})},
        {"empty string never referenced", Value::array({"", ""}), bytes({0x09, 0x05, 0x01, 0x06, 0x01, 0x06, 0x01})},
        {"token object", Value{{"token", "abc"}},
         bytes({0x0A, 0x0B, 0x01, 0x0B, 0x74, 0x6F, 0x6B, 0x65, 0x6E, 0x06, 0x07, 0x61, 0x62, 0x63, 0x01})},
        {"empty object", Value::object(), bytes({0x0A, 0x0B, 0x01, 0x01})},
        {"key reused as value reference", Value{{"a", "a"}}, bytes({0x0A, 0x0B, 0x01, 0x03, 0x61, 0x06, 0x00, 0x01})},
        {"byte array", Value::binary({1, 2, 3}), bytes({0x0C, 0x07, 0x01, 0x02, 0x03})},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(amf3::encode(c.value)), hex(c.expected)) << c.name;
}

TEST(Amf3, RoundTripsEveryEncodableType) {
    Value deep = Value::object();
    Value* cur = &deep;
    for (int i = 0; i < 30; ++i) {
        (*cur)["next"] = Value::object();
        (*cur)["i"] = i;
        cur = &(*cur)["next"];
    }
    std::vector<Value> values = {
        nullptr, true, false, 0, 1, -1, 268435455, -268435456, 268435456, -268435457,
        int64_t(1) << 53, 3.25, -0.0, 1e300, "", "text", "Rp 1.000 \xC3\xA9\xE2\x82\xAC",
        Value::array(), Value::object(), Value::binary({}), Value::binary({0, 255, 7}),
        Value::array({1, "a", nullptr, Value::array({2, 3}), Value{{"k", "a"}}}),
        Value{{"seat", 1}, {"name", "x"}, {"rows", Value::array({Value{{"seat", 2}, {"name", "x"}},
                                                                 Value{{"seat", 3}, {"name", "y"}}})}},
        deep,
    };
    for (const auto& v : values) {
        auto r = amf3::decode(amf3::encode(v));
        ASSERT_TRUE(r.ok) << v.dump() << ": " << r.error;
        EXPECT_EQ(r.value, v) << v.dump();
    }
    // A string longer than the 1-byte length form.
    std::string big(100000, 'z');
    EXPECT_EQ(decodeOk(amf3::encode(big)), big);
}

TEST(Amf3, DecodesTheFullTypeSet) {
    struct Case {
        const char* name;
        std::string in;
        Value expected;
    };
    std::vector<Case> cases = {
        {"undefined", bytes({0x00}), nullptr},
        {"negative integer", bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFE}), -2},
        {"date as milliseconds", bytes({0x08, 0x01, 0x42, 0x78, 0xBC, 0xFE, 0x56, 0x80, 0x00, 0x00}),
         1700000000000.0},
        {"xml", bytes({0x0B, 0x09, '<', 'a', '/', '>'}), "<a/>"},
        {"xml document", bytes({0x07, 0x09, '<', 'b', '/', '>'}), "<b/>"},
        {"associative array", bytes({0x09, 0x03, 0x03, 'k', 0x04, 0x05, 0x01, 0x04, 0x07}),
         Value{{"k", 5}, {"0", 7}}},
        {"sealed object", bytes({0x0A, 0x13, 0x03, 'P', 0x03, 'x', 0x04, 0x01}), Value{{"x", 1}}},
        {"sealed and dynamic", bytes({0x0A, 0x1B, 0x03, 'P', 0x03, 'x', 0x04, 0x01, 0x03, 'y', 0x04, 0x02, 0x01}),
         Value{{"x", 1}, {"y", 2}}},
        {"traits reference",
         bytes({0x09, 0x05, 0x01, 0x0A, 0x13, 0x03, 'P', 0x03, 'x', 0x04, 0x01, 0x0A, 0x01, 0x04, 0x02}),
         Value::array({Value{{"x", 1}}, Value{{"x", 2}}})},
        {"object reference",
         bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x02}),
         Value::array({Value{{"a", 1}}, Value{{"a", 1}}})},
        {"array reference", bytes({0x09, 0x05, 0x01, 0x09, 0x03, 0x01, 0x04, 0x09, 0x09, 0x02}),
         Value::array({Value::array({9}), Value::array({9})})},
        {"date reference",
         bytes({0x09, 0x05, 0x01, 0x08, 0x01, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x08, 0x02}),
         Value::array({1.0, 1.0})},
        {"string reference in keys and values",
         bytes({0x0A, 0x0B, 0x01, 0x03, 'k', 0x06, 0x00, 0x03, 'v', 0x06, 0x02, 0x01}),
         Value{{"k", "k"}, {"v", "v"}}},
        {"byte array", bytes({0x0C, 0x07, 0x01, 0x02, 0x03}), Value::binary({1, 2, 3})},
        {"vector int", bytes({0x0D, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02}),
         Value::array({-1, 2})},
        {"vector uint", bytes({0x0E, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), Value::array({4294967295LL})},
        {"vector double", bytes({0x0F, 0x03, 0x01, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}), Value::array({0.5})},
        {"vector object", bytes({0x10, 0x05, 0x00, 0x01, 0x04, 0x01, 0x06, 0x03, 'a'}), Value::array({1, "a"})},
        {"dictionary", bytes({0x11, 0x05, 0x00, 0x04, 0x01, 0x06, 0x03, 'a', 0x06, 0x03, 'k', 0x04, 0x02}),
         Value{{"1", "a"}, {"k", 2}}},
        {"duplicate key keeps the last", bytes({0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x00, 0x04, 0x02, 0x01}),
         Value{{"a", 2}}},
        {"keys out of order", bytes({0x0A, 0x0B, 0x01, 0x03, 'b', 0x04, 0x01, 0x03, 'a', 0x04, 0x02, 0x01}),
         Value{{"a", 2}, {"b", 1}}},
        // "a" is an array, replaced by a later "a"; "c" references the displaced array.
        {"reference into a replaced member",
         bytes({0x0A, 0x0B, 0x01, 0x03, 'a', 0x09, 0x03, 0x01, 0x04, 0x07, 0x03, 'b', 0x04, 0x01,
                0x00, 0x04, 0x02, 0x03, 'c', 0x09, 0x02, 0x01}),
         Value{{"a", 2}, {"b", 1}, {"c", Value::array({7})}}},
        // Typed objects send sealed members in the class's order, not sorted.
        {"sealed members out of order, traits reused",
         bytes({0x09, 0x05, 0x01, 0x0A, 0x33, 0x03, 'P', 0x03, 'y', 0x03, 'z', 0x03, 'x', 0x04, 0x01,
                0x04, 0x02, 0x04, 0x03, 0x0A, 0x01, 0x04, 0x04, 0x04, 0x05, 0x04, 0x06}),
         Value::array({Value{{"x", 3}, {"y", 1}, {"z", 2}}, Value{{"x", 6}, {"y", 4}, {"z", 5}}})},
        {"sealed then dynamic members out of order",
         bytes({0x0A, 0x2B, 0x03, 'P', 0x03, 'y', 0x03, 'b', 0x04, 0x01, 0x04, 0x02, 0x03, 'a', 0x04, 0x03,
                0x01}),
         Value{{"a", 3}, {"b", 2}, {"y", 1}}},
        {"sealed member holding an object",
         bytes({0x0A, 0x23, 0x03, 'P', 0x03, 'z', 0x03, 'a', 0x0A, 0x0B, 0x01, 0x03, 'k', 0x04, 0x01, 0x01,
                0x04, 0x05}),
         Value{{"a", 5}, {"z", Value{{"k", 1}}}}},
        {"sealed name twice keeps the last",
         bytes({0x0A, 0x23, 0x03, 'P', 0x03, 'x', 0x02, 0x04, 0x01, 0x04, 0x02}), Value{{"x", 2}}},
        {"trailing bytes ignored", bytes({0x04, 0x05, 0xFF, 0xFF}), 5},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeOk(c.in), c.expected) << c.name;

    std::string ac = bytes({0x0A, 0x07, 0x43});
    ac += "flex.messaging.io.ArrayCollection";
    ac += bytes({0x09, 0x03, 0x01, 0x04, 0x01});
    EXPECT_EQ(decodeOk(ac), Value::array({1}));
}

TEST(Amf3, EmptyBodyIsNull) {
    auto r = amf3::decode("");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.value.is_null());
}

TEST(Amf3, RejectsMalformedInput) {
    struct Case {
        const char* name;
        std::string in;
    };
    std::vector<Case> cases = {
        {"truncated integer", bytes({0x04})},
        {"truncated long integer", bytes({0x04, 0xFF, 0xFF})},
        {"truncated double", bytes({0x05, 0x00, 0x00})},
        {"string longer than input", bytes({0x06, 0x07, 'a'})},
        {"string reference to nothing", bytes({0x06, 0x02})},
        {"array count beyond input", bytes({0x09, 0x7F, 0x01})},
        {"array truncated in items", bytes({0x09, 0x05, 0x01, 0x04, 0x01})},
        {"object without end", bytes({0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01})},
        {"traits reference to nothing", bytes({0x0A, 0x05})},
        {"object reference to nothing", bytes({0x0A, 0x02})},
        {"array referencing itself", bytes({0x09, 0x03, 0x01, 0x09, 0x00})},
        {"object referencing its parent", bytes({0x0A, 0x0B, 0x01, 0x03, 'a', 0x0A, 0x00, 0x01})},
        {"unknown marker", bytes({0x12})},
        {"huge byte array", bytes({0x0C, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"huge vector", bytes({0x0D, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00})},
        {"huge dictionary", bytes({0x11, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})},
        {"huge sealed member count", bytes({0x0A, 0xFF, 0xFF, 0xFF, 0x73, 0x01})},
        {"unknown externalizable", bytes({0x0A, 0x07, 0x03, 'X', 0x04, 0x01})},
        {"date truncated", bytes({0x08, 0x01, 0x00})},
    };
    // Found by the fuzzer: a dictionary whose key is an array that a later value
    // references (the key must outlive the loop that read it).
    {
        std::string in = bytes({0x11, 0x05, 0x00, 0x09, 0x03, 0x01, 0x04, 0x07, 0x04, 0x01,
                                0x06, 0x03, 'k', 0x09, 0x02});
        auto r = amf3::decode(in);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value["k"], Value::array({7}));
    }
    engine::LogCapture logs;
    for (const auto& c : cases) {
        auto r = amf3::decode(c.in);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.value.is_null()) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    EXPECT_TRUE(logs.contains("AMF3 decode failed"));
}

TEST(Amf3, EveryTruncationOfAValidMessageIsRejected) {
    Value msg = {{"cmd", 512}, {"players", Value::array({Value{{"seat", 1}, {"name", "a"}, {"chips", 1e10}},
                                                          Value{{"seat", 2}, {"name", "b"}, {"cards", Value::binary({1, 2})}}})}};
    std::string full = amf3::encode(msg);
    engine::LogCapture quiet;
    for (size_t n = 1; n < full.size(); ++n) EXPECT_FALSE(amf3::decode(full.substr(0, n)).ok) << n;
    EXPECT_TRUE(amf3::decode(full).ok);
}

TEST(Amf3, LimitsNestingDepth) {
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += bytes({0x09, 0x03, 0x01});
        s += bytes({0x01});
        return s;
    };
    EXPECT_TRUE(amf3::decode(nested(amf3::kMaxDepth)).ok);
    engine::LogCapture quiet;
    auto r = amf3::decode(nested(amf3::kMaxDepth + 1));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("deep"), std::string::npos) << r.error;
    // Far deeper than the limit, objects this time: still no stack overflow.
    std::string objs;
    for (int i = 0; i < 100000; ++i) objs += bytes({0x0A, 0x0B, 0x01, 0x03, 'a'});
    EXPECT_FALSE(amf3::decode(objs).ok);
}

TEST(Amf3, ReferenceBombIsRefusedNotExpanded) {
    // a0 = [1]; a(k) = [ref a(k-1), ref a(k-1)]: 2^k values from a few bytes.
    const int levels = 40;
    std::string s = bytes({0x09, (levels << 1) | 1, 0x01, 0x09, 0x03, 0x01, 0x04, 0x01});
    for (int k = 1; k < levels; ++k) {
        int prev = k;  // object index of a(k-1): the outer array is index 0
        s += bytes({0x09, 0x05, 0x01, 0x09, prev << 1, 0x09, prev << 1});
    }
    engine::LogCapture quiet;
    auto r = amf3::decode(s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too many"), std::string::npos) << r.error;

    // One long text referenced thousands of times.
    const int refs = 5000;
    std::string t = bytes({0x09, 0xCE, 0x13, 0x01});  // dense count 5001
    t += bytes({0x06, 0x80 | ((10000 << 1 | 1) >> 14), 0x80 | (((10000 << 1 | 1) >> 7) & 0x7F), (10000 << 1 | 1) & 0x7F});
    t += std::string(10000, 'x');
    for (int i = 0; i < refs; ++i) t += bytes({0x06, 0x00});
    auto big = amf3::decode(t);
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("too much"), std::string::npos) << big.error;
}

// The socket threads decode while the main thread does: each decode has its own
// reference tables, whatever thread it runs on.
TEST(Amf3, DecodesOnSeveralThreadsAtOnce) {
    Value row = {{"seat", 1}, {"name", "Pemain dengan nama panjang"}, {"chips", 1e10},
                 {"cards", Value::array({3, 17})}, {"photo", "http://img.example/a/1.jpg"}};
    Value msg = {{"cmd", 512}, {"players", Value::array({row, row, row, row})}, {"ok", true}};
    std::string anonymous = amf3::encode(msg);
    // Typed rows: traits by reference, names and texts by string reference, the
    // second row by object reference and a member replaced by a later one of the
    // same name (kept aside while the tree is built).
    std::string typed = bytes({0x09, 0x09, 0x01,
                               0x0A, 0x2B, 0x03, 'P', 0x03, 'y', 0x03, 'x', 0x06, 0x05, 'h', 'i',
                               0x09, 0x03, 0x01, 0x04, 0x07, 0x04, 0x04, 0x02, 0x01,
                               0x0A, 0x01, 0x06, 0x06, 0x06, 0x06, 0x01,
                               0x0A, 0x02, 0x09, 0x04});
    Value typedValue = Value::array({Value{{"x", 2}, {"y", "hi"}}, Value{{"x", "hi"}, {"y", "hi"}},
                                     Value{{"x", 2}, {"y", "hi"}}, Value::array({7})});
    ASSERT_EQ(decodeOk(typed), typedValue);
    ASSERT_EQ(decodeOk(anonymous), msg);

    constexpr int kThreads = 6;
    constexpr int kRounds = 4000;
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                const bool odd = (i + t) % 2 != 0;
                auto r = amf3::decode(odd ? typed : anonymous);
                if (!r.ok || r.value != (odd ? typedValue : msg)) ++wrong;
            }
        });
    }
    go = true;
    for (int i = 0; i < kRounds; ++i) {
        if (decodeOk(i % 2 ? typed : anonymous) != (i % 2 ? typedValue : msg)) ++wrong;
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}
