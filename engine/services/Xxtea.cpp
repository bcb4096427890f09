/*
 * Encrypts and decrypts byte strings with the XXTEA block cipher. Both directions pack the data
 * into 32-bit words, turn the key into four words, change the data words in place and unpack them
 * again. The word routines divide by the word count and mix each word with its neighbours, so
 * encrypt and decrypt see to it that there are at least two words.
 */
#include "engine/services/Xxtea.h"

#include <cstdint>
#include <vector>

namespace engine {
namespace xxtea {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9;

void keyWords(std::string_view key, uint32_t k[4]) {
    unsigned char b[16] = {};
    for (size_t i = 0; i < key.size() && i < 16; ++i) b[i] = static_cast<unsigned char>(key[i]);
    for (int i = 0; i < 4; ++i)
        k[i] = uint32_t(b[4 * i]) | (uint32_t(b[4 * i + 1]) << 8) | (uint32_t(b[4 * i + 2]) << 16) |
               (uint32_t(b[4 * i + 3]) << 24);
}

std::vector<uint32_t> toWords(std::string_view data, size_t words) {
    std::vector<uint32_t> v(words, 0);
    // Byte i lands in word i / 4: byte 5 fills bits 8 to 15 of word 1. The caller must pass enough
    // words for all of data.
    for (size_t i = 0; i < data.size(); ++i)
        v[i >> 2] |= uint32_t(static_cast<unsigned char>(data[i])) << ((i & 3) * 8);
    return v;
}

std::string toBytes(const std::vector<uint32_t>& v) {
    std::string s(v.size() * 4, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char(v[i >> 2] >> ((i & 3) * 8));
    return s;
}

// Takes z, y, sum, k, p and e from the enclosing function; p must be the index of the word being
// changed, since it helps select the key word.
#define XXTEA_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z)))

void encryptWords(std::vector<uint32_t>& v, const uint32_t k[4]) {
    const uint32_t n = uint32_t(v.size());
    // Short data gets more rounds: 2 words give 6 + 26 = 32, more than 52 words give 6.
    uint32_t rounds = 6 + 52 / n, sum = 0, z = v[n - 1], y, e, p;
    while (rounds-- > 0) {
        sum += kDelta;
        e = (sum >> 2) & 3;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += XXTEA_MX;
        }
        y = v[0];
        // The loop has left p at n - 1, which the mix needs here.
        z = v[n - 1] += XXTEA_MX;
    }
}

void decryptWords(std::vector<uint32_t>& v, const uint32_t k[4]) {
    const uint32_t n = uint32_t(v.size());
    // Starts from the sum that encryption ended with, so the rounds are undone last to first.
    uint32_t rounds = 6 + 52 / n, sum = rounds * kDelta, y = v[0], z, e, p;
    while (rounds-- > 0) {
        e = (sum >> 2) & 3;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= XXTEA_MX;
        }
        z = v[n - 1];
        y = v[0] -= XXTEA_MX;
        sum -= kDelta;
    }
}

#undef XXTEA_MX

}  // namespace

std::string encrypt(std::string_view data, std::string_view key) {
    if (data.empty()) return {};
    size_t words = (data.size() + 3) / 4;
    if (words < 2) words = 2;
    auto v = toWords(data, words);
    uint32_t k[4];
    keyWords(key, k);
    encryptWords(v, k);
    return toBytes(v);
}

std::optional<std::string> decrypt(std::string_view data, std::string_view key) {
    if (data.empty()) return std::string();
    if (data.size() % 4 != 0 || data.size() < 8) return std::nullopt;
    auto v = toWords(data, data.size() / 4);
    uint32_t k[4];
    keyWords(key, k);
    decryptWords(v, k);
    std::string s = toBytes(v);
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

}  // namespace xxtea
}  // namespace engine
