#pragma once
// Pieces the friends list and the rank boards share.
#include <string>
#include <string_view>

namespace socialrows {

// A player's name as the lists show it: the part before its first blank; over
// 13 bytes, its first 12 bytes (cut on a character boundary) and "...".
std::string shortName(std::string_view name);

}  // namespace socialrows
