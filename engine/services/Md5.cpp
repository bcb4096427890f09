/*
 * Computes MD5 digests through OpenSSL's EVP interface and writes bytes as hex. The two hex
 * digests are toHex() over md5(), so a failed digest comes out as an empty text rather than 32
 * digits.
 */
#include "engine/services/Md5.h"

#include <openssl/evp.h>

namespace engine {

std::string md5(std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, EVP_md5(), nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), len);
}

std::string toHex(std::string_view bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    s.resize(bytes.size() * 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        // High nibble first: byte 0x4f gives '4', then 'f'.
        s[2 * i] = digits[b >> 4];
        s[2 * i + 1] = digits[b & 15];
    }
    return s;
}

std::string md5Hex(std::string_view data) { return toHex(md5(data), false); }
std::string md5HexUpper(std::string_view data) { return toHex(md5(data), true); }

}  // namespace engine
