/*
 * Text helpers that shorten player names and format times.
 */
#include "app/views/SocialRows.h"

#include <ctime>

#include "app/utils/Utf8.h"

namespace socialrows {

// Sizes are bytes, not characters: 13 stay whole, 14 become at most 12 plus the dots. Without a
// blank, find gives npos and substr takes everything.
std::string shortName(std::string_view name) {
    std::string_view first = name.substr(0, name.find(' '));
    if (first.size() <= 13) return std::string(first);
    return std::string(utf8Prefix(first, 12)) + "...";
}

std::string localDateTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[128];
    return std::strftime(buf, sizeof buf, "%c", &tm) ? std::string(buf) : std::string();
}

}  // namespace socialrows
