#pragma once
// XXTEA (corrected block TEA) over bytes with a text key.
//
// Conventions: the key's first 16 bytes, zero-padded when shorter, read as four
// little-endian 32-bit words; the data read as little-endian 32-bit words. Like the
// common btea routine, no length is stored: encrypt pads the data with zero bytes
// to a multiple of 4 and to at least 8 bytes, and decrypt drops trailing zero bytes
// again. The data is therefore meant to be text (JSON); binary data that ends in
// zero bytes would lose them.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
namespace xxtea {

std::string encrypt(std::string_view data, std::string_view key);
// Nothing when the input is not a whole number of words or shorter than 8 bytes.
// Empty input gives empty output both ways.
std::optional<std::string> decrypt(std::string_view data, std::string_view key);

}  // namespace xxtea
}  // namespace engine
