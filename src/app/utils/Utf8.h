#pragma once
// Byte cuts that never split a UTF-8 character.
#include <cstddef>
#include <string_view>

// The longest prefix of `s` of at most `maxBytes` bytes that ends on a character
// boundary (a cut inside a multi-byte sequence backs off to its lead byte).
inline std::string_view utf8Prefix(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    size_t n = maxBytes;
    // Continuation bytes are 10xxxxxx; back off while the byte after the cut is one.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}
