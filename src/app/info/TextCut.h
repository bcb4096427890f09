#pragma once
// Cutting texts by bytes without splitting a UTF-8 character.
#include <cstddef>
#include <string>
#include <string_view>

// The longest prefix of `s` of at most `maxBytes` bytes that ends on a character
// boundary. ASCII texts are cut exactly at `maxBytes`.
std::string cutUtf8(std::string_view s, size_t maxBytes);
