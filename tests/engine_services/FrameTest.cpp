/*
 * Checks the frame codec from both sides: the exact bytes that encode() lays out, and how a
 * FrameReader turns fed bytes back into ids and bodies. The reader tests push bytes with feed()
 * and then pull frames until next() has none, because one feed can hold several frames or only
 * part of one. The last test follows the reader into its failed state and out again through
 * reset().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/Frame.h"

namespace frame = engine::frame;

namespace {
// Stops at the first empty result, which can mean that more bytes are needed or that the reader
// has failed, so callers that care check failed() themselves. Bodies are copied into strings the
// pairs own.
std::vector<std::pair<uint16_t, std::string>> drain(frame::FrameReader& r) {
    std::vector<std::pair<uint16_t, std::string>> out;
    while (auto f = r.next()) out.emplace_back(f->id, std::string(f->body));
    return out;
}
}  // namespace

TEST(Frame, EncodesHeaderBigEndianWithReservedZeros) {
    std::string f = frame::encode(0x0203, "abc");
    ASSERT_EQ(f.size(), 13u);
    // Four length bytes holding 3, two id bytes, four reserved zeros. The explicit 10 is needed
    // because the literal contains NUL bytes.
    EXPECT_EQ(f.substr(0, 10), std::string("\x00\x00\x00\x03\x02\x03\x00\x00\x00\x00", 10));
    EXPECT_EQ(f.substr(10), "abc");
    EXPECT_EQ(frame::encode(3, "").size(), frame::kHeaderSize);
}

TEST(Frame, SeveralFramesInOneFeedComeOutInOrder) {
    frame::FrameReader r;
    r.feed(frame::encode(1, "one") + frame::encode(2, "") + frame::encode(65535, "three"));
    auto got = drain(r);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(uint16_t(1), std::string("one")));
    EXPECT_EQ(got[1], std::make_pair(uint16_t(2), std::string("")));
    EXPECT_EQ(got[2], std::make_pair(uint16_t(65535), std::string("three")));
    EXPECT_EQ(r.buffered(), 0u);
}

TEST(Frame, AFrameSplitAtEveryByteComesOutOnceWhole) {
    std::string stream = frame::encode(7, "hello world") + frame::encode(8, "x");
    // Both ends are included, so at cut 0 and at the full size one of the two feeds is empty.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        frame::FrameReader r;
        r.feed(stream.substr(0, cut));
        auto first = drain(r);
        r.feed(stream.substr(cut));
        auto second = drain(r);
        first.insert(first.end(), second.begin(), second.end());
        ASSERT_EQ(first.size(), 2u) << cut;
        EXPECT_EQ(first[0].second, "hello world") << cut;
        EXPECT_EQ(first[1].second, "x") << cut;
    }
    // Byte by byte.
    frame::FrameReader r;
    std::vector<std::pair<uint16_t, std::string>> all;
    for (char c : stream) {
        r.feed(std::string_view(&c, 1));
        auto got = drain(r);
        all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(all.size(), 2u);
}

TEST(Frame, ReservedBytesAreIgnoredOnReceipt) {
    std::string f = frame::encode(9, "b");
    // Offsets 6 and 9 are the first and last of the reserved bytes.
    f[6] = '\x7F';
    f[9] = '\x01';
    frame::FrameReader r;
    r.feed(f);
    auto got = drain(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 9);
}

TEST(Frame, OversizedBodyIsFatal) {
    engine::LogCapture logs;
    frame::FrameReader r;
    std::string header("\x00\x40\x00\x01\x00\x01\x00\x00\x00\x00", 10);  // 4 MiB + 1
    // The good frame ahead of the bad header must still be delivered, hence one frame and a
    // failure from the same feed.
    r.feed(frame::encode(1, "ok") + header);
    auto got = drain(r);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.error().empty());
    // Once failed, the reader yields nothing even for a valid frame, until reset().
    r.feed(frame::encode(2, "ignored"));
    EXPECT_FALSE(r.next().has_value());
    EXPECT_TRUE(logs.contains("rejected"));
    r.reset();
    r.feed(frame::encode(2, "again"));
    EXPECT_EQ(drain(r).size(), 1u);

    // Exactly the limit is still a frame (it simply waits for its bytes).
    frame::FrameReader ok;
    ok.feed(std::string("\x00\x40\x00\x00\x00\x01\x00\x00\x00\x00", 10));
    EXPECT_FALSE(ok.next().has_value());
    EXPECT_FALSE(ok.failed());
}
