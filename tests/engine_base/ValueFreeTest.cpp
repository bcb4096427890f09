#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/base/Value.h"

using engine::Value;

namespace {

// levels of alternating arrays and objects around a leaf, each level also
// holding a few scalars, a long text and bytes beside the way down.
Value nested(int levels) {
    Value v = "leaf text long enough to live on the heap";
    for (int i = 0; i < levels; ++i) {
        Value outer = i % 2 ? Value::array() : Value::object();
        if (outer.is_array()) {
            outer.push_back(i);
            outer.push_back(std::move(v));
            outer.push_back(std::string(40, 'a'));
        } else {
            outer["n"] = i;
            outer["v"] = std::move(v);
            outer["b"] = Value::binary({1, 2, 3});
        }
        v = std::move(outer);
    }
    return v;
}

}  // namespace

// Freeing goes down children where they lie; far below the depth it recurses to,
// it must still not run out of stack, and every level must go (the sanitizer
// build reports what is left).
TEST(ValueFree, TreesOfAnyDepthAreFreedWithoutExhaustingTheStack) {
    for (int levels : {1, 47, 48, 49, 200, 300000}) {
        SCOPED_TRACE(levels);
        Value v = nested(levels);
        if (levels < 1000) {
            Value copy = v;  // (copying recurses: only shallow trees)
            EXPECT_EQ(copy, v);
        }
        v = nullptr;  // freed through assignment
        Value again = nested(levels);
    }  // and through the destructor
}

TEST(ValueFree, FreedContainersCanBeBuiltAgain) {
    Value rows = Value::array();
    for (int round = 0; round < 3; ++round) {
        rows = Value::array();
        for (int i = 0; i < 500; ++i) {
            rows.push_back(Value{{"seat", i},
                                 {"name", std::string(30, char('a' + i % 26))},
                                 {"cards", Value::array({i, i + 1})},
                                 {"more", Value{{"x", nested(3)}}}});
        }
        EXPECT_EQ(rows.size(), 500u);
        EXPECT_EQ(rows[499]["seat"], 499);
        EXPECT_EQ(rows[7]["more"]["x"]["v"][1]["b"], Value::binary({1, 2, 3}));
    }
    // A member replaced deep inside frees only what it held.
    rows[3]["more"] = 5;
    EXPECT_EQ(rows[3]["more"], 5);
    EXPECT_EQ(rows[4]["more"]["x"]["n"], 2);
}
