/*
 * Checks the md5 helpers against fixed digests, and the xxtea pair against one fixed vector, by
 * round trips and with malformed input. The round trips send a text through encrypt and back
 * through decrypt with the same key, which shows only that the two agree; the fixed vector ties
 * the cipher itself to a known result.
 */
#include <gtest/gtest.h>

#include "engine/services/Md5.h"
#include "engine/services/Xxtea.h"

using namespace engine;

TEST(Md5, KnownDigestsInBothCases) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(md5HexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(md5("abc").size(), 16u);
    EXPECT_EQ(md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");  // the zero byte is hashed
    EXPECT_NE(md5Hex(std::string("a\0b", 3)), md5Hex("a"));
}

TEST(Xxtea, KnownVectorWithZeroKey) {
    // Two zero words under the all-zero key.
    std::string ct = xxtea::encrypt(std::string(8, '\0'), std::string(16, '\0'));
    // Eight bytes in give 16 hex digits, so eight bytes, out: no length word is added to the text.
    EXPECT_EQ(toHex(ct), "ab043705808c5d57");
}

TEST(Xxtea, RoundTripsTextOfAnyLengthWithPaddedKey) {
    for (size_t n : {1u, 3u, 4u, 7u, 8u, 9u, 100u, 4099u}) {
        std::string text(n, 'x');
        for (size_t i = 0; i < n; ++i) text[i] = char('a' + i % 26);
        std::string ct = xxtea::encrypt(text, "qmzv");
        EXPECT_EQ(ct.size() % 4, 0u);
        EXPECT_GE(ct.size(), 8u);
        // Both sides are cut to the same length: for n = 1 the ciphertext has at least 8 bytes and
        // would differ by size alone.
        EXPECT_NE(ct.substr(0, std::min(n, ct.size())), text.substr(0, std::min(n, ct.size())));
        auto back = xxtea::decrypt(ct, "qmzv");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, text) << n;
    }
    // A short key is zero-padded: "qmzv" and "qmzv\0\0..." are the same key; a key
    // longer than 16 bytes uses its first 16.
    std::string padded = std::string("qmzv") + std::string(12, '\0');
    EXPECT_EQ(xxtea::encrypt("{\"a\":1}", "qmzv"), xxtea::encrypt("{\"a\":1}", padded));
    EXPECT_EQ(xxtea::encrypt("hello", "0123456789abcdefXYZ"), xxtea::encrypt("hello", "0123456789abcdef"));
    EXPECT_NE(xxtea::encrypt("hello", "qmzv"), xxtea::encrypt("hello", "qmzw"));
}

TEST(Xxtea, HostileCiphertextGivesNoValueOrGarbageNeverACrash) {
    EXPECT_EQ(xxtea::decrypt("", "k"), std::string());
    EXPECT_EQ(xxtea::encrypt("", "k"), std::string());
    EXPECT_FALSE(xxtea::decrypt("abc", "k").has_value());
    EXPECT_FALSE(xxtea::decrypt("abcde", "k").has_value());
    EXPECT_FALSE(xxtea::decrypt("abcd", "k").has_value());  // one word: never produced
    // A wrong key isn't detected. decrypt still returns a value, so callers must check the content
    // themselves.
    auto wrong = xxtea::decrypt(xxtea::encrypt("{\"a\":1}", "qmzv"), "zzzz");
    ASSERT_TRUE(wrong.has_value());
    EXPECT_NE(*wrong, "{\"a\":1}");
}
