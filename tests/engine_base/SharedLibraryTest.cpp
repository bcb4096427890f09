#include "engine/base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An absent library is a clear failure every time, never a crash: the sound
// and HTTP paths turn it into a logged message.
TEST(SharedLibrary, AbsentLibraryFailsWithReasonAndNoSymbols) {
    engine::SharedLibrary lib("libclient-no-such-library.so.0");
    EXPECT_FALSE(lib.open());
    EXPECT_FALSE(lib.open());  // asked again: still false, not retried into a crash
    EXPECT_FALSE(lib.error().empty());
    decltype(&std::strlen) fn = &std::strlen;
    EXPECT_FALSE(lib.bind(fn, "strlen"));
    EXPECT_EQ(fn, nullptr);
}

TEST(SharedLibrary, BindsPresentFunctionsAndReportsMissingOnes) {
    engine::SharedLibrary lib("libc.so.6");
    ASSERT_TRUE(lib.open()) << lib.error();
    decltype(&std::strlen) len = nullptr;
    ASSERT_TRUE(lib.bind(len, "strlen"));
    EXPECT_EQ(len("seven!!"), 7u);
    void (*none)() = nullptr;
    EXPECT_FALSE(lib.bind(none, "client_no_such_function"));
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(lib.error().find("client_no_such_function"), std::string::npos) << lib.error();
}

}  // namespace
