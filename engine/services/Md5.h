#pragma once
// MD5 digests (OpenSSL EVP).
#include <string>
#include <string_view>

namespace engine {

// The 16 raw digest bytes.
std::string md5(std::string_view data);
// 32 hex digits, lower case ("d41d8cd9...") or upper case.
std::string md5Hex(std::string_view data);
std::string md5HexUpper(std::string_view data);

// Hex text of arbitrary bytes (lower case).
std::string toHex(std::string_view bytes, bool upper = false);

}  // namespace engine
