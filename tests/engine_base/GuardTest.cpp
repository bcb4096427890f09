#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

[[gnu::noinline]] void failingStep(int depth) {
    if (depth == 0) throw std::runtime_error("boom");
    failingStep(depth - 1);
    asm volatile("");  // not a tail call: every level keeps its frame
}

[[gnu::noinline]] void throwsAnInt() {
    throw 42;
    asm volatile("");
}

// The report: the lines between the two rows of dashes, checked for shape.
std::vector<std::string> report(const LogCapture& cap) {
    const std::string dashes(40, '-');
    const auto& l = cap.lines();
    EXPECT_GE(l.size(), 5u);
    if (l.size() < 5) return {};
    EXPECT_EQ(l.front(), dashes);
    EXPECT_EQ(l.back(), dashes);
    EXPECT_EQ(l[2], "");
    return std::vector<std::string>(l.begin() + 1, l.end() - 1);
}

// Index of the first trace line naming `fn`, or -1.
int frameOf(const std::vector<std::string>& lines, const std::string& fn) {
    for (size_t i = 3; i < lines.size(); ++i) {
        if (lines[i].find(fn) != std::string::npos) return int(i);
    }
    return -1;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(Guard, TraceShowsTheFramesWhereTheErrorWasThrown) {
    LogCapture cap;
    std::string seen;
    setErrorHook([&](std::string_view what) { seen = what; });
    EXPECT_FALSE(guarded("test step", [] { failingStep(3); }));
    setErrorHook(nullptr);
    EXPECT_EQ(seen, "boom");
    auto lines = report(cap);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ERROR: boom");
    EXPECT_EQ(lines[2], "traceback: in test step");
    // Innermost first: the thrower (each of its levels), then the boundary.
    int thrower = frameOf(lines, "failingStep");
    int boundary = frameOf(lines, "engine::guarded");
    EXPECT_EQ(thrower, 3) << joined(lines);
    EXPECT_GT(boundary, thrower) << joined(lines);
    int levels = 0;
    for (const auto& l : lines) levels += l.find("failingStep") != std::string::npos;
    EXPECT_GE(levels, 4) << joined(lines);
    for (size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("  #", 0), 0u) << lines[i];
}

TEST(Guard, ErrorsOfAnyTypeAreTracedAndTheProgramGoesOn) {
    LogCapture cap;
    EXPECT_FALSE(guarded("int thrown", [] { throwsAnInt(); }));
    auto lines = report(cap);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ERROR: unknown error");
    EXPECT_GE(frameOf(lines, "throwsAnInt"), 3) << joined(lines);
    cap.clear();
    EXPECT_TRUE(guarded("fine", [] {}));
    EXPECT_TRUE(cap.lines().empty());
}

// An error caught earlier on this thread must not lend its trace to one that was
// thrown elsewhere and rethrown here: that one gets the boundary's own frames.
TEST(Guard, RethrownErrorFromAnotherThreadIsNotGivenAnEarlierTrace) {
    {
        LogCapture quiet;
        guarded("earlier", [] { failingStep(0); });
    }
    std::exception_ptr fromWorker;
    std::thread([&] {
        try {
            throw std::runtime_error("worker failed");
        } catch (...) {
            fromWorker = std::current_exception();
        }
    }).join();
    LogCapture cap;
    EXPECT_FALSE(guarded("rethrown", [&] { std::rethrow_exception(fromWorker); }));
    auto lines = report(cap);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ERROR: worker failed");
    EXPECT_EQ(frameOf(lines, "failingStep"), -1) << joined(lines);
    EXPECT_GE(frameOf(lines, "engine::guarded"), 3) << joined(lines);
}
