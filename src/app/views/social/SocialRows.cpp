/*
 * Shortens names and formats times for the lists: a first name of 13 bytes stays whole, one of 14
 * becomes at most 12 bytes and three dots.
 */
#include "app/utils/Date.h"
#include "app/views/social/SocialRows.h"

#include <ctime>

#include "app/utils/Utf8.h"

namespace socialrows {

std::string shortName(std::string_view name) {
    std::string_view first = name.substr(0, name.find(' '));
    if (first.size() <= 13) return std::string(first);
    return std::string(utf8Prefix(first, 12)) + "...";
}

std::string localDateTime(int64_t seconds) { return areaDateTime(seconds); }

}  // namespace socialrows
