#pragma once
// Pieces the friends list and the rank boards share.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace socialrows {

// A player's name as the lists show it: the part before its first blank; over
// 13 bytes, its first 12 bytes (cut on a character boundary) and "...".
std::string shortName(std::string_view name);

// A reply that plainly refuses: an "error" member, or an "is_ok" that is false.
inline bool refused(const engine::Value& reply) {
    if (!reply.is_object()) return false;
    if (const engine::Value* e = engine::val::field(reply, "error"); e && !e->is_null()) return true;
    const engine::Value* ok = engine::val::field(reply, "is_ok");
    return ok && !ok->is_null() && !engine::val::truthy(reply, "is_ok");
}

// A time in the device's local time in the POSIX default form ("%c").
std::string localDateTime(int64_t seconds);

}  // namespace socialrows
