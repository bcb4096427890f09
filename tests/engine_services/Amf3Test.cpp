/*
 * Checks the AMF3 encoder and decoder against byte strings written by hand, round trips, broken
 * input and lists as a server would send them. Encoded output is compared byte by byte, while
 * decoded input is compared as a Value tree, so different wire forms of one value count as equal.
 * Strings, objects and traits can each be sent as an index into a table that grows as the message
 * is read, and many cases hinge on those indices being right. The last tests use ServerWriter to
 * send members in chosen orders, where the decoder must give the same tree as for sorted ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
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
    // Takes ints so that bytes above 7F can be listed without narrowing errors; the cast keeps the
    // low eight bits.
    for (int c : b) s.push_back(char(c));
    return s;
}

std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    // Must be unsigned: a negative char shifted right would index before the start of the digits.
    for (unsigned char c : s) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller still goes on with whatever value came back.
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

// A string header is length * 2 + 1, so "abc" starts with 07, and an even header is index * 2 into
// the strings sent so far. Keys and values share that table, which is why {"a": "a"} writes its
// value as 06 00. The empty string is always written as 01 and takes no index.
TEST(Amf3, EncodesKnownValuesByteExact) {
    // Integers hold seven bits a byte, with the top bit set while more follow, and a fourth byte
    // gives all eight: 128 is 81 00, and 2^21 is 80 C0 80 00, where C0 carries 64 * 2^15. The
    // range is -2^28 to 2^28-1; one step past either end switches to the double marker 05.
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
        {"below int min as double", -268435457, bytes({0x05, 0xC1, 0xB0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00})},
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
        // Steps into the new child after both members are set. The result is 30 objects with
        // "next" and "i", one inside the other, around an empty one.
        cur = &(*cur)["next"];
    }
    std::vector<Value> values = {
        nullptr,
        true,
        false,
        0,
        1,
        -1,
        268435455,
        -268435456,
        268435456,
        -268435457,
        int64_t(1) << 53,
        3.25,
        -0.0,
        1e300,
        "",
        "text",
        "Rp 1.000 \xC3\xA9\xE2\x82\xAC",
        Value::array(),
        Value::object(),
        Value::binary({}),
        Value::binary({0, 255, 7}),
        Value::array({1, "a", nullptr, Value::array({2, 3}), Value{{"k", "a"}}}),
        Value{{"seat", 1},
              {"name", "x"},
              {"rows", Value::array({Value{{"seat", 2}, {"name", "x"}}, Value{{"seat", 3}, {"name", "y"}}})}},
        deep,
    };
    // Integers outside the 29-bit range travel as doubles, so the comparison must hold between the
    // integer put in and the number that comes back.
    for (const auto& v : values) {
        auto r = amf3::decode(amf3::encode(v));
        ASSERT_TRUE(r.ok) << v.dump() << ": " << r.error;
        EXPECT_EQ(r.value, v) << v.dump();
    }
    // A string longer than the 1-byte length form.
    std::string big(100000, 'z');
    // The header is 100000 * 2 + 1 = 200001, which takes three bytes, as two reach only 16383.
    EXPECT_EQ(decodeOk(amf3::encode(big)), big);
}

TEST(Amf3, DecodesTheFullTypeSet) {
    struct Case {
        const char* name;
        std::string in;
        Value expected;
    };
    // Objects, arrays and dates share one table, numbered as they start, so in a list the list
    // itself is 0 and its first item 1: "0A 02" means object 1. An inline traits header holds the
    // sealed member count from bit 4 up, and bit 3 says that dynamic members follow: 13 is one
    // sealed member, 1B the same plus dynamic ones. "0A 01" is a new object with traits 0. Dense
    // items next to named members get their index as the key, hence "0".
    std::vector<Case> cases = {
        {"undefined", bytes({0x00}), nullptr},
        {"negative integer", bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFE}), -2},
        {"date as milliseconds", bytes({0x08, 0x01, 0x42, 0x78, 0xBC, 0xFE, 0x56, 0x80, 0x00, 0x00}), 1700000000000.0},
        {"xml", bytes({0x0B, 0x09, '<', 'a', '/', '>'}), "<a/>"},
        {"xml document", bytes({0x07, 0x09, '<', 'b', '/', '>'}), "<b/>"},
        {"associative array", bytes({0x09, 0x03, 0x03, 'k', 0x04, 0x05, 0x01, 0x04, 0x07}), Value{{"k", 5}, {"0", 7}}},
        {"sealed object", bytes({0x0A, 0x13, 0x03, 'P', 0x03, 'x', 0x04, 0x01}), Value{{"x", 1}}},
        {"sealed and dynamic", bytes({0x0A, 0x1B, 0x03, 'P', 0x03, 'x', 0x04, 0x01, 0x03, 'y', 0x04, 0x02, 0x01}),
         Value{{"x", 1}, {"y", 2}}},
        {"traits reference",
         bytes({0x09, 0x05, 0x01, 0x0A, 0x13, 0x03, 'P', 0x03, 'x', 0x04, 0x01, 0x0A, 0x01, 0x04, 0x02}),
         Value::array({Value{{"x", 1}}, Value{{"x", 2}}})},
        {"object reference", bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x02}),
         Value::array({Value{{"a", 1}}, Value{{"a", 1}}})},
        {"array reference", bytes({0x09, 0x05, 0x01, 0x09, 0x03, 0x01, 0x04, 0x09, 0x09, 0x02}),
         Value::array({Value::array({9}), Value::array({9})})},
        {"date reference", bytes({0x09, 0x05, 0x01, 0x08, 0x01, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x08, 0x02}),
         Value::array({1.0, 1.0})},
        {"string reference in keys and values",
         bytes({0x0A, 0x0B, 0x01, 0x03, 'k', 0x06, 0x00, 0x03, 'v', 0x06, 0x02, 0x01}), Value{{"k", "k"}, {"v", "v"}}},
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
        {"reference into a replaced member", bytes({0x0A, 0x0B, 0x01, 0x03, 'a',  0x09, 0x03, 0x01, 0x04, 0x07, 0x03,
                                                    'b',  0x04, 0x01, 0x00, 0x04, 0x02, 0x03, 'c',  0x09, 0x02, 0x01}),
         Value{{"a", 2}, {"b", 1}, {"c", Value::array({7})}}},
        // Typed objects send sealed members in the class's order, not sorted.
        {"sealed members out of order, traits reused",
         bytes({0x09, 0x05, 0x01, 0x0A, 0x33, 0x03, 'P',  0x03, 'y',  0x03, 'z',  0x03, 'x', 0x04,
                0x01, 0x04, 0x02, 0x04, 0x03, 0x0A, 0x01, 0x04, 0x04, 0x04, 0x05, 0x04, 0x06}),
         Value::array({Value{{"x", 3}, {"y", 1}, {"z", 2}}, Value{{"x", 6}, {"y", 4}, {"z", 5}}})},
        {"sealed then dynamic members out of order",
         bytes({0x0A, 0x2B, 0x03, 'P', 0x03, 'y', 0x03, 'b', 0x04, 0x01, 0x04, 0x02, 0x03, 'a', 0x04, 0x03, 0x01}),
         Value{{"a", 3}, {"b", 2}, {"y", 1}}},
        {"sealed member holding an object",
         bytes(
             {0x0A, 0x23, 0x03, 'P', 0x03, 'z', 0x03, 'a', 0x0A, 0x0B, 0x01, 0x03, 'k', 0x04, 0x01, 0x01, 0x04, 0x05}),
         Value{{"a", 5}, {"z", Value{{"k", 1}}}}},
        {"sealed name twice keeps the last", bytes({0x0A, 0x23, 0x03, 'P', 0x03, 'x', 0x02, 0x04, 0x01, 0x04, 0x02}),
         Value{{"x", 2}}},
        {"trailing bytes ignored", bytes({0x04, 0x05, 0xFF, 0xFF}), 5},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeOk(c.in), c.expected) << c.name;

    // 07 marks a class that writes its own body, and 43 is the name's length, 33 * 2 + 1. This
    // class holds one value, an array, and decodes to that array with no wrapper around it. The
    // rejection test below shows that an unknown class of this kind is an error.
    std::string ac = bytes({0x0A, 0x07, 0x43});
    ac += "flex.messaging.io.ArrayCollection";
    ac += bytes({0x09, 0x03, 0x01, 0x04, 0x01});
    EXPECT_EQ(decodeOk(ac), Value::array({1}));
}

// No bytes at all is a valid null, unlike a message that stops partway. This is why the truncation
// test starts at one byte.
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
    // The huge byte array, vector and dictionary claim some 268 million entries with at most two
    // bytes behind them. The two cases that reference an enclosing value point at one that is
    // still being read, which would make a cycle, and a Value tree cannot hold one.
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
        // The dictionary is object 0 and its first key, the array [7], is object 1. The second
        // entry's value "09 02" points back to that key after it has been turned into text.
        std::string in =
            bytes({0x11, 0x05, 0x00, 0x09, 0x03, 0x01, 0x04, 0x07, 0x04, 0x01, 0x06, 0x03, 'k', 0x09, 0x02});
        auto r = amf3::decode(in);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value["k"], Value::array({7}));
    }
    // Opened before the loop, as the failures must also be written to the log and not just
    // returned.
    engine::LogCapture logs;
    for (const auto& c : cases) {
        auto r = amf3::decode(c.in);
        // A failure has three signs that must agree: not ok, a null value with no half-built tree
        // in it, and an error text.
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.value.is_null()) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    EXPECT_TRUE(logs.contains("AMF3 decode failed"));
}

TEST(Amf3, EveryTruncationOfAValidMessageIsRejected) {
    Value msg = {{"cmd", 512},
                 {"players", Value::array({Value{{"seat", 1}, {"name", "a"}, {"chips", 1e10}},
                                           Value{{"seat", 2}, {"name", "b"}, {"cards", Value::binary({1, 2})}}})}};
    std::string full = amf3::encode(msg);
    engine::LogCapture quiet;
    // The last byte closes the outermost object, so no shorter piece is a whole value. Trailing
    // bytes are ignored by the decoder, but missing ones must always be noticed.
    for (size_t n = 1; n < full.size(); ++n) EXPECT_FALSE(amf3::decode(full.substr(0, n)).ok) << n;
    EXPECT_TRUE(amf3::decode(full).ok);
}

TEST(Amf3, LimitsNestingDepth) {
    auto nested = [](int levels) {
        std::string s;
        // Each level opens an array with one item and no named members, and a null sits in the
        // innermost. The deepest accepted level and the first refused one are both tested, so an
        // off-by-one in the limit shows up.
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
    // Each object starts a member "a" whose value is the next object, and none is ever closed. The
    // input would fail for that alone; what matters is that decode returns.
    for (int i = 0; i < 100000; ++i) objs += bytes({0x0A, 0x0B, 0x01, 0x03, 'a'});
    EXPECT_FALSE(amf3::decode(objs).ok);
}

TEST(Amf3, ReferenceBombIsRefusedNotExpanded) {
    // a0 = [1]; a(k) = [ref a(k-1), ref a(k-1)]: 2^k values from a few bytes.
    const int levels = 40;
    // The count 40 becomes the single byte 51, and a0 follows as the first item.
    std::string s = bytes({0x09, (levels << 1) | 1, 0x01, 0x09, 0x03, 0x01, 0x04, 0x01});
    for (int k = 1; k < levels; ++k) {
        // With k at most 39, prev << 1 stays at or below 78 and fits in one byte. The whole
        // message is 281 bytes, yet a39 alone stands for 2^39 numbers.
        int prev = k;  // object index of a(k-1): the outer array is index 0
        s += bytes({0x09, 0x05, 0x01, 0x09, prev << 1, 0x09, prev << 1});
    }
    engine::LogCapture quiet;
    auto r = amf3::decode(s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too many"), std::string::npos) << r.error;

    // One long text referenced thousands of times.
    const int refs = 5000;
    // CE 13 is 78 * 128 + 19 = 10003, or 5001 * 2 + 1: one text in full and 5000 references to it.
    std::string t = bytes({0x09, 0xCE, 0x13, 0x01});  // dense count 5001
    t += bytes(
        {0x06, 0x80 | ((10000 << 1 | 1) >> 14), 0x80 | (((10000 << 1 | 1) >> 7) & 0x7F), (10000 << 1 | 1) & 0x7F});
    t += std::string(10000, 'x');
    // Two bytes stand for 10000 characters, so about 20 KB of input would grow to 50 million
    // characters. There are just 5001 values, so it is the limit on text that must refuse this,
    // not the one on their number.
    for (int i = 0; i < refs; ++i) t += bytes({0x06, 0x00});
    auto big = amf3::decode(t);
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("too much"), std::string::npos) << big.error;
}

// The socket threads decode while the main thread does: each decode has its own
// reference tables, whatever thread it runs on.
TEST(Amf3, DecodesOnSeveralThreadsAtOnce) {
    Value row = {{"seat", 1},
                 {"name", "Pemain dengan nama panjang"},
                 {"chips", 1e10},
                 {"cards", Value::array({3, 17})},
                 {"photo", "http://img.example/a/1.jpg"}};
    Value msg = {{"cmd", 512}, {"players", Value::array({row, row, row, row})}, {"ok", true}};
    std::string anonymous = amf3::encode(msg);
    // Typed rows: traits by reference, names and texts by string reference, the
    // second row by object reference and a member replaced by a later one of the
    // same name (kept aside while the tree is built).
    std::string typed = bytes({0x09, 0x09, 0x01, 0x0A, 0x2B, 0x03, 'P',  0x03, 'y',  0x03, 'x',  0x06,
                               0x05, 'h',  'i',  0x09, 0x03, 0x01, 0x04, 0x07, 0x04, 0x04, 0x02, 0x01,
                               0x0A, 0x01, 0x06, 0x06, 0x06, 0x06, 0x01, 0x0A, 0x02, 0x09, 0x04});
    // Strings are numbered P, y, x, hi, and objects list, first row, [7]. The first row's x is [7]
    // until the dynamic member "04", string 2 and so again x, replaces it with 2. The second row
    // reuses the traits and reads "hi" twice as string 3. "0A 02" is the first row again, and "09
    // 04" is the replaced array, which must still be reachable.
    Value typedValue = Value::array({Value{{"x", 2}, {"y", "hi"}}, Value{{"x", "hi"}, {"y", "hi"}},
                                     Value{{"x", 2}, {"y", "hi"}}, Value::array({7})});
    // Both messages must decode on one thread first, so that a mismatch counted later points to
    // the threads.
    ASSERT_EQ(decodeOk(typed), typedValue);
    ASSERT_EQ(decodeOk(anonymous), msg);

    constexpr int kThreads = 6;
    constexpr int kRounds = 4000;
    // Threads count mismatches here and the main thread checks the total once, which keeps gtest
    // assertions out of them.
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs; the rest is by reference
        // and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                // Adding t makes neighbouring threads start on different messages, so both kinds
                // are likely to be decoded at the same moment.
                const bool odd = (i + t) % 2 != 0;
                auto r = amf3::decode(odd ? typed : anonymous);
                if (!r.ok || r.value != (odd ? typedValue : msg)) ++wrong;
            }
        });
    }
    // Set once all threads exist, so that they start together and overlap with the loop below.
    go = true;
    for (int i = 0; i < kRounds; ++i) {
        if (decodeOk(i % 2 ? typed : anonymous) != (i % 2 ? typedValue : msg)) ++wrong;
    }
    // Joining comes before reading the total, and before the messages the threads refer to go out
    // of scope.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

namespace {

// Writes anonymous objects as a server does: members in the order given, names
// and texts by reference, the anonymous traits once and then by reference. A
// member value {"$ref": n} is written as a reference to object n.
class ServerWriter {
public:
    using Members = std::vector<std::pair<std::string, Value>>;
    std::string out;

    // Writes one to three bytes, so v must be below 0x200000. 300 becomes 82 2C, that is 2 * 128 +
    // 44.
    void u29(uint32_t v) {
        if (v < 0x80) {
            out += char(v);
        } else if (v < 0x4000) {
            out += char((v >> 7) | 0x80);
            out += char(v & 0x7F);
        } else {
            out += char((v >> 14) | 0x80);
            out += char(((v >> 7) & 0x7F) | 0x80);
            out += char(v & 0x7F);
        }
    }
    // Writes no marker, since keys have none; value() puts 06 in front when the text is a value.
    // The empty string is not stored, which keeps the indices in step with the decoder's table.
    void text(const std::string& s) {
        if (s.empty()) {
            out += char(0x01);
            return;
        }
        for (size_t i = 0; i < strings_.size(); ++i) {
            if (strings_[i] == s) return u29(uint32_t(i << 1));
        }
        strings_.push_back(s);
        u29(uint32_t(s.size() << 1) | 1);
        out += s;
    }
    void value(const Value& v) {
        // Tested before the plain object branch, which would otherwise write "$ref" out as a
        // member. The object marker is used whatever the target is, so a reference to an array
        // also goes out as 0A.
        if (v.is_object() && v.contains("$ref")) {
            out += char(0x0A);
            u29(uint32_t(v["$ref"].get<int>() << 1));
        } else if (v.is_string()) {
            out += char(0x06);
            text(v.get<std::string>());
        } else if (v.is_array()) {
            out += char(0x09);
            u29(uint32_t(v.size() << 1) | 1);
            out += char(0x01);
            for (const auto& e : v) value(e);
        } else if (v.is_object()) {
            Members m;
            for (const auto& [k, e] : v.items()) m.emplace_back(k, e);
            object(m);
        } else {
            // Numbers, booleans, null and byte arrays carry no strings or traits, so the encoder
            // can write them without knowing this writer's tables.
            out += amf3::encode(v);
        }
    }
    void object(const Members& members) {
        out += char(0x0A);
        // The reference 0 is right because this writer sends no other traits in a message. The
        // inline form, 0B 01, is a nameless class with dynamic members only.
        if (traits_) {
            out += char(0x01);  // traits 0
        } else {
            out += bytes({0x0B, 0x01});
            traits_ = true;
        }
        for (const auto& [k, v] : members) {
            text(k);
            value(v);
        }
        // An empty key ends the object, so a member given to this function must not have an empty
        // name.
        out += char(0x01);
    }
    // A list of rows, each with its members in the order given or sorted by key.
    static std::string rows(const std::vector<Members>& list, bool sorted) {
        // A new writer for each message, because the decoder's tables also start empty for each
        // one.
        ServerWriter w;
        w.out += char(0x09);
        w.u29(uint32_t(list.size() << 1) | 1);
        w.out += char(0x01);
        // Copies the row, so sorting leaves the caller's list as it was.
        for (Members m : list) {
            if (sorted) {
                // Must be stable: when a key occurs twice, the later one has to stay later, or
                // "the last wins" would give a different value for the sorted list.
                std::stable_sort(m.begin(), m.end(), [](auto& a, auto& b) { return a.first < b.first; });
            }
            w.object(m);
        }
        return w.out;
    }

private:
    // The position in this list is the index written on the wire, so nothing may be removed or
    // reordered.
    std::vector<std::string> strings_;
    bool traits_ = false;
};

}  // namespace

// Rows of a list come with their members in the sender's order, one order for
// all: each row after the first takes the place the first row's keys sorted to.
// Rows that break the pattern in any way must decode as they would sorted.
TEST(Amf3, RowsWithMembersInTheSendersOrderDecodeAsSorted) {
    using Members = ServerWriter::Members;
    auto row = [](int i) -> Members {
        // The keys are deliberately out of alphabetical order, and the two containers give the
        // rows something to number in the object table.
        return {{"seat_id", i},
                {"player_id", 1000 + i},
                {"chips", 50 * i},
                {"nick_name", "Pemain " + std::to_string(i)},
                {"head_url", "http://img.example/" + std::to_string(i) + ".jpg"},
                {"cards", Value::array({i, i + 13})},
                {"extra", Value{{"z", i}, {"a", Value{{"y", 1}, {"b", 2}}}}}};
    };
    auto with = [](Members m, auto edit) {
        edit(m);
        return m;
    };
    struct Case {
        const char* name;
        std::vector<Members> rows;
    };
    std::vector<Case> cases = {
        {"same order throughout", {row(0), row(1), row(2), row(3)}},
        {"a row with a member more",
         {row(0), row(1), with(row(2), [](Members& m) { m.emplace_back("bet", 5); }), row(3)}},
        {"a row ending early", {row(0), row(1), with(row(2), [](Members& m) { m.pop_back(); }), row(3)}},
        {"a row in another order", {row(0), with(row(1), [](Members& m) { std::swap(m[2], m[4]); }), row(2)}},
        {"a row starting with another key", {row(0), with(row(1), [](Members& m) { m.erase(m.begin()); }), row(2)}},
        {"a key twice, the last wins",
         {row(0), with(row(1), [](Members& m) { m.emplace_back("chips", "again"); }), row(2)}},
        {"rows with a key twice each",
         {with(row(0), [](Members& m) { m.emplace_back("chips", 1); }),
          with(row(1), [](Members& m) { m.emplace_back("chips", 2); })}},
        {"a key twice within the known length",
         {row(0),
          with(row(1),
               [](Members& m) {
                   // Puts a second "seat_id" where "nick_name" was. The row still has seven
                   // members but just six different keys, so counting members alone would not
                   // reveal it.
                   m[3] = {"seat_id", Value::array({9})};
               }),
          row(2)}},
        {"a sorted row between",
         {row(0),
          with(row(1),
               [](Members& m) { std::sort(m.begin(), m.end(), [](auto& a, auto& b) { return a.first < b.first; }); }),
          row(2)}},
        {"a row referencing members of earlier rows",
         {row(0),
          with(row(1),
               [](Members& m) {
                   // The list is object 0, the first row 1 and its cards 2. The cards are the
                   // first container in that row whether it is sent as given or sorted, so both
                   // references mean the same thing in the two messages.
                   m[5].second = Value{{"$ref", 2}};
                   m[6].second = Value{{"$ref", 1}};
               }),
          row(2)}},
        {"an empty row", {row(0), Members{}, row(1)}},
        {"a single row", {row(4)}},
    };
    for (const auto& c : cases) {
        // Both messages carry the same rows, so any difference in the trees comes from the order
        // of members on the wire.
        Value asSent = decodeOk(ServerWriter::rows(c.rows, false));
        Value sorted = decodeOk(ServerWriter::rows(c.rows, true));
        EXPECT_EQ(asSent, sorted) << c.name << "\n" << asSent.dump() << "\n" << sorted.dump();
        ASSERT_TRUE(asSent.is_array()) << c.name;
        ASSERT_EQ(asSent.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            Value last = Value::object();  // each key once, with its last value
            for (const auto& [k, v] : c.rows[i]) last[k] = v;
            // Together with the lookups below, an equal size rules out members that were dropped
            // or left over from another row.
            EXPECT_EQ(asSent[i].size(), last.size()) << c.name << " row " << i;
            for (const auto& [k, v] : last.items()) {
                // A reference decodes to its target and not to the placeholder, so there is no
                // literal value to compare here. The comparison with the sorted message covers it.
                if (!v.contains("$ref")) {
                    EXPECT_EQ(asSent[i].value(k, Value()), v) << c.name << " row " << i << " " << k;
                }
            }
        }
    }
    // One spelled out, so the comparison above is not only with itself.
    Value two =
        decodeOk(ServerWriter::rows({{{"b", 1}, {"a", 2}, {"c", "x"}}, {{"b", 3}, {"a", 4}, {"c", "y"}}}, false));
    EXPECT_EQ(two, Value::array({Value{{"a", 2}, {"b", 1}, {"c", "x"}}, Value{{"a", 4}, {"b", 3}, {"c", "y"}}}));
    // The text also shows how members are ordered inside the tree, which must be by key even
    // though they were sent as b, a, c.
    EXPECT_EQ(two.dump(), R"([{"a":2,"b":1,"c":"x"},{"a":4,"b":3,"c":"y"}])");
}

// The order learnt from one message's rows is tried on the next message's: rows
// that share only some of it, or whose names are other texts of the same length,
// decode as they read, and nothing of the earlier input (freed and overwritten
// here) is looked at again.
TEST(Amf3, RowOrderLearntInOneMessageServesOnlyMatchingRowsOfTheNext) {
    using Members = ServerWriter::Members;
    auto row = [](int i) -> Members {
        return {{"seat", i},
                {"player_id", 1000 + i},
                {"chips", 50 * i},
                {"money", 1.5 * i},
                {"cards", Value::array({i, 13})}};
    };
    auto with = [](Members m, auto edit) {
        edit(m);
        return m;
    };
    // Builds the tree straight from the members, with no encoding or decoding, so a fault in both
    // messages alike cannot hide.
    auto expected = [](const std::vector<Members>& rows) {
        Value list = Value::array();
        for (const auto& r : rows) {
            Value o = Value::object();
            for (const auto& [k, v] : r) o[k] = v;
            list.push_back(o);
        }
        return list;
    };
    const std::vector<Members> first = {row(0), row(1), row(2)};
    struct Case {
        const char* name;
        std::vector<Members> next;
    };
    // The rows differ from the first message in one way at a time. "stack" is as long as "chips",
    // so a check that looked at name lengths alone would take it for the old key.
    const std::vector<Case> cases = {
        {"the same rows", {row(3), row(4)}},
        {"a member more", {with(row(3), [](Members& m) { m.emplace_back("bet", 5); }), row(4)}},
        {"a member fewer", {with(row(3), [](Members& m) { m.pop_back(); }), row(4)}},
        {"two members swapped", {with(row(3), [](Members& m) { std::swap(m[1], m[3]); }), row(4)}},
        {"a name of the same length", {with(row(3), [](Members& m) { m[2].first = "stack"; }), row(4)}},
        {"only the first name shared",
         {Members{{"seat", 1}, {"zz", 2}, {"aa", 3}}, Members{{"seat", 2}, {"zz", 4}, {"aa", 5}}}},
        {"sorted rows", {Members{{"a", 1}, {"b", 2}}, Members{{"a", 3}, {"b", 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Decoded anew for each case, so the order of the first message is the latest one met
            // when the next message arrives.
            std::string earlier = ServerWriter::rows(first, false);
            EXPECT_EQ(decodeOk(earlier), expected(first));
            // A name compared through a leftover pointer into this buffer would now read as
            // "xxxxx" and not match by luck.
            std::fill(earlier.begin(), earlier.end(), 'x');
        }
        EXPECT_EQ(decodeOk(ServerWriter::rows(c.next, false)), expected(c.next));
        EXPECT_EQ(decodeOk(ServerWriter::rows(c.next, false)), expected(c.next));  // its own order, met again
    }
}
